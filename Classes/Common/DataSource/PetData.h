#ifndef CLASSES_COMMON_DATASOURCE_PETDATA_H
#define CLASSES_COMMON_DATASOURCE_PETDATA_H

#include "Pet.pb.h"

#include <cstdint>
#include <map>

// Mercenary ids to their base ids, from the login chain's mercenary-info reply. Main thread
// only; sends no events. Survives log-off until the next login replaces it.
class CPetData {
public:
    // Pairs the two lists by position up to the shorter one; a repeated id keeps its first
    // base id.
    void savePetViewInfo(OPPetInfoRet& reply);
    // 0 for an id the map does not hold.
    int getPetBaseID(long long id) const;
    // Nothing: the map stays until the next login.
    void clear() {}

private:
    std::map<int64_t, int32_t> m_baseIds;
};

#endif
