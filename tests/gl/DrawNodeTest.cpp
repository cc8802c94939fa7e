/*
 * Checks CCDrawNode's vertex buffer, its handling of degenerate points and out-of-range colours,
 * its GL uploads and draws per frame, and the pixels it covers, as well as the immediate ccDraw
 * functions. The counts in these tests fit n points giving n-2 fill triangles and 2n edge
 * triangles at 3 vertices each: 30 vertices for a square, 21 for a triangle and 894 for 100
 * points. Pixel checks run through EffectsGLTest's show and drawFrame over a black scene.
 */
#include "EffectsSupport.h"

#include "draw_nodes/CCDrawNode.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "platform/CCGL.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

using DrawNodeTest = EffectsGLTest;

const ccColor4F kRedF = ccc4f(1, 0, 0, 1);
// A fully transparent colour, used as the border colour when the border width is 0.
const ccColor4F kNone = ccc4f(0, 0, 0, 0);

// Passes the four corners counterclockwise from (x0,y0) as one polygon, which adds 30 vertices per
// call.
void addSquare(CCDrawNode* node, float x0, float y0, float x1, float y1, const ccColor4F& fill, float border = 0,
               const ccColor4F& borderColor = kNone)
{
    CCPoint corners[] = {CCPoint(x0, y0), CCPoint(x1, y0), CCPoint(x1, y1), CCPoint(x0, y1)};
    node->drawPolygon(corners, 4, fill, border, borderColor);
}

// Checks the position and texture coordinate of every vertex. The colours are bytes and cannot be
// non-finite.
bool allFinite(const CCDrawNode* node)
{
    for (unsigned int i = 0; i < node->getBufferCount(); ++i) {
        const ccV2F_C4B_T2F& v = node->getBuffer()[i];
        if (!std::isfinite(v.vertices.x) || !std::isfinite(v.vertices.y) || !std::isfinite(v.texCoords.u) ||
            !std::isfinite(v.texCoords.v)) {
            return false;
        }
    }
    return true;
}

// Calls the immediate functions from inside a frame.
class PrimitivesNode : public CCNode {
public:
    static PrimitivesNode* create()
    {
        auto* node = new PrimitivesNode();
        node->init();
        node->autorelease();
        return node;
    }
    // Issues three immediate draws: a green square from 10 to 50, a blue triangle, and an open
    // two-point line. The line's y of 30.5 lies on the centre of pixel row 30, and the test
    // expects it to come out white.
    void draw() override
    {
        ccDrawSolidRect(CCPoint(10, 10), CCPoint(50, 50), ccc4f(0, 1, 0, 1));
        const CCPoint triangle[] = {CCPoint(100, 10), CCPoint(140, 10), CCPoint(100, 50)};
        ccDrawSolidPoly(triangle, 3, ccc4f(0, 0, 1, 1));
        const CCPoint line[] = {CCPoint(200, 30.5f), CCPoint(260, 30.5f)};
        ccDrawPoly(line, 2, false);
    }
};

} // namespace

// The capacity starts at 512. Adding 894 vertices to 30 passes it and grows it by max(512, 894) to
// 1406, and clear resets only the count.
TEST_F(DrawNodeTest, VertexCountsGrowthAndClear)
{
    CCDrawNode* node = CCDrawNode::create();
    EXPECT_EQ(node->getBufferCapacity(), 512u);
    addSquare(node, 100, 100, 200, 200, kRedF);
    EXPECT_EQ(node->getBufferCount(), 30u) << "2 fill and 8 edge triangles";

    std::vector<CCPoint> circle;
    for (int i = 0; i < 100; ++i) {
        const float a = 6.2831855f * static_cast<float>(i) / 100.0f;
        circle.emplace_back(300 + 50 * std::cos(a), 300 + 50 * std::sin(a));
    }
    // 100 points give 98 fill and 200 edge triangles, which is 298 × 3 = 894 vertices.
    node->drawPolygon(circle.data(), 100, kRedF, 0, kNone);
    EXPECT_EQ(node->getBufferCount(), 30u + 894u);
    // 512 + max(512, 894).
    EXPECT_EQ(node->getBufferCapacity(), 1406u);

    node->clear();
    EXPECT_EQ(node->getBufferCount(), 0u);
    EXPECT_EQ(node->getBufferCapacity(), 1406u);
    addSquare(node, 0, 0, 10, 10, kRedF);
    EXPECT_EQ(node->getBufferCount(), 30u);
    EXPECT_EQ(node->getBufferCapacity(), 1406u);
}

