#ifndef TESTS_SUPPORT_GL_GLTEST_H
#define TESTS_SUPPORT_GL_GLTEST_H

#include "EngineTest.h"
#include "FakeClock.h"
#include "Headless.h"
#include "Pixels.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
class CCEGLView;
}

namespace testsupport {

// The harness's application object (the director's animation start needs one). Tests of the
// application object itself may drop it and bring it back.
HarnessApplication* harnessApplication();
void dropHarnessApplication();
void restoreHarnessApplication();

// Folder of the PNGs written for failed colour checks (in the build tree).
std::string testArtifactsDir();

// Checks the pixel at (x, y) (GL coordinates, origin bottom-left) channel by channel within
// `tolerance`. On a mismatch the whole frame goes to a PNG in testArtifactsDir(), named after
// the test, and the failure names it.
::testing::AssertionResult colorAt(int x, int y, const RGBA& expected, int tolerance = 0);
#define EXPECT_COLOR(x, y, rgba, tol) EXPECT_TRUE(::testsupport::colorAt((x), (y), (rgba), (tol)))
void expectColor(int x, int y, const RGBA& expected, int tolerance = 0);

// A test with the current GL context, a fresh 640 x 960 view given to a fresh director, and
// the fake clock installed afresh. TearDown ends the director and the frame driver and forgets
// GL state.
class GLTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::CCEGLView* view = nullptr;
};

} // namespace testsupport

#endif
