#ifndef CLASSES_COMMON_RESPRODUCT_H
#define CLASSES_COMMON_RESPRODUCT_H

#include "Common/ResTableMap.h"

#include <string>

// One row of "PayProductConfig.txt": a recharge product.
struct PRODUCTINFOR {
    // The row's own number; not the key.
    int id = 0;
    int productId = 0;
    // In hundredths of a yuan.
    int payAmount = 0;
    int gold = 0;
    std::string name;
    std::string iconid;
};

// Recharge products by store product id ("productId").
class CResProduct {
public:
    CResProduct();
    ~CResProduct();

    bool initRes();
    int getProductCount() const;
    // The n-th product in ascending productId, from 0; null outside 0 to count - 1.
    const PRODUCTINFOR* getInfoFromId(int n) const;
    const PRODUCTINFOR* getInfoFromProductId(int productId) const;

private:
    ResTableMap<int, PRODUCTINFOR> m_products;
};

#endif
