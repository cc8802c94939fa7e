#include "AudioTestSupport.h"
#include "CDAudioManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Where the child below writes its WAVE file: the parent names it, the child inherits it.
const char* const kWaveOutVariable = "WAVE_OUTPUT_TEST_FILE";

// OpenAL Soft reads its configuration once per process, so the music plays in a child process
// of its own (started afresh, whatever ran before in this one); this one reads the file back.
TEST(WaveOutput, MusicReachesTheWaveWriterAt440Hz)
{
    const char* inherited = std::getenv(kWaveOutVariable);
    const std::string out = inherited != nullptr ? inherited : audioFixtureFolder() + "out.wav";
    setenv(kWaveOutVariable, out.c_str(), 1);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string conf = audioFixtureFolder() + "wave.conf";
            {
                std::ofstream file(conf);
                file << "[general]\ndrivers=wave\n[wave]\nfile=" << out << "\n";
            }
            setenv("ALSOFT_CONF", conf.c_str(), 1);
            unsetenv("ALSOFT_DRIVERS");
            const char* outcome = "no sound engine";
            {
                CDAudioManager manager(kCDModeEffectsPlusMusic);
                if (manager.soundEngine()->functioning()) {
                    manager.playBackgroundMusic(fixture("scene.mp3"), false);
                    const bool started = manager.isBackgroundMusicPlaying();
                    pumpUntil([&] { manager.update(); }, [] { return false; }, 1.0);
                    outcome = !started                             ? "music not started"
                              : manager.isBackgroundMusicPlaying() ? "music played"
                                                                   : "music stopped early";
                }
            }
            // The writer completes its file when the device closes, above.
            std::fprintf(stderr, "%s\n", outcome);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "music played");
    GTEST_FLAG_SET(death_test_style, style);
    unsetenv(kWaveOutVariable);

    int channels = 0;
    int rate = 0;
    std::vector<double> samples = testsupport::readSamples(out, &channels, &rate);
    ASSERT_GT(channels, 0);
    ASSERT_GT(samples.size(), static_cast<std::size_t>(channels) * static_cast<std::size_t>(rate) / 2);

    std::vector<double> left;
    for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channels)) {
        left.push_back(samples[i]);
    }
    double sum = 0.0;
    for (double v : left) {
        sum += v * v;
    }
    double rms = std::sqrt(sum / static_cast<double>(left.size()));
    EXPECT_GT(rms, 0.01);

    // Zero crossings between the first and last sample above 1 % of full scale: the silence
    // at the ends would pull the rate down.
    std::size_t first = 0;
    std::size_t last = left.size();
    while (first < left.size() && std::fabs(left[first]) <= 0.01) {
        ++first;
    }
    while (last > first && std::fabs(left[last - 1]) <= 0.01) {
        --last;
    }
    ASSERT_GT(last, first + static_cast<std::size_t>(rate) / 4);
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        if ((left[i - 1] < 0.0) != (left[i] < 0.0)) {
            ++crossings;
        }
    }
    double seconds = static_cast<double>(last - first) / rate;
    double hertz = crossings / 2.0 / seconds;
    EXPECT_NEAR(hertz, 440.0, 22.0);
}

} // namespace
