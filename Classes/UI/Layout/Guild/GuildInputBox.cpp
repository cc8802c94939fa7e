/*
 * Builds an edit box in the size, anchor and position of a layout place holder, adds it to the
 * parent and returns it. It returns null when the place holder, the parent, the frame sprite or
 * the box is missing, and it only reads the place holder.
 */
#include "Guild/GuildInputBox.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "platform/CCCommon.h"

using namespace engine;
using namespace engine::extension;

CCEditBox* createGuildInputBox(const char* page, CCScale9Sprite* place, CCNode* parent, const ccColor3B& fontColour,
                               EditBoxInputMode mode, CCEditBoxDelegate* delegate, int priority)
{
    if (place == nullptr || parent == nullptr) {
        return nullptr;
    }
    CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName("img_29.png");
    if (background == nullptr) {
        CCLog("%s: no input frame img_29.png; nothing can be typed", page);
        return nullptr;
    }
    // The box takes the place holder's content size, so the frame stretches to fill that spot.
    CCEditBox* box = CCEditBox::create(place->getContentSize(), background);
    if (box == nullptr) {
        return nullptr;
    }
    box->setFontColor(fontColour);
    box->setInputMode(mode);
    box->setDelegate(delegate);
    box->setReturnType(RETURN_KEY_DEFAULT);
    box->setAnchorPoint(place->getAnchorPoint());
    box->setPosition(place->getPosition());
    box->setTouchPriority(priority);
    parent->addChild(box);
    return box;
}
