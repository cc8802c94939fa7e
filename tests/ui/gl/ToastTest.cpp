/*
 * Checks the toast shown through TSToast::showToast: only the later of two toasts remains, and it
 * has the right colour and placement. It also checks the timing from the end of the opening
 * timeline, through the fade, to removal; a panel 40 points wider than the label; touches passing
 * through to the page below; and a layout with no label. run() hooks a SequenceRecorder onto the
 * toast's CCBAnimationManager, held as its user object, and polls label opacity and parent each
 * frame.
 */
#include "WidgetTest.h"
#include "LayoutWriter.h"

#include "TSToast.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

const ccColor3B kWhite = ccc3(255, 255, 255);

class ToastTest : public WidgetTest {
protected:
    // Looks the toast up by tag and gives null when none is attached.
    TSToast* current() { return dynamic_cast<TSToast*>(manager->getChildByTag(SCENSE_NODE_TAG_TOAST)); }

    // -1 in a field means that moment was never seen.
    struct Timing {
        float openCompleted = -1;
        float fadeStart = -1;
        float removed = -1;
    };
    // Shows a toast and runs frames until it is gone (at most 10 s).
    Timing run(const char* text, float seconds)
    {
        Timing t;
        TSToast::showToast(text, seconds, kWhite);
        TSToast* toast = current();
        EXPECT_NE(toast, nullptr);
        if (toast == nullptr) {
            return t;
        }
        // Retained so the toast can still be read after it removes itself.
        toast->retain();
        SequenceRecorder opened;
        auto* timelines = dynamic_cast<CCBAnimationManager*>(toast->getUserObject());
        EXPECT_NE(timelines, nullptr);
        if (timelines != nullptr) {
            timelines->setDelegate(&opened);
        }
        while (now() < 10.0f && t.removed < 0) {
            step();
            if (t.openCompleted < 0 && !opened.completed.empty()) {
                t.openCompleted = now();
            }
            if (t.fadeStart < 0 && toast->getLabel()->getOpacity() < 255) {
                // Opacity below 255 is first seen one frame into the fade, so that frame is
                // subtracted to estimate the fade's start.
                t.fadeStart = now() - kWidgetFrame;
            }
            if (toast->getParent() == nullptr) {
                t.removed = now();
            }
        }
        if (timelines != nullptr) {
            // Cleared before returning, because the recorder is a local that is about to go out of
            // scope.
            timelines->setDelegate(nullptr);
        }
        toast->release();
        return t;
    }
};

TEST_F(ToastTest, TwoInOneFrameLeaveTheSecond)
{
    TSToast::showToast("一", 2.0f, kWhite);
    TSToast::showToast("第二", 2.0f, ccc3(255, 0, 0));
    ASSERT_EQ(manager->getChildrenByTag(SCENSE_NODE_TAG_TOAST).size(), 1u);
    TSToast* toast = current();
    ASSERT_NE(toast, nullptr);
    EXPECT_STREQ(toast->getLabel()->getString(), "第二");
    EXPECT_EQ(toast->getLabel()->getColor().r, 255);
    EXPECT_EQ(toast->getLabel()->getColor().g, 0);
    EXPECT_EQ(toast->getZOrder(), ZORDER_INSCENSE_TOP);
    EXPECT_FLOAT_EQ(toast->getPositionX(), 320.0f);
    EXPECT_FLOAT_EQ(toast->getPositionY(), 480.0f);
}

TEST_F(ToastTest, FadeStartsTheDisplayTimeAfterOpeningAndRemovalFollowsIn04Seconds)
{
    // A display time of 0 means the fade must start as soon as opening completes.
    for (float seconds : {2.0f, 0.0f}) {
        frames = 0;
        const Timing t = run("你好", seconds);
        ASSERT_GT(t.openCompleted, 0.0f) << seconds;
        // Each moment may be off by up to 1.5 frames because of step granularity.
        EXPECT_NEAR(t.fadeStart, t.openCompleted + seconds, 1.5f * kWidgetFrame) << seconds;
        EXPECT_NEAR(t.removed, t.fadeStart + 0.4f, 1.5f * kWidgetFrame) << seconds;
        EXPECT_EQ(current(), nullptr);
    }
}

TEST_F(ToastTest, ThePanelIs40PointsWiderThanTheLabelAndKeepsItsHeight)
{
    // One very short text and one long mixed-script text, so the +40 rule is checked at two
    // widths.
    for (const char* text : {"好", "这是一条比较长的提示文字 with Latin 123"}) {
        TSToast::showToast(text, 1.0f, kWhite);
        TSToast* toast = current();
        ASSERT_NE(toast, nullptr);
        ASSERT_NE(toast->getPanel(), nullptr);
        EXPECT_FLOAT_EQ(toast->getPanel()->getContentSize().width, toast->getLabel()->getContentSize().width + 40.0f)
            << text;
        EXPECT_FLOAT_EQ(toast->getPanel()->getContentSize().height, 56.0f) << text;
    }
}

TEST_F(ToastTest, TouchesReachThePageBelow)
{
    TouchCountingLayer* below = TouchCountingLayer::create();
    // The page sits at the base z-order, and the tap at the toast's position comes one step after
    // showing it.
    manager->pushUI(below, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE);
    TSToast::showToast("你好", 2.0f, kWhite);
    step();
    tap(320, 480);
    EXPECT_EQ(below->began, 1);
}

TEST_F(ToastTest, ALayoutWithoutALabelStillGoesAway)
{
    // Builds a board layout whose only child is a plain CCNode, so no label is found. Its Open
    // sequence lasts 0.1 s and fires openCompleted at its end.
    LayoutNode panel;
    panel.className = "CCNode";
    LayoutNode root;
    root.className = "ui_panel_board";
    root.children = {panel};
    LayoutSequence open;
    open.id = 0;
    open.name = "Open";
    open.duration = 0.1;
    open.callbacks.push_back(LayoutCallbackKeyframe{0.1, "openCompleted", 1});
    LayoutDocument doc;
    doc.sequences = {open};
    doc.autoPlay = 0;
    doc.root = root;
    // Written into the resource root before showToast, so this layout is the one loaded.
    roots->write(roots->res() + "/ui_panel_board.ccbi", writeLayout(doc));

    TSToast::showToast("你好", 0.5f, kWhite);
    TSToast* toast = current();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getLabel(), nullptr);
    // 90 steps bound the wait; the expected end is 0.1 s of opening, 0.5 s shown and 0.4 s of
    // fade, which is 1.0 s.
    for (int i = 0; i < 90 && current() != nullptr; ++i) {
        step();
    }
    EXPECT_EQ(current(), nullptr);
    EXPECT_NEAR(now(), 0.1f + 0.5f + 0.4f, 2.0f * kWidgetFrame);
}

} // namespace
