#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYGROWNPLAN_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYGROWNPLAN_H

#include "Activities/ActivityCommon.h"
#include "Activities/CActivityGrownPlanContent.h"
#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

// The growth plan, page 23 ("ActivitiesGrowthPlan"): a plan bought once for diamonds (VIP 2 and
// up, after a confirmation), then one row (page 24) per level reward, claimable once the player's
// level reaches it. Before the purchase every row is disabled and nothing is asked; after it the
// claimed steps come from the server. Opened by the activities page. Main thread only.
class CActivityGrownPlan : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener,
                           public engine::extension::CCTableViewDataSource,
                           public CNetworkDataDelegate,
                           public CNotificationDelegate,
                           public CMessageBoxDelegate,
                           public CActivityBase,
                           public CActivityGrownPlanContentDelegate {
public:
    static constexpr int kInfoRequest = 180001;
    static constexpr int kInfoReply = 180002;
    static constexpr int kClaimRequest = 180003;
    static constexpr int kClaimReply = 180004;
    static constexpr int kBuyRequest = 180005;
    static constexpr int kBuyReply = 180006;
    // The activity type of the reward table and of the info request.
    static constexpr int kActivityPlan = 4;
    static constexpr int kVipToBuy = 2;
    static constexpr float kToastSeconds = 2.0f;

    static CActivityGrownPlan* create();
    ~CActivityGrownPlan() override;

    void onEnter() override;
    void onExit() override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void activityPlanGrow(int recordId) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickPayment(engine::CCObject* sender, unsigned int event);
    void _onBuyPlan(engine::CCObject* sender, unsigned int event);

    void setPlanGrow(bool bought) { m_bBought = bought; }
    bool getPlanGrow() const { return m_bBought; }

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;

    // What tests and the benchmark read.
    engine::extension::CCTableView* getTable() const { return m_pTableView; }
    CActivityGrownPlanContent* rowAt(unsigned int index) const;
    engine::extension::CCControlButton* getBuyButton() const { return m_pBuyPlanGrow; }
    bool isRewardAvailable() const;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivityGrownPlan() = default;
    template <typename T>
    friend T* createLayoutNode();

    // Bought: the buy button done and the claimed steps asked for; else the rows at once.
    void _isNetworkView();
    void _showBought();

    engine::extension::CCTableView* m_pTableView = nullptr;       // a child of the list area's parent
    engine::CCNode* m_pccbPosTable = nullptr;                     // retained
    engine::extension::CCControlButton* m_pBuyPlanGrow = nullptr; // retained
    unsigned long m_nBuyDialogId = 0;
    std::vector<int> m_vecClaimed;
    int m_nPendingClaim = 0;
    bool m_bBought = false;
};

#endif
