/*
 * Holds textured quads, up to a fixed capacity, in client memory and draws them from a GL vertex
 * buffer and an index buffer through one vertex array object. Callers write quads through
 * updateQuad, insertQuad, removeQuadAtIndex or getQuads, which mark the atlas dirty.
 * drawNumberOfQuads creates the GL objects on first use and uploads the quads again only when the
 * atlas is dirty. The index array holds six indices per quad of capacity, and setupIndices
 * rebuilds it whenever the capacity changes. The atlas retains its texture.
 */
#include "textures/CCTextureAtlas.h"

#include "CCDirector.h"
#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr std::size_t kQuadBytes = sizeof(ccV3F_C4B_T2F_Quad);
constexpr std::size_t kIndexBytesPerQuad = 6 * sizeof(unsigned short);
// The vertex attributes are interleaved, so all three attribute pointers share this stride and
// differ only in their offsetof offsets.
constexpr GLsizei kVertexStride = sizeof(ccV3F_C4B_T2F);

} // namespace

CCTextureAtlas::CCTextureAtlas()
    : m_pIndices(nullptr), m_uVAOname(0), m_pBuffersVBO{0, 0}, m_bDirty(false), m_uTotalQuads(0), m_uCapacity(0),
      m_pTexture(nullptr), m_pQuads(nullptr)
{}

CCTextureAtlas::~CCTextureAtlas()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    if (m_pBuffersVBO[0] != 0 || m_pBuffersVBO[1] != 0) {
        glDeleteBuffers(2, m_pBuffersVBO);
    }
    if (m_uVAOname != 0) {
        glDeleteVertexArraysOES(1, &m_uVAOname);
    }
    ccGLBindVAO(0);
    CC_SAFE_RELEASE(m_pTexture);
}

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    m_uCapacity = capacity;
    m_uTotalQuads = 0;
    m_pTexture = texture;
    CC_SAFE_RETAIN(m_pTexture);

    // calloc zero-fills both arrays. With capacity 0 it may return null or a pointer, so the check
    // below fails only for a nonzero capacity.
    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadBytes));
    m_pIndices = static_cast<unsigned short*>(std::calloc(capacity, kIndexBytesPerQuad));
    if (capacity != 0 && (m_pQuads == nullptr || m_pIndices == nullptr)) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        // The texture retained above is released again, so a failed init keeps no reference to it.
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }
    setupIndices();
    // The GL buffers are made at the first draw: many atlases (the parts of hidden nine-slice
    // sprites, rows built and dropped) never draw.
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::setupIndices()
{
    // Example: quad 2 gets indices 8, 9, 10, 11, 10, 9, which are two triangles sharing the 9-10
    // edge. Unsigned short indices hold vertex numbers only while i*4+3 stays at or below 65535,
    // that is, up to 16384 quads.
    for (unsigned int i = 0; i < m_uCapacity; ++i) {
        const unsigned short v = static_cast<unsigned short>(i * 4);
        unsigned short* idx = m_pIndices + i * 6;
        idx[0] = v;
        idx[1] = static_cast<unsigned short>(v + 1);
        idx[2] = static_cast<unsigned short>(v + 2);
        idx[3] = static_cast<unsigned short>(v + 3);
        idx[4] = static_cast<unsigned short>(v + 2);
        idx[5] = static_cast<unsigned short>(v + 1);
    }
}

void CCTextureAtlas::setupVBOandVAO()
{
    // The VAO is bound first so that the attribute pointers and the element buffer binding below
    // are recorded in it.
    glGenVertexArraysOES(1, &m_uVAOname);
    ccGLBindVAO(m_uVAOname);
    glGenBuffers(2, m_pBuffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Storage for the whole capacity is allocated even when fewer quads are in use.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(kCCVertexAttrib_Position);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kCCVertexAttrib_Color);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, texCoords)));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kIndexBytesPerQuad * m_uCapacity), m_pIndices,
                 GL_STATIC_DRAW);

    // Unbinding the index buffer must not reach the VAO; then nothing stays bound, so nodes
    // that draw from client memory find no buffer in the way.
    ccGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Reallocates both GL buffers at the current capacity after a resize. The VAO is unbound first so
