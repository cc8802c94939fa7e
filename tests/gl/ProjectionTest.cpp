/*
 * Draws a red rectangle the size of the 640 × 960 design resolution under each resolution policy,
 * frame size and 2D or 3D projection, and checks that red fills exactly the viewport the view
 * reports. expectedViewport turns that float rectangle into an integer pixel rectangle clipped to
 * the frame, and checkFill probes inside and outside it. A second case follows one fit-inside
 * setup into the GL viewport, where the fractional origin is cut to whole pixels.
 */
#include "GLTest.h"
#include "SolidRect.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"

#include <algorithm>
#include <string>

using namespace engine;
using namespace testsupport;

namespace {

const RGBA kRed{255, 0, 0, 255};
const RGBA kBlack{0, 0, 0, 255};

struct Frame {
    int w;
    int h;
};

struct PixelRect {
    int x0;
    int y0;
    int x1; // exclusive
    int y1; // exclusive
};

// The GL viewport the view sets, clipped to the frame.
PixelRect expectedViewport(CCEGLView* view, const Frame& frame)
{
    // Origin and size are truncated to whole pixels, then clipped, so a viewport that spills past
    // the frame yields only its visible part.
    const CCRect& vp = view->getViewPortRect();
    const int x = static_cast<int>(vp.origin.x);
    const int y = static_cast<int>(vp.origin.y);
    const int w = static_cast<int>(vp.size.width);
    const int h = static_cast<int>(vp.size.height);
    return PixelRect{std::max(x, 0), std::max(y, 0), std::min(x + w, frame.w), std::min(y + h, frame.h)};
}

} // namespace

class ProjectionTest : public GLTest {
protected:
    // A design-sized red rectangle as the whole scene, one frame drawn.
    void drawDesignRect(const Frame& frame, ResolutionPolicy policy, ccDirectorProjection projection)
    {
        CCDirector* director = CCDirector::sharedDirector();
        view->setFrameSize(static_cast<float>(frame.w), static_cast<float>(frame.h));
        view->setDesignResolutionSize(640, 960, policy);
        director->setProjection(projection);
        // The rectangle takes its size from getWinSize after the design resolution is set, so it
        // covers the whole design area.
        const CCSize design = director->getWinSize();
        CCScene* scene = CCScene::create();
        scene->addChild(SolidRect::create(design.width, design.height, 1, 0, 0));
        director->runWithScene(scene);
        director->drawScene();
    }

    // Red inside, clear colour outside, probed along both axes; `slack` pixels next to each
    // edge are not looked at.
    void checkFill(const Frame& frame, const PixelRect& r, int slack)
    {
        // Nine inside probes: near each edge, moved in by slack, and in the middle, on both axes.
        const int midX = (r.x0 + r.x1) / 2;
        const int midY = (r.y0 + r.y1) / 2;
        for (int x : {r.x0 + slack, midX, r.x1 - 1 - slack}) {
            for (int y : {r.y0 + slack, midY, r.y1 - 1 - slack}) {
                EXPECT_COLOR(x, y, kRed, 0);
            }
        }
        // Outside probes sit just past each edge and at the frame border; a side is skipped when
        // the viewport reaches the frame there, and since x1 and y1 are exclusive, x1 + slack is
        // already outside.
        const int out = 1 + slack;
        if (r.x0 - out >= 0) {
            for (int y : {r.y0 + slack, midY, r.y1 - 1 - slack}) {
                EXPECT_COLOR(r.x0 - out, y, kBlack, 0);
                EXPECT_COLOR(0, y, kBlack, 0);
            }
        }
        if (r.x1 + slack < frame.w) {
            for (int y : {r.y0 + slack, midY, r.y1 - 1 - slack}) {
                EXPECT_COLOR(r.x1 + slack, y, kBlack, 0);
                EXPECT_COLOR(frame.w - 1, y, kBlack, 0);
            }
        }
        if (r.y0 - out >= 0) {
            for (int x : {r.x0 + slack, midX, r.x1 - 1 - slack}) {
                EXPECT_COLOR(x, r.y0 - out, kBlack, 0);
                EXPECT_COLOR(x, 0, kBlack, 0);
            }
        }
        if (r.y1 + slack < frame.h) {
            for (int x : {r.x0 + slack, midX, r.x1 - 1 - slack}) {
                EXPECT_COLOR(x, r.y1 + slack, kBlack, 0);
                EXPECT_COLOR(x, frame.h - 1, kBlack, 0);
            }
        }
    }
};

TEST_F(ProjectionTest, DesignRectangleFillsTheViewportUnderEveryPolicyAndFrame)
{
    // Thirty combinations in all: two projections, three frames and five policies.
    const Frame frames[] = {{640, 960}, {640, 1136}, {768, 1024}};
    const ResolutionPolicy policies[] = {kResolutionStretchBoth, kResolutionCropToFill, kResolutionFitInside,
                                         kResolutionMatchHeight, kResolutionMatchWidth};
    for (ccDirectorProjection projection : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
        for (const Frame& frame : frames) {
            for (ResolutionPolicy policy : policies) {
                SCOPED_TRACE(std::string(projection == kCCDirectorProjection2D ? "2d" : "3d") + " frame " +
                             std::to_string(frame.w) + "x" + std::to_string(frame.h) + " policy " +
                             std::to_string(policy));
                drawDesignRect(frame, policy, projection);
                // The 3D projection shows the plane at about 1.0016 pixels per point: one pixel of slack.
                checkFill(frame, expectedViewport(view, frame), projection == kCCDirectorProjection2D ? 0 : 1);
            }
        }
    }
}

TEST_F(ProjectionTest, ShowAllOnA768By1024FrameTruncatesOnlyOnTheWayToGL)
{
    drawDesignRect(Frame{768, 1024}, kResolutionFitInside, kCCDirectorProjection2D);
    GLint viewport[4] = {};
    engine::glGetIntegerv(GL_VIEWPORT, viewport);
    // Fit inside scales by min(768 ÷ 640, 1024 ÷ 960) = 1.0667, so the width is 682.67 and the
    // origin (768 − 682.67) ÷ 2 = 42.67; GL receives 42 and 682.
    EXPECT_EQ(viewport[0], 42);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 682);
    EXPECT_EQ(viewport[3], 1024);
    EXPECT_NEAR(view->getViewPortRect().origin.x, 42.6667f, 1e-3f);
    // Red covers pixels 42 to 723, since 42 + 682 = 724 is the first pixel outside.
    EXPECT_COLOR(41, 500, kBlack, 0);
    EXPECT_COLOR(42, 500, kRed, 0);
    EXPECT_COLOR(723, 500, kRed, 0);
    EXPECT_COLOR(724, 500, kBlack, 0);
}
