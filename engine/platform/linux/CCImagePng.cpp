/*
 * Decodes PNG bytes from memory with libpng into a top-to-bottom RGBA buffer of 4 bytes per pixel.
 * ccDecodePng creates the libpng structures, and decodeInto reads into the shared PngDecode state
 * under a setjmp. ccDecodePng then frees the libpng structures and the row table, whatever
 * happened. readFromMemory feeds libpng from that state, and errors reach failSilently, which
 * jumps back to the setjmp. Images with an alpha channel or a tRNS chunk come out premultiplied,
 * and all others get an opaque filler byte.
 */
#include "platform/linux/CCImageDecoders.h"

#include "platform/CCImage.h"

#include <png.h>

#include <cstring>
#include <new>

namespace engine {

namespace {

// Everything the decode touches lives here, outside the frame that calls setjmp, so a
// longjmp out of libpng leaves nothing behind that the caller cannot free.
struct PngDecode {
    const unsigned char* data = nullptr;
    std::size_t length = 0;
    std::size_t offset = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    bool sourceAlpha = false;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    PngDecode* state = static_cast<PngDecode*>(png_get_io_ptr(png));
    // offset only grows after this check, so it never passes length and the subtraction cannot
    // wrap; a short read raises a libpng error instead of copying.
    if (count > state->length - state->offset) {
        png_error(png, "truncated data");
    }
    std::memcpy(out, state->data + state->offset, count);
    state->offset += count;
}

void failSilently(png_structp png, png_const_charp)
{
    // A libpng error handler must not return. Jumping back to the setjmp in decodeInto is what
    // ends the decode, and the message is dropped.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// No C++ object with a destructor may live in this frame: libpng leaves it by longjmp.
bool decodeInto(PngDecode& st)
{
    // A nonzero return means libpng jumped here after an error; pixels or rows already allocated
    // are kept in st and freed by ccDecodePng.
    if (setjmp(png_jmpbuf(st.png))) {
        return false;
    }
    png_set_read_fn(st.png, &st, readFromMemory);
    png_set_user_limits(st.png, CCImage::kMaxSide, CCImage::kMaxSide);
    png_read_info(st.png, st.info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(st.png, st.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!CCImage::isAcceptableSize(width, height)) {
        return false;
    }

    const bool hasTrns = png_get_valid(st.png, st.info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(st.png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(st.png);
    }
    if (hasTrns) {
        png_set_tRNS_to_alpha(st.png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(st.png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(st.png);
    }
    st.sourceAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;
    if (!st.sourceAlpha) {
        // After the transforms above, every layout ends as 8-bit RGB or RGBA; adding 0xFF after
        // each opaque pixel makes all of them 4 bytes wide.
        png_set_filler(st.png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(st.png);
    png_read_update_info(st.png, st.info);

    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    // Checks the transform result: a width of 100 must give 400 row bytes, or the row table below
    // would not match what libpng writes.
    if (png_get_rowbytes(st.png, st.info) != stride) {
        return false;
    }
    st.pixels = new (std::nothrow) unsigned char[stride * height];
    st.rows = new (std::nothrow) png_bytep[height];
    if (st.pixels == nullptr || st.rows == nullptr) {
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        st.rows[y] = st.pixels + y * stride;
    }
    png_read_image(st.png, st.rows);
    st.width = width;
    st.height = height;
    return true;
}

} // namespace

bool ccDecodePng(const unsigned char* data, std::size_t length, ccDecodedPixels& out)
{
    PngDecode st;
    st.data = data;
    st.length = length;
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failSilently, ignoreWarning);
    if (st.png == nullptr) {
        return false;
    }
    st.info = png_create_info_struct(st.png);
    bool ok = st.info != nullptr && decodeInto(st);
    png_destroy_read_struct(&st.png, st.info != nullptr ? &st.info : nullptr, nullptr);
    delete[] st.rows;
    if (!ok) {
        delete[] st.pixels;
        return false;
    }
    // Opaque images skip premultiplying because their alpha is all 0xFF, which ccPremultiplyRGBA
    // would leave unchanged anyway.
    if (st.sourceAlpha) {
        ccPremultiplyRGBA(st.pixels, static_cast<std::size_t>(st.width) * st.height);
    }
    out.pixels = st.pixels;
    out.width = st.width;
    out.height = st.height;
    out.premultiplied = st.sourceAlpha;
    return true;
}

} // namespace engine
