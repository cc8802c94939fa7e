#ifndef CLASSES_COMMON_RESTURNTABLE_H
#define CLASSES_COMMON_RESTURNTABLE_H

#include "Common/ResTableMap.h"

#include <string>

// A lucky-wheel reward: kind (the cell's first number / 10000), id and amount.
struct TURNTABLE_REWARD_INFOR {
    int type = 0;
    int id = 0;
    int count = 0;
};

// One row of "TurnTableConfig.txt": the prize of a wheel slot (1 for the first).
struct TURNTABLE_INFOR {
    int id = 0;
    // The cell as written.
    std::string reward;
    TURNTABLE_REWARD_INFOR rewardInfor;
};

class CResTurnTable {
public:
    CResTurnTable();
    ~CResTurnTable();

    bool initRes();
    const TURNTABLE_INFOR* getTurntable(int id) const;

    // The cell holds one reward, not a "|" list: its "_"-separated numbers are read whole.
    // Missing numbers read 0 (the slot is still shown); numbers past the third are ignored.
    static void stringToRewardInfor(const std::string& text, TURNTABLE_REWARD_INFOR& out);

private:
    ResTableMap<int, TURNTABLE_INFOR> m_slots;
};

#endif
