// Every rule table through its file: each column lands in its field, and the load keeps the
// same contract for missing, empty, short, repeated and blank-lined files.
#include "TableManifest.h"
#include "TableRecords.h"
#include "TempTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>

namespace {

// Reads the key column's cell as a 64-bit number; cells.at throws if the row has no key column,
// and std::atoll gives 0 for an empty or non-numeric cell.
int64_t keyOf(const ManifestTable& table, const RowCells& cells)
{
    return std::atoll(cells.at(table.key).c_str());
}

// The two files whose records gather every row with a repeated key instead of replacing it; the
// same two names as grouped() in TableManifest.cpp.
bool groupedTable(const ManifestTable& table)
{
    return table.file == "ActivityRewardsConfig.txt" || table.file == "FestivalRewardConfig.txt";
}

// Builds the loader for the file, runs initRes once and checks its result against expected. EXPECT
// is used because gtest ASSERT needs a void function, so a null result is returned and the
// caller's ASSERT_NE stops the test.
std::unique_ptr<TableRecords> loaded(const ManifestTable& table, bool expected)
{
    std::unique_ptr<TableRecords> records = MakeTableRecords(table.file);
    EXPECT_NE(records, nullptr) << table.file;
    if (records) {
        EXPECT_EQ(records->initRes(), expected) << table.file;
    }
    return records;
}

// Where the class tells its size, it must be this; a class without a count says -1.
void expectCount(const TableRecords& records, const ManifestTable& table, int count)
{
    // A count of -1 means the class keeps no count, so only the records are checked.
    if (records.count() != -1) {
        EXPECT_EQ(records.count(), count) << table.file;
    }
}

// a is taken by value, so the caller's first vector is left alone; b's lines follow a's.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Both sides become sets, so duplicate names collapse; the size check then pins exactly 29
// distinct files on both sides.
TEST(RuleTables, ManifestNamesEveryTable)
{
    std::set<std::string> manifest;
    for (const ManifestTable& table : TableManifest()) {
        manifest.insert(table.file);
    }
    const std::vector<std::string>& files = TableRecordFiles();
    EXPECT_EQ(manifest, std::set<std::string>(files.begin(), files.end()));
    EXPECT_EQ(manifest.size(), 29u);
}

// Header in a shuffled order, two rows of distinct values: a misspelt or swapped column shows.
TEST(RuleTables, EveryColumnLandsInItsField)
{
    // A fixed seed gives the same column orders on every run; one generator is shared across
    // tables, so each table gets a different shuffle.
    std::mt19937 shuffle(24);
    for (const ManifestTable& table : TableManifest()) {
        TempTables tables;
        std::vector<std::string> columns = ColumnNames(table);
        std::shuffle(columns.begin(), columns.end(), shuffle);
        // Seeds 0 and 1 give positive and negative numbers with different bases, so a dropped sign
        // or a value read from the wrong row also fails.
        const std::vector<RowCells> rows = {DistinctRow(table, 0), DistinctRow(table, 1)};
        tables.writePackaged(table.file, TableText(columns, rows));

        std::unique_ptr<TableRecords> records = loaded(table, true);
        ASSERT_NE(records, nullptr);
        for (const RowCells& row : rows) {
            EXPECT_EQ(records->record(keyOf(table, row)), ExpectedRecord(table, row)) << table.file;
        }
        expectCount(*records, table, 2);
    }
}

TEST(RuleTables, MissingOrEmptyFileLoadsNothing)
{
    for (const ManifestTable& table : TableManifest()) {
        // The file is first absent, then present with zero bytes; initRes must return false in
        // both cases.
        for (bool present : {false, true}) {
            TempTables tables;
            if (present) {
                tables.writePackaged(table.file, "");
            }
            std::unique_ptr<TableRecords> records = loaded(table, false);
            ASSERT_NE(records, nullptr);
            // record returns an empty vector for a key that was never stored.
            EXPECT_TRUE(records->record(0).empty()) << table.file;
            EXPECT_TRUE(records->record(1).empty()) << table.file;
            expectCount(*records, table, 0);
        }
    }
}

TEST(RuleTables, HeaderOnlyLoadsAnEmptyTable)
{
    for (const ManifestTable& table : TableManifest()) {
        TempTables tables;
        // With no rows, TableText gives just the header line ending in LF.
        tables.writePackaged(table.file, TableText(ColumnNames(table), {}));
        std::unique_ptr<TableRecords> records = loaded(table, true);
        ASSERT_NE(records, nullptr);
        EXPECT_TRUE(records->record(0).empty()) << table.file;
        expectCount(*records, table, 0);
    }
}

// Only the key column: every other field reads 0, "" or an empty list, and the row is kept.
TEST(RuleTables, MissingColumnsReadAsNothing)
{
    for (const ManifestTable& table : TableManifest()) {
        TempTables tables;
        // Only the key cell is written. cellOf then yields "" for every other column, so
        // ExpectedRecord prints 0, an empty text or no entries for them.
        const RowCells row = {{table.key, "5"}};
        tables.writePackaged(table.file, TableText({table.key}, {row}));
        std::unique_ptr<TableRecords> records = loaded(table, true);
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(records->record(5), ExpectedRecord(table, row)) << table.file;
        expectCount(*records, table, 1);
    }
}

// A repeated key: the later row is the record, counted once; grouped tables keep both in order.
TEST(RuleTables, RepeatedKeyKeepsTheLaterRow)
{
    for (const ManifestTable& table : TableManifest()) {
        TempTables tables;
        RowCells first = DistinctRow(table, 0);
        RowCells second = DistinctRow(table, 2);
        // Both rows are forced to key 9. Seeds 0 and 2 share a sign but differ in base (1000 and
        // 3000), so the winning row can be told apart.
        first[table.key] = second[table.key] = "9";
        tables.writePackaged(table.file, TableText(ColumnNames(table), {first, second}));
        std::unique_ptr<TableRecords> records = loaded(table, true);
        ASSERT_NE(records, nullptr);
        // A grouped table prints group 0 (first) and then group 1 (second), in file order; any
        // other table prints only the second row.
        const std::vector<std::string> expected =
            groupedTable(table) ? concat(ExpectedRecord(table, first, 0), ExpectedRecord(table, second, 1))
                                : ExpectedRecord(table, second);
        EXPECT_EQ(records->record(9), expected) << table.file;
        expectCount(*records, table, 1);
    }
}

// Records go in with the table's end offered as their place: keys out of order, and a repeated
// key that is no longer the last one stored, land as in order.
TEST(RuleTables, KeysOutOfOrderLandAsInOrder)
{
    for (const ManifestTable& table : TableManifest()) {
        TempTables tables;
        std::vector<RowCells> rows;
        // The keys are 9, 3, 12 and 3: three distinct keys. The second 3 arrives after 12 was
        // stored, so it replaces a row that is not the last one, and the count is 3.
        const char* const keys[] = {"9", "3", "12", "3"};
        for (int i = 0; i < 4; ++i) {
            rows.push_back(DistinctRow(table, i));
            rows.back()[table.key] = keys[i];
        }
        tables.writePackaged(table.file, TableText(ColumnNames(table), rows));
        std::unique_ptr<TableRecords> records = loaded(table, true);
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(records->record(9), ExpectedRecord(table, rows[0], 0)) << table.file;
        EXPECT_EQ(records->record(12), ExpectedRecord(table, rows[2], 0)) << table.file;
        const std::vector<std::string> three =
            groupedTable(table) ? concat(ExpectedRecord(table, rows[1], 0), ExpectedRecord(table, rows[3], 1))
                                : ExpectedRecord(table, rows[3]);
        EXPECT_EQ(records->record(3), three) << table.file;
        expectCount(*records, table, 3);
    }
}

TEST(RuleTables, SecondLoadRebuildsFromScratch)
{
    for (const ManifestTable& table : TableManifest()) {
        TempTables tables;
        RowCells row = DistinctRow(table, 0);
        row[table.key] = "7";
        tables.writePackaged(table.file, TableText(ColumnNames(table), {row}));
        std::unique_ptr<TableRecords> records = loaded(table, true);
        ASSERT_NE(records, nullptr);
        ASSERT_FALSE(records->record(7).empty()) << table.file;

        // The same cells are written under key 8. A second initRes on the same object must drop
        // key 7 entirely, not just add key 8.
        row[table.key] = "8";
        tables.writePackaged(table.file, TableText(ColumnNames(table), {row}));
        EXPECT_TRUE(records->initRes()) << table.file;
        EXPECT_TRUE(records->record(7).empty()) << table.file;
        EXPECT_EQ(records->record(8), ExpectedRecord(table, row)) << table.file;
        expectCount(*records, table, 1);
    }
}

// A reload that fails (the file emptied) leaves no row of the earlier load behind.
TEST(RuleTables, FailedReloadLeavesTheTableEmpty)
{
    for (const ManifestTable& table : TableManifest()) {
        TempTables tables;
        RowCells row = DistinctRow(table, 0);
        row[table.key] = "7";
        tables.writePackaged(table.file, TableText(ColumnNames(table), {row}));
        std::unique_ptr<TableRecords> records = loaded(table, true);
        ASSERT_NE(records, nullptr);
        ASSERT_FALSE(records->record(7).empty()) << table.file;

        // Emptying the file makes the reload fail, and the earlier row must be gone as well.
        tables.writePackaged(table.file, "");
        EXPECT_FALSE(records->initRes()) << table.file;
        EXPECT_TRUE(records->record(7).empty()) << table.file;
        expectCount(*records, table, 0);
    }
}

// Blank lines (LF, CR LF, tabs only) are no rows: nothing lands under key 0 or replaces it.
TEST(RuleTables, BlankLinesAreIgnored)
{
    for (const ManifestTable& table : TableManifest()) {
        TempTables tables;
        RowCells zero = DistinctRow(table, 0);
        RowCells four = DistinctRow(table, 1);
        // Key 0 is a real row here, so any blank line read as a row (an empty key reads as 0)
        // would replace or join it and fail the check.
        zero[table.key] = "0";
        four[table.key] = "4";
        const std::string header = TableText(ColumnNames(table), {});
        // The header text is cut off, leaving just the two row lines, each ending in LF.
        const std::string rows = TableText(ColumnNames(table), {zero, four}).substr(header.size());
        // cut is the index just past the first row's LF, so the blank lines go between the two
        // rows.
        const size_t cut = rows.find('\n') + 1;
        // One tab fewer than the column count gives a line with the full number of empty cells;
        // for 3 columns it is two tabs.
        const std::string blank(table.columns.size() - 1, '\t');
        // The file is: header, an empty LF line, row zero, an empty CR LF line, the tabs-only
        // line, row four, then two more LFs.
        tables.writePackaged(table.file,
                             header + "\n" + rows.substr(0, cut) + "\r\n" + blank + "\n" + rows.substr(cut) + "\n\n");
        std::unique_ptr<TableRecords> records = loaded(table, true);
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(records->record(0), ExpectedRecord(table, zero)) << table.file;
        EXPECT_EQ(records->record(4), ExpectedRecord(table, four)) << table.file;
        expectCount(*records, table, 2);
    }
}
