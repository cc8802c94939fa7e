#ifndef CLASSES_UI_LAYOUT_BATTLEDODGENUM_H
#define CLASSES_UI_LAYOUT_BATTLEDODGENUM_H

#include "CBattleHitNumber.h"

// The dodge marker: the label keeps the text its layout gives it.
class CBattleDodgeNum : public CBattleNumberNode {
public:
    static CBattleDodgeNum* create();
    void playAni();
};

#endif
