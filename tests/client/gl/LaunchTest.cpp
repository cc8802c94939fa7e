// The launch page against the loopback content server, through the driver; the channel's
// account and payment layer against the same server.
#include "AppController.h"
#include "AppDelegate.h"
#include "ClientDriver.h"
#include "ClientExit.h"
#include "Launch/LaunchFrame.h"
#include "PackagedTree.h"

#include "CCBFactory.h"
#include "OpenUrl.h"
#include "SceneManager.h"
#include "EnteredPage.h"
#include "SceneManagerTestAccess.h"

#include "Channel/AccountControl.h"
#include "Channel/ChannelSdk.h"
#include "Channel/LocalChannelSdk.h"
#include "Channel/PaymentControl.h"
#include "Channel/RootViewController.h"
#include "Channel/SDKLoginBridge.h"
#include "Common/DataSource/BubbleCenter.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/Storage/SQLiteManager.h"
#include "Common/Storage/UserDefaultManager.h"

#include "ContentServer.h"
#include "FakeClock.h"
#include "FramePacer.h"
#include "GLTest.h"
#include "TempRoots.h"
#include "WaitLimit.h"

#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "HttpClient.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "platform/linux/CCEGLView.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The probe under "Login".
using ProbeLogin = EnteredPage<struct ProbeLoginName>;

// Drives the client's launch page from start to finish against a loopback content server. Each
// LaunchRun test writes a version file, a resource list with its files, an announcement and two
// server lists under a temporary content root, then runs a driver script frame by frame. It then
// checks the GET log, the resdownloadfile rows in user.db, the files written and the driver's
// text. Login is swapped for a probe page, so each hand-over is counted. ChannelGL drives the
// account check and the payment layer against the same server, with a recording SDK as the channel
// and frames pumped until callbacks arrive. kQx is the path prefix every launch request carries.
const std::string kQx = "/demo/qrx/ios/qx/";

// Declared ahead because run calls it, and its definition sits in the second anonymous namespace
// below.
void scheduleHttpDispatch();

