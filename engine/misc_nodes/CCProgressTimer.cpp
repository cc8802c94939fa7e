/*
 * Draws a percentage of a borrowed sprite, as either a radial sector or a bar, from the timer's
 * own vertex list. Changing the type, sprite or direction frees that list. setPercentage rebuilds
 * it through updateProgress, which calls updateRadial or updateBar. Both map points of the unit
 * square onto the sprite's quad to get positions and texture coordinates, then updateColor copies
 * the sprite's colour to every vertex. draw hands the list straight to GL: as a fan for radial, as
 * one strip for a bar, or as two strips for a reversed bar.
 */
#include "misc_nodes/CCProgressTimer.h"

#include "CCDirector.h"
#include "ccMacros.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCPointExtension.h"
#include "textures/CCTexture2D.h"

#include <cfloat>
#include <cstdlib>

namespace engine {

namespace {

// Corners 0..3 as bit pairs: clockwise top-right, bottom-right, bottom-left, top-left.
constexpr unsigned kProgressTextureCoords = 0x4b;
// The number of corners. updateRadial walks one edge more than this, because the top edge is split
// in two.
constexpr int kProgressTextureCoordsCount = 4;

} // namespace

CCProgressTimer::CCProgressTimer()
    : m_eType(kCCProgressTimerTypeRadial), m_fPercentage(0.0f), m_pSprite(nullptr), m_nVertexDataCount(0),
      m_pVertexData(nullptr), m_tMidpoint(0, 0), m_tBarChangeRate(0, 0), m_bReverseDirection(false)
{}

CCProgressTimer::~CCProgressTimer()
{
    freeVertexData();
    CC_SAFE_RELEASE(m_pSprite);
}

CCProgressTimer* CCProgressTimer::create(CCSprite* sp)
{
    auto* pRet = new CCProgressTimer();
    if (pRet->initWithSprite(sp)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// Builds no geometry. The percentage already starts at 0, so setPercentage(0) here does nothing,
// and draw shows nothing until a different percentage is set. Type, direction, midpoint and rate
// are reset to a centred radial clock.
bool CCProgressTimer::initWithSprite(CCSprite* sp)
{
    setPercentage(0.0f);
    freeVertexData();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_eType = kCCProgressTimerTypeRadial;
    m_bReverseDirection = false;
    setMidpoint(CCPoint(0.5f, 0.5f));
    setBarChangeRate(CCPoint(1, 1));
    setSprite(sp);
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void CCProgressTimer::freeVertexData()
{
    std::free(m_pVertexData);
    m_pVertexData = nullptr;
    m_nVertexDataCount = 0;
}

void CCProgressTimer::setPercentage(float fPercentage)
{
    // The test compares with the stored, clamped value. Setting 150 twice rebuilds both times,
    // because 100 is what was stored.
    if (m_fPercentage == fPercentage) {
        return;
    }
    m_fPercentage = clampf(fPercentage, 0, 100);
    updateProgress();
}

void CCProgressTimer::setSprite(CCSprite* pSprite)
{
    if (m_pSprite == pSprite) {
        return;
    }
    CC_SAFE_RETAIN(pSprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = pSprite;
    // The timer takes the sprite's size, or zero without a sprite. The old geometry no longer
    // matches the sprite, so it is freed.
    setContentSize(m_pSprite != nullptr ? m_pSprite->getContentSize() : CCSize(0, 0));
    freeVertexData();
}

void CCProgressTimer::setType(CCProgressTimerType type)
{
    if (type == m_eType) {
        return;
    }
    freeVertexData();
    m_eType = type;
}

void CCProgressTimer::setReverseProgress(bool reverse)
{
    if (m_bReverseDirection == reverse) {
        return;
    }
    m_bReverseDirection = reverse;
    freeVertexData();
}

CCPoint CCProgressTimer::getMidpoint()
{
    return m_tMidpoint;
}

void CCProgressTimer::setMidpoint(CCPoint point)
{
    // Each coordinate is clamped to 0..1; for example, (1.5, -0.2) becomes (1, 0).
    m_tMidpoint = ccpClamp(point, CCPointZero, CCPoint(1, 1));
}

void CCProgressTimer::setAnchorPoint(const CCPoint& anchorPoint)
{
    CCNode::setAnchorPoint(anchorPoint);
}

// The colour goes to the sprite first, because updateColor reads it back from the sprite's quad.
void CCProgressTimer::setColor(const ccColor3B& color)
{
    if (m_pSprite != nullptr) {
        m_pSprite->setColor(color);
    }
    updateColor();
}

void CCProgressTimer::setOpacity(unsigned char opacity)
{
    if (m_pSprite != nullptr) {
        m_pSprite->setOpacity(opacity);
    }
    updateColor();
}

const ccColor3B& CCProgressTimer::getColor() const
{
    if (m_pSprite == nullptr) {
        return _realColor;
    }
    return m_pSprite->getColor();
}

unsigned char CCProgressTimer::getOpacity() const
{
    return m_pSprite != nullptr ? m_pSprite->getOpacity() : _realOpacity;
}

// ---------------------------------------------------------------------------------------------
// Geometry

ccTexCoord2F CCProgressTimer::textureCoordFromAlphaPoint(CCPoint alpha)
{
    if (m_pSprite == nullptr) {
        return ccTexCoord2F{0, 0};
    }
    // Interpolates between the texture coordinates of the quad's bottom-left and top-right
    // corners. Alpha (0, 0) gives the bottom-left, (1, 1) the top-right and (0.5, 0.5) the middle
    // of the frame.
    const ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    const CCPoint min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const CCPoint max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rotated frame keeps its image turned in the texture: the axes trade places.
    if (m_pSprite->isTextureRectRotated()) {
        alpha = CCPoint(alpha.y, alpha.x);
    }
    return ccTexCoord2F{min.x * (1.f - alpha.x) + max.x * alpha.x, min.y * (1.f - alpha.y) + max.y * alpha.y};
}

// Uses the same interpolation over the quad's corner positions, so each drawn point and its texel
// come from the same alpha point.
ccPosition2F CCProgressTimer::vertexFromAlphaPoint(CCPoint alpha)
{
    if (m_pSprite == nullptr) {
        return ccPosition2F{0, 0};
    }
    const ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    const CCPoint min(quad.bl.vertices.x, quad.bl.vertices.y);
    const CCPoint max(quad.tr.vertices.x, quad.tr.vertices.y);
    return ccPosition2F{min.x * (1.f - alpha.x) + max.x * alpha.x, min.y * (1.f - alpha.y) + max.y * alpha.y};
}

// Every vertex takes the colour of the sprite quad's top-left corner. Without a vertex list there
// is nothing to tint.
void CCProgressTimer::updateColor()
{
    if (m_pSprite == nullptr || m_pVertexData == nullptr) {
        return;
    }
    const ccColor4B sc = m_pSprite->getQuad().tl.colors;
    for (int i = 0; i < m_nVertexDataCount; ++i) {
        m_pVertexData[i].colors = sc;
    }
}

void CCProgressTimer::updateProgress()
{
    if (m_eType == kCCProgressTimerTypeRadial) {
        updateRadial();
    } else {
        updateBar();
    }
}

// Indexes outside 0..3 give the origin. Each index reads its own bit pair from the table, one bit
// for x and one for y. The reverse direction reads the pairs from the other end, so it visits the
// corners in the opposite order.
CCPoint CCProgressTimer::boundaryTexCoord(char index)
{
    if (index >= kProgressTextureCoordsCount || index < 0) {
        return CCPointZero;
    }
    const unsigned k = static_cast<unsigned>(index);
    if (m_bReverseDirection) {
        return CCPoint(static_cast<float>((kProgressTextureCoords >> (7 - (k << 1))) & 1),
                       static_cast<float>((kProgressTextureCoords >> (7 - ((k << 1) + 1))) & 1));
    }
    return CCPoint(static_cast<float>((kProgressTextureCoords >> ((k << 1) + 1)) & 1),
                   static_cast<float>((kProgressTextureCoords >> (k << 1)) & 1));
}

void CCProgressTimer::updateRadial()
{
    if (m_pSprite == nullptr) {
        return;
    }
    // Alpha is the share of the sprite to show. The angle is that share of a full turn, or its
    // complement when not reversed, and the point above the midpoint is turned by it to where the
    // sweep ends.
    const float alpha = m_fPercentage / 100.f;
    const float angle = 6.2831855f * (m_bReverseDirection ? alpha : 1.0f - alpha);

    const CCPoint topMid(m_tMidpoint.x, 1.f);
    const CCPoint percentagePt = ccpRotateByAngle(topMid, m_tMidpoint, angle);

    int index = 0;
    CCPoint hit;
    // At 0% and 100% the search is skipped, and both end at the top middle. The index is 0 at 0%,
    // so no corners are added; at 100% it is 4, so the fan covers the whole rectangle.
    if (alpha == 0.f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.f) {
        hit = topMid;
        index = 4;
    } else {
        // Intersects the line from the midpoint through the turned point with each edge and keeps
        // the nearest hit ahead of the midpoint. Edge i runs from corner i to corner i - 1, and
        // the index of the hit edge is also the number of corners the sweep has passed.
        float min_t = FLT_MAX;
        for (int i = 0; i <= kProgressTextureCoordsCount; ++i) {
            const int pIndex = (i + (kProgressTextureCoordsCount - 1)) % kProgressTextureCoordsCount;
            CCPoint edgePtA = boundaryTexCoord(static_cast<char>(i % kProgressTextureCoordsCount));
            CCPoint edgePtB = boundaryTexCoord(static_cast<char>(pIndex));
            // The top edge is split at topMid: edge 0 is its right part, edge 4 its left part.
            if (i == 0) {
                edgePtB = ccpLerp(edgePtA, edgePtB, 1 - m_tMidpoint.x);
            } else if (i == 4) {
                edgePtA = ccpLerp(edgePtA, edgePtB, 1 - m_tMidpoint.x);
            }
            float s = 0;
            float t = 0;
            if (ccpLineIntersect(edgePtA, edgePtB, m_tMidpoint, percentagePt, &s, &t)) {
                // A split half of the top edge counts only inside its own part; otherwise a hit on
                // the other half could be taken.
                if ((i == 0 || i == 4) && !(0.f <= s && s <= 1.f)) {
                    continue;
                }
                // Requiring t >= 0 keeps hits on the sweep's side of the midpoint, not behind it.
                if (t >= 0.f && t < min_t) {
                    min_t = t;
                    index = i;
                }
            }
        }
        // Example with a centred midpoint at 25%: the nearest hit is the middle of the right edge,
        // index 1. The fan is then centre, top middle, top-right corner and that hit, four
        // vertices in all.
        hit = m_tMidpoint + (percentagePt - m_tMidpoint) * min_t;
    }

    // Centre, top middle, the corners passed, and the hit.
    bool sameIndexCount = true;
    // A different corner count needs a new list. With the same count, the fixed records from the
    // last build are kept and only the last vertex is rewritten.
    if (m_nVertexDataCount != index + 3) {
        sameIndexCount = false;
        freeVertexData();
    }
    if (m_pVertexData == nullptr) {
        const int count = index + 3;
        m_pVertexData = static_cast<ccV2F_C4B_T2F*>(std::calloc(static_cast<size_t>(count), sizeof(ccV2F_C4B_T2F)));
        // If the allocation fails the list stays null, and draw shows nothing.
        if (m_pVertexData == nullptr) {
            return;
        }
        m_nVertexDataCount = count;
    }
    updateColor();

    if (!sameIndexCount) {
        m_pVertexData[0].texCoords = textureCoordFromAlphaPoint(m_tMidpoint);
        m_pVertexData[0].vertices = vertexFromAlphaPoint(m_tMidpoint);
        m_pVertexData[1].texCoords = textureCoordFromAlphaPoint(topMid);
        m_pVertexData[1].vertices = vertexFromAlphaPoint(topMid);
        for (int i = 0; i < index; ++i) {
            const CCPoint alphaPoint = boundaryTexCoord(static_cast<char>(i));
            m_pVertexData[i + 2].texCoords = textureCoordFromAlphaPoint(alphaPoint);
            m_pVertexData[i + 2].vertices = vertexFromAlphaPoint(alphaPoint);
        }
    }
    m_pVertexData[m_nVertexDataCount - 1].texCoords = textureCoordFromAlphaPoint(hit);
    m_pVertexData[m_nVertexDataCount - 1].vertices = vertexFromAlphaPoint(hit);
}

void CCProgressTimer::updateBar()
{
    if (m_pSprite == nullptr) {
        return;
    }
    const float alpha = m_fPercentage / 100.0f;
    // Each axis grows from the midpoint at its change rate: rate 1 follows the percentage and rate
    // 0 stays full. Example: rate (1, 0), 50% and midpoint (0, 0.5) give an offset of (0.25, 0.5),
    // so min is (-0.25, 0) and max is (0.25, 1).
    const CCPoint alphaOffset = CCPoint((1.0f - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                                        (1.0f - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y) *
                                0.5f;
    CCPoint min = m_tMidpoint - alphaOffset;
    CCPoint max = m_tMidpoint + alphaOffset;

    // A box that runs past an edge is slid back inside without changing its size. The example
    // becomes min (0, 0) and max (0.5, 1), the left half.
    if (min.x < 0.f) {
        max.x += -min.x;
        min.x = 0.f;
    }
    if (max.x > 1.f) {
        min.x -= max.x - 1.f;
        max.x = 1.f;
    }
    if (min.y < 0.f) {
        max.y += -min.y;
        min.y = 0.f;
    }
    if (max.y > 1.f) {
        min.y -= max.y - 1.f;
        max.y = 1.f;
    }

    const auto put = [this](int i, CCPoint p) {
        m_pVertexData[i].texCoords = textureCoordFromAlphaPoint(p);
        m_pVertexData[i].vertices = vertexFromAlphaPoint(p);
    };

    // Not reversed: four vertices, one strip covering the box.
    if (!m_bReverseDirection) {
        if (m_pVertexData == nullptr) {
            m_pVertexData = static_cast<ccV2F_C4B_T2F*>(std::calloc(4, sizeof(ccV2F_C4B_T2F)));
            if (m_pVertexData == nullptr) {
                return;
            }
            m_nVertexDataCount = 4;
        }
        put(0, CCPoint(min.x, max.y));
        put(1, CCPoint(min.x, min.y));
        put(2, CCPoint(max.x, max.y));
        put(3, CCPoint(max.x, min.y));
    } else {
        // Reversed: eight vertices in two strips cover the parts outside the box, 0..3 on one side
        // and 4..7 on the other. Only a rate of exactly (0, 1) counts as vertical, with strips
        // above and below; any other rate splits the sprite left and right.
        const bool vertical = m_tBarChangeRate.x == 0.f && m_tBarChangeRate.y == 1.f;
        if (m_pVertexData == nullptr) {
            m_pVertexData = static_cast<ccV2F_C4B_T2F*>(std::calloc(8, sizeof(ccV2F_C4B_T2F)));
            if (m_pVertexData == nullptr) {
                return;
            }
            m_nVertexDataCount = 8;
            // The outer records are written once, for the layout the rate has now.
            if (vertical) {
                put(0, CCPoint(0, 1));
                put(1, CCPoint(1, 1));
                put(6, CCPoint(0, 0));
                put(7, CCPoint(1, 0));
            } else {
                put(0, CCPoint(0, 1));
                put(1, CCPoint(0, 0));
                put(6, CCPoint(1, 1));
                put(7, CCPoint(1, 0));
            }
        }
        if (vertical) {
            put(2, CCPoint(min.x, max.y));
            put(3, CCPoint(max.x, max.y));
            put(4, CCPoint(min.x, min.y));
            put(5, CCPoint(max.x, min.y));
        } else {
            put(2, CCPoint(min.x, max.y));
            put(3, CCPoint(min.x, min.y));
            put(4, CCPoint(max.x, max.y));
            put(5, CCPoint(max.x, min.y));
        }
    }
    // Colours are set last, once the list is sure to exist.
    updateColor();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CCProgressTimer::draw()
{
    // Nothing is drawn until a rebuild has made a vertex list.
    if (m_pVertexData == nullptr || m_pSprite == nullptr) {
        return;
    }
    CC_NODE_DRAW_SETUP();

    const ccBlendFunc blend = m_pSprite->getBlendFunc();
    ccGLBlendFunc(blend.src, blend.dst);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccGLBindTexture2D(m_pSprite->getTexture() != nullptr ? m_pSprite->getTexture()->getName() : 0);

    // The records are interleaved, so all three attributes share one stride and point into the
    // same client memory at their field offsets.
    constexpr GLsizei kStride = sizeof(ccV2F_C4B_T2F);
    const auto* base = reinterpret_cast<const char*>(m_pVertexData);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride,
                          base + offsetof(ccV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          base + offsetof(ccV2F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          base + offsetof(ccV2F_C4B_T2F, colors));

    // Radial lists are a fan around the midpoint. Reversed bars draw two strips, vertices 0..3 and
    // then 4..7, and count two draws.
    if (m_eType == kCCProgressTimerTypeRadial) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, m_nVertexDataCount);
    } else if (!m_bReverseDirection) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, m_nVertexDataCount);
    } else {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, m_nVertexDataCount / 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 4, m_nVertexDataCount / 2);
        ++g_uNumberOfDraws;
    }
    ++g_uNumberOfDraws;
}

} // namespace engine
