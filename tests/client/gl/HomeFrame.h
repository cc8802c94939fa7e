#pragma once
// The home page of the running main scene and its buttons, for the tests that open pages from it.

#include "Main/CMainFrame.h"
#include "Main/CMainScene.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "cocoa/CCArray.h"

namespace clienttest {

// The home page in the running main scene's frame root, or null.
inline CMainFrame* homePage()
{
    CMainScene* scene = CMainScene::running();
    engine::CCArray* children = scene != nullptr ? scene->getFrameRoot()->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* home = dynamic_cast<CMainFrame*>(static_cast<engine::CCNode*>(children->objectAtIndex(i)))) {
            return home;
        }
    }
    return nullptr;
}

// The first button tagged `tag` at or under `node`, in tree order, or null.
inline engine::extension::CCControlButton* buttonTagged(engine::CCNode* node, int tag)
{
    auto* button = dynamic_cast<engine::extension::CCControlButton*>(node);
    if (button != nullptr && button->getTag() == tag) {
        return button;
    }
    engine::CCArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* found = buttonTagged(static_cast<engine::CCNode*>(children->objectAtIndex(i)), tag)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace clienttest
