#ifndef CLASSES_UI_LAYOUT_GUILD_CGUILDESTABLISH_H
#define CLASSES_UI_LAYOUT_GUILD_CGUILDESTABLISH_H

#include "CCBFactory.h"
#include "HostHandle.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class AllianceInfo;

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Told when the server created the player's guild; the record lives only during the call.
class CGuildEstablishDelegate {
public:
    virtual ~CGuildEstablishDelegate() = default;
    virtual void onEstablishGuild(const AllianceInfo& guild) = 0;
};

// The guild creation, page 59 ("GuildEstablishPopUp"), modal over the recommendation list: the
// player types a name of at most 8 characters and asks the server to create the guild (120007 →
// 120008); the created guild goes to the delegate (the page's data, may be null) and closes the
// popup. The name is sent as typed: its words are the server's to judge. Only its buttons close
// it. Modal at -229. Main thread only.
class CGuildEstablish : public engine::CCLayer,
                        public engine::extension::CCBSelectorResolver,
                        public engine::extension::CCBMemberVariableAssigner,
                        public engine::extension::CCNodeLoaderListener,
                        public engine::extension::CCEditBoxDelegate,
                        public CNetworkDataDelegate,
                        public CCCBDelegate {
public:
    static constexpr int kRequest = 120007;
    static constexpr int kReply = 120008;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr int kMaxNameCharacters = 8;
    static constexpr float kToastSeconds = 2.0f;
    static constexpr const char* kHint = "点击输入公会名称";

    static CGuildEstablish* create();
    ~CGuildEstablish() override;

    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickCancel(engine::CCObject* sender, unsigned int event);
    void _onClickEstablish(engine::CCObject* sender, unsigned int event);

    void editBoxEditingDidBegin(engine::extension::CCEditBox* editBox) override;
    void editBoxReturn(engine::extension::CCEditBox* editBox) override;

    void doWithNetworkData(int commandId, const std::string& body) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    const std::string& getGuildName() const { return m_strName; }
    engine::CCLabelTTF* getGuildNameLabel() const { return m_pccbGuildName; }
    engine::extension::CCEditBox* getEditBox() const { return m_pEditBox; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildEstablish() = default;

    void _createEditBox();

    engine::CCLabelTTF* m_pccbGuildName = nullptr;                   // retained
    engine::extension::CCScale9Sprite* m_pccbPosInputName = nullptr; // retained
    engine::extension::CCControlButton* m_pccbCancel = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbEstablish = nullptr;   // retained
    engine::extension::CCControlButton* m_pccbClose = nullptr;       // retained
    engine::extension::CCEditBox* m_pEditBox = nullptr;              // a child of the popup
    CHostRef<CGuildEstablishDelegate> m_delegate;
    std::string m_strName;
};

#endif
