// ui_probe: a headless look into the controls and the timeline player for people and acceptance
// checks. Each scene prints key=value lines and may write a PNG of its frame.
#include "Headless.h"
#include "Pixels.h"
#include "Scale9Fixtures.h"
#include "TimelineModel.h"
#include "ToolNumbers.h"
#include "TouchInjector.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCBFileLoader.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCBFactory.h"
#include "ListFixtures.h"
#include "widgets.h"
#include "ProbeNodes.h"
#include "ReplayScene.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "TableGridView.h"
#include "cocoa/CCAutoreleasePool.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Exit status for bad arguments, kept apart from 1, which means a run failed.
constexpr int kExitUsage = 2;
constexpr float kFrame = 1.0f / 60.0f;

// One option bag shared by every scene; each scene reads only its own fields.
struct Options {
    int width = 100;
    int height = 50;
    bool rotated = false;
    std::string png;
    std::vector<std::string> inputs; // button: tap, press, drag-out, release, in order
    // -1 means the scene's own default: button 10, timeline 195, layout 0, scroll 60.
    long frames = -1;
    std::string target;         // layout: the compiled file; page: the page number
    std::vector<CCPoint> drags; // scroll: finger moves, each from the finger's last place
    std::vector<float> heights; // table: cell heights
    float viewLength = 100;     // table: view height
    long tapCell = -1;          // table: the cell to tap
    long columns = 5;           // grid
    long rows = 4;
    CCSize cell = CCSize(100, 120);
    CCSize view = CCSize(500, 300);
    // -1 means no hold. holdFrames is how long a held cell stays pressed.
    long holdCell = -1;
    long holdFrames = 40;
    std::vector<std::string> typed; // editbox: text pieces, in order
    long maxLength = 4;             // editbox: -1 unlimited
    bool pressReturn = false;       // editbox
    long boxY = 600;                // editbox: the box's centre
    long keyboardHeight = 0;        // editbox: a keyboard of this height at the bottom
    std::string text;               // editbox: the text set before the tap
};

void usage(FILE* to)
{
    std::fprintf(to, "usage: ui_probe <scene> [options]\n"
                     "scenes:\n"
                     "  scale9    a nine-slice sprite of the 30 x 30 fixture: corner colours, part geometry, draws\n"
                     "            --size WxH (100x50)  --rotated (the frame stored turned in its sheet)  --png FILE\n"
                     "  button    a 100 x 40 push button at (320, 480) under scripted touches, then --frames N (10)\n"
                     "            --tap  --press  --drag-out  --release  --png FILE\n"
                     "  timeline  a timeline built in code, chained to itself, run --frames N (195) of 1/60 s\n"
                     "  layout FILE  reads a compiled layout with the probe classes (a root class named after the\n"
                     "            file reads as a probe layer): tree, members, selectors, onNodeLoaded order,\n"
                     "            then --frames N (0) of its auto-play timeline\n"
                     "  page ID   builds page ID through the page factory\n"
                     "  scroll    a 200 x 200 scroll view over 400 x 600 content; --drag DX,DY (repeatable) moves\n"
                     "            the finger from where it is; prints touch_moved and the offset before the release\n"
                     "  table     a list, fill order 0: --heights H,H,... (40,60,80) --view H (100) [--tap-cell N]\n"
                     "  grid      a grid, fill order 0: --cols X (5) --rows Y (4) --cell WxH (100x120)\n"
                     "            --view WxH (500x300) [--hold-cell N --hold-frames F (40)]\n"
                     "  replay    replays battle records (a push in text format) on the virtual clock: lines (tags\n"
                     "            removed, or --markup), the end, fighters at the end; --record FILE --res DIR (the\n"
                     "            packaged client) --seconds N (10) --png-at T FILE (hit numbers, bars, banner)\n"
                     "  editbox   a 200 x 40 edit box at (320, --box-y Y (600)) tapped open, then --type TEXT\n"
                     "            (repeatable, one text event each) and --return; --max N (4, -1 unlimited)\n"
                     "            --text TEXT (set first) --keyboard H (a keyboard H points high)  --png FILE\n"
                     "  fixtures --out DIR  writes the widget sheet, the widget layouts and the fonts into DIR\n"
                     "  widget NAME --res DIR  the game's widgets on a fixtures folder, in virtual seconds:\n"
                     "            box [--flags N (3)] [--tap close|ok|cancel|ignore]; toast [--text T] [--seconds S];\n"
                     "            overlay [--answer-after S (0.5)]; floating [--lines N (3)];\n"
                     "            sound --script play0,play1,stop,on,effectN,...\n");
}

// Decimal "r,g,b", e.g. "255,0,0".
std::string rgb(const RGBA& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Magnitudes under 1e-4 print as 0, so -0.00003 prints as "0" rather than a tiny or negative
// value.
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(std::fabs(value) < 1e-4f ? 0.0f : value));
    return text;
}

