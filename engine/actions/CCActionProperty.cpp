/*
 * Implements interval actions that drive a node's position, rotation, skew, scale, opacity and
 * colour. Each create builds the action through makeAutoreleased, which passes the goal to
 * initWithDuration. startWithTarget reads the node's current value and works out a start and a
 * delta. update(time) writes start plus delta times time. Copies run actionCopyTarget and then
 * init again from the stored goal. The fades and the tint act only on targets that cast to
 * CCRGBAProtocol and pass over other nodes quietly.
 */
#include "actions/CCActionProperty.h"

#include "CCProtocols.h"
#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"

#include <cmath>

namespace engine {

namespace {

// Builds the action, passes every argument on to its initWithDuration and autoreleases it; the
// init result is not consulted.
template <typename T, typename... Args>
T* makeAutoreleased(Args... args)
{
    auto* pAction = new T();
    pAction->initWithDuration(args...);
    pAction->autorelease();
    return pAction;
}

// Truncated toward zero; the low 8 bits are kept.
unsigned char lowByte(float value)
{
    // Example: 255.9 becomes 255, and 300.7 becomes 300, whose low byte is 44.
    return static_cast<unsigned char>(static_cast<int>(value) & 0xff);
}

// The start reduced by `range` (negative starts by -range); the difference corrected once
// toward the shorter way.
void shortestTurn(float current, float range, float destination, float& start, float& difference)
{
    // fmod keeps the sign of its first argument, so with range 360 a current of 370 gives 10, -370
    // gives -10 and 0 stays 0.
    start = current > 0.0f ? std::fmod(current, range) : std::fmod(current, -range);
    difference = destination - start;
    // Example: start 10 and destination 350 give 340, which is above 180, so it becomes -20 and
    // the turn goes back through 0.
    if (difference > 180.0f) {
        difference -= 360.0f;
    }
    if (difference < -180.0f) {
        difference += 360.0f;
    }
}

CCRGBAProtocol* colourOf(CCNode* pTarget)
{
    return dynamic_cast<CCRGBAProtocol*>(pTarget);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CCMoveBy, CCMoveTo

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& deltaPosition)
{
    return makeAutoreleased<CCMoveBy>(duration, deltaPosition);
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition)
{
    CCActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

CCObject* CCMoveBy::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCMoveBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_positionDelta);
    delete pNewZone;
    return pCopy;
}

void CCMoveBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Start and previous position both begin at the node's position; update compares against the
    // previous one to find moves made by anything else.
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

CCActionInterval* CCMoveBy::reverse()
{
    // A new autoreleased action with the same duration and the negated delta, not tied to this
    // one's progress.
    return CCMoveBy::create(m_fDuration, CCPoint(-m_positionDelta.x, -m_positionDelta.y));
}

void CCMoveBy::update(float t)
{
    if (m_pTarget == nullptr) {
        return;
    }
    const CCPoint current = m_pTarget->getPosition();
    // Example: start (0, 0) and delta (100, 0) set (50, 0) at time 0.5; if the node is then moved
    // to (50, 10), the start shifts to (0, 10) and time 1 gives (100, 10).
    m_startPosition.x += current.x - m_previousPosition.x;
    m_startPosition.y += current.y - m_previousPosition.y;
    const CCPoint next(m_startPosition.x + m_positionDelta.x * t, m_startPosition.y + m_positionDelta.y * t);
    m_pTarget->setPosition(next);
    m_previousPosition = next;
}

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position)
{
    return makeAutoreleased<CCMoveTo>(duration, position);
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position)
{
    CCActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

CCObject* CCMoveTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCMoveTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_endPosition);
    // The delta of the last start travels too, so the copy's reverse matches this one's.
    pCopy->m_positionDelta = m_positionDelta;
    delete pNewZone;
    return pCopy;
}

void CCMoveTo::startWithTarget(CCNode* pTarget)
{
    // The base start must run first, since it records the start and previous positions that update
    // relies on. The delta is then recomputed from the same position, so a reused CCMoveTo heads
    // to m_endPosition from wherever the node is. Example: end (100, 50) with the node at (20, 10)
    // gives a delta of (80, 40).
    CCMoveBy::startWithTarget(pTarget);
    const CCPoint& position = pTarget->getPosition();
    m_positionDelta = CCPoint(m_endPosition.x - position.x, m_endPosition.y - position.y);
}

