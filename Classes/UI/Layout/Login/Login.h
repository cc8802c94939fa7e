#ifndef CLASSES_UI_LAYOUT_LOGIN_LOGIN_H
#define CLASSES_UI_LAYOUT_LOGIN_LOGIN_H

#include "Channel/AccountControl.h"
#include "Frame/MessageBox.h"
#include "Login/LoadingFrameServerItem.h"

#include "Common/GameRuntimeInfor.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Page 2 ("Login"): the client version, the channel account and the chosen game server. It
// signs in through the channel a second after it shows (unless a log-off after an account
// change asked it not to this once), opens the server chooser and hands the chosen server to
// the login network control. Main thread only.
class Login : public engine::CCLayer,
              public engine::extension::CCBSelectorResolver,
              public engine::extension::CCBMemberVariableAssigner,
              public engine::extension::CCNodeLoaderListener,
              public CLoadingFrameServerItemDelegate,
              public AccountControlDelegate,
              public engine::extension::CCEditBoxDelegate,
              public CMessageBoxDelegate {
public:
    static constexpr float kAutoLoginDelay = 1.0f;

    static Login* create();
    ~Login() override;

    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    void chooseServer(int serverId) override;
    void onGotSDKUserInfo(std::string name) override;
    void editBoxReturn(engine::extension::CCEditBox* editBox) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    void startAutoSdkLoginListener();

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    const GAME_SEVER_INFOR* getCurrentServer() const { return m_pCurrentServer; }
    engine::extension::CCEditBox* getAccountEditBox() const { return m_pAccountEditBox; }
    engine::CCLabelTTF* getServerNameLabel() const { return m_pccbServerName; }
    engine::CCLabelTTF* getVersionLabel() const { return m_pccbVersion; }

private:
    Login() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _onStartGame(engine::CCObject* sender, engine::extension::CCControlEvent event);
    void _onClickChooseServer(engine::CCObject* sender, engine::extension::CCControlEvent event);
    void _doSDKSwitchAccount(engine::CCObject* sender, engine::extension::CCControlEvent event);
    void _autoSdkLoginCallBack(float dt);
    void _doSDKLogin();
    void _resetGuide();
    void _buildAccountField();

    engine::extension::CCScale9Sprite* m_pBackground = nullptr;        // retained
    engine::CCLabelTTF* m_pccbVersion = nullptr;                       // retained
    engine::CCLabelTTF* m_pccbUserAccount = nullptr;                   // retained
    engine::CCLabelTTF* m_pccbServerName = nullptr;                    // retained
    engine::extension::CCEditBox* m_pAccountEditBox = nullptr;         // a child of the page
    engine::extension::CCControlButton* m_pSwitchAccountBtn = nullptr; // retained
    const GAME_SEVER_INFOR* m_pCurrentServer = nullptr;                // points into the server list
};

#endif
