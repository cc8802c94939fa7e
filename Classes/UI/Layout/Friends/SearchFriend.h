#ifndef CLASSES_UI_LAYOUT_FRIENDS_SEARCHFRIEND_H
#define CLASSES_UI_LAYOUT_FRIENDS_SEARCHFRIEND_H

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The friend search popup, page 147 ("FriendSearchPopUp"): a numeric player id typed into an
// edit box and shown by the label over it; search asks the server and the answer opens that
// player's profile in place of the popup. Modal; only its buttons close it. Main thread only.
class CSearchFriend : public engine::CCLayer,
                      public engine::extension::CCBSelectorResolver,
                      public engine::extension::CCBMemberVariableAssigner,
                      public engine::extension::CCNodeLoaderListener,
                      public engine::extension::CCEditBoxDelegate,
                      public CNotificationDelegate,
                      public CNetworkDataDelegate {
public:
    static constexpr int kRequest = 190003;
    static constexpr int kReply = 190004;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr float kToastSeconds = 2.0f;
    static constexpr const char* kHint = "点击输入玩家ID";

    static CSearchFriend* create();
    ~CSearchFriend() override;

    // The id a typed text names: its leading number; 0 (no id) for a text that starts with no
    // number, names none above 0, or one past the 64-bit range.
    static int64_t parsePlayerId(const std::string& text);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void editBoxEditingDidBegin(engine::extension::CCEditBox* editBox) override;
    void editBoxReturn(engine::extension::CCEditBox* editBox) override;

    void onClickClose(engine::CCObject* sender, unsigned int event);
    void onClickSearch(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::extension::CCEditBox* getEditBox() const { return m_pEditBox; }
    engine::CCLabelTTF* getPlayerIdLabel() const { return m_pccbPlayerId; }
    int64_t getPlayerId() const { return m_playerId; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CSearchFriend() = default;

    engine::extension::CCScale9Sprite* m_pccbPosInput = nullptr;
    engine::CCLabelTTF* m_pccbPlayerId = nullptr;
    engine::extension::CCControlButton* m_pccbBtnClose = nullptr;
    engine::extension::CCControlButton* m_pccbBtnCancel = nullptr;
    engine::extension::CCControlButton* m_pccbBtnSearch = nullptr;
    engine::extension::CCEditBox* m_pEditBox = nullptr; // a child of the input's parent
    int64_t m_playerId = 0;
};

#endif
