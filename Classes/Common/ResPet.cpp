#include "Common/ResPet.h"

#include "Common/ResTableLoad.h"

CResPet::CResPet() = default;
CResPet::~CResPet() = default;

bool CResPet::initRes()
{
    m_pets.clear();
    return LoadResTable("PetConfig.txt", [this](const CParserResFile& file, int row) {
        Pet_Info p;
        p.id = file.getIntValue(row, "id");
        p.level = file.getIntValue(row, "level");
        p.race = file.getIntValue(row, "race");
        p.property = file.getIntValue(row, "property");
        p.name = file.getStringValue(row, "name");
        p.picture = file.getStringValue(row, "picture");
        p.skillID = file.getIntValue(row, "skillID");
        StoreRow(m_pets, p.id, std::move(p));
    });
}

const Pet_Info* CResPet::getPetInfo(int id) const
{
    auto it = m_pets.find(id);
    return it == m_pets.end() ? nullptr : &it->second;
}

int CResPet::getPetmapSize() const
{
    return static_cast<int>(m_pets.size());
}
