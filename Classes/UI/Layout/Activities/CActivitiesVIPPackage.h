/*
 * Declares the VIP packages panel: a table data source over the reward table's VIP-plan records, a
 * network listener for its info and buy replies, and the delegate its rows call when buy is
 * pressed. State is shared through m_vecBought, the bought ids that decide each row's button, and
 * m_nPendingPurchase, the id that a buy reply credits. The table only exists after the first info
 * reply.
 */
#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITIESVIPPACKAGE_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITIESVIPPACKAGE_H

#include "Activities/ActivityCommon.h"
#include "Activities/CActivitiesVIPWelfareContent.h"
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

namespace engine {
class CCLabelBMFont;
} // namespace engine

// The VIP packages, page 32 ("ActivitiesVIPPackage"): one row (page 33) per package, the first at
// the top, each bought once for diamonds once the player's VIP level reaches it; the player's VIP
// level above. Opened by the activities page. Main thread only.
class CActivitiesVIPPackage : public engine::CCLayer,
                              public engine::extension::CCBSelectorResolver,
                              public engine::extension::CCBMemberVariableAssigner,
                              public engine::extension::CCNodeLoaderListener,
                              public engine::extension::CCTableViewDataSource,
                              public CNetworkDataDelegate,
                              public CNotificationDelegate,
                              public CMessageBoxDelegate,
                              public CActivityBase,
                              public CActivitiesVIPWelfareContentDelegate {
public:
    // Two request and reply pairs: info 180001 is answered by 180002, and buy 180003 by 180004.
    // Only the reply ids are subscribed to.
    static constexpr int kInfoRequest = 180001;
    static constexpr int kInfoReply = 180002;
    static constexpr int kBuyRequest = 180003;
    static constexpr int kBuyReply = 180004;
    // The activity type of the reward table and of the info request.
    static constexpr int kActivityVipPlan = 8;

    static CActivitiesVIPPackage* create();
    ~CActivitiesVIPPackage() override;

    void onEnter() override;
    void onExit() override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    // Called by a row when buy is pressed with enough diamonds. It sends the buy request for that
    // record id.
    void activityVIPGrow(int recordId) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickPayment(engine::CCObject* sender, unsigned int event);
    void _onClickVIPDetail(engine::CCObject* sender, unsigned int event);

    // True when recordId is among the bought ids.
    bool _isActivityGot(int recordId) const;

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;

    // What tests read.
    engine::extension::CCTableView* getTable() const { return m_pTableView; }
    // Returns the row node in the cell at index, or null when there is no table or cellAtIndex
    // gives no cell.
    CActivitiesVIPWelfareContent* rowAt(unsigned int index) const;
    engine::CCLabelBMFont* getVipLabel() const { return m_pVipLabel; }
    const std::vector<int>& getBoughtIds() const { return m_vecBought; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivitiesVIPPackage() = default;
    template <typename T>
    friend T* createLayoutNode();

    engine::CCNode* m_pccbPosTable = nullptr;               // retained
    engine::CCNode* m_pccbPosVIP = nullptr;                 // retained
    // Created on the first onEnter; later enters and level events only change its text.
    engine::CCLabelBMFont* m_pVipLabel = nullptr;           // a sibling of m_pccbPosVIP
    // Null until the first info reply shows the list, which is why notifyEvent checks it.
    engine::extension::CCTableView* m_pTableView = nullptr; // a child of the list area's parent
    // The id of the last buy request sent.
    int m_nPendingPurchase = 0;
    // Replaced on each info reply and appended to on each buy reply.
    std::vector<int> m_vecBought;
};

#endif
