/*
 * Exercises render textures and grids against a live GL context. Drawing into a render texture's
 * frame buffer must keep the image's orientation on screen. Both CCRenderTexture begin/end and a
 * grid's beforeDraw/afterDraw must hand back the frame buffer binding, viewport, clear values and
 * matrix stacks they found. The helpers in the anonymous namespace read that GL state directly, so
 * each test records it, runs the pair of calls and compares. texel binds a render texture's own
 * frame buffer just long enough to read one pixel, then rebinds whatever was bound before; both
 * fixtures are the same EffectsGLTest under two names.
 */
#include "EffectsSupport.h"
#include "SolidRect.h"
#include "TestGrid.h"

#include "CCCamera.h"
#include "effects/CCGrabber.h"
#include "kazmath/GL/matrix.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSpriteBatchNode.h"

#include <cstring>

using namespace engine;
using namespace testsupport;

namespace {

using RenderTextureTest = EffectsGLTest;
using GridTest = EffectsGLTest;

// Starts at -1, which no binding query returns, so a query that wrote nothing cannot pass for the
// default frame buffer 0.
GLint boundFramebuffer()
{
    GLint fbo = -1;
    engine::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    return fbo;
}

// Holds x, y, width and height in GL_VIEWPORT order, so the four values can be returned by value
// and compared field by field or with memcmp.
struct Viewport {
    GLint v[4];
};

Viewport viewport()
{
    Viewport vp{};
    engine::glGetIntegerv(GL_VIEWPORT, vp.v);
    return vp;
}

// Compares the matrices byte for byte, so only an exact restore passes: there is no tolerance, and
// 0.0 against -0.0 counts as different.
bool sameMatrix(const kmMat4& a, const kmMat4& b)
{
    return std::memcmp(a.mat, b.mat, sizeof(a.mat)) == 0;
}

// The pixel at (x, y) of the render texture's own frame buffer.
RGBA texel(CCRenderTexture* rt, int x, int y)
{
    // The previous binding is saved here and rebound after the read, so probing a texture mid-test
    // leaves later drawing going to the same frame buffer as before.
    const GLint old = boundFramebuffer();
    engine::glBindFramebuffer(GL_FRAMEBUFFER, rt->getFBO());
    GLubyte p[4] = {0, 0, 0, 0};
    engine::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    engine::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    return RGBA{p[0], p[1], p[2], p[3]};
}

} // namespace

TEST_F(RenderTextureTest, QuadrantsDrawnIntoItKeepTheirOrientation)
{
    CCScene* scene = show(CCNode::create());
    CCRenderTexture* rt = CCRenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    // The display sprite carries a Y scale of -1 and the premultiplied blend ONE,
    // ONE_MINUS_SRC_ALPHA; the colour probes below check that the result still shows the image
    // upright.
    EXPECT_FLOAT_EQ(rt->getSprite()->getScaleY(), -1.0f);
    EXPECT_EQ(rt->getSprite()->getBlendFunc().src, static_cast<unsigned>(GL_ONE));
    EXPECT_EQ(rt->getSprite()->getBlendFunc().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));

    CCSprite* quadrants = CCSprite::create("quadrants.png");
    // Centred at (32, 32), the 64 x 64 image fills the 64 x 64 texture.
    quadrants->setPosition(CCPoint(32, 32));
    // Between begin and end the visit draws into the texture, not onto the screen.
    rt->begin();
    quadrants->visit();
    rt->end();

    rt->setPosition(CCPoint(200, 300));
    scene->addChild(rt);
    drawFrame();
    // The texture shows centred at (200, 300), spanning 168..232 by 268..332; each probe sits 16
    // points into a quadrant, so (184, 316) is the top-left one, red in the image.
    EXPECT_COLOR(184, 316, rgb(255, 0, 0), 1);
    EXPECT_COLOR(216, 316, rgb(0, 255, 0), 1);
    EXPECT_COLOR(184, 284, rgb(0, 0, 255), 1);
    EXPECT_COLOR(216, 284, rgb(255, 255, 255), 1);
}

TEST_F(RenderTextureTest, AnUnusedOneIsTransparentAndBadSizesGiveNull)
{
    CCRenderTexture* rt = CCRenderTexture::create(32, 16);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(texel(rt, 5, 5), (RGBA{0, 0, 0, 0}));
    show(rt);
    EXPECT_COLOR(0, 0, rgb(0, 0, 0), 0);

    // Width and height 0, a negative width, and a width of 1 << 20 = 1048576 all give null.
    EXPECT_EQ(CCRenderTexture::create(0, 0), nullptr) << "an incomplete frame buffer is refused";
    EXPECT_EQ(CCRenderTexture::create(-4, 8), nullptr);
    EXPECT_EQ(CCRenderTexture::create(1 << 20, 8), nullptr);
    // After those failures the default frame buffer 0 is bound again, so no failed create leaves
    // its own frame buffer bound.
    EXPECT_EQ(boundFramebuffer(), 0);
    EXPECT_NE(CCRenderTexture::create(32, 32, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES), nullptr);
}

