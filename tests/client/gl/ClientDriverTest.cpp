#include "AppController.h"
#include "AppDelegate.h"
#include "ClientDriver.h"
#include "LocalNotification.h"
#include "PackagedTree.h"
#include "EnteredPage.h"
#include "SceneManagerTestAccess.h"

#include "CCBFactory.h"
#include "Frame/MessageBox.h"
#include "Main/CMainScene.h"
#include "SceneManager.h"

#include "Channel/ChannelSdk.h"
#include "Common/Storage/UserDefaultManager.h"

#include "AudioFixtures.h"
#include "FakeClock.h"
#include "GLTest.h"
#include "TempRoots.h"

#include "CCBReader/CCBBindingRecorder.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"
#include "SimpleAudioEngine.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "RichControls/CCHTMLLabel.h"
#include "platform/linux/CCEGLView.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Stands in for the launch page.
using RecordingLaunchPage = EnteredPage<struct LaunchPageName>;

// Counts the back keys it hears.
class BackKeyCounter : public CCObject, public CCKeypadDelegate {
public:
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

// A page that closes itself on the back key.
class BackClosingPage : public CCLayerColor {
public:
    static BackClosingPage* create()
    {
        auto* page = new BackClosingPage();
        page->initWithColor(ccc4(200, 40, 40, 255), 200, 200);
        page->autorelease();
        return page;
    }
    void keyBackClicked() override { CScenseManager::getInstance()->removeUI(this); }
};

// Logs one edit box's callbacks by name, with the text each change brought.
class EditBoxLog : public extension::CCEditBoxDelegate {
public:
    std::vector<std::string> events;
    void editBoxEditingDidBegin(extension::CCEditBox*) override { events.push_back("didBegin"); }
    void editBoxEditingDidEnd(extension::CCEditBox*) override { events.push_back("didEnd"); }
    void editBoxTextChanged(extension::CCEditBox*, const std::string& text) override
    {
        events.push_back("changed " + text);
    }
    void editBoxReturn(extension::CCEditBox*) override { events.push_back("return"); }
};

// A page holding one edit box at the design centre, pushed at `z`.
extension::CCEditBox* pushEditBoxPage(int z, int tag, EditBoxLog* log)
{
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("ui_common.plist");
    CCLayer* page = CCLayer::create();
    extension::CCEditBox* box = extension::CCEditBox::create(
        CCSize(300, 48), extension::CCScale9Sprite::createWithSpriteFrameName("panel_bg.png"));
    if (box == nullptr) {
        return nullptr;
    }
    box->setPosition(CCPoint(320, 480));
    box->setFont("Font_24", 24);
    box->setDelegate(log);
    page->addChild(box);
    CScenseManager::getInstance()->pushUI(page, static_cast<ZORDER_INSCENSE>(z), static_cast<SCENSE_NODE_TAG>(tag));
    return box;
}

// The distinct colours of a PNG file; empty when it cannot be read.
std::set<uint32_t> pngColours(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::set<uint32_t> colours;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return colours;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0) {
        colours.insert(pixels.begin(), pixels.end());
    }
    return colours;
}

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
            for (int frame = 0; frame < 6000 && driver.step(t); ++frame) {
                // The timers run on the script's time.
                testsupport::FakeClock::advance(1.0 / 60);
                CCDirector::sharedDirector()->mainLoop();
                t += 1.0 / 60;
            }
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

