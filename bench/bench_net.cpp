// Parser throughput, the idle per-frame cost of the network centre and its send path.
#include "CentreHarness.h"
#include "FakeFrameCodec.h"
#include "FakeGameServer.h"
#include "NetworkCenter.h"
#include "NetworkFrame.h"
#include "net_probe.pb.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds the same stream on every call from a fixed seed. Frames of type 40001 are appended until
// the stream reaches totalBytes, and frameCount says how many went in. The stream is then cut into
// 4096-byte chunks without regard to frame edges, so most frames straddle a chunk boundary and the
// parser must join them.
std::vector<std::string> makeChunks(size_t totalBytes, size_t& frameCount)
{
    std::string stream;
    uint64_t seed = 7;
    frameCount = 0;
    while (stream.size() < totalBytes) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The top bits of the seed modulo 2049 give a body length from 0 to 2048 bytes inclusive,
        // so empty bodies occur too.
        size_t len = static_cast<size_t>((seed >> 33) % 2049);
        stream += fakenet::encodeFrame(40001, std::string(len, static_cast<char>(seed)));
        ++frameCount;
    }
    std::vector<std::string> chunks;
    for (size_t at = 0; at < stream.size(); at += 4096) {
        chunks.push_back(stream.substr(at, 4096));
    }
    return chunks;
}

void BM_ParserChunks(benchmark::State& state)
{
    size_t frames = 0;
    // 8u << 20 is 8 MiB of stream.
    const auto chunks = makeChunks(8u << 20, frames);
    size_t bytes = 0;
    for (const auto& c : chunks) {
        bytes += c.size();
    }
    for (auto _ : state) {
        // A fresh parser each iteration, so no half-read frame from the previous pass carries over
        // into the count.
        NetworkStreamParser parser;
        size_t seen = 0;
        for (const auto& c : chunks) {
            parser.feed(c.data(), static_cast<int>(c.size()), [&](int, const std::string& plain) {
                benchmark::DoNotOptimize(plain.data());
                ++seen;
                return true;
            });
        }
        // Every frame put in must come out exactly once. A mismatch marks the run as failed
        // instead of reporting a rate.
        if (seen != frames) {
            state.SkipWithError("frame count mismatch");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParserChunks)->Unit(benchmark::kMillisecond);

// Owns a fake server, a manually ticked frame scheduler and a host recorder, and wires them into
// the centre before connecting. The constructor pumps frames for up to 5 s until the status reads
// connected, and the destructor disconnects.
struct ConnectedCentre {
    fakenet::FakeGameServer server{std::chrono::seconds(120)};
    testsupport::ManualFrameScheduler scheduler;
    testsupport::HostRecorder host;
    CNetworkCenter centre;

    ConnectedCentre()
    {
        centre.setHost(&host);
        centre.setFrameScheduler(&scheduler);
        centre.connect("127.0.0.1", server.port());
        testsupport::pumpFrames(
            scheduler, [&] { return centre.getStatus() == NETWORK_STATUS_CONNECTED; }, std::chrono::seconds(5));
    }
    ~ConnectedCentre() { centre.disconnect(); }
};

void BM_IdleFrame(benchmark::State& state)
{
    ConnectedCentre c;
    for (auto _ : state) {
        // One frame with nothing queued to send or waiting to be read: the centre's idle cost.
        c.scheduler.tick();
    }
}
BENCHMARK(BM_IdleFrame);

void BM_SendPath(benchmark::State& state)
{
    ConnectedCentre c;
    NetProbeMessage message;
    message.set_value(1);
    message.set_payload(std::string(1024, 'p'));
    size_t frameBytes = 0;
    for (auto _ : state) {
        c.centre.send(30001, &message, false, false);
        // Each frame's size is the 12-byte header plus the body. The body has the same size every
        // iteration, so the total is iterations × (12 + body).
        frameBytes += 12 + message.ByteSizeLong();
    }
    // The send thread's rate: wait for the reader to have everything.
    auto start = std::chrono::steady_clock::now();
    // Send returns before the bytes reach the server, so the drain time measures how long the send
    // thread takes to deliver all queued frames. The 30 s bound keeps a stalled reader from
    // hanging the run.
    c.server.waitForFrameCount(static_cast<size_t>(state.iterations()), std::chrono::seconds(30));
    double drainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(static_cast<int64_t>(frameBytes));
    state.counters["drain_s"] = drainSeconds;
}
BENCHMARK(BM_SendPath)->Iterations(20000);

} // namespace

BENCHMARK_MAIN();
