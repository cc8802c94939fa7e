#include "Common/ResProduct.h"

#include "Common/ResTableLoad.h"

#include <iterator>

CResProduct::CResProduct() = default;
CResProduct::~CResProduct() = default;

bool CResProduct::initRes()
{
    m_products.clear();
    return LoadResTable("PayProductConfig.txt", [this](const CParserResFile& file, int row) {
        PRODUCTINFOR p;
        p.id = file.getIntValue(row, "id");
        p.productId = file.getIntValue(row, "productId");
        p.payAmount = file.getIntValue(row, "payAmount");
        p.gold = file.getIntValue(row, "gold");
        p.name = file.getStringValue(row, "name");
        p.iconid = file.getStringValue(row, "iconid");
        StoreRow(m_products, p.productId, std::move(p));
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
    return &std::next(m_products.begin(), n)->second;
}

const PRODUCTINFOR* CResProduct::getInfoFromProductId(int productId) const
{
    auto it = m_products.find(productId);
    return it == m_products.end() ? nullptr : &it->second;
}
