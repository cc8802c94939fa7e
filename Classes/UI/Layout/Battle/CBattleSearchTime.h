/*
 * Declares a countdown label node. onStart shows it, writes the starting number and schedules
 * update once a second. Each update lowers the count and rewrites the label until it reaches 0.
 * onStop hides the node and cancels the schedule.
 */
#ifndef CLASSES_UI_LAYOUT_BATTLE_CBATTLESEARCHTIME_H
#define CLASSES_UI_LAYOUT_BATTLE_CBATTLESEARCHTIME_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "base_nodes/CCNode.h"

namespace engine {
class CCLabelBMFont;
}

// The seconds left until the next fight, counted down once a second to 0. Main thread only.
class CBattleSearchTime : public engine::CCNode,
                          public engine::extension::CCNodeLoaderListener,
                          public engine::extension::CCBMemberVariableAssigner {
public:
    static CBattleSearchTime* create();
    ~CBattleSearchTime() override;
    void onEnter() override;
    void onExit() override;

    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;

    void onStart(int seconds);
    void onStop();
    void update(float dt) override;

    engine::CCLabelBMFont* timer() const { return m_pTimer; }
    // Keeps its last value after onStop. Only onStart sets it again.
    int remaining() const { return m_remaining; }

private:
    engine::CCLabelBMFont* m_pTimer = nullptr;
    int m_remaining = 0;
};

#endif
