#include "StoreTables.h"

namespace {

StoreTableSet& boundTables()
{
    static StoreTableSet tables;
    return tables;
}

} // namespace

void setStoreTables(const StoreTableSet& tables)
{
    boundTables() = tables;
}

const StoreTableSet& getStoreTables()
{
    return boundTables();
}

const EQUIPMENT* findEquipRow(int baseId)
{
    const CResEquipment* equipment = getStoreTables().equipment;
    return equipment == nullptr ? nullptr : equipment->getEquitment(baseId);
}

const ITEM_INFOR* findItemRow(int itemId)
{
    const CResItem* items = getStoreTables().items;
    return items == nullptr ? nullptr : items->getItem(itemId);
}

const GEMSTONE* findGemRow(int gemId)
{
    const CResGemstone* gems = getStoreTables().gems;
    return gems == nullptr ? nullptr : gems->getGemStoneInfo(gemId);
}

const SUITATTRINFO* findSuitRow(int suitId)
{
    const CResSuitAttr* suits = getStoreTables().suits;
    return suits == nullptr ? nullptr : suits->getSuitAttrInforById(suitId);
}
