#ifndef AUDIO_CDOPENALSUPPORT_H
#define AUDIO_CDOPENALSUPPORT_H

#include <AL/al.h>

#include <cstddef>
#include <string>
#include <vector>

// Why the last decode on this thread failed.
enum class CDDecodeError { none, open, format, size, read };

// The most PCM bytes one decode may hold: effect files are downloaded, and a damaged or hostile
// header may declare any length. 32 MiB is about three minutes of 16-bit stereo at 44.1 kHz.
constexpr std::size_t kCDDefaultPcmByteCap = 32u * 1024u * 1024u;
void CDSetPcmByteCap(std::size_t bytes);
std::size_t CDPcmByteCap();
CDDecodeError CDLastDecodeError();

// Each fills `data` with PCM for the mixer and answers whether it did; on failure `data` is empty.
// The WAVE loader takes little-endian 8 or 16-bit PCM, at most 2 channels.
bool CDloadWaveAudioData(const std::string& path, std::vector<unsigned char>& data, ALenum& format,
                         ALsizei& sampleRate);
// Anything libsndfile reads (MP3, Ogg, FLAC, WAV), at most 2 channels, as 16-bit PCM.
bool CDloadCafAudioData(const std::string& path, std::vector<unsigned char>& data, ALenum& format, ALsizei& sampleRate);
// The WAVE loader for ".wav" (any case) and names without an extension, else the general one.
bool CDGetOpenALAudioData(const std::string& path, std::vector<unsigned char>& data, ALenum& format,
                          ALsizei& sampleRate);

#endif
