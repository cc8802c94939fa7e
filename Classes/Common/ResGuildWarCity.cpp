/*
 * Loads guild-war city rows into a map keyed by id, merging three reward cells into one reward
 * list, and returns a city by id or null.
 */
#include "Common/ResGuildWarCity.h"

#include "Common/ResTableLoad.h"

CResGuildWarCity::CResGuildWarCity() = default;
CResGuildWarCity::~CResGuildWarCity() = default;

bool CResGuildWarCity::initRes()
{
    return LoadResMap("CityConfig.txt", m_cities, [](const CParserResFile& file, int row, CITY_INFOR& c) {
        c.id = file.getIntValue(row, "id");
        file.getStringValue(row, "name", c.name);
        c.levelLimit = file.getIntValue(row, "levelLimit");
        // The '|' joins let one parse fill rewardInfo with leader, vice-leader and member entries
        // in that order.
        const std::string rewards = file.getStringValue(row, "leaderReward") + "|" +
                                    file.getStringValue(row, "subLeaderReward") + "|" +
                                    file.getStringValue(row, "memberReward");
        parserRewardInforFromResource(rewards, c.rewardInfo);
        return c.id;
    });
}

const CITY_INFOR* CResGuildWarCity::getCityInfor(int id) const
{
    auto it = m_cities.find(id);
    return it == m_cities.end() ? nullptr : &it->second;
}
