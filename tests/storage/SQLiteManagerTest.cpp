/*
 * Tests SQLiteManager against a real SQLite file named "user.db" in the fixture's storage folder.
 * The tests cover calls made with no open database, and openDB's file placement and 0600 mode.
 * They also cover row callbacks, table-existence and count checks, the char** table layout, and
 * statements with bound SQLiteParams read back as SQLiteRows. Each test gets a fresh manager with
 * no database file; TearDown closes it. Several checks compare results with a second raw sqlite3
 * connection or with getTableData's text.
 */
#include "StorageFolder.h"

#include "Common/Storage/SQLiteManager.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// apporderid is the primary key, so inserting the same order twice fails with SQLITE_CONSTRAINT.
const char* const kPayOrderTable =
    "CREATE TABLE pay_order(apporderid varchar(64) primary key, productid int,channelorderid varchar(64),"
    "token varchar(128))";

// Records what the row callback sees.
class RowRecorder : public engine::CCObject {
public:
    // Stores one row per call, writing SQL NULL as "<null>". Column names are appended on every
    // call, so names.front() is the first column of the first row.
    int onRow(void* context, int columnCount, char** values, char** columnNames)
    {
        contexts.push_back(context);
        std::vector<std::string> row;
        for (int i = 0; i < columnCount; ++i) {
            row.emplace_back(values[i] ? values[i] : "<null>");
            names.emplace_back(columnNames[i]);
        }
        rows.push_back(row);
        return 1; // asks SQLite to stop; the manager must not
    }

    // One entry per callback call, each holding that row's values in column order.
    std::vector<std::vector<std::string>> rows;
    // Names from all rows, one after another; with two columns and three rows it holds six
    // entries.
    std::vector<std::string> names;
    // The context pointer seen on each call, to check it is passed through unchanged.
    std::vector<void*> contexts;
};

} // namespace

// Every test starts without "user.db", also in a kept folder.
class SQLite : public StorageFolderTest {
protected:
    // Removing the journal and WAL sidecar files as well keeps an earlier run's leftovers from
    // being replayed into the new file. Removing a file that is not there just fails, and that is
    // ignored.
    void SetUp() override
    {
        StorageFolderTest::SetUp();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            std::remove(pathOf(std::string("user.db") + suffix).c_str());
        }
    }

    void TearDown() override
    {
        // The handle is closed before the base fixture's teardown runs.
        db.closeDB();
        StorageFolderTest::TearDown();
    }

    // A separate object from the getInstance() singleton, so each test starts with no open handle.
    SQLiteManager db;
};

// Before any openDB, each call must fail with code 1 or give an empty, false or zero answer. It
// must also leave the caller's out-values and the callback's target alone.
TEST_F(SQLite, EveryCallAnswersWithoutDatabase)
{
    RowRecorder target;
    // Only a recognisable non-null value; nothing dereferences it.
    char** table = reinterpret_cast<char**>(&target); // a caller's value that must stay
    int rows = 7;
    int columns = 9;

    EXPECT_EQ(db.exec("CREATE TABLE t(a)"), 1);
    // With no database, neither the target nor the callback is stored, as the two checks below
    // show.
    EXPECT_EQ(db.exec("SELECT 1", nullptr, &target, sqlite_selector(RowRecorder::onRow), nullptr), 1);
    EXPECT_EQ(db.getTarget(), nullptr);
    EXPECT_EQ(db.getSqlite3CallBack(), nullptr);
    EXPECT_EQ(db.exec(std::string("INSERT INTO t VALUES(?)"), {1}), 1);
    const SQLiteRows result = db.query("SELECT ?", {"x"});
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_FALSE(db.isTableExist("sqlite_master"));
    EXPECT_EQ(db.getDataCount("t"), 0);
    db.getTableData("SELECT 1", &table, rows, columns);
    EXPECT_EQ(table, reinterpret_cast<char**>(&target));
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(columns, 9);
    // Freeing a null table must be harmless.
    db.freeTable(nullptr);
    db.closeDB();
    EXPECT_TRUE(target.rows.empty());
}

