#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLEHEALNUM_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLEHEALNUM_H

#include "Battle/CBattleHitNumber.h"

// A heal, written "+%d" of the amount as passed.
class CBattleHealNum : public CBattleNumberNode {
public:
    static CBattleHealNum* create();
    void playHealNumAni(int value);
};

#endif
