#ifndef CLASSES_COMMON_DATASOURCE_DATACENTER_H
#define CLASSES_COMMON_DATASOURCE_DATACENTER_H

#include "BattleData.h"
#include "ChineseTextView.h"
#include "EquipData.h"
#include "FestivalInfoData.h"
#include "FriendsData.h"
#include "GuildData.h"
#include "JobPointData.h"
#include "PetData.h"
#include "PlayerData.h"
#include "PropsData.h"

// The client's copy of the signed-in player's server state: one store per feature, held by
// value and reached only through these accessors, which never return null. Created on first
// use and kept for the process. Main thread only.
class CDataCenter {
public:
    static CDataCenter* getInstance();

    EquipData* getEquipDataCenter() { return &m_equip; }
    CPlayerData* getPlayerDataCenter() { return &m_player; }
    BattleData* getBattleDataCenter() { return &m_battle; }
    CGuildData* getGuildData() { return &m_guild; }
    PropsData* getPropsDataCenter() { return &m_props; }
    CJobPointData* getJobPointData() { return &m_jobPoint; }
    CPetData* getPetViewData() { return &m_pet; }
    CFestivalInfoData* getFestivalData() { return &m_festival; }
    CFriendsData* getFriendsData() { return &m_friends; }
    ChineseTextView* getChineseCenter() { return &m_chinese; }

    // Log-off: each store's own clear, in member order. Sends no event.
    void clear();

private:
    CDataCenter() = default;

    static CDataCenter* m_pDataCenter;

    // Construction and clearing follow this order.
    EquipData m_equip;
    CPlayerData m_player;
    BattleData m_battle;
    CGuildData m_guild;
    PropsData m_props;
    CJobPointData m_jobPoint;
    CPetData m_pet;
    CFestivalInfoData m_festival;
    CFriendsData m_friends;
    ChineseTextView m_chinese;
};

#endif