// One frame of the scheduler, then the autorelease pool, as the frame loop does.
void pumpFrames(long frames)
{
    for (long i = 0; i < frames; ++i) {
        CCDirector::sharedDirector()->getScheduler()->update(kFrame);
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// A fresh resource folder with the nine-slice fixtures and the packaged fonts; removed on exit.
class ProbeResources {
public:
    bool make()
    {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array and not a
        // literal pointer.
        char pattern[] = "/tmp/ui_probe.XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::fprintf(stderr, "ui_probe: cannot make a temporary folder\n");
            return false;
        }
        // m_dir is set only after the folder exists, so the destructor removes only a folder this
        // object made.
        m_dir = pattern;
        std::error_code ec;
        fs::create_directories(m_dir + "/res", ec);
        fs::create_directories(m_dir + "/data", ec);
        // The copy results are not checked here. A missing file surfaces later, when a scene loads
        // it.
        for (const char* font : {"DroidSansFallback.ttf", "DejaVuSans.ttf", "ui-bird.ccbi"}) {
            fs::copy_file(fs::path(PROJECT_PACKAGED_RESOURCES_DIR) / font, fs::path(m_dir) / "res" / font, ec);
        }
        std::string error;
        if (!writeScale9Fixtures(m_dir + "/res", &error)) {
            std::fprintf(stderr, "ui_probe: %s\n", error.c_str());
            return false;
        }
        CCFileUtilsLinux::setResourceRoot(m_dir + "/res/");
        CCFileUtilsLinux::setWritableFolder(m_dir + "/data/");
        // The shared file utils are dropped, so the next use is built with the new resource root
        // and writable folder.
        CCFileUtils::purgeFileUtils();
        return true;
    }
    // Removes the whole temporary tree; errors are ignored.
    ~ProbeResources()
    {
        if (!m_dir.empty()) {
            std::error_code ec;
            fs::remove_all(m_dir, ec);
        }
    }

private:
    std::string m_dir;
};

// A fresh 640 x 960 director with the 2D projection, so that points are pixels.
CCDirector* stage()
{
    // A fresh view for each stage, with the 2D projection, so scene points map onto the 640 x 960
    // frame's pixels.
    CCEGLView* view = freshView(640, 960);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    director->setProjection(kCCDirectorProjection2D);
    return director;
}

// end followed by mainLoop carries out the stop. The frame and texture caches are purged so the
// next stage loads everything anew.
void unstage()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->end();
    director->mainLoop();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
}

// An empty path means no PNG and counts as success. A write failure prints the error and returns
// false.
bool savePng(const std::string& path)
{
    if (path.empty()) {
        return true;
    }
    std::string error;
    if (!writePng(path, capture(), &error)) {
        std::fprintf(stderr, "ui_probe: %s\n", error.c_str());
        return false;
    }
    std::printf("png=%s\n", path.c_str());
    return true;
}

// ---------------------------------------------------------------------------------------------

