/*
 * Loads item rows into a map keyed by id and returns a read-only pointer to one item's record, or
 * null for an unknown id. Numeric cells become ints, while containItem, levelUpCost and
 * luckyValueStr are copied as raw text with no parsing here.
 */
#include "Common/ResItem.h"

#include "Common/ResTableLoad.h"

CResItem::CResItem() = default;
CResItem::~CResItem() = default;

bool CResItem::initRes()
{
    // The lambda fills one record per row and returns its id, which keys the record in m_items.
    return LoadResMap("ItemConfig.txt", m_items, [](const CParserResFile& file, int row, ITEM_INFOR& item) {
        item.id = file.getIntValue(row, "id");
        file.getStringValue(row, "name", item.name);
        file.getStringValue(row, "description", item.description);
        file.getStringValue(row, "picture", item.picture);
        item.type = file.getIntValue(row, "type");
        item.childType = file.getIntValue(row, "childType");
        item.levelLimit = file.getIntValue(row, "levelLimit");
        item.jobLimit = file.getIntValue(row, "jobLimit");
        item.price = file.getIntValue(row, "price");
        file.getStringValue(row, "containItem", item.containItem);
        file.getStringValue(row, "levelUpCost", item.levelUpCost);
        item.levelUpRate = file.getIntValue(row, "levelUpRate");
        file.getStringValue(row, "luckyValueStr", item.luckyValueStr);
        item.levelUpItem = file.getIntValue(row, "levelUpItem");
        item.strenght = file.getIntValue(row, "strenght");
        item.dexerity = file.getIntValue(row, "dexerity");
        item.constitution = file.getIntValue(row, "constitution");
        item.endurance = file.getIntValue(row, "endurance");
        item.quality = file.getIntValue(row, "quality");
        return item.id;
    });
}

const ITEM_INFOR* CResItem::getItem(int id) const
{
    auto it = m_items.find(id);
    // find leaves the map untouched, so an unknown id adds no empty record.
    return it == m_items.end() ? nullptr : &it->second;
}
