/*
 * Builds a GL program from built-in shader sources and feeds it the engine's shared uniforms.
 * initWithVertexShaderByteArray compiles each stage behind a precision line and the shared uniform
 * declarations. addAttribute binds slots, link links and frees the stage objects, and
 * updateUniforms reads the built-in locations. That order is needed because bindings take effect
 * only at link, and locations exist only after it. Every uniform setter goes through
 * updateUniformLocation, whose per-location byte cache skips GL calls that would resend an
 * unchanged value, and setUniformsForBuiltins fills the matrices from the kazmath stacks plus the
 * time and random uniforms when the program uses them.
 */
#include "shaders/CCGLProgram.h"

#include "CCDirector.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace {

// Prepended to every stage, so each stage can read any built-in uniform without declaring it.
constexpr const char* kSharedUniforms = "uniform mat4 CC_PMatrix;\n"
                                        "uniform mat4 CC_MVMatrix;\n"
                                        "uniform mat4 CC_MVPMatrix;\n"
                                        "uniform vec4 CC_Time;\n"
                                        "uniform vec4 CC_SinTime;\n"
                                        "uniform vec4 CC_CosTime;\n"
                                        "uniform vec4 CC_Random01;\n"
                                        "//CC INCLUDES END\n\n";

// Indexed by the built-in uniform enum, so its order must follow that enum's.
constexpr const char* kBuiltinUniformNames[kCCUniform_MAX] = {
    kCCUniformPMatrix_s, kCCUniformMVMatrix_s, kCCUniformMVPMatrix_s, kCCUniformTime_s,
    kCCUniformSinTime_s, kCCUniformCosTime_s,  kCCUniformRandom01_s,  kCCUniformSampler_s,
};

// The info log of a shader or a program, through the matching pair of GL queries.
std::string infoLog(GLuint object, void (*getiv)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*))
{
    GLint length = 0;
    getiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::string log(static_cast<size_t>(length), '\0');
    getLog(object, length, nullptr, &log[0]);
    // GL counts the terminating NUL in the reported length and writes it, so trimming to strlen
    // drops it: a reported length of 12 leaves 11 characters.
    log.resize(std::strlen(log.c_str()));
    return log;
}

std::string shaderInfoLog(GLuint shader)
{
    return infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

std::string programInfoLog(GLuint program)
{
    return infoLog(program, glGetProgramiv, glGetProgramInfoLog);
}

// rand() scaled by 2^-31. Values next to RAND_MAX round up to 2^31 as floats, which would give
// exactly 1: those are kept just below it.
float random01()
{
    // 2^31 times this factor is about 1, so a rand() of 2^30 gives about 0.5.
    const float value = static_cast<float>(rand()) * 4.656613e-10f;
    return value < 1.0f ? value : 0x1.fffffep-1f;
}

} // namespace

CCGLProgram::CCGLProgram() : m_uProgram(0), m_uVertShader(0), m_uFragShader(0), m_uUniforms{}, m_bUsesTime(false) {}

CCGLProgram::~CCGLProgram()
{
    if (m_uProgram != 0) {
        ccGLDeleteProgram(m_uProgram);
    }
}

bool CCGLProgram::initWithVertexShaderByteArray(const char* vShaderByteArray, const char* fShaderByteArray)
{
    // Made before the stages so that the attach calls below have a target.
    m_uProgram = glCreateProgram();

    m_uVertShader = m_uFragShader = 0;
    // A null source skips its stage and leaves its id at 0, which the attach and delete steps
    // test.
    if (vShaderByteArray != nullptr && !compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray)) {
        return false;
    }
    if (fShaderByteArray != nullptr && !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray)) {
        return false;
    }
    if (m_uVertShader != 0) {
        glAttachShader(m_uProgram, m_uVertShader);
    }
    if (m_uFragShader != 0) {
        glAttachShader(m_uProgram, m_uFragShader);
    }
    // Cached bytes belong to the previous program's locations, so a new program starts with none,
    // and each of its first sets reaches GL.
    m_uniformCache.clear();
    return true;
}

bool CCGLProgram::compileShader(unsigned int* shader, unsigned int type, const char* source)
{
    if (source == nullptr) {
        return false;
    }
    // Joined in this order; vertex stages get highp and fragment stages mediump as their default
    // float precision.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kSharedUniforms,
        source,
    };
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);

    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE) {
        // Only the built-in sources are compiled: a failure is a defect, not a condition.
        CCLog("ERROR: Failed to compile %s shader:\n%s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
              shaderInfoLog(*shader).c_str());
        std::abort();
    }
    return status == GL_TRUE;
}

void CCGLProgram::addAttribute(const char* attributeName, unsigned int index)
{
    // GL applies the binding at the next link, so a call made after link() has no effect until the
    // program is linked again.
    glBindAttribLocation(m_uProgram, index, attributeName);
}