int sceneScale9(const Options& o)
{
    // Loads the fixture sheet; --rotated picks the frame stored turned in the sheet.
    CCDirector* director = stage();
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("nine_sheet.plist");
    CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(o.rotated ? "nine_rot.png" : "nine.png");
    // A missing frame still tears the stage down before returning 1.
    if (sprite == nullptr) {
        std::fprintf(stderr, "ui_probe: the nine-slice frame did not load\n");
        unstage();
        return 1;
    }
    const CCPoint origin(20, 20);
    // A zero anchor at 20,20 makes the sprite cover 20..20+width by 20..20+height.
    sprite->setAnchorPoint(CCPointZero);
    sprite->setPosition(origin);
    sprite->setPreferredSize(CCSize(static_cast<float>(o.width), static_cast<float>(o.height)));
    CCScene* scene = CCScene::create();
    scene->addChild(sprite);
    director->runWithScene(scene);
    director->drawScene();
    director->drawScene();

    // The middle of each corner block, in frame pixels (y up).
    const int left = static_cast<int>(origin.x) + 5;
    // Each probe sits 5 pixels in from an edge. For 100x50: left 25, right 115, bottom 25, top 65.
    const int right = static_cast<int>(origin.x) + o.width - 5;
    const int bottom = static_cast<int>(origin.y) + 5;
    const int top = static_cast<int>(origin.y) + o.height - 5;
    std::printf("top_left=%s top_right=%s bottom_left=%s bottom_right=%s\n", rgb(readPixel(left, top)).c_str(),
                rgb(readPixel(right, top)).c_str(), rgb(readPixel(left, bottom)).c_str(),
                rgb(readPixel(right, bottom)).c_str());

    // Reports how the centre part is scaled and where the top edge and top-right corner are
    // placed.
    CCSprite* centre = sprite->getPart(kScale9PartCentre);
    CCSprite* topEdge = sprite->getPart(kScale9PartTop);
    CCSprite* topRight = sprite->getPart(kScale9PartTopRight);
    std::printf("centre_scale=%s,%s top=%s,%s top_right=%s,%s\n", number(centre->getScaleX()).c_str(),
                number(centre->getScaleY()).c_str(), number(topEdge->getPosition().x).c_str(),
                number(topEdge->getPosition().y).c_str(), number(topRight->getPosition().x).c_str(),
                number(topRight->getPosition().y).c_str());

    // The draw counter is zeroed and only this sprite is visited, so draws= counts the nine-slice
    // alone.
    g_uNumberOfDraws = 0;
    sprite->visit();
    std::printf("draws=%lu\n", g_uNumberOfDraws);
    const bool saved = savePng(o.png);
    unstage();
    return saved ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------

class EventRecorder : public CCObject {
public:
    // Appends each event number, comma-separated, in the order the button sends them.
    void onEvent(CCObject*, CCControlEvent event) { events += (events.empty() ? "" : ",") + std::to_string(event); }
    std::string events;
};

int sceneButton(const Options& o)
{
    CCDirector* director = stage();
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("nine_sheet.plist");
    CCScene* scene = CCScene::create();
    CCControlButton* button = CCControlButton::create(CCScale9Sprite::createWithSpriteFrameName("nine.png"));
    button->setTitleForState(CCString::create("OK"), CONTROL_STATE_NORMAL);
    button->setPreferredSize(CCSize(100, 40));
    button->setPosition(CCPoint(320, 480));
    // The recorder is made with new and released at the end, after the stage is torn down.
    auto* recorder = new EventRecorder();
    button->addTargetWithActionForControlEvents(recorder, cccontrol_selector(EventRecorder::onEvent), 511);
    scene->addChild(button);
    director->runWithScene(scene);
    director->drawScene();

    // Inside is the button's centre. Outside is 180 points to the right, past the half width of 50
    // of a 100-wide button.
    const CCPoint inside(320, 480);
    const CCPoint outside(500, 480);
    CCPoint finger = inside;
    // Inputs run in the given order. tap is a begin and end at the centre; the other inputs move
    // the finger, so release ends wherever the finger last was.
    for (const std::string& input : o.inputs) {
        if (input == "tap") {
            TouchInjector::begin(0, inside.x, inside.y);
            TouchInjector::end(0, inside.x, inside.y);
        } else if (input == "press") {
            finger = inside;
            TouchInjector::begin(0, finger.x, finger.y);
        } else if (input == "drag-out") {
            finger = outside;
            TouchInjector::move(0, finger.x, finger.y);
        } else if (input == "release") {
            TouchInjector::end(0, finger.x, finger.y);
        }
    }
    // Frames run after the touches so the button's scale and state can settle.
    pumpFrames(o.frames < 0 ? 10 : o.frames);
    director->drawScene();

    char scale[32];
    std::snprintf(scale, sizeof(scale), "%.2f", static_cast<double>(button->getScale()));
    const std::string events = recorder->events.empty() ? "none" : recorder->events;
    std::printf("events=%s state=%u\n", events.c_str(), button->getState());
    std::printf("scale=%s state=%u\n", scale, button->getState());
    std::printf("events=%s scale=%s\n", events.c_str(), scale);
    const bool saved = savePng(o.png);
    // Touch 0 is cancelled at the finger's last place before teardown, so a press with no release
    // does not outlive the scene.
    TouchInjector::cancel(0, finger.x, finger.y);
    unstage();
    recorder->release();
    return saved ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------

// The layout root: resolves the timeline's callback and counts it.
class ProbeRoot : public CCNode, public CCBSelectorResolver {
public:
    // Made with new, initialised and autoreleased; the scene keeps it alive once it is added.
    static ProbeRoot* create()
    {
        auto* root = new ProbeRoot();
        root->init();
        root->autorelease();
        return root;
    }
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(CCObject*, const char*) override { return nullptr; }
    SEL_CCControlHandler onResolveCCBCCControlSelector(CCObject*, const char*) override { return nullptr; }
    // Only "onTick" resolves; any other callback name gets nullptr.
    SEL_CallFuncN onResolveCCBCCCallFuncSelector(CCObject*, const char* name) override
    {
        return std::string(name) == "onTick" ? callfuncN_selector(ProbeRoot::onTick) : nullptr;
    }
    void onTick(CCNode*) { ++callbacks; }
    int callbacks = 0;
};

class CompletionCounter : public CCObject, public CCBAnimationManagerDelegate {
public:
    // Counts every completion the manager reports, whatever the sequence name.
    void onSequenceCompleted(const char*) override { ++completed; }
    int completed = 0;
};

int sceneTimeline(const Options& o)
{
    CCDirector* director = stage();
    CCScene* scene = CCScene::create();
    ProbeRoot* root = ProbeRoot::create();
    root->setContentSize(CCSize(640, 960));
    CCNode* mover = CCNode::create();
    root->addChild(mover);
    scene->addChild(root);
    director->runWithScene(scene);
    director->drawScene();

    auto* manager = new CCBAnimationManager();
    manager->setRootNode(root);
    manager->setRootContainerSize(CCSize(640, 960));
    auto* counter = new CompletionCounter();
    manager->setDelegate(counter);
    // The mover's base position is 0,0 before any keyframe applies.
    manager->setBaseValue(baseTriple(0, 0, 0), mover, "position");
    CCBSequence* seq = addSequence(manager, 0, "loop", 1.0f, 0);
    // A keyframe at 0.5 s calls onTick, which ProbeRoot resolves and counts as callbacks=.
    seq->setCallbackChannel(channel({callbackKeyframe(0.5f, "onTick", 1)}));
    // Moves the mover from 0,0 at 0 s to 100,0 at 1 s, so x= shows how far into the sequence the
    // run stopped.
    animate(
        manager, mover, 0,
        {property("position", kCCBPropTypePosition, {keyframe(0, pairValue(0, 0)), keyframe(1, pairValue(100, 0))})});

    manager->runAnimationsForSequenceNamed("loop");
    // The default of 195 frames is 3.25 s of virtual time.
    pumpFrames(o.frames < 0 ? 195 : o.frames);
    std::printf("completed=%d callbacks=%d\n", counter->completed, root->callbacks);
    std::printf("x=%s running=%s\n", number(mover->getPosition().x).c_str(),
                manager->getRunningSequence() != nullptr ? manager->getRunningSequence()->getName() : "none");

    // The pending completion holds the manager until the root is cleaned.
    root->cleanup();
    // The manager and counter were made with new and are released only after the root is cleaned
    // up.
    manager->release();
    counter->release();
    unstage();
    return 0;
}

std::string point(const CCPoint& p)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f,%.1f", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// Probe bindings are named with their probe name, and ProbeLayer is told apart inside them.
// CCBFile and CCLayer are checked before the CCNode fallback, so the more specific type is the one
// printed.
std::string className(CCNode* node)
{
    if (auto* probe = dynamic_cast<ProbeBinding*>(node)) {
        return std::string(dynamic_cast<ProbeLayer*>(node) != nullptr ? "ProbeLayer" : "ProbeNode") + "(" +
               probe->probeName() + ")";
    }
    if (dynamic_cast<CCBFile*>(node) != nullptr) {
        return "CCBFile";
    }
    if (dynamic_cast<CCLayer*>(node) != nullptr) {
        return "CCLayer";
    }
    return "CCNode";
}

// Prints the nodes parents first, indented two spaces per level through %*s with an empty string.
// manager=yes when the node's user object is an animation manager.
void printTree(CCNode* node, int depth)
{
    const CCSize size = node->getContentSize();
    std::printf("%*snode %s tag=%d pos=%s size=%s manager=%s\n", depth * 2, "", className(node).c_str(), node->getTag(),
                point(node->getPosition()).c_str(), point(CCPoint(size.width, size.height)).c_str(),
                dynamic_cast<CCBAnimationManager*>(node->getUserObject()) != nullptr ? "yes" : "no");
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        printTree(static_cast<CCNode*>(child), depth + 1);
    }
}

class CompletionNames : public CCObject, public CCBAnimationManagerDelegate {
public:
    // Keeps the sequence names in the order their completions arrive.
    void onSequenceCompleted(const char* name) override { names.push_back(name); }
    std::vector<std::string> names;
};

int sceneLayout(const Options& o)
{
    // A missing file is a usage error and returns before any stage exists.
    if (o.target.empty()) {
        std::fprintf(stderr, "ui_probe: layout wants a compiled layout file\n");
        return kExitUsage;
    }
    // Embedded layouts are found next to the file.
    const fs::path file = fs::absolute(o.target);
    // The search path gets a trailing slash and is added before the read, which then names only
    // the file.
    CCFileUtils::sharedFileUtils()->addSearchPath((file.parent_path().string() + "/").c_str());
    CCDirector* director = stage();
    CCScene* scene = CCScene::create();
    director->runWithScene(scene);

    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    registerProbeLoaders(library);
    // A page's layout roots in a class named after the file: it reads as a probe layer.
    registerProbeLayerAs(library, file.stem().string());
    // Clearing first means the events seen below come from this read alone.
    probeEvents().clear();
    auto* reader = new CCBReader(library, nullptr, nullptr, nullptr);
    CCNode* root = reader->readNodeGraphFromFile(file.filename().string().c_str(), nullptr);
    // A failed read is still exit 0; result=null is the reported outcome.
    if (root == nullptr) {
        std::printf("result=null\n");
        reader->release();
        unstage();
        return 0;
    }
    auto* completions = new CompletionNames();
    // The delegate is set after the read and before any frame, so it sees the auto-play timeline's
    // completions.
    reader->getAnimationManager()->setDelegate(completions);
    scene->addChild(root);
    printTree(root, 0);

    std::string loaded;
    CCNode* box = nullptr;
    // Events are walked in recorded order. The member named m_pBox is kept so its position can be
    // printed before and after the frames.
    for (const ProbeEvent& e : probeEvents()) {
        if (e.kind == "member") {
            auto* owner = dynamic_cast<ProbeBinding*>(e.target);
            // The member line names its owner as "root", as the owner's probe name, or as "?" for
            // an owner that is not a probe binding.
            const std::string label = e.target == root ? "root" : owner != nullptr ? owner->probeName() : "?";
            std::printf("member=%s:%s\n", label.c_str(), e.name.c_str());
            if (e.name == "m_pBox") {
                box = e.node;
            }
        } else if (e.kind == "menu" || e.kind == "control" || e.kind == "callfunc") {
            std::printf("selector=%s:%s\n", e.kind.c_str(), e.name.c_str());
        } else if (e.kind == "custom") {
            std::printf("custom=%s=%s\n", e.name.c_str(), e.value.c_str());
        } else if (e.kind == "loaded") {
            // loaded= lists the names in the order onNodeLoaded ran.
            loaded += (loaded.empty() ? "" : ",") + e.name;
        }
    }
    std::printf("loaded=%s\n", loaded.c_str());
    if (box != nullptr) {
        std::printf("m_pBox=%s\n", point(box->getPosition()).c_str());
    }

    // Only events from after this point, that is from the draw and the frames, are scanned for
    // callbacks.
    const size_t before = probeEvents().size();
    director->drawScene();
    pumpFrames(o.frames < 0 ? 0 : o.frames);
    for (size_t i = before; i < probeEvents().size(); i++) {
        if (probeEvents()[i].kind == "callback") {
            std::printf("callback=%s\n", probeEvents()[i].name.c_str());
        }
    }
    for (const std::string& name : completions->names) {
        std::printf("completed=%s\n", name.c_str());
    }
    if (box != nullptr) {
        std::printf("m_pBox=%s\n", point(box->getPosition()).c_str());
    }
    // The root is cleaned up, then the delegate is cleared before its object is released, and the
    // reader is released last.
    root->cleanup();
    reader->getAnimationManager()->setDelegate(nullptr);
    completions->release();
    reader->release();
    unstage();
    return 0;
}

int scenePage(const Options& o)
{
    long id = 0;
    // The page number must be an integer within plus or minus one million; it is passed to the
    // factory as a CCB_ID.
    if (!toolargs::parseLong(o.target, -1000000, 1000000, id)) {
        std::fprintf(stderr, "ui_probe: page wants a page number\n");
        return kExitUsage;
    }
    stage();
    CCNode* node = CCCBFactory::getInstance()->createCCB(static_cast<CCB_ID>(id), nullptr, nullptr);
    if (node == nullptr) {
        std::printf("result=null\n");
    } else {
        // delegate=yes when the built node is a CCCBDelegate.
        auto* page = dynamic_cast<CCCBDelegate*>(node);
        std::printf("class=%s delegate=%s manager=%s\n", className(node).c_str(), page != nullptr ? "yes" : "no",
                    dynamic_cast<CCBAnimationManager*>(node->getUserObject()) != nullptr ? "yes" : "no");
    }
    unstage();
    return 0;
}

// ---------------------------------------------------------------------------------------------

std::string offsetText(const CCPoint& p)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f,%.1f", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

int sceneScroll(const Options& o)
{
    CCDirector* director = stage();
    CCScene* scene = CCScene::create();
    // A 200 x 200 view at 100,100 scrolls over 400 x 600 content.
    CCScrollView* view = CCScrollView::create(CCSize(200, 200));
    view->setPosition(CCPoint(100, 100));
    view->setContentSize(CCSize(400, 600));
    scene->addChild(view);
    director->runWithScene(scene);
    director->drawScene();

    // The finger starts at 200,200, the view's centre.
    CCPoint finger(200, 200);
    TouchInjector::begin(0, finger.x, finger.y);
    // Drags add up: --drag 0,50 --drag 0,50 puts the finger at 200,300.
    for (const CCPoint& d : o.drags) {
        finger = CCPoint(finger.x + d.x, finger.y + d.y);
        TouchInjector::move(0, finger.x, finger.y);
    }
    // The offset is read while the finger is still down; the settled offset is read after release
    // and the frames.
    std::printf("touch_moved=%d offset=%s\n", view->isTouchMoved() ? 1 : 0,
                offsetText(view->getContentOffset()).c_str());
    TouchInjector::end(0, finger.x, finger.y);
    pumpFrames(o.frames < 0 ? 60 : o.frames);
    std::printf("settled offset=%s\n", offsetText(view->getContentOffset()).c_str());
    const bool saved = savePng(o.png);
    unstage();
    return saved ? 0 : 1;
}

int sceneTable(const Options& o)
{
    CCDirector* director = stage();
    // The source lives on the stack and the table keeps only its address, so the stage is torn
    // down before this function returns.
    RecordingTableSource source(o.heights.empty() ? std::vector<float>{40, 60, 80} : o.heights);
    CCScene* scene = CCScene::create();
    CCTableView* table = CCTableView::create(&source, CCSize(100, o.viewLength));
    table->setPosition(CCPoint(100, 100));
    // Top-down fill order, so cell 0 is at the top.
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setDelegate(&source);
    table->reloadData();
    scene->addChild(table);
    director->runWithScene(scene);
    director->drawScene();
    std::printf("content_height=%s offset=%s visible=%s\n",
                number(table->getContainer()->getContentSize().height).c_str(),
                offsetText(table->getContentOffset()).c_str(), RecordingTableSource::visible(table).c_str());
    if (o.tapCell >= 0) {
        // cellAtIndex returns null for a cell that is not on screen, which is reported rather than
        // tapped.
        CCTableViewCell* cell = table->cellAtIndex(static_cast<unsigned int>(o.tapCell));
        if (cell == nullptr) {
            std::printf("events=none (cell %ld is not on screen)\n", o.tapCell);
        } else {
            // The tap lands at the cell's centre, converted to world space.
            const CCPoint at =
                cell->convertToWorldSpace(CCPoint(cell->getContentSize().width / 2, cell->getContentSize().height / 2));
            TouchInjector::begin(0, at.x, at.y);
            TouchInjector::end(0, at.x, at.y);
            const std::string events = source.touchEvents();
            std::printf("events=%s\n", events.empty() ? "none" : events.c_str());
        }
    }
    unstage();
    return 0;
}

int sceneGrid(const Options& o)
{
    CCDirector* director = stage();
    // Columns, rows and cell size define the grid's content, shown as content= below.
    RecordingGridSource source(static_cast<unsigned int>(o.columns), static_cast<unsigned int>(o.rows), o.cell);
    CCScene* scene = CCScene::create();
    TableGridView* grid = TableGridView::create(&source, o.view);
    grid->setPosition(CCPoint(20, 20));
    grid->setVerticalFillOrder(kCCTableViewFillTopDown);
    grid->setDelegate(&source);
    grid->reloadData();
    scene->addChild(grid);
    director->runWithScene(scene);
    director->drawScene();
    const CCSize content = grid->getContainer()->getContentSize();
    std::printf("content=%sx%s offset=%s visible=%s\n", number(content.width).c_str(), number(content.height).c_str(),
                offsetText(grid->getContentOffset()).c_str(), RecordingGridSource::visible(grid).c_str());
    if (o.holdCell >= 0) {
        CCTableViewCell* cell = grid->cellAtIndex(static_cast<unsigned int>(o.holdCell));
        if (cell == nullptr) {
            std::printf("events=none (cell %ld is not on screen)\n", o.holdCell);
        } else {
            const CCPoint at =
                cell->convertToWorldSpace(CCPoint(cell->getContentSize().width / 2, cell->getContentSize().height / 2));
            TouchInjector::begin(0, at.x, at.y);
            // The touch stays down for holdFrames frames of 1/60 s between begin and end.
            pumpFrames(o.holdFrames);
            TouchInjector::end(0, at.x, at.y);
            const std::string events = source.touchEvents();
            std::printf("events=%s\n", events.empty() ? "none" : events.c_str());
        }
    }
    unstage();
    return 0;
}

// Logs the callbacks of one box by name.
class EditBoxLog : public CCEditBoxDelegate {
public:
    std::string events;
    void editBoxEditingDidBegin(CCEditBox*) override { add("didBegin"); }
    void editBoxEditingDidEnd(CCEditBox*) override { add("didEnd"); }
    void editBoxTextChanged(CCEditBox*, const std::string&) override { add("changed"); }
    void editBoxReturn(CCEditBox*) override { add("return"); }

private:
    void add(const char* what) { events += (events.empty() ? "" : ",") + std::string(what); }
};

int sceneEditBox(const Options& o)
{
    CCDirector* director = stage();
    auto* glView = static_cast<CCEGLView*>(director->getOpenGLView());
    // Only a positive height adds a keyboard: 300 gives a rect from y 660 with a height of 300.
    if (o.keyboardHeight > 0) {
        // Window points, y down: the keyboard's top edge is its height above the bottom.
        glView->keyboard().setKeyboardRect(
            CCRect(0, static_cast<float>(960 - o.keyboardHeight), 640, static_cast<float>(o.keyboardHeight)));
    }
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("nine_sheet.plist");
    CCScene* scene = CCScene::create();
    CCEditBox* box = CCEditBox::create(CCSize(200, 40), CCScale9Sprite::createWithSpriteFrameName("nine.png"));
    box->setPosition(CCPoint(320, static_cast<float>(o.boxY)));
    box->setPlaceHolder("\xe8\xbe\x93\xe5\x85\xa5");
    // -1 from --max is passed as it is, for an unlimited length.
    box->setMaxLength(static_cast<int>(o.maxLength));
    // The text is set before the tap, so the inactive label shows it first.
    if (!o.text.empty()) {
        box->setText(o.text.c_str());
    }
    EditBoxLog log;
    box->setDelegate(&log);
    scene->addChild(box);
    director->runWithScene(scene);
    director->drawScene();

    // 100,20 is the centre of the 200 x 40 box in its own space.
    const CCPoint centre = box->convertToWorldSpace(CCPoint(100, 20));
    TouchInjector::begin(0, centre.x, centre.y);
    TouchInjector::end(0, centre.x, centre.y);
    // Keyboard notifications are delivered after the tap, so editing, keyboard and view_y reflect
    // the opened keyboard.
    glView->deliverKeyboardNotifications();
    auto* impl = dynamic_cast<CCEditBoxImplLinux*>(box->getEditBoxImpl());
    std::printf("editing=%d keyboard=%d adjust=%s view_y=%s\n", impl != nullptr && impl->isEditing() ? 1 : 0,
                glView->keyboard().isOpen() ? 1 : 0, number(box->getAdjustHeight()).c_str(),
                number(glView->keyboard().getTargetFrame().origin.y).c_str());
    for (const std::string& piece : o.typed) {
        // Each --type piece is one text event, applied in order.
        CCEditBoxScriptedInput::type(box, piece);
    }
    // Return is pressed after typing, then notifications are delivered again so the keyboard's
    // closing is seen.
    if (o.pressReturn) {
        CCEditBoxScriptedInput::pressReturn(box);
        glView->deliverKeyboardNotifications();
    }
    // Redrawn before the labels are read, so their state matches the last input.
    director->drawScene();
    std::printf("editbox_text=%s editbox_events=%s\n", box->getText(), log.events.c_str());
    // The label details need the Linux implementation; other implementations print only the text
    // and events.
    if (impl != nullptr) {
        CCLabelTTF* label = impl->getInactiveTextLabel();
        std::printf("label=%s visible=%d x=%s font=%s clip_width=%s placeholder_visible=%d view_y=%s\n",
                    label->getString(), label->isVisible() ? 1 : 0, number(label->getPositionX()).c_str(),
                    number(label->getFontSize()).c_str(), number(label->getTextureRect().size.width).c_str(),
                    impl->getPlaceholderLabel()->isVisible() ? 1 : 0,
                    number(glView->keyboard().getTargetFrame().origin.y).c_str());
    }
    const bool saved = savePng(o.png);
    unstage();
    return saved ? 0 : 1;
}

// Wants "WxH" with both parts from 1 to the limits: "0x5" and "12" both fail.
bool parseSize(const std::string& v, float maxW, float maxH, CCSize& out)
{
    const size_t x = v.find('x');
    long w = 0;
    long h = 0;
    if (x == std::string::npos || !toolargs::parseLong(v.substr(0, x), 1, static_cast<long>(maxW), w) ||
        !toolargs::parseLong(v.substr(x + 1), 1, static_cast<long>(maxH), h)) {
        return false;
    }
    out = CCSize(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// "A,B" of finite floats within +-10000.
bool parsePair(const std::string& v, CCPoint& out)
{
    const size_t comma = v.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    const std::string a = v.substr(0, comma);
    const std::string b = v.substr(comma + 1);
    const double x = std::strtod(a.c_str(), &end);
    // An empty part or trailing text fails: "5,-3.5" gives (5,-3.5), and "5," fails. The
    // finiteness check rejects "inf" and "nan".
    if (a.empty() || *end != '\0') {
        return false;
    }
    const double y = std::strtod(b.c_str(), &end);
    if (b.empty() || *end != '\0' || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 10000 ||
        std::fabs(y) > 10000) {
        return false;
    }
    out = CCPoint(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// Splits on commas and checks each item from 1 to 2000; a 1001st item fails. A trailing comma
// leaves one more, empty item, which still goes through parseLong.
bool parseHeights(const std::string& v, std::vector<float>& out)
{
    out.clear();
    size_t start = 0;
    while (start <= v.size()) {
        const size_t comma = v.find(',', start);
        const std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        long h = 0;
        if (!toolargs::parseLong(item, 1, 2000, h) || out.size() >= 1000) {
            return false;
        }
        out.push_back(static_cast<float>(h));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return !out.empty();
}

// A flag takes its value only when one follows. Otherwise, as with any name not listed, it ends as
// an unknown option.
bool parseOptions(const std::vector<std::string>& args, Options& o)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--size" && hasValue) {
            const std::string v = args[++i];
            const size_t x = v.find('x');
            long w = 0;
            long h = 0;
            // The size is kept within 600 x 900, since the 640 x 960 frame starts the sprite at
            // 20,20.
            if (x == std::string::npos || !toolargs::parseLong(v.substr(0, x), 1, 600, w) ||
                !toolargs::parseLong(v.substr(x + 1), 1, 900, h)) {
                std::fprintf(stderr, "ui_probe: --size wants WxH within 600x900\n");
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--frames" && hasValue) {
            // --frames accepts 0 to 100000. Unless it is given, the -1 default stays and the
            // scene's own default applies.
            if (!toolargs::parseLong(args[++i], 0, 100000, o.frames)) {
                std::fprintf(stderr, "ui_probe: --frames wants 0 to 100000\n");
                return false;
            }
        } else if (a == "--png" && hasValue) {
            o.png = args[++i];
        } else if (a == "--rotated") {
            o.rotated = true;
        } else if (a == "--drag" && hasValue) {
            CCPoint d;
            if (!parsePair(args[++i], d)) {
                std::fprintf(stderr, "ui_probe: --drag wants DX,DY\n");
                return false;
            }
            o.drags.push_back(d);
        } else if (a == "--heights" && hasValue) {
            if (!parseHeights(args[++i], o.heights)) {
                std::fprintf(stderr, "ui_probe: --heights wants up to 1000 heights of 1 to 2000\n");
                return false;
            }
        } else if (a == "--view" && hasValue) {
            const std::string v = args[++i];
            long length = 0;
            // A value containing 'x' sets the grid view size. A single number sets the table view
            // length; length stays 0 in the WxH form, so viewLength is left alone.
            if (v.find('x') != std::string::npos ? !parseSize(v, 2000, 2000, o.view)
                                                 : !toolargs::parseLong(v, 1, 2000, length)) {
                std::fprintf(stderr, "ui_probe: --view wants H or WxH within 2000\n");
                return false;
            }
            if (length > 0) {
                o.viewLength = static_cast<float>(length);
            }
        } else if (a == "--cell" && hasValue) {
            if (!parseSize(args[++i], 2000, 2000, o.cell)) {
                std::fprintf(stderr, "ui_probe: --cell wants WxH within 2000x2000\n");
                return false;
            }
        } else if ((a == "--cols" || a == "--rows" || a == "--tap-cell" || a == "--hold-cell" ||
                    a == "--hold-frames") &&
                   hasValue) {
            // The number goes into the field picked by the flag's name.
            long value = 0;
            if (!toolargs::parseLong(args[++i], 0, 100000, value)) {
                std::fprintf(stderr, "ui_probe: %s wants 0 to 100000\n", a.c_str());
                return false;
            }
            (a == "--cols"        ? o.columns
             : a == "--rows"      ? o.rows
             : a == "--tap-cell"  ? o.tapCell
             : a == "--hold-cell" ? o.holdCell
                                  : o.holdFrames) = value;
        } else if (a == "--type" && hasValue) {
            const std::string piece = args[++i];
            // Each piece must be 1 to 1024 bytes, with at most 64 pieces.
            if (piece.empty() || piece.size() > 1024 || o.typed.size() >= 64) {
                std::fprintf(stderr, "ui_probe: --type wants 1 to 1024 bytes, at most 64 times\n");
                return false;
            }
            o.typed.push_back(piece);
        } else if (a == "--text" && hasValue) {
            o.text = args[++i];
            if (o.text.size() > 1024) {
                std::fprintf(stderr, "ui_probe: --text wants at most 1024 bytes\n");
                return false;
            }
        } else if (a == "--return") {
            o.pressReturn = true;
        } else if ((a == "--max" || a == "--box-y" || a == "--keyboard") && hasValue) {
            long value = 0;
            // --max accepts -1 to 100000; --box-y and --keyboard accept 0 to 960.
            if (!toolargs::parseLong(args[++i], a == "--max" ? -1 : 0, a == "--max" ? 100000 : 960, value)) {
                std::fprintf(stderr, "ui_probe: %s wants a number (%s)\n", a.c_str(),
                             a == "--max" ? "-1 to 100000" : "0 to 960");
                return false;
            }
            (a == "--max" ? o.maxLength : a == "--box-y" ? o.boxY : o.keyboardHeight) = value;
        } else if (a == "--tap" || a == "--press" || a == "--drag-out" || a == "--release") {
            // The leading "--" is cut, so "--drag-out" becomes the "drag-out" that sceneButton
            // matches.
            o.inputs.push_back(a.substr(2));
        } else {
            std::fprintf(stderr, "ui_probe: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// For "widget" the first argument is the widget name. Every argument after it is a flag and value
// pair. A number that fails to parse falls to the unknown-option branch: "--flags 300" prints
// "unknown option --flags 300".
int widgetMain(const std::string& scene, const std::vector<std::string>& args)
{
    WidgetOptions w;
    std::string out;
    size_t first = 0;
    if (scene == "widget") {
        if (args.empty()) {
            usage(stderr);
            return kExitUsage;
        }
        w.name = args[0];
        first = 1;
    }
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A flag with nothing after it is a usage error.
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "ui_probe: %s wants a value\n", a.c_str());
            return kExitUsage;
        }
        const std::string& v = args[++i];
        long number = 0;
        if (a == "--out") {
            out = v;
        } else if (a == "--res") {
            w.res = v;
        } else if (a == "--flags" && toolargs::parseLong(v, 0, 255, number)) {
            w.flags = static_cast<int>(number);
        } else if (a == "--lines" && toolargs::parseLong(v, 0, 50, number)) {
            w.lines = number;
        } else if (a == "--tap") {
            w.tap = v;
        } else if (a == "--text") {
            w.text = v;
        } else if (a == "--seconds" || a == "--answer-after") {
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            // end == v.c_str() catches empty or non-numeric text. The negated range keeps 0 to 60
            // and rejects NaN.
            if (end == v.c_str() || *end != '\0' || !(d >= 0.0 && d <= 60.0)) {
                std::fprintf(stderr, "ui_probe: %s wants seconds from 0 to 60\n", a.c_str());
                return kExitUsage;
            }
            (a == "--seconds" ? w.seconds : w.answerAfter) = d;
        } else if (a == "--script") {
            w.script = v;
        } else {
            std::fprintf(stderr, "ui_probe: unknown option %s %s\n", a.c_str(), v.c_str());
            return kExitUsage;
        }
    }
    // fixtures only writes files and returns before headless GL is started.
    if (scene == "fixtures") {
        if (out.empty()) {
            std::fprintf(stderr, "ui_probe: fixtures wants --out DIR\n");
            return kExitUsage;
        }
        std::string error;
        if (!writeWidgetFixtures(out, PROJECT_PACKAGED_RESOURCES_DIR, &error)) {
            std::fprintf(stderr, "ui_probe: %s\n", error.c_str());
            return 1;
        }
        std::printf("fixtures=%s\n", out.c_str());
        return 0;
    }
    std::string error;
    if (!startHeadlessGL(&error)) {
        std::fprintf(stderr, "ui_probe: headless GL unavailable: %s\n", error.c_str());
        return 1;
    }
    HarnessApplication application;
    // The temporary resources outlive runWidget and unstage; their destructor removes the folder
    // on return.
    ProbeResources resources;
    if (!resources.make()) {
        return 1;
    }
    stage();
    const int result = runWidget(w);
    unstage();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // No arguments prints usage to stderr and exits 2; --help prints it to stdout and exits 0.
    if (argc < 2 || std::string(argv[1]) == "--help") {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? kExitUsage : 0;
    }
    const std::string scene = argv[1];
    // replay starts GL and resources here and passes stage itself, so sceneReplay builds the
    // director only after parsing its flags and choosing its resources.
    if (scene == "replay") {
        std::string error;
        if (!startHeadlessGL(&error)) {
            std::fprintf(stderr, "ui_probe: headless GL unavailable: %s\n", error.c_str());
            return 1;
        }
        HarnessApplication application;
        ProbeResources resources;
        if (!resources.make()) {
            return 1;
        }
        const int status = sceneReplay(std::vector<std::string>(argv + 2, argv + argc), stage);
        unstage();
        return status;
    }
    if (scene == "fixtures" || scene == "widget") {
        return widgetMain(scene, std::vector<std::string>(argv + 2, argv + argc));
    }
    Options o;
    int first = 2;
    // layout and page take argv[2] as their target. Without it the target stays empty and the
    // scene reports the error.
    if ((scene == "layout" || scene == "page") && argc > 2) {
        o.target = argv[2];
        first = 3;
    }
    // Options are parsed before the scene name is looked up, so a bad option is reported even for
    // an unknown scene.
    if (!parseOptions(std::vector<std::string>(argv + first, argv + argc), o)) {
        return kExitUsage;
    }
    const std::vector<std::pair<std::string, std::function<int(const Options&)>>> scenes = {
        {"scale9", sceneScale9}, {"button", sceneButton}, {"timeline", sceneTimeline},
        {"layout", sceneLayout}, {"page", scenePage},     {"scroll", sceneScroll},
        {"table", sceneTable},   {"grid", sceneGrid},     {"editbox", sceneEditBox}};
    // Only the matching scene gets GL and a temporary resource folder. A name matching none falls
    // through to usage.
    for (const auto& [name, run] : scenes) {
        if (name != scene) {
            continue;
        }
        std::string error;
        if (!startHeadlessGL(&error)) {
            std::fprintf(stderr, "ui_probe: headless GL unavailable: %s\n", error.c_str());
            return 1;
        }
        // The director's animation start needs an application object.
        HarnessApplication application;
        ProbeResources resources;
        if (!resources.make()) {
            return 1;
        }
        // The application object and the temporary folder stay alive while the scene runs and are
        // destroyed after it returns.
        return run(o);
    }
    std::fprintf(stderr, "ui_probe: unknown scene %s\n", scene.c_str());
    usage(stderr);
    return kExitUsage;
}
