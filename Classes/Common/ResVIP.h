#ifndef CLASSES_COMMON_RESVIP_H
#define CLASSES_COMMON_RESVIP_H

#include "Common/ResTableMap.h"

// One row of "VipConfig.txt": the privileges of a VIP level.
struct VIPINFOR {
    int id = 0;
    int fastBattleCount = 0;
    int bossCount = 0;
    int buySilverCount = 0;
    int advancedShop = 0;
    int payRmb = 0;
    int buyCouponCount = 0;
    int encouraged = 0;
    int automaticWar = 0;
    int sweepBOSS = 0;
    int growthPlan = 0;
    int backpackExpansion = 0;
};

// VIP levels by "id". The getters answer 0 for a level without a row.
class CResVIP {
public:
    CResVIP();
    ~CResVIP();

    bool initRes();
    int getVipLevelCount() const;
    const VIPINFOR* getVipInfor(int level) const;
    int getBuySilverCount(int level) const;
    // The level's buyCouponCount: paid coupon draws per day.
    int getBuyPrizeCount(int level) const;
    int getPayRmb(int level) const;
    int getEncouraged(int level) const;
    int getBackpackExpansion(int level) const;

private:
    ResTableMap<int, VIPINFOR> m_levels;
};

#endif
