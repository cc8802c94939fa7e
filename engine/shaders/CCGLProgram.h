#ifndef ENGINE_SHADERS_CCGLPROGRAM_H
#define ENGINE_SHADERS_CCGLPROGRAM_H

#include "cocoa/CCObject.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

// Built-in uniforms, in the order of their locations.
enum {
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,
    kCCUniform_MAX,
};

// Keys of the built-in programs in the shader cache.
#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"
#define kCCShader_ControlSwitch "Shader_ControlSwitch"

// Uniform names.
#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
#define kCCUniformAlphaTestValue "CC_alpha_value"

// Attribute names.
#define kCCAttributeNameColor "a_color"
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameTexCoord "a_texCoord"

// One GL shader program: compiling, linking to the fixed attribute slots, the built-in
// uniforms and a per-location cache of the bytes last sent, so unchanged values cost no GL call.
class CCGLProgram : public CCObject {
public:
    CCGLProgram();
    ~CCGLProgram() override;

    // Compiles each present stage (vertex first) with the shared prefix and attaches it.
    bool initWithVertexShaderByteArray(const char* vShaderByteArray, const char* fShaderByteArray);
    // Binds an attribute name to a slot; before link().
    void addAttribute(const char* attributeName, unsigned int index);
    // Links and deletes the stage objects. A failed link stops the process after logging.
    bool link();
    // Reads the built-in uniform locations and points CC_Texture0 at unit 0.
    void updateUniforms();
    void use();
    // Sends the matrices (and time and random values for programs that use them).
    void setUniformsForBuiltins();

    // Each makes its GL call only when the location is valid and the value differs from the
    // one last sent to it.
    void setUniformLocationWith1i(int location, int i1);
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith4fv(int location, float* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(int location, float* matrixArray, unsigned int numberOfMatrices);

    // True when GL must be told: a new location or new bytes. Location -1 is never cached.
    bool updateUniformLocation(int location, const void* data, unsigned int bytes);

    // -1 when the program has no such uniform.
    int getUniformLocationForName(const char* name) const;
    int getUniformLocation(int builtin) const { return m_uUniforms[builtin]; }
    bool usesTime() const { return m_bUsesTime; }
    unsigned int getProgram() const { return m_uProgram; }
    // Number of uniform locations with a cached value.
    size_t cachedUniformCount() const { return m_uniformCache.size(); }

protected:
    bool compileShader(unsigned int* shader, unsigned int type, const char* source);

    unsigned int m_uProgram;
    unsigned int m_uVertShader;
    unsigned int m_uFragShader;
    int m_uUniforms[kCCUniform_MAX];
    std::unordered_map<int, std::vector<unsigned char>> m_uniformCache;
    bool m_bUsesTime;
};

} // namespace engine

#endif
