// The driver's commands on the packaged tree: pages opened as the game opens them, targets by
// child tag, row and design point, drags and holds, the dump's named nodes and the wall clock.
#include "ClientRunFixture.h"
#include "DriverLines.h"

#include "CRookieGuide.h"
#include "Common/GameRuntimeInfor.h"
#include "SceneManager.h"
#include "TableGridView.h"

#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCScheduler.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "touch_dispatcher/CCTouch.h"
#include "support/CCLiveObjects.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using clienttest::ClientRun;
using clienttest::linesWith;

namespace {

constexpr int kListsTag = 30;
constexpr unsigned int kRows = 100;

CCNode* readLayout(const char* file)
{
    auto* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary(), nullptr, nullptr, nullptr);
    CCNode* node = reader->readNodeGraphFromFile(file, nullptr, CCSize(640, 960));
    reader->release();
    return node;
}

// The page of the target checks (DriverLists.ccbi, scene tag 30): a 100-row table of 300 x 60
// cells in "table_holder" and a 10 x 10 grid of 70 x 70 cells in "grid_holder", every cell
// read from DriverCell.ccbi with its button "btn". It records what the touches did.
class ListsPage : public CCObject,
                  public CCTableViewDataSource,
                  public CCTableViewDelegate,
                  public CCTableGridViewDataSource,
                  public CCTableGridViewDelegate {
public:
    void build()
    {
        CCNode* page = readLayout("DriverLists.ccbi");
        ASSERT_NE(page, nullptr);
        CScenseManager::getInstance()->pushUI(page, ZORDER_INSCENSE_POPUP, static_cast<SCENSE_NODE_TAG>(kListsTag));
        CCNode* lists =
            page->getChildren() != nullptr ? static_cast<CCNode*>(page->getChildren()->objectAtIndex(0)) : nullptr;
        ASSERT_NE(lists, nullptr);
        tableHolder = lists->getChildByTag(1);
        CCNode* gridHolder = lists->getChildByTag(2);
        ASSERT_TRUE(tableHolder != nullptr && gridHolder != nullptr);
        table = CCTableView::create(this, tableHolder->getContentSize());
        table->setDirection(kCCScrollViewDirectionVertical);
        table->setVerticalFillOrder(kCCTableViewFillTopDown);
        table->setDelegate(this);
        tableHolder->addChild(table);
        table->reloadData();
        grid = TableGridView::create(this, gridHolder->getContentSize());
        grid->setDirection(kCCScrollViewDirectionVertical);
        grid->setVerticalFillOrder(kCCTableViewFillTopDown);
        grid->setDelegate(this);
        gridHolder->addChild(grid);
        grid->reloadData();
        auto* top = static_cast<CCControlButton*>(page->getChildByTag(5));
        top->addTargetWithActionForControlEvents(this, cccontrol_selector(ListsPage::onTop),
                                                 CCControlEventTouchUpInside);
        // Only what the driver does from here on.
        offsets.clear();
    }
    void onTop(CCObject* /*sender*/, unsigned int /*event*/) { events.push_back("top"); }

    CCSize cellSizeForTable(CCTableView* /*view*/) override { return CCSize(300, 60); }
    CCTableViewCell* tableCellAtIndex(CCTableView* view, unsigned int /*idx*/) override
    {
        return cellFrom(view->dequeueCell());
    }
    unsigned int numberOfCellsInTableView(CCTableView* /*view*/) override { return kRows; }
    void tableCellTouched(CCTableView* /*view*/, CCTableViewCell* cell) override
    {
        events.push_back("table cell " + std::to_string(cell->getIdx()));
    }
    void scrollViewDidScroll(CCScrollView* view) override
    {
        if (view == table) {
            offsets.push_back(table->getContentOffset().y);
        }
    }
    void scrollViewDidZoom(CCScrollView* /*view*/) override {}

    CCSize cellSizeForTable(TableGridView* /*view*/) override { return CCSize(70, 70); }
    CCTableViewCell* tableCellAtIndex(TableGridView* view, unsigned int /*x*/, unsigned int /*y*/) override
    {
        return cellFrom(view->dequeueCell());
    }
    unsigned int numberOfCellsXInGridView(TableGridView* /*view*/) override { return 10; }
    unsigned int numberOfCellsYInGridView(TableGridView* /*view*/) override { return 10; }
    void tableCellTouched(TableGridView* /*view*/, CCTableViewCell* cell) override
    {
        events.push_back("grid cell " + std::to_string(cell->getIdx()));
    }
    void tableCellTouchedLongPressed(TableGridView* /*view*/, CCTableViewCell* cell) override
    {
        events.push_back("grid long " + (cell != nullptr ? std::to_string(cell->getIdx()) : std::string("none")));
    }
    void tableScrollViewDidScroll(TableGridView* /*view*/) override {}

    void onButton(CCObject* sender, unsigned int /*event*/)
    {
        std::string list;
        unsigned int row = 0;
        for (auto* up = static_cast<CCNode*>(sender); up != nullptr; up = up->getParent()) {
            if (auto* cell = dynamic_cast<CCTableViewCell*>(up)) {
                row = cell->getIdx();
            }
            list = up == table ? "table" : up == grid ? "grid" : list;
        }
        events.push_back(list + " button " + std::to_string(row));
    }

    CCNode* tableHolder = nullptr;
    CCTableView* table = nullptr;
    TableGridView* grid = nullptr;
    std::vector<std::string> events;
    std::vector<float> offsets;

private:
    CCTableViewCell* cellFrom(CCTableViewCell* recycled)
    {
        if (recycled != nullptr) {
            return recycled;
        }
        auto* cell = new CCTableViewCell();
        cell->autorelease();
        CCNode* content = readLayout("DriverCell.ccbi");
        if (content != nullptr) {
            cell->addChild(content);
            auto* button = static_cast<CCControlButton*>(content->getChildren()->objectAtIndex(0));
            button->addTargetWithActionForControlEvents(this, cccontrol_selector(ListsPage::onButton),
                                                        CCControlEventTouchUpInside);
        }
        return cell;
    }
};

} // namespace

