#ifndef CLASSES_UI_WIDGET_TSTOAST_H
#define CLASSES_UI_WIDGET_TSTOAST_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "base_nodes/CCNode.h"
#include "ccTypes.h"

#include <functional>
#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCScale9Sprite;
}
} // namespace engine

// The one-at-a-time notice: a line of text on a stretchable panel in the middle of the screen,
// page 139 ("ui_panel_board", members "scale_bg" and "label_msg", timeline callback
// "openCompleted"). It takes no touches. Main thread only.
class TSToast : public engine::CCNode,
                public engine::extension::CCBSelectorResolver,
                public engine::extension::CCBMemberVariableAssigner,
                public engine::extension::CCNodeLoaderListener {
public:
    static constexpr float kPanelMargin = 40.0f;
    static constexpr float kFadeSeconds = 0.4f;

    static TSToast* create();

    // Replaces any toast on screen at once (no fade), then shows `text` until `seconds` after the
    // layout's "openCompleted", fades it for 0.4 s and removes it. Nothing is shown when the
    // page cannot be built. The text goes to a plain label: no markup.
    static void showToast(std::string text, float seconds, engine::ccColor3B colour);
    // Hears every toast shown (not one whose page could not be built); for a driven run, unset
    // otherwise. Null removes it.
    typedef std::function<void(const std::string& text, float seconds, const engine::ccColor3B& colour)> ShownListener;
    static void setShownListener(ShownListener listener);

    ~TSToast() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::extension::CCScale9Sprite* getPanel() const { return m_pBgPanel; }
    engine::CCLabelTTF* getLabel() const { return m_pMsg; }
    float getDisplayTime() const { return m_fDisplayTime; }

private:
    TSToast() = default;

    void openCompleted(engine::CCNode* sender);
    void _fadeOut();
    void _dismiss();

    engine::extension::CCScale9Sprite* m_pBgPanel = nullptr; // retained
    engine::CCLabelTTF* m_pMsg = nullptr;                    // retained
    float m_fDisplayTime = 0.0f;
};

#endif