// ---------------------------------------------------------------------------------------------
// CCRotateTo, CCRotateBy

CCRotateTo* CCRotateTo::create(float duration, float deltaAngle)
{
    // One angle becomes the goal for both axes.
    return makeAutoreleased<CCRotateTo>(duration, deltaAngle, deltaAngle);
}

CCRotateTo* CCRotateTo::create(float duration, float deltaAngleX, float deltaAngleY)
{
    return makeAutoreleased<CCRotateTo>(duration, deltaAngleX, deltaAngleY);
}

bool CCRotateTo::initWithDuration(float duration, float deltaAngleX, float deltaAngleY)
{
    CCActionInterval::initWithDuration(duration);
    m_fDstAngleX = deltaAngleX;
    m_fDstAngleY = deltaAngleY;
    return true;
}

CCObject* CCRotateTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCRotateTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    delete pNewZone;
    return pCopy;
}

void CCRotateTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Example: an X rotation of 370 with goal 0 gives start 10 and difference -10.
    shortestTurn(pTarget->getRotationX(), 360.0f, m_fDstAngleX, m_fStartAngleX, m_fDiffAngleX);
    shortestTurn(pTarget->getRotationY(), 360.0f, m_fDstAngleY, m_fStartAngleY, m_fDiffAngleY);
}

void CCRotateTo::update(float time)
{
    if (m_pTarget != nullptr) {
        // The end value is start plus difference, which can differ from the goal by a multiple of
        // 360: start 10 and difference -20 end at -10, not at 350.
        m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
    }
}

CCRotateBy* CCRotateBy::create(float duration, float deltaAngle)
{
    // One angle turns both axes by the same amount.
    return makeAutoreleased<CCRotateBy>(duration, deltaAngle, deltaAngle);
}

CCRotateBy* CCRotateBy::create(float duration, float deltaAngleX, float deltaAngleY)
{
    return makeAutoreleased<CCRotateBy>(duration, deltaAngleX, deltaAngleY);
}

bool CCRotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY)
{
    CCActionInterval::initWithDuration(duration);
    m_fAngleX = deltaAngleX;
    m_fAngleY = deltaAngleY;
    return true;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCRotateBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    delete pNewZone;
    return pCopy;
}

void CCRotateBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Start angles are taken as they are, without reduction, so an angle of 360 makes a full turn.
    m_fStartAngleX = pTarget->getRotationX();
    m_fStartAngleY = pTarget->getRotationY();
}

CCActionInterval* CCRotateBy::reverse()
{
    // The reverse negates both axes and keeps the duration.
    return CCRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

void CCRotateBy::update(float time)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
    }
}

// ---------------------------------------------------------------------------------------------
// CCSkewTo

CCSkewTo* CCSkewTo::create(float duration, float sx, float sy)
{
    return makeAutoreleased<CCSkewTo>(duration, sx, sy);
}

bool CCSkewTo::initWithDuration(float duration, float sx, float sy)
{
    CCActionInterval::initWithDuration(duration);
    m_fEndSkewX = sx;
    m_fEndSkewY = sy;
    return true;
}

CCObject* CCSkewTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCSkewTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    delete pNewZone;
    return pCopy;
}

void CCSkewTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Skew X is reduced by 180, skew Y by 360.
    shortestTurn(pTarget->getSkewX(), 180.0f, m_fEndSkewX, m_fStartSkewX, m_fDeltaX);
    // Example: skew X 200 starts from 20, skew Y 370 starts from 10, and each difference is then
    // kept within 180 either way by one correction.
    shortestTurn(pTarget->getSkewY(), 360.0f, m_fEndSkewY, m_fStartSkewY, m_fDeltaY);
}

void CCSkewTo::update(float time)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * time);
        m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * time);
    }
}

// ---------------------------------------------------------------------------------------------
// CCScaleTo

