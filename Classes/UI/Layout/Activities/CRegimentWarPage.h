#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CREGIMENTWARPAGE_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CREGIMENTWARPAGE_H

#include "Frame/MessageBox.h"
#include "WallCountdown.h"

#include "Network/NetworkCenter.h"

#include "BattleTeam.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The team war entrance, page 48 ("RegimentWarPage"), in the main frame's page slot: one of four
// situations the server reports (a match running, no team, waiting in a team, leading one), the
// time left until the next match, joining, leaving and creating a team (150003, 150013, 150005),
// the team popup for a leader, help and the honor exchange. The main frame builds it on its team
// info reply and hands that reply over through updateInfor. Main thread only.
class CRegimentWarPage : public engine::CCLayer,
                         public engine::extension::CCBSelectorResolver,
                         public engine::extension::CCBMemberVariableAssigner,
                         public engine::extension::CCNodeLoaderListener,
                         public CNetworkDataDelegate,
                         public CMessageBoxDelegate {
public:
    static constexpr int kJoinRequest = 150003;
    static constexpr int kJoinReply = 150004;
    static constexpr int kCreateRequest = 150005;
    static constexpr int kCreateReply = 150006;
    static constexpr int kLeaveRequest = 150013;
    static constexpr int kLeaveReply = 150014;
    static constexpr int kCreatePrice = 50;
    static constexpr int kHelpTopic = 3;
    static constexpr float kCountdownFontSize = 80.0f;
    static constexpr float kRoundFontSize = 60.0f;

    static CRegimentWarPage* create();
    ~CRegimentWarPage() override;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // Keeps the server's team info and shows it.
    void updateInfor(const OPTeamInfoRet& info);
    // "HH : MM : SS" of a number of seconds.
    static std::string countdownText(int seconds);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickJoin(engine::CCObject* sender, unsigned int event);
    void _onClickCancelJoin(engine::CCObject* sender, unsigned int event);
    void _onClickCreateTeam(engine::CCObject* sender, unsigned int event);
    void _onClickManage(engine::CCObject* sender, unsigned int event);
    void _onHonorClicked(engine::CCObject* sender, unsigned int event);
    void _onClickClose(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    const OPTeamInfoRet& getTeamInfo() const { return m_info; }
    engine::CCLabelTTF* getTitleLabel() const { return m_pccbTitle; }
    engine::CCLabelTTF* getTimeLabel() const { return m_pccbTime; }
    engine::CCLabelTTF* getWaitLabel() const { return m_pccbTxtWait; }
    engine::extension::CCControlButton* getJoinButton() const { return m_pccbJoin; }
    engine::extension::CCControlButton* getCreateButton() const { return m_pccbCreateTeam; }
    engine::extension::CCControlButton* getLeaveButton() const { return m_pccbCancelJoin; }
    engine::extension::CCControlButton* getManageButton() const { return m_pccbManageTeam; }
    engine::extension::CCScale9Sprite* getWaitPanel() const { return m_pccbSpriteWait; }
    bool isCounting() const { return m_bCounting; }
    // One tick of the countdown, as the scheduler runs it.
    void _schUpdateTime(float dt);

private:
    template <typename T>
    friend T* createLayoutNode();
    CRegimentWarPage() = default;

    void _updateInfor();
    void _hideAll();
    void _calTime();
    void _stopCountdown();
    void _showWaiting(const char* text, engine::CCNode* button);

    engine::CCLabelTTF* m_pccbTitle = nullptr;
    engine::CCLabelTTF* m_pccbTime = nullptr;
    engine::CCLabelTTF* m_pccbTxtWait = nullptr;
    engine::extension::CCControlButton* m_pccbJoin = nullptr;
    engine::extension::CCControlButton* m_pccbCreateTeam = nullptr;
    engine::extension::CCControlButton* m_pccbCancelJoin = nullptr;
    engine::extension::CCControlButton* m_pccbManageTeam = nullptr;
    engine::extension::CCScale9Sprite* m_pccbSpriteWait = nullptr;
    OPTeamInfoRet m_info;
    // The end of the server's time on the time of day: the ticks only rewrite the text.
    CWallCountdown m_countdown;
    bool m_bCounting = false;
    // The open creation box's; 0 while none is open.
    unsigned long m_createDialogId = 0;
};

#endif
