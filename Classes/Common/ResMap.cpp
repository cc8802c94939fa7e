#include "Common/ResMap.h"

#include "Common/ResTableLoad.h"

CResMap::CResMap() = default;
CResMap::~CResMap() = default;

bool CResMap::initRes()
{
    m_maps.clear();
    return LoadResTable("MapConfig.txt", [this](const CParserResFile& file, int row) {
        ST_MapInfo m;
        m.id = file.getIntValue(row, "id");
        m.bossId = file.getIntValue(row, "bossId");
        m.nextMapId = file.getIntValue(row, "nextMapId");
        m.monsterIds = file.getStringValue(row, "monsterIds");
        m.countWeight = file.getStringValue(row, "countWeight");
        m.dropItems = file.getStringValue(row, "dropItems");
        m.bossDropItems = file.getStringValue(row, "bossDropItems");
        m.maxBattleLevel = file.getIntValue(row, "maxBattleLevel");
        m.maxFightTimes = file.getIntValue(row, "maxFightTimes");
        m.coinDrop = file.getIntValue(row, "coinDrop");
        m.expDrop = file.getIntValue(row, "expDrop");
        m.mapName = file.getStringValue(row, "mapName");
        m.monsterLevel = file.getStringValue(row, "monsterLevel");
        StoreRow(m_maps, m.id, std::move(m));
    });
}

const ST_MapInfo* CResMap::getMapInfo(int id) const
{
    auto it = m_maps.find(id);
    return it == m_maps.end() ? nullptr : &it->second;
}
