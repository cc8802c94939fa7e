// The activities menu, the activity panel base with its reward lines, and the message board
// through the running application logged in to the in-process fake game server: pages opened by
// the main frame's own buttons, rows and panels touched through the real dispatcher, the panels
// stood in for by recording layers read from layouts written here.
#include "GameSession.h"

#include "Activities/ActivityCommon.h"
#include "Activities/CActivitiesPage.h"
#include "Activities/CActivityContent.h"
#include "Activities/CMessageBoardPopUp.h"
#include "Main/CMainFrame.h"
#include "SceneManager.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"
#include "Common/NotificaitonCenter.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "GLTest.h"
#include "NotifyRecorder.h"
#include "TouchCountingLayer.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCNodeLoader;
using engine::extension::CCTableView;
using engine::extension::CCTableViewCell;
using fakenet::FakeGameServer;

namespace {

CPlayerData* activitiesPagePlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// A panel stand-in: a plain layer with the panel base, recording the pages built.
class RecordingPanel : public CCLayer, public CActivityBase {
public:
    // The closing path of every panel: tell the listener, then leave.
    void close(ACTIVITY_TYPE type)
    {
        _notifyCloseActivity(type);
        removeFromParentAndCleanup(true);
    }
    int pageId() const { return m_nPageId; }

    static inline std::vector<RecordingPanel*> built;

protected:
    explicit RecordingPanel(int pageId) : m_nPageId(pageId) {}

private:
    int m_nPageId;
};

template <int Page>
class StandInPanel : public RecordingPanel {
public:
    static StandInPanel* create()
    {
        auto* panel = new StandInPanel();
        panel->init();
        panel->autorelease();
        built.push_back(panel);
        return panel;
    }

private:
    StandInPanel() : RecordingPanel(Page) {}
};

template <int Page>
CCNodeLoader* standInLoader()
{
    return CLayerTemplateLoader<StandInPanel<Page>>::loader();
}

struct PanelLayout {
    const char* name;
    CCB_ID id;
    CCNodeLoader* (*loader)();
};

const PanelLayout kPanels[] = {
    {"ActivitiesLimitedRebate", CCB_ID_ACTIVITIES_LIMITED_REBATE, &standInLoader<18>},
    {"ActivitiesSufficientIncentives", CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES, &standInLoader<21>},
    {"ActivitiesGrowthPlan", CCB_ID_ACTIVITIES_GROWTH_PLAN, &standInLoader<23>},
    {"ActivitiesVIPPackage", CCB_ID_ACTIVITIES_VIP_PACKAGE, &standInLoader<32>},
    {"ActivitiesVIPWelfare", CCB_ID_ACTIVITIES_VIP_WELFARE, &standInLoader<25>},
    {"ActivityFestival", CCB_ID_ACTIVITY_FESTIVAL, &standInLoader<27>},
    {"ActivitiesMonthlyWelfare", CCB_ID_ACTIVITIES_MONTHLY_WELFARE, &standInLoader<29>},
    {"ActivitiesTurntable", CCB_ID_ACTIVITIES_TURNTABLE, &standInLoader<34>},
    {"ActivitiesSupremeWelfare", CCB_ID_ACTIVITIES_SUPREME_WELFARE, &standInLoader<36>},
};

void setFestivals(const std::vector<int>& ids)
{
    const std::vector<int> held = *activitiesPagePlayer()->getFestivalList();
    for (int id : held) {
        activitiesPagePlayer()->removeFestivalId(id);
    }
    for (int id : ids) {
        activitiesPagePlayer()->setFestivalList(id);
    }
}

void setActivityBadges(bool on)
{
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    badges->setOpenServerVisible(on);
    badges->setPayVisible(on);
    badges->setRoundWheelVisible(on);
    badges->setPlanVisible(on);
    badges->setVIPGrowVisible(on);
    badges->setVIPVisible(on);
    badges->setFestival(on);
    badges->setMonthCardVisible(on);
}

bool shows(CActivityContent* row, const char* frame)
{
    CCSpriteFrame* wanted = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    return row != nullptr && row->getContent() != nullptr && wanted != nullptr &&
           row->getContent()->isFrameDisplayed(wanted);
}

// Logged in on the home page with the nine panels stood in for.
class ActivitiesPage : public clienttest::GameSessionTest {
protected:
    void prepareTree() override
    {
        GameSessionTest::prepareTree();
        for (const PanelLayout& panel : kPanels) {
            standInPage(panel.name, panel.loader());
        }
        RecordingPanel::built.clear();
    }
    void stopClient() override
    {
        GameSessionTest::stopClient();
        for (const PanelLayout& panel : kPanels) {
            clienttest::restorePageLoader(panel.name, panel.id);
        }
        RecordingPanel::built.clear();
        setActivityBadges(false);
    }

