/*
 * Declares the banner node that the layout reader fills in. The member assigner binds the start,
 * win and lose sprites, and the selector resolver maps the timeline's "hide" callback to
 * hide(CCNode*). The play methods and hide() then switch those sprites' visibility.
 */
#ifndef CLASSES_UI_LAYOUT_BATTLE_CBATTLESTARTENDANI_H
#define CLASSES_UI_LAYOUT_BATTLE_CBATTLESTARTENDANI_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "base_nodes/CCNode.h"

namespace engine {
class CCSprite;
}

// The fight-start, victory and defeat banners; each shows on its own until hide(). Main thread.
class CBattleStartEndAni : public engine::CCNode,
                           public engine::extension::CCNodeLoaderListener,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner {
public:
    static CBattleStartEndAni* create();
    ~CBattleStartEndAni() override;
    void onEnter() override;
    void onExit() override;

    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;
    // No menu items or controls are wired; both of these resolvers return null.
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    bool onAssignCCBCustomProperty(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::extension::CCBValue* pCCBValue) override;

    void playStartBattle();
    void playBattleWin();
    void playBattleLose();
    void hide();
    // Keyframe callback form of hide(). It keeps the CCNode* parameter so it matches
    // SEL_CallFuncN.
    void hide(engine::CCNode* sender);

    // These getters return null for banners the layout did not bind.
    engine::CCSprite* startBanner() const { return m_pStartBattle; }
    engine::CCSprite* winBanner() const { return m_pBattleWin; }
    engine::CCSprite* loseBanner() const { return m_pBattleLose; }

private:
    engine::CCSprite* m_pStartBattle = nullptr;
    engine::CCSprite* m_pBattleWin = nullptr;
    engine::CCSprite* m_pBattleLose = nullptr;
};

#endif