// Each case is drawn once with a border of 1 and once with no border. Doubling one count shows the
// border adds no vertices. Repeated and NaN points are dropped, leaving three points (21
// vertices), while fewer than three points draw nothing.
TEST_F(DrawNodeTest, DegeneratePolygonsMakeNoBadVertices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<CCPoint> points;
        unsigned int vertices;
    };
    const Case cases[] = {
        {"two points", {CCPoint(0, 0), CCPoint(10, 0)}, 0},
        {"repeats leave two", {CCPoint(0, 0), CCPoint(0, 0), CCPoint(10, 0), CCPoint(0, 0)}, 0},
        {"repeated corner dropped", {CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 0), CCPoint(10, 10)}, 21},
        {"closing repeat dropped", {CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 10), CCPoint(0, 0)}, 21},
        {"edge turns back", {CCPoint(0, 0), CCPoint(10, 0), CCPoint(5, 0), CCPoint(5, 10)}, 30},
        {"NaN point dropped", {CCPoint(0, 0), CCPoint(nan, 1), CCPoint(10, 0), CCPoint(10, 10)}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCDrawNode* node = CCDrawNode::create();
        std::vector<CCPoint> points = c.points;
        node->drawPolygon(points.data(), static_cast<unsigned>(points.size()), kRedF, 1, kRedF);
        node->drawPolygon(points.data(), static_cast<unsigned>(points.size()), kRedF, 0, kNone);
        EXPECT_EQ(node->getBufferCount(), 2 * c.vertices);
        EXPECT_TRUE(allFinite(node));
    }
}

// 0.5 × 255 = 127.5 truncates to 127, 2.0 saturates to 255, and both NaN and -1 become 0.
TEST_F(DrawNodeTest, ColoursTruncateAndSaturate)
{
    CCDrawNode* node = CCDrawNode::create();
    addSquare(node, 0, 0, 10, 10, ccc4f(0.5f, 2.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f));
    const ccColor4B c = node->getBuffer()[0].colors;
    EXPECT_EQ(c.r, 127);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 0);
}

// show() has already drawn and uploaded once, so the first two frames upload nothing. Each change,
// whether a new square or a clear, costs one upload on the next frame, and every frame issues
// exactly one draw.
TEST_F(DrawNodeTest, OneDrawPerFrameAndOneUploadPerChange)
{
    CCDrawNode* node = CCDrawNode::create();
    addSquare(node, 100, 100, 200, 200, kRedF);
    CCScene* scene = show(node);

    std::vector<unsigned long> uploads;
    std::vector<unsigned long> draws;
    const auto frame = [&]() {
        ccGLResetCallCounts();
        ccGLSetCallCounting(true);
        g_uNumberOfDraws = 0;
        drawFrame(scene);
        ccGLSetCallCounting(false);
        uploads.push_back(ccGLCallCount("glBufferData"));
        draws.push_back(g_uNumberOfDraws);
    };
    frame();
    frame();
    addSquare(node, 300, 300, 310, 310, kRedF);
    frame();
    frame();
    node->clear();
    frame();
    EXPECT_EQ(uploads, (std::vector<unsigned long>{0, 0, 1, 0, 1})) << "the first upload went with the first frame";
    EXPECT_EQ(draws, (std::vector<unsigned long>{1, 1, 1, 1, 1}));
}

TEST_F(DrawNodeTest, FillCentreHardEdgeAndOutlineBand)
{
    CCScene* scene = show(CCNode::create());
    CCDrawNode* node = CCDrawNode::create();
    addSquare(node, 100, 100, 200, 200, kRedF);
    // An outline of width 4 around a green square: a blue band from 296 to 304 at its left edge.
    addSquare(node, 300, 100, 400, 200, ccc4f(0, 1, 0, 1), 4, ccc4f(0, 0, 1, 1));
    scene->addChild(node);
    drawFrame();
    // The red fill spans 100 to 200, and the edge band adds a solid pixel at 99 while 98 stays
    // black. Outside the outline (294) is black, and inside it (305) is the green fill.
    EXPECT_COLOR(150, 150, rgb(255, 0, 0), 0);
    EXPECT_COLOR(101, 150, rgb(255, 0, 0), 0);
    EXPECT_COLOR(98, 150, rgb(0, 0, 0), 0);
    // The band is drawn solid: the shader steps at the unit circle.
    EXPECT_COLOR(99, 150, rgb(255, 0, 0), 0);
    EXPECT_COLOR(201, 150, rgb(0, 0, 0), 0);

    EXPECT_COLOR(297, 150, rgb(0, 0, 255), 0);
    EXPECT_COLOR(302, 150, rgb(0, 0, 255), 0);
    EXPECT_COLOR(305, 150, rgb(0, 255, 0), 0);
    EXPECT_COLOR(294, 150, rgb(0, 0, 0), 0);
}

TEST_F(DrawNodeTest, ImmediatePrimitivesDrawAndSurviveAFree)
{
    CCScene* scene = show(PrimitivesNode::create());
    g_uNumberOfDraws = 0;
    drawFrame(scene);
    EXPECT_EQ(g_uNumberOfDraws, 3u);
    EXPECT_COLOR(30, 30, rgb(0, 255, 0), 0);
    EXPECT_COLOR(105, 15, rgb(0, 0, 255), 0);
    EXPECT_COLOR(135, 45, rgb(0, 0, 0), 0);
    EXPECT_COLOR(230, 30, rgb(255, 255, 255), 0);

    // After ccDrawFree the next frame still draws the green square, so the primitives work again
    // without any explicit set-up.
    ccDrawFree();
    drawFrame(scene);
    EXPECT_COLOR(30, 30, rgb(0, 255, 0), 0);
}