TEST_F(ClientRun, AFontCopyStartedAheadCopiesTheFileStartUpFinds)
{
    // The packaged font, or an update's (a real font of other bytes) in the writable resource
    // folder, put there before the copy starts or after it (so the order start-up sets names
    // another file than the one being copied); "dir" is an entry that is not a file.
    const struct {
        const char* name;
        bool packaged;
        const char* update;
        bool updateAfterStart;
        const char* copy;
        const char* bytesOf;
    } cases[] = {
        {"packaged font", true, "", false, "copied", "packaged"},
        {"update before the start", true, "font", false, "copied", "update"},
        {"update after the start", true, "font", true, "copied", "update"},
        {"unreadable update after the start", true, "dir", true, "failed", ""},
        {"no font anywhere", false, "", false, "failed", ""},
    };
    roots.installPackagedFonts();
    const std::string packaged = std::filesystem::read_symlink(roots.res() + "DroidSansFallback.ttf").string();
    const std::string latin = roots.res() + "DejaVuSans.ttf";
    const std::string update = roots.writable() + "Resource/ccbResources/resources/font/DroidSansFallback.ttf";
    const std::string copy = roots.writable() + "DroidSansFallback.ttf";
    for (const auto& c : cases) {
        std::error_code ec;
        std::filesystem::remove_all(update, ec);
        std::filesystem::remove(copy, ec);
        std::filesystem::remove(roots.res() + "DroidSansFallback.ttf", ec);
        if (c.packaged) {
            std::filesystem::create_symlink(packaged, roots.res() + "DroidSansFallback.ttf");
        }
        const auto placeUpdate = [&] {
            if (std::string(c.update) == "font") {
                roots.write(update, testsupport::TempRoots::read(latin));
            } else if (std::string(c.update) == "dir") {
                std::filesystem::create_directories(update);
            }
        };
        if (!c.updateAfterStart) {
            placeUpdate();
        }
        AppDelegate::startFontCopy();
        if (c.updateAfterStart) {
            placeUpdate();
        }
        const std::string text = "\n" + run("dump");
        EXPECT_EQ(value(text, "font_copy"), c.copy) << c.name;
        EXPECT_FALSE(testsupport::TempRoots::exists(copy + ".part")) << c.name;
        if (*c.bytesOf == '\0') {
            EXPECT_FALSE(testsupport::TempRoots::exists(copy)) << c.name;
        } else {
            const std::string expected =
                testsupport::TempRoots::read(std::string(c.bytesOf) == "update" ? latin : packaged);
            EXPECT_TRUE(testsupport::TempRoots::read(copy) == expected) << c.name;
        }
    }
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
    const char* bad[] = {"wait",     "wait -1",   "wait x",        "jump",        "shot",          "exit 999",
                         "dump now", "until 3 1", "until tag:x 1", "until tag:3", "tap box:maybe", "tap nodot",
                         "tap .x",   "tap Page.", "key home",      "toast hi",    "toast hi x",    "box 8 a",
                         "box 1",    "box x a",   "type",          "type  "};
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
    ASSERT_TRUE(ClientDriver::parseScript("type  勇士 a ", commands, error));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, DriverCommand::kType);
    EXPECT_EQ(commands[0].text, "勇士 a");
}

TEST_F(ClientRun, StartUpPushesTheLaunchPageAtZeroWithTagThree)
{
    installPackagedTree();
    // Without a launch page nothing is built and the scene stays empty.
    std::string text = run("dump");
    EXPECT_FALSE(AppDelegate::launchPageBuilt());
    EXPECT_EQ(value(text, "scene_children"), "0");
    CScenseManager::getInstance()->removeAllUIs();
    SceneManagerTestAccess::reset();

    std::error_code ec;
    std::filesystem::copy_file(std::string(CLIENT_TEST_LAYOUT_DIR) + "/LaunchFrame.ccbi",
                               roots.res() + "LaunchFrame.ccbi", ec);
    ASSERT_FALSE(ec) << ec.message();
    // The launch page's own class reads the stand-in layout; without a content server its first
    // download fails into a box above it.
    text = run("wait 0.1; dump");
    EXPECT_TRUE(AppDelegate::launchPageBuilt());
    EXPECT_EQ(value(text, "child[0] tag"), "3 z=0 class=LaunchFrame visible=1") << text;
    EXPECT_EQ(value(text, "child[0].text[0]"), "launch");
}

TEST_F(ClientRun, AMessageBoxIsDumpedShotAndAnsweredByItsButton)
{
    installPackagedTree();
    const std::string text = run("box 3 测试; dump; shot b.png; tap box:cancel; dump");
    const size_t second = text.find("box_answer=");
    ASSERT_NE(second, std::string::npos) << text;
    const std::string before = text.substr(0, second);
    const std::string after = text.substr(second);
    EXPECT_EQ(value(before, "child[0] tag"), "-1 z=6 class=CMessageBox visible=1") << text;
    EXPECT_EQ(value(before, "child[0].text[0]"), "提示");
    EXPECT_EQ(value(before, "child[0].text[1]"), "测试");
    EXPECT_EQ(value("\n" + after, "box_answer"), "2");
    EXPECT_EQ(value(after, "scene_children"), "0");
    EXPECT_EQ(after.find("CMessageBox"), std::string::npos);
    EXPECT_GT(pngColours(roots.base() + "/b.png").size(), 1u);
}

