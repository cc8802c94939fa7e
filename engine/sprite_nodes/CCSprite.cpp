/*
 * Builds and draws a textured quad node, either on its own with its own draw call or as a slot in
 * a batch node's texture atlas. Every initialiser ends in initWithTexture(texture, rect, rotated),
 * which resets state and then runs setTexture, setTextureRect and setBatchNode in that order.
 * setTextureRect derives the offset, the vertices and the texture coordinates that draw and
 * updateTransform use. While batched, transform setters only mark the sprite dirty, and
 * updateTransform later writes m_sQuad into the atlas at m_uAtlasIndex. While standalone, vertices
 * are rebuilt at once and draw sends m_sQuad itself. Colour setters fold the displayed colour and
 * opacity into the four corner colours.
 */
#include "sprite_nodes/CCSprite.h"

#include "CCDirector.h"
#include "ccMacros.h"
#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace engine {

// The texture cache key for the 2×2 white fallback texture; every sprite given no texture shares
// this one texture.
const char* const kCCSpriteWhiteTextureKey = "cc_2x2_white_image";

namespace {

// The atlas index meaning "no slot". setBatchNode(nullptr) stores it, and updateColor tests for it
// before writing into the atlas.
constexpr unsigned int kIndexNotInitialized = 0xffffffffu;

// Adopts a freshly constructed sprite once its initialiser answered.
CCSprite* finish(CCSprite* sprite, bool initialised)
{
    if (initialised) {
        sprite->autorelease();
        return sprite;
    }
    // A failed initialiser leaves nothing else owning the object, so it is deleted and the caller
    // gets nullptr.
    delete sprite;
    return nullptr;
}

} // namespace

CCSprite* CCSprite::create()
{
    auto* sprite = new CCSprite();
    return finish(sprite, sprite->init());
}

CCSprite* CCSprite::create(const char* pszFileName)
{
    auto* sprite = new CCSprite();
    return finish(sprite, sprite->initWithFile(pszFileName));
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture)
{
    auto* sprite = new CCSprite();
    return finish(sprite, sprite->initWithTexture(pTexture));
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    // A null frame answers nullptr before any sprite is constructed.
    if (pSpriteFrame == nullptr) {
        return nullptr;
    }
    auto* sprite = new CCSprite();
    return finish(sprite, sprite->initWithSpriteFrame(pSpriteFrame));
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    // An unknown name gives a null frame, which createWithSpriteFrame turns into nullptr.
    return createWithSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName));
}

CCSprite::CCSprite()
    : m_pobTextureAtlas(nullptr), m_uAtlasIndex(kIndexNotInitialized), m_pobBatchNode(nullptr), m_bDirty(false),
      m_bRecursiveDirty(false), m_bHasChildren(false), m_bShouldBeHidden(false),
      m_transformToBatch(CCAffineTransformIdentity), m_sBlendFunc{CC_BLEND_SRC, CC_BLEND_DST}, m_pobTexture(nullptr),
      m_bRectRotated(false), m_sQuad{}, m_bOpacityModifyRGB(true), m_bFlipX(false), m_bFlipY(false)
{}

CCSprite::~CCSprite()
{
    CC_SAFE_RELEASE(m_pobTexture);
}

