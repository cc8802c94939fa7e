/*
 * Loads PayProductConfig.txt into a table keyed by productId, not the row's own id. It answers
 * lookups by productId or by position in ascending productId order.
 */
#include "Common/ResProduct.h"

#include "Common/ResTableLoad.h"

#include <iterator>

CResProduct::CResProduct() = default;
CResProduct::~CResProduct() = default;

bool CResProduct::initRes()
{
    return LoadResMap("PayProductConfig.txt", m_products, [](const CParserResFile& file, int row, PRODUCTINFOR& p) {
        p.id = file.getIntValue(row, "id");
        p.productId = file.getIntValue(row, "productId");
        p.payAmount = file.getIntValue(row, "payAmount");
        p.gold = file.getIntValue(row, "gold");
        file.getStringValue(row, "name", p.name);
        file.getStringValue(row, "iconid", p.iconid);
        // Two rows that share a productId keep only the later one, even when their ids differ.
        return p.productId;
    });
}

int CResProduct::getProductCount() const
{
    return static_cast<int>(m_products.size());
}

const PRODUCTINFOR* CResProduct::getInfoFromId(int n) const
{
    // Walking past the end of the map would be undefined.
    if (n < 0 || n >= getProductCount()) {
        return nullptr;
    }
    // The rows sit in one array sorted by key, so n steps from the start is the n-th productId.
    // For example, keys 5, 9, 12 with n = 1 give 9.
    return &std::next(m_products.begin(), n)->second;
}

const PRODUCTINFOR* CResProduct::getInfoFromProductId(int productId) const
{
    auto it = m_products.find(productId);
    return it == m_products.end() ? nullptr : &it->second;
}
