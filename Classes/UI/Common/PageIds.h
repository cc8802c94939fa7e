#ifndef CLASSES_UI_COMMON_PAGEIDS_H
#define CLASSES_UI_COMMON_PAGEIDS_H

// Page ids, scene z-orders and scene tags that code outside the page framework names. Only
// the values in use so far are listed; the page framework brings the whole enumerations here.

enum CCB_ID {
    CCB_ID_BATTLE_ACCOUNT_POP_UP = 112,
    CCB_ID_FULL_SERVICE_ANNOUCEMENT = 154,
};

enum ZORDER_INSCENSE {
    ZORDER_INSCENSE_HELP = 5,
    ZORDER_INSCENSE_TOP = 6,
};

enum SCENSE_NODE_TAG {
    SCENSE_NODE_TAG_BATTLE_REPORT = 8,
    SCENSE_NODE_TAG_MARQUEE = 42,
};

#endif
