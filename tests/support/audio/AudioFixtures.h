#ifndef TESTS_SUPPORT_AUDIO_AUDIOFIXTURES_H
#define TESTS_SUPPORT_AUDIO_AUDIOFIXTURES_H

#include <string>
#include <vector>

namespace testsupport {

// Container and sample formats as libsndfile names them (SF_FORMAT_* bits).
struct ToneFile {
    std::string name;
    int format;
    int channels;
    int sampleRate;
    double seconds;
    double hertz;
};

// Writes a sine tone at half scale; answers whether the file was written.
bool writeTone(const std::string& path, const ToneFile& tone);

// Every sound fixture: sound_effect_1.mp3 (0.2 s, 880 Hz), scene.mp3 (2 s, 440 Hz), short.mp3 and
// short.wav (0.1 s), WAVE files of 8 and 16 bits in mono and stereo, and refused ones (rifx.wav,
// float.wav, three.wav). Answers the names written; writes into folder (ending in "/").
std::vector<std::string> writeAudioFixtures(const std::string& folder);

// Whole file as doubles (interleaved); empty when unreadable.
std::vector<double> readSamples(const std::string& path, int* channels = nullptr, int* sampleRate = nullptr);

} // namespace testsupport

#endif
