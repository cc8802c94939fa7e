#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDINPUTBOX_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDINPUTBOX_H

#include "GUI/CCEditBox/CCEditBox.h"
#include "base_nodes/CCNode.h"
#include "ccTypes.h"

namespace engine {
namespace extension {
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The guild popups' input box: the "img_29.png" frame in the size and place of the layout's
// hidden place holder, the default return key, touched at `priority` and added to `parent`.
// Null without the place holder or the frame (one log line names the page).
engine::extension::CCEditBox* createGuildInputBox(const char* page, engine::extension::CCScale9Sprite* place,
                                                  engine::CCNode* parent, const engine::ccColor3B& fontColour,
                                                  engine::extension::EditBoxInputMode mode,
                                                  engine::extension::CCEditBoxDelegate* delegate, int priority);

#endif