TEST_F(ClientRun, BoxButtonsAnswerByFlags)
{
    installPackagedTree();
    const AnswerCase cases[] = {
        {"box 1 a; tap box:ok", "1", 0},     {"box 3 a; tap box:ok", "1", 0},
        {"box 7 a; tap box:ignore", "4", 0}, {"box 3 a; tap box:close", "2", 0},
        {"box 1 a; tap box:close", "1", 0},  {"box 1 a; tap box:cancel", "<none>", 1},
        {"tap box:ok", "<none>", 1},
    };
    runAnswerCases(cases);
}

TEST_F(ClientRun, UntilWaitsForATagOrGivesUp)
{
    installPackagedTree();
    int status = -1;
    std::string text = run("toast 你好 2; until tag:2 1; dump", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("found tag:2"), std::string::npos) << text;
    EXPECT_EQ(value(text, "child[0] tag"), "2 z=6 class=TSToast visible=1") << text;
    EXPECT_EQ(value(text, "child[0].text[0]"), "你好");
    CScenseManager::getInstance()->removeAllUIs();
    SceneManagerTestAccess::reset();

    text = run("until tag:9 0.5; dump", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(text.find("timeout tag:9"), std::string::npos) << text;
    EXPECT_EQ(text.find("scene_children"), std::string::npos) << "the script went on after a time-out";
}

TEST_F(ClientRun, BackKeyReachesEveryKeypadDelegate)
{
    // Autoreleased: the dispatcher's handlers hold them until the pool drains.
    auto* first = new BackKeyCounter();
    first->autorelease();
    auto* second = new BackKeyCounter();
    second->autorelease();
    CCKeypadDispatcher* keys = CCDirector::sharedDirector()->getKeypadDispatcher();
    keys->addDelegate(first);
    keys->addDelegate(second);
    const std::string text = run("key back; key back");
    keys->removeDelegate(first);
    keys->removeDelegate(second);
    EXPECT_EQ(first->backs, 2);
    EXPECT_EQ(second->backs, 2);
    EXPECT_NE(text.find("key=back delegates=2"), std::string::npos) << text;
}

TEST_F(ClientRun, LabelTextsInTreeOrderWithARichLabelsShownCharacters)
{
    roots.installPackagedFonts();
    run("wait 0.05");
    CCNode* root = CCNode::create();
    CCLabelTTF* plain = CCLabelTTF::create("plain", "DroidSansFallback.ttf", 20);
    CCNode* holder = CCNode::create();
    extension::CCHTMLLabel* rich = extension::CCHTMLLabel::createWithString(
        "<font color=\"#FF0000\">红</font>色 &lt;b&gt;", CCSize(0, 0), "Font_24");
    ASSERT_NE(rich, nullptr);
    holder->addChild(rich);
    root->addChild(holder, 1);
    root->addChild(plain, 0);
    std::vector<std::string> texts;
    ClientDriver::collectTexts(root, texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"plain", "红色 <b>"}));
    EXPECT_EQ(ClientDriver::className(rich), "CCHTMLLabel");
}

TEST_F(ClientRun, EachPageIsPicturedAfterASecondOrAsItLeaves)
{
    installPackagedTree();
    // Tapped away at once: pictured before the answer closes it.
    std::string text = run("box 1 a; tap box:ok");
    size_t page = text.find("page=CMessageBox tag=-1 png=");
    ASSERT_NE(page, std::string::npos) << text;
    EXPECT_LT(page, text.find("box_answer=1"));
    const std::string boxPng = value("\n" + text.substr(page), "page=CMessageBox tag=-1 png");
    EXPECT_GT(pngColours(boxPng).size(), 1u) << boxPng;
    SceneManagerTestAccess::reset();

    // Staying: pictured once, a second after it came, while the run goes on.
    text = run("toast 你好 3; wait 0.8; dump; wait 0.5; dump");
    page = text.find("page=TSToast tag=2 png=");
    ASSERT_NE(page, std::string::npos) << text;
    const size_t firstDump = text.find("scene_children=");
    EXPECT_GT(page, firstDump);
    EXPECT_LT(page, text.find("scene_children=", firstDump + 1));
    EXPECT_EQ(text.find("page=TSToast", page + 1), std::string::npos);
}

