/*
 * Exercises CCTexturePVR's parsing of version 2 and 3 PVR headers over byte strings built by the
 * pvrV2 and pvrV3 fixtures. The tests check which mipmap levels are recorded and at what offsets
 * and lengths, which formats are accepted under which capabilities, and which broken headers are
 * refused. Each case copies its bytes into the fixture's buffer, sets the capabilities, and tries
 * the version 2 parser before version 3, so level addresses can be turned back into offsets within
 * that buffer. The last test covers reading files whose decompression is chosen from the
 * lower-cased name, and an ETC texture that fails to load.
 */
#include "EngineTest.h"
#include "TempRoots.h"
#include "TileFixtures.h"

#include "textures/CCTexturePVR.h"

#include <cstring>
#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

class TexturePVRTest : public EngineTest {
protected:
    // The texture is created for each test by the member initializer and released here, before the
    // base teardown.
    void TearDown() override
    {
        pvr->release();
        EngineTest::TearDown();
    }

    // Both parsers over the bytes, as the loader tries them; the copy outlives the table.
    bool unpack(const std::string& bytes, ccPVRCapabilities caps = {true, false, false})
    {
        data.assign(bytes.begin(), bytes.end());
        // As the tests below toggle them, the three flags gate non-power-of-two sizes, PVRTC
        // formats and BGRA sizing; the default enables only the first.
        pvr->setCapabilities(caps);
        const auto len = static_cast<unsigned int>(data.size());
        // Short-circuit: the version 3 parser runs only when version 2 rejects the bytes.
        return pvr->unpackPVRv2Data(data.data(), len) || pvr->unpackPVRv3Data(data.data(), len);
    }

    std::vector<unsigned int> levelOffsets() const
    {
        std::vector<unsigned int> offsets;
        for (unsigned int i = 0; i < pvr->getNumberOfMipmaps(); ++i) {
            // Each level's address points into data, so subtracting the buffer start gives the
            // file offset, for example 52 for the first level after a version 2 header.
            offsets.push_back(static_cast<unsigned int>(pvr->getMipmap(i).address - data.data()));
        }
        return offsets;
    }

    std::vector<unsigned int> levelLengths() const
    {
        std::vector<unsigned int> lengths;
        for (unsigned int i = 0; i < pvr->getNumberOfMipmaps(); ++i) {
            lengths.push_back(pvr->getMipmap(i).len);
        }
        return lengths;
    }

    CCTexturePVR* pvr = new CCTexturePVR();
    std::vector<unsigned char> data;
};

using Levels = std::vector<unsigned int>;

} // namespace

