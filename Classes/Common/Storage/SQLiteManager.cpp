#include "Common/Storage/SQLiteManager.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

USING_NS_CC;

SQLiteManager* SQLiteManager::s_pInstance = nullptr;

SQLiteValue::SQLiteValue(const char* text)
{
    if (text != nullptr) {
        m_kind = Kind::Text;
        m_text = text;
    }
}

namespace {

// What SQLite hands to execCallBack: the manager whose target runs, and the caller's context.
struct ExecContext {
    SQLiteManager* manager;
    void* context;
};

bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool isPlainTableName(const std::string& name)
{
    if (name.empty()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) {
            return false;
        }
    }
    return true;
}

// The file holds payment keys: it is created owner-only before SQLite sees it, and an
// older, wider file is tightened. SQLite gives its journal the same mode.
bool preparePrivateFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        CCLog("SQLite: cannot create %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ok = false;
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0) {
        ok = false;
    }
    if (!ok) {
        CCLog("SQLite: cannot restrict %s: %s", path.c_str(), std::strerror(errno));
    }
    ::close(fd);
    return ok;
}

} // namespace

SQLiteManager::SQLiteManager() = default;

SQLiteManager::~SQLiteManager()
{
    closeDB();
}

SQLiteManager* SQLiteManager::getInstance()
{
    if (s_pInstance == nullptr) {
        s_pInstance = new SQLiteManager();
    }
    return s_pInstance;
}

