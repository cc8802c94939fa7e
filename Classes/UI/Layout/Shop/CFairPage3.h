#ifndef CLASSES_UI_LAYOUT_SHOP_CFAIRPAGE3_H
#define CLASSES_UI_LAYOUT_SHOP_CFAIRPAGE3_H

#include "AwaitedReplies.h"
#include "Frame/MessageBox.h"
#include "Shop/CFairContentItem.h"
#include "TableGridView.h"

#include "Network/NetworkCenter.h"

#include "Shop.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <google/protobuf/repeated_field.h>

#include <string>

namespace engine {
class CCLabelTTF;
} // namespace engine

// The item shop, page 93 ("FairPage3"), the shop frame's first tab (tag 1 under the frame's
// content node): the server's offer three to a row (page 94 cells), the luck value, buying one
// entry or the whole offer (70003 → 70004) and, after a confirmation, a new offer for diamonds
// (70007 → 70008). The server decides every price, stock and balance: nothing is checked here.
// The frame hands it its data through dataInfo, before the page enters. Its two tab buttons
// switch the frame's tabs by visibility; a tab the frame lacks is skipped. Main thread only.
class CFairPage3 : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public CNetworkDataDelegate,
                   public engine::extension::CCTableGridViewDelegate,
                   public engine::extension::CCTableGridViewDataSource,
                   public CFairContentItemDelegate,
                   public CMessageBoxDelegate {
public:
    static constexpr int kBuyRequest = 70003;
    static constexpr int kBuyReply = 70004;
    static constexpr int kRefreshRequest = 70007;
    static constexpr int kRefreshReply = 70008;
    static constexpr int kBuyOne = 1;
    static constexpr int kBuyAll = 2;
    static constexpr const char* kBuyAllId = "0";
    static constexpr int kColumns = 3;
    static constexpr float kCellHeightScale = 1.05f;
    static constexpr int kGridTag = 2;
    static constexpr int kGridTouchPriority = -3;
    static constexpr int kTouchPriority = -1;
    // The frame's content node under this page's grandparent, and the tabs in it.
    static constexpr int kContentTag = 3;
    static constexpr int kItemShopTag = 1;
    static constexpr int kCoinShopTag = 2;
    static constexpr int kDrawTag = 3;
    static constexpr int kEquipmentType = 40000;

    static CFairPage3* create();
    ~CFairPage3() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    // Claims nothing: the grid and the buttons take the touches.
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    bool claimsTouchAt(const engine::CCPoint& location) override;

    // The frame's entry: the offer, the refresh cost and the luck value of the shop information.
    void dataInfo(const OPShopInfoRet& info);

    void onBuyAll(engine::CCObject* sender, unsigned int event);
    void onUpDate(engine::CCObject* sender, unsigned int event);
    void _onChapmanTag(engine::CCObject* sender, unsigned int event);
    void _onClickBuyMoney(engine::CCObject* sender, unsigned int event);
    void _onClickBetTag(engine::CCObject* sender, unsigned int event);

    void onClickCFairContentItemCallBack(std::string id) override;
    // Only the OK of the refresh box the page opened last refreshes, once.
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void doWithNetworkData(int commandId, const std::string& body) override;

    engine::CCSize tableCellSizeForIndex(engine::extension::TableGridView* view, unsigned int x,
                                         unsigned int y) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::TableGridView* view, unsigned int x,
                                                         unsigned int y) override;
    unsigned int numberOfCellsXInGridView(engine::extension::TableGridView* view) override;
    unsigned int numberOfCellsYInGridView(engine::extension::TableGridView* view) override;
    void tableCellTouched(engine::extension::TableGridView* view, engine::extension::CCTableViewCell* cell) override;
    void tableCellTouchedLongPressed(engine::extension::TableGridView* view,
                                     engine::extension::CCTableViewCell* cell) override;
    void tableScrollViewDidScroll(engine::extension::TableGridView* view) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    engine::extension::TableGridView* getGridView() const { return m_pGridView; }
    engine::CCSize getCellSize() const { return m_cellSize; }
    engine::CCLabelTTF* getLuckyLabel() const { return m_pccbLucky; }
    engine::CCNode* getPosTableList() const { return m_pccbPosTableList; }
    const google::protobuf::RepeatedPtrField<ShopItemInfo>& getShopItems() const { return m_shopItems; }
    int getRefreshCost() const { return m_refreshCost; }
    int getLuckValue() const { return m_luckValue; }
    unsigned long getRefreshDialogId() const { return m_refreshDialogId; }
    // The item cell shown at the offer's index, or null when its place is not on screen.
    CFairContentItem* itemCellAt(unsigned int index) const;

private:
    CFairPage3() = default;

    void _reloadShopInfor();
    void _createTableGridView();
    void _initGridCell(engine::extension::CCTableViewCell* cell, const ShopItemInfo& item);
    void _sendPurchase(int type, const std::string& id);
    void _showBuyInfor(const google::protobuf::RepeatedPtrField<ShopItemInfo>& bought);

    engine::extension::TableGridView* m_pGridView = nullptr; // a child of the list mark's parent
    engine::CCSize m_cellSize;
    engine::CCNode* m_pccbPosTableList = nullptr; // retained
    engine::CCLabelTTF* m_pccbLucky = nullptr;    // retained
    google::protobuf::RepeatedPtrField<ShopItemInfo> m_shopItems;
    int32_t m_refreshCost = 0;
    int32_t m_luckValue = 0;
    // 0 while no refresh box of this page is open.
    unsigned long m_refreshDialogId = 0;
    CAwaitedReplies m_awaitedPurchases{"CFairPage3: purchase"};
};

#endif