TEST_F(SQLite, OpenCreatesPrivateFileAndReplacesHandle)
{
    EXPECT_EQ(SQLiteManager::getInstance(), SQLiteManager::getInstance());

    ASSERT_EQ(fileMode(pathOf("user.db")), -1);
    ASSERT_TRUE(db.openDB("user.db"));
    EXPECT_EQ(fileMode(pathOf("user.db")), 0600);
    // Opening writes no page yet; the file stays empty until the first statement writes to it.
    EXPECT_EQ(std::filesystem::file_size(pathOf("user.db")), 0u);
    EXPECT_EQ(db.exec("CREATE TABLE t(a)"), 0);

    // The first handle holds a write lock; were it kept open, the second could not write.
    ASSERT_EQ(db.exec("BEGIN IMMEDIATE"), 0);
    // The BEGIN IMMEDIATE transaction was left open on the first handle. It goes away with that
    // handle, while the table created before it remains, so the count after the insert is 1.
    ASSERT_TRUE(db.openDB("user.db"));
    EXPECT_EQ(db.exec(std::string("INSERT INTO t VALUES(?)"), {1}), 0);
    EXPECT_EQ(db.getDataCount("t"), 1);

    db.closeDB();
    // After closeDB the manager answers as if no database had been opened.
    EXPECT_EQ(db.exec("SELECT 1"), 1);
    ASSERT_TRUE(db.openDB("user.db"));
    // The row written through the second handle survives closing and reopening.
    EXPECT_EQ(db.getDataCount("t"), 1);
}

// Each pass first opens a valid file. The refused name must then leave no handle at all, not the
// earlier one, as the failing exec and isTableExist show.
TEST_F(SQLite, FailedOpenKeepsNoHandle)
{
    std::filesystem::create_directory(pathOf("folder.db"));
    // A directory, an empty name, dot entries, a parent escape, a subfolder and an absolute path.
    const std::vector<std::string> refused = {"folder.db", "", ".", "..", "../user.db", "sub/user.db", "/tmp/user.db"};
    for (const std::string& name : refused) {
        ASSERT_TRUE(db.openDB("user.db"));
        EXPECT_FALSE(db.openDB(name)) << name;
        EXPECT_EQ(db.exec("SELECT 1"), 1) << name;
        EXPECT_FALSE(db.isTableExist("sqlite_master")) << name;
    }
    // Refusing "sub/user.db" must not create the folder.
    EXPECT_FALSE(std::filesystem::exists(pathOf("sub")));
    std::filesystem::remove(pathOf("folder.db"));
}

// An existing file that others can read and write is narrowed to 0600 when opened.
TEST_F(SQLite, WiderFileIsTightened)
{
    m_roots->write(pathOf("user.db"), "");
    ASSERT_EQ(::chmod(pathOf("user.db").c_str(), 0666), 0);
    ASSERT_TRUE(db.openDB("user.db"));
    EXPECT_EQ(fileMode(pathOf("user.db")), 0600);
}

// In the default rollback-journal mode, the open write transaction creates user.db-journal, which
// must also be 0600.
TEST_F(SQLite, JournalKeepsFileMode)
{
    ASSERT_TRUE(db.openDB("user.db"));
    ASSERT_EQ(db.exec("CREATE TABLE t(a)"), 0);
    ASSERT_EQ(db.exec("BEGIN IMMEDIATE"), 0);
    ASSERT_EQ(db.exec(std::string("INSERT INTO t VALUES(?)"), {"secret"}), 0);
    ASSERT_EQ(fileMode(pathOf("user.db-journal")), 0600);
    EXPECT_EQ(db.exec("COMMIT"), 0);
}