TEST_F(ClientRun, TapsANodeByTheMemberOrSelectorNameItWasReadWith)
{
    installPackagedTree();
    const AnswerCase cases[] = {
        {"box 3 a; tap CMessageBox.onClickClose", "2", 0}, {"box 1 a; tap CMessageBox.btnClose", "1", 0},
        {"box 3 a; tap tag:-1.btnClose", "2", 0},          {"box 3 a; tap CMessageBox.nothing", "<none>", 1},
        {"box 3 a; tap CDialog.btnClose", "<none>", 1},    {"tap CMessageBox.btnClose", "<none>", 1},
    };
    runAnswerCases(cases);
}

TEST_F(ClientRun, TapsIntoAPageShownInsideAnother)
{
    installPackagedTree();
    // The home page lives in the main scene's frame root, not as a scene child of its own.
    const struct {
        const char* script;
        int status;
    } cases[] = {{"wait 0.1; tap CMainFrame.onClickHelp", 0},
                 {"wait 0.1; tap CMainFrame.nothing", 1},
                 {"wait 0.1; tap CMainBottomBanner.btnHome", 0}};
    for (const auto& c : cases) {
        int status = -1;
        const std::string text = run(c.script, &status, ClientConfig(), [] {
            auto* scene = dynamic_cast<CMainScene*>(CScenseManager::getInstance()->pushUI(
                CCB_ID_MAIN_SCENE, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_MAIN_SCENE));
            ASSERT_NE(scene, nullptr);
            scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
        });
        EXPECT_EQ(status, c.status) << c.script << text;
        SceneManagerTestAccess::reset();
    }
}

TEST_F(ClientRun, BindingNotesAreKeptOnlyWhileAskedAndEndWithTheirNode)
{
    installPackagedTree();
    run("wait 0.05");
    extension::CCBBindingRecorder recorder;
    CScenseManager* scene = CScenseManager::getInstance();
    // Not installed: the reader notes nothing.
    CCNode* box = scene->pushUI(CCB_ID_GENERAL_DECISION_POP_UP, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_NONE);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(recorder.size(), 0u);
    scene->removeUI(box);
    CCPoolManager::sharedPoolManager()->pop();

    recorder.install();
    auto* read = dynamic_cast<CMessageBox*>(
        scene->pushUI(CCB_ID_GENERAL_DECISION_POP_UP, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_NONE));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(recorder.namesOf(read->getCloseButton()), (std::vector<std::string>{"onClickClose", "btnClose"}));
    EXPECT_TRUE(recorder.boundAs(read->getTitleLabel(), "titleText"));
    EXPECT_GT(recorder.size(), 5u);
    // The notes end with the nodes.
    scene->removeUI(read);
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(recorder.size(), 0u) << "notes outlived their nodes";
    recorder.uninstall();
    EXPECT_EQ(extension::CCBBindingRecorder::installed(), nullptr);
}

