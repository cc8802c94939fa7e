#ifndef CLASSES_UI_LAYOUT_BATTLE_CBATTLELEAD_H
#define CLASSES_UI_LAYOUT_BATTLE_CBATTLELEAD_H

#include "Battle/BattleObject.h"

// The player's own hero: "name Lv.level", portrait "head_<sex><race, two digits>.png".
class CBattleLead : public CBattleObject {
public:
    static CBattleLead* create();
    ~CBattleLead() override;
    void onEnter() override;
    void onExit() override;
    void onInit(const BattleInfo_RoleInfo& role) override;
};

#endif
