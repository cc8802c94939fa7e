/*
 * Each reply replaces the whole id-to-base-id map, so an id absent from the newest reply reads as
 * 0 afterwards.
 */
#include "PetData.h"

#include <algorithm>

void CPetData::savePetViewInfo(OPPetInfoRet& reply)
{
    m_baseIds.clear();
    const int pairs = std::min(reply.petid_size(), reply.petbaseid_size());
    for (int i = 0; i < pairs; ++i) {
        m_baseIds.emplace(reply.petid(i), reply.petbaseid(i));
    }
}

int CPetData::getPetBaseID(long long id) const
{
    auto it = m_baseIds.find(id);
    return it == m_baseIds.end() ? 0 : it->second;
}
