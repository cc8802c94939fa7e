/*
 * Runs two kinds of callbacks each tick: per-target update() calls and selector timers. Update
 * calls sit in three linked lists by the sign of their priority, with a map from each target to
 * its list and entry. Timers are grouped per target in a second map. update walks the lists
 * (negative, zero, then positive), then every target's timers, and finally sweeps out removed
 * updates. Unscheduling from inside a callback is made safe in two ways: during the tick, update
 * entries are only marked, and the running timer or the running target's entry is kept
 * ("salvaged") until its walk ends. The scheduler retains each target while it has a registration
 * and releases it on removal.
 */
#include "CCScheduler.h"

#include <initializer_list>
#include <vector>

namespace engine {

// One per-frame update registration, linked into one of the three priority lists.
// The head's prev points at the tail, so appending costs nothing.
struct _listEntry {
    _listEntry* prev;
    // The tail's next is null, so the list is circular only through prev.
    _listEntry* next;
    CCObject* target;
    int priority;
    bool paused;
    bool markedForDeletion;
};

namespace {

// A lone entry points prev at itself. Otherwise e is linked after the old tail and becomes the new
// tail. Example: with list A,B (A->prev = B), appending C sets C->prev = B, B->next = C and
// A->prev = C.
void listAppend(_listEntry*& head, _listEntry* e)
{
    e->next = nullptr;
    if (head == nullptr) {
        e->prev = e;
        head = e;
    } else {
        e->prev = head->prev;
        head->prev->next = e;
        head->prev = e;
    }
}

// When before is the head, e becomes the head and takes over the tail pointer through e->prev =
// before->prev, so the head-to-tail link holds.
void listInsertBefore(_listEntry*& head, _listEntry* before, _listEntry* e)
{
    e->next = before;
    e->prev = before->prev;
    if (before == head) {
        head = e;
    } else {
        before->prev->next = e;
    }
    before->prev = e;
}

// Only unlinks; the caller frees e. There are three cases: a sole entry (prev is itself) empties
// the list; a deleted head hands its tail pointer on to the next entry; a deleted tail moves
// head->prev back one.
void listDelete(_listEntry*& head, _listEntry* e)
{
    if (e->prev == e) {
        head = nullptr;
    } else if (e == head) {
        e->next->prev = e->prev;
        head = e->next;
    } else {
        e->prev->next = e->next;
        if (e->next != nullptr) {
            e->next->prev = e->prev;
        } else {
            head->prev = e->prev;
        }
    }
}

} // namespace

// ---- CCTimer ----

CCTimer::CCTimer()
    : m_pTarget(nullptr), m_fElapsed(-1), m_bRunForever(false), m_bUseDelay(false), m_uTimesExecuted(0), m_uRepeat(0),
      m_fDelay(0.0f), m_fInterval(0.0f), m_pfnSelector(nullptr), m_pScheduler(nullptr)
{}

CCTimer::~CCTimer() = default;

CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector)
{
    return timerWithTarget(pTarget, pfnSelector, 0.0f);
}

// Returns an autoreleased timer that repeats for ever, with no delay and no scheduler set.
CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds)
{
    CCTimer* timer = new CCTimer();
    timer->initWithTarget(pTarget, pfnSelector, fSeconds, kRepeatForever, 0.0f);
    timer->autorelease();
    return timer;
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector)
{
    return initWithTarget(pTarget, pfnSelector, 0.0f, kRepeatForever, 0.0f);
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                             float fDelay)
{
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    // -1 marks a timer that has not yet been ticked; see update.
    m_fElapsed = -1;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    // Only a positive delay takes effect; zero or a negative value means the first call waits only
    // for the interval.
    m_bUseDelay = fDelay > 0.0f;
    m_uRepeat = nRepeat;
    // Callers pass -1 for "for ever" as often as the named value, so both count.
    m_bRunForever = nRepeat == kRepeatForever || nRepeat == 0xFFFFFFFFu;
    return true;
}

