// Audio costs on OpenAL Soft's null output (set ALSOFT_DRIVERS=null, or it is set here).
// Targets: playEffect under 20 us; decoding at least 50x faster than real time; music refills
// under 1 % of one core.
#include "AudioFixtures.h"
#include "CDAudioManager.h"
#include "SimpleAudioEngine.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string& folder()
{
    static const std::string& made = *new std::string([] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::string dir = std::filesystem::temp_directory_path().string() + "/bench_audio/";
        std::filesystem::create_directories(dir);
        testsupport::writeAudioFixtures(dir);
        return dir;
    }());
    return made;
}

void BM_PlayEffect(benchmark::State& state)
{
    auto* sae = audio::SimpleAudioEngine::sharedEngine();
    std::string effect = folder() + "sound_effect_1.mp3";
    sae->preloadEffect(effect.c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(sae->playEffect(effect.c_str()));
    }
    sae->stopAllEffects();
}
BENCHMARK(BM_PlayEffect)->Unit(benchmark::kMicrosecond);

// The first preload of a 2 s MP3: decode and upload.
void BM_FirstPreloadEffect(benchmark::State& state)
{
    auto* sae = audio::SimpleAudioEngine::sharedEngine();
    std::string music = folder() + "scene.mp3";
    double seconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        sae->preloadEffect(music.c_str());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        sae->unloadEffect(music.c_str());
        state.ResumeTiming();
    }
    state.counters["x_real_time"] = 2.0 * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_FirstPreloadEffect)->Unit(benchmark::kMillisecond);

// Filling one second of music (the whole queue) from the file: the refill work per second of audio.
void BM_MusicRefillPerSecond(benchmark::State& state)
{
    auto* manager = audio::SimpleAudioEngine::sharedEngine()->audioManager();
    CDLongAudioSource* music = manager->audioSourceForChannel(1);
    music->load(folder() + "scene.mp3");
    double seconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        music->play();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        music->stop();
        music->rewind();
        state.ResumeTiming();
    }
    double msPerSecond = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ms_per_audio_second"] = msPerSecond;
    state.counters["core_percent"] = msPerSecond / 10.0;
}
BENCHMARK(BM_MusicRefillPerSecond)->Unit(benchmark::kMillisecond);

// PCM held by the mixer for 20 loaded 0.2 s effects.
void BM_TwentyEffectsMemory(benchmark::State& state)
{
    auto* sae = audio::SimpleAudioEngine::sharedEngine();
    CDSoundEngine* engine = sae->audioManager()->soundEngine();
    std::string effect = folder() + "sound_effect_1.mp3";
    double kib = 0.0;
    for (auto _ : state) {
        long long bytes = 0;
        for (int i = 0; i < 20; ++i) {
            engine->loadBuffer(100 + i, effect);
            bytes += engine->bufferSizeInBytes(100 + i);
        }
        kib = static_cast<double>(bytes) / 1024.0;
    }
    state.counters["KiB"] = kib;
}
BENCHMARK(BM_TwentyEffectsMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the device the benchmarks shared.
    audio::SimpleAudioEngine::end();
    return 0;
}