bool CCSprite::init()
{
    // With no texture, setTexture falls back to the white texture and the rectangle is zero-sized.
    return initWithTexture(nullptr, CCRectZero);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture)
{
    // The rectangle covers the whole texture; a null texture keeps it zero-sized.
    CCRect rect = CCRectZero;
    if (pTexture != nullptr) {
        rect.size = pTexture->getContentSize();
    }
    return initWithTexture(pTexture, rect);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return initWithTexture(pTexture, rect, false);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated)
{
    // If the base init fails, the method returns before any sprite state has been touched.
    if (!CCNodeRGBA::init()) {
        return false;
    }
    // A sprite re-initialised inside a batch node stays there, at its place in the atlas.
    CCSpriteBatchNode* keptBatch = m_pobBatchNode;
    const unsigned int keptIndex = m_uAtlasIndex;

    // The batch pointer is cleared so that the resets below act as for a standalone sprite; it is
    // put back before setTexture only when a batch was kept.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);

    m_bOpacityModifyRGB = true;
    m_sBlendFunc.src = CC_BLEND_SRC;
    m_sBlendFunc.dst = CC_BLEND_DST;
    m_bFlipX = m_bFlipY = false;

    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPointZero;
    // A re-initialised sprite that showed a trimmed frame would keep drawing at that frame's offset.
    m_obUnflippedOffsetPositionFromCenter = CCPointZero;
    // Children kept by a re-initialised sprite still count.
    m_bHasChildren = m_pChildren != nullptr && m_pChildren->count() > 0;

    // Zeroing clears the vertices and texture coordinates; the corners then start opaque white, so
    // a fresh sprite shows the texture unchanged.
    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    const ccColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = white;
    m_sQuad.br.colors = white;
    m_sQuad.tl.colors = white;
    m_sQuad.tr.colors = white;

    // The default program; drawsOpaque compares against this same program before it skips
    // blending.
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));

    if (keptBatch != nullptr) {
        // While batched the texture is the batch node's; keep the adoption during the set-up.
        m_pobBatchNode = keptBatch;
    }
    setTexture(pTexture);
    // The untrimmed size equals the rectangle size, so there is no trim margin and the offset
    // comes only from the reset centre offset.
    setTextureRect(rect, rotated, rect.size);
    // Detaching sets the index to no slot, clears the atlas pointer and builds standalone
    // vertices. Re-adopting then restores the old index and marks the sprite dirty, so the next
    // updateTransform rewrites that same slot.
    setBatchNode(nullptr);
    if (keptBatch != nullptr) {
        setBatchNode(keptBatch);
        m_uAtlasIndex = keptIndex;
        setDirty(true);
    }
    return true;
}

bool CCSprite::initWithFile(const char* pszFilename)
{
    // A null or empty name fails, so create(pszFileName) answers nullptr.
    if (pszFilename == nullptr || pszFilename[0] == '\0') {
        return false;
    }
    // The texture cache either loads the image or returns the texture it already holds; a failed
    // load makes init fail.
    CCTexture2D* pTexture = CCTextureCache::sharedTextureCache()->addImage(pszFilename);
    if (pTexture == nullptr) {
        return false;
    }
    CCRect rect = CCRectZero;
    rect.size = pTexture->getContentSize();
    return initWithTexture(pTexture, rect);
}

bool CCSprite::initWithFile(const char* pszFilename, const CCRect& rect)
{
    if (pszFilename == nullptr || pszFilename[0] == '\0') {
        return false;
    }
    CCTexture2D* pTexture = CCTextureCache::sharedTextureCache()->addImage(pszFilename);
    if (pTexture == nullptr) {
        return false;
    }
    return initWithTexture(pTexture, rect);
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    if (pSpriteFrame == nullptr) {
        return false;
    }
    // initWithTexture sets only the rectangle; setDisplayFrame then applies the frame's offset,
    // rotation and original size. The result is init's answer.
    const bool bRet = initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    setDisplayFrame(pSpriteFrame);
    return bRet;
}

bool CCSprite::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    if (pszSpriteFrameName == nullptr) {
        return false;
    }
    // An unknown name gives a null frame, and initWithSpriteFrame answers false.
    return initWithSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName));
}

// ---------------------------------------------------------------------------------------------
// Texture and rectangle

void CCSprite::setTexture(CCTexture2D* texture)
{
    // A batched sprite draws with the atlas texture, so its own texture is left as it is.
    if (m_pobBatchNode != nullptr) {
        return;
    }
    if (texture == nullptr) {
        CCTextureCache* cache = CCTextureCache::sharedTextureCache();
        texture = cache->textureForKey(kCCSpriteWhiteTextureKey);
        if (texture == nullptr) {
            // Sixteen bytes of 0xff read as a 2×2 raw image with 8 bits per component, which is
            // four bytes per pixel.
            unsigned char white[16];
            std::memset(white, 0xff, sizeof(white));
            auto* image = new CCImage();
            if (image->initWithImageData(white, sizeof(white), kImageFormatRawData, 2, 2, 8)) {
                texture = cache->addUIImage(image, kCCSpriteWhiteTextureKey);
            }
            // The image is released whether or not its init worked; if it failed, texture stays
            // null and the sprite holds no texture.
            image->release();
        }
    }
    // The blend function depends on the texture's premultiplication, so it is recomputed only when
    // the texture changes.
    if (m_pobTexture != texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        updateBlendFunc();
    }
}

