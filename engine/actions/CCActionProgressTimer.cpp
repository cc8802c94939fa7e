/*
 * Animates a progress timer's percentage. The start is read from the target when the action
 * starts, and each update sets a straight-line blend from that start toward the stored percentage.
 * Copies are rebuilt from the duration and the goal alone.
 */
#include "actions/CCActionProgressTimer.h"

#include "actions/CCActionCopy.h"
#include "misc_nodes/CCProgressTimer.h"

namespace engine {

CCProgressTo::CCProgressTo() : m_fTo(0.0f), m_fFrom(0.0f) {}

CCProgressTo* CCProgressTo::create(float duration, float fPercent)
{
    auto* pAction = new CCProgressTo();
    pAction->initWithDuration(duration, fPercent);
    pAction->autorelease();
    return pAction;
}

bool CCProgressTo::initWithDuration(float duration, float fPercent)
{
    if (!CCActionInterval::initWithDuration(duration)) {
        return false;
    }
    m_fTo = fPercent;
    return true;
}

CCObject* CCProgressTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCProgressTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fTo);
    delete pNewZone;
    return pCopy;
}

void CCProgressTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    auto* timer = dynamic_cast<CCProgressTimer*>(pTarget);
    m_fFrom = timer != nullptr ? timer->getPercentage() : 0.0f;
    // Example: a timer at 100 given a goal of 40 runs from 0 up to 40, not from 100 down to 40.
    if (m_fFrom == 100.0f) {
        m_fFrom = 0.0f;
    }
}

void CCProgressTo::update(float time)
{
    // Run on another kind of node the action only lets its time pass.
    auto* timer = dynamic_cast<CCProgressTimer*>(m_pTarget);
    if (timer == nullptr) {
        return;
    }
    // Example: from 20 to 80 at time 0.5 gives 20 + 60 * 0.5 = 50.
    timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

} // namespace engine
