// engine_demo: the engine in a desktop window, started the way the game starts. A scene made
// in memory (gradient, sprite-item menu, a sprite that eases on a tap, a character-atlas
// counter, a TrueType and a bitmap-font label, statistics) and a text field that prints what it
// gets; a tap plays an effect over looping music. Fonts and sounds are written into the run's
// temporary folder. Input, minimise, restore and resizes are scripted through the SDL queue by
// frame number; facts are printed as key=value lines.
#include "ToolNumbers.h"

#include "AudioFixtures.h"
#include "FontFixtures.h"
#include "Pixels.h"

#include "CDSoundEngine.h"
#include "SimpleAudioEngine.h"

#include "CCDirector.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionProperty.h"
#include "cocoa/CCSet.h"
#include "label_nodes/CCLabelAtlas.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "platform/CCApplication.h"
#include "platform/CCGL.h"
#include "platform/CCSettingsStore.h"
#include "platform/linux/CCDesktopLoop.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/user_default/CCUserDefault.h"
#include "text_input_node/CCIMEDispatcher.h"
#include "text_input_node/CCTextFieldTTF.h"
#include "textures/CCTexture2D.h"
#include "touch_dispatcher/CCTouch.h"

#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The bounds on option values: frame numbers up to kMaxFrames, sizes and tap coordinates up to
// kMaxSize points, at most kMaxKeys --key presses, and kMaxTypedBytes bytes across all --type
// values together.
constexpr int kExitUsage = 2;
constexpr long kMaxFrames = 100000;
constexpr int kMaxSize = 8192;
constexpr size_t kMaxKeys = 64;
constexpr size_t kMaxTypedBytes = 4096;
// SDL's text events hold 31 bytes and a terminator.
constexpr size_t kTextPiece = 31;

// Filled by parseOptions. main and the tick callback read it for the whole run, and DemoApp keeps
// a reference to it.
struct Options {
    // 0: until the window is closed.
    long frames = 0;
    int width = 0;
    int height = 0;
    std::string screenshot;
    bool tapGiven = false;
    int tapX = 0;
    int tapY = 0;
    // One text event each (split as SDL splits long text).
    std::vector<std::string> types;
    bool typeGiven = false;
    std::vector<SDL_Keycode> keys;
    std::string scenario;
    // -1 means not given; these options accept only 1 and up.
    long minimiseAt = -1;
    long restoreAt = -1;
    long resizeAt = -1;
    int resizeW = 0;
    int resizeH = 0;
    bool bench = false;
};

// Takes the stream so --help writes to standard output and a bad option to standard error.
void usage(FILE* out)
{
    std::fprintf(out,
                 "usage: engine_demo [options]\n"
                 "  --frames N              run N frames, then quit (1..%ld; default: until closed)\n"
                 "  --size WxH              window size in points (default: by the display)\n"
                 "  --screenshot PATH       write the last frame as PNG and print its centre pixel\n"
                 "  --tap X,Y               click at window point X,Y at frame 5\n"
                 "  --type TEXT             hold the keyboard and type TEXT at frame 5 (repeatable)\n"
                 "  --key NAME              then press backspace, return or enter (repeatable)\n"
                 "  --scenario keyboard-lift  a touch lifted under the keyboard, then six taps\n"
                 "  --scenario editbox      tap an edit box (maximum length 4) at frame 5; the typing and\n"
                 "                          keys go to it at frame 10\n"
                 "  --minimise-at N         minimise at frame N\n"
                 "  --restore-at N          restore at frame N\n"
                 "  --resize-at N:WxH       resize the window at frame N\n"
                 "  --bench                 600 frames: frame-to-frame times, then CPU while stopped\n",
                 kMaxFrames);
}

