/*
 * Declares the seven-day sign-in panel and the row it shows for each day, both built from layout
 * files through a private constructor and create(). The panel is the data source of a table view
 * and the delegate of every row it sets up. A row reports a claim through
 * activitySignContinously(day), and the panel keeps the sign-in reply in m_info. The panel derives
 * each row's SIGN_STATE from m_info through _getSignState(day) and hands it to the row with
 * setContent or setSignState. The panel takes part in network replies, notifications and message
 * boxes through the delegate bases it inherits.
 */
#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYSIGNCONTINOUSLY_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYSIGNCONTINOUSLY_H

#include "Activities/ActivityCommon.h"
#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Activity.pb.h"
#include "pb/rules/ProtoRules.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

namespace engine {
class CCLabelBMFont;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// Whom a day row asks to claim its day.
class CActivitySignContinouslyContentDelegate {
public:
    // A virtual destructor, so deleting a row's listener through this interface pointer still runs
    // the derived destructor.
    virtual ~CActivitySignContinouslyContentDelegate() = default;
    virtual void activitySignContinously(int day) = 0;
};

// One sign-in day, page 31 ("ActivitiesContinuousLandingRewardContent"): the day number, up to
// four reward icons and the claim button or the claimed mark.
class CActivitySignContinouslyContent : public engine::CCLayer,
                                        public engine::extension::CCBSelectorResolver,
                                        public engine::extension::CCBMemberVariableAssigner,
                                        public engine::extension::CCNodeLoaderListener,
                                        public CNotificationDelegate,
                                        public CMessageBoxDelegate,
                                        public CItemViewDelegate {
public:
    // The number of reward holders a row has. getRewardSlot checks its index against it, and
    // setContent accepts at most this many rewards.
    static constexpr int kRewardSlots = 4;
    // The action tag reserved for the row's pulse animation.
    static constexpr int kPulseTag = 1;

    // Builds the row through createLayoutNode, which is the only route to the private constructor.
    static CActivitySignContinouslyContent* create();
    ~CActivitySignContinouslyContent() override;

    // Nothing at all unless `rewards` holds 1 to 4 rewards: the row keeps only its blank day.
    void setContent(int day, const std::vector<REWARD_INFOR>* rewards, SIGN_STATE state,
                    CActivitySignContinouslyContentDelegate* listener);
    // Switches the row between its claim button and its claimed mark without touching the day or
    // the rewards.
    void setSignState(SIGN_STATE state);
    void _onClickGetAward(engine::CCObject* sender, unsigned int event);
    void onClickItemViewCallBack(CItemView* cell) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    int getDay() const { return m_nDay; }
    engine::CCLabelBMFont* getDayLabel() const { return m_pDayLabel; }
    engine::extension::CCControlButton* getClaimButton() const { return m_pccbBtnGetAward; }
    engine::CCNode* getClaimedMark() const { return m_pccbNodeGetAward; }
    // Returns null for an out-of-range index instead of reading past the array: getRewardSlot(4)
    // and getRewardSlot(-1) both give null.
    engine::CCNode* getRewardSlot(int k) const { return k >= 0 && k < kRewardSlots ? m_pccbContent[k] : nullptr; }
    bool isPulsing() const;

private:
    // createLayoutNode is a friend so that the default constructor can stay private and rows are
    // only made through create().
    template <typename T>
    friend T* createLayoutNode();
    CActivitySignContinouslyContent() = default;

    void _createDay();

    // Receives the row's claim; it is set through setContent.
    CActivitySignContinouslyContentDelegate* m_pListener = nullptr;
    engine::CCNode* m_pccbPosDay = nullptr;
    // The reward holders, all null until the layout assigns them.
    engine::CCNode* m_pccbContent[kRewardSlots] = {};
    engine::extension::CCControlButton* m_pccbBtnGetAward = nullptr;
    engine::CCNode* m_pccbNodeGetAward = nullptr;
    engine::CCLabelBMFont* m_pDayLabel = nullptr; // a child of the day marker's parent
    int m_nDay = 0;
    // The day's rewards, held by value.
    std::vector<REWARD_INFOR> m_rewards;
};

// The seven-day sign-in, page 30 ("ActivitiesContinuousLandingReward"), opened by the main
// frame's sign-in button with the frame as its listener: one row per day of the sign-in table,
// the server's claimed and unlocked days (180007), claims (180009), the rewards floated up and
// the sign-in badge turned off once nothing is left to claim. Main thread only.
class CActivitySignContinously : public engine::CCLayer,
                                 public engine::extension::CCBSelectorResolver,
                                 public engine::extension::CCBMemberVariableAssigner,
                                 public engine::extension::CCNodeLoaderListener,
                                 public engine::extension::CCTableViewDataSource,
                                 public CNetworkDataDelegate,
                                 public CNotificationDelegate,
                                 public CMessageBoxDelegate,
                                 public CActivityBase,
                                 public CCCBDelegate,
                                 public CActivitySignContinouslyContentDelegate {
public:
    // Request and reply ids come in pairs, and each reply id is one above its request.
    static constexpr int kStateRequest = 180007;
    static constexpr int kStateReply = 180008;
    static constexpr int kClaimRequest = 180009;
    static constexpr int kClaimReply = 180010;
    static constexpr int kRowTag = 100;
    // Cell sizes in points for the day table: all rows share the 516 width, and row 0 is 12 points
    // shorter than the 160 of the others.
    static constexpr float kRowWidth = 516.0f;
    static constexpr float kFirstRowHeight = 148.0f;
    static constexpr float kRowHeight = 160.0f;

    static CActivitySignContinously* create();
    ~CActivitySignContinously() override;

    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;

    void doWithNetworkData(int commandId, const std::string& body) override;
    void activitySignContinously(int day) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void _onClickClose(engine::CCObject* sender, unsigned int event);

    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // Works out a day's state from m_info.
    SIGN_STATE _getSignState(int day) const;
    bool _isRewadAvailable() const;

    // What tests read.
    const OPSevenSignInfoRet& getSignInfo() const { return m_info; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    int getPendingDay() const { return m_nPendingDay; }
    // The day row of `index` while it is on screen, else null.
    CActivitySignContinouslyContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    // Private for the same reason as the row's constructor: panels come only from create().
    CActivitySignContinously() = default;

    engine::CCNode* m_pccbPosTable = nullptr;
    // The most recent sign-in info, which getSignInfo exposes to tests.
    OPSevenSignInfoRet m_info;
    // The day of the claim in progress, read by tests through getPendingDay; it starts at 0.
    int m_nPendingDay = 0;
    engine::extension::CCTableView* m_pTable = nullptr; // a child of the list marker's parent
};

#endif
