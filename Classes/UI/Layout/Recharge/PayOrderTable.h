#ifndef CLASSES_UI_LAYOUT_RECHARGE_PAYORDERTABLE_H
#define CLASSES_UI_LAYOUT_RECHARGE_PAYORDERTABLE_H

#include <string>
#include <vector>

namespace CRechargeControlSpace {

// One recharge order waiting for the game server's verdict, and one row of `pay_order`.
struct _PayInfo {
    int productId = 0;
    std::string appOrderId;
    // Empty until the channel reports the payment.
    std::string channelOrderId;
    // The create-order reply's `key` as it came; only its digest goes on the wire.
    std::string token;
};

} // namespace CRechargeControlSpace

// The table `pay_order` of "user.db": orders that were created and may be paid but are not yet
// verified. The table keeps its own connection to the file, opened on first use and held until
// close(), with full sync: each write is its own transaction, on disk before the call returns
// (a committed transaction survives a kill with the connection open). Values only as bound
// parameters. The token is a payment credential: it is never logged. Main thread only.
class CPayOrderTable {
public:
    static constexpr const char* kDatabase = "user.db";
    static constexpr const char* kCreateSql = "CREATE TABLE pay_order(apporderid varchar(64) primary key, productid "
                                              "int,channelorderid varchar(64),token varchar(128))";

    // Inserts the order, or replaces the row of its app order id. False when it is not stored.
    static bool save(const CRechargeControlSpace::_PayInfo& order);
    // False when there is no such row (or no readable file).
    static bool find(const std::string& appOrderId, CRechargeControlSpace::_PayInfo& order);
    // False when the file cannot be written; removing a missing row is a success.
    static bool remove(const std::string& appOrderId);
    // Every row in the table's order; empty when there are none or the file cannot be read.
    static std::vector<CRechargeControlSpace::_PayInfo> loadAll();
    // Rows of the table; 0 without the table, -1 when the file cannot be opened.
    static int count();
    // Lets the file go (at log-off); the next call opens it again.
    static void close();
};

#endif