bool SQLiteManager::openDB(const std::string& name)
{
    // A second open would otherwise leak the first handle.
    closeDB();
    if (!isPlainFileName(name)) {
        CCLog("SQLite: refused database name \"%s\"", name.c_str());
        return false;
    }
    const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + name;
    if (!preparePrivateFile(path)) {
        return false;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        CCLog("SQLite: open %s failed (%d): %s", path.c_str(), rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // No half-open handle is kept: later statements answer "no database".
        sqlite3_close_v2(db);
        return false;
    }
    m_pDB = db;
    return true;
}

void SQLiteManager::closeDB()
{
    finalizeStatements();
    if (m_pDB != nullptr) {
        sqlite3_close_v2(m_pDB);
        m_pDB = nullptr;
    }
}

void SQLiteManager::logFailure(int code, const char* sql) const
{
    // The statement text only: bound values never reach the log.
    CCLog("SQLite: error %d (%s) in: %s", code, m_pDB ? sqlite3_errmsg(m_pDB) : sqlite3_errstr(code), sql ? sql : "");
}

int SQLiteManager::exec(const char* sql)
{
    if (m_pDB == nullptr) {
        return SQLITE_ERROR;
    }
    const int rc = sqlite3_exec(m_pDB, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        logFailure(rc, sql);
    }
    return rc;
}

int SQLiteManager::exec(const char* sql, char** errorText, CCObject* target, SEL_SqliteCallBack callback, void* context)
{
    CC_UNUSED_PARAM(errorText);
    if (m_pDB == nullptr) {
        return SQLITE_ERROR;
    }
    m_pTarget = target;
    m_pCallBack = callback;
    ExecContext ctx{this, context};
    const int rc = sqlite3_exec(m_pDB, sql, &SQLiteManager::execCallBack, &ctx, nullptr);
    if (rc != SQLITE_OK) {
        logFailure(rc, sql);
    }
    return rc;
}

int SQLiteManager::execCallBack(void* context, int columnCount, char** values, char** columnNames)
{
    const ExecContext* ctx = static_cast<const ExecContext*>(context);
    if (ctx == nullptr || ctx->manager == nullptr) {
        return 0;
    }
    CCObject* target = ctx->manager->getTarget();
    SEL_SqliteCallBack callback = ctx->manager->getSqlite3CallBack();
    if (target != nullptr && callback != nullptr) {
        (target->*callback)(ctx->context, columnCount, values, columnNames);
    }
    // Always go on to the end of the result.
    return 0;
}

namespace {

// Statements kept per handle; past this many (texts built at run time) they start over.
const size_t kMaxKeptStatements = 64;

} // namespace

sqlite3_stmt* SQLiteManager::preparedStatement(const std::string& sql, int& rc)
{
    rc = SQLITE_OK;
    const auto kept = m_statements.find(sql);
    if (kept != m_statements.end()) {
        return kept->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    rc = sqlite3_prepare_v3(m_pDB, sql.c_str(), static_cast<int>(sql.size() + 1), SQLITE_PREPARE_PERSISTENT, &stmt,
                            &tail);
    if (rc != SQLITE_OK) {
        logFailure(rc, sql.c_str());
        return nullptr;
    }
    if (stmt == nullptr) {
        // Nothing but blanks or comments.
        return nullptr;
    }
    // Values belong to exactly one statement: refuse a second one behind it.
    if (tail != nullptr && *tail != '\0') {
        sqlite3_stmt* next = nullptr;
        const int nextRc = sqlite3_prepare_v2(m_pDB, tail, -1, &next, nullptr);
        const bool more = nextRc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more) {
            sqlite3_finalize(stmt);
            CCLog("SQLite: one statement expected in: %s", sql.c_str());
            rc = SQLITE_MISUSE;
            return nullptr;
        }
    }
    if (m_statements.size() >= kMaxKeptStatements) {
        finalizeStatements();
    }
    m_statements.emplace(sql, stmt);
    return stmt;
}

void SQLiteManager::finalizeStatements()
{
    for (auto& kept : m_statements) {
        sqlite3_finalize(kept.second);
    }
    m_statements.clear();
}

template <typename OnRow>
int SQLiteManager::runStatement(const std::string& sql, const SQLiteParams& params, OnRow&& onRow)
{
    if (m_pDB == nullptr) {
        return SQLITE_ERROR;
    }
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = preparedStatement(sql, rc);
    if (stmt == nullptr) {
        return rc;
    }
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(params.size())) {
        CCLog("SQLite: statement takes %d values, %zu given: %s", sqlite3_bind_parameter_count(stmt), params.size(),
              sql.c_str());
        return SQLITE_RANGE;
    }
    for (size_t i = 0; i < params.size() && rc == SQLITE_OK; ++i) {
        const int index = static_cast<int>(i + 1);
        const SQLiteValue& value = params[i];
        switch (value.kind()) {
        case SQLiteValue::Kind::Null:
            rc = sqlite3_bind_null(stmt, index);
            break;
        case SQLiteValue::Kind::Integer:
            rc = sqlite3_bind_int64(stmt, index, value.integer());
            break;
        case SQLiteValue::Kind::Text:
            // The values outlive the run: the statement is reset and cleared before returning.
            rc = sqlite3_bind_text64(stmt, index, value.text().data(), value.text().size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
    }
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            onRow(stmt);
        }
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        logFailure(rc, sql.c_str());
    }
    // A kept statement left mid-way would hold its read transaction (and the WAL) open.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

int SQLiteManager::exec(const std::string& sql, const SQLiteParams& params)
{
    return runStatement(sql, params, [](sqlite3_stmt*) {});
}

SQLiteRows SQLiteManager::query(const std::string& sql, const SQLiteParams& params)
{
    SQLiteRows result;
    bool named = false;
    result.code = runStatement(sql, params, [&](sqlite3_stmt* stmt) {
        const int count = sqlite3_column_count(stmt);
        if (!named) {
            for (int c = 0; c < count; ++c) {
                const char* name = sqlite3_column_name(stmt, c);
                result.columns.emplace_back(name ? name : "");
            }
            named = true;
        }
        std::vector<std::optional<std::string>> row;
        row.reserve(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c) {
            // The same text conversion as the table interface.
            const unsigned char* text = sqlite3_column_text(stmt, c);
            if (text == nullptr) {
                row.emplace_back(std::nullopt);
            } else {
                row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                             static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
            }
        }
        result.rows.push_back(std::move(row));
    });
    return result;
}

bool SQLiteManager::isTableExist(const std::string& table)
{
    m_bIsExisted = false;
    if (m_pDB == nullptr) {
        return false;
    }
    const SQLiteRows rows = query("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?", {table});
    if (rows.code != SQLITE_OK) {
        return false;
    }
    if (!rows.rows.empty() && !rows.rows.front().empty() && rows.rows.front().front()) {
        m_bIsExisted = std::atoi(rows.rows.front().front()->c_str()) != 0;
    }
    return m_bIsExisted;
}

int SQLiteManager::isExisted(void* context, int columnCount, char** values, char** columnNames)
{
    CC_UNUSED_PARAM(context);
    CC_UNUSED_PARAM(columnNames);
    m_bIsExisted = columnCount > 0 && values != nullptr && values[0] != nullptr && std::atoi(values[0]) != 0;
    return 0;
}

int SQLiteManager::getDataCount(const std::string& table)
{
    m_nCount = 0;
    if (m_pDB == nullptr) {
        return 0;
    }
    // The name cannot be bound: only plain identifiers are let in, quoted.
    if (!isPlainTableName(table)) {
        CCLog("SQLite: refused table name \"%s\"", table.c_str());
        return 0;
    }
    const std::string sql = "SELECT count(*) FROM \"" + table + "\"";
    if (exec(sql.c_str(), nullptr, this, sqlite_selector(SQLiteManager::_getDataCount), nullptr) != SQLITE_OK) {
        return 0;
    }
    return m_nCount;
}

int SQLiteManager::_getDataCount(void* context, int columnCount, char** values, char** columnNames)
{
    CC_UNUSED_PARAM(context);
    CC_UNUSED_PARAM(columnNames);
    m_nCount = (columnCount > 0 && values != nullptr && values[0] != nullptr) ? std::atoi(values[0]) : 0;
    return 0;
}

void SQLiteManager::getTableData(const std::string& sql, char*** result, int& rows, int& columns)
{
    if (m_pDB == nullptr || result == nullptr) {
        return;
    }
    char* error = nullptr;
    const int rc = sqlite3_get_table(m_pDB, sql.c_str(), result, &rows, &columns, &error);
    if (rc != SQLITE_OK) {
        CCLog("SQLite: error %d (%s) in: %s", rc, error ? error : sqlite3_errstr(rc), sql.c_str());
    }
    sqlite3_free(error);
}

void SQLiteManager::freeTable(char** result)
{
    if (result != nullptr) {
        sqlite3_free_table(result);
    }
}
