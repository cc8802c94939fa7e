#ifndef ENGINE_ACTIONS_CCACTIONPROGRESSTIMER_H
#define ENGINE_ACTIONS_CCACTIONPROGRESSTIMER_H

#include "actions/CCActionInterval.h"

namespace engine {

class CCProgressTimer;

// Moves a progress timer's percentage to a target over a duration. On any other node it does
// nothing.
class CCProgressTo : public CCActionInterval {
public:
    CCProgressTo();

    static CCProgressTo* create(float duration, float fPercent);
    bool initWithDuration(float duration, float fPercent);

    CCObject* copyWithZone(CCZone* pZone) override;
    // A timer standing at exactly 100 starts again from 0.
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

    float getTo() const { return m_fTo; }
    float getFrom() const { return m_fFrom; }

protected:
    float m_fTo;
    float m_fFrom;
};

} // namespace engine

#endif
