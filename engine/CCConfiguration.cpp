/*
 * Holds one lazily created configuration whose dictionary starts with the engine's build facts and
 * gains the GL's strings, limits and extension flags once gatherGPUInfo runs with a GL context
 * current. Each capability is kept twice: in a typed field for the getters, and in the dictionary
 * under a "gl.*" key for the typed lookups and for listing. The typed lookups check the stored
 * object's kind at run time and fall back to the caller's default when the key is missing or the
 * kind does not fit. purgeConfiguration drops the instance, so the next sharedConfiguration builds
 * a fresh one without GPU facts.
 */
#include "CCConfiguration.h"

#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "cocoa/CCDataVisitor.h"
#include "platform/CCGL.h"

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
{}

CCConfiguration::~CCConfiguration()
{
    CC_SAFE_RELEASE(m_pValueDict);
}

CCConfiguration* CCConfiguration::sharedConfiguration()
{
    // Created on first use with init run at once, so the dictionary exists before any lookup; the
    // GPU facts stay absent until gatherGPUInfo.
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
    // Calling init again replaces the dictionary, and any values gatherGPUInfo stored go with the
    // old one.
    CC_SAFE_RELEASE(m_pValueDict);
    m_pValueDict = values;

    m_pValueDict->setObject(CCString::create(engineVersion()), "engine.version");
    m_pValueDict->setObject(CCBool::create(false), "engine.compiled_with_profiler");
    m_pValueDict->setObject(CCBool::create(true), "engine.compiled_with_gl_state_cache");
    return true;
}

void CCConfiguration::gatherGPUInfo()
{
    // glGetString returns null on error; the lambda turns that into an empty string so
    // CCString::create always gets text.
    const auto glString = [](GLenum name) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        return text != nullptr ? text : "";
    };
    m_pValueDict->setObject(CCString::create(glString(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(CCString::create(glString(GL_RENDERER)), "gl.renderer");
    m_pValueDict->setObject(CCString::create(glString(GL_VERSION)), "gl.version");

    // Only the pointer is kept; checkForGLExtension searches that text in place.
    m_pGlExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    m_pValueDict->setObject(CCInteger::create(m_nMaxTextureSize), "gl.max_texture_size");

    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &m_nMaxTextureUnits);
    m_pValueDict->setObject(CCInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");

    // Plain ES 2 has no sample limit to ask for: only a multisample extension answers it.
    m_nMaxSamplesAllowed = 0;
    // strstr matches substrings, so these short names match an extension under any vendor prefix.
    if (checkForGLExtension("framebuffer_multisample") || checkForGLExtension("multisampled_render_to_texture")) {
        glGetIntegerv(GL_MAX_SAMPLES_EXT, &m_nMaxSamplesAllowed);
    }
    m_pValueDict->setObject(CCInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(CCBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");

    // NPOT support is set without asking the GL.
    m_bSupportsNPOT = true;
    m_pValueDict->setObject(CCBool::create(m_bSupportsNPOT), "gl.supports_NPOT");

    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(CCBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");

    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(CCBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");

    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    m_pValueDict->setObject(CCBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

void CCConfiguration::dumpInfo()
{
    // Rendered and dropped: nothing is written.
    CCPrettyPrinter visitor(0);
    m_pValueDict->acceptVisitor(visitor);
    (void)visitor.getResult();
}

CCDictionary* CCConfiguration::getValues() const
{
    return m_pValueDict;
}

bool CCConfiguration::checkForGLExtension(const std::string& searchName) const
{
    // A plain substring search: a name that is part of a longer extension name also counts as
    // found.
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
    // A string value is read through CCString::boolValue, so text can stand in for a bool.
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
    // An integer is widened to double, e.g. 2048 gives 2048.0.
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
