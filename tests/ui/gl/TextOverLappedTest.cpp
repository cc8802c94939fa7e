/*
 * Checks the overlapped-text widget on the widget fixture's scene. burst() builds one widget with
 * a green line per string and shows it, and goneAt() steps frames until the widget is detached
 * from its parent. The tests cover the removal time for each line count, the stacking and sizing
 * of the labels, each label's delayed fly-in, replacement by a later burst, and an empty burst
 * that lingers. SetUp sets the frame length to 1/60 s, the rate the timing expectations assume.
 */
#include "WidgetTest.h"

#include "TextOverLapped.h"

#include "label_nodes/CCLabelTTF.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

class TextOverLappedTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Set after the base SetUp so it is not overwritten; the removal times below are checked
        // to within one such frame.
        frameSeconds = 1.0f / 60.0f;
    }
    // At the client's 60 frames a second a burst leaves within one frame of its time.
    static constexpr float kOneFrame = 1.0f / 60.0f + 1e-4f;
    // Returns the widget without retaining it; once display(true) has attached it, the scene holds
    // it.
    CTextOverLapped* burst(const std::vector<std::string>& lines)
    {
        CTextOverLapped* widget = CTextOverLapped::create();
        for (const std::string& line : lines) {
            widget->addText(line, ccc3(0, 255, 0));
        }
        widget->display(true);
        return widget;
    }
    // Frames until the widget leaves the scene; its time or -1.
    float goneAt(CTextOverLapped* widget)
    {
        // Retained so the pointer stays valid after the widget detaches itself. The 5 s cap makes
        // a widget that never leaves return -1 instead of looping forever.
        widget->retain();
        float gone = -1;
        while (now() < 5.0f && gone < 0) {
            step();
            if (widget->getParent() == nullptr) {
                gone = now();
            }
        }
        widget->release();
        return gone;
    }
};

TEST_F(TextOverLappedTest, AtSixtyFramesOneLineIsGoneAt12SecondsTwoAt17AndThreeAt22)
{
    // Each extra line adds 0.5 s to the 1.2 s of a single line: 1.2, 1.7 and 2.2 s.
    for (const auto& [count, expected] : std::vector<std::pair<int, float>>{{1, 1.2f}, {2, 1.7f}, {3, 2.2f}}) {
        // Reset before each burst so that each count's removal time is measured from zero.
        frames = 0;
        CTextOverLapped* widget = burst(std::vector<std::string>(static_cast<size_t>(count), "攻击 +10"));
        EXPECT_EQ(widget->getTag(), SCENSE_NODE_TAG_TEXT_OVERLAPPED);
        EXPECT_EQ(widget->getZOrder(), ZORDER_INSCENSE_TOP);
        EXPECT_NEAR(goneAt(widget), expected, kOneFrame) << count;
    }
}

TEST_F(TextOverLappedTest, LinesStackCentredAndTheWidgetIsAsWideAsTheWidest)
{
    // The lines have different lengths, so the widest one (the second) sets the widget width.
    CTextOverLapped* widget = burst({"短", "一条很长很长的文字", "中等长度"});
    ASSERT_EQ(widget->labels().size(), 3u);
    float widest = 0;
    float total = 0;
    for (CCLabelTTF* label : widget->labels()) {
        widest = std::max(widest, label->getContentSize().width);
        total += label->getContentSize().height;
        EXPECT_FLOAT_EQ(label->getFontSize(), 28.0f);
        // Rendered once, already outlined: as large as a label outlined after its text.
        EXPECT_EQ(label->getRenderCount(), 1u);
        // A fresh label stroked with the same width must match the label's size, and an unstroked
        // one must not, so the stroke is applied and does change the size.
        CCLabelTTF* outlined = CCLabelTTF::create(label->getString(), label->getFontName(), 28.0f);
        outlined->enableStroke(ccc3(0, 255, 0), CTextOverLapped::kStrokeWidth);
        EXPECT_TRUE(label->getContentSize().equals(outlined->getContentSize())) << label->getString();
        CCLabelTTF* plain = CCLabelTTF::create(label->getString(), label->getFontName(), 28.0f);
        EXPECT_FALSE(label->getContentSize().equals(plain->getContentSize())) << label->getString();
        EXPECT_EQ(label->getHorizontalAlignment(), kCCTextAlignmentCenter);
    }
    EXPECT_FLOAT_EQ(widget->getContentSize().width, widest);
    EXPECT_FLOAT_EQ(widget->getContentSize().height, total);
    EXPECT_GT(widget->labels()[1]->getContentSize().width, widget->labels()[0]->getContentSize().width);
    // Labels are laid out from the top down, each centred at top - h/2. For heights 40, 40 and 40
    // the total is 120 and the centres fall at 100, 60 and 20.
    float top = total;
    for (CCLabelTTF* label : widget->labels()) {
        const float h = label->getContentSize().height;
        EXPECT_FLOAT_EQ(label->getPositionX(), widest / 2);
        EXPECT_FLOAT_EQ(label->getPositionY(), top - h / 2);
        top -= h;
    }
    EXPECT_FLOAT_EQ(widget->getPositionX(), 320.0f);
    EXPECT_FLOAT_EQ(widget->getPositionY(), 480.0f);
}

TEST_F(TextOverLappedTest, EveryLineIsTransparentUntilItsOwnFlyIn)
{
    CTextOverLapped* widget = burst({"一", "二", "三"});
    for (CCLabelTTF* label : widget->labels()) {
        EXPECT_EQ(label->getOpacity(), 0);
        // Before its fly-in each label is stretched five times horizontally as well as
        // transparent.
        EXPECT_FLOAT_EQ(label->getScaleX(), 5.0f);
        EXPECT_FLOAT_EQ(label->getScaleY(), 1.0f);
    }
    // At 0.55 s the first two are in, the third (from 0.6 s) still waits unseen.
    while (now() < 0.55f - 1e-4f) {
        step();
    }
    EXPECT_EQ(widget->labels()[0]->getOpacity(), 255);
    EXPECT_EQ(widget->labels()[1]->getOpacity(), 255);
    EXPECT_EQ(widget->labels()[2]->getOpacity(), 0);
    // By then the first line's horizontal stretch has settled back to 1.
    EXPECT_FLOAT_EQ(widget->labels()[0]->getScaleX(), 1.0f);
}

TEST_F(TextOverLappedTest, ASecondBurstReplacesTheFirstAndRunsItsCourse)
{
    CTextOverLapped* first = burst({"一", "二"});
    // Retained so its parent can still be checked after the second burst detaches it.
    first->retain();
    step();
    step();
    CTextOverLapped* second = burst({"三"});
    EXPECT_EQ(first->getParent(), nullptr);
    // Only one widget with the tag remains in the scene.
    EXPECT_EQ(manager->getChildrenByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED).size(), 1u);
    first->release();
    // The clock is reset so that the second burst's removal is measured from its own start, like
    // any single line.
    frames = 0;
    EXPECT_NEAR(goneAt(second), 1.2f, kOneFrame);
}

TEST_F(TextOverLappedTest, AnEmptyBurstStaysUntilTheNextTakesItAway)
{
    CTextOverLapped* empty = burst({});
    empty->retain();
    // 720 frames is 12 s at 1/60 s, far past the 2.2 s of three lines, yet the empty widget stays
    // attached.
    for (int i = 0; i < 720; ++i) {
        step();
    }
    EXPECT_EQ(empty->getParent(), manager->getScene());
    burst({"一"});
    EXPECT_EQ(empty->getParent(), nullptr);
    empty->release();
}

} // namespace
