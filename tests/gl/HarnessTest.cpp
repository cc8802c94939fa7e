/*
 * Tests the harness itself: the current context's colour, depth and stencil sizes and its 640 x
 * 960 capture, and that a failed colour expectation saves the frame as a PNG in the artifacts
 * directory. artifactFiles lists that directory so the PNG test can find the file its failure
 * creates. checkRedAtOrigin wraps the failing check in a function so gtest-spi can catch it as a
 * nonfatal failure.
 */
#include "GLTest.h"
#include "SolidRect.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"

#include <gtest/gtest-spi.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <string>

using namespace engine;
using namespace testsupport;

namespace {

std::set<std::string> artifactFiles()
{
    std::set<std::string> files;
    // Returns an empty set if the directory cannot be opened. The readdir entries include "." and
    // "..".
    if (DIR* dir = opendir(testArtifactsDir().c_str())) {
        while (dirent* entry = readdir(dir)) {
            files.insert(entry->d_name);
        }
        closedir(dir);
    }
    return files;
}

void checkRedAtOrigin()
{
    // Expects an exact match (tolerance 0) at pixel (1, 1). The PNG test clears to blue, so this
    // check fails there.
    expectColor(1, 1, RGBA{255, 0, 0, 255}, 0);
}

} // namespace

using HarnessTest = GLTest;

TEST_F(HarnessTest, ContextIsCurrentAndFramebufferIsRgba8888)
{
    GLint bits[4] = {};
    engine::glGetIntegerv(GL_RED_BITS, &bits[0]);
    engine::glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    engine::glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    engine::glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 8);
    EXPECT_EQ(bits[3], 8);
    GLint depth = 0;
    GLint stencil = 0;
    engine::glGetIntegerv(GL_DEPTH_BITS, &depth);
    engine::glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);

    engine::glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    engine::glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(readPixel(0, 0), (RGBA{0, 255, 0, 255}));
    // The capture spans the whole frame, and the far corner confirms the clear reached the
    // opposite edge.
    const Image frame = capture();
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 960);
    EXPECT_EQ(frame.at(639, 959), (RGBA{0, 255, 0, 255}));
}

TEST_F(HarnessTest, FailedColourCheckWritesTheFrameAsPng)
{
    engine::glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    engine::glClear(GL_COLOR_BUFFER_BIT);
    const std::string prefix = "HarnessTest.FailedColourCheckWritesTheFrameAsPng";
    // Frames of earlier runs carry the same name.
    for (const std::string& name : artifactFiles()) {
        // rfind with position 0 acts as a starts-with test.
        if (name.rfind(prefix, 0) == 0) {
            std::remove((testArtifactsDir() + "/" + name).c_str());
        }
    }
    EXPECT_NONFATAL_FAILURE(checkRedAtOrigin(), "expected 255,0,0,255");

    std::string added;
    // If several names match, the set's sort order leaves the last one. After the cleanup, only
    // the newly written file should match.
    for (const std::string& name : artifactFiles()) {
        if (name.rfind(prefix, 0) == 0) {
            added = name;
        }
    }
    ASSERT_NE(added.find("HarnessTest.FailedColourCheckWritesTheFrameAsPng"), std::string::npos) << added;
    struct stat info {};
    ASSERT_EQ(stat((testArtifactsDir() + "/" + added).c_str(), &info), 0);
    // A saved PNG of the frame should be over 100 bytes, which rules out an empty file.
    EXPECT_GT(info.st_size, 100);
}
