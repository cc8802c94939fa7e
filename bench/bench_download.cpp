// CDownloadFile against the loopback content server: 500 small files paced by a 60 Hz frame
// loop (target: at most 1.2 x the floor of 500 frames), the same unthrottled (files per second,
// and its time over a bare libcurl loop of the same files: at most 1.2 x), and one 64 MiB file
// (target: at least 100 MB/s, peak resident growth at most 3 x the file, since the body is held
// in memory).
#include "ContentServer.h"
#include "DownloadFile.h"
#include "HttpClient.h"

#include "platform/linux/CCFileUtilsLinux.h"

#include <curl/curl.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using engine::extension::CCHttpClient;

namespace {

struct Tree {
    // Builds one scratch tree per process in a fresh temporary folder: 500 files of 4,096 bytes
    // under root/small and one file of 64 blocks under root. It then points the engine's writable
    // folder at writable, so every CDownloadFile in the process saves under this tree.
    Tree()
    {
        // mkdtemp fills in the six X characters in place, so the template must be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/bench-download-XXXXXX";
        base = mkdtemp(tmpl);
        root = base + "/root";
        // The trailing slash matters because callers append relative names such as "small/0.bin"
        // directly to this path.
        writable = base + "/writable/";
        fs::create_directories(root + "/small");
        fs::create_directories(writable);
        const std::string small(4096, 's');
        for (int i = 0; i < 500; ++i) {
            std::ofstream(root + "/small/" + std::to_string(i) + ".bin", std::ios::binary) << small;
        }
        std::ofstream big(root + "/big.bin", std::ios::binary);
        // Each block is 1 << 20 = 1,048,576 bytes, so 64 blocks make 67,108,864 bytes, the kBytes
        // figure that BM_One64MiBFile divides by.
        const std::string block(1 << 20, 'b');
        for (int i = 0; i < 64; ++i) {
            big << block;
        }
        engine::CCFileUtilsLinux::setWritableFolder(writable);
    }
    ~Tree()
    {
        // The error_code overload of remove_all keeps a failed cleanup at exit from throwing.
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    std::string base, root, writable;
};

// The function-local static builds the tree on first use and destroys it, deleting the folder,
// when the program exits.
Tree& tree()
{
    static Tree t;
    return t;
}

// Starts the next file from inside the status call, as the launch page does.
class Chain : public CDownloadFileDelegate {
public:
    Chain(CDownloadFile& download, int count) : m_download(download), m_count(count) {}
    void start() { _next(); }
    // Each success starts the next file from inside the callback, so only one download is ever in
    // flight. The first non-success sets failed and stops the chain without starting anything
    // more.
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
    // m_started counts requests, so files are named 0 to count-1. Once all have been started this
    // does nothing, and the last success only raises done.
    void _next()
    {
        if (m_started < m_count) {
            const std::string name = std::to_string(m_started++) + ".bin";
            m_download.downloadFile("small/" + name, tree().writable + "small/" + name);
        }
    }
    CDownloadFile& m_download;
    int m_count;
    int m_started = 0;
};

// Returns the process's peak resident size in KiB from the VmHWM line, or 0 if that line is
// missing. strtol skips the spaces after the label and stops at " kB".
long residentHighWaterKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// libcurl passes a size of 1, so the item count that fwrite returns is the byte count libcurl
// expects back. A short write makes the transfer fail.
size_t writeToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file));
}