    static CMainFrame* homePage() { return clienttest::runningHomePage(); }
    static CCNode* pageSlot() { return homePage()->getMember("layerView"); }
    static CCNode* mainView() { return homePage()->getMember("mainView"); }

    // Taps the home page's feature button of `tag` and answers what it loaded in the page slot.
    template <typename T>
    T* openFromHome(int tag)
    {
        CCControlButton* button = clienttest::buttonTagged(homePage(), tag);
        EXPECT_NE(button, nullptr) << tag;
        if (button == nullptr) {
            return nullptr;
        }
        tapAt(centreOf(button));
        frame();
        return dynamic_cast<T*>(pageSlot()->getChildByTag(tag == 11   ? CCB_ID_ACTIVITIES_PAGE
                                                          : tag == 13 ? CCB_ID_MESSAGE_BOARD_POP_UP
                                                                      : -1));
    }
    CActivitiesPage* openActivities() { return openFromHome<CActivitiesPage>(11); }

    // Scrolls the list so that row `index` is on screen and answers its row node.
    CActivityContent* showRow(CActivitiesPage* page, unsigned int index)
    {
        CCTableView* table = page->getTable();
        if (table == nullptr) {
            ADD_FAILURE() << "the activities page has no list";
            return nullptr;
        }
        const float top = table->minContainerOffset().y;
        // Top-down: row i's top edge lies i rows below the list's top.
        const float wanted = std::min(0.0f, top + index * CActivitiesPage::kCellHeight);
        table->setContentOffset(CCPoint(0, wanted), false);
        frame();
        return page->rowAt(index);
    }
    void tapRow(CActivitiesPage* page, unsigned int index)
    {
        CActivityContent* row = showRow(page, index);
        ASSERT_NE(row, nullptr) << index;
        tapAt(centreOf(row));
    }
    static RecordingPanel* openPanel(CActivitiesPage* page)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(page->getParent()->getChildren(), child)
        {
            if (auto* panel = dynamic_cast<RecordingPanel*>(child)) {
                return panel;
            }
        }
        return nullptr;
    }
    static std::string toastText()
    {
        TSToast* toast = inScene<TSToast>();
        return toast != nullptr ? textOf(toast->getLabel()) : std::string();
    }
    static void dropToast()
    {
        if (TSToast* toast = inScene<TSToast>()) {
            toast->removeFromParentAndCleanup(true);
        }
    }
};

class MessageBoard : public ActivitiesPage {};

// What a stack of floating texts showed: its lines with their colours.
struct Line {
    std::string text;
    ccColor3B colour;
};

class RewardLines : public clienttest::RunningClientTest {
protected:
    void afterLaunch() override
    {
        CResourceControl::getInstance()->loadResource();
        frame();
    }
    static CTextOverLapped* shownStack()
    {
        return dynamic_cast<CTextOverLapped*>(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
    }
    static std::vector<Line> linesOf(CTextOverLapped* stack)
    {
        std::vector<Line> lines;
        for (const TEXT_OL_INFOR& line : stack->lines()) {
            lines.push_back({line.text, line.colour});
        }
        return lines;
    }
    static void dropStack()
    {
        if (CCNode* stack = sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED)) {
            stack->removeFromParentAndCleanup(true);
        }
    }
};

bool operator==(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

void expectLines(const std::vector<Line>& got, const std::vector<Line>& wanted)
{
    ASSERT_EQ(got.size(), wanted.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].text, wanted[i].text);
        EXPECT_TRUE(got[i].colour == wanted[i].colour)
            << int(got[i].colour.r) << "," << int(got[i].colour.g) << "," << int(got[i].colour.b);
    }
}

const ccColor3B kGreen = {0, 255, 0};
const ccColor3B kRed = {255, 0, 0};
const ccColor3B kMagenta = {255, 0, 255};
const ccColor3B kOrange = {255, 127, 0};

CBubbleCenter* badgeCentre()
{
    return CBubbleCenter::getInstance();
}

// Plain function pointers: GCC 12's array-bounds check miscompiles a call through a
// member-function pointer indexed out of a table in the call itself (the index is read stale).
struct BadgeRow {
    ACTIVITY_TYPE type;
    const char* icon;
    void (*set)(bool); // null: nothing sets it
    bool (*read)();
};

