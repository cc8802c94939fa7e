/*
 * Checks CCProgressTimer through the vertex records it builds, the pixels it draws and the
 * CCProgressTo action that drives it. The helpers wrap a 64 × 64 white sprite centred at (320,
 * 480) and turn each record into sprite-relative coordinates, so expected shapes are written as
 * fractions of the image. The tests rely on the timer rebuilding records only when the percentage
 * actually changes and throwing them away when the type, direction or sprite changes, so each
 * setup ends with a percentage change.
 */
#include "EffectsSupport.h"

#include "actions/CCActionProgressTimer.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

using ProgressTimerTest = EffectsGLTest;

struct Alpha {
    float x;
    float y;
};

// The records of a timer over the 64 × 64 white sprite, as alpha points (positions ÷ 64).
std::vector<Alpha> alphaPoints(const CCProgressTimer* timer)
{
    // Positions are divided by 64, the white sprite's size, so its corners map to 0 and 1.
    std::vector<Alpha> points;
    for (int i = 0; i < timer->getVertexCount(); ++i) {
        const ccV2F_C4B_T2F& v = timer->getVertexData()[i];
        points.push_back(Alpha{v.vertices.x / 64.0f, v.vertices.y / 64.0f});
    }
    return points;
}

void expectPoints(const CCProgressTimer* timer, const std::vector<Alpha>& expected)
{
    const std::vector<Alpha> actual = alphaPoints(timer);
    // The counts are asserted first so the loop never indexes past either vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << "record " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << "record " << i;
    }
}

CCProgressTimer* whiteTimer()
{
    CCProgressTimer* timer = CCProgressTimer::create(CCSprite::create("white.png"));
    timer->setPosition(CCPoint(320, 480));
    return timer;
}

} // namespace

TEST_F(ProgressTimerTest, RadialRecordsFollowTheSweep)
{
    struct Case {
        const char* name;
        float percent;
        bool reverse;
        std::vector<Alpha> records;
    };
    // Records start at the centre and the top middle, then follow the sweep clockwise, or
    // anticlockwise when reversed: 25 percent ends on the right middle after the top-right corner,
    // 100 passes every corner back to the top middle, and 0 repeats the top middle.
    const Case cases[] = {
        {"0", 0, false, {{0.5f, 0.5f}, {0.5f, 1}, {0.5f, 1}}},
        {"25", 25, false, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}}},
        {"100", 100, false, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}}},
        {"reversed 25", 25, true, {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCProgressTimer* timer = whiteTimer();
        timer->setReverseProgress(c.reverse);
        // 0 is the start value: move away first so 0 is an effective change.
        timer->setPercentage(50);
        timer->setPercentage(c.percent);
        expectPoints(timer, c.records);
    }
}

TEST_F(ProgressTimerTest, BarRecordsClampsAndThrownAwayGeometry)
{
    CCProgressTimer* timer = whiteTimer();
    // Midpoint (0, 0.5) with rate (1, 0) grows the bar from the left edge along x only; records
    // come as top-left, bottom-left, top-right, bottom-right.
    timer->setType(kCCProgressTimerTypeBar);
    timer->setBarChangeRate(CCPoint(1, 0));
    timer->setMidpoint(CCPoint(0, 0.5f));
    timer->setPercentage(50);
    // The left half, full height.
    expectPoints(timer, {{0, 1}, {0, 0}, {0.5f, 1}, {0.5f, 0}});

    timer->setBarChangeRate(CCPoint(0, 1));
    timer->setMidpoint(CCPoint(0.5f, 0));
    timer->setPercentage(30);
    // The bottom 30 percent, full width.
    expectPoints(timer, {{0, 0.3f}, {0, 0}, {1, 0.3f}, {1, 0}});

    // Percentages outside [0, 100] are clamped.
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100.0f);
    timer->setPercentage(-5);
    EXPECT_EQ(timer->getPercentage(), 0.0f);

    timer->setPercentage(40);
    // Changing the type throws the records away; setting the same 40 again rebuilds nothing, while
    // 41 does.
    timer->setType(kCCProgressTimerTypeRadial);
    EXPECT_EQ(timer->getVertexCount(), 0);
    timer->setPercentage(40);
    EXPECT_EQ(timer->getVertexCount(), 0) << "the same value rebuilds nothing";
    timer->setPercentage(41);
    EXPECT_GT(timer->getVertexCount(), 0);
    // Reversing and swapping the sprite both throw the records away as well.
    timer->setReverseProgress(true);
    EXPECT_EQ(timer->getVertexCount(), 0);
    timer->setPercentage(42);
    timer->setSprite(CCSprite::create("quadrants.png"));
    EXPECT_EQ(timer->getVertexCount(), 0);
}

