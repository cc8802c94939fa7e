#ifndef CLASSES_COMMON_RESSUITATTR_H
#define CLASSES_COMMON_RESSUITATTR_H

#include "Common/ResCommonFunc.h"
#include "Common/ResTableMap.h"

#include <string>
#include <vector>

// One row of "SuitAttrConfig.txt": a suit's name and its bonuses by pieces worn.
struct SUITATTRINFO {
    int id = 0;
    std::string equipmentName;
    int suitId = 0;
    std::string suitEffectId;
    std::vector<REWARD_INFOR_D> equipmentEffect2;
    std::vector<REWARD_INFOR_D> equipmentEffect4;
    std::vector<REWARD_INFOR_D> equipmentEffect6;
    std::vector<REWARD_INFOR_D> equipmentEffect8;
    std::vector<REWARD_INFOR_D> equipmentEffect10;
};

// Suit bonuses by suit id (the isSuit of an equipment row).
class CResSuitAttr {
public:
    CResSuitAttr();
    ~CResSuitAttr();

    bool initRes();
    const SUITATTRINFO* getSuitAttrInforById(int id) const;

private:
    ResTableMap<int, SUITATTRINFO> m_suits;
};

#endif
