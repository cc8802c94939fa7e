/*
 * Builds the fixtures the equipment and props store tests share. The constructor writes three
 * tab-separated rule tables into a temporary resource root, loads them through the equipment, item
 * and gemstone table classes, and binds them for the stores while the object lives. Each table is
 * a header line of column names followed by one line per row. The rows come from the enums in the
 * header, so tests and tables use the same ids. The record builders fix every field the tests do
 * not vary, and storedSeenKeys reads the badge centre's table from the database file.
 */
#include "StoreFixtures.h"

#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"
#include "Common/Storage/SQLiteManager.h"
#include "StoreTables.h"
#include "platform/CCFileUtils.h"

#include <gtest/gtest.h>

namespace storefixtures {

namespace {

// Columns the stores do not read are left out: the reader gives 0 or "" for them.
std::string equipmentTable()
{
    const struct {
        int id, part, level, quality, isSuit, suitSameName;
    } rows[] = {
        {kSuit1Artifact, 1, 10, 5, 1, 1}, {kSuit1Part5, 5, 10, 5, 1, 5}, {kSuit1Part6, 6, 10, 5, 1, 6},
        {kSuit2Part2, 2, 20, 5, 2, 2},    {kSuit2Part5, 5, 20, 5, 2, 5}, {kSuit2Part6, 6, 20, 5, 2, 6},
        {kOrange1, 1, 10, 5, 0, 0},       {kOrange2, 2, 10, 5, 0, 0},    {kOrange3, 3, 10, 5, 0, 0},
        {kPurple1, 1, 10, 4, 0, 0},       {kPurple2, 2, 10, 4, 0, 0},    {kPurpleSuit, 3, 20, 4, 2, 3},
        {kBlue1, 1, 10, 3, 0, 0},         {kBlue3, 3, 10, 3, 0, 0},      {kGreen1, 1, 10, 2, 0, 0},
        {kGreen4, 4, 10, 2, 0, 0},        {kWhite1, 1, 10, 1, 0, 0},     {kWhite7, 7, 10, 1, 0, 0},
        {kQuality0, 1, 10, 0, 0, 0},      {kQuality6, 1, 10, 6, 0, 0},
    };
    // Each row's name is a fixed prefix plus its id, so names are unique across rows.
    std::string text = "id\tname\tpart\tlevel\tquality\tisSuit\tsuitSameName\n";
    for (const auto& r : rows) {
        text += FormatString("%d\t装备%d\t%d\t%d\t%d\t%d\t%d\n", r.id, r.id, r.part, r.level, r.quality, r.isSuit,
                             r.suitSameName);
    }
    return text;
}

std::string itemTable()
{
    const struct {
        int id, type, childType;
    } rows[] = {
        {kNormalA, 0, 0},   {kNormalB, 0, 0},   {kFragmentA, 1, 0}, {kFragmentB, 1, 0}, {kFragmentC, 1, 2},
        {kRed1, 2, 1},      {kRed2, 2, 1},      {kRed3, 2, 1},      {kGreen1Gem, 2, 2}, {kGreen2Gem, 2, 2},
        {kGreen3Gem, 2, 2}, {kGemChild3, 2, 3}, {kGemChild4, 2, 4}, {kGemChild0, 2, 0}, {kOutOfRange, 13, 0},
    };
    std::string text = "id\tname\ttype\tchildType\n";
    for (const auto& r : rows) {
        text += FormatString("%d\t道具%d\t%d\t%d\n", r.id, r.id, r.type, r.childType);
    }
    // Types 3 to 12 at 130, 140 ... 220.
    for (int type = 3; type <= 12; ++type) {
        // Type t lands at 130 + (t - 3) x 10; for example type 7 gives 170 and type 12 gives 220,
        // just below kOutOfRange at 230.
        const int id = kHammer + (type - 3) * 10;
        text += FormatString("%d\t道具%d\t%d\t0\n", id, id, type);
    }
    return text;
}

std::string gemstoneTable()
{
    const struct {
        int id, level, property, value;
    } rows[] = {
        {kRed1, 1, 101, 10},      {kRed2, 2, 101, 20},      {kRed3, 3, 101, 30},
        {kGreen1Gem, 1, 103, 11}, {kGreen2Gem, 2, 103, 21}, {kGreen3Gem, 3, 103, 31},
    };
    std::string text = "id\tlevel\tproperty\tvalue\tgoldExpend\n";
    for (const auto& r : rows) {
        // goldExpend is the same 100 for every gem.
        text += FormatString("%d\t%d\t%d\t%d\t100\n", r.id, r.level, r.property, r.value);
    }
    return text;
}

} // namespace

LoadedStoreTables::LoadedStoreTables()
{
    m_roots.write("configuration/EquipConfig.txt", equipmentTable());
    m_roots.write("configuration/ItemConfig.txt", itemTable());
    m_roots.write("configuration/GemstoneConfig.txt", gemstoneTable());
    // Search paths are applied and the lookup cache purged after the files are written and before
    // loading, so initRes resolves the files just written.
    ApplyStartupSearchPaths();
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    // A table that fails to load would leave every lookup missing and the order tests
    // passing for the wrong reason.
    EXPECT_TRUE(m_equipment.initRes());
    EXPECT_TRUE(m_items.initRes());
    EXPECT_TRUE(m_gems.initRes());
    // The binding holds addresses of these members, so stores may use the tables only while this
    // object lives.
    setStoreTables({&m_equipment, &m_items, &m_gems});
}

// A destructor body runs before members are destroyed, so the stores are unbound while the tables
// still exist.
LoadedStoreTables::~LoadedStoreTables()
{
    setStoreTables({});
}

// Strength, star level, star exp and pet id are always 0. godly and status default to 0.
EquipInfo piece(int64_t id, int baseId, int score, int godly, int status)
{
    EquipInfo info;
    info.set_equipid(id);
    info.set_baseid(baseId);
    info.set_strength(0);
    info.set_starlevel(0);
    info.set_starexp(0);
    info.set_godlyattrid(godly);
    info.set_status(status);
    info.set_score(score);
    info.set_petid(0);
    return info;
}

// Status and lucky are always 0, and level defaults to 0.
PropsInfo prop(int64_t id, int propsId, int count, int level)
{
    PropsInfo info;
    info.set_id(id);
    info.set_propsid(propsId);
    info.set_count(count);
    info.set_level(level);
    info.set_status(0);
    info.set_lucky(0);
    return info;
}

// Comma-separated with no trailing comma; an empty list gives an empty string.
std::string joinIds(const std::vector<int64_t>& ids)
{
    std::string text;
    for (int64_t id : ids) {
        text += (text.empty() ? "" : ",") + std::to_string(id);
    }
    return text;
}

std::vector<std::string> storedSeenKeys()
{
    SQLiteManager* db = SQLiteManager::getInstance();
    std::vector<std::string> keys;
    // A database that fails to open gives an empty list, the same as a table with no rows.
    if (!db->openDB("user.db")) {
        return keys;
    }
    const SQLiteRows rows = db->query("SELECT equip FROM equip_bubble ORDER BY id");
    // The rows are already held by value, so the database can be closed before they are walked.
    db->closeDB();
    for (const auto& row : rows.rows) {
        // A NULL column becomes the text "NULL", so a stored null key still appears in the list.
        keys.push_back(row.at(0).value_or("NULL"));
    }
    return keys;
}

} // namespace storefixtures
