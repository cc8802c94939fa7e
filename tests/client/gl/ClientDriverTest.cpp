#include "AppController.h"
#include "AppDelegate.h"
#include "ClientDriver.h"
#include "LocalNotification.h"

#include "Channel/ChannelSdk.h"
#include "Common/Storage/UserDefaultManager.h"

#include "AudioFixtures.h"
#include "GLTest.h"
#include "TempRoots.h"

#include "CCDirector.h"
#include "SimpleAudioEngine.h"
#include "platform/linux/CCEGLView.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records the channel calls start-up makes, with their arguments.
class RecordingChannel : public CChannelSdk {
public:
    explicit RecordingChannel(std::vector<std::string>* calls) : m_calls(calls) {}
    void setAppId(int appId, const std::string& appKey) override
    {
        m_calls->push_back("setAppId " + std::to_string(appId) + " " + appKey);
    }
    void setDelegate(CChannelSdkDelegate* delegate) override
    {
        CChannelSdk::setDelegate(delegate);
        m_calls->push_back("setDelegate");
    }
    void setIsNSlogData(bool on) override { m_calls->push_back(std::string("setIsNSlogData ") + (on ? "1" : "0")); }
    void setIsLongComet(bool on) override { m_calls->push_back(std::string("setIsLongComet ") + (on ? "1" : "0")); }
    void setIsLogOutPushLoginView(bool on) override
    {
        m_calls->push_back(std::string("setIsLogOutPushLoginView ") + (on ? "1" : "0"));
    }
    void checkGameUpdate() override { m_calls->push_back("checkGameUpdate"); }
    void showLogin() override { m_calls->push_back("showLogin"); }
    void showCenter() override { m_calls->push_back("showCenter"); }
    void QXlogout() override { m_calls->push_back("QXlogout"); }
    void getUserInfoSecurity() override { m_calls->push_back("getUserInfoSecurity"); }
    void exchangeGoods(int, const std::string&, const std::string&, const std::string&, int) override
    {
        m_calls->push_back("exchangeGoods");
    }

private:
    std::vector<std::string>* m_calls;
};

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
    std::string run(const std::string& script, int* status = nullptr, const ClientConfig& config = ClientConfig())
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
            AppController::launch(&app, config);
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

TEST_F(ClientRun, StartUpSetsTheChannelUpInOrder)
{
    std::vector<std::string> calls;
    CChannelSdk::install(new RecordingChannel(&calls));
    ClientConfig config;
    config.channelAppId = 4242;
    config.channelAppKey = "0123456789abcdef0123456789abcdef";
    run("dump", nullptr, config);
    CChannelSdk::install(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"setAppId 4242 0123456789abcdef0123456789abcdef", "setDelegate",
                                               "setIsNSlogData 0", "setIsLongComet 1", "setIsLogOutPushLoginView 1",
                                               "checkGameUpdate"}));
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
    // Audio without a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(testsupport::writeTone(roots.base() + "/scene.wav",
                                       {"scene.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 1.0, 440.0}));
    const struct {
        bool music;
        const char* background;
        const char* foreground;
    } cases[] = {
        {true, "event=0 animation=stopped music_switch=on music=silent reminders=1",
         "event=1 animation=running music_switch=on music=playing reminders=0"},
        // The switch off: background leaves the music alone, foreground stops it.
        {false, "event=0 animation=stopped music_switch=off music=playing reminders=1",
         "event=1 animation=running music_switch=off music=silent reminders=0"},
    };
    for (const auto& c : cases) {
        CUserDefaultManager::getInstance()->setValue(USER_KEY_MUSIC, c.music);
        audio::SimpleAudioEngine::sharedEngine()->playBackgroundMusic((roots.base() + "/scene.wav").c_str(), true);
        ASSERT_TRUE(audio::SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying());
        const std::string text = run("background; foreground");
        SCOPED_TRACE(text);
        const size_t back = text.find(c.background);
        const size_t reminder = text.find("reminder fire=+86400 repeat=day badge=1 sound=default text=" +
                                          std::string("离线的经验和装备已经满满的了, 勇士快上线看看有没有拿到神器吧~"));
        const size_t fore = text.find(c.foreground);
        ASSERT_NE(back, std::string::npos);
        ASSERT_NE(fore, std::string::npos);
        EXPECT_LT(back, reminder);
        EXPECT_LT(reminder, fore);
        EXPECT_EQ(CUserDefaultManager::getInstance()->getValue(USER_KEY_MUSIC, true), c.music);
        audio::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic();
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

TEST_F(ClientRun, TheEndOfARunQuitsOnceHeadlessAndLeavesAWindowRunToItsLoop)
{
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        LocalNotification().removeAllLocalNotification();
        DriverOptions options;
        options.seconds = 0.5;
        options.headless = headless;
        AppDelegate app;
        AppController::listenToLifeCycle();
        FILE* out = std::fopen("/dev/null", "w");
        ASSERT_NE(out, nullptr);
        {
            ClientDriver driver(&app, options, out);
            EXPECT_TRUE(driver.step(0.1));
            EXPECT_FALSE(driver.step(0.6));
            EXPECT_FALSE(driver.step(0.7));
            EXPECT_EQ(driver.finish(), 0);
            // A window run's loop then quits on its own (one reminder); headless, the driver did.
            if (!headless) {
                app.quit();
            }
        }
        std::fclose(out);
        EXPECT_EQ(LocalNotification::records().size(), 1u);
        AppController::stopListening();
    }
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