// The rows in the order the list shows them, with the badge each reads; nothing sets the last.
const BadgeRow kBadgeRows[CActivitiesPage::kRowCount] = {
    {ACTIVITY_TYPE_PAY_IN_LIMIT_TIME, "img_803.png", [](bool on) { badgeCentre()->setOpenServerVisible(on); },
     [] { return badgeCentre()->isOpenServerVisible(); }},
    {ACTIVITY_TYPE_PAY_AWARD, "img_804.png", [](bool on) { badgeCentre()->setPayVisible(on); },
     [] { return badgeCentre()->isPayVisible(); }},
    {ACTIVITY_TYPE_TURNTABLE, "img_810.png", [](bool on) { badgeCentre()->setRoundWheelVisible(on); },
     [] { return badgeCentre()->isRoundWheelVisible(); }},
    {ACTIVITY_TYPE_GROWN_PLAN, "img_805.png", [](bool on) { badgeCentre()->setPlanVisible(on); },
     [] { return badgeCentre()->isPlanVisible(); }},
    {ACTIVITY_TYPE_VIP_PACKAGE, "img_809.png", [](bool on) { badgeCentre()->setVIPGrowVisible(on); },
     [] { return badgeCentre()->isVIPGrowVisible(); }},
    {ACTIVITY_TYPE_VIP, "img_806.png", [](bool on) { badgeCentre()->setVIPVisible(on); },
     [] { return badgeCentre()->isVIPVisible(); }},
    {ACTIVITY_TYPE_FESTIVAL, "img_807.png", [](bool on) { badgeCentre()->setFestival(on); },
     [] { return badgeCentre()->isFestival(); }},
    {ACTIVITY_TYPE_MONTH_CARD, "img_808.png", [](bool on) { badgeCentre()->setMonthCardVisible(on); },
     [] { return badgeCentre()->isMonthCardVisible(); }},
    {ACTIVITY_TYPE_EXTREME_CARD, "img_811.png", nullptr, [] { return badgeCentre()->isSuperCardVisible(); }},
};
} // namespace

// The nine rows in their fixed order, whatever the badges say; each badge lights its own row only.
TEST_F(ActivitiesPage, NineRowsInOrderEachWithItsOwnBadge)
{
    FakeGameServer server;
    enterGame(server);
    for (int lit = 0; lit < CActivitiesPage::kRowCount; ++lit) {
        SCOPED_TRACE(lit);
        setActivityBadges(false);
        if (kBadgeRows[lit].set != nullptr) {
            kBadgeRows[lit].set(true);
        }
        CActivitiesPage* page = openActivities();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(mainView()->isVisible());
        ASSERT_EQ(page->getRows().size(), 9u);
        for (int i = 0; i < CActivitiesPage::kRowCount; ++i) {
            SCOPED_TRACE(i);
            const ACTIVITYINFOR& info = page->getRows()[i];
            const bool on = i == lit && kBadgeRows[i].set != nullptr;
            EXPECT_EQ(info.type, kBadgeRows[i].type);
            EXPECT_EQ(info.icon, kBadgeRows[i].icon);
            EXPECT_EQ(kBadgeRows[i].read(), on);
            EXPECT_EQ(info.bubble, on);
            CActivityContent* row = showRow(page, static_cast<unsigned int>(i));
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(shows(row, kBadgeRows[i].icon));
            ASSERT_NE(row->getBubble(), nullptr);
            EXPECT_EQ(row->getBubble()->isVisible(), on);
            EXPECT_EQ(row->getTag(), CActivitiesPage::kRowTag);
            EXPECT_EQ(row->getPosition().x, (494.0f - row->getContentSize().width) / 2);
            EXPECT_EQ(row->getPosition().y, 0.0f);
            EXPECT_LE(row->getContentSize().width, 494.0f);
        }
        const CCSize cell = page->tableCellSizeForIndex(page->getTable(), 4);
        EXPECT_EQ(cell.width, 494.0f);
        EXPECT_EQ(cell.height, 143.0f);
        page->_onClickClose(nullptr, 0);
        frame();
    }
}

