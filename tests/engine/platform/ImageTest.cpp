/*
 * Tests CCImage decoding of PNG, TIFF, JPEG, WebP and raw pixels, using inputs built by the
 * ImageFixtures encoders. The decode helper feeds bytes to initWithImageData and wraps the result
 * in ImagePtr, which calls release rather than delete. Checks cover size, bits per component, the
 * alpha and premultiplied flags, pixel values, row order, and whether the decoders pick the data
 * format or take it from the hint. They also check that damaged, oversized or over-scanned inputs
 * fail with no data. Shared samples come from alphaSampler and encodedSamples, and premultiplied
 * computes the expected colour values.
 */
#include "EngineTest.h"
#include "ImageFixtures.h"
#include "TempRoots.h"

#include "platform/CCImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using testsupport::RgbaImage;

namespace {

struct ImageDeleter {
    // CCImage is reference counted, so the owner releases its reference instead of deleting it.
    void operator()(CCImage* image) const { image->release(); }
};
using ImagePtr = std::unique_ptr<CCImage, ImageDeleter>;

// Returns null when decoding fails, after checking that the failed image holds no pixel data.
ImagePtr decode(const std::string& bytes, EImageFormat kind = kImageFormatUnknown)
{
    ImagePtr image(new CCImage());
    // A private copy, because initWithImageData takes a non-const pointer and the caller's string
    // must not change.
    std::string copy = bytes;
    // Empty input is passed as a null pointer with length 0.
    if (!image->initWithImageData(copy.empty() ? nullptr : &copy[0], static_cast<int>(copy.size()), kind)) {
        EXPECT_EQ(image->getData(), nullptr);
        return nullptr;
    }
    return image;
}

// Alpha 255, 128 and 0 in one small picture, with colours that survive a palette. (3, 5, 7, 128)
// premultiplies to (2, 3, 4) when rounded and to (1, 2, 3) when truncated.
RgbaImage alphaSampler()
{
    // 4 by 2 pixels: the eight values below fill row 0 with entries 0 to 3 and row 1 with entries
    // 4 to 7.
    RgbaImage image = testsupport::solidImage(4, 2, 0, 0, 0);
    const std::uint8_t values[8][4] = {{255, 0, 0, 255},  {0, 255, 0, 128},     {0, 0, 255, 0},    {3, 5, 7, 128},
                                       {10, 20, 30, 255}, {255, 255, 255, 128}, {90, 60, 30, 255}, {1, 2, 3, 0}};
    for (unsigned i = 0; i < 8; ++i) {
        // Entry i goes to column i % 4 and row i / 4; for example, entry 5, white at alpha 128,
        // lands at (1, 1).
        std::copy(values[i], values[i] + 4, image.at(i % 4, i / 4));
    }
    return image;
}

int premultiplied(int c, int a)
{
    // Rounds to nearest: premultiplied(255, 128) is (32640 + 127) / 255 = 128.
    return (c * a + 127) / 255;
}

// Describes one encoded copy of alphaSampler and how its decoded pixels should relate to the
// source.
struct LosslessCase {
    const char* name;
    std::string bytes;
    EImageFormat kind;
    bool sourceAlpha;   // the source's alpha reaches the output
    bool premultiplied; // colours come back multiplied by it
    bool greyFromRed;   // grey sources keep the red channel only
};

} // namespace

class ImageTest : public testsupport::EngineTest {};

