/*
 * Loads PetConfig.txt into a ResTableMap keyed by each row's id, then answers lookups by id and
 * the count of distinct ids.
 */
#include "Common/ResPet.h"

#include "Common/ResTableLoad.h"

CResPet::CResPet() = default;
CResPet::~CResPet() = default;

bool CResPet::initRes()
{
    return LoadResMap("PetConfig.txt", m_pets, [](const CParserResFile& file, int row, Pet_Info& p) {
        p.id = file.getIntValue(row, "id");
        p.level = file.getIntValue(row, "level");
        p.race = file.getIntValue(row, "race");
        p.property = file.getIntValue(row, "property");
        file.getStringValue(row, "name", p.name);
        file.getStringValue(row, "picture", p.picture);
        p.skillID = file.getIntValue(row, "skillID");
        // The returned id is the key, so a later row with the same id replaces the earlier one.
        return p.id;
    });
}

const Pet_Info* CResPet::getPetInfo(int id) const
{
    auto it = m_pets.find(id);
    // Null for an id that has no row.
    return it == m_pets.end() ? nullptr : &it->second;
}

int CResPet::getPetmapSize() const
{
    return static_cast<int>(m_pets.size());
}