// Splits at the first 'x', and each side must be 1 to kMaxSize. "800x600" gives 800 and 600;
// "800x", "x600" and "0x600" fail.
bool parseSize(const std::string& text, int& w, int& h)
{
    const size_t x = text.find('x');
    long a = 0;
    long b = 0;
    if (x == std::string::npos || !toolargs::parseLong(text.substr(0, x), 1, kMaxSize, a) ||
        !toolargs::parseLong(text.substr(x + 1), 1, kMaxSize, b)) {
        return false;
    }
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Values are stored before they are judged, so Options may hold a bad value when this returns
// false; main then exits. --help exits 0 at once, even after other options.
bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            usage(stdout);
            std::exit(0);
        }
        if (name == "--bench") {
            o.bench = true;
            continue;
        }
        static const char* const kValued[] = {"--frames", "--size",     "--screenshot",  "--tap",        "--type",
                                              "--key",    "--scenario", "--minimise-at", "--restore-at", "--resize-at"};
        if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
            std::fprintf(stderr, "engine_demo: unknown option %s\n", name.c_str());
            return false;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "engine_demo: %s needs a value\n", name.c_str());
            return false;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (name == "--frames") {
            ok = toolargs::parseLong(value, 1, kMaxFrames, o.frames);
        } else if (name == "--size") {
            ok = parseSize(value, o.width, o.height);
        } else if (name == "--screenshot") {
            ok = !value.empty();
            o.screenshot = value;
        } else if (name == "--tap") {
            const size_t comma = value.find(',');
            long x = 0;
            long y = 0;
            ok = comma != std::string::npos && toolargs::parseLong(value.substr(0, comma), 0, kMaxSize, x) &&
                 toolargs::parseLong(value.substr(comma + 1), 0, kMaxSize, y);
            o.tapGiven = ok;
            o.tapX = static_cast<int>(x);
            o.tapY = static_cast<int>(y);
        } else if (name == "--type") {
            // The byte total includes earlier --type values, so the limit applies to all typed
            // text together.
            size_t typed = value.size();
            for (const std::string& t : o.types) {
                typed += t.size();
            }
            ok = !value.empty() && typed <= kMaxTypedBytes;
            o.types.push_back(value);
            o.typeGiven = true;
        } else if (name == "--key") {
            SDL_Keycode key = SDLK_UNKNOWN;
            if (value == "backspace") {
                key = SDLK_BACKSPACE;
            } else if (value == "return") {
                key = SDLK_RETURN;
            } else if (value == "enter") {
                key = SDLK_KP_ENTER;
            }
            // The size is checked before the push, so at most kMaxKeys keys are accepted.
            ok = key != SDLK_UNKNOWN && o.keys.size() < kMaxKeys;
            o.keys.push_back(key);
        } else if (name == "--scenario") {
            ok = value == "keyboard-lift" || value == "editbox";
            o.scenario = value;
        } else if (name == "--minimise-at") {
            ok = toolargs::parseLong(value, 1, kMaxFrames, o.minimiseAt);
        } else if (name == "--restore-at") {
            ok = toolargs::parseLong(value, 1, kMaxFrames, o.restoreAt);
        } else if (name == "--resize-at") {
            const size_t colon = value.find(':');
            ok = colon != std::string::npos && toolargs::parseLong(value.substr(0, colon), 1, kMaxFrames, o.resizeAt) &&
                 parseSize(value.substr(colon + 1), o.resizeW, o.resizeH);
        }
        if (!ok) {
            std::fprintf(stderr, "engine_demo: bad value for %s: %s\n", name.c_str(), value.c_str());
            return false;
        }
    }
    // --bench always runs 600 frames, whatever --frames says and in whichever order the two come.
    if (o.bench) {
        o.frames = 600;
    }
    // The screenshot is scheduled relative to the last frame, so a run without an end has no frame
    // to take it on.
    if (!o.screenshot.empty() && o.frames == 0) {
        std::fprintf(stderr, "engine_demo: --screenshot needs --frames\n");
        return false;
    }
    return true;
}

// Pieces of at most 31 bytes that never split a UTF-8 character, as SDL cuts typed text.
std::vector<std::string> textPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.size(), at + kTextPiece);
        // Steps back while the byte at the cut is a continuation byte (10xxxxxx). Take 30 ASCII
        // bytes followed by a three-byte character: the cut at 31 lands inside the character and
        // moves back to 30. The first piece is then 30 bytes, and the character starts the next
        // one.
        while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        // Only a run of 31 or more continuation bytes can step back all the way to the start. The
        // hard cut then keeps the loop moving.
        if (end == at) {
            end = std::min(text.size(), at + kTextPiece);
        }
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

// Counts the bytes that are not continuation bytes, one per UTF-8 character: "é" (two bytes) plus
// "a" gives 2.
int utf8Chars(const std::string& text)
{
    int chars = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            ++chars;
        }
    }
    return chars;
}

// Newlines and backslashes are escaped so each printed value stays on one key=value line. A typed
// backslash-n then differs from a real newline.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

// SDL_PushEvent returns 1 when the event is queued. A failure is reported and the run goes on
// without that event.
void push(SDL_Event event)
{
    if (SDL_PushEvent(&event) != 1) {
        std::fprintf(stderr, "engine_demo: event not queued: %s\n", SDL_GetError());
    }
}

Uint32 windowId()
{
    return SDL_GetWindowID(CCEGLView::sharedOpenGLView()->getWindow());
}