// Drawn: the rows on screen show their own pictures top-down, the lit row its red dot and the
// others none.
TEST_F(ActivitiesPage, DrawnRowsShowTheirPicturesAndDots)
{
    FakeGameServer server;
    enterGame(server);
    setActivityBadges(false);
    CBubbleCenter::getInstance()->setRoundWheelVisible(true);
    CActivitiesPage* page = openActivities();
    ASSERT_NE(page, nullptr);
    frame();
    CCDirector* director = CCDirector::sharedDirector();
    director->pause();
    director->drawScene();
    director->resume();
    // The rows' pictures in the packaged sheet, rows 0 to 3, and the red dot, as drawn half way
    // up (left of the picture's name, which is written across its middle): the sheet shades its
    // flat colours to seven eighths there.
    const auto shaded = [](int r, int g, int b) {
        return testsupport::RGBA{static_cast<uint8_t>(r * 7 / 8), static_cast<uint8_t>(g * 7 / 8),
                                 static_cast<uint8_t>(b * 7 / 8), 0xff};
    };
    const testsupport::RGBA pictures[] = {shaded(0xc0, 0x40, 0x40), shaded(0xe0, 0x80, 0x20), shaded(0xd0, 0xc0, 0x20),
                                          shaded(0x40, 0xa0, 0x40)};
    const testsupport::RGBA dot = shaded(0xff, 0x20, 0x20);
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CActivityContent* row = page->rowAt(i);
        ASSERT_NE(row, nullptr);
        const CCPoint centre = centreOf(row->getContent());
        const CCPoint picture(centre.x - row->getContent()->getContentSize().width / 2 + 20, centre.y);
        testsupport::expectColor(static_cast<int>(picture.x), static_cast<int>(picture.y), pictures[i], 4);
        const CCPoint at = centreOf(row->getBubble());
        const testsupport::RGBA p = testsupport::readPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        const bool red = std::abs(p.r - dot.r) <= 4 && std::abs(p.g - dot.g) <= 4 && std::abs(p.b - dot.b) <= 4;
        EXPECT_EQ(red, i == 2) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    // Row 0 lies at the top of the list's area, row 1 below it.
    EXPECT_GT(centreOf(page->rowAt(0)).y, centreOf(page->rowAt(1)).y);
}

// Each type opens its panel above the page with the page as its listener, or toasts why not;
// the festival and wheel rows read the player's festival list.
TEST_F(ActivitiesPage, InvokingATypeOpensItsPanelOrToasts)
{
    FakeGameServer server;
    enterGame(server);
    CActivitiesPage* page = openActivities();
    ASSERT_NE(page, nullptr);
    const std::string closed = "暂未开放，敬请期待！";
    const std::string notYet = "活动时间未到，请关注游戏公告！";
    const struct {
        int type;
        std::vector<int> festivals;
        int panel; // 0: none, the toast
        std::string toast;
    } cases[] = {
        {0, {}, 18, ""},         {1, {}, 21, ""},     {2, {}, 23, ""},         {3, {}, 32, ""},
        {4, {}, 25, ""},         {6, {}, 29, ""},     {9, {}, 36, ""},         {5, {}, 0, notYet},
        {5, {10000}, 0, notYet}, {5, {3}, 27, ""},    {5, {3, 10000}, 27, ""}, {8, {}, 0, notYet},
        {8, {10000}, 34, ""},    {8, {3}, 0, notYet}, {8, {3, 10000}, 34, ""}, {7, {3, 10000}, 0, closed},
        {10, {}, 0, closed},     {-1, {}, 0, closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.festivals.size());
        setFestivals(c.festivals);
        dropToast();
        RecordingPanel::built.clear();
        page->_invokeActivity(static_cast<ACTIVITY_TYPE>(c.type));
        frame();
        if (c.panel == 0) {
            EXPECT_TRUE(RecordingPanel::built.empty());
            TSToast* toast = inScene<TSToast>();
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(textOf(toast->getLabel()), c.toast);
            const ccColor3B colour = toast->getLabel()->getColor();
            EXPECT_TRUE(colour == kGreen);
            EXPECT_EQ(toast->getDisplayTime(), 2.0f);
            EXPECT_TRUE(page->getTable()->isTouchEnabled());
            continue;
        }
        ASSERT_EQ(RecordingPanel::built.size(), 1u);
        RecordingPanel* panel = RecordingPanel::built[0];
        EXPECT_EQ(panel->pageId(), c.panel);
        EXPECT_EQ(inScene<TSToast>(), nullptr);
        EXPECT_EQ(panel->getParent(), page->getParent());
        EXPECT_EQ(panel->getZOrder(), page->getZOrder());
        EXPECT_GT(page->getParent()->getChildren()->indexOfObject(panel),
                  page->getParent()->getChildren()->indexOfObject(page));
        EXPECT_EQ(panel->getDelegate(), static_cast<CActivityDelegate*>(page));
        EXPECT_FALSE(page->getTable()->isTouchEnabled());
        panel->close(static_cast<ACTIVITY_TYPE>(c.type));
        EXPECT_EQ(openPanel(page), nullptr);
        EXPECT_TRUE(page->getTable()->isTouchEnabled());
    }

    // A panel the factory cannot build (its own loader over a damaged layout) toasts as a closed
    // one does.
    setFestivals({});
    dropToast();
    clienttest::restorePageLoader("ActivitiesVIPPackage", CCB_ID_ACTIVITIES_VIP_PACKAGE);
    for (const std::string folder : {"", "ccbResources/resources/ui/"}) {
        std::filesystem::remove(roots.res() + folder + "ActivitiesVIPPackage.ccbi");
        roots.write(roots.res() + folder + "ActivitiesVIPPackage.ccbi", "not a layout");
    }
    page->_invokeActivity(ACTIVITY_TYPE_VIP_PACKAGE);
    frame();
    EXPECT_EQ(toastText(), closed);
    EXPECT_TRUE(page->getTable()->isTouchEnabled());
}

