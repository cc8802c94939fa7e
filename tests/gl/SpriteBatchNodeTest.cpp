/*
 * Checks CCSpriteBatchNode's bookkeeping: how its texture atlas grows, how each sprite's atlas
 * index tracks its place in a depth-first walk ordered by z, which children it refuses, which
 * blend it picks, and that batched sprites draw like self-rendered ones in a single draw call.
 * atlasOrder walks getDescendants and fails any sprite whose atlas index differs from its place in
 * that list. It returns the tags joined by commas, so each expectation is a short string such as
 * "0,1,3,4". tagged supplies sprites with tags, and allCornersZero detects a quad collapsed to the
 * origin.
 */
#include "SpriteSupport.h"

#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

using SpriteBatchNodeTest = SpriteGLTest;

// The sprites of the batch node in atlas order, by tag.
std::string atlasOrder(CCSpriteBatchNode* batch)
{
    std::string out;
    CCArray* descendants = batch->getDescendants();
    // Each sprite's atlas index must equal its position in the descendants array; a mismatch fails
    // here and names that position.
    for (unsigned int i = 0; i < descendants->count(); ++i) {
        auto* s = static_cast<CCSprite*>(descendants->objectAtIndex(i));
        EXPECT_EQ(s->getAtlasIndex(), i) << "descendant " << i << " has the wrong atlas index";
        // A comma goes only between entries, so one sprite gives "0" and none give "".
        out += (out.empty() ? "" : ",") + std::to_string(s->getTag());
    }
    return out;
}

CCSprite* tagged(CCTexture2D* texture, int tag)
{
    CCSprite* s = CCSprite::createWithTexture(texture);
    s->setTag(tag);
    return s;
}

bool allCornersZero(const ccV3F_C4B_T2F_Quad& q)
{
    // All four corners must have x, y and z equal to 0; any non-zero coordinate returns false,
    // while colours and texture coordinates are not looked at.
    for (const ccV3F_C4B_T2F* c : {&q.bl, &q.br, &q.tl, &q.tr}) {
        if (c->vertices.x != 0 || c->vertices.y != 0 || c->vertices.z != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(SpriteBatchNodeTest, AtlasGrowsByAThirdFromTheDefaultCapacity)
{
    // A requested capacity of 0 falls back to the default of 29 quads.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("quadrants.png", 0);
    ASSERT_NE(batch, nullptr);
    CCTextureAtlas* atlas = batch->getTextureAtlas();
    EXPECT_EQ(atlas->getCapacity(), 29u);
    struct Step {
        unsigned int sprites;
        unsigned int capacity;
    };
    // Once full, the expected capacities follow (old + 1) * 4 / 3 in integer arithmetic: (29 + 1)
    // * 4 / 3 = 40, (40 + 1) * 4 / 3 = 54, (54 + 1) * 4 / 3 = 73, and so on up to 1009 for 1000
    // sprites.
    const Step steps[] = {{29, 29}, {30, 40}, {40, 40}, {41, 54}, {55, 73}, {1000, 1009}};
    unsigned int added = 0;
    for (const Step& step : steps) {
        // added carries over between steps, so each step only adds the difference to reach its
        // count.
        while (added < step.sprites) {
            batch->addChild(CCSprite::createWithTexture(batch->getTexture()));
            ++added;
        }
        EXPECT_EQ(atlas->getCapacity(), step.capacity) << "after " << step.sprites << " sprites";
        EXPECT_EQ(atlas->getTotalQuads(), step.sprites);
    }
}

TEST_F(SpriteBatchNodeTest, RemovalKeepsIndexesConsecutive)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("quadrants.png");
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < 5; ++i) {
        sprites.push_back(tagged(batch->getTexture(), i));
        batch->addChild(sprites.back());
    }
    EXPECT_EQ(atlasOrder(batch), "0,1,2,3,4");
    // Removing the middle sprite moves the ones after it down one index, which atlasOrder checks.
    batch->removeChild(sprites[2], true);
    EXPECT_EQ(atlasOrder(batch), "0,1,3,4");
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 4u);
    EXPECT_EQ(sprites[2]->getBatchNode(), nullptr);
    // The removed sprite is detached from the batch and left with index 0xffffffff rather than its
    // old 2.
    EXPECT_EQ(sprites[2]->getAtlasIndex(), 0xffffffffu);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(sprites[0]->getBatchNode(), nullptr);
}

