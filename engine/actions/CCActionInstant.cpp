/*
 * Implements the instant actions, which finish in one step: step calls update(1.0f), and isDone
 * always returns true. CCShow and CCHide set the target node's visibility and reverse into each
 * other. The callback actions call a member function on a retained selector target; CCCallFuncN
 * also passes the node, and CCCallFuncND passes the node plus a user pointer. Copies go through
 * actionCopyTarget, so each subclass's copyWithZone chains to its base with the same object. The
 * temporary zone created for a top-level copy is deleted once the chain returns.
 */
#include "actions/CCActionInstant.h"

#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"

namespace engine {

namespace {

template <typename T>
T* createAutoreleased()
{
    // The object lives until the pool drains unless someone retains it.
    T* pRet = new T();
    pRet->autorelease();
    return pRet;
}

// Out of line: GCC 12 warns falsely about the bound call inside the classes with two bases.
template <typename Selector, typename... Args>
void invoke(CCObject* target, Selector selector, Args... args)
{
    (target->*selector)(args...);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CCActionInstant

CCObject* CCActionInstant::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    CCActionInstant* pCopy = actionCopyTarget<CCActionInstant>(pZone, pNewZone);
    // Resolves to CCAction::copyWithZone, which writes the tag into pCopy through the zone.
    CCFiniteTimeAction::copyWithZone(pZone);
    // pNewZone is null when the caller supplied the zone, so only a zone made here gets deleted.
    delete pNewZone;
    return pCopy;
}

bool CCActionInstant::isDone()
{
    return true;
}

void CCActionInstant::step(float dt)
{
    CC_UNUSED_PARAM(dt);
    // Whatever dt is, the whole effect fires at once.
    update(1.0f);
}

void CCActionInstant::update(float time)
{
    CC_UNUSED_PARAM(time);
}

CCFiniteTimeAction* CCActionInstant::reverse()
{
    // An instant action with no opposite reverses into an autoreleased copy of itself.
    return static_cast<CCFiniteTimeAction*>(copy()->autorelease());
}

// ---------------------------------------------------------------------------------------------
// CCShow, CCHide

CCShow* CCShow::create()
{
    return createAutoreleased<CCShow>();
}

void CCShow::update(float time)
{
    CC_UNUSED_PARAM(time);
    // m_pTarget is set by startWithTarget and cleared by stop, so this must run between the two.
    m_pTarget->setVisible(true);
}

CCFiniteTimeAction* CCShow::reverse()
{
    // Returns a new CCHide, not a copy, so the tag does not carry over.
    return CCHide::create();
}

CCObject* CCShow::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    CCShow* pCopy = actionCopyTarget<CCShow>(pZone, pNewZone);
    // Chains through CCActionInstant so the tag reaches pCopy.
    CCActionInstant::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

CCHide* CCHide::create()
{
    return createAutoreleased<CCHide>();
}

void CCHide::update(float time)
{
    CC_UNUSED_PARAM(time);
    m_pTarget->setVisible(false);
}

CCFiniteTimeAction* CCHide::reverse()
{
    return CCShow::create();
}

CCObject* CCHide::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    CCHide* pCopy = actionCopyTarget<CCHide>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

// ---------------------------------------------------------------------------------------------
// CCCallFunc

CCCallFunc::CCCallFunc()
    : m_pSelectorTarget(nullptr), m_pCallFunc(nullptr), m_pCallFuncN(nullptr), m_pCallFuncND(nullptr)
{}

CCCallFunc::~CCCallFunc()
{
    // Releases the selector target retained in setTargetCallback.
    CC_SAFE_RELEASE(m_pSelectorTarget);
}

CCCallFunc* CCCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector)
{
    auto* pRet = new CCCallFunc();
    if (!pRet->initWithTarget(pSelectorTarget)) {
        delete pRet;
        return nullptr;
    }
    // The selector is stored after init, outside initWithTarget.
    pRet->m_pCallFunc = selector;
    pRet->autorelease();
    return pRet;
}

bool CCCallFunc::initWithTarget(CCObject* pSelectorTarget)
{
    setTargetCallback(pSelectorTarget);
    return true;
}

void CCCallFunc::setTargetCallback(CCObject* pSel)
{
    // Setting the same target again does nothing. A new target is retained before the old one is
    // released.
    if (pSel != m_pSelectorTarget) {
        CC_SAFE_RETAIN(pSel);
        CC_SAFE_RELEASE(m_pSelectorTarget);
        m_pSelectorTarget = pSel;
    }
}

void CCCallFunc::update(float time)
{
    CC_UNUSED_PARAM(time);
    // Subclasses change what fires by overriding execute, not update.
    execute();
}

void CCCallFunc::execute()
{
    // A callback without a target would be a call through null.
    if (m_pCallFunc != nullptr && m_pSelectorTarget != nullptr) {
        (m_pSelectorTarget->*m_pCallFunc)();
    }
}

CCObject* CCCallFunc::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    CCCallFunc* pCopy = actionCopyTarget<CCCallFunc>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    // Re-initialising retains the same selector target, so the original and the copy share it.
    pCopy->initWithTarget(m_pSelectorTarget);
    pCopy->m_pCallFunc = m_pCallFunc;
    delete pNewZone;
    return pCopy;
}

