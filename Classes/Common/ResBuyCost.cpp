/*
 * Loads the table of prices for each purchase number, keyed by that number, and returns a whole
 * row or one of its prices.
 */
#include "Common/ResBuyCost.h"

#include "Common/ResTableLoad.h"

CResBuyCost::CResBuyCost() = default;
CResBuyCost::~CResBuyCost() = default;

bool CResBuyCost::initRes()
{
    return LoadResMap("BuyCostConfig.txt", m_costs, [](const CParserResFile& file, int row, BUYCOSTINFOR& c) {
        c.id = file.getIntValue(row, "id");
        c.buyCouponCost = file.getIntValue(row, "buyCouponCost");
        c.fastBattlecost = file.getIntValue(row, "fastBattlecost");
        c.buyBossCost = file.getIntValue(row, "buyBossCost");
        return c.id;
    });
}

const BUYCOSTINFOR* CResBuyCost::getBuyCostInfor(int n) const
{
    auto it = m_costs.find(n);
    return it == m_costs.end() ? nullptr : &it->second;
}

// A purchase number without a row, such as 0 or one past the last row, gives 0, so a 0 can mean
// either a free purchase or no row.
int CResBuyCost::getFastBattlecostCount(int n) const
{
    const BUYCOSTINFOR* c = getBuyCostInfor(n);
    return c == nullptr ? 0 : c->fastBattlecost;
}

int CResBuyCost::getBuyBossCostCount(int n) const
{
    const BUYCOSTINFOR* c = getBuyCostInfor(n);
    return c == nullptr ? 0 : c->buyBossCost;
}
