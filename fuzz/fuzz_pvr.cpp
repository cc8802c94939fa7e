// libFuzzer target over the PVR container: file reading (plain, ".ccz", ".gz") and both header
// parsers. No GL. Every level the table records must lie inside the loaded bytes.
#include "cocoa/CCAutoreleasePool.h"
#include "textures/CCTexturePVR.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace engine;

namespace {

// One scratch folder per process, made on the first call. The process aborts if it cannot be made.
const std::string& scratchFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_pvr_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::string(made);
    }();
    return folder;
}

// Fails if more levels are recorded than CC_PVRMIPMAP_MAX. Fails also unless every level starts
// within the loaded bytes and its length ends at or before their end. A level starting exactly at
// the end passes only with length 0.
void checkLevels(const CCTexturePVR& pvr, const unsigned char* bytes, unsigned long length)
{
    if (pvr.getNumberOfMipmaps() > CC_PVRMIPMAP_MAX) {
        std::fprintf(stderr, "fuzz_pvr: %u levels recorded\n", pvr.getNumberOfMipmaps());
        std::abort();
    }
    for (unsigned int i = 0; i < pvr.getNumberOfMipmaps(); ++i) {
        const ccPVRMipmap& level = pvr.getMipmap(i);
        // The start is checked against both ends first, so the subtraction on the next line
        // measures room left inside the buffer.
        if (level.address < bytes || level.address > bytes + length ||
            level.len > static_cast<unsigned long>(bytes + length - level.address)) {
            std::fprintf(stderr, "fuzz_pvr: level %u outside the loaded bytes\n", i);
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The first byte: how the rest is stored, and what the GL offers.
    static const char* const kSuffixes[] = {"", ".ccz", ".gz"};
    // The first byte's value modulo 3 picks the suffix, and its high bit sets the capabilities.
    // For example, 0x85 is 133, which gives 1 and so ".ccz", with all capabilities on.
    const std::string path = scratchFolder() + "/input.pvr" + kSuffixes[data[0] % 3];
    const bool everything = (data[0] & 0x80u) != 0;
    {
        // The stream closes at the end of the block, so the bytes are on disk before they are read
        // back.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    CCPoolManager::sharedPoolManager()->push();
    unsigned long length = 0;
    // The file is read back through the texture's own loader using the suffixed path.
    unsigned char* bytes = CCTexturePVR::readFileData(path.c_str(), &length);
    if (bytes != nullptr) {
        // The same loaded bytes go through the version 2 parser and then the version 3 parser,
        // each with a fresh object.
        for (int version = 2; version <= 3; ++version) {
            CCTexturePVR* pvr = new CCTexturePVR();
            pvr->setCapabilities({everything, everything, everything});
            const auto len = static_cast<unsigned int>(length);
            const bool unpacked = version == 2 ? pvr->unpackPVRv2Data(bytes, len) : pvr->unpackPVRv3Data(bytes, len);
            if (unpacked) {
                checkLevels(*pvr, bytes, length);
            }
            pvr->release();
        }
        delete[] bytes;
    }
    CCPoolManager::sharedPoolManager()->pop();
    // The input file is removed after each input.
    std::remove(path.c_str());
    return 0;
}
