#include "CCBReader/CCNodeLoaderLibrary.h"

#include "CCBReader/CCBFileLoader.h"
#include "CCBReader/CCLayerLoader.h"
#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

CCNodeLoaderLibrary::~CCNodeLoaderLibrary()
{
    purge(true);
}

CCNodeLoaderLibrary* CCNodeLoaderLibrary::library()
{
    CCNodeLoaderLibrary* library = new CCNodeLoaderLibrary();
    library->autorelease();
    return library;
}

CCNodeLoaderLibrary* CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()
{
    static CCNodeLoaderLibrary* shared = [] {
        auto* library = new CCNodeLoaderLibrary();
        library->registerDefaultCCNodeLoaders();
        return library;
    }();
    return shared;
}

CCNodeLoaderLibrary* CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary()
{
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::library();
    library->registerDefaultCCNodeLoaders();
    return library;
}

void CCNodeLoaderLibrary::registerDefaultCCNodeLoaders()
{
    // In the order of the stock table; the loaders of the other stock kinds join their own places.
    registerCCNodeLoader("CCNode", CCNodeLoader::loader());
    registerCCNodeLoader("CCLayer", CCLayerLoader::loader());
    registerCCNodeLoader("CCBFile", CCBFileLoader::loader());
    registerCCNodeLoader("CCMenu", CCMenuLoader::loader());
}

void CCNodeLoaderLibrary::registerCCNodeLoader(const char* pClassName, CCNodeLoader* pCCNodeLoader)
{
    if (pClassName == nullptr || pCCNodeLoader == nullptr) {
        return;
    }
    auto inserted = m_nodeLoaders.emplace(pClassName, pCCNodeLoader);
    if (inserted.second) {
        pCCNodeLoader->retain();
    }
}

void CCNodeLoaderLibrary::unregisterCCNodeLoader(const char* pClassName)
{
    if (pClassName == nullptr) {
        return;
    }
    auto found = m_nodeLoaders.find(pClassName);
    if (found == m_nodeLoaders.end()) {
        return;
    }
    found->second->release();
    m_nodeLoaders.erase(found);
}

CCNodeLoader* CCNodeLoaderLibrary::getCCNodeLoader(const char* pClassName)
{
    if (pClassName == nullptr) {
        return nullptr;
    }
    auto found = m_nodeLoaders.find(pClassName);
    return found != m_nodeLoaders.end() ? found->second : nullptr;
}

void CCNodeLoaderLibrary::purge(bool pDelete)
{
    if (pDelete) {
        for (auto& entry : m_nodeLoaders) {
            entry.second->release();
        }
    }
    m_nodeLoaders.clear();
}

} // namespace extension
} // namespace engine
