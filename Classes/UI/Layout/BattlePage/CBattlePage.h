/*
 * Declares the battle page layer, which replays battles, shows the battle log and carries the chat
 * and fast fight panels. It joins several callback interfaces: the layout reader fills the
 * retained member pointers and binds the button handlers, four table views are fed from the log
 * vectors through one data source, and network replies and pushes enter through doWithNetworkData
 * keyed by the command ids below. A _CBattle_State value with a whole-number countdown drives the
 * loop. Chat is held in capped world and guild lists, and private lines are held per partner in a
 * map whose entries are stamped so the least recently active partner can be dropped.
 */
#ifndef CLASSES_UI_LAYOUT_BATTLEPAGE_CBATTLEPAGE_H
#define CLASSES_UI_LAYOUT_BATTLEPAGE_CBATTLEPAGE_H

#include "Battle/BattleControl.h"
#include "BattlePage/RecentSpeechList.h"
#include "CCBFactory.h"
#include "Frame/MessageBox.h"
#include "Main/BattleIntent.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
// These are forward declared because the class holds them only by pointer.
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCHTMLLabel;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

class CBattleSearchTime;
class CBattleStartEndAni;
class CBattleTypeHintAni;
class OPFastFightRet;

// The idle battle page, page 54 ("BattlePage"). Built once, hidden, by the main scene and kept
// until log-off; its loop runs from onEnter to onExit whether shown or not. It takes pushed
// battle records from the battle store one at a time, replays them through the replay
// controller, and keeps the battle log, the chat channels and the fast fight in its lower half.
// Main thread only: replies and pushes arrive through the per-frame network poll.
class CBattlePage : public engine::CCLayer,
                    public engine::extension::CCBSelectorResolver,
                    public engine::extension::CCBMemberVariableAssigner,
                    public engine::extension::CCNodeLoaderListener,
                    public engine::extension::CCTableViewDelegate,
                    public engine::extension::CCTableViewDataSource,
                    public CMessageBoxDelegate,
                    public CNetworkDataDelegate,
                    public engine::extension::CCEditBoxDelegate,
                    public CNotificationDelegate,
                    public CRecentSpeechListPopupDelegate,
                    public CBattleObjLayerDelegate,
                    public CCCBDelegate,
                    public CBattlePageView {
public:
    // States come in phases: map search (1–3), enemy search (4–6), battle (7–9), win (10–11) and
    // lose (12–13). Numbering starts at 1, so no state equals zero. The page starts in
    // BATTLE_STATE_ENEMY_SEARCH_BEGIN (4), as set on m_eState.
    enum _CBattle_State {
        BATTLE_STATE_MAP_SEARCH_BEGIN = 1,
        BATTLE_STATE_MAP_SEARCHING = 2,
        BATTLE_STATE_MAP_SEARCH_END = 3,
        BATTLE_STATE_ENEMY_SEARCH_BEGIN = 4,
        BATTLE_STATE_ENEMY_SEARCHING = 5,
        BATTLE_STATE_ENEMY_SEARCH_END = 6,
        BATTLE_STATE_BATTLE_BEGIN = 7,
        BATTLE_STATE_BATTLE_START_ANI = 8,
        BATTLE_STATE_BATTLE_REPLAYING = 9,
        BATTLE_STATE_WIN_BEGIN = 10,
        BATTLE_STATE_WIN_ANI = 11,
        BATTLE_STATE_LOSE_BEGIN = 12,
        BATTLE_STATE_LOSE_ANI = 13,
    };

    // One battle-log line; the label is retained while the line is kept.
    struct _Battle_LogInfo {
        std::string html;
        int height = 0;
        engine::extension::CCHTMLLabel* label = nullptr;
    };
    // One chat line; the label is retained while the line is kept.
    struct _Chat_LogInfo {
        // The int64_t id matches the key type of m_personalLogs and m_recentPartners, so a line
        // can be filed under its partner directly.
        int64_t playerId = 0;
        int level = 0;
        int sex = 0;
        int race = 0;
        std::string message;
        // The plain message and its rendered html are stored side by side; _createChatLogInfo
        // takes each as a separate argument.
        std::string html;
        std::string name;
        int height = 0;
        engine::extension::CCHTMLLabel* label = nullptr;
    };

    // The idle fight's replies (the map and the arena send the boss, map and arena requests),
    // its settings, the fast fight and the chat.
    static constexpr int kFightBossReply = 30002;
    // Where a request and reply pair is shown, the reply id is the request id plus one:
    // 30005→30006, 30015→30016 and 140001→140002.
    static constexpr int kArenaBattleReply = 90010;
    static constexpr int kFastFightRequest = 30005;
    static constexpr int kFastFightReply = 30006;
    static constexpr int kChangeMapReply = 30012;
    static constexpr int kFightSetInfoRequest = 30015;
    static constexpr int kFightSetInfoReply = 30016;
    static constexpr int kChatRequest = 140001;
    static constexpr int kChatReply = 140002;
    static constexpr int kChatPush = 140004;
    // These numbers are the accepted values for setNextBattleType and setBattleTypeIcon.
    // m_nNextBattleType starts at kBattleTypeMonster (1).
    static constexpr int kBattleTypeMonster = 1;
    static constexpr int kBattleTypeBoss = 2;
    static constexpr int kBattleTypeArena = 3;
    // These are channel numbers, kept in m_nChatChannel and used as keys of m_channelFlags;
    // m_nChatChannel starts at kChatWorld (0).
    static constexpr int kChatWorld = 0;
    static constexpr int kChatGuild = 1;
    // Broadcasts: in no list, yet they raise the chat badges.
    static constexpr int kChatBroadcast = 2;
    static constexpr int kChatWorldBroadcast = 3;
    static constexpr int kChatPrivate = 4;
    static constexpr int kCloseChat = 6;
    // Private lists are kept for this many partners at most (pushes come from anyone).
    static constexpr size_t kMaxPrivatePartners = 100;

    // The constructor is private, so instances come only from here or from the friend
    // createLayoutNode.
    static CBattlePage* create();
    ~CBattlePage() override;

    // Layer.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Layout reader.
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    // By the reader's convention, this returns true when the name matched one of the layout
    // members below and was stored; false lets the reader report an unmatched name.
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    bool onAssignCCBCustomProperty(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::extension::CCBValue* pCCBValue) override;
    // The reader calls this once the whole layout is read, so the member pointers assigned above
    // are set by then.
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // Page data: a _Battle_Intent or null.
    void importData(void* data) override;

    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onRecentSpeechPersonalChat(long long playerId, std::string name) override;
    void onReceviceNewJoinBattleObj(CBattleObject* fighter, int index, int count) override;
    void onBattleCompleted() override;
    void onPushBattleLog(std::string html) override;

    // One data source serves all four views. _listOfView can only return a chat list, so the
    // battle log view, whose rows are _Battle_LogInfo, must be handled apart from it.
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    // The three stored dialog ids let this single callback tell the hint, fast fight and
    // not-enough boxes apart.
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void editBoxEditingDidBegin(engine::extension::CCEditBox* editBox) override;
    void editBoxReturn(engine::extension::CCEditBox* editBox) override;
    // body is the raw payload carried in a std::string, so it may hold bytes that are not text;
    // commandId selects among the reply and push constants above.
    void doWithNetworkData(int commandId, const std::string& body) override;

    // The loop.
    void challengeView() override;
    // The flag starts true.
    void setGuidView(bool view) { m_bGuidView = view; }
    bool getGuidView() const { return m_bGuidView; }
    void setLogViewTitle(std::string title);
    void updateLogViewTitle();
    bool acquireBattleInfo();
    // This only stores the state. The countdown and the per-second update are left untouched.
    void setState(_CBattle_State state) { m_eState = state; }
    // No range check is made here; pass one of the kBattleType constants.
    void setNextBattleType(int type) { m_nNextBattleType = type; }
    void setBattleTypeIcon(int type);
    // dt is fractional, but m_nCountdown and m_nSpeakCountdown are whole numbers measured against
    // the whole-second waits below.
    void updateTimePerSecond(float dt);

    // Buttons.
    void onWorldMapClick(engine::CCObject* sender, unsigned int event);
    void onHintClick(engine::CCObject* sender, unsigned int event);
    void onStatisticsClick(engine::CCObject* sender, unsigned int event);
    void onSetupClick(engine::CCObject* sender, unsigned int event);
    void onFastBattleClick(engine::CCObject* sender, unsigned int event);
    void onSwitchWorldChatClick(engine::CCObject* sender, unsigned int event);
    void onSwitchBattleLogClick(engine::CCObject* sender, unsigned int event);
    void onSpeakClick(engine::CCObject* sender, unsigned int event);
    void onWorldChatClick(engine::CCObject* sender, unsigned int event);
    void onGuildChatClick(engine::CCObject* sender, unsigned int event);
    void onPersonalChatClick(engine::CCObject* sender, unsigned int event);
    void onRecentSpeechClick(engine::CCObject* sender, unsigned int event);
    void onPersonalChatLookClick(engine::CCObject* sender, unsigned int event);

    // Chat.
    void showPersonalChatView(int64_t playerId, std::string name);
    void showRecentSpeechPopup(int channel);
    // The recent-speech popup's data as showRecentSpeechPopup would pass it.
    _RecentSpeechInfo buildRecentSpeechInfo(int channel) const;
    // m_personalNewMsgs is a vector, so these lookups scan it linearly; with at most
    // kMaxPrivatePartners (100) partners the scan stays short.
    bool isNeedAddPersonalNewMsg(int64_t playerId) const;
    bool isExistPersonalNewMsg(int64_t playerId) const;
    void addPersonalNewMsg(int64_t playerId);
    void removePersonalNewMsg(int64_t playerId);
    void sendChatRequest();
    // This is static and reads no page state, so its output depends only on its arguments.
    static std::string _createChatLog(const std::string& name, int sex, int vipLevel, const std::string& place,
                                      const std::string& message);
    // Whether the message repeats a kept line of its channel (world against world, guild
    // against guild): a byte count per value, so a long message costs linear time.
    bool _isFilterRepeatChatMsg(int type, const std::string& message) const;
    // This is the static per-pair comparison used by _isFilterRepeatChatMsg, and it can be tested
    // on its own.
    static bool isRepeatOf(const std::string& kept, const std::string& message);

    // Fast fight.
    void showFastBattleNotEnoughMessageBox();
    void sendFastBattleRequest();
    // Both text builders are static and take every value they need as an argument.
    static std::string fastBattleConfirmText(int cost, int vipLevel, int remaining, bool supremeCard);
    static std::string fastBattleNotEnoughText(int vipLevel, int count, bool hasNext, int nextCount);

    // What tests and the benchmark read.
    _CBattle_State getState() const { return m_eState; }
    int getCountdown() const { return m_nCountdown; }
    int getNextBattleType() const { return m_nNextBattleType; }
    const std::vector<_Battle_LogInfo>& getBattleLogs() const { return m_battleLogs; }
    const std::vector<_Chat_LogInfo>& getWorldLogs() const { return m_worldLogs; }
    const std::vector<_Chat_LogInfo>& getGuildLogs() const { return m_guildLogs; }
    const std::map<int64_t, std::vector<_Chat_LogInfo>>& getPersonalLogs() const { return m_personalLogs; }
    const std::vector<int64_t>& getPersonalNewMsgs() const { return m_personalNewMsgs; }
    bool getChannelFlag(int channel) const;
    bool isChatMode() const { return m_nChatMode != 0; }
    int getChatChannel() const { return m_nChatChannel; }
    int64_t getChatPartner() const { return m_nChatPartner; }
    int getSpeakCountdown() const { return m_nSpeakCountdown; }
    // This is not inline and may check more than m_nSpeakCountdown.
    bool isSpeakTimerRunning() const;
    int getFastBattleRemaining() const { return m_nFastBattleRemaining; }
    unsigned long getHintDialogId() const { return m_lHintDialogId; }
    unsigned long getFastBattleDialogId() const { return m_lFastBattleDialogId; }
    unsigned long getNotEnoughDialogId() const { return m_lNotEnoughDialogId; }
    engine::extension::CCTableView* getBattleLogView() const { return m_pBattleLogView; }
    engine::extension::CCTableView* getWorldChatView() const { return m_pWorldChatView; }
    engine::extension::CCTableView* getGuildChatView() const { return m_pGuildChatView; }
    engine::extension::CCTableView* getPersonalChatView() const { return m_pPersonalChatView; }
    engine::extension::CCEditBox* getChatEditBox() const { return m_pChatEditBox; }
    CBattleTypeHintAni* getTypeHint() const { return m_pTypeHint; }
    // Returns a layout node looked up by its member name.
    engine::CCNode* member(const char* name) const;

private:
    // The friend declaration lets the layout factory call the private constructor.
    template <typename T>
    friend T* createLayoutNode();
    CBattlePage();

    void onInit();
    void _pushBattleLog(std::string html);
    // This replaces the newest kept line instead of adding one, so the line count and
    // m_nBattleLogTotal stay the same.
    void _rewriteNewestBattleLog(const std::string& html);
    // m_bPerSecondRunning records whether the per-second update is running, so these two calls
    // work as a pair.
    void _onStartPerSecUpdate();
    void _onStopPerSecUpdate();
    void _checkHintVisible(float dt);
    void _postAward(const BattleInfo& info);
    void _rookieGuideCheck(bool prompt);
    void _rookieGuidVIew();
    void _openMapPage();
    void _onChallengeReply(int battleType);
    int _victoryRate() const;

    engine::extension::CCTableView* _createLogView(engine::CCNode* root);
    engine::extension::CCHTMLLabel* _createLabel(const std::string& html, float width, int height) const;
    void _pushWorldChatLog(_Chat_LogInfo line);
    void _pushGuildChatLog(_Chat_LogInfo line);
    // World and guild share this path. The list, its running total and its view are passed in, and
    // the total is taken by reference so each channel keeps its own count.
    void _pushChannelLog(std::vector<_Chat_LogInfo>& list, int& total, engine::extension::CCTableView* view,
                         _Chat_LogInfo line);
    void _pushPersonalChatLog(_Chat_LogInfo line);
    // keep names a partner that must survive. Without it, a partner whose first line has just
    // arrived could be chosen, since its stamp would then be the newest in only one place.
    void _dropOldestPartner(int64_t keep);
    _Chat_LogInfo _createChatLogInfo(int64_t playerId, const std::string& name, int level, int sex, int race,
                                     const std::string& message, const std::string& html) const;
    void _processPushChatMsgCommand(const std::string& body);
    void _processFastFightCommand(const std::string& body);
    void _showChatMode(bool chat);
    void _updateNewChatMsgBubble();
    // The world or guild channel on the chat panel: its view, title and seen badge.
    void _showPublicChannel(int channel, const char* title, engine::CCNode* newMessageBubble);
    void _onStartSpeakListener();
    void _updateSpeakInterval(float dt);
    // It returns a pointer, so a view with no chat list can be answered with null.
    const std::vector<_Chat_LogInfo>* _listOfView(engine::extension::CCTableView* table) const;
    // This is static because it works only on the given lines and their retained labels.
    static void _releaseLines(std::vector<_Chat_LogInfo>& lines);

    // Constants of the page.
    const int m_nBattleLogHeight = 25;
    const int m_nChatLogHeight = 32;
    const int m_nMinRowHeight = 30;
    const int m_nMapSearchWait = 10;
    const int m_nChallengeWait = 30;
    const int m_nSpeakInterval = 3;
    const int m_nChatCap = 50;
    const int m_nBattleLogCap = 45;

    _CBattle_State m_eState = BATTLE_STATE_ENEMY_SEARCH_BEGIN;
    // This counts down in whole steps from a wait such as m_nMapSearchWait (10) or
    // m_nChallengeWait (30).
    int m_nCountdown = 0;
    int m_nNextBattleType = kBattleTypeMonster;
    bool m_bPerSecondRunning = false;

    // Layout members, each retained.
    engine::CCNode* m_pLeadRoot = nullptr;
    engine::CCNode* m_pMercenaryRoot = nullptr;
    engine::CCNode* m_pEnemyRoot = nullptr;
    engine::CCNode* m_pChallengeHintRoot = nullptr;
    engine::CCLabelTTF* m_pLogTitleName = nullptr;
    engine::CCSprite* m_pBattleTypeIcon = nullptr;
    engine::CCSprite* m_pPersonalchatTitlePanel = nullptr;
    engine::CCNode* m_pBattleLogRoot = nullptr;
    engine::CCNode* m_pChatLogRoot = nullptr;
    engine::extension::CCScale9Sprite* m_pChatMainPanel = nullptr;
    engine::CCLabelTTF* m_pChatLabel = nullptr;
    engine::extension::CCControlButton* m_pBtnSpeak = nullptr;
    engine::CCSprite* m_pWorldChatBubbleFir = nullptr;
    engine::CCSprite* m_pWorldChatBubbleSec = nullptr;
    engine::CCSprite* m_pPersonalChatBubble = nullptr;
    engine::CCSprite* m_pGuildChatBubble = nullptr;
    engine::CCNode* m_pBattleHintCCB = nullptr;
    CBattleSearchTime* m_pBattleSearchTime = nullptr;
    CBattleStartEndAni* m_pBattleStartEndAni = nullptr;
    // The statistics panel (page 111) as embedded; its calls go through _victoryRate and
    // onStatisticsClick, which find its class when it is built in.
    engine::CCNode* m_pBattleStatistics = nullptr;
    engine::extension::CCControlButton* m_pBtnSetup = nullptr;
    engine::extension::CCControlButton* m_pBtnMap = nullptr;
    engine::extension::CCControlButton* m_pBtnFast = nullptr;
    engine::extension::CCControlButton* m_pBtnWorldChatSwitch = nullptr;
    engine::extension::CCControlButton* m_pBtnBattleLogSwitch = nullptr;
    engine::extension::CCControlButton* m_pBtnWorldChat = nullptr;
    engine::extension::CCControlButton* m_pBtnGuildChat = nullptr;
    engine::extension::CCControlButton* m_pBtnPersonalChat = nullptr;
    engine::extension::CCControlButton* m_pBtnPersonalChatLook = nullptr;

    // A child of the challenge hint root; not retained.
    CBattleTypeHintAni* m_pTypeHint = nullptr;

    // These are returned by the getters below so a test can answer a box through
    // onClickMessageBox.
    unsigned long m_lHintDialogId = 0;
    unsigned long m_lFastBattleDialogId = 0;
    unsigned long m_lNotEnoughDialogId = 0;
    int m_nFastBattleRemaining = 0;
    bool m_bGuidView = true;

    // Log and chat: the views are children of the page (not retained).
    engine::extension::CCTableView* m_pBattleLogView = nullptr;
    engine::extension::CCTableView* m_pWorldChatView = nullptr;
    engine::extension::CCTableView* m_pGuildChatView = nullptr;
    engine::extension::CCTableView* m_pPersonalChatView = nullptr;
    engine::extension::CCEditBox* m_pChatEditBox = nullptr;
    std::vector<_Battle_LogInfo> m_battleLogs;
    std::vector<_Chat_LogInfo> m_worldLogs;
    std::vector<_Chat_LogInfo> m_guildLogs;
    // Each partner id maps to its own list. m_recentPartners keeps one line per partner for the
    // recent-speech popup.
    std::map<int64_t, std::vector<_Chat_LogInfo>> m_personalLogs;
    std::map<int64_t, _Chat_LogInfo> m_recentPartners;
    // The running totals are kept apart from the vector sizes, so they can grow past the caps
    // while the lists stay bounded.
    int m_nWorldLogTotal = 0;
    int m_nGuildLogTotal = 0;
    int m_nBattleLogTotal = 0;
    // This is an int, but isChatMode treats any nonzero value as chat mode.
    int m_nChatMode = 0;
    int m_nChatChannel = kChatWorld;
    // Zero means no partner is chosen.
    int64_t m_nChatPartner = 0;
    int m_nSpeakCountdown = 0;
    std::vector<int64_t> m_personalNewMsgs;
    // A channel with no entry in this map has no flag set; getChannelFlag reads it.
    std::map<int, bool> m_channelFlags;
    // Which private list saw a line last, to pick the partner to drop past the partner bound.
    std::map<int64_t, uint64_t> m_personalStamp;
    // Each private line takes the next value of this clock as its partner's stamp. For example, if
    // partner A was stamped 5 and B 9, A is the older one and is dropped first. Being 64-bit, the
    // clock does not wrap in any real session.
    uint64_t m_nPersonalClock = 0;
};

#endif
