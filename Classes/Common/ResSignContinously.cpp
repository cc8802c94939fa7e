/*
 * Loads SevenSignConfig.txt into reward lists keyed by day id, then answers the number of days and
 * each day's list.
 */
#include "Common/ResSignContinously.h"

#include "Common/ResTableLoad.h"

CResSignContinously::CResSignContinously() = default;
CResSignContinously::~CResSignContinously() = default;

bool CResSignContinously::initRes()
{
    return LoadResMap("SevenSignConfig.txt", m_days,
                      [](const CParserResFile& file, int row, std::vector<REWARD_INFOR>& rewards) {
                          const int id = file.getIntValue(row, "id");
                          // The rewardInfo cell is parsed by the shared reward reader directly
                          // into the row's record.
                          parserRewardInforFromResource(file.getStringValue(row, "rewardInfo"), rewards);
                          return id;
                      });
}

int CResSignContinously::getSignCount() const
{
    return static_cast<int>(m_days.size());
}

const std::vector<REWARD_INFOR>* CResSignContinously::getRewardInfor(int day) const
{
    auto it = m_days.find(day);
    // Null for a day that has no row.
    return it == m_days.end() ? nullptr : &it->second;
}