TEST_F(SpriteBatchNodeTest, AtlasOrderIsDepthFirstByZOrder)
{
    struct Case {
        const char* name;
        std::vector<int> childZ;
        const char* order;
    };
    // Parent tag 100, children tagged 0, 1, ... in the order added.
    const Case cases[] = {
        {"negative, then the sprite, then positive", {-1, 1}, "0,100,1"},
        {"all negative: the sprite after them", {-2, -1}, "0,1,100"},
        {"none negative: the sprite first", {0, 3}, "100,0,1"},
        {"unsorted z", {2, -5, 0}, "1,100,2,0"},
    };
    // Children with negative z come before their parent in the atlas and the rest after it, each
    // group by z; in "unsorted z" the values 2, -5, 0 give child 1 (z -5), the parent, child 2 (z
    // 0), then child 0 (z 2).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCSpriteBatchNode* batch = CCSpriteBatchNode::create("quadrants.png");
        CCSprite* parent = tagged(batch->getTexture(), 100);
        for (size_t i = 0; i < c.childZ.size(); ++i) {
            parent->addChild(tagged(batch->getTexture(), static_cast<int>(i)), c.childZ[i]);
        }
        batch->addChild(parent);
        // Order is checked only after sortAllChildren, which each ordering check here is preceded
        // by.
        batch->sortAllChildren();
        EXPECT_EQ(atlasOrder(batch), c.order);
    }
}

TEST_F(SpriteBatchNodeTest, ChildrenAddedToABatchedSpriteAndReorderingFollowTheAtlas)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("quadrants.png");
    CCSprite* a = tagged(batch->getTexture(), 1);
    CCSprite* b = tagged(batch->getTexture(), 2);
    batch->addChild(a, 0);
    batch->addChild(b, 1);
    CCSprite* under = tagged(batch->getTexture(), 3);
    a->addChild(under, -1);
    batch->sortAllChildren();
    // a (z 0) holds child 3 at z -1 and b is at z 1, so 3 comes before its parent a, then b.
    EXPECT_EQ(atlasOrder(batch), "3,1,2");
    batch->reorderChild(a, 5);
    batch->sortAllChildren();
    // With a moved to z 5, b (z 1) goes first, then a's subtree with 3 still ahead of a.
    EXPECT_EQ(atlasOrder(batch), "2,3,1");
    // Same z: nothing to do.
    batch->reorderChild(a, 5);
    // Reordering to the z a child already has changes nothing, even without a new sort.
    EXPECT_EQ(atlasOrder(batch), "2,3,1");
}

TEST_F(SpriteBatchNodeTest, NonSpriteChildrenAreRefusedAndTheTreeStaysUnchanged)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("quadrants.png");
    CCSprite* sprite = CCSprite::createWithTexture(batch->getTexture());
    batch->addChild(sprite);
    CCNode* plain = CCNode::create();
    // A plain CCNode is refused by the batch node and by the batched sprite: the counts and the
    // atlas stay at one sprite, and plain gets no parent.
    batch->addChild(plain);
    sprite->addChild(CCNode::create());
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
    // A self-rendered sprite takes any child.
    CCSprite* free = CCSprite::create();
    free->addChild(CCNode::create());
    EXPECT_EQ(free->getChildrenCount(), 1u);
    // ... but then it, or a sprite holding it, does not go below a batch node.
    batch->addChild(free);
    CCSprite* holder = CCSprite::createWithTexture(batch->getTexture());
    holder->addChild(free);
    sprite->addChild(holder);
    EXPECT_EQ(free->getParent(), holder);
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
    // The atlas and the descendants still hold only the first sprite.
    EXPECT_EQ(batch->getDescendants()->count(), 1u);
}

TEST_F(SpriteBatchNodeTest, BlendFollowsTheTextureAndAMissingImageDrawsNothing)
{
    auto* texture = new CCTexture2D();
    texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4));
    CCSpriteBatchNode* plain = CCSpriteBatchNode::createWithTexture(texture, 3);
    texture->release();
    // A texture made from null data gives the blend 0x0302, 0x0303, while the PNG loaded below
    // gets the source factor 1.
    EXPECT_EQ(plain->getBlendFunc().src, 0x0302u);
    EXPECT_EQ(plain->getBlendFunc().dst, 0x0303u);
    EXPECT_EQ(CCSpriteBatchNode::create("quadrants.png")->getBlendFunc().src, 1u);

    CCSpriteBatchNode* missing = CCSpriteBatchNode::create("missing.png");
    ASSERT_NE(missing, nullptr);
    // A missing image still yields a batch node, but with no texture.
    EXPECT_EQ(missing->getTexture(), nullptr);
    CCSprite* sprite = CCSprite::create("quadrants.png");
    sprite->setPosition(CCPoint(100, 100));
    missing->addChild(sprite);
    CCScene* scene = CCScene::create();
    scene->addChild(missing);
    g_uNumberOfDraws = 0;
    drawFrame(scene);
    // Its sprite causes no draw call, and nothing reaches the screen.
    EXPECT_EQ(g_uNumberOfDraws, 0u);
    EXPECT_COLOR(100, 100, rgb(0, 0, 0), 0);
}