bool CCGLProgram::link()
{
    glLinkProgram(m_uProgram);

    // Deleting attached shaders only marks them for deletion; GL frees them with the program, and
    // the linked program keeps working.
    if (m_uVertShader != 0) {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader != 0) {
        glDeleteShader(m_uFragShader);
    }
    m_uVertShader = m_uFragShader = 0;

    // A program that did not link would draw nothing and report nothing: stop here instead.
    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        CCLog("ERROR: Failed to link program %u:\n%s", m_uProgram, programInfoLog(m_uProgram).c_str());
        std::abort();
    }
    return true;
}

void CCGLProgram::updateUniforms()
{
    for (int i = 0; i < kCCUniform_MAX; ++i) {
        // -1 for each built-in uniform that the linked program does not use.
        m_uUniforms[i] = glGetUniformLocation(m_uProgram, kBuiltinUniformNames[i]);
    }
    // Only programs that read some time uniform pay for the director lookup and the trigonometry
    // in setUniformsForBuiltins.
    m_bUsesTime = m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1 ||
                  m_uUniforms[kCCUniformCosTime] != -1;

    // glUniform acts on the program in use, so this must come before the sampler is set.
    use();
    setUniformLocationWith1i(m_uUniforms[kCCUniformSampler], 0);
}

void CCGLProgram::use()
{
    ccGLUseProgram(m_uProgram);
}

int CCGLProgram::getUniformLocationForName(const char* name) const
{
    if (name == nullptr || m_uProgram == 0) {
        return -1;
    }
    return glGetUniformLocation(m_uProgram, name);
}

bool CCGLProgram::updateUniformLocation(int location, const void* data, unsigned int bytes)
{
    // -1 is GL's answer for an absent uniform; nothing is stored and false is returned, so setters
    // skip it without a GL call.
    if (location < 0) {
        return false;
    }
    // Example: the first 1f set of 0.5 at location 3 stores 4 bytes and returns true; a second 0.5
    // returns false; 0.25 returns true and overwrites the stored bytes.
    auto found = m_uniformCache.find(location);
    if (found == m_uniformCache.end()) {
        const auto* begin = static_cast<const unsigned char*>(data);
        m_uniformCache.emplace(location, std::vector<unsigned char>(begin, begin + bytes));
        return true;
    }
    std::vector<unsigned char>& stored = found->second;
    // A location keeps one type, so the size only differs for a caller that changed the count.
    if (stored.size() == bytes && std::memcmp(stored.data(), data, bytes) == 0) {
        return false;
    }
    stored.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    return true;
}

void CCGLProgram::setUniformLocationWith1i(int location, int i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1))) {
        glUniform1i(location, i1);
    }
}

void CCGLProgram::setUniformLocationWith1f(int location, float f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1))) {
        glUniform1f(location, f1);
    }
}

void CCGLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4)
{
    const float floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

void CCGLProgram::setUniformLocationWith4fv(int location, float* floats, unsigned int numberOfArrays)
{
    // Four floats per vector: numberOfArrays 2 compares 32 bytes.
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * numberOfArrays)) {
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void CCGLProgram::setUniformLocationWithMatrix4fv(int location, float* matrixArray, unsigned int numberOfMatrices)
{
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 16 * numberOfMatrices)) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
    }
}

void CCGLProgram::setUniformsForBuiltins()
{
    kmMat4 matrixP;
    kmMat4 matrixMV;
    kmMat4 matrixMVP;
    kmGLGetMatrix(KM_GL_PROJECTION, &matrixP);
    kmGLGetMatrix(KM_GL_MODELVIEW, &matrixMV);
    kmMat4Multiply(&matrixMVP, &matrixP, &matrixMV);

    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformPMatrix], matrixP.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVMatrix], matrixMV.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVPMatrix], matrixMVP.mat, 1);

    if (m_bUsesTime) {
        CCDirector* director = CCDirector::sharedDirector();
        // Seconds of animation derived from the frame count: 120 frames at 1/60 give 2.0, so
        // CC_Time becomes (0.2, 2, 4, 8) and CC_SinTime becomes (0.25, 0.5, 1, sin 2).
        const float time =
            static_cast<float>(static_cast<double>(director->getTotalFrames()) * director->getAnimationInterval());
        setUniformLocationWith4f(m_uUniforms[kCCUniformTime], time / 10.0f, time, time * 2.0f, time * 4.0f);
        setUniformLocationWith4f(m_uUniforms[kCCUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f, std::sin(time));
        setUniformLocationWith4f(m_uUniforms[kCCUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f, std::cos(time));
    }

    if (m_uUniforms[kCCUniformRandom01] != -1) {
        // Drawn one by one so the order is x, y, z, w.
        const float x = random01();
        const float y = random01();
        const float z = random01();
        const float w = random01();
        // Fresh random values almost always differ from the cached ones, so this set reaches GL on
        // nearly every call.
        setUniformLocationWith4f(m_uUniforms[kCCUniformRandom01], x, y, z, w);
    }
}

} // namespace engine
