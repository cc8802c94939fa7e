#include "Recharge/PayOrderTable.h"

#include "Common/Storage/SQLiteManager.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <cstdlib>
#include <sys/stat.h>

using namespace CRechargeControlSpace;

namespace {

const char* const kInsertSql = "INSERT OR REPLACE INTO pay_order VALUES (?, ?, ?, ?)";
const char* const kSelectAllSql = "SELECT * FROM pay_order";
const char* const kSelectOneSql = "SELECT * FROM pay_order WHERE apporderid=?";
const char* const kDeleteSql = "DELETE FROM pay_order WHERE apporderid= ?";

// The pay orders' own connection to "user.db", beside the shared one the launch page opens and
// closes: opening, closing (with its checkpoint) and parsing per statement cost more than a
// frame. Full sync on this connection only; the launch page's stays NORMAL. Before its first
// write it puts the file in WAL mode (the launch page leaves it in the rollback journal, whose
// every commit syncs the journal, the file and the folder): a commit is then one append and one
// sync of the log. It is opened again when the writable folder moves or the file at its path is
// no longer the one it holds, so an order is never written into a file that was replaced or
// removed.
class PayConnection {
public:
    enum class Use { Read, Write, Create };

    static PayConnection& shared()
    {
        // Never destroyed: the engine objects its manager is made of may be gone at exit, and
        // what was committed is in the file whether it closes or not.
        static PayConnection* connection = new PayConnection();
        return *connection;
    }

    // The connection, open on the current file, ready for writes unless `use` is Read, with the
    // table in place when Create; null when the file cannot be opened. `missing` says the file
    // opened but has no table.
    SQLiteManager* get(Use use, bool& missing)
    {
        missing = false;
        const std::string path = engine::CCFileUtils::sharedFileUtils()->getWritablePath() + CPayOrderTable::kDatabase;
        if (m_db.isOpen() && (path != m_path || !sameFile(path))) {
            close();
        }
        if (!m_db.isOpen()) {
            if (!m_db.openDB(CPayOrderTable::kDatabase)) {
                return nullptr;
            }
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) {
                close();
                return nullptr;
            }
            m_path = path;
            m_device = st.st_dev;
            m_inode = st.st_ino;
            // FULL must stay. Under WAL, NORMAL lets a commit return before its log is synced:
            // the row survives a killed process (the system still holds the write) but not a
            // power cut or a system crash, and that row may be a paid order. No kill test can
            // tell the two apart, so a lighter setting would pass every test and lose money.
            m_db.exec("PRAGMA synchronous=FULL", {});
            m_hasTable = m_db.isTableExist("pay_order");
        }
        if (use != Use::Read && !m_readyForWrites) {
            // May be refused (another connection in the file, an old library): the writes then
            // go through the rollback journal, slower but as safe.
            m_db.query("PRAGMA journal_mode=WAL");
            m_readyForWrites = true;
        }
        if (!m_hasTable && use == Use::Create) {
            m_hasTable = m_db.exec(CPayOrderTable::kCreateSql) == 0;
        }
        missing = !m_hasTable;
        return &m_db;
    }

    // After a failed statement: the next call starts from a fresh open and a fresh look at the
    // table.
    void failed() { close(); }

    void close()
    {
        m_db.closeDB();
        m_path.clear();
        m_hasTable = false;
        m_readyForWrites = false;
    }

private:
    bool sameFile(const std::string& path) const
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode;
    }

    SQLiteManager m_db;
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_hasTable = false;
    bool m_readyForWrites = false;
};

// Columns by position: app order id, product id (decimal text), channel order id, token.
bool readRow(const std::vector<std::optional<std::string>>& row, _PayInfo& order)
{
    if (row.size() < 4 || !row[0]) {
        return false;
    }
    order.appOrderId = *row[0];
    order.productId = row[1] ? std::atoi(row[1]->c_str()) : 0;
    order.channelOrderId = row[2].value_or(std::string());
    order.token = row[3].value_or(std::string());
    return true;
}

} // namespace

bool CPayOrderTable::save(const _PayInfo& order)
{
    bool missing = false;
    SQLiteManager* db = PayConnection::shared().get(PayConnection::Use::Create, missing);
    if (db == nullptr || missing) {
        engine::CCLog("recharge: order %s not stored: no pay_order table", order.appOrderId.c_str());
        return false;
    }
    const int rc = db->exec(kInsertSql, {order.appOrderId, order.productId, order.channelOrderId, order.token});
    if (rc != 0) {
        engine::CCLog("recharge: order %s not stored (%d)", order.appOrderId.c_str(), rc);
        PayConnection::shared().failed();
    }
    return rc == 0;
}

bool CPayOrderTable::find(const std::string& appOrderId, _PayInfo& order)
{
    bool missing = false;
    SQLiteManager* db = PayConnection::shared().get(PayConnection::Use::Read, missing);
    if (db == nullptr || missing) {
        return false;
    }
    const SQLiteRows rows = db->query(kSelectOneSql, {appOrderId});
    if (rows.code != 0) {
        PayConnection::shared().failed();
        return false;
    }
    return !rows.rows.empty() && readRow(rows.rows.front(), order);
}

bool CPayOrderTable::remove(const std::string& appOrderId)
{
    bool missing = false;
    SQLiteManager* db = PayConnection::shared().get(PayConnection::Use::Write, missing);
    if (db == nullptr) {
        return false;
    }
    if (missing) {
        return true;
    }
    const int rc = db->exec(kDeleteSql, {appOrderId});
    if (rc != 0) {
        engine::CCLog("recharge: order %s not removed (%d)", appOrderId.c_str(), rc);
        PayConnection::shared().failed();
    }
    return rc == 0;
}

std::vector<_PayInfo> CPayOrderTable::loadAll()
{
    std::vector<_PayInfo> orders;
    bool missing = false;
    SQLiteManager* db = PayConnection::shared().get(PayConnection::Use::Read, missing);
    if (db == nullptr || missing) {
        return orders;
    }
    const SQLiteRows rows = db->query(kSelectAllSql);
    if (rows.code != 0) {
        PayConnection::shared().failed();
        return orders;
    }
    for (const auto& row : rows.rows) {
        _PayInfo order;
        if (readRow(row, order)) {
            orders.push_back(std::move(order));
        }
    }
    return orders;
}

int CPayOrderTable::count()
{
    bool missing = false;
    SQLiteManager* db = PayConnection::shared().get(PayConnection::Use::Read, missing);
    if (db == nullptr) {
        return -1;
    }
    return missing ? 0 : db->getDataCount("pay_order");
}

void CPayOrderTable::close()
{
    PayConnection::shared().close();
}