TEST_F(RenderTextureTest, EndRestoresFramebufferLetterboxedViewportAndBothStacks)
{
    // The 640 x 960 design fits a 640 x 1136 frame at scale 1, leaving (1136 - 960) / 2 = 88
    // pixels above and below; that letterboxed viewport (0, 88, 640, 960) is what end must
    // restore.
    useFrame(640, 1136);
    show(CCNode::create());
    CCRenderTexture* rt = CCRenderTexture::create(100, 100);
    ASSERT_NE(rt, nullptr);

    kmMat4 projection;
    kmMat4 modelview;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
    const GLint fbo = boundFramebuffer();

    rt->begin();
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(rt->getFBO()));
    const Viewport inside = viewport();
    // Inside begin the viewport covers just the 100 x 100 texture.
    EXPECT_EQ(inside.v[2], 100);
    EXPECT_EQ(inside.v[3], 100);
    rt->end();

    EXPECT_EQ(boundFramebuffer(), fbo);
    const Viewport after = viewport();
    EXPECT_EQ(after.v[0], 0);
    EXPECT_EQ(after.v[1], 88);
    EXPECT_EQ(after.v[2], 640);
    EXPECT_EQ(after.v[3], 960);
    kmMat4 projectionAfter;
    kmMat4 modelviewAfter;
    kmGLGetMatrix(KM_GL_PROJECTION, &projectionAfter);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelviewAfter);
    // Both matrix stacks come back exactly as they were before begin.
    EXPECT_TRUE(sameMatrix(projection, projectionAfter));
    EXPECT_TRUE(sameMatrix(modelview, modelviewAfter));
}

