#ifndef CLASSES_COMMON_RESSIGNCONTINOUSLY_H
#define CLASSES_COMMON_RESSIGNCONTINOUSLY_H

#include "Common/ResCommonFunc.h"
#include "Common/ResTableMap.h"

#include <vector>

// "SevenSignConfig.txt": the rewards of each sign-in day (1 for the first).
class CResSignContinously {
public:
    CResSignContinously();
    ~CResSignContinously();

    bool initRes();
    int getSignCount() const;
    // Null for a day without a row.
    const std::vector<REWARD_INFOR>* getRewardInfor(int day) const;

private:
    ResTableMap<int, std::vector<REWARD_INFOR>> m_days;
};

#endif