// A left-button press or release at window point (x, y), addressed to the shared window.
void pushButton(bool down, int x, int y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

void pushWindowEvent(SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.windowID = windowId();
    push(event);
}

// The text field, printing every typed change and the keyboard's notifications.
class DemoField : public CCTextFieldTTF {
public:
    std::vector<std::string> notifications;
    // Prints the piece as received before the base class takes it, then the field's whole text
    // after. A refused or trimmed insert shows as a difference between the two lines.
    void insertText(const char* text, int length) override
    {
        const std::string piece(text, static_cast<size_t>(length));
        std::printf("ime_insert=%s\n", escaped(piece).c_str());
        CCTextFieldTTF::insertText(text, length);
        printText();
    }
    void deleteBackward() override
    {
        CCTextFieldTTF::deleteBackward();
        printText();
    }
    // Will-notifications are only collected. Each did-notification prints the collected list and
    // clears it, so one line shows a pair such as "will_show,did_show".
    void keyboardWillShow(CCIMEKeyboardNotificationInfo&) override { notifications.push_back("will_show"); }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo&) override
    {
        notifications.push_back("did_show");
        printNotifications();
    }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo&) override { notifications.push_back("will_hide"); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo&) override
    {
        notifications.push_back("did_hide");
        printNotifications();
    }

private:
    void printText()
    {
        const std::string text = getString();
        std::printf("ime_text=%s chars=%d\n", escaped(text).c_str(), utf8Chars(text));
    }
    void printNotifications()
    {
        std::string all;
        for (const std::string& n : notifications) {
            all += (all.empty() ? "" : ",") + n;
        }
        std::printf("keyboard=%s\n", all.c_str());
        notifications.clear();
    }
};

// Logs the edit box's callbacks by name.
class DemoEditBoxLog : public extension::CCEditBoxDelegate {
public:
    std::string events;
    void editBoxEditingDidBegin(extension::CCEditBox*) override { add("didBegin"); }
    void editBoxEditingDidEnd(extension::CCEditBox*) override { add("didEnd"); }
    void editBoxTextChanged(extension::CCEditBox*, const std::string&) override { add("changed"); }
    void editBoxReturn(extension::CCEditBox*) override { add("return"); }

private:
    // Comma-joined in call order; main prints the list once at the end.
    void add(const char* what) { events += (events.empty() ? "" : ",") + std::string(what); }
};

// A design point in window points (y down), where a click lands on it.
void windowPointOf(const CCPoint& design, int& x, int& y)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    const CCRect& area = view->getViewPortRect();
    // A content scale of 0 or less counts as 1, so the division below never divides by zero.
    const float scale = view->getContentScaleFactor() > 0.0f ? view->getContentScaleFactor() : 1.0f;
    // Scales the design point into drawable pixels and flips y, since the drawable's origin is
    // bottom-left. It then divides by the content scale to get window points. For (320, 300), with
    // scale 1 on both axes, viewport origin (0, 0), height 960 and content scale 1, the click goes
    // to (320, 660).
    const float px = design.x * view->getScaleX() + area.origin.x;
    const float py = static_cast<float>(view->getHeight()) - (design.y * view->getScaleY() + area.origin.y);
    x = static_cast<int>(std::lround(px / scale));
    y = static_cast<int>(std::lround(py / scale));
}

// Remembers where the last touch went down, in design points.
class DemoMenu : public CCMenu {
public:
    CCPoint lastLocation;
    bool touched = false;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override
    {
        // Recorded before the menu handles the touch, so the location is kept even for a touch the
        // menu does not claim.
        lastLocation = touch->getLocation();
        touched = true;
        return CCMenu::ccTouchBegan(touch, event);
    }
};

// Counts the touches that reach the scene outside the menu.
class TouchCounter : public CCLayer {
public:
    int began = 0;
    int ended = 0;
    int cancelled = 0;
    // Holds the size of the most recent began set alone. main uses it to count how many of five
    // simultaneous touches got through.
    int lastBeganSet = 0;
    void ccTouchesBegan(CCSet* touches, CCEvent*) override
    {
        began += static_cast<int>(touches->count());
        lastBeganSet = static_cast<int>(touches->count());
    }
    void ccTouchesEnded(CCSet* touches, CCEvent*) override { ended += static_cast<int>(touches->count()); }
    void ccTouchesCancelled(CCSet* touches, CCEvent*) override { cancelled += static_cast<int>(touches->count()); }
};