TEST_F(RenderTextureTest, AutoDrawClearsWithItsValuesAndSetsTheGLOnesBack)
{
    CCScene* scene = show(CCNode::create());
    CCRenderTexture* rt = CCRenderTexture::create(64, 64, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(rt, nullptr);
    rt->setAutoDraw(true);
    rt->setClearFlags(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    rt->setClearColor(ccc4f(0, 0, 1, 1));
    rt->setClearDepth(0.25f);
    rt->setClearStencil(3);
    SolidRect* red = SolidRect::create(16, 16, 1, 0, 0);
    rt->addChild(red);
    rt->setPosition(CCPoint(400, 400));
    scene->addChild(rt);

    // GL's own clear values are set apart from the render texture's (blue, 0.25, 3), so the checks
    // can tell which values are left in place after visit.
    engine::glClearColor(0.5f, 0.25f, 0.125f, 1.0f);
    engine::glClearDepthf(0.75f);
    engine::glClearStencil(7);
    // With auto draw on, visit clears the texture with the node's own values and draws its
    // children into it.
    rt->visit();

    GLfloat colour[4] = {0, 0, 0, 0};
    GLfloat depth = 0;
    GLint stencil = 0;
    engine::glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    engine::glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    engine::glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    EXPECT_FLOAT_EQ(colour[0], 0.5f);
    EXPECT_FLOAT_EQ(colour[1], 0.25f);
    EXPECT_FLOAT_EQ(colour[2], 0.125f);
    EXPECT_FLOAT_EQ(depth, 0.75f);
    EXPECT_EQ(stencil, 7);
    // The child went into the texture over the node's clear colour.
    EXPECT_EQ(texel(rt, 8, 8), (RGBA{255, 0, 0, 255}));
    // (40, 40) lies outside the 16 x 16 red child, so it shows the blue clear colour.
    EXPECT_EQ(texel(rt, 40, 40), (RGBA{0, 0, 255, 255}));
}

TEST_F(RenderTextureTest, VisitDrawsOnlyTheSpriteToTheScreen)
{
    CCScene* scene = show(CCNode::create());
    CCRenderTexture* rt = CCRenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    // The child sits outside the sprite's square: drawn to the screen it would show.
    SolidRect* red = SolidRect::create(20, 20, 1, 0, 0);
    red->setPosition(CCPoint(100, 0));
    rt->addChild(red);
    rt->setPosition(CCPoint(200, 200));
    scene->addChild(rt);
    drawFrame();
    // The pixel where the red child would land stays black: without auto draw only the texture's
    // sprite reaches the screen.
    EXPECT_COLOR(310, 210, rgb(0, 0, 0), 0);
}

TEST_F(RenderTextureTest, ContentScaleFactorTwoDoublesThePixels)
{
    // The director is shared, so the factor is put back to 1 at the end of the test.
    director()->setContentScaleFactor(2.0f);
    CCRenderTexture* rt = CCRenderTexture::create(100, 50);
    ASSERT_NE(rt, nullptr);
    // 100 x 50 points at factor 2 ask for 200 x 100 pixels.
    const CCSize pixels = rt->getSprite()->getTexture()->getContentSizeInPixels();
    EXPECT_FLOAT_EQ(pixels.width, 200);
    EXPECT_FLOAT_EQ(pixels.height, 100);
    director()->setContentScaleFactor(1.0f);
}

TEST_F(GridTest, AfterDrawRestoresFramebufferClearColourAndProjection)
{
    useFrame(640, 1136);
    // A 3D projection is set so the check after afterDraw can catch a projection switched to
    // another mode.
    director()->setProjection(kCCDirectorProjection3D);
    CCScene* scene = show(CCNode::create());
    TestGrid* grid = TestGrid::create();
    ASSERT_NE(grid, nullptr);

    engine::glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    const GLint fbo = boundFramebuffer();
    kmMat4 projection;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    const Viewport before = viewport();

    grid->beforeDraw();
    // Between the two calls the grabber's frame buffer is bound, so whatever the node draws lands
    // in the grid's texture.
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(grid->getGrabber()->getFBO()));
    grid->afterDraw(scene);

    GLfloat colour[4] = {0, 0, 0, 0};
    engine::glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_EQ(boundFramebuffer(), fbo);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    EXPECT_EQ(director()->getProjection(), kCCDirectorProjection3D);
    kmMat4 projectionAfter;
    kmGLGetMatrix(KM_GL_PROJECTION, &projectionAfter);
    EXPECT_TRUE(sameMatrix(projection, projectionAfter));
    const Viewport after = viewport();
    EXPECT_EQ(std::memcmp(before.v, after.v, sizeof(before.v)), 0);
    // One beforeDraw/afterDraw pair gives exactly one blit.
    EXPECT_EQ(grid->blits(), 1);
}

TEST_F(GridTest, AnActiveGridWrapsNodeBatchAndRenderTextureDrawing)
{
    CCScene* scene = show(CCNode::create());
    CCNode* plain = CCNode::create();
    plain->addChild(SolidRect::create(40, 40, 1, 1, 1));
    plain->setPosition(CCPoint(100, 100));
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("white.png");
    CCSprite* inBatch = CCSprite::createWithTexture(batch->getTexture());
    inBatch->setPosition(CCPoint(300, 300));
    batch->addChild(inBatch);
    CCRenderTexture* rt = CCRenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    rt->setPosition(CCPoint(500, 500));
    rt->getSprite()->setColor(ccc3(255, 255, 255));
    // The braced list needs one element type, hence the casts to CCNode*.
    for (CCNode* node : {plain, static_cast<CCNode*>(batch), static_cast<CCNode*>(rt)}) {
        scene->addChild(node);
    }
    drawFrame();
    // Without grids, the white rect and the batched white sprite draw white.
    EXPECT_COLOR(120, 120, rgb(255, 255, 255), 0);
    EXPECT_COLOR(300, 300, rgb(255, 255, 255), 0);

    // Each grid tints what its node drew: the drawing went through the grid's texture.
    TestGrid* grids[3] = {TestGrid::create(), TestGrid::create(), TestGrid::create()};
    CCNode* nodes[3] = {plain, batch, rt};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(grids[i], nullptr);
        grids[i]->setTint(0, 1, 0, 1);
        nodes[i]->setGrid(grids[i]);
    }
    drawFrame();
    EXPECT_COLOR(120, 120, rgb(0, 255, 0), 0);
    EXPECT_COLOR(300, 300, rgb(0, 255, 0), 0);
    for (TestGrid* grid : grids) {
        EXPECT_EQ(grid->blits(), 1);
    }

    // An inactive grid changes nothing.
    for (TestGrid* grid : grids) {
        grid->setActive(false);
    }
    drawFrame();
    EXPECT_COLOR(120, 120, rgb(255, 255, 255), 0);
    // The third frame added no blit, so the inactive grid did not draw its texture.
    EXPECT_EQ(grids[0]->blits(), 1);
}

TEST_F(GridTest, TheCameraAppliesOnlyWithoutAnActiveGrid)
{
    CCNode* node = CCNode::create();
    CCCamera* camera = node->getCamera();
    // An eye on +z looking at the origin with +x up gives a view matrix that is not the identity,
    // so its effect on the modelview can be seen.
    camera->setEyeXYZ(0, 0, 1);
    camera->setCenterXYZ(0, 0, 0);
    camera->setUpXYZ(1, 0, 0);

    kmGLMatrixMode(KM_GL_MODELVIEW);
    // Push and pop bracket the checks so the modelview stack is left as it was found; the stack is
    // reset to identity before each transform so both readings start alike.
    kmGLPushMatrix();
    kmGLLoadIdentity();
    node->transform();
    kmMat4 withCamera;
    kmGLGetMatrix(KM_GL_MODELVIEW, &withCamera);
    kmGLLoadIdentity();

    TestGrid* grid = TestGrid::create();
    ASSERT_NE(grid, nullptr);
    node->setGrid(grid);
    EXPECT_EQ(node->getGrid(), grid);
    node->transform();
    kmMat4 withGrid;
    kmGLGetMatrix(KM_GL_MODELVIEW, &withGrid);
    kmGLPopMatrix();

    kmMat4 identity;
    kmMat4Identity(&identity);
    EXPECT_FALSE(sameMatrix(withCamera, identity));
    // With the grid set, transform leaves the identity untouched: the camera's matrix is skipped.
    EXPECT_TRUE(sameMatrix(withGrid, identity));
}
