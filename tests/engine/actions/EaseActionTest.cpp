/*
 * Tests check each ease wrapper by driving it at five progress values and comparing the progress
 * it forwards to a recording inner interval against a table. Each table row pairs a factory with
 * the inner progress expected at t = 0, 0.25, 0.5, 0.75 and 1, and with the class name its reverse
 * must have; className reads that name back from the type info. Further tests cover rate and
 * period edge cases, what copy keeps, and that stepping an ease moves only the ease's own clock
 * while the inner action receives update calls only.
 */
#include "EngineTest.h"
#include "RecordingInterval.h"

#include "actions/CCActionEase.h"
#include "base_nodes/CCNode.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>

using namespace engine;
using testsupport::EngineTest;
using testsupport::RecordingInterval;

namespace {

using Make = std::function<CCActionEase*(CCActionInterval*)>;

// The factory wraps whatever interval it is given; the at values are the progress the inner action
// must receive for each input in ts.
struct Curve {
    const char* name;
    // For the rate eases, in rate 2 maps 0.5 to 0.25 (0.5 squared), and out rate 2 maps 0.25 to
    // 0.5 (its square root).
    Make make;
    float at[5]; // t = 0, 0.25, 0.5, 0.75, 1
    // Compared with className of reverse(): the in and out forms swap, while the in-out forms and
    // the plain wrapper reverse to their own class.
    const char* reverseName;
};

// Values worked out by hand from the curve definitions (double precision, rounded to 6 places).
const Curve kCurves[] = {
    {"in rate 2",
     [](CCActionInterval* a) { return CCEaseIn::create(a, 2); },
     {0, 0.0625f, 0.25f, 0.5625f, 1},
     "CCEaseIn"},
    {"out rate 2",
     [](CCActionInterval* a) { return CCEaseOut::create(a, 2); },
     {0, 0.5f, 0.707107f, 0.866025f, 1},
     "CCEaseOut"},
    {"in-out rate 2",
     [](CCActionInterval* a) { return CCEaseInOut::create(a, 2); },
     {0, 0.125f, 0.5f, 0.875f, 1},
     "CCEaseInOut"},
    {"exponential in",
     [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); },
     {0, 0.004524f, 0.030250f, 0.175777f, 0.999f},
     "CCEaseExponentialOut"},
    {"exponential out",
     [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); },
     {0, 0.823223f, 0.96875f, 0.994476f, 1},
     "CCEaseExponentialIn"},
    {"exponential in-out",
     [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); },
     {0.00048828125f, 0.015625f, 0.5f, 0.984375f, 0.99951171875f},
     "CCEaseExponentialInOut"},
    {"sine in",
     [](CCActionInterval* a) { return CCEaseSineIn::create(a); },
     {0, 0.076120f, 0.292893f, 0.617317f, 1},
     "CCEaseSineOut"},
    {"sine out",
     [](CCActionInterval* a) { return CCEaseSineOut::create(a); },
     {0, 0.382683f, 0.707107f, 0.923880f, 1},
     "CCEaseSineIn"},
    {"sine in-out",
     [](CCActionInterval* a) { return CCEaseSineInOut::create(a); },
     {0, 0.146447f, 0.5f, 0.853553f, 1},
     "CCEaseSineInOut"},
    {"elastic in",
     [](CCActionInterval* a) { return CCEaseElasticIn::create(a); },
     {0, -0.005524f, -0.015625f, 0.088388f, 1},
     "CCEaseElasticOut"},
    {"elastic out",
     [](CCActionInterval* a) { return CCEaseElasticOut::create(a); },
     {0, 0.911612f, 1.015625f, 1.005524f, 1},
     "CCEaseElasticIn"},
    {"elastic in-out",
     [](CCActionInterval* a) { return CCEaseElasticInOut::create(a); },
     {0, -0.0078125f, 0.5f, 1.0078125f, 1},
     "CCEaseElasticInOut"},
    {"bounce in",
     [](CCActionInterval* a) { return CCEaseBounceIn::create(a); },
     {0, 0.027344f, 0.234375f, 0.527344f, 1},
     "CCEaseBounceOut"},
    {"bounce out",
     [](CCActionInterval* a) { return CCEaseBounceOut::create(a); },
     {0, 0.472656f, 0.765625f, 0.972656f, 1},
     "CCEaseBounceIn"},
    {"bounce in-out",
     [](CCActionInterval* a) { return CCEaseBounceInOut::create(a); },
     {0, 0.117188f, 0.5f, 0.882813f, 1},
     "CCEaseBounceInOut"},
    {"back in",
     [](CCActionInterval* a) { return CCEaseBackIn::create(a); },
     {0, -0.064137f, -0.087698f, 0.182590f, 1},
     "CCEaseBackOut"},
    {"back out",
     [](CCActionInterval* a) { return CCEaseBackOut::create(a); },
     {0, 0.817410f, 1.087697f, 1.064137f, 1},
     "CCEaseBackIn"},
    {"back in-out",
     [](CCActionInterval* a) { return CCEaseBackInOut::create(a); },
     {0, -0.099682f, 0.5f, 1.099682f, 1},
     "CCEaseBackInOut"},
    {"plain", [](CCActionInterval* a) { return CCActionEase::create(a); }, {0, 0.25f, 0.5f, 0.75f, 1}, "CCActionEase"},
};

