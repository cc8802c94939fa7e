#ifndef CLASSES_COMMON_RESBATTLEPARMETER_H
#define CLASSES_COMMON_RESBATTLEPARMETER_H

#include "Common/ResTableMap.h"

// One row of "BattleParameterConfig.txt": the constants that turn points into rates at a
// player level.
struct BATTLEPARMETER {
    // The player level.
    int id = 0;
    int notHurtRate = 0;
    int defenseValue = 0;
    int parryRate = 0;
    int parryValue = 0;
    int criticalRate = 0;
    int criticalValue = 0;
};

class CResBattleParmeter {
public:
    CResBattleParmeter();
    ~CResBattleParmeter();

    bool initRes();
    // Exact level only: null for a level without a row.
    const BATTLEPARMETER* getBattleParInfo(int level) const;

private:
    ResTableMap<int, BATTLEPARMETER> m_levels;
};

#endif
