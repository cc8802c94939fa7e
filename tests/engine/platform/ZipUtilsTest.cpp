/*
 * Tests ZipUtils inflating zlib and gzip buffers, gzip files and CCZ files, along with the error
 * it reports through lastError() and its adjustable output cap. Helpers build the compressed input
 * with zlib itself. inflate() and readGzip() start the output pointer at a non-null value so a
 * failure is seen to reset it to null, and they copy then delete[] any successful output. The cap
 * is a static setting that outlives a test, so TearDown puts it back to the default.
 */
#include "EngineTest.h"
#include "TempRoots.h"

#include "platform/CCFileUtils.h"
#include "support/zip_support/ZipUtils.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::string zlibCompress(const std::string& data)
{
    // compressBound gives the worst-case size; compress then updates length to the real size, and
    // the string is trimmed to it.
    uLongf length = compressBound(data.size());
    std::string out(length, '\0');
    EXPECT_EQ(
        compress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(data.data()), data.size()),
        Z_OK);
    out.resize(length);
    return out;
}

std::string gzipCompress(const std::string& data)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    // A window of 15 plus 16 makes zlib write a gzip header and trailer instead of a zlib wrapper.
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound sizes the buffer so that a single deflate call with Z_FINISH completes the
    // stream.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The input is taken by value so &input[0] is a writable buffer. A hint of 0 selects the call
// without a hint.
std::string inflate(std::string input, unsigned int* length, unsigned int hint = 0)
{
    // Any non-null start value proves that a failure sets the pointer to null.
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
    unsigned char* in = reinterpret_cast<unsigned char*>(&input[0]);
    unsigned int n = hint == 0 ? ZipUtils::ccInflateMemory(in, static_cast<unsigned>(input.size()), &out)
                               : ZipUtils::ccInflateMemoryWithHint(in, static_cast<unsigned>(input.size()), &out, hint);
    *length = n;
    // On failure the length must be 0, and "<null>" is returned so tests compare a string either
    // way.
    if (out == nullptr) {
        EXPECT_EQ(n, 0u);
        return "<null>";
    }
    std::string result(reinterpret_cast<char*>(out), n);
    delete[] out;
    return result;
}

class ZipUtilsTest : public testsupport::EngineTest {
protected:
    void TearDown() override
    {
        ZipUtils::setOutputCap(ZipUtils::kDefaultOutputCap);
        EngineTest::TearDown();
    }

    // Writes data as a gzip file under the base root through zlib's gz API and returns its path.
    std::string gzipFile(const std::string& name, const std::string& data)
    {
        std::string path = roots.base() + name;
        gzFile file = gzopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(gzwrite(file, data.data(), static_cast<unsigned>(data.size())), static_cast<int>(data.size()));
        EXPECT_EQ(gzclose(file), Z_OK);
        return path;
    }

    std::string readGzip(const std::string& path, int* result)
    {
        unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
        *result = ZipUtils::ccInflateGZipFile(path.c_str(), &out);
        if (out == nullptr) {
            // The file reader reports failure as -1 rather than 0.
            EXPECT_EQ(*result, -1);
            return "<null>";
        }
        std::string bytes(reinterpret_cast<char*>(out), static_cast<size_t>(*result));
        delete[] out;
        return bytes;
    }

    // Builds the 16-byte CCZ header: 4 magic bytes, a big-endian 16-bit type and version, 4 zero
    // bytes, then the big-endian 32-bit uncompressed length. For example, a length of 37 ends the
    // header with bytes 00 00 00 25.
    static std::string cczHeader(const char* magic, uint16_t type, uint16_t version, uint32_t length)
    {
        std::string h(magic, 4);
        h += static_cast<char>(type >> 8);
        h += static_cast<char>(type & 0xFF);
        h += static_cast<char>(version >> 8);
        h += static_cast<char>(version & 0xFF);
        h += std::string(4, '\0');
        for (int shift = 24; shift >= 0; shift -= 8) {
            h += static_cast<char>((length >> shift) & 0xFF);
        }
        return h;
    }

    testsupport::TempRoots roots;
};

TEST_F(ZipUtilsTest, InflatesZlibAndGzipFromTheDefaultHint)
{
    // A megabyte of zeros packs into very little input, so the output buffer has to grow far past
    // its first size.
    const std::string zeros(1024 * 1024, '\0');
    for (const std::string& packed : {zlibCompress(zeros), gzipCompress(zeros)}) {
        unsigned int length = 0;
        std::string out = inflate(packed, &length);
        EXPECT_EQ(length, 1048576u);
        EXPECT_EQ(out, zeros);
        EXPECT_EQ(ZipUtils::lastError(), ZipError::kNone);
    }
    // A hint of zero or one still grows to the whole output.
    unsigned int length = 0;
    EXPECT_EQ(inflate(zlibCompress("hello"), &length, 1), "hello");
}

TEST_F(ZipUtilsTest, BadStreamsAreErrors)
{
    // 300000 repeated bytes give a stream long enough to cut at several points.
    const std::string data(300000, 'q');
    const std::string packed = zlibCompress(data);
    const std::string gz = gzipCompress(data);
    struct Case {
        const char* title;
        std::string input;
    } cases[] = {
        {"cut short", packed.substr(0, packed.size() / 2)}, {"checksum missing", packed.substr(0, packed.size() - 4)},
        {"gzip cut short", gz.substr(0, gz.size() - 3)},    {"header only", packed.substr(0, 2)},
        {"garbage", std::string("not compressed at all")},  {"empty", std::string(1, '\0').substr(0, 0)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.title);
        unsigned int length = 7;
        // A one-byte buffer gives a pointer to pass while the length passed stays zero for the
        // empty case.
        std::string in = c.input.empty() ? std::string(1, 'x') : c.input;
        unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
        unsigned int n = ZipUtils::ccInflateMemory(reinterpret_cast<unsigned char*>(&in[0]),
                                                   static_cast<unsigned>(c.input.size()), &out);
        length = n;
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(out, nullptr);
        // Each kind of broken or truncated stream reports kDataError, not a generic failure.
        EXPECT_EQ(ZipUtils::lastError(), ZipError::kDataError);
    }
}