TEST_F(SpriteBatchNodeTest, BatchedSpritesDrawLikeSelfRenderedOnesInOneCall)
{
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    const char* names[] = {"quad.png", "quad_rot.png", "quad_trim.png"};
    // Lays out nine frames on a 3 x 3 grid, 80 apart across and 90 apart up from (x0, 100),
    // cycling through the plain, rotated and trimmed sheet frames; sprite 4 is flipped, 5 turned
    // 90 degrees and 7 scaled by 1.5.
    auto build = [&](CCNode* parent, float x0) {
        for (int i = 0; i < 9; ++i) {
            CCSprite* s = CCSprite::createWithSpriteFrameName(names[i % 3]);
            s->setPosition(CCPoint(x0 + (i % 3) * 80.0f, 100.0f + (i / 3) * 90.0f));
            s->setFlipX(i == 4);
            s->setRotation(i == 5 ? 90.0f : 0.0f);
            s->setScale(i == 7 ? 1.5f : 1.0f);
            parent->addChild(s);
        }
    };
    CCScene* scene = CCScene::create();
    CCNode* alone = CCNode::create();
    build(alone, 60);
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("sheet.png");
    build(batch, 60);
    // The batch copy is shifted 300 to the right, so pixel (x, y) of one half matches (x + 300, y)
    // of the other.
    batch->setPosition(CCPoint(300, 0));
    scene->addChild(alone);
    scene->addChild(batch);

    // Each half alone, then compared pixel by pixel.
    batch->setVisible(false);
    drawFrame(scene);
    const Image unbatched = capture();
    batch->setVisible(true);
    alone->setVisible(false);
    g_uNumberOfDraws = 0;
    drawFrame(scene);
    // All nine batched sprites take one draw call.
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    const Image batched = capture();
    int maxdiff = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 300; ++x) {
            const RGBA a = unbatched.at(x, y);
            const RGBA b = batched.at(x + 300, y);
            maxdiff = std::max({maxdiff, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    }
    // Each colour channel may differ by at most 1 between the two halves.
    EXPECT_LE(maxdiff, 1);
}

TEST_F(SpriteBatchNodeTest, HiddenBatchedSpritesAndTheirChildrenCollapse)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("quadrants.png");
    CCSprite* parent = CCSprite::createWithTexture(batch->getTexture());
    CCSprite* child = CCSprite::createWithTexture(batch->getTexture());
    parent->setPosition(CCPoint(100, 100));
    child->setPosition(CCPoint(200, 32));
    parent->addChild(child);
    batch->addChild(parent);
    CCScene* scene = CCScene::create();
    scene->addChild(batch);
    drawFrame(scene);
    // The parent at (100, 100) spans 68..132, so (84, 116) is 16 points into its red top-left
    // quarter.
    EXPECT_COLOR(84, 116, rgb(255, 0, 0), 1);
    EXPECT_COLOR(252, 116, rgb(255, 0, 0), 1) << "child at parent's (200, 32): 68 + 200 - 32 + 16";

    // Hiding the parent collapses both its quad and its child's to zero vertices and marks both
    // hidden in the batch.
    parent->setVisible(false);
    drawFrame(scene);
    const ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    EXPECT_TRUE(allCornersZero(quads[parent->getAtlasIndex()]));
    EXPECT_TRUE(allCornersZero(quads[child->getAtlasIndex()]));
    EXPECT_TRUE(parent->isHiddenInBatch());
    EXPECT_TRUE(child->isHiddenInBatch());
    EXPECT_COLOR(84, 116, rgb(0, 0, 0), 0);
    EXPECT_COLOR(252, 116, rgb(0, 0, 0), 0);

    parent->setVisible(true);
    drawFrame(scene);
    // Showing the parent again rebuilds the child's quad as well.
    EXPECT_FALSE(allCornersZero(quads[child->getAtlasIndex()]));
    EXPECT_COLOR(84, 116, rgb(255, 0, 0), 1);
    EXPECT_COLOR(252, 116, rgb(255, 0, 0), 1);
}

TEST_F(SpriteBatchNodeTest, TwoArgumentScaleDoesNotMarkABatchedSpriteDirty)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("quadrants.png");
    CCSprite* sprite = CCSprite::createWithTexture(batch->getTexture());
    batch->addChild(sprite);
    CCScene* scene = CCScene::create();
    scene->addChild(batch);
    drawFrame(scene);
    ASSERT_FALSE(sprite->isDirty());
    // The two-argument form leaves the dirty flag clear, while the one-argument form and
    // setPositionX set it; a drawn frame clears it again.
    sprite->setScale(2.0f, 2.0f);
    EXPECT_FALSE(sprite->isDirty());
    sprite->setScale(2.0f);
    EXPECT_TRUE(sprite->isDirty());
    drawFrame(scene);
    EXPECT_FALSE(sprite->isDirty());
    sprite->setPositionX(5);
    EXPECT_TRUE(sprite->isDirty());
    // Texture changes are ignored while batched.
    CCTexture2D* before = sprite->getTexture();
    // While batched, setTexture keeps the old texture, even when given null.
    sprite->setTexture(nullptr);
    EXPECT_EQ(sprite->getTexture(), before);
}
