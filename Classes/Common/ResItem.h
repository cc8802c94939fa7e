/*
 * Declares the item record filled from one row and the table that keeps records by id.
 */
#ifndef CLASSES_COMMON_RESITEM_H
#define CLASSES_COMMON_RESITEM_H

#include "Common/ResTableMap.h"

#include <string>

// One row of "ItemConfig.txt": a prop or a gem. List-like cells stay text.
struct ITEM_INFOR {
    // The value CResItem::initRes returns as the row's key.
    int id = 0;
    std::string name;
    std::string description;
    std::string picture;
    int type = 0;
    int childType = 0;
    int levelLimit = 0;
    int jobLimit = 0;
    int price = 0;
    // Raw cell text; nothing in the loader splits it.
    std::string containItem;
    std::string levelUpCost;
    int levelUpRate = 0;
    std::string luckyValueStr;
    int levelUpItem = 0;
    int strenght = 0;
    int dexerity = 0;
    int constitution = 0;
    int endurance = 0;
    int quality = 0;
};

class CResItem {
public:
    CResItem();
    ~CResItem();

    bool initRes();
    // Null when no row has this id.
    const ITEM_INFOR* getItem(int id) const;

private:
    ResTableMap<int, ITEM_INFOR> m_items;
};

#endif
