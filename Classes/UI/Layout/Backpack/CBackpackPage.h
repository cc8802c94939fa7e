/*
 * Declares the backpack page layer, which takes on many roles at once. It is the data source and
 * delegate of both of its grids, the resolver and member assigner for its layout file, and the
 * receiver of network replies, notifications, message-box clicks and the callbacks of its filter,
 * batch-sale and cameo popups. Each grid callback is given the grid view, so one set of methods
 * serves both the equipment grid and the props grid. The equipment filter is kept in a static pair
 * that every page shares, while the id lists, counts and the pending expansion dialog id belong to
 * each page.
 */
#ifndef CLASSES_UI_LAYOUT_BACKPACK_CBACKPACKPAGE_H
#define CLASSES_UI_LAYOUT_BACKPACK_CBACKPACKPAGE_H

#include "Backpack/CBackpackBatchSellOutPopUp.h"
#include "Backpack/CBackpackEquipFilterPopUp.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CItemView.h"
#include "Frame/MessageBox.h"
#include "TableGridView.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// What the backpack's equipment grid shows.
enum _FilterEquipType {
    FILTER_EQUIP_QUALITY = 1, // quality 1 to 5, or 6 for artifacts
    FILTER_EQUIP_PART = 2,    // part 1 to 10
    FILTER_EQUIP_ALL = 3,     // the whole bag (value 0)
};