TEST_F(ImageTest, LosslessFormatsDecodeToTheSamePixelsAndFlags)
{
    const RgbaImage src = alphaSampler();
    using testsupport::PngKind;
    using testsupport::TiffAlpha;
    // Lossless WebP keeps the source alpha but returns straight colours; PNG and TIFF with alpha
    // come back premultiplied.
    const LosslessCase cases[] = {
        {"png rgba", testsupport::encodePng(src, PngKind::Rgba), kImageFormatPng, true, true, false},
        {"png rgb", testsupport::encodePng(src, PngKind::Rgb), kImageFormatPng, false, false, false},
        {"png palette trns", testsupport::encodePng(src, PngKind::PaletteTrns), kImageFormatPng, true, true, false},
        {"png grey", testsupport::encodePng(src, PngKind::Grey), kImageFormatPng, false, false, true},
        {"png 16 bit", testsupport::encodePng(src, PngKind::Rgba16), kImageFormatPng, true, true, false},
        {"tiff associated", testsupport::encodeTiff(src, TiffAlpha::Associated), kImageFormatTiff, true, true, false},
        {"tiff unassociated", testsupport::encodeTiff(src, TiffAlpha::Unassociated), kImageFormatTiff, true, true,
         false},
        {"tiff opaque", testsupport::encodeTiff(src, TiffAlpha::None), kImageFormatTiff, false, false, false},
        {"webp lossless", testsupport::encodeWebp(src, true), kImageFormatWebp, true, false, false},
    };
    for (const LosslessCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = decode(c.bytes, c.kind);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 4);
        EXPECT_EQ(image->getHeight(), 2);
        EXPECT_EQ(image->getBitsPerComponent(), 8);
        // Output always has four channels, so hasAlpha is true even for RGB, grey and opaque
        // sources.
        EXPECT_TRUE(image->hasAlpha());
        // The flag must match how the colours were actually stored, checked per pixel below.
        EXPECT_EQ(image->isPremultipliedAlpha(), c.premultiplied);
        for (unsigned i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const std::uint8_t* want = src.at(i % 4, i / 4);
            const unsigned char* got = image->getData() + i * 4;
            // Where the source alpha is dropped, every pixel is expected to be opaque.
            const int alpha = c.sourceAlpha ? want[3] : 255;
            EXPECT_EQ(got[3], alpha);
            if (alpha == 0 && !c.premultiplied) {
                continue; // straight colour under zero alpha carries nothing
            }
            for (int ch = 0; ch < 3; ++ch) {
                // Grey sources keep only the red channel, so all three output channels are
                // compared against red.
                int colour = c.greyFromRed ? want[0] : want[ch];
                int expected = c.premultiplied ? premultiplied(colour, alpha) : colour;
                // libtiff rounds its own premultiplication.
                EXPECT_NEAR(got[ch], expected, c.kind == kImageFormatTiff ? 1 : 0) << "channel " << ch;
            }
        }
    }
}

TEST_F(ImageTest, LossyFormatsDecodeCloseToTheSource)
{
    // Two 16 by 16 solid sources: opaque red for JPEG, and red at alpha 128 for lossy WebP.
    const RgbaImage red = testsupport::solidImage(16, 16, 255, 0, 0);
    const RgbaImage half = testsupport::solidImage(16, 16, 255, 0, 0, 128);
    struct Case {
        const char* name;
        std::string bytes;
        EImageFormat kind;
        int r, g, b, a;
    } cases[] = {
        {"jpeg", testsupport::encodeJpeg(red), kImageFormatJpg, 254, 0, 0, 255},
        {"jpeg grey", testsupport::encodeJpeg(testsupport::solidImage(8, 8, 77, 0, 0), 95, testsupport::JpegKind::Grey),
         kImageFormatJpg, 77, 77, 77, 255},
        {"webp lossy", testsupport::encodeWebp(half, false), kImageFormatWebp, 255, 0, 0, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = decode(c.bytes, c.kind);
        ASSERT_NE(image, nullptr);
        // Lossy outputs are four channels too.
        EXPECT_TRUE(image->hasAlpha());
        // JPEG's fourth byte is an opaque filler; WebP output is straight.
        EXPECT_FALSE(image->isPremultipliedAlpha());
        // Pixel index 8 * width / 2 + 3: with width 16 that is 67, row 4 column 3; with width 8 it
        // is 35, the same row and column.
        const unsigned char* p = image->getData() + (8 * image->getWidth() / 2 + 3) * 4;
        // Lossy coding may shift a solid colour slightly, for example 255 red decoding as about
        // 254 in JPEG.
        EXPECT_NEAR(p[0], c.r, 3);
        EXPECT_NEAR(p[1], c.g, 3);
        EXPECT_NEAR(p[2], c.b, 3);
        // Alpha is exact: 255 for JPEG and 128 for WebP.
        EXPECT_EQ(p[3], c.a);
    }
}

TEST_F(ImageTest, ContentDecidesTheDecoderExceptForWebpAndRaw)
{
    const std::string png = testsupport::encodePng(testsupport::quadrantImage(8, 8));
    // Every hint other than WebP and raw reaches the sniffing decoder.
    for (EImageFormat hint : {kImageFormatJpg, kImageFormatPng, kImageFormatTiff, kImageFormatUnknown}) {
        SCOPED_TRACE(hint);
        // PNG bytes decode under the JPEG, TIFF and unknown hints alike, because the data decides
        // the decoder.
        EXPECT_NE(decode(png, hint), nullptr);
    }
    // A WebP hint sends the bytes only to the WebP decoder, which rejects PNG data.
    EXPECT_EQ(decode(png, kImageFormatWebp), nullptr);
    EXPECT_EQ(decode("not an image at all", kImageFormatPng), nullptr);
    // The empty string reaches initWithImageData as a null pointer with length 0.
    EXPECT_EQ(decode("", kImageFormatPng), nullptr);
    // A valid PNG signature followed by junk still fails.
    EXPECT_EQ(decode(std::string("\x89PNG\r\n\x1a\n", 8) + "garbage garbage garbage", kImageFormatPng), nullptr);
}

TEST_F(ImageTest, RowZeroIsTheTop)
{
    const RgbaImage quad = testsupport::quadrantImage(8, 8);
    struct Case {
        const char* name;
        std::string bytes;
        EImageFormat kind;
    } cases[] = {
        {"png", testsupport::encodePng(quad), kImageFormatPng},
        {"tiff", testsupport::encodeTiff(quad, testsupport::TiffAlpha::None), kImageFormatTiff},
        {"webp", testsupport::encodeWebp(quad, true), kImageFormatWebp},
        {"jpeg", testsupport::encodeJpeg(quad, 100), kImageFormatJpg},
    };
    // Points one pixel in from each corner of the 8 by 8 image, away from the quadrant edges where
    // JPEG blurs colours.
    const int corners[4][2] = {{1, 1}, {6, 1}, {1, 6}, {6, 6}};
    // Expected colours at those points: red top left, green top right, blue bottom left, white
    // bottom right.
    const int colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = decode(c.bytes, c.kind);
        ASSERT_NE(image, nullptr);
        for (int k = 0; k < 4; ++k) {
            // Offset (y * 8 + x) * 4: for example, (6, 1) is byte 56. Decoding top to bottom puts
            // red at the start of the buffer.
            const unsigned char* p = image->getData() + (corners[k][1] * 8 + corners[k][0]) * 4;
            for (int ch = 0; ch < 3; ++ch) {
                // The wide tolerance covers JPEG loss; the lossless formats land well inside it.
                EXPECT_NEAR(p[ch], colours[k][ch], 12) << "corner " << k << " channel " << ch;
            }
        }
    }
}

