#include "support/zip_support/ZipUtils.h"

#include "platform/CCFileUtils.h"

#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

namespace engine {

namespace {

std::atomic<size_t> s_outputCap{ZipUtils::kDefaultOutputCap};
thread_local ZipError t_lastError = ZipError::kNone;

constexpr unsigned int kDefaultInflateHint = 262144;
constexpr unsigned int kGZipFirstChunk = 524288;
constexpr unsigned long kCCZHeaderSize = 16;

int fail(ZipError error)
{
    t_lastError = error;
    return -1;
}

// Grows buf from oldSize to newSize bytes, keeping the first `used` bytes. Null on failure
// (the old buffer is then left as it was).
unsigned char* growBuffer(unsigned char* buf, size_t used, size_t newSize)
{
    unsigned char* bigger = new (std::nothrow) unsigned char[newSize];
    if (bigger == nullptr) {
        return nullptr;
    }
    if (used > 0) {
        std::memcpy(bigger, buf, used);
    }
    delete[] buf;
    return bigger;
}

uint32_t readBigEndian32(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

uint16_t readBigEndian16(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Inflates into a buffer that doubles from the hint. Buffers never pass cap + 1 bytes, so
// an output longer than the cap is seen without holding more than that.
ZipError inflateWithHint(unsigned char* in, unsigned int inLength, unsigned char** out, size_t* outLength, size_t hint)
{
    const size_t cap = ZipUtils::getOutputCap();
    const size_t limit = cap + 1;
    size_t bufferSize = hint == 0 ? 1 : (hint > limit ? limit : hint);
    // zlib counts in unsigned int; keep every step within it.
    const size_t zlibMax = 0xFFFFFFFFu;

    unsigned char* buffer = new (std::nothrow) unsigned char[bufferSize];
    if (buffer == nullptr) {
        return ZipError::kOutOfMemory;
    }

    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    stream.next_in = in;
    stream.avail_in = inLength;
    stream.next_out = buffer;
    stream.avail_out = static_cast<uInt>(bufferSize);

    // 15 window bits + 32: a zlib or a gzip header, detected by zlib.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        delete[] buffer;
        return ZipError::kDataError;
    }

    ZipError result = ZipError::kNone;
    for (;;) {
        int err = inflate(&stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            break;
        }
        if (err == Z_NEED_DICT || err == Z_DATA_ERROR || err == Z_STREAM_ERROR) {
            result = ZipError::kDataError;
            break;
        }
        if (err == Z_MEM_ERROR) {
            result = ZipError::kOutOfMemory;
            break;
        }
        // Z_BUF_ERROR, or Z_OK with room left: the input ran out before the end marker.
        if (stream.avail_out != 0 || err == Z_BUF_ERROR) {
            result = ZipError::kDataError;
            break;
        }
        if (bufferSize >= limit) {
            result = ZipError::kTooLarge;
            break;
        }
        size_t newSize = bufferSize * 2;
        if (newSize > limit) {
            newSize = limit;
        }
        if (newSize > zlibMax) {
            result = ZipError::kTooLarge;
            break;
        }
        unsigned char* bigger = growBuffer(buffer, bufferSize, newSize);
        if (bigger == nullptr) {
            result = ZipError::kOutOfMemory;
            break;
        }
        buffer = bigger;
        stream.next_out = buffer + bufferSize;
        stream.avail_out = static_cast<uInt>(newSize - bufferSize);
        bufferSize = newSize;
    }

    size_t produced = bufferSize - stream.avail_out;
    inflateEnd(&stream);
    if (result == ZipError::kNone && produced > cap) {
        result = ZipError::kTooLarge;
    }
    if (result != ZipError::kNone) {
        delete[] buffer;
        return result;
    }
    *out = buffer;
    *outLength = produced;
    return ZipError::kNone;
}

} // namespace

void ZipUtils::setOutputCap(size_t bytes)
{
    s_outputCap.store(bytes);
}

size_t ZipUtils::getOutputCap()
{
    return s_outputCap.load();
}

ZipError ZipUtils::lastError()
{
    return t_lastError;
}

const char* ZipUtils::errorText(ZipError error)
{
    switch (error) {
    case ZipError::kNone:
        return "no error";
    case ZipError::kOpenFailed:
        return "cannot open or read the file";
    case ZipError::kBadFormat:
        return "not a supported compressed file";
    case ZipError::kDataError:
        return "corrupt or truncated compressed data";
    case ZipError::kTooLarge:
        return "output exceeds the size cap";
    case ZipError::kOutOfMemory:
        return "out of memory";
    }
    return "unknown error";
}

unsigned int ZipUtils::ccInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out)
{
    return ccInflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

unsigned int ZipUtils::ccInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                               unsigned int outLengthHint)
{
    *out = nullptr;
    t_lastError = ZipError::kNone;
    if (in == nullptr) {
        t_lastError = ZipError::kDataError;
        return 0;
    }
    size_t length = 0;
    ZipError err = inflateWithHint(in, inLength, out, &length, outLengthHint);
    if (err != ZipError::kNone) {
        t_lastError = err;
        *out = nullptr;
        return 0;
    }
    return static_cast<unsigned int>(length);
}

int ZipUtils::ccInflateGZipFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    t_lastError = ZipError::kNone;
    if (path == nullptr) {
        return fail(ZipError::kOpenFailed);
    }
    gzFile in = gzopen(path, "rb");
    if (in == nullptr) {
        return fail(ZipError::kOpenFailed);
    }

