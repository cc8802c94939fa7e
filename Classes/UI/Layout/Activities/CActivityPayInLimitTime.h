/*
 * Declares three layout-loaded layers for a limited-time level rebate. The panel class asks the
 * server for state with one request and keeps the reply in m_info. It also acts as the table's
 * data source and as the delegate of each level row. A row's claim button reports its record to
 * the panel through activityLevelUp_ClickAward, and the panel then sends a claim request. While
 * the activity runs, m_countdown drives _fillLeftTime to rewrite the time-left label. The two row
 * classes reach their layout nodes through the bind and resolve overrides, and every class is
 * built by the layout factory.
 */
#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYPAYINLIMITTIME_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYPAYINLIMITTIME_H

#include "Activities/ActivityCommon.h"
#include "Frame/MessageBox.h"
#include "WallCountdown.h"

#include "Common/NotificaitonCenter.h"
#include "Common/ResActivity.h"
#include "Network/NetworkCenter.h"

#include "Activity.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>

namespace engine {
class CCLabelBMFont;
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// Whom a level row asks to claim its record.
class CActivityLevelUpInLimitTimeContentDelegate {
public:
    // Virtual so that a listener deleted through this interface runs the derived destructor.
    virtual ~CActivityLevelUpInLimitTimeContentDelegate() = default;
    // The panel implements this. A row calls it with the activity id of the record it shows, and
    // the panel answers with a claim request.
    virtual void activityLevelUp_ClickAward(int activityId) = 0;
};

// One level step of the rebate, page 20 ("ActivitiesLimitedRebateForOpenServer"): the level, its
// condition text, up to four rewards and the claim button.
class CActivityLevelUpInLimitTimeContent : public engine::CCLayer,
                                           public engine::extension::CCBSelectorResolver,
                                           public engine::extension::CCBMemberVariableAssigner,
                                           public engine::extension::CCNodeLoaderListener,
                                           public CNetworkDataDelegate,
                                           public CNotificationDelegate,
                                           public CMessageBoxDelegate {
public:
    // Every per-slot array below has this size, and the slot getters return null for any index
    // outside 0..kRewardSlots-1.
    static constexpr int kRewardSlots = 4;

    // Construction goes through the layout factory, because the constructor is private and only
    // createLayoutNode is a friend.
    static CActivityLevelUpInLimitTimeContent* create();
    ~CActivityLevelUpInLimitTimeContent() override;

    // Null fills nothing.
    void setContent(const ACTIVITY_INFOR* record, bool canGet, CActivityLevelUpInLimitTimeContentDelegate* listener);
    // Handler for the claim button. Its signature matches a control handler, so it can be returned
    // from onResolveCCBCCControlSelector.
    void _onClickGetAward(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    int getRecordId() const { return m_nRecordId; }
    engine::CCLabelBMFont* getLevelLabel() const { return m_pLevelLabel; }
    engine::CCLabelTTF* getNeedLevelLabel() const { return m_pccbNeedLevel; }
    engine::extension::CCControlButton* getClaimButton() const { return m_pccbBtnGetAward; }
    // Out-of-range indices give null instead of reading past the array. For example, getSlot(4)
    // and getSlot(-1) both return nullptr.
    engine::CCNode* getSlot(int k) const { return k >= 0 && k < kRewardSlots ? m_pccbContent[k] : nullptr; }
    engine::CCLabelTTF* getSlotName(int k) const { return k >= 0 && k < kRewardSlots ? m_pccbContentDec[k] : nullptr; }
    engine::CCLabelTTF* getSlotCount(int k) const
    {
        return k >= 0 && k < kRewardSlots ? m_pccbContentCount[k] : nullptr;
    }

private:
    // The friend grant lets the generic layout builder call the private default constructor.
    template <typename T>
    friend T* createLayoutNode();
    CActivityLevelUpInLimitTimeContent() = default;

    // Writes the record's level, condition and rewards into the bound nodes.
    void _fillInfor(const ACTIVITY_INFOR* record);

    // Marker node from the layout. The level label is placed relative to it, as a sibling under
    // the same parent.
    engine::CCNode* m_pccbPosLevel = nullptr;
    // The four arrays run in parallel. Index k of each describes reward slot k: its holder node,
    // sprite, name and count.
    engine::CCNode* m_pccbContent[kRewardSlots] = {};
    engine::CCSprite* m_pccbContentSprite[kRewardSlots] = {};
    engine::CCLabelTTF* m_pccbContentDec[kRewardSlots] = {};
    engine::CCLabelTTF* m_pccbContentCount[kRewardSlots] = {};
    engine::CCLabelTTF* m_pccbNeedLevel = nullptr;
    engine::extension::CCControlButton* m_pccbBtnGetAward = nullptr;
    engine::CCLabelBMFont* m_pLevelLabel = nullptr; // a child of the level marker's parent
    // Set by setContent, and the only target of a claim click.
    CActivityLevelUpInLimitTimeContentDelegate* m_pListener = nullptr;
    // Stays 0 until a record has been filled, and getRecordId returns it.
    int m_nRecordId = 0;
};

// The rebate row of two reward slots and a diamond amount, page 19
// ("ActivitiesLimitedRebateContent"): the page factory builds it; nothing in the client uses it.
class CActivityPayInLimitTimeContent : public engine::CCLayer,
                                       public engine::extension::CCBSelectorResolver,
                                       public engine::extension::CCBMemberVariableAssigner,
                                       public engine::extension::CCNodeLoaderListener,
                                       public CNetworkDataDelegate,
                                       public CNotificationDelegate,
                                       public CMessageBoxDelegate {
public:
    // Built by the layout factory like the other rows; the constructor is private.
    static CActivityPayInLimitTimeContent* create();
    ~CActivityPayInLimitTimeContent() override;

    void _onClickGetAward(engine::CCObject* sender, unsigned int event);
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::CCNode* getContent1() const { return m_pccbContent1; }
    engine::CCNode* getContent2() const { return m_pccbContent2; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CActivityPayInLimitTimeContent() = default;

    // Day marker node from the layout.
    engine::CCNode* m_pccbPosDay = nullptr;
    engine::CCNode* m_pccbContent1 = nullptr;
    engine::CCNode* m_pccbContent2 = nullptr;
    engine::CCSprite* m_pccbContentSprite1 = nullptr;
    engine::CCSprite* m_pccbContentSprite2 = nullptr;
    engine::CCLabelTTF* m_pccbContentAward1 = nullptr;
    engine::CCLabelTTF* m_pccbContentAward2 = nullptr;
    // Shows the diamond amount this row asks for.
    engine::CCLabelTTF* m_pccbNeedGolden = nullptr;
};

// The limited-time rebate, page 18 ("ActivitiesLimitedRebate"), opened by the activities page:
// one row per level step of the activity table (type 1), the steps the server says are claimed
// and the time left (180001), claims (180003), the open-server badge turned off once nothing is
// left to claim, and the box that closes the panel when the activity has ended. Main thread only.
class CActivityPayInLimitTime : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener,
                                public engine::extension::CCTableViewDataSource,
                                public CActivityBase,
                                public CActivityLevelUpInLimitTimeContentDelegate,
                                public CNetworkDataDelegate,
                                public CNotificationDelegate,
                                public CMessageBoxDelegate {
public:
    // The commands come in pairs. A 180001 state request is answered by 180002, and a 180003 claim
    // by 180004.
    static constexpr int kStateRequest = 180001;
    static constexpr int kStateReply = 180002;
    static constexpr int kClaimRequest = 180003;
    static constexpr int kClaimReply = 180004;
    // Selects which rows of the activity table become level steps in the list.
    static constexpr int kActivityType = 1;
    // Every row is 516 wide. The first row's height (148) is 12 less than the others (160).
    static constexpr float kRowWidth = 516.0f;
    static constexpr float kFirstRowHeight = 148.0f;
    static constexpr float kRowHeight = 160.0f;

    static CActivityPayInLimitTime* create();
    ~CActivityPayInLimitTime() override;

    void onEnter() override;
    void onExit() override;

    // "DD天HH小时MM分SS秒" of a number of seconds.
    static std::string leftTimeText(int64_t seconds);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void activityLevelUp_ClickAward(int activityId) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickPayment(engine::CCObject* sender, unsigned int event);
    // One countdown step, as the scheduler runs it.
    void _fillLeftTime(float dt);

    // True when the server's last state reply lists activityId as already claimed.
    bool _isActivityGot(int activityId) const;
    // False once no step is left to claim. That is when the open-server badge gets turned off.
    bool _isRewardAvailable() const;

    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    // Row count for the table, one per level step of the activity type.
    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    const OPActivityGetInfoRet& getActivityInfo() const { return m_info; }
    engine::CCLabelTTF* getLeftTimeLabel() const { return m_pccbLeftTime; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    unsigned long getEndedDialogId() const { return m_lEndedDialogId; }
    bool isCounting() const { return m_bCounting; }
    // The level row of `index` while it is on screen, else null.
    CActivityLevelUpInLimitTimeContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CActivityPayInLimitTime() = default;

    // Stops the countdown ticks; isCounting reports whether they are still running.
    void _stopCountdown();

    engine::extension::CCTableView* m_pTable = nullptr; // a child of the list marker's parent
    engine::CCLabelTTF* m_pccbLeftTime = nullptr;
    engine::CCNode* m_pccbPosTable = nullptr;
    // The most recent state reply. Claim results are checked against it.
    OPActivityGetInfoRet m_info;
    // Activity id of the claim request still waiting for its reply. 0 means none has been sent.
    int m_nPendingId = 0;
    // Id of the activity-ended box, so onClickMessageBox can tell its button presses from other
    // dialogs. 0 means no box is showing.
    unsigned long m_lEndedDialogId = 0;
    // The end of the server's time on the time of day: the ticks only rewrite the text.
    CWallCountdown m_countdown;
    // True while the countdown is scheduled.
    bool m_bCounting = false;
};

#endif