// Drawn last in every frame: notes resizes and takes the screenshot before the swap.
class FrameProbe : public CCNode {
public:
    std::string screenshotPath;
    long screenshotFrame = -1;
    int lastWidth = 0;
    int lastHeight = 0;
    void visit() override
    {
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        // Prints only on a change after the first frame (lastWidth still 0), with the GL viewport
        // the resize produced and the frame it showed on.
        if (lastWidth != 0 && (view->getWidth() != lastWidth || view->getHeight() != lastHeight)) {
            GLint viewport[4] = {};
            engine::glGetIntegerv(GL_VIEWPORT, viewport);
            std::printf("frame=%dx%d viewport=%d,%d,%d,%d redrawn_at=%ld\n", view->getWidth(), view->getHeight(),
                        viewport[0], viewport[1], viewport[2], viewport[3], CCDesktopLoop::frameCount());
        }
        lastWidth = view->getWidth();
        lastHeight = view->getHeight();
        // Taken once: the path is cleared afterwards, so later visits on the same frame number do
        // nothing.
        if (!screenshotPath.empty() && CCDesktopLoop::frameCount() == screenshotFrame) {
            const testsupport::Image image = testsupport::capture();
            const testsupport::RGBA centre = testsupport::readPixel(image.width / 2, image.height / 2);
            std::string error;
            if (testsupport::writePng(screenshotPath, image, &error)) {
                std::printf("screenshot=%s centre_probe=%s\n", screenshotPath.c_str(), centre.str().c_str());
            } else {
                std::printf("screenshot_error=%s\n", error.c_str());
            }
            screenshotPath.clear();
        }
    }
};

// RGBA8888 pixels of one colour. The byte count is computed in size_t so w * h * 4 is not done in
// int. The texture is autoreleased, so it lives on only while something retains it, such as the
// sprite made from it.
CCTexture2D* solidTexture(int w, int h, ccColor4B colour)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
    auto* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, static_cast<unsigned int>(w),
                          static_cast<unsigned int>(h), CCSize(static_cast<float>(w), static_cast<float>(h)));
    texture->autorelease();
    return texture;
}

