/*
 * Loads map rows into a table keyed by id and returns a read-only pointer to one map's record, or
 * null for an unknown id. Monster, drop and weight lists are kept as each cell's raw text.
 */
#include "Common/ResMap.h"

#include "Common/ResTableLoad.h"

CResMap::CResMap() = default;
CResMap::~CResMap() = default;

bool CResMap::initRes()
{
    // Each row fills one record; the id cell it returns becomes the key.
    return LoadResMap("MapConfig.txt", m_maps, [](const CParserResFile& file, int row, ST_MapInfo& m) {
        m.id = file.getIntValue(row, "id");
        m.bossId = file.getIntValue(row, "bossId");
        m.nextMapId = file.getIntValue(row, "nextMapId");
        file.getStringValue(row, "monsterIds", m.monsterIds);
        file.getStringValue(row, "countWeight", m.countWeight);
        file.getStringValue(row, "dropItems", m.dropItems);
        file.getStringValue(row, "bossDropItems", m.bossDropItems);
        m.maxBattleLevel = file.getIntValue(row, "maxBattleLevel");
        m.maxFightTimes = file.getIntValue(row, "maxFightTimes");
        m.coinDrop = file.getIntValue(row, "coinDrop");
        m.expDrop = file.getIntValue(row, "expDrop");
        file.getStringValue(row, "mapName", m.mapName);
        file.getStringValue(row, "monsterLevel", m.monsterLevel);
        return m.id;
    });
}

const ST_MapInfo* CResMap::getMapInfo(int id) const
{
    auto it = m_maps.find(id);
    return it == m_maps.end() ? nullptr : &it->second;
}
