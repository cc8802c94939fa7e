#include "AppController.h"
#include "AppDelegate.h"
#include "ClientDriver.h"
#include "LocalNotification.h"

#include "Common/Storage/UserDefaultManager.h"

#include "GLTest.h"
#include "TempRoots.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

class ClientRun : public testsupport::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testsupport::dropHarnessApplication();
        CCDirector::sharedDirector()->setOpenGLView(view);
    }
    void TearDown() override
    {
        AppController::stopListening();
        testsupport::restoreHarnessApplication();
        GLTest::TearDown();
    }

    // Starts the application afresh and runs the script to its end; the driver's output.
    std::string run(const std::string& script, int* status = nullptr)
    {
        DriverOptions options;
        options.hasScript = true;
        options.resourceRoot = roots.res();
        options.shotsFolder = roots.base();
        std::string error;
        EXPECT_TRUE(ClientDriver::parseScript(script, options.script, error)) << error;
        char* buffer = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&buffer, &size);
        {
            AppDelegate app;
            ClientDriver driver(&app, options, out);
            AppController::launch(&app, ClientConfig());
            double t = 0;
            for (int frame = 0; frame < 6000 && driver.step(t); ++frame) {
                CCDirector::sharedDirector()->mainLoop();
                t += 1.0 / 60;
            }
            const int code = driver.finish();
            if (status != nullptr) {
                *status = code;
            }
            AppController::stopListening();
        }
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

    testsupport::TempRoots roots;
};

} // namespace

TEST_F(ClientRun, StartUpRecordsTheFactsSearchOrderAndFonts)
{
    roots.installPackagedFonts();
    const std::string first = "\n" + run("dump");
    EXPECT_EQ(value(first, "platform"), "10007");
    EXPECT_EQ(value(first, "fonts"), "17");
    EXPECT_EQ(value(first, "font_copy"), "copied");
    EXPECT_EQ(value(first, "design"), "640x960 show_all");
    EXPECT_EQ(value(first, "search_path[0]"), roots.writable() + "Resource/");
    EXPECT_EQ(value(first, "search_path[1]"), roots.writable() + "Resource/data/");
    EXPECT_EQ(value(first, "search_path[4]"), roots.writable() + "Resource/ccbResources/resources/ui/images2.plist/");
    EXPECT_EQ(value(first, "search_path[16]"), roots.writable() + "Resource/music/");
    EXPECT_EQ(value(first, "search_path[17]"), roots.res() + "data/");
    EXPECT_EQ(value(first, "search_path[32]"), roots.res() + "music/");
    const std::string id = value(first, "device_id");
    EXPECT_EQ(id.rfind("iOS_", 0), 0u);
    EXPECT_EQ(id.size(), 4u + 36u);
    EXPECT_TRUE(testsupport::TempRoots::exists(roots.writable() + "DroidSansFallback.ttf"));

    const std::string second = "\n" + run("dump");
    EXPECT_EQ(value(second, "device_id"), id);
    EXPECT_EQ(value(second, "font_copy"), "kept");
    EXPECT_EQ(value(second, "fonts"), "17");
}

TEST_F(ClientRun, AStoredDeviceIdIsKept)
{
    CUserDefaultManager::getInstance()->setValue(USER_KEY_DEVICE_ID, std::string("iOS_given"));
    EXPECT_EQ(value("\n" + run("dump"), "device_id"), "iOS_given");
}

TEST_F(ClientRun, AFontThatCannotBeCopiedLeavesNoFile)
{
    // No packaged font: nothing to copy.
    const std::string text = "\n" + run("dump");
    EXPECT_EQ(value(text, "font_copy"), "failed");
    EXPECT_FALSE(testsupport::TempRoots::exists(roots.writable() + "DroidSansFallback.ttf"));
    EXPECT_FALSE(testsupport::TempRoots::exists(roots.writable() + "DroidSansFallback.ttf.part"));
}

TEST_F(ClientRun, BackgroundAndForegroundByMusicSwitch)
{
    const struct {
        bool music;
        const char* background;
        const char* foreground;
    } cases[] = {
        {true, "event=0 animation=stopped music_switch=on reminders=1",
         "event=1 animation=running music_switch=on reminders=0"},
        {false, "event=0 animation=stopped music_switch=off reminders=1",
         "event=1 animation=running music_switch=off reminders=0"},
    };
    for (const auto& c : cases) {
        CUserDefaultManager::getInstance()->setValue(USER_KEY_MUSIC, c.music);
        const std::string text = run("background; foreground");
        SCOPED_TRACE(text);
        const size_t back = text.find(c.background);
        const size_t reminder = text.find("reminder fire=+86400 repeat=day badge=1 sound=default");
        const size_t fore = text.find(c.foreground);
        ASSERT_NE(back, std::string::npos);
        ASSERT_NE(fore, std::string::npos);
        EXPECT_LT(back, reminder);
        EXPECT_LT(reminder, fore);
        // Foreground with the switch off stops the music and leaves the switch off.
        EXPECT_EQ(CUserDefaultManager::getInstance()->getValue(USER_KEY_MUSIC, true), c.music);
    }
}

TEST_F(ClientRun, BackgroundThenQuitLeavesTwoRemindersTheNextStartNone)
{
    run("background");
    EXPECT_EQ(LocalNotification::records().size(), 2u);
    LocalNotification::setApplicationBadge(1);
    run("dump");
    // The start reset them; that run's own quit scheduled one.
    EXPECT_EQ(LocalNotification::records().size(), 1u);
    EXPECT_EQ(LocalNotification::applicationBadge(), 0);
}

TEST_F(ClientRun, ResignAndActivePauseTheDirector)
{
    const std::string text = run("resign; active");
    EXPECT_NE(text.find("paused=1\npaused=0\n"), std::string::npos) << text;
}

TEST_F(ClientRun, TheExitSeamEndsTheRunWithItsStatus)
{
    int status = -1;
    const std::string text = run("exit 3; dump", &status);
    EXPECT_EQ(status, 3);
    EXPECT_NE(text.find("run_end exit=3"), std::string::npos);
    EXPECT_EQ(text.find("platform="), std::string::npos);
    run("wait 0.5", &status);
    EXPECT_EQ(status, 0);
}

TEST_F(ClientRun, ShotWritesAPng)
{
    const std::string text = run("wait 0.1; shot s.png");
    EXPECT_NE(text.find("shot=" + roots.base() + "/s.png ok"), std::string::npos) << text;
    const std::string png = testsupport::TempRoots::read(roots.base() + "/s.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(ClientScript, BadScriptsAreRefused)
{
    const char* bad[] = {"wait", "wait -1", "wait x", "jump", "shot", "exit 999", "tap Page.button", "dump now"};
    for (const char* script : bad) {
        std::vector<DriverCommand> commands;
        std::string error;
        EXPECT_FALSE(ClientDriver::parseScript(script, commands, error)) << script;
        EXPECT_FALSE(error.empty());
    }
    std::vector<DriverCommand> commands;
    std::string error;
    ASSERT_TRUE(ClientDriver::parseScript(" wait 1.5 ;background;; foreground; dump; shot a.png ", commands, error));
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].seconds, 1.5);
    EXPECT_EQ(commands[4].text, "a.png");
}
