#ifndef CLASSES_UI_LAYOUT_POPUPS_HELP_H
#define CLASSES_UI_LAYOUT_POPUPS_HELP_H

#include "CCBFactory.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The help page, page 141 ("Help"): the topic (the data pointer's value) picks a help file of the
// "help" folder and a title; the file shows as rich text scrolling in the "pos" frame. Modal at
// -1000, its close buttons and text at -1001; a touch outside the background closes it. Opened
// with pushUI(141, z-order 5, no tag, topic). Main thread only.
class CHelp : public engine::CCLayer,
              public engine::extension::CCBSelectorResolver,
              public engine::extension::CCBMemberVariableAssigner,
              public engine::extension::CCNodeLoaderListener,
              public CCCBDelegate {
public:
    static constexpr int kTouchPriority = -1000;
    static constexpr int kControlPriority = -1001;

    static CHelp* create();
    ~CHelp() override;

    // The file of a topic ("" for 19 and 22 up) and its title (null: the layout's stays).
    static const char* fileOfTopic(unsigned int topic);
    static const char* titleOfTopic(unsigned int topic);

    void importData(void* data) override;
    unsigned int getTopic() const { return m_uTopic; }
    engine::CCLabelTTF* getTitle() const { return m_pccbTitle; }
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
    CHelp() = default;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClose();
    void _showHelp();
    std::string _getHelpFilePath();

    engine::CCNode* m_pccbPos = nullptr;                            // retained
    engine::extension::CCControlButton* m_pccbSmallClose = nullptr; // retained, "btnClose"
    engine::extension::CCControlButton* m_pccbClose = nullptr;      // retained, "btnSmallClose"
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;     // retained
    engine::CCLabelTTF* m_pccbTitle = nullptr;                      // retained
    unsigned int m_uTopic = 0;
    engine::CCNode* m_pTextArea = nullptr; // a child
};

#endif
