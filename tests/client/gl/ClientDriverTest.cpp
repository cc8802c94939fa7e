/*
 * Runs the client under ClientRun: run() takes a semicolon-separated script and returns the text
 * the driver printed, and value() reads keys out of that text. Tests prepare state before running,
 * such as packaged fonts or trees, stored user defaults, an installed channel or keypad delegates.
 * Some pass a setup callback as run's fourth argument, which pushes pages before the script
 * starts. They then check the printed text, files the script wrote, or objects they retained past
 * the run. The scene manager is a singleton kept between runs, so a test that starts twice empties
 * it with removeAllUIs and SceneManagerTestAccess::reset in between. The ClientScript test calls
 * ClientDriver::parseScript directly and starts no client.
 */
#include "AppController.h"
#include "AppDelegate.h"
#include "ClientDriver.h"
#include "ClientRunFixture.h"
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
#include "text_input_node/CCIMEDispatcher.h"
#include "text_input_node/CCTextFieldTTF.h"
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
using clienttest::ClientRun;

namespace {

// Stands in for the launch page.
using RecordingLaunchPage = EnteredPage<struct LaunchPageName>;

// Counts the back keys it hears.
class BackKeyCounter : public CCObject, public CCKeypadDelegate {
public:
    void keyBackClicked() override { ++backs; }
    // Starts at zero, so after the run it equals the back keys delivered while this counter was
    // registered.
    int backs = 0;
};

// A page that closes itself on the back key.
class BackClosingPage : public CCLayerColor {
public:
    // Follows the engine's create pattern: allocate, init as a 200 by 200 colour layer, then
    // autorelease so whoever pushes it takes the lasting reference. The colour 200,40,40,255 is
    // the one the back-key test later looks for in the page's picture.
    static BackClosingPage* create()
    {
        auto* page = new BackClosingPage();
        page->initWithColor(ccc4(200, 40, 40, 255), 200, 200);
        page->autorelease();
        return page;
    }
    // The page removes itself from the scene manager inside the key handler. This is what lets the
    // back-key test see the page pictured as it leaves and the scene left empty afterwards.
    void keyBackClicked() override { CScenseManager::getInstance()->removeUI(this); }
};

// Logs one edit box's callbacks by name, with the text each change brought.
class EditBoxLog : public extension::CCEditBoxDelegate {
public:
    // Appended in call order, so a test compares the whole vector to check both which callbacks
    // came and their sequence.
    std::vector<std::string> events;
    void editBoxEditingDidBegin(extension::CCEditBox*) override { events.push_back("didBegin"); }
    void editBoxEditingDidEnd(extension::CCEditBox*) override { events.push_back("didEnd"); }
    // The new text goes into each entry so intermediate values show. For example, typing x into a
    // box already holding a gives 'changed a' then 'changed ax'.
    void editBoxTextChanged(extension::CCEditBox*, const std::string& text) override
    {
        events.push_back("changed " + text);
    }
    void editBoxReturn(extension::CCEditBox*) override { events.push_back("return"); }
};

// A page holding one edit box at the design centre, pushed at `z`.
extension::CCEditBox* pushEditBoxPage(int z, int tag, EditBoxLog* log)
{
    // Loads the atlas first so the frame lookup for panel_bg.png below can find the box's
    // background.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("ui_common.plist");
    CCLayer* page = CCLayer::create();
    extension::CCEditBox* box = extension::CCEditBox::create(
        CCSize(300, 48), extension::CCScale9Sprite::createWithSpriteFrameName("panel_bg.png"));
    // If creation fails, the page is never pushed and the caller gets null.
    if (box == nullptr) {
        return nullptr;
    }
    // 320,480 is the middle of the 640x960 design size that the start-up test checks.
    box->setPosition(CCPoint(320, 480));
    box->setFont("Font_24", 24);
    // The log is borrowed, not owned; the caller keeps it alive for the whole run.
    box->setDelegate(log);
    page->addChild(box);
    // z and tag arrive as plain ints and are cast to the scene manager's enums, so tests can pass
    // raw tag numbers such as 10 and 11.
    CScenseManager::getInstance()->pushUI(page, static_cast<ZORDER_INSCENSE>(z), static_cast<SCENSE_NODE_TAG>(tag));
    return box;
}

// A page holding one text field above the design centre, pushed at `z`.
CCTextFieldTTF* pushTextFieldPage(int z, int tag)
{
    CCLayer* page = CCLayer::create();
    // An empty placeholder makes the field start as an empty string, which the failing type cases
    // check is still empty after the run.
    CCTextFieldTTF* field = CCTextFieldTTF::textFieldWithPlaceHolder("", CCSize(300, 48), kCCTextAlignmentLeft,
                                                                     "DroidSansFallback.ttf", 24);
    if (field == nullptr) {
        return nullptr;
    }
    // y 600 puts the 48-high field 120 above the design centre, clear of the 48-high edit box at y
    // 480 on the lower page.
    field->setPosition(CCPoint(320, 600));
    page->addChild(field);
    CScenseManager::getInstance()->pushUI(page, static_cast<ZORDER_INSCENSE>(z), static_cast<SCENSE_NODE_TAG>(tag));
    return field;
}

// The distinct colours of a PNG file; empty when it cannot be read.
std::set<uint32_t> pngColours(const std::string& path)
{
    // Zero-initialised, as libpng's simplified read API requires, and the version is set before
    // the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::set<uint32_t> colours;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return colours;
    }
    // RGBA output is four bytes per pixel, so each pixel fills exactly one uint32_t. The word
    // values therefore depend on the host's byte order.
    image.format = PNG_FORMAT_RGBA;
    // One word per pixel; for example, a 200 by 200 picture needs 40000 entries.
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    // Row stride 0 means rows are packed back to back. A failed decode leaves the set empty, so
    // callers asserting more than one colour fail in that case too.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0) {
        colours.insert(pixels.begin(), pixels.end());
    }
    return colours;
}

