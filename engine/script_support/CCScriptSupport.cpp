/*
 * Ties script-side handler ids to engine objects and, when an entry is destroyed, hands its id
 * back to whatever script engine the shared manager holds. Each entry takes the next number from a
 * file-level counter as its entry id. The touch entry adds its registration settings through a
 * private init that only create calls, and create returns the entry autoreleased.
 */
#include "script_support/CCScriptSupport.h"

namespace engine {

namespace {
// Main thread only, as every script hook.
int s_newEntryId = 0;

// Asks the engine to drop the id and then clears it, so a second call on the same id does nothing.
void removeScriptHandler(int& nHandler)
{
    if (nHandler != 0) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
            engine->removeScriptHandler(nHandler);
        }
        nHandler = 0;
    }
}
} // namespace

CCScriptHandlerEntry::CCScriptHandlerEntry(int nHandler) : m_nHandler(nHandler), m_nEntryId(++s_newEntryId) {}

CCScriptHandlerEntry::~CCScriptHandlerEntry()
{
    removeScriptHandler(m_nHandler);
}

CCTouchScriptHandlerEntry::CCTouchScriptHandlerEntry(int nHandler)
    : CCScriptHandlerEntry(nHandler), m_bIsMultiTouches(false), m_nPriority(0), m_bSwallowsTouches(false)
{}

// Runs before the base destructor and clears m_nHandler, so the base destructor's own call finds 0
// and removes nothing a second time.
CCTouchScriptHandlerEntry::~CCTouchScriptHandlerEntry()
{
    removeScriptHandler(m_nHandler);
}

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int nHandler, bool bIsMultiTouches, int nPriority,
                                                             bool bSwallowsTouches)
{
    CCTouchScriptHandlerEntry* entry = new CCTouchScriptHandlerEntry(nHandler);
    entry->init(bIsMultiTouches, nPriority, bSwallowsTouches);
    entry->autorelease();
    return entry;
}

bool CCTouchScriptHandlerEntry::init(bool bIsMultiTouches, int nPriority, bool bSwallowsTouches)
{
    m_bIsMultiTouches = bIsMultiTouches;
    m_nPriority = nPriority;
    m_bSwallowsTouches = bSwallowsTouches;
    return true;
}

CCScriptEngineManager* CCScriptEngineManager::sharedManager()
{
    // Created on first use and never destroyed.
    static CCScriptEngineManager* s_pSharedScriptEngineManager = new CCScriptEngineManager();
    return s_pSharedScriptEngineManager;
}

} // namespace engine
