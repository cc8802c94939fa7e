/*
 * Draws points from caller memory with one shared position-and-colour program. lazy_init fetches
 * and retains the program once and caches its colour uniform; each call then sets the colour,
 * points the position attribute at the caller's array and issues one glDrawArrays. ccDrawFree
 * releases the program and clears the flag, so the next draw fetches it again.
 */
#include "draw_nodes/CCDrawingPrimitives.h"

#include "CCDirector.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

namespace engine {

// Stride 0 in glVertexAttribPointer reads the CCPoint array as tightly packed float pairs.
static_assert(sizeof(CCPoint) == 2 * sizeof(GLfloat), "points go to GL as packed float pairs");

namespace {

bool s_bInitialized = false;
CCGLProgram* s_pShader = nullptr;
int s_nColorLocation = -1;
ccColor4F s_tColor = {1.0f, 1.0f, 1.0f, 1.0f};
int s_nPointSizeLocation = -1;

void lazy_init()
{
    if (s_bInitialized) {
        return;
    }
    s_pShader = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    // A missing program leaves the flag unset, so each later call tries again.
    if (s_pShader == nullptr) {
        return;
    }
    s_pShader->retain();
    s_nColorLocation = s_pShader->getUniformLocationForName("u_color");
    s_nPointSizeLocation = s_pShader->getUniformLocationForName("u_pointSize");
    s_bInitialized = true;
}

void drawPoints(const CCPoint* points, unsigned int count, const ccColor4F& color, GLenum mode)
{
    if (points == nullptr || count == 0) {
        return;
    }
    lazy_init();
    if (s_pShader == nullptr) {
        return;
    }
    s_pShader->use();
    s_pShader->setUniformsForBuiltins();
    ccColor4F c = color;
    // The uniform reads four floats starting at r of a local copy.
    s_pShader->setUniformLocationWith4fv(s_nColorLocation, &c.r, 1);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    ++g_uNumberOfDraws;
}

} // namespace

void ccDrawFree()
{
    if (s_pShader != nullptr) {
        s_pShader->release();
        s_pShader = nullptr;
    }
    s_bInitialized = false;
}

void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color)
{
    drawPoints(poli, numberOfPoints, color, GL_TRIANGLE_FAN);
}

void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color)
{
    // Walks the perimeter so the fan covers it: (0, 0) and (2, 1) give (0, 0), (2, 0), (2, 1), (0,
    // 1).
    const CCPoint vertices[] = {origin, CCPoint(destination.x, origin.y), destination,
                                CCPoint(origin.x, destination.y)};
    ccDrawSolidPoly(vertices, 4, color);
}

void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon)
{
    // Nothing in this file changes s_tColor, so these outlines are white.
    drawPoints(vertices, numOfVertices, s_tColor, closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP);
}

} // namespace engine
