// The launch page against the loopback content server: a resource list of 500 files of 4 KiB
// and 5 of 1 MiB, the application in-process with headless GL, frames as fast as they come.
//   LaunchUpdate: from the page's start to its last file (the 0.5 s before the hand-over taken
//     off): wall_s, ms_per_file; db_ms_per_file, the page's user.db statements for one file
//     (delete and insert in one transaction on the pass's open connection, with the pass's
//     opening and closing) timed alone on the same folder; handover_frame_ms,
//     the frame that loads the server list and every table and hands over.
//   BareDownloads: the same 505 files through a bare CDownloadFile chain with the same one
//     delivery per frame, as bench_download does; the target is LaunchUpdate <= 1.5 x this.
#include "AppController.h"
#include "AppDelegate.h"
#include "ClientConfig.h"
#include "Launch/LaunchFrame.h"

#include "Common/GameRuntimeInfor.h"
#include "Common/Storage/SQLiteManager.h"

#include "ContentServer.h"
#include "DownloadFile.h"
#include "HttpClient.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/EGLHeadlessContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using engine::extension::CCHttpClient;

namespace {

// Files 0 to 499 are the 4 KiB ones and files 500 to 504 the 1 MiB ones, so every loop over
// 0..kFiles-1 visits the small files first.
constexpr int kSmall = 500;
constexpr int kBig = 5;
constexpr int kFiles = kSmall + kBig;

// Turns an index into the path under Resource/, such as 3 into "small/3.bin" and 502 into
// "big/2.bin". The tree, the time list, the recording pass and Chain all name files through it, so
// they always agree.
std::string fileName(int i)
{
    return i < kSmall ? "small/" + std::to_string(i) + ".bin" : "big/" + std::to_string(i - kSmall) + ".bin";
}

// Lays out the content server's folder once: the version row, the list of every file with a
// timestamp, the files themselves, an announcement and a one-entry server list. The whole
// temporary folder is removed when the object is destroyed.
struct Tree {
    Tree()
    {
        // mkdtemp fills in the six X characters in place, so the template has to be a writable
        // char array and not a string literal.
        char tmpl[] = "/tmp/bench-launch-XXXXXX";
        base = mkdtemp(tmpl);
        root = base + "/root";
        // The demo/qrx/ios/qx/ prefix is the same one that the recording pass and Chain put before
        // each file name.
        qx = root + "/demo/qrx/ios/qx/";
        fs::create_directories(qx + "Resource/small");
        fs::create_directories(qx + "Resource/big");
        std::ofstream(qx + "versionConfig.txt")
            << "downloadurl\tversion\tdebug\nhttps://example.invalid/app\t1.0.1\t0\n";
        // The list gets a header row and then one row per file, so it holds 506 lines in all.
        std::ofstream list(qx + "timeConfig.txt");
        list << "name\t时间\n";
        // 4096 bytes per small file and 1 << 20 = 1,048,576 bytes per big one, about 7 MiB over
        // all 505 files.
        const std::string small(4096, 's');
        const std::string big(1 << 20, 'b');
        for (int i = 0; i < kFiles; ++i) {
            // Binary mode, so each file on disk is exactly 4096 or 1,048,576 bytes.
            std::ofstream(qx + "Resource/" + fileName(i), std::ios::binary) << (i < kSmall ? small : big);
            list << fileName(i) << "\t2024-01-01 00:00:00\n";
        }
        std::ofstream(qx + "announcement.txt") << "<p>bench</p>\n";
        std::ofstream(qx + "serverConfig.txt") << "id\tname\tip\tport\tstatus\n1\tS1\t127.0.0.1\t9000\t0\n";
    }
    ~Tree()
    {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    std::string base, root, qx;
};

// A function-local static: both benchmarks share one tree, built on first use and removed at
// program exit.
Tree& tree()
{
    static Tree t;
    return t;
}

// Each call returns a new numbered folder (writable0/, writable1/, ...), so one benchmark never
// sees another's downloads or database.
std::string freshWritable()
{
    static int count = 0;
    const std::string folder = tree().base + "/writable" + std::to_string(count++) + "/";
    fs::create_directories(folder);
    return folder;
}

// Returns false when no headless EGL context exists. Otherwise it sizes and binds the view and
// gives it to the director, which mainLoop needs before any frame can run.
bool startGL()
{
    if (engine::EGLHeadlessContext::shared() == nullptr) {
        return false;
    }
    engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
    view->setFrameSize(engine::CCEGLView::kDefaultWidth, engine::CCEGLView::kDefaultHeight);
    view->makeCurrent();
    engine::CCDirector::sharedDirector()->setOpenGLView(view);
    return true;
}

void LaunchUpdate(benchmark::State& state)
{
    httptest::ContentServer::Options options;
    options.root = tree().root;
    // The server lives for ten minutes, well past the 120 s frame cap below.
    options.lifetime = std::chrono::minutes(10);
    httptest::ContentServer server(options);
    // The resource root is the folder that holds GAME_CLIENT_PATH, with a trailing slash.
    engine::CCFileUtilsLinux::setResourceRoot(fs::path(GAME_CLIENT_PATH).parent_path().string() + "/");
    const std::string writable = freshWritable();
    engine::CCFileUtilsLinux::setWritableFolder(writable);
    if (!server.ok() || !startGL()) {
        state.SkipWithError("no content server or no headless GL");
        return;
    }
    using Clock = std::chrono::steady_clock;
    bool handedOver = false;
    // The lambda captures the local handedOver by reference, which is why the listener is cleared
    // before the function returns.
    LaunchFrame::setHandOverListener([&](bool) { handedOver = true; });
    static AppDelegate application;
    ClientConfig config;
    config.contentServer = server.baseUrl();
    config.storageFolder = "demo";
    // Registered with Iterations(1), so this body runs once and handedOver never needs resetting.
    for (auto _ : state) {
        const auto start = Clock::now();
        AppController::launch(&application, config);
        double handoverFrame = 0.0;
        double frameSeconds = 0.0;
        int frames = 0;
        while (!handedOver && Clock::now() - start < std::chrono::seconds(120)) {
            const auto frameStart = Clock::now();
            engine::CCDirector::sharedDirector()->mainLoop();
            frameSeconds += std::chrono::duration<double>(Clock::now() - frameStart).count();
            ++frames;
            // Only the frame in which the listener fired sets this, so the value is the time of
            // the hand-over frame alone.
            if (handedOver) {
                handoverFrame = std::chrono::duration<double>(Clock::now() - frameStart).count();
            }
        }
        // Removes the page's wait before hand-over from the wall time.
        const double seconds =
            std::chrono::duration<double>(Clock::now() - start).count() - LaunchFrame::kEnterLoginDelay;
        SQLiteManager* db = SQLiteManager::getInstance();
        int recorded = 0;
        // The page writes one resdownloadfile row per file, so a finished update shows 505 rows. A
        // failed open leaves recorded at 0, and the check below then fails.
        if (db->openDB(LaunchFrame::kDatabase)) {
            recorded = db->getDataCount("resdownloadfile");
            db->closeDB();
        }
        if (!handedOver || recorded != kFiles) {
            state.SkipWithError("the launch page did not finish its update");
            // break leaves the loop before any counter is set.
            break;
        }
        // The page's statements for one file, alone, on the same database.
        const auto dbStart = Clock::now();
        // The same begin, record and end calls the page makes, run over all 505 paths against the
        // database just filled; their average is db_ms_per_file.
        LaunchFrame::beginRecordingPass();
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = "demo/qrx/ios/qx/Resource/" + fileName(i);
            LaunchFrame::recordDownloadedFile(path, "2024");
        }
        LaunchFrame::endRecordingPass();
        const double dbSeconds = std::chrono::duration<double>(Clock::now() - dbStart).count();
        state.SetIterationTime(seconds);
        state.counters["wall_s"] = seconds;
        // For example, 5.05 s over 505 files gives 10 ms per file.
        state.counters["ms_per_file"] = seconds * 1e3 / kFiles;
        state.counters["db_ms_per_file"] = dbSeconds * 1e3 / kFiles;
        state.counters["handover_frame_ms"] = handoverFrame * 1e3;
        state.counters["frames"] = frames;
        // The guard avoids dividing by zero when the time cap ends the loop before any frame runs.
        state.counters["frame_ms"] = frames > 0 ? frameSeconds * 1e3 / frames : 0.0;
    }
    // Clears the listener so nothing calls the lambda after handedOver has gone out of scope.
    LaunchFrame::setHandOverListener(nullptr);
}
BENCHMARK(LaunchUpdate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Starts the next file from inside the status call, as the launch page does.
class Chain : public CDownloadFileDelegate {
public:
    // Keeps a reference to the download, so the download must outlive the chain. BareDownloads
    // declares it first for this reason.
    Chain(CDownloadFile& download, const std::string& writable) : m_download(download), m_writable(writable) {}
    void start() { _next(); }
    // A success counts the file and asks for the next one, so at most one request is ever
    // outstanding. A failure stops the chain, and BareDownloads sees the failed flag.
    void downloadFileStatus(DOWNLOAD_STATUS status) override
    {
        if (status != DOWNLOAD_STATUS_SUCCESS) {
            failed = true;
            return;
        }
        ++done;
        _next();
    }
    int done = 0;
    bool failed = false;

private:
    // m_started counts the requests issued. Once it reaches 505, calls do nothing. The source path
    // is relative to the server's base URL, and the copy goes under the writable folder's
    // Resource/.
    void _next()
    {
        if (m_started < kFiles) {
            const std::string name = fileName(m_started++);
            m_download.downloadFile("demo/qrx/ios/qx/Resource/" + name, m_writable + "Resource/" + name);
        }
    }
    CDownloadFile& m_download;
    std::string m_writable;
    int m_started = 0;
};

void BareDownloads(benchmark::State& state)
{
    httptest::ContentServer::Options options;
    options.root = tree().root;
    options.lifetime = std::chrono::minutes(10);
    httptest::ContentServer server(options);
    const std::string writable = freshWritable();
    engine::CCFileUtilsLinux::setWritableFolder(writable);
    for (auto _ : state) {
        // The download and its HTTP client are fresh objects each iteration, and the download is
        // given the client before init.
        CDownloadFile download;
        CCHttpClient client;
        download.setHttpClient(&client);
        Chain chain(download, writable);
        download.init(server.baseUrl(), &chain);
        const auto start = std::chrono::steady_clock::now();
        chain.start();
        while (chain.done < kFiles && !chain.failed &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
            // One delivery per call, with the delta of one 60 Hz frame, the same pacing
            // bench_download uses.
            client.dispatchResponseCallbacks(1.0f / 60);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A last dispatch with zero delta, run after the clock has stopped.
        client.dispatchResponseCallbacks(0);
        // A short chain means a failure or the 120 s cap.
        if (chain.done != kFiles) {
            state.SkipWithError("downloads failed or timed out");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["wall_s"] = seconds;
        state.counters["ms_per_file"] = seconds * 1e3 / kFiles;
    }
}
BENCHMARK(BareDownloads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