TEST_F(SQLite, CallbackSeesEveryRowAndStaysStored)
{
    ASSERT_TRUE(db.openDB("user.db"));
    // Three rows, the second with NULL in b, to check NULL reaches the callback as a null pointer.
    ASSERT_EQ(db.exec("CREATE TABLE t(a, b); INSERT INTO t VALUES(1, 'x'), (2, NULL), (3, 'z')"), 0);

    RowRecorder target;
    int context = 0;
    // Returns 0 with all three rows seen even though onRow returns nonzero after the first row.
    EXPECT_EQ(db.exec("SELECT a, b FROM t ORDER BY a", nullptr, &target, sqlite_selector(RowRecorder::onRow), &context),
              0);
    const std::vector<std::vector<std::string>> expected = {{"1", "x"}, {"2", "<null>"}, {"3", "z"}};
    EXPECT_EQ(target.rows, expected);
    EXPECT_EQ(target.names.front(), "a");
    EXPECT_EQ(target.contexts, std::vector<void*>(3, &context));
    // Target and callback stay stored after the call, read back through the getters.
    EXPECT_EQ(db.getTarget(), &target);
    EXPECT_EQ(db.getSqlite3CallBack(), sqlite_selector(RowRecorder::onRow));

    char* untouched = nullptr;
    // Failing SQL gives a nonzero code. The error-message pointer stays null and no rows reach the
    // callback.
    EXPECT_NE(db.exec("SELECT nope FROM t", &untouched, &target, sqlite_selector(RowRecorder::onRow), nullptr), 0);
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(target.rows.size(), 3u);
}

TEST_F(SQLite, TableExistenceAndCounts)
{
    ASSERT_TRUE(db.openDB("user.db"));
    EXPECT_FALSE(db.isTableExist("t"));
    EXPECT_EQ(db.getDataCount("t"), 0);
    ASSERT_EQ(db.exec("CREATE TABLE t(a)"), 0);
    EXPECT_TRUE(db.isTableExist("t"));
    // The name is matched as a value, so this text finds no table rather than matching every row.
    EXPECT_FALSE(db.isTableExist("t' OR '1'='1"));
    EXPECT_EQ(db.getDataCount("t"), 0);
    ASSERT_EQ(db.exec("INSERT INTO t VALUES(1),(2),(3)"), 0);
    EXPECT_EQ(db.getDataCount("t"), 3);
    // A valid identifier for a table that does not exist counts as 0.
    EXPECT_EQ(db.getDataCount("_t9"), 0);

    // Names that are not plain identifiers never reach SQL.
    for (const char* name : {"t t", "t\"", "\"t\"", "t'", "t; DROP TABLE t", "9t", "", "t--"}) {
        EXPECT_EQ(db.getDataCount(name), 0) << name;
    }
    // The table and its three rows are still there, so none of the names above ran as SQL.
    EXPECT_TRUE(db.isTableExist("t"));
    EXPECT_EQ(db.getDataCount("t"), 3);
}

// getTableData returns column names first, then each row's values in order, with SQL NULL as a
// null pointer. Value (r, c) is at (r + 1) * columns + c.
TEST_F(SQLite, TableDataHasNamesThenRows)
{
    ASSERT_TRUE(db.openDB("user.db"));
    ASSERT_EQ(db.exec("CREATE TABLE t(a, b); INSERT INTO t VALUES(1, 'one'), (2, NULL)"), 0);

    char** table = nullptr;
    int rows = -1;
    int columns = -1;
    db.getTableData("SELECT a, b FROM t ORDER BY a", &table, rows, columns);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(rows, 2);
    ASSERT_EQ(columns, 2);
    EXPECT_STREQ(table[0], "a");
    EXPECT_STREQ(table[1], "b");
    EXPECT_STREQ(table[2], "1");
    EXPECT_STREQ(table[3], "one");
    EXPECT_STREQ(table[4], "2");
    // Row 2 column b: 1 + 2 * 2 = 5, the NULL.
    EXPECT_EQ(table[5], nullptr);
    db.freeTable(table);

    table = nullptr;
    // A query with no matching row gives rows 0; the table is still freed.
    db.getTableData("SELECT a FROM t WHERE a > 5", &table, rows, columns);
    EXPECT_EQ(rows, 0);
    db.freeTable(table);

    // A non-null value that a failing query must replace with nullptr, unlike the no-database
    // case, which leaves it alone.
    table = reinterpret_cast<char**>(&rows);
    db.getTableData("SELECT * FROM missing", &table, rows, columns);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(rows, 0);
    db.freeTable(table);
}

