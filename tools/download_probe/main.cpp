// Runs one download (or its retry) through CDownloadFile with a 60 Hz frame loop and prints
// what the delegate hears: "bytes D/T" per byte report and "status N NAME" at the end.
#include "DownloadFile.h"
#include "HttpClient.h"

#include "platform/linux/CCFileUtilsLinux.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class PrintingDelegate : public CDownloadFileDelegate {
public:
    void downloadFileStatus(DOWNLOAD_STATUS status) override
    {
        std::printf("status %d %s\n", static_cast<int>(status), downloadStatusName(status));
        std::fflush(stdout);
        done = true;
    }
    void downloadBytes(long downloaded, long total) override
    {
        std::printf("bytes %ld/%ld\n", downloaded, total);
        std::fflush(stdout);
    }
    bool done = false;
};

int usage()
{
    std::fprintf(stderr, "usage: download_probe --writable DIR --base URL --remote PATH --local PATH\n"
                         "                      [--ca FILE] [--again] [--timeout SECONDS]\n"
                         "  Downloads base + \"/\" + remote into local (inside the writable folder).\n"
                         "  --again asks for the retry of the last download instead (none before: base + \"/\").\n"
                         "  --ca trusts FILE instead of the system store. --timeout: the read time-out (60).\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string writable, base, remote, local, ca;
    bool again = false;
    int timeout = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--writable" && hasValue) {
            writable = argv[++i];
        } else if (arg == "--base" && hasValue) {
            base = argv[++i];
        } else if (arg == "--remote" && hasValue) {
            remote = argv[++i];
        } else if (arg == "--local" && hasValue) {
            local = argv[++i];
        } else if (arg == "--ca" && hasValue) {
            ca = argv[++i];
        } else if (arg == "--timeout" && hasValue) {
            timeout = std::atoi(argv[++i]);
        } else if (arg == "--again") {
            again = true;
        } else {
            return usage();
        }
    }
    if (writable.empty() || base.empty() || (!again && (remote.empty() || local.empty())) || timeout <= 0) {
        return usage();
    }
    engine::CCFileUtilsLinux::setWritableFolder(writable);

    PrintingDelegate delegate;
    // By value, as its owner holds it in the game. Declared first so that it ends last: the
    // client's queues may still hold a late progress report that references it.
    CDownloadFile download;
    engine::extension::CCHttpClient client;
    client.setTimeoutForRead(timeout);
    if (!ca.empty()) {
        client.setSslCaFile(ca);
    }
    download.setHttpClient(&client);
    download.init(base, &delegate);
    if (again) {
        download.downloadFileAgain();
    } else {
        download.downloadFile(remote, local);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout + 5);
    while (!delegate.done && std::chrono::steady_clock::now() < deadline) {
        client.dispatchResponseCallbacks(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // A byte report may still wait for its frame.
    client.dispatchResponseCallbacks(1.0f / 60);
    return delegate.done ? 0 : 1;
}
