#ifndef CLASSES_UI_LAYOUT_POPUPS_RICHTEXTAREA_H
#define CLASSES_UI_LAYOUT_POPUPS_RICHTEXTAREA_H

#include <string>

namespace engine {
class CCNode;
namespace extension {
class CCScrollView;
} // namespace extension
} // namespace engine

// The whole file through the search paths (or a full path), as text; false when it cannot be read.
bool readMarkupFile(const std::string& path, std::string& text);

// A vertical scroll view over `frame` (its position, anchor point and size) holding `markup` as a
// rich label in the "default" font, scrolled so the first line is at the top of the area. The
// caller adds it where it belongs. Null without a frame or when the label cannot be made; text
// past the rich label's bound shows nothing.
engine::extension::CCScrollView* createRichTextArea(const std::string& markup, engine::CCNode* frame,
                                                    int touchPriority);

#endif
