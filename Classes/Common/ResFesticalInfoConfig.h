#ifndef CLASSES_COMMON_RESFESTICALINFOCONFIG_H
#define CLASSES_COMMON_RESFESTICALINFOCONFIG_H

#include "Common/ResCommonFunc.h"
#include "Common/ResTableMap.h"

#include <string>
#include <vector>

// One row of "FestivalInfoConfig.txt".
struct FESTIVALINFO {
    int id = 0;
    std::string name;
    // Any non-zero number.
    bool isPay = false;
    std::string startTime;
    std::string endTime;
    std::string buffPicture;
    std::string picture;
    // Bonus pairs; the pair's id picks the icon.
    std::vector<REWARD_INFOR_D> rewardInfo;
};

// Festivals by id.
class CResFesticalInfoConfig {
public:
    CResFesticalInfoConfig();
    ~CResFesticalInfoConfig();

    bool initRes();
    const FESTIVALINFO* getFestivalInforById(int id) const;

private:
    ResTableMap<int, FESTIVALINFO> m_festivals;
};

#endif
