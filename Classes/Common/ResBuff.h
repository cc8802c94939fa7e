/*
 * Declares the buff record read from the buff table and the class that keeps those records by id
 * for lookup.
 */
#ifndef CLASSES_COMMON_RESBUFF_H
#define CLASSES_COMMON_RESBUFF_H

#include "Common/ResTableMap.h"

#include <string>

// One row of "BuffConfig.txt".
struct Buff_Info {
    int id = 0;
    int bufftype = 0;
    std::string describe;
    std::string name;
};

class CResBuff {
public:
    CResBuff();
    ~CResBuff();

    bool initRes();
    const Buff_Info* getBuffInfo(int id) const;

private:
    ResTableMap<int, Buff_Info> m_buffs;
};

#endif
