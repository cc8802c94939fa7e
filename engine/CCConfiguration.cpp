#include "CCConfiguration.h"

#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

#include <cstring>

namespace engine {

CCConfiguration* CCConfiguration::s_gSharedConfiguration = nullptr;

const char* engineVersion()
{
    return ENGINE_VERSION_TEXT;
}

CCConfiguration::CCConfiguration()
    : m_nMaxTextureSize(0), m_bSupportsPVRTC(false), m_bSupportsNPOT(false), m_bSupportsBGRA8888(false),
      m_bSupportsDiscardFramebuffer(false), m_bSupportsShareableVAO(false), m_nMaxSamplesAllowed(0),
      m_nMaxTextureUnits(0), m_pGlExtensions(nullptr), m_pValueDict(nullptr)
{
}

CCConfiguration::~CCConfiguration()
{
    CC_SAFE_RELEASE(m_pValueDict);
}

CCConfiguration* CCConfiguration::sharedConfiguration()
{
    if (s_gSharedConfiguration == nullptr) {
        s_gSharedConfiguration = new CCConfiguration();
        s_gSharedConfiguration->init();
    }
    return s_gSharedConfiguration;
}

void CCConfiguration::purgeConfiguration()
{
    CC_SAFE_RELEASE_NULL(s_gSharedConfiguration);
}

bool CCConfiguration::init()
{
    CCDictionary* values = CCDictionary::create();
    values->retain();
    CC_SAFE_RELEASE(m_pValueDict);
    m_pValueDict = values;

    m_pValueDict->setObject(CCString::create(engineVersion()), "engine.version");
    m_pValueDict->setObject(CCBool::create(false), "engine.compiled_with_profiler");
    m_pValueDict->setObject(CCBool::create(true), "engine.compiled_with_gl_state_cache");
    return true;
}

bool CCConfiguration::checkForGLExtension(const std::string& searchName) const
{
    return m_pGlExtensions != nullptr && std::strstr(m_pGlExtensions, searchName.c_str()) != nullptr;
}

const char* CCConfiguration::getCString(const char* key, const char* defaultValue)
{
    CCObject* ret = m_pValueDict->objectForKey(key);
    if (auto* str = dynamic_cast<CCString*>(ret)) {
        return str->getCString();
    }
    return defaultValue;
}

bool CCConfiguration::getBool(const char* key, bool defaultValue)
{
    CCObject* ret = m_pValueDict->objectForKey(key);
    if (auto* boolObj = dynamic_cast<CCBool*>(ret)) {
        return boolObj->getValue();
    }
    if (auto* str = dynamic_cast<CCString*>(ret)) {
        return str->boolValue();
    }
    return defaultValue;
}

double CCConfiguration::getNumber(const char* key, double defaultValue)
{
    CCObject* ret = m_pValueDict->objectForKey(key);
    if (auto* doubleObj = dynamic_cast<CCDouble*>(ret)) {
        return doubleObj->getValue();
    }
    if (auto* intObj = dynamic_cast<CCInteger*>(ret)) {
        return intObj->getValue();
    }
    if (auto* str = dynamic_cast<CCString*>(ret)) {
        return str->doubleValue();
    }
    // A CCFloat is not read: it gives the default.
    return defaultValue;
}

} // namespace engine
