#include "actions/CCActionManager.h"

#include "base_nodes/CCNode.h"

namespace engine {

CCActionManager::CCActionManager() : m_pCurrentTarget(nullptr), m_bCurrentTargetSalvaged(false) {}

CCActionManager::~CCActionManager()
{
    m_targets.forEach(
        [this](const CCObject* const&, _hashElement*& element) { removeAllActionsFromTarget(element->target); });
}

void CCActionManager::deleteHashElement(_hashElement* pElement)
{
    CCObject* target = pElement->target;
    ccArrayFree(pElement->actions);
    m_targets.erase(target);
    delete pElement;
    // Last: the target's destructor may call back into the manager.
    target->release();
}

void CCActionManager::actionAllocWithHashElement(_hashElement* pElement)
{
    if (pElement->actions == nullptr) {
        pElement->actions = ccArrayNew(4);
    } else if (pElement->actions->num == pElement->actions->max) {
        ccArrayDoubleCapacity(pElement->actions);
    }
}

void CCActionManager::removeActionAtIndex(unsigned int uIndex, _hashElement* pElement)
{
    CCAction* action = static_cast<CCAction*>(pElement->actions->arr[uIndex]);
    // Removed in the middle of its own step: it lives until the step returns.
    if (action == pElement->currentAction && !pElement->currentActionSalvaged) {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }
    ccArrayRemoveObjectAtIndex(pElement->actions, uIndex, true);
    // Unsigned: 0 wraps, and the update loop's next increment brings it back to 0.
    if (pElement->actionIndex >= uIndex) {
        pElement->actionIndex--;
    }
    if (pElement->actions->num == 0) {
        if (m_pCurrentTarget == pElement) {
            m_bCurrentTargetSalvaged = true;
        } else {
            deleteHashElement(pElement);
        }
    }
}

void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    if (pAction == nullptr || pTarget == nullptr) {
        return;
    }
    _hashElement* element = nullptr;
    if (auto* found = m_targets.find(pTarget)) {
        element = *found;
    } else {
        element = new _hashElement{nullptr, pTarget, 0, nullptr, false, paused};
        pTarget->retain();
        m_targets.insert(pTarget, element);
    }
    actionAllocWithHashElement(element);
    ccArrayAppendObject(element->actions, pAction);
    pAction->startWithTarget(pTarget);
}

void CCActionManager::removeAction(CCAction* pAction)
{
    if (pAction == nullptr) {
        return;
    }
    auto* found = m_targets.find(pAction->getOriginalTarget());
    if (found == nullptr || (*found)->actions == nullptr) {
        return;
    }
    unsigned int i = ccArrayGetIndexOfObject((*found)->actions, pAction);
    if (i != CC_INVALID_INDEX) {
        removeActionAtIndex(i, *found);
    }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }
    auto* found = m_targets.find(pTarget);
    if (found == nullptr) {
        return;
    }
    _hashElement* element = *found;
    if (element->currentAction != nullptr && !element->currentActionSalvaged &&
        ccArrayContainsObject(element->actions, element->currentAction)) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    ccArrayRemoveAllObjects(element->actions);
    if (m_pCurrentTarget == element) {
        m_bCurrentTargetSalvaged = true;
    } else {
        deleteHashElement(element);
    }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* pTarget)
{
    auto* found = m_targets.find(pTarget);
    if (found == nullptr || (*found)->actions == nullptr) {
        return nullptr;
    }
    ccArray* actions = (*found)->actions;
    for (unsigned int i = 0; i < actions->num; ++i) {
        auto* action = static_cast<CCAction*>(actions->arr[i]);
        // Compared as unsigned, so a search for -1 finds an action without a tag.
        if (static_cast<unsigned int>(action->getTag()) == tag) {
            return action;
        }
    }
    return nullptr;
}

void CCActionManager::pauseTarget(CCObject* pTarget)
{
    if (auto* found = m_targets.find(pTarget)) {
        (*found)->paused = true;
    }
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    if (auto* found = m_targets.find(pTarget)) {
        (*found)->paused = false;
    }
}

void CCActionManager::update(float dt)
{
    m_targets.forEach([this, dt](const CCObject* const&, _hashElement*& element) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;
        if (!element->paused) {
            // The count is read again on every pass: actions added meanwhile run this frame.
            for (element->actionIndex = 0; element->actionIndex < element->actions->num; ++element->actionIndex) {
                element->currentAction = static_cast<CCAction*>(element->actions->arr[element->actionIndex]);
                if (element->currentAction == nullptr) {
                    continue;
                }
                element->currentActionSalvaged = false;
                element->currentAction->step(dt);
                if (element->currentActionSalvaged) {
                    // Removed during its step: drop the extra reference; it is not asked isDone.
                    element->currentAction->release();
                } else if (element->currentAction->isDone()) {
                    element->currentAction->stop();
                    CCAction* finished = element->currentAction;
                    // Cleared first, so that the removal does not salvage it.
                    element->currentAction = nullptr;
                    removeAction(finished);
                }
                element->currentAction = nullptr;
            }
        }
        // Deleted only now; actions added after it was emptied keep it.
        if (m_bCurrentTargetSalvaged && element->actions->num == 0) {
            // Not current any more: the target's destructor may add and remove actions, and a
            // new entry could reuse this one's address.
            m_pCurrentTarget = nullptr;
            deleteHashElement(element);
        }
    });
    m_pCurrentTarget = nullptr;
}

} // namespace engine