// Records the channel calls start-up makes, with their arguments.
class RecordingChannel : public CChannelSdk {
public:
    // The call log is borrowed and must outlive the channel's installation; the channel test ends
    // that installation by installing null.
    explicit RecordingChannel(std::vector<std::string>* calls) : m_calls(calls) {}
    void setAppId(int appId, const std::string& appKey) override
    {
        m_calls->push_back("setAppId " + std::to_string(appId) + " " + appKey);
    }
    void setDelegate(CChannelSdkDelegate* delegate) override
    {
        // Forwards to the base first, so the delegate is still stored the way start-up set it,
        // then logs the call.
        CChannelSdk::setDelegate(delegate);
        m_calls->push_back("setDelegate");
    }
    // Boolean settings are logged as 0 or 1, so the expected list can state the exact value
    // start-up passed.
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

} // namespace

TEST_F(ClientRun, StartUpRecordsTheFactsSearchOrderAndFonts)
{
    // The packaged fonts must be present for this first start to copy the fallback font into the
    // writable root.
    roots.installPackagedFonts();
    const std::string first = "\n" + run("dump");
    EXPECT_EQ(value(first, "platform"), "10007");
    EXPECT_EQ(value(first, "fonts"), "17");
    EXPECT_EQ(value(first, "font_copy"), "copied");
    EXPECT_EQ(value(first, "design"), "640x960 show_all");
    // The sampled entries show the search order. The writable Resource folders come first, through
    // index 16, and the packaged res folders follow from index 17 to 32.
    EXPECT_EQ(value(first, "search_path[0]"), roots.writable() + "Resource/");
    EXPECT_EQ(value(first, "search_path[1]"), roots.writable() + "Resource/data/");
    EXPECT_EQ(value(first, "search_path[4]"), roots.writable() + "Resource/ccbResources/resources/ui/images2.plist/");
    EXPECT_EQ(value(first, "search_path[16]"), roots.writable() + "Resource/music/");
    EXPECT_EQ(value(first, "search_path[17]"), roots.res() + "data/");
    EXPECT_EQ(value(first, "search_path[32]"), roots.res() + "music/");
    const std::string id = value(first, "device_id");
    EXPECT_EQ(id.rfind("iOS_", 0), 0u);
    // A generated id is "iOS_" plus 36 characters, 40 in all. The second start must report the
    // same id, which shows it is stored and reused.
    EXPECT_EQ(id.size(), 4u + 36u);
    EXPECT_TRUE(testsupport::TempRoots::exists(roots.writable() + "DroidSansFallback.ttf"));

    // A second start in the same roots finds the font already copied, keeps it instead of copying
    // again, and still counts 17 fonts.
    const std::string second = "\n" + run("dump");
    EXPECT_EQ(value(second, "device_id"), id);
    EXPECT_EQ(value(second, "font_copy"), "kept");
    EXPECT_EQ(value(second, "fonts"), "17");
}

TEST_F(ClientRun, StartUpSetsTheChannelUpInOrder)
{
    std::vector<std::string> calls;
    // Installed before run, so start-up talks to the recorder and each of its channel calls lands
    // in calls in order.
    CChannelSdk::install(new RecordingChannel(&calls));
    ClientConfig config;
    config.channelAppId = 4242;
    config.channelAppKey = "0123456789abcdef0123456789abcdef";
    run("dump", nullptr, config);
    // Uninstalled right after the run, so later runs do not reach this recorder and its pointer to
    // a local vector.
    CChannelSdk::install(nullptr);
    // The order is checked whole: app id and key first, then the delegate, then the three flags,
    // with the update check last.
    EXPECT_EQ(calls, (std::vector<std::string>{"setAppId 4242 0123456789abcdef0123456789abcdef", "setDelegate",
                                               "setIsNSlogData 0", "setIsLongComet 1", "setIsLogOutPushLoginView 1",
                                               "checkGameUpdate"}));
}

TEST_F(ClientRun, AStoredDeviceIdIsKept)
{
    // A device id already stored in user defaults is reported as it is, not replaced by a
    // generated one.
    CUserDefaultManager::getInstance()->setValue(USER_KEY_DEVICE_ID, std::string("iOS_given"));
    EXPECT_EQ(value("\n" + run("dump"), "device_id"), "iOS_given");
}

