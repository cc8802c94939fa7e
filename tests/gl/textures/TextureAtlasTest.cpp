/*
 * Tests CCTextureAtlas index layout, quad storage, bounds checks and buffer uploads, drawing with
 * a 1 by 1 white texture made fresh in SetUp and released in TearDown. quadMarked writes a mark
 * into a quad's top-left x, and marks reads those marks back over the quads in use, so each check
 * shows the order of the stored quads. The drawing tests use AtlasQuad nodes on the test stage and
 * the GL call counters to see when buffers are made, mapped and drawn.
 */
#include "AtlasQuad.h"
#include "GLTest.h"
#include "TextureStage.h"

#include "CCDirector.h"
#include "platform/CCGL.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

class TextureAtlasTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        texture = new CCTexture2D();
        const unsigned char white[4] = {255, 255, 255, 255};
        texture->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1));
    }
    void TearDown() override
    {
        // Call counting is turned off so it does not carry into the next test.
        ccGLSetCallCounting(false);
        CC_SAFE_RELEASE_NULL(texture);
        GLTest::TearDown();
    }

    ccV3F_C4B_T2F_Quad quadMarked(float mark)
    {
        ccV3F_C4B_T2F_Quad quad = {};
        quad.tl.vertices.x = mark;
        return quad;
    }

    // Only the first getTotalQuads slots are read, so stale data past them is not seen.
    static std::vector<float> marks(CCTextureAtlas* atlas)
    {
        std::vector<float> out;
        ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (unsigned i = 0; i < atlas->getTotalQuads(); ++i) {
            out.push_back(quads[i].tl.vertices.x);
        }
        return out;
    }

    CCTexture2D* texture = nullptr;
};

} // namespace

TEST_F(TextureAtlasTest, IndicesFollowTheTwoTrianglePattern)
{
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 3);
    ASSERT_NE(atlas, nullptr);
    // Quad i uses vertices 4i to 4i+3 as the triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2, 4i+1).
    const unsigned short expected[] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    for (unsigned i = 0; i < 18; ++i) {
        EXPECT_EQ(atlas->getIndices()[i], expected[i]) << i;
    }
    ASSERT_TRUE(atlas->resizeCapacity(5));
    // Growing fills the indices for the new quads too: quad 4's fourth index is 4 × 4 + 3 = 19.
    EXPECT_EQ(atlas->getIndices()[4 * 6 + 3], 19);
    // Nothing is left bound for nodes that draw from client memory.
    GLint arrayBuffer = -1;
    GLint elementBuffer = -1;
    engine::glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    engine::glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);
}

TEST_F(TextureAtlasTest, QuadOperationsMoveTheTail)
{
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 8);
    ccV3F_C4B_T2F_Quad q = quadMarked(5);
    // Updating slot 5 of an empty atlas raises the count to 6, with slots 0 to 4 still zero.
    atlas->updateQuad(&q, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);
    EXPECT_EQ(marks(atlas), (std::vector<float>{0, 0, 0, 0, 0, 5}));

    atlas->removeAllQuads();
    for (float m : {1.0f, 2.0f, 3.0f}) {
        q = quadMarked(m);
        // Inserting at the current count appends at the end.
        atlas->insertQuad(&q, atlas->getTotalQuads());
    }
    q = quadMarked(9);
    atlas->insertQuad(&q, 0);
    EXPECT_EQ(marks(atlas), (std::vector<float>{9, 1, 2, 3}));
    atlas->removeQuadAtIndex(3);
    EXPECT_EQ(marks(atlas), (std::vector<float>{9, 1, 2}));
    // Removing index 0 moves the tail left but leaves the last old slot's data in place.
    atlas->removeQuadAtIndex(0);
    EXPECT_EQ(marks(atlas), (std::vector<float>{1, 2}));
    // The count grows without writing any quad data.
    atlas->increaseTotalQuadsWith(2);
    EXPECT_EQ(atlas->getTotalQuads(), 4u);

    // Shrinking below the quads in use cuts the count to the new capacity, here from 4 to 3.
    ASSERT_TRUE(atlas->resizeCapacity(3));
    EXPECT_EQ(atlas->getCapacity(), 3u);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    // Slot 2 keeps what the removals left behind there.
    EXPECT_EQ(marks(atlas), (std::vector<float>{1, 2, 2}));
}

