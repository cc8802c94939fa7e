#ifndef CLASSES_UI_LAYOUT_FRAME_LOADING_H
#define CLASSES_UI_LAYOUT_FRAME_LOADING_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

// The loading overlay, page 3 ("LoadingAni"): from its entry on it claims every touch ahead of
// every other handler, and shows itself (the layout's own waiting animation) only after 1.0 s,
// so a quick reply never flashes it. Its users push and remove it by tag 1. Main thread only.
class CLoading : public engine::CCLayer,
                 public engine::extension::CCBSelectorResolver,
                 public engine::extension::CCBMemberVariableAssigner,
                 public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -9999;
    static constexpr float kShowDelaySeconds = 1.0f;

    static CLoading* create();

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

private:
    template <typename T>
    friend T* createLayoutNode();
    CLoading() = default;
    void _showSelf(float dt);
};

#endif
