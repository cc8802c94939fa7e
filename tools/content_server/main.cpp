// A loopback content server for people and acceptance checks: serves the files below --root
// on 127.0.0.1, over TLS with certificates it makes itself when --tls names a folder.
#include "ContentServer.h"
#include "TestCertificates.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// volatile sig_atomic_t is the type a signal handler may write while the main loop polls it
// without other synchronisation.
volatile std::sig_atomic_t g_stop = 0;

// Only sets the flag; the wait loop in main notices it within 100 ms.
void onSignal(int)
{
    g_stop = 1;
}

int usage()
{
    std::fprintf(stderr, "usage: content_server --root DIR --port 0 [--tls DIR] [--lifetime SECONDS]\n"
                         "         [--channel-key K] [--account NAME:CREATOR:ID:NICK]... [--pay-code N]\n"
                         "         [--fail-first PATH:N]...\n"
                         "  Listens on 127.0.0.1 at a free port and prints 'listening on PORT'.\n"
                         "  --tls DIR writes a fresh CA and server certificate into DIR and serves HTTPS;\n"
                         "  clients trust DIR/ca.pem. Stops after --lifetime seconds (default 3600).\n"
                         "  The channel routes sign with --channel-key (default empty), know the --account\n"
                         "  entries and answer payments with --pay-code (default 0). --fail-first answers\n"
                         "  the first N requests of PATH with 500.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string root;
    std::string tlsDir;
    long lifetime = 3600;
    std::string channelKey;
    std::vector<httptest::ChannelAccount> accounts;
    std::vector<std::string> failures;
    int payCode = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--root" && hasValue) {
            root = argv[++i];
        } else if (arg == "--port" && hasValue) {
            // Any value other than the literal "0" is refused with status 2. The server always
            // picks a free port itself and prints it.
            if (std::strcmp(argv[++i], "0") != 0) {
                std::fprintf(stderr, "content_server: only --port 0 (a free port) is supported\n");
                return 2;
            }
        } else if (arg == "--tls" && hasValue) {
            tlsDir = argv[++i];
        } else if (arg == "--channel-key" && hasValue) {
            channelKey = argv[++i];
        } else if (arg == "--account" && hasValue) {
            httptest::ChannelAccount account;
            if (!httptest::ChannelAccount::parse(argv[++i], &account)) {
                std::fprintf(stderr, "content_server: --account needs NAME:CREATOR:ID:NICK\n");
                return 2;
            }
            accounts.push_back(account);
        } else if (arg == "--pay-code" && hasValue) {
            // strtol on an empty string returns 0 with end at the terminator, so empty text is
            // refused first. The ±1000000 bound keeps the value within int.
            char* end = nullptr;
            const long code = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || code < -1000000 || code > 1000000) {
                return usage();
            }
            payCode = static_cast<int>(code);
        } else if (arg == "--fail-first" && hasValue) {
            failures.push_back(argv[++i]);
        } else if (arg == "--lifetime" && hasValue) {
            // Not validated here. Text that is not a number gives 0, and 0 or a negative value is
            // then refused by the check below.
            lifetime = std::strtol(argv[++i], nullptr, 10);
        } else {
            return usage();
        }
    }
    if (root.empty() || lifetime <= 0) {
        return usage();
    }

    // With SIGPIPE ignored, writing to a client that has closed returns an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    httptest::ContentServer::Options options;
    options.root = root;
    options.lifetime = std::chrono::seconds(lifetime);
    options.channelKey = channelKey;
    options.accounts = accounts;
    options.payCode = payCode;
    // Each request line is flushed at once, so a reader of the pipe sees it without waiting for
    // exit.
    options.onRequest = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    // Declared outside the if so that caFile is still there for the "ca" line printed after
    // start-up.
    httptest::TestCertificates certs;
    if (!tlsDir.empty()) {
        std::string error;
        if (!httptest::makeTestCertificates(tlsDir, &certs, &error)) {
            std::fprintf(stderr, "content_server: %s\n", error.c_str());
            return 1;
        }
        options.certFile = certs.serverCert;
        options.keyFile = certs.serverKey;
    }
    httptest::ContentServer server(options);
    if (!server.ok()) {
        std::fprintf(stderr, "content_server: %s\n", server.error().c_str());
        return 1;
    }
    // Paths are registered only after the server reports ok. A malformed one exits 2 before
    // "listening on" is printed.
    for (const std::string& failure : failures) {
        if (!server.failFirst(failure)) {
            std::fprintf(stderr, "content_server: --fail-first needs /PATH:N\n");
            return 2;
        }
    }
    // Printed only once the server is set up, so a waiting script can treat this line as the ready
    // signal.
    std::printf("listening on %d\n", server.port());
    if (!tlsDir.empty()) {
        std::printf("ca %s\n", certs.caFile.c_str());
    }
    std::fflush(stdout);
    // Polls every 100 ms until a signal arrives or the lifetime passes. Returning then destroys
    // the server.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(lifetime);
    while (g_stop == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
