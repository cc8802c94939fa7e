/*
 * Time-based actions: step() turns the time an action has run into a progress 0..1 and passes it
 * to update(), and the composite classes hand that progress on to inner actions. CCSequence splits
 * the progress between two actions by their share of the total length, and CCSpawn gives the same
 * progress to two actions padded to equal length. CCRepeat restarts one action at each boundary,
 * and CCRepeatForever works on step() so that its inner action restarts with the leftover time.
 * Lists of more than two actions become left-nested pairs, and each composite retains its inner
 * actions and copies them when it is copied. startWithTarget() has to run before update(), because
 * it sets the split and boundaries that the updates rely on.
 */
#include "actions/CCActionInterval.h"

#include "actions/CCActionCopy.h"
#include "actions/CCActionInstant.h"
#include "cocoa/CCArray.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

// Copies of inner actions belong to the copy: init retains them, this drops the copy's own reference.
template <typename T>
T* innerCopy(T* pAction)
{
    T* pCopy = static_cast<T*>(pAction->copy());
    pCopy->autorelease();
    return pCopy;
}

// Folds a null-ended argument list into left-nested pairs: a, b, c gives two(two(a, b), c). A
// single action is paired with an ExtraAction so the result is still a pair, and a null first
// action gives null without reading any further argument.
template <typename T, typename Two>
T* nestLeft(CCFiniteTimeAction* pFirst, va_list args, Two two)
{
    if (pFirst == nullptr) {
        return nullptr;
    }
    CCFiniteTimeAction* pPrev = pFirst;
    CCFiniteTimeAction* pNow = va_arg(args, CCFiniteTimeAction*);
    if (pNow == nullptr) {
        return two(pFirst, ExtraAction::create());
    }
    while (pNow != nullptr) {
        pPrev = two(pPrev, pNow);
        pNow = va_arg(args, CCFiniteTimeAction*);
    }
    return static_cast<T*>(pPrev);
}

// Same fold over an array: [a, b, c] gives two(two(a, b), c). A null or empty array gives null,
// and a single element is paired with an ExtraAction.
template <typename T, typename Two>
T* nestLeft(CCArray* arrayOfActions, Two two)
{
    if (arrayOfActions == nullptr || arrayOfActions->count() == 0) {
        return nullptr;
    }
    auto* pFirst = static_cast<CCFiniteTimeAction*>(arrayOfActions->objectAtIndex(0));
    unsigned int count = arrayOfActions->count();
    if (count == 1) {
        return two(pFirst, ExtraAction::create());
    }
    CCFiniteTimeAction* pPrev = pFirst;
    for (unsigned int i = 1; i < count; ++i) {
        pPrev = two(pPrev, static_cast<CCFiniteTimeAction*>(arrayOfActions->objectAtIndex(i)));
    }
    return static_cast<T*>(pPrev);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CCActionInterval

CCActionInterval::CCActionInterval() : m_elapsed(0.0f), m_bFirstTick(true) {}

CCActionInterval* CCActionInterval::create(float d)
{
    auto* pAction = new CCActionInterval();
    pAction->initWithDuration(d);
    pAction->autorelease();
    return pAction;
}

bool CCActionInterval::initWithDuration(float d)
{
    m_fDuration = d;
    // Progress divides by the duration.
    if (m_fDuration == 0.0f) {
        m_fDuration = FLT_EPSILON;
    }
    m_elapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

bool CCActionInterval::isDone()
{
    // With a zero duration stored as epsilon, the action is not done after its first step, where
    // elapsed is 0, but after the next step with any positive dt.
    return m_elapsed >= m_fDuration;
}

CCObject* CCActionInterval::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCActionInterval>(pZone, pNewZone);
    CCFiniteTimeAction::copyWithZone(pZone);
    delete pNewZone;
    // The copy gets the stored duration, so a 0 given at creation reaches the copy already as
    // epsilon.
    pCopy->initWithDuration(m_fDuration);
    return pCopy;
}

// The first step after startWithTarget() ignores dt and later steps add it. With duration 2 and
// steps of 0.5, progress runs 0, 0.25, 0.5, 0.75, 1.
void CCActionInterval::step(float dt)
{
    if (m_bFirstTick) {
        // The frame in which the action starts shows progress 0 whatever its length.
        m_bFirstTick = false;
        m_elapsed = 0.0f;
    } else {
        m_elapsed += dt;
    }
    // The max also covers a negative duration, which initWithDuration keeps as given: with -1
    // stored, any positive elapsed time divided by epsilon clamps to 1.
    float progress = m_elapsed / std::max(m_fDuration, FLT_EPSILON);
    if (progress > 0.0f && progress < 1.0f) {
        // used as is
    } else if (progress <= 0.0f) {
        progress = 0.0f;
    } else {
        // 1 or more, or not a number
        progress = 1.0f;
    }
    // update() sees only the clamped value; subclasses override it to act on that progress.
    update(progress);
}

void CCActionInterval::startWithTarget(CCNode* pTarget)
{
    CCFiniteTimeAction::startWithTarget(pTarget);
    // Resetting both here lets composites restart an inner action by calling startWithTarget()
    // again, as CCRepeat and CCRepeatForever do.
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

CCActionInterval* CCActionInterval::reverse()
{
    // The base class has no reverse; callers get null.
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// CCSequence

CCSequence::CCSequence() : m_pActions{nullptr, nullptr}, m_split(0.0f), m_last(-1) {}

CCSequence::~CCSequence()
{
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    auto* pSequence = new CCSequence();
    pSequence->initWithTwoActions(pActionOne, pActionTwo);
    pSequence->autorelease();
    return pSequence;
}

CCSequence* CCSequence::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSequence* pRet = createWithVariableList(pAction1, args);
    va_end(args);
    return pRet;
}

CCSequence* CCSequence::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return nestLeft<CCSequence>(pAction1, args, &CCSequence::createWithTwoActions);
}

CCSequence* CCSequence::create(CCArray* arrayOfActions)
{
    return nestLeft<CCSequence>(arrayOfActions, &CCSequence::createWithTwoActions);
}

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    CCAssert(pActionOne != nullptr && pActionTwo != nullptr, "a sequence needs two actions");
    initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    // The new pair is retained before the old one is released, so re-initialising with the same
    // actions does not free them in between.
    pActionOne->retain();
    pActionTwo->retain();
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
    m_pActions[0] = pActionOne;
    m_pActions[1] = pActionTwo;
    return true;
}

