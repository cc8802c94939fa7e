/*
 * Batches sprites so that every sprite under the node shares the atlas's texture, and each
 * sprite's quad sits in m_pobTextureAtlas at that sprite's atlas index. addChild admits only whole
 * sprite subtrees, and appendChild gives them indexes at the end of m_pobDescendants, the flat
 * list that mirrors the atlas slot by slot. removeSpriteFromAtlas takes sprites out and shifts
 * later indexes down. Reordering only marks the node; sortAllChildren, run from visit before
 * drawing, walks the tree depth first and swaps list entries and quads until the atlas follows
 * drawing order. draw then has each top-level child update its quad and issues one drawQuads call.
 */
#include "sprite_nodes/CCSpriteBatchNode.h"

#include "effects/CCGrid.h"
#include "ccMacros.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

namespace engine {

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    // The result of initWithTexture is not checked here, and the node is autoreleased, so the
    // caller must retain it or add it to a parent to keep it.
    auto* batchNode = new CCSpriteBatchNode();
    batchNode->initWithTexture(tex, capacity);
    batchNode->autorelease();
    return batchNode;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileImage, unsigned int capacity)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(fileImage);
    return createWithTexture(texture, capacity);
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileImage)
{
    return create(fileImage, kDefaultSpriteBatchCapacity);
}

CCSpriteBatchNode::CCSpriteBatchNode()
    : m_pobTextureAtlas(nullptr), m_blendFunc{CC_BLEND_SRC, CC_BLEND_DST}, m_pobDescendants(nullptr)
{}

CCSpriteBatchNode::~CCSpriteBatchNode()
{
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    CC_SAFE_RELEASE(m_pobDescendants);
}

