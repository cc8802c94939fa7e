#ifndef CLASSES_COMMON_RESGUILDWARCITY_H
#define CLASSES_COMMON_RESGUILDWARCITY_H

#include "Common/ResCommonFunc.h"
#include "Common/ResTableMap.h"

#include <string>
#include <vector>

// One row of "CityConfig.txt": a city of the guild city war.
struct CITY_INFOR {
    int id = 0;
    std::string name;
    int levelLimit = 0;
    // Leader, vice-leader and member rewards read as one list: an empty leader cell moves
    // the others forward.
    std::vector<REWARD_INFOR> rewardInfo;
};

// Cities by id.
class CResGuildWarCity {
public:
    CResGuildWarCity();
    ~CResGuildWarCity();

    bool initRes();
    const CITY_INFOR* getCityInfor(int id) const;

private:
    ResTableMap<int, CITY_INFOR> m_cities;
};

#endif