// Real taps: a row opens its panel, the list ignores taps while it is open, the panel's closing
// path gives the list back; a pressed row grows to 1.1 and back.
TEST_F(ActivitiesPage, TheListTakesNoTapWhileAPanelIsOpen)
{
    FakeGameServer server;
    enterGame(server);
    setFestivals({});
    CActivitiesPage* page = openActivities();
    ASSERT_NE(page, nullptr);

    tapRow(page, 0);
    ASSERT_EQ(RecordingPanel::built.size(), 1u);
    RecordingPanel* panel = RecordingPanel::built[0];
    EXPECT_EQ(panel->pageId(), 18);
    EXPECT_EQ(openPanel(page), panel);

    tapRow(page, 1);
    tapRow(page, 2);
    EXPECT_EQ(RecordingPanel::built.size(), 1u);
    EXPECT_EQ(inScene<TSToast>(), nullptr);

    panel->close(ACTIVITY_TYPE_PAY_IN_LIMIT_TIME);
    frame();
    EXPECT_EQ(openPanel(page), nullptr);
    tapRow(page, 1);
    ASSERT_EQ(RecordingPanel::built.size(), 2u);
    EXPECT_EQ(RecordingPanel::built[1]->pageId(), 21);
    RecordingPanel::built[1]->close(ACTIVITY_TYPE_PAY_AWARD);
    frame();

    // The wheel row without festivals toasts and keeps the list.
    tapRow(page, 2);
    EXPECT_EQ(RecordingPanel::built.size(), 2u);
    EXPECT_EQ(toastText(), "活动时间未到，请关注游戏公告！");

    CActivityContent* row = showRow(page, 3);
    ASSERT_NE(row, nullptr);
    const CCPoint at = centreOf(row);
    touch(0, at);
    frame();
    EXPECT_FLOAT_EQ(row->getScale(), 1.1f);
    touch(1, CCPoint(at.x, at.y + 40));
    frame();
    touch(1, CCPoint(at.x, at.y + 80));
    frame();
    EXPECT_FLOAT_EQ(row->getScale(), 1.0f);
    touch(2, CCPoint(at.x, at.y + 80));
    frame();
    EXPECT_EQ(RecordingPanel::built.size(), 2u); // a drag opens nothing
}

