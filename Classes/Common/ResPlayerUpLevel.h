#ifndef CLASSES_COMMON_RESPLAYERUPLEVEL_H
#define CLASSES_COMMON_RESPLAYERUPLEVEL_H

#include "Common/ResTableMap.h"

// "PlayerUpLevelConfig.txt": the experience of each player level.
class CResPlayerUpLevel {
public:
    CResPlayerUpLevel();
    ~CResPlayerUpLevel();

    bool initRes();
    // The highest player level: the number of distinct levels + 1 (1 for an empty table).
    int getMaxLevel() const;
    // Level -> exp; read by the checks and the probe.
    const ResTableMap<int, int>& getLevelExpMap() const { return m_levels; }

private:
    ResTableMap<int, int> m_levels;
};

#endif
