#include "AudioTestSupport.h"
#include "CDAudioManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// Runs alone in its process (its own ctest entry): OpenAL Soft reads its configuration once.
TEST(WaveOutput, MusicReachesTheWaveWriterAt440Hz)
{
    std::string folder = audioFixtureFolder();
    std::string out = folder + "out.wav";
    std::string conf = folder + "wave.conf";
    {
        std::ofstream file(conf);
        file << "[general]\ndrivers=wave\n[wave]\nfile=" << out << "\n";
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");

    {
        CDAudioManager manager(kCDModeEffectsPlusMusic);
        ASSERT_TRUE(manager.soundEngine()->functioning());
        manager.playBackgroundMusic(fixture("scene.mp3"), false);
        ASSERT_TRUE(manager.isBackgroundMusicPlaying());
        pumpUntil([&] { manager.update(); }, [] { return false; }, 1.0);
        EXPECT_TRUE(manager.isBackgroundMusicPlaying());
    }
    // The writer completes its file when the device closes.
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