    const size_t cap = ZipUtils::getOutputCap();
    // The result is an int: never hand out more than it can count.
    const size_t limit = cap < 0x7FFFFFFFu ? cap : 0x7FFFFFFFu;

    size_t chunk = kGZipFirstChunk;
    size_t capacity = chunk < limit ? chunk : limit;
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity == 0 ? 1 : capacity];
    if (buffer == nullptr) {
        gzclose(in);
        return fail(ZipError::kOutOfMemory);
    }

    size_t total = 0;
    ZipError error = ZipError::kNone;
    for (;;) {
        size_t room = capacity - total;
        size_t want = chunk < room ? chunk : room;
        if (want == 0) {
            // Full up to the cap: one more byte means the file is too large.
            unsigned char probe = 0;
            int extra = gzread(in, &probe, 1);
            if (extra < 0) {
                error = ZipError::kDataError;
            } else if (extra > 0) {
                error = ZipError::kTooLarge;
            }
            break;
        }
        int len = gzread(in, buffer + total, static_cast<unsigned int>(want));
        if (len < 0) {
            error = ZipError::kDataError;
            break;
        }
        total += static_cast<size_t>(len);
        if (len == 0 || static_cast<size_t>(len) < want) {
            break;
        }
        if (want < chunk) {
            // Filled up to the cap; the next round looks for one byte more.
            continue;
        }
        // A full chunk: the next one is twice as big, and the buffer grows by it.
        chunk *= 2;
        size_t newCapacity = capacity + chunk;
        if (newCapacity > limit) {
            newCapacity = limit;
        }
        if (newCapacity > capacity) {
            unsigned char* bigger = growBuffer(buffer, total, newCapacity);
            if (bigger == nullptr) {
                error = ZipError::kOutOfMemory;
                break;
            }
            buffer = bigger;
            capacity = newCapacity;
        }
    }
    if (error == ZipError::kNone) {
        // zlib reports a file cut short only here, not through gzread.
        int zerr = Z_OK;
        gzerror(in, &zerr);
        if (zerr != Z_OK) {
            error = zerr == Z_MEM_ERROR ? ZipError::kOutOfMemory : ZipError::kDataError;
        }
    }
    gzclose(in);

    if (error != ZipError::kNone) {
        delete[] buffer;
        return fail(error);
    }
    *out = buffer;
    return static_cast<int>(total);
}

int ZipUtils::ccInflateCCZFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    t_lastError = ZipError::kNone;
    if (path == nullptr) {
        return fail(ZipError::kOpenFailed);
    }
    unsigned long fileLength = 0;
    unsigned char* compressed = CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &fileLength);
    if (compressed == nullptr || fileLength == 0) {
        delete[] compressed;
        return fail(ZipError::kOpenFailed);
    }
    if (fileLength < kCCZHeaderSize) {
        delete[] compressed;
        return fail(ZipError::kBadFormat);
    }

    // Enciphered files ("CCZp") need a key, and none is built in: refused with every other magic.
    if (std::memcmp(compressed, "CCZ!", 4) != 0) {
        delete[] compressed;
        return fail(ZipError::kBadFormat);
    }
    uint16_t compressionType = readBigEndian16(compressed + 4);
    uint16_t version = readBigEndian16(compressed + 6);
    if (version > 2 || compressionType != 0) {
        delete[] compressed;
        return fail(ZipError::kBadFormat);
    }

    uint32_t expected = readBigEndian32(compressed + 12);
    if (expected > ZipUtils::getOutputCap() || expected > 0x7FFFFFFFu) {
        delete[] compressed;
        return fail(ZipError::kTooLarge);
    }
    unsigned char* buffer = new (std::nothrow) unsigned char[expected == 0 ? 1 : expected];
    if (buffer == nullptr) {
        delete[] compressed;
        return fail(ZipError::kOutOfMemory);
    }

    uLongf destLength = expected;
    int ret = uncompress(buffer, &destLength, compressed + kCCZHeaderSize, fileLength - kCCZHeaderSize);
    delete[] compressed;
    // A shorter output than the header promises would leave bytes uninitialised.
    if (ret != Z_OK || destLength != expected) {
        delete[] buffer;
        return fail(ret == Z_MEM_ERROR ? ZipError::kOutOfMemory : ZipError::kDataError);
    }
    *out = buffer;
    return static_cast<int>(expected);
}

} // namespace engine
