#ifndef CLASSES_COMMON_STORAGE_SQLITEMANAGER_H
#define CLASSES_COMMON_STORAGE_SQLITEMANAGER_H

#include "cocoa/CCObject.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Row callback of exec: a member function of the target, called once per result row.
typedef int (engine::CCObject::*SEL_SqliteCallBack)(void* context, int columnCount, char** values, char** columnNames);
#define sqlite_selector(_SELECTOR) (SEL_SqliteCallBack)(&_SELECTOR)

// One value bound to a "?" placeholder: NULL, a 64-bit integer or a text.
class SQLiteValue {
public:
    enum class Kind { Null, Integer, Text };

    SQLiteValue(std::nullptr_t) {}
    SQLiteValue(const char* text);
    SQLiteValue(std::string text) : m_kind(Kind::Text), m_text(std::move(text)) {}
    template <typename T, typename std::enable_if<std::is_integral<T>::value, int>::type = 0>
    SQLiteValue(T value)
    {
        // Unsigned values past the signed range keep every digit as text.
        if (std::is_unsigned<T>::value && static_cast<std::uint64_t>(value) > INT64_MAX) {
            m_kind = Kind::Text;
            m_text = std::to_string(static_cast<std::uint64_t>(value));
        } else {
            m_kind = Kind::Integer;
            m_integer = static_cast<std::int64_t>(value);
        }
    }

    Kind kind() const { return m_kind; }
    std::int64_t integer() const { return m_integer; }
    const std::string& text() const { return m_text; }

private:
    Kind m_kind = Kind::Null;
    std::int64_t m_integer = 0;
    std::string m_text;
};

typedef std::vector<SQLiteValue> SQLiteParams;

// Result of a bound query: SQLite's result code (0 on success), the column names and the
// rows as texts; a NULL value is an empty optional, never "".
struct SQLiteRows {
    int code = 0;
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
};

// The one gateway to the local database file in the writable folder. Main thread only.
class SQLiteManager : public engine::CCObject {
public:
    SQLiteManager();
    ~SQLiteManager() override;

    static SQLiteManager* getInstance();

    // Opens (creating it when missing) the named file in the writable folder; the
    // name is a plain file name. Any handle held before is closed first.
    bool openDB(const std::string& name);
    void closeDB();
    bool isOpen() const { return m_pDB != nullptr; }

    // Constant statements only (CREATE TABLE, DELETE of a whole table): 1 when no database is open.
    int exec(const char* sql);
    int exec(const char* sql, char** errorText, engine::CCObject* target, SEL_SqliteCallBack callback, void* context);
    static int execCallBack(void* context, int columnCount, char** values, char** columnNames);

    // One statement with "?" placeholders; every value from outside goes through these. Each
    // text is prepared once per open handle and kept until closeDB, so callers that hold the
    // handle open pay for parsing only on first use.
    int exec(const std::string& sql, const SQLiteParams& params);
    SQLiteRows query(const std::string& sql, const SQLiteParams& params = {});

    bool isTableExist(const std::string& table);
    int isExisted(void* context, int columnCount, char** values, char** columnNames);
    int getDataCount(const std::string& table);
    int _getDataCount(void* context, int columnCount, char** values, char** columnNames);

    void getTableData(const std::string& sql, char*** result, int& rows, int& columns);
    void freeTable(char** result);

    engine::CCObject* getTarget() const { return m_pTarget; }
    SEL_SqliteCallBack getSqlite3CallBack() const { return m_pCallBack; }

private:
    // Runs one prepared statement; onRow (may be empty) sees each row.
    template <typename OnRow>
    int runStatement(const std::string& sql, const SQLiteParams& params, OnRow&& onRow);
    // The prepared statement of the text, prepared and kept on first use; null with the
    // failure's code in rc.
    sqlite3_stmt* preparedStatement(const std::string& sql, int& rc);
    void finalizeStatements();
    void logFailure(int code, const char* sql) const;

    sqlite3* m_pDB = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
    engine::CCObject* m_pTarget = nullptr;
    SEL_SqliteCallBack m_pCallBack = nullptr;
    bool m_bIsExisted = false;
    int m_nCount = 0;

    static SQLiteManager* s_pInstance;
};

#endif
