#ifndef CLASSES_UI_LAYOUT_GUILD_CGUILDPAGE_H
#define CLASSES_UI_LAYOUT_GUILD_CGUILDPAGE_H

#include "Frame/MessageBox.h"
#include "HostHandle.h"
#include "WallCountdown.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Alliance.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCProgressTimer;
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The host of the guild administration popup: told when the popup closes, so that the notice
// and the join-fight limit it may have written show again.
class CGuildMangerDelegate {
public:
    virtual ~CGuildMangerDelegate() = default;
    virtual void completeGuildSetting() = 0;
};

// The host of the guild members popup: the player left the guild, or a member was removed.
class CGuildMangerMemberDelegate : public CGuildMangerDelegate {
public:
    virtual void exitGuild() = 0;
    virtual void changeMemberAccount() = 0;
};

// The host of the city-war map: its close button hands the face back.
class CGuildWarMapDelegate {
public:
    CGuildWarMapDelegate() = default;
    virtual ~CGuildWarMapDelegate() = default;
    virtual void closeGuildWarMap() = 0;
};

// The guild page, page 55 ("GuildPage"), the home of a player in a guild, shown in the main
// frame's page slot: the own guild's record from the guild store, sign-in (120011 → 120012), the
// city-war state (200001 → 200002) and its map shown inside the page (page 72), the guild boss
// panel (120035 to 120044) with its countdown on the time of day, and the doors to the guild's
// other screens. Leaving the guild puts the recommendation list (page 56) in its place. The page
// keeps no guild state of its own but the boss record. Main thread only.
class CGuildPage : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public CNetworkDataDelegate,
                   public CGuildMangerMemberDelegate,
                   public CMessageBoxDelegate,
                   public CNotificationDelegate,
                   public CGuildWarMapDelegate {
public:
    static constexpr int kSignRequest = 120011;
    static constexpr int kSignReply = 120012;
    static constexpr int kBossInfoRequest = 120035;
    static constexpr int kBossInfoReply = 120036;
    static constexpr int kBossOpenInfoRequest = 120037;
    static constexpr int kBossOpenInfoReply = 120038;
    static constexpr int kBossOpenRequest = 120039;
    static constexpr int kBossOpenReply = 120040;
    static constexpr int kBossJoinRequest = 120041;
    static constexpr int kBossJoinReply = 120042;
    static constexpr int kBossInspireRequest = 120043;
    static constexpr int kBossInspireReply = 120044;
    static constexpr int kCityWarRequest = 200001;
    static constexpr int kCityWarReply = 200002;
    static constexpr int kHelpTopic = 2;
    static constexpr int kInspirePrice = 20;
    static constexpr float kToastSeconds = 2.0f;
    static constexpr float kTickSeconds = 1.0f;
    // The experience bar's size in points, whatever the picture's.
    static constexpr float kExpBarWidth = 555.0f;
    static constexpr float kExpBarHeight = 20.0f;
    static constexpr const char* kEmptyNotice = "还未设置公会公告~~";

    static CGuildPage* create();
    ~CGuildPage() override;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickSign(engine::CCObject* sender, unsigned int event);
    void _onClickBossFight(engine::CCObject* sender, unsigned int event);
    void _onClickExchange(engine::CCObject* sender, unsigned int event);
    void _onClickMember(engine::CCObject* sender, unsigned int event);
    void _onClickManager(engine::CCObject* sender, unsigned int event);
    void _onClickRanking(engine::CCObject* sender, unsigned int event);
    void _onClickStartBoss(engine::CCObject* sender, unsigned int event);
    void _onClickJoinFight(engine::CCObject* sender, unsigned int event);
    void _onClickGuwu(engine::CCObject* sender, unsigned int event);
    void _onClickContribution(engine::CCObject* sender, unsigned int event);
    void _onClickStartCityFight(engine::CCObject* sender, unsigned int event);
    void _onClickClose(engine::CCObject* sender, unsigned int event);
    // The boss countdown, every second while an open boss has time left.
    void _funcUpdateBossLeftTime(float dt);

    void exitGuild() override;
    void changeMemberAccount() override;
    void completeGuildSetting() override;
    void closeGuildWarMap() override;

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // The boss panel's time text: "HH : MM : SS" of a count of seconds.
    static std::string bossTimeText(long long seconds);
    // A bar's fill: part / whole in per cent, 0 for a whole of 0 or less.
    static double percentOf(long long part, long long whole);

    // What tests and the benchmark read.
    engine::CCNode* getGeneralView() const { return m_pccbGeneralView; }
    engine::CCNode* getCityFightView() const { return m_pccbCityFightView; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getIdLabel() const { return m_pccbId; }
    engine::CCLabelTTF* getExpLabel() const { return m_pccbExp; }
    engine::CCLabelTTF* getPeopleLabel() const { return m_pccbPeopleAccount; }
    engine::CCLabelTTF* getNoticeLabel() const { return m_pccbNotice; }
    engine::CCLabelTTF* getCityStatusLabel() const { return m_pccbCityStatus; }
    engine::CCNode* getBossNormalState() const { return m_pccbBossNormalState; }
    engine::CCNode* getBossStartState() const { return m_pccbBossStartState; }
    engine::extension::CCControlButton* getStartBossButton() const { return m_pccbBtnStartBoss; }
    engine::extension::CCControlButton* getJoinBossButton() const { return m_pccbBtnJoinBoss; }
    engine::CCLabelTTF* getGuwuNoteLabel() const { return m_pccbTxtGuwu; }
    engine::extension::CCScale9Sprite* getTimeBackground() const { return m_pccbTimeBackground; }
    engine::CCLabelTTF* getBossNameLevelLabel() const { return m_pccbBossNameLevel; }
    engine::CCLabelTTF* getBossContributionLabel() const { return m_pccbBossContribution; }
    engine::CCLabelTTF* getBossTextBloodLabel() const { return m_pccbBossTextBlood; }
    engine::CCLabelTTF* getBossBloodLabel() const { return m_pccbBossBlood; }
    engine::extension::CCScale9Sprite* getBossBloodFrame() const { return m_pccbBossBloodBar; }
    engine::CCLabelTTF* getBossTextLeftTimeLabel() const { return m_pccbBossTextLeftTime; }
    engine::CCLabelTTF* getBossLeftTimeLabel() const { return m_pccbBossLeftTime; }
    engine::CCLabelTTF* getBossGuwuLabel() const { return m_pccbBossGuwu; }
    engine::CCProgressTimer* getExpBar() const { return m_pExpBar; }
    engine::CCProgressTimer* getBossBloodBar() const { return m_pBossBloodBar; }
    const AllianceBossInfo& getBossInfo() const { return m_bossInfo; }
    bool isBossTicking() const;
    unsigned long getOpenDialogId() const { return m_lOpenBossDialogId; }
    unsigned long getInspireDialogId() const { return m_lInspireDialogId; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildPage() = default;

    void _createExpBar();
    void _showGuildInfor();
    void _showNotice();
    void _showPeopleCount();
    void _showSignEffect(int silver, int contribution);
    void _showCityStatus(const std::string& body);

    void _writeGuwuNote();
    void _createBossBloodBar();
    void _setBossInfo(const AllianceBossInfo& info);
    void _showBossInfor();
    void _showBossNormalState();
    void _showBossStartState();
    void _showBossLeftTime();
    void _showBossPrice(const std::string& body);
    // Every boss request carries only the own guild's id.
    void _sendBossRequest(int commandId, bool resend);

    engine::CCNode* m_pccbGeneralView = nullptr;                       // retained
    engine::CCNode* m_pccbCityFightView = nullptr;                     // retained
    engine::CCLabelTTF* m_pccbLevel = nullptr;                         // retained
    engine::CCLabelTTF* m_pccbName = nullptr;                          // retained
    engine::CCLabelTTF* m_pccbId = nullptr;                            // retained
    engine::CCLabelTTF* m_pccbExp = nullptr;                           // retained
    engine::CCLabelTTF* m_pccbPeopleAccount = nullptr;                 // retained
    engine::CCLabelTTF* m_pccbNotice = nullptr;                        // retained
    engine::CCNode* m_pccbPosExp = nullptr;                            // retained
    engine::CCNode* m_pccbBossNormalState = nullptr;                   // retained
    engine::CCNode* m_pccbBossStartState = nullptr;                    // retained
    engine::extension::CCControlButton* m_pccbBtnStartBoss = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbBtnJoinBoss = nullptr;   // retained
    engine::CCLabelTTF* m_pccbTxtGuwu = nullptr;                       // retained
    engine::extension::CCScale9Sprite* m_pccbTimeBackground = nullptr; // retained
    engine::CCLabelTTF* m_pccbBossNameLevel = nullptr;                 // retained
    engine::CCLabelTTF* m_pccbBossContribution = nullptr;              // retained
    engine::CCLabelTTF* m_pccbBossTextBlood = nullptr;                 // retained
    engine::CCLabelTTF* m_pccbBossBlood = nullptr;                     // retained
    engine::extension::CCScale9Sprite* m_pccbBossBloodBar = nullptr;   // retained
    engine::CCLabelTTF* m_pccbBossTextLeftTime = nullptr;              // retained
    engine::CCLabelTTF* m_pccbBossLeftTime = nullptr;                  // retained
    engine::CCLabelTTF* m_pccbBossGuwu = nullptr;                      // retained
    engine::CCSprite* m_pGuildBubble = nullptr;                        // retained
    engine::CCLabelTTF* m_pccbCityStatus = nullptr;                    // retained
    engine::CCProgressTimer* m_pExpBar = nullptr;                      // a child of the place holder's parent
    engine::CCProgressTimer* m_pBossBloodBar = nullptr;                // a child of the frame's parent
    AllianceBossInfo m_bossInfo;
    // The open boss's end on the time of day: ticks stop in the background, the time does not.
    CWallCountdown m_bossCountdown;
    unsigned long m_lOpenBossDialogId = 0;
    unsigned long m_lInspireDialogId = 0;
    // The members and administration popups report through these; once the page is gone (left
    // the guild, closed, logged off) their reports reach no one.
    CHostAnchor<CGuildMangerMemberDelegate> m_memberAnchor{this};
    CHostAnchor<CGuildMangerDelegate> m_settingAnchor{this};
};

#endif
