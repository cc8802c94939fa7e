#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYVIP_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYVIP_H

#include "Activities/ActivityCommon.h"
#include "Activities/CActivityVIPContent.h"
#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelBMFont;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The VIP welfare, page 25 ("ActivitiesVIPWelfare"): one row (page 26) per VIP level's reward,
// the first at the bottom, the player's VIP level and one claim button for the reward of that
// level, usable while the server says it has not been taken. Opened by the activities page.
// Main thread only.
class CActivityVIP : public engine::CCLayer,
                     public engine::extension::CCBSelectorResolver,
                     public engine::extension::CCBMemberVariableAssigner,
                     public engine::extension::CCNodeLoaderListener,
                     public engine::extension::CCTableViewDataSource,
                     public CNetworkDataDelegate,
                     public CNotificationDelegate,
                     public CMessageBoxDelegate,
                     public CActivityBase {
public:
    static constexpr int kInfoRequest = 180001;
    static constexpr int kInfoReply = 180002;
    static constexpr int kClaimRequest = 180003;
    static constexpr int kClaimReply = 180004;
    // The activity type of the reward table and of the info request.
    static constexpr int kActivityVip = 5;

    static CActivityVIP* create();
    ~CActivityVIP() override;

    void onEnter() override;
    void onExit() override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickPayment(engine::CCObject* sender, unsigned int event);
    void _onClickVIPDetail(engine::CCObject* sender, unsigned int event);
    void _onClickGetAward(engine::CCObject* sender, unsigned int event);

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;

    // What tests read.
    engine::extension::CCTableView* getTable() const { return m_pTableView; }
    CActivityVIPContent* rowAt(unsigned int index) const;
    engine::extension::CCControlButton* getClaimButton() const { return m_pSighVip; }
    engine::CCLabelBMFont* getVipLabel() const { return m_pVipLabel; }
    int getPendingClaim() const { return m_nPendingClaim; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivityVIP() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _createTableView();

    engine::CCNode* m_pccbPosTable = nullptr;                 // retained
    engine::CCNode* m_pccbPosVIP = nullptr;                   // retained
    engine::extension::CCControlButton* m_pSighVip = nullptr; // retained
    engine::CCLabelBMFont* m_pVipLabel = nullptr;             // a sibling of m_pccbPosVIP
    engine::extension::CCTableView* m_pTableView = nullptr;   // a child of the list area's parent
    int m_nPendingClaim = 0;
};

#endif
