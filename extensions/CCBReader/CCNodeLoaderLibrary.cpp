/*
 * Keeps a map from layout class names to the loaders that build their nodes, plus a list of those
 * names in the order they were registered. registerCCNodeLoader retains a loader only when its
 * name is new, while unregisterCCNodeLoader and purge(true) release it, so each stored entry holds
 * one reference. The destructor purges with release. library() returns an autoreleased empty map,
 * newDefaultCCNodeLoaderLibrary fills one with the stock loaders, and the shared instance is built
 * once and kept.
 */
#include "CCBReader/CCNodeLoaderLibrary.h"

#include "CCBReader/CCBFileLoader.h"
#include "CCBReader/CCControlLoader.h"
#include "CCBReader/CCLabelBMFontLoader.h"
#include "CCBReader/CCLabelTTFLoader.h"
#include "CCBReader/CCLayerColorLoader.h"
#include "CCBReader/CCLayerLoader.h"
#include "CCBReader/CCMenuItemLoader.h"
#include "CCBReader/CCNodeLoader.h"
#include "CCBReader/CCParticleSystemQuadLoader.h"
#include "CCBReader/CCScale9SpriteLoader.h"
#include "CCBReader/CCScrollViewLoader.h"
#include "CCBReader/CCSpriteLoader.h"

#include <algorithm>

namespace engine {
namespace extension {

CCNodeLoaderLibrary::~CCNodeLoaderLibrary()
{
    // Releases each stored loader once, matching the single retain taken when its name was first
    // registered.
    purge(true);
}

CCNodeLoaderLibrary* CCNodeLoaderLibrary::library()
{
    CCNodeLoaderLibrary* library = new CCNodeLoaderLibrary();
    // Returned autoreleased; unlike the shared instance, the caller must retain it to keep it.
    library->autorelease();
    return library;
}

CCNodeLoaderLibrary* CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()
{
    // A function-local static is initialised once even under concurrent first calls, so the stock
    // loaders are registered only on the first call.
    static CCNodeLoaderLibrary* shared = [] {
        auto* library = new CCNodeLoaderLibrary();
        library->registerDefaultCCNodeLoaders();
        return library;
    }();
    return shared;
}

CCNodeLoaderLibrary* CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary()
{
    // Built through library(), so despite the name the result is autoreleased and not owned by the
    // caller.
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::library();
    library->registerDefaultCCNodeLoaders();
    return library;
}

void CCNodeLoaderLibrary::registerDefaultCCNodeLoaders()
{
    // The library's retain keeps each fresh loader alive. A name already present keeps its earlier
    // loader, so a second call adds nothing.
    registerCCNodeLoader("CCNode", CCNodeLoader::loader());
    registerCCNodeLoader("CCLayer", CCLayerLoader::loader());
    registerCCNodeLoader("CCLayerColor", CCLayerColorLoader::loader());
    registerCCNodeLoader("CCLayerGradient", CCLayerGradientLoader::loader());
    registerCCNodeLoader("CCSprite", CCSpriteLoader::loader());
    registerCCNodeLoader("CCLabelBMFont", CCLabelBMFontLoader::loader());
    registerCCNodeLoader("CCLabelTTF", CCLabelTTFLoader::loader());
    registerCCNodeLoader("CCScale9Sprite", CCScale9SpriteLoader::loader());
    registerCCNodeLoader("CCScrollView", CCScrollViewLoader::loader());
    registerCCNodeLoader("CCBFile", CCBFileLoader::loader());
    registerCCNodeLoader("CCMenu", CCMenuLoader::loader());
    registerCCNodeLoader("CCMenuItemImage", CCMenuItemImageLoader::loader());
    registerCCNodeLoader("CCControlButton", CCControlButtonLoader::loader());
    registerCCNodeLoader("CCParticleSystemQuad", CCParticleSystemQuadLoader::loader());
}

void CCNodeLoaderLibrary::registerCCNodeLoader(const char* pClassName, CCNodeLoader* pCCNodeLoader)
{
    if (pClassName == nullptr || pCCNodeLoader == nullptr) {
        return;
    }
    // emplace never overwrites. Registering "CCSprite" twice leaves inserted.second false the
    // second time, so the new loader is neither retained nor listed.
    auto inserted = m_nodeLoaders.emplace(pClassName, pCCNodeLoader);
    if (inserted.second) {
        pCCNodeLoader->retain();
        // Names are appended only when the map gains a key, so the list and the map always hold
        // the same names.
        m_registrationOrder.emplace_back(pClassName);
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
    // The release comes before the erase because the iterator must still point at the entry to
    // reach the loader.
    found->second->release();
    m_nodeLoaders.erase(found);
    // find always succeeds here: every map key was appended on insertion and is removed together
    // with its map entry.
    m_registrationOrder.erase(std::find(m_registrationOrder.begin(), m_registrationOrder.end(), pClassName));
}

CCNodeLoader* CCNodeLoaderLibrary::getCCNodeLoader(const char* pClassName)
{
    if (pClassName == nullptr) {
        return nullptr;
    }
    auto found = m_nodeLoaders.find(pClassName);
    // An unknown name gives null, the same as a null name.
    return found != m_nodeLoaders.end() ? found->second : nullptr;
}

void CCNodeLoaderLibrary::purge(bool pDelete)
{
    // With false, the loaders keep the references this library took, and nothing here will release
    // them afterwards.
    if (pDelete) {
        for (auto& entry : m_nodeLoaders) {
            entry.second->release();
        }
    }
    m_nodeLoaders.clear();
    // Cleared with the map so the invariant that both hold the same names survives the purge.
    m_registrationOrder.clear();
}

} // namespace extension
} // namespace engine
