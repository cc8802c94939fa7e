#include "Common/ResourceControl.h"

CResourceControl* CResourceControl::m_pResourceControl = nullptr;

const std::array<const char*, CResourceControl::kTableCount>& CResourceControl::tableFiles()
{
    static const std::array<const char*, kTableCount> files = {
        "EquipConfig.txt",
        "MapConfig.txt",
        "ItemConfig.txt",
        "TaskConfig.txt",
        "MonsterConfig.txt",
        "PetConfig.txt",
        "SkillViewConfig.txt",
        "JobDesConfig.txt",
        "VipConfig.txt",
        "AllianceConfig.txt",
        "PlayerUpLevelConfig.txt",
        "BuffConfig.txt",
        "GodlyConfig.txt",
        "RankNameConfig.txt",
        "PayProductConfig.txt",
        "DictionaryConfig.txt",
        "SecondaryJobConfig.txt",
        "GemstoneConfig.txt",
        "BuyCostConfig.txt",
        "BattleParameterConfig.txt",
        "ActivityRewardsConfig.txt",
        "SevenSignConfig.txt",
        "FestivalRewardConfig.txt",
        "FestivalInfoConfig.txt",
        "SuitAttrConfig.txt",
        "CityConfig.txt",
        "ErrorCodeConfig.txt",
        "TurnTableConfig.txt",
        "TurnTableRankRewardConfig.txt",
    };
    return files;
}

CResourceControl* CResourceControl::getInstance()
{
    // Never destroyed: pages may reach a table until the process ends.
    if (m_pResourceControl == nullptr) {
        m_pResourceControl = new CResourceControl();
    }
    return m_pResourceControl;
}

void CResourceControl::purgeInstance()
{
    CResourceControl* dying = m_pResourceControl;
    m_pResourceControl = nullptr;
    delete dying;
}

CResourceControl::CResourceControl() = default;
CResourceControl::~CResourceControl() = default;

void CResourceControl::loadResource()
{
    if (m_loaded) {
        return;
    }
    // Each failure leaves its table empty and the loading goes on.
    m_equipment.initRes();
    m_map.initRes();
    m_item.initRes();
    m_task.initRes();
    m_monster.initRes();
    m_pet.initRes();
    m_skill.initRes();
    m_jobDes.initRes();
    m_vip.initRes();
    m_alliance.initRes();
    m_playerUpLevel.initRes();
    m_buff.initRes();
    m_godly.initRes();
    m_randName.initRes();
    m_product.initRes();
    m_dirtyWords.initRes();
    m_secJob.initRes();
    m_gemstone.initRes();
    m_buyCost.initRes();
    m_battlePar.initRes();
    m_activity.initRes();
    m_signContinously.initRes();
    m_festivalReward.initRes();
    m_festivalInfo.initRes();
    m_suitAttr.initRes();
    m_guildWarCity.initRes();
    m_errorCode.initRes();
    m_turnTable.initRes();
    m_turnTableRank.initRes();
    m_loaded = true;
}
