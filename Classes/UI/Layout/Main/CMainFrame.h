/*
 * Declares the home-page layer that a layout file fills in. The private constructor and the friend
 * createLayoutNode make create() the only way to build it. The reader binds nodes by name through
 * onAssignCCBMemberVariable, ties the layout's button names to the private (sender, event)
 * handlers, and then calls onNodeLoaded. Once built, the page is driven from outside through
 * server replies (doWithNetworkData), notifications (notifyEvent) and the activity delegates'
 * close, start and over callbacks. The static helpers do the text and number work on their own, so
 * it can be checked without a running scene.
 */
#ifndef CLASSES_UI_LAYOUT_MAIN_CMAINFRAME_H
#define CLASSES_UI_LAYOUT_MAIN_CMAINFRAME_H

#include "Activities/ActivityCommon.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "cocoa/CCGeometry.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "platform/CCCommon.h"
#include "platform/CCTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
// Forward declarations are enough because the class keeps only pointers to these types.
class CCLabelBMFont;
class CCLabelTTF;
class CCProgressTimer;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The home page, page 52 ("MainFrame"): the information bar, the feature buttons with their
// gates, the page slot ("layerView") for feature pages, the badges, the online reward chest,
// the award texts of won fights, the activity indicators and the folding button groups.
// Shown by the main scene's startLayer(52); claims no touch itself. Main thread only.
class CMainFrame : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public CNotificationDelegate,
                   public CNetworkDataDelegate,
                   public CActivityDelegate,
                   public CActivityFestivalDelegate,
                   public CActivityTurntableDelegate,
                   public CActivityPayAwardDeleage {
public:
    // A negative value puts this layer ahead of priority-0 handlers when it registers for touches.
    static constexpr int kTouchPriority = -1;
    // Given in seconds, as the name says; shared by the row and column wipe animations declared
    // below.
    static constexpr float kWipeSeconds = 0.3f;
    static constexpr int kArenaFight = 1000;
    static constexpr int kRegimentWarFight = 1500;
    static constexpr int kGuildLevel = 12;
    // The home page's buttons: the shop, the team war, the guild and the online reward.
    static constexpr int kShopInfoRequest = 70001;
    // Each reply id is its request id plus one: 70001 → 70002, 150001 → 150002, 120025 → 120026
    // and 20019 → 20020.
    static constexpr int kShopInfoReply = 70002;
    static constexpr int kTeamInfoRequest = 150001;
    static constexpr int kTeamInfoReply = 150002;
    static constexpr int kGuildShowRequest = 120025;
    static constexpr int kGuildShowReply = 120026;
    static constexpr int kOnlineRewardRequest = 20019;
    static constexpr int kOnlineRewardReply = 20020;

    // Goes through createLayoutNode, which the private constructor and the friend declaration
    // leave as the only way to build an instance.
    static CMainFrame* create();
    ~CMainFrame() override;

    // The reward string's numbers: at most three pieces split at "_", each a decimal number
    // clamped to the int range (a non-number reads 0).
    static void stringToRewardInfor(const std::string& text, std::vector<int>& out);
    // The reward line and its colour; false when nothing is shown (fewer than three numbers).
    static bool rewardText(const std::vector<int>& numbers, std::string& text, engine::ccColor3B& colour);
    // "HH:MM:SS" of a count of seconds.
    static std::string onlineTimeText(int seconds);
    // The experience bar's percentage: 0 when the next level needs no experience.
    static float expPercentage(int experience, int upExperience);

    // Takes untyped id and data pointers and returns a node; the caller must know what both
    // pointers point to.
    engine::CCNode* importLayer(void* id, void* data);

    // Public form for callers that hold a node; the private _onMainClicked has the (sender, event)
    // shape that a resolved control selector needs.
    void onMainClicked(engine::CCNode* sender);
    // Takes no arguments, so code can open the online reward chest without a button event.
    void onRewarBox();

    // Overridden so that showing or hiding the frame can do more than the base layer does.
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    // Claims no touch: every one passes on to the pages below in priority.
    bool claimsTouchAt(const engine::CCPoint& location) override;
    void registerWithTouchDispatcher() override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // The body arrives as a raw string. The k*Reply constants above are the command ids this page
    // declares for its own requests.
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void closeActivity(ACTIVITY_TYPE type) override;
    void activityFestivalClose() override;
    void festivalStart() override;
    void festivalOver() override;
    void activityFristChangeClose() override;
    void activityTurntableClose() override;

    // For tests and tools.
    engine::CCNode* getMember(const char* name) const;
    int getOnlineSeconds() const { return m_nOnlineSeconds; }
    bool isButtonGroupShown() const { return m_bButtonGroupShow; }
    engine::CCProgressTimer* getExpBar() const { return m_pExpBar; }
    engine::CCProgressTimer* getRowAnimate() const { return m_pRowAnimate; }
    engine::CCProgressTimer* getColAnimate() const { return m_pColAnimate; }
    // Takes the same path as a tap on the show button but with a null sender and event 0, so
    // _onClickShowButtons must not read either argument.
    void toggleButtonGroups() { _onClickShowButtons(nullptr, 0); }
    // Builds the row and column wipe timers again; a test can call it after changing the button
    // groups.
    void rebuildWipePictures();

private:
    template <typename T>
    friend T* createLayoutNode();
    // Private, so no code outside createLayoutNode can build a frame that the layout reader has
    // not filled in.
    CMainFrame();

    void _onMainClicked(engine::CCObject* sender, unsigned int event);
    void _onRewarBox(engine::CCObject* sender, unsigned int event);
    void onClickRankinglist(engine::CCObject* sender, unsigned int event);
    void _onClickShowButtons(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onMusicSet(engine::CCObject* sender, unsigned int event);
    void _onClickSign(engine::CCObject* sender, unsigned int event);
    void _onFestivalBut(engine::CCObject* sender, unsigned int event);
    void _onLuckyWheelClick(engine::CCObject* sender, unsigned int event);
    void _onClickFriend(engine::CCObject* sender, unsigned int event);
    void _onClickChat(engine::CCObject* sender, unsigned int event);
    void _onChargeRewardClick(engine::CCObject* sender, unsigned int event);
    // Takes a page id of the kind the main scene's startLayer shows.
    void _openPanel(int id);
    void _showMainView();

    void _musicSet();
    void _createModules();
    void _createButtonGroupAnimateRow();
    void _createButtonGroupAnimateCol();
    // Wraps one button group in a progress timer. The CCPoint gives the direction of the wipe, so
    // the row and column versions can share this code.
    engine::CCProgressTimer* _createWipe(engine::CCNode* group, const engine::CCPoint& rate);
    // Runs when the row wipe's action ends; it takes the node as the action's callback argument.
    void _rowAnimateDone(engine::CCNode* sender);
    void _colAnimateDone(engine::CCNode* sender);
    void _setGroupButtonState();

    void _createExpBar();
    void _createVIP();
    void _createFight();
    void _fillRoleInfor();
    void _fillExp();
    void _checkBadges();
    void checkNewGift();
    void checkNewMail();
    void checkOpenRegimentWar();
    void checkNewActivity();
    void checkNewSign();
    void checkNewGuild();
    void checkNewFriend();
    void checkRefineEquip();
    void checkNewChat();
    // Runs through the online reward chest: the timer, the time text and the chest's pulse, then
    // _onOnlineReward, which handles the server's reply body.
    void _onLineReward();
    void _onLineTimeSchedule(float dt);
    void _onlineTime();
    void _startChestPulse();
    void _onOnlineReward(const std::string& body);
    // Takes the numbers that stringToRewardInfor parsed; rewardText shows nothing for fewer than
    // three.
    void _showReward(std::vector<int>& numbers);
    // Takes the text by value, so callers may pass a temporary.
    void _showAwardEffect(std::string text);
    void _startEffectAction(engine::CCNode* label);
    void _animateEffectDone(engine::CCNode* label);
    void _festivalBuffView();
    void _luckyWheelView();
    void _chargeRewardAction();
    void _signView();
    void _offlineReport();

    // Holds the slot where feature pages are placed over the home page.
    engine::CCNode* m_pLayerView = nullptr;
    // Counts whole seconds; getOnlineSeconds exposes it.
    int m_nOnlineSeconds = 0;
    engine::CCNode* m_pccbMainView = nullptr;
    // The row and column button groups fold separately. Each has its own progress timer,
    // m_pRowAnimate and m_pColAnimate.
    engine::CCNode* m_pccbButtonGroupRow = nullptr;
    engine::CCNode* m_pccbButtonGroupCol = nullptr;
    engine::extension::CCControlButton* m_pccbButtonShow = nullptr;
    engine::extension::CCControlButton* m_pMusicSetBut = nullptr;
    engine::CCNode* m_pButtonMusic = nullptr;
    engine::CCNode* m_pFestivalBuff = nullptr;
    engine::CCNode* m_pLuckywheel = nullptr;
    engine::CCSprite* m_pccbHead = nullptr;
    engine::CCLabelTTF* m_pccbName = nullptr;
    engine::CCLabelTTF* m_pccbLevel = nullptr;
    engine::CCLabelTTF* m_pccbSilver = nullptr;
    engine::CCLabelTTF* m_pccbGold = nullptr;
    engine::CCNode* m_pccbExp = nullptr;
    engine::CCNode* m_pccbPosVIP = nullptr;
    engine::CCNode* m_pccbPosFight = nullptr;
    // The badge nodes are raw pointers filled in by the layout reader, and each stays null if the
    // layout has no node with that name.
    engine::CCNode* m_pGiftBubble = nullptr;
    engine::CCNode* m_pMailBubble = nullptr;
    engine::CCNode* m_pRegimentWarBubble = nullptr;
    engine::CCNode* m_pSignBubble = nullptr;
    engine::CCNode* m_pGuildBubble = nullptr;
    engine::CCNode* m_pActivityBubble = nullptr;
    engine::CCNode* m_pFriendBubble = nullptr;
    engine::CCNode* m_pRefineBubble = nullptr;
    engine::CCNode* m_pChatBubble = nullptr;
    engine::CCNode* m_pccbPosEffect = nullptr;
    engine::CCNode* m_pOnlineNode = nullptr;
    engine::CCLabelTTF* m_pOnLineTime = nullptr;
    engine::CCNode* m_pOnLineBox = nullptr;
    engine::CCNode* m_pccbNodeSign = nullptr;
    engine::CCNode* m_pChargeReward = nullptr;
    engine::CCProgressTimer* m_pRowAnimate = nullptr; // in the node tree
    engine::CCProgressTimer* m_pColAnimate = nullptr;
    // The groups start out shown; toggleButtonGroups and the show button flip this flag.
    bool m_bButtonGroupShow = true;
    engine::CCProgressTimer* m_pExpBar = nullptr;
    engine::CCLabelBMFont* m_pVIPNumber = nullptr;
    engine::CCLabelBMFont* m_pFightNumber = nullptr;
    // The saved home positions let the lucky wheel and the online node go back to where the layout
    // put them.
    engine::CCPoint m_luckywheelHome;
    engine::CCPoint m_onlineNodeHome;
    // Value-initialised, so it reads as zero until an award effect first sets it.
    engine::cc_timeval m_tLastEffect{};
};

#endif
