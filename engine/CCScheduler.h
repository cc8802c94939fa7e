#ifndef ENGINE_CCSCHEDULER_H
#define ENGINE_CCSCHEDULER_H

#include "cocoa/CCObject.h"
#include "support/data_support/CCOrderedMap.h"
#include "support/data_support/ccCArray.h"

namespace engine {

// Repeat value without limit. The largest unsigned value (callers pass -1) runs for ever too.
constexpr unsigned int kRepeatForever = 0xFFFFFFFEu;

// Priority of the action manager's update: the first of all per-frame updates.
constexpr int kCCPrioritySystem = -2147483647 - 1;

class CCScheduler;

// One scheduled selector of one target.
class CCTimer : public CCObject {
public:
    CCTimer();
    ~CCTimer() override;

    // The timer ends itself through the scheduler that ticks it.
    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds);

    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                        float fDelay);

    float getInterval() const { return m_fInterval; }
    void setInterval(float fInterval) { m_fInterval = fInterval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    CCObject* getTarget() const { return m_pTarget; }
    unsigned int getTimesExecuted() const { return m_uTimesExecuted; }
    unsigned int getRepeat() const { return m_uRepeat; }
    float getDelay() const { return m_fDelay; }
    float getElapsed() const { return m_fElapsed; }

    // The scheduler through which a finished timer unschedules itself.
    void setScheduler(CCScheduler* pScheduler) { m_pScheduler = pScheduler; }

    void update(float dt) override;

protected:
    CCObject* m_pTarget;
    float m_fElapsed;
    bool m_bRunForever;
    bool m_bUseDelay;
    unsigned int m_uTimesExecuted;
    unsigned int m_uRepeat;
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;
    CCScheduler* m_pScheduler;
};

struct _listEntry;

// The timers of one target.
struct _hashSelectorEntry {
    ccArray* timers;
    CCObject* target;
    unsigned int timerIndex;
    CCTimer* currentTimer;
    bool currentTimerSalvaged;
    bool paused;
};

// Per-frame updates by priority and selector timers per target. Targets and selectors may be
// added and removed from inside callbacks: removals during a tick are deferred.
class CCScheduler : public CCObject {
public:
    CCScheduler();
    ~CCScheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

    // The tick: all update callbacks by priority, then the timers.
    void update(float dt) override;

    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                          float delay, bool bPaused);
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused);
    void scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused);

    void unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
    void unscheduleUpdateForTarget(const CCObject* pTarget);
    void unscheduleAllForTarget(CCObject* pTarget);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int nMinPriority);

    // Whether pfnSelector runs for pTarget; a timer removed inside its own call no longer does.
    bool isScheduled(SEL_SCHEDULE pfnSelector, const CCObject* pTarget) const;

    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);

private:
    struct UpdateHashEntry {
        _listEntry** list;
        _listEntry* entry;
        CCObject* target;
    };

    void removeHashElement(_hashSelectorEntry* pElement);
    void removeUpdateFromHash(_listEntry* entry);
    void priorityIn(_listEntry** ppList, CCObject* pTarget, int nPriority, bool bPaused);
    void appendIn(_listEntry** ppList, CCObject* pTarget, bool bPaused);

    float m_fTimeScale;
    _listEntry* m_pUpdatesNegList;
    _listEntry* m_pUpdates0List;
    _listEntry* m_pUpdatesPosList;
    CCOrderedMap<const CCObject*, UpdateHashEntry> m_hashForUpdates;
    CCOrderedMap<const CCObject*, _hashSelectorEntry> m_hashForTimers;
    _hashSelectorEntry* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;
};

} // namespace engine

#endif
