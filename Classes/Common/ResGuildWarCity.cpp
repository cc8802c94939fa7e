#include "Common/ResGuildWarCity.h"

#include "Common/ResTableLoad.h"

CResGuildWarCity::CResGuildWarCity() = default;
CResGuildWarCity::~CResGuildWarCity() = default;

bool CResGuildWarCity::initRes()
{
    m_cities.clear();
    return LoadResTable("CityConfig.txt", [this](const CParserResFile& file, int row) {
        CITY_INFOR c;
        c.id = file.getIntValue(row, "id");
        c.name = file.getStringValue(row, "name");
        c.levelLimit = file.getIntValue(row, "levelLimit");
        const std::string rewards = file.getStringValue(row, "leaderReward") + "|" +
                                    file.getStringValue(row, "subLeaderReward") + "|" +
                                    file.getStringValue(row, "memberReward");
        parserRewardInforFromResource(rewards, c.rewardInfo);
        StoreRow(m_cities, c.id, std::move(c));
    });
}

const CITY_INFOR* CResGuildWarCity::getCityInfor(int id) const
{
    auto it = m_cities.find(id);
    return it == m_cities.end() ? nullptr : &it->second;
}