// Event 33 lights the row it names: at once when the row is on screen, else when its cell is
// built again; an index outside the rows changes nothing. The page leaves the bus as it found it.
TEST_F(ActivitiesPage, BadgeEventsFollowTheirRow)
{
    FakeGameServer server;
    enterGame(server);
    setActivityBadges(false);
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    const size_t before = bus->recordCount(NOTIFY_ACTIVITY_BUBBLE);
    CActivitiesPage* page = openActivities();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(bus->recordCount(NOTIFY_ACTIVITY_BUBBLE), before + 1);
    CBubbleCenter* badges = CBubbleCenter::getInstance();

    showRow(page, 0);
    ASSERT_NE(page->rowAt(3), nullptr);
    ASSERT_EQ(page->rowAt(7), nullptr);
    badges->setPlanVisible(true);
    EXPECT_TRUE(page->getRows()[3].bubble);
    EXPECT_TRUE(page->rowAt(3)->getBubble()->isVisible());

    // Pushed by the server as the game does it: type 1006 is the month card.
    badges->setMonthCardVisible(true);
    EXPECT_TRUE(page->getRows()[7].bubble);
    EXPECT_EQ(page->rowAt(7), nullptr);
    CActivityContent* row = showRow(page, 7);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->getBubble()->isVisible());
    badges->setMonthCardVisible(false);
    EXPECT_FALSE(row->getBubble()->isVisible());

    std::vector<bool> flags;
    for (const ACTIVITYINFOR& info : page->getRows()) {
        flags.push_back(info.bubble);
    }
    badges->setOpenServerVisible(true); // the flag changes, but only event 33 for row 0 reads it
    for (intptr_t outside : {intptr_t(9), intptr_t(-1), intptr_t(1000)}) {
        bus->notify(NOTIFY_ACTIVITY_BUBBLE, reinterpret_cast<void*>(outside));
    }
    std::vector<bool> after;
    for (const ACTIVITYINFOR& info : page->getRows()) {
        after.push_back(info.bubble);
    }
    flags[0] = true;
    EXPECT_EQ(after, flags);

    page->_onClickClose(nullptr, 0);
    frame();
    EXPECT_EQ(bus->recordCount(NOTIFY_ACTIVITY_BUBBLE), before);
}

// The close button sends event 39 while the page is still in the slot, then removes it; the
// home page shows its main view again.
TEST_F(ActivitiesPage, CloseSendsPageClosedThenLeaves)
{
    FakeGameServer server;
    enterGame(server);
    CActivitiesPage* page = openActivities();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(mainView()->isVisible());
    testsupport::RecordingObserver observer("closed");
    observer.listen(NOTIFY_PAGE_CLOSED);
    bool inSlotAtEvent = false;
    observer.onEvent(NOTIFY_PAGE_CLOSED,
                     [&](testsupport::RecordingObserver&) { inSlotAtEvent = page->getParent() == pageSlot(); });
    CCNode* close = namedNode(page, "onClickClose");
    ASSERT_NE(close, nullptr);
    tapAt(centreOf(close));
    frame();
    ASSERT_EQ(observer.received().size(), 1u);
    EXPECT_TRUE(observer.received()[0].isNull);
    EXPECT_TRUE(inSlotAtEvent);
    EXPECT_EQ(pageSlot()->getChildByTag(CCB_ID_ACTIVITIES_PAGE), nullptr);
    EXPECT_TRUE(mainView()->isVisible());
}

// The page closed under an open panel: the panel stays, no longer calls back into the freed
// page, and closes as a panel without a listener does.
TEST_F(ActivitiesPage, APanelOutlivingThePageCallsNoOne)
{
    FakeGameServer server;
    enterGame(server);
    CActivitiesPage* page = openActivities();
    ASSERT_NE(page, nullptr);
    tapRow(page, 0);
    ASSERT_EQ(RecordingPanel::built.size(), 1u);
    RecordingPanel* panel = RecordingPanel::built[0];
    CCNode* slot = page->getParent();
    ASSERT_NE(slot, nullptr);
    panel->retain();
    // The panel's layout covers the page's close button: a tap there leaves the page in place.
    tapAt(centreOf(namedNode(page, "onClickClose")));
    frame();
    ASSERT_EQ(slot->getChildByTag(CCB_ID_ACTIVITIES_PAGE), page);
    // The page closed some other way (its handler, as its button would close it).
    page->_onClickClose(nullptr, 0);
    frame();
    EXPECT_EQ(slot->getChildByTag(CCB_ID_ACTIVITIES_PAGE), nullptr);
    EXPECT_EQ(panel->getParent(), slot);
    EXPECT_EQ(panel->getDelegate(), nullptr);
    panel->close(ACTIVITY_TYPE_PAY_IN_LIMIT_TIME);
    EXPECT_EQ(panel->getParent(), nullptr);
    panel->release();
}