namespace {

// One encoded input and the hint it is decoded with.
struct EncodedCase {
    const char* name;
    std::string bytes;
    EImageFormat kind;
};

// One file of each decoder's kinds, made from src.
std::vector<EncodedCase> encodedSamples(const RgbaImage& src)
{
    // The palette and 16-bit PNGs come from alphaSampler whatever src is, so those two decoder
    // paths are always covered.
    return {
        {"png", testsupport::encodePng(src), kImageFormatPng},
        {"png palette", testsupport::encodePng(alphaSampler(), testsupport::PngKind::PaletteTrns), kImageFormatPng},
        {"png 16 bit", testsupport::encodePng(alphaSampler(), testsupport::PngKind::Rgba16), kImageFormatPng},
        {"jpeg", testsupport::encodeJpeg(src), kImageFormatJpg},
        {"jpeg progressive", testsupport::encodeJpeg(src, 90, testsupport::JpegKind::Progressive), kImageFormatJpg},
        {"tiff", testsupport::encodeTiff(src, testsupport::TiffAlpha::Unassociated), kImageFormatTiff},
        {"webp lossy", testsupport::encodeWebp(src, false), kImageFormatWebp},
        {"webp lossless", testsupport::encodeWebp(src, true), kImageFormatWebp},
    };
}

} // namespace

TEST_F(ImageTest, DamagedDataFailsWithoutData)
{
    // A 64 by 64 gradient with noise, so the encoded files are large enough to cut meaningfully.
    const RgbaImage src = testsupport::gradientNoiseImage(64, 64);
    for (const EncodedCase& c : encodedSamples(src)) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(decode(c.bytes, c.kind), nullptr);
        // Each intact sample must decode, and its truncated copy and first eight bytes must not.
        EXPECT_EQ(decode(testsupport::truncated(c.bytes), c.kind), nullptr);
        EXPECT_EQ(decode(c.bytes.substr(0, 8), c.kind), nullptr);
    }
    // Strip data overwritten while the directory stays readable.
    std::string tiff = testsupport::encodeTiff(src, testsupport::TiffAlpha::None);
    // Overwrites bytes 16 up to half the file with 0xFF; the TIFF directory is left intact.
    std::fill(tiff.begin() + 16, tiff.begin() + static_cast<long>(tiff.size() / 2), '\xFF');
    // Decoded with no hint, so the TIFF decoder is chosen from the content.
    EXPECT_EQ(decode(tiff), nullptr);
    // A CMYK JPEG is refused rather than shown in wrong colours.
    EXPECT_EQ(decode(testsupport::encodeJpeg(src, 90, testsupport::JpegKind::Cmyk)), nullptr);
}

