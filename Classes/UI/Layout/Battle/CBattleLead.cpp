/*
 * Implements the four fighter views: lead, mercenary, map monster and boss enemy, each built from
 * a layout. Every onInit first calls the base onInit. It then reads name, level and role type
 * through the getters, writes the head label and picks a portrait from the role.
 */
#include "Battle/CBattleLead.h"

#include "Battle/BattleLeadMercenary.h"
#include "Battle/CBattleBossEnemy.h"
#include "Battle/CBattleCommonEnemy.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

namespace {
// Builds the file name from sex and race, with race padded to two digits: sex 1 and race 3 give
// "head_103.png".
std::string headPicture(const BattleInfo_RoleInfo& role)
{
    return FormatString("head_%d%02d.png", role.sex(), role.race());
}
} // namespace

CBattleLead* CBattleLead::create()
{
    return createLayoutNode<CBattleLead>();
}
CBattleLead::~CBattleLead() = default;
void CBattleLead::onEnter()
{
    CBattleObject::onEnter();
}
void CBattleLead::onExit()
{
    CBattleObject::onExit();
}
void CBattleLead::onInit(const BattleInfo_RoleInfo& role)
{
    CBattleObject::onInit(role);
    // Name first, then level, for example "Hero Lv.12".
    showNameInHead(FormatString("%s Lv.%d", getName().c_str(), getLevel()));
    setPortrait(headPicture(role));
}

CBattleLeadMercenary* CBattleLeadMercenary::create()
{
    return createLayoutNode<CBattleLeadMercenary>();
}
CBattleLeadMercenary::~CBattleLeadMercenary() = default;
void CBattleLeadMercenary::onEnter()
{
    CBattleObject::onEnter();
}
void CBattleLeadMercenary::onExit()
{
    CBattleObject::onExit();
}
void CBattleLeadMercenary::onInit(const BattleInfo_RoleInfo& role)
{
    CBattleObject::onInit(role);
    showNameInHead(FormatString("%s Lv.%d", getName().c_str(), getLevel()));
    // The pet table is looked up with the role's race field. An id it does not know leaves the
    // portrait unset.
    if (const Pet_Info* pet = CResourceControl::getInstance()->getResPet()->getPetInfo(role.race())) {
        setTablePortrait(pet->picture);
    }
}

CBattleCommonEnemy* CBattleCommonEnemy::create()
{
    return createLayoutNode<CBattleCommonEnemy>();
}
CBattleCommonEnemy::~CBattleCommonEnemy() = default;
void CBattleCommonEnemy::onEnter()
{
    CBattleObject::onEnter();
}
void CBattleCommonEnemy::onExit()
{
    CBattleObject::onExit();
}
void CBattleCommonEnemy::onInit(const BattleInfo_RoleInfo& role)
{
    CBattleObject::onInit(role);
    // Level comes first, the reverse of the lead: "Lv.12 Wolf".
    showNameInHead(FormatString("Lv.%d %s", getLevel(), getName().c_str()));
    if (const MONSTER_INFOR* monster =
            CResourceControl::getInstance()->getResMonster()->getMonster(role.monsterbaseid())) {
        setTablePortrait(monster->picture);
    }
}

CBattleBossEnemy* CBattleBossEnemy::create()
{
    return createLayoutNode<CBattleBossEnemy>();
}
CBattleBossEnemy::~CBattleBossEnemy() = default;
void CBattleBossEnemy::onEnter()
{
    CBattleObject::onEnter();
}
void CBattleBossEnemy::onExit()
{
    CBattleObject::onExit();
}
void CBattleBossEnemy::onInit(const BattleInfo_RoleInfo& role)
{
    CBattleObject::onInit(role);
    showNameInHead(FormatString("Lv.%d %s", getLevel(), getName().c_str()));
    // Type 3 takes a monster picture by base id, and type 1 takes a player head at half scale. Any
    // other type gets no portrait.
    if (getRoleType() == 3) {
        if (const MONSTER_INFOR* monster =
                CResourceControl::getInstance()->getResMonster()->getMonster(role.monsterbaseid())) {
            setTablePortrait(monster->picture);
        }
    } else if (getRoleType() == 1) {
        setPortrait(headPicture(role));
        setPortraitScale(0.5f);
    }
}