// that binding the index buffer here does not change the VAO's recorded index buffer.
void CCTextureAtlas::mapBuffers()
{
    ccGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kIndexBytesPerQuad * m_uCapacity), m_pIndices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CCTextureAtlas::setTexture(CCTexture2D* texture)
{
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

ccV3F_C4B_T2F_Quad* CCTextureAtlas::getQuads()
{
    m_bDirty = true;
    return m_pQuads;
}

void CCTextureAtlas::updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (index >= m_uCapacity) {
        return;
    }
    // Writing past the current count extends it; quads in between keep what they held, which is
    // zero if they were never written.
    if (index + 1 > m_uTotalQuads) {
        m_uTotalQuads = index + 1;
    }
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    // index may equal the count, which appends. Example: with count 3, inserting at 1 moves quads
    // 1 and 2 up one slot.
    if (m_uTotalQuads >= m_uCapacity || index > m_uTotalQuads) {
        return;
    }
    const unsigned int moved = m_uTotalQuads - index;
    ++m_uTotalQuads;
    if (moved > 0) {
        std::memmove(m_pQuads + index + 1, m_pQuads + index, kQuadBytes * moved);
    }
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    if (index >= m_uTotalQuads) {
        return;
    }
    // Example: with count 5, removing index 1 moves quads 2 to 4 down one slot, while removing
    // index 4 moves none.
    const unsigned int moved = m_uTotalQuads - 1 - index;
    if (moved > 0) {
        std::memmove(m_pQuads + index, m_pQuads + index + 1, kQuadBytes * moved);
    }
    --m_uTotalQuads;
    m_bDirty = true;
}

void CCTextureAtlas::removeAllQuads()
{
    m_uTotalQuads = 0;
}

void CCTextureAtlas::increaseTotalQuadsWith(unsigned int amount)
{
    m_uTotalQuads += amount;
}

bool CCTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity) {
        return true;
    }
    const unsigned int oldCapacity = m_uCapacity;
    // Shrinking below the count drops the quads past the new end.
    if (m_uTotalQuads > newCapacity) {
        m_uTotalQuads = newCapacity;
    }
    m_uCapacity = newCapacity;

    ccV3F_C4B_T2F_Quad* quads = nullptr;
    unsigned short* indices = nullptr;
    if (m_pQuads == nullptr) {
        quads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(newCapacity, kQuadBytes));
    } else {
        quads = static_cast<ccV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, kQuadBytes * newCapacity));
        if (quads != nullptr && newCapacity > oldCapacity) {
            // New slots are zeroed, just as calloc would leave them.
            std::memset(quads + oldCapacity, 0, kQuadBytes * (newCapacity - oldCapacity));
        }
    }
    // A successful realloc has already taken over the old block.
    if (quads != nullptr || newCapacity == 0) {
        m_pQuads = quads;
    }
    if (m_pIndices == nullptr) {
        indices = static_cast<unsigned short*>(std::calloc(newCapacity, kIndexBytesPerQuad));
    } else {
        indices = static_cast<unsigned short*>(std::realloc(m_pIndices, kIndexBytesPerQuad * newCapacity));
        if (indices != nullptr && newCapacity > oldCapacity) {
            std::memset(indices + oldCapacity * 6, 0, kIndexBytesPerQuad * (newCapacity - oldCapacity));
        }
    }
    if (indices != nullptr || newCapacity == 0) {
        m_pIndices = indices;
    }

    const bool failed = newCapacity != 0 && (quads == nullptr || indices == nullptr);
    if (failed) {
        // Each block is freed exactly once, whichever of the two failed.
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        m_uTotalQuads = 0;
        return false;
    }
    // Indices are rebuilt for the full new capacity, because the realloc'd tail was zeroed.
    setupIndices();
    // GL buffers are resized here only if they already exist; otherwise the first draw creates
    // them at the new size.
    if (m_uVAOname != 0) {
        mapBuffers();
    }
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::drawQuads()
{
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void CCTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start)
{
    // start..start+n must fit within the capacity. Ruling out start > capacity first keeps the
    // subtraction from wrapping, and comparing n against capacity - start avoids overflow in start
    // + n.
    if (n == 0 || start > m_uCapacity || n > m_uCapacity - start) {
        return;
    }
    ccGLBindTexture2D(m_pTexture != nullptr ? m_pTexture->getName() : 0);

    if (m_uVAOname == 0) {
        setupVBOandVAO();
    }
    if (m_bDirty) {
        // Only the quads up to the end of the drawn range are uploaded. Example: start 2 with n 3
        // uploads quads 0 to 4.
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(kQuadBytes * (start + n));
        glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        // Orphaning the old storage lets the driver go on drawing from it while we write.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        void* mapped = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
        if (mapped != nullptr) {
            std::memcpy(mapped, m_pQuads, static_cast<std::size_t>(bytes));
            glUnmapBufferOES(GL_ARRAY_BUFFER);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_bDirty = false;
    }

    ccGLBindVAO(m_uVAOname);
    // The byte offset selects the indices of quad start: at 12 bytes per quad, start 2 begins 24
    // bytes in.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(start) * kIndexBytesPerQuad));
    // One increment per call, however many quads were drawn.
    ++g_uNumberOfDraws;
}

} // namespace engine