TEST_F(ProgressTimerTest, ReversedBarWritesItsOuterRecordsOnce)
{
    struct Case {
        const char* name;
        CCPoint rate;
        CCPoint midpoint;
        std::vector<Alpha> records;
    };
    // At 50 percent a reversed bar leaves out the middle band from 0.25 to 0.75 and draws the two
    // pieces outside it, eight records in all.
    const Case cases[] = {
        // Vertical: above and below the middle 50 percent.
        {"rate (0, 1)",
         CCPoint(0, 1),
         CCPoint(0.5f, 0.5f),
         {{0, 1}, {1, 1}, {0, 0.75f}, {1, 0.75f}, {0, 0.25f}, {1, 0.25f}, {0, 0}, {1, 0}}},
        // Any other rate: left and right of it.
        {"rate (1, 0)",
         CCPoint(1, 0),
         CCPoint(0.5f, 0.5f),
         {{0, 1}, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.75f, 1}, {0.75f, 0}, {1, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCProgressTimer* timer = whiteTimer();
        timer->setType(kCCProgressTimerTypeBar);
        timer->setReverseProgress(true);
        timer->setBarChangeRate(c.rate);
        timer->setMidpoint(c.midpoint);
        timer->setPercentage(50);
        expectPoints(timer, c.records);
        // A later rate change keeps the outer records as they were written.
        timer->setBarChangeRate(CCPoint(c.rate.y, c.rate.x));
        timer->setPercentage(60);
        const std::vector<Alpha> after = alphaPoints(timer);
        // Record 1 is an outer corner, so it keeps the value written under the first rate.
        EXPECT_FLOAT_EQ(after[1].x, c.records[1].x);
        EXPECT_FLOAT_EQ(after[1].y, c.records[1].y);
    }
}

TEST_F(ProgressTimerTest, ReadBackOfRadialBarAndReversedBar)
{
    struct Case {
        const char* name;
        CCProgressTimerType type;
        bool reverse;
        float percent;
        unsigned long draws;
        // Lit at the centres of the quarters: top-left, top-right, bottom-left, bottom-right.
        bool tl, tr, bl, br;
    };
    const Case cases[] = {
        {"radial 25", kCCProgressTimerTypeRadial, false, 25, 1, false, true, false, false},
        {"bar 50 left", kCCProgressTimerTypeBar, false, 50, 1, true, false, true, false},
        {"reversed bar 50", kCCProgressTimerTypeBar, true, 50, 2, true, true, true, true},
    };
    // One scene is reused; each case replaces its children with a new timer and counts the draw
    // calls of one frame.
    CCScene* scene = show(CCNode::create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCProgressTimer* timer = whiteTimer();
        timer->setType(c.type);
        timer->setReverseProgress(c.reverse);
        // A plain bar grows from the left edge; the radial timer and the reversed bar use the
        // centre as midpoint.
        timer->setMidpoint(c.type == kCCProgressTimerTypeBar && !c.reverse ? CCPoint(0, 0.5f) : CCPoint(0.5f, 0.5f));
        timer->setBarChangeRate(CCPoint(1, 0));
        timer->setPercentage(c.percent);
        scene->removeAllChildren();
        scene->addChild(timer);
        g_uNumberOfDraws = 0;
        drawFrame(scene);
        // The reversed bar needs two draws, one for each piece.
        EXPECT_EQ(g_uNumberOfDraws, c.draws);
        const RGBA white = rgb(255, 255, 255);
        const RGBA black = rgb(0, 0, 0);
        // The timer covers 288..352 by 448..512; the reversed bar leaves out 304..336.
        EXPECT_COLOR(296, 500, c.tl ? white : black, 1);
        EXPECT_COLOR(344, 500, c.tr ? white : black, 1);
        EXPECT_COLOR(296, 460, c.bl ? white : black, 1);
        EXPECT_COLOR(344, 460, c.br ? white : black, 1);
        if (c.reverse) {
            // The centre lies in the band a reversed bar leaves out, so it stays black.
            EXPECT_COLOR(320, 480, black, 1);
        }
    }
}

TEST_F(ProgressTimerTest, RotatedFrameGrowsAlongTheImagesOwnAxes)
{
    // The frame is stored rotated in the sheet; the bar along x must still grow across the image
    // as shown, not across the rotated texture region.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("quad_rot.png");
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->isTextureRectRotated());
    CCProgressTimer* timer = CCProgressTimer::create(sprite);
    timer->setPosition(CCPoint(320, 480));
    timer->setType(kCCProgressTimerTypeBar);
    timer->setBarChangeRate(CCPoint(1, 0));
    timer->setMidpoint(CCPoint(0, 0.5f));
    timer->setPercentage(50);
    show(timer);
    // 48 × 32 around (320, 480): the left half shows the image's red and blue quarters.
    EXPECT_COLOR(302, 488, rgb(255, 0, 0), 1);
    EXPECT_COLOR(302, 472, rgb(0, 0, 255), 1);
    EXPECT_COLOR(338, 488, rgb(0, 0, 0), 1);
    EXPECT_COLOR(338, 472, rgb(0, 0, 0), 1);
}

TEST_F(ProgressTimerTest, WithoutSpriteNothingIsBuiltOrDrawn)
{
    // A timer made from null has zero content size, builds no records on a percentage change and
    // issues no draw call.
    CCProgressTimer* timer = CCProgressTimer::create(nullptr);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->getContentSize().equals(CCSize(0, 0)));
    timer->setPercentage(50);
    EXPECT_EQ(timer->getVertexCount(), 0);
    CCScene* scene = show(timer);
    g_uNumberOfDraws = 0;
    drawFrame(scene);
    EXPECT_EQ(g_uNumberOfDraws, 0u);
}