// Builds the newline-terminated, tab-separated text the content files use. Every line gets a
// trailing newline, so {"a", "b"} gives "a\nb\n" and an empty vector gives an empty string.
std::string table(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// True while the HTTP client has a request in flight, for at most ten seconds without an answer.
class HttpHold {
public:
    // The ten seconds are counted from the first pending frame or from the latest delivered
    // response. A long download of many files keeps holding while answers keep coming, but one
    // stalled request stops holding after ten seconds.
    bool holding()
    {
        const extension::CCHttpClient* http = extension::CCHttpClient::existingInstance();
        // With no client, or nothing pending, the window is reset, so the next request starts a
        // fresh ten seconds.
        if (http == nullptr || http->pendingRequests() == 0) {
            m_since = Clock::time_point();
            return false;
        }
        const Clock::time_point now = Clock::now();
        // A default time_point means the window is not running. A change in the delivered count
        // means progress, so the window restarts from now.
        if (m_since == Clock::time_point() || http->deliveredResponses() != m_delivered) {
            m_since = now;
            m_delivered = http->deliveredResponses();
        }
        return now - m_since < std::chrono::seconds(10);
    }

private:
    using Clock = std::chrono::steady_clock;
    // Start of the current window; the default value means none is running.
    Clock::time_point m_since;
    // Delivered-response count when the window last restarted. A change in it is the signal of
    // progress.
    unsigned long m_delivered = 0;
};

// Fixture for the launch-page tests. It owns the temporary resource and writable roots, a content
// directory under /tmp served by a ContentServer, and helpers that build the served tree, run a
// driver script and read back the requests and database rows.
class LaunchRun : public testsupport::GLTest {
public:
    void SetUp() override
    {
        GLTest::SetUp();
        // Paired with restoreHarnessApplication in TearDown. It runs before the director is handed
        // the view.
        testsupport::dropHarnessApplication();
        CCDirector::sharedDirector()->setOpenGLView(view);
        SceneManagerTestAccess::reset();
        freshRoots();
        // Login pages built from here on are ProbeLogin, and tests read its entered list to count
        // hand-overs. TearDown puts the CCB_ID_LOGIN loader back.
        clienttest::useStandInLoader("Login", CLayerTemplateLoader<ProbeLogin>::loader());
        ProbeLogin::entered.clear();
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array and not a
        // literal.
        char folder[] = "/tmp/launch_content_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        // The trailing slash lets content() + "demo/..." join without a separator.
        m_content = std::string(folder) + "/";
        httptest::ContentServer::Options options;
        options.root = content();
        server = std::make_unique<httptest::ContentServer>(options);
        // A server that failed to start aborts SetUp, and the test body is then skipped.
        ASSERT_TRUE(server->ok()) << server->error();
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse: loader, scene manager, app listener, then the server
        // and the directories it served.
        clienttest::restorePageLoader("Login", CCB_ID_LOGIN);
        SceneManagerTestAccess::reset();
        AppController::stopListening();
        server.reset();
        roots.reset();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing inside TearDown.
        fs::remove_all(m_content, ec);
        testsupport::restoreHarnessApplication();
        GLTest::TearDown();
    }

    // Replaces both roots with a fresh pair. It links in the packaged layouts, configuration and
    // two fonts, and copies the test Login layout. Errors land in ec and are ignored, so a missing
    // packaged file shows up later as a page that fails, not here.
    void freshRoots()
    {
        // The old roots are released before the new ones are built, so two sets never exist at
        // once.
        roots.reset();
        roots = std::make_unique<testsupport::TempRoots>();
        std::error_code ec;
        fs::create_directory_symlink(std::string(CLIENT_PACKAGED_DIR) + "/ccbResources", roots->res() + "ccbResources",
                                     ec);
        fs::create_symlink(std::string(CLIENT_PACKAGED_DIR) + "/configuration", roots->res() + "configuration", ec);
        fs::copy_file(std::string(CLIENT_TEST_LAYOUT_DIR) + "/Login.ccbi", roots->res() + "Login.ccbi", ec);
        for (const char* name : {"DroidSansFallback.ttf", "DejaVuSans.ttf"}) {
            fs::create_symlink(std::string(CLIENT_PACKAGED_DIR) + "/ccbResources/resources/font/" + name,
                               roots->res() + name, ec);
        }
    }

    std::string content() const { return m_content; }
    // Writes under the content root at the kQx path. serve("a.txt", ...) is fetched as
    // /demo/qrx/ios/qx/a.txt. The literal has no leading slash because content() already ends in
    // one.
    void serve(const std::string& name, const std::string& bytes) const
    {
        roots->write(content() + "demo/qrx/ios/qx/" + name, bytes);
    }
    // A tree with version `version`, the list's rows and their files, the announcement and the
    // server list.
    void writeTree(const std::string& version, const std::vector<std::pair<std::string, std::string>>& files,
                   int debug = 0) const
    {
        // The single version row holds the download URL, the version and the debug flag. The debug
        // flag chooses serverConfigDebug.txt over serverConfig.txt, as
        // VersionsDecideByMajorAndPatch shows.
        serve("versionConfig.txt", table({"downloadurl\tversion\tdebug",
                                          "https://example.invalid/app\t" + version + "\t" + std::to_string(debug)}));
        // Header of the resource list. Each listed file gets the time "t1", which ends up as its
        // downloadtime row.
        std::vector<std::string> list = {"name\t时间"};
        for (const auto& file : files) {
            list.push_back(file.first + "\tt1");
            // Listed names are relative to Resource/, so {"deep/b.bin", ...} is served at kQx +
            // "Resource/deep/b.bin".
            serve("Resource/" + file.first, file.second);
        }
        serve("timeConfig.txt", table(list));
        serve("announcement.txt", "<p>公告</p>\n");
        serve("serverConfig.txt", table({"id\tname\tip\tport\tstatus", "1\tS1\t127.0.0.1\t9000\t0"}));
        // The debug list uses server id 7, so a test can tell which list was loaded from
        // getServer(7).
        serve("serverConfigDebug.txt", table({"id\tname\tip\tport\tstatus", "7\tDebug\t127.0.0.1\t9007\t0"}));
    }

    // Time stands still while a download is in flight, as in the headless driver, so a slow
    // machine sees the same page at the same script time; holdWhile, when given, narrows that.
    // eachFrame runs after every frame and once more when they stop, the pages still up.
    std::string run(const std::string& script, int* status = nullptr, const std::function<bool()>& holdWhile = {},
                    const std::function<void()>& eachFrame = {})
    {
        DriverOptions options;
        options.hasScript = true;
        options.resourceRoot = roots->res();
        std::string error;
        // EXPECT rather than ASSERT because run returns a string. A script that fails to parse
        // still runs, with whatever was parsed.
        EXPECT_TRUE(ClientDriver::parseScript(script, options.script, error)) << error;
        ClientConfig config;
        // Every content URL the app builds points at the loopback server.
        config.contentServer = server->baseUrl();
        config.storageFolder = "demo";
        char* buffer = nullptr;
        size_t size = 0;
        // The driver writes into a memory stream. buffer and size are only final after fclose, so
        // the text is read after the inner scope ends.
        FILE* out = open_memstream(&buffer, &size);
        {
            // The inner scope destroys the driver and app before the clock is reinstalled and the
            // stream closed.
            AppDelegate app;
            ClientDriver driver(&app, options, out);
            // The dispatcher is scheduled before launch, so the first response already reaches its
            // callback.
            scheduleHttpDispatch();
            AppController::launch(&app, config);
            double t = 0;
            // One HttpHold per run, so a window never carries over from an earlier run.
            HttpHold hold;
            // Only some frames are drawn; the driver's shots draw their own.
            testsupport::FramePacer pacer;
            // Only frames that are not held count, so the script sees at most 6000 frames (100 s
            // at 60 per second). The loop also ends as soon as driver.step returns false.
            for (int frame = 0; frame < 6000 && driver.step(t);) {
                // A frame is held only while a request is pending and still inside its window, and
                // holdWhile, when given, agrees. In DisplayCountsNamesAndPercentages holdWhile
                // stays true only until the announcement is first asked for.
                const bool held = hold.holding() && (!holdWhile || holdWhile());
                if (!held) {
                    // The scheduler's time runs with the frames.
                    if (testsupport::FakeClock::installed()) {
                        testsupport::FakeClock::advance(1.0 / 60);
                    }
                    // t is the script time passed to driver.step. It stands still on held frames,
                    // so waits in the script do not run out during a download.
                    t += 1.0 / 60;
                    ++frame;
                }
                // The pacer steps on held frames too, so the page keeps drawing while time stands
                // still.
                pacer.next();
                if (eachFrame) {
                    eachFrame();
                }
                // Downloads are real: a little wall time per frame.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // After the loop, settle lets the pacer finish; eachFrame then sees the pages once
            // more before finish takes them down.
            pacer.settle();
            if (eachFrame) {
                eachFrame();
            }
            // finish returns the client's exit status, which tests compare to 0 or 1.
            const int code = driver.finish();
            if (status != nullptr) {
                *status = code;
            }
            // Listening stops while the app is still alive, before it goes out of scope.
            AppController::stopListening();
        }
        // The driver hands the engine's clock back to the system: the harness takes it back, or the
        // next run's timers would follow wall time while its script follows the frames.
        testsupport::FakeClock::install();
        // Closing the stream fixes buffer and size; buffer belongs to the caller and is freed
        // right after the copy.
        std::fclose(out);
        std::string text(buffer, size);
        std::free(buffer);
        // Resets the scene manager so the next run in the same test starts without this run's
        // pages.
        SceneManagerTestAccess::reset();
        // The leading newline lets searches for "\nkey=" match on the first line as well.
        return "\n" + text;
    }

    // Returns the GET targets in arrival order with the kQx prefix removed, so
    // "/demo/qrx/ios/qx/Resource/a.txt" becomes "Resource/a.txt". Every GET these tests make is
    // under kQx.
    std::vector<std::string> gets() const
    {
        std::vector<std::string> targets;
        for (const auto& r : server->requests()) {
            if (r.method == "GET") {
                targets.push_back(r.target.substr(kQx.size()));
            }
        }
        return targets;
    }

    // Reads resdownloadfile in insertion order through the shared SQLiteManager. A database that
    // cannot be opened gives an empty list, and a NULL column reads as "".
    std::vector<std::pair<std::string, std::string>> rows() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        SQLiteManager* db = SQLiteManager::getInstance();
        if (!db->openDB("user.db")) {
            return out;
        }
        const SQLiteRows result = db->query("SELECT filepath, downloadtime FROM resdownloadfile ORDER BY id");
        for (const auto& row : result.rows) {
            out.push_back({row[0].value_or(""), row[1].value_or("")});
        }
        // Closed again, so the manager's handle is not left open for the next run.
        db->closeDB();
        return out;
    }

    // How user.db stands on disk, read from the file alone (any open would disturb the page's
    // connection): "wal" while its header asks for the write-ahead log or a log file lies
    // beside it, else "rollback".
    std::string journalOnDisk() const
    {
        // The file is read raw, and nothing is opened through SQLite.
        const std::string path = roots->writable() + "user.db";
        // In the SQLite header, bytes 18 and 19 are the write and read format versions, and 2
        // means write-ahead logging. A missing or short file gives a header under 20 bytes and
        // reads as rollback.
        const std::string header = testsupport::TempRoots::read(path).substr(0, 20);
        const bool walHeader = header.size() == 20 && (header[18] == 2 || header[19] == 2);
        // A -wal or -shm file beside the database also counts, since those exist while a WAL
        // connection is open.
        const bool walFiles = fs::exists(path + "-wal") || fs::exists(path + "-shm");
        return walHeader || walFiles ? "wal" : "rollback";
    }

    static std::string value(const std::string& text, const std::string& key)
    {
        const size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos) {
            return "<none>";
        }
        const size_t start = at + key.size() + 2;
        return text.substr(start, text.find('\n', start) - start);
    }

    // Replaced by freshRoots, so tests that loop over cases start each case on empty roots.
    std::unique_ptr<testsupport::TempRoots> roots;
    std::unique_ptr<httptest::ContentServer> server;
    // Temporary content directory with its trailing slash; TearDown removes it.
    std::string m_content;
};

} // namespace

TEST_F(LaunchRun, ColdStartUpdatesRecordsAndHandsOver)
{
    // Two files, one under configuration/ and one nested two levels down, with a 5000-byte body.
    writeTree("1.0.1", {{"configuration/A.txt", "id\tv\n1\t2\n"}, {"deep/b.bin", std::string(5000, 'b')}});
    int status = -1;
    // A stored local version of 1.0.0 against the remote 1.0.1 makes this start an update.
    CUserDefaultManager::getInstance()->setValue(USER_KEY_VERSION, std::string("1.0.0"));
    const std::string text = run("wait 6", &status);
    EXPECT_EQ(status, 0);
    // The expected order is the version file, the resource list, each listed file in list order,
    // the announcement, and then the server list.
    EXPECT_EQ(gets(), (std::vector<std::string>{"versionConfig.txt", "timeConfig.txt", "Resource/configuration/A.txt",
                                                "Resource/deep/b.bin", "announcement.txt", "serverConfig.txt"}));
    // Rows keep the path under the storage folder ("demo/qrx/ios/qx/Resource/...") with the time
    // the list gave.
    EXPECT_EQ(rows(),
              (std::vector<std::pair<std::string, std::string>>{{"demo/qrx/ios/qx/Resource/configuration/A.txt", "t1"},
                                                                {"demo/qrx/ios/qx/Resource/deep/b.bin", "t1"}}));
    EXPECT_EQ(testsupport::TempRoots::read(roots->writable() + "Resource/deep/b.bin"), std::string(5000, 'b'));
    // The announcement is saved under Common/ in the writable root.
    EXPECT_EQ(testsupport::TempRoots::read(roots->writable() + "Common/announcement.txt"), "<p>公告</p>\n");
    // The run_end line reports the exit status, the stored version and the row count, here 1.0.1
    // and the two files.
    EXPECT_NE(text.find("run_end exit=0 version=1.0.1 recorded=2"), std::string::npos) << text;
    ASSERT_EQ(ProbeLogin::entered.size(), 1u);
    // Exactly one hand-over to the probe, with the pair the probe recorded on entry.
    EXPECT_EQ(ProbeLogin::entered[0], std::make_pair(4, 0));
    EXPECT_NE(text.find("page=LaunchFrame tag=3"), std::string::npos) << text;
}