TEST_F(ImageTest, HeadersClaimingHugeSizesAreRefusedBeforeAllocating)
{
    // Over 16 bits a side; within 16 bits but over the pixel budget.
    EXPECT_EQ(decode(testsupport::pngHeaderOnly(100000, 100000)), nullptr);
    // 65535 by 65535 keeps each side within 16 bits but exceeds the pixel budget.
    EXPECT_EQ(decode(testsupport::pngHeaderOnly(65535, 65535)), nullptr);
    // A single side over 65535 is refused even when the area is small.
    EXPECT_EQ(decode(testsupport::pngHeaderOnly(70000, 1)), nullptr);

    // 65535 by 1024 passes and 65535 by 1025 does not, and 8192 by 8192 passes. The budget is
    // therefore at least 67,108,864 pixels and below 67,173,375.
    EXPECT_TRUE(CCImage::isAcceptableSize(65535, 1024));
    EXPECT_FALSE(CCImage::isAcceptableSize(65535, 1025));
    EXPECT_FALSE(CCImage::isAcceptableSize(65536, 1));
    // A zero side is refused.
    EXPECT_FALSE(CCImage::isAcceptableSize(0, 5));
    EXPECT_TRUE(CCImage::isAcceptableSize(8192, 8192));
}

TEST_F(ImageTest, RawPixelsAreCopiedWhenTheLengthCoversThem)
{
    // 2 by 3 pixels at four bytes each is 24 bytes, numbered 0 to 23 so the copy can be compared
    // byte for byte.
    std::string pixels(2 * 3 * 4, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<char>(i);
    }
    struct Case {
        int width, height;
        std::size_t length;
        bool ok;
    } cases[] = {
        {2, 3, 24, true},   {2, 3, 23, false},  {0, 3, 24, false},     {2, 0, 24, false},
        {-2, 3, 24, false}, {2, -3, 24, false}, {70000, 1, 24, false}, {2, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " length " << c.length);
        CCImage image;
        // The last argument is stored as the bits per component, as the check below shows.
        bool ok =
            image.initWithImageData(&pixels[0], static_cast<int>(c.length), kImageFormatRawData, c.width, c.height, 5);
        // Raw data needs positive sides within the size limits and a length of at least width *
        // height * 4; 23 bytes for 2 by 3 fails.
        EXPECT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_EQ(image.getData(), nullptr);
            continue;
        }
        EXPECT_EQ(image.getWidth(), 2);
        EXPECT_EQ(image.getHeight(), 3);
        // The given bits per component is kept as passed, 5, with no check against the data.
        EXPECT_EQ(image.getBitsPerComponent(), 5);
        EXPECT_TRUE(image.hasAlpha());
        EXPECT_FALSE(image.isPremultipliedAlpha());
        // Raw pixels are copied unchanged, with no premultiplication.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.getData()), 24), pixels);
    }
    CCImage image;
    // A null pointer and a zero length each fail even with valid sides.
    EXPECT_FALSE(image.initWithImageData(nullptr, 24, kImageFormatRawData, 2, 3, 8));
    EXPECT_FALSE(image.initWithImageData(&pixels[0], 0, kImageFormatRawData, 2, 3, 8));
}

TEST_F(ImageTest, FilesAreReadThroughTheFileUtilities)
{
    testsupport::TempRoots roots;
    const std::string png = testsupport::encodePng(testsupport::solidImage(3, 2, 255, 0, 0, 128));
    // PNG data under a .jpg name, opened below with a JPEG hint, to show that the content decides
    // the decoder.
    roots.write("img/named.jpg", png);
    roots.write("img/empty.png", "");

    CCImage named;
    ASSERT_TRUE(named.initWithImageFile("img/named.jpg", kImageFormatJpg));
    EXPECT_EQ(named.getWidth(), 3);
    EXPECT_TRUE(named.isPremultipliedAlpha());
    // Red 255 at alpha 128 premultiplies to 128, so the first byte confirms premultiplication.
    EXPECT_EQ(named.getData()[0], 128);

    CCImage missing;
    EXPECT_FALSE(missing.initWithImageFile("img/missing.png", kImageFormatPng));
    CCImage empty;
    // An empty file fails and leaves no data.
    EXPECT_FALSE(empty.initWithImageFile("img/empty.png", kImageFormatPng));
    EXPECT_EQ(empty.getData(), nullptr);
    CCImage null;
    // A null path fails.
    EXPECT_FALSE(null.initWithImageFile(nullptr, kImageFormatPng));
}

