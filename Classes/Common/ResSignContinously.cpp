#include "Common/ResSignContinously.h"

#include "Common/ResTableLoad.h"

CResSignContinously::CResSignContinously() = default;
CResSignContinously::~CResSignContinously() = default;

bool CResSignContinously::initRes()
{
    m_days.clear();
    return LoadResTable("SevenSignConfig.txt", [this](const CParserResFile& file, int row) {
        const int id = file.getIntValue(row, "id");
        std::vector<REWARD_INFOR> rewards;
        parserRewardInforFromResource(file.getStringValue(row, "rewardInfo"), rewards);
        StoreRow(m_days, id, std::move(rewards));
    });
}

int CResSignContinously::getSignCount() const
{
    return static_cast<int>(m_days.size());
}

const std::vector<REWARD_INFOR>* CResSignContinously::getRewardInfor(int day) const
{
    auto it = m_days.find(day);
    return it == m_days.end() ? nullptr : &it->second;
}