TEST_F(LaunchRun, Second)
{
    // The first run updates and records 1.0.1. The second finds its stored version equal to the
    // remote one and skips the list.
    writeTree("1.0.1", {{"a.txt", "a"}});
    run("wait 6");
    server->clearLog();
    const std::string text = run("wait 6");
    // No timeConfig.txt and no Resource/ fetch on the second start; the row from the first start
    // is still counted.
    EXPECT_EQ(gets(), (std::vector<std::string>{"versionConfig.txt", "announcement.txt", "serverConfig.txt"}));
    EXPECT_NE(text.find("version=1.0.1 recorded=1"), std::string::npos) << text;
}

TEST_F(LaunchRun, ACutBodyRecordsOnlyTheFilesBeforeItAndTheNextStartFetchesTheRest)
{
    writeTree("1.0.1", {{"a.txt", "aaaa"}, {"b.txt", "bbbb"}, {"c.txt", "cccc"}});
    // b.txt's body is cut short, so the update stops after a.txt has been written and recorded.
    server->script(kQx + "Resource/b.txt", httptest::Answer::cut(100, "bb"));
    const std::string first = run("wait 6; dump");
    // The box the network-failure case in FailuresEndInTheirBox also expects.
    EXPECT_NE(first.find("网络连接失败，是否重新连接？"), std::string::npos) << first;
    EXPECT_EQ(rows().size(), 1u);
    // The version stays unset, because only a finished update stores it, and only a.txt has a row.
    EXPECT_NE(first.find("version= recorded=1"), std::string::npos) << first;
    server->unscript(kQx + "Resource/b.txt");
    server->clearLog();
    run("wait 6");
    // The next start reads the list again and fetches b and c, but not a, because a's row already
    // carries the listed time.
    EXPECT_EQ(gets(), (std::vector<std::string>{"versionConfig.txt", "timeConfig.txt", "Resource/b.txt",
                                                "Resource/c.txt", "announcement.txt", "serverConfig.txt"}));
    EXPECT_EQ(rows().size(), 3u);
}

// The update's records use a write-ahead log while the files come in; whatever ends the page,
// the database is closed and back to its usual journal before anyone else looks at it.
TEST_F(LaunchRun, TheUpdatesDatabaseIsReleasedOnEveryWayOut)
{
    // Each case names one way the page can end, what to arrange before the run, the script, and
    // how many rows must remain. Only a.txt is recorded when b.txt fails.
    struct Case {
        const char* what;
        std::function<void(LaunchRun*)> arrange;
        const char* script;
        size_t rows;
    };
    // The first case reaches login; the next three stop at b.txt, through a lost file, a cut body
    // with Cancel, or a cut body left showing its box.
    const Case cases[] = {
        {"hand-over", [](LaunchRun*) {}, "wait 6", 3},
        {"lost file, OK", [](LaunchRun* t) { fs::remove(t->content() + "demo/qrx/ios/qx/Resource/b.txt"); },
         "wait 5; tap box:ok; wait 1", 1},
        {"cut body, Cancel",
         [](LaunchRun* t) { t->server->script(kQx + "Resource/b.txt", httptest::Answer::cut(100, "bb")); },
         "wait 5; tap box:cancel; wait 1", 1},
        {"cut body, page removed",
         [](LaunchRun* t) { t->server->script(kQx + "Resource/b.txt", httptest::Answer::cut(100, "bb")); }, "wait 5",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRoots();
        // Clears any cut left by an earlier case before this case arranges its own.
        server->unscript(kQx + "Resource/b.txt");
        CUserDefaultManager::getInstance()->setValue(USER_KEY_VERSION, std::string("1.0.0"));
        writeTree("1.0.1", {{"a.txt", "aaaa"}, {"b.txt", "bbbb"}, {"c.txt", "cccc"}});
        c.arrange(this);
        bool walSeen = false;
        std::string atEnd;
        // Samples the journal after every frame. atEnd keeps the journal at the first frame where
        // an exit is requested or the probe has been entered.
        run(c.script, nullptr, {}, [&] {
            const std::string journal = journalOnDisk();
            walSeen = walSeen || journal == "wal";
            if (atEnd.empty() && (ClientExit::isRequested() || !ProbeLogin::entered.empty())) {
                atEnd = journal;
            }
        });
        // Each case must have switched to WAL at some point while a.txt came in.
        EXPECT_TRUE(walSeen);
        // atEnd is checked only for cases that end by exit or hand-over. In the removed-page case
        // neither happens within the script.
        if (std::string(c.what).find("removed") == std::string::npos) {
            EXPECT_EQ(atEnd, "rollback");
        }
        // After the run the database is back in rollback mode, whichever way the page ended.
        EXPECT_EQ(journalOnDisk(), "rollback");
        EXPECT_EQ(rows().size(), c.rows);
        // Clears the hand-over record so the next case's atEnd condition starts false.
        ProbeLogin::entered.clear();
    }
    server->unscript(kQx + "Resource/b.txt");
}

// Between two files other code may take the shared database handle (badges do) or read the file
// on a connection of its own: rows still land, and every reader sees them.
TEST_F(LaunchRun, ARecordingPassSharesTheDatabase)
{
    // The table is made up front because recordDownloadedFile writes into it without a launch page
    // around.
    SQLiteManager* db = SQLiteManager::getInstance();
    ASSERT_TRUE(db->openDB("user.db"));
    ASSERT_EQ(db->exec("CREATE TABLE resdownloadfile(id integer primary key autoincrement, filepath varchar(256), "
                       "downloadtime varchar(128))"),
              0);
    db->closeDB();
    ASSERT_TRUE(LaunchFrame::beginRecordingPass());
    // A pass that is already open refuses a second begin.
    EXPECT_FALSE(LaunchFrame::beginRecordingPass());
    EXPECT_TRUE(LaunchFrame::recordDownloadedFile("p/a", "t1"));
    // Once a row is recorded during a pass, the file is in WAL mode.
    EXPECT_EQ(journalOnDisk(), "wal");

    sqlite3* reader = nullptr;
    // A separate read-only connection sees the row before the pass ends, so each record is
    // committed as it is made.
    ASSERT_EQ(sqlite3_open_v2((roots->writable() + "user.db").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT count(*) FROM resdownloadfile", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    sqlite3_finalize(count);
    sqlite3_close_v2(reader);

    // Badge code uses the shared handle in the middle of the pass, and its row must survive the
    // pass.
    CBubbleCenter::getInstance()->checkIsExistTable();
    CBubbleCenter::getInstance()->insertDBEquip("seen");
    EXPECT_TRUE(LaunchFrame::recordDownloadedFile("p/b", "t2"));
    // Recording p/a again with t3 replaces its row. The result lists p/b then p/a, so the old p/a
    // row is gone and the new one is appended in id order.
    EXPECT_TRUE(LaunchFrame::recordDownloadedFile("p/a", "t3"));
    LaunchFrame::endRecordingPass();
    // Ending the pass brings the file back to rollback mode.
    EXPECT_EQ(journalOnDisk(), "rollback");
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"p/b", "t2"}, {"p/a", "t3"}}));
    EXPECT_TRUE(CBubbleCenter::getInstance()->isDBExistEquip("seen"));
    // The next pass starts afresh.
    EXPECT_TRUE(LaunchFrame::beginRecordingPass());
    LaunchFrame::endRecordingPass();
}

