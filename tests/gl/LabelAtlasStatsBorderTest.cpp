/*
 * Tests CCLabelAtlas texture mapping, drawing and colour, the director's statistics labels, and
 * the director's edge border bars laid into a frame's letterbox or pillarbox. All three fixture
 * names alias SpriteGLTest, so each test shares the same GL setup and its helpers such as
 * drawFrame, useFrame and EXPECT_COLOR. Label tests use a 120 x 64 charmap of 12 x 32 cells whose
 * colours come from charmapCellColour.
 */
#include "SpriteSupport.h"

#include "label_nodes/CCLabelAtlas.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

#include <cstring>

using namespace engine;
using namespace testsupport;

namespace {

using LabelAtlasTest = SpriteGLTest;
using StatsTest = SpriteGLTest;
using BorderTest = SpriteGLTest;

RGBA cellColour(int cell)
{
    // Turns the charmap's colour for a cell index into the RGBA the pixel checks compare against.
    const CellColour c = charmapCellColour(cell);
    return rgb(c.r, c.g, c.b);
}

} // namespace

TEST_F(LabelAtlasTest, CellsContentSizeAndCoordinates)
{
    // Cells are 12 x 32 with '0' as the first character, so the content width is 4 x 12 = 48.
    CCLabelAtlas* label = CCLabelAtlas::create("0123", "charmap.png", 12, 32, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(48, 32)));
    EXPECT_EQ(label->getItemsPerRow(), 10u);

    struct Case {
        const char* text;
        unsigned int index;
        float left;
        float top;
    };
    // 120 x 64 image: 10 cells a row; bytes below the start wrap modulo 256.
    const Case cases[] = {
        {"0", 0, 0.0f, 0.0f},
        {"2", 0, 24.0f / 120, 0.0f},
        {"9:", 1, 0.0f, 0.5f},
        {"/", 0, (255 % 10) * 12.0f / 120, (255 / 10) * 0.5f},
    };
    // Worked cases: '2' is cell 2, so u = 2 x 12 / 120 = 0.2. ':' is cell 10, in row 1, so v =
    // 0.5. '/' sits one below '0' and wraps to cell 255, which is column 5, row 25. Each quad
    // spans 0.1 in u and 0.5 in v and ends at x = 12 x (index + 1).
    for (const Case& c : cases) {
        label->setString(c.text);
        const ccV3F_C4B_T2F_Quad q = label->getTextureAtlas()->getQuads()[c.index];
        EXPECT_FLOAT_EQ(q.tl.texCoords.u, c.left) << c.text;
        EXPECT_FLOAT_EQ(q.tl.texCoords.v, c.top) << c.text;
        EXPECT_FLOAT_EQ(q.br.texCoords.u, c.left + 0.1f) << c.text;
        EXPECT_FLOAT_EQ(q.br.texCoords.v, c.top + 0.5f) << c.text;
        EXPECT_FLOAT_EQ(q.br.vertices.x, 12.0f * (c.index + 1));
        EXPECT_EQ(label->getQuadsToDraw(), std::strlen(c.text));
    }
    label->setString("01234");
    EXPECT_TRUE(label->getContentSize().equals(CCSize(60, 32)));
    // Emptying the string keeps the atlas capacity; only the quad count drops.
    const unsigned int capacity = label->getTextureAtlas()->getCapacity();
    label->setString("");
    EXPECT_EQ(label->getQuadsToDraw(), 0u);
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), capacity);
    // A texture that fails to load makes create return nullptr.
    EXPECT_EQ(CCLabelAtlas::create("0", "missing.png", 12, 32, '0'), nullptr);
}

