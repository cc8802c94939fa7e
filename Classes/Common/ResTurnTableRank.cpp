/*
 * Loads TurnTableRankRewardConfig.txt into ranking bands keyed by id. Each reward cell is kept as
 * written and converted into a list of rank rewards.
 */
#include "Common/ResTurnTableRank.h"

#include "Common/ResCommonFunc.h"
#include "Common/ResTableLoad.h"

CResTurnTableRank::CResTurnTableRank() = default;
CResTurnTableRank::~CResTurnTableRank() = default;

void CResTurnTableRank::stringToRewardInfor(const std::string& text, std::vector<TURNTABLE_RANKREWARD_INFOR>& out)
{
    // The cell reader's rule, into this record type.
    std::vector<REWARD_INFOR> rewards;
    parserRewardInforFromResource(text, rewards);
    // out is cleared only after parsing and reserved to the parsed count, so the copy loop
    // allocates once.
    out.clear();
    out.reserve(rewards.size());
    for (const REWARD_INFOR& r : rewards) {
        // Type, id and count are copied exactly as the shared reader produced them.
        out.push_back(TURNTABLE_RANKREWARD_INFOR{r.type, r.id, r.count});
    }
}

bool CResTurnTableRank::initRes()
{
    return LoadResMap("TurnTableRankRewardConfig.txt", m_bands,
                      [](const CParserResFile& file, int row, TURNTABLE_RANKINFOR& t) {
                          t.id = file.getIntValue(row, "id");
                          file.getStringValue(row, "reward", t.reward);
                          // This runs after t.reward is filled, so the list and the text come from
                          // the same cell.
                          stringToRewardInfor(t.reward, t.rewardInfors);
                          return t.id;
                      });
}

const TURNTABLE_RANKINFOR* CResTurnTableRank::getTurntableRank(int id) const
{
    auto it = m_bands.find(id);
    return it == m_bands.end() ? nullptr : &it->second;
}
