#ifndef CLASSES_COMMON_RESGEMSTONE_H
#define CLASSES_COMMON_RESGEMSTONE_H

#include "Common/ResTableMap.h"

// One row of "GemstoneConfig.txt": a gem level and its upgrade costs.
struct GEMSTONE {
    // Also the gem's item id.
    int id = 0;
    int level = 0;
    int property = 0;
    int value = 0;
    int goldExpend = 0;
    int gemstoneExpend = 0;
    int luckyValue = 0;
};

class CResGemstone {
public:
    CResGemstone();
    ~CResGemstone();

    bool initRes();
    const GEMSTONE* getGemStoneInfo(int id) const;

private:
    ResTableMap<int, GEMSTONE> m_gems;
};

#endif
