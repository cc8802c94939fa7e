/*
 * Declares the sprite node, which shows one rectangle of a texture as a single four-vertex quad
 * and either draws itself or hands that quad to a CCSpriteBatchNode. When batched, the batch node
 * sets the sprite's batch node, atlas index and dirty flag, copies the quad from getQuad into its
 * atlas, and later calls updateTransform on it before one drawQuads call covers the whole batch.
 * The atlas index must match the quad's slot in that atlas, and the batch node keeps it current as
 * sprites are added, removed and re-sorted.
 */
#ifndef ENGINE_SPRITE_NODES_CCSPRITE_H
#define ENGINE_SPRITE_NODES_CCSPRITE_H

#include "CCProtocols.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAffineTransform.h"

namespace engine {

// Known here only by name; the header uses these types only through pointers.
class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;
class CCTextureAtlas;

// The key of the 2 x 2 white texture a sprite without a texture shows.
extern const char* const kCCSpriteWhiteTextureKey;

// One rectangle of a texture as one textured quad. Draws itself, or, once a batch node adopts
// it, keeps its quad in the batch node's atlas and leaves the drawing to the batch node.
class CCSprite : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCSprite();
    ~CCSprite() override;

    static CCSprite* create();
    static CCSprite* create(const char* pszFileName);
    static CCSprite* createWithTexture(CCTexture2D* pTexture);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    static CCSprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    bool init() override;
    virtual bool initWithTexture(CCTexture2D* pTexture);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    virtual bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    // On an existing sprite: a file that does not load leaves it as it was.
    virtual bool initWithFile(const char* pszFilename);
    virtual bool initWithFile(const char* pszFilename, const CCRect& rect);

    // Node overrides
    void setVertexZ(float fVertexZ) override;
    void setScaleX(float fScaleX) override;
    void setScaleY(float fScaleY) override;
    void setScale(float fScale) override;
    using CCNode::setScale;
    void setPosition(const CCPoint& pos) override;
    using CCNode::setPosition;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void setVisible(bool bVisible) override;
    void setRotation(float fRotation) override;
    void setRotationX(float fRotationX) override;
    void setRotationY(float fRotationY) override;
    void ignoreAnchorPointForPosition(bool value) override;

    using CCNode::addChild;
    void addChild(CCNode* pChild, int zOrder, int tag) override;
    using CCNode::removeChild;
    void removeChild(CCNode* pChild, bool bCleanup) override;
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    void reorderChild(CCNode* pChild, int zOrder) override;
    void sortAllChildren() override;
    void draw() override;
    // Whether draw() leaves blending off: a texture without alpha, every corner at full opacity,
    // an "over" blend and the stock program.
    bool drawsOpaque();
    // CCSpriteBatchNode::draw calls this on each of its top-level children before its single
    // drawQuads call, and insertQuadFromSprite calls it right after placing a quad.
    void updateTransform() override;

    // Colour
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    void setColor(const ccColor3B& color3) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;

    // Texture
    void setTexture(CCTexture2D* texture) override;
    CCTexture2D* getTexture() override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    virtual CCSpriteBatchNode* getBatchNode();
    // CCSpriteBatchNode passes itself when it adopts the sprite, and null when it removes the
    // sprite, its subtree or all of its children.
    virtual void setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode);
    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    virtual void setVertexRect(const CCRect& rect);

    // Frames
    virtual void setDisplayFrame(CCSpriteFrame* pNewFrame);
    virtual bool isFrameDisplayed(CCSpriteFrame* pFrame);
    virtual CCSpriteFrame* displayFrame();
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    // The batch node sets this to true each time it places the sprite in its atlas.
    virtual bool isDirty() { return m_bDirty; }
    virtual void setDirty(bool bDirty) { m_bDirty = bDirty; }

    void setFlipX(bool bFlipX);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool bFlipY);
    bool isFlipY() const { return m_bFlipY; }

    CCTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    void setTextureAtlas(CCTextureAtlas* pobTextureAtlas) { m_pobTextureAtlas = pobTextureAtlas; }
    // The sprite's slot in the batch node's atlas and descendant list. The batch node assigns it
    // on append, lowers it by one when an earlier descendant is removed, and rewrites it while
    // re-sorting.
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int uAtlasIndex) { m_uAtlasIndex = uAtlasIndex; }
    // This getter and the two below return references to the members, which change whenever the
    // rect or offset is set; copy the value to keep it.
    const CCRect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    const CCPoint& getOffsetPosition() const { return m_obOffsetPosition; }
    const CCPoint& getUnflippedOffsetPositionFromCenter() const { return m_obUnflippedOffsetPositionFromCenter; }
    // Returns a copy, and the batch node inserts that copy into its atlas, so the atlas quad and
    // this one are separate values.
    ccV3F_C4B_T2F_Quad getQuad() const { return m_sQuad; }
    bool isHiddenInBatch() const { return m_bShouldBeHidden; }

protected:
    virtual void setTextureCoords(const CCRect& rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool bValue);
    void updateColor();
    // Marks a batched sprite (and once its children) for a new quad after a transform change.
    void markDirtyAfterTransformChange();
    void setSelfRenderVertices();

    CCTextureAtlas* m_pobTextureAtlas;
    unsigned int m_uAtlasIndex;
    // CCSpriteBatchNode::updateAtlasIndex compares this against itself and skips any sprite that
    // belongs to another batch or to none.
    CCSpriteBatchNode* m_pobBatchNode;
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bShouldBeHidden;
    CCAffineTransform m_transformToBatch;
    ccBlendFunc m_sBlendFunc;
    CCTexture2D* m_pobTexture;
    CCRect m_obRect;
    bool m_bRectRotated;
    CCPoint m_obOffsetPosition;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    // Four vertices, each with a position, a colour and a texture coordinate; getQuad hands out
    // copies of it.
    ccV3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
};

} // namespace engine

#endif
