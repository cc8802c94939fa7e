#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITIESPAGE_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITIESPAGE_H

#include "Activities/ActivityCommon.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

class CActivityContent;

// One row of the activities list: the panel it opens, its picture, whether its red dot shows.
struct ACTIVITYINFOR {
    ACTIVITY_TYPE type;
    std::string icon;
    bool bubble;
};

// The activities menu, page 16 ("ActivitiesPage"), loaded into the main frame's page slot: nine
// fixed rows (page 17 each) with their red dots, which follow event 33. A touched row opens its
// panel over the page, in the page's parent, with the page as the panel's listener; the list
// takes no touch until the panel closes, so one panel is open at a time. It sends no request.
// Main thread only.
class CActivitiesPage : public engine::CCLayer,
                        public engine::extension::CCBSelectorResolver,
                        public engine::extension::CCBMemberVariableAssigner,
                        public engine::extension::CCNodeLoaderListener,
                        public engine::extension::CCTableViewDataSource,
                        public engine::extension::CCTableViewDelegate,
                        public CActivityDelegate,
                        public CNetworkDataDelegate,
                        public CNotificationDelegate {
public:
    static constexpr int kRowCount = 9;
    static constexpr float kCellWidth = 494.0f;
    static constexpr float kCellHeight = 143.0f;
    static constexpr int kRowTag = 100;
    static constexpr float kHighlightScale = 1.1f;
    static constexpr float kToastSeconds = 2.0f;
    // Festival ids run below this one; the id itself stands for the lucky wheel.
    static constexpr int kTurntableFestivalId = 10000;

    static CActivitiesPage* create();
    ~CActivitiesPage() override;

    void onEnter() override;
    void onExit() override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _invokeActivity(ACTIVITY_TYPE type);
    void closeActivity(ACTIVITY_TYPE type) override;

    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void doWithNetworkData(int commandId, const std::string& body) override;

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellHighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellUnhighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // The page of a panel type, 0 for a type that opens nothing.
    static int panelPageOf(ACTIVITY_TYPE type);

    // What tests and the benchmark read.
    engine::extension::CCTableView* getTable() const { return m_pTableView; }
    const std::vector<ACTIVITYINFOR>& getRows() const { return m_activities; }
    // The row node of row `index` while its cell is on screen, else null.
    CActivityContent* rowAt(unsigned int index) const;

private:
    CActivitiesPage() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _initActivityInfor();
    void _createTableView();
    // Reads badge `index` into its row and the row's cell when one is on screen.
    void _refreshBubble(int index);
    bool _isFestivalOpen(bool turntable) const;
    // Lets go of the open panel, which no longer calls back into this page.
    void _releaseOpenPanel();

    engine::CCNode* m_pccbPosTable = nullptr;               // retained
    engine::extension::CCTableView* m_pTableView = nullptr; // a child of the list area's parent
    // The panel open over the page (retained), whose listener the page is until it closes.
    engine::CCNode* m_pOpenPanel = nullptr;
    std::vector<ACTIVITYINFOR> m_activities;
};

#endif
