#ifndef CLASSES_COMMON_RESRANDNAME_H
#define CLASSES_COMMON_RESRANDNAME_H

#include "Common/ResTableMap.h"

#include <string>

// The role-name fragments of "RankNameConfig.txt" by id; position i is the fragment of id i + 1.
// A page drawing a random name from an empty table must form an empty name: there is nothing
// to draw a position from.
class CResRandName {
public:
    CResRandName();
    ~CResRandName();

    bool initRes();
    // The fragment whose id is position + 1; "" when there is none.
    std::string getName(int position) const;
    int getNameCount() const;
    // Every fragment by id, for the checks and the probe.
    const ResTableMap<int, std::string>& getNameMap() const { return m_names; }

private:
    ResTableMap<int, std::string> m_names;
};

#endif
