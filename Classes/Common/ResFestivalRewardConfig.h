#ifndef CLASSES_COMMON_RESFESTIVALREWARDCONFIG_H
#define CLASSES_COMMON_RESFESTIVALREWARDCONFIG_H

#include "Common/ResCommonFunc.h"

#include <map>
#include <vector>

// One row of "FestivalRewardConfig.txt": a reward step of a festival.
struct FESTIVALREWARD {
    int id = 0;
    // The festival id; the group key.
    int itemid = 0;
    int limit = 0;
    std::vector<REWARD_INFOR> rewardInfo;
};

// Reward steps by festival ("itemid"), each festival's steps in file order.
class CResFestivalRewardConfig {
public:
    CResFestivalRewardConfig();
    ~CResFestivalRewardConfig();

    bool initRes();
    int getFestivalRewardByIdCount(int festivalId) const;
    // Null for a festival without steps or an index outside 0 to count - 1.
    const FESTIVALREWARD* getFestivalInforByIndex(int festivalId, int index) const;
    // The first step of the festival with this id, or null.
    const FESTIVALREWARD* getFestivalInforById(int festivalId, int id) const;

private:
    const std::vector<FESTIVALREWARD>* steps(int festivalId) const;

    std::map<int, std::vector<FESTIVALREWARD>> m_festivals;
};

#endif