TEST_F(LaunchRun, VersionsDecideByMajorAndPatch)
{
    // Fields: remote and local versions, the debug flag, the script, the expected GETs, exit
    // status, and the version expected in the run_end line.
    struct Case {
        const char* remote;
        const char* local;
        int debug;
        const char* script;
        std::vector<std::string> gets;
        int status;
        const char* recorded;
    };
    // Cases: 1.2.5 against 1.0.3 updates, with the patch number different; 1.9.3 against 1.0.3
    // does not, because only the middle number differs. A higher major shows the download box,
    // with OK and with Cancel. A local version above the remote one changes nothing, and debug 1
    // fetches the debug server list.
    const Case cases[] = {
        {"1.2.5",
         "1.0.3",
         0,
         "wait 6",
         {"versionConfig.txt", "timeConfig.txt", "Resource/a.txt", "announcement.txt", "serverConfig.txt"},
         0,
         "1.2.5"},
        {"1.9.3", "1.0.3", 0, "wait 6", {"versionConfig.txt", "announcement.txt", "serverConfig.txt"}, 0, "1.0.3"},
        {"2.0.0", "1.0.0", 0, "wait 1; dump; tap box:ok", {"versionConfig.txt"}, 0, ""},
        {"2.0.0", "1.0.0", 0, "wait 1; dump; tap box:cancel", {"versionConfig.txt"}, 0, ""},
        {"1.0.0", "2.0.0", 0, "wait 6", {"versionConfig.txt", "announcement.txt", "serverConfig.txt"}, 0, "2.0.0"},
        {"1.0.0", "2.0.0", 1, "wait 6", {"versionConfig.txt", "announcement.txt", "serverConfigDebug.txt"}, 0, "2.0.0"},
    };
    std::vector<std::string> opened;
    // The launcher is replaced, so OK in the box records the URL it would open and reports
    // success.
    COpenLinuxUrl::setLauncher([&](const std::vector<std::string>& args) {
        opened.push_back(args.back());
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remote) + " against " + c.local + " debug " + std::to_string(c.debug) + " " +
                     c.script);
        freshRoots();
        CUserDefaultManager::getInstance()->setValue(USER_KEY_VERSION, std::string(c.local));
        writeTree(c.remote, {{"a.txt", "a"}}, c.debug);
        server->clearLog();
        opened.clear();
        int status = -1;
        const std::string text = run(c.script, &status);
        EXPECT_EQ(gets(), c.gets);
        EXPECT_EQ(status, c.status);
        // For a major bump the box text is shown, the URL opens only when the script taps ok, and
        // the local version is kept.
        if (std::string(c.remote) == "2.0.0") {
            EXPECT_NE(text.find("游戏版本过低，请更新游戏！去下载么？"), std::string::npos) << text;
            EXPECT_EQ(opened.size(), std::string(c.script).find("ok") != std::string::npos ? 1u : 0u);
            EXPECT_NE(text.find("version=" + std::string(c.local)), std::string::npos) << text;
        } else {
            // The trailing space keeps "1.0.3" from matching a longer version string.
            EXPECT_NE(text.find("version=" + std::string(c.recorded) + " "), std::string::npos) << text;
        }
        // With debug set, server 7 from the debug list is known and the list is saved as
        // Common/serverConfig.txt.
        if (c.debug != 0) {
            EXPECT_EQ(CGameRuntimeInfor::getInstance()->getServer(7) != nullptr, true);
            EXPECT_TRUE(testsupport::TempRoots::exists(roots->writable() + "Common/serverConfig.txt"));
        }
    }
    ASSERT_TRUE(true);
    // Restores the default launcher so later tests open no URL.
    COpenLinuxUrl::setLauncher(nullptr);
}

TEST_F(LaunchRun, FailuresEndInTheirBox)
{
    // Fields: the expected box text (nullptr when none), the button to tap, the expected exit
    // status, and how many times versionConfig.txt is fetched.
    struct Case {
        const char* what;
        std::function<void(LaunchRun*)> arrange;
        const char* text;
        const char* button;
        int status;
        int versionGets;
    };
    // An empty resource list, which the page cannot parse.
    auto brokenList = [](LaunchRun* t) { t->serve("timeConfig.txt", ""); };
    // The write-failure case creates a directory where a.txt would be written, so saving it fails.
    const Case cases[] = {
        {"version file missing", [](LaunchRun* t) { fs::remove(t->content() + "demo/qrx/ios/qx/versionConfig.txt"); },
         "文件丢失，无法下载！请稍后再试或联系客服！", "ok", 1, 1},
        {"announcement missing is skipped",
         [](LaunchRun* t) { fs::remove(t->content() + "demo/qrx/ios/qx/announcement.txt"); }, nullptr, nullptr, 0, 1},
        {"server list missing", [](LaunchRun* t) { fs::remove(t->content() + "demo/qrx/ios/qx/serverConfig.txt"); },
         "文件丢失，无法下载！请稍后再试或联系客服！", "ok", 1, 1},
        {"resource missing", [](LaunchRun* t) { fs::remove(t->content() + "demo/qrx/ios/qx/Resource/a.txt"); },
         "文件丢失，无法下载！请稍后再试或联系客服！", "ok", 1, 1},
        {"network failure, Cancel",
         [](LaunchRun* t) { t->server->script(kQx + "versionConfig.txt", httptest::Answer::status(500, "x")); },
         "网络连接失败，是否重新连接？", "cancel", 0, 1},
        {"retry after two 500s", [](LaunchRun* t) { t->server->failFirst(kQx + "versionConfig.txt", 2); }, nullptr,
         "ok", 0, 3},
        {"empty version table", [](LaunchRun* t) { t->serve("versionConfig.txt", "downloadurl\tversion\tdebug\n"); },
         "版本文件解析错误，请尝试清除缓存再启动游戏或联系客服！", "ok", 1, 1},
        {"unparsable server list", [](LaunchRun* t) { t->serve("serverConfig.txt", ""); },
         "服务器列表解析失败，请尝试清除缓存再启动游戏或联系客服！", "ok", 1, 1},
        {"write failure", [](LaunchRun* t) { fs::create_directories(t->roots->writable() + "Resource/a.txt/blocker"); },
         "游戏数据异常，请重新启动！", "ok", 1, 1},
        {"unparsable resource list", brokenList, "资源更新列表文件损坏，请尝试清除缓存再启动游戏或联系客服！", "ok", 1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRoots();
        // Only the network case scripts the version file, so each case clears that first.
        server->unscript(kQx + "versionConfig.txt");
        CUserDefaultManager::getInstance()->setValue(USER_KEY_VERSION, std::string("1.0.0"));
        writeTree("1.0.1", {{"a.txt", "a"}});
        c.arrange(this);
        server->clearLog();
        int status = -1;
        // Every case waits, dumps the page, and taps its button; ok is tapped twice.
        std::string script = "wait 5; dump";
        if (c.button != nullptr) {
            script += std::string("; tap box:") + c.button + (std::string(c.button) == "ok" ? "; tap box:ok" : "");
        }
        // The retry case taps ok after each of the two 500s, then waits; the third GET succeeds,
        // which matches its versionGets of 3.
        const std::string text = run(c.button != nullptr && std::string(c.what).find("retry") != std::string::npos
                                         ? "wait 1; tap box:ok; wait 1; tap box:ok; wait 6; dump"
                                         : script + "; wait 1",
                                     &status);
        if (c.text != nullptr) {
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
        }
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status) << text;
        }
        int versionGets = 0;
        // Counts version fetches, so retries show up: 1 for one attempt, 3 after two failures.
        for (const std::string& get : gets()) {
            versionGets += get == "versionConfig.txt" ? 1 : 0;
        }
        EXPECT_EQ(versionGets, c.versionGets);
        // Only the announcement case has neither text nor button, and it must still reach login
        // once.
        if (c.text == nullptr && c.button == nullptr) {
            EXPECT_EQ(ProbeLogin::entered.size(), 1u) << text;
        }
        // "version=1.0.1 " appears exactly when the status is 0 and no box text is expected. The
        // retry case records it; Cancel after a network failure exits 0 without it.
        EXPECT_EQ(text.find("version=1.0.1 ") != std::string::npos, c.status == 0 && c.text == nullptr) << text;
        ProbeLogin::entered.clear();
    }
    server->unscript(kQx + "versionConfig.txt");
}

