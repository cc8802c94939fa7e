// The timeline player and the nine-slice sprite, one line per metric:
//  - BM_TimelineStart: one runAnimationsForSequenceNamed of a timeline animating 50 nodes with
//    4 properties each. Target: under 0.2 ms.
//  - BM_TimelineStep vs BM_HandStep: one frame step of those 200 running sequences, and of the
//    same actions built by hand. Target: at most 1.2 x by hand.
//  - BM_Scale9Frame: 100 nine-slice sprites resized every frame, laid out and drawn (CPU time of
//    drawScene; "draws" per frame), in full and under a 1 x 1 scissor (the engine's cost without
//    rasterising). Target: one draw call per sprite and under 1 ms.
//  - BM_Read500Nodes: a generated 500-node layout read from memory into a node tree ("nodes/s"
//    is items_per_second). Target: at least 100,000 nodes per second.
//  - BM_ReadSmallLayout: a root, three children and one auto-play timeline of three properties,
//    read by name through the shared loader library, file read and timeline start included.
//    Target: under 0.2 ms per build.
//  - BM_TableFling, BM_GridFling: a 200-row table (50-point rows, 400-point view) and a 5 x 100
//    grid (100 x 120 cells, 500 x 300 view) flung for 3 s at 60 frames a second, 40 points a
//    frame, back and forth: the time is one frame's scroll step (move, recycling, offset);
//    "created" is the cells ever made, "bound" the most cells visible at once plus one row.
//    Targets: under 0.2 ms a frame; created <= bound.
#include "Frame/MessageBox.h"
#include "Headless.h"
#include "Scale9Fixtures.h"
#include "SceneManager.h"
#include "TextOverLapped.h"
#include "TimelineModel.h"
#include "TSToast.h"
#include "WidgetSheet.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "LayoutWriter.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "ListFixtures.h"
#include "TableGridView.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// Fifty nodes with four animated properties each make the 200 running sequences that
// BM_TimelineStep and BM_HandStep compare.
constexpr int kNodes = 50;
// One 60 Hz frame, about 16.7 ms, passed as the delta to every scheduler update in the step
// benchmarks.
constexpr float kFrame = 1.0f / 60.0f;
// Long enough never to finish inside a run.
constexpr float kLong = 1.0e5f;

// A running root with 50 colour nodes, each animated in position, rotation, scale and opacity.
struct TimelineStage {
    // The stage owns the root through its new and releases it in the destructor, after onExit and
    // cleanup.
    CCNodeRGBA* root = nullptr;
    std::vector<CCNodeRGBA*> nodes;
    // The manager is made with new and released in the destructor; it holds the single sequence
    // "play" (id 0) and every node's keyframes.
    CCBAnimationManager* manager = nullptr;

    TimelineStage()
    {
        // An autorelease pool is pushed first, so the nodes made with create() below go into it;
        // the destructor pops it as its last step.
        CCPoolManager::sharedPoolManager()->push();
        root = new CCNodeRGBA();
        root->init();
        root->setContentSize(CCSize(640, 960));
        manager = new CCBAnimationManager();
        manager->setRootNode(root);
        manager->setRootContainerSize(CCSize(640, 960));
        // The sequence lasts kLong, the time of every last keyframe below, so no timeline reaches
        // its end during a run.
        addSequence(manager, 0, "play", kLong);
        for (int i = 0; i < kNodes; ++i) {
            auto* node = CCNodeRGBA::create();
            root->addChild(node);
            nodes.push_back(node);
            manager->setBaseValue(baseTriple(0, 0, 1), node, "position");
            manager->setBaseValue(baseTriple(1, 1, 0), node, "scale");
            animate(
                manager, node, 0,
                {property("position", kCCBPropTypePosition,
                          {keyframe(0, pairValue(0, 0)), keyframe(kLong, pairValue(100, 200))}),
                 property("rotation", kCCBPropTypeDegrees,
                          {keyframe(0, floatValue(0)), keyframe(kLong, floatValue(90))}),
                 property("scale", kCCBPropTypeScaleLock,
                          {keyframe(0, pairValue(1, 1)), keyframe(kLong, pairValue(2, 2))}),
                 property("opacity", kCCBPropTypeByte, {keyframe(0, byteValue(0)), keyframe(kLong, byteValue(255))})});
        }
        // Entering makes the root and its children running, so the actions the player or
        // BM_HandStep start on them are stepped by the scheduler rather than held paused.
        root->onEnter();
    }
    // Teardown runs in reverse of set-up: leave the running state, stop actions and schedules with
    // cleanup, release the root and the manager, and pop the pool last.
    ~TimelineStage()
    {
        root->onExit();
        root->cleanup();
        root->release();
        manager->release();
        CCPoolManager::sharedPoolManager()->pop();
    }
};

