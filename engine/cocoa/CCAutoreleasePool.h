#ifndef ENGINE_COCOA_CCAUTORELEASEPOOL_H
#define ENGINE_COCOA_CCAUTORELEASEPOOL_H

#include "cocoa/CCArray.h"

namespace engine {

// Holds objects until cleared; the same object may sit in it once per autorelease call.
// Main thread only.
class CCAutoreleasePool : public CCObject {
    CCArray* m_pManagedObjectArray;

public:
    CCAutoreleasePool();
    ~CCAutoreleasePool() override;

    void addObject(CCObject* pObject);
    void removeObject(CCObject* pObject);
    void clear();

    // For tests and diagnostics: entries held right now.
    unsigned int count() const { return m_pManagedObjectArray->count(); }
};

class CCPoolManager {
    CCArray* m_pReleasePoolStack;
    CCAutoreleasePool* m_pCurReleasePool;

    CCAutoreleasePool* getCurReleasePool();

public:
    CCPoolManager();
    ~CCPoolManager();

    static CCPoolManager* sharedPoolManager();
    static void purgePoolManager();

    void finalize();
    void push();
    void pop();

    void removeObject(CCObject* pObject);
    void addObject(CCObject* pObject);

    // The pool on top, or null before the first push.
    CCAutoreleasePool* currentPool() const { return m_pCurReleasePool; }
    unsigned int poolCount() const { return m_pReleasePoolStack->count(); }

    friend class CCAutoreleasePool;
};

} // namespace engine

#endif