CCTexture2D* CCSprite::getTexture()
{
    return m_pobTexture;
}

void CCSprite::updateBlendFunc()
{
    // With no texture or straight alpha, blending uses source alpha and colours are not multiplied
    // by opacity. Premultiplied textures get CC_BLEND_SRC/DST and opacity scaling of RGB.
    // setOpacityModifyRGB recolours only when the flag actually flips.
    if (m_pobTexture == nullptr || !m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc.src = GL_SRC_ALPHA;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(false);
    } else {
        m_sBlendFunc.src = CC_BLEND_SRC;
        m_sBlendFunc.dst = CC_BLEND_DST;
        setOpacityModifyRGB(true);
    }
}

void CCSprite::setTextureRect(const CCRect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize)
{
    m_bRectRotated = rotated;
    // The content size is the untrimmed size; m_obRect is the trimmed part that is actually drawn.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // Example: content 100×80, rect 60×40, frame offset (5,0) with flipX. relativeOffset.x becomes
    // -5, so offset x = -5 + (100-60)/2 = 15 and offset y = 0 + (80-40)/2 = 20.
    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) {
        relativeOffset.x = -relativeOffset.x;
    }
    if (m_bFlipY) {
        relativeOffset.y = -relativeOffset.y;
    }
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    // When batched, only the dirty flag is set and updateTransform writes the atlas later; when
    // standalone, the vertices are rebuilt now.
    if (m_pobBatchNode != nullptr) {
        setDirty(true);
    } else {
        setSelfRenderVertices();
    }
}

void CCSprite::setSelfRenderVertices()
{
    // Local, untransformed corners. For example, offset (15,20) with a 60×40 rect gives bl (15,20)
    // and tr (75,60).
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width;
    const float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
}

void CCSprite::setVertexRect(const CCRect& rect)
{
    m_obRect = rect;
}

void CCSprite::setTextureCoords(const CCRect& rectInPoints)
{
    // The atlas dimensions are in pixels, so the point rectangle is converted first to get
    // coordinates between 0 and 1.
    const CCRect rect = CC_RECT_POINTS_TO_PIXELS(rectInPoints);
    // A batched sprite takes coordinates against the atlas texture. With no texture the
    // coordinates are left as they were.
    CCTexture2D* tex = m_pobBatchNode != nullptr ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (tex == nullptr) {
        return;
    }
    const float atlasWidth = static_cast<float>(tex->getPixelsWide());
    const float atlasHeight = static_cast<float>(tex->getPixelsHigh());

    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    // The rect is stored turned, so its width runs down v and its height across u. For example,
    // origin (0,0) with size 64×32 in a 256×256 texture gives right 32/256 and bottom 64/256.
    if (m_bRectRotated) {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // Stored turned by 90 degrees: a horizontal flip runs along the texture's v axis.
        if (m_bFlipX) {
            std::swap(top, bottom);
        }
        if (m_bFlipY) {
            std::swap(left, right);
        }
        m_sQuad.bl.texCoords = {left, top};
        m_sQuad.br.texCoords = {left, bottom};
        m_sQuad.tl.texCoords = {right, top};
        m_sQuad.tr.texCoords = {right, bottom};
    } else {
        // Example: origin (32,0) with size 64×32 in a 256×128 texture gives left 0.125, right
        // 0.375, top 0 and bottom 0.25.
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX) {
            std::swap(left, right);
        }
        if (m_bFlipY) {
            std::swap(top, bottom);
        }
        // The smaller v (top) goes to the top corners and the larger to the bottom ones; flipping
        // only swaps the values before they are assigned.
        m_sQuad.bl.texCoords = {left, bottom};
        m_sQuad.br.texCoords = {right, bottom};
        m_sQuad.tl.texCoords = {left, top};
        m_sQuad.tr.texCoords = {right, top};
    }
}

