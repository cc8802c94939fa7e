#ifndef ENGINE_PLATFORM_LINUX_CCFONTFILEBYTES_H
#define ENGINE_PLATFORM_LINUX_CCFONTFILEBYTES_H

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The whole of a font file, read into memory and shared by every face open on it (the label
// renderer's and the glyph pages' alike) as long as one is. FreeType reads a face from these bytes
// for its whole life: a face over the file itself maps it again for each font, and a mapped file
// replaced by a download while in use would fault on the next glyph read.
// A file with the very bytes of one already held under another name (the packaged font and its
// copy in the writable folder) shares them. A file changed since it was read (rewritten in place
// or replaced) is read again for the faces opened after; those open keep the bytes they have.
// Null when the file cannot be read whole, is not a regular file, is empty or over 256 MiB.
std::shared_ptr<const std::vector<unsigned char>> ccSharedFontFile(const std::string& path);

} // namespace engine

#endif
