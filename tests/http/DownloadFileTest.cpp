/*
 * Drives CDownloadFile against a local ContentServer that serves files written under the resource
 * root. It checks the status and byte reports given to the delegate, what is written below the
 * writable root, and which requests reach the server. Each fixture owns one download object held
 * by value, wired to its own CCHttpClient; init must succeed before downloadFile or
 * downloadFileAgain do anything. Responses arrive only when the test dispatches the client's
 * callbacks, so pumpStatuses drives frames until the recorder has heard enough statuses. The last
 * test calls relativeBelowWritable directly, with no server.
 */
#include "ContentServer.h"
#include "DownloadFile.h"
#include "HttpTestUtil.h"
#include "Listeners.h"

#include "TempRoots.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>

using namespace httptest;
namespace fs = std::filesystem;

namespace {

// Path prefix shared by files written on the server and the remote names asked for, so a file
// written with serverFile is fetched as kStorage + name.
const std::string kStorage = "cdn/qrx/ios/qx/";

// Records every status and byte report in arrival order. When onStatus is set it runs after the
// status is recorded, so a test can start the next download from inside the report.
class DownloadRecorder : public CDownloadFileDelegate {
public:
    void downloadFileStatus(DOWNLOAD_STATUS status) override
    {
        statuses.push_back(status);
        if (onStatus) {
            onStatus(status);
        }
    }
    void downloadBytes(long downloaded, long total) override { bytes.emplace_back(downloaded, total); }

    std::vector<DOWNLOAD_STATUS> statuses;
    std::vector<std::pair<long, long>> bytes;
    std::function<void(DOWNLOAD_STATUS)> onStatus;
};

// Every path below a folder, relative to it.
std::set<std::string> walk(const std::string& root)
{
    std::set<std::string> out;
    std::error_code ec;
    // An error on opening or on any step ends the walk and returns what was gathered; a missing
    // root gives an empty set.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        out.insert(fs::relative(it->path(), root).string());
    }
    return out;
}

class DownloadFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ContentServer::Options options;
        options.root = roots.res();
        server = std::make_unique<ContentServer>(options);
        ASSERT_TRUE(server->ok()) << server->error();
        // Requests go through this client, whose responses are delivered only when the test
        // dispatches its callbacks.
        download.setHttpClient(&client);
        fs::create_directories(roots.writable());
    }
    // The download is a member rather than a heap object, so a retain a test leaves unbalanced
    // shows up as a count above 1.
    void TearDown() override { EXPECT_EQ(download.retainCount(), 1u) << "held by value: never released to 0"; }

    std::string serverFile(const std::string& name, const std::string& bytes)
    {
        return roots.write(kStorage + name, bytes);
    }
    bool init() { return download.init(server->baseUrl(), &delegate); }
    // Frames until the delegate has heard `count` statuses, then one more for a late byte report.
    bool pumpStatuses(size_t count, std::chrono::milliseconds timeout = testsupport::kWaitLimit)
    {
        const bool ok = pumpUntil(
            client, nullptr, [&] { return delegate.statuses.size() >= count; }, timeout);
        client.dispatchResponseCallbacks(0);
        return ok;
    }
    std::string local(const std::string& name) const { return roots.writable() + name; }

    testsupport::TempRoots roots;
    std::unique_ptr<ContentServer> server;
    DownloadRecorder delegate;
    // Declared before the client so that it ends after it: the client's queues reference it.
    CDownloadFile download;
    CCHttpClient client;
};

TEST_F(DownloadFileTest, NotInitialisedReportsAtOnceAndSendsNothing)
{
    DownloadRecorder other;
    download.downloadFile(kStorage + "versionConfig.txt", local("Common/versionConfig.txt"));
    download.downloadFileAgain();
    // The delegate is unknown before init: nobody hears it, nothing is sent.
    EXPECT_TRUE(delegate.statuses.empty());

    // An empty base URL and a null delegate are both rejected, and the object stays uninitialised:
    // the next download sends nothing and the second delegate hears nothing.
    EXPECT_FALSE(download.init("", &other));
    EXPECT_FALSE(download.init(server->baseUrl(), nullptr));
    download.downloadFile(kStorage + "versionConfig.txt", local("Common/versionConfig.txt"));
    // Time for a request sent in the background to have reached the server.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server->requestCount(), 0u);
    EXPECT_TRUE(other.statuses.empty());
}

