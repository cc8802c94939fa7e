#ifndef CLASSES_COMMON_RESTURNTABLERANK_H
#define CLASSES_COMMON_RESTURNTABLERANK_H

#include "Common/ResTableMap.h"

#include <string>
#include <vector>

// A reward of a lucky-wheel ranking band: kind (first number / 10000), id and amount.
struct TURNTABLE_RANKREWARD_INFOR {
    int type = 0;
    int id = 0;
    int count = 0;
};

// One row of "TurnTableRankRewardConfig.txt": the prizes of a band, keyed by its first rank.
struct TURNTABLE_RANKINFOR {
    int id = 0;
    // The cell as written.
    std::string reward;
    std::vector<TURNTABLE_RANKREWARD_INFOR> rewardInfors;
};

class CResTurnTableRank {
public:
    CResTurnTableRank();
    ~CResTurnTableRank();

    bool initRes();
    const TURNTABLE_RANKINFOR* getTurntableRank(int id) const;

    // Replaces out with the "|"-separated triples of text; entries of fewer than three
    // numbers are skipped, numbers past the third ignored.
    static void stringToRewardInfor(const std::string& text, std::vector<TURNTABLE_RANKREWARD_INFOR>& out);

private:
    ResTableMap<int, TURNTABLE_RANKINFOR> m_bands;
};

#endif