TEST_F(LaunchRun, DisplayCountsNamesAndPercentages)
{
    // No resource files, and the list holds only its header.
    writeTree("1.0.0", {});
    // The announcement's body arrives slowly, so the page is still on it when the dump is taken.
    server->script(kQx + "announcement.txt", httptest::Answer::drip(1000, 4, std::chrono::milliseconds(400)));
    // The script's time holds until the announcement is asked for, then runs through its slow body.
    auto announcementAsked = [this] {
        // True once any request for the announcement appears in the server log.
        for (const httptest::LoggedRequest& request : server->requests()) {
            if (request.target == kQx + "announcement.txt") {
                return true;
            }
        }
        return false;
    };
    // Script time stands still until the announcement is asked for, so "wait 0.3" counts from
    // there and the dump lands while its body drips in.
    const std::string text = run("wait 0.3; dump; wait 3", nullptr, [&] { return !announcementAsked(); });
    EXPECT_NE(text.find("=更新文件总数: 1/2"), std::string::npos) << text;
    EXPECT_NE(text.find("=正在更新 公告"), std::string::npos) << text;
    // The percentage text is there in "%0.2f%%" form.
    bool shown = false;
    // For each '%', it takes the text after the nearest '=' before it. That text must be digits
    // with a dot followed by exactly two more digits, and the '%' must end its line. "=33.33%\n"
    // passes; "=5%" fails for lack of a dot.
    for (size_t at = text.find('%'); at != std::string::npos && !shown; at = text.find('%', at + 1)) {
        // "=D...D.DD%" at a line's end
        const size_t eq = text.rfind('=', at);
        const std::string number = eq == std::string::npos ? std::string() : text.substr(eq + 1, at - eq - 1);
        const size_t dot = number.find('.');
        shown = at + 1 < text.size() && text[at + 1] == '\n' && dot != std::string::npos && dot > 0 &&
                dot + 3 == number.size() && number.find_first_not_of("0123456789.") == std::string::npos;
    }
    EXPECT_TRUE(shown) << text;
}

// The percentage of a progress report, exactly, and reports without a total change nothing.
TEST_F(LaunchRun, ProgressReportsShowTheirPercentageAndATotalOfZeroChangesNothing)
{
    // The page is built directly, with no launch, so downloadBytes can be fed exact numbers.
    LaunchFrame* page = LaunchFrame::create();
    ASSERT_NE(page, nullptr);
    CCLabelTTF* percent = CCLabelTTF::create("0.00%", "DroidSansFallback.ttf", 20);
    // Assigns the label as the page's txtProgress member, so downloadBytes writes into it.
    ASSERT_TRUE(page->onAssignCCBMemberVariable(page, "txtProgress", percent));
    struct Report {
        long done;
        long total;
        const char* shown;
    };
    // 1/3 shows 33.33%. A total of zero or below leaves that text as it was, whatever done is. 2/3
    // rounds to 66.67%, 8/8 gives 100.00%, and 1/1000000 is too small to show above 0.00%.
    const Report reports[] = {
        {1, 3, "33.33%"}, {0, 0, "33.33%"}, {5, 0, "33.33%"},  {-1, -7, "33.33%"},
        {2, 3, "66.67%"}, {0, 8, "0.00%"},  {8, 8, "100.00%"}, {1, 1000000, "0.00%"},
    };
    for (const Report& r : reports) {
        page->downloadBytes(r.done, r.total);
        EXPECT_STREQ(percent->getString(), r.shown) << r.done << "/" << r.total;
    }
}

TEST_F(LaunchRun, HostileRowsAreRecordedExactlyOrSkipped)
{
    writeTree("1.0.1", {{"it's.txt", "q"}});
    // The quote is kept as data in both name and time. The "../x" and "/abs/x" rows point outside
    // Resource/.
    serve("timeConfig.txt", table({"name\t时间", "it's.txt\tt'1", "../x\tt", "/abs/x\tt"}));
    const std::string text = run("wait 6");
    // Only the quoted row is recorded, with its time exactly as listed; the two outside paths
    // leave no row.
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"demo/qrx/ios/qx/Resource/it's.txt", "t'1"}}));
    EXPECT_TRUE(testsupport::TempRoots::exists(roots->writable() + "Resource/it's.txt"));
    // Nothing is written above the writable root or at the absolute path.
    EXPECT_FALSE(testsupport::TempRoots::exists(roots->writable() + "x"));
    EXPECT_FALSE(testsupport::TempRoots::exists("/abs/x"));
    EXPECT_NE(text.find("version=1.0.1 recorded=1"), std::string::npos) << text;
}

// Rows hold a file's remote path as the list names it; only the request is encoded. A later
// update finds them, and finds rows an earlier client stored encoded, so nothing is fetched twice.
TEST_F(LaunchRun, RowsKeepTheListedPathAndAnEncodedRowIsFoundToo)
{
    // A name with a wide-character directory and a name with a quote.
    const std::vector<std::pair<std::string, std::string>> files = {{"extra/深层目录/probe_b.txt", "b"},
                                                                    {"it's.txt", "q"}};
    writeTree("1.0.1", files);
    run("wait 6");
    const std::string deep = "demo/qrx/ios/qx/Resource/extra/深层目录/probe_b.txt";
    const std::string quote = "demo/qrx/ios/qx/Resource/it's.txt";
    // The requests percent-encode each UTF-8 byte of the wide directory name, and the quote as
    // %27; rows keep the names unencoded.
    EXPECT_EQ(gets(), (std::vector<std::string>{"versionConfig.txt", "timeConfig.txt",
                                                "Resource/extra/%E6%B7%B1%E5%B1%82%E7%9B%AE%E5%BD%95/probe_b.txt",
                                                "Resource/it%27s.txt", "announcement.txt", "serverConfig.txt"}));
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{deep, "t1"}, {quote, "t1"}}));

    // A new version reads the list again: both rows are found.
    writeTree("1.0.2", files);
    // The version changed but every row's time still matches, so no Resource/ file is fetched.
    server->clearLog();
    run("wait 6");
    EXPECT_EQ(gets(), (std::vector<std::string>{"versionConfig.txt", "timeConfig.txt", "announcement.txt",
                                                "serverConfig.txt"}));

    // Rows in the encoded form an earlier client wrote are found as well; a changed file is
    // fetched once and leaves one row, under the listed path.
    SQLiteManager* db = SQLiteManager::getInstance();
    ASSERT_TRUE(db->openDB("user.db"));
    // Both rows are rewritten to the encoded spelling, the same strings the requests used.
    ASSERT_EQ(db->exec("UPDATE resdownloadfile SET filepath=? WHERE filepath=?",
                       {"demo/qrx/ios/qx/Resource/extra/%E6%B7%B1%E5%B1%82%E7%9B%AE%E5%BD%95/probe_b.txt", deep}),
              0);
    ASSERT_EQ(db->exec("UPDATE resdownloadfile SET filepath=? WHERE filepath=?",
                       {"demo/qrx/ios/qx/Resource/it%27s.txt", quote}),
              0);
    db->closeDB();
    writeTree("1.0.3", files);
    // probe_b keeps time t1 and it's.txt moves to t2, so only it's.txt must be fetched.
    serve("timeConfig.txt", table({"name\t时间", "extra/深层目录/probe_b.txt\tt1", "it's.txt\tt2"}));
    server->clearLog();
    run("wait 6");
    EXPECT_EQ(gets(), (std::vector<std::string>{"versionConfig.txt", "timeConfig.txt", "Resource/it%27s.txt",
                                                "announcement.txt", "serverConfig.txt"}));
    // probe_b's encoded row was matched and stays as written. it's.txt's encoded row was replaced
    // by one row under the listed name with t2.
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{
                          {"demo/qrx/ios/qx/Resource/extra/%E6%B7%B1%E5%B1%82%E7%9B%AE%E5%BD%95/probe_b.txt", "t1"},
                          {quote, "t2"}}));
}

