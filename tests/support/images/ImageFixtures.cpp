/*
 * Builds small RGBA test images in memory and turns them into PNG, JPEG, TIFF and WebP file bytes
 * with each format's own library. The generators return an RgbaImage whose pixels hold four bytes
 * per pixel, row by row from the top. The encoders read that buffer through at() or directly and
 * convert it to the layout each library wants. Each encoder collects its output in memory, through
 * libpng and libtiff write callbacks, jpeg_mem_dest or libwebp's own buffer, and returns it as a
 * std::string. pngHeaderOnly and truncated build incomplete files straight from bytes.
 */
#include "ImageFixtures.h"

#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <map>
#include <stdexcept>

namespace testsupport {

// Fills every pixel with one RGBA value; a zero width or height gives an empty buffer. The byte
// count is computed in std::size_t, so width * height * 4 is not limited to the range of unsigned.
RgbaImage solidImage(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
        image.pixels[i + 3] = a;
    }
    return image;
}

// Splits at width / 2 and height / 2, so with an odd size the right and bottom parts get the extra
// column or row: for width 5, columns 0–1 are left and 2–4 are right. Every pixel starts opaque
// black from solidImage, and only the listed channels are raised to 255.
RgbaImage quadrantImage(unsigned width, unsigned height)
{
    RgbaImage image = solidImage(width, height, 0, 0, 0);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            std::uint8_t* p = image.at(x, y);
            if (!bottom && !right) {
                p[0] = 255;
            } else if (!bottom) {
                p[1] = 255;
            } else if (!right) {
                p[2] = 255;
            } else {
                p[0] = p[1] = p[2] = 255;
            }
        }
    }
    return image;
}

// Advances a 32-bit linear congruential state once per pixel, so the same seed and size always
// give the same pixels.
RgbaImage gradientNoiseImage(unsigned width, unsigned height, unsigned seed)
{
    RgbaImage image = solidImage(width, height, 0, 0, 0);
    // The start is the seed times a constant plus one, so seed 0 starts at 1.
    std::uint32_t state = seed * 2654435761u + 1u;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // Bits 24–27 of the state give 0..15, which is shifted to a noise value of −8..7.
            const int noise = static_cast<int>((state >> 24) & 0x0F) - 8;
            std::uint8_t* p = image.at(x, y);
            auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
            // Before noise, red runs from 0 at x = 0 to 255 at x = width − 1. For a width of 1 the
            // divisor falls back to 1, so that column is just the noise clamped at 0. Green does
            // the same down the rows, and blue sits at 128 ± 2 × noise, which is 112..142.
            p[0] = clamp(static_cast<int>(x * 255 / (width > 1 ? width - 1 : 1)) + noise);
            p[1] = clamp(static_cast<int>(y * 255 / (height > 1 ? height - 1 : 1)) + noise);
            p[2] = clamp(128 + noise * 2);
        }
    }
    return image;
}

namespace {

// libpng write callback: appends each block to the std::string that encodePng registered as the io
// pointer.
void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    std::string* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Flush callback with nothing to do, because the output already lives in memory.
void flushNothing(png_structp) {}

} // namespace

