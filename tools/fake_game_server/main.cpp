// A scripted game server on 127.0.0.1 for trying the client by hand.
#include "ToolNumbers.h"
#include "FakeGameServer.h"
#include "FakeScript.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {
// Written only by onSignal and polled by the wait loop in main. It is atomic so the handler's
// store is seen by that loop.
std::atomic<bool> g_stop{false};

void onSignal(int)
{
    g_stop = true;
}

void usage()
{
    std::printf("usage: fake_game_server [--port N] [--script FILE] [--lifetime SECONDS]\n"
                "Listens on 127.0.0.1 (port 0 picks a free port), prints \"listening on PORT\",\n"
                "then one transcript line per accepted connection, frame and close.\n"
                "It stops on SIGINT/SIGTERM or after the lifetime (default 600 s).\n\n%s",
                fakenet::kScriptHelp);
}

} // namespace

int main(int argc, char** argv)
{
    long port = 0;
    long lifetime = 600;
    std::string scriptPath;
    // Every option except help takes a value. A flag in the last position with nothing after it is
    // a usage error with exit status 2.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const char* value = argv[++i];
        // If parseLong refuses the value (it is given the bounds 0 and 65535), control falls
        // through to the usage error below rather than keeping the old port.
        if (arg == "--port" && toolargs::parseLong(value, 0, 65535, port)) {
            continue;
        }
        if (arg == "--lifetime" && toolargs::parseLong(value, 1, 86400, lifetime)) {
            continue;
        }
        if (arg == "--script") {
            scriptPath = value;
            continue;
        }
        usage();
        return 2;
    }

    // With no --script the text stays empty and is still passed to applyScript.
    std::string script;
    if (!scriptPath.empty()) {
        std::ifstream in(scriptPath);
        if (!in) {
            std::fprintf(stderr, "cannot read script %s\n", scriptPath.c_str());
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        script = text.str();
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Ignoring SIGPIPE makes a write to a client that has already closed fail with an error
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        fakenet::FakeGameServer server(std::chrono::seconds(lifetime), static_cast<int>(port));
        // Guards stdout so each transcript line and the "listening on" line are printed and
        // flushed whole, whichever thread calls the callback.
        std::mutex outMutex;
        server.setTranscript([&outMutex](const std::string& line) {
            std::lock_guard<std::mutex> lock(outMutex);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        std::string error;
        if (!fakenet::applyScript(script, server, error)) {
            std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), error.c_str());
            return 2;
        }
        {
            std::lock_guard<std::mutex> lock(outMutex);
            // Prints server.port() rather than the requested value, so with --port 0 this shows
            // the port actually picked.
            std::printf("listening on %d\n", server.port());
            std::fflush(stdout);
        }
        // The main thread only waits here. The stop flag is checked every 50 ms, so a signal ends
        // the wait within about that long, and the steady clock keeps wall-clock changes from
        // moving the deadline.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(lifetime);
        while (!g_stop && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    } catch (const std::exception& e) {
        // Any std::exception from building or running the server ends the program with status 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
