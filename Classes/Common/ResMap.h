#ifndef CLASSES_COMMON_RESMAP_H
#define CLASSES_COMMON_RESMAP_H

#include "Common/ResTableMap.h"

#include <string>

// One row of "MapConfig.txt". The list-like cells stay text: fights show the server's drops.
struct ST_MapInfo {
    int id = 0;
    int bossId = 0;
    int nextMapId = 0;
    std::string monsterIds;
    std::string countWeight;
    std::string dropItems;
    std::string bossDropItems;
    int maxBattleLevel = 0;
    int maxFightTimes = 0;
    int coinDrop = 0;
    int expDrop = 0;
    std::string mapName;
    std::string monsterLevel;
};

class CResMap {
public:
    CResMap();
    ~CResMap();

    bool initRes();
    const ST_MapInfo* getMapInfo(int id) const;

private:
    ResTableMap<int, ST_MapInfo> m_maps;
};

#endif