TEST_F(ZipUtilsTest, OutputCapIsExact)
{
    const std::string data(1024 * 1024, 'z');
    const std::string packed = gzipCompress(data);
    unsigned int length = 0;
    // One byte under the output size fails with kTooLarge, and a cap equal to the size succeeds,
    // so the cap includes its limit.
    ZipUtils::setOutputCap(data.size() - 1);
    EXPECT_EQ(inflate(packed, &length), "<null>");
    EXPECT_EQ(ZipUtils::lastError(), ZipError::kTooLarge);
    ZipUtils::setOutputCap(data.size());
    EXPECT_EQ(inflate(packed, &length), data);
}

TEST_F(ZipUtilsTest, GzipFiles)
{
    // 512 KiB of bytes cycling through 0 to 250, so a misplaced chunk would show as wrong content.
    std::string exact(512 * 1024, '\0');
    for (size_t i = 0; i < exact.size(); ++i) {
        exact[i] = static_cast<char>(i % 251);
    }
    int result = 0;
    EXPECT_EQ(readGzip(gzipFile("exact.gz", exact), &result), exact);
    EXPECT_EQ(result, 512 * 1024);

    // 3 MiB plus 5 bytes, a size that is not a round number of chunks.
    std::string larger(3 * 1024 * 1024 + 5, 'L');
    EXPECT_EQ(readGzip(gzipFile("larger.gz", larger), &result), larger);

    EXPECT_EQ(readGzip(gzipFile("empty.gz", ""), &result), "");
    EXPECT_EQ(result, 0);

    // A missing file reports kOpenFailed, unlike corrupt data.
    EXPECT_EQ(readGzip(roots.base() + "missing.gz", &result), "<null>");
    EXPECT_EQ(ZipUtils::lastError(), ZipError::kOpenFailed);

    std::string whole = testsupport::TempRoots::read(roots.base() + "larger.gz");
    // Half of a valid gzip file fails as kDataError.
    roots.write(roots.base() + "cut.gz", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(readGzip(roots.base() + "cut.gz", &result), "<null>");
    EXPECT_EQ(ZipUtils::lastError(), ZipError::kDataError);

    // Past the cap, including one byte past a cap that is not a chunk boundary.
    ZipUtils::setOutputCap(larger.size() - 1);
    EXPECT_EQ(readGzip(roots.base() + "larger.gz", &result), "<null>");
    EXPECT_EQ(ZipUtils::lastError(), ZipError::kTooLarge);
    ZipUtils::setOutputCap(larger.size());
    EXPECT_EQ(readGzip(roots.base() + "larger.gz", &result), larger);
    // A cap exactly equal to the 512 KiB size still succeeds.
    ZipUtils::setOutputCap(exact.size());
    EXPECT_EQ(readGzip(roots.base() + "exact.gz", &result), exact);
}

TEST_F(ZipUtilsTest, CCZFiles)
{
    // 37 bytes of data, which is the length each valid header must carry.
    const std::string data = "ccz payload, ccz payload, ccz payload";
    const std::string packed = zlibCompress(data);
    const uint32_t n = static_cast<uint32_t>(data.size());
    struct Case {
        const char* title;
        std::string file;
        int expected;
    } cases[] = {
        {"version 2", cczHeader("CCZ!", 0, 2, n) + packed, static_cast<int>(n)},
        {"version 0", cczHeader("CCZ!", 0, 0, n) + packed, static_cast<int>(n)},
        {"version 3", cczHeader("CCZ!", 0, 3, n) + packed, -1},
        {"compression type 1", cczHeader("CCZ!", 1, 2, n) + packed, -1},
        {"bad magic", cczHeader("CCX!", 0, 2, n) + packed, -1},
        {"enciphered", cczHeader("CCZp", 0, 2, n) + packed, -1},
        {"under 16 bytes", cczHeader("CCZ!", 0, 2, n).substr(0, 15), -1},
        {"length too small", cczHeader("CCZ!", 0, 2, n - 1) + packed, -1},
        {"length too large", cczHeader("CCZ!", 0, 2, n + 1) + packed, -1},
        {"length past the cap", cczHeader("CCZ!", 0, 2, 0xFFFFFFFFu) + packed, -1},
        {"empty", std::string(), -1},
    };
    int index = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case gets its own file name, so no case can read another's file.
        std::string name = "f" + std::to_string(index++) + ".ccz";
        roots.write("sub/" + name, c.file);
        // The search path points at "sub", so the bare file name resolves through CCFileUtils.
        CCFileUtils::sharedFileUtils()->setSearchPaths({"sub"});
        unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
        int result = ZipUtils::ccInflateCCZFile(name.c_str(), &out);
        EXPECT_EQ(result, c.expected);
        if (c.expected >= 0) {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(result)), data);
            delete[] out;
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
    // A missing file returns -1 and leaves the null output as it was.
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::ccInflateCCZFile("missing.ccz", &out), -1);
    EXPECT_EQ(out, nullptr);
}

} // namespace