TEST_F(ClientRun, OpenOpensAPageAsTheGameDoes)
{
    installPackagedTree();
    const struct {
        const char* script;
        int status;
        const char* printed;
        const char* sceneChild;
    } cases[] = {
        // Help at its caller's z-order; the announcement (no row of its own) as pushUIById does.
        {"open 141; dump", 0, "open=141 class=CHelp", " tag=-1 z=5 class=CHelp visible=1"},
        {"open 15; dump", 0, "open=15 class=CAnnouncementPage", " tag=-1 z=3 class=CAnnouncementPage visible=1"},
        {"open 114; dump", 1, "open=114 no_main_scene", nullptr},
        // An id the factory has no page for.
        {"open 999; dump", 1, "open=999 not_built", nullptr},
        // The home page's feature buttons: tag 10 of the column opens the announcement.
        {"open 51; wait 0.1; tap CMainFrame.buttonGroupCol#10; wait 0.1; dump", 0, "open=51 class=CMainScene",
         " z=3 class=CAnnouncementPage visible=1"},
        {"open 51; wait 0.1; tap CMainFrame.buttonGroupCol#99; dump", 1, "open=51 class=CMainScene", nullptr},
    };
    for (const auto& c : cases) {
        int status = -1;
        // Past the guide, whose prompt would cover the home page.
        const std::string text =
            run(c.script, &status, ClientConfig(), [] { CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998); });
        SCOPED_TRACE(std::string(c.script) + "\n" + text);
        EXPECT_EQ(status, c.status);
        EXPECT_NE(text.find(std::string(c.printed) + "\n"), std::string::npos);
        if (c.sceneChild != nullptr) {
            EXPECT_NE(text.find(c.sceneChild), std::string::npos);
        } else {
            // A failed command ends the run: no dump.
            EXPECT_EQ(text.find("scene_children="), std::string::npos);
        }
        EXPECT_EQ(text.find("no_target") != std::string::npos, std::string(c.script).find("#99") != std::string::npos);
        SceneManagerTestAccess::reset();
    }
}

