#include "StoreTables.h"

namespace {

template <typename Row>
const Row* findIn(const std::map<int, Row>& rows, int id)
{
    auto it = rows.find(id);
    return it == rows.end() ? nullptr : &it->second;
}

} // namespace

StoreTables* StoreTables::getInstance()
{
    static StoreTables* tables = new StoreTables();
    return tables;
}

void StoreTables::clear()
{
    m_equipment.clear();
    m_items.clear();
    m_gems.clear();
}

const StoreEquipRow* StoreTables::equipment(int id) const
{
    return findIn(m_equipment, id);
}

const StoreItemRow* StoreTables::item(int id) const
{
    return findIn(m_items, id);
}

const StoreGemRow* StoreTables::gemstone(int id) const
{
    return findIn(m_gems, id);
}

const StoreEquipRow* findEquipRow(int baseId)
{
    return StoreTables::getInstance()->equipment(baseId);
}

const StoreItemRow* findItemRow(int itemId)
{
    return StoreTables::getInstance()->item(itemId);
}

const StoreGemRow* findGemRow(int gemId)
{
    return StoreTables::getInstance()->gemstone(gemId);
}