TEST_F(ClientRun, AFontThatCannotBeCopiedLeavesNoFile)
{
    // No packaged font: nothing to copy.
    const std::string text = "\n" + run("dump");
    // installPackagedFonts was not called, so there is no source. The copy reports failed and
    // leaves neither the font nor its .part temporary behind.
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
    // The packaged font in res is a symlink. Its target is kept so that each case can recreate or
    // remove the link.
    const std::string packaged = std::filesystem::read_symlink(roots.res() + "DroidSansFallback.ttf").string();
    // DejaVuSans plays the updated font because its bytes differ from the packaged one, which lets
    // the byte check below tell which source was copied.
    const std::string latin = roots.res() + "DejaVuSans.ttf";
    const std::string update = roots.writable() + "Resource/ccbResources/resources/font/DroidSansFallback.ttf";
    const std::string copy = roots.writable() + "DroidSansFallback.ttf";
    for (const auto& c : cases) {
        std::error_code ec;
        // Each case starts clean: no update entry (remove_all also removes the 'dir' case's
        // directory), no earlier copy and no packaged link. Errors are ignored because any of
        // these paths may be missing.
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
        // The update goes in before or after startFontCopy, depending on the case.
        if (!c.updateAfterStart) {
            placeUpdate();
        }
        // The copy begins before run(). When the update appears only afterwards, the case checks
        // that the copy still takes the file start-up's search order finds, which is the update in
        // the writable folder.
        AppDelegate::startFontCopy();
        if (c.updateAfterStart) {
            placeUpdate();
        }
        const std::string text = "\n" + run("dump");
        EXPECT_EQ(value(text, "font_copy"), c.copy) << c.name;
        // The .part temporary must never remain, whether the copy succeeded or failed.
        EXPECT_FALSE(testsupport::TempRoots::exists(copy + ".part")) << c.name;
        // An empty bytesOf marks the failing cases, where no copy may exist. Otherwise the copy's
        // bytes must equal those of the named source.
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
    // A short tone file written into the temp base gives the audio engine something real to play.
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
        // The music switch is stored before the run; the check at the end shows the run leaves it
        // unchanged.
        CUserDefaultManager::getInstance()->setValue(USER_KEY_MUSIC, c.music);
        // Music is playing before the run, so background and foreground have something to stop or
        // resume. The loop flag keeps it going.
        audio::SimpleAudioEngine::sharedEngine()->playBackgroundMusic((roots.base() + "/scene.wav").c_str(), true);
        ASSERT_TRUE(audio::SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying());
        const std::string text = run("background; foreground");
        SCOPED_TRACE(text);
        // The background state line must come first, then the reminder it schedules (86400 s
        // ahead, repeating daily, badge 1), then the foreground state line. The three find
        // positions prove that order.
        const size_t back = text.find(c.background);
        const size_t reminder = text.find("reminder fire=+86400 repeat=day badge=1 sound=default text=" +
                                          std::string("离线的经验和装备已经满满的了, 勇士快上线看看有没有拿到神器吧~"));
        const size_t fore = text.find(c.foreground);
        ASSERT_NE(back, std::string::npos);
        ASSERT_NE(fore, std::string::npos);
        EXPECT_LT(back, reminder);
        EXPECT_LT(reminder, fore);
        EXPECT_EQ(CUserDefaultManager::getInstance()->getValue(USER_KEY_MUSIC, true), c.music);
        // Stopped so that the next case starts from the playing state it sets up itself.
        audio::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic();
    }
}

TEST_F(ClientRun, BackgroundThenQuitLeavesTwoRemindersTheNextStartNone)
{
    // A run that only backgrounds leaves two records: the background reminder, and the one
    // scheduled when that run quits.
    run("background");
    EXPECT_EQ(LocalNotification::records().size(), 2u);
    // The badge is set to 1 so that the next start's reset shows up as 0.
    LocalNotification::setApplicationBadge(1);
    run("dump");
    // The start reset them; that run's own quit scheduled one.
    EXPECT_EQ(LocalNotification::records().size(), 1u);
    EXPECT_EQ(LocalNotification::applicationBadge(), 0);
}

TEST_F(ClientRun, TheEndOfARunQuitsOnceHeadlessAndLeavesAWindowRunToItsLoop)
{
    // The same step and finish sequence runs once headless and once with a window.
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        // Clears records left by the previous iteration, so the final count belongs to this
        // iteration alone.
        LocalNotification().removeAllLocalNotification();
        DriverOptions options;
        // With 0.5 s allowed, step(0.1) still continues, while step(0.6) and any later step report
        // the run as over.
        options.seconds = 0.5;
        options.headless = headless;
        AppDelegate app;
        // Paired with stopListening at the end of each iteration, so each pass listens once.
        AppController::listenToLifeCycle();
        // The driver's printed output is discarded; only the notification count is checked.
        FILE* out = std::fopen("/dev/null", "w");
        ASSERT_NE(out, nullptr);
        {
            ClientDriver driver(&app, options, out);
            EXPECT_TRUE(driver.step(0.1));
            EXPECT_FALSE(driver.step(0.6));
            EXPECT_FALSE(driver.step(0.7));
            // finish reports status 0 for a run that simply used up its time.
            EXPECT_EQ(driver.finish(), 0);
            // A window run's loop then quits on its own (one reminder); headless, the driver did.
            if (!headless) {
                app.quit();
            }
        }
        std::fclose(out);
        // Either path records exactly one quit reminder, so neither the driver nor the loop quits
        // a second time.
        EXPECT_EQ(LocalNotification::records().size(), 1u);
        AppController::stopListening();
    }
}

