#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDSETTINGINPUT_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDSETTINGINPUT_H

#include "CCBFactory.h"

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

// What the two guild setting inputs (the join-fight limit and the notice) share: a text field
// over a label in the place of the layout's "input", the cancel, close and OK buttons, and one
// reply that reports the accepted value when it carries a result and closes the popup in any
// case. Only the buttons close it: touches elsewhere are swallowed. Main thread only.
class CGuildSettingInput : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener,
                           public CNetworkDataDelegate,
                           public engine::extension::CCEditBoxDelegate,
                           public CCCBDelegate {
public:
    static constexpr int kTouchPriority = -230;
    static constexpr int kControlPriority = -231;
    static constexpr float kToastSeconds = 2.0f;

    ~CGuildSettingInput() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickCancel(engine::CCObject* sender, unsigned int event);
    void _onClickOK(engine::CCObject* sender, unsigned int event);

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

    engine::CCLabelTTF* getLabel() const { return m_pccbLabel; }
    engine::extension::CCEditBox* getEditBox() const { return m_pEditBox; }

protected:
    // PAGE names the popup in log lines; LABEL is the layout name of the label over the field.
    CGuildSettingInput(const char* page, const char* label, int reply);

    static void toast(const char* text);
    // The field's kind and, for the notice, its font and anchor.
    virtual void styleField(engine::extension::CCEditBox* field) = 0;
    // The field's text taken on return: stored, and what the label shows.
    virtual std::string takeText(const std::string& text) = 0;
    // Editing begins in FIELD: the notice puts its last text back, the limit keeps the field's.
    virtual void resumeEditing(engine::extension::CCEditBox* field) { (void)field; }
    // OK: checks the stored value and sends it, or says why not.
    virtual void send() = 0;
    // Whether the reply's body carries a result (a damaged body does not).
    virtual bool replyHasResult(const std::string& body) const = 0;
    // The accepted value to the opener, when it is still there.
    virtual void report() = 0;

    engine::CCLabelTTF* m_pccbLabel = nullptr; // retained

private:
    const char* m_page;
    const char* m_labelName;
    int m_reply;
    engine::extension::CCScale9Sprite* m_pccbInput = nullptr;   // retained
    engine::extension::CCControlButton* m_pccbCancel = nullptr; // retained
    engine::extension::CCControlButton* m_pccbClose = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbOK = nullptr;     // retained
    engine::extension::CCEditBox* m_pEditBox = nullptr;         // a child of the popup
};

#endif
