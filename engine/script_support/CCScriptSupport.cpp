#include "script_support/CCScriptSupport.h"

namespace engine {

CCScriptEngineManager* CCScriptEngineManager::sharedManager()
{
    // Created on first use and never destroyed.
    static CCScriptEngineManager* s_pSharedScriptEngineManager = new CCScriptEngineManager();
    return s_pSharedScriptEngineManager;
}

} // namespace engine