CCScaleTo* CCScaleTo::create(float duration, float s)
{
    // A single factor scales both axes the same.
    return makeAutoreleased<CCScaleTo>(duration, s, s);
}

CCScaleTo* CCScaleTo::create(float duration, float sx, float sy)
{
    return makeAutoreleased<CCScaleTo>(duration, sx, sy);
}

bool CCScaleTo::initWithDuration(float duration, float sx, float sy)
{
    CCActionInterval::initWithDuration(duration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCScaleTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    delete pNewZone;
    return pCopy;
}

void CCScaleTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    // The deltas are fixed here. Example: a start of 1 and an end of 3 give 2 at time 0.5,
    // whatever else changed the scale in between.
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::update(float time)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
        m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
    }
}

// ---------------------------------------------------------------------------------------------
// Fades and tints

CCFadeIn* CCFadeIn::create(float d)
{
    return makeAutoreleased<CCFadeIn>(d);
}

CCObject* CCFadeIn::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    actionCopyTarget<CCFadeIn>(pZone, pNewZone);
    CCObject* pCopy = CCActionInterval::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

CCActionInterval* CCFadeIn::reverse()
{
    // The reverse is a fade out of the same duration.
    return CCFadeOut::create(m_fDuration);
}

void CCFadeIn::update(float time)
{
    if (CCRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // Opacity comes from time alone, so the node's earlier opacity is overwritten: time 0.5
        // gives 127 whether it started at 0 or 200.
        rgba->setOpacity(lowByte(time * 255.0f));
    }
}

CCFadeOut* CCFadeOut::create(float d)
{
    return makeAutoreleased<CCFadeOut>(d);
}

CCObject* CCFadeOut::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    actionCopyTarget<CCFadeOut>(pZone, pNewZone);
    CCObject* pCopy = CCActionInterval::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

CCActionInterval* CCFadeOut::reverse()
{
    return CCFadeIn::create(m_fDuration);
}

void CCFadeOut::update(float time)
{
    if (CCRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // Example: time 0.25 gives 0.75 * 255 = 191.25, stored as 191.
        rgba->setOpacity(lowByte((1.0f - time) * 255.0f));
    }
}

CCFadeTo* CCFadeTo::create(float duration, unsigned char opacity)
{
    return makeAutoreleased<CCFadeTo>(duration, opacity);
}

bool CCFadeTo::initWithDuration(float duration, unsigned char opacity)
{
    CCActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCFadeTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_toOpacity);
    delete pNewZone;
    return pCopy;
}

void CCFadeTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // A target without colour support leaves m_fromOpacity as it was, which is 0 on a new action.
    if (CCRGBAProtocol* rgba = colourOf(pTarget)) {
        m_fromOpacity = rgba->getOpacity();
    }
}

void CCFadeTo::update(float time)
{
    if (CCRGBAProtocol* rgba = colourOf(m_pTarget)) {
        const float from = m_fromOpacity;
        // Example: from 255 to 0 at time 0.5 gives 127.5, stored as 127.
        rgba->setOpacity(lowByte(from + (static_cast<float>(m_toOpacity) - from) * time));
    }
}

CCTintTo* CCTintTo::create(float duration, unsigned char red, unsigned char green, unsigned char blue)
{
    return makeAutoreleased<CCTintTo>(duration, red, green, blue);
}

bool CCTintTo::initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue)
{
    CCActionInterval::initWithDuration(duration);
    m_to = {red, green, blue};
    return true;
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCTintTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    delete pNewZone;
    return pCopy;
}

void CCTintTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* rgba = colourOf(pTarget)) {
        // As with the fade, a target without colour support keeps the previous start colour.
        m_from = rgba->getColor();
    }
}

void CCTintTo::update(float time)
{
    if (CCRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // Each channel is blended and truncated on its own. Example: red from 255 to 0 at time
        // 0.25 gives 191.25, stored as 191.
        auto channel = [time](unsigned char from, unsigned char to) {
            const float f = from;
            return lowByte(f + (static_cast<float>(to) - f) * time);
        };
        rgba->setColor({channel(m_from.r, m_to.r), channel(m_from.g, m_to.g), channel(m_from.b, m_to.b)});
    }
}

} // namespace engine
