/*
 * Builds the engine's nine built-in GL programs and keeps them in a dictionary keyed by
 * shader-name strings. The first sharedShaderCache() call creates the cache, and init compiles
 * every program from kBuiltinPrograms, so a GL context must be current by then. loadDefaultShader
 * takes each program through init, attribute binding, link and uniform lookup in that fixed order.
 * Callers fetch programs by key and may add their own with addProgram.
 */
#include "shaders/CCShaderCache.h"

#include "cocoa/CCDictionary.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "shaders/ccShaders.h"

namespace engine {

namespace {

CCShaderCache* s_pSharedShaderCache = nullptr;

// Build indexes; kBuiltinPrograms is laid out in this order, and kCCShaderType_MAX sizes it at
// nine.
enum {
    kCCShaderType_PositionTextureColor,
    kCCShaderType_PositionTextureColorAlphaTest,
    kCCShaderType_PositionColor,
    kCCShaderType_PositionTexture,
    kCCShaderType_PositionTexture_uColor,
    kCCShaderType_PositionTextureA8Color,
    kCCShaderType_Position_uColor,
    kCCShaderType_PositionLengthTexureColor,
    kCCShaderType_ControlSwitch,
    kCCShaderType_MAX,
};

struct AttributeBinding {
    const char* name;
    unsigned int slot;
};

// vertex and fragment point at the source pointers and are read only when a program is built.
// Attribute entries left as {} are value-initialised with a null name, and loadDefaultShader skips
// them.
struct BuiltinProgram {
    const char* key;
    const char* const* vertex;
    const char* const* fragment;
    AttributeBinding attributes[3];
};

// By build index. The lower-case "a_texcoord" of index 7 is what its vertex stage declares.
const BuiltinProgram kBuiltinPrograms[kCCShaderType_MAX] = {
    {kCCShader_PositionTextureColor,
     &ccPositionTextureColor_vert,
     &ccPositionTextureColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}}},
    {kCCShader_PositionTextureColorAlphaTest,
     &ccPositionTextureColor_vert,
     &ccPositionTextureColorAlphaTest_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}}},
    {kCCShader_PositionColor,
     &ccPositionColor_vert,
     &ccPositionColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {kCCAttributeNameColor, kCCVertexAttrib_Color}, {}}},
    {kCCShader_PositionTexture,
     &ccPositionTexture_vert,
     &ccPositionTexture_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}, {}}},
    {kCCShader_PositionTexture_uColor,
     &ccPositionTexture_uColor_vert,
     &ccPositionTexture_uColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}, {}}},
    {kCCShader_PositionTextureA8Color,
     &ccPositionTextureA8Color_vert,
     &ccPositionTextureA8Color_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}}},
    {kCCShader_Position_uColor,
     &ccPosition_uColor_vert,
     &ccPosition_uColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {}, {}}},
    {kCCShader_PositionLengthTexureColor,
     &ccPositionColorLengthTexture_vert,
     &ccPositionColorLengthTexture_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {"a_texcoord", kCCVertexAttrib_TexCoords}}},
    {kCCShader_ControlSwitch,
     &ccPositionTextureColor_vert,
     &ccExSwitchMask_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}}},
};

} // namespace

CCShaderCache* CCShaderCache::sharedShaderCache()
{
    if (s_pSharedShaderCache == nullptr) {
        s_pSharedShaderCache = new CCShaderCache();
        // Creation and building happen on the first call only; later calls return the same
        // instance until it is purged.
        s_pSharedShaderCache->init();
    }
    return s_pSharedShaderCache;
}

void CCShaderCache::purgeSharedShaderCache()
{
    CC_SAFE_RELEASE_NULL(s_pSharedShaderCache);
}

CCShaderCache::CCShaderCache() : m_pPrograms(nullptr) {}

CCShaderCache::~CCShaderCache()
{
    CC_SAFE_RELEASE(m_pPrograms);
}

bool CCShaderCache::init()
{
    m_pPrograms = new CCDictionary();
    loadDefaultShaders();
    return true;
}

void CCShaderCache::loadDefaultShaders()
{
    for (int type = 0; type < kCCShaderType_MAX; ++type) {
        auto* program = new CCGLProgram();
        // Each program is fully built, linked and given its locations before it is stored under
        // its key.
        loadDefaultShader(program, type);
        m_pPrograms->setObject(program, kBuiltinPrograms[type].key);
        // The dictionary keeps its own reference, so dropping the one from new leaves the
        // dictionary as the holder.
        program->release();
    }
}

void CCShaderCache::loadDefaultShader(CCGLProgram* program, int type)
{
    if (program == nullptr || type < 0 || type >= kCCShaderType_MAX) {
        return;
    }
    const BuiltinProgram& builtin = kBuiltinPrograms[type];
    // The table's double pointers are read here, giving the source strings as they stand at build
    // time.
    program->initWithVertexShaderByteArray(*builtin.vertex, *builtin.fragment);
    for (const AttributeBinding& attribute : builtin.attributes) {
        // Slots left as {} carry a null name and are skipped; for example, Position_uColor binds
        // only a_position.
        if (attribute.name != nullptr) {
            program->addAttribute(attribute.name, attribute.slot);
        }
    }
    program->link();
    // Also leaves this program current, since updateUniforms calls use() to set the sampler.
    program->updateUniforms();
}

CCGLProgram* CCShaderCache::programForKey(const char* key)
{
    // A null key returns null without touching the dictionary.
    if (key == nullptr) {
        return nullptr;
    }
    return static_cast<CCGLProgram*>(m_pPrograms->objectForKey(key));
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key)
{
    // A null program or key is ignored; otherwise the program is stored under key beside the
    // built-ins.
    if (program != nullptr && key != nullptr) {
        m_pPrograms->setObject(program, key);
    }
}

} // namespace engine