// ---------------------------------------------------------------------------------------------
// Batch node

CCSpriteBatchNode* CCSprite::getBatchNode()
{
    return m_pobBatchNode;
}

void CCSprite::setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode)
{
    m_pobBatchNode = pobSpriteBatchNode;
    // Null detaches the sprite: no slot, no atlas, no dirty flags, and vertices rebuilt for
    // drawing alone.
    if (m_pobBatchNode == nullptr) {
        m_uAtlasIndex = kIndexNotInitialized;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        setSelfRenderVertices();
    } else {
        // The batch transform is reset until the next dirty updateTransform computes it again.
        m_transformToBatch = CCAffineTransformIdentity;
        m_pobTextureAtlas = m_pobBatchNode->getTextureAtlas();
    }
}

void CCSprite::updateTransform()
{
    // Only dirty sprites recompute their quad; CCNode::updateTransform still runs afterwards
    // either way.
    if (isDirty()) {
        // A parent that is null or is the batch node itself means the node-to-parent transform is
        // already the transform to the batch.
        const bool parentIsBatch = m_pParent == nullptr || m_pParent == static_cast<CCNode*>(m_pobBatchNode);
        // Below the batch node every node is a sprite: additions of anything else are refused.
        auto* parentSprite = parentIsBatch ? nullptr : static_cast<CCSprite*>(m_pParent);
        // A hidden sprite, or one under a hidden parent sprite, collapses all four corners to the
        // origin so its slot draws nothing. m_bShouldBeHidden then passes the state on to its
        // children.
        if (!m_bVisible || (!parentIsBatch && parentSprite->m_bShouldBeHidden)) {
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = vertex3(0, 0, 0);
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            if (parentIsBatch) {
                m_transformToBatch = nodeToParentTransform();
            } else {
                // A nested sprite chains its own transform with its parent's, so it relies on the
                // parent's m_transformToBatch having been computed first.
                m_transformToBatch = CCAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            }

            const CCSize size = m_obRect.size;
            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + size.width;
            const float y2 = y1 + size.height;
            const float x = m_transformToBatch.tx;
            const float y = m_transformToBatch.ty;
            const float cr = m_transformToBatch.a;
            const float sr = m_transformToBatch.b;
            const float cr2 = m_transformToBatch.d;
            // With sr2 = -c the lines below compute x' = a·x + c·y + tx and y' = b·x + d·y + ty.
            // For example, scale 2 (a = d = 2, b = c = 0) with tx = 10 maps (15,20) to (40,40).
            const float sr2 = -m_transformToBatch.c;

            const float ax = x1 * cr - y1 * sr2 + x;
            const float ay = x1 * sr + y1 * cr2 + y;
            const float bx = x2 * cr - y1 * sr2 + x;
            const float by = x2 * sr + y1 * cr2 + y;
            const float cx = x2 * cr - y2 * sr2 + x;
            const float cy = x2 * sr + y2 * cr2 + y;
            const float dx = x1 * cr - y2 * sr2 + x;
            const float dy = x1 * sr + y2 * cr2 + y;

            m_sQuad.bl.vertices = vertex3(ax, ay, m_fVertexZ);
            m_sQuad.br.vertices = vertex3(bx, by, m_fVertexZ);
            m_sQuad.tl.vertices = vertex3(dx, dy, m_fVertexZ);
            m_sQuad.tr.vertices = vertex3(cx, cy, m_fVertexZ);
        }

        // The quad reaches the batch only when there is an atlas to write it into.
        if (m_pobTextureAtlas != nullptr) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        }
        // Clearing the recursive flag lets the next transform change mark this sprite and its
        // children again.
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    CCNode::updateTransform();
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool CCSprite::drawsOpaque()
{
    // Only the "over" blends qualify, that is source GL_ONE or GL_SRC_ALPHA with destination
    // GL_ONE_MINUS_SRC_ALPHA; a missing texture never qualifies.
    if (m_pobTexture == nullptr || m_sBlendFunc.dst != GL_ONE_MINUS_SRC_ALPHA ||
        (m_sBlendFunc.src != GL_ONE && m_sBlendFunc.src != GL_SRC_ALPHA)) {
        return false;
    }
    if (!m_pobTexture->isOpaque()) {
        return false;
    }
    // A corner alpha below 255, for example from opacity 200, still needs blending.
    for (const ccV3F_C4B_T2F* corner : {&m_sQuad.bl, &m_sQuad.br, &m_sQuad.tl, &m_sQuad.tr}) {
        if (corner->colors.a != 255) {
            return false;
        }
    }
    // Another program may answer an alpha of its own.
    return getShaderProgram() == CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
}

void CCSprite::draw()
{
    CC_NODE_DRAW_SETUP();
    // A texture without alpha at full opacity replaces what lies under it whichever "over" blend
    // is set: drawn without blending, the same pixels, and the rasteriser need not read the frame
    // under it (a full-screen background is most of a frame's fill on a software rasteriser).
    if (drawsOpaque()) {
        ccGLBlendFunc(GL_ONE, GL_ZERO);
    } else {
        ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    }
    // A null texture binds name 0.
    ccGLBindTexture2D(m_pobTexture != nullptr ? m_pobTexture->getName() : 0);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);

    // The attributes read straight from m_sQuad in client memory. The stride is one corner, and
    // offsetof picks each field inside it.
    constexpr GLsizei kStride = sizeof(m_sQuad.bl);
    const auto* base = reinterpret_cast<const unsigned char*>(&m_sQuad);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kStride,
                          base + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          base + offsetof(ccV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          base + offsetof(ccV3F_C4B_T2F, colors));
    // Draws the four corners as a strip in the order the quad stores them and adds one to the draw
    // counter.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
}