TEST_F(SQLite, BoundQueryGivesTableTexts)
{
    ASSERT_TRUE(db.openDB("user.db"));
    ASSERT_EQ(db.exec("CREATE TABLE t(k, v)"), 0);
    const SQLiteParams inserted = {"empty", ""};
    ASSERT_EQ(db.exec("INSERT INTO t VALUES(?, ?)", inserted), 0);
    ASSERT_EQ(db.exec("INSERT INTO t VALUES(?, ?)", {"null", nullptr}), 0);
    // This is one past 2^53 and negated; a double cannot hold it exactly, so equal text shows the
    // integer was bound exactly.
    ASSERT_EQ(db.exec("INSERT INTO t VALUES(?, ?)", {"int", static_cast<long long>(-9007199254740993LL)}), 0);
    // Comes back as the same decimal text, not as -1 or a rounded real.
    ASSERT_EQ(db.exec("INSERT INTO t VALUES(?, ?)", {"big", 18446744073709551615ULL}), 0);
    ASSERT_EQ(db.exec("INSERT INTO t VALUES(?, ?)", {"real", nullptr}), 0);
    // The literal 2.5 stores a REAL, whose text is compared with the table interface below.
    ASSERT_EQ(db.exec("UPDATE t SET v = 2.5 WHERE k = ?", {"real"}), 0);

    const SQLiteRows result = db.query("SELECT k, v FROM t ORDER BY rowid");
    ASSERT_EQ(result.code, 0);
    EXPECT_EQ(result.columns, (std::vector<std::string>{"k", "v"}));
    ASSERT_EQ(result.rows.size(), 5u);
    EXPECT_EQ(result.rows[0][1], std::optional<std::string>(""));
    EXPECT_EQ(result.rows[1][1], std::nullopt);
    EXPECT_EQ(result.rows[2][1], std::optional<std::string>("-9007199254740993"));
    EXPECT_EQ(result.rows[3][1], std::optional<std::string>("18446744073709551615"));

    // Each value's text is the one the table interface gives.
    char** table = nullptr;
    int rows = 0;
    int columns = 0;
    db.getTableData("SELECT k, v FROM t ORDER BY rowid", &table, rows, columns);
    ASSERT_EQ(rows, 5);
    for (int r = 0; r < rows; ++r) {
        // Skips the header row and takes column v. For r = 0 and columns = 2, the index is 3.
        const char* text = table[(r + 1) * columns + 1];
        EXPECT_EQ(result.rows[r][1].has_value(), text != nullptr) << r;
        if (text != nullptr && result.rows[r][1]) {
            EXPECT_EQ(*result.rows[r][1], text) << r;
        }
    }
    db.freeTable(table);

    // No match still gives code 0 with no rows, unlike a failed query.
    const SQLiteRows none = db.query("SELECT k FROM t WHERE k = ?", {"absent"});
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(SQLite, BoundStatementsRefuseMisuse)
{
    ASSERT_TRUE(db.openDB("user.db"));
    ASSERT_EQ(db.exec("CREATE TABLE t(a)"), 0);
    // Too few and too many bound values both give SQLITE_RANGE.
    EXPECT_EQ(db.exec("INSERT INTO t VALUES(?)", {}), SQLITE_RANGE);
    EXPECT_EQ(db.exec("INSERT INTO t VALUES(?)", {1, 2}), SQLITE_RANGE);
    // A second statement after the bound one is refused with SQLITE_MISUSE and not run. A trailing
    // comment alone is accepted.
    EXPECT_EQ(db.exec("INSERT INTO t VALUES(?); DROP TABLE t", {1}), SQLITE_MISUSE);
    EXPECT_EQ(db.exec("INSERT INTO t VALUES(?); -- trailing note", {1}), 0);
    EXPECT_NE(db.exec("INSERT INTO nowhere VALUES(?)", {1}), 0);
    EXPECT_NE(db.query("SELEC ?", {1}).code, 0);
    EXPECT_TRUE(db.isTableExist("t"));
    // One row, from the statement with the trailing comment; the refused statements inserted
    // nothing.
    EXPECT_EQ(db.getDataCount("t"), 1);
}

// Statements are prepared once per handle: each run binds its own values, a failed run leaves the
// statement usable, and no run leaves a transaction open behind it (a reader left mid-way would
// keep another connection's checkpoint from emptying the WAL).
TEST_F(SQLite, KeptStatementsHoldNothingBetweenRuns)
{
    ASSERT_TRUE(db.openDB("user.db"));
    const SQLiteRows mode = db.query("PRAGMA journal_mode=WAL");
    ASSERT_EQ(mode.code, 0);
    ASSERT_EQ(mode.rows.at(0).at(0), std::optional<std::string>("wal"));
    ASSERT_EQ(db.exec("CREATE TABLE t(k primary key, v)"), 0);
    const std::string insert = "INSERT INTO t VALUES(?, ?)";
    const std::string select = "SELECT v FROM t WHERE k >= ? ORDER BY k";
    ASSERT_EQ(db.exec(insert, {"a", "1"}), 0);
    ASSERT_EQ(db.exec(insert, {"b", nullptr}), 0);
    // The duplicate key fails, and the next run of the same statement still succeeds.
    EXPECT_EQ(db.exec(insert, {"a", "again"}), SQLITE_CONSTRAINT);
    ASSERT_EQ(db.exec(insert, {"c", 3}), 0);
    EXPECT_EQ(db.query(select, {"a"}).rows.size(), 3u);
    // The same statement rebound with "b" gives two rows instead of three, so the earlier binding
    // is not reused.
    const SQLiteRows fromB = db.query(select, {"b"});
    ASSERT_EQ(fromB.rows.size(), 2u);
    EXPECT_EQ(fromB.rows[0][0], std::nullopt);
    EXPECT_EQ(fromB.rows[1][0], std::optional<std::string>("3"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(pathOf("user.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
    int logFrames = -1;
    int done = -1;
    // TRUNCATE empties the WAL only if no read transaction on db's handle still holds a snapshot.
    // A zero frame count shows that none does.
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(other, "main", SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done), SQLITE_OK);
    EXPECT_EQ(logFrames, 0);
    // The other connection's change reaches the kept statements.
    EXPECT_EQ(sqlite3_exec(other, "ALTER TABLE t ADD COLUMN w", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The table now has three columns, so the two-value insert fails instead of running against
    // the old schema.
    EXPECT_EQ(db.exec(insert, {"d", 4}), SQLITE_ERROR);
    // SELECT * returns the added column too.
    EXPECT_EQ(db.query("SELECT * FROM t WHERE k = ?", {"c"}).columns.size(), 3u);
}

TEST_F(SQLite, FailuresLogNoBoundValue)
{
    ASSERT_TRUE(db.openDB("user.db"));
    ASSERT_EQ(db.exec(kPayOrderTable), 0);
    const SQLiteParams order = {"order-1", 6, "channel-1", "TOKEN-SECRET-123"};
    const std::string insert = "INSERT INTO pay_order VALUES(?, ?, ?, ?)";
    ASSERT_EQ(db.exec(insert, order), 0);

    // gtest captures stderr so the failure log can be searched.
    testing::internal::CaptureStderr();
    const int rc = db.exec(insert, order);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, SQLITE_CONSTRAINT);
    EXPECT_NE(log.find(insert), std::string::npos) << log;
    // 19 is the numeric code of SQLITE_CONSTRAINT. The log carries the SQL text and the code, but
    // neither bound value.
    EXPECT_NE(log.find("19"), std::string::npos) << log;
    EXPECT_EQ(log.find("TOKEN-SECRET-123"), std::string::npos) << log;
    EXPECT_EQ(log.find("order-1"), std::string::npos) << log;
}

TEST_F(SQLite, DamagedFileGivesErrors)
{
    // Filled with 4096 bytes of 0x5a, so the file is not a database.
    m_roots->write(pathOf("user.db"), std::string(4096, '\x5a'));
    // Opening may succeed because SQLite reads the header lazily; then every call must report
    // SQLITE_NOTADB or an empty answer.
    if (db.openDB("user.db")) {
        EXPECT_EQ(db.exec("CREATE TABLE t(a)"), SQLITE_NOTADB);
        EXPECT_FALSE(db.isTableExist("t"));
        EXPECT_EQ(db.getDataCount("t"), 0);
        EXPECT_EQ(db.query("SELECT name FROM sqlite_master WHERE name = ?", {"t"}).code, SQLITE_NOTADB);
        char** table = nullptr;
        int rows = 3;
        int columns = 3;
        db.getTableData("SELECT * FROM sqlite_master", &table, rows, columns);
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(rows, 0);
    }
    // Whether or not the open succeeded, the bytes are unchanged: the manager does not rewrite or
    // recreate the file.
    EXPECT_EQ(testsupport::TempRoots::read(pathOf("user.db")), std::string(4096, '\x5a'));
}

// Kept last: with TEST_WRITABLE_ROOT set, the file it leaves is checked with the sqlite3 shell.
TEST_F(SQLite, PayOrderValuesStayVerbatim)
{
    ASSERT_TRUE(db.openDB("user.db"));
    if (!db.isTableExist("pay_order")) {
        ASSERT_EQ(db.exec(kPayOrderTable), 0);
    }
    ASSERT_TRUE(db.isTableExist("pay_order"));

    struct Order {
        std::string appOrderId;
        int productId;
        std::string channelOrderId;
        std::string token;
    };
    // Quotes, semicolons, comment markers and non-ASCII text, which must be stored and read back
    // exactly as bound.
    const std::vector<Order> orders = {
        {"it's-ok", 6, "ch\"1\"", "x' OR '1'='1"},
        {"订单-充值;--", 8, "'); DROP TABLE pay_order; --", "钥匙\"; DELETE FROM pay_order; --"},
        {"x' OR '1'='1", 1, "", "tok"},
        {"a\"b", 2, "--", ";"},
    };
    const std::string insert = "INSERT INTO pay_order(apporderid, productid, channelorderid, token) VALUES(?,?,?,?)";
    for (const Order& o : orders) {
        ASSERT_EQ(db.exec(insert, {o.appOrderId, o.productId, o.channelOrderId, o.token}), 0) << o.appOrderId;
    }
    // Four rows, so none of the texts ran as SQL.
    EXPECT_EQ(db.getDataCount("pay_order"), 4);

    for (const Order& o : orders) {
        const SQLiteRows r = db.query(
            "SELECT apporderid, productid, channelorderid, token FROM pay_order WHERE apporderid = ?", {o.appOrderId});
        ASSERT_EQ(r.code, 0);
        ASSERT_EQ(r.rows.size(), 1u) << o.appOrderId;
        EXPECT_EQ(r.rows[0][0], std::optional<std::string>(o.appOrderId));
        // productid is an int column, so it comes back as decimal text.
        EXPECT_EQ(r.rows[0][1], std::optional<std::string>(std::to_string(o.productId)));
        EXPECT_EQ(r.rows[0][2], std::optional<std::string>(o.channelOrderId));
        EXPECT_EQ(r.rows[0][3], std::optional<std::string>(o.token));
    }

    // Each bound delete removes exactly its own row.
    const std::string remove = "DELETE FROM pay_order WHERE apporderid = ?";
    EXPECT_EQ(db.exec(remove, {"a\"b"}), 0);
    // Only the matching row is removed.
    EXPECT_EQ(db.getDataCount("pay_order"), 3);
    EXPECT_EQ(db.exec(remove, {"x' OR '1'='1"}), 0);
    EXPECT_EQ(db.getDataCount("pay_order"), 2);
    // Now nothing carries that id: the same text must delete nothing else.
    EXPECT_EQ(db.exec(remove, {"x' OR '1'='1"}), 0);
    EXPECT_EQ(db.getDataCount("pay_order"), 2);

    char** table = nullptr;
    int rows = 0;
    int columns = 0;
    // The two rows left have productid 6 and 8, so the first order comes first. Their values start
    // at index 2, after the two column names.
    db.getTableData("SELECT apporderid, token FROM pay_order ORDER BY productid", &table, rows, columns);
    ASSERT_EQ(rows, 2);
    ASSERT_EQ(columns, 2);
    EXPECT_STREQ(table[2], "it's-ok");
    EXPECT_STREQ(table[3], "x' OR '1'='1");
    EXPECT_STREQ(table[4], "订单-充值;--");
    EXPECT_STREQ(table[5], "钥匙\"; DELETE FROM pay_order; --");
    db.freeTable(table);
    db.closeDB();
    // The mode is still 0600 after the writes and closeDB.
    EXPECT_EQ(fileMode(pathOf("user.db")), 0600);
}