// One name's encoded form is another listed name: each file keeps to its own row, so neither is
// fetched again while its time stands.
TEST_F(LaunchRun, ANameSpelledAsAnotherNamesEncodedFormKeepsItsOwnRow)
{
    // A space encodes as %20, so the first name's request is the second name's listed spelling.
    // The second name's request is a%2520b.txt, since % encodes as %25.
    const std::vector<std::pair<std::string, std::string>> files = {{"a b.txt", "space"}, {"a%20b.txt", "percent"}};
    const std::string times = table({"name\t时间", "a b.txt\tt1", "a%20b.txt\tt2"});
    writeTree("1.0.1", files);
    serve("timeConfig.txt", times);
    run("wait 6");
    EXPECT_EQ(gets(), (std::vector<std::string>{"versionConfig.txt", "timeConfig.txt", "Resource/a%20b.txt",
                                                "Resource/a%2520b.txt", "announcement.txt", "serverConfig.txt"}));
    // Each row is keyed by its own listed name, not by the encoded request.
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"demo/qrx/ios/qx/Resource/a b.txt", "t1"},
                                                                        {"demo/qrx/ios/qx/Resource/a%20b.txt", "t2"}}));
    // Two more versions with unchanged times fetch nothing, so neither name was matched to the
    // other's row.
    for (const char* version : {"1.0.2", "1.0.3"}) {
        writeTree(version, files);
        serve("timeConfig.txt", times);
        server->clearLog();
        run("wait 6");
        EXPECT_EQ(gets(), (std::vector<std::string>{"versionConfig.txt", "timeConfig.txt", "announcement.txt",
                                                    "serverConfig.txt"}))
            << version;
    }
    // Each file holds its own body, so neither download overwrote the other.
    EXPECT_EQ(testsupport::TempRoots::read(roots->writable() + "Resource/a b.txt"), "space");
    EXPECT_EQ(testsupport::TempRoots::read(roots->writable() + "Resource/a%20b.txt"), "percent");
}

TEST_F(LaunchRun, NamesWithUrlCharactersFetchTheirOwnFiles)
{
    // Each would cut or bend its URL if pasted as it is: a fragment, a query, an escape, a space.
    writeTree("1.0.1", {{"a#1.txt", "hash"},
                        {"a", "plain a"},
                        {"b?x=1.txt", "query"},
                        {"b", "plain b"},
                        {"c%41.txt", "percent"},
                        {"cA.txt", "decoded c"},
                        {"dir one/d e~_-.txt", "space"},
                        {"图/名.txt", "wide"}});
    const std::string text = run("wait 6");
    // # becomes %23, ? becomes %3F, = becomes %3D and % becomes %25. Space becomes %20, while ~, _
    // and - stay as they are, and / stays as the path separator. Unencoded, "a#1.txt" would fetch
    // "a", and "b?x=1.txt" would fetch "b".
    EXPECT_EQ(gets(),
              (std::vector<std::string>{"versionConfig.txt", "timeConfig.txt", "Resource/a%231.txt", "Resource/a",
                                        "Resource/b%3Fx%3D1.txt", "Resource/b", "Resource/c%2541.txt",
                                        "Resource/cA.txt", "Resource/dir%20one/d%20e~_-.txt",
                                        "Resource/%E5%9B%BE/%E5%90%8D.txt", "announcement.txt", "serverConfig.txt"}));
    const std::pair<const char*, const char*> files[] = {
        {"a#1.txt", "hash"},     {"a", "plain a"},        {"b?x=1.txt", "query"},          {"b", "plain b"},
        {"c%41.txt", "percent"}, {"cA.txt", "decoded c"}, {"dir one/d e~_-.txt", "space"}, {"图/名.txt", "wide"}};
    for (const auto& file : files) {
        EXPECT_EQ(testsupport::TempRoots::read(roots->writable() + "Resource/" + file.first), file.second)
            << file.first;
    }
    // All eight listed files are recorded.
    EXPECT_NE(text.find("version=1.0.1 recorded=8"), std::string::npos) << text;
}

TEST_F(LaunchRun, ClearingBelowTheFirstVersionRemovesFoldersAndRowsWithoutFollowingLinks)
{
    // The remote version 1.0.0 is the floor this test clears below.
    writeTree("1.0.0", {});
    const std::string outside = roots->base() + "outside/";
    roots->write(outside + "keep.txt", "keep");
    // Nested files in Resource/ and Configuration/, plus a link inside Resource/a that points at a
    // folder outside the writable root.
    roots->write(roots->writable() + "Resource/a/b/c.txt", "c");
    roots->write(roots->writable() + "Configuration/x/y.txt", "y");
    fs::create_directory_symlink(outside, roots->writable() + "Resource/a/link");
    SQLiteManager* db = SQLiteManager::getInstance();
    ASSERT_TRUE(db->openDB("user.db"));
    db->exec("CREATE TABLE resdownloadfile(id integer primary key autoincrement, filepath varchar(256), "
             "downloadtime varchar(128))");
    db->exec("INSERT INTO resdownloadfile (filepath,downloadtime) VALUES (?,?)", {"p", "t"});
    db->closeDB();
    // A stored 0.9.0 is below 1.0.0, so the start clears the downloaded folders and rows.
    CUserDefaultManager::getInstance()->setValue(USER_KEY_VERSION, std::string("0.9.0"));
    run("wait 6");
    EXPECT_FALSE(fs::exists(roots->writable() + "Resource/a"));
    EXPECT_FALSE(fs::exists(roots->writable() + "Configuration"));
    // The link is removed without following it, so the file behind it survives.
    EXPECT_EQ(testsupport::TempRoots::read(outside + "keep.txt"), "keep");
    EXPECT_TRUE(rows().empty());
    // Asked directly to remove the outside folder, _removeFolder reports failure and leaves it in
    // place.
    EXPECT_FALSE(LaunchFrame::_removeFolder((roots->base() + "outside").c_str()));
    EXPECT_TRUE(fs::exists(outside));
}

namespace {

// Records each delivered name, together with the runtime's account id read at the moment of
// delivery.
class RecordingAccountListener : public AccountControlDelegate {
public:
    void onGotSDKUserInfo(std::string name) override
    {
        names.push_back(name);
        accounts.push_back(CGameRuntimeInfor::getInstance()->getAccountId());
    }
    std::vector<std::string> names;
    std::vector<std::string> accounts;
};

// Records each payment result's code and order, and the virtual clock at delivery.
class RecordingPayListener : public CPaymentControlDelegate {
public:
    void onGotSDKPayInfo(int code, std::string /*text*/, std::string orderId) override
    {
        codes.push_back(code);
        orders.push_back(orderId);
        times.push_back(testsupport::FakeClock::now());
    }
    std::vector<int> codes;
    std::vector<std::string> orders;
    // The virtual clock at each delivery.
    std::vector<double> times;
};

// Records what reaches the SDK.
class RecordingChannel : public CChannelSdk {
public:
    // Each override only logs its call; exchangeGoods logs its arguments joined by spaces, to
    // compare as one string.
    void showLogin() override { calls.push_back("showLogin"); }
    void QXlogout() override { calls.push_back("QXlogout"); }
    void getUserInfoSecurity() override { calls.push_back("getUserInfoSecurity"); }
    void exchangeGoods(int amount, const std::string& billNo, const std::string& billTitle, const std::string& roleId,
                       int zoneId) override
    {
        calls.push_back("exchangeGoods " + std::to_string(amount) + " " + billNo + " " + billTitle + " " + roleId +
                        " " + std::to_string(zoneId));
    }
    std::vector<std::string> calls;
};

// The shared HTTP client's dispatcher runs on the director's scheduler, which each test's fresh
// director starts without.
void scheduleHttpDispatch()
{
    // Interval 0 and not paused, so responses are dispatched once every frame.
    extension::CCHttpClient* client = extension::CCHttpClient::getInstance();
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(extension::CCHttpClient::dispatchResponseCallbacks), client, 0, false);
}

// Frames until `done` (at most the wait limit of wall time); the number of frames it took.
int pump(const std::function<bool()>& done)
{
    // If done never becomes true, the loop stops at the deadline, and the caller's checks on its
    // result fail instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kWaitLimit;
    int frames = 0;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // Each frame advances the virtual clock by one sixtieth of a second before mainLoop runs
        // the scheduler.
        if (testsupport::FakeClock::installed()) {
            testsupport::FakeClock::advance(1.0 / 60);
        }
        CCDirector::sharedDirector()->mainLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++frames;
    }
    return frames;
}