CCObject* CCSequence::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCSequence>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // Each inner action is copied too, so the copy and this sequence do not share inner action
    // objects.
    pCopy->initWithTwoActions(innerCopy(m_pActions[0]), innerCopy(m_pActions[1]));
    delete pNewZone;
    return pCopy;
}

void CCSequence::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // This is the first action's share of the progress: 1 s followed by 3 s gives 0.25. A first
    // action of length 0 gives 0, so every update with t ≥ 0 lands in the second part.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    // -1 means no part has started in this run; update() uses it to finish a first action that a
    // large step jumped over.
    m_last = -1;
}

void CCSequence::stop()
{
    // Only the part last updated is stopped, because update() has already stopped the other one
    // whenever it switched parts.
    if (m_last != -1) {
        m_pActions[m_last]->stop();
    }
    CCActionInterval::stop();
}

void CCSequence::update(float t)
{
    int found = 0;
    float newT = 0.0f;

    // With split 0.25, t 0.1 maps to 0.4 of the first action, and t 0.5 maps to (0.5 - 0.25) /
    // 0.75 = 0.33 of the second.
    if (t < m_split) {
        found = 0;
        newT = (m_split != 0.0f) ? t / m_split : 1.0f;
    } else {
        found = 1;
        // A split of 1 comes from a second action of length 0: it is reached only at t = 1 and
        // runs at progress 1.
        newT = (m_split == 1.0f) ? 1.0f : (t - m_split) / (1.0f - m_split);
    }

    if (found == 1) {
        if (m_last == -1) {
            // The first action was jumped over: it still runs to its end.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            // The first action was running, so it is brought to its end state and stopped before
            // the second starts.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    } else if (m_last == 1) {
        // Time runs backwards.
        m_pActions[1]->update(0.0f);
        m_pActions[1]->stop();
    }

    // Once the current part reports done it is not updated again, so repeated calls at t = 1 leave
    // a finished part untouched.
    if (found == m_last && m_pActions[found]->isDone()) {
        return;
    }
    // Only a part that is entered anew gets started; staying in the same part just moves its
    // progress.
    if (found != m_last) {
        m_pActions[found]->startWithTarget(m_pTarget);
    }
    m_pActions[found]->update(newT);
    m_last = found;
}

CCActionInterval* CCSequence::reverse()
{
    // Both order and direction flip: (a, b) becomes (b reversed, a reversed).
    return createWithTwoActions(m_pActions[1]->reverse(), m_pActions[0]->reverse());
}

// ---------------------------------------------------------------------------------------------
// CCSpawn

CCSpawn::CCSpawn() : m_pOne(nullptr), m_pTwo(nullptr) {}

CCSpawn::~CCSpawn()
{
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    auto* pSpawn = new CCSpawn();
    pSpawn->initWithTwoActions(pAction1, pAction2);
    pSpawn->autorelease();
    return pSpawn;
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSpawn* pRet = createWithVariableList(pAction1, args);
    va_end(args);
    return pRet;
}

CCSpawn* CCSpawn::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return nestLeft<CCSpawn>(pAction1, args, &CCSpawn::createWithTwoActions);
}