TEST_F(ClientRun, TapAtADesignPointTouchesWhatLiesThereAndOffTheDesignSizeNothing)
{
    installPackagedTree();
    installTestLayouts({"DriverLists.ccbi", "DriverCell.ccbi"});
    ListsPage page;
    int status = -1;
    std::string text = runOver([&] { page.build(); }, "wait 0.1; tap @320,850; wait 0.1; tap @100,850", &status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(page.events, (std::vector<std::string>{"top"}));
    ListsPage off;
    text = runOver([&] { off.build(); }, "tap @700,100; dump", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(text.find("no_target"), std::string::npos) << text;
    EXPECT_EQ(text.find("scene_children"), std::string::npos);
    EXPECT_TRUE(off.events.empty());
}

TEST_F(ClientRun, ARowIsScrolledIntoViewThenTouchedAtItsCellOrItsNamedNode)
{
    installPackagedTree();
    installTestLayouts({"DriverLists.ccbi", "DriverCell.ccbi"});
    const struct {
        const char* script;
        bool hideTable;
        int status;
        std::vector<std::string> events;
    } cases[] = {
        // Row 40 lies far below the view: the offset brings it in, the touch lands next frame.
        {"tap tag:30.table_holder@40", false, 0, {"table cell 40"}},
        // The list hears a touch on a cell's button too.
        {"tap tag:30.table_holder@40.btn", false, 0, {"table button 40", "table cell 40"}},
        // Tag steps under a name; a grid's linear index.
        {"tap tag:30.lists#2@55.btn", false, 0, {"grid button 55", "grid cell 55"}},
        {"tap tag:30.lists#2@99", false, 0, {"grid cell 99"}},
        // A bare page: the first visible list in tree order, the grid once the table is hidden.
        {"tap tag:30@3.btn", false, 0, {"table button 3", "table cell 3"}},
        {"tap tag:30@3.btn", true, 0, {"grid button 3", "grid cell 3"}},
        // Rows past the end, a missing name in the cell, a tag with no child.
        {"tap tag:30.table_holder@100", false, 1, {}},
        {"tap tag:30.table_holder@2.nothing", false, 1, {}},
        {"tap tag:30.lists#3@0", false, 1, {}},
    };
    for (const auto& c : cases) {
        ListsPage page;
        int status = -1;
        const std::string text = runOver(
            [&] {
                page.build();
                page.tableHolder->setVisible(!c.hideTable);
            },
            std::string("wait 0.1; ") + c.script, &status);
        SCOPED_TRACE(std::string(c.script) + "\n" + text);
        EXPECT_EQ(status, c.status);
        std::vector<std::string> events = page.events;
        std::sort(events.begin(), events.end());
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(text.find("no_target") != std::string::npos, c.status == 1);
    }
}

TEST_F(ClientRun, ARowsOffsetMovesOnlyAsFarAsTheRowNeeds)
{
    installPackagedTree();
    installTestLayouts({"DriverLists.ccbi", "DriverCell.ccbi"});
    ListsPage page;
    // Row 40 (2400 to 2460 from the top) is shown with its lower edge on the view's lower edge.
    std::string text = runOver([&] { page.build(); }, "wait 0.1; tap tag:30.table_holder@40");
    ASSERT_FALSE(page.offsets.empty()) << text;
    const float shown = page.offsets.front();
    // The content is 6000 high in a 300 view: offset -(6000 - 2460) + ... the cell's bottom at 0.
    EXPECT_FLOAT_EQ(shown, -(6000.0f - 2460.0f));
    // A row already in view leaves the offset alone.
    ListsPage still;
    text = runOver([&] { still.build(); }, "wait 0.1; tap tag:30.table_holder@1");
    EXPECT_TRUE(still.offsets.empty()) << text;
    EXPECT_EQ(still.events, (std::vector<std::string>{"table cell 1"}));
}

TEST_F(ClientRun, ADragMovesAListsOffsetByItsWayAndClicksNothing)
{
    installPackagedTree();
    installTestLayouts({"DriverLists.ccbi", "DriverCell.ccbi"});
    ListsPage page;
    int status = -1;
    // From row 4's middle (430 up the screen), within the view all the way.
    const std::string text = runOver([&] { page.build(); }, "wait 0.1; drag tag:30.table_holder@4 0 120 0.5", &status);
    EXPECT_EQ(status, 0) << text;
    ASSERT_FALSE(page.offsets.empty()) << text;
    const float moved = page.offsets.back() - (300.0f - 6000.0f);
    // The scroll view swallows the first few points of a drag before it follows the finger.
    EXPECT_LE(moved, 120.0f);
    EXPECT_GE(moved, 110.0f);
    EXPECT_TRUE(page.events.empty()) << page.events.front();
}

TEST_F(ClientRun, AHoldLongerThanAGridsLongPressFiresIt)
{
    installPackagedTree();
    installTestLayouts({"DriverLists.ccbi", "DriverCell.ccbi"});
    for (const auto& c : {std::make_pair("0.6", true), std::make_pair("0.3", false)}) {
        ListsPage page;
        int status = -1;
        const std::string text =
            runOver([&] { page.build(); }, std::string("wait 0.1; hold tag:30.grid_holder@5 ") + c.first + "; wait 0.2",
                    &status);
        EXPECT_EQ(status, 0) << text;
        const bool pressed = std::find(page.events.begin(), page.events.end(), "grid long 5") != page.events.end();
        EXPECT_EQ(pressed, c.second) << c.first;
    }
}

namespace {

// A swallowing layer above the test page's buttons that claims the touches inside its box.
class Cover : public CCLayer {
public:
    static Cover* create(const CCRect& box)
    {
        auto* cover = new Cover();
        cover->init();
        cover->autorelease();
        cover->ignoreAnchorPointForPosition(false);
        cover->setAnchorPoint(CCPointZero);
        cover->setPosition(box.origin);
        cover->setContentSize(box.size);
        cover->setTouchEnabled(true);
        return cover;
    }
    void registerWithTouchDispatcher() override
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -300, true);
    }
    bool ccTouchBegan(CCTouch* touch, CCEvent* /*event*/) override { return claimsTouchAt(touch->getLocation()); }
};

} // namespace