// Binds to port 0 on loopback, so the kernel assigns a free port, reads that port back, then
// closes the socket. Nothing listens there afterwards, so a connection to it is refused.
int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Fixture for the account and payment tests. It owns a content server that checks channel
// signatures and knows one account, a recording channel, and listeners for login and payment
// results.
class ChannelGL : public testsupport::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testsupport::dropHarnessApplication();
        CCDirector::sharedDirector()->setOpenGLView(view);
        httptest::ContentServer::Options options;
        options.root = roots.base();
        options.channelKey = kKey;
        // One account the server knows, for "demo", used by token() and by the real-route cases.
        options.accounts = {{"demo", "1001", "42", "勇者"}};
        // Server lines such as sign=ok arrive on the server's thread, so log is guarded by
        // logMutex.
        options.onRequest = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            log.push_back(line);
        };
        server = std::make_unique<httptest::ContentServer>(options);
        ASSERT_TRUE(server->ok());
        scheduleHttpDispatch();
        // The test keeps a raw pointer to read calls; TearDown installs nullptr in its place.
        CChannelSdk::install(channel = new RecordingChannel());
        settings.appId = 1001;
        settings.appKey = kKey;
        settings.accountHost = "127.0.0.1";
        settings.accountPort = server->port();
        RootViewController::getInstance()->configure(settings);
        // The account listener is set in SetUp; the payment listener is attached by each doPay
        // call.
        AccountControl::getInstance()->setDelegate(&account);
    }
    void TearDown() override
    {
        // Listeners are detached first. Frames are then pumped until no account check is pending,
        // so no late answer arrives after the fixture's members are gone.
        AccountControl::getInstance()->setDelegate(nullptr);
        CPaymentControl::getInstance()->removeDelegate(&pay);
        pump([] { return RootViewController::getInstance()->pendingChecks() == 0; });
        CChannelSdk::install(nullptr);
        server.reset();
        // A headless run builds the scene manager's scene: it goes before the director does.
        SceneManagerTestAccess::reset();
        testsupport::restoreHarnessApplication();
        GLTest::TearDown();
    }
    // A token the server issued for "demo".
    std::string token()
    {
        // A local channel SDK logs in as "demo" against the server and hands back the login string
        // the server issued. If none arrives within the wait limit, the result is empty.
        CLocalChannelSdk local({"127.0.0.1", server->port(), "demo"});
        struct Catch : CChannelSdkDelegate {
            void qxLoginStrCallBack(const std::string& t) override { got = t; }
            void qxLogOffCallBack() override {}
            void qxPayResultCallBack(int, const std::string&) override {}
            void qxClosePageViewCallBack(int) override {}
            void qxCloseWebViewCallBack(int) override {}
            void qxVerifyingUpdatePassCallBack() override {}
            std::string got;
        } catcher;
        local.setDelegate(&catcher);
        local.showLogin();
        pump([&] { return !catcher.got.empty(); });
        return catcher.got;
    }

    static constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
    testsupport::TempRoots roots;
    std::unique_ptr<httptest::ContentServer> server;
    RecordingChannel* channel = nullptr;
    RootViewController::Settings settings;
    RecordingAccountListener account;
    RecordingPayListener pay;
    std::mutex logMutex;
    std::vector<std::string> log;
};

} // namespace

TEST_F(ChannelGL, AccountAnswersReachTheListenerOnALaterFrame)
{
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* key;
        bool refused;
        const char* name;
        const char* accountId;
    };
    // Each case gives the /account answer (status and body), the key, and whether the port is
    // closed. The account id is "qx_" followed by creator and accountId, so "1001" and 42 give
    // "qx_100142". Any failure delivers an empty name and "qx_". A nullptr body uses the server's
    // real account route.
    const Case cases[] = {
        {"code 1", 200, R"({"state":{"code":1},"data":{"creator":"1001","accountId":42,"nickName":"勇者"}})", kKey,
         false, "勇者", "qx_100142"},
        {"code 1 without nickName", 200, R"({"state":{"code":"1"},"data":{"creator":"1001","accountId":"42"}})", kKey,
         false, "", "qx_100142"},
        {"code 0", 200, R"({"state":{"code":0},"data":{"creator":"1001","accountId":"42","nickName":"x"}})", kKey,
         false, "", "qx_"},
        {"not JSON", 200, "<html>", kKey, false, "", "qx_"},
        {"a bare number", 200, "1", kKey, false, "", "qx_"},
        {"empty", 200, "", kKey, false, "", "qx_"},
        {"500", 500, R"({"state":{"code":1},"data":{"creator":"9","accountId":"9"}})", kKey, false, "", "qx_"},
        {"refused port", 0, nullptr, kKey, true, "", "qx_"},
        {"right key, real route", 0, nullptr, kKey, false, "勇者", "qx_100142"},
        {"wrong key, real route", 0, nullptr, "ffffffffffffffffffffffffffffffff", false, "", "qx_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        account.names.clear();
        account.accounts.clear();
        {
            std::lock_guard<std::mutex> lock(logMutex);
            log.clear();
        }
        // Scripted cases answer with a fixed body. The rest go to the server's own handler, which
        // checks the signature.
        if (c.body != nullptr) {
            server->script("/account", httptest::Answer::status(c.status, c.body));
        } else {
            server->unscript("/account");
        }
        // Each case configures a copy of the fixture settings, with its own key and either the
        // real port or a closed one.
        RootViewController::Settings s = settings;
        s.appKey = c.key;
        s.accountPort = c.refused ? closedPort() : server->port();
        RootViewController::getInstance()->configure(s);
        // Real-route cases need a genuine token; the others send "tok".
        const std::string sid = c.body == nullptr && !c.refused ? token() : std::string("tok");
        channel->calls.clear();
        RootViewController::getInstance()->qxLoginStrCallBack(sid);
        // Never inside the callback.
        EXPECT_TRUE(account.names.empty());
        // The answer must reach the listener on a later frame, exactly once.
        pump([&] { return !account.names.empty(); });
        ASSERT_EQ(account.names.size(), 1u);
        EXPECT_EQ(account.names[0], c.name);
        EXPECT_EQ(account.accounts[0], c.accountId);
        // Every login asks the channel for getUserInfoSecurity once.
        EXPECT_EQ(channel->calls, (std::vector<std::string>{"getUserInfoSecurity"}));
        if (c.body == nullptr && !c.refused) {
            std::lock_guard<std::mutex> lock(logMutex);
            const bool good = std::string(c.key) == kKey;
            // The server logs whether the signature matched the configured key.
            EXPECT_NE(std::find(log.begin(), log.end(), good ? "sign=ok" : "sign=bad"), log.end());
        }
    }
    server->unscript("/account");
    // Restores the fixture settings for later tests.
    RootViewController::getInstance()->configure(settings);
}