bool CCSpriteBatchNode::init()
{
    // A fresh, unloaded texture with capacity 0, which initWithTexture turns into
    // kDefaultSpriteBatchCapacity.
    auto* texture = new CCTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

// Can run again on a live node: it releases and replaces the atlas, the children array and the
// descendant list, each sized to the capacity.
bool CCSpriteBatchNode::initWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    // Reset first because updateBlendFunc only ever switches to the non-premultiplied pair, so a
    // texture with premultiplied alpha keeps these defaults.
    m_blendFunc.src = CC_BLEND_SRC;
    m_blendFunc.dst = CC_BLEND_DST;
    if (capacity == 0) {
        capacity = kDefaultSpriteBatchCapacity;
    }
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = new CCTextureAtlas();
    m_pobTextureAtlas->initWithTexture(tex, capacity);

    // Must follow the atlas creation, since it reads the texture from the new atlas.
    updateBlendFunc();

    CC_SAFE_RELEASE(m_pChildren);
    m_pChildren = new CCArray();
    m_pChildren->initWithCapacity(capacity);
    CC_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = new CCArray();
    m_pobDescendants->initWithCapacity(capacity);

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void CCSpriteBatchNode::updateBlendFunc()
{
    CCTexture2D* texture = m_pobTextureAtlas->getTexture();
    if (texture != nullptr && !texture->hasPremultipliedAlpha()) {
        m_blendFunc.src = GL_SRC_ALPHA;
        m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

unsigned int CCSpriteBatchNode::grownCapacity(unsigned int capacity)
{
    // For the default 29: (29 + 1) × 4 / 3 = 40, and 40 grows to 54; for 0: 1 × 4 / 3 = 1, so an
    // empty atlas still grows.
    return (capacity + 1) * 4 / 3;
}

bool CCSpriteBatchNode::growAtlas()
{
    // Returns true only when the atlas now holds more quads than before; callers stop placing the
    // sprite on false.
    const unsigned int capacity = m_pobTextureAtlas->getCapacity();
    const unsigned int quantity = grownCapacity(capacity);
    // Past the unsigned range the formula wraps to a smaller capacity.
    if (quantity <= capacity || !m_pobTextureAtlas->resizeCapacity(quantity)) {
        CCLog("sprite batch node: the atlas cannot grow past %u quads", capacity);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Children

CCSprite* CCSpriteBatchNode::spriteTree(CCNode* node)
{
    // Recurses over the whole subtree, so one non-sprite at any depth rejects the root.
    auto* sprite = dynamic_cast<CCSprite*>(node);
    if (sprite == nullptr) {
        return nullptr;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), pObject)
    {
        if (spriteTree(static_cast<CCNode*>(pObject)) == nullptr) {
            return nullptr;
        }
    }
    return sprite;
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder, int tag)
{
    // A null child is ignored without logging.
    if (child == nullptr) {
        return;
    }
    // Layout files from the network build these trees: anything but a sprite would be
    // written into the atlas as one.
    // A self-rendered sprite may already hold a node that is not a sprite.
    CCSprite* sprite = spriteTree(child);
    if (sprite == nullptr) {
        CCLog("sprite batch node: refused a child that is not a sprite or holds one that is not");
        return;
    }
    // The child joins the node tree first; appendChild then walks its subtree so that each
    // descendant gets an index after every existing one.
    CCNode::addChild(child, zOrder, tag);
    appendChild(sprite);
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int zOrder)
{
    // An unchanged z order returns early, so the node is not marked for a re-sort.
    if (child == nullptr || zOrder == child->getZOrder()) {
        return;
    }
    // The atlas is put in order by the next sortAllChildren.
    CCNode::reorderChild(child, zOrder);
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup)
{
    if (child == nullptr) {
        return;
    }
    // Only a sprite has quads here; the atlas and descendant list drop it and its subtree before
    // the node tree lets go of the child.
    if (auto* sprite = dynamic_cast<CCSprite*>(child)) {
        removeSpriteFromAtlas(sprite);
    }
    CCNode::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    CCObject* pObject = nullptr;
    // Walks the flat descendant list, so nested sprites are detached from the batch too, not just
    // the top-level children.
    CCARRAY_FOREACH(m_pobDescendants, pObject)
    {
        static_cast<CCSprite*>(pObject)->setBatchNode(nullptr);
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    // The list and atlas are emptied in one step each rather than quad by quad, since every sprite
    // is leaving.
    m_pobDescendants->removeAllObjects();
    m_pobTextureAtlas->removeAllQuads();
}

void CCSpriteBatchNode::reorderBatch(bool reorder)
{
    // Lets a caller force or cancel the index pass of the next sortAllChildren.
    m_bReorderChildDirty = reorder;
}

bool CCSpriteBatchNode::appendChild(CCSprite* sprite)
{
    // A new quad always goes at the end whatever its z order, so the next sortAllChildren has to
    // move it into place.
    m_bReorderChildDirty = true;
    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity() && !growAtlas()) {
        // Stays in self render but is never visited: the batch node does not visit children.
        return false;
    }
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    m_pobDescendants->addObject(sprite);
    // The last slot of the list: with 5 descendants already there, the count becomes 6 and the
    // sprite and its quad take index 5.
    const unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);

    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    CCArray* children = sprite->getChildren();
    if (children != nullptr) {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(children, pObject)
        {
            // Children follow their parent, each taking the next index. A child refused for lack
            // of room leaves its parent in the atlas, because the result is ignored here.
            appendChild(static_cast<CCSprite*>(pObject));
        }
    }
    return true;
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite)
{
    // Removes by the stored index, so that index must match the sprite's slot. The later quads
    // move down one, and the loop below does the same for their sprites: removing index 2 of 5
    // puts descendants 3 and 4 at 2 and 3.
    m_pobTextureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);

    const unsigned int index = m_pobDescendants->indexOfObject(sprite);
    if (index != CC_INVALID_INDEX) {
        m_pobDescendants->removeObjectAtIndex(index);
        const unsigned int count = m_pobDescendants->count();
        for (unsigned int i = index; i < count; ++i) {
            auto* s = static_cast<CCSprite*>(m_pobDescendants->objectAtIndex(i));
            s->setAtlasIndex(s->getAtlasIndex() - 1);
        }
    }

    // Sprite children follow, each located again in the list by search; non-sprite children are
    // skipped.
    CCArray* children = sprite->getChildren();
    if (children != nullptr) {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(children, pObject)
        {
            if (auto* child = dynamic_cast<CCSprite*>(pObject)) {
                removeSpriteFromAtlas(child);
            }
        }
    }
}

void CCSpriteBatchNode::sortAllChildren()
{
    // Skips both the sort and the index pass unless a sprite was added or reordered since the last
    // pass.
    if (!m_bReorderChildDirty) {
        return;
    }
    CCNode::sortAllChildren();
    if (m_pChildren->count() > 0) {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            // Each child sorts its own children first, because updateAtlasIndex reads their order
            // and z values.
            static_cast<CCNode*>(pObject)->sortAllChildren();
        }
        // Indexes are handed out from 0 in depth-first draw order across all top-level children.
        int index = 0;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            updateAtlasIndex(static_cast<CCSprite*>(pObject), &index);
        }
    }
    m_bReorderChildDirty = false;
}

void CCSpriteBatchNode::swap(int oldIndex, int newIndex)
{
    const int count = static_cast<int>(m_pobDescendants->count());
    const int quads = static_cast<int>(m_pobTextureAtlas->getTotalQuads());
    // Any index outside either the list or the atlas leaves both unchanged.
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count || oldIndex >= quads ||
        newIndex >= quads) {
        return;
    }
    // Writes the list's raw storage so that an object and its quad move together, with no retain
    // or release on the plain pointer assignments.
    CCObject** x = m_pobDescendants->data->arr;
    ccV3F_C4B_T2F_Quad* quadArray = m_pobTextureAtlas->getQuads();

    CCObject* tempItem = x[oldIndex];
    const ccV3F_C4B_T2F_Quad tempItemQuad = quadArray[oldIndex];
    // Only the sprite moving into oldIndex gets its index set here; place has already given the
    // sprite moving to newIndex its index before calling swap.
    static_cast<CCSprite*>(x[newIndex])->setAtlasIndex(static_cast<unsigned int>(oldIndex));
    x[oldIndex] = x[newIndex];
    quadArray[oldIndex] = quadArray[newIndex];
    x[newIndex] = tempItem;
    quadArray[newIndex] = tempItemQuad;
}

