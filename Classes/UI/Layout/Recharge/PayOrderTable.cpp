#include "Recharge/PayOrderTable.h"

#include "Common/Storage/SQLiteManager.h"

#include "platform/CCCommon.h"

#include <cstdlib>

using namespace CRechargeControlSpace;

namespace {

const char* const kInsertSql = "INSERT OR REPLACE INTO pay_order VALUES (?, ?, ?, ?)";
const char* const kSelectAllSql = "SELECT * FROM pay_order";
const char* const kSelectOneSql = "SELECT * FROM pay_order WHERE apporderid=?";
const char* const kDeleteSql = "DELETE FROM pay_order WHERE apporderid= ?";

// "user.db" open for the pay statements, with the table in place when `create`; full sync while
// open (the launch page's connections run with NORMAL, which may lose the last commits of a
// power cut: an order must not), restored before the file closes.
class PayDatabase {
public:
    explicit PayDatabase(bool create)
    {
        m_db = SQLiteManager::getInstance();
        if (!m_db->openDB(CPayOrderTable::kDatabase)) {
            return;
        }
        m_open = true;
        m_db->exec("PRAGMA synchronous=FULL", {});
        m_hasTable = m_db->isTableExist("pay_order");
        if (!m_hasTable && create) {
            m_hasTable = m_db->exec(CPayOrderTable::kCreateSql) == 0;
        }
    }
    ~PayDatabase()
    {
        if (m_open) {
            m_db->exec("PRAGMA synchronous=NORMAL", {});
            m_db->closeDB();
        }
    }
    PayDatabase(const PayDatabase&) = delete;
    PayDatabase& operator=(const PayDatabase&) = delete;

    bool open() const { return m_open; }
    bool hasTable() const { return m_hasTable; }
    SQLiteManager* operator->() const { return m_db; }

private:
    SQLiteManager* m_db = nullptr;
    bool m_open = false;
    bool m_hasTable = false;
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
    PayDatabase db(true);
    if (!db.hasTable()) {
        engine::CCLog("recharge: order %s not stored: no pay_order table", order.appOrderId.c_str());
        return false;
    }
    const int rc = db->exec(kInsertSql, {order.appOrderId, order.productId, order.channelOrderId, order.token});
    if (rc != 0) {
        engine::CCLog("recharge: order %s not stored (%d)", order.appOrderId.c_str(), rc);
    }
    return rc == 0;
}

bool CPayOrderTable::find(const std::string& appOrderId, _PayInfo& order)
{
    PayDatabase db(false);
    if (!db.hasTable()) {
        return false;
    }
    const SQLiteRows rows = db->query(kSelectOneSql, {appOrderId});
    return rows.code == 0 && !rows.rows.empty() && readRow(rows.rows.front(), order);
}

bool CPayOrderTable::remove(const std::string& appOrderId)
{
    PayDatabase db(false);
    if (!db.open()) {
        return false;
    }
    if (!db.hasTable()) {
        return true;
    }
    const int rc = db->exec(kDeleteSql, {appOrderId});
    if (rc != 0) {
        engine::CCLog("recharge: order %s not removed (%d)", appOrderId.c_str(), rc);
    }
    return rc == 0;
}

std::vector<_PayInfo> CPayOrderTable::loadAll()
{
    std::vector<_PayInfo> orders;
    PayDatabase db(false);
    if (!db.hasTable()) {
        return orders;
    }
    const SQLiteRows rows = db->query(kSelectAllSql);
    if (rows.code != 0) {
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
    PayDatabase db(false);
    if (!db.open()) {
        return -1;
    }
    return db.hasTable() ? db->getDataCount("pay_order") : 0;
}