TEST_F(LabelAtlasTest, DrawsEachCellInOrder)
{
    CCScene* scene = CCScene::create();
    CCLabelAtlas* label = CCLabelAtlas::create("0123", "charmap.png", 12, 32, '0');
    label->setPosition(CCPoint(100, 100));
    scene->addChild(label);
    drawFrame(scene);
    for (int i = 0; i < 4; ++i) {
        // Samples each cell's centre, 6 and 16 points in from the label position (100, 100), with
        // one cell every 12 points.
        EXPECT_COLOR(106 + 12 * i, 116, cellColour(i), 1);
    }
    label->setString("31");
    drawFrame(scene);
    EXPECT_COLOR(106, 116, cellColour(3), 1);
    EXPECT_COLOR(118, 116, cellColour(1), 1);
    EXPECT_COLOR(130, 116, rgb(0, 0, 0), 0) << "the shorter text draws only its quads";
}

TEST_F(LabelAtlasTest, PremultipliedColourFollowsOpacity)
{
    CCLabelAtlas* label = CCLabelAtlas::create("0", "charmap.png", 12, 32, '0');
    ASSERT_TRUE(label->isOpacityModifyRGB());
    label->setOpacity(128);
    label->setColor(ccc3(255, 128, 0));
    // With opacity-modified RGB, the displayed colour is scaled by opacity / 255. So 255 x 128 /
    // 255 = 128 and 128 x 128 / 255 = 64.25, shown as 64. getColor keeps the unscaled 128.
    EXPECT_EQ(label->getDisplayedColor().r, 128);
    EXPECT_EQ(label->getDisplayedColor().g, 64);
    EXPECT_EQ(label->getColor().g, 128);
}

TEST_F(StatsTest, LabelsShowRateTimeAndDrawsInTheBottomLeft)
{
    ASSERT_NE(director()->getFPSLabel(), nullptr);
    CCTexture2D* texture = director()->getFPSLabel()->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    EXPECT_EQ(texture->getPixelsWide(), 256u);
    EXPECT_EQ(texture->getPixelsHigh(), 32u);
    EXPECT_STREQ(director()->getFPSLabel()->getString(), "00.0");
    EXPECT_STREQ(director()->getSPFLabel()->getString(), "0.000");
    EXPECT_STREQ(director()->getDrawsLabel()->getString(), "000");
    // The labels stack 17 apart, times the factor of 3 also seen in the 36 pixel cells below,
    // giving 51 and 102.
    EXPECT_FLOAT_EQ(director()->getSPFLabel()->getPositionY(), 17 * 3.0f);
    EXPECT_FLOAT_EQ(director()->getDrawsLabel()->getPositionY(), 34 * 3.0f);

    director()->setDisplayStats(true);
    CCScene* scene = CCScene::create();
    director()->runWithScene(scene);
    int frames = 0;
    for (; frames < 40; ++frames) {
        // Each step adds 1/64 s, so the check at index 31 comes after 32 steps, which is 0.5 s.
        // After all 40 steps the rate reads 64.0.
        FakeClock::advance(1.0 / 64);
        director()->drawScene();
        if (frames == 31) {
            EXPECT_STREQ(director()->getFPSLabel()->getString(), "00.0") << "not refreshed before 0.5 s";
        }
    }
    EXPECT_STREQ(director()->getFPSLabel()->getString(), "64.0");
    EXPECT_STREQ(director()->getSPFLabel()->getString(), "0.000");
    // The scene is empty, so the draw counter is zero and the label shows it space padded.
    EXPECT_STREQ(director()->getDrawsLabel()->getString(), "   0");
    EXPECT_EQ(g_uNumberOfDraws, 0u);

    // Digits lie only in the three labels' boxes: 12 × 3 = 36 pixels a cell, 96 high.
    const Image frame = capture();
    int lit = 0;
    int outside = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const RGBA p = frame.at(x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) {
                continue;
            }
            ++lit;
            // Each box is the label's cell count times 36 wide and 96 high, starting at y 0, 51
            // and 102. Any non-black pixel outside all three boxes is counted as outside.
            const bool inFps = x < 4 * 36 && y < 96;
            const bool inSpf = x < 5 * 36 && y >= 51 && y < 51 + 96;
            const bool inDraws = x < 4 * 36 && y >= 102 && y < 102 + 96;
            if (!inFps && !inSpf && !inDraws) {
                ++outside;
            }
        }
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(BorderTest, HorizontalBarsTileFlippedPerEdgeType)
{
    // Content colour is expected at rows 88 and 1047, so the bars fill the rows below and above
    // those.
    useFrame(640, 1136);
    CCScene* scene = CCScene::create();
    CCLayerColor* content = CCLayerColor::create(ccc4(40, 80, 120, 255));
    scene->addChild(content);
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("border.png");
    // For this frame, setEdgeSp builds 4 tiles per bar, and the first tile is flipped in both X
    // and Y.
    director()->setEdgeSp(batch, 2, true);
    ASSERT_EQ(director()->getEdgeBatch(), batch);
    EXPECT_EQ(batch->getChildrenCount(), 8u) << "4 tiles a side";
    auto* first = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(0));
    EXPECT_TRUE(first->isFlipX());
    EXPECT_TRUE(first->isFlipY());
    EXPECT_FLOAT_EQ(first->getRotation(), 0.0f);
    drawFrame(scene);
    // In the bottom bar, x 44 is green and x 132 is red, with blue near the outer edge at row 10.
    // The top bar, sampled at rows 1080 and 1125, swaps green and red and keeps blue outermost.
    EXPECT_COLOR(44, 50, rgb(0, 255, 0), 1);
    EXPECT_COLOR(132, 50, rgb(255, 0, 0), 1);
    EXPECT_COLOR(44, 10, rgb(0, 0, 255), 1);
    EXPECT_COLOR(44, 1080, rgb(255, 0, 0), 1);
    EXPECT_COLOR(132, 1080, rgb(0, 255, 0), 1);
    EXPECT_COLOR(44, 1125, rgb(0, 0, 255), 1);
    EXPECT_COLOR(320, 88, rgb(40, 80, 120), 1);
    EXPECT_COLOR(320, 1047, rgb(40, 80, 120), 1);
    EXPECT_COLOR(600, 87, rgb(0, 255, 0), 1) << "the 4th tile, flipped, runs past the frame's right edge";

    // setEdgeSpEmpty clears the director's edge batch.
    director()->setEdgeSpEmpty();
    EXPECT_EQ(director()->getEdgeBatch(), nullptr);
}