std::string className(CCObject* object)
{
    // typeid of the dereferenced pointer gives the dynamic type, so a reverse returned through a
    // base pointer still reports its concrete class.
    std::string name = typeid(*object).name();
    // Mangled "N6engine8CCEaseInE": the last identifier.
    const size_t end = name.rfind('E');
    size_t start = end;
    while (start > 0 && !std::isdigit(static_cast<unsigned char>(name[start - 1]))) {
        --start;
    }
    // The length end - start leaves out the trailing 'E'.
    return name.substr(start, end - start);
}

// Adds nothing of its own; log comes from EngineTest.
class EaseActionTest : public EngineTest {};

} // namespace

TEST_F(EaseActionTest, EveryCurveAtFivePoints)
{
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const Curve& curve : kCurves) {
        SCOPED_TRACE(curve.name);
        // A fresh two-second inner action for each row, so every row's update list starts empty.
        auto* inner = RecordingInterval::create(log, "inner", 2.0f);
        CCActionEase* ease = curve.make(inner);
        ASSERT_NE(ease, nullptr);
        // An ease takes its duration from the inner action.
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
        CCNode* node = CCNode::create();
        ease->startWithTarget(node);
        for (float t : ts) {
            // update() gets the raw progress directly, so the ease maps each t and forwards
            // exactly one value to the inner action; no clock is involved.
            ease->update(t);
        }
        ASSERT_EQ(inner->updates().size(), 5u);
        for (int i = 0; i < 5; ++i) {
            // The 2e-6 tolerance covers the table's rounding to six places.
            EXPECT_NEAR(inner->updates()[i], curve.at[i], 2e-6f) << "t=" << ts[i];
        }
        CCActionInterval* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(className(reversed), curve.reverseName);
        // The reversed ease wraps an inner action of the same two-second duration.
        EXPECT_EQ(static_cast<CCActionEase*>(reversed)->getInnerAction()->getDuration(), 2.0f);
    }
}

TEST_F(EaseActionTest, RateReversesAndExactFloatConstants)
{
    auto* in = CCEaseIn::create(CCDelayTime::create(1), 2);
    // Reversing ease-in with rate 2 yields rate 0.5, the reciprocal, while in-out keeps its rate
    // of 2.
    EXPECT_FLOAT_EQ(static_cast<CCEaseIn*>(in->reverse())->getRate(), 0.5f);
    auto* inOut = CCEaseInOut::create(CCDelayTime::create(1), 2);
    EXPECT_FLOAT_EQ(static_cast<CCEaseInOut*>(inOut->reverse())->getRate(), 2.0f);

    // Just above 0 the exponential in dips below zero; its end is 0.999 exactly as a float.
    auto* inner = RecordingInterval::create(log, "inner", 1.0f);
    auto* exponential = CCEaseExponentialIn::create(inner);
    exponential->startWithTarget(CCNode::create());
    exponential->update(1e-6f);
    exponential->update(1.0f);
    EXPECT_LT(inner->updates()[0], 0.0f);
    // exp2f(0) - 0.001f is 1 - 0.001 computed in float, so the comparison is exact rather than
    // approximate.
    EXPECT_EQ(inner->updates()[1], exp2f(0) - 0.001f);
}

