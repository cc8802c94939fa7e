#ifndef CLASSES_UI_COMMON_PAGEIDS_H
#define CLASSES_UI_COMMON_PAGEIDS_H

// Page ids (the page framework's own enumeration), scene z-orders and scene tags that code
// outside the page framework names. Only the z-orders and tags in use so far are listed.

#include "CCBGlobalDefine.h"

enum ZORDER_INSCENSE {
    ZORDER_INSCENSE_HELP = 5,
    ZORDER_INSCENSE_TOP = 6,
};

enum SCENSE_NODE_TAG {
    SCENSE_NODE_TAG_BATTLE_REPORT = 8,
    SCENSE_NODE_TAG_MARQUEE = 42,
};

#endif
