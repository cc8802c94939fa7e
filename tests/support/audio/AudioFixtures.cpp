/*
 * Writes and reads sound fixtures through libsndfile. writeTone renders a half-scale sine into an
 * interleaved buffer and writes it in the container and sample format the tone asks for.
 * writeAudioFixtures runs writeTone over a fixed table and reports only the names that were
 * written, so a format the library cannot open for writing is left out instead of failing the
 * call. readSamples reads any file back as interleaved doubles, chunk by chunk.
 */
#include "AudioFixtures.h"

#include <sndfile.h>

#include <cmath>

namespace testsupport {

bool writeTone(const std::string& path, const ToneFile& tone)
{
    SF_INFO info{};
    info.samplerate = tone.sampleRate;
    info.channels = tone.channels;
    info.format = tone.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    // The frame count truncates seconds times rate: 0.1 s at 44100 Hz gives 4410 frames, and 0.5 s
    // at 22050 Hz gives 11025.
    const sf_count_t frames = static_cast<sf_count_t>(tone.seconds * tone.sampleRate);
    std::vector<double> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(tone.channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        // Peak amplitude 0.5, and every channel of a frame gets the same value.
        double v = 0.5 * std::sin(2.0 * M_PI * tone.hertz * static_cast<double>(i) / tone.sampleRate);
        for (int c = 0; c < tone.channels; ++c) {
            // Interleaved layout: sample c of frame i sits at i * channels + c, so in stereo frame
            // 3 fills slots 6 and 7.
            samples[static_cast<std::size_t>(i) * static_cast<std::size_t>(tone.channels) +
                    static_cast<std::size_t>(c)] = v;
        }
    }
    // The write counts as a success only if every frame went out; the file is closed even after a
    // short write.
    bool ok = sf_writef_double(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

std::vector<std::string> writeAudioFixtures(const std::string& folder)
{
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const ToneFile tones[] = {
        {"sound_effect_1.mp3", mp3, 1, 44100, 0.2, 880.0},
        {"scene.mp3", mp3, 1, 44100, 2.0, 440.0},
        {"short.mp3", mp3, 1, 44100, 0.1, 440.0},
        {"short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.1, 440.0},
        {"mono8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, 0.5, 440.0},
        {"stereo8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 22050, 0.5, 440.0},
        {"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0.5, 440.0},
        {"stereo16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 0.5, 440.0},
        {"rifx.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1, 22050, 0.5, 440.0},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 22050, 0.5, 440.0},
        {"three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 22050, 0.5, 440.0},
        {"three.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 3, 22050, 0.5, 440.0},
    };
    std::vector<std::string> written;
    for (const ToneFile& tone : tones) {
        // The path is plain concatenation, so folder must already end in a separator.
        if (writeTone(folder + tone.name, tone)) {
            written.push_back(tone.name);
        }
    }
    return written;
}

std::vector<double> readSamples(const std::string& path, int* channels, int* sampleRate)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        return {};
    }
    std::vector<double> all;
    // One chunk holds 4096 frames of every channel. sf_readf_double counts frames, so n * channels
    // samples are appended each time, and fewer on the last, partial chunk.
    std::vector<double> chunk(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t n = 0;
    while ((n = sf_readf_double(file, chunk.data(), 4096)) > 0) {
        all.insert(all.end(), chunk.begin(), chunk.begin() + n * info.channels);
    }
    sf_close(file);
    // Both out-values are optional and stay untouched when the file cannot be opened.
    if (channels) {
        *channels = info.channels;
    }
    if (sampleRate) {
        *sampleRate = info.samplerate;
    }
    return all;
}

} // namespace testsupport