CCSpawn* CCSpawn::create(CCArray* arrayOfActions)
{
    return nestLeft<CCSpawn>(arrayOfActions, &CCSpawn::createWithTwoActions);
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    CCAssert(pAction1 != nullptr && pAction2 != nullptr, "a spawn needs two actions");
    float d1 = pAction1->getDuration();
    float d2 = pAction2->getDuration();
    // The spawn lasts as long as the longer action, and equal lengths need no padding.
    initWithDuration(d1 >= d2 ? d1 : d2);

    CCFiniteTimeAction* pOne = pAction1;
    CCFiniteTimeAction* pTwo = pAction2;
    // With d1 2 and d2 0.5, the second becomes a sequence of itself and a 1.5 delay, so both inner
    // actions span 2 seconds and one progress value fits both.
    if (d1 > d2) {
        pTwo = CCSequence::createWithTwoActions(pAction2, CCDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        pOne = CCSequence::createWithTwoActions(pAction1, CCDelayTime::create(d2 - d1));
    }
    pOne->retain();
    pTwo->retain();
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
    m_pOne = pOne;
    m_pTwo = pTwo;
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCSpawn>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // Copies the stored inner actions, padding sequences included, and re-initialises the copy
    // with them.
    pCopy->initWithTwoActions(innerCopy(m_pOne), innerCopy(m_pTwo));
    delete pNewZone;
    return pCopy;
}

void CCSpawn::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void CCSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    CCActionInterval::stop();
}

void CCSpawn::update(float t)
{
    if (m_pOne != nullptr) {
        m_pOne->update(t);
    }
    if (m_pTwo != nullptr) {
        m_pTwo->update(t);
    }
}

CCActionInterval* CCSpawn::reverse()
{
    // Each part is reversed on its own. A padded part (a, delay) becomes (delay, a reversed), so
    // in the reverse the shorter action waits first and ends together with the longer one.
    return createWithTwoActions(m_pOne->reverse(), m_pTwo->reverse());
}

// ---------------------------------------------------------------------------------------------
// CCRepeat

CCRepeat::CCRepeat() : m_uTimes(0), m_uTotal(0), m_fNextDt(0.0f), m_bActionInstant(false), m_pInnerAction(nullptr) {}

CCRepeat::~CCRepeat()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeat* CCRepeat::create(CCFiniteTimeAction* pAction, unsigned int times)
{
    auto* pRepeat = new CCRepeat();
    pRepeat->initWithAction(pAction, times);
    pRepeat->autorelease();
    return pRepeat;
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times)
{
    CCAssert(pAction != nullptr, "a repeat needs an action");
    // The total length is the inner length times the count: 0.5 s four times gives 2 s. A count of
    // 0 gives 0, which is stored as epsilon.
    float d = pAction->getDuration() * static_cast<float>(times);
    initWithDuration(d);
    m_uTimes = times;
    setInnerAction(pAction);

    // Only classes that derive from CCActionInstant count here; a sequence of instant actions is
    // an interval action and does not.
    m_bActionInstant = dynamic_cast<CCActionInstant*>(pAction) != nullptr;
    // An instant action's first step only shows progress 0, so it runs one time less.
    // A count of 0 stays 0: nothing runs and the repeat is done after its first step.
    if (m_bActionInstant && m_uTimes > 0) {
        m_uTimes -= 1;
    }
    m_uTotal = 0;
    return true;
}

void CCRepeat::setInnerAction(CCFiniteTimeAction* pAction)
{
    // It retains before releasing and skips the same pointer, so setting the current action again
    // cannot free it.
    if (m_pInnerAction != pAction) {
        CC_SAFE_RETAIN(pAction);
        CC_SAFE_RELEASE(m_pInnerAction);
        m_pInnerAction = pAction;
    }
}

unsigned int CCRepeat::requestedTimes() const
{
    return m_bActionInstant ? m_uTimes + 1 : m_uTimes;
}

CCObject* CCRepeat::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCRepeat>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // The requested count is used instead of the stored one, so an instant action asked for 3
    // times is not copied as 2.
    pCopy->initWithAction(innerCopy(m_pInnerAction), requestedTimes());
    delete pNewZone;
    return pCopy;
}