TEST_F(ClientRun, ResignAndActivePauseTheDirector)
{
    // resign pauses the director and active resumes it. The two paused lines must appear in that
    // order with nothing between them.
    const std::string text = run("resign; active");
    EXPECT_NE(text.find("paused=1\npaused=0\n"), std::string::npos) << text;
}

TEST_F(ClientRun, TheExitSeamEndsTheRunWithItsStatus)
{
    int status = -1;
    // exit 3 ends the run at once with status 3. The dump after it never prints, so platform= is
    // absent.
    const std::string text = run("exit 3; dump", &status);
    EXPECT_EQ(status, 3);
    EXPECT_NE(text.find("run_end exit=3"), std::string::npos);
    EXPECT_EQ(text.find("platform="), std::string::npos);
    // A script that only waits ends normally with status 0, which shows the earlier exit status is
    // not carried over.
    run("wait 0.5", &status);
    EXPECT_EQ(status, 0);
}

TEST_F(ClientRun, ShotWritesAPng)
{
    // The wait lets a frame draw before the shot; the relative file name lands under the temp
    // base.
    const std::string text = run("wait 0.1; shot s.png");
    EXPECT_NE(text.find("shot=" + roots.base() + "/s.png ok"), std::string::npos) << text;
    const std::string png = testsupport::TempRoots::read(roots.base() + "/s.png");
    ASSERT_GT(png.size(), 8u);
    // Bytes 1 to 3 of a PNG signature are the letters PNG; byte 0 is not printable text.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(ClientScript, BadScriptsAreRefused)
{
    // A form and, for a bad one, the start of the expected form its error names.
    const struct {
        // Each command is appended after "dump; ". expected is null for a form that parses;
        // otherwise it is the start of the error text.
        const char* command;
        const char* expected;
    } cases[] = {
        {"wait 1.5", nullptr},
        {"wait", "expected wait S"},
        {"wait -1", "expected wait S"},
        {"wait x", "expected wait S"},
        {"wait 86401", "expected wait S"},
        {"jump", "unknown command 'jump'"},
        {"shot", "expected shot FILE"},
        {"exit 999", "expected exit N"},
        {"dump now", "expected dump with nothing after it"},
        {"until 3 1", "expected until tag:N S"},
        {"until tag:x 1", "expected until tag:N S"},
        {"until tag:3", "expected until tag:N S"},
        {"key home", "expected key back"},
        {"toast hi", "expected toast TEXT S"},
        {"toast hi x", "expected toast TEXT S"},
        {"box 8 a", "expected box FLAGS TEXT"},
        {"box 1", "expected box FLAGS TEXT"},
        {"box x a", "expected box FLAGS TEXT"},
        {"type", "expected type TEXT"},
        {"type  ", "expected type TEXT"},
        // Targets: PAGE.NAME[#T...][@ROW[.NAME]], PAGE@ROW[.NAME], @X,Y and the box's buttons.
        {"tap CMainFrame.buttonGroupCol", nullptr},
        {"tap tag:-1.btnClose", nullptr},
        {"tap CMainFrame.buttonGroupCol#10#-3", nullptr},
        {"tap CMapPage.list_node@0.onEnterBattlePageClick", nullptr},
        {"tap CMapPage@12", nullptr},
        {"tap CMapPage.list_node#2@0", nullptr},
        {"tap @5,5", nullptr},
        {"tap @-1.5,960", nullptr},
        {"tap box:ok", nullptr},
        {"tap box:maybe", "expected tap TARGET"},
        {"tap nodot", "expected tap TARGET"},
        {"tap .x", "expected tap TARGET"},
        {"tap Page.", "expected tap TARGET"},
        {"tap Page.a.b", "expected tap TARGET"},
        {"tap Page.a#", "expected tap TARGET"},
        {"tap Page.a#x", "expected tap TARGET"},
        {"tap Page.a#1.b", "expected tap TARGET"},
        {"tap Page@", "expected tap TARGET"},
        {"tap Page@-1", "expected tap TARGET"},
        {"tap Page@x", "expected tap TARGET"},
        {"tap Page@1.", "expected tap TARGET"},
        {"tap Page@1.a.b", "expected tap TARGET"},
        {"tap Page@1.a@2", "expected tap TARGET"},
        {"tap Page@99999999999", "expected tap TARGET"},
        {"tap #3", "expected tap TARGET"},
        {"tap @5", "expected tap TARGET"},
        {"tap @5,", "expected tap TARGET"},
        {"tap @x,5", "expected tap TARGET"},
        {"tap @1e9,5", "expected tap TARGET"},
        {"tap @nan,5", "expected tap TARGET"},
        {"drag X.y 10 -20 1", nullptr},
        {"drag X@3.y 0 5.5 0", nullptr},
        {"drag X.y 10 x 1", "expected drag TARGET DX DY S"},
        {"drag X.y 10 20", "expected drag TARGET DX DY S"},
        {"drag X.y 10 20 -1", "expected drag TARGET DX DY S"},
        {"drag X.y 10 20 1 2", "expected drag TARGET DX DY S"},
        {"drag @1,2 10 20 1", "expected drag TARGET DX DY S"},
        {"drag X 10 20 1", "expected drag TARGET DX DY S"},
        {"drag X.y 1e6 0 1", "expected drag TARGET DX DY S"},
        {"hold X.y 0.6", nullptr},
        {"hold X.y", "expected hold TARGET S"},
        {"hold X.y x", "expected hold TARGET S"},
        {"hold X.y 0.6 1", "expected hold TARGET S"},
        {"hold X.y 86401", "expected hold TARGET S"},
        {"open 141", nullptr},
        {"open", "expected open ID"},
        {"open 0", "expected open ID"},
        {"open 10000", "expected open ID"},
        {"open 1.5", "expected open ID"},
        {"open x", "expected open ID"},
        {"wall 86400", nullptr},
        {"wall -2592000", nullptr},
        {"wall 0.5", nullptr},
        {"wall", "expected wall S"},
        {"wall 2592001", "expected wall S"},
        {"wall -2592001", "expected wall S"},
        {"wall inf", "expected wall S"},
        {"wall x", "expected wall S"},
        {"registry", nullptr},
        {"registry all", "expected registry with nothing after it"},
        {"reach", nullptr},
        {"reach now", "expected reach with nothing after it"},
    };
    // By the table: wait and hold accept up to 86400 s; wall accepts up to ±2592000 s, which is 30
    // days of 86400 s; open refuses 0, 10000 and fractions; exit refuses 999. Drag offsets as
    // large as 1e6 are refused, as are tap points of 1e9 or nan.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        std::vector<DriverCommand> commands;
        std::string error;
        // Second in the script: the error names its place.
        const bool ok = ClientDriver::parseScript(std::string("dump; ") + c.command, commands, error);
        // A form that parses must succeed. A bad one must fail with an error that starts with its
        // place, "command 2: ", followed by the expected form.
        EXPECT_EQ(ok, c.expected == nullptr) << error;
        if (c.expected != nullptr) {
            EXPECT_EQ(error.rfind(std::string("command 2: ") + c.expected, 0), 0u) << error;
        }
    }

    std::vector<DriverCommand> commands;
    std::string error;
    // Blanks around commands are trimmed and the empty command between ";;" is dropped, so these
    // six segments give five commands.
    ASSERT_TRUE(ClientDriver::parseScript(" wait 1.5 ;background;; foreground; dump; shot a.png ", commands, error));
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].seconds, 1.5);
    EXPECT_EQ(commands[4].text, "a.png");
    // type keeps everything after the blanks that follow the keyword, inner blanks included. At
    // the very end of the script, trailing blanks are dropped.
    ASSERT_TRUE(ClientDriver::parseScript("type  勇士 a ", commands, error));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, DriverCommand::kType);
    EXPECT_EQ(commands[0].text, "勇士 a");
    // Closed by ';', the text keeps its trailing blanks.
    ASSERT_TRUE(ClientDriver::parseScript("type  AbC-123 ; type x;dump", commands, error));
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].text, "AbC-123 ");
    EXPECT_EQ(commands[1].text, "x");
    // What the targets hold.
    ASSERT_TRUE(ClientDriver::parseScript(
        "tap CMapPage.list_node#2#-7@12.onEnter; drag tag:5@3 -4 6.5 0.25; tap @10.5,20; wall -3.5", commands, error));
    const DriverTarget& row = commands[0].target;
    EXPECT_EQ(row.page, "CMapPage");
    EXPECT_EQ(row.name, "list_node");
    EXPECT_EQ(row.tags, (std::vector<int>{2, -7}));
    EXPECT_TRUE(row.hasRow);
    EXPECT_EQ(row.row, 12u);
    EXPECT_EQ(row.rowName, "onEnter");
    // A tag: page keeps its prefix in page, and with no ".NAME" part the name stays empty.
    EXPECT_EQ(commands[1].target.page, "tag:5");
    EXPECT_TRUE(commands[1].target.name.empty());
    EXPECT_EQ(commands[1].target.row, 3u);
    EXPECT_EQ(commands[1].dx, -4.0f);
    EXPECT_EQ(commands[1].dy, 6.5f);
    EXPECT_EQ(commands[1].seconds, 0.25);
    EXPECT_TRUE(commands[2].target.atPoint);
    EXPECT_EQ(commands[2].target.point.x, 10.5f);
    EXPECT_EQ(commands[2].target.point.y, 20.0f);
    EXPECT_EQ(commands[3].seconds, -3.5);

    // Bounds: 256 commands, 64 KiB, truncated text.
    std::string many;
    // 257 copies of "dump;" exceed the 256-command limit. The first 256*5 = 1280 characters hold
    // exactly 256 commands and parse.
    for (int i = 0; i < 257; ++i) {
        many += "dump;";
    }
    EXPECT_FALSE(ClientDriver::parseScript(many, commands, error));
    EXPECT_EQ(error, "command 257: more than 256 commands");
    EXPECT_TRUE(ClientDriver::parseScript(many.substr(0, 256 * 5), commands, error)) << error;
    // 70000 bytes of text exceed 65536, so the whole script is refused by its length alone.
    EXPECT_FALSE(ClientDriver::parseScript("toast " + std::string(70000, 'a') + " 1", commands, error));
    EXPECT_EQ(error.rfind("the script is longer than 65536 bytes", 0), 0u) << error;
    // A row marker with no number after it is refused, and so is a 300-character page name.
    EXPECT_FALSE(ClientDriver::parseScript("tap Page.a#1@", commands, error));
    EXPECT_FALSE(ClientDriver::parseScript("tap " + std::string(300, 'a') + ".b", commands, error));
}