// Converts the RGBA buffer into rows for the chosen PngKind, then writes the header, the optional
// palette and transparency chunks, the rows and the end chunk into a string. libpng errors longjmp
// back to the setjmp point, which frees the write structures and throws std::runtime_error.
std::string encodePng(const RgbaImage& image, PngKind kind)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Must run before any libpng call that can fail; a later error returns here with a nonzero
    // value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encode failed");
    }
    png_set_write_fn(png, &out, appendPng, flushNothing);

    const unsigned w = image.width;
    const unsigned h = image.height;
    std::vector<std::uint8_t> rows;
    std::size_t stride = 0;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    // Each case sets the colour type, the depth and the byte stride of one row, so row y starts at
    // y * stride in rows: 4, 3, 1, 8 or 1 bytes per pixel.
    switch (kind) {
    case PngKind::Rgba:
        stride = w * 4u;
        rows = image.pixels;
        break;
    case PngKind::Rgb:
        colorType = PNG_COLOR_TYPE_RGB;
        stride = w * 3u;
        // Copies the first three bytes of each pixel and drops alpha.
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            rows.insert(rows.end(), image.pixels.begin() + static_cast<long>(i),
                        image.pixels.begin() + static_cast<long>(i) + 3);
        }
        break;
    case PngKind::Grey:
        colorType = PNG_COLOR_TYPE_GRAY;
        stride = w;
        // Grey keeps only the red byte of each pixel.
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            rows.push_back(image.pixels[i]);
        }
        break;
    case PngKind::Rgba16:
        depth = 16;
        stride = w * 8u;
        for (std::uint8_t v : image.pixels) {
            rows.push_back(v); // big-endian 16-bit: v * 257
            rows.push_back(v);
        }
        break;
    case PngKind::PaletteTrns: {
        colorType = PNG_COLOR_TYPE_PALETTE;
        stride = w;
        // Maps each distinct RGBA value, read as a 32-bit key, to a palette index in order of
        // first appearance. A 64 × 64 quadrantImage gives red 0, green 1, blue 2 and white 3.
        std::map<std::uint32_t, png_byte> index;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            std::uint32_t key;
            std::memcpy(&key, &image.pixels[i], 4);
            auto it = index.find(key);
            if (it == index.end()) {
                // A 257th distinct colour cannot be indexed by a byte, so encoding stops with an
                // exception.
                if (palette.size() == 256) {
                    throw std::runtime_error("too many colours for a palette");
                }
                png_byte n = static_cast<png_byte>(palette.size());
                palette.push_back(png_color{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]});
                // alphas stays parallel to palette, so the tRNS chunk gets one alpha per entry.
                alphas.push_back(image.pixels[i + 3]);
                it = index.emplace(key, n).first;
            }
            rows.push_back(it->second);
        }
        break;
    }
    }
    png_set_IHDR(png, info, w, h, depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // PLTE and tRNS must be set before png_write_info writes the header chunks.
    if (kind == PngKind::PaletteTrns) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    for (unsigned y = 0; y < h; ++y) {
        png_write_row(png, rows.data() + y * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Writes the 8-byte signature and one IHDR chunk: a big-endian length of 13, then the type and
// data, then a CRC-32 over type and data. No IDAT or IEND follows, so the result is 8 + 4 + 4 + 13
// + 4 = 33 bytes for any size.
std::string pngHeaderOnly(unsigned width, unsigned height)
{
    std::string out("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            s.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    };
    std::string chunk = "IHDR";
    be32(chunk, width);
    be32(chunk, height);
    chunk.push_back(8); // depth
    chunk.push_back(6); // RGBA
    // The last three header bytes, the compression, filter and interlace methods, are all zero.
    chunk.append(3, '\0');
    be32(out, 13);
    out += chunk;
    // zlib's crc32 started from 0 gives the standard CRC-32 that PNG chunks carry.
    be32(out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()))));
    return out;
}

// Compresses into a buffer that jpeg_mem_dest allocates and grows. It copies that buffer into the
// result, then frees it with std::free after the compressor is destroyed.
std::string encodeJpeg(const RgbaImage& image, int quality, JpegKind kind)
{
    const bool grey = kind == JpegKind::Grey;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = image.width;
    cinfo.image_height = image.height;
    // The component count and colour space must be set before jpeg_set_defaults, which chooses its
    // defaults from them. RGB uses the 4-byte JCS_EXT_RGBA input so pixel rows go in unchanged,
    // and CMYK hands the same four bytes in as C, M, Y, K.
    cinfo.input_components = grey ? 1 : 4;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : (kind == JpegKind::Cmyk ? JCS_CMYK : JCS_EXT_RGBA);
    jpeg_set_defaults(&cinfo);
    // TRUE keeps the quantisation values within the baseline range.
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (kind == JpegKind::Progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> greyRow(image.width);
    // next_scanline counts the rows jpeg_write_scanlines has already taken, so it also selects the
    // next source row.
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src = image.at(0, cinfo.next_scanline);
        // libjpeg takes rows through a non-const pointer type.
        JSAMPROW row = const_cast<JSAMPROW>(src);
        if (grey) {
            // Greyscale input needs one byte per pixel, so the red byte of each pixel is copied
            // into the scratch row.
            for (unsigned x = 0; x < image.width; ++x) {
                greyRow[x] = src[x * 4];
            }
            row = greyRow.data();
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

namespace {

// In-memory file for libtiff's client I/O: bytes holds the file, and position is the offset the
// next read or write uses.
struct TiffSink {
    std::string bytes;
    toff_t position = 0;
};

// Returns up to n bytes starting at position, or 0 at or past the end.
tmsize_t tiffRead(thandle_t h, void* buf, tmsize_t n)
{
    TiffSink* s = static_cast<TiffSink*>(h);
    if (s->position >= s->bytes.size()) {
        return 0;
    }
    tmsize_t avail = static_cast<tmsize_t>(s->bytes.size() - s->position);
    tmsize_t take = n < avail ? n : avail;
    std::memcpy(buf, s->bytes.data() + s->position, static_cast<std::size_t>(take));
    s->position += static_cast<toff_t>(take);
    return take;
}

// Grows bytes when a write reaches past its end; resize zero-fills any gap left by an earlier seek
// past the end.
tmsize_t tiffWrite(thandle_t h, void* buf, tmsize_t n)
{
    TiffSink* s = static_cast<TiffSink*>(h);
    if (s->position + static_cast<toff_t>(n) > s->bytes.size()) {
        s->bytes.resize(static_cast<std::size_t>(s->position + static_cast<toff_t>(n)));
    }
    std::memcpy(&s->bytes[static_cast<std::size_t>(s->position)], buf, static_cast<std::size_t>(n));
    s->position += static_cast<toff_t>(n);
    return n;
}

// The base is 0 for SEEK_SET, the position for SEEK_CUR and the size otherwise. The new position
// is not limited to the current size.
toff_t tiffSeek(thandle_t h, toff_t off, int whence)
{
    TiffSink* s = static_cast<TiffSink*>(h);
    toff_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? s->position : s->bytes.size());
    s->position = base + off;
    return s->position;
}

// The sink lives on encodeTiff's stack, so closing has nothing to release.
int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t h)
{
    return static_cast<TiffSink*>(h)->bytes.size();
}

// Returning 0 declines memory mapping.
int tiffMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

} // namespace

// Writes 8-bit contiguous RGB or RGBA with LZW compression and four rows per strip through the
// TiffSink callbacks. The bytes are complete only after TIFFClose has flushed the last strip and
// the directory.
std::string encodeTiff(const RgbaImage& image, TiffAlpha alpha)
{
    TiffSink sink;
    TIFF* tif =
        TIFFClientOpen("fixture", "w", &sink, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap, tiffUnmap);
    if (tif == nullptr) {
        throw std::runtime_error("tiff open failed");
    }
    const std::uint16_t samples = alpha == TiffAlpha::None ? 3 : 4;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4);
    // The extra-samples tag marks the fourth sample as alpha, either associated or unassociated.
    if (alpha != TiffAlpha::None) {
        std::uint16_t kind = alpha == TiffAlpha::Associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * samples);
    for (unsigned y = 0; y < image.height; ++y) {
        for (unsigned x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            std::uint8_t* q = &row[static_cast<std::size_t>(x) * samples];
            const unsigned a = p[3];
            // Rounds to nearest: red 255 at alpha 128 becomes (255 × 128 + 127) / 255 = 128.
            for (int c = 0; c < 3; ++c) {
                // Associated alpha stores colour already multiplied by it.
                q[c] = alpha == TiffAlpha::Associated ? static_cast<std::uint8_t>((p[c] * a + 127) / 255) : p[c];
            }
            if (samples == 4) {
                q[3] = p[3];
            }
        }
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
    return sink.bytes;
}

// When lossless is set, quality is not passed on. libwebp returns the size, or 0 on failure, and
// allocates the output; that output is copied, then released with WebPFree.
std::string encodeWebp(const RgbaImage& image, bool lossless, float quality)
{
    std::uint8_t* output = nullptr;
    const int stride = static_cast<int>(image.width * 4);
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    std::size_t size = lossless ? WebPEncodeLosslessRGBA(image.pixels.data(), w, h, stride, &output)
                                : WebPEncodeRGBA(image.pixels.data(), w, h, stride, quality, &output);
    if (size == 0) {
        throw std::runtime_error("webp encode failed");
    }
    std::string out(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return out;
}

// Keeps size / 2 bytes, rounding down: 101 bytes give 50, and an empty string stays empty.
std::string truncated(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() / 2);
}

} // namespace testsupport
