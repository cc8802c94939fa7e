#ifndef TESTS_SUPPORT_LAYOUT_LAYOUTREADERTOOL_H
#define TESTS_SUPPORT_LAYOUT_LAYOUTREADERTOOL_H

#include "LayoutDocument.h"
#include "LayoutWriter.h"

#include <string>

namespace testsupport {

// Nodes nested deeper than this are refused: the decoders recurse once per level.
constexpr int kMaxLayoutNodeDepth = 256;

// Decodes a whole layout file into a document whose string list is the file's own, so that
// writing it back gives the same bytes for any file in the writer's own codings. Codings the
// writer never makes (a float of a longer type than needed, unused bits set in an integer's
// last byte, a bool byte other than 0 and 1, a zero byte inside a string, bytes after the
// root) read the same but write back in the writer's form. Throws LayoutError with the reason
// and byte offset.
LayoutDocument readLayout(const std::string& bytes);

// Throws LayoutError for a file name (sprite sheet, image, font, animation or nested layout)
// that is not a plain relative name; empty names mean "none" and pass.
void checkLayoutNames(const LayoutDocument& doc);

} // namespace testsupport

#endif