// Example with interval 0.5 and dt 0.2: the first tick sets elapsed to 0, then elapsed goes 0.2,
// 0.4, 0.6. At 0.6 the selector is called with 0.6 and elapsed resets to 0, so the overshoot is
// dropped. After a delay, only the delay is subtracted, so the remainder carries into the
// interval.
void CCTimer::update(float dt)
{
    // The tick in which a timer is first seen only starts its count.
    if (m_fElapsed == -1.0f) {
        m_fElapsed = 0;
        m_uTimesExecuted = 0;
        return;
    }
    m_fElapsed += dt;
    const bool canCall = m_pTarget != nullptr && m_pfnSelector != nullptr;
    // A timer that runs for ever with no delay keeps no count. One with a delay falls through to
    // the counting paths but is never unscheduled.
    if (m_bRunForever && !m_bUseDelay) {
        if (m_fElapsed >= m_fInterval) {
            if (canCall) {
                (m_pTarget->*m_pfnSelector)(m_fElapsed);
            }
            m_fElapsed = 0;
        }
        return;
    }
    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            if (canCall) {
                (m_pTarget->*m_pfnSelector)(m_fElapsed);
            }
            m_fElapsed -= m_fDelay;
            m_uTimesExecuted++;
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        if (canCall) {
            (m_pTarget->*m_pfnSelector)(m_fElapsed);
        }
        m_fElapsed = 0;
        m_uTimesExecuted++;
    }
    // The delayed call counts as one. The timer stops after repeat + 1 calls: with repeat 2 it
    // runs three times; with repeat 0 and a delay it runs once. The unschedule happens inside this
    // timer's own tick, and the salvage in unscheduleSelector keeps it alive until update returns.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pScheduler != nullptr) {
        m_pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
    }
}

// ---- CCScheduler ----

CCScheduler::CCScheduler()
    : m_fTimeScale(1.0f), m_pUpdatesNegList(nullptr), m_pUpdates0List(nullptr), m_pUpdatesPosList(nullptr),
      m_pCurrentTarget(nullptr), m_bCurrentTargetSalvaged(false), m_bUpdateHashLocked(false)
{}

// The system priority is the lowest int, so this removes every update and every timer.
CCScheduler::~CCScheduler()
{
    unscheduleAllWithMinPriority(kCCPrioritySystem);
}

void CCScheduler::removeHashElement(_hashSelectorEntry* pElement)
{
    CCObject* target = pElement->target;
    ccArrayFree(pElement->timers);
    m_hashForTimers.erase(target);
    // Last: the target's destructor may call back into the scheduler.
    target->release();
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused)
{
    scheduleSelector(pfnSelector, pTarget, fInterval, kRepeatForever, 0.0f, bPaused);
}

// A null selector or target does nothing. If the selector is already scheduled for this target,
// only its interval changes: repeat, delay and bPaused are ignored then. bPaused is applied only
// when the target's entry is first created.
void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                                   float delay, bool bPaused)
{
    if (pfnSelector == nullptr || pTarget == nullptr) {
        return;
    }
    _hashSelectorEntry* element = m_hashForTimers.find(pTarget);
    if (element == nullptr) {
        element =
            m_hashForTimers.insert(pTarget, _hashSelectorEntry{nullptr, pTarget, 0, nullptr, false, bPaused}).first;
        pTarget->retain();
    }

    if (element->timers == nullptr) {
        // The first timer of a target creates the array with room for 10.
        element->timers = ccArrayNew(10);
    } else {
        for (unsigned int i = 0; i < element->timers->num; ++i) {
            auto* timer = static_cast<CCTimer*>(element->timers->arr[i]);
            if (timer->getSelector() == pfnSelector) {
                timer->setInterval(fInterval);
                return;
            }
        }
        ccArrayEnsureExtraCapacity(element->timers, 1);
    }

    CCTimer* timer = new CCTimer();
    timer->initWithTarget(pTarget, pfnSelector, fInterval, repeat, delay);
    timer->setScheduler(this);
    ccArrayAppendObject(element->timers, timer);
    timer->release();
}