TEST_F(EaseActionTest, ElasticPeriodZero)
{
    // The in-out form falls back to 0.3 x 1.5 and keeps it; in and out fall back to 0.3
    // instead of dividing by zero.
    struct Case {
        const char* name;
        CCEaseElastic* ease;
        float periodAfter;
    };
    const Case cases[] = {
        {"in-out", CCEaseElasticInOut::create(RecordingInterval::create(log, "a", 1), 0), 0.3f * 1.5f},
        {"in", CCEaseElasticIn::create(RecordingInterval::create(log, "b", 1), 0), 0.3f},
        {"out", CCEaseElasticOut::create(RecordingInterval::create(log, "c", 1), 0), 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.ease->startWithTarget(CCNode::create());
        c.ease->update(0.0f);
        EXPECT_EQ(c.ease->getPeriod(), 0.0f) << "untouched at the ends";
        // At an inner point the zero period is replaced, and the new value is kept in the ease, as
        // getPeriod then shows.
        c.ease->update(0.4f);
        EXPECT_EQ(c.ease->getPeriod(), c.periodAfter);
        auto* inner = static_cast<RecordingInterval*>(c.ease->getInnerAction());
        // The forwarded progress is finite, so no division by the zero period took place.
        EXPECT_TRUE(std::isfinite(inner->updates().back()));
    }
    // 0.3f * 1.5f rounds to 0.45000002f in float, which is why periodAfter is built from the same
    // float expression and compared exactly.
    EXPECT_EQ(0.3f * 1.5f, 0.45000002f);
}

TEST_F(EaseActionTest, CopiesTagsAndTheInnerActionIsNeverStepped)
{
    auto* back = CCEaseBackOut::create(CCDelayTime::create(1));
    back->setTag(7);
    auto* backCopy = static_cast<CCEaseBackOut*>(back->copy());
    EXPECT_EQ(backCopy->getTag(), -1) << "concrete eases do not copy the tag";
    // The copy wraps its own copy of the inner action, not the same object.
    EXPECT_NE(backCopy->getInnerAction(), back->getInnerAction());
    backCopy->release();

    auto* plain = CCActionEase::create(CCDelayTime::create(1));
    plain->setTag(7);
    auto* plainCopy = static_cast<CCActionEase*>(plain->copy());
    // The plain wrapper, unlike the concrete eases, copies the tag.
    EXPECT_EQ(plainCopy->getTag(), 7);
    plainCopy->release();

    auto* rate = CCEaseOut::create(CCDelayTime::create(1), 3);
    auto* rateCopy = static_cast<CCEaseOut*>(rate->copy());
    // The rate survives the copy, and so does the elastic period below.
    EXPECT_EQ(rateCopy->getRate(), 3.0f);
    rateCopy->release();
    auto* elastic = CCEaseElasticOut::create(CCDelayTime::create(1), 0.6f);
    auto* elasticCopy = static_cast<CCEaseElasticOut*>(elastic->copy());
    EXPECT_EQ(elasticCopy->getPeriod(), 0.6f);
    elasticCopy->release();

    auto* inner = RecordingInterval::create(log, "inner", 1.0f);
    auto* ease = CCEaseSineOut::create(inner);
    ease->startWithTarget(CCNode::create());
    // The ease's own clock runs 0 + 0.6 + 0.6 = 1.2 seconds, past the one-second duration, so the
    // last forwarded progress clamps to 1.
    ease->step(0.0f);
    ease->step(0.6f);
    ease->step(0.6f);
    // The inner clock never moves, because the ease drives it only through update().
    EXPECT_EQ(inner->getElapsed(), 0.0f);
    EXPECT_TRUE(ease->isDone());
    EXPECT_EQ(inner->updates().back(), 1.0f);
    ease->stop();
    // Stopping the ease also stops the inner action.
    EXPECT_EQ(log->lines().back(), "inner:stop");
}

TEST_F(EaseActionTest, ReverseOfAnActionWithoutReverseIsNull)
{
    // A scale-to has no reverse; wrapping nothing yields no ease rather than a crash.
    EXPECT_EQ(CCActionEase::create(nullptr), nullptr);
    // A bare interval has no reverse, so the ease's reverse is null as well.
    auto* ease = CCEaseBounceOut::create(CCActionInterval::create(1));
    EXPECT_EQ(ease->reverse(), nullptr);
}
