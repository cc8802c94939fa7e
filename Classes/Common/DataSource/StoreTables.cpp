/*
 * Keeps the bound table set in a function-local static. getStoreTables binds the registry's tables
 * on the first lookup after the registry has loaded, and each find function resolves its own table
 * through getStoreTables.
 */
#include "StoreTables.h"

#include "Common/ResourceControl.h"

namespace {

struct Binding {
    StoreTableSet tables;
    bool bound = false;
};

Binding& binding()
{
    // Built on first use, so there is no static-initialisation order to depend on.
    static Binding current;
    return current;
}

} // namespace

void setStoreTables(const StoreTableSet& tables)
{
    binding().tables = tables;
    binding().bound = true;
}

void resetStoreTables()
{
    // Assigning a default Binding sets bound back to false and every table to null.
    binding() = Binding();
}

const StoreTableSet& getStoreTables()
{
    Binding& current = binding();
    if (!current.bound) {
        static const StoreTableSet none;
        CResourceControl* registry = CResourceControl::getInstance();
        // Before the registry loads, this returns the all-null set without binding, so a later
        // lookup tries again.
        if (!registry->isLoaded()) {
            return none;
        }
        // The registry's tables live as long as the process and never move once loaded.
        setStoreTables({registry->getResEquipment(), registry->getResItem(), registry->getResGemstone(),
                        registry->getResSuitAttr()});
    }
    return current.tables;
}

const EQUIPMENT* findEquipRow(int baseId)
{
    const CResEquipment* equipment = getStoreTables().equipment;
    // A null table misses, as does a table without the row.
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