// The backpack, page 9 ("BackPackPage"): the bag's equipment (filtered by part, quality or
// artifact) and the owned props, each as a five-column grid of icon cells, the count of shown
// pieces over the bag's capacity, single and batch sales (60019), the bag expansion (60033) and
// the item information popup. Its filter, batch-sale and detail popups are children of its own
// node and leave with it. The sold pieces leave the bag only through the server's consumption
// push; the page redraws on the equipment and props events. Main thread only.
class CBackpackPage : public engine::CCLayer,
                      public engine::extension::CCBSelectorResolver,
                      public engine::extension::CCBMemberVariableAssigner,
                      public engine::extension::CCNodeLoaderListener,
                      public engine::extension::CCTableGridViewDelegate,
                      public engine::extension::CCTableGridViewDataSource,
                      public CItemViewDelegate,
                      public CMessageBoxDelegate,
                      public CNetworkDataDelegate,
                      public CNotificationDelegate,
                      public CBackpackEquipFilterDelegate,
                      public CBackpackBatchSellOutPopUpDelegate,
                      public CEquipmentCameoIncrustationPopUp_Callback {
public:
    // Command ids of the sale and expansion requests and of their replies; doWithNetworkData
    // receives each reply with its command id.
    static constexpr int kSellRequest = 60019;
    static constexpr int kSellReply = 60020;
    static constexpr int kExpandRequest = 60033;
    static constexpr int kExpandReply = 60034;
    // Priority of the page's own touch handler, set in registerWithTouchDispatcher. It is below
    // the controls' 1 and the icons' 2, so with lower values served first the page sees a touch
    // before either of them.
    static constexpr int kTouchPriority = -1;
    static constexpr int kColumns = 5;
    // Tag under which a grid cell keeps its icon, so that a reused cell can give back the icon it
    // built before.
    static constexpr int kCellIconTag = 100;
    // After the page's buttons (controls take 1): an icon scrolled out of its grid's window may
    // lie under them.
    static constexpr int kIconTouchPriority = 2;
    static constexpr int kExpandStep = 10;
    static constexpr int kBaseBagSize = 50;
    // Quality value that stands for artifacts, the 6 in the FILTER_EQUIP_QUALITY range.
    static constexpr int kArtifactKey = 6;
    static constexpr int kEquipType = 4;
    static constexpr int kItemType = 3;
    // Warning about gems set on equipment, to go with the hasGem flag that onSellEquipList
    // receives.
    static constexpr const char* kGemWarning = "装备上有宝石，请先卸下宝石";

    // The only way to build a page, because the constructor is private; createLayoutNode is a
    // friend so it can build one as well.
    static CBackpackPage* create();
    ~CBackpackPage() override;

    // The filter of every backpack of this process.
    static std::pair<_FilterEquipType, int> g_FilterEquipInfo;
    static void setFilterEquipInfo(_FilterEquipType type, int value);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchMoved(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchEnded(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // Control handlers with the engine's control signature, where event is the control event. The
    // layout binds them by name through onResolveCCBCCControlSelector.
    void onEquipClick(engine::CCObject* sender, unsigned int event);
    void onItemClick(engine::CCObject* sender, unsigned int event);
    void onBatchSell(engine::CCObject* sender, unsigned int event);
    void onFilterSortClick(engine::CCObject* sender, unsigned int event);
    void onExpandClick(engine::CCObject* sender, unsigned int event);

    // Number of pieces that pass the current filter, kept in m_nFilterEquipCount.
    int getFilterEquipCount() const;
    void updateEquipCount();
    void updateItemCount();
    void updateEquipGridViewTitle();

    // Grids.
    engine::CCSize tableCellSizeForIndex(engine::extension::TableGridView* view, unsigned int x,
                                         unsigned int y) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::TableGridView* view, unsigned int x,
                                                         unsigned int y) override;
    unsigned int numberOfCellsXInGridView(engine::extension::TableGridView* view) override;
    unsigned int numberOfCellsYInGridView(engine::extension::TableGridView* view) override;
    void tableCellTouched(engine::extension::TableGridView* view, engine::extension::CCTableViewCell* cell) override;
    // Receives a long press, kept apart from the plain touch that tableCellTouched receives.
    void tableCellTouchedLongPressed(engine::extension::TableGridView* view,
                                     engine::extension::CCTableViewCell* cell) override;
    void tableScrollViewDidScroll(engine::extension::TableGridView* view) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    void onClickItemViewCallBack(CItemView* view) override;
    // dialogId is compared with m_lExpandDialogId to tell the expansion prompt from other dialogs.
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void filterEquipCallBack() override;
    // Called back from the batch-sale popup with the chosen ids and whether any of those pieces
    // carries a gem.
    void onSellEquipList(const std::list<long long>& equipIds, bool hasGem) override;
    void onSellById(long long equipId) override;
    // Callbacks from the cameo incrustation popup about a single piece; attrs is passed by
    // non-const reference.
    void onRefineById(long long equipId, std::map<int, int>& attrs) override;
    void onStrengById(long long equipId, int maxValue, int minValue) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    // Binds the layout's named nodes to the layout members below, each of which is retained.
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and benchmarks read.
    engine::extension::TableGridView* getEquipGrid() const { return m_pEquipGridView; }
    engine::extension::TableGridView* getItemGrid() const { return m_pItemGridView; }
    int getEquipRows() const { return m_nEquipRows; }
    int getItemRows() const { return m_nItemRows; }
    int getItemCount() const { return m_nItemCount; }
    int getEquipReloads() const { return m_nEquipReloads; }
    engine::CCSize getCellSize() const { return m_cellSize; }
    unsigned long getExpandDialogId() const { return m_lExpandDialogId; }
    const std::map<int, std::vector<long long>>& getQualityLists() const { return m_mapQualityEquip; }
    const std::map<int, std::vector<long long>>& getPartLists() const { return m_mapPartEquip; }
    engine::CCLabelTTF* getCountLabel() const { return m_pBackpackageCountLabel; }
    engine::CCLabelTTF* getTitleLabel() const { return m_pTitleItemType; }
    engine::extension::CCControlButton* getEquipTab() const { return m_pTabEquipBtn; }
    engine::extension::CCControlButton* getItemTab() const { return m_pTabItemBtn; }
    engine::CCNode* getEquipTabView() const { return m_pTabhostEquipView; }
    engine::CCNode* getChildViewRoot() const { return m_pChildViewRootNode; }
    // The icon of grid place (x, y) while it is on screen, else null.
    CItemView* equipIconAt(unsigned int x, unsigned int y) const;
    CItemView* itemIconAt(unsigned int x, unsigned int y) const;

private:
    // Private, so every page must come from create or createLayoutNode.
    CBackpackPage() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _onInit();
    // Fills the quality and part maps from the bag, one id list per quality or part value.
    void _categorizeEquip();
    void _createEquipGridView();
    void _createItemGridView();
    // Takes the member pointer by reference, so the grid it builds is stored in whichever slot is
    // passed, m_pEquipGridView or m_pItemGridView.
    void _createGrid(engine::extension::TableGridView*& slot);
    void _initEquipGridCell(engine::extension::CCTableViewCell* cell, int x, int y);
    void _initItemGridCell(engine::extension::CCTableViewCell* cell, int x, int y);
    // The cell's icon, built on first use.
    CItemView* _cellIcon(engine::extension::CCTableViewCell* cell);
    void _placeIcon(CItemView* icon) const;
    // Tells whether an icon lies inside its grid's visible window. Because icons take touches
    // after the buttons, an icon scrolled out of view can still lie under a button, and this test
    // keeps it from acting.
    bool _inGridWindow(CItemView* view) const;
    // Id at the given position in the list that the current filter selects.
    long long _filteredEquipId(int index) const;
    // Each reload is counted in m_nEquipReloads, which getEquipReloads exposes.
    void _reloadEquipGrid();
    void _sellEquip();
    void _processSellRequest(const std::string& body);
    void _processExpandRequest(const std::string& body);
    void __updateTabHostBtnState(engine::extension::CCControlButton* sender);
    // Adds a popup under the page's own node, so the popup is removed together with the page.
    void _addChildPopup(engine::CCNode* popup);

    engine::extension::TableGridView* m_pEquipGridView = nullptr;
    engine::extension::TableGridView* m_pItemGridView = nullptr;
    // Row and column counts of the two grids, as the data-source methods report them.
    int m_nEquipRows = 0;
    int m_nEquipColumns = 0;
    int m_nItemRows = 0;
    int m_nItemColumns = 0;
    // Size shared by every cell of both grids, which tableCellSizeForIndex returns.
    engine::CCSize m_cellSize;
    int m_nFilterEquipCount = 0;
    int m_nItemCount = 0;
    int m_nEquipReloads = 0;
    // Id of the open expansion prompt, which onClickMessageBox matches against.
    unsigned long m_lExpandDialogId = 0;
    // Set from the batch-sale callback's hasGem argument.
    bool m_bBatchSellHasGem = false;
    // The coins of the pieces the last sale sent.
    long long m_nSentPrice = 0;
    // Equipment ids grouped by quality, where artifacts fall under kArtifactKey, and by part; the
    // filter picks which list the grid shows.
    std::map<int, std::vector<long long>> m_mapQualityEquip;
    std::map<int, std::vector<long long>> m_mapPartEquip;
    // Pieces of the sale in progress, keyed by equipment id.
    std::map<long long, int> m_mapSellEquip;

    // Layout members, each retained.
    engine::CCNode* m_pItemViewArea = nullptr;
    engine::CCNode* m_pChildViewRootNode = nullptr;
    engine::CCLabelTTF* m_pBackpackageCountLabel = nullptr;
    engine::extension::CCControlButton* m_pTabEquipBtn = nullptr;
    engine::extension::CCControlButton* m_pTabItemBtn = nullptr;
    engine::CCNode* m_pTabhostEquipView = nullptr;
    engine::CCLabelTTF* m_pTitleItemType = nullptr;
};

#endif
