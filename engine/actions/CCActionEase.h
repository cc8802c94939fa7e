/*
 * Declares the ease family. CCActionEase holds the inner action, and three intermediate bases add
 * a rate, an elastic period or the shared bounce curve. Macros generate each concrete ease with a
 * create factory, a copy, a curve update and a reverse. The rate and elastic macros add the
 * parameter to create, and the elastic one also keeps a create without it. The declaration macros
 * are undefined at the end of the file.
 */
#ifndef ENGINE_ACTIONS_CCACTIONEASE_H
#define ENGINE_ACTIONS_CCACTIONEASE_H

#include "actions/CCActionInterval.h"

namespace engine {

// Bends the time of one inner action: the inner action is never stepped, it only receives
// update(f(t)) from the ease.
class CCActionEase : public CCActionInterval {
public:
    // Releases the retained inner action.
    ~CCActionEase() override;

    // Returns an autoreleased ease around pAction, or null when pAction is null.
    static CCActionEase* create(CCActionInterval* pAction);
    // Retains pAction, releases any earlier inner action and takes pAction's duration. Returns
    // false only for null.
    bool initWithAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    // Covariant with CCFiniteTimeAction::reverse. Returns null when the inner action has no
    // reverse.
    CCActionInterval* reverse() override;
    // Returns the held inner action itself, with no extra retain for the caller.
    virtual CCActionInterval* getInnerAction();

protected:
    // Held with one retain. Stays null until initWithAction succeeds.
    CCActionInterval* m_pInner = nullptr;
};

class CCEaseRateAction : public CCActionEase {
public:
    void setRate(float rate) { m_fRate = rate; }
    float getRate() const { return m_fRate; }

protected:
    // Exponent for the power curves. It is 0 until create sets it.
    float m_fRate = 0.0f;
};

class CCEaseElastic : public CCActionEase {
public:
    void setPeriod(float period) { m_fPeriod = period; }
    float getPeriod() const { return m_fPeriod; }

protected:
    // Oscillation period in progress units. A zero value is replaced inside update.
    float m_fPeriod = 0.3f;
};

class CCEaseBounce : public CCActionEase {
public:
    // Maps 0..1 onto the bounce-out curve. It is not virtual, and all three bounce eases share it.
    float bounceTime(float time);
};

// Plain eases take no parameter. Base selects either CCActionEase or CCEaseBounce.
#define ENGINE_DECLARE_EASE(Name, Base)                                                                                \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        static Name* create(CCActionInterval* pAction);                                                                \
        CCObject* copyWithZone(CCZone* pZone) override;                                                                \
        void update(float time) override;                                                                              \
        CCActionInterval* reverse() override;                                                                          \
    };

// Rate eases, whose create takes the exponent stored in m_fRate.
#define ENGINE_DECLARE_RATE_EASE(Name)                                                                                 \
    class Name : public CCEaseRateAction {                                                                             \
    public:                                                                                                            \
        static Name* create(CCActionInterval* pAction, float fRate);                                                   \
        CCObject* copyWithZone(CCZone* pZone) override;                                                                \
        void update(float time) override;                                                                              \
        CCActionInterval* reverse() override;                                                                          \
    };

// Elastic eases, with a create that uses the default period and one that takes it explicitly.
#define ENGINE_DECLARE_ELASTIC_EASE(Name)                                                                              \
    class Name : public CCEaseElastic {                                                                                \
    public:                                                                                                            \
        static Name* create(CCActionInterval* pAction);                                                                \
        static Name* create(CCActionInterval* pAction, float fPeriod);                                                 \
        CCObject* copyWithZone(CCZone* pZone) override;                                                                \
        void update(float time) override;                                                                              \
        CCActionInterval* reverse() override;                                                                          \
    };

// Each line declares one concrete ease, and its matching definition macro in the source file must
// agree.
ENGINE_DECLARE_RATE_EASE(CCEaseIn)
ENGINE_DECLARE_RATE_EASE(CCEaseOut)
ENGINE_DECLARE_RATE_EASE(CCEaseInOut)
ENGINE_DECLARE_EASE(CCEaseExponentialIn, CCActionEase)
ENGINE_DECLARE_EASE(CCEaseExponentialOut, CCActionEase)
ENGINE_DECLARE_EASE(CCEaseExponentialInOut, CCActionEase)
ENGINE_DECLARE_EASE(CCEaseSineIn, CCActionEase)
ENGINE_DECLARE_EASE(CCEaseSineOut, CCActionEase)
ENGINE_DECLARE_EASE(CCEaseSineInOut, CCActionEase)
ENGINE_DECLARE_ELASTIC_EASE(CCEaseElasticIn)
ENGINE_DECLARE_ELASTIC_EASE(CCEaseElasticOut)
ENGINE_DECLARE_ELASTIC_EASE(CCEaseElasticInOut)
ENGINE_DECLARE_EASE(CCEaseBounceIn, CCEaseBounce)
ENGINE_DECLARE_EASE(CCEaseBounceOut, CCEaseBounce)
ENGINE_DECLARE_EASE(CCEaseBounceInOut, CCEaseBounce)
ENGINE_DECLARE_EASE(CCEaseBackIn, CCActionEase)
ENGINE_DECLARE_EASE(CCEaseBackOut, CCActionEase)
ENGINE_DECLARE_EASE(CCEaseBackInOut, CCActionEase)

#undef ENGINE_DECLARE_EASE
#undef ENGINE_DECLARE_RATE_EASE
#undef ENGINE_DECLARE_ELASTIC_EASE

} // namespace engine

#endif
