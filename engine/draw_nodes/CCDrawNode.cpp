/*
 * Builds polygon geometry on the CPU in a realloc-grown array of ccV2F_C4B_T2F vertices and hands
 * it to GL in one buffer. init allocates the array, creates the vertex array and buffer, and
 * records the position, colour and texture-coordinate layout. drawPolygon appends triangles at
 * m_nBufferCount, growing the array through ensureCapacity. render uploads the array whenever
 * m_bDirty is set and draws the counted vertices as one triangle list. drawPolygon and clear both
 * set m_bDirty, so their changes reach GL on the next draw.
 */
#include "draw_nodes/CCDrawNode.h"

#include "CCDirector.h"
#include "ccMacros.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace engine {

namespace {

struct V2 {
    float x;
    float y;
};

V2 add(V2 a, V2 b)
{
    return V2{a.x + b.x, a.y + b.y};
}
V2 sub(V2 a, V2 b)
{
    return V2{a.x - b.x, a.y - b.y};
}
V2 mul(V2 a, float s)
{
    return V2{a.x * s, a.y * s};
}
float dot(V2 a, V2 b)
{
    return a.x * b.x + a.y * b.y;
}
// Rotates a quarter turn counter-clockwise: (1, 0) becomes (0, 1), the left-hand side of an edge's
// direction.
V2 perp(V2 a)
{
    return V2{-a.y, a.x};
}
V2 normalize(V2 a)
{
    const float length = std::sqrt(a.x * a.x + a.y * a.y);
    return length > 0.0f ? V2{a.x / length, a.y / length} : V2{0, 0};
}

ccColor4B colorBytes(const ccColor4F& c)
{
    return ccColor4B{ccColorByteFromFloat(c.r), ccColorByteFromFloat(c.g), ccColorByteFromFloat(c.b),
                     ccColorByteFromFloat(c.a)};
}

// A mitre longer than this many widths is cut: at a corner where the edge turns back the mitre
// would be infinite.
constexpr float kMitreLimit = 10.0f;

// The mitre vector: moving the corner by offset × d moves both edges outward by d.
V2 cornerOffset(V2 a, V2 b)
{
    // a and b are the unit normals of the edges before and after the corner, and the offset is (a
    // + b) / (1 + a·b). At a right angle, with a = (0, 1) and b = (1, 0), d = 0 and the offset is
    // (1, 1); on a straight run a = b, d = 1 and the offset is a.
    const float d = dot(a, b);
    const double denominator = static_cast<double>(d) + 1.0;
    // The offset's length is √(2 / (1 + d)), so 1 + d = 2 / 10² = 0.02 is where it reaches
    // kMitreLimit; sharper corners get a vector of length 10 along the bisector instead.
    if (denominator >= 2.0 / static_cast<double>(kMitreLimit * kMitreLimit)) {
        return mul(add(a, b), static_cast<float>(1.0 / denominator));
    }
    const V2 sum = add(a, b);
    // Edges that turn fully back give a + b = 0 and no bisector, so the incoming normal is used.
    if (std::fabs(sum.x) + std::fabs(sum.y) < 1e-6f) {
        return a;
    }
    return mul(normalize(sum), kMitreLimit);
}

ccV2F_C4B_T2F vertex(V2 p, const ccColor4B& c, V2 t)
{
    return ccV2F_C4B_T2F{ccPosition2F{p.x, p.y}, c, ccTexCoord2F{t.x, t.y}};
}

} // namespace

CCDrawNode::CCDrawNode()
    : m_uVao(0), m_uVbo(0), m_uBufferCapacity(0), m_nBufferCount(0), m_pBuffer(nullptr),
      m_sBlendFunc(kCCBlendFuncAlphaPremultiplied), m_bDirty(false)
{}

CCDrawNode::~CCDrawNode()
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    if (m_uVbo != 0) {
        glDeleteBuffers(1, &m_uVbo);
    }
    if (m_uVao != 0) {
        glDeleteVertexArraysOES(1, &m_uVao);
        ccGLBindVAO(0);
    }
}

CCDrawNode* CCDrawNode::create()
{
    auto* pRet = new CCDrawNode();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCDrawNode::init()
{
    m_sBlendFunc = kCCBlendFuncAlphaPremultiplied;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionLengthTexureColor));
    // The GL buffer is sized from this capacity, so the array must exist first; on failure create
    // deletes the node.
    if (!ensureCapacity(512)) {
        return false;
    }

    glGenVertexArraysOES(1, &m_uVao);
    ccGLBindVAO(m_uVao);
    glGenBuffers(1, &m_uVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(ccV2F_C4B_T2F) * m_uBufferCapacity), m_pBuffer,
                 GL_STREAM_DRAW);

    constexpr GLsizei kStride = sizeof(ccV2F_C4B_T2F);
    glEnableVertexAttribArray(kCCVertexAttrib_Position);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(ccV2F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kCCVertexAttrib_Color);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(ccV2F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(ccV2F_C4B_T2F, texCoords)));

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ccGLBindVAO(0);
    m_bDirty = true;
    return true;
}

