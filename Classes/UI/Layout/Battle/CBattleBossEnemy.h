#ifndef CLASSES_UI_LAYOUT_BATTLE_CBATTLEBOSSENEMY_H
#define CLASSES_UI_LAYOUT_BATTLE_CBATTLEBOSSENEMY_H

#include "Battle/BattleObject.h"

// An enemy of a boss, arena, team or city-war fight: "Lv.level name"; a monster's picture, or a player's head at half scale.
class CBattleBossEnemy : public CBattleObject {
public:
    static CBattleBossEnemy* create();
    ~CBattleBossEnemy() override;
    void onEnter() override;
    void onExit() override;
    void onInit(const BattleInfo_RoleInfo& role) override;
};

#endif