TEST_F(ClientRun, StartUpPushesTheLaunchPageAtZeroWithTagThree)
{
    installPackagedTree();
    // Without a launch page nothing is built and the scene stays empty.
    std::string text = run("dump");
    // Without LaunchFrame.ccbi in res, start-up builds no launch page.
    EXPECT_FALSE(AppDelegate::launchPageBuilt());
    EXPECT_EQ(value(text, "scene_children"), "0");
    // The scene manager outlives runs, so it is emptied and reset before the second start.
    CScenseManager::getInstance()->removeAllUIs();
    SceneManagerTestAccess::reset();

    std::error_code ec;
    // Copying the layout into res is the only change, so the second run's launch page comes from
    // this file.
    std::filesystem::copy_file(std::string(CLIENT_TEST_LAYOUT_DIR) + "/LaunchFrame.ccbi",
                               roots.res() + "LaunchFrame.ccbi", ec);
    ASSERT_FALSE(ec) << ec.message();
    // The launch page's own class reads the stand-in layout; without a content server its first
    // download fails into a box above it.
    text = run("wait 0.1; dump");
    EXPECT_TRUE(AppDelegate::launchPageBuilt());
    // The launch page is the first scene child, with tag 3 at z 0.
    EXPECT_EQ(value(text, "child[0] tag"), "3 z=0 class=LaunchFrame visible=1") << text;
    EXPECT_EQ(value(text, "child[0].text[0]"), "launch");
}