TEST_F(TexturePVRTest, LevelWalksOfBothVersions)
{
    struct Case {
        const char* name;
        std::string file;
        ccPVRCapabilities caps;
        Levels offsets;
        Levels lengths;
    };
    // These are exactly the three levels of a 4 × 4 RGBA8888 image, so offsets run 52, then 52 +
    // 64 = 116, then 116 + 16 = 132.
    const std::string rgba4x4(64 + 16 + 16, 'x');
    // A version 3 file places its first level after the 52-byte header and its metadata, so 15
    // metadata bytes give offset 67. Sixteen A8 levels of 1 × 1 take four bytes each.
    const Case cases[] = {
        // 2 × 2 and 1 × 1 are stored as 2 × 2 blocks of 4 bytes.
        {"v2 rgba8888 4x4",
         pvrV2(PvrFormat::RGBA8888, 4, 4, rgba4x4),
         {true, false, false},
         {52, 116, 132},
         {64, 16, 16}},
        {"v2 pvrtc4 8x8", pvrV2(PvrFormat::PVRTC4, 8, 8, std::string(32, 'p')), {true, true, false}, {52}, {32}},
        {"v2 pvrtc2 16x8", pvrV2(PvrFormat::PVRTC2, 16, 8, std::string(32, 'p')), {true, true, false}, {52}, {32}},
        {"v3 metadata 15",
         pvrV3(PvrFormat::RGBA8888, 2, 2, 1, std::string(15, 'm'), std::string(16, 'x'), 15),
         {true, false, false},
         {67},
         {16}},
        // A level longer than what is left is recorded with what is left.
        {"v3 short level",
         pvrV3(PvrFormat::RGBA8888, 4, 4, 2, std::string(70, 'x')),
         {true, false, false},
         {52, 116},
         {64, 6}},
        {"v3 level past the end",
         pvrV3(PvrFormat::RGBA8888, 4, 4, 2, std::string(64, 'x')),
         {true, false, false},
         {52, 116},
         {64, 0}},
        {"v2 short last level",
         pvrV2(PvrFormat::RGBA8888, 4, 4, std::string(70, 'x')),
         {true, false, false},
         {52, 116},
         {64, 6}},
        {"v3 sixteen levels",
         pvrV3(PvrFormat::A8, 1, 1, 16, std::string(64, 'a')),
         {true, false, false},
         {52, 56, 60, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100, 104, 108, 112},
         Levels(16, 4)},
    };
    // ASSERT stops the test at the first case that fails to parse, because its level checks would
    // be meaningless.
    for (const Case& c : cases) {
        ASSERT_TRUE(unpack(c.file, c.caps)) << c.name;
        EXPECT_EQ(levelOffsets(), c.offsets) << c.name;
        EXPECT_EQ(levelLengths(), c.lengths) << c.name;
    }
}

TEST_F(TexturePVRTest, FormatTablesInSearchOrder)
{
    struct Case {
        PvrFormat format;
        CCTexture2DPixelFormat expected;
        bool needsPVRTC;
        bool needsBGRA;
    };
    const Case cases[] = {
        {PvrFormat::BGRA8888, kCCTexture2DPixelFormat_RGBA8888, false, true},
        {PvrFormat::RGBA8888, kCCTexture2DPixelFormat_RGBA8888, false, false},
        {PvrFormat::RGBA4444, kCCTexture2DPixelFormat_RGBA4444, false, false},
        {PvrFormat::RGB5A1, kCCTexture2DPixelFormat_RGB5A1, false, false},
        {PvrFormat::RGB565, kCCTexture2DPixelFormat_RGB565, false, false},
        {PvrFormat::RGB888, kCCTexture2DPixelFormat_RGB888, false, false},
        {PvrFormat::A8, kCCTexture2DPixelFormat_A8, false, false},
        {PvrFormat::I8, kCCTexture2DPixelFormat_I8, false, false},
        {PvrFormat::AI88, kCCTexture2DPixelFormat_AI88, false, false},
        {PvrFormat::PVRTC2, kCCTexture2DPixelFormat_PVRTC2, true, false},
        {PvrFormat::PVRTC4, kCCTexture2DPixelFormat_PVRTC4, true, false},
    };
    for (const Case& c : cases) {
        for (int version : {2, 3}) {
            // Exactly one level of 8 × 8.
            const std::string level = c.needsPVRTC ? std::string(32, 'z') : pvrPixels(c.format, 8, 8, 1, 2, 3, 4);
            const std::string file = version == 2 ? pvrV2(c.format, 8, 8, level) : pvrV3(c.format, 8, 8, 1, level);
            const std::string name = std::string(pvrFormatName(c.format)) + " v" + std::to_string(version);
            // Everything offered: found, with the table's engine format.
            ASSERT_TRUE(unpack(file, {true, true, true})) << name;
            EXPECT_EQ(pvr->getFormat(), c.expected) << name;
            // Without PVRTC only the first nine are searched; without BGRA sizing the level fails.
            EXPECT_EQ(unpack(file, {true, false, true}), !c.needsPVRTC) << name;
            EXPECT_EQ(unpack(file, {true, true, false}), !c.needsBGRA) << name;
        }
    }
    // Version 3 knows PVRTC without alpha (rows 9 and 11); version 2 only with alpha.
    const unsigned char rgb4[8] = {2, 0, 0, 0, 0, 0, 0, 0};
    // The eight bytes at offset 8 of a version 3 header are its format field, as the
    // unknown-format case shows. Overwriting them selects row 11 of the table, a PVRTC entry
    // without alpha.
    std::string file = pvrV3(PvrFormat::PVRTC4, 8, 8, 1, std::string(32, 'z'));
    std::memcpy(&file[8], rgb4, 8);
    // BGRA is off but PVRTC is on, which this format needs.
    ASSERT_TRUE(unpack(file, {true, true, false}));
    EXPECT_FALSE(pvr->hasAlpha());
    EXPECT_EQ(pvr->getFormatInfo(), &CCTexturePVR::formatInfoTable()[11]);
}

