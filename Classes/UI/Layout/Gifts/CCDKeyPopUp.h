#ifndef CLASSES_UI_LAYOUT_GIFTS_CCDKEYPOPUP_H
#define CLASSES_UI_LAYOUT_GIFTS_CCDKEYPOPUP_H

#include "Network/NetworkCenter.h"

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

// The CD-key popup, page 47 ("CDKeyPopUp"), opened by the gift popup: the player types a key,
// which is sent as typed (160001); the reply's rewards show as floating lines, a refusal as a
// toast. Only its cancel button closes it. The key is a credential: it is never logged and
// never put into markup. Modal at -229. Main thread only.
class CCDKeyPopUp : public engine::CCLayer,
                    public engine::extension::CCBSelectorResolver,
                    public engine::extension::CCBMemberVariableAssigner,
                    public engine::extension::CCNodeLoaderListener,
                    public engine::extension::CCEditBoxDelegate,
                    public CNetworkDataDelegate {
public:
    static constexpr int kRequest = 160001;
    static constexpr int kReply = 160002;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr const char* kPrompt = "请输入CDkey";
    static constexpr const char* kEmptyKeyToast = "请输入CDKey";
    static constexpr float kEmptyKeySeconds = 2.0f;
    static constexpr float kRefusalSeconds = 1.0f;

    static CCDKeyPopUp* create();
    ~CCDKeyPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickCancel(engine::CCObject* sender, unsigned int event);
    void _onClickOK(engine::CCObject* sender, unsigned int event);

    void editBoxEditingDidBegin(engine::extension::CCEditBox* editBox) override;
    void editBoxReturn(engine::extension::CCEditBox* editBox) override;

    void doWithNetworkData(int commandId, const std::string& body) override;

    // The toast of a refusal status, null for a status that shows nothing.
    static const char* refusalText(int status);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    const std::string& getKey() const { return m_strKey; }
    engine::CCLabelTTF* getKeyLabel() const { return m_pccbCDKey; }
    engine::extension::CCEditBox* getEditBox() const { return m_pEditBox; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CCDKeyPopUp() = default;

    void _createEditBox();

    engine::extension::CCScale9Sprite* m_pccbPosInput = nullptr; // retained
    engine::CCLabelTTF* m_pccbCDKey = nullptr;                   // retained
    engine::extension::CCControlButton* m_pccbCancel = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbOK = nullptr;      // retained
    engine::extension::CCEditBox* m_pEditBox = nullptr;          // a child of the input frame's parent
    std::string m_strKey;
};

#endif
