#include "Common/ResMonster.h"

#include "Common/ResTableLoad.h"

CResMonster::CResMonster() = default;
CResMonster::~CResMonster() = default;

bool CResMonster::initRes()
{
    m_monsters.clear();
    return LoadResTable("MonsterConfig.txt", [this](const CParserResFile& file, int row) {
        MONSTER_INFOR m;
        m.id = file.getIntValue(row, "id");
        m.name = file.getStringValue(row, "name");
        m.picture = file.getStringValue(row, "picture");
        StoreRow(m_monsters, m.id, std::move(m));
    });
}

const MONSTER_INFOR* CResMonster::getMonster(int id) const
{
    auto it = m_monsters.find(id);
    return it == m_monsters.end() ? nullptr : &it->second;
}
