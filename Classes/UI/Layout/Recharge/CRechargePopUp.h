#ifndef CLASSES_UI_LAYOUT_RECHARGE_CRECHARGEPOPUP_H
#define CLASSES_UI_LAYOUT_RECHARGE_CRECHARGEPOPUP_H

#include "CCBFactory.h"
#include "Recharge/CRechargeContent.h"
#include "Recharge/RechargeControl.h"
#include "TableGridView.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelBMFont;
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCHTMLLabel;
class CCScale9Sprite;
class CCScrollView;
} // namespace extension
} // namespace engine

// The view the popup opens on, passed as its page data.
enum ReChargeTabView {
    RECHARGE_TAB_VIEW_VIP = 0,
    RECHARGE_TAB_VIEW_CHARGE = 1,
};

// The recharge and VIP popup, page 10 ("RechargePopUp"). The recharge view: the player's VIP
// progress and a grid of products (page 11 cells), a buy tap going to the recharge control. The
// VIP view: one page of privileges per VIP level, paged by the arrows or a horizontal swipe.
// While in the scene it hears credited payments from the recharge control and refreshes. Modal:
// its own handler at -229 swallows every touch; its controls sit at -230. Main thread only.
class CRechargePopUp : public engine::CCLayer,
                       public engine::extension::CCBSelectorResolver,
                       public engine::extension::CCBMemberVariableAssigner,
                       public engine::extension::CCNodeLoaderListener,
                       public engine::extension::CCTableGridViewDelegate,
                       public engine::extension::CCTableGridViewDataSource,
                       public CCCBDelegate,
                       public CRechargeContentDelegate,
                       public CNetworkDataDelegate,
                       public CRechargeControlDelegate {
public:
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    // The last product is offered from this VIP level on.
    static constexpr int kLastProductVipLevel = 7;

    static CRechargePopUp* create();
    ~CRechargePopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchMoved(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchEnded(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchCancelled(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void importData(void* data) override;
    void showTabview(ReChargeTabView view);

    void onClose(engine::CCObject* sender, unsigned int event);
    void onCharge(engine::CCObject* sender, unsigned int event);
    void onVipRight(engine::CCObject* sender, unsigned int event);
    void onChoosePreVIP(engine::CCObject* sender, unsigned int event);
    void onChooseNextVIP(engine::CCObject* sender, unsigned int event);

    void onClickCRechargeContentCallBack(int productId) override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void processPayResult(const std::string& body) override;

    void showVIPLevelInfoView(int level);
    void setMoneyPercent(float fraction);

    // The grid.
    unsigned int numberOfCellsXInGridView(engine::extension::TableGridView* view) override;
    unsigned int numberOfCellsYInGridView(engine::extension::TableGridView* view) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::TableGridView* view, unsigned int x,
                                                         unsigned int y) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::TableGridView* view, unsigned int x,
                                         unsigned int y) override;
    engine::CCSize cellSizeForTable(engine::extension::TableGridView* view) override;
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

    // What tests read.
    engine::extension::TableGridView* getGrid() const { return m_pGridView; }
    // The product cell at grid index y × 3 + x while it is on screen, else null.
    CRechargeContent* cellAt(unsigned int index) const;
    // Product cells built so far: a reload builds the cells on screen again.
    int getBuiltCellCount() const { return m_nBuiltCells; }
    engine::extension::CCHTMLLabel* getNextLevelLabel() const { return m_pNextLevelLabel; }
    engine::extension::CCHTMLLabel* getPrivilegeLabel() const { return m_pPrivilegeLabel; }
    engine::CCLabelTTF* getTitle() const { return m_pTitle; }
    engine::CCLabelTTF* getVipPageTitle() const { return m_pVip_level_title; }
    engine::CCLabelBMFont* getCurLevel() const { return m_pCurLevel; }
    engine::CCLabelBMFont* getNextLevel() const { return m_pNextLevel; }
    engine::extension::CCScale9Sprite* getMoneybar() const { return m_pMoneybar; }
    engine::CCNode* getProgressbarRoot() const { return m_pProgressbarRoot; }
    engine::CCNode* getChargeViewRoot() const { return m_pccbChargeChildViewRoot; }
    engine::CCNode* getVipViewRoot() const { return m_pccbVIPChildViewRoot; }
    engine::extension::CCControlButton* getRechargeButton() const { return m_pRechargeBtn; }
    engine::extension::CCControlButton* getVipButton() const { return m_pVIPBtn; }
    int getVipPageIndex() const { return m_nVipPageIndex; }
    int getVipPageCount() const { return m_nVipPageCount; }
    bool isSwipeArmed() const { return m_bSwipeArmed; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CRechargePopUp() = default;

    void _setChargeViewVisible(bool visible);
    void _setVIPViewVisible(bool visible);
    void _updateNextLevelHtmlLabel();
    void _updateMyVipProgress();
    void _createTableGridView();
    void _initGridCell(engine::extension::CCTableViewCell* cell, unsigned int index);
    void _showVipPage(int index);
    void _disarmSwipe(float dt);

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;        // retained
    engine::extension::CCControlButton* m_pCloseBtn = nullptr;         // retained
    engine::extension::CCControlButton* m_pRechargeBtn = nullptr;      // retained
    engine::extension::CCControlButton* m_pVIPBtn = nullptr;           // retained
    engine::extension::CCControlButton* m_pChoosePreVipBtn = nullptr;  // retained
    engine::extension::CCControlButton* m_pChooseNextVipBtn = nullptr; // retained
    engine::CCLabelTTF* m_pTitle = nullptr;                            // retained
    engine::CCLabelTTF* m_pNext_level_gold = nullptr;                  // retained
    engine::CCLabelTTF* m_pVip_level_title = nullptr;                  // retained
    engine::CCLabelBMFont* m_pCurLevel = nullptr;                      // retained
    engine::CCLabelBMFont* m_pNextLevel = nullptr;                     // retained
    engine::extension::CCScrollView* m_pScrollVipContent = nullptr;    // retained
    engine::CCNode* m_pccbPosTableList = nullptr;                      // retained
    engine::CCNode* m_pccbChargeChildViewRoot = nullptr;               // retained
    engine::CCNode* m_pccbVIPChildViewRoot = nullptr;                  // retained
    engine::extension::CCScale9Sprite* m_pMoneybar = nullptr;          // retained
    engine::CCNode* m_pProgressbarRoot = nullptr;                      // retained

    // Children of the layout's nodes, made once.
    engine::extension::CCHTMLLabel* m_pNextLevelLabel = nullptr;
    engine::extension::CCHTMLLabel* m_pPrivilegeLabel = nullptr;
    engine::extension::TableGridView* m_pGridView = nullptr;
    engine::CCSize m_cellSize;
    int m_nProductCount = 0;
    int m_nBuiltCells = 0;
    int m_nVipPageIndex = 0;
    int m_nVipPageCount = 1;

    engine::CCPoint m_swipeStart;
    engine::CCPoint m_swipeEnd;
    bool m_bSwipeArmed = false;
    // The touch that armed the swipe: only its end may page.
    int m_nSwipeTouchId = -1;

    const float m_fSwipeSeconds = 0.5f;
    const int m_nSwipeDistance = 40;
    const unsigned int m_nGridColumns = 3;
    const float m_fPrivilegeLabelHeight = 24.0f;
};

#endif
