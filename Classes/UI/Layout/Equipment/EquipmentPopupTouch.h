#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_EQUIPMENTPOPUPTOUCH_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_EQUIPMENTPOPUPTOUCH_H

#include "GUI/CCControlExtension/CCControlButton.h"
#include "base_nodes/CCNode.h"
#include "touch_dispatcher/CCTouch.h"

// What the equipment popups share about touches: their buttons' priority, a touch that begins
// outside their panel closing them, and leaving the scene while one of their own calls may still
// be running.

// Every button among the children of `node`, and their children down to `depth` levels, takes
// `priority`.
inline void setButtonPrioritiesBelow(engine::CCNode* node, int depth, int priority)
{
    engine::CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        auto* each = static_cast<engine::CCNode*>(child);
        if (auto* button = dynamic_cast<engine::extension::CCControlButton*>(each)) {
            button->setTouchPriority(priority);
        }
        if (depth > 1) {
            setButtonPrioritiesBelow(each, depth - 1, priority);
        }
    }
}

// Whether `touch` begins outside the box of `panel`; false without a panel (or one not in a tree).
inline bool touchBeginsOutside(engine::CCNode* panel, engine::CCTouch* touch)
{
    if (panel == nullptr || panel->getParent() == nullptr) {
        return false;
    }
    return !panel->boundingBox().containsPoint(panel->getParent()->convertTouchToNodeSpace(touch));
}

// Removes the popup from its parent. A button, the touch dispatcher or the network centre may
// still be in a call of it: it lives until the frame ends.
inline void leaveScene(engine::CCNode* popup)
{
    popup->retain();
    popup->removeFromParentAndCleanup(true);
    popup->autorelease();
}

// Keeps `popup` (retained) in `kept` in place of the one kept before, whose reports are cut off:
// a popup this one opened reports to it by a raw pointer and may outlive it. Null only lets the
// old one go.
template <typename T>
void keepOpenedPopup(T*& kept, T* popup)
{
    if (kept != nullptr) {
        kept->setCallback(nullptr);
        kept->release();
    }
    kept = popup;
    if (popup != nullptr) {
        popup->retain();
    }
}

#endif
