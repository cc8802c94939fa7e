/*
 * Implements the base object with a reference count. Each object gets a fresh ID and starts with
 * one reference, autorelease hands it to the pool manager, and the destructor detaches it from the
 * autorelease pool and the script engine when needed.
 */
#include "cocoa/CCObject.h"

#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDataVisitor.h"
#include "script_support/CCScriptSupport.h"

namespace engine {

namespace {
std::atomic<unsigned int> s_uObjectCount{0};
}

CCObject* CCCopying::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    return nullptr;
}

// IDs come from fetch_add, which returns the previous count, hence the +1; relaxed order is enough
// because only uniqueness matters. The count starts at 1 because the creator holds the first
// reference.
CCObject::CCObject()
    : m_uID(s_uObjectCount.fetch_add(1, std::memory_order_relaxed) + 1), m_nLuaID(0), m_uReference(1),
      m_uAutoReleaseCount(0)
{}

CCObject::~CCObject()
{
    // An object deleted directly while the current pool holds it leaves that pool first.
    if (m_uAutoReleaseCount > 0) {
        CCPoolManager::sharedPoolManager()->removeObject(this);
    }

    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    // An object with a script handle is reported to any engine; one without a handle is reported
    // only to a JavaScript engine.
    if (m_nLuaID != 0) {
        if (engine != nullptr) {
            engine->removeScriptObjectByCCObject(this);
        }
    } else if (engine != nullptr && engine->getScriptType() == kScriptTypeJavascript) {
        engine->removeScriptObjectByCCObject(this);
    }
}

CCObject* CCObject::copy()
{
    return copyWithZone(nullptr);
}

CCObject* CCObject::autorelease()
{
    // Returns this so that create functions can chain the call.
    CCPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

bool CCObject::isSingleReference() const
{
    // An acquire load: a count read while other threads retain or release may already be out of
    // date.
    return m_uReference.load(std::memory_order_acquire) == 1;
}

unsigned int CCObject::retainCount() const
{
    return m_uReference.load(std::memory_order_acquire);
}

bool CCObject::isEqual(const CCObject* pObject)
{
    // Identity comparison; subclasses may override it to compare values.
    return this == pObject;
}

void CCObject::acceptVisitor(CCDataVisitor& visitor)
{
    // The fallback for types that have no visit overload of their own.
    visitor.visitObject(this);
}

} // namespace engine