TEST_F(ClientRun, TypeFeedsTheEditedBoxElseTheTopPagesAndReturns)
{
    installPackagedTree();
    // Not being edited: the top page's box opens, takes the text and returns; a box on a lower
    // page hears nothing.
    EditBoxLog lower;
    EditBoxLog upper;
    extension::CCEditBox* upperBox = nullptr;
    int status = -1;
    std::string text = run("wait 0.05; type 勇士abc; dump", &status, ClientConfig(), [&] {
        pushEditBoxPage(ZORDER_INSCENSE_BASE, 10, &lower);
        upperBox = pushEditBoxPage(ZORDER_INSCENSE_POPUP, 11, &upper);
        upperBox->retain();
    });
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(value("\n" + text, "editbox_text"), "勇士abc") << text;
    EXPECT_STREQ(upperBox->getText(), "勇士abc");
    EXPECT_EQ(upper.events, (std::vector<std::string>{"didBegin", "changed 勇士abc", "didEnd", "return"}));
    EXPECT_TRUE(lower.events.empty());
    EXPECT_FALSE(upperBox->getEditBoxImpl()->isEditing());
    // The dump shows the typed text among the page's labels.
    std::istringstream lines(text);
    bool shown = false;
    for (std::string line; std::getline(lines, line);) {
        shown = shown || (line.rfind("child[1].text[", 0) == 0 && line.size() > 10 &&
                          line.substr(line.find('=') + 1) == "勇士abc");
    }
    EXPECT_TRUE(shown) << text;
    CScenseManager::getInstance()->removeAllUIs();
    upperBox->release();
    SceneManagerTestAccess::reset();

    // A box being edited takes the text, even under a page with a box of its own.
    EditBoxLog editing;
    EditBoxLog top;
    text = run("wait 0.05; type x", &status, ClientConfig(), [&] {
        extension::CCEditBox* box = pushEditBoxPage(ZORDER_INSCENSE_BASE, 10, &editing);
        pushEditBoxPage(ZORDER_INSCENSE_POPUP, 11, &top);
        ASSERT_TRUE(extension::CCEditBoxScriptedInput::begin(box));
        extension::CCEditBoxScriptedInput::type(box, "a");
    });
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(value("\n" + text, "editbox_text"), "ax") << text;
    EXPECT_EQ(editing.events, (std::vector<std::string>{"didBegin", "changed a", "changed ax", "didEnd", "return"}));
    EXPECT_TRUE(top.events.empty());
    CScenseManager::getInstance()->removeAllUIs();
    SceneManagerTestAccess::reset();

    // No edit box anywhere: nothing to type into.
    text = run("type x; dump", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(text.find("no_target"), std::string::npos) << text;
    EXPECT_EQ(text.find("scene_children"), std::string::npos) << "the script went on after a failed type";
}

TEST_F(ClientRun, APageTheBackKeyClosesIsPicturedFirst)
{
    installPackagedTree();
    int status = -1;
    const std::string text = run("wait 0.1; key back; dump", &status, ClientConfig(), [] {
        BackClosingPage* page = BackClosingPage::create();
        page->setKeypadEnabled(true);
        CScenseManager::getInstance()->pushUI(page, ZORDER_INSCENSE_POPUP, static_cast<SCENSE_NODE_TAG>(12));
    });
    EXPECT_EQ(status, 0) << text;
    const size_t page = text.find("page=BackClosingPage tag=12 png=");
    ASSERT_NE(page, std::string::npos) << text;
    EXPECT_LT(page, text.find("key=back"));
    EXPECT_EQ(value(text, "scene_children"), "0") << text;
    const std::set<uint32_t> colours = pngColours(value("\n" + text.substr(page), "page=BackClosingPage tag=12 png"));
    EXPECT_GT(colours.size(), 1u);
    EXPECT_EQ(colours.count(0xff2828c8u), 1u) << "the page's own colour is in its picture";
}

// The shared loader library of a started client: the fourteen stock loaders first, in their
// order, then the page factory's loaders, each name once.
TEST_F(ClientRun, TheSharedLoaderLibraryListsTheStockLoadersFirstThenThePages)
{
    installPackagedTree();
    std::vector<std::string> names;
    run("wait 0.1", nullptr, ClientConfig(), [&] {
        CCCBFactory::getInstance();
        names = extension::CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->getClassNamesInRegistrationOrder();
    });
    const std::vector<std::string> stock = {
        "CCNode",        "CCLayer",         "CCLayerColor",    "CCLayerGradient",     "CCSprite",
        "CCLabelBMFont", "CCLabelTTF",      "CCScale9Sprite",  "CCScrollView",        "CCBFile",
        "CCMenu",        "CCMenuItemImage", "CCControlButton", "CCParticleSystemQuad"};
    ASSERT_GT(names.size(), stock.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(stock.size())), stock);
    const std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (const char* page : {"LaunchFrame", "Login", "MainScene", "BattlePage", "MapPage", "Help"}) {
        const auto at = std::find(names.begin(), names.end(), page);
        EXPECT_NE(at, names.end()) << page;
        EXPECT_GE(at - names.begin(), static_cast<long>(stock.size())) << page;
    }
}
