#include "GLTest.h"

#include "CCDirector.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EGLHeadlessContext.h"
#include "shaders/CCShaderCache.h"
#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace testsupport {

using namespace engine;

namespace {

HarnessApplication* s_application = nullptr;
int s_artifactCount = 0;

// One EGL context for the whole test binary.
class GLEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // No sound card here: whichever test first opens the audio engine opens it on the null
        // driver (a caller's own choice stands), so no test's sound depends on the order.
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::string error;
        if (!startHeadlessGL(&error)) {
            std::fprintf(stderr, "headless GL unavailable: %s\n", error.c_str());
            std::exit(1);
        }
        FakeClock::install();
        restoreHarnessApplication();
    }

    void TearDown() override
    {
        dropHarnessApplication();
        CCDirectorCaller::destroy();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
        CCEGLView::purgeSharedOpenGLView();
        // The context stays until the process ends: terminating EGL unloads Mesa's driver, and
        // its leak reports could then no longer be told apart from ours by library name.
        FakeClock::uninstall();
    }
};

const ::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new GLEnvironment());

} // namespace

HarnessApplication* harnessApplication()
{
    return s_application;
}

void dropHarnessApplication()
{
    delete s_application;
    s_application = nullptr;
}

void restoreHarnessApplication()
{
    if (s_application == nullptr) {
        s_application = new HarnessApplication();
    }
}

std::string testArtifactsDir()
{
    return TEST_ARTIFACTS_DIR;
}

::testing::AssertionResult colorAt(int x, int y, const RGBA& expected, int tolerance)
{
    (void)s_environment;
    const RGBA actual = readPixel(x, y);
    if (actual.near(expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    ::mkdir(testArtifactsDir().c_str(), 0755);
    std::string name = "frame";
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
    }
    const std::string path = testArtifactsDir() + "/" + name + "-" + std::to_string(++s_artifactCount) + ".png";
    std::string error;
    const bool written = writePng(path, capture(), &error);
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.str() << ", expected "
                                         << expected.str() << " within " << tolerance << "; frame "
                                         << (written ? "written to " + path : "not written: " + error);
}

void expectColor(int x, int y, const RGBA& expected, int tolerance)
{
    EXPECT_TRUE(colorAt(x, y, expected, tolerance));
}

void GLTest::SetUp()
{
    EngineTest::SetUp();
    // Every test starts on the fake clock at its start time, whichever clock the one before left.
    FakeClock::install();
    restoreHarnessApplication();
    ccGLInvalidateStateCache();
    // GL itself back to what a fresh cache assumes: no VAO, no attribute array enabled.
    engine::glBindVertexArrayOES(0);
    for (GLuint slot = 0; slot < kCCVertexAttrib_MAX; ++slot) {
        engine::glDisableVertexAttribArray(slot);
    }
    view = freshView(CCEGLView::kDefaultWidth, CCEGLView::kDefaultHeight);
    CCDirector::sharedDirector()->setOpenGLView(view);
}

void GLTest::TearDown()
{
    CCDirectorCaller::destroy();
    EngineTest::TearDown();
    ccGLInvalidateStateCache();
}

} // namespace testsupport
