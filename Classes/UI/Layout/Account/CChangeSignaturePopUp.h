#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CCHANGESIGNATUREPOPUP_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CCHANGESIGNATUREPOPUP_H

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "text_input_node/CCIMEDelegate.h"
#include "text_input_node/CCTextFieldTTF.h"

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The signature change, page 85 ("ChangeSignaturePopUp"): the player writes a signature of at
// most 20 characters in an IME text field and sends it (20005); on success it is stored and a
// fresh account page opens. The signature mirrors the field's own text after every change, so
// a deletion takes exactly one character off. Modal at -229: only its buttons close it. Main
// thread only.
class CChangeSignaturePopUp : public engine::CCLayer,
                              public engine::extension::CCBSelectorResolver,
                              public engine::extension::CCBMemberVariableAssigner,
                              public engine::extension::CCNodeLoaderListener,
                              public engine::CCTextFieldDelegate,
                              public engine::CCIMEDelegate,
                              public CNetworkDataDelegate {
public:
    static constexpr int kRequest = 20005;
    static constexpr int kReply = 20006;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr int kSignatureLimit = 20;
    static constexpr const char* kHint = "请输入签名";
    static constexpr float kCheckSeconds = 2.0f;
    static constexpr float kEmptySeconds = 1.0f;

    static CChangeSignaturePopUp* create();
    ~CChangeSignaturePopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onOK(engine::CCObject* sender, unsigned int event);
    void onCencel(engine::CCObject* sender, unsigned int event);
    void textFieldPressed(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;

    bool onTextFieldAttachWithIME(engine::CCTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(engine::CCTextFieldTTF* sender) override;
    bool onTextFieldInsertText(engine::CCTextFieldTTF* sender, const char* text, int nLen) override;
    bool onTextFieldDeleteBackward(engine::CCTextFieldTTF* sender, const char* delText, int nLen) override;
    void keyboardWillShow(engine::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(engine::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(engine::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(engine::CCIMEKeyboardNotificationInfo& info) override;

    // The toast of a signature check's result, null for one that shows nothing.
    static const char* signatureCheckText(int result);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    const std::string& getSignature() const { return m_strSignature; }
    engine::CCTextFieldTTF* getTextField() const { return m_pTextField; }
    engine::CCLabelTTF* getContentLabel() const { return m_pccbContent; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CChangeSignaturePopUp() = default;

    void _createTextField();

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;     // retained
    engine::extension::CCControlButton* m_pccbBtnCancel = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbBtnOK = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbBtnClose = nullptr;   // retained
    engine::extension::CCControlButton* m_pccbBtnContent = nullptr; // retained
    engine::CCLabelTTF* m_pccbContent = nullptr;                    // retained
    engine::CCTextFieldTTF* m_pTextField = nullptr;                 // a child of the input holder
    std::string m_strSignature;
};

#endif
