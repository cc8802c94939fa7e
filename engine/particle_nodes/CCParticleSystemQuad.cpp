/*
 * Keeps one textured quad per particle and draws them. Standalone, it owns a quad array, an index
 * array of two triangles per quad, and a vertex array object with a dynamic vertex buffer and a
 * static index buffer. updateQuadWithParticle writes colours and corners into a quad, postStep
 * uploads the whole array, and draw issues one indexed call for the live particles. Attached to a
 * batch node, the same writes go into the batch atlas starting at m_uAtlasIndex, the own arrays
 * and GL objects are released, and draw does nothing. Arrays and buffers are sized by
 * m_uTotalParticles, so initIndices and setupVBOandVAO follow every reallocation.
 */
#include "particle_nodes/CCParticleSystemQuad.h"

#include "CCDirector.h"
#include "ccMacros.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Bytes of one quad: four corners, each with a position, a colour and texture coordinates.
constexpr size_t kQuadBytes = sizeof(ccV3F_C4B_T2F_Quad);
// Two triangles of three indices each draw one quad.
constexpr size_t kIndicesPerQuad = 6;

} // namespace

// Starts with no arrays and no GL names, which releaseGLObjects and the null checks in postStep
// and draw read as nothing to free or draw.
CCParticleSystemQuad::CCParticleSystemQuad()
    : m_pQuads(nullptr), m_pIndices(nullptr), m_uVAOname(0), m_pBuffersVBO{0, 0}
{}

CCParticleSystemQuad::~CCParticleSystemQuad()
{
    // Attached systems already freed their arrays and GL objects in setBatchNode, so only a
    // standalone system frees them here.
    if (m_pBatchNode == nullptr) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        releaseGLObjects();
    }
}

void CCParticleSystemQuad::releaseGLObjects()
{
    // Zero names mark buffers already deleted or never made, so calling this twice deletes nothing
    // twice.
    if (m_pBuffersVBO[0] != 0 || m_pBuffersVBO[1] != 0) {
        glDeleteBuffers(2, m_pBuffersVBO);
        m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    }
    if (m_uVAOname != 0) {
        glDeleteVertexArraysOES(1, &m_uVAOname);
        m_uVAOname = 0;
    }
    // Leaves no vertex array bound through the state cache once the names are gone.
    ccGLBindVAO(0);
}

// On success the object goes to the autorelease pool; a failed init deletes it and answers null.
CCParticleSystemQuad* CCParticleSystemQuad::create()
{
    auto* pRet = new CCParticleSystemQuad();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// As create(), with the settings read from a plist file through initWithFile.
CCParticleSystemQuad* CCParticleSystemQuad::create(const char* plistFile)
{
    auto* pRet = new CCParticleSystemQuad();
    if (pRet->initWithFile(plistFile)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// Order matters: the base init sets m_uTotalParticles, which sizes the arrays, and the indices
// must be filled before setupVBOandVAO copies them into the index buffer.
bool CCParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles)
{
    if (!CCParticleSystem::initWithTotalParticles(numberOfParticles)) {
        return false;
    }
    if (!allocMemory()) {
        return false;
    }
    initIndices();
    setupVBOandVAO();
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

bool CCParticleSystemQuad::allocMemory()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    // At least one slot, so calloc is never asked for zero bytes when the total is 0; calloc also
    // zeroes the quads.
    const size_t n = m_uTotalParticles > 0 ? m_uTotalParticles : 1;
    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(n, kQuadBytes));
    m_pIndices = static_cast<unsigned short*>(std::calloc(n * kIndicesPerQuad, sizeof(unsigned short)));
    // Either failure frees both arrays, so the pair ends up both present or both null.
    if (m_pQuads == nullptr || m_pIndices == nullptr) {
        CCLog("particle system: no memory for %u quads", m_uTotalParticles);
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        return false;
    }
    return true;
}

void CCParticleSystemQuad::initIndices()
{
    // Quad i uses vertices 4i to 4i+3 and indices 6i to 6i+5, as triangles (4i, 4i+1, 4i+2) and
    // (4i+3, 4i+2, 4i+1); for i = 2 that is 8, 9, 10 and 11, 10, 9.
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        const unsigned int i6 = i * 6;
        const auto i4 = static_cast<unsigned short>(i * 4);
        m_pIndices[i6 + 0] = i4;
        m_pIndices[i6 + 1] = static_cast<unsigned short>(i4 + 1);
        m_pIndices[i6 + 2] = static_cast<unsigned short>(i4 + 2);
        m_pIndices[i6 + 5] = static_cast<unsigned short>(i4 + 1);
        m_pIndices[i6 + 4] = static_cast<unsigned short>(i4 + 2);
        m_pIndices[i6 + 3] = static_cast<unsigned short>(i4 + 3);
    }
}