TEST_F(TexturePVRTest, VersionTwoHeaderFields)
{
    // The format code is the low 8 bits of the flags; the tag sits at byte 44.
    std::string file = pvrV2(PvrFormat::RGBA8888, 2, 2, std::string(16, 'x'));
    // Byte 17 lies above the low eight bits of the flags, so changing it leaves the format intact
    // and parsing still succeeds.
    file[17] = '\x7f';
    ASSERT_TRUE(unpack(file));
    EXPECT_EQ(pvr->getWidth(), 2u);
    EXPECT_EQ(pvr->getHeight(), 2u);
    file[44] = 'Q';
    // With a wrong tag at byte 44, version 2 rejects the file and version 3 rejects it as well.
    EXPECT_FALSE(unpack(file));

    // Without non-power-of-two support both sides must be powers of two.
    const std::string npot = pvrV2(PvrFormat::RGBA8888, 3, 4, std::string(48, 'x'));
    // A 3 × 4 image at four bytes per texel is 48 bytes for one level. It parses only while
    // non-power-of-two sizes are allowed, whereas 4 × 4 passes either way.
    EXPECT_TRUE(unpack(npot, {true, false, false}));
    EXPECT_FALSE(unpack(npot, {false, false, false}));
    EXPECT_TRUE(unpack(pvrV2(PvrFormat::RGBA8888, 4, 4, std::string(64, 'x')), {false, false, false}));
}

TEST_F(TexturePVRTest, BrokenHeadersAreRefused)
{
    const std::string one(64, 'x');
    std::string badVersion = pvrV3(PvrFormat::RGBA8888, 4, 4, 1, one);
    // Byte 3 lies in the version 3 version word; changing it makes the header unrecognized.
    badVersion[3] = 4;
    std::string unknownV3 = pvrV3(PvrFormat::RGBA8888, 4, 4, 1, one);
    unknownV3[9] = 'x';
    // 51 bytes is one short of the 52-byte header. Both 40 and 17 mipmaps exceed the 16-level
    // limit. A version 2 data length of 10000, or one that wraps, overruns the 64 bytes present.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"shorter than a header", pvrV2(PvrFormat::RGBA8888, 4, 4, one).substr(0, 51)},
        {"v3 version word", badVersion},
        {"v3 unknown format", unknownV3},
        {"v2 unknown code", pvrV2(PvrFormat::RGBA8888, 4, 4, one).replace(16, 1, 1, '\x20')},
        {"v3 mipmaps 40", pvrV3(PvrFormat::RGBA8888, 4, 4, 40, one)},
        {"v3 mipmaps 17", pvrV3(PvrFormat::A8, 1, 1, 17, std::string(68, 'a'))},
        {"v3 metadata past the end", pvrV3(PvrFormat::RGBA8888, 4, 4, 1, "", one, 1000)},
        // 52 + 0xFFFFFFF0 wraps a 32-bit sum to a small offset.
        {"v3 metadata that wraps", pvrV3(PvrFormat::RGBA8888, 4, 4, 1, "", one, 0xFFFFFFF0u)},
        {"v2 data length past the end", pvrV2(PvrFormat::RGBA8888, 4, 4, one, 10000)},
        {"v2 data length that wraps", pvrV2(PvrFormat::RGBA8888, 4, 4, one, 0xFFFFFFFFu)},
        {"v2 seventeen levels", pvrV2(PvrFormat::RGBA8888, 1, 1, std::string(17 * 16, 'x'))},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(unpack(c.file, {true, true, true})) << c.name;
        // A refused file leaves no levels recorded, so nothing from the previous case survives a
        // failure.
        EXPECT_EQ(pvr->getNumberOfMipmaps(), 0u) << c.name;
    }
    // The bounds themselves hold.
    EXPECT_TRUE(unpack(pvrV2(PvrFormat::RGBA8888, 1, 1, std::string(16 * 16, 'x'))));
    EXPECT_EQ(pvr->getNumberOfMipmaps(), 16u);
    EXPECT_TRUE(unpack(pvrV3(PvrFormat::RGBA8888, 4, 4, 1, std::string(12, 'm'), one, 12)));
}