// ---------------------------------------------------------------------------------------------
// CCCallFuncN

CCCallFuncN* CCCallFuncN::create(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    auto* pRet = new CCCallFuncN();
    if (!pRet->initWithTarget(pSelectorTarget, selector)) {
        delete pRet;
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

unsigned int CCCallFuncN::getClassTypeInfo()
{
    // Reports the type hash of CCCallFunc instead of its own.
    return ccTypeInfoHash<CCCallFunc>();
}

bool CCCallFuncN::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    // The base retains the selector target; the selector is stored only after that succeeds.
    if (CCCallFunc::initWithTarget(pSelectorTarget)) {
        m_pCallFuncN = selector;
        return true;
    }
    return false;
}

void CCCallFuncN::execute()
{
    if (m_pCallFuncN != nullptr && m_pSelectorTarget != nullptr) {
        // Passes m_pTarget, the node the action runs on, which is null after stop.
        invoke(m_pSelectorTarget, m_pCallFuncN, m_pTarget);
    }
}

CCObject* CCCallFuncN::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    CCCallFuncN* pCopy = actionCopyTarget<CCCallFuncN>(pZone, pNewZone);
    CCCallFunc::copyWithZone(pZone);
    pCopy->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    delete pNewZone;
    return pCopy;
}

// ---------------------------------------------------------------------------------------------
// CCCallFuncND

CCCallFuncND::CCCallFuncND() : m_pData(nullptr) {}

CCCallFuncND* CCCallFuncND::create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    auto* pRet = new CCCallFuncND();
    if (!pRet->initWithTarget(pSelectorTarget, selector, d)) {
        delete pRet;
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

bool CCCallFuncND::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    if (CCCallFunc::initWithTarget(pSelectorTarget)) {
        // The data pointer is stored as given; the action neither copies nor frees it.
        m_pData = d;
        m_pCallFuncND = selector;
        return true;
    }
    return false;
}

void CCCallFuncND::execute()
{
    if (m_pCallFuncND != nullptr && m_pSelectorTarget != nullptr) {
        invoke(m_pSelectorTarget, m_pCallFuncND, m_pTarget, m_pData);
    }
}

CCObject* CCCallFuncND::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    CCCallFuncND* pCopy = actionCopyTarget<CCCallFuncND>(pZone, pNewZone);
    CCCallFunc::copyWithZone(pZone);
    // The copy receives the same data pointer as the original.
    pCopy->initWithTarget(m_pSelectorTarget, m_pCallFuncND, m_pData);
    delete pNewZone;
    return pCopy;
}

} // namespace engine
