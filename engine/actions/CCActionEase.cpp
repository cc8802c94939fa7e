/*
 * Implements the ease actions. Each one wraps a single retained inner interval action and forwards
 * start, stop and update to it, passing the progress through a curve on the way. Construction goes
 * through makeEase, which frees the object and returns null when the inner action is null, so
 * reversing an inner action that has no reverse also yields null. Three macros generate create and
 * copyWithZone for the plain, rate and elastic eases, and each copy wraps an autoreleased copy of
 * the inner action. Each reverse builds an ease around the reversed inner action, swapping In and
 * Out curves where their shapes mirror.
 */
#include "actions/CCActionEase.h"

#include "actions/CCActionCopy.h"

#include <cmath>

namespace engine {

namespace {

// kHalfPi maps t in 0..1 onto a quarter turn for the sine curves, so t = 1 gives sinf(kHalfPi),
// about 1.
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;
// Used by the one-argument elastic create and whenever a zero period reaches the in or out elastic
// update.
const float kDefaultPeriod = 0.3f;

// A copy of the inner action owned by the new ease.
CCActionInterval* innerCopyOf(CCActionInterval* pInner)
{
    // The copy is autoreleased before initWithAction retains it, so the new ease's retain is what
    // keeps it alive once the pool drains.
    auto* pCopy = static_cast<CCActionInterval*>(pInner->copy());
    pCopy->autorelease();
    return pCopy;
}

// Shared factory: returns an autoreleased T, or null when init rejects the inner action.
template <typename T>
T* makeEase(CCActionInterval* pAction)
{
    auto* pEase = new T();
    // Init fails only for a null inner action. Release then frees the new object, and the caller
    // sees null.
    if (!pEase->initWithAction(pAction)) {
        pEase->release();
        return nullptr;
    }
    pEase->autorelease();
    return pEase;
}

// The in and out elastic curves divide by the period; 0 would put NaN into the node.
float usablePeriod(float period)
{
    // A period of 0 becomes 0.3. Any other value, negative ones included, passes through
    // unchanged.
    return period == 0.0f ? kDefaultPeriod : period;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CCActionEase

CCActionEase::~CCActionEase()
{
    // m_pInner is still null if initWithAction never succeeded.
    CC_SAFE_RELEASE(m_pInner);
}

CCActionEase* CCActionEase::create(CCActionInterval* pAction)
{
    return makeEase<CCActionEase>(pAction);
}

bool CCActionEase::initWithAction(CCActionInterval* pAction)
{
    // Null comes from reversing an action that has no reverse: no ease, not a crash.
    if (pAction == nullptr) {
        return false;
    }
    // The ease lasts exactly as long as its inner action, so the elapsed fraction computed by the
    // interval base is the inner action's progress before the curve bends it.
    initWithDuration(pAction->getDuration());
    // Retain comes before releasing the old inner action, so re-initialising with the same action
    // never drops its count to zero in between.
    pAction->retain();
    CC_SAFE_RELEASE(m_pInner);
    m_pInner = pAction;
    return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    // Fills the zone's object when a subclass copy passes one. Otherwise it makes a CCActionEase
    // plus a zone, so the interval base writes its fields into that object.
    auto* pCopy = actionCopyTarget<CCActionEase>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // The inner copy also resets the copy's duration to the inner action's duration.
    pCopy->initWithAction(innerCopyOf(m_pInner));
    delete pNewZone;
    return pCopy;
}

void CCActionEase::startWithTarget(CCNode* pTarget)
{
    // The base starts first, then the inner action gets the same target. From then on the inner
    // action is only ever updated, never stepped.
    CCActionInterval::startWithTarget(pTarget);
    m_pInner->startWithTarget(pTarget);
}

void CCActionEase::stop()
{
    // The inner action stops before the ease clears its own target.
    m_pInner->stop();
    CCActionInterval::stop();
}

void CCActionEase::update(float time)
{
    // The plain ease passes progress straight through. Subclasses replace this with their curve.
    m_pInner->update(time);
}

CCActionInterval* CCActionEase::reverse()
{
    // If the inner action has no reverse it returns null, and create then returns null as well.
    return CCActionEase::create(m_pInner->reverse());
}

CCActionInterval* CCActionEase::getInnerAction()
{
    return m_pInner;
}

// Four parabolas over 0..1 split at 1/2.75, 2/2.75 and 2.5/2.75. The first rises from 0 to 1. Each
// later one starts and ends at 1 and dips in its middle to 0.75, 0.9375 and 0.984375 in turn.
// Example: t = 0.2 falls in the first segment, giving 7.5625 * 0.04 = 0.3025. At t = 1 the last
// segment gives 7.5625 * 0.0455² + 0.984375, which is 1.
float CCEaseBounce::bounceTime(float time)
{
    // The segment bounds are compared in double, while the shifted time below stays float.
    const double t = time;
    if (t < 1 / 2.75) {
        return 7.5625f * time * time;
    }
    if (t < 2 / 2.75) {
        time -= 0.54545456f;
        return 7.5625f * time * time + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        time -= 0.8181818f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 0.95454544f;
    return 7.5625f * time * time + 0.984375f;
}

// Copies of concrete eases carry the inner copy and the rate or period, not the tag.
#define ENGINE_DEFINE_EASE(Name)                                                                                       \
    Name* Name::create(CCActionInterval* pAction)                                                                      \
    {                                                                                                                  \
        return makeEase<Name>(pAction);                                                                                \
    }                                                                                                                  \
    CCObject* Name::copyWithZone(CCZone* pZone)                                                                        \
    {                                                                                                                  \
        (void)pZone;                                                                                                   \
        auto* pCopy = new Name();                                                                                      \
        pCopy->initWithAction(innerCopyOf(m_pInner));                                                                  \
        return pCopy;                                                                                                  \
    }

// The rate is set only after makeEase succeeds. A null inner action returns null and leaves no
// object to set a rate on.
#define ENGINE_DEFINE_RATE_EASE(Name)                                                                                  \
    Name* Name::create(CCActionInterval* pAction, float fRate)                                                         \
    {                                                                                                                  \
        Name* pEase = makeEase<Name>(pAction);                                                                         \
        if (pEase != nullptr) {                                                                                        \
            pEase->m_fRate = fRate;                                                                                    \
        }                                                                                                              \
        return pEase;                                                                                                  \
    }                                                                                                                  \
    CCObject* Name::copyWithZone(CCZone* pZone)                                                                        \
    {                                                                                                                  \
        (void)pZone;                                                                                                   \
        auto* pCopy = new Name();                                                                                      \
        pCopy->initWithAction(innerCopyOf(m_pInner));                                                                  \
        pCopy->m_fRate = m_fRate;                                                                                      \
        return pCopy;                                                                                                  \
    }

// The one-argument create forwards kDefaultPeriod, 0.3, to the two-argument one.
#define ENGINE_DEFINE_ELASTIC_EASE(Name)                                                                               \
    Name* Name::create(CCActionInterval* pAction)                                                                      \
    {                                                                                                                  \
        return create(pAction, kDefaultPeriod);                                                                        \
    }                                                                                                                  \
    Name* Name::create(CCActionInterval* pAction, float fPeriod)                                                       \
    {                                                                                                                  \
        Name* pEase = makeEase<Name>(pAction);                                                                         \
        if (pEase != nullptr) {                                                                                        \
            pEase->m_fPeriod = fPeriod;                                                                                \
        }                                                                                                              \
        return pEase;                                                                                                  \
    }                                                                                                                  \
    CCObject* Name::copyWithZone(CCZone* pZone)                                                                        \
    {                                                                                                                  \
        (void)pZone;                                                                                                   \
        auto* pCopy = new Name();                                                                                      \
        pCopy->initWithAction(innerCopyOf(m_pInner));                                                                  \
        pCopy->m_fPeriod = m_fPeriod;                                                                                  \
        return pCopy;                                                                                                  \
    }

// Each line defines create and copyWithZone for one ease. Its update and reverse are written out
// below.
ENGINE_DEFINE_RATE_EASE(CCEaseIn)
ENGINE_DEFINE_RATE_EASE(CCEaseOut)
ENGINE_DEFINE_RATE_EASE(CCEaseInOut)
ENGINE_DEFINE_EASE(CCEaseExponentialIn)
ENGINE_DEFINE_EASE(CCEaseExponentialOut)
ENGINE_DEFINE_EASE(CCEaseExponentialInOut)
ENGINE_DEFINE_EASE(CCEaseSineIn)
ENGINE_DEFINE_EASE(CCEaseSineOut)
ENGINE_DEFINE_EASE(CCEaseSineInOut)
ENGINE_DEFINE_ELASTIC_EASE(CCEaseElasticIn)
ENGINE_DEFINE_ELASTIC_EASE(CCEaseElasticOut)
ENGINE_DEFINE_ELASTIC_EASE(CCEaseElasticInOut)
ENGINE_DEFINE_EASE(CCEaseBounceIn)
ENGINE_DEFINE_EASE(CCEaseBounceOut)
ENGINE_DEFINE_EASE(CCEaseBounceInOut)
ENGINE_DEFINE_EASE(CCEaseBackIn)
ENGINE_DEFINE_EASE(CCEaseBackOut)
ENGINE_DEFINE_EASE(CCEaseBackInOut)

// ---------------------------------------------------------------------------------------------
// The curves

void CCEaseIn::update(float t)
{
    // Example with rate 2: t = 0.5 gives 0.25, so the inner action starts slowly and catches up at
    // the end.
    m_pInner->update(powf(t, m_fRate));
}

CCActionInterval* CCEaseIn::reverse()
{
    // Reverses the inner action and uses the reciprocal rate: a rate of 2 becomes 0.5.
    return CCEaseIn::create(m_pInner->reverse(), 1 / m_fRate);
}

void CCEaseOut::update(float t)
{
    // Takes the 1/rate root. With rate 2, t = 0.25 gives 0.5, so the inner action starts fast.
    m_pInner->update(powf(t, 1 / m_fRate));
}

CCActionInterval* CCEaseOut::reverse()
{
    return CCEaseOut::create(m_pInner->reverse(), 1 / m_fRate);
}

void CCEaseInOut::update(float t)
{
    // u runs over 0..2. The first half is an ease-in scaled to 0..0.5, the second a mirrored
    // ease-in from 0.5 to 1. With rate 2: t = 0.25 gives u = 0.5 and 0.5 * 0.25 = 0.125; t = 0.75
    // gives u = 1.5 and 1 - 0.5 * 0.25 = 0.875.
    const float u = t * 2;
    m_pInner->update(u < 1 ? 0.5f * powf(u, m_fRate) : 1.0f - 0.5f * powf(2 - u, m_fRate));
}

CCActionInterval* CCEaseInOut::reverse()
{
    return CCEaseInOut::create(m_pInner->reverse(), m_fRate);
}

void CCEaseExponentialIn::update(float t)
{
    // t = 0 is passed as exactly 0. At t = 1, exp2f(0) - 0.001 gives 0.999.
    m_pInner->update(t == 0 ? 0 : exp2f(10 * (t - 1)) - 0.001f);
}

CCActionInterval* CCEaseExponentialIn::reverse()
{
    return CCEaseExponentialOut::create(m_pInner->reverse());
}

void CCEaseExponentialOut::update(float t)
{
    // The formula would give 1 - 2^-10 at t = 1, so exactly 1 is passed instead. Example: t = 0.1
    // gives 1 - 0.5 = 0.5.
    m_pInner->update(t == 1 ? 1 : 1 - exp2f(-10 * t));
}

CCActionInterval* CCEaseExponentialOut::reverse()
{
    return CCEaseExponentialIn::create(m_pInner->reverse());
}

void CCEaseExponentialInOut::update(float t)
{
    const float u = t * 2;
    // t = 0.5 makes u = 1, which takes the second branch: 0.5 * (2 - 1) = 0.5, matching the first
    // branch's limit. The ends are not special-cased: t = 0 gives about 0.0005.
    m_pInner->update(u < 1 ? 0.5f * exp2f(10 * (u - 1)) : 0.5f * (2 - exp2f(-10 * (u - 1))));
}

CCActionInterval* CCEaseExponentialInOut::reverse()
{
    return CCEaseExponentialInOut::create(m_pInner->reverse());
}

void CCEaseSineIn::update(float t)
{
    // t = 0 gives 0, and t = 1 gives 1 - cosf(kHalfPi), about 1 in float.
    m_pInner->update(1 - cosf(t * kHalfPi));
}

CCActionInterval* CCEaseSineIn::reverse()
{
    return CCEaseSineOut::create(m_pInner->reverse());
}

void CCEaseSineOut::update(float t)
{
    m_pInner->update(sinf(t * kHalfPi));
}

CCActionInterval* CCEaseSineOut::reverse()
{
    return CCEaseSineIn::create(m_pInner->reverse());
}

void CCEaseSineInOut::update(float t)
{
    // Half a cosine wave: t = 0 gives 0, t = 0.5 gives 0.5 and t = 1 gives 1.
    m_pInner->update(-0.5f * (cosf(kPi * t) - 1));
}

CCActionInterval* CCEaseSineInOut::reverse()
{
    return CCEaseSineInOut::create(m_pInner->reverse());
}

void CCEaseElasticIn::update(float t)
{
    // The ends pass through unchanged, so the inner action starts at exactly 0 and finishes at
    // exactly 1.
    if (t == 0 || t == 1) {
        m_pInner->update(t);
        return;
    }
    // A zero period is written back into the field as 0.3, so later reverses see the replacement.
    m_fPeriod = usablePeriod(m_fPeriod);
    // s is a quarter period. At u = 0 the sine term is sin(-pi/2) = -1, so the curve approaches 1
    // as t approaches 1.
    const float s = m_fPeriod / 4;
    const float u = t - 1;
    m_pInner->update(-exp2f(10 * u) * sinf((u - s) * kPi * 2 / m_fPeriod));
}

CCActionInterval* CCEaseElasticIn::reverse()
{
    return CCEaseElasticOut::create(m_pInner->reverse(), m_fPeriod);
}

void CCEaseElasticOut::update(float t)
{
    if (t == 0 || t == 1) {
        m_pInner->update(t);
        return;
    }
    m_fPeriod = usablePeriod(m_fPeriod);
    const float s = m_fPeriod / 4;
    // As t approaches 0, the value approaches 1 * sin(-pi/2) + 1 = 0, which meets the pass-through
    // end.
    m_pInner->update(exp2f(-10 * t) * sinf((t - s) * kPi * 2 / m_fPeriod) + 1);
}

CCActionInterval* CCEaseElasticOut::reverse()
{
    return CCEaseElasticIn::create(m_pInner->reverse(), m_fPeriod);
}

void CCEaseElasticInOut::update(float t)
{
    if (t == 0 || t == 1) {
        m_pInner->update(t);
        return;
    }
    // A zero period becomes 0.45 here rather than kDefaultPeriod, and it is stored back into the
    // field.
    if (m_fPeriod == 0) {
        m_fPeriod = 0.3f * 1.5f;
    }
    const float s = m_fPeriod / 4;
    // u runs over -1..1. Negative u takes the ease-in half scaled by 0.5; the rest takes the
    // ease-out half shifted so it ends at 1.
    const float u = t * 2 - 1;
    if (u < 0) {
        m_pInner->update(-0.5f * exp2f(10 * u) * sinf((u - s) * kPi * 2 / m_fPeriod));
    } else {
        m_pInner->update(exp2f(-10 * u) * sinf((u - s) * kPi * 2 / m_fPeriod) * 0.5f + 1);
    }
}

CCActionInterval* CCEaseElasticInOut::reverse()
{
    return CCEaseElasticInOut::create(m_pInner->reverse(), m_fPeriod);
}

void CCEaseBounceIn::update(float t)
{
    // Mirrors bounceTime in both time and value. Example: t = 0.8 evaluates bounceTime(0.2) =
    // 0.3025 and passes 0.6975.
    m_pInner->update(1 - bounceTime(1 - t));
}

CCActionInterval* CCEaseBounceIn::reverse()
{
    return CCEaseBounceOut::create(m_pInner->reverse());
}

void CCEaseBounceOut::update(float t)
{
    m_pInner->update(bounceTime(t));
}

CCActionInterval* CCEaseBounceOut::reverse()
{
    return CCEaseBounceIn::create(m_pInner->reverse());
}

void CCEaseBounceInOut::update(float t)
{
    // Each half squeezes one bounce curve into half the time and half the value. Example: t = 0.25
    // gives (1 - bounceTime(0.5)) * 0.5 = (1 - 0.765625) * 0.5 ≈ 0.117.
    m_pInner->update(t < 0.5f ? (1 - bounceTime(1 - t * 2)) * 0.5f : bounceTime(t * 2 - 1) * 0.5f + 0.5f);
}

CCActionInterval* CCEaseBounceInOut::reverse()
{
    return CCEaseBounceInOut::create(m_pInner->reverse());
}

void CCEaseBackIn::update(float t)
{
    // The overshoot pulls the cubic below 0 before it rises. Example: t = 0.2 gives 0.04 * (0.5403
    // - 1.7016) ≈ -0.046.
    const float overshoot = 1.70158f;
    m_pInner->update(t * t * ((overshoot + 1) * t - overshoot));
}

CCActionInterval* CCEaseBackIn::reverse()
{
    return CCEaseBackOut::create(m_pInner->reverse());
}

void CCEaseBackOut::update(float t)
{
    const float overshoot = 1.70158f;
    const float u = t - 1;
    // Mirror of back in: overshoots past 1, then settles. Example: t = 0.8 gives u = -0.2 and 0.04
    // * (-0.5403 + 1.7016) + 1 ≈ 1.046.
    m_pInner->update(u * u * ((overshoot + 1) * u + overshoot) + 1);
}

CCActionInterval* CCEaseBackOut::reverse()
{
    return CCEaseBackIn::create(m_pInner->reverse());
}

void CCEaseBackInOut::update(float t)
{
    // The overshoot is scaled by 1.525 for the two-half curve. Each half is a halved back-in or
    // back-out cubic, and both give 0.5 at t = 0.5.
    const float overshoot = 1.70158f * 1.525f;
    const float u = t * 2;
    if (u < 1) {
        m_pInner->update(u * u * ((overshoot + 1) * u - overshoot) / 2);
    } else {
        const float v = u - 2;
        m_pInner->update(v * v * ((overshoot + 1) * v + overshoot) / 2 + 1);
    }
}

CCActionInterval* CCEaseBackInOut::reverse()
{
    return CCEaseBackInOut::create(m_pInner->reverse());
}

} // namespace engine
