#ifndef ENGINE_SPRITE_NODES_CCSPRITEBATCHNODE_H
#define ENGINE_SPRITE_NODES_CCSPRITEBATCHNODE_H

#include "CCProtocols.h"
#include "base_nodes/CCNode.h"

namespace engine {

class CCSprite;
class CCTexture2D;
class CCTextureAtlas;

enum {
    kDefaultSpriteBatchCapacity = 29,
};

// Draws every sprite below it, all of one texture, with one draw call from one texture atlas.
// Atlas indexes follow the depth-first drawing order. Only sprites may be added below it.
class CCSpriteBatchNode : public CCNode, public CCTextureProtocol {
public:
    CCSpriteBatchNode();
    ~CCSpriteBatchNode() override;

    // A node whose image does not load is still made: it has no texture and draws nothing.
    static CCSpriteBatchNode* create(const char* fileImage, unsigned int capacity);
    static CCSpriteBatchNode* create(const char* fileImage);
    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex, unsigned int capacity);

    bool init() override;
    bool initWithTexture(CCTexture2D* tex, unsigned int capacity);

    // The capacity the atlas grows to when full: (capacity + 1) × 4 / 3, rounding down.
    static unsigned int grownCapacity(unsigned int capacity);

    using CCNode::addChild;
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCNode::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(CCNode* child, int zOrder) override;
    void sortAllChildren() override;
    void draw() override;
    void visit() override;

    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override;
    ccBlendFunc getBlendFunc() override;

    // The node as a sprite when it and everything below it are sprites, else null: only such a
    // subtree can go into an atlas.
    static CCSprite* spriteTree(CCNode* node);

    // Puts the sprite and its subtree into the atlas. False (nothing changes in the atlas, the
    // sprite stays out of it and is not drawn) when the atlas cannot grow.
    bool appendChild(CCSprite* sprite);
    void removeSpriteFromAtlas(CCSprite* sprite);
    void updateAtlasIndex(CCSprite* sprite, int* curIndex);
    void reorderBatch(bool reorder);
    // A sprite's quad at `index` without making it a child (tile-map layers).
    void insertQuadFromSprite(CCSprite* sprite, unsigned int index);

    CCTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    CCArray* getDescendants() { return m_pobDescendants; }

protected:
    void updateBlendFunc();
    bool growAtlas();
    void swap(int oldIndex, int newIndex);

    CCTextureAtlas* m_pobTextureAtlas;
    ccBlendFunc m_blendFunc;
    CCArray* m_pobDescendants;
};

} // namespace engine

#endif