void CCParticleSystemQuad::setupVBOandVAO()
{
    // Deletes any earlier objects, so a rebuild after a size change does not leave the old names
    // behind.
    releaseGLObjects();

    glGenVertexArraysOES(1, &m_uVAOname);
    ccGLBindVAO(m_uVAOname);
    glGenBuffers(2, m_pBuffersVBO);

    constexpr GLsizei kStride = sizeof(ccV3F_C4B_T2F);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Dynamic: postStep rewrites this buffer every step from m_pQuads.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uTotalParticles), m_pQuads, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(kCCVertexAttrib_Position);
    // Only x and y of each vertex reach the shader; z is stepped over by the stride.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kCCVertexAttrib_Color);
    // Colour bytes are normalized, so 255 arrives as 1.0.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, texCoords)));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    // Static: the index pattern only changes when the total grows and this runs again.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(unsigned short) * kIndicesPerQuad * m_uTotalParticles), m_pIndices,
                 GL_STATIC_DRAW);

    // The VAO first, so unbinding the index buffer does not reach it.
    ccGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ---------------------------------------------------------------------------------------------
// Texture

void CCParticleSystemQuad::initTexCoordsWithRect(const CCRect& pointRect)
{
    // The rectangle comes in points; the content scale turns it into texture pixels, which are
    // then divided by the texture's pixel size.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const CCRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);

    // Without a texture the point size is the divisor, so at scale 1 the coordinates span 0 to 1
    // over the rectangle.
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture != nullptr) {
        wide = static_cast<float>(m_pTexture->getPixelsWide());
        high = static_cast<float>(m_pTexture->getPixelsHigh());
    }
    // Example: a 128x128 pixel texture, scale 2, rect (16,0,32,32) points becomes pixels
    // (32,0,64,64): left 0.25, right 0.75, top 0, bottom 0.5. Top takes the rectangle's origin y
    // and bottom its far edge.
    const float left = rect.origin.x / wide;
    const float bottom = rect.origin.y / high + rect.size.height / high;
    const float right = left + rect.size.width / wide;
    const float top = rect.origin.y / high;

    ccV3F_C4B_T2F_Quad* quads = nullptr;
    unsigned int start = 0;
    unsigned int end = 0;
    // Attached, the range is this system's slots in the atlas, clamped to the capacity; the 64-bit
    // sum keeps a large start plus total from wrapping before the clamp.
    if (m_pBatchNode != nullptr) {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        quads = atlas->getQuads();
        start = m_uAtlasIndex;
        const unsigned long long last = static_cast<unsigned long long>(m_uAtlasIndex) + m_uTotalParticles;
        end = static_cast<unsigned int>(last < atlas->getCapacity() ? last : atlas->getCapacity());
    } else {
        quads = m_pQuads;
        start = 0;
        // With no own array, as while attached, nothing is written.
        end = m_pQuads != nullptr ? m_uTotalParticles : 0;
    }
    for (unsigned int i = start; i < end; ++i) {
        quads[i].bl.texCoords = ccTexCoord2F{left, bottom};
        quads[i].br.texCoords = ccTexCoord2F{right, bottom};
        quads[i].tl.texCoords = ccTexCoord2F{left, top};
        quads[i].tr.texCoords = ccTexCoord2F{right, top};
    }
}

void CCParticleSystemQuad::setTextureWithRect(CCTexture2D* texture, const CCRect& rect)
{
    // The same GL texture again only rewrites the coordinates; the blend stays as it is.
    if (m_pTexture == nullptr || texture == nullptr || texture->getName() != m_pTexture->getName()) {
        CCParticleSystem::setTexture(texture);
    }
    if (texture != nullptr) {
        initTexCoordsWithRect(rect);
    }
}

void CCParticleSystemQuad::setTexture(CCTexture2D* texture)
{
    // A null texture is only cleared in the base; the quads keep their old coordinates.
    if (texture == nullptr) {
        CCParticleSystem::setTexture(nullptr);
        return;
    }
    const CCSize size = texture->getContentSize();
    // The whole texture: its content size is the rectangle.
    setTextureWithRect(texture, CCRect(0, 0, size.width, size.height));
}