// ---------------------------------------------------------------------------------------------
// Children

void CCSprite::addChild(CCNode* pChild, int zOrder, int tag)
{
    // A null child is ignored.
    if (pChild == nullptr) {
        return;
    }
    if (m_pobBatchNode != nullptr) {
        // Layout files from the network build these trees: anything but a sprite would be
        // written into the atlas as one.
        CCSprite* childSprite = CCSpriteBatchNode::spriteTree(pChild);
        if (childSprite == nullptr) {
            CCLog("sprite: refused a child that is not a sprite, or holds one, under a batched sprite");
            return;
        }
        // Under a batch, the sprite tree is registered with the batch node before the node tree
        // takes the child, and the reorder flag is set so that sorting runs.
        m_pobBatchNode->appendChild(childSprite);
        if (!m_bReorderChildDirty) {
            setReorderChildDirtyRecursively();
        }
    }
    // Every accepted child, batched or not, goes through the base addChild and marks the sprite as
    // having children.
    CCNodeRGBA::addChild(pChild, zOrder, tag);
    m_bHasChildren = true;
}

void CCSprite::reorderChild(CCNode* pChild, int zOrder)
{
    // An unchanged z order does nothing.
    if (zOrder == pChild->getZOrder()) {
        return;
    }
    // The batch is told to reorder only when this sprite was not already flagged, so repeated
    // reorders in one frame signal once.
    if (m_pobBatchNode != nullptr && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }
    CCNode::reorderChild(pChild, zOrder);
}

void CCSprite::removeChild(CCNode* pChild, bool bCleanup)
{
    // Sprite children give up their atlas slots before leaving the tree; other children are only
    // removed from the tree.
    if (m_pobBatchNode != nullptr) {
        if (auto* childSprite = dynamic_cast<CCSprite*>(pChild)) {
            m_pobBatchNode->removeSpriteFromAtlas(childSprite);
        }
    }
    CCNode::removeChild(pChild, bCleanup);
}

void CCSprite::removeAllChildrenWithCleanup(bool bCleanup)
{
    // Each direct sprite child's slot is dropped before the base class removes the children.
    if (m_pobBatchNode != nullptr && m_pChildren != nullptr) {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            if (auto* child = dynamic_cast<CCSprite*>(pObject)) {
                m_pobBatchNode->removeSpriteFromAtlas(child);
            }
        }
    }
    CCNode::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void CCSprite::sortAllChildren()
{
    // Sorting runs only when the reorder flag is set, and the flag is cleared at the end.
    if (!m_bReorderChildDirty) {
        return;
    }
    CCNode::sortAllChildren();
    // When batched, the children's own lists are sorted in the same pass.
    if (m_pobBatchNode != nullptr && m_pChildren != nullptr) {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            static_cast<CCNode*>(pObject)->sortAllChildren();
        }
    }
    m_bReorderChildDirty = false;
}