TEST_F(DownloadFileTest, SecondInitKeepsTheFirstUrlAndDelegate)
{
    serverFile("a.txt", "first server");
    DownloadRecorder other;
    ASSERT_TRUE(init());
    // A second init fails even with valid arguments; the download below goes to the first server
    // and reports to the first delegate.
    EXPECT_FALSE(download.init("http://127.0.0.1:1", &other));
    download.downloadFile(kStorage + "a.txt", local("a.txt"));
    ASSERT_TRUE(pumpStatuses(1));
    EXPECT_EQ(delegate.statuses, std::vector<DOWNLOAD_STATUS>{DOWNLOAD_STATUS_SUCCESS});
    EXPECT_TRUE(other.statuses.empty());
    EXPECT_EQ(testsupport::TempRoots::read(local("a.txt")), "first server");
}

TEST_F(DownloadFileTest, BusyReportsAtOnceAndTheRetryRepeatsTheRunningOne)
{
    server->script("/" + kStorage + "slow.bin", Answer::drip(100, 10, 30ms));
    serverFile("other.bin", "other");
    ASSERT_TRUE(init());
    // slow.bin stays in flight while the next calls run. The second downloadFile and the retry
    // each report BUSY at once, before any pumping.
    download.downloadFile(kStorage + "slow.bin", local("slow.bin"));
    download.downloadFile(kStorage + "other.bin", local("other.bin"));
    EXPECT_EQ(delegate.statuses, std::vector<DOWNLOAD_STATUS>{DOWNLOAD_STATUS_BUSY});
    download.downloadFileAgain();
    EXPECT_EQ(delegate.statuses, (std::vector<DOWNLOAD_STATUS>{DOWNLOAD_STATUS_BUSY, DOWNLOAD_STATUS_BUSY}));
    ASSERT_TRUE(pumpStatuses(3));
    EXPECT_EQ(delegate.statuses.back(), DOWNLOAD_STATUS_SUCCESS);
    EXPECT_EQ(testsupport::TempRoots::read(local("slow.bin")), std::string(1000, 'd'));
    // The refused request never ran.
    EXPECT_FALSE(testsupport::TempRoots::exists(local("other.bin")));

    // The retry repeats slow.bin, the last accepted request, not the refused other.bin; the server
    // log shows slow.bin twice.
    download.downloadFileAgain();
    ASSERT_TRUE(pumpStatuses(4));
    EXPECT_EQ(delegate.statuses.back(), DOWNLOAD_STATUS_SUCCESS);
    const auto log = server->requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].target, "/" + kStorage + "slow.bin");
    EXPECT_EQ(log[1].target, "/" + kStorage + "slow.bin");
}

TEST_F(DownloadFileTest, StatusPerServerAnswerAndFailuresKeepTheOldFile)
{
    serverFile("ok.bin", randomBytes(2500, 3));
    server->script("/" + kStorage + "s500", Answer::status(500, "broken"));
    server->script("/" + kStorage + "s204", Answer::status(204, ""));
    server->script("/" + kStorage + "to-missing", Answer::redirect("/" + kStorage + "none"));
    server->script("/" + kStorage + "cut", Answer::cut(5000, std::string(2000, 'c')));
    const int closedPort = fakenet::closedLoopbackPort();
    ASSERT_TRUE(init());

    // Missing files, directly or after a redirect, give NOT_FOUND; a server error, an empty 204
    // and a cut body give FAILED.
    struct Case {
        const char* remote;
        DOWNLOAD_STATUS status;
    } cases[] = {
        {"none", DOWNLOAD_STATUS_NOT_FOUND}, {"to-missing", DOWNLOAD_STATUS_NOT_FOUND},
        {"s500", DOWNLOAD_STATUS_FAILED},    {"s204", DOWNLOAD_STATUS_FAILED},
        {"cut", DOWNLOAD_STATUS_FAILED},     {"ok.bin", DOWNLOAD_STATUS_SUCCESS},
    };
    const std::string target = local("Common/kept.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        // The target is rewritten before each case, so every failure can be checked to leave the
        // old bytes in place.
        roots.write(target, "old content");
        delegate.statuses.clear();
        download.downloadFile(kStorage + c.remote, target);
        ASSERT_TRUE(pumpStatuses(1));
        EXPECT_EQ(delegate.statuses, std::vector<DOWNLOAD_STATUS>{c.status});
        const std::string expected =
            c.status == DOWNLOAD_STATUS_SUCCESS ? randomBytes(2500, 3) : std::string("old content");
        EXPECT_TRUE(testsupport::TempRoots::read(target) == expected);
        // Only the target and its folder may remain: no partial or temporary file may be left by
        // any outcome.
        EXPECT_EQ(walk(roots.writable()), (std::set<std::string>{"Common", "Common/kept.bin"}))
            << "no temporary file left";
    }

    // An unreachable server is a failure too.
    CDownloadFile unreachable;
    DownloadRecorder heard;
    unreachable.setHttpClient(&client);
    ASSERT_TRUE(unreachable.init("http://127.0.0.1:" + std::to_string(closedPort), &heard));
    unreachable.downloadFile("x", target);
    ASSERT_TRUE(pumpUntil(
        client, nullptr, [&] { return !heard.statuses.empty(); }, testsupport::kWaitLimit));
    client.dispatchResponseCallbacks(0);
    EXPECT_EQ(heard.statuses, std::vector<DOWNLOAD_STATUS>{DOWNLOAD_STATUS_FAILED});
}

