/*
 * Declares a layout-built node whose three hint sprites are bound by member name while the layout
 * loads. Every play method goes through one private helper that stops everything, shows one sprite
 * and runs that sprite's timeline on the node's animation manager.
 */
#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLETYPEHINTANI_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLETYPEHINTANI_H

#include "CCBFactory.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "base_nodes/CCNode.h"

namespace engine {
class CCSprite;
}

// The hint of the next fight: search, boss or arena; each play hides the others first.
class CBattleTypeHintAni : public engine::CCNode,
                           public CCCBDelegate,
                           public engine::extension::CCNodeLoaderListener,
                           public engine::extension::CCBMemberVariableAssigner {
public:
    static CBattleTypeHintAni* create();
    ~CBattleTypeHintAni() override;
    void onEnter() override;
    void onExit() override;

    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;

    void playSearchEnemyHintAni();
    void playBossHintAni();
    void playPkHintAni();
    // Hides all three sprites and stops every action on the animation manager's root node, so a
    // running hint timeline halts where it is. Members the layout did not bind are skipped.
    void stopAllHintAni();

    engine::CCSprite* searchHint() const { return m_pSearchEnemyHint; }
    engine::CCSprite* bossHint() const { return m_pBossHint; }
    engine::CCSprite* pkHint() const { return m_pPkHint; }

private:
    void show(engine::CCSprite* hint, const char* timeline);

    engine::CCSprite* m_pSearchEnemyHint = nullptr;
    engine::CCSprite* m_pBossHint = nullptr;
    engine::CCSprite* m_pPkHint = nullptr;
};

#endif