// ---------------------------------------------------------------------------------------------
// Quads

void CCParticleSystemQuad::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition)
{
    ccV3F_C4B_T2F_Quad* quad = nullptr;
    // Attached, the quad is this system's atlas start plus the particle's own atlas index; an
    // index past the capacity skips the particle.
    if (m_pBatchNode != nullptr) {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        const unsigned long long index = static_cast<unsigned long long>(m_uAtlasIndex) + particle->atlasIndex;
        if (index >= atlas->getCapacity()) {
            return;
        }
        quad = &atlas->getQuads()[index];
    } else {
        // Standalone, m_uParticleIdx picks the slot; outside the allocation nothing is written.
        if (m_pQuads == nullptr || m_uParticleIdx >= m_uAllocatedParticles) {
            return;
        }
        quad = &m_pQuads[m_uParticleIdx];
    }

    const ccColor4F& c = particle->color;
    // With opacity-modified RGB the colour channels are premultiplied by alpha: red 1.0 with alpha
    // 0.5 stores the byte for 0.5 in both red and alpha.
    const ccColor4B color = m_bOpacityModifyRGB
                                ? ccColor4B{ccColorByteFromFloat(c.r * c.a), ccColorByteFromFloat(c.g * c.a),
                                            ccColorByteFromFloat(c.b * c.a), ccColorByteFromFloat(c.a)}
                                : ccColor4B{ccColorByteFromFloat(c.r), ccColorByteFromFloat(c.g),
                                            ccColorByteFromFloat(c.b), ccColorByteFromFloat(c.a)};
    quad->bl.colors = color;
    quad->br.colors = color;
    quad->tl.colors = color;
    quad->tr.colors = color;

    // The quad is a square of side particle->size centred on newPosition.
    const float size_2 = particle->size / 2;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation != 0.0f) {
        const float x1 = -size_2;
        const float y1 = -size_2;
        const float x2 = size_2;
        const float y2 = size_2;
        // Degrees to radians, negated so a positive rotation turns the square clockwise in y-up
        // space; the corners are rotated about the centre, then moved to (x, y).
        const float r = -particle->rotation * 0.017453292f;
        const float cr = std::cos(r);
        const float sr = std::sin(r);
        quad->bl.vertices = vertex3(x1 * cr - y1 * sr + x, x1 * sr + y1 * cr + y, 0);
        quad->br.vertices = vertex3(x2 * cr - y1 * sr + x, x2 * sr + y1 * cr + y, 0);
        quad->tr.vertices = vertex3(x2 * cr - y2 * sr + x, x2 * sr + y2 * cr + y, 0);
        quad->tl.vertices = vertex3(x1 * cr - y2 * sr + x, x1 * sr + y2 * cr + y, 0);
    } else {
        // Unrotated, the corners are x ± size/2 and y ± size/2: size 10 at (100,50) gives bl
        // (95,45) and tr (105,55).
        quad->bl.vertices = vertex3(x - size_2, y - size_2, 0);
        quad->br.vertices = vertex3(x + size_2, y - size_2, 0);
        quad->tl.vertices = vertex3(x - size_2, y + size_2, 0);
        quad->tr.vertices = vertex3(x + size_2, y + size_2, 0);
    }
}