TEST_F(BorderTest, VerticalBarsTurnTheStripAndFlipTheRightBar)
{
    // This frame leaves bars at the left and right. Children 0 to 12 form the left bar and 13 to
    // 25 the right.
    useFrame(768, 1024);
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("border.png");
    director()->setEdgeSp(batch, 2, true);
    ASSERT_EQ(batch->getChildrenCount(), 26u) << "13 tiles a side";
    auto* left = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(0));
    auto* right = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(13));
    EXPECT_FLOAT_EQ(left->getRotation(), -90.0f);
    EXPECT_FALSE(left->isFlipY());
    EXPECT_TRUE(right->isFlipY());
    drawFrame(CCScene::create());
    // Left bar: the strip's top (blue) faces outwards, its red half at the bottom of each tile.
    EXPECT_COLOR(3, 5, rgb(0, 0, 255), 1);
    EXPECT_COLOR(30, 5, rgb(255, 0, 0), 1);
    EXPECT_COLOR(30, 60, rgb(0, 255, 0), 1);
    // Right bar, flipped in Y: blue faces outwards on the right.
    EXPECT_COLOR(764, 5, rgb(0, 0, 255), 1);
    EXPECT_COLOR(740, 5, rgb(255, 0, 0), 1);
}

TEST_F(BorderTest, NoBarsNoBorder)
{
    // A 640 x 960 frame leaves no bar space, so setEdgeSp adds no tiles and stores no batch.
    useFrame(640, 960);
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("border.png");
    director()->setEdgeSp(batch, 2, true);
    EXPECT_EQ(director()->getEdgeBatch(), nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 0u);
}