TEST_F(ClientRun, AMessageBoxIsDumpedShotAndAnsweredByItsButton)
{
    installPackagedTree();
    // The script dumps with the box up, pictures it, answers with cancel and dumps again. The
    // box_answer line splits the printed text into before and after.
    const std::string text = run("box 3 测试; dump; shot b.png; tap box:cancel; dump");
    const size_t second = text.find("box_answer=");
    ASSERT_NE(second, std::string::npos) << text;
    const std::string before = text.substr(0, second);
    const std::string after = text.substr(second);
    // The box comes up as tag -1 at z 6, with the title as its first label and the message as its
    // second.
    EXPECT_EQ(value(before, "child[0] tag"), "-1 z=6 class=CMessageBox visible=1") << text;
    EXPECT_EQ(value(before, "child[0].text[0]"), "提示");
    EXPECT_EQ(value(before, "child[0].text[1]"), "测试");
    // Flags 3 answered by cancel gives 2, and afterwards the box is gone from the scene.
    EXPECT_EQ(value("\n" + after, "box_answer"), "2");
    EXPECT_EQ(value(after, "scene_children"), "0");
    EXPECT_EQ(after.find("CMessageBox"), std::string::npos);
    // More than one colour shows the shot drew the box, not a single flat fill.
    EXPECT_GT(pngColours(roots.base() + "/b.png").size(), 1u);
}

