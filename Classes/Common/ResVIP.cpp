/*
 * Loads VipConfig.txt into VIP levels keyed by id. It answers the level count, a level's whole
 * record, or a single privilege. Each single getter goes through getVipInfor and answers 0 for a
 * level without a row, so a caller cannot tell a missing level from a configured zero.
 */
#include "Common/ResVIP.h"

#include "Common/ResTableLoad.h"

CResVIP::CResVIP() = default;
CResVIP::~CResVIP() = default;

bool CResVIP::initRes()
{
    // All twelve columns are read into the record. The id is returned as the key, so a repeated id
    // keeps the later row.
    return LoadResMap("VipConfig.txt", m_levels, [](const CParserResFile& file, int row, VIPINFOR& v) {
        v.id = file.getIntValue(row, "id");
        v.fastBattleCount = file.getIntValue(row, "fastBattleCount");
        v.bossCount = file.getIntValue(row, "bossCount");
        v.buySilverCount = file.getIntValue(row, "buySilverCount");
        v.advancedShop = file.getIntValue(row, "advancedShop");
        v.payRmb = file.getIntValue(row, "payRmb");
        v.buyCouponCount = file.getIntValue(row, "buyCouponCount");
        v.encouraged = file.getIntValue(row, "encouraged");
        v.automaticWar = file.getIntValue(row, "automaticWar");
        v.sweepBOSS = file.getIntValue(row, "sweepBOSS");
        v.growthPlan = file.getIntValue(row, "growthPlan");
        v.backpackExpansion = file.getIntValue(row, "backpackExpansion");
        return v.id;
    });
}

int CResVIP::getVipLevelCount() const
{
    // This counts distinct ids, so level ids need not run from 0 to count - 1.
    return static_cast<int>(m_levels.size());
}

const VIPINFOR* CResVIP::getVipInfor(int level) const
{
    auto it = m_levels.find(level);
    return it == m_levels.end() ? nullptr : &it->second;
}

int CResVIP::getBuySilverCount(int level) const
{
    const VIPINFOR* v = getVipInfor(level);
    return v == nullptr ? 0 : v->buySilverCount;
}

int CResVIP::getBuyPrizeCount(int level) const
{
    const VIPINFOR* v = getVipInfor(level);
    // The coupon getter reads buyCouponCount: a level whose row holds 5 gives 5.
    return v == nullptr ? 0 : v->buyCouponCount;
}

int CResVIP::getPayRmb(int level) const
{
    const VIPINFOR* v = getVipInfor(level);
    return v == nullptr ? 0 : v->payRmb;
}

int CResVIP::getEncouraged(int level) const
{
    const VIPINFOR* v = getVipInfor(level);
    return v == nullptr ? 0 : v->encouraged;
}

int CResVIP::getBackpackExpansion(int level) const
{
    const VIPINFOR* v = getVipInfor(level);
    return v == nullptr ? 0 : v->backpackExpansion;
}
