#ifndef CLASSES_COMMON_RESACTIVITY_H
#define CLASSES_COMMON_RESACTIVITY_H

#include "Common/ResCommonFunc.h"

#include <map>
#include <vector>

// One row of "ActivityRewardsConfig.txt": a reward step of an activity panel. The row's
// "type" selects its list and is not kept in the record.
struct ACTIVITY_INFOR {
    int id = 0;
    int limit = 0;
    std::vector<REWARD_INFOR> rewardInfo;
    int price = 0;
};

// Reward steps by activity type, each type's steps in file order (equal ids all kept).
class CResActivity {
public:
    CResActivity();
    ~CResActivity();

    bool initRes();
    int getActivityCount(int type) const;
    // Null for a type without steps or an index outside 0 to count - 1.
    const ACTIVITY_INFOR* getActivityInforByIndex(int type, int index) const;
    // The first step of the type with this id, or null.
    const ACTIVITY_INFOR* getActivityInforById(int type, int id) const;
    // The id of the last step of the type whose limit equals limit; 0 when none.
    int getActivityInforByLimit(int type, int limit) const;
    // The number of steps of the type whose limit is at most value.
    int getActivityCountByLimit(int type, int value) const;

private:
    const std::vector<ACTIVITY_INFOR>* steps(int type) const;

    std::map<int, std::vector<ACTIVITY_INFOR>> m_types;
};

#endif
