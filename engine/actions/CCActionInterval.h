#ifndef ENGINE_ACTIONS_CCACTIONINTERVAL_H
#define ENGINE_ACTIONS_CCACTIONINTERVAL_H

#include "actions/CCAction.h"

#include <cstdarg>

namespace engine {

class CCArray;

// An action over a duration: step() turns the accumulated time into a progress 0..1 for update().
class CCActionInterval : public CCFiniteTimeAction {
public:
    CCActionInterval();

    static CCActionInterval* create(float d);

    // A duration of exactly 0 is stored as the float epsilon so that progress can be computed.
    bool initWithDuration(float d);

    float getElapsed() const { return m_elapsed; }
    bool isFirstTick() const { return m_bFirstTick; }

    bool isDone() override;
    CCObject* copyWithZone(CCZone* pZone) override;
    void step(float dt) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;

protected:
    float m_elapsed;
    bool m_bFirstTick;
};

// Runs two actions one after the other; longer lists nest to the left.
class CCSequence : public CCActionInterval {
public:
    CCSequence();
    ~CCSequence() override;

    static CCSequence* create(CCFiniteTimeAction* pAction1, ...) __attribute__((sentinel));
    static CCSequence* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    static CCSequence* create(CCArray* arrayOfActions);
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    bool initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    CCActionInterval* reverse() override;

private:
    CCFiniteTimeAction* m_pActions[2];
    float m_split;
    int m_last;
};

// Runs two actions at the same time; the shorter one is padded with a delay.
class CCSpawn : public CCActionInterval {
public:
    CCSpawn();
    ~CCSpawn() override;

    static CCSpawn* create(CCFiniteTimeAction* pAction1, ...) __attribute__((sentinel));
    static CCSpawn* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    static CCSpawn* create(CCArray* arrayOfActions);
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    bool initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    CCActionInterval* reverse() override;

private:
    CCFiniteTimeAction* m_pOne;
    CCFiniteTimeAction* m_pTwo;
};

// Runs an action a number of times. Done when the count of repetitions is reached.
class CCRepeat : public CCActionInterval {
public:
    CCRepeat();
    ~CCRepeat() override;

    static CCRepeat* create(CCFiniteTimeAction* pAction, unsigned int times);
    bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

    CCFiniteTimeAction* getInnerAction() { return m_pInnerAction; }
    void setInnerAction(CCFiniteTimeAction* pAction);
    // The stored count: one less than asked for an instant inner action.
    unsigned int getTimes() const { return m_uTimes; }

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float dt) override;
    bool isDone() override;
    CCActionInterval* reverse() override;

private:
    // The count as the caller gave it, so that copies and reverses repeat as often as this one.
    unsigned int requestedTimes() const;

    unsigned int m_uTimes;
    unsigned int m_uTotal;
    float m_fNextDt;
    bool m_bActionInstant;
    CCFiniteTimeAction* m_pInnerAction;
};

// Repeats an interval action without end; never done.
class CCRepeatForever : public CCActionInterval {
public:
    CCRepeatForever();
    ~CCRepeatForever() override;

    static CCRepeatForever* create(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    CCActionInterval* getInnerAction() { return m_pInnerAction; }
    void setInnerAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void step(float dt) override;
    bool isDone() override;
    CCActionInterval* reverse() override;

private:
    CCActionInterval* m_pInnerAction;
};

// Waits for its duration.
class CCDelayTime : public CCActionInterval {
public:
    static CCDelayTime* create(float d);

    void update(float time) override;
    CCActionInterval* reverse() override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// The empty second half of a sequence or spawn made from one action.
class ExtraAction : public CCFiniteTimeAction {
public:
    static ExtraAction* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    ExtraAction* reverse() override;
    void update(float time) override;
    void step(float dt) override;
};

} // namespace engine

#endif
