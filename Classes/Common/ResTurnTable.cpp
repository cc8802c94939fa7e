/*
 * Loads TurnTableConfig.txt into wheel slots keyed by id. Each reward cell is kept as written and
 * also split into a single reward.
 */
#include "Common/ResTurnTable.h"

#include "Common/CommonFunc.h"
#include "Common/ResTableLoad.h"

#include <vector>

CResTurnTable::CResTurnTable() = default;
CResTurnTable::~CResTurnTable() = default;

void CResTurnTable::stringToRewardInfor(const std::string& text, TURNTABLE_REWARD_INFOR& out)
{
    std::vector<std::string> parts;
    SplitString(text, "_", parts);
    // An index past the split parts reads 0, so "" gives 0 for type, id and count.
    auto part = [&parts](size_t i) { return i < parts.size() ? CParserResFile::parseInt(parts[i]) : 0; };
    // The first number is divided by 10000 with integer division, so "30005_7_2" gives type 3, id
    // 7 and count 2.
    out.type = part(0) / 10000;
    out.id = part(1);
    out.count = part(2);
}

bool CResTurnTable::initRes()
{
    return LoadResMap("TurnTableConfig.txt", m_slots, [](const CParserResFile& file, int row, TURNTABLE_INFOR& t) {
        t.id = file.getIntValue(row, "id");
        file.getStringValue(row, "reward", t.reward);
        stringToRewardInfor(t.reward, t.rewardInfor);
        return t.id;
    });
}

const TURNTABLE_INFOR* CResTurnTable::getTurntable(int id) const
{
    auto it = m_slots.find(id);
    return it == m_slots.end() ? nullptr : &it->second;
}
