// ui_probe's widget scenes: the toast, the loading overlay, the message box, the floating texts
// and the sound manager, on the game's own layouts in a resource folder written by `fixtures`.
#include "widgets.h"

#include "AudioFixtures.h"
#include "TouchInjector.h"
#include "WidgetSheet.h"

#include "Frame/Loading.h"
#include "Frame/MessageBox.h"
#include "SceneHosts.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "TextOverLapped.h"
#include "TSToast.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "Common/Storage/UserDefaultManager.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "SimpleAudioEngine.h"
#include "cocoa/CCAutoreleasePool.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

using namespace engine;
using namespace engine::extension;
namespace fs = std::filesystem;

namespace {

// runWidget optionally points file lookup at a resource folder, then hands control to one scene
// function chosen by name. Each scene builds its widget on the scene manager's scene and advances
// the scheduler through pump in fixed frames of kStep (240 per second), injecting taps where
// needed. It prints key=value lines to stdout and returns 0, 1 when the widget could not be found,
// or 2 for an unknown name or sound step. Times are frame counts multiplied by kStep, so they are
// quantised to 1/240 s and printed to one decimal. writeWidgetFixtures fills the folder that is
// later passed as the resource root.
constexpr float kStep = 1.0f / 240.0f;

// Each frame advances every scheduled update by kStep and then pops the autorelease pool, so
// objects autoreleased during that frame are released at once; the scenes retain any widget they
// still inspect after pumping.
void pump(long frames)
{
    for (long i = 0; i < frames; ++i) {
        CCDirector::sharedDirector()->getScheduler()->update(kStep);
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// Formats to one decimal, so the -1 the scenes use for "never happened" prints as -1.0.
std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// A layer that only counts touch-begins; the overlay scene uses it to see whether a tap got
// through the loading overlay to a layer beneath.
class Counter : public CCLayer {
public:
    static Counter* create()
    {
        auto* layer = new Counter();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onEnter() override
    {
        CCLayer::onEnter();
        // Enabling touch here, once the layer is running, leads to registerWithTouchDispatcher
        // below, which adds it as a targeted delegate at priority 0 that swallows touches.
        setTouchEnabled(true);
    }
    void registerWithTouchDispatcher() override
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++began;
        // Returning true claims the touch, so only begins are counted.
        return true;
    }
    int began = 0;
};

// Keeps the last button code and the number of callbacks, so the output shows both which button
// answered and whether the box answered more than once.
class Answers : public CMessageBoxDelegate {
public:
    void onClickMessageBox(unsigned long, int button) override
    {
        ++calls;
        answer = button;
    }
    int calls = 0;
    int answer = 0;
};

class OpenSeen : public CCBAnimationManagerDelegate {
public:
    // Any completed sequence sets the flag, not only the opening one.
    void onSequenceCompleted(const char*) override { seen = true; }
    bool seen = false;
};

void tap(const CCPoint& at)
{
    // Touch id 1 begins and ends at the same point, in world coordinates.
    testsupport::TouchInjector::begin(1, at.x, at.y);
    testsupport::TouchInjector::end(1, at.x, at.y);
}

// The scene manager's scene, running.
CScenseManager* scene()
{
    CScenseManager* manager = CScenseManager::getInstance();
    CCDirector::sharedDirector()->drawScene();
    return manager;
}

int widgetBox(const WidgetOptions& o)
{
    CScenseManager* manager = scene();
    Answers answers;
    // The flags decide which buttons the box shows; a null box makes the scene fail with
    // result=null.
    CMessageBox* box = CMessageBox::createMessageBox("内容", o.flags, &answers, false);
    if (box == nullptr) {
        std::printf("result=null\n");
        return 1;
    }
    // Retained so the box can still be queried after a tap removes it and pump pops the pool.
    box->retain();
    std::string buttons;
    const char* names[] = {"OK", "Cancel", "Ignore"};
    // Button codes, in the same order as names.
    const int answersOf[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        CCControlButton* button = box->getButton(answersOf[i]);
        // Buttons the flags left out are skipped and do not appear in the output.
        if (button == nullptr) {
            continue;
        }
        std::string slot = "?";
        // The slot reported is the last placeholder whose position equals the button's, or "?"
        // when none matches.
        for (const char* name : {"nodeLeft", "nodeCenter", "nodeRight"}) {
            CCControlButton* s = box->getSlot(name);
            if (s != nullptr && s->getPosition().equals(button->getPosition())) {
                slot = name;
            }
        }
        // For example, OK placed at nodeLeft with tag 7 appends "OK@nodeLeft:7", and later entries
        // follow after a comma.
        buttons +=
            std::string(buttons.empty() ? "" : ",") + names[i] + "@" + slot + ":" + std::to_string(button->getTag());
    }
    pump(1);
    CCNode* target = nullptr;
    // Any other tap value taps nothing, which leaves answer=0 and calls=0.
    if (o.tap == "close") {
        target = box->getCloseButton();
    } else if (o.tap == "ok" || o.tap == "cancel" || o.tap == "ignore") {
        target = box->getButton(o.tap == "ok" ? 1 : o.tap == "cancel" ? 2 : 4);
    }
    if (target != nullptr) {
        // The button position is in its parent's space, so it is converted to world space, which
        // is where injected touches are given.
        tap(target->getParent()->convertToWorldSpace(target->getPosition()));
    }
    pump(1);
    // in_scene is 1 only while the box is still a child of the manager's scene.
    std::printf("buttons=%s title=%s answer=%d calls=%d in_scene=%d\n", buttons.c_str(),
                box->getTitleLabel() != nullptr ? box->getTitleLabel()->getString() : "", answers.answer, answers.calls,
                box->getParent() == manager->getScene() ? 1 : 0);
    box->release();
    manager->removeAllUIs();
    return 0;
}

int widgetToast(const WidgetOptions& o)
{
    CScenseManager* manager = scene();
    TSToast::showToast(o.text, static_cast<float>(o.seconds), ccc3(255, 255, 255));
    // The toast is looked up on the manager by its tag; a missing toast, label or panel prints
    // result=null.
    auto* toast = dynamic_cast<TSToast*>(manager->getChildByTag(SCENSE_NODE_TAG_TOAST));
    if (toast == nullptr || toast->getLabel() == nullptr || toast->getPanel() == nullptr) {
        std::printf("result=null\n");
        return 1;
    }
    toast->retain();
    // The panel's width minus the label's width is the horizontal room the panel adds around the
    // text.
    std::printf("panel_minus_label=%g\n", static_cast<double>(toast->getPanel()->getContentSize().width -
                                                              toast->getLabel()->getContentSize().width));
    OpenSeen open;
    // The toast's timeline manager is held as its user object; without it open_completed stays
    // -1.0.
    auto* timelines = dynamic_cast<CCBAnimationManager*>(toast->getUserObject());
    if (timelines != nullptr) {
        timelines->setDelegate(&open);
    }
    double opened = -1, fade = -1, removed = -1;
    // Polls for at most 20 s (4800 frames) and stops at the frame where the toast has left its
    // parent.
    for (long frame = 1; frame < 240 * 20 && removed < 0; ++frame) {
        pump(1);
        const double now = frame * static_cast<double>(kStep);
        if (opened < 0 && open.seen) {
            opened = now;
        }
        if (fade < 0 && toast->getLabel()->getOpacity() < 255) {
            // The drop below full opacity is first seen after a frame has run, so the start is
            // credited to the frame before; seen at frame 481, that gives 480/240 = 2.0.
            fade = now - kStep;
        }
        if (toast->getParent() == nullptr) {
            removed = now;
        }
    }
    if (timelines != nullptr) {
        // The delegate is cleared before the stack-held OpenSeen goes out of scope.
        timelines->setDelegate(nullptr);
    }
    toast->release();
    std::printf("open_completed=%s fade_start=%s removed=%s\n", seconds(opened).c_str(), seconds(fade).c_str(),
                seconds(removed).c_str());
    return 0;
}

int widgetOverlay(const WidgetOptions& o)
{
    CScenseManager* manager = scene();
    Counter* below = Counter::create();
    // The counting layer sits at the base in-scene z-order, below the loading overlay that is
    // about to be shown.
    manager->pushUI(below, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE);
    CSceneNetworkCenterHost host;
    host.showLoading();
    CCNode* overlay = manager->getChildByTag(SCENSE_NODE_TAG_LOADING);
    if (overlay == nullptr) {
        std::printf("result=null\n");
        return 1;
    }
    double visibleAt = -1;
    // answerAfter is in seconds; 1.5 s rounds to 360 frames, and the tap below happens at frame
    // 180. With answerFrame at 1, half of it is 0, so no tap is made; at 0 the loop does not run.
    const long answerFrame = std::lround(o.answerAfter / static_cast<double>(kStep));
    for (long frame = 1; frame <= answerFrame; ++frame) {
        pump(1);
        if (visibleAt < 0 && overlay->isVisible()) {
            visibleAt = frame * static_cast<double>(kStep);
        }
        if (frame == answerFrame / 2) {
            // tap_reached counts how many of these taps reached the layer beneath the overlay.
            tap(CCPoint(100, 100));
        }
    }
    // Hidden only after the whole waiting period, so the tap always lands while the overlay is
    // still up.
    host.hideLoading();
    std::printf("visible_ever=%d tap_reached=%d\n", visibleAt >= 0 ? 1 : 0, below->began);
    if (visibleAt >= 0) {
        std::printf("visible_at=%s\n", seconds(visibleAt).c_str());
    }
    manager->removeAllUIs();
    return 0;
}

int widgetFloating(const WidgetOptions& o)
{
    scene();
    CTextOverLapped* widget = CTextOverLapped::create();
    for (long i = 0; i < o.lines; ++i) {
        // With lines at 3, the texts are "攻击 +1" to "攻击 +3", all in green.
        widget->addText("攻击 +" + std::to_string(i + 1), ccc3(0, 255, 0));
    }
    widget->retain();
    widget->display(true);
    double gone = -1;
    // As with the toast, polls for at most 20 s until the widget has left its parent.
    for (long frame = 1; frame < 240 * 20 && gone < 0; ++frame) {
        pump(1);
        if (widget->getParent() == nullptr) {
            gone = frame * static_cast<double>(kStep);
        }
    }
    widget->release();
    std::printf("gone_at=%s\n", seconds(gone).c_str());
    return 0;
}

// Forwards each call to the SimpleAudioEngine and also records the file names passed to
// preloadBackgroundMusic, joined by commas, in call order.
class PreloadRecorder : public CSoundOutput {
public:
    void preloadBackgroundMusic(const char* file) override
    {
        preloads += std::string(preloads.empty() ? "" : ",") + file;
        facade()->preloadBackgroundMusic(file);
    }
    void playBackgroundMusic(const char* file, bool loop) override { facade()->playBackgroundMusic(file, loop); }
    // false keeps the loaded music data when stopping.
    void stopBackgroundMusic() override { facade()->stopBackgroundMusic(false); }
    void pauseBackgroundMusic() override { facade()->pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { facade()->resumeBackgroundMusic(); }
    bool isBackgroundMusicPlaying() override { return facade()->isBackgroundMusicPlaying(); }
    void playEffect(const char* file) override { facade()->playEffect(file, false); }
    void stopAllEffects() override { facade()->stopAllEffects(); }
    static audio::SimpleAudioEngine* facade() { return audio::SimpleAudioEngine::sharedEngine(); }
    std::string preloads;
};

int widgetSound(const WidgetOptions& o)
{
    PreloadRecorder output;
    SoundManager* sound = SoundManager::getInstance();
    // The output lives on this stack frame, so it is reset to nullptr before every return.
    sound->setOutput(&output);
    std::string playing;
    std::stringstream steps(o.script);
    std::string step;
    // The script is a comma-separated list of steps such as "play0,on,effect3,stop".
    while (std::getline(steps, step, ',')) {
        if (step == "play0" || step == "play1") {
            sound->PlayBackgroundMusic(step == "play0" ? 0 : 1);
        } else if (step == "stop") {
            sound->StopBackgroundMusic();
        } else if (step == "on") {
            // Turns music on in user defaults and flushes the setting before the next step.
            CUserDefaultManager::getInstance()->setValue(USER_KEY_MUSIC, true);
            CUserDefaultManager::getInstance()->flush();
        } else if (step.rfind("effect", 0) == 0) {
            // The number follows the 6-letter prefix: "effect3" gives 3, and a step with no digits
            // gives 0.
            sound->PlayEffect(std::atoi(step.c_str() + 6));
        } else {
            std::fprintf(stderr, "ui_probe: unknown sound step %s\n", step.c_str());
            sound->setOutput(nullptr);
            return 2;
        }
        // One 0 or 1 per step, so "play0,stop" prints two entries.
        playing += std::string(playing.empty() ? "" : ",") + (output.isBackgroundMusicPlaying() ? "1" : "0");
    }
    std::printf("playing=%s\npreload=%s\n", playing.c_str(), output.preloads.c_str());
    sound->setOutput(nullptr);
    audio::SimpleAudioEngine::end();
    return 0;
}

} // namespace

bool writeWidgetFixtures(const std::string& folder, const std::string& packaged, std::string* error)
{
    std::error_code ec;
    // Any failure to create the folder shows up as a write error in the steps below.
    fs::create_directories(folder, ec);
    if (!testsupport::writeWidgetSheet(folder, error)) {
        return false;
    }
    // Two longer music tones and six short effect tones named sound_effect_1.mp3 to
    // sound_effect_6.mp3, all encoded as MPEG layer III.
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    std::vector<testsupport::ToneFile> tones = {{"scene.mp3", mp3, 1, 44100, 2.0, 440.0},
                                                {"battle.mp3", mp3, 1, 44100, 2.0, 660.0}};
    for (int i = 1; i <= 6; ++i) {
        tones.push_back({"sound_effect_" + std::to_string(i) + ".mp3", mp3, 1, 44100, 0.1, 880.0});
    }
    for (const testsupport::ToneFile& tone : tones) {
        // Stops at the first tone that cannot be written and names it in the error.
        if (!testsupport::writeTone(folder + "/" + tone.name, tone)) {
            *error = "cannot write " + tone.name;
            return false;
        }
    }
    // Copies the game's layouts and fonts from the packaged folder, overwriting older copies; the
    // first failed copy stops the run with the file name and the system message.
    for (const char* name : {"ui_panel_board.ccbi", "LoadingAni.ccbi", "GeneralDecisionPopUp.ccbi",
                             "DroidSansFallback.ttf", "DejaVuSans.ttf"}) {
        fs::copy_file(fs::path(packaged) / name, fs::path(folder) / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = std::string(name) + ": " + ec.message();
            return false;
        }
    }
    return true;
}

int runWidget(const WidgetOptions& o)
{
    if (!o.res.empty()) {
        // The root gets a trailing slash, and the shared file utils are purged so that the next
        // lookup uses the new root; an empty res keeps the default lookup.
        CCFileUtilsLinux::setResourceRoot(o.res + "/");
        CCFileUtils::purgeFileUtils();
    }
    if (o.name == "box") {
        return widgetBox(o);
    }
    if (o.name == "toast") {
        return widgetToast(o);
    }
    if (o.name == "overlay") {
        return widgetOverlay(o);
    }
    if (o.name == "floating") {
        return widgetFloating(o);
    }
    if (o.name == "sound") {
        return widgetSound(o);
    }
    std::fprintf(stderr, "ui_probe: unknown widget %s\n", o.name.c_str());
    // Return code 2 marks an unknown widget name, the same code the sound scene returns for an
    // unknown step.
    return 2;
}
