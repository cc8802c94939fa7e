#ifndef ENGINE_ACTIONS_CCACTION_H
#define ENGINE_ACTIONS_CCACTION_H

#include "cocoa/CCObject.h"

namespace engine {

class CCNode;
class CCZone;

enum {
    // The tag of an action that has none.
    kCCActionTagInvalid = -1,
};

// The base of every action: the contract by which the action manager drives it.
class CCAction : public CCObject {
public:
    CCAction();
    ~CCAction() override;

    CCObject* copyWithZone(CCZone* pZone) override;

    virtual bool isDone();
    // Subclasses call this first, then capture their start values.
    virtual void startWithTarget(CCNode* pTarget);
    // The target becomes null; the assigned target stays.
    virtual void stop();
    // Once per frame with the frame's delta time.
    virtual void step(float dt);
    // The effect for a progress in 0..1.
    void update(float time) override;

    CCNode* getTarget() const { return m_pTarget; }
    void setTarget(CCNode* pTarget) { m_pTarget = pTarget; }
    CCNode* getOriginalTarget() const { return m_pOriginalTarget; }
    void setOriginalTarget(CCNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }
    int getTag() const { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

protected:
    CCNode* m_pOriginalTarget;
    CCNode* m_pTarget;
    int m_nTag;
};

// An action with a duration, which may have a reverse.
class CCFiniteTimeAction : public CCAction {
public:
    CCFiniteTimeAction() = default;
    ~CCFiniteTimeAction() override = default;

    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    // A new autoreleased action doing the opposite, or null when there is none.
    virtual CCFiniteTimeAction* reverse();

protected:
    float m_fDuration = 0.0f;
};

} // namespace engine

#endif