// The floor for the unthrottled run: the same 500 files from the same server written to the same
// places by one reused libcurl handle in a plain loop. Seconds, or a negative value on a failure.
double bareCurlSeconds(const std::string& baseUrl, int files)
{
    // One easy handle is reused for all files, which lets libcurl keep the loopback connection
    // open between requests.
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return -1.0;
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (int i = 0; i < files && ok; ++i) {
        const std::string name = "small/" + std::to_string(i) + ".bin";
        FILE* out = std::fopen((tree().writable + name).c_str(), "wb");
        if (out == nullptr) {
            ok = false;
            break;
        }
        const std::string url = baseUrl + "/" + name;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
        long code = 0;
        ok = curl_easy_perform(curl) == CURLE_OK &&
             curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code == 200;
        // The file is always closed, and a failed close also marks the run as failed.
        ok = std::fclose(out) == 0 && ok;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_easy_cleanup(curl);
    return ok ? seconds : -1.0;
}

// Each iteration uses a fresh download object and HTTP client. Statuses arrive only inside
// dispatchResponseCallbacks, so the loop that pumps it is what drives the chain forward. The loop
// stops at 500 done, on a failure, or after 60 s.
void runSmallFiles(benchmark::State& state, bool paced)
{
    httptest::ContentServer::Options options;
    options.root = tree().root;
    options.lifetime = std::chrono::minutes(10);
    httptest::ContentServer server(options);
    const int kFiles = 500;
    for (auto _ : state) {
        CDownloadFile download;
        CCHttpClient client;
        download.setHttpClient(&client);
        Chain chain(download, kFiles);
        download.init(server.baseUrl(), &chain);
        // 16,667 us is about 1/60 s. next advances from start in fixed steps, so a frame that runs
        // late does not shift the frames after it.
        const auto frame = std::chrono::microseconds(16667);
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        chain.start();
        while (chain.done < kFiles && !chain.failed &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
            if (paced) {
                next += frame;
                std::this_thread::sleep_until(next);
            }
            client.dispatchResponseCallbacks(1.0f / 60);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // This runs after the clock is read, so one last dispatch with zero delta happens before
        // the client and download go out of scope, outside the measured time.
        client.dispatchResponseCallbacks(0);
        if (chain.done != kFiles) {
            state.SkipWithError("downloads failed or timed out");
            return;
        }
        // With UseManualTime, this duration is what gets reported, not the loop's own wall time.
        state.SetIterationTime(seconds);
        if (paced) {
            // One file per frame gives 500 / 60 = 8.33 s; a run of 9.5 s then gives a ratio of
            // 1.14.
            const double floor = kFiles / 60.0;
            state.counters["wall_s"] = seconds;
            state.counters["floor_s"] = floor;
            state.counters["ratio_to_floor"] = seconds / floor; // target <= 1.2
        } else {
            state.counters["files_per_s"] = kFiles / seconds;
            // Measured after the run, on the same warm server and files.
            const double bare = bareCurlSeconds(server.baseUrl(), kFiles);
            if (bare <= 0) {
                state.SkipWithError("bare libcurl loop failed");
                return;
            }
            state.counters["bare_curl_files_per_s"] = kFiles / bare;
            // For example, 0.6 s against a bare loop of 0.5 s gives 1.2.
            state.counters["x_bare_curl"] = seconds / bare; // target <= 1.2
        }
    }
}

void BM_500FilesPaced60Hz(benchmark::State& state)
{
    runSmallFiles(state, true);
}
// A single iteration is enough, since one paced run already takes at least 8.3 s.
BENCHMARK(BM_500FilesPaced60Hz)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_500FilesUnthrottled(benchmark::State& state)
{
    runSmallFiles(state, false);
}
BENCHMARK(BM_500FilesUnthrottled)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Records the single status it receives. status starts as failed, so a download that never reports
// counts as a failure.
class Single : public CDownloadFileDelegate {
public:
    void downloadFileStatus(DOWNLOAD_STATUS value) override
    {
        status = value;
        done = true;
    }
    DOWNLOAD_STATUS status = DOWNLOAD_STATUS_FAILED;
    bool done = false;
};

void BM_One64MiBFile(benchmark::State& state)
{
    httptest::ContentServer::Options options;
    options.root = tree().root;
    options.lifetime = std::chrono::minutes(10);
    httptest::ContentServer server(options);
    const double kBytes = 64.0 * 1024 * 1024;
    for (auto _ : state) {
        // Peak resident size restarts from the current size.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = residentHighWaterKiB();
        Single single;
        CDownloadFile download;
        CCHttpClient client;
        download.setHttpClient(&client);
        download.init(server.baseUrl(), &single);
        const auto start = std::chrono::steady_clock::now();
        download.downloadFile("big.bin", tree().writable + "big.bin");
        // The 1 ms sleep between pumps keeps the wait loop from spinning, and the loop gives up
        // after 120 s.
        while (!single.done && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
            client.dispatchResponseCallbacks(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        client.dispatchResponseCallbacks(0);
        if (!single.done || single.status != DOWNLOAD_STATUS_SUCCESS) {
            state.SkipWithError("download failed");
            return;
        }
        state.SetIterationTime(seconds);
        // The KiB difference times 1,024 gives bytes; 192 MiB of growth against the 64 MiB file
        // gives a ratio of 3.
        const double growth = (residentHighWaterKiB() - before) * 1024.0;
        // MB here means 10^6 bytes: 67,108,864 bytes in 0.5 s gives about 134.
        state.counters["MB_per_s"] = kBytes / 1e6 / seconds;    // target >= 100
        state.counters["peak_growth_x_file"] = growth / kBytes; // target <= 3
    }
}
BENCHMARK(BM_One64MiBFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
