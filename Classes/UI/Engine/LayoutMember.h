#ifndef CLASSES_UI_ENGINE_LAYOUTMEMBER_H
#define CLASSES_UI_ENGINE_LAYOUTMEMBER_H

#include "base_nodes/CCNode.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouch.h"

#include <cstddef>
#include <cstring>
#include <string>

// A new T, initialised and autoreleased; null when its init fails.
template <typename T>
T* createLayoutNode()
{
    auto* node = new T();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Binds a named layout node to a retained member of the page. Layouts may be downloads, so a
// node of another kind is one log line naming the member, which is left null; every use of
// the member checks it. Answers whether `name` was the member's name.
template <typename T>
bool bindLayoutMember(const char* page, const char* wanted, const char* name, engine::CCNode* node, T*& member)
{
    if (std::strcmp(wanted, name) != 0) {
        return false;
    }
    T* typed = dynamic_cast<T*>(node);
    if (typed == nullptr) {
        engine::CCLog("%s: layout member \"%s\" is not of its kind; left out", page, name);
    } else {
        typed->retain();
    }
    if (member != nullptr) {
        member->release();
    }
    member = typed;
    return true;
}

template <typename T>
void releaseLayoutMember(T*& member)
{
    if (member != nullptr) {
        member->release();
        member = nullptr;
    }
}

// One named handler of a page's selector table: pages resolve their layout's selectors by name
// from one constant table.
template <typename Handler>
struct LayoutSelector {
    const char* name;
    Handler handler;
};

// The handler that `rows` gives `name`, or null.
template <typename Handler, std::size_t N>
Handler findLayoutSelector(const LayoutSelector<Handler> (&rows)[N], const char* name)
{
    for (const LayoutSelector<Handler>& row : rows) {
        if (std::strcmp(row.name, name) == 0) {
            return row.handler;
        }
    }
    return nullptr;
}

// Shows or hides a layout member that may be missing.
inline void setVisibleIf(engine::CCNode* node, bool visible)
{
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

// Sets the text of a label member that may be missing.
inline void setLabelText(engine::CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

// Sets TEXT on a label member that may be missing, and shrinks the label evenly when the text is
// wider than WIDTH, so that a long name, state or number stays inside its column, cell or bar
// instead of running over its neighbours or the row's edge. A text that fits is drawn at the
// layout's own size. Player-written texts go here as they are, never through a format.
inline void setLabelStringWithin(engine::CCLabelTTF* label, const std::string& text, float width)
{
    if (label == nullptr) {
        return;
    }
    label->setString(text.c_str());
    const float natural = label->getContentSize().width;
    label->setScale(natural > width && width > 0 ? width / natural : 1.0f);
}

// Whether a touch lands outside a popup's panel (its bounding box in its parent's space): the
// information popups close on such a touch. A missing panel, or one in no tree, counts as hit.
inline bool touchOutsidePanel(engine::CCTouch* touch, engine::CCNode* panel)
{
    if (panel == nullptr || panel->getParent() == nullptr) {
        return false;
    }
    return !panel->boundingBox().containsPoint(panel->getParent()->convertTouchToNodeSpace(touch));
}

#endif