void CCSpriteBatchNode::updateAtlasIndex(CCSprite* sprite, int* curIndex)
{
    // A sprite the atlas had no room for holds no index.
    if (sprite->getBatchNode() != this) {
        return;
    }
    // Gives the sprite the next slot in draw order. For example, a sprite at 4 when curIndex is 1
    // trades places with whatever is at 1, and that sprite holds index 4 until its own turn comes.
    auto place = [this, sprite, curIndex]() {
        const int oldIndex = static_cast<int>(sprite->getAtlasIndex());
        sprite->setAtlasIndex(static_cast<unsigned int>(*curIndex));
        sprite->setOrderOfArrival(0);
        if (oldIndex != *curIndex) {
            swap(oldIndex, *curIndex);
        }
        ++*curIndex;
    };

    CCArray* children = sprite->getChildren();
    const unsigned int count = children != nullptr ? children->count() : 0;
    // A sprite without children simply takes the next slot.
    if (count == 0) {
        place();
        return;
    }
    bool needNewIndex = true;
    // When even the first child has z >= 0, the parent draws before all of its children.
    if (static_cast<CCNode*>(children->objectAtIndex(0))->getZOrder() >= 0) {
        place();
        needNewIndex = false;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(children, pObject)
    {
        auto* child = static_cast<CCSprite*>(pObject);
        // Otherwise the parent takes its slot just before the first child with z >= 0: children at
        // z -2, -1 and 3 give the order -2, -1, parent, 3.
        if (needNewIndex && child->getZOrder() >= 0) {
            place();
            needNewIndex = false;
        }
        updateAtlasIndex(child, curIndex);
    }
    // If every child is negative, the parent comes after the last of them.
    if (needNewIndex) {
        place();
    }
}

void CCSpriteBatchNode::insertQuadFromSprite(CCSprite* sprite, unsigned int index)
{
    if (sprite == nullptr) {
        return;
    }
    // Grows until the index is within capacity and a slot is free: index 50 with capacity 29 grows
    // 29 to 40 to 54. A failed growth leaves the sprite out without changing it.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        if (!growAtlas()) {
            return;
        }
    }
    // The sprite becomes neither a child nor an entry in m_pobDescendants, so the sort passes do
    // not reach it and draw does not update it.
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);
    sprite->setDirty(true);
    // Runs here because draw only updates children, and this sprite is not one.
    sprite->updateTransform();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CCSpriteBatchNode::visit()
{
    // An invisible batch draws nothing, its sprites included, and skips the sort.
    if (!m_bVisible) {
        return;
    }
    // The push and pop bracket this node's transform, so siblings drawn later see the parent's
    // matrix.
    kmGLPushMatrix();
    CCGridBase* grid = m_pGrid != nullptr && m_pGrid->isActive() ? m_pGrid : nullptr;
    if (grid != nullptr) {
        // Held for the length of the draw and released after afterDraw.
        grid->retain();
        grid->beforeDraw();
        // The grid's projection starts from identity; put the ancestors back.
        transformAncestors();
    }
    // Sorting before draw makes this frame's single draw call follow the current z order.
    sortAllChildren();
    transform();
    draw();
    if (grid != nullptr) {
        grid->afterDraw(this);
        grid->release();
    }
    kmGLPopMatrix();
    setOrderOfArrival(0);
}

void CCSpriteBatchNode::draw()
{
    // With no quads or no texture, shader setup and blending are skipped entirely.
    if (m_pobTextureAtlas->getTotalQuads() == 0 || m_pobTextureAtlas->getTexture() == nullptr) {
        return;
    }
    CC_NODE_DRAW_SETUP();

    CCObject* pObject = nullptr;
    // Every quad must be current before the one drawQuads call, so each top-level child's
    // updateTransform runs first.
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        static_cast<CCNode*>(pObject)->updateTransform();
    }
    // Set on every draw so the batch's own blend function applies whatever was drawn before it.
    ccGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

// ---------------------------------------------------------------------------------------------
// Texture

CCTexture2D* CCSpriteBatchNode::getTexture()
{
    return m_pobTextureAtlas->getTexture();
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture)
{
    // Blending is derived again from the new texture. A change from non-premultiplied to
    // premultiplied keeps the non-premultiplied pair, because updateBlendFunc only ever sets that
    // pair.
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

void CCSpriteBatchNode::setBlendFunc(ccBlendFunc blendFunc)
{
    // A later setTexture with a non-premultiplied texture replaces this choice.
    m_blendFunc = blendFunc;
}

ccBlendFunc CCSpriteBatchNode::getBlendFunc()
{
    return m_blendFunc;
}

} // namespace engine