void CCRepeat::startWithTarget(CCNode* pTarget)
{
    m_uTotal = 0;
    // This is the first boundary in overall progress: an inner 0.5 s in a 2 s repeat gives 0.25,
    // followed by 0.5 and 0.75 as update() adds the share.
    m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeat::stop()
{
    m_pInnerAction->stop();
    CCActionInterval::stop();
}

void CCRepeat::update(float dt)
{
    const float share = m_pInnerAction->getDuration() / m_fDuration;
    if (dt >= m_fNextDt || dt >= 1.0f) {
        // A frame can pass several boundaries. With share 0.25 and progress jumping from 0.1 to
        // 0.6, two repetitions are finished, stopped, restarted and counted, and the next boundary
        // becomes 0.75.
        while (dt > m_fNextDt && m_uTotal < m_uTimes) {
            m_pInnerAction->update(1.0f);
            m_uTotal++;
            m_pInnerAction->stop();
            m_pInnerAction->startWithTarget(m_pTarget);
            m_fNextDt += share;
        }
        // The boundaries are float sums, so the last can lie a little above 1: progress 1 ends it.
        if (dt >= 1.0f && m_uTotal < m_uTimes) {
            m_uTotal++;
        }
        // An instant inner action has already taken effect in the loop's update(1.0f) calls, so it
        // gets no partial update here.
        if (!m_bActionInstant) {
            if (m_uTotal == m_uTimes) {
                m_pInnerAction->update(1.0f);
                m_pInnerAction->stop();
            } else {
                m_pInnerAction->update(dt - (m_fNextDt - share));
            }
        }
    } else {
        // Before the next boundary, the inner progress is taken from the overall one: four
        // repetitions at progress 0.1 give fmod(0.4, 1) = 0.4.
        m_pInnerAction->update(std::fmod(dt * static_cast<float>(m_uTimes), 1.0f));
    }
}

bool CCRepeat::isDone()
{
    // Counts the repetitions update() has finished rather than elapsed time, so a repeat ends when
    // progress passes its last boundary or reaches 1.
    return m_uTotal == m_uTimes;
}

CCActionInterval* CCRepeat::reverse()
{
    // Reverses the inner action and repeats it as often as the caller first asked.
    return create(m_pInnerAction->reverse(), requestedTimes());
}

// ---------------------------------------------------------------------------------------------
// CCRepeatForever

CCRepeatForever::CCRepeatForever() : m_pInnerAction(nullptr) {}

CCRepeatForever::~CCRepeatForever()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction)
{
    auto* pRet = new CCRepeatForever();
    pRet->initWithAction(pAction);
    pRet->autorelease();
    return pRet;
}

bool CCRepeatForever::initWithAction(CCActionInterval* pAction)
{
    CCAssert(pAction != nullptr, "a repeat needs an action");
    setInnerAction(pAction);
    return true;
}

void CCRepeatForever::setInnerAction(CCActionInterval* pAction)
{
    if (m_pInnerAction != pAction) {
        CC_SAFE_RETAIN(pAction);
        CC_SAFE_RELEASE(m_pInnerAction);
        m_pInnerAction = pAction;
    }
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCRepeatForever>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithAction(innerCopy(m_pInnerAction));
    delete pNewZone;
    return pCopy;
}

void CCRepeatForever::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeatForever::step(float dt)
{
    // Passes the frame time to the inner action's own step(), so the inner action does its own
    // timing and this action's elapsed time is not used.
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // Carry the overshoot into the next repetition.
        float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        // Restarting sets the first-tick flag, step(0) uses it up at elapsed 0, and step(diff)
        // then adds the overshoot. With an inner 1 s action at elapsed 1.2, the next repetition
        // starts at elapsed 0.2.
        m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(diff);
    }
}

bool CCRepeatForever::isDone()
{
    // CCActionManager removes an action by itself only when isDone() is true, so this one runs
    // until it is removed explicitly.
    return false;
}

CCActionInterval* CCRepeatForever::reverse()
{
    return create(m_pInnerAction->reverse());
}

// ---------------------------------------------------------------------------------------------
// CCDelayTime

CCDelayTime* CCDelayTime::create(float d)
{
    auto* pAction = new CCDelayTime();
    pAction->initWithDuration(d);
    pAction->autorelease();
    return pAction;
}

void CCDelayTime::update(float time)
{
    CC_UNUSED_PARAM(time);
}

CCActionInterval* CCDelayTime::reverse()
{
    // A delay is its own reverse: a new delay of the same stored duration.
    return create(m_fDuration);
}

CCObject* CCDelayTime::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    actionCopyTarget<CCDelayTime>(pZone, pNewZone);
    CCObject* pCopy = CCActionInterval::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

// ---------------------------------------------------------------------------------------------
// ExtraAction

ExtraAction* ExtraAction::create()
{
    auto* pRet = new ExtraAction();
    pRet->autorelease();
    return pRet;
}

CCObject* ExtraAction::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    // The result is not autoreleased, so the caller of the copy owns its one reference, which
    // innerCopy then autoreleases.
    return new ExtraAction();
}

ExtraAction* ExtraAction::reverse()
{
    // Reversing a sequence built from one action therefore puts an empty ExtraAction first.
    return create();
}

void ExtraAction::update(float time)
{
    CC_UNUSED_PARAM(time);
}

void ExtraAction::step(float dt)
{
    CC_UNUSED_PARAM(dt);
}

} // namespace engine
