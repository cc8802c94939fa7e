#ifndef CLASSES_COMMON_DATASOURCE_STORETABLES_H
#define CLASSES_COMMON_DATASOURCE_STORETABLES_H

#include "Common/ResEquipment.h"
#include "Common/ResGemstone.h"
#include "Common/ResItem.h"
#include "Common/ResSuitAttr.h"

// The rule tables the equipment and props stores read, and the suit table of the equipment
// widgets. They reach table rows only through the find functions below (the widgets also
// through the equipment table's views), and those reach the tables only through the set
// bound here, so the table registry is wired in at this one place. Ids come from the server:
// every lookup may miss, and callers treat a miss as a missing row. Main thread only.
struct StoreTableSet {
    const CResEquipment* equipment = nullptr;
    const CResItem* items = nullptr;
    const CResGemstone* gems = nullptr;
    const CResSuitAttr* suits = nullptr;
};

// Until a set is bound here, the stores read the launch's registry once it has loaded (and
// miss every id before that). A bound set, even an empty one, replaces the registry for good:
// tests and benchmarks bind their own tables. A table left null misses every id.
void setStoreTables(const StoreTableSet& tables);
const StoreTableSet& getStoreTables();
// Back to the registry, as before the first bind or lookup: for tests, which start each case
// from a registry of their own (after CResourceControl::purgeInstance) or drop a bound set.
void resetStoreTables();

// Null when the table has no such row (or is not bound).
const EQUIPMENT* findEquipRow(int baseId);
const ITEM_INFOR* findItemRow(int itemId);
const GEMSTONE* findGemRow(int gemId);
const SUITATTRINFO* findSuitRow(int suitId);

#endif
