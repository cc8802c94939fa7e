#ifndef ENGINE_ACTIONS_CCACTIONMANAGER_H
#define ENGINE_ACTIONS_CCACTIONMANAGER_H

#include "actions/CCAction.h"
#include "support/data_support/CCOrderedMap.h"
#include "support/data_support/ccCArray.h"

namespace engine {

// The running actions of one target.
struct _hashElement {
    ccArray* actions;
    CCObject* target;
    unsigned int actionIndex;
    CCAction* currentAction;
    bool currentActionSalvaged;
    bool paused;
};

// Keeps the running actions of every target and advances them once per frame. Actions may run,
// stop or remove actions of any target from inside their own step: the salvage flags keep the
// action and the entry being advanced alive until the manager has finished with them.
class CCActionManager : public CCObject {
public:
    CCActionManager();
    ~CCActionManager() override;

    // `paused` counts only when the target's entry is created. The action starts at once.
    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);
    // None of the removals calls stop() on the action.
    void removeAction(CCAction* pAction);
    void removeAllActionsFromTarget(CCObject* pTarget);
    CCAction* getActionByTag(unsigned int tag, CCObject* pTarget);
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);

    void update(float dt) override;

protected:
    void actionAllocWithHashElement(_hashElement* pElement);
    void removeActionAtIndex(unsigned int uIndex, _hashElement* pElement);
    void deleteHashElement(_hashElement* pElement);

    CCOrderedMap<const CCObject*, _hashElement*> m_targets;
    _hashElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
};

} // namespace engine

#endif
