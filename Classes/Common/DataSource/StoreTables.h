#ifndef CLASSES_COMMON_DATASOURCE_STORETABLES_H
#define CLASSES_COMMON_DATASOURCE_STORETABLES_H

#include <map>

// The rule-table rows that the equipment and props stores read, and nothing more of them.
// The stores look rows up only through the three find functions below, so that the table
// registry can answer them in place of this in-memory set once it exists. Ids come from the
// server: every lookup may miss, and callers treat a miss as a missing row.

// A row of the equipment table.
struct StoreEquipRow {
    int id = 0;
    int part = 0;
    int level = 0;
    int quality = 0;
    // Suit id; 0 when the base item is not a suit piece.
    int isSuit = 0;
    int suitSameName = 0;
};

// A row of the item table: `type` is the props type 0 to 12, `childType` the gem colour.
struct StoreItemRow {
    int id = 0;
    int type = 0;
    int childType = 0;
};

// A row of the gemstone table.
struct StoreGemRow {
    int id = 0;
    int level = 0;
    int property = 0;
    int value = 0;
};

// The loaded rows, keyed by id. Main thread only; filled before any store is.
class StoreTables {
public:
    static StoreTables* getInstance();

    void addEquipment(const StoreEquipRow& row) { m_equipment[row.id] = row; }
    void addItem(const StoreItemRow& row) { m_items[row.id] = row; }
    void addGemstone(const StoreGemRow& row) { m_gems[row.id] = row; }
    void clear();

    const StoreEquipRow* equipment(int id) const;
    const StoreItemRow* item(int id) const;
    const StoreGemRow* gemstone(int id) const;

private:
    std::map<int, StoreEquipRow> m_equipment;
    std::map<int, StoreItemRow> m_items;
    std::map<int, StoreGemRow> m_gems;
};

// Null when the table has no such row.
const StoreEquipRow* findEquipRow(int baseId);
const StoreItemRow* findItemRow(int itemId);
const StoreGemRow* findGemRow(int gemId);

#endif
