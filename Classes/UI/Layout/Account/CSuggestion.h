/*
 * Declares the suggestion popup as a layer that the layout loader fills through the assigner,
 * resolver and loaded-node overrides. The same layer is also the text field's delegate, an IME
 * delegate and a network reply receiver. The constructor is private and createLayoutNode is a
 * friend, so instances come only through create. The four buttons are bound from the layout, while
 * the text field and phone box are built later in onEnter.
 */
#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CSUGGESTION_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CSUGGESTION_H

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "text_input_node/CCIMEDelegate.h"
#include "text_input_node/CCTextFieldTTF.h"

#include <string>

namespace engine {
namespace extension {
class CCControlButton;
class CCEditBox;
} // namespace extension
} // namespace engine

// The suggestion box, page 38 ("Suggestion"): a wrapping text field of at most 200 characters
// and a phone input of at most 13, sent together (20017); the server's answer thanks the player
// and closes it. It moves up while the keyboard would cover the suggestion area. Modal at -229.
// Main thread only.
class CSuggestion : public engine::CCLayer,
                    public engine::extension::CCBSelectorResolver,
                    public engine::extension::CCBMemberVariableAssigner,
                    public engine::extension::CCNodeLoaderListener,
                    public engine::CCTextFieldDelegate,
                    public engine::CCIMEDelegate,
                    public CNetworkDataDelegate {
public:
    // Sent on submit; the matching reply id below is the only one that closes the page.
    static constexpr int kRequest = 20017;
    static constexpr int kReply = 20018;
    // A lower value takes touches first, so the controls at -230 are served before the layer at
    // -229 swallows.
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    // Compared with GetTextCount of the current text plus each insertion, so a full field rejects
    // any further text.
    static constexpr int kSuggestionLimit = 200;
    // Checked only on submit, not while typing.
    static constexpr int kPhoneLimit = 13;
    static constexpr const char* kPlaceholder = "请输入您的意见(少于200字)";
    static constexpr float kToastSeconds = 2.0f;

    static CSuggestion* create();
    ~CSuggestion() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // Public so the selectors resolved by name in onResolveCCBCCControlSelector can reach them.
    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickSubmit(engine::CCObject* sender, unsigned int event);
    void _onClickSuggestion(engine::CCObject* sender, unsigned int event);
    void _onClickPhone(engine::CCObject* sender, unsigned int event);

    bool onTextFieldAttachWithIME(engine::CCTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(engine::CCTextFieldTTF* sender) override;
    bool onTextFieldInsertText(engine::CCTextFieldTTF* sender, const char* text, int nLen) override;
    bool onTextFieldDeleteBackward(engine::CCTextFieldTTF* sender, const char* delText, int nLen) override;
    // Moves the layer up only while m_bEditing is set and the keyboard overlaps the suggestion
    // area.
    void keyboardWillShow(engine::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(engine::CCIMEKeyboardNotificationInfo& info) override;
    // Puts the layer back at (0,0).
    void keyboardWillHide(engine::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(engine::CCIMEKeyboardNotificationInfo& info) override;

    void doWithNetworkData(int commandId, const std::string& body) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::CCTextFieldTTF* getTextField() const { return m_pTextField; }
    engine::extension::CCEditBox* getPhoneBox() const { return m_pPhone; }
    engine::extension::CCControlButton* getSuggestionArea() const { return m_pccbBtnSuggestion; }
    bool isEditingSuggestion() const { return m_bEditing; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CSuggestion() = default;

    void _createInputs();

    engine::extension::CCControlButton* m_pccbBtnClose = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbBtnSubmit = nullptr;     // retained
    engine::extension::CCControlButton* m_pccbBtnSuggestion = nullptr; // retained
    engine::extension::CCControlButton* m_pccbBtnPhone = nullptr;      // retained
    // Not retained; the destructor only clears its delegate.
    engine::CCTextFieldTTF* m_pTextField = nullptr;                    // a child of the area's parent
    // Not retained and never released here.
    engine::extension::CCEditBox* m_pPhone = nullptr;                  // a child of the phone area's parent
    // Set by tapping the suggestion area and cleared by a newline; it decides whether
    // keyboardWillShow moves the layer.
    bool m_bEditing = false;
};

#endif
