#ifndef CLASSES_COMMON_RESBUYCOST_H
#define CLASSES_COMMON_RESBUYCOST_H

#include "Common/ResTableMap.h"

// One row of "BuyCostConfig.txt": the prices of the n-th purchase of a day (n from 1).
struct BUYCOSTINFOR {
    int id = 0;
    int buyCouponCost = 0;
    int fastBattlecost = 0;
    int buyBossCost = 0;
};

// Exact purchase numbers only: past the last row the prices are 0, not the last row's.
class CResBuyCost {
public:
    CResBuyCost();
    ~CResBuyCost();

    bool initRes();
    const BUYCOSTINFOR* getBuyCostInfor(int n) const;
    int getFastBattlecostCount(int n) const;
    int getBuyBossCostCount(int n) const;

private:
    ResTableMap<int, BUYCOSTINFOR> m_costs;
};

#endif
