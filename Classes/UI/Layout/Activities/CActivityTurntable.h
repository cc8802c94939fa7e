/*
 * Declares the lucky-wheel panel and its ranking row, both built from layout files through the CCB
 * reader interfaces, which bind named nodes to the retained members and resolve button names to
 * the click handlers. Server replies arrive through doWithNetworkData with the command ids
 * declared here, and the turntable also serves as data source and delegate of the ranking table
 * view. Each `kSlots`, `kGotHolders` and `kBands` count matches the size noted on the node vector
 * it describes. Public getters expose nodes and state for tests and the benchmark, and the
 * constructors are private, so instances come only from create through the befriended
 * createLayoutNode.
 */
#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYTURNTABLE_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYTURNTABLE_H

#include "Activities/ActivityCommon.h"
#include "AwaitedReplies.h"
#include "Equipment/CItemView.h"
#include "WallCountdown.h"

#include "Common/NotificaitonCenter.h"
#include "Common/ResTurnTable.h"
#include "Common/ResTurnTableRank.h"
#include "Frame/MessageBox.h"
#include "Network/NetworkCenter.h"

#include "Activity.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
// Forward declarations are enough here because these types appear only as pointers in this header.
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The lucky wheel, page 34 ("ActivitiesTurntable"): twelve reward slots on a wheel that the
// server spins once for free, once for diamonds or ten times; the player's score and rank, the
// leading players (rows of page 35) and the prizes of five rank bands. The server draws every
// result: the panel turns the wheel to each won slot and then shows the won items. Opened by the
// activities page (its CActivityDelegate) or by the main frame (setCallback). Main thread only.
class CActivityTurntable : public engine::CCLayer,
                           public CActivityBase,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener,
                           public engine::extension::CCTableViewDelegate,
                           public engine::extension::CCTableViewDataSource,
                           public CNetworkDataDelegate,
                           public CMessageBoxDelegate,
                           public CNotificationDelegate,
                           public CItemViewDelegate {
public:
    // Command ids come in pairs, and each reply id is its request id plus one, so 210001 is
    // answered by 210002 and 210003 by 210004.
    static constexpr int kInfoRequest = 210001;
    static constexpr int kInfoReply = 210002;
    static constexpr int kLotteryRequest = 210003;
    static constexpr int kLotteryReply = 210004;
    // The number of wheel slots, which must match the 12 entries of m_vecRewardItem and
    // m_vecRewardItemNum.
    static constexpr int kSlots = 12;
    // The number of holders for won items, matching the 10 entries of m_vecGotItem and the ten
    // spins of kTenSpins.
    static constexpr int kGotHolders = 10;
    // The number of rank bands, matching the 5 labels of m_pRankLvRewardDescList.
    static constexpr int kBands = 5;
    static constexpr int kHelpTopic = 20;
    // Lottery types of the request.
    static constexpr int kFreeSpin = 1;
    static constexpr int kOneSpin = 2;
    static constexpr int kTenSpins = 3;

    // This is the only public way to build the panel, since the constructor is private and only
    // createLayoutNode is befriended.
    static CActivityTurntable* create();
    ~CActivityTurntable() override;

    // The delegate is stored as a raw pointer and nothing here retains it, so it must outlive its
    // use by the panel.
    void setCallback(CActivityTurntableDelegate* callback) { m_pCallback = callback; }

    void onEnter() override;
    void onExit() override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void onClickItemViewCallBack(CItemView* cell) override;

    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void onFreeClick(engine::CCObject* sender, unsigned int event);
    void onDiamondClick(engine::CCObject* sender, unsigned int event);
    void onTenCombClick(engine::CCObject* sender, unsigned int event);
    void closeRewardLayer(engine::CCObject* sender, unsigned int event);
    void onSkipClick(engine::CCObject* sender, unsigned int event);
    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _freeTimeSchedule(float dt);
    void _endTimeSchedule(float dt);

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

    // The rank-band line of a band's rewards: prefix, then "%s*%d" per entry, later ones "+%s".
    // Entries the tables cannot name are left out.
    static std::string rankBandText(const char* prefix, const std::vector<TURNTABLE_RANKREWARD_INFOR>& rewards);

    // What tests and the benchmark read.
    engine::CCSprite* getWheel() const { return m_pWheel; }
    // index must lie in [0, kSlots). A negative int converts to a huge size_t, and operator[] does
    // no range check. The same holds for the three getters below, with their own bounds of kSlots,
    // kGotHolders and kBands.
    engine::CCNode* getSlot(int index) const { return m_vecRewardItem[static_cast<size_t>(index)]; }
    engine::CCLabelTTF* getSlotCount(int index) const { return m_vecRewardItemNum[static_cast<size_t>(index)]; }
    engine::CCNode* getGotHolder(int index) const { return m_vecGotItem[static_cast<size_t>(index)]; }
    engine::CCLabelTTF* getBandLine(int index) const { return m_pRankLvRewardDescList[static_cast<size_t>(index)]; }
    engine::CCLabelTTF* getDiamondLabel() const { return m_pDiamond; }
    engine::CCLabelTTF* getRankLabel() const { return m_pRank; }
    engine::CCLabelTTF* getScoreLabel() const { return m_pScore; }
    engine::CCLabelTTF* getFreeTimeLabel() const { return m_pFreeTime; }
    engine::CCLabelTTF* getEndTimeLabel() const { return m_pEndTime; }
    engine::CCLabelTTF* getContinueLabel() const { return m_pRewardItemLayerContinueTTF; }
    engine::CCSprite* getBubble() const { return m_pActivity_bubble; }
    engine::extension::CCControlButton* getFreeButton() const { return m_pFreeBtn; }
    engine::extension::CCControlButton* getSkipButton() const { return m_pSkipBtn; }
    engine::extension::CCControlButton* getHelpButton() const { return m_pBtnHelp; }
    engine::extension::CCControlButton* getOneSpinButton() const { return m_pBtnDiamondLottery; }
    engine::extension::CCControlButton* getTenSpinButton() const { return m_pBtnTenLottery; }
    engine::CCLayer* getRewardLayer() const { return m_pRewardlayer; }
    engine::extension::CCTableView* getRankTable() const { return m_pRankTableView; }
    // The rows are returned by reference to the member, so a later info reply that recopies the
    // list changes what a held reference sees.
    const std::vector<TurnTableRankInfo>& getRankInfo() const { return m_vecRankInfo; }
    const std::vector<int32_t>& getRewardIds() const { return m_vecRewardID; }
    int getLastRewardId() const { return m_nLastRewardId; }
    int getRotateIndex() const { return m_nRotateIndex; }
    bool isRewardLayerReady() const { return m_bRewardLayerReady; }
    bool _getWheelRuning() const { return m_bWheelRuning; }

private:
    // Private, so layout loading through createLayoutNode is the only path that builds and binds
    // the panel.
    CActivityTurntable();
    template <typename T>
    friend T* createLayoutNode();

    void _createRankTableView();
    void updateDiamond();
    void setDiamond(int value);
    void setRank(int value);
    void setScore(int value);
    void updateWheelItem();
    void updateRankRewardDesc();
    void sendGetInfoRequest();
    void sendLotteryRequest(int type);
    bool isBagFull();

    void _processRankInfoCommand(const std::string& body);
    void _processLotteryInfoCommand(const std::string& body);
    // Rank, score and both countdowns; the ranking rows too `withRanking`.
    template <typename Reply>
    void _takeInfo(const Reply& reply, bool withRanking);
    // These copy the reply's protobuf repeated fields into the std::vector members, so the table
    // and the wheel read plain vectors after the reply message is gone.
    void __copyRankInfoList(const google::protobuf::RepeatedPtrField<TurnTableRankInfo>& rows);
    void __copyRewardIDList(const google::protobuf::RepeatedField<int32_t>& ids);
    void _updateFreeTime();
    void _updateEndTime();

    void disableLotteryBtn();
    void enableLotteryBtn();
    void _setLotteryTouch(bool enabled);
    void _setNavigationTouch(bool enabled);
    // This only sets the flag; it starts and stops nothing itself.
    void _setWheelRuning(bool running) { m_bWheelRuning = running; }
    void startRotateWheel(int slotId);
    void stopRotateWheel();
    void __startRotateWheelFunc();
    void _stopSkipPulse();
    void __showRewardLayer();
    void __playRewardItemAni(CItemView* cell, const engine::CCPoint& offset, int index, bool last);
    void _playRewardItemAniCompleted();

    // Static and side-effect free: the result is written to the out-parameters, and the bool
    // reports whether they were filled.
    static bool _getWheelItemInfor(const TURNTABLE_REWARD_INFOR& reward, std::string& icon, int& count,
                                   std::string& name);
    void _updateWheelItemView(CItemView* cell, const TURNTABLE_REWARD_INFOR& reward);
    void _updateRewardItemView(CItemView* cell, const TURNTABLE_REWARD_INFOR& reward);
    void _initRankCell(engine::extension::CCTableViewCell* cell, unsigned int idx);

    // This is not marked retained, unlike the nodes below, and it stays null unless setCallback is
    // called.
    CActivityTurntableDelegate* m_pCallback = nullptr;
    engine::CCSprite* m_pWheel = nullptr;                               // retained
    engine::CCSprite* m_pActivity_bubble = nullptr;                     // retained
    engine::CCLabelTTF* m_pDiamond = nullptr;                           // retained
    engine::CCLabelTTF* m_pRank = nullptr;                              // retained
    engine::CCLabelTTF* m_pScore = nullptr;                             // retained
    engine::CCLabelTTF* m_pFreeTime = nullptr;                          // retained
    engine::CCLabelTTF* m_pEndTime = nullptr;                           // retained
    engine::CCLabelTTF* m_pRewardItemLayerContinueTTF = nullptr;        // retained
    engine::CCNode* m_pRankListViewRoot = nullptr;                      // retained
    engine::extension::CCTableView* m_pRankTableView = nullptr;         // a child of the list frame
    engine::extension::CCControlButton* m_pFreeBtn = nullptr;           // retained
    engine::extension::CCControlButton* m_pCloseBtn = nullptr;          // retained
    engine::extension::CCControlButton* m_pSkipBtn = nullptr;           // retained
    engine::CCLayer* m_pRewardlayer = nullptr;                          // retained
    engine::extension::CCControlButton* m_pBtnHelp = nullptr;           // retained
    engine::extension::CCControlButton* m_pBtnDiamondLottery = nullptr; // retained
    engine::extension::CCControlButton* m_pBtnTenLottery = nullptr;     // retained
    // These vectors hold fixed counts once loaded. The getters above index into them directly, so
    // a shorter layout would leave the indexes past its end invalid.
    std::vector<engine::CCNode*> m_vecRewardItem;                       // retained, 12
    std::vector<engine::CCLabelTTF*> m_vecRewardItemNum;                // retained, 12
    std::vector<engine::CCNode*> m_vecGotItem;                          // retained, 10
    std::vector<engine::CCLabelTTF*> m_pRankLvRewardDescList;           // retained, 5
    // The rows behind the ranking table, which are refilled by __copyRankInfoList.
    std::vector<TurnTableRankInfo> m_vecRankInfo;
    std::vector<int32_t> m_vecRewardID;
    // Both times are 64-bit, so values in milliseconds or seconds since the epoch fit without
    // overflow.
    int64_t m_lFreeTime = 0;
    int64_t m_lEndTime = 0;
    // These are held as unsigned long so they compare directly with the dialogId that
    // onClickMessageBox receives.
    unsigned long m_lDiamondDialogId = 0;
    unsigned long m_lTenDialogId = 0;
    // The ranking table reads this size through tableCellSizeForIndex.
    engine::CCSize m_rankCellSize;
    int32_t m_nRankCount = 0;
    int32_t m_nRotateIndex = 0;
    int32_t m_nLastRewardId = 0;
    bool m_bRewardLayerReady = false;
    bool m_bWheelRuning = false;
    // Each spin's type as its tag: the free spin's answer takes the badge away.
    CAwaitedReplies m_awaitedSpins{"turntable: spin"};
    // Both counts on the wall clock, so that time in the background counts and a clock set back
    // never adds time.
    CWallCountdown m_freeCountdown;
    // Counts down like m_freeCountdown, on the wall clock.
    CWallCountdown m_endCountdown;
};