TEST_F(ClientRun, ReachNamesWhatCoversAControlAndWhatLiesOffTheScreen)
{
    installPackagedTree();
    installTestLayouts({"DriverLists.ccbi", "DriverCell.ccbi"});
    ListsPage page;
    const std::string text = runOver(
        [&] {
            page.build();
            CCNode* root = CScenseManager::getInstance()->getChildByTag(static_cast<SCENSE_NODE_TAG>(kListsTag));
            ASSERT_NE(root, nullptr);
            // The top strip with btn_top goes under a cover; btn_off, enabled, past the right edge.
            root->addChild(Cover::create(CCRect(0, 760, 640, 200)));
            // A menu's items: one under the cover, one in the open.
            CCMenu* menu = CCMenu::create();
            menu->setPosition(CCPointZero);
            for (const CCPoint& at : {CCPoint(100, 850), CCPoint(100, 200)}) {
                CCMenuItemImage* entry = CCMenuItemImage::create();
                entry->setAnchorPoint(CCPoint(0.5f, 0.5f));
                entry->setContentSize(CCSize(80, 40));
                entry->setPosition(at);
                menu->addChild(entry);
            }
            root->addChild(menu);
            CCObject* item = nullptr;
            CCARRAY_FOREACH(root->getChildren(), item)
            {
                auto* button = dynamic_cast<CCControlButton*>(item);
                if (button != nullptr && !button->isEnabled()) {
                    button->setEnabled(true);
                    button->setPosition(CCPoint(700, 850));
                }
            }
        },
        "wait 0.1; reach; tap @320,850; wait 0.1");
    const std::vector<std::string> lines = linesWith(text, "reach ");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "reach name=btn_top at=320,850 covered_by=Cover"), lines.end())
        << text;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "reach name=btn_off at=700,850 off_screen"), lines.end()) << text;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "reach name=- at=100,850 covered_by=Cover"), lines.end()) << text;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "reach name=- at=100,200 ok"), lines.end()) << text;
    // The lists hand their touches on: the buttons of the cells on screen are within reach.
    size_t cells = 0;
    for (const std::string& line : lines) {
        cells += line.rfind("reach name=btn at=", 0) == 0 && line.substr(line.size() - 3) == " ok" ? 1 : 0;
    }
    EXPECT_GE(cells, 5u) << text;
    // A real touch where reach says the cover lies reaches nothing below it.
    EXPECT_TRUE(page.events.empty()) << page.events.front();
}

