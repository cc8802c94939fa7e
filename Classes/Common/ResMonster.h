/*
 * Holds the rows of MonsterConfig.txt in a ResTableMap with an int key, filled by initRes and read
 * through getMonster(id).
 */
#ifndef CLASSES_COMMON_RESMONSTER_H
#define CLASSES_COMMON_RESMONSTER_H

#include "Common/ResTableMap.h"

#include <string>

// One row of "MonsterConfig.txt".
struct MONSTER_INFOR {
    int id = 0;
    std::string name;
    std::string picture;
};

class CResMonster {
public:
    CResMonster();
    ~CResMonster();

    bool initRes();
    const MONSTER_INFOR* getMonster(int id) const;

private:
    ResTableMap<int, MONSTER_INFOR> m_monsters;
};

#endif
