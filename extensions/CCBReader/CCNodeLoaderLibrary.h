#ifndef EXTENSIONS_CCBREADER_CCNODELOADERLIBRARY_H
#define EXTENSIONS_CCBREADER_CCNODELOADERLIBRARY_H

#include "cocoa/CCObject.h"

#include <map>
#include <string>

namespace engine {
namespace extension {

class CCNodeLoader;

// Class names of layout files to the loaders that build their nodes. Main thread only.
class CCNodeLoaderLibrary : public CCObject {
public:
    CCNodeLoaderLibrary() = default;
    ~CCNodeLoaderLibrary() override;
    CCNodeLoaderLibrary(const CCNodeLoaderLibrary&) = delete;
    CCNodeLoaderLibrary& operator=(const CCNodeLoaderLibrary&) = delete;

    static CCNodeLoaderLibrary* library();
    // Made on first use with the stock loaders, and never released.
    static CCNodeLoaderLibrary* sharedCCNodeLoaderLibrary();
    static CCNodeLoaderLibrary* newDefaultCCNodeLoaderLibrary();

    void registerDefaultCCNodeLoaders();
    // The first registration of a name wins; a later one is not stored.
    void registerCCNodeLoader(const char* pClassName, CCNodeLoader* pCCNodeLoader);
    void unregisterCCNodeLoader(const char* pClassName);
    CCNodeLoader* getCCNodeLoader(const char* pClassName);
    // Empties the map; with true the loaders are released, else their references are left.
    void purge(bool pDelete);

private:
    std::map<std::string, CCNodeLoader*> m_nodeLoaders;
};

} // namespace extension
} // namespace engine

#endif