void BM_TimelineStart(benchmark::State& state)
{
    // One stage serves every iteration; each iteration restarts "play" on the same 50 nodes, so
    // only the start is timed, never the building of the stage.
    TimelineStage stage;
    for (auto _ : state) {
        stage.manager->runAnimationsForSequenceNamed("play");
        // What the frame loop does after the frame, outside the figure.
        state.PauseTiming();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TimelineStart)->Unit(benchmark::kMicrosecond);

void BM_TimelineStep(benchmark::State& state)
{
    TimelineStage stage;
    // The sequence starts once, before the loop, so the timing covers only the per-frame steps of
    // the 200 running animations.
    stage.manager->runAnimationsForSequenceNamed("play");
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    for (auto _ : state) {
        // One scheduler update of kFrame advances every scheduled action by one frame, the same
        // step the director's frame loop makes.
        scheduler->update(kFrame);
    }
}
BENCHMARK(BM_TimelineStep)->Unit(benchmark::kMicrosecond);

// The same 200 motions as sequences built by hand, without the player.
void BM_HandStep(benchmark::State& state)
{
    TimelineStage stage;
    for (CCNodeRGBA* node : stage.nodes) {
        // Each motion is wrapped in a one-action CCSequence, so the by-hand side runs one sequence
        // per property, like the 200 the player runs.
        node->runAction(CCSequence::create(CCArray::createWithObject(CCMoveTo::create(kLong, CCPoint(100, 760)))));
        node->runAction(CCSequence::create(CCArray::createWithObject(CCRotateTo::create(kLong, 90))));
        node->runAction(CCSequence::create(CCArray::createWithObject(CCScaleTo::create(kLong, 2, 2))));
        node->runAction(CCSequence::create(CCArray::createWithObject(CCFadeTo::create(kLong, 255))));
    }
    // The root also gets one running sequence, a kLong delay followed by a zero delay, which stays
    // running for the whole benchmark.
    stage.root->runAction(CCSequence::createWithTwoActions(CCDelayTime::create(kLong), CCDelayTime::create(0)));
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    for (auto _ : state) {
        scheduler->update(kFrame);
    }
}
BENCHMARK(BM_HandStep)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------

// The folder setUpGL made the resource root.
std::string g_resourceRoot;

// Runs once per process: after one success, every later call returns true at once. A failure
// leaves ready false, so the next benchmark tries again. The temporary folder is named by the
// process id, so two runs at once do not share fixtures.
bool setUpGL()
{
    static bool ready = false;
    if (ready) {
        return true;
    }
    if (!startHeadlessGL()) {
        std::fprintf(stderr, "bench_ui: no headless GL\n");
        return false;
    }
    const std::string root =
        (std::filesystem::temp_directory_path() / ("bench_ui_" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(root);
    if (!writeScale9Fixtures(root)) {
        return false;
    }
    // The resource root is set and the file utilities purged before the view and the sprite sheet
    // load, so the next file-utils instance looks up "nine_sheet.plist" under the new root.
    CCFileUtilsLinux::setResourceRoot(root);
    g_resourceRoot = root;
    CCFileUtils::purgeFileUtils();
    new HarnessApplication();
    CCEGLView* view = freshView(640, 960);
    CCDirector::sharedDirector()->setOpenGLView(view);
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    // Loading the sheet into the frame cache is what lets createWithSpriteFrameName find
    // "nine.png" and "nine_rot.png" later.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("nine_sheet.plist");
    ready = true;
    return true;
}

// Adds the seconds and nanoseconds of the thread's CPU clock as microseconds: 2 s and 500,000 ns
// give 2,000,500 µs.
double threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

void BM_Scale9Frame(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCDirector* director = CCDirector::sharedDirector();
    // The benchmark body runs several times: one scene, emptied each time.
    CCScene* scene = director->getRunningScene();
    // The first run creates and runs the scene; later runs find it running and reuse it.
    if (scene == nullptr) {
        scene = CCScene::create();
        director->runWithScene(scene);
    }
    // Removing with cleanup drops the sprites of an earlier run, so every run draws exactly its
    // own 100.
    scene->removeAllChildrenWithCleanup(true);
    std::vector<CCScale9Sprite*> sprites;
    for (int i = 0; i < 100; ++i) {
        CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(i % 2 == 0 ? "nine.png" : "nine_rot.png");
        // Ten sprites per row: i = 23 sits in column 3 and row 2, at (40 + 180, 60 + 180) = (220,
        // 240).
        sprite->setPosition(CCPoint(40.0f + 60.0f * (i % 10), 60.0f + 90.0f * (i / 10)));
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    // One frame is drawn and finished before the loop, so first-draw costs fall outside the timed
    // frames.
    director->drawScene();
    engine::glFinish();
    // state.range(0) is the Arg given at registration: 0 draws in full, 1 clips every draw to one
    // pixel.
    const bool scissor = state.range(0) != 0;
    if (scissor) {
        engine::glEnable(GL_SCISSOR_TEST);
        engine::glScissor(0, 0, 1, 1);
    }

    long frame = 0;
    double cpu = 0;
    unsigned long draws = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < sprites.size(); ++i) {
            // The size changes on every frame and is offset by sprite, so each sprite lays out
            // again on each frame: at frame 5, sprite 17 grows by (5 + 17) % 20 = 2, to 42 x 52.
            const float grow = static_cast<float>((frame + static_cast<long>(i)) % 20);
            sprites[i]->setPreferredSize(CCSize(40 + grow, 50 + grow));
        }
        // The engine's draw counter is zeroed just before drawScene, so it counts the calls of
        // this frame only.
        g_uNumberOfDraws = 0;
        // Only drawScene is inside the thread CPU clock; glFinish waits for the GPU outside cpu_us
        // but still inside the wall time the benchmark reports.
        const double start = threadCpuUs();
        director->drawScene();
        cpu += threadCpuUs() - start;
        draws += g_uNumberOfDraws;
        engine::glFinish();
    }
    if (scissor) {
        engine::glDisable(GL_SCISSOR_TEST);
    }
    // Per-frame means over all iterations: 100 draws a frame means one draw call per sprite.
    state.counters["cpu_us"] = cpu / static_cast<double>(frame);
    state.counters["draws"] = static_cast<double>(draws) / static_cast<double>(frame);
    CCPoolManager::sharedPoolManager()->pop();
}
// Argument 1: under a 1 x 1 scissor, the engine's cost without rasterising.
BENCHMARK(BM_Scale9Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------

LayoutNode layoutNode(const char* className, std::vector<LayoutProperty> props, std::vector<LayoutNode> children = {})
{
    // Properties and children are moved in, so the large child vectors of the 500-node tree are
    // handed over rather than copied.
    LayoutNode n;
    n.className = className;
    n.properties = std::move(props);
    n.children = std::move(children);
    return n;
}

std::vector<LayoutProperty> placed(int i)
{
    // Values follow i: for i = 700 the position is (700 % 640, 700 % 960) = (60, 700), the third
    // field is 700 % 5 = 0, and the tag is 700.
    return {layoutProperty("Position", "position",
                           {LayoutScalar::f(i % 640), LayoutScalar::f(i % 960), LayoutScalar::u(i % 5)}),
            layoutProperty("Size", "contentSize", {LayoutScalar::f(40), LayoutScalar::f(30), LayoutScalar::u(0)}),
            layoutProperty("Point", "anchorPoint", {LayoutScalar::f(0.5), LayoutScalar::f(0.5)}),
            layoutProperty("Integer", "tag", {LayoutScalar::i(i)})};
}

// A root, 20 groups and 24 leaves in each: 501 nodes.
constexpr int kGroups = 20;
constexpr int kLeaves = 24;
// 1 + 20 + 20 x 24 = 501, the node count fed into SetItemsProcessed.
constexpr int kLayoutNodes = 1 + kGroups + kGroups * kLeaves;

void BM_Read500Nodes(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    LayoutDocument doc;
    std::vector<LayoutNode> groups;
    for (int g = 0; g < kGroups; g++) {
        std::vector<LayoutNode> leaves;
        for (int l = 0; l < kLeaves; l++) {
            // Leaves take indices g x 24 + l, 0 to 479, so every leaf has its own tag; the groups
            // use 0 to 19.
            leaves.push_back(layoutNode("CCNode", placed(g * kLeaves + l)));
        }
        groups.push_back(layoutNode("CCNode", placed(g), std::move(leaves)));
    }
    doc.root = layoutNode("CCLayer", placed(0), std::move(groups));
    // The layout is serialised once, outside the timing; every iteration reads the same buffer.
    const std::string bytes = writeLayout(doc);
    // The CCData is built over the bytes of the string, which stays in scope until after
    // data->release() at the end.
    CCData* data = new CCData(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), bytes.size());
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    for (auto _ : state) {
        // A new reader for each iteration, released right after the read, so reader creation and
        // the read are both timed.
        auto* reader = new CCBReader(library, nullptr, nullptr, nullptr);
        CCNode* root = reader->readNodeGraphFromData(data, nullptr, CCSize(640, 960));
        benchmark::DoNotOptimize(root);
        reader->release();
        state.PauseTiming();
        // Checked outside the timing: a root with 20 children shows the groups were read. On
        // failure, SkipWithError marks the benchmark errored and ends the loop.
        if (root == nullptr || root->getChildrenCount() != kGroups) {
            state.SkipWithError("the layout did not read");
        }
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    data->release();
    // iterations x 501 items, which the library reports as items_per_second.
    state.SetItemsProcessed(static_cast<long>(state.iterations()) * kLayoutNodes);
}
BENCHMARK(BM_Read500Nodes)->Unit(benchmark::kMicrosecond);

LayoutKeyframe pairFrame(double t, double x, double y)
{
    // A keyframe at time t holding the pair (x, y) as two floats.
    LayoutKeyframe k;
    k.time = t;
    k.value = {LayoutScalar::f(x), LayoutScalar::f(y)};
    return k;
}

// What a battle hit number is: a root, three children and one short timeline on auto-play.
void BM_ReadSmallLayout(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    LayoutDocument doc;
    LayoutSequence seq;
    // 0.6 s, the time of the last keyframe of each of the three properties.
    seq.duration = 0.6;
    seq.name = "Hit";
    doc.sequences = {seq};
    // The node's timeline below uses sequenceId 0, the same value autoPlay is set to.
    doc.autoPlay = 0;
    LayoutNode number = layoutNode("CCNode", placed(1));
    LayoutKeyframe spin0;
    spin0.time = 0;
    spin0.value = {LayoutScalar::f(0)};
    LayoutKeyframe spin1 = spin0;
    spin1.time = 0.6;
    spin1.value = {LayoutScalar::f(30)};
    LayoutNodeSequence timeline;
    timeline.sequenceId = 0;
    timeline.properties = {
        {"position", kCCBPropTypePosition, {pairFrame(0, 0, 0), pairFrame(0.6, 0, 80)}},
        {"scale", kCCBPropTypeScaleLock, {pairFrame(0, 1, 1), pairFrame(0.6, 1.5, 1.5)}},
        {"rotation", kCCBPropTypeDegrees, {spin0, spin1}},
    };
    number.sequences = {timeline};
    // Static scale (1, 1) and rotation 0 match the first keyframes, so the node starts where its
    // timeline starts.
    number.properties.push_back(
        layoutProperty("ScaleLock", "scale", {LayoutScalar::f(1), LayoutScalar::f(1), LayoutScalar::u(0)}));
    number.properties.push_back(layoutProperty("Degrees", "rotation", {LayoutScalar::f(0)}));
    doc.root =
        layoutNode("CCNode", placed(0), {number, layoutNode("CCNode", placed(2)), layoutNode("CCNode", placed(3))});
    const std::string path = g_resourceRoot + "bench_hit.ccbi";
    // Written once under the resource root; the read below names it "bench_hit", without the
    // extension, so each iteration includes finding and reading the file.
    std::ofstream(path, std::ios::binary) << writeLayout(doc);

    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    for (auto _ : state) {
        auto* reader = new CCBReader(library, nullptr, nullptr, nullptr);
        CCNode* root = reader->readNodeGraphFromFile("bench_hit", nullptr, CCSize(640, 960));
        reader->release();
        state.PauseTiming();
        // The root must have three children: the animated number and the two plain nodes. cleanup
        // stops the auto-played actions before the pool is popped.
        if (root == nullptr || root->getChildrenCount() != 3) {
            state.SkipWithError("the layout did not read");
        } else {
            root->cleanup();
        }
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadSmallLayout)->Unit(benchmark::kMicrosecond);

// One fling: 180 frames of 40 points, turning round at either end.
template <class View>
void fling(benchmark::State& state, View* view, std::size_t& mostVisible)
{
    // The starting offset is one end of the fling and y = 0 the other; each iteration runs 180
    // frames, 3 s at 60 frames a second.
    const float top = view->getContentOffset().y;
    float velocity = 40.0f;
    for (auto _ : state) {
        for (int frame = 0; frame < 180; ++frame) {
            CCPoint offset = view->getContentOffset();
            offset.y += velocity;
            // Crossing either end clamps to that end and turns back: from y = -20 a step of +40
            // gives 20, which becomes 0, and velocity becomes -40.
            if (offset.y >= 0.0f || offset.y <= top) {
                offset.y = offset.y >= 0.0f ? 0.0f : top;
                velocity = -velocity;
            }
            view->setContentOffset(offset);
            // Cells in use are sampled after every frame; the running maximum is the peak that
            // created is checked against.
            mostVisible = std::max<std::size_t>(mostVisible, view->getUsedCellCount());
        }
    }
    // kIsRate divides by elapsed time and kInvert flips the result, giving the time per frame
    // across iterations x 180 frames.
    state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 180.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TableFling(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCPoolManager::sharedPoolManager()->push();
    // 200 rows of 50 points each.
    RecordingTableSource source(std::vector<float>(200, 50.0f), 300.0f);
    CCTableView* table = CCTableView::create(&source, CCSize(300, 400));
    // Retained so the table outlives the pool; the release below balances it before the pool is
    // popped.
    table->retain();
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->reloadData();
    std::size_t mostVisible = 0;
    fling(state, table, mostVisible);
    state.counters["created"] = source.created;
    state.counters["bound"] = static_cast<double>(mostVisible + 1);
    // Making more cells than the peak in use plus one row marks the run errored.
    if (static_cast<std::size_t>(source.created) > mostVisible + 1) {
        state.SkipWithError("more cells made than ever show");
    }
    table->release();
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_TableFling)->Unit(benchmark::kMillisecond);

void BM_GridFling(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCPoolManager::sharedPoolManager()->push();
    // Five columns of 100 x 120 cells fill the 500-point width; the view shows 300 points of
    // height.
    RecordingGridSource source(5, 100, CCSize(100, 120));
    TableGridView* grid = TableGridView::create(&source, CCSize(500, 300));
    grid->retain();
    grid->setVerticalFillOrder(kCCTableViewFillTopDown);
    grid->reloadData();
    std::size_t mostVisible = 0;
    fling(state, grid, mostVisible);
    state.counters["created"] = source.created;
    // A grid row holds 5 cells, so the slack of one row is 5 cells here, where the table allows 1.
    state.counters["bound"] = static_cast<double>(mostVisible + 5);
    if (static_cast<std::size_t>(source.created) > mostVisible + 5) {
        state.SkipWithError("more cells made than ever show");
    }
    grid->release();
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_GridFling)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The common widgets on the game's own layouts: each opens within an eighth of a frame (2 ms);
// the removal of one tag among 200 scene children within 50 µs.

bool setUpWidgets()
{
    // Needs setUpGL first, because g_resourceRoot is empty until it runs. Any copy error returns
    // false and leaves ready false, so a later call tries again.
    static bool ready = false;
    if (ready) {
        return true;
    }
    if (!setUpGL() || !writeWidgetSheet(g_resourceRoot)) {
        return false;
    }
    // The packaged layouts and fonts are copied into the temporary root, where the file utilities
    // now look for resources.
    for (const char* name : {"ui_panel_board.ccbi", "GeneralDecisionPopUp.ccbi", "LoadingAni.ccbi",
                             "DroidSansFallback.ttf", "DejaVuSans.ttf"}) {
        std::error_code ec;
        std::filesystem::copy_file(std::filesystem::path(PROJECT_PACKAGED_RESOURCES_DIR) / name,
                                   std::filesystem::path(g_resourceRoot) / name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            return false;
        }
    }
    // The scene manager is obtained and one frame drawn before any benchmark, so that start-up
    // cost stays outside the timing.
    CScenseManager::getInstance();
    CCDirector::sharedDirector()->drawScene();
    ready = true;
    return true;
}

void BM_CreateMessageBox(benchmark::State& state)
{
    if (!setUpWidgets()) {
        state.SkipWithError("no widget fixtures");
        return;
    }
    for (auto _ : state) {
        // Only the creation is timed; removing every UI and popping the pool run with the timer
        // paused, so each iteration starts from an empty scene.
        CMessageBox* box = CMessageBox::createMessageBox("内容", 3, nullptr, false);
        state.PauseTiming();
        if (box == nullptr) {
            state.SkipWithError("no box");
        }
        CScenseManager::getInstance()->removeAllUIs();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateMessageBox)->Unit(benchmark::kMicrosecond);

void BM_ShowToast(benchmark::State& state)
{
    if (!setUpWidgets()) {
        state.SkipWithError("no widget fixtures");
        return;
    }
    for (auto _ : state) {
        // Same pattern: only showToast is timed, and the toast's removal is paused out.
        TSToast::showToast("你好，世界", 2.0f, ccc3(255, 255, 255));
        state.PauseTiming();
        CScenseManager::getInstance()->removeAllUIs();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowToast)->Unit(benchmark::kMicrosecond);

void BM_FloatingThreeLines(benchmark::State& state)
{
    if (!setUpWidgets()) {
        state.SkipWithError("no widget fixtures");
        return;
    }
    for (auto _ : state) {
        // Creating the widget, adding three lines and displaying it are timed together; the
        // cleanup is not.
        CTextOverLapped* widget = CTextOverLapped::create();
        widget->addText("攻击 +10", ccc3(0, 255, 0));
        widget->addText("防御 +8", ccc3(0, 255, 0));
        widget->addText("生命 +120", ccc3(0, 255, 0));
        widget->display(true);
        state.PauseTiming();
        CScenseManager::getInstance()->removeAllUIs();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FloatingThreeLines)->Unit(benchmark::kMicrosecond);

void BM_RemoveTagAmong200(benchmark::State& state)
{
    if (!setUpWidgets()) {
        state.SkipWithError("no widget fixtures");
        return;
    }
    CScenseManager* manager = CScenseManager::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        // 199 untagged popups plus one tagged toast make the 200 children, all pushed while the
        // timer is paused.
        for (int i = 0; i < 199; ++i) {
            manager->pushUI(CCNode::create(), ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        }
        manager->pushUI(CCNode::create(), ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_TOAST);
        state.ResumeTiming();
        // Only this removal of one tag among 200 is timed; emptying the scene and popping the pool
        // are paused out again.
        manager->removeUI(SCENSE_NODE_TAG_TOAST);
        state.PauseTiming();
        manager->removeAllUIs();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveTagAmong200)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which reads the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