TEST_F(ClientRun, DumpDescribesEveryNamedNodeOfTheTopPage)
{
    installPackagedTree();
    installTestLayouts({"DriverLists.ccbi", "DriverCell.ccbi"});
    ListsPage page;
    const std::string text = runOver([&] { page.build(); }, "wait 0.1; dump");
    EXPECT_NE(text.find("\ntop_page=CCLayer tag=30\n"), std::string::npos) << text;
    const std::vector<std::string> expected = {
        "node name=lists class=CCNode visible=1 rows=100",
        "node name=table_holder class=CCNode visible=1 rows=100",
        "node name=btn class=CCControlButton visible=1 row=0 enabled=1 selected=0",
        "node name=grid_holder class=CCNode visible=1 rows=100",
        "node name=btn_top class=CCControlButton visible=1 enabled=1 selected=0",
        "node name=btn_off class=CCControlButton visible=1 enabled=0 selected=0",
        "node name=caption class=CCLabelTTF visible=1 colour=10,20,30 size=22 text=两行 a\\nb",
        "node name=hidden_box class=CCNode visible=0",
        "node name=mark class=CCSprite visible=1 frame=btn_close.png rotation=90",
        // A whole turn back and one a hair short of a whole turn.
        "node name=mark_whole class=CCSprite visible=1 frame=btn_close.png rotation=0",
        "node name=mark_near class=CCSprite visible=1 frame=btn_close.png rotation=0",
    };
    const std::vector<std::string> lines = linesWith(text, "node ");
    for (const std::string& line : expected) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << text;
    }
    // Nothing inside a hidden node; every cell on screen has its row.
    EXPECT_EQ(text.find("name=inner"), std::string::npos);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "node name=btn class=CCControlButton visible=1 row=4 enabled=1 selected=0"),
              lines.end());
}

TEST_F(ClientRun, WallMovesTheTimeOfDayAndTheNextFrameCarriesIt)
{
    adjustOptions = [](DriverOptions& options) {
        options.moveWallClock = [](double seconds) { testsupport::FakeClock::advance(seconds); };
    };
    const std::string text = run("wall 0; wait 1; wall 0; wall 86400; wall -90");
    std::vector<double> now;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("wall now=", 0) == 0) {
            now.push_back(std::stod(line.substr(9)));
        }
    }
    ASSERT_EQ(now.size(), 4u) << text;
    EXPECT_NEAR(now[1] - now[0], 1.0, 0.02);
    EXPECT_NEAR(now[2] - now[1], 86400.0, 1e-5);
    EXPECT_NEAR(now[3] - now[2], -90.0, 1e-5);
}

namespace {

// The seconds each call of a one-second timer was given.
class TimerLog : public CCObject {
public:
    void tick(float dt) { dts.push_back(dt); }
    std::vector<float> dts;
};

} // namespace

TEST_F(ClientRun, AOneSecondTimerGetsTheWallsJumpUnlessTheDisplayLinkRestarted)
{
    // The headless run's own clocks: frames of 1/60 s, the time of day moved by `wall`.
    const struct {
        const char* script;
        bool jump;
    } cases[] = {
        {"wait 1.5; wall 90; wait 1.5", true},
        {"wait 1.5; background; wall 90; foreground; wait 1.5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        DriverOptions options;
        options.hasScript = true;
        options.resourceRoot = roots.res();
        std::string error;
        ASSERT_TRUE(ClientDriver::parseScript(c.script, options.script, error)) << error;
        FILE* out = std::fopen("/dev/null", "w");
        ASSERT_NE(out, nullptr);
        TimerLog log;
        {
            AppDelegate app;
            ClientDriver driver(&app, options, out);
            AppController::launch(&app, ClientConfig());
            CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
            scheduler->scheduleSelector(schedule_selector(TimerLog::tick), &log, 1.0f, false);
            EXPECT_EQ(driver.runHeadless(), 0);
            scheduler->unscheduleSelector(schedule_selector(TimerLog::tick), &log);
            AppController::stopListening();
        }
        std::fclose(out);
        testsupport::FakeClock::install();
        ASSERT_GE(log.dts.size(), 2u);
        const float longest = *std::max_element(log.dts.begin(), log.dts.end());
        if (c.jump) {
            EXPECT_NEAR(longest, 90.0f, 1.0f);
        } else {
            EXPECT_LT(longest, 1.1f);
        }
        SceneManagerTestAccess::reset();
    }
}

TEST_F(ClientRun, TheLoginPagesAreWithinReach)
{
    installPackagedTree();
    roots.write(roots.writable() + "Common/serverConfig.txt",
                "id\tname\tip\tport\tstatus\n3\t一区\t127.0.0.1\t1\t1\n7\t二区\t127.0.0.1\t1\t0\n");
    // The login page, the server chooser above it with its two entries, character creation.
    for (const char* script :
         {"open 2; wait 1; reach", "open 2; wait 0.5; open 6; wait 1; reach", "open 5; wait 1; reach"}) {
        int status = -1;
        const std::string text =
            run(script, &status, ClientConfig(), [] { ASSERT_TRUE(CGameRuntimeInfor::getInstance()->loadServers()); });
        SCOPED_TRACE(std::string(script) + "\n" + text);
        EXPECT_EQ(status, 0);
        const std::vector<std::string> lines = linesWith(text, "reach ");
        EXPECT_GE(lines.size(), 3u);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.substr(line.size() - 3), " ok") << line;
        }
        SceneManagerTestAccess::reset();
    }
}

