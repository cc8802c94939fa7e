/*
 * Mirrors a few pieces of GL state in file-level variables so that binds and enables already in
 * effect cost no GL call. Each setter compares against its mirror and calls GL only when the value
 * changes. Any code that changes the same state directly must be followed by
 * ccGLInvalidateStateCache, which resets the mirrors so that the next request reaches GL.
 */
#include "shaders/ccGLStateCache.h"

#include "kazmath/GL/matrix.h"
#include "platform/CCGL.h"

namespace engine {

namespace {

constexpr unsigned int kMaxActiveTexture = 16;
// Matches no real GL name, so the first request after start or invalidation reaches GL.
constexpr unsigned int kUnknown = 0xFFFFFFFFu;

unsigned int s_uCurrentShaderProgram = kUnknown;
unsigned int s_eBlendingSource = kUnknown;
unsigned int s_eBlendingDest = kUnknown;
unsigned int s_uCurrentBoundTexture[kMaxActiveTexture] = {
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
};
unsigned int s_uVAO = 0;
bool s_bVertexAttribPosition = false;
bool s_bVertexAttribColor = false;
bool s_bVertexAttribTexCoords = false;

// GL_ONE, GL_ZERO replaces the destination with the source, which is the same result as disabled
// blending, so that pair turns blending off instead of setting a function.
void SetBlending(GLenum sfactor, GLenum dfactor)
{
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

// The bool mirrors start false, matching GL's default of every attribute array disabled.
void setAttribArray(GLuint slot, bool wanted, bool& cached)
{
    if (wanted != cached) {
        if (wanted) {
            glEnableVertexAttribArray(slot);
        } else {
            glDisableVertexAttribArray(slot);
        }
        cached = wanted;
    }
}

} // namespace

void ccGLInvalidateStateCache()
{
    kmGLFreeAll();
    s_bVertexAttribPosition = false;
    s_bVertexAttribColor = false;
    s_bVertexAttribTexCoords = false;
    s_uCurrentShaderProgram = kUnknown;
    for (unsigned int& texture : s_uCurrentBoundTexture) {
        texture = kUnknown;
    }
    s_eBlendingSource = kUnknown;
    s_eBlendingDest = kUnknown;
    s_uVAO = 0;
}

void ccGLUseProgram(unsigned int program)
{
    if (program != s_uCurrentShaderProgram) {
        s_uCurrentShaderProgram = program;
        glUseProgram(program);
    }
}

void ccGLDeleteProgram(unsigned int program)
{
    if (program == s_uCurrentShaderProgram) {
        s_uCurrentShaderProgram = kUnknown;
    }
    glDeleteProgram(program);
}

void ccGLBlendFunc(unsigned int sfactor, unsigned int dfactor)
{
    if (sfactor != s_eBlendingSource || dfactor != s_eBlendingDest) {
        s_eBlendingSource = sfactor;
        s_eBlendingDest = dfactor;
        SetBlending(sfactor, dfactor);
    }
}

void ccGLBindTexture2D(unsigned int textureId)
{
    ccGLBindTexture2DN(0, textureId);
}

void ccGLBindTexture2DN(unsigned int textureUnit, unsigned int textureId)
{
    // Units 16 and above are ignored, since the mirror holds only 16 units.
    if (textureUnit >= kMaxActiveTexture) {
        return;
    }
    if (s_uCurrentBoundTexture[textureUnit] != textureId) {
        s_uCurrentBoundTexture[textureUnit] = textureId;
        // The active unit is not mirrored, so it is set before every bind that reaches GL and
        // stays on that unit afterwards.
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

void ccGLDeleteTexture(unsigned int textureId)
{
    // Resetting the mirror keeps a texture later created under the same id from being taken as
    // already bound on unit 0.
    if (textureId == s_uCurrentBoundTexture[0]) {
        s_uCurrentBoundTexture[0] = kUnknown;
    }
    glDeleteTextures(1, &textureId);
}

void ccGLBindVAO(unsigned int vaoId)
{
    if (s_uVAO != vaoId) {
        s_uVAO = vaoId;
        glBindVertexArrayOES(vaoId);
    }
}

void ccGLEnableVertexAttribs(unsigned int flags)
{
    // The enables below must act on the default vertex state, not on a VAO's.
    ccGLBindVAO(0);
    // Example: Position|TexCoords enables the position and texture-coordinate slots and disables
    // colour, each only if its mirror differs.
    setAttribArray(kCCVertexAttrib_Position, (flags & kCCVertexAttribFlag_Position) != 0, s_bVertexAttribPosition);
    setAttribArray(kCCVertexAttrib_Color, (flags & kCCVertexAttribFlag_Color) != 0, s_bVertexAttribColor);
    setAttribArray(kCCVertexAttrib_TexCoords, (flags & kCCVertexAttribFlag_TexCoords) != 0, s_bVertexAttribTexCoords);
}

void ccGLEnable(ccGLServerState /*flags*/) {}

void ccSetProjectionMatrixDirty() {}

} // namespace engine
