#ifndef CLASSES_UI_LAYOUT_POPUPS_RICHTEXTPOPUP_H
#define CLASSES_UI_LAYOUT_POPUPS_RICHTEXTPOPUP_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"

#include <string>

namespace engine {
class CCNode;
class CCTouch;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
class CCScrollView;
} // namespace extension
} // namespace engine

// The whole file through the search paths (or a full path), as text; false when it cannot be read.
bool readMarkupFile(const std::string& path, std::string& text);

// A vertical scroll view over `frame` (its position, anchor point and size) holding `markup` as a
// rich label in the "default" font, scrolled so the first line is at the top of the area. The
// caller adds it where it belongs. Null without a frame or when the label cannot be made; text
// past the rich label's bound shows nothing.
engine::extension::CCScrollView* createRichTextArea(const std::string& markup, engine::CCNode* frame,
                                                    int touchPriority);

// What the help page and the announcement share: a modal popup over the layer class Layer whose
// text scrolls as rich text over the layout's "pos" frame, with two close buttons ("btnClose",
// "btnSmallClose", selector "onClickClose") and a background ("background") outside which a touch
// closes it. The popup claims every touch at its priority; the buttons and the text answer one
// above it. Main thread only.
template <class Layer>
class CRichTextPopup : public Layer,
                       public engine::extension::CCBSelectorResolver,
                       public engine::extension::CCBMemberVariableAssigner,
                       public engine::extension::CCNodeLoaderListener {
public:
    ~CRichTextPopup() override;

    engine::extension::CCScale9Sprite* getBackGround() const { return m_pBackGround; }
    // The text's scroll view, or null when nothing was shown.
    engine::CCNode* getTextArea() const { return m_pTextArea; }

    // Shows the text on the first entry.
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

protected:
    // `page` names the popup in log lines.
    CRichTextPopup(const char* page, int touchPriority) : m_pPage(page), m_nTouchPriority(touchPriority) {}

    // Puts the popup's text up, once.
    virtual void _showText() = 0;
    // The markup file as the text area over "pos", added to `parent`; nothing when the area is
    // already up, without a parent or when the file cannot be read.
    void _showMarkupFile(const std::string& path, engine::CCNode* parent);

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClose();

    const char* m_pPage;
    int m_nTouchPriority;
    engine::CCNode* m_pccbPos = nullptr;                            // retained
    engine::extension::CCControlButton* m_pccbSmallClose = nullptr; // retained, "btnSmallClose"
    engine::extension::CCControlButton* m_pccbClose = nullptr;      // retained, "btnClose"
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;     // retained
    engine::CCNode* m_pTextArea = nullptr;                          // a child of the popup or of "pos"'s parent
};

#endif
