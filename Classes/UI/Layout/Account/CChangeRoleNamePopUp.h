#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CCHANGEROLENAMEPOPUP_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CCHANGEROLENAMEPOPUP_H

#include "Frame/MessageBox.h"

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

// The role-name change, page 86 ("ChangeRoleNamePopUp"): the player types a name of at most
// seven characters and, after a confirmation, pays 200 diamonds for it (20021). The server takes
// the diamonds; on success the name is stored and a fresh account page opens. Modal at -229:
// only its buttons close it. Main thread only.
class CChangeRoleNamePopUp : public engine::CCLayer,
                             public engine::extension::CCBSelectorResolver,
                             public engine::extension::CCBMemberVariableAssigner,
                             public engine::extension::CCNodeLoaderListener,
                             public engine::extension::CCEditBoxDelegate,
                             public CNetworkDataDelegate,
                             public CMessageBoxDelegate {
public:
    static constexpr int kRequest = 20021;
    static constexpr int kReply = 20022;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr int kNameLimit = 7;
    static constexpr int kPrice = 200;
    static constexpr const char* kHint = "角色名最多7个字";
    static constexpr float kCheckSeconds = 2.0f;
    static constexpr float kNoDiamondSeconds = 1.0f;

    static CChangeRoleNamePopUp* create();
    ~CChangeRoleNamePopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onOK(engine::CCObject* sender, unsigned int event);
    void onCencel(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void editBoxEditingDidBegin(engine::extension::CCEditBox* editBox) override;
    void editBoxReturn(engine::extension::CCEditBox* editBox) override;

    // The toast of a name check's result, null for 0.
    static const char* nameCheckText(int result);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    const std::string& getName() const { return m_strName; }
    unsigned long getDialogId() const { return m_lDialogId; }
    engine::extension::CCEditBox* getEditBox() const { return m_pEditBox; }
    engine::CCLabelTTF* getContentLabel() const { return m_pccbContent; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CChangeRoleNamePopUp() = default;

    void _createEditBox();

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;     // retained
    engine::extension::CCControlButton* m_pccbBtnCancel = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbBtnOK = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbBtnClose = nullptr;   // retained
    engine::extension::CCControlButton* m_pccbBtnContent = nullptr; // retained
    engine::CCLabelTTF* m_pccbContent = nullptr;                    // retained
    engine::extension::CCEditBox* m_pEditBox = nullptr;             // a child of the input holder
    std::string m_strName;
    unsigned long m_lDialogId = 0;
};

#endif