// Ten 16 x 24 cells, "0" to "9": digit n shows n + 1 bars, enough to tell counts apart.
CCTexture2D* digitsTexture()
{
    const int cellW = 16;
    const int cellH = 24;
    const int w = cellW * 10;
    // Every pixel starts fully transparent; the bars are opaque white.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * cellH * 4, 0);
    for (int digit = 0; digit < 10; ++digit) {
        for (int bar = 0; bar <= digit; ++bar) {
            // Bars sit on odd rows 1, 3, 5 and so on. Digit 9 has ten bars reaching row 19, inside
            // the 24-row cell. Each bar spans x 2 to 13 of its cell.
            const int y = 1 + bar * 2;
            for (int x = 2; x < cellW - 2; ++x) {
                unsigned char* p = &pixels[(static_cast<size_t>(y) * w + digit * cellW + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    auto* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, w, cellH,
                          CCSize(static_cast<float>(w), static_cast<float>(cellH)));
    texture->autorelease();
    return texture;
}

class DemoApp;

// The menu item's target (a menu handler belongs to a CCObject).
class ItemTarget : public CCObject {
public:
    DemoApp* app = nullptr;
    void fired(CCObject* sender);
};

// Holds Options by reference, so the Options passed in must outlive the application, as main's
// local does.
class DemoApp : public CCApplication {
public:
    DemoApp(const Options& options, std::string folder) : m_options(options), m_folder(std::move(folder))
    {
        m_target.app = this;
    }

    // Raw pointers to nodes the scene holds; main reads several of them again after the loop
    // returns.
    DemoField* field = nullptr;
    extension::CCEditBox* editBox = nullptr;
    DemoEditBoxLog editBoxLog;
    // Shared with the tick callback, which taps the box at this height.
    static constexpr float kEditBoxY = 300.0f;
    DemoMenu* menu = nullptr;
    TouchCounter* counter = nullptr;
    CCSprite* mover = nullptr;
    CCLabelAtlas* taps = nullptr;
    FrameProbe* probe = nullptr;
    int activations = 0;
    long backgroundAt = -1;
    long foregroundAt = -1;
    bool flushed = false;

    bool applicationDidFinishLaunching() override
    {
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(CCEGLView::sharedOpenGLView());
        // 640 x 960 design points are fitted inside the window. windowPointOf maps back through
        // the same scale and viewport.
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(640, 960, kResolutionFitInside);
        director->setAnimationInterval(1.0 / 60);
        director->setDisplayStats(true);

        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerGradient::create(ccc4(40, 60, 160, 255), ccc4(200, 90, 40, 255)));
        // Made with new, added, then released, so the scene's reference keeps it alive. The menu,
        // the tap label and the field follow the same order.
        counter = new TouchCounter();
        counter->init();
        counter->setTouchEnabled(true);
        scene->addChild(counter);
        counter->release();

        // White and grey 160-point squares as the normal and selected images. A tap on the item
        // calls ItemTarget::fired, which forwards to itemActivated.
        auto* item = new CCMenuItemSprite();
        item->initWithNormalSprite(CCSprite::createWithTexture(solidTexture(160, 160, ccc4(250, 250, 250, 255))),
                                   CCSprite::createWithTexture(solidTexture(160, 160, ccc4(180, 180, 180, 255))),
                                   nullptr, &m_target, menu_selector(ItemTarget::fired));
        item->autorelease();
        item->setPosition(CCPoint(320, 480));
        menu = new DemoMenu();
        menu->init();
        menu->setPosition(CCPointZero);
        menu->addChild(item);
        scene->addChild(menu);
        menu->release();

        mover = CCSprite::createWithTexture(solidTexture(64, 64, ccc4(60, 220, 90, 255)));
        mover->setPosition(CCPoint(120, 200));
        scene->addChild(mover);

        taps = new CCLabelAtlas();
        // Cells of 16 x 24 with '0' as the first character, matching digitsTexture.
        taps->initWithString("0", digitsTexture(), 16, 24, '0');
        taps->setPosition(CCPoint(20, 900));
        scene->addChild(taps);
        taps->release();

        CCLabelTTF* title = CCLabelTTF::create("引擎演示", "DroidSansFallback.ttf", 40);
        title->setPosition(CCPoint(320, 860));
        scene->addChild(title);
        // Checked because the bitmap font file is written at start-up and may be missing; the
        // scene goes on without that label.
        CCLabelBMFont* bitmap = CCLabelBMFont::create("ABCDE", "fonts/gen.fnt");
        if (bitmap != nullptr) {
            bitmap->setPosition(CCPoint(320, 790));
            scene->addChild(bitmap);
        }
        field = new DemoField();
        // As the factory does: an init with a placeholder would take it in as typed text.
        field->initWithPlaceHolder("", CCSizeZero, kCCTextAlignmentLeft, "DroidSansFallback.ttf", 40);
        field->setPlaceHolder("输入文字");
        field->setPosition(CCPoint(320, 680));
        scene->addChild(field);
        field->release();

        // Music loops from the start; a device-less run answers muted and goes on.
        audio::SimpleAudioEngine::sharedEngine()->playBackgroundMusic((m_folder + "scene.mp3").c_str(), true);

        probe = new FrameProbe();
        director->setNotificationNode(probe);
        probe->release();

        // Only the editbox scenario creates the box. main tests editBox for null to tell which
        // summary to print.
        if (m_options.scenario == "editbox") {
            // Drawn in its own colours: the white text over a dark field.
            auto* background = extension::CCScale9Sprite::createWithSpriteFrame(
                CCSpriteFrame::createWithTexture(solidTexture(30, 30, ccc4(40, 40, 40, 255)), CCRect(0, 0, 30, 30)),
                CCRect(10, 10, 10, 10));
            editBox = extension::CCEditBox::create(CCSize(300, 60), background);
            editBox->setPosition(CCPoint(320, kEditBoxY));
            editBox->setPlaceHolder("\xe8\xbe\x93\xe5\x85\xa5");
            editBox->setMaxLength(4);
            editBox->setDelegate(&editBoxLog);
            scene->addChild(editBox);
        }

        // Writes a setting at launch. applicationDidEnterBackground later records whether the
        // settings store file exists by then.
        CCUserDefault::sharedUserDefault()->setIntegerForKey("demo_launches", 1);
        // The text field takes the keyboard at launch only when something will be typed and the
        // edit box is not in play. In the editbox scenario, the tap on the box comes first.
        if ((m_options.typeGiven || !m_options.keys.empty()) && m_options.scenario != "editbox") {
            field->attachWithIME();
            CCEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
        }
        director->runWithScene(scene);
        return true;
    }

    // As the game does: no frames in the background.
    void applicationDidEnterBackground() override
    {
        // Notes the frame and whether the settings store exists on disk, then stops drawing and
        // pauses the music. The printed state is asked of the audio engine, not assumed.
        backgroundAt = CCDesktopLoop::frameCount();
        flushed = access(CCSettingsStore::storePath().c_str(), F_OK) == 0;
        CCDirector::sharedDirector()->stopAnimation();
        audio::SimpleAudioEngine* sae = audio::SimpleAudioEngine::sharedEngine();
        sae->pauseBackgroundMusic();
        printMusic(sae->isBackgroundMusicPlaying() ? "playing" : "paused");
    }
    void applicationWillEnterForeground() override
    {
        // Restarts drawing and resumes the music. A resume that leaves the music not playing
        // prints "stopped".
        foregroundAt = CCDesktopLoop::frameCount();
        CCDirector::sharedDirector()->startAnimation();
        audio::SimpleAudioEngine* sae = audio::SimpleAudioEngine::sharedEngine();
        sae->resumeBackgroundMusic();
        printMusic(sae->isBackgroundMusicPlaying() ? "playing" : "stopped");
    }
    // The loop returns to main, which prints the summary.
    void applicationExit() override {}

    void itemActivated()
    {
        ++activations;
        std::printf("activated=item_center\n");
        // The atlas has only digits, so the label shows activations modulo 10: the twelfth tap
        // shows 2.
        taps->setString(std::to_string(activations % 10).c_str());
        const unsigned int effect =
            audio::SimpleAudioEngine::sharedEngine()->playEffect((m_folder + "sound_effect_1.mp3").c_str());
        // " muted=1" is added when playEffect answers kCDMuted, as a run with no audio device
        // does.
        std::printf("effect=%u%s\n", effect, effect == kCDMuted ? " muted=1" : "");
        // Stopping first makes a repeated tap restart the eased move from wherever the sprite is.
        // x goes to 520 and y stays.
        mover->stopAllActions();
        mover->runAction(CCEaseBounceOut::create(CCMoveTo::create(0.6f, CCPoint(520, mover->getPositionY()))));
    }

private:
    static void printMusic(const char* state)
    {
        std::printf("music=%s frame=%ld\n", state, CCDesktopLoop::frameCount());
    }
    const Options& m_options;
    const std::string m_folder;
    ItemTarget m_target;
};

void ItemTarget::fired(CCObject*)
{
    app->itemActivated();
}

// CPU time of the calling thread only; the benchmark samples it once per frame.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double v : values) {
        sum += v;
    }
    // An empty list gives 0 rather than dividing by zero.
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// Nearest-rank 99th percentile on a sorted copy: index ceil(n * 0.99) - 1, kept within the list.
// For n = 10, ceil(9.9) = 10 gives index 9, the largest value. For n = 1 it gives index 0.
double percentile99(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(std::ceil(values.size() * 0.99)) - 1)];
}

