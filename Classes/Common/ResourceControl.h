#ifndef CLASSES_COMMON_RESOURCECONTROL_H
#define CLASSES_COMMON_RESOURCECONTROL_H

#include "Common/ResActivity.h"
#include "Common/ResAlliance.h"
#include "Common/ResBattleParmeter.h"
#include "Common/ResBuff.h"
#include "Common/ResBuyCost.h"
#include "Common/ResDirtyWords.h"
#include "Common/ResEquipment.h"
#include "Common/ResErrorCodeConfig.h"
#include "Common/ResFesticalInfoConfig.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResGemstone.h"
#include "Common/ResGodly.h"
#include "Common/ResGuildWarCity.h"
#include "Common/ResItem.h"
#include "Common/ResJobDes.h"
#include "Common/ResMap.h"
#include "Common/ResMonster.h"
#include "Common/ResPet.h"
#include "Common/ResPlayerUpLevel.h"
#include "Common/ResProduct.h"
#include "Common/ResRandName.h"
#include "Common/ResSecJob.h"
#include "Common/ResSignContinously.h"
#include "Common/ResSkill.h"
#include "Common/ResSuitAttr.h"
#include "Common/ResTask.h"
#include "Common/ResTurnTable.h"
#include "Common/ResTurnTableRank.h"
#include "Common/ResVIP.h"

#include <array>

// The rule tables of the game, loaded once per launch. The game reaches the one registry
// through getInstance(); tests and benchmarks may make their own.
class CResourceControl {
public:
    // The table files in load order.
    static constexpr int kTableCount = 29;
    static const std::array<const char*, kTableCount>& tableFiles();

    // Made on first use and kept for the life of the process.
    static CResourceControl* getInstance();
    // Drops the instance: the next getInstance makes a fresh one, whose loadResource reads the
    // files as they stand then. For tests, which start each case from the files of their own
    // tree; nothing may hold a row of the old tables.
    static void purgeInstance();

    CResourceControl();
    ~CResourceControl();
    CResourceControl(const CResourceControl&) = delete;
    CResourceControl& operator=(const CResourceControl&) = delete;

    // Loads every table once; a missing or unreadable file leaves its table empty. Later calls
    // do nothing, so the tables keep the launch's files until the process ends.
    void loadResource();
    bool isLoaded() const { return m_loaded; }

    CResEquipment* getResEquipment() { return &m_equipment; }
    CResMap* getResMap() { return &m_map; }
    CResItem* getResItem() { return &m_item; }
    CResTask* getResTask() { return &m_task; }
    CResMonster* getResMonster() { return &m_monster; }
    CResPet* getResPet() { return &m_pet; }
    CResSkill* getResSkill() { return &m_skill; }
    CResJobDes* getResJobDes() { return &m_jobDes; }
    CResVIP* getResVIP() { return &m_vip; }
    CResPlayerUpLevel* getResPlayerUpLevel() { return &m_playerUpLevel; }
    CResBuff* getResBuff() { return &m_buff; }
    CResGodly* getResGodly() { return &m_godly; }
    CResRandName* getResRandName() { return &m_randName; }
    CResProduct* getResProduct() { return &m_product; }
    CResDirtyWords* getResDirtyWords() { return &m_dirtyWords; }
    CResSecJob* getResSecJob() { return &m_secJob; }
    CResGemstone* getResGemstone() { return &m_gemstone; }
    CResBuyCost* getResBuyCost() { return &m_buyCost; }
    CResBattleParmeter* getResBattlePar() { return &m_battlePar; }
    CResActivity* getResActivity() { return &m_activity; }
    CResSignContinously* getResSignContinously() { return &m_signContinously; }
    CResFestivalRewardConfig* getResFestivalReward() { return &m_festivalReward; }
    CResFesticalInfoConfig* getResFestivalInfo() { return &m_festivalInfo; }
    CResSuitAttr* getResSuitAttr() { return &m_suitAttr; }
    CResGuildWarCity* getResGuildWarCity() { return &m_guildWarCity; }
    CResErrorCodeConfig* getResErrorCode() { return &m_errorCode; }
    CResTurnTable* getResTurnTable() { return &m_turnTable; }
    CResTurnTableRank* getResTurnTableRank() { return &m_turnTableRank; }

private:
    static CResourceControl* m_pResourceControl;

    bool m_loaded = false;
    // Member order is load order.
    CResEquipment m_equipment;
    CResMap m_map;
    CResItem m_item;
    CResTask m_task;
    CResMonster m_monster;
    CResPet m_pet;
    CResSkill m_skill;
    CResJobDes m_jobDes;
    CResVIP m_vip;
    CResAlliance m_alliance;
    CResPlayerUpLevel m_playerUpLevel;
    CResBuff m_buff;
    CResGodly m_godly;
    CResRandName m_randName;
    CResProduct m_product;
    CResDirtyWords m_dirtyWords;
    CResSecJob m_secJob;
    CResGemstone m_gemstone;
    CResBuyCost m_buyCost;
    CResBattleParmeter m_battlePar;
    CResActivity m_activity;
    CResSignContinously m_signContinously;
    CResFestivalRewardConfig m_festivalReward;
    CResFesticalInfoConfig m_festivalInfo;
    CResSuitAttr m_suitAttr;
    CResGuildWarCity m_guildWarCity;
    CResErrorCodeConfig m_errorCode;
    CResTurnTable m_turnTable;
    CResTurnTableRank m_turnTableRank;
};

#endif
