/*
 * Gives every action its defaults: no targets, the tag kCCActionTagInvalid, isDone always true,
 * and step and update that do nothing. Subclasses override these and keep the target fields
 * through startWithTarget and stop.
 */
#include "actions/CCAction.h"

#include "cocoa/CCZone.h"

namespace engine {

CCAction::CCAction() : m_pOriginalTarget(nullptr), m_pTarget(nullptr), m_nTag(kCCActionTagInvalid) {}

CCAction::~CCAction() = default;

CCObject* CCAction::copyWithZone(CCZone* pZone)
{
    CCAction* pRet = nullptr;
    // A subclass copy passes its own new object in the zone, so only the tag is written into that
    // object here. Without a zone a plain CCAction is made.
    if (pZone != nullptr && pZone->m_pCopyObject != nullptr) {
        pRet = static_cast<CCAction*>(pZone->m_pCopyObject);
    } else {
        pRet = new CCAction();
    }
    pRet->m_nTag = m_nTag;
    return pRet;
}

bool CCAction::isDone()
{
    return true;
}

void CCAction::startWithTarget(CCNode* pTarget)
{
    m_pOriginalTarget = m_pTarget = pTarget;
}

void CCAction::stop()
{
    m_pTarget = nullptr;
}

void CCAction::step(float dt)
{
    CC_UNUSED_PARAM(dt);
}

void CCAction::update(float time)
{
    CC_UNUSED_PARAM(time);
}

CCFiniteTimeAction* CCFiniteTimeAction::reverse()
{
    return nullptr;
}

} // namespace engine
