#ifndef TESTS_AUDIO_AUDIOTESTSUPPORT_H
#define TESTS_AUDIO_AUDIOTESTSUPPORT_H

#include "AudioFixtures.h"
#include "WaitLimit.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

inline void removeAudioFixtureFolder();

// One folder of sound fixtures for the whole test binary, written on first use.
inline const std::string& audioFixtureFolder()
{
    // Never destroyed: the exit handler below still reads it.
    static const std::string& folder = *new std::string([] {
        char pattern[] = "/tmp/audio_fixtures_XXXXXX";
        if (!mkdtemp(pattern)) {
            return std::string("/nonexistent/");
        }
        std::string made = std::string(pattern) + "/";
        testsupport::writeAudioFixtures(made);
        std::atexit(removeAudioFixtureFolder);
        return made;
    }());
    return folder;
}

inline void removeAudioFixtureFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(audioFixtureFolder(), ignored);
}

inline std::string fixture(const char* name)
{
    return audioFixtureFolder() + name;
}

// Calls the per-tick work every 10 ms until the condition holds or the time is up.
inline bool pumpUntil(const std::function<void()>& tick, const std::function<bool()>& done, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        tick();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

#endif
