#ifndef CLASSES_UI_LAYOUT_ACCOUNT_INPUTPLACE_H
#define CLASSES_UI_LAYOUT_ACCOUNT_INPUTPLACE_H

#include "base_nodes/CCNode.h"

// The input popups' layouts mark where the typed text goes: the child tagged 1 of the page's
// child tagged 4. The holder (the input's parent), or null when either is missing.
inline engine::CCNode* inputHolder(engine::CCNode* page, engine::CCNode** place)
{
    engine::CCNode* holder = page->getChildByTag(4);
    *place = holder != nullptr ? holder->getChildByTag(1) : nullptr;
    return *place != nullptr ? holder : nullptr;
}

#endif