TEST_F(ChannelGL, TheCheckRequestCarriesTheSignedBody)
{
    server->script("/account", httptest::Answer::status(200, "{}"));
    // The session id contains a quote, to show it is escaped in the JSON body.
    RootViewController::getInstance()->qxLoginStrCallBack("tok\"en");
    pump([&] { return !account.names.empty(); });
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The target carries the fixed command parameter as given.
    EXPECT_EQ(requests[0].target, "/account?tunnel-command=1070802893");
    const std::string& body = requests[0].body;
    EXPECT_NE(body.find("\"service\": \"account.verifySession\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"sid\": \"tok\\\"en\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"gameId\": \"1001\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"encrypt\": \"md5\""), std::string::npos) << body;
    // The sign is md5 of "sid=" + the raw session id + key; the key itself never appears in the
    // body.
    EXPECT_NE(body.find("\"sign\": \"" + RootViewController::md5(std::string("sid=tok\"en") + kKey) + "\""),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find(kKey), std::string::npos);
    // The well-known md5 of the empty string.
    EXPECT_EQ(RootViewController::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // "%ud": the digits, then d.
    const std::string id = RootViewController::verifyBody("t", 1, "", 1234u);
    EXPECT_NE(id.find("\"id\": \"1234d\""), std::string::npos) << id;
}

TEST_F(ChannelGL, ResultHandOffKeepsOneTimerAndTheLatestName)
{
    AccountControl* control = AccountControl::getInstance();
    // Two results before any frame: only one delivery timer is kept, and it carries the latest
    // name.
    control->loginResult("1", "first");
    control->loginResult("2", "second");
    EXPECT_TRUE(account.names.empty());
    // Waits until the timer fires, then runs three more frames, so a second delivery would show
    // up.
    pump([&] { return !control->isDeliveryScheduled(); });
    for (int i = 0; i < 3; ++i) {
        CCDirector::sharedDirector()->mainLoop();
    }
    EXPECT_EQ(account.names, (std::vector<std::string>{"second"}));
    // The account id is "qx_" followed by the id passed in, here "qx_2".
    EXPECT_EQ(account.accounts, (std::vector<std::string>{"qx_2"}));
    EXPECT_EQ(control->getDelegate(), &account);

    // Without a listener: recorded, nothing called, the timer gone.
    control->setDelegate(nullptr);
    // With no listener, the id and name are still stored, but nobody is called.
    control->loginResult("100177", "x");
    EXPECT_EQ(CGameRuntimeInfor::getInstance()->getAccountId(), "qx_100177");
    EXPECT_EQ(control->getName(), "x");
    pump([&] { return !control->isDeliveryScheduled(); });
    EXPECT_FALSE(control->isDeliveryScheduled());
    EXPECT_EQ(account.names.size(), 1u);

    // Log-off reports an empty account.
    control->setDelegate(&account);
    // Log-off goes through the same delivery, with an empty name and the bare "qx_" id.
    RootViewController::getInstance()->qxLogOffCallBack();
    pump([&] { return account.names.size() == 2; });
    EXPECT_EQ(account.names.back(), "");
    EXPECT_EQ(CGameRuntimeInfor::getInstance()->getAccountId(), "qx_");

    channel->calls.clear();
    // Switching accounts logs out first and then shows the login.
    control->switchAccount(&account);
    EXPECT_EQ(channel->calls, (std::vector<std::string>{"QXlogout", "showLogin"}));
}

TEST_F(ChannelGL, PaymentSendsTheBillAndDeliversOnlySuccessFromThePoll)
{
    struct Amount {
        int price;
        const char* zone;
        const char* expected;
    };
    // 650 becomes an amount of 6 and 99 becomes 0, whole units of 100. A zone of "x" becomes 0.
    // The bill number joins server address, player id and product id with a further number.
    const Amount amounts[] = {
        {650, "12", "exchangeGoods 6 127.0.0.1_123_5_10007 Gems order7 12"},
        {99, "x", "exchangeGoods 0 127.0.0.1_123_5_10007 Gems order7 0"},
    };
    for (const Amount& a : amounts) {
        channel->calls.clear();
        _productInfo info;
        info.productId = 5;
        info.price = a.price;
        info.playerId = 123;
        info.productTitle = "Gems";
        info.orderId = "order7";
        info.serverAddress = "127.0.0.1";
        info.serverId = a.zone;
        CPaymentControl::getInstance()->doPay(&pay, info);
        EXPECT_EQ(channel->calls, (std::vector<std::string>{a.expected}));
    }
    CPaymentControl* control = CPaymentControl::getInstance();
    // Failure codes: logged, nothing recorded, the poll still running.
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 88}) {
        // Every failure code, including one outside 1 to 12, has a non-empty reason.
        EXPECT_FALSE(RootViewController::getInstance()->payFailureReason(code).empty()) << code;
        // Failure results are only logged: nothing is delivered and the poll keeps running.
        RootViewController::getInstance()->qxPayResultCallBack(code, "order7");
    }
    EXPECT_EQ(RootViewController::getInstance()->payFailureReason(12), "用户中途取消");
    EXPECT_EQ(RootViewController::getInstance()->payFailureReason(88), "非法访问，可能用户已经下线");
    // Ten polls of the virtual clock.
    ASSERT_TRUE(testsupport::FakeClock::installed());
    // One second of virtual clock is ten 0.1 s polls, and none of them delivers anything.
    const double failedAt = testsupport::FakeClock::now();
    pump([&] { return testsupport::FakeClock::now() >= failedAt + 1.0; });
    EXPECT_TRUE(pay.codes.empty());
    EXPECT_TRUE(control->isPolling());

    // Two successes for one order before one poll: one delivery, naming the order, from the
    // 0.1 s poll, within 0.1 s of the virtual clock (which steps in whole microseconds: a few
    // of them over).
    ASSERT_TRUE(testsupport::FakeClock::installed());
    // Two successes for the same order before a poll are delivered once. The delivery comes from
    // the poll, within 0.1 s plus a few microseconds of clock rounding, and the poll then stops.
    const double paidAt = testsupport::FakeClock::now();
    RootViewController::getInstance()->qxPayResultCallBack(0, "order7");
    RootViewController::getInstance()->qxPayResultCallBack(0, "order7");
    pump([&] { return !pay.codes.empty(); });
    EXPECT_EQ(pay.codes, (std::vector<int>{0}));
    EXPECT_EQ(pay.orders, (std::vector<std::string>{"order7"}));
    ASSERT_EQ(pay.times.size(), 1u);
    EXPECT_GT(pay.times[0] - paidAt, 0.0);
    EXPECT_LE(pay.times[0] - paidAt, 0.1 + 1e-4);
    EXPECT_FALSE(control->isPolling());

    // Successes for two orders before one poll: each is delivered, with its own order.
    CPaymentControl::getInstance()->doPay(&pay, _productInfo());
    // Successes for two different orders before a poll are each delivered, in order, with their
    // own ids.
    RootViewController::getInstance()->qxPayResultCallBack(0, "order8");
    RootViewController::getInstance()->qxPayResultCallBack(0, "order9");
    pump([&] { return pay.codes.size() == 3; });
    EXPECT_EQ(pay.orders, (std::vector<std::string>{"order7", "order8", "order9"}));
    EXPECT_FALSE(control->isPolling());

    // A delegate that withdrew hears nothing; the poll ends all the same.
    CPaymentControl::getInstance()->doPay(&pay, _productInfo());
    // With the listener removed, the success still ends the poll but reaches nobody.
    control->removeDelegate(&pay);
    RootViewController::getInstance()->qxPayResultCallBack(0, "order10");
    pump([&] { return !control->isPolling(); });
    EXPECT_FALSE(control->isPolling());
    EXPECT_EQ(pay.codes.size(), 3u);
}

// The headless run's virtual clock runs ahead of wall time; a slow pay answer must not use up
// the script's wait, so the exact one-second script still sees its one result.
TEST_F(ChannelGL, ASlowAnswerDoesNotUseUpTheHeadlessScriptsWait)
{
    // The pay answer is held for 600 ms of wall time, while the headless driver's virtual clock
    // can run ahead.
    server->delay("/channel/pay", std::chrono::milliseconds(600));
    CChannelSdk::install(new CLocalChannelSdk({"127.0.0.1", server->port(), "demo"}));
    // RootViewController receives the local SDK's callbacks, as it does for the real channel.
    CChannelSdk::sharedInstance()->setDelegate(RootViewController::getInstance());
    DriverOptions options;
    options.hasScript = true;
    std::string error;
    // One payment and then a one-second wait: the result must arrive within that second of script
    // time.
    ASSERT_TRUE(ClientDriver::parseScript("pay 650 5 123 order7 127.0.0.1 12; wait 1", options.script, error)) << error;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    const auto start = std::chrono::steady_clock::now();
    {
        AppDelegate app;
        ClientDriver driver(&app, options, out);
        driver.runHeadless();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fclose(out);
    const std::string text(buffer, size);
    std::free(buffer);
    // The driver leaves the engine's clock to the system: the harness takes it back.
    testsupport::FakeClock::install();
    // Frames pumped afterwards, including those in TearDown, dispatch HTTP responses.
    scheduleHttpDispatch();
    size_t results = 0;
    // Counts each "pay_result=0" line; exactly one must appear.
    for (size_t at = text.find("pay_result=0\n"); at != std::string::npos; at = text.find("pay_result=0\n", at + 1)) {
        ++results;
    }
    EXPECT_EQ(results, 1u) << text;
    // At least the 600 ms delay has passed in wall time, so the answer really was slow.
    EXPECT_GE(wall, 0.6);
    // The payment's own poll is done: nothing left for the next test.
    EXPECT_FALSE(CPaymentControl::getInstance()->isPolling());
}