bool CCScheduler::isScheduled(SEL_SCHEDULE pfnSelector, const CCObject* pTarget) const
{
    const _hashSelectorEntry* element = m_hashForTimers.find(pTarget);
    if (element == nullptr || pfnSelector == nullptr) {
        return false;
    }
    for (unsigned int i = 0; i < element->timers->num; ++i) {
        if (static_cast<CCTimer*>(element->timers->arr[i])->getSelector() == pfnSelector) {
            return true;
        }
    }
    return false;
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    if (pTarget == nullptr || pfnSelector == nullptr) {
        return;
    }
    _hashSelectorEntry* element = m_hashForTimers.find(pTarget);
    if (element == nullptr) {
        return;
    }
    // Removes the first timer whose selector matches; the return after it ends the search.
    for (unsigned int i = 0; i < element->timers->num; ++i) {
        auto* timer = static_cast<CCTimer*>(element->timers->arr[i]);
        if (timer->getSelector() != pfnSelector) {
            continue;
        }
        // A timer removed during its own call lives until the call returns.
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        ccArrayRemoveObjectAtIndex(element->timers, i, true);
        // Unsigned: 0 wraps, and the tick's next increment brings it back to 0.
        if (element->timerIndex >= i) {
            element->timerIndex--;
        }
        // When a target's last timer goes, its entry is removed at once, unless that target's
        // timers are being walked now. In that case update removes the entry after the walk.
        if (element->timers->num == 0) {
            if (m_pCurrentTarget == element) {
                m_bCurrentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        return;
    }
}

// Keeps the list ascending by priority. Equal priorities stay in insertion order, because the new
// entry goes only before the first strictly greater one. Example: list -5,-3,-3. Adding -3 appends
// via the tail check. Adding -4 walks the list and goes before the first -3.
void CCScheduler::priorityIn(_listEntry** ppList, CCObject* pTarget, int nPriority, bool bPaused)
{
    auto* listElement = new _listEntry{nullptr, nullptr, pTarget, nPriority, bPaused, false};
    _listEntry* before = nullptr;
    // Usually the new entry goes last: check the tail first, so scheduling stays linear.
    const bool goesLast = *ppList == nullptr || nPriority >= (*ppList)->prev->priority;
    for (_listEntry* e = goesLast ? nullptr : *ppList; e != nullptr; e = e->next) {
        if (nPriority < e->priority) {
            before = e;
            break;
        }
    }
    if (before != nullptr) {
        listInsertBefore(*ppList, before, listElement);
    } else {
        listAppend(*ppList, listElement);
    }
    pTarget->retain();
    m_hashForUpdates.insert(pTarget, UpdateHashEntry{ppList, listElement, pTarget});
}

// Priority-0 updates run in the order they were scheduled.
void CCScheduler::appendIn(_listEntry** ppList, CCObject* pTarget, bool bPaused)
{
    auto* listElement = new _listEntry{nullptr, nullptr, pTarget, 0, bPaused, false};
    listAppend(*ppList, listElement);
    pTarget->retain();
    m_hashForUpdates.insert(pTarget, UpdateHashEntry{ppList, listElement, pTarget});
}

void CCScheduler::scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused)
{
    if (pTarget == nullptr) {
        return;
    }
    if (auto* found = m_hashForUpdates.find(pTarget)) {
        // Priority stays; a pending removal of this tick is called off.
        found->entry->markedForDeletion = false;
        found->entry->paused = bPaused;
        return;
    }
    // The sign of the priority picks the list.
    if (nPriority == 0) {
        appendIn(&m_pUpdates0List, pTarget, bPaused);
    } else if (nPriority < 0) {
        priorityIn(&m_pUpdatesNegList, pTarget, nPriority, bPaused);
    } else {
        priorityIn(&m_pUpdatesPosList, pTarget, nPriority, bPaused);
    }
}

// Unlinks and frees the entry and erases it from the map. The target is released last, since its
// destructor may call back into the scheduler.
void CCScheduler::removeUpdateFromHash(_listEntry* entry)
{
    auto* found = m_hashForUpdates.find(entry->target);
    if (found == nullptr) {
        return;
    }
    CCObject* target = found->target;
    listDelete(*found->list, found->entry);
    delete found->entry;
    m_hashForUpdates.erase(target);
    target->release();
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }
    auto* found = m_hashForUpdates.find(pTarget);
    if (found == nullptr) {
        return;
    }
    // While update is walking the lists, the entry is only marked. update skips it and sweeps it
    // out before returning.
    if (m_bUpdateHashLocked) {
        found->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(found->entry);
    }
}

// Removes both the target's timers and its per-frame update. A timer running right now is retained
// so that its call can finish.
void CCScheduler::unscheduleAllForTarget(CCObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }
    if (_hashSelectorEntry* element = m_hashForTimers.find(pTarget)) {
        if (element->currentTimer != nullptr && ccArrayContainsObject(element->timers, element->currentTimer) &&
            !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        ccArrayRemoveAllObjects(element->timers);
        if (m_pCurrentTarget == element) {
            m_bCurrentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    unscheduleUpdateForTarget(pTarget);
}

void CCScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kCCPrioritySystem);
}