// The panel base tells its listener, with the panel's own type, before the panel leaves; with no
// listener nothing is called. The listener's default does nothing.
TEST_F(ActivitiesPage, APanelTellsItsListenerBeforeItLeaves)
{
    struct Listener : CActivityDelegate {
        void closeActivity(ACTIVITY_TYPE type) override
        {
            types.push_back(type);
            attached.push_back(panel->getParent() != nullptr);
        }
        std::vector<ACTIVITY_TYPE> types;
        std::vector<bool> attached;
        RecordingPanel* panel = nullptr;
    } listener;
    CCNode* holder = CCNode::create();
    CScenseManager::getInstance()->getScene()->addChild(holder);
    for (bool withListener : {true, false}) {
        SCOPED_TRACE(withListener);
        listener.types.clear();
        listener.attached.clear();
        RecordingPanel* panel = StandInPanel<29>::create();
        listener.panel = panel;
        EXPECT_EQ(panel->getDelegate(), nullptr);
        if (withListener) {
            panel->setDelegate(&listener);
        }
        holder->addChild(panel);
        panel->close(ACTIVITY_TYPE_MONTH_CARD);
        EXPECT_EQ(panel->getParent(), nullptr);
        if (withListener) {
            EXPECT_EQ(listener.types, std::vector<ACTIVITY_TYPE>{ACTIVITY_TYPE_MONTH_CARD});
            EXPECT_EQ(listener.attached, std::vector<bool>{true});
        } else {
            EXPECT_TRUE(listener.types.empty());
        }
    }
    CActivityDelegate plain;
    plain.closeActivity(ACTIVITY_TYPE_FESTIVAL);
    holder->removeFromParentAndCleanup(true);
}

