#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLELEADMERCENARY_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLELEADMERCENARY_H

#include "Battle/BattleObject.h"

// An own mercenary: "name Lv.level", the picture of the mercenary whose id is the role's race.
class CBattleLeadMercenary : public CBattleObject {
public:
    static CBattleLeadMercenary* create();
    ~CBattleLeadMercenary() override;
    void onEnter() override;
    void onExit() override;
    void onInit(const BattleInfo_RoleInfo& role) override;
};

#endif