bool CCDrawNode::ensureCapacity(unsigned int count)
{
    // Summed in 64 bits so a count near the unsigned maximum cannot wrap into a false fit.
    if (static_cast<unsigned long long>(m_nBufferCount) + count <= m_uBufferCapacity) {
        return true;
    }
    // At least doubles: capacity 512 asked for 2000 more grows to 2512, and 512 asked for 100
    // grows to 1024. The result always covers m_nBufferCount + count, since the count never
    // exceeds the capacity.
    const unsigned long long grown =
        static_cast<unsigned long long>(m_uBufferCapacity) + std::max(m_uBufferCapacity, count);
    // The byte size passed to realloc and glBufferData must fit in an unsigned int.
    if (grown > std::numeric_limits<unsigned int>::max() / sizeof(ccV2F_C4B_T2F)) {
        CCLog("draw node: %llu vertices are too many", grown);
        return false;
    }
    auto* buffer = static_cast<ccV2F_C4B_T2F*>(std::realloc(m_pBuffer, sizeof(ccV2F_C4B_T2F) * grown));
    // realloc keeps the old block on failure, so the shapes already added survive.
    if (buffer == nullptr) {
        CCLog("draw node: no memory for %llu vertices", grown);
        return false;
    }
    m_pBuffer = buffer;
    m_uBufferCapacity = static_cast<unsigned int>(grown);
    return true;
}

void CCDrawNode::drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                             const ccColor4F& borderColor)
{
    if (verts == nullptr || count < 3) {
        return;
    }
    // Zero-length edges have no normal: keep only finite points that differ from the one before,
    // and from the first when closing the loop.
    std::vector<V2> p;
    p.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        const V2 v{verts[i].x, verts[i].y};
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            continue;
        }
        if (!p.empty() && p.back().x == v.x && p.back().y == v.y) {
            continue;
        }
        p.push_back(v);
    }
    // Trailing points equal to the first would close the loop with a zero-length edge.
    while (p.size() > 1 && p.back().x == p.front().x && p.back().y == p.front().y) {
        p.pop_back();
    }
    const unsigned int n = static_cast<unsigned int>(p.size());
    if (n < 3) {
        return;
    }

    std::vector<V2> offsets(n);
    std::vector<V2> normals(n);
    for (unsigned int i = 0; i < n; ++i) {
        const V2 prev = p[(i + n - 1) % n];
        const V2 next = p[(i + 1) % n];
        // a is the normal of the edge into p[i] and b of the edge out of it; normals[i] belongs to
        // edge i → i + 1.
        const V2 a = normalize(perp(sub(p[i], prev)));
        const V2 b = normalize(perp(sub(next, p[i])));
        offsets[i] = cornerOffset(a, b);
        normals[i] = b;
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // Without an outline the fill stops half a unit short along each mitre, and the 0.5 band below
    // covers p ± 0.5·offset, one unit centred on the outline.
    const float inset = outline ? 0.0f : 0.5f;
    // 3(n − 2) fill vertices plus 6 per edge: a square gives 6 + 24 = 30.
    const unsigned int vertexCount = 9 * n - 6;
    if (!ensureCapacity(vertexCount)) {
        return;
    }
    ccV2F_C4B_T2F* out = m_pBuffer + m_nBufferCount;

    const ccColor4B fill = colorBytes(fillColor);
    const V2 zero{0, 0};
    // Triangles (p0, pi+1, pi+2), the fan that covers a convex polygon.
    for (unsigned int i = 0; i + 2 < n; ++i) {
        *out++ = vertex(sub(p[0], mul(offsets[0], inset)), fill, zero);
        *out++ = vertex(sub(p[i + 1], mul(offsets[i + 1], inset)), fill, zero);
        *out++ = vertex(sub(p[i + 2], mul(offsets[i + 2], inset)), fill, zero);
    }

    const float w = outline ? borderWidth : 0.5f;
    const ccColor4B edge = outline ? colorBytes(borderColor) : fill;
    for (unsigned int i = 0; i < n; ++i) {
        const unsigned int j = (i + 1) % n;
        const V2 n0 = normals[i];
        const V2 inner0 = sub(p[i], mul(offsets[i], w));
        const V2 inner1 = sub(p[j], mul(offsets[j], w));
        const V2 outer0 = add(p[i], mul(offsets[i], w));
        const V2 outer1 = add(p[j], mul(offsets[j], w));
        // Outer vertices carry the edge normal as texture coordinate; inner ones carry its
        // negation with an outline and zero without. Each edge is two triangles over the quad
        // inner0, inner1, outer1, outer0.
        const V2 innerTex = outline ? V2{-n0.x, -n0.y} : zero;
        *out++ = vertex(inner0, edge, innerTex);
        *out++ = vertex(inner1, edge, innerTex);
        *out++ = vertex(outer1, edge, n0);
        *out++ = vertex(inner0, edge, innerTex);
        *out++ = vertex(outer0, edge, n0);
        *out++ = vertex(outer1, edge, n0);
    }
    m_nBufferCount += vertexCount;
    m_bDirty = true;
}

void CCDrawNode::clear()
{
    // The capacity stays; the dirty flag makes the next render re-upload.
    m_nBufferCount = 0;
    m_bDirty = true;
}

void CCDrawNode::render()
{
    if (m_bDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        // Uploads the whole capacity, not just the counted vertices, so the GL buffer always
        // matches the array's size.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(ccV2F_C4B_T2F) * m_uBufferCapacity), m_pBuffer,
                     GL_STREAM_DRAW);
        m_bDirty = false;
    }
    ccGLBindVAO(m_uVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_nBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++g_uNumberOfDraws;
}

void CCDrawNode::draw()
{
    CC_NODE_DRAW_SETUP();
    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    render();
}

} // namespace engine