// One ranking row, page 35 ("ActivitiesTurntableContent"): rank, name and score.
class CActivityTurntableContent : public engine::CCLayer,
                                  public CActivityBase,
                                  public engine::extension::CCBSelectorResolver,
                                  public engine::extension::CCBMemberVariableAssigner,
                                  public engine::extension::CCNodeLoaderListener {
public:
    // Like the panel, a row is built only through create, because its constructor is private.
    static CActivityTurntableContent* create();
    ~CActivityTurntableContent() override;

    // setRank and setScore take ints that are turned into label text.
    void setRank(int rank);
    // Player-written: shown as a plain label, character for character.
    void setName(const std::string& name);
    void setScore(int score);

    engine::CCLabelTTF* getRankLabel() const { return m_pRank; }
    engine::CCLabelTTF* getNameLabel() const { return m_pName; }
    engine::CCLabelTTF* getScoreLabel() const { return m_pScore; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    // Defaulted, so the three labels stay null until the layout binds them.
    CActivityTurntableContent() = default;
    template <typename T>
    friend T* createLayoutNode();

    // These three labels are retained when bound and stay null until then.
    engine::CCLabelTTF* m_pRank = nullptr;  // retained
    engine::CCLabelTTF* m_pName = nullptr;  // retained
    engine::CCLabelTTF* m_pScore = nullptr; // retained
};

#endif
