/*
 * Decodes TIFF bytes from memory with libtiff into an RGBA byte buffer. The MemoryFile callbacks
 * give libtiff a read-only, seekable view of the caller's bytes. ccDecodeTiff opens that view with
 * TIFFClientOpen and checks the size. It then lets the TIFFRGBAImage interface render each
 * supported layout to 32-bit words, and rewrites those words in place as R, G, B, A bytes. libtiff
 * messages go to CCLog through handlers installed once per process.
 */
#include "platform/linux/CCImageDecoders.h"

#include "platform/CCCommon.h"
#include "platform/CCImage.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace engine {

namespace {

struct MemoryFile {
    const unsigned char* data;
    toff_t size;
    toff_t position;
};

tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    // Reads stop at the end of the data: a request running past it gets a short count, and one
    // starting at or past it gets zero.
    if (count <= 0 || file->position >= file->size) {
        return 0;
    }
    toff_t left = file->size - file->position;
    toff_t n = static_cast<toff_t>(count) < left ? static_cast<toff_t>(count) : left;
    std::memcpy(buffer, file->data + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t)
{
    // Every write fails, since the view is opened for reading only.
    return -1;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = file->position;
        break;
    case SEEK_END:
        base = file->size;
        break;
    default:
        return static_cast<toff_t>(-1);
    }
    // Offsets arrive as unsigned values of signed moves; only moves inside the data make sense.
    toff_t target = base + offset;
    // Example: at position 10, a SEEK_CUR move of -4 arrives as 2^64 - 4 and wraps to 6. A move
    // before the start wraps to a huge value and is refused here, as is any target past the end.
    if (target > file->size) {
        return static_cast<toff_t>(-1);
    }
    file->position = target;
    return target;
}

int closeMemory(thandle_t)
{
    return 0;
}

toff_t sizeOfMemory(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->size;
}

int mapNothing(thandle_t, void**, toff_t*)
{
    // Returning 0 reports no mapping; the m in the open mode already asks libtiff not to map.
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

void logTiffMessage(const char* kind, const char* module, const char* format, va_list args)
{
    char text[512];
    // Text longer than the buffer is cut off by vsnprintf rather than overrunning it.
    std::vsnprintf(text, sizeof(text), format, args);
    CCLog("libtiff %s: %s%s%s", kind, module != nullptr ? module : "", module != nullptr ? ": " : "", text);
}

void tiffError(const char* module, const char* format, va_list args)
{
    logTiffMessage("error", module, format, args);
}

void tiffWarning(const char* module, const char* format, va_list args)
{
    logTiffMessage("warning", module, format, args);
}

} // namespace

bool ccDecodeTiff(const unsigned char* data, std::size_t length, ccDecodedPixels& out)
{
    static std::once_flag handlersSet;
    // libtiff's handlers are process-wide, so they are set once, even when several threads decode
    // at the same time.
    std::call_once(handlersSet, [] {
        TIFFSetErrorHandler(tiffError);
        TIFFSetWarningHandler(tiffWarning);
    });

    MemoryFile file{data, static_cast<toff_t>(length), 0};
    TIFF* tif = TIFFClientOpen("memory", "rm", &file, readMemory, refuseWrite, seekMemory, closeMemory, sizeOfMemory,
                               mapNothing, unmapNothing);
    if (tif == nullptr) {
        return false;
    }
    bool ok = false;
    unsigned char* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    bool alpha = false;
    // Zeroed so that an empty message means libtiff reported nothing; the width, height and size
    // checks fail without writing one.
    char message[1024] = {0};
    TIFFRGBAImage img;
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) == 1 && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) == 1 &&
        CCImage::isAcceptableSize(width, height) && TIFFRGBAImageOK(tif, message) &&
        TIFFRGBAImageBegin(&img, tif, 1, message)) {
        // What TIFFReadRGBAImageOriented does, keeping the alpha kind libtiff settled on:
        // with any alpha sample its output is associated (premultiplied).
        alpha = img.alpha != 0;
        // Without this request libtiff delivers rows bottom-up; top-left makes row 0 the top of
        // the picture.
        img.req_orientation = ORIENTATION_TOPLEFT;
        pixels = new (std::nothrow) unsigned char[static_cast<std::size_t>(width) * height * 4u];
        if (pixels != nullptr) {
            ok = TIFFRGBAImageGet(&img, reinterpret_cast<uint32_t*>(pixels), width, height) != 0;
        }
        TIFFRGBAImageEnd(&img);
    } else if (message[0] != '\0') {
        CCLog("libtiff error: %s", message);
    }
    // The RGBA reader is ended before the handle is closed; on failure the pixel buffer is freed
    // just below.
    TIFFClose(tif);
    if (!ok) {
        delete[] pixels;
        return false;
    }
    // libtiff packs each pixel as one 32-bit word; spell it out as bytes R, G, B, A.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t word;
        // Each word is copied out before its own four bytes are overwritten, so the in-place
        // rewrite gives the same byte order on any host.
        std::memcpy(&word, pixels + i * 4, sizeof(word));
        pixels[i * 4 + 0] = static_cast<unsigned char>(TIFFGetR(word));
        pixels[i * 4 + 1] = static_cast<unsigned char>(TIFFGetG(word));
        pixels[i * 4 + 2] = static_cast<unsigned char>(TIFFGetB(word));
        pixels[i * 4 + 3] = static_cast<unsigned char>(TIFFGetA(word));
    }
    out.pixels = pixels;
    out.width = width;
    out.height = height;
    out.premultiplied = alpha;
    return true;
}

} // namespace engine