TEST_F(DownloadFileTest, LaunchChainStartedFromInsideTheStatusCall)
{
    const std::string big = randomBytes(8388608, 11);
    const std::string mid = randomBytes(2500, 12);
    struct Step {
        std::string remote;
        std::string local;
        DOWNLOAD_STATUS expected;
        std::string bytes; // on the server; empty name for "not there"
    };
    const std::vector<Step> steps = {
        {"versionConfig.txt", "Common/versionConfig.txt", DOWNLOAD_STATUS_SUCCESS, "1.0.2|1\n"},
        {"timeConfig.txt", "Common/timeConfig.txt", DOWNLOAD_STATUS_SUCCESS, "a/b/c/file.bin|2024\n"},
        {"Resource/a/b/c/file.bin", "Resource/a/b/c/file.bin", DOWNLOAD_STATUS_SUCCESS, mid},
        {"Resource/empty.bin", "Resource/empty.bin", DOWNLOAD_STATUS_SUCCESS, ""},
        {"Resource/big.bin", "Resource/big.bin", DOWNLOAD_STATUS_SUCCESS, big},
        {"Resource/图标/背景.png", "Resource/图标/背景.png", DOWNLOAD_STATUS_SUCCESS, "中文"},
        {"announcement.txt", "Common/announcement.txt", DOWNLOAD_STATUS_NOT_FOUND, ""},
        {"serverConfig.txt", "Common/serverConfig.txt", DOWNLOAD_STATUS_SUCCESS, "1|本地|127.0.0.1|9000\n"},
    };
    for (const Step& s : steps) {
        if (s.expected == DOWNLOAD_STATUS_SUCCESS) {
            serverFile(s.remote, s.bytes);
        }
    }
    ASSERT_TRUE(init());
    // Step 0 is started below, outside the callback. Each status then starts the step at next, so
    // downloadFile must accept a new request while the previous one's status is still being
    // reported.
    size_t next = 1;
    delegate.onStatus = [&](DOWNLOAD_STATUS status) {
        // The launch page skips a missing announcement and goes on; anything else stops it.
        if (next < steps.size() && (status == DOWNLOAD_STATUS_SUCCESS || status == DOWNLOAD_STATUS_NOT_FOUND)) {
            const Step& s = steps[next++];
            download.downloadFile(kStorage + s.remote, local(s.local));
        }
    };
    download.downloadFile(kStorage + steps[0].remote, local(steps[0].local));
    // A long limit, for the 8 MiB file.
    ASSERT_TRUE(pumpStatuses(steps.size(), 60s));

    std::vector<DOWNLOAD_STATUS> expected;
    for (const Step& s : steps) {
        expected.push_back(s.expected);
    }
    EXPECT_EQ(delegate.statuses, expected);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.remote);
        if (s.expected == DOWNLOAD_STATUS_SUCCESS) {
            EXPECT_TRUE(testsupport::TempRoots::read(local(s.local)) == s.bytes);
        } else {
            // The NOT_FOUND step leaves no file at its local path.
            EXPECT_FALSE(testsupport::TempRoots::exists(local(s.local)));
        }
    }
    // The Chinese name reached the server as that name (raw or percent-encoded).
    bool named = false;
    for (const LoggedRequest& r : server->requests()) {
        std::string decoded;
        named = named || (percentDecode(r.target, &decoded) && decoded == "/" + kStorage + "Resource/图标/背景.png");
    }
    EXPECT_TRUE(named);

    // Byte reports: downloaded first, rising, ending at the whole big file; never (x, 0).
    long lastBig = 0;
    bool sawBigEnd = false;
    for (const auto& b : delegate.bytes) {
        EXPECT_GT(b.first, 0);
        EXPECT_GT(b.second, 0);
        EXPECT_LE(b.first, b.second);
        // 8388608 is the size of big, so these reports belong to that file. They must never fall,
        // and must reach the full size.
        if (b.second == 8388608) {
            EXPECT_GE(b.first, lastBig);
            lastBig = b.first;
            sawBigEnd = sawBigEnd || b.first == 8388608;
        }
    }
    EXPECT_TRUE(sawBigEnd);
}