TEST_F(ImageTest, ProgressiveJpegsDecodeUpToFiveHundredScans)
{
    const RgbaImage src = testsupport::gradientNoiseImage(32, 32);
    const std::string progressive = testsupport::encodeJpeg(src, 90, testsupport::JpegKind::Progressive);
    // The last scan (a refinement) repeated: the decoder only warns about the progression, but
    // every scan walks the whole image again.
    const std::size_t lastScan = progressive.rfind("\xFF\xDA");
    // The repeated scan is inserted just before the end-of-image marker, so the file still ends
    // properly.
    const std::size_t end = progressive.rfind("\xFF\xD9");
    ASSERT_NE(lastScan, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    ASSERT_LT(lastScan, end);
    // The bytes from the last start-of-scan marker up to the end-of-image marker.
    const std::string scan = progressive.substr(lastScan, end - lastScan);
    // Builds a copy of the file with the last scan repeated extra times before the end-of-image
    // marker.
    auto withExtraScans = [&](int extra) {
        std::string bytes = progressive.substr(0, end);
        for (int i = 0; i < extra; ++i) {
            bytes += scan;
        }
        return bytes + progressive.substr(end);
    };
    // Counts the scans the encoder wrote, so the cases can place the total at exactly 500 and 501.
    std::size_t scans = 0;
    for (std::size_t at = progressive.find("\xFF\xDA"); at != std::string::npos;
         at = progressive.find("\xFF\xDA", at + 2)) {
        ++scans;
    }
    const struct {
        int extra;
        bool ok;
    } cases[] = {
        {0, true}, {static_cast<int>(500 - scans), true}, {static_cast<int>(501 - scans), false}, {2000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << scans + static_cast<std::size_t>(c.extra) << " scans");
        ImagePtr image = decode(withExtraScans(c.extra), kImageFormatJpg);
        EXPECT_EQ(image != nullptr, c.ok);
        if (image != nullptr) {
            EXPECT_EQ(image->getWidth(), 32);
            // A repeated refinement scan must not spoil the picture; the first byte stays within 8
            // of the source.
            EXPECT_NEAR(image->getData()[0], src.pixels[0], 8);
        }
    }
}

// Every cut and every flipped byte of small files: a decoder either fails with no data or gives
// a whole image; the sanitizers catch any read past the input or block left behind.
TEST_F(ImageTest, EveryCutAndFlippedByteFailsCleanlyOrDecodes)
{
    // A small 16 by 12 image keeps the number of damaged copies manageable, since each byte yields
    // three inputs.
    const RgbaImage src = testsupport::gradientNoiseImage(16, 12);
    for (const EncodedCase& c : encodedSamples(src)) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> damaged;
        // Prefixes run from 1 byte to one short of the full file; byte 0 is never flipped.
        for (std::size_t i = 1; i < c.bytes.size(); ++i) {
            damaged.push_back(c.bytes.substr(0, i));
            // Flips the lowest bit, and separately every bit, of byte i.
            for (char mask : {'\x01', '\xFF'}) {
                std::string flipped = c.bytes;
                flipped[i] = static_cast<char>(flipped[i] ^ mask);
                damaged.push_back(flipped);
            }
        }
        for (const std::string& bytes : damaged) {
            ImagePtr image = decode(bytes, c.kind);
            if (image != nullptr) {
                // A decode that succeeds on damaged input must still give pixel data and a size
                // within the limits.
                ASSERT_NE(image->getData(), nullptr);
                // Sizes come from damaged headers, so they are checked against the same limit that
                // applies before allocation.
                ASSERT_TRUE(CCImage::isAcceptableSize(image->getWidth(), image->getHeight()));
            }
        }
        // Cut anywhere before the image data ends, no format hands back an image.
        EXPECT_EQ(decode(c.bytes.substr(0, c.bytes.size() * 3 / 4), c.kind), nullptr);
    }
}

// Reinitialising an image that held premultiplied PNG pixels with raw data must reset the flag.
TEST_F(ImageTest, RawDataAfterADecodeIsNotPremultiplied)
{
    ImagePtr image = decode(testsupport::encodePng(alphaSampler(), testsupport::PngKind::Rgba), kImageFormatPng);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->isPremultipliedAlpha());
    // Two pixels, the first with alpha 128, whose colours would change if they were premultiplied.
    unsigned char raw[2 * 1 * 4] = {3, 5, 7, 128, 9, 8, 7, 6};
    ASSERT_TRUE(image->initWithImageData(raw, static_cast<int>(sizeof(raw)), kImageFormatRawData, 2, 1, 8));
    // The premultiplied flag from the earlier PNG decode does not carry over to the raw data.
    EXPECT_FALSE(image->isPremultipliedAlpha());
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_EQ(std::memcmp(image->getData(), raw, sizeof(raw)), 0);
}
