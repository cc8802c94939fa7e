/*
 * Builds a RuleLookups from the registry. The item and equipment lookups read the registry's item
 * and equipment tables and give no value for an unknown id. The two colour lookups forward to the
 * shared colour helpers.
 */
#include "RegistryLookups.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

RuleLookups RegistryRuleLookups(CResourceControl& registry)
{
    RuleLookups lookups;
    CResItem* items = registry.getResItem();
    CResEquipment* equipment = registry.getResEquipment();
    // The lambdas capture the table pointers fetched once above, not the registry, so every later
    // call reads those same tables.
    lookups.item = [items](int id) -> std::optional<RuleItemRecord> {
        const ITEM_INFOR* item = items->getItem(id);
        if (item == nullptr) {
            return std::nullopt;
        }
        return RuleItemRecord{item->name, item->type};
    };
    lookups.equipment = [equipment](int id) -> std::optional<RuleEquipmentRecord> {
        const EQUIPMENT* e = equipment->getEquitment(id);
        if (e == nullptr) {
            return std::nullopt;
        }
        return RuleEquipmentRecord{e->level, e->name, e->quality};
    };
    lookups.equipChipColor = [](int id, const engine::ccColor3B& defaultColour) {
        return GetEquipChipColor(id, defaultColour);
    };
    lookups.equipmentColor = [](int quality) { return GetEquipmentColor(quality); };
    return lookups;
}
