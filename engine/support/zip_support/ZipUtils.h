#ifndef ENGINE_SUPPORT_ZIP_SUPPORT_ZIPUTILS_H
#define ENGINE_SUPPORT_ZIP_SUPPORT_ZIPUTILS_H

#include <cstddef>

namespace engine {

// Why the last inflate call on this thread failed.
enum class ZipError {
    kNone,
    kOpenFailed, // file missing or unreadable
    kBadFormat,  // bad magic, version, compression type or too short a header
    kDataError,  // corrupt stream, or input ended before the stream did
    kTooLarge,   // output would pass the output cap
    kOutOfMemory,
};

// Decompression helpers. Every buffer handed out is the caller's, freed with delete[].
class ZipUtils {
public:
    // No output may grow past this many bytes; downloaded files are outside input.
    static constexpr size_t kDefaultOutputCap = 64u * 1024u * 1024u;
    static void setOutputCap(size_t bytes);
    static size_t getOutputCap();

    // zlib or gzip stream in memory; the inflated length, or 0 with *out null on any error.
    static unsigned int ccInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out);
    static unsigned int ccInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                                unsigned int outLengthHint);

    // A whole gzip file, path used as given; bytes read, or -1.
    static int ccInflateGZipFile(const char* path, unsigned char** out);

    // A .ccz file, name resolved through the search paths; the uncompressed length, or -1.
    static int ccInflateCCZFile(const char* path, unsigned char** out);

    // The reason of the last failure on this thread (kNone after a success).
    static ZipError lastError();
    static const char* errorText(ZipError error);
};

} // namespace engine

#endif