void CCParticleSystemQuad::postStep()
{
    // Attached systems have no own array or buffer, so there is nothing to upload.
    if (m_pQuads == nullptr || m_pBuffersVBO[0] == 0) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // The whole array up to the total is sent each step, not only the live particles; draw limits
    // what is drawn.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kQuadBytes * m_uTotalParticles), m_pQuads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCParticleSystemQuad::draw()
{
    // Attached systems have no buffers of their own: the batch node draws their quads.
    if (m_pTexture == nullptr || m_pBatchNode != nullptr || m_uVAOname == 0) {
        return;
    }
    CC_NODE_DRAW_SETUP();
    ccGLBindTexture2D(m_pTexture->getName());
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    ccGLBindVAO(m_uVAOname);
    // Draws only the first m_uParticleIdx quads: 10 live particles draw 60 indices, 20 triangles.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_uParticleIdx * kIndicesPerQuad), GL_UNSIGNED_SHORT, nullptr);
    ++g_uNumberOfDraws;
}

// ---------------------------------------------------------------------------------------------
// Size and batching

void CCParticleSystemQuad::setTotalParticles(unsigned int tp)
{
    // Checked before any allocation, so a refused total leaves everything as it was.
    if (tp > kCCParticleSystemMaxParticles) {
        CCLog("particle system: %u particles refused, at most %u", tp, kCCParticleSystemMaxParticles);
        return;
    }
    // Growing past the allocation reallocates; at or below it only the total changes and the
    // arrays keep their larger size.
    if (tp > m_uAllocatedParticles) {
        auto* particles = static_cast<tCCParticle*>(std::realloc(m_pParticles, tp * sizeof(tCCParticle)));
        if (particles == nullptr) {
            CCLog("particle system: no memory for %u particles", tp);
            return;
        }
        m_pParticles = particles;
        // Attached, the quads live in the batch node's atlas.
        if (m_pBatchNode == nullptr) {
            auto* quads = static_cast<ccV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, tp * kQuadBytes));
            if (quads == nullptr) {
                CCLog("particle system: no memory for %u quads", tp);
                return;
            }
            m_pQuads = quads;
            auto* indices =
                static_cast<unsigned short*>(std::realloc(m_pIndices, tp * kIndicesPerQuad * sizeof(unsigned short)));
            if (indices == nullptr) {
                CCLog("particle system: no memory for %u quads", tp);
                return;
            }
            m_pIndices = indices;
            // The grown arrays are zeroed, then filled again below by initIndices and
            // initTexCoordsWithRect.
            std::memset(m_pQuads, 0, tp * kQuadBytes);
            std::memset(m_pIndices, 0, tp * kIndicesPerQuad * sizeof(unsigned short));
        }
        std::memset(static_cast<void*>(m_pParticles), 0, tp * sizeof(tCCParticle));
        m_uAllocatedParticles = tp;
        m_uTotalParticles = tp;
        if (m_pBatchNode != nullptr) {
            // Attached, particle i takes atlas slot i counted from m_uAtlasIndex.
            for (unsigned int i = 0; i < tp; ++i) {
                m_pParticles[i].atlasIndex = i;
            }
        } else {
            initIndices();
            // The buffers are rebuilt at the new size after the indices are filled; the texture
            // coordinates then cover the full texture.
            setupVBOandVAO();
            if (m_pTexture != nullptr) {
                const CCSize size = m_pTexture->getContentSize();
                initTexCoordsWithRect(CCRect(0, 0, size.width, size.height));
            }
        }
    } else {
        m_uTotalParticles = tp;
    }
    // Particles above a smaller total stay counted: the reset kills them in the next step,
    // which also clears their quads in a batch node's atlas.
    resetSystem();
}

void CCParticleSystemQuad::setBatchNode(CCParticleBatchNode* batchNode)
{
    // The same batch again does nothing, which keeps the arrays from being freed or allocated
    // twice.
    if (m_pBatchNode == batchNode) {
        return;
    }
    CCParticleBatchNode* oldBatch = m_pBatchNode;
    CCParticleSystem::setBatchNode(batchNode);

    // Detaching (oldBatch is non-null here): the system needs its own arrays again, and setTexture
    // runs before setupVBOandVAO so the texture coordinates are in m_pQuads when it uploads them.
    // If allocation fails the system keeps no arrays and no vertex array, and draw keeps
    // returning.
    if (batchNode == nullptr) {
        if (allocMemory()) {
            initIndices();
            setTexture(oldBatch->getTexture());
            setupVBOandVAO();
        }
        return;
    }
    // Moving from one batch to another: the own arrays were released on the first attach.
    if (oldBatch != nullptr) {
        return;
    }
    CCTextureAtlas* atlas = batchNode->getTextureAtlas();
    const unsigned int capacity = atlas->getCapacity();
    // Attaching: the current quads are copied into the atlas at m_uAtlasIndex, clipped to the room
    // left; capacity 100, index 90 and total 20 copy 10 quads.
    if (m_pQuads != nullptr && m_uAtlasIndex < capacity) {
        const unsigned int room = capacity - m_uAtlasIndex;
        const unsigned int n = m_uTotalParticles < room ? m_uTotalParticles : room;
        std::memcpy(&atlas->getQuads()[m_uAtlasIndex], m_pQuads, kQuadBytes * n);
    }
    // From here the atlas holds the quads, so the own arrays and GL objects go.
    std::free(m_pQuads);
    std::free(m_pIndices);
    m_pQuads = nullptr;
    m_pIndices = nullptr;
    releaseGLObjects();
}

} // namespace engine
