/*
 * Tests the network-wait overlay CLoading as CSceneNetworkCenterHost shows and hides it, driving
 * WidgetTest's simulated clock with step(), now(), frames and frameSeconds, and touches with
 * tap(). showLoading pushes one overlay at ZORDER_INSCENSE_TOP under SCENSE_NODE_TAG_LOADING. The
 * overlay stays invisible for about the first second but swallows touches from the start.
 * hideLoading removes every node with that tag. The last test checks that each factory build is a
 * new CLoading and that a status change reaches only a listener set before it.
 */
#include "WidgetTest.h"

#include "CCBFactory.h"
#include "Frame/Loading.h"
#include "SceneHosts.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

class LoadingTest : public WidgetTest {};

TEST_F(LoadingTest, AQuickAnswerNeverShowsTheOverlayAndSwallowsTouchesMeanwhile)
{
    TouchCountingLayer* below = TouchCountingLayer::create();
    // A layer at the base z-order whose began count shows whether a touch got past the overlay.
    manager->pushUI(below, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE);
    CSceneNetworkCenterHost host;
    host.showLoading();
    CCNode* overlay = manager->getChildByTag(SCENSE_NODE_TAG_LOADING);
    ASSERT_NE(dynamic_cast<CLoading*>(overlay), nullptr);
    EXPECT_EQ(overlay->getZOrder(), ZORDER_INSCENSE_TOP);
    bool visibleEver = false;
    // Half a second of frames at the default frame time, with one tap at frame 10 while the
    // overlay is still hidden.
    while (now() < 0.5f) {
        step();
        visibleEver = visibleEver || overlay->isVisible();
        if (frames == 10) {
            tap(100, 100);
        }
    }
    host.hideLoading();
    EXPECT_FALSE(visibleEver);
    // The tap never reached the layer below, so the overlay swallowed it even though it was not
    // yet shown.
    EXPECT_EQ(below->began, 0);
    EXPECT_EQ(manager->getChildByTag(SCENSE_NODE_TAG_LOADING), nullptr);
    // With the overlay gone, the next tap reaches the layer below.
    tap(100, 100);
    EXPECT_EQ(below->began, 1);
}

TEST_F(LoadingTest, ASlowAnswerShowsItAtOneSecond)
{
    // At 240 frames a second, the moment the overlay turns visible is measured to within about 4
    // ms, well inside kTimerLag.
    frameSeconds = 1.0f / 240.0f;
    CSceneNetworkCenterHost host;
    host.showLoading();
    CCNode* overlay = manager->getChildByTag(SCENSE_NODE_TAG_LOADING);
    ASSERT_NE(overlay, nullptr);
    float visibleAt = -1;
    while (now() < 3.0f) {
        step();
        if (visibleAt < 0 && overlay->isVisible()) {
            visibleAt = now();
        }
    }
    EXPECT_NEAR(visibleAt, 1.0f, kTimerLag);
    host.hideLoading();
    EXPECT_EQ(manager->getChildByTag(SCENSE_NODE_TAG_LOADING), nullptr);
}

TEST_F(LoadingTest, ShowLoadingTwiceGivesOneAndOneRemovalTakesEveryOverlay)
{
    CSceneNetworkCenterHost host;
    host.showLoading();
    // A second showLoading finds the existing overlay and adds none.
    host.showLoading();
    EXPECT_EQ(manager->getChildrenByTag(SCENSE_NODE_TAG_LOADING).size(), 1u);
    // The payment check pushes its own without looking.
    manager->pushUI(CCB_ID_LOADING_ANI, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_LOADING);
    EXPECT_EQ(manager->getChildrenByTag(SCENSE_NODE_TAG_LOADING).size(), 2u);
    // hideLoading removes both overlays, including the one pushed straight through the manager.
    host.hideLoading();
    EXPECT_TRUE(manager->getChildrenByTag(SCENSE_NODE_TAG_LOADING).empty());
}

TEST_F(LoadingTest, EachBuildIsANewInstanceAndStatusGoesToTheListener)
{
    CCNode* a = CCCBFactory::getInstance()->createCCB(CCB_ID_LOADING_ANI);
    CCNode* b = CCCBFactory::getInstance()->createCCB(CCB_ID_LOADING_ANI);
    ASSERT_NE(dynamic_cast<CLoading*>(a), nullptr);
    ASSERT_NE(dynamic_cast<CLoading*>(b), nullptr);
    EXPECT_NE(a, b);
    // Never entered: their looping timelines wait in the action manager until cleaned up.
    a->cleanup();
    b->cleanup();

    CSceneNetworkCenterHost host;
    // A status sent before any listener is set reaches nobody, so heard holds only the second one.
    host.statusChanged(NETWORK_STATUS_CLOSED);
    std::vector<NETWORK_STATUS> heard;
    host.setStatusListener([&](NETWORK_STATUS s) { heard.push_back(s); });
    host.statusChanged(NETWORK_STATUS_CLOSED);
    EXPECT_EQ(heard, std::vector<NETWORK_STATUS>{NETWORK_STATUS_CLOSED});
}

} // namespace