void CCSprite::setReorderChildDirtyRecursively()
{
    // Stops once the flag is set. Otherwise it walks up to the batch node and flags each sprite
    // ancestor on the way.
    if (m_bReorderChildDirty) {
        return;
    }
    m_bReorderChildDirty = true;
    CCNode* pNode = m_pParent;
    while (pNode != nullptr && pNode != static_cast<CCNode*>(m_pobBatchNode)) {
        if (auto* sprite = dynamic_cast<CCSprite*>(pNode)) {
            sprite->setReorderChildDirtyRecursively();
        }
        pNode = pNode->getParent();
    }
}

void CCSprite::setDirtyRecursively(bool bValue)
{
    // This sprite takes bValue, while every sprite child below it is marked dirty.
    m_bRecursiveDirty = bValue;
    setDirty(bValue);
    if (m_bHasChildren && m_pChildren != nullptr) {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            if (auto* child = dynamic_cast<CCSprite*>(pObject)) {
                child->setDirtyRecursively(true);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Transform setters

void CCSprite::markDirtyAfterTransformChange()
{
    // Only batched sprites are marked. The m_bRecursiveDirty guard skips walking the children
    // again until updateTransform clears it.
    if (m_pobBatchNode != nullptr && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren) {
            setDirtyRecursively(true);
        }
    }
}

void CCSprite::setPosition(const CCPoint& pos)
{
    CCNodeRGBA::setPosition(pos);
    markDirtyAfterTransformChange();
}

void CCSprite::setRotation(float fRotation)
{
    CCNodeRGBA::setRotation(fRotation);
    markDirtyAfterTransformChange();
}

void CCSprite::setRotationX(float fRotationX)
{
    CCNodeRGBA::setRotationX(fRotationX);
    markDirtyAfterTransformChange();
}

void CCSprite::setRotationY(float fRotationY)
{
    CCNodeRGBA::setRotationY(fRotationY);
    markDirtyAfterTransformChange();
}

void CCSprite::setSkewX(float sx)
{
    CCNodeRGBA::setSkewX(sx);
    markDirtyAfterTransformChange();
}

void CCSprite::setSkewY(float sy)
{
    CCNodeRGBA::setSkewY(sy);
    markDirtyAfterTransformChange();
}

void CCSprite::setScaleX(float fScaleX)
{
    CCNodeRGBA::setScaleX(fScaleX);
    markDirtyAfterTransformChange();
}

void CCSprite::setScaleY(float fScaleY)
{
    CCNodeRGBA::setScaleY(fScaleY);
    markDirtyAfterTransformChange();
}

void CCSprite::setScale(float fScale)
{
    CCNodeRGBA::setScale(fScale);
    markDirtyAfterTransformChange();
}

void CCSprite::setVertexZ(float fVertexZ)
{
    CCNodeRGBA::setVertexZ(fVertexZ);
    markDirtyAfterTransformChange();
}

void CCSprite::setAnchorPoint(const CCPoint& anchor)
{
    CCNodeRGBA::setAnchorPoint(anchor);
    markDirtyAfterTransformChange();
}

void CCSprite::setVisible(bool bVisible)
{
    CCNodeRGBA::setVisible(bVisible);
    markDirtyAfterTransformChange();
}

void CCSprite::ignoreAnchorPointForPosition(bool value)
{
    CCNodeRGBA::ignoreAnchorPointForPosition(value);
}

void CCSprite::setFlipX(bool bFlipX)
{
    if (m_bFlipX != bFlipX) {
        m_bFlipX = bFlipX;
        // Re-runs setTextureRect with the current rect, rotation and content size, so the offset
        // mirrors and the texture coordinates swap.
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void CCSprite::setFlipY(bool bFlipY)
{
    if (m_bFlipY != bFlipY) {
        m_bFlipY = bFlipY;
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

// ---------------------------------------------------------------------------------------------
// Colour

void CCSprite::updateColor()
{
    // With opacity scaling, opacity 128 and red 255 give k ≈ 0.502 and red 128; the cast truncates
    // the result.
    ccColor4B color4 = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    if (m_bOpacityModifyRGB) {
        const float k = _displayedOpacity / 255.0f;
        color4.r = static_cast<GLubyte>(color4.r * k);
        color4.g = static_cast<GLubyte>(color4.g * k);
        color4.b = static_cast<GLubyte>(color4.b * k);
    }
    m_sQuad.bl.colors = color4;
    m_sQuad.br.colors = color4;
    m_sQuad.tl.colors = color4;
    m_sQuad.tr.colors = color4;

    // A batched sprite with a slot writes its quad into the atlas now; one without a slot is
    // marked dirty so that updateTransform writes it later.
    if (m_pobBatchNode != nullptr) {
        if (m_uAtlasIndex != kIndexNotInitialized) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        } else {
            setDirty(true);
        }
    }
}

void CCSprite::setOpacity(unsigned char opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCSprite::setColor(const ccColor3B& color3)
{
    CCNodeRGBA::setColor(color3);
    updateColor();
}

void CCSprite::setOpacityModifyRGB(bool bValue)
{
    if (m_bOpacityModifyRGB != bValue) {
        m_bOpacityModifyRGB = bValue;
        updateColor();
    }
}

bool CCSprite::isOpacityModifyRGB()
{
    return m_bOpacityModifyRGB;
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    // The base class works out the displayed colour from the parent first; updateColor then puts
    // the result into the corners.
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCSprite::updateDisplayedOpacity(unsigned char parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

// ---------------------------------------------------------------------------------------------
// Frames

void CCSprite::setDisplayFrame(CCSpriteFrame* pNewFrame)
{
    if (pNewFrame == nullptr) {
        return;
    }
    // The offset has to be set before setTextureRect, because setTextureRect reads it to place the
    // trimmed rect.
    m_obUnflippedOffsetPositionFromCenter = pNewFrame->getOffset();
    CCTexture2D* pNewTexture = pNewFrame->getTexture();
    if (pNewTexture != m_pobTexture) {
        setTexture(pNewTexture);
    }
    m_bRectRotated = pNewFrame->isRotated();
    // The frame's original size becomes the content size, which sets the trim margins around the
    // rect.
    setTextureRect(pNewFrame->getRect(), m_bRectRotated, pNewFrame->getOriginalSize());
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    // A null name, a negative index, an unknown animation or an index past the last frame all
    // leave the sprite unchanged.
    if (animationName == nullptr || frameIndex < 0) {
        return;
    }
    CCAnimation* a = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
    if (a == nullptr || a->getFrames() == nullptr) {
        return;
    }
    CCArray* frames = a->getFrames();
    if (static_cast<unsigned int>(frameIndex) >= frames->count()) {
        return;
    }
    auto* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(static_cast<unsigned int>(frameIndex)));
    if (frame != nullptr) {
        setDisplayFrame(frame->getSpriteFrame());
    }
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* pFrame)
{
    if (pFrame == nullptr) {
        return false;
    }
    const CCRect r = pFrame->getRect();
    CCTexture2D* frameTexture = pFrame->getTexture();
    const unsigned int frameName = frameTexture != nullptr ? frameTexture->getName() : 0;
    const unsigned int ownName = m_pobTexture != nullptr ? m_pobTexture->getName() : 0;
    // A frame counts as displayed when its rect, its texture's GL name (0 for none) and its
    // unflipped offset match; the flip state is not compared.
    return r.equals(m_obRect) && frameName == ownName &&
           pFrame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame()
{
    // Builds a frame from the current state, converting the rect, offset and content size back to
    // pixels.
    return CCSpriteFrame::createWithTexture(m_pobTexture, CC_RECT_POINTS_TO_PIXELS(m_obRect), m_bRectRotated,
                                            CC_POINT_POINTS_TO_PIXELS(m_obUnflippedOffsetPositionFromCenter),
                                            CC_SIZE_POINTS_TO_PIXELS(m_obContentSize));
}

} // namespace engine
