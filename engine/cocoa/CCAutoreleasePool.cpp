/*
 * Implements deferred release: an autoreleased object is appended to the current pool, which takes
 * over the caller's reference, and clearing the pool drops all its entries at once. The pool
 * manager is a lazily created singleton that keeps a stack of pools. Adding with no current pool
 * pushes one first, and pop clears the top pool but never removes the bottom one.
 */
#include "cocoa/CCAutoreleasePool.h"

namespace engine {

namespace {
CCPoolManager* s_pPoolManager = nullptr;
}

CCAutoreleasePool::CCAutoreleasePool() : m_pManagedObjectArray(new CCArray())
{
    m_pManagedObjectArray->initWithCapacity(1);
}

CCAutoreleasePool::~CCAutoreleasePool()
{
    CC_SAFE_DELETE(m_pManagedObjectArray);
}

void CCAutoreleasePool::addObject(CCObject* pObject)
{
    m_pManagedObjectArray->addObject(pObject);
    // The count records how many entries this object has in the pool, so removeObject knows how
    // many to take out.
    ++pObject->m_uAutoReleaseCount;
    // The caller's reference now belongs to the pool.
    pObject->release();
}

void CCAutoreleasePool::removeObject(CCObject* pObject)
{
    // Removes one entry per recorded autorelease, without a release, since each reference already
    // belongs to the pool.
    for (unsigned int i = 0; i < pObject->m_uAutoReleaseCount; ++i) {
        m_pManagedObjectArray->removeObject(pObject, false);
    }
}

void CCAutoreleasePool::clear()
{
    if (m_pManagedObjectArray->count() == 0) {
        return;
    }
    // Lower the counts first, so an object destroyed below does not try to leave this pool.
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH_REVERSE(m_pManagedObjectArray, pObj)
    {
        --pObj->m_uAutoReleaseCount;
    }
    // The entries leave the array only after every count has been lowered.
    m_pManagedObjectArray->removeAllObjects();
}

CCPoolManager* CCPoolManager::sharedPoolManager()
{
    if (s_pPoolManager == nullptr) {
        s_pPoolManager = new CCPoolManager();
    }
    return s_pPoolManager;
}

void CCPoolManager::purgePoolManager()
{
    CC_SAFE_DELETE(s_pPoolManager);
}

CCPoolManager::CCPoolManager() : m_pReleasePoolStack(new CCArray()), m_pCurReleasePool(nullptr)
{
    m_pReleasePoolStack->initWithCapacity(1);
}

CCPoolManager::~CCPoolManager()
{
    finalize();
    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0) {
        // pop never removes the bottom pool, so it is removed here, before the stack itself is
        // deleted.
        m_pReleasePoolStack->removeObjectAtIndex(0);
    }
    CC_SAFE_DELETE(m_pReleasePoolStack);
}

void CCPoolManager::finalize()
{
    if (m_pReleasePoolStack->count() > 0) {
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(m_pReleasePoolStack, pObj)
        {
            static_cast<CCAutoreleasePool*>(pObj)->clear();
        }
    }
}

void CCPoolManager::push()
{
    // The stack keeps the new pool alive, so its creation reference is dropped.
    CCAutoreleasePool* pPool = new CCAutoreleasePool();
    m_pCurReleasePool = pPool;
    m_pReleasePoolStack->addObject(pPool);
    pPool->release();
}

void CCPoolManager::pop()
{
    if (m_pCurReleasePool == nullptr) {
        return;
    }
    unsigned int nCount = m_pReleasePoolStack->count();
    // Cleared before any removal, so its entries go even when it is the last pool left.
    m_pCurReleasePool->clear();
    if (nCount > 1) {
        m_pReleasePoolStack->removeObjectAtIndex(nCount - 1);
        // The pool below becomes current: with 3 pools, index 2 is removed and index 1 takes over.
        m_pCurReleasePool = static_cast<CCAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(nCount - 2));
    }
}

void CCPoolManager::removeObject(CCObject* pObject)
{
    CCAssert(m_pCurReleasePool, "current auto release pool should not be null");
    m_pCurReleasePool->removeObject(pObject);
}

void CCPoolManager::addObject(CCObject* pObject)
{
    // The first add pushes a pool if none exists yet.
    getCurReleasePool()->addObject(pObject);
}

CCAutoreleasePool* CCPoolManager::getCurReleasePool()
{
    if (m_pCurReleasePool == nullptr) {
        push();
    }
    CCAssert(m_pCurReleasePool, "current auto release pool should not be null");
    return m_pCurReleasePool;
}

} // namespace engine