TEST_F(ClientRun, BoxButtonsAnswerByFlags)
{
    installPackagedTree();
    // Each row holds a script, the answer it should print and the run's status. By these rows, ok
    // answers 1, cancel 2 and ignore 4. Close answers 2 when the flags include cancel and 1 when
    // they do not. A button the box lacks, or no box at all, fails with status 1.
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
    // The toast is shown for 2 s and is a scene child tagged 2, so until finds it within its 1 s
    // limit and the script goes on to dump.
    std::string text = run("toast 你好 2; until tag:2 1; dump", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("found tag:2"), std::string::npos) << text;
    EXPECT_EQ(value(text, "child[0] tag"), "2 z=6 class=TSToast visible=1") << text;
    EXPECT_EQ(value(text, "child[0].text[0]"), "你好");
    CScenseManager::getInstance()->removeAllUIs();
    SceneManagerTestAccess::reset();

    // Nothing has tag 9, so until gives up after 0.5 s with status 1 and stops the script before
    // its dump.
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
    // Both counters join the director's keypad dispatcher before the run and leave it before their
    // counts are read.
    CCKeypadDispatcher* keys = CCDirector::sharedDirector()->getKeypadDispatcher();
    keys->addDelegate(first);
    keys->addDelegate(second);
    const std::string text = run("key back; key back");
    keys->removeDelegate(first);
    keys->removeDelegate(second);
    EXPECT_EQ(first->backs, 2);
    EXPECT_EQ(second->backs, 2);
    // The driver also prints how many delegates the key reached.
    EXPECT_NE(text.find("key=back delegates=2"), std::string::npos) << text;
}

TEST_F(ClientRun, LabelTextsInTreeOrderWithARichLabelsShownCharacters)
{
    roots.installPackagedFonts();
    // A short run first, so the engine is up before the labels below are created outside any
    // script.
    run("wait 0.05");
    CCNode* root = CCNode::create();
    CCLabelTTF* plain = CCLabelTTF::create("plain", "DroidSansFallback.ttf", 20);
    CCNode* holder = CCNode::create();
    extension::CCHTMLLabel* rich = extension::CCHTMLLabel::createWithString(
        "<font color=\"#FF0000\">红</font>色 &lt;b&gt;", CCSize(0, 0), "Font_24");
    ASSERT_NE(rich, nullptr);
    holder->addChild(rich);
    root->addChild(holder, 1);
    // plain sits at z 0 and holder at z 1, so plain comes first in the expected order even though
    // holder was added first.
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
    // The picture's path is read from the page line and must hold more than one colour.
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
    // Nodes are found by the member or selector name the layout bound them with: btnClose and
    // onClickClose both reach the close button, and a tag page works too. Unknown names, another
    // page class or a missing box fail with status 1.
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
        // Before the script runs, the setup callback pushes the main scene and starts its main
        // frame.
        const std::string text = run(c.script, &status, ClientConfig(), [] {
            auto* scene = dynamic_cast<CMainScene*>(CScenseManager::getInstance()->pushUI(
                CCB_ID_MAIN_SCENE, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_MAIN_SCENE));
            ASSERT_NE(scene, nullptr);
            scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
        });
        // A reachable target gives status 0, an unknown name status 1.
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
    // Popping the pool releases the removed box here, inside the test, so the next read starts
    // from nothing.
    CCPoolManager::sharedPoolManager()->pop();

    recorder.install();
    auto* read = dynamic_cast<CMessageBox*>(
        scene->pushUI(CCB_ID_GENERAL_DECISION_POP_UP, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_NONE));
    ASSERT_NE(read, nullptr);
    // The close button was bound under both its selector name and its member name, in that order.
    EXPECT_EQ(recorder.namesOf(read->getCloseButton()), (std::vector<std::string>{"onClickClose", "btnClose"}));
    EXPECT_TRUE(recorder.boundAs(read->getTitleLabel(), "titleText"));
    EXPECT_GT(recorder.size(), 5u);
    // The notes end with the nodes.
    scene->removeUI(read);
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(recorder.size(), 0u) << "notes outlived their nodes";
    // After uninstalling, no recorder is installed, so later reads go unnoted.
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
    // The setup pushes the lower page at base z with tag 10 and the upper one at popup z with tag
    // 11.
    std::string text = run("wait 0.05; type 勇士abc; dump", &status, ClientConfig(), [&] {
        pushEditBoxPage(ZORDER_INSCENSE_BASE, 10, &lower);
        upperBox = pushEditBoxPage(ZORDER_INSCENSE_POPUP, 11, &upper);
        // Retained so the upper box outlives the run for the checks below; it is released once the
        // scene is cleared.
        upperBox->retain();
    });
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(value("\n" + text, "editbox_text"), "勇士abc") << text;
    EXPECT_STREQ(upperBox->getText(), "勇士abc");
    // The whole edit cycle: begin, one change carrying the full text, end, then return.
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
        // begin and type put the lower box into editing with "a" already in it, so the script's
        // type appends to that text.
        ASSERT_TRUE(extension::CCEditBoxScriptedInput::begin(box));
        extension::CCEditBoxScriptedInput::type(box, "a");
    });
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(value("\n" + text, "editbox_text"), "ax") << text;
    // Both changes are logged in turn, then editing ends and return follows.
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

