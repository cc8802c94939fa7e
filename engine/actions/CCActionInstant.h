#ifndef ENGINE_ACTIONS_CCACTIONINSTANT_H
#define ENGINE_ACTIONS_CCACTIONINSTANT_H

#include "actions/CCAction.h"
#include "ccTypeInfo.h"

namespace engine {

// Takes effect in its one step and is done at once.
class CCActionInstant : public CCFiniteTimeAction {
public:
    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    void step(float dt) override;
    void update(float time) override;
    // An autoreleased copy: an instant action is its own reverse unless its class says otherwise.
    CCFiniteTimeAction* reverse() override;
};

class CCShow : public CCActionInstant {
public:
    static CCShow* create();

    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

class CCHide : public CCActionInstant {
public:
    static CCHide* create();

    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Calls a member function of its selector target on every update. The target is retained for
// the action's whole life, also after the action stopped.
class CCCallFunc : public CCActionInstant {
public:
    CCCallFunc();
    ~CCCallFunc() override;

    static CCCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);

    virtual bool initWithTarget(CCObject* pSelectorTarget);
    virtual void execute();

    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;

    CCObject* getTargetCallback() { return m_pSelectorTarget; }
    void setTargetCallback(CCObject* pSel);

protected:
    CCObject* m_pSelectorTarget;
    // One of the three is set, by class.
    SEL_CallFunc m_pCallFunc;
    SEL_CallFuncN m_pCallFuncN;
    SEL_CallFuncND m_pCallFuncND;
};

// Calls its selector with the node that runs the action.
class CCCallFuncN : public CCCallFunc, public TypeInfo {
public:
    static CCCallFuncN* create(CCObject* pSelectorTarget, SEL_CallFuncN selector);

    // Both call-function kinds with a node answer the id of CCCallFunc's own type name.
    unsigned int getClassTypeInfo() override;

    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    using CCCallFunc::initWithTarget;

    void execute() override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Calls its selector with the node and a data pointer that it does not own.
class CCCallFuncND : public CCCallFuncN {
public:
    CCCallFuncND();

    static CCCallFuncND* create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);

    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);
    using CCCallFuncN::initWithTarget;

    void execute() override;
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    void* m_pData;
};

} // namespace engine

#endif
