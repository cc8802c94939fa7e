#ifndef CLASSES_UI_LAYOUT_CITYWAR_GUILDWARCITYVIEW_H
#define CLASSES_UI_LAYOUT_CITYWAR_GUILDWARCITYVIEW_H

#include "CityWar/GuildWarMemberMsgDelegate.h"
#include "Equipment/CItemView.h"
#include "Frame/MessageBox.h"
#include "HostHandle.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

struct CITY_INFOR;
struct REWARD_INFOR;

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// A city's state as the city war replies give it; the guild page's entry reply counts apart.
enum class CityWarStatus { Truce = 1, Open = 2, SignedUp = 3, Fighting = 4 };

// The picture of a city's reward: diamonds, coins or an item's own; empty for anything else.
std::string cityWarRewardPicture(const REWARD_INFOR& reward);

// The city war map hears through this when the guild has signed up for a city.
class CGuildWarCityViewDelegate {
public:
    virtual ~CGuildWarCityViewDelegate() = default;
    virtual void applyForCityInGuildWar() = 0;
};

// One city of the city war, page 77 ("GuildCityPopup"): its name, level condition, the three
// rewards with their details, the last winner and its state (200003), the sign-up with its
// confirmation (200007), the guilds signed up (page 78) and the last war's results (200009, page
// 80). Declining the sign-up while the teams are not full opens the line-up (page 74), whose close
// asks for the state again. Closed by its button, a touch outside its body or a private chat
// opening. Main thread only.
class CGuildWarCityView : public engine::CCLayer,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener,
                          public CItemViewDelegate,
                          public CNetworkDataDelegate,
                          public CMessageBoxDelegate,
                          public CNotificationDelegate,
                          public CGuildWarMemberMsgDelegate {
public:
    static constexpr int kStateRequest = 200003;
    static constexpr int kStateReply = 200004;
    static constexpr int kSignUpRequest = 200007;
    static constexpr int kSignUpReply = 200008;
    static constexpr int kResultsRequest = 200009;
    static constexpr int kResultsReply = 200010;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr int kRewardCells = 3;

    static CGuildWarCityView* create();
    ~CGuildWarCityView() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // Fills the popup for CITYID and asks for its state; DELEGATE hears of a sign-up.
    void setInfor(int cityId, const CHostRef<CGuildWarCityViewDelegate>& delegate);

    void closeGuildMemeberMsg() override;
    void onClickItemViewCallBack(CItemView* cell) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickApplyForJoin(engine::CCObject* sender, unsigned int event);
    void _onClickLookTeam(engine::CCObject* sender, unsigned int event);
    void _onClickWatchLast(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // The confirmation's text for the line-up's state.
    static const char* signUpQuestion(bool teamFull);

    int getCityId() const { return m_cityId; }
    bool isTeamFull() const { return m_bTeamFull; }
    engine::CCLabelTTF* getTitleLabel() const { return m_pccbTextTitle; }
    engine::CCLabelTTF* getWinnerLabel() const { return m_pccbTextName; }
    engine::CCLabelTTF* getConditionLabel() const { return m_pccbTextCondition; }
    engine::extension::CCControlButton* getApplyButton() const { return m_pccbBtnApplyForJoin; }
    engine::CCNode* getRewardHolder(int index) const;
    engine::CCNode* getRuleHolder() const { return m_pApplySesc; }
    // The reward cell of holder INDEX, or null.
    CItemView* rewardCell(int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildWarCityView() = default;

    void _buildRuleText();
    void _showAward(const CITY_INFOR& city);
    void _fillNameAndStatus(const std::string& name, int status);
    bool _levelReached() const;
    void _requestState();

    engine::CCLabelTTF* m_pccbTextTitle = nullptr;
    engine::CCLabelTTF* m_pccbTextName = nullptr;
    engine::CCLabelTTF* m_pccbTextCondition = nullptr;
    engine::extension::CCControlButton* m_pccbBtnSmallClose = nullptr;
    engine::extension::CCControlButton* m_pccbBtnApplyForJoin = nullptr;
    engine::extension::CCControlButton* m_pccbBtnLookTeam = nullptr;
    engine::extension::CCControlButton* m_pccbBtnWatchLast = nullptr;
    engine::CCNode* m_pccbContent[kRewardCells] = {nullptr, nullptr, nullptr};
    engine::CCNode* m_pccbPos = nullptr;
    engine::CCNode* m_pApplySesc = nullptr;
    engine::extension::CCScale9Sprite* m_pccbBackground = nullptr;
    int m_cityId = 0;
    int m_levelLimit = 0;
    CHostRef<CGuildWarCityViewDelegate> m_delegate;
    bool m_bTeamFull = true;
    bool m_bRuleBuilt = false;
    // The open sign-up box's; 0 while none is open.
    unsigned long m_signUpDialogId = 0;
    // The line-up opened from here reports its close through this.
    CHostAnchor<CGuildWarMemberMsgDelegate> m_lineUpHost{this};
};

#endif