// Reward lists → the stack's lines and colours. The colour carries over from one reward to the
// next: coins after a chip line keep the chip's colour.
TEST_F(RewardLines, ListsGiveTheirLinesAndColours)
{
    CResourceControl* tables = CResourceControl::getInstance();
    const std::string chip2 = tables->getResItem()->getItem(9002)->name;
    const std::string chip4 = tables->getResItem()->getItem(9004)->name;
    const std::string gem = tables->getResItem()->getItem(5001)->name;
    const EQUIPMENT* artifact = tables->getResEquipment()->getEquitment(1);
    const EQUIPMENT* plain = tables->getResEquipment()->getEquitment(30);
    ASSERT_NE(artifact, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_FALSE(artifact->godlyAttr.empty());
    ASSERT_TRUE(plain->godlyAttr.empty());
    const std::string artifactLine = "获得 Lv." + std::to_string(artifact->level) + " " + artifact->name;
    const std::string plainLine = "获得 Lv." + std::to_string(plain->level) + " " + plain->name;
    const struct {
        const char* name;
        std::vector<REWARD_INFOR> rewards;
        std::vector<Line> lines;
    } cases[] = {
        {"diamonds, a chip, then coins in the chip's colour",
         {{1, 1001, 100}, {3, 9002, 3}, {1, 1002, 500}},
         {{"获得 100钻石", kGreen}, {"获得 " + chip2 + "*3", kMagenta}, {"获得 500金币", kMagenta}}},
        {"an artifact turns red, its count not shown; the rest stay red",
         {{4, 1, 5}, {1, 1001, 7}},
         {{artifactLine, kRed}, {"获得 7钻石", kRed}}},
        {"a plain piece keeps the colour", {{4, 30, 2}}, {{plainLine, kGreen}}},
        {"an item that is no chip keeps the chip colour before it",
         {{3, 9004, 1}, {3, 5001, 2}},
         {{"获得 " + chip4 + "*1", kOrange}, {"获得 " + gem + "*2", kOrange}}},
        {"unknown records, attributes and kinds give empty lines",
         {{3, 424242, 1}, {4, 424242, 1}, {1, 1004, 9}, {2, 1, 1}, {7, 9002, 1}, {1, 1002, 3}},
         {{"", kGreen}, {"", kGreen}, {"", kGreen}, {"", kGreen}, {"", kGreen}, {"获得 3金币", kGreen}}},
        {"an empty list", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTextOverLapped* before = shownStack();
        showActivityAward(c.rewards);
        CTextOverLapped* stack = shownStack();
        ASSERT_NE(stack, nullptr);
        EXPECT_NE(stack, before);
        expectLines(linesOf(stack), c.lines);
        EXPECT_EQ(stack->labels().size(), c.lines.size());
        frame();
    }
    // The empty stack took the place of the one before it: one stack in the scene.
    int stacks = 0;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(CScenseManager::getInstance()->getScene()->getChildren(), child)
    {
        stacks += dynamic_cast<CTextOverLapped*>(child) != nullptr;
    }
    EXPECT_EQ(stacks, 1);
}

// A claimed step by its record: its list's lines; a record the tables do not hold shows nothing.
TEST_F(RewardLines, RecordsShowTheirListOrNothing)
{
    const std::string chip2 = CResourceControl::getInstance()->getResItem()->getItem(9002)->name;
    const struct {
        const char* name;
        bool festival;
        int group, id;
        std::vector<Line> lines; // empty: nothing shown
    } cases[] = {
        {"activity type 5, step 4", false, 5, 4, {{"获得 500金币", kGreen}, {"获得 " + chip2 + "*1", kMagenta}}},
        {"festival 9002, step 2", true, 9002, 2, {{"获得 " + chip2 + "*1", kMagenta}, {"获得 10钻石", kMagenta}}},
        {"a step of another activity type", false, 1, 4, {}},
        {"no such activity type", false, 424242, 1, {}},
        {"a step of another festival", true, 9002, 1, {}},
        {"no such festival", true, 424242, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropStack();
        if (c.festival) {
            showFestivalAward(c.group, c.id);
        } else {
            showActivityAward(c.group, c.id);
        }
        CTextOverLapped* stack = shownStack();
        if (c.lines.empty()) {
            EXPECT_EQ(stack, nullptr);
            continue;
        }
        ASSERT_NE(stack, nullptr);
        expectLines(linesOf(stack), c.lines);
    }
}

// Touches on the board: inside on nothing swallowed, delete does nothing, its buttons answer
// before the board, outside closes it and the home page comes back.
TEST_F(MessageBoard, TouchesKeepOrCloseTheBoard)
{
    FakeGameServer server;
    enterGame(server);
    // Counts what the board lets through to the scene below it, while the board is up.
    auto countBelow = [] {
        auto* below = testsupport::TouchCountingLayer::create();
        CScenseManager::getInstance()->getScene()->addChild(below, -100);
        return below;
    };

    CMessageBoardPopUp* board = openFromHome<CMessageBoardPopUp>(13);
    ASSERT_NE(board, nullptr);
    testsupport::TouchCountingLayer* below = countBelow();
    EXPECT_FALSE(mainView()->isVisible());
    EXPECT_EQ(handlerOf(board), std::make_pair(-1, true));
    EXPECT_EQ(buttonPriorities(board), (std::vector<int>{-2, -2}));
    ASSERT_NE(board->getBackGround(), nullptr);

    testsupport::RecordingObserver observer("closed");
    observer.listen(NOTIFY_PAGE_CLOSED);
    // The event goes out while the board is still in the slot; it leaves after.
    std::vector<bool> inSlotAtEvent;
    observer.onEvent(
        NOTIFY_PAGE_CLOSED,
        [&](testsupport::RecordingObserver&) {
            inSlotAtEvent.push_back(pageSlot()->getChildByTag(CCB_ID_MESSAGE_BOARD_POP_UP) != nullptr);
        },
        true);
    const CCPoint inside = centreOf(board->getBackGround());
    tapAt(inside);
    CCNode* remove = namedNode(board, "onDelete");
    ASSERT_NE(remove, nullptr);
    tapAt(centreOf(remove));
    frame();
    EXPECT_EQ(pageSlot()->getChildByTag(CCB_ID_MESSAGE_BOARD_POP_UP), board);
    EXPECT_TRUE(observer.received().empty());
    EXPECT_EQ(below->began, 0);
    EXPECT_FALSE(mainView()->isVisible());

    // The close button, at -2, is asked before the board swallows the touch.
    CCNode* close = namedNode(board, "onClose");
    ASSERT_NE(close, nullptr);
    tapAt(centreOf(close));
    frame();
    EXPECT_EQ(pageSlot()->getChildByTag(CCB_ID_MESSAGE_BOARD_POP_UP), nullptr);
    EXPECT_EQ(observer.received().size(), 1u);
    EXPECT_TRUE(mainView()->isVisible());
    EXPECT_EQ(below->began, 0);
    below->removeFromParentAndCleanup(true);

    // Outside the frame, over the bottom banner's corner.
    board = openFromHome<CMessageBoardPopUp>(13);
    ASSERT_NE(board, nullptr);
    below = countBelow();
    observer.log().clear();
    tapAt(CCPoint(5, 5));
    frame();
    EXPECT_EQ(pageSlot()->getChildByTag(CCB_ID_MESSAGE_BOARD_POP_UP), nullptr);
    ASSERT_EQ(observer.received().size(), 1u);
    EXPECT_TRUE(observer.received()[0].isNull);
    EXPECT_TRUE(mainView()->isVisible());
    EXPECT_EQ(below->began, 0);
    below->removeFromParentAndCleanup(true);
    EXPECT_EQ(inSlotAtEvent, (std::vector<bool>{true, true}));
}