TEST_F(DownloadFileTest, NoByteReportsWithoutContentLength)
{
    // The body is sent without a length header; the download still succeeds, and no byte report is
    // made because there is no total to give.
    server->script("/" + kStorage + "nolen", Answer::noLength(std::string(5000, 'n')));
    ASSERT_TRUE(init());
    download.downloadFile(kStorage + "nolen", local("nolen"));
    ASSERT_TRUE(pumpStatuses(1));
    EXPECT_EQ(delegate.statuses, std::vector<DOWNLOAD_STATUS>{DOWNLOAD_STATUS_SUCCESS});
    EXPECT_TRUE(delegate.bytes.empty());
    EXPECT_EQ(testsupport::TempRoots::read(local("nolen")), std::string(5000, 'n'));
}

TEST_F(DownloadFileTest, BaseEndingInSlashIsJoinedUnchanged)
{
    serverFile("v.txt", "v");
    // A slash is added between base and remote name even when the base already ends in one, giving
    // the doubled target checked below.
    ASSERT_TRUE(download.init(server->baseUrl() + "/", &delegate));
    download.downloadFile(kStorage + "v.txt", local("v.txt"));
    ASSERT_TRUE(pumpStatuses(1));
    const auto log = server->requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].target, "//" + kStorage + "v.txt");
}

TEST_F(DownloadFileTest, RetryAfterFailureAndBeforeAnyDownload)
{
    serverFile("v.txt", "fine now");
    server->script("/" + kStorage + "v.txt", Answer::status(500, "later"));
    // The index is scripted to succeed, so the empty retry fails only on the write and not on the
    // transfer.
    server->script("/", Answer::status(200, "index"));
    ASSERT_TRUE(init());

    // Before any download: base + "/", and no local path to write to.
    download.downloadFileAgain();
    ASSERT_TRUE(pumpStatuses(1));
    EXPECT_EQ(delegate.statuses.back(), DOWNLOAD_STATUS_WRITE_FAILED);
    EXPECT_EQ(server->requests().back().target, "/");

    download.downloadFile(kStorage + "v.txt", local("Common/v.txt"));
    ASSERT_TRUE(pumpStatuses(2));
    EXPECT_EQ(delegate.statuses.back(), DOWNLOAD_STATUS_FAILED);
    // With the script removed, the plain file written above answers the retry.
    server->unscript("/" + kStorage + "v.txt");
    download.downloadFileAgain();
    ASSERT_TRUE(pumpStatuses(3));
    EXPECT_EQ(delegate.statuses.back(), DOWNLOAD_STATUS_SUCCESS);
    EXPECT_EQ(testsupport::TempRoots::read(local("Common/v.txt")), "fine now");
}

TEST_F(DownloadFileTest, CutBodyKeepsTheOldFileAndTheRetryFetchesItWhole)
{
    const std::string whole = randomBytes(4000, 5);
    serverFile("r.bin", whole);
    // The first answer carries only whole.substr(0, 1500) of the 4000-byte file.
    server->script("/" + kStorage + "r.bin", Answer::cut(4000, whole.substr(0, 1500)));
    const std::string target = local("Resource/r.bin");
    roots.write(target, "previous");
    ASSERT_TRUE(init());
    download.downloadFile(kStorage + "r.bin", target);
    ASSERT_TRUE(pumpStatuses(1));
    EXPECT_EQ(delegate.statuses.back(), DOWNLOAD_STATUS_FAILED);
    EXPECT_EQ(testsupport::TempRoots::read(target), "previous");

    server->unscript("/" + kStorage + "r.bin");
    // The retry repeats the same request and now gets the whole file, replacing the previous
    // bytes.
    download.downloadFileAgain();
    ASSERT_TRUE(pumpStatuses(2));
    EXPECT_EQ(delegate.statuses.back(), DOWNLOAD_STATUS_SUCCESS);
    EXPECT_TRUE(testsupport::TempRoots::read(target) == whole);
    EXPECT_EQ(walk(roots.writable()), (std::set<std::string>{"Resource", "Resource/r.bin"}));
}

