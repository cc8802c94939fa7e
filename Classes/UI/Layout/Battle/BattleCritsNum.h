#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLECRITSNUM_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLECRITSNUM_H

#include "Battle/CBattleHitNumber.h"

// The damage of a critical hit, written "%d".
class CBattleCritsNum : public CBattleNumberNode {
public:
    static CBattleCritsNum* create();
    void playNumberAni(int value);
};

#endif
