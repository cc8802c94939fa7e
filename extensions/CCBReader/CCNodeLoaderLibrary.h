#ifndef EXTENSIONS_CCBREADER_CCNODELOADERLIBRARY_H
#define EXTENSIONS_CCBREADER_CCNODELOADERLIBRARY_H

#include "cocoa/CCObject.h"

#include <map>
#include <string>
#include <vector>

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
    // The class names held, in the order they were registered.
    const std::vector<std::string>& getClassNamesInRegistrationOrder() const { return m_registrationOrder; }

private:
    std::map<std::string, CCNodeLoader*> m_nodeLoaders;
    std::vector<std::string> m_registrationOrder;
};

} // namespace extension
} // namespace engine

#endif
