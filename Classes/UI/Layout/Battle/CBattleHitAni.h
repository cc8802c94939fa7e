#ifndef CLASSES_UI_LAYOUT_BATTLE_CBATTLEHITANI_H
#define CLASSES_UI_LAYOUT_BATTLE_CBATTLEHITANI_H

#include "CCBFactory.h"

#include "CCBReader/CCNodeLoaderListener.h"
#include "base_nodes/CCNode.h"

// The hit effect: a bare timeline "play"; its look before the first play is the layout's.
class CBattleHitAni : public engine::CCNode, public CCCBDelegate, public engine::extension::CCNodeLoaderListener {
public:
    static CBattleHitAni* create();
    ~CBattleHitAni() override;
    void onEnter() override;
    void onExit() override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    void playHitAni();
};

#endif
