#ifndef CLASSES_UI_LAYOUT_BATTLE_CBATTLEHITNUMBER_H
#define CLASSES_UI_LAYOUT_BATTLE_CBATTLEHITNUMBER_H

#include "CCBFactory.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "base_nodes/CCNode.h"

namespace engine {
class CCLabelBMFont;
}

// The shared design of the floating numbers over a fighter: hidden once loaded, shown by a
// play, hidden again by the "playCompleted" keyframe at the end of the timeline "upmove".
// A play while showing rewrites the text and restarts the timeline. Main thread only.
class CBattleNumberNode : public engine::CCNode,
                          public CCCBDelegate,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCNodeLoaderListener {
public:
    ~CBattleNumberNode() override;
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    bool onAssignCCBCustomProperty(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::extension::CCBValue* pCCBValue) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::CCLabelBMFont* label() const { return m_pLabelNumber; }

protected:
    // Shows the node, writes the text when there is a label (null writes nothing) and runs
    // "upmove" from its start.
    void play(const char* text);
    void _playCompleted(engine::CCNode* node);

    engine::CCLabelBMFont* m_pLabelNumber = nullptr;
};

// The damage of an ordinary hit, written "%d" (the fighter passes it negated).
class CBattleHitNumber : public CBattleNumberNode {
public:
    static CBattleHitNumber* create();
    void playHitNumberAni(int value);
};

#endif
