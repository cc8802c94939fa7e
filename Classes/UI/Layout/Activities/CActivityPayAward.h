#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYPAYAWARD_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYPAYAWARD_H

#include "Activities/ActivityCommon.h"
#include "Activities/CActivityPayAwardContent.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

// The cumulative recharge, page 21 ("ActivitiesSufficientIncentives"): one row (page 22) per
// pay-total reward step, the first being the first-recharge reward. Asks the server which steps
// were claimed (on entry, on a new login and on new pay information), claims a step, floats its
// rewards and switches the pay badge off once nothing is left to claim. Opened by the activities
// page (its CActivityDelegate) or by the main frame (setCallback). Main thread only.
class CActivityPayAward : public engine::CCLayer,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener,
                          public engine::extension::CCTableViewDataSource,
                          public CNetworkDataDelegate,
                          public CNotificationDelegate,
                          public CActivityBase,
                          public CActivityPayAwardContentDelegate {
public:
    static constexpr int kInfoRequest = 180001;
    static constexpr int kInfoReply = 180002;
    static constexpr int kClaimRequest = 180003;
    static constexpr int kClaimReply = 180004;
    // The activity type of the reward table and of the info request.
    static constexpr int kActivityPay = 3;

    static CActivityPayAward* create();
    ~CActivityPayAward() override;

    void setCallback(CActivityPayAwardDeleage* callback) { m_pCallback = callback; }

    void onEnter() override;
    void onExit() override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void activityPay(int recordId) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickPayment(engine::CCObject* sender, unsigned int event);

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;

    // What tests and the benchmark read.
    engine::extension::CCTableView* getTable() const { return m_pTableView; }
    CActivityPayAwardContent* rowAt(unsigned int index) const;
    const std::vector<int>& getClaimedIds() const { return m_vecClaimed; }
    bool isRewardAvailable() const;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivityPayAward() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _sendInfo();

    engine::extension::CCTableView* m_pTableView = nullptr; // a child of the list area's parent
    engine::CCNode* m_pccbPosTable = nullptr;               // retained
    CActivityPayAwardDeleage* m_pCallback = nullptr;
    int m_nPendingClaim = 0;
    std::vector<int> m_vecClaimed;
};

#endif
