#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CMESSAGEBOARDPOPUP_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CMESSAGEBOARDPOPUP_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
namespace extension {
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The message board, page 12 ("MessageBoardPopUp"), loaded into the main frame's page slot: a
// frame ("background") that shows what its layout holds. It takes every touch at -1, its own
// buttons answer at -2 first; its close button ("onClose") and a touch outside the frame close
// it, its delete button ("onDelete") does nothing. Closing sends event 39, by which the main
// frame shows its main view again, then leaves the parent. Main thread only.
class CMessageBoardPopUp : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -1;
    static constexpr int kButtonPriority = -2;

    static CMessageBoardPopUp* create();
    ~CMessageBoardPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onClose();
    void onDelete();

    engine::extension::CCScale9Sprite* getBackGround() const { return m_pBackGround; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CMessageBoardPopUp() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _onClose(engine::CCObject* sender, unsigned int event);
    void _onDelete(engine::CCObject* sender, unsigned int event);

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr; // retained
};

#endif
