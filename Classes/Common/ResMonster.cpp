/*
 * Loads monster rows (id, name, picture) into a map keyed by id and returns one monster's record
 * by id, or null when absent.
 */
#include "Common/ResMonster.h"

#include "Common/ResTableLoad.h"

CResMonster::CResMonster() = default;
CResMonster::~CResMonster() = default;

bool CResMonster::initRes()
{
    return LoadResMap("MonsterConfig.txt", m_monsters, [](const CParserResFile& file, int row, MONSTER_INFOR& m) {
        m.id = file.getIntValue(row, "id");
        file.getStringValue(row, "name", m.name);
        file.getStringValue(row, "picture", m.picture);
        return m.id;
    });
}

const MONSTER_INFOR* CResMonster::getMonster(int id) const
{
    auto it = m_monsters.find(id);
    return it == m_monsters.end() ? nullptr : &it->second;
}
