#include "platform/linux/CCImageDecoders.h"

#include "platform/CCImage.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <new>

namespace engine {

namespace {

struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool truncated;
};

// The library's default would exit the process.
void failByJump(j_common_ptr cinfo)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::longjmp(errors->jump, 1);
}

// Cut-off data is only a warning to libjpeg, which pads the rest grey; here it is a failure.
void noteMessage(j_common_ptr cinfo, int level)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        errors->truncated = true;
    }
}

void printNothing(j_common_ptr) {}

// Each scan walks the whole image again; a file of a few kilobytes can hold thousands of empty
// scans and keep the decoder busy for minutes. Real progressive files have about ten.
constexpr int kMaxScans = 500;

void limitScans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        failByJump(cinfo);
    }
}

struct JpegDecode {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    bool created = false;
    unsigned char* pixels = nullptr;
    unsigned width = 0;
    unsigned height = 0;
};

// No C++ object with a destructor may live in this frame: errors leave it by longjmp.
bool decodeInto(JpegDecode& st, const unsigned char* data, std::size_t length)
{
    if (setjmp(st.errors.jump)) {
        return false;
    }
    jpeg_create_decompress(&st.cinfo);
    st.created = true;
    st.progress.progress_monitor = limitScans;
    st.cinfo.progress = &st.progress;
    jpeg_mem_src(&st.cinfo, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&st.cinfo, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    if (st.cinfo.jpeg_color_space == JCS_CMYK || st.cinfo.jpeg_color_space == JCS_YCCK) {
        return false;
    }
    if (!CCImage::isAcceptableSize(st.cinfo.image_width, st.cinfo.image_height)) {
        return false;
    }
    // Four bytes per pixel with an opaque fourth byte; grey expands to RGB.
    st.cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&st.cinfo);
    const unsigned width = st.cinfo.output_width;
    const unsigned height = st.cinfo.output_height;
    if (st.cinfo.output_components != 4 || !CCImage::isAcceptableSize(width, height)) {
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    st.pixels = new (std::nothrow) unsigned char[stride * height];
    if (st.pixels == nullptr) {
        return false;
    }
    while (st.cinfo.output_scanline < height) {
        JSAMPROW row = st.pixels + static_cast<std::size_t>(st.cinfo.output_scanline) * stride;
        if (jpeg_read_scanlines(&st.cinfo, &row, 1) != 1 || st.errors.truncated) {
            return false;
        }
    }
    jpeg_finish_decompress(&st.cinfo);
    if (st.errors.truncated) {
        return false;
    }
    st.width = width;
    st.height = height;
    return true;
}

} // namespace

bool ccDecodeJpeg(const unsigned char* data, std::size_t length, ccDecodedPixels& out)
{
    JpegDecode st;
    st.cinfo.err = jpeg_std_error(&st.errors.pub);
    st.errors.pub.error_exit = failByJump;
    st.errors.pub.emit_message = noteMessage;
    st.errors.pub.output_message = printNothing;
    st.errors.truncated = false;
    const bool ok = decodeInto(st, data, length);
    if (st.created) {
        jpeg_destroy_decompress(&st.cinfo);
    }
    if (!ok) {
        delete[] st.pixels;
        return false;
    }
    out.pixels = st.pixels;
    out.width = st.width;
    out.height = st.height;
    out.premultiplied = false;
    return true;
}

} // namespace engine
