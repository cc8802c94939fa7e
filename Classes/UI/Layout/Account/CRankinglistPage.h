#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTPAGE_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTPAGE_H

#include "Account/CRankinglistBase.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

// One chooser entry: the ranking index and its icon's sprite frame.
struct RANKINGLISTINFOR {
    int index = 0;
    std::string icon;
};

// The ranking chooser, page 150 ("RankingSelectListPopup"), in the main frame's page slot: the
// fifteen rankings as picture cells. A tap sends 90013 with the ranking's kind and lays the list
// page (152) over the chooser, whose cells stay off until that page closes. Main thread only.
class CRankinglistPage : public engine::CCLayer,
                         public engine::extension::CCBSelectorResolver,
                         public engine::extension::CCBMemberVariableAssigner,
                         public engine::extension::CCNodeLoaderListener,
                         public engine::extension::CCTableViewDataSource,
                         public engine::extension::CCTableViewDelegate,
                         public CRankinglistDelegate,
                         public CNetworkDataDelegate,
                         public CNotificationDelegate {
public:
    static constexpr int kRequest = 90013;
    static constexpr float kCellWidth = 540.0f;
    static constexpr float kCellHeight = 150.0f;
    static constexpr float kHighlightScale = 1.1f;
    static constexpr int kCellContentTag = 100;
    static constexpr const char* kNotOpen = "暂未开放，敬请期待！";
    static constexpr float kNotOpenSeconds = 2.0f;

    static CRankinglistPage* create();
    ~CRankinglistPage() override;

    void onEnter() override;
    void onExit() override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    // Opens the ranking of entry `index`, as a tap on its cell does.
    void openRanking(unsigned int index);

    void closeRankinglist(RANKINGLIST_TYPE type) override;

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellHighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellUnhighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    const std::vector<RANKINGLISTINFOR>& getEntries() const { return m_entries; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CRankinglistPage() : m_anchor(this) {}

    void _createTable();

    engine::CCNode* m_pccbPosTable = nullptr;           // retained
    engine::extension::CCTableView* m_pTable = nullptr; // a child of the place holder's parent
    std::vector<RANKINGLISTINFOR> m_entries;
    CHostAnchor<CRankinglistDelegate> m_anchor;
};

#endif
