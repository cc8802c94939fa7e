#ifndef CLASSES_COMMON_RESPET_H
#define CLASSES_COMMON_RESPET_H

#include "Common/ResTableMap.h"

#include <string>

// One row of "PetConfig.txt": a hireable mercenary.
struct Pet_Info {
    int id = 0;
    int level = 0;
    int race = 0;
    int property = 0;
    std::string name;
    std::string picture;
    // A baseId of the skill table.
    int skillID = 0;
};

class CResPet {
public:
    CResPet();
    ~CResPet();

    bool initRes();
    const Pet_Info* getPetInfo(int id) const;
    // The number of distinct mercenary ids.
    int getPetmapSize() const;

private:
    ResTableMap<int, Pet_Info> m_pets;
};

#endif
