// fuzz_zip: gzip and zlib streams in memory, gzip and .ccz files, and entries of a zip archive.
// The first byte picks the way in. The output cap is lowered to 1 MiB so that bombs are cheap to
// find: nothing handed out may pass it, a failure hands out nothing, and what inflates in memory
// inflates to the same bytes from a gzip file.
#include "FuzzSupport.h"

#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "support/zip_support/ZipUtils.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace engine;

namespace {

// Target name passed with every failure report from this file.
const char* const kTarget = "fuzz_zip";
// 1 << 20 is 1048576 bytes, the largest output any reader may hand out.
constexpr size_t kCap = 1u << 20;

// Compresses the whole input in one Z_FINISH call. windowBits 15 gives a zlib stream, and 15 + 16
// gives a gzip stream, following zlib's convention.
std::string deflated(const std::string& plain, int windowBits)
{
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is an upper bound on the output, so a single deflate call has room to finish.
    std::string out(deflateBound(&stream, plain.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer is trimmed to the bytes actually written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Builds a .ccz image: the "CCZ!" tag, eight fixed bytes, the plain size most significant byte
// first, then a zlib stream. For example, a size of 300 is stored as 00 00 01 2C.
std::string cczFile(const std::string& plain)
{
    std::string header = "CCZ!";
    header += std::string("\0\0\0\2\0\0\0\0", 8);
    const auto n = static_cast<uint32_t>(plain.size());
    header += static_cast<char>(n >> 24);
    header += static_cast<char>(n >> 16);
    header += static_cast<char>(n >> 8);
    header += static_cast<char>(n);
    return header + deflated(plain, 15);
}

// Writes a two-entry archive to seed.zip in the folder and returns its bytes. Returns an empty
// string if the archive cannot be opened.
std::string zipArchive(const std::string& folder, const std::string& plain)
{
    const std::string path = folder + "/seed.zip";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) {
        return std::string();
    }
    const char* const names[] = {"entry.bin", "ui/图片.png"};
    int method = Z_DEFLATED;
    for (const char* name : names) {
        zip_fileinfo info = {};
        zipOpenNewFileInZip(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, method, Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zf, plain.data(), static_cast<unsigned>(plain.size()));
        zipCloseFileInZip(zf);
        // Entries after the first use method 0, so the second entry is stored uncompressed.
        method = 0;
    }
    zipClose(zf, nullptr);
    return fuzzsupport::readFile(path);
}

// Each seed's first byte matches its case in the switch: 0 memory, 1 gzip file, 2 ccz, 3 zip
// archive.
bool writeSeeds(const std::string& dir)
{
    std::string plain;
    for (int i = 0; i < 300; ++i) {
        plain += "line " + std::to_string(i * i) + " 中文\n";
    }
    fuzzsupport::writeSeed(dir, "memory.gz", std::string(1, '\0') + deflated(plain, 15 + 16));
    fuzzsupport::writeSeed(dir, "memory.zlib", std::string(1, '\0') + deflated(plain, 15));
    fuzzsupport::writeSeed(dir, "file.gz", std::string(1, '\1') + deflated(plain, 15 + 16));
    fuzzsupport::writeSeed(dir, "file.ccz", std::string(1, '\2') + cczFile(plain));
    fuzzsupport::writeSeed(dir, "archive.zip", std::string(1, '\3') + zipArchive(dir, plain));
    // The temporary archive is removed once its bytes are in the seed.
    std::remove((dir + "/seed.zip").c_str());
    return true;
}

// Fails when a failure returns a buffer, or when a success has no buffer or exceeds the cap. A
// negative length counts as a failure, and so does zero with a null buffer. Zero with a buffer
// counts as an empty success.
void checkOutput(const char* way, long length, const unsigned char* out)
{
    if (length < 0 || (length == 0 && out == nullptr)) {
        if (out != nullptr) {
            fuzzsupport::fail(kTarget, std::string(way) + ": a failure handed out a buffer");
        }
        return;
    }
    if (out == nullptr || static_cast<size_t>(length) > kCap) {
        fuzzsupport::fail(kTarget, std::string(way) + ": output missing or past the cap");
    }
    // The volatile read of the last byte touches the buffer's end, so a buffer shorter than its
    // length is reached.
    volatile unsigned char last = length > 0 ? out[length - 1] : 0;
    (void)last;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::writeSeedsIfAsked(argc, argv, writeSeeds);
    // The scratch folder becomes the resource root.
    CCFileUtilsLinux::setResourceRoot(fuzzsupport::scratchFolder(kTarget));
    // The cap applies to every ZipUtils read in this process.
    ZipUtils::setOutputCap(kCap);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string folder = fuzzsupport::scratchFolder(kTarget);
    switch (data[0] % 4) {
    case 0: {
        unsigned char* out = nullptr;
        const unsigned int length = ZipUtils::ccInflateMemory(reinterpret_cast<unsigned char*>(bytes.data()),
                                                              static_cast<unsigned>(bytes.size()), &out);
        checkOutput("memory", length, out);
        // A gzip stream reads the same from a file.
        if (out != nullptr && bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
            static_cast<unsigned char>(bytes[1]) == 0x8b) {
            fuzzsupport::writeFile(folder + "/input.gz", bytes);
            unsigned char* fromFile = nullptr;
            const int fileLength = ZipUtils::ccInflateGZipFile((folder + "/input.gz").c_str(), &fromFile);
            checkOutput("gzip file", fileLength, fromFile);
            // The file reader stops at the first member's end just as the memory reader does.
            if (fromFile != nullptr &&
                (static_cast<unsigned>(fileLength) != length || std::memcmp(fromFile, out, length) != 0)) {
                delete[] fromFile;
                delete[] out;
                fuzzsupport::fail(kTarget, "a gzip stream inflates otherwise from a file");
            }
            delete[] fromFile;
        }
        delete[] out;
        break;
    }
    case 1: {
        fuzzsupport::writeFile(folder + "/input.gz", bytes);
        unsigned char* out = nullptr;
        const int length = ZipUtils::ccInflateGZipFile((folder + "/input.gz").c_str(), &out);
        checkOutput("gzip file", length, out);
        delete[] out;
        break;
    }
    case 2: {
        fuzzsupport::writeFile(folder + "/input.ccz", bytes);
        unsigned char* out = nullptr;
        const int length = ZipUtils::ccInflateCCZFile((folder + "/input.ccz").c_str(), &out);
        checkOutput("ccz", length, out);
        delete[] out;
        break;
    }
    default: {
        const std::string path = folder + "/input.zip";
        fuzzsupport::writeFile(path, bytes);
        // Both seed entry names are tried, plus one name that no seed holds.
        for (const char* entry : {"entry.bin", "ui/图片.png", "missing"}) {
            unsigned long length = 0;
            unsigned char* out = CCFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), entry, &length);
            // A null buffer is passed as length -1, so it counts as a failure that handed out
            // nothing.
            checkOutput("zip entry", out == nullptr ? -1 : static_cast<long>(length), out);
            delete[] out;
        }
        break;
    }
    }
    // Purging stops the path cache from growing with every input.
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    return 0;
}