// A text field over a page with an edit box: typed text goes to the field while it holds the
// keyboard and is shown, and never to the box a player cannot reach under it.
TEST_F(ClientRun, TypeGoesToTheShownFieldThatHoldsTheKeyboardNeverUnderIt)
{
    installPackagedTree();
    struct Case {
        const char* name;
        bool attached;
        bool hidden;
        const char* fieldText; // after the run; null: the run fails with no_target
    };
    // Only a field that holds the keyboard and is visible takes the text. Otherwise the run fails,
    // and the lower edit box hears nothing in every case.
    const Case cases[] = {
        {"attached", true, false, "勇士abc"},
        {"not tapped", false, false, nullptr},
        {"attached but hidden", true, true, nullptr},
    };
    for (const Case& c : cases) {
        EditBoxLog lower;
        CCTextFieldTTF* field = nullptr;
        int status = -1;
        const std::string text = run("wait 0.05; type 勇士abc", &status, ClientConfig(), [&] {
            pushEditBoxPage(ZORDER_INSCENSE_BASE, 10, &lower);
            field = pushTextFieldPage(ZORDER_INSCENSE_POPUP, 11);
            ASSERT_NE(field, nullptr);
            // Retained so the field outlives the run's teardown for the checks below; it is
            // released at the end of the case.
            field->retain();
            if (c.attached) {
                // attachWithIME gives the field the keyboard, standing in for a tap.
                ASSERT_TRUE(field->attachWithIME());
            }
            field->setVisible(!c.hidden);
        });
        ASSERT_NE(field, nullptr) << c.name;
        if (c.fieldText != nullptr) {
            EXPECT_EQ(status, 0) << c.name << ": " << text;
            EXPECT_EQ(value("\n" + text, "field_text"), c.fieldText) << c.name << ": " << text;
            EXPECT_STREQ(field->getString(), c.fieldText) << c.name;
        } else {
            EXPECT_EQ(status, 1) << c.name << ": " << text;
            EXPECT_NE(text.find("no_target"), std::string::npos) << c.name << ": " << text;
            EXPECT_STREQ(field->getString(), "") << c.name;
        }
        EXPECT_TRUE(lower.events.empty()) << c.name;
        // Detached first, undoing attachWithIME, before the field is released and the scene
        // cleared.
        field->detachWithIME();
        field->release();
        CScenseManager::getInstance()->removeAllUIs();
        SceneManagerTestAccess::reset();
    }
}

TEST_F(ClientRun, APageTheBackKeyClosesIsPicturedFirst)
{
    installPackagedTree();
    int status = -1;
    const std::string text = run("wait 0.1; key back; dump", &status, ClientConfig(), [] {
        BackClosingPage* page = BackClosingPage::create();
        // setKeypadEnabled registers the layer with the keypad dispatcher, so the back key reaches
        // keyBackClicked.
        page->setKeypadEnabled(true);
        CScenseManager::getInstance()->pushUI(page, ZORDER_INSCENSE_POPUP, static_cast<SCENSE_NODE_TAG>(12));
    });
    EXPECT_EQ(status, 0) << text;
    const size_t page = text.find("page=BackClosingPage tag=12 png=");
    ASSERT_NE(page, std::string::npos) << text;
    // The picture line comes before the key line because the page is pictured as it leaves.
    EXPECT_LT(page, text.find("key=back"));
    EXPECT_EQ(value(text, "scene_children"), "0") << text;
    const std::set<uint32_t> colours = pngColours(value("\n" + text.substr(page), "page=BackClosingPage tag=12 png"));
    EXPECT_GT(colours.size(), 1u);
    // ccc4(200,40,40,255), read as RGBA bytes into a little-endian uint32_t, is 0xff2828c8. That
    // is alpha 0xff in the high byte, then blue 0x28, green 0x28 and red 0xc8 in the low byte.
    EXPECT_EQ(colours.count(0xff2828c8u), 1u) << "the page's own colour is in its picture";
}

// The shared loader library of a started client: the fourteen stock loaders first, in their
// order, then the page factory's loaders, each name once.
TEST_F(ClientRun, TheSharedLoaderLibraryListsTheStockLoadersFirstThenThePages)
{
    installPackagedTree();
    std::vector<std::string> names;
    run("wait 0.1", nullptr, ClientConfig(), [&] {
        // getInstance is called first, so the factory exists when the registered names are read.
        CCCBFactory::getInstance();
        names = extension::CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->getClassNamesInRegistrationOrder();
    });
    const std::vector<std::string> stock = {
        "CCNode",        "CCLayer",         "CCLayerColor",    "CCLayerGradient",     "CCSprite",
        "CCLabelBMFont", "CCLabelTTF",      "CCScale9Sprite",  "CCScrollView",        "CCBFile",
        "CCMenu",        "CCMenuItemImage", "CCControlButton", "CCParticleSystemQuad"};
    ASSERT_GT(names.size(), stock.size());
    // The first fourteen names must equal the stock list exactly, in order.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(stock.size())), stock);
    const std::set<std::string> distinct(names.begin(), names.end());
    // A set of the same size as the list means no name was registered twice.
    EXPECT_EQ(distinct.size(), names.size());
    for (const char* page : {"LaunchFrame", "Login", "MainScene", "BattlePage", "MapPage", "Help"}) {
        const auto at = std::find(names.begin(), names.end(), page);
        EXPECT_NE(at, names.end()) << page;
        // Each sample page sits at index 14 or later, past the stock loaders.
        EXPECT_GE(at - names.begin(), static_cast<long>(stock.size())) << page;
    }
}