// CPU time of the whole process, all threads, used for the idle measurement while drawing is
// stopped.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

// In sanitizer builds: what the system's libraries keep until exit (the session bus SDL asks,
// the X client, Mesa's driver) is dropped by library name only.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libSDL2\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libglapi.so\n";
}

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(stderr);
        return kExitUsage;
    }

    // Settings go to a folder of this run, not the user's.
    char folder[] = "/tmp/engine_demo.XXXXXX";
    // mkdtemp replaces the X's in place, so folder then names the directory it created.
    if (mkdtemp(folder) == nullptr) {
        std::perror("engine_demo: mkdtemp");
        return 1;
    }
    // The trailing slash lets file names be appended directly, as DemoApp does with m_folder +
    // "scene.mp3".
    const std::string writable = std::string(folder) + "/";
    CCFileUtilsLinux::setWritableFolder(writable);
    // The folder is also the resource root: the packaged fonts linked in, the bitmap fonts and
    // the sounds generated.
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const char* name : {"DroidSansFallback.ttf", "DejaVuSans.ttf"}) {
            // Failures land in ec and are ignored; a font that cannot be linked does not stop the
            // run.
            fs::create_symlink(fs::path(PROJECT_PACKAGED_RESOURCES_DIR) / name, fs::path(writable) / name, ec);
        }
        std::string error;
        if (!testsupport::writeFontFixtures(writable, &error)) {
            std::fprintf(stderr, "engine_demo: bitmap fonts not written: %s\n", error.c_str());
        }
        if (testsupport::writeAudioFixtures(writable).empty()) {
            std::fprintf(stderr, "engine_demo: sounds not written\n");
        }
        // Set after the fixtures are written, so the bitmap fonts and sounds are found under this
        // folder.
        CCFileUtilsLinux::setResourceRoot(writable);
    }

    CCWindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.title = "engine_demo";
    // The window is made before the application. The renderer string and the drawable size printed
    // next come from it.
    CCEGLView* view = CCEGLView::createSharedWindowView(windowOptions);
    std::printf("gl_renderer=%s\n", reinterpret_cast<const char*>(::glGetString(GL_RENDERER)));
    std::printf("drawable=%dx%d scale=%g\n", view->getWidth(), view->getHeight(), view->getContentScaleFactor());

    DemoApp app(options, writable);
    // All --type values, split as SDL would split them, in the order given. Each piece becomes one
    // text event.
    std::vector<std::string> pieces;
    for (const std::string& typed : options.types) {
        for (std::string& piece : textPieces(typed)) {
            pieces.push_back(std::move(piece));
        }
    }
    // The edit box takes its tap first; the typing follows once its keyboard is open.
    const long typeFrame = options.scenario == "editbox" ? 10 : 5;
    const long lastFrame = options.frames;
    // In a benchmark, 120 frame ticks pass after drawing stops, to measure CPU use while idle.
    // Otherwise the run quits at the last frame.
    const long stoppedFrames = options.bench ? 120 : 0;
    std::vector<double> frameTimes;
    std::vector<double> frameCpuMs;
    std::vector<double> swapMs;
    double lastThreadCpu = -1.0;
    double stoppedCpuStart = 0.0;
    double stoppedWallStart = 0.0;
    double stoppedCpu = 0.0;
    double stoppedWall = 0.0;
    // Keyboard-lift scenario: where the touches go (outside the menu item).
    const int sx = 100;
    const int sy = 100;
    std::string lift = "none";
    int cancelledBefore = 0;
    auto seen = std::make_shared<long>(-1);

    // The callback can run more than once in a frame; comparing with the last frame seen runs its
    // body once per frame number. The other locals are captured by reference and outlive app.run.
    CCApplication::addTickCallback([&, seen] {
        const long frame = CCDesktopLoop::frameCount();
        if (frame == *seen) {
            return;
        }
        *seen = frame;
        // Music is refilled as the frames go.
        audio::SimpleAudioEngine::update();
        // Frame times are recorded only up to the last drawn frame.
        if (options.bench && frame <= lastFrame) {
            frameTimes.push_back(CCDesktopLoop::now());
            // The main thread's CPU since the last frame, and the swap's wall time within it.
            const double cpu = threadCpuSeconds();
            // The first recorded frame only sets the baseline, so the CPU and swap lists hold one
            // value fewer than frameTimes.
            if (lastThreadCpu >= 0.0) {
                frameCpuMs.push_back((cpu - lastThreadCpu) * 1000.0);
                swapMs.push_back(view->getLastSwapSeconds() * 1000.0);
            }
            lastThreadCpu = cpu;
        }
        // Press and release are queued back to back as one click.
        if (frame == 5) {
            if (options.tapGiven) {
                pushButton(true, options.tapX, options.tapY);
                pushButton(false, options.tapX, options.tapY);
            }
            if (app.editBox != nullptr) {
                int x = 0;
                int y = 0;
                windowPointOf(CCPoint(320, DemoApp::kEditBoxY), x, y);
                pushButton(true, x, y);
                pushButton(false, x, y);
            }
        }
        if (frame == typeFrame) {
            for (const std::string& piece : pieces) {
                SDL_Event event{};
                event.type = SDL_TEXTINPUT;
                event.text.windowID = windowId();
                // A piece is at most 31 bytes and the event was zeroed, so the text buffer keeps
                // its terminator.
                std::memcpy(event.text.text, piece.data(), piece.size());
                push(event);
            }
            // Keys are queued after the text, so a backspace acts on characters typed in the same
            // frame.
            for (SDL_Keycode key : options.keys) {
                SDL_Event event{};
                event.type = SDL_KEYDOWN;
                event.key.windowID = windowId();
                event.key.state = SDL_PRESSED;
                event.key.keysym.sym = key;
                push(event);
            }
        }
        // A press at frame 3, the keyboard opened at 6, and the finger lifted at 9 while it is up.
        // Frame 12 calls the lift "cancel" if the cancelled count rose, "end" if any touch ended,
        // else "none". It then closes the keyboard and clears the counts, so the six taps at
        // frames 15, 17, 19, 21, 23 and 25 are counted alone.
        if (options.scenario == "keyboard-lift") {
            if (frame == 3) {
                pushButton(true, sx, sy);
            } else if (frame == 6) {
                app.field->attachWithIME();
                CCEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
            } else if (frame == 9) {
                cancelledBefore = app.counter->cancelled;
                pushButton(false, sx, sy);
            } else if (frame == 12) {
                lift = app.counter->cancelled > cancelledBefore ? "cancel" : (app.counter->ended > 0 ? "end" : "none");
                CCEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
                app.counter->began = app.counter->ended = 0;
            } else if (frame >= 15 && frame < 27 && (frame - 15) % 2 == 0) {
                pushButton(true, sx, sy);
                pushButton(false, sx, sy);
            }
        }
        if (frame == options.minimiseAt) {
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        }
        if (frame == options.restoreAt) {
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        }
        if (frame == options.resizeAt) {
            SDL_SetWindowSize(view->getWindow(), options.resizeW, options.resizeH);
            // The server answers asynchronously: wait (bounded) for its notice, so the resize is
            // handled before the next frame.
            for (int i = 0; i < 200 && SDL_HasEvent(SDL_WINDOWEVENT) == SDL_FALSE; ++i) {
                SDL_PumpEvents();
                SDL_Delay(1);
            }
        }
        // Scheduled one frame ahead so that the probe captures during the last frame's own draw,
        // before its swap.
        if (frame == lastFrame - 1 && !options.screenshot.empty()) {
            app.probe->screenshotPath = options.screenshot;
            app.probe->screenshotFrame = lastFrame;
        }
        // Drawing stops after the last measured frame. The loop keeps ticking, which the
        // stopped-CPU figures rely on.
        if (options.bench && frame == lastFrame) {
            CCDirector::sharedDirector()->stopAnimation();
            stoppedCpuStart = cpuSeconds();
            stoppedWallStart = CCDesktopLoop::now();
        }
        // With lastFrame 0 (no --frames) this never fires, and the run ends when the window is
        // closed.
        if (lastFrame > 0 && frame == lastFrame + stoppedFrames) {
            if (options.bench) {
                stoppedCpu = cpuSeconds() - stoppedCpuStart;
                stoppedWall = CCDesktopLoop::now() - stoppedWallStart;
            }
            SDL_Event event{};
            event.type = SDL_QUIT;
            push(event);
        }
    });

    const double start = CCDesktopLoop::now();
    app.run();
    const double elapsed = CCDesktopLoop::now() - start;

    // Clamped because the loop counts on past the last frame, through the stopped benchmark ticks
    // and the tick that delivers the quit.
    std::printf("frames=%ld\n",
                lastFrame > 0 ? std::min(CCDesktopLoop::frameCount(), lastFrame) : CCDesktopLoop::frameCount());
    std::printf("elapsed_ms=%.0f\n", elapsed * 1000.0);
    std::printf("drawn=%u\n", CCDirector::sharedDirector()->getTotalFrames());
    if (options.tapGiven && app.menu->touched) {
        std::printf("location=%.3f,%.3f\n", app.menu->lastLocation.x, app.menu->lastLocation.y);
    }
    if (options.scenario == "keyboard-lift") {
        // Five fingers at once: as many as the view has free slots get through.
        int ids[5] = {1001, 1002, 1003, 1004, 1005};
        float xs[5] = {10, 20, 30, 40, 50};
        float ys[5] = {10, 10, 10, 10, 10};
        // The began set's size is what got through. Cancelling the same five ids afterwards
        // releases those slots before the summary.
        view->handleTouchesBegin(5, ids, xs, ys);
        const int freeSlots = app.counter->lastBeganSet;
        view->handleTouchesCancel(5, ids, xs, ys);
        std::printf("lift=%s free_slots=%d taps_delivered=%d\n", lift.c_str(), freeSlots, app.counter->ended);
    }
    if (options.minimiseAt > 0 || options.restoreAt > 0) {
        std::printf("background_at=%ld foreground_at=%ld settings_flushed=%d\n", app.backgroundAt, app.foregroundAt,
                    app.flushed ? 1 : 0);
    }
    // More than two times are needed to give at least two deltas.
    if (options.bench && frameTimes.size() > 2) {
        std::vector<double> deltas;
        for (size_t i = 1; i < frameTimes.size(); ++i) {
            deltas.push_back((frameTimes[i] - frameTimes[i - 1]) * 1000.0);
        }
        std::printf("frame_mean_ms=%.3f frame_p99_ms=%.3f\n", mean(deltas), percentile99(deltas));
        // Where a frame's time goes: the main thread's CPU (ours and the driver's) and the swap's
        // wall time (on a virtual X server, the software copy to the screen).
        std::printf("frame_cpu_mean_ms=%.3f frame_cpu_p99_ms=%.3f swap_mean_ms=%.3f swap_p99_ms=%.3f\n",
                    mean(frameCpuMs), percentile99(frameCpuMs), mean(swapMs), percentile99(swapMs));
        // CPU seconds over wall seconds while stopped: 0.02 s of CPU over 2 s prints 1.00. It
        // prints 0 when no stopped period was measured.
        std::printf("stopped_cpu_percent=%.2f\n", stoppedWall > 0 ? stoppedCpu / stoppedWall * 100.0 : 0.0);
    }
    if (app.editBox != nullptr) {
        std::printf("editbox_text=%s editbox_events=%s\n", escaped(app.editBox->getText()).c_str(),
                    app.editBoxLog.events.c_str());
    } else if (options.typeGiven || !options.keys.empty()) {
        const std::string text = app.field->getString();
        // Uses the field's own character count, which can be compared with the chars= values
        // printText took from utf8Chars.
        std::printf("textfield text=%s chars=%d\n", escaped(text).c_str(), app.field->getCharCount());
    }
    std::fflush(stdout);

    // The audio engine ends before the folder holding its sounds is removed; remove_all failures
    // are ignored.
    audio::SimpleAudioEngine::end();
    // The settings, fonts and sounds of this run go with its folder.
    CCUserDefault::purgeSharedUserDefault();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
