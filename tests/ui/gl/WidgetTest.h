#ifndef TESTS_UI_GL_WIDGETTEST_H
#define TESTS_UI_GL_WIDGETTEST_H

#include "FramePump.h"
#include "SceneManagerTestAccess.h"
#include "TouchCountingLayer.h"
#include "TouchInjector.h"
#include "UiGLTest.h"
#include "WidgetSheet.h"

#include "SceneManager.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

constexpr float kWidgetFrame = 1.0f / 60.0f;
// Every interval action and timer skips the time of its first frame: a chain of a few of them
// ends a few frames late. Timing checks run at 240 frames a second and allow this much.
constexpr float kTimerLag = 5.5f / 240.0f;

// Records the end of each timeline of a page's layout.
class SequenceRecorder : public engine::extension::CCBAnimationManagerDelegate {
public:
    void onSequenceCompleted(const char* name) override { completed.push_back(name); }
    std::vector<std::string> completed;
};

// The widget sheet, the packaged fonts and the game's compiled layouts in a fresh resource root,
// a fresh scene that is running, and a virtual clock of whole frames.
class WidgetTest : public UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        std::string error;
        ASSERT_TRUE(writeWidgetSheet(roots->res(), &error)) << error;
        for (const char* layout : {"ui_panel_board.ccbi", "LoadingAni.ccbi", "GeneralDecisionPopUp.ccbi"}) {
            std::error_code ec;
            std::filesystem::copy_file(std::filesystem::path(PACKAGED_RESOURCES_DIR) / layout,
                                       std::filesystem::path(roots->res()) / layout, ec);
            ASSERT_FALSE(ec) << layout << ": " << ec.message();
        }
        SceneManagerTestAccess::reset();
        manager = CScenseManager::getInstance();
        drawFrame();
        ASSERT_EQ(director()->getRunningScene(), manager->getScene());
    }

    void TearDown() override
    {
        if (manager != nullptr) {
            manager->removeAllUIs();
        }
        SceneManagerTestAccess::reset();
        UiGLTest::TearDown();
    }

    // One frame of the virtual clock.
    void step()
    {
        pumpFrame(frameSeconds);
        ++frames;
    }
    float now() const { return static_cast<float>(frames) * frameSeconds; }

    static void tap(float x, float y)
    {
        TouchInjector::begin(1, x, y);
        TouchInjector::end(1, x, y);
    }

    CScenseManager* manager = nullptr;
    long frames = 0;
    float frameSeconds = kWidgetFrame;
};

} // namespace testsupport

#endif
