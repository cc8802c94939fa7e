#ifndef CLASSES_COMMON_RESALLIANCE_H
#define CLASSES_COMMON_RESALLIANCE_H

#include "Common/ResTableMap.h"

#include <cstdint>

// One row of "AllianceConfig.txt".
struct ALLIANCE_INFOR {
    // The cell's 32-bit value widened with its sign.
    int64_t id = 0;
    int signSivler = 0;
    int signConversion = 0;
};

// A guild table that is loaded with the others and read by no page.
class CResAlliance {
public:
    CResAlliance();
    ~CResAlliance();

    bool initRes();
    // The records, for the checks and the probe.
    const ResTableMap<int64_t, ALLIANCE_INFOR>& getAllianceMap() const { return m_alliances; }

private:
    ResTableMap<int64_t, ALLIANCE_INFOR> m_alliances;
};

#endif