TEST_F(ProgressTimerTest, ProgressToSweepsFromItsStart)
{
    struct Case {
        const char* name;
        float start;
        float duration;
        float to;
        // Percentages after each step of the listed lengths (the first step is the start tick).
        std::vector<std::pair<float, float>> steps;
    };
    // Step 0 starts the action at its from value: 100 going to 100 restarts from 0, and 30 to 80
    // over 2 s reads 30 + 50 × 1 ÷ 2 = 55 after 1 s.
    const Case cases[] = {
        {"100 to 100 sweeps again", 100, 1, 100, {{0, 0}, {0.5f, 50}, {0.5f, 100}}},
        {"30 to 80 over 2 s", 30, 2, 80, {{0, 30}, {1, 55}, {1, 80}}},
        {"60 to 20 backwards", 60, 1, 20, {{0, 60}, {0.5f, 40}, {0.5f, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCProgressTimer* timer = whiteTimer();
        timer->setPercentage(c.start);
        CCProgressTo* action = CCProgressTo::create(c.duration, c.to);
        // The start values above are set before startWithTarget, which the expected first readings
        // depend on.
        action->startWithTarget(timer);
        for (const auto& step : c.steps) {
            action->step(step.first);
            EXPECT_FLOAT_EQ(timer->getPercentage(), step.second);
        }
        EXPECT_TRUE(action->isDone());
    }

    // On a node that is not a timer the action only lets its time pass.
    CCNode* node = CCNode::create();
    CCProgressTo* action = CCProgressTo::create(1, 50);
    // A node that is not a timer gets no percentage; the steps only carry the action to its end.
    action->startWithTarget(node);
    action->step(0);
    action->step(1);
    EXPECT_TRUE(action->isDone());

    // The copy is a separate object released here; it keeps duration 3 and target 70.
    auto* copy = static_cast<CCProgressTo*>(CCProgressTo::create(3, 70)->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 3);
    EXPECT_FLOAT_EQ(copy->getTo(), 70);
    copy->release();
}
