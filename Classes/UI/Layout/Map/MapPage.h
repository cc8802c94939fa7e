#ifndef CLASSES_UI_LAYOUT_MAP_MAPPAGE_H
#define CLASSES_UI_LAYOUT_MAP_MAPPAGE_H

#include "Frame/MessageBox.h"
#include "Main/MapPageView.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
} // namespace engine

class CMapContent;

// The world map, page 114 ("MapPage"), a top-level page of the main scene: one map cell per map
// from 1001 to the highest one reached, the boss fights left today with their purchase (30003,
// 30004), the help button, and the sweep report of a cell's sweep (30018). The list and the map
// ids are taken once, when the page is built. Main thread only.
class CMapPage : public engine::CCLayer,
                 public engine::extension::CCBMemberVariableAssigner,
                 public engine::extension::CCBSelectorResolver,
                 public engine::extension::CCNodeLoaderListener,
                 public engine::extension::CCTableViewDelegate,
                 public engine::extension::CCTableViewDataSource,
                 public CMessageBoxDelegate,
                 public CNetworkDataDelegate,
                 public CNotificationDelegate,
                 public CMapPageView {
public:
    static constexpr int kBuyRequest = 30003;
    static constexpr int kBuyReply = 30004;
    static constexpr int kSweepReply = 30018;
    static constexpr int kFirstMapId = 1001;
    static constexpr int kCellContentTag = 1;
    static constexpr int kHelpTopic = 8;

    static CMapPage* create();
    ~CMapPage() override;

    void onEnter() override;
    void onExit() override;
    void onInit();
    void rookirGuidView() override;

    void createMapTableView();
    void initMapCell(engine::extension::CCTableViewCell* cell, unsigned int index, bool guide);
    void setBossFightCount(int count);

    // The purchase prompt's text: the supreme card names no price.
    static std::string buyBossCountText(int bought, int price, int vipLevel, int left, bool supremeCard);

    void _onBuyBossCountClick(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void onClickMessageBox(unsigned long dialogId, int button) override;

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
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
    engine::extension::CCTableView* getMapList() const { return m_pMapList; }
    engine::CCLabelTTF* getFightBossCountLabel() const { return m_pFightBossCount; }
    engine::CCSize getCellSize() const { return m_cellSize; }
    engine::CCRect getHelpRootRect() const { return m_helpRootRect; }
    int getOpenMapCount() const { return m_nOpenMapCount; }
    int getBuyLeft() const { return m_nBuyLeft; }
    unsigned long getBuyDialogId() const { return m_lBuyDialogId; }
    bool getGuidFlag() const { return m_bGuidView; }
    // Map cells built so far, the measuring one included.
    int getBuiltCellCount() const { return m_nBuiltCells; }
    // The map cell of row `index` while the row is on screen, else null.
    CMapContent* mapCellAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CMapPage() = default;

    CMapContent* _buildMapCell();
    void _showNewestMaps();

    engine::CCNode* m_pListViewRoot = nullptr;            // retained
    engine::extension::CCTableView* m_pMapList = nullptr; // a child of the list root
    engine::CCLabelTTF* m_pFightBossCount = nullptr;      // retained
    engine::CCSize m_cellSize;
    int m_nCurrentMapId = 0;
    int m_nLastMapId = 0;
    int m_nOpenMapCount = 0;
    engine::CCRect m_helpRootRect;
    unsigned long m_lBuyDialogId = 0;
    int m_nBuyLeft = 0;
    bool m_bGuidView = false;
    int m_nBuiltCells = 0;
};

#endif
