#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLEDODGENUM_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLEDODGENUM_H

#include "Battle/CBattleHitNumber.h"

// The dodge marker: the label keeps the text its layout gives it.
class CBattleDodgeNum : public CBattleNumberNode {
public:
    static CBattleDodgeNum* create();
    void playAni();
};

#endif
