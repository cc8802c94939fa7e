#ifndef CLASSES_UI_LAYOUT_POPUPS_CANNOUNCEMENTPAGE_H
#define CLASSES_UI_LAYOUT_POPUPS_CANNOUNCEMENTPAGE_H

#include "Frame/Dialog.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"

namespace engine {
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The announcement, page 15 ("AnnouncementPage"): "announcement.txt" of the writable "Common"
// folder (the launch page's download), read at each opening and shown as rich text scrolling over
// the "pos" frame. Modal at -229, its buttons and text at -230; a touch outside the background
// closes it. Main thread only.
class CAnnouncementPage : public CDialog,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;

    static CAnnouncementPage* create();
    ~CAnnouncementPage() override;

    engine::extension::CCScale9Sprite* getBackGround() const { return m_pBackGround; }
    // The text's scroll view, or null when nothing was shown.
    engine::CCNode* getTextArea() const { return m_pTextArea; }

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CAnnouncementPage() = default;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClose();
    void _showText();

    engine::CCNode* m_pccbPos = nullptr;                            // retained
    engine::extension::CCControlButton* m_pccbSmallClose = nullptr; // retained, "btnClose"
    engine::extension::CCControlButton* m_pccbClose = nullptr;      // retained, "btnSmallClose"
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;     // retained
    engine::CCNode* m_pTextArea = nullptr;                          // a child of the parent of "pos"
};

#endif
