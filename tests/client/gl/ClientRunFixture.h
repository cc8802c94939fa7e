#pragma once
// The whole application started afresh for each script on the packaged tree's layouts, its
// frames stepped by hand: a script's output and status, the scene left as the run ended.

#include "AppController.h"
#include "AppDelegate.h"
#include "ClientConfig.h"
#include "ClientDriver.h"
#include "PackagedTree.h"
#include "SceneManagerTestAccess.h"

#include "FakeClock.h"
#include "FramePacer.h"
#include "GLTest.h"
#include "TempRoots.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <system_error>

namespace clienttest {

class ClientRun : public testsupport::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testsupport::dropHarnessApplication();
        engine::CCDirector::sharedDirector()->setOpenGLView(view);
        SceneManagerTestAccess::reset();
    }
    void TearDown() override
    {
        SceneManagerTestAccess::reset();
        AppController::stopListening();
        testsupport::restoreHarnessApplication();
        GLTest::TearDown();
    }

    // Starts the application afresh and runs the script to its end; the driver's output.
    // `afterLaunch` runs once start-up is done, before the first frame.
    std::string run(const std::string& script, int* status = nullptr, const ClientConfig& config = ClientConfig(),
                    const std::function<void()>& afterLaunch = nullptr)
    {
        DriverOptions options;
        options.hasScript = true;
        options.resourceRoot = roots.res();
        options.shotsFolder = roots.base();
        if (adjustOptions) {
            adjustOptions(options);
        }
        std::string error;
        EXPECT_TRUE(ClientDriver::parseScript(script, options.script, error)) << error;
        char* buffer = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&buffer, &size);
        {
            AppDelegate app;
            ClientDriver driver(&app, options, out);
            AppController::launch(&app, config);
            if (afterLaunch) {
                afterLaunch();
            }
            double t = 0;
            // Only some frames are drawn; the driver's shots draw their own.
            testsupport::FramePacer pacer;
            for (int frame = 0; frame < 6000 && driver.step(t); ++frame) {
                // The timers run on the script's time.
                testsupport::FakeClock::advance(1.0 / 60);
                pacer.next();
                t += 1.0 / 60;
            }
            pacer.settle();
            const int code = driver.finish();
            if (status != nullptr) {
                *status = code;
            }
            AppController::stopListening();
        }
        // The driver hands the engine's clock back to the system: the harness takes it back.
        testsupport::FakeClock::install();
        std::fclose(out);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }

    static std::string value(const std::string& text, const std::string& key)
    {
        const size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos) {
            return "<none>";
        }
        const size_t start = at + key.size() + 2;
        return text.substr(start, text.find('\n', start) - start);
    }

    // A script that taps a message box: the answer it gives (or "<none>") and the run's status,
    // 1 with "no_target".
    struct AnswerCase {
        const char* script;
        const char* answer;
        int status;
    };
    template <size_t N>
    void runAnswerCases(const AnswerCase (&cases)[N])
    {
        for (const AnswerCase& c : cases) {
            int status = -1;
            const std::string text = "\n" + run(c.script, &status);
            EXPECT_EQ(value(text, "box_answer"), c.answer) << c.script << text;
            EXPECT_EQ(status, c.status) << c.script;
            EXPECT_EQ(text.find("no_target") != std::string::npos, c.status == 1) << c.script;
            SceneManagerTestAccess::reset();
        }
    }

    // The client's packaged layouts, sheets and fonts under the resource root, without the
    // launch page's layout: these tests look at the scene without it.
    void installPackagedTree()
    {
        std::error_code ec;
        ASSERT_TRUE(clienttest::linkPackagedTreeWithoutLaunch(CLIENT_PACKAGED_DIR, roots.res(), ec)) << ec.message();
    }

    // Runs the script over what `build` adds once start-up is done; the scene goes afterwards.
    std::string runOver(const std::function<void()>& build, const std::string& script, int* status = nullptr)
    {
        const std::string text = run(script, status, ClientConfig(), build);
        SceneManagerTestAccess::reset();
        return text;
    }

    // Copies layouts compiled for the tests into the resource root.
    void installTestLayouts(std::initializer_list<const char*> files)
    {
        for (const char* file : files) {
            std::error_code ec;
            std::filesystem::copy_file(std::string(CLIENT_TEST_LAYOUT_DIR) + "/" + file, roots.res() + file, ec);
            ASSERT_FALSE(ec) << ec.message();
        }
    }

    testsupport::TempRoots roots;
    // Changes the driver's options of the runs that follow.
    std::function<void(DriverOptions&)> adjustOptions;
};

} // namespace clienttest