namespace {

// A number after " key=" in a line; -1 when the line has no such field.
double statField(const std::string& line, const std::string& key)
{
    const size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? -1.0 : std::stod(line.substr(at + key.size() + 2));
}

long procStatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(std::strlen(key)));
        }
    }
    return -1;
}

} // namespace

// stats: the frames counted from the first stats on and their CPU percentiles, the labels and
// textures alive (as many more labels as a page adds) and the process's resident memory.
TEST_F(ClientRun, StatsCountsTheFramesSinceTheFirstAndWhatIsAlive)
{
    installPackagedTree();
    const std::string script = "wait 0.2; stats; wait 0.5; stats";
    struct Run {
        std::vector<std::string> stats;
        unsigned labels = 0;
        unsigned textures = 0;
    };
    // The headless run's own frame loop, as game_client --headless runs it.
    auto statsRun = [&](int extraLabels) {
        Run result;
        DriverOptions options;
        options.hasScript = true;
        options.resourceRoot = roots.res();
        std::string error;
        EXPECT_TRUE(ClientDriver::parseScript(script, options.script, error)) << error;
        char* buffer = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&buffer, &size);
        {
            AppDelegate app;
            ClientDriver driver(&app, options, out);
            AppController::launch(&app, ClientConfig());
            if (extraLabels > 0) {
                CCLayer* layer = CCLayer::create();
                for (int i = 0; i < extraLabels; ++i) {
                    CCLabelTTF* label = CCLabelTTF::create(("标签" + std::to_string(i)).c_str(), "Helvetica", 22);
                    label->setPosition(CCPoint(100, static_cast<float>(20 + i * 20)));
                    layer->addChild(label);
                }
                CScenseManager::getInstance()->pushUI(layer, ZORDER_INSCENSE_POPUP, static_cast<SCENSE_NODE_TAG>(31));
            }
            EXPECT_EQ(driver.runHeadless(), 0);
            // What is alive as the run ended, before the scene goes.
            result.labels = ccLiveObjectCount(kCCLiveLabel);
            result.textures = ccLiveObjectCount(kCCLiveTexture);
            AppController::stopListening();
        }
        std::fclose(out);
        const std::string text(buffer, size);
        std::free(buffer);
        testsupport::FakeClock::install();
        SceneManagerTestAccess::reset();
        result.stats = linesWith(text, "stats ");
        EXPECT_EQ(result.stats.size(), 2u) << text;
        return result;
    };

    const Run bare = statsRun(0);
    const Run labelled = statsRun(40);
    for (const Run* r : {&bare, &labelled}) {
        ASSERT_EQ(r->stats.size(), 2u);
        const std::string& first = r->stats[0];
        const std::string& second = r->stats[1];
        // Frames are counted from the first stats on: none before it, half a second's after.
        EXPECT_NEAR(statField(first, "t"), 0.2, 0.05) << first;
        EXPECT_EQ(statField(first, "frames"), 0) << first;
        EXPECT_EQ(statField(first, "frame_cpu_p50"), 0) << first;
        EXPECT_NEAR(statField(second, "t"), 0.7, 0.05) << second;
        EXPECT_NEAR(statField(second, "frames"), 30, 2) << second;
        EXPECT_GT(statField(second, "frame_cpu_p50"), 0) << second;
        EXPECT_GE(statField(second, "frame_cpu_p99"), statField(second, "frame_cpu_p50")) << second;
        // The counts are the live ones: nothing changed between the last stats and the end.
        EXPECT_EQ(statField(second, "labels"), r->labels) << second;
        EXPECT_EQ(statField(second, "textures"), r->textures) << second;
        // The process's own resident memory, its peak no lower and no higher than it is now.
        const double rss = statField(second, "rss_kb");
        const double hwm = statField(second, "hwm_kb");
        EXPECT_GT(rss, 10 * 1024) << second;
        EXPECT_GE(hwm, rss) << second;
        EXPECT_LE(hwm, static_cast<double>(procStatusKb("VmHWM:"))) << second;
    }
    EXPECT_EQ(statField(labelled.stats[1], "labels") - statField(bare.stats[1], "labels"), 40);
    EXPECT_GE(statField(labelled.stats[1], "textures"), statField(bare.stats[1], "textures"));
}