TEST_F(TextureAtlasTest, IndexesPastTheCapacityAreRefused)
{
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 2);
    ccV3F_C4B_T2F_Quad q = quadMarked(7);
    // An index equal to the capacity is refused just as a huge one is, so the count stays 0.
    atlas->updateQuad(&q, 2);
    atlas->updateQuad(&q, 1000000);
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    atlas->insertQuad(&q, 0);
    atlas->insertQuad(&q, 5); // past the quads in use
    atlas->insertQuad(&q, 1);
    // The atlas is full at two quads, so this insert is refused.
    atlas->insertQuad(&q, 0); // full
    EXPECT_EQ(marks(atlas), (std::vector<float>{7, 7}));
    // An index equal to the count is past the last quad and is refused.
    atlas->removeQuadAtIndex(2);
    EXPECT_EQ(atlas->getTotalQuads(), 2u);

    // A capacity-0 atlas initialises, draws nothing and grows.
    CCTextureAtlas* empty = CCTextureAtlas::createWithTexture(texture, 0);
    ASSERT_NE(empty, nullptr);
    // g_uNumberOfDraws counts draw calls, so an unchanged value shows that nothing was drawn.
    const unsigned long before = g_uNumberOfDraws;
    empty->drawQuads();
    empty->drawNumberOfQuads(1, 0);
    EXPECT_EQ(g_uNumberOfDraws, before);
    ASSERT_TRUE(empty->resizeCapacity(4));
    // Updating slot 3 after growing to 4 raises the count to 4.
    empty->updateQuad(&q, 3);
    EXPECT_EQ(empty->getTotalQuads(), 4u);
}

TEST_F(TextureAtlasTest, DirtyDrawsUploadOnceByMapping)
{
    AtlasQuad* node = AtlasQuad::create(texture, 10, 10, 3);
    CCTextureAtlas* atlas = node->getAtlas();
    stageShow(node);
    ccGLSetCallCounting(true);
    struct Step {
        const char* what;
        bool touch;
        unsigned long uploads;
    } steps[] = {{"first draw", false, 1}, {"unchanged", false, 0}, {"after getQuads", true, 1}, {"again", false, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.touch) {
            atlas->getQuads();
        }
        // Counts are reset before each draw, so each step sees only the calls of its own draw.
        ccGLResetCallCounts();
        const unsigned long draws = g_uNumberOfDraws;
        atlas->drawQuads();
        EXPECT_EQ(g_uNumberOfDraws, draws + 1);
        EXPECT_EQ(ccGLCallCount("glMapBufferOES"), step.uploads);
        EXPECT_EQ(ccGLCallCount("glUnmapBufferOES"), step.uploads);
        EXPECT_EQ(ccGLCallCount("glDrawElements"), 1u);
        EXPECT_EQ(ccGLCallCount("glBufferSubData"), 0u);
        GLint arrayBuffer = -1;
        engine::glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        EXPECT_EQ(arrayBuffer, 0);
    }
    // removeAllQuads and increaseTotalQuadsWith leave the dirty flag alone.
    EXPECT_FALSE(atlas->isDirty());
    atlas->removeAllQuads();
    atlas->increaseTotalQuadsWith(3);
    EXPECT_FALSE(atlas->isDirty());
    ccV3F_C4B_T2F_Quad q = quadMarked(0);
    atlas->updateQuad(&q, 0);
    EXPECT_TRUE(atlas->isDirty());
}

TEST_F(TextureAtlasTest, DrawsTheQuadColoursThroughTheVertexLayout)
{
    AtlasQuad* node = AtlasQuad::create(texture, 64, 64);
    ccV3F_C4B_T2F_Quad* quads = node->getAtlas()->getQuads();
    const ccColor4B green = {0, 200, 0, 255};
    quads[0].tl.colors = quads[0].tr.colors = quads[0].bl.colors = quads[0].br.colors = green;
    stageShow(node);
    stageDraw();
    // The white texture leaves the vertex colour unchanged, so the quad shows pure green, while
    // the point outside the quad stays black.
    EXPECT_COLOR(32, 32, (RGBA{0, 200, 0, 255}), 1);
    EXPECT_COLOR(80, 80, (RGBA{0, 0, 0, 255}), 0);
}

TEST_F(TextureAtlasTest, BuffersAreMadeAtTheFirstDrawAndHoldTheQuadsOfTheGrownCapacity)
{
    ccGLSetCallCounting(true);
    ccGLResetCallCounts();
    AtlasQuad* node = AtlasQuad::create(texture, 64, 64);
    CCTextureAtlas* atlas = node->getAtlas();
    // Grown before it ever drew: the buffers made later take the new capacity's indices.
    ASSERT_TRUE(atlas->resizeCapacity(3));
    EXPECT_EQ(ccGLCallCount("glGenBuffers"), 0u);
    EXPECT_EQ(ccGLCallCount("glBufferData"), 0u);
    ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    const ccColor4B green = {0, 200, 0, 255};
    // Quad 2 gets quad 0's geometry with a green colour, so it is drawn over the same area.
    quads[2] = quads[0];
    quads[2].tl.colors = quads[2].tr.colors = quads[2].bl.colors = quads[2].br.colors = green;
    atlas->increaseTotalQuadsWith(2);
    stageShow(node);
    stageDraw();
    EXPECT_EQ(ccGLCallCount("glGenBuffers"), 1u);
    // Green at the centre shows quad 2 was drawn, so the buffers made at the first draw took the
    // indices for capacity 3.
    EXPECT_COLOR(32, 32, (RGBA{0, 200, 0, 255}), 1);
    // Later draws keep the buffers.
    ccGLResetCallCounts();
    stageDraw();
    EXPECT_EQ(ccGLCallCount("glGenBuffers"), 0u);
    EXPECT_COLOR(32, 32, (RGBA{0, 200, 0, 255}), 1);
}
