#ifndef ENGINE_CCCONFIGURATION_H
#define ENGINE_CCCONFIGURATION_H

#include "cocoa/CCObject.h"

#include <string>

namespace engine {

class CCDictionary;

// The engine version text, also stored under "engine.version".
const char* engineVersion();

// What the GL can do, and a store of named configuration values. The capabilities read as
// false or zero until the GPU facts are gathered.
class CCConfiguration : public CCObject {
public:
    static CCConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    ~CCConfiguration() override;

    // Creates the value store with the engine's build facts.
    bool init();

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }

    // Reads the GL's strings, limits and extensions into the fields and the "gl.*" keys.
    // Needs a current GL context.
    void gatherGPUInfo();
    // Renders the values with the pretty printer and discards the text.
    void dumpInfo();
    // The values dictionary (tools list it).
    CCDictionary* getValues() const;

    // False while no extension string was recorded.
    bool checkForGLExtension(const std::string& searchName) const;

    // Typed lookups: a missing key or a value of another kind gives the default.
    const char* getCString(const char* key, const char* defaultValue = nullptr);
    bool getBool(const char* key, bool defaultValue = false);
    double getNumber(const char* key, double defaultValue = 0.0);

private:
    CCConfiguration();

    // Tests set values that the engine itself never sets.
    friend struct ConfigurationTestAccess;

    int m_nMaxTextureSize;
    bool m_bSupportsPVRTC;
    bool m_bSupportsNPOT;
    bool m_bSupportsBGRA8888;
    bool m_bSupportsDiscardFramebuffer;
    bool m_bSupportsShareableVAO;
    int m_nMaxSamplesAllowed;
    int m_nMaxTextureUnits;
    const char* m_pGlExtensions;
    CCDictionary* m_pValueDict;

    static CCConfiguration* s_gSharedConfiguration;
};

} // namespace engine

#endif
