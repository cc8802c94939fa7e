/*
 * Decodes sound files with libsndfile into byte vectors ready for OpenAL buffers. Each loader
 * opens the file and checks its channel count; the WAVE loader also checks the container and
 * sample type. The loader then hands a chunk reader to readAll, which grows the vector 4096 frames
 * at a time under a process-wide byte cap. Every failure goes through fail, which records a
 * per-thread reason and empties the output. CDGetOpenALAudioData picks the loader from the file
 * extension.
 */
#include "CDOpenALSupport.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

// Atomic so the cap can be changed on one thread while a decode reads it on another; each readAll
// loads it once, at its start.
std::atomic<std::size_t> s_pcmByteCap{kCDDefaultPcmByteCap};
// Per thread, so a background loader and the main thread never overwrite each other's reason; each
// loader resets it to none on entry.
thread_local CDDecodeError t_lastError = CDDecodeError::none;

// Closes the file when the SndfilePtr leaves scope, on every return path of a loader.
struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// Always answers false so callers can write `return fail(...)`; shrink_to_fit also releases the
// capacity a large failed decode reserved.
bool fail(CDDecodeError error, std::vector<unsigned char>& data)
{
    t_lastError = error;
    data.clear();
    data.shrink_to_fit();
    return false;
}

// Reads frames in chunks until the end, refusing to hold more than the cap. `readChunk` answers
// the frames it read into the given place.
template <typename ReadChunk>
bool readAll(const SF_INFO& info, std::size_t bytesPerFrame, std::vector<unsigned char>& data, ReadChunk readChunk)
{
    const std::size_t cap = s_pcmByteCap.load();
    // Rejects a declared length before allocating. Dividing the cap avoids overflowing a
    // multiplication: with the 32 MiB default and 4-byte stereo 16-bit frames, at most 8388608
    // frames pass, so a header declaring 9000000 fails with size. An unknown length (zero or less)
    // goes straight to chunked reading.
    if (info.frames > 0 && static_cast<unsigned long long>(info.frames) > cap / bytesPerFrame) {
        return fail(CDDecodeError::size, data);
    }
    data.clear();
    if (info.frames > 0) {
        data.reserve(static_cast<std::size_t>(info.frames) * bytesPerFrame);
    }
    constexpr std::size_t chunkFrames = 4096;
    for (;;) {
        const std::size_t used = data.size();
        if (used > cap) {
            return fail(CDDecodeError::size, data);
        }
        // Grows by a whole chunk, then trims to what was read: for 4-byte frames the vector grows
        // by 16384 bytes, and a read of 1000 frames trims it back to used + 4000.
        data.resize(used + chunkFrames * bytesPerFrame);
        sf_count_t frames = readChunk(data.data() + used, static_cast<sf_count_t>(chunkFrames));
        if (frames < 0) {
            return fail(CDDecodeError::read, data);
        }
        data.resize(used + static_cast<std::size_t>(frames) * bytesPerFrame);
        if (data.size() > cap) {
            return fail(CDDecodeError::size, data);
        }
        // A short read means the end of the file. A file whose length is an exact multiple of 4096
        // frames takes one more read, which returns 0.
        if (static_cast<std::size_t>(frames) < chunkFrames) {
            break;
        }
    }
    // A file with no frames counts as a read failure, so success always means non-empty data.
    if (data.empty()) {
        return fail(CDDecodeError::read, data);
    }
    return true;
}

} // namespace

void CDSetPcmByteCap(std::size_t bytes)
{
    s_pcmByteCap = bytes;
}

std::size_t CDPcmByteCap()
{
    return s_pcmByteCap.load();
}

CDDecodeError CDLastDecodeError()
{
    return t_lastError;
}

bool CDloadWaveAudioData(const std::string& path, std::vector<unsigned char>& data, ALenum& format, ALsizei& sampleRate)
{
    t_lastError = CDDecodeError::none;
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        return fail(CDDecodeError::open, data);
    }
    // Splits libsndfile's format word into container, sample encoding and byte order.
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const int endian = info.format & SF_FORMAT_ENDMASK;
    const bool bigEndian = endian == SF_ENDIAN_BIG;
    const bool pcm = subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_16;
    // A file with default or little byte order passes, because only an explicit big-endian order
    // is refused.
    if (major != SF_FORMAT_WAV || bigEndian || !pcm || info.channels < 1 || info.channels > 2) {
        return fail(CDDecodeError::format, data);
    }
    const bool stereo = info.channels > 1;
    bool ok = false;
    if (subtype == SF_FORMAT_PCM_16) {
        const std::size_t frameBytes = 2u * static_cast<std::size_t>(info.channels);
        ok = readAll(info, frameBytes, data, [&](unsigned char* at, sf_count_t frames) {
            return sf_readf_short(file.get(), reinterpret_cast<short*>(at), frames);
        });
        format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    } else {
        // Unsigned 8-bit is what the mixer takes: the data chunk's bytes as they are.
        const std::size_t frameBytes = static_cast<std::size_t>(info.channels);
        ok = readAll(info, frameBytes, data, [&](unsigned char* at, sf_count_t frames) {
            // sf_read_raw counts bytes, so the frame request is scaled to bytes and the result
            // scaled back to frames; a negative error passes through unchanged.
            sf_count_t bytes = sf_read_raw(file.get(), at, frames * static_cast<sf_count_t>(frameBytes));
            return bytes < 0 ? bytes : bytes / static_cast<sf_count_t>(frameBytes);
        });
        format = stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    }
    if (!ok) {
        return false;
    }
    sampleRate = static_cast<ALsizei>(info.samplerate);
    return true;
}

bool CDloadCafAudioData(const std::string& path, std::vector<unsigned char>& data, ALenum& format, ALsizei& sampleRate)
{
    t_lastError = CDDecodeError::none;
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        return fail(CDDecodeError::open, data);
    }
    // Every input is read as 16-bit through sf_readf_short, so no sample type is checked here; a
    // sample rate of zero or less is refused.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        return fail(CDDecodeError::format, data);
    }
    const std::size_t frameBytes = 2u * static_cast<std::size_t>(info.channels);
    bool ok = readAll(info, frameBytes, data, [&](unsigned char* at, sf_count_t frames) {
        return sf_readf_short(file.get(), reinterpret_cast<short*>(at), frames);
    });
    if (!ok) {
        return false;
    }
    format = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    sampleRate = static_cast<ALsizei>(info.samplerate);
    return true;
}

bool CDGetOpenALAudioData(const std::string& path, std::vector<unsigned char>& data, ALenum& format,
                          ALsizei& sampleRate)
{
    // The extension of the last path component only.
    std::size_t slash = path.find_last_of('/');
    // Only the last path component is searched for a dot, so "sounds.v2/click" has no extension
    // and goes to the WAVE loader.
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // The cast to unsigned char keeps tolower defined for bytes above 127; lowering makes ".WAV"
    // match.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Any other extension, including an unknown one, goes to the general libsndfile loader.
    if (ext.empty() || ext == "wav") {
        return CDloadWaveAudioData(path, data, format, sampleRate);
    }
    return CDloadCafAudioData(path, data, format, sampleRate);
}
