/*
 * Declares the map-monster fighter. Its onInit runs the base set-up, labels the head, and sets a
 * picture only if the monster base id resolves.
 */
#ifndef CLASSES_UI_LAYOUT_BATTLE_CBATTLECOMMONENEMY_H
#define CLASSES_UI_LAYOUT_BATTLE_CBATTLECOMMONENEMY_H

#include "Battle/BattleObject.h"

// A map monster: "Lv.level name", the monster's picture.
class CBattleCommonEnemy : public CBattleObject {
public:
    static CBattleCommonEnemy* create();
    ~CBattleCommonEnemy() override;
    void onEnter() override;
    void onExit() override;
    void onInit(const BattleInfo_RoleInfo& role) override;
};

#endif