void CCScheduler::unscheduleAllWithMinPriority(int nMinPriority)
{
    // Timers go whatever their target's priority.
    m_hashForTimers.forEach(
        [this](const CCObject* const&, _hashSelectorEntry& element) { unscheduleAllForTarget(element.target); });

    // Chosen first and held meanwhile: a target released here may unschedule another target's
    // update from its destructor, which would free an entry a list walk still stands on.
    std::vector<CCObject*> chosen;
    const auto choose = [&chosen](_listEntry* head, bool all, int minimum) {
        for (_listEntry* entry = head; entry != nullptr; entry = entry->next) {
            if (all || entry->priority >= minimum) {
                entry->target->retain();
                chosen.push_back(entry->target);
            }
        }
    };
    // Which lists are searched: the negative list only for a negative minimum, the zero list whole
    // for a minimum ≤ 0, and the positive list always, filtered by priority. Example: minimum 0
    // takes the whole zero and positive lists and none of the negative one.
    if (nMinPriority < 0) {
        choose(m_pUpdatesNegList, false, nMinPriority);
    }
    if (nMinPriority <= 0) {
        choose(m_pUpdates0List, true, nMinPriority);
    }
    choose(m_pUpdatesPosList, false, nMinPriority);
    for (CCObject* target : chosen) {
        unscheduleUpdateForTarget(target);
    }
    for (CCObject* target : chosen) {
        target->release();
    }
}

// Paused timers are skipped for the target's whole walk in a tick; a paused update entry skips its
// update calls.
void CCScheduler::pauseTarget(CCObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }
    if (auto* found = m_hashForTimers.find(pTarget)) {
        found->paused = true;
    }
    if (auto* found = m_hashForUpdates.find(pTarget)) {
        found->entry->paused = true;
    }
}

void CCScheduler::resumeTarget(CCObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }
    if (auto* found = m_hashForTimers.find(pTarget)) {
        found->paused = false;
    }
    if (auto* found = m_hashForUpdates.find(pTarget)) {
        found->entry->paused = false;
    }
}

void CCScheduler::update(float dt)
{
    m_bUpdateHashLocked = true;
    // Example: a time scale of 0.5 turns dt 0.016 into 0.008 for every update and timer this tick.
    if (m_fTimeScale != 1.0f) {
        dt *= m_fTimeScale;
    }

    // Removals during the walk only mark entries, so the saved next entry stays valid.
    for (_listEntry** head : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
        _listEntry* next = nullptr;
        for (_listEntry* entry = *head; entry != nullptr; entry = next) {
            next = entry->next;
            if (!entry->paused && !entry->markedForDeletion) {
                entry->target->update(dt);
            }
        }
    }

    m_hashForTimers.forEach([this, dt](const CCObject* const&, _hashSelectorEntry& entry) {
        _hashSelectorEntry* element = &entry;
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;
        if (!element->paused) {
            // The count is read again after every call: callbacks add and remove timers.
            for (element->timerIndex = 0; element->timerIndex < element->timers->num; ++element->timerIndex) {
                element->currentTimer = static_cast<CCTimer*>(element->timers->arr[element->timerIndex]);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                // Drops the extra retain taken when this timer was unscheduled during its own
                // call, which may destroy it here.
                if (element->currentTimerSalvaged) {
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }
        // A target whose timers were all removed during its walk is dropped now that the walk is
        // over. If callbacks added timers again, the entry stays.
        if (m_bCurrentTargetSalvaged && element->timers->num == 0) {
            removeHashElement(element);
        }
    });
    // No timer entry is being run from here on: a target destroyed below may unschedule the
    // last walked entry's timers, and that entry must then go at once, not wait as salvaged.
    m_pCurrentTarget = nullptr;

    for (_listEntry** head : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
        _listEntry* next = nullptr;
        for (_listEntry* entry = *head; entry != nullptr; entry = next) {
            next = entry->next;
            // Marked entries are removed only after all callbacks have run, so no walk holds a
            // freed entry.
            if (entry->markedForDeletion) {
                removeUpdateFromHash(entry);
            }
        }
    }

    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

} // namespace engine