TEST_F(TexturePVRTest, LevelSizesDoNotWrap)
{
    std::uint64_t size = 0;
    // Row 1 is the RGBA8888 entry, second in the search order used above.
    const ccPVRTexturePixelFormatInfo* rgba = &CCTexturePVR::formatInfoTable()[1];
    // The size is computed in 64 bits and saturates. 0xFFFFFFFF squared times four bytes exceeds
    // 2^64, so all bits come back set, while 65536 × 65536 × 4 is exactly 2^34.
    ASSERT_TRUE(CCTexturePVR::levelSize(rgba, 0xFFFFFFFFu, 0xFFFFFFFFu, false, &size));
    EXPECT_EQ(size, ~std::uint64_t{0});
    ASSERT_TRUE(CCTexturePVR::levelSize(rgba, 65536, 65536, false, &size));
    EXPECT_EQ(size, std::uint64_t{1} << 34u);
    // A huge header over a small file records only the bytes that are there.
    ASSERT_TRUE(unpack(pvrV3(PvrFormat::RGBA8888, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, std::string(64, 'x'))));
    EXPECT_EQ(levelLengths(), Levels{64});
}

TEST_F(TexturePVRTest, FilesAreReadByTheirLowerCasedName)
{
    // roots.write stores the bytes and returns the path they can be read from.
    TempRoots roots;
    const std::string file = pvrV2(PvrFormat::RGBA8888, 4, 4, std::string(64, 'x'));
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a.pvr", file},
        {"b.PVR.CCZ", cczBytes(file)},
        {"c.pvr.gz", gzipBytes(file)},
        {"d.Pvr.Gz", gzipBytes(file)},
    };
    // Mixed-case suffixes such as .PVR.CCZ and .Pvr.Gz still select decompression, because the
    // name is lower-cased first.
    for (const Case& c : cases) {
        const std::string path = roots.write(c.name, c.bytes);
        unsigned long length = 0;
        // The result is a new[] buffer whose length is set through the pointer, and it must equal
        // the uncompressed file.
        unsigned char* data = CCTexturePVR::readFileData(path.c_str(), &length);
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), file) << c.name;
        delete[] data;
    }
    // A gzip file named plainly stays compressed bytes, which no header parser accepts.
    const std::string plain = roots.write("e.pvr", gzipBytes(file));
    unsigned long length = 0;
    unsigned char* data = CCTexturePVR::readFileData(plain.c_str(), &length);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(unpack(std::string(reinterpret_cast<char*>(data), length)));
    delete[] data;
    // A .ccz name whose contents fail to decompress yields nullptr.
    EXPECT_EQ(CCTexturePVR::readFileData(roots.write("f.pvr.ccz", "CCZ!broken").c_str(), &length), nullptr);

    CCTextureETC* etc = new CCTextureETC();
    // These six bytes fail to load, and the texture is left with name 0 and zero width.
    EXPECT_FALSE(etc->initWithFile(roots.write("g.pkm", "PKM 10").c_str()));
    EXPECT_EQ(etc->getName(), 0u);
    EXPECT_EQ(etc->getWidth(), 0u);
    etc->release();
}