TEST_F(DownloadFileTest, FailedWriteKeepsTheOldFile)
{
    serverFile("w.bin", randomBytes(2500, 9));
    const std::string target = local("Resource/w.bin");
    roots.write(target, "previous");
    ASSERT_TRUE(init());
    download.downloadFile(kStorage + "w.bin", target);
    // Wait for the transfer, then deliver it with file writes capped below its size.
    ASSERT_TRUE(waitFor([&] { return server->finishedConnections() == 1; }, testsupport::kWaitLimit));
    // Extra time, so the response is queued in the client before the cap is set and callbacks are
    // dispatched.
    std::this_thread::sleep_for(200ms);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignored, so a write past the size cap fails with an error instead of the signal ending the
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved;
    // 1000 bytes is below the 2500-byte body, so writing the download must fail.
    capped.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    client.dispatchResponseCallbacks(0);
    // A second dispatch delivers anything the first one queued while the cap is still in force.
    client.dispatchResponseCallbacks(0);
    // Limit and handler are restored before any expectation, so a failed check cannot leave them
    // in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(delegate.statuses, std::vector<DOWNLOAD_STATUS>{DOWNLOAD_STATUS_WRITE_FAILED});
    EXPECT_EQ(testsupport::TempRoots::read(target), "previous");
    EXPECT_EQ(walk(roots.writable()), (std::set<std::string>{"Resource", "Resource/w.bin"}));
}

TEST_F(DownloadFileTest, FileAndFoldersFollowTheFileCreationMask)
{
    serverFile("m.bin", "masked");
    ASSERT_TRUE(init());
    // 0640 is 0666 with 027 cleared, and 0750 is 0777 with 027 cleared, matching the checks below.
    const mode_t saved = umask(027);
    download.downloadFile(kStorage + "m.bin", local("Resource/new/m.bin"));
    const bool heard = pumpStatuses(1);
    // Restored before the assertion, so a timeout cannot leave the mask changed for later tests.
    umask(saved);
    ASSERT_TRUE(heard);
    EXPECT_EQ(delegate.statuses, std::vector<DOWNLOAD_STATUS>{DOWNLOAD_STATUS_SUCCESS});
    struct stat st;
    ASSERT_EQ(stat(local("Resource/new/m.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(stat(local("Resource/new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST_F(DownloadFileTest, BadLocalNamesCreateNothing)
{
    serverFile("x.txt", "payload");
    ASSERT_TRUE(init());
    const std::string w = roots.writable();
    const std::string elsewhere = roots.base() + "elsewhere/x.txt";
    // Two levels above the base, outside every temporary root; it must not exist before or after.
    const std::string parentEscape = fs::path(roots.base()).parent_path().parent_path().string() + "/escape.txt";
    ASSERT_FALSE(fs::exists(parentEscape));
    // Paths that escape the writable root, name it or another folder, end in a slash, or hold
    // empty, dot or dot-dot segments, a backslash or an embedded NUL (its string built with an
    // explicit length of 7). Each must give WRITE_FAILED.
    const std::string cases[] = {
        w + "../../escape.txt",
        elsewhere,
        roots.base() + "copy" + w + "x.txt",
        w,
        w.substr(0, w.size() - 1),
        w + "a//b.txt",
        w + "./a.txt",
        w + "a/./b.txt",
        w + "a/../b.txt",
        w + "a\\b.txt",
        w + std::string("a\0b.txt", 7),
        w + "dir/",
        "",
    };
    const std::set<std::string> before = walk(roots.base());
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        delegate.statuses.clear();
        download.downloadFile(kStorage + "x.txt", name);
        ASSERT_TRUE(pumpStatuses(1));
        EXPECT_EQ(delegate.statuses, std::vector<DOWNLOAD_STATUS>{DOWNLOAD_STATUS_WRITE_FAILED});
        // Nothing may be created anywhere under the base, not even a folder.
        EXPECT_EQ(walk(roots.base()), before);
    }
    EXPECT_FALSE(fs::exists(parentEscape));
    EXPECT_EQ(server->requestCount(), std::size(cases)) << "each refusal comes after the transfer";
}

TEST(DownloadFileNames, RelativeBelowWritable)
{
    const std::string w = "/data/app/";
    // Gives the part of local below w. It is empty when local does not start with w at a folder
    // boundary, equals w, ends in a slash, or has a . or .. segment; "..x" is an ordinary name and
    // passes.
    struct Case {
        std::string local;
        std::string relative;
    } cases[] = {
        {"/data/app/Common/v.txt", "Common/v.txt"},
        {"/data/app/a/b/c/file.bin", "a/b/c/file.bin"},
        {"/data/app/..x/y", "..x/y"},
        {"/data/app/../x", ""},
        {"/data/app/a/..", ""},
        {"/data/app/.", ""},
        {"/data/app/", ""},
        {"/data/apps/x", ""},
        {"/other/data/app/x", ""},
        {"data/app/x", ""},
        {"/data/app/a/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDownloadFile::relativeBelowWritable(c.local, w), c.relative) << c.local;
    }
}

} // namespace
