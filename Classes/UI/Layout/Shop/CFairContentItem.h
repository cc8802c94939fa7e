#ifndef CLASSES_UI_LAYOUT_SHOP_CFAIRCONTENTITEM_H
#define CLASSES_UI_LAYOUT_SHOP_CFAIRCONTENTITEM_H

#include "Equipment/CItemView.h"

#include "Shop.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
namespace extension {
class CCScale9Sprite;
} // namespace extension
} // namespace engine

struct EQUIPMENT;
struct ITEM_INFOR;

// Told when a shop cell's buy button is pressed, with the id of the cell's entry. Not owned by
// the cell: the shop that sets it outlives its cells.
class CFairContentItemDelegate {
public:
    virtual void onClickCFairContentItemCallBack(std::string id) = 0;

protected:
    ~CFairContentItemDelegate() = default;
};

// One entry of the shop's offer, page 94 ("FairContentItem"): its icon cell (page 121) with
// quality frame and glows, name, level, count, price with the currency's icon, the discount
// badge and the buy button. Children found by tag: 1 the icon holder, 2 the name row, 3 the
// price row, 5 the level label, 6 the count label. A tapped icon opens the item's detail view
// (page 97) or the equipment card (page 134). The cell keeps its own copy of the entry and
// takes no touches of its own. Main thread only.
class CFairContentItem : public engine::CCLayer,
                         public engine::extension::CCBSelectorResolver,
                         public engine::extension::CCBMemberVariableAssigner,
                         public engine::extension::CCNodeLoaderListener,
                         public CItemViewDelegate {
public:
    static constexpr int kIconHolderTag = 1;
    static constexpr int kNameRowTag = 2;
    static constexpr int kPriceRowTag = 3;
    static constexpr int kLevelTag = 5;
    static constexpr int kCountTag = 6;
    // Inside the rows.
    static constexpr int kTextTag = 1;
    static constexpr int kGoldIconTag = 2;
    static constexpr int kOtherIconTag = 3;
    static constexpr int kIconTag = 3;
    static constexpr int kIconTouchPriority = -229;
    static constexpr int kGoldBuyType = 1; // MONEY_GOLD: diamonds
    static constexpr int kEquipmentType = 40000;
    static constexpr int kItemType = 30000;
    static constexpr int kKindDivisor = 10000;
    static constexpr int kItemKind = 3;
    static constexpr int kEquipmentKind = 4;

    static CFairContentItem* create();
    ~CFairContentItem() override;

    void setData(ShopItemInfo info);
    void setDelegate(CFairContentItemDelegate* delegate) { m_delegate = delegate; }
    // 8, 5 and 1 show the badges "img_208.png", "img_209.png" and "img_210.png"; any other
    // value hides the badge.
    void setDiscont(int discount);

    void onBuy(engine::CCObject* sender, unsigned int event);
    void onClickItemViewCallBack(CItemView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    const ShopItemInfo& getItemInfo() const { return m_itemInfo; }
    engine::extension::CCScale9Sprite* getDiscountBadge() const { return m_buyDiscont; }
    // The icon cell in the holder, or null when it could not be built.
    CItemView* getIcon();

private:
    CFairContentItem() = default;

    void _contentView();
    void _fillIcon(CItemView* icon, const EQUIPMENT* piece, const ITEM_INFOR* prop);
    void _showEquipment(CItemView* view);

    CFairContentItemDelegate* m_delegate = nullptr;
    ShopItemInfo m_itemInfo;
    engine::extension::CCScale9Sprite* m_buyDiscont = nullptr; // retained
};

#endif
