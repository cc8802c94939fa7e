#ifndef CLASSES_UI_LAYOUT_MAP_GOODSINFOPOPUP_H
#define CLASSES_UI_LAYOUT_MAP_GOODSINFOPOPUP_H

#include <cstdint>

// The page data of the goods information popup (page 138): the popup copies it while it is
// built, so openers fill it on their own stack.
struct GOODS_INFO_POPUP {
    int baseId = 0;          // the item table's id of the prop
    int64_t id = 0;          // the owned prop's own id, sent when it is used
    int count = 0;           // how many the player owns
    bool showOperate = true; // false shows the information only
};

#endif
