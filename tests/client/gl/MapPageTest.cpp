// The world map page and its map cells through the running application logged in to the
// in-process fake game server: rows, marks and buttons, boss-fight purchases, the sweep report,
// help and guide steps, and the cells' enter, challenge and sweep by real touches.
#include "GameSession.h"

#include "BattlePage/BattleAccountPopUp.h"
#include "BattlePage/CBattlePage.h"
#include "CGamePrompt.h"
#include "Frame/MessageBox.h"
#include "Backpack/GoodsInfoPopUp.h"
#include "Map/MapContent.h"
#include "Map/MapPage.h"
#include "Popups/Help.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"

#include "Battle.pb.h"
#include "Pay.pb.h"
#include "Props.pb.h"

#include "CCBFactory.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTextureCache.h"

#include <list>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCTableView;
using fakenet::FakeGameServer;

namespace {

CPlayerData* mapPagePlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// The goods information popup stands in as a layer that keeps the record it was given.
class RecordingGoodsInfo : public CCLayer, public CCCBDelegate {
public:
    static RecordingGoodsInfo* create()
    {
        auto* page = new RecordingGoodsInfo();
        if (!page->init()) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        return page;
    }
    void importData(void* data) override
    {
        ++s_built;
        s_record = data != nullptr ? *static_cast<GOODS_INFO_POPUP*>(data) : GOODS_INFO_POPUP{};
    }
    static inline int s_built = 0;
    static inline GOODS_INFO_POPUP s_record;
};

// Logged in on the home page, with the goods popup's stand-in in place.
class MapPage : public clienttest::GameSessionTest {
protected:
    void prepareTree() override
    {
        GameSessionTest::prepareTree();
        std::error_code ec;
        std::filesystem::copy_file(std::string(CLIENT_TEST_LAYOUT_DIR) + "/GoodsInfoPopUp.ccbi",
                                   roots.res() + "GoodsInfoPopUp.ccbi", ec);
        ASSERT_FALSE(ec) << ec.message();
        clienttest::useStandInLoader("GoodsInfoPopUp", CLayerTemplateLoader<RecordingGoodsInfo>::loader());
        RecordingGoodsInfo::s_built = 0;
    }
    void stopClient() override
    {
        GameSessionTest::stopClient();
        clienttest::restorePageLoader("GoodsInfoPopUp", CCB_ID_GOODS_INFO_POP_UP);
    }

    // The map page as the battle page's map button opens it, for a player who reached `last`
    // and idles on `current`.
    CMapPage* openMap(int last, int current, int vip = 0)
    {
        CPlayerData* me = mapPagePlayer();
        me->setLastMapId(last);
        me->setMapId(current);
        me->setVipLevel(vip);
        CMainScene::running()->startLayer(CCB_ID_MAP_PAGE, nullptr);
        frame();
        return shownMap();
    }
    static CMapPage* shownMap()
    {
        CMainScene* scene = CMainScene::running();
        CCArray* children = scene != nullptr ? scene->getFrameRoot()->getChildren() : nullptr;
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* page = dynamic_cast<CMapPage*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
                return page;
            }
        }
        return nullptr;
    }
    static CBattlePage* battlePage() { return dynamic_cast<CBattlePage*>(CMainScene::running()->getBattlePage()); }
    static std::string battleTitle() { return textOf(static_cast<CCLabelTTF*>(battlePage()->member("map_name"))); }
    void tap(CCNode* node)
    {
        ASSERT_NE(node, nullptr);
        tapAt(centreOf(node));
    }
    CCNode* buyButton(CMapPage* page) const { return namedNode(page, "btnBuy"); }
    // Down on `node`, moved up in four steps of `step` points, lifted: a drag of the list.
    void dragFrom(CCNode* node, float step)
    {
        CCPoint at = centreOf(node);
        touch(0, at);
        frame();
        for (int i = 0; i < 4; ++i) {
            at.y += step;
            touch(1, at);
            frame();
        }
        touch(2, at);
        frame();
    }
    static int requestMapId(FakeGameServer& server, int id)
    {
        int mapId = -1;
        for (const auto& f : server.frames()) {
            if (f.commandId != id) {
                continue;
            }
            OPChangeMapId message; // every map request is {mapId = 1}
            if (message.ParseFromString(f.body)) {
                mapId = message.mapid();
            }
        }
        return mapId;
    }
    // The button of a cell that sends `selector`, found among its children.
    static CCControlButton* enterButton(CMapContent* cell)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(cell->getChildren(), child)
        {
            auto* button = dynamic_cast<CCControlButton*>(child);
            if (button != nullptr && button != cell->getSweepButton() && button != cell->getChallengeButton()) {
                return button;
            }
        }
        return nullptr;
    }
};

class MapCell : public MapPage {};

struct RowView {
    const char* name;
    const char* level;
    float height;
    float y; // the cell's place in its row
    bool hangup;
    bool newMap;
    bool tip;
    bool sweep;
    bool challenge;
};

struct RowsCase {
    int last;
    int current;
    int vip;
    std::vector<RowView> rows;
};

} // namespace

TEST_F(MapPage, RowsMarksButtonsAndTheNewestRowsShift)
{
    FakeGameServer server;
    enterGame(server);
    // VIP 0 has no sweep, VIP 5 has it; the newest row takes the help root's 260 and moves up 60.
    const RowsCase cases[] = {
        {1001, 1001, 0, {{"翡翠林地", "Lv1-5", 260, 60, true, false, true, false, true}}},
        {1003,
         1002,
         0,
         {{"翡翠林地", "Lv1-5", 200, 0, false, false, false, false, true},
          {"落日荒原", "Lv6-10", 200, 0, true, false, false, false, true},
          {"寒霜峡谷", "Lv11-15", 260, 60, false, true, true, false, true}}},
        {1003,
         1002,
         5,
         {{"翡翠林地", "Lv1-5", 200, 0, false, false, false, true, false},
          {"落日荒原", "Lv6-10", 200, 0, true, false, false, true, false},
          {"寒霜峡谷", "Lv11-15", 260, 60, false, true, true, false, true}}},
        // Idling on the newest map: no new-map mark.
        {1002,
         1002,
         5,
         {{"翡翠林地", "Lv1-5", 200, 0, false, false, false, true, false},
          {"落日荒原", "Lv6-10", 260, 60, true, false, true, false, true}}},
        {2000, 1002, 0, {}},
        {-5, 0, 0, {}},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.last);
        CMapPage* page = openMap(c.last, c.current, c.vip);
        ASSERT_NE(page, nullptr);
        CCTableView* list = page->getMapList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(page->numberOfCellsInTableView(list), c.rows.size());
        EXPECT_EQ(page->getHelpRootRect().size.height, 260.0f);
        EXPECT_EQ(page->getCellSize().height, 200.0f);
        for (unsigned int i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const RowView& row = c.rows[i];
            CMapContent* cell = page->mapCellAt(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->getMapId(), 1001u + i);
            EXPECT_EQ(textOf(cell->getNameLabel()), row.name);
            EXPECT_EQ(textOf(cell->getMonsterLvLabel()), row.level);
            EXPECT_EQ(page->tableCellSizeForIndex(list, i).height, row.height);
            EXPECT_EQ(cell->getPositionX(), 0.0f);
            EXPECT_EQ(cell->getPositionY(), row.y);
            EXPECT_EQ(cell->getHangUp()->isVisible(), row.hangup);
            EXPECT_EQ(cell->getNewMap()->isVisible(), row.newMap);
            EXPECT_EQ(cell->getHelpRoot()->isVisible(), row.tip);
            EXPECT_EQ(cell->getSweepButton()->isVisible(), row.sweep);
            EXPECT_EQ(cell->getChallengeButton()->isVisible(), row.challenge);
            // The picture is the map's own: "map_%03d.jpg" of the id modulo 1000.
            const std::string picture = FormatString("map_%03d.jpg", static_cast<int>(i) + 1);
            EXPECT_EQ(cell->getMapPicture()->getTexture(),
                      CCTextureCache::sharedTextureCache()->addImage(picture.c_str()));
            EXPECT_EQ(cell->getMapPicture()->getContentSize().width, 200.0f);
            EXPECT_EQ(cell->getBackground()->getColor().b, 255);
        }
    }
}

TEST_F(MapPage, WithoutAVipRowTheButtonsKeepTheirLook)
{
    FakeGameServer server;
    enterGame(server);
    CMapPage* page = openMap(1003, 1003, 5);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->mapCellAt(0)->getSweepButton()->isVisible());
    // A VIP level the table lacks: the refilled rows keep what they showed.
    mapPagePlayer()->setVipLevel(99);
    CNotificationCenter::getInstance()->notify(NOTIFY_FIGHT_GUIDE_10, nullptr);
    frame();
    for (unsigned int i = 0; i < 2; ++i) {
        CMapContent* cell = page->mapCellAt(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->getSweepButton()->isVisible()) << i;
        EXPECT_FALSE(cell->getChallengeButton()->isVisible()) << i;
    }
    // Event 43 points at the newest map's challenge button.
    EXPECT_TRUE(page->getGuidFlag());
    EXPECT_NE(page->mapCellAt(2)->getChildByTag(CRookieGuide::kPointerTag), nullptr);
    EXPECT_EQ(page->mapCellAt(1)->getChildByTag(CRookieGuide::kPointerTag), nullptr);
}

TEST_F(MapPage, AMissingMapRowKeepsTheCellButStillMarksTheNewest)
{
    FakeGameServer server;
    enterGame(server);
    // Maps 1004 and 1005 have no table row. The newest row reuses the cell that showed map 1001
    // before the list turned to its bottom end, and keeps what it showed.
    CMapPage* page = openMap(1005, 1005);
    ASSERT_NE(page, nullptr);
    CMapContent* newest = page->mapCellAt(4);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->getMapId(), 1001u);
    EXPECT_EQ(textOf(newest->getNameLabel()), "翡翠林地");
    EXPECT_TRUE(newest->getHangUp()->isVisible());
    EXPECT_TRUE(newest->getHelpRoot()->isVisible());
    EXPECT_EQ(newest->getPositionY(), 60.0f);
    // The newest maps are in view: the list shows its bottom end.
    EXPECT_EQ(page->getMapList()->getContentOffset().y, 0.0f);
}

struct BuyCase {
    bool card;
    int vip;
    int bought;
    const char* text;
    bool sends;
};

TEST_F(MapPage, BuyPromptTextsAndWhetherOkSends)
{
    FakeGameServer server;
    OPBuyBossFightCountRet reply;
    reply.set_count(1);
    server.delay(30003, 200).reply(30003, 30004, reply);
    enterGame(server);
    // Cost table: 30, 60, 120 diamonds for today's 1st to 3rd purchase, nothing past it.
    const BuyCase cases[] = {
        {false, 0, 0, "今天第1次购买挑战次数将花费30钻石,确定继续? (您是VIP0,今天还可以购买5次)", true},
        {false, 0, 2, "今天第3次购买挑战次数将花费120钻石,确定继续? (您是VIP0,今天还可以购买3次)", true},
        {false, 0, 4, "今天第5次购买挑战次数将花费0钻石,确定继续? (您是VIP0,今天还可以购买1次)", true},
        {false, 0, 5, "今天第6次购买挑战次数将花费0钻石,确定继续? (您是VIP0,今天还可以购买0次)", false},
        {false, 0, 7, "今天第8次购买挑战次数将花费0钻石,确定继续? (您是VIP0,今天还可以购买0次)", false},
        {true, 1, 0, "今天第1次购买挑战次数,您拥有至尊卡不消耗钻石,确定继续? (您是VIP1,今天还可以购买6次)", true},
        {true, 2, 6, "今天第7次购买挑战次数,您拥有至尊卡不消耗钻石,确定继续? (您是VIP2,今天还可以购买1次)", true},
    };
    CMapPage* page = openMap(1001, 1001);
    ASSERT_NE(page, nullptr);
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.text);
        PayInfo pay;
        pay.set_remainsupertime(c.card ? 3600 : 0);
        mapPagePlayer()->setPayInfo(pay);
        mapPagePlayer()->setVipLevel(c.vip);
        mapPagePlayer()->setBossCountForBuy(c.bought);
        mapPagePlayer()->setBossCountForFight(2);
        tap(buyButton(page));
        CMessageBox* box = inScene<CMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box->getTitleLabel()), "购买挑战次数");
        EXPECT_EQ(textOf(box->getContentLabel()), c.text);
        EXPECT_EQ(page->getBuyDialogId(), box->getBoxDialogId());
        const int before = framesOf(server, 30003);
        tap(box->getButton(CMessageBox::BUTTON_OK));
        if (!c.sends) {
            runFor(0.5);
            EXPECT_EQ(framesOf(server, 30003), before);
            EXPECT_EQ(textOf(page->getFightBossCountLabel()), "2");
            continue;
        }
        // Sent with the loading overlay; the reply stores the purchases and adds one fight.
        ASSERT_TRUE(server.waitForFrame(30003, testsupport::kWaitLimit, nullptr, before + 1));
        EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(30003), 1);
        ASSERT_TRUE(runUntil([&] { return textOf(page->getFightBossCountLabel()) == "3"; }, testsupport::kWaitSeconds));
        EXPECT_EQ(mapPagePlayer()->getBossCountForFight(), 3);
        EXPECT_EQ(mapPagePlayer()->getBossCountForBuy(), 1);
        EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(30003), 0);
    }
    // Cancel, and an answer from another box, send nothing.
    mapPagePlayer()->setBossCountForBuy(0);
    tap(buyButton(page));
    const int before = framesOf(server, 30003);
    tap(inScene<CMessageBox>()->getButton(CMessageBox::BUTTON_CANCEL));
    page->onClickMessageBox(page->getBuyDialogId() + 1, CMessageBox::BUTTON_OK);
    runFor(0.5);
    EXPECT_EQ(framesOf(server, 30003), before);

    // A VIP level the table lacks: none counted as bought, and the purchases left stay as last
    // counted (VIP 2, none bought: 7).
    ASSERT_EQ(inScene<CMessageBox>(), nullptr);
    mapPagePlayer()->setVipLevel(99);
    mapPagePlayer()->setBossCountForBuy(3);
    tap(buyButton(page));
    EXPECT_EQ(page->getBuyLeft(), 7);
    CMessageBox* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()),
              "今天第1次购买挑战次数,您拥有至尊卡不消耗钻石,确定继续? (您是VIP99,今天还可以购买7次)");
}

TEST_F(MapPage, ABoxLeftOpenAnswersNoPageThatHasGone)
{
    FakeGameServer server;
    enterGame(server);
    mapPagePlayer()->setVipLevel(0);
    mapPagePlayer()->setBossCountForBuy(0);
    CMapPage* page = openMap(1001, 1001);
    ASSERT_NE(page, nullptr);
    tap(buyButton(page));
    CMessageBox* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    // The map page goes (and is freed) while its box is still up.
    CMainScene::running()->startLayer(CCB_ID_BATTLE_PAGE, nullptr);
    runFor(0.2);
    ASSERT_EQ(shownMap(), nullptr);
    // Under the sanitizer a call into the freed page would be reported here.
    if (inScene<CMessageBox>() == box) {
        tap(box->getButton(CMessageBox::BUTTON_OK));
    }
    runFor(0.5);
    EXPECT_EQ(framesOf(server, 30003), 0);
}

TEST_F(MapPage, CounterFollowsEventSeventeenAndHelpShowsTopicEight)
{
    FakeGameServer server;
    enterGame(server);
    mapPagePlayer()->setBossCountForFight(4);
    CMapPage* page = openMap(1001, 1001);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textOf(page->getFightBossCountLabel()), "4");
    mapPagePlayer()->setBossCountForFight(7);
    CNotificationCenter::getInstance()->notify(NOTIFY_BOSS_COUNT_CHANGED, nullptr);
    EXPECT_EQ(textOf(page->getFightBossCountLabel()), "7");

    tap(namedNode(page, "btnHelp"));
    auto* help = inScene<CHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getTopic(), 8u);
    EXPECT_EQ(help->getZOrder(), ZORDER_INSCENSE_HELP);
}

TEST_F(MapPage, SweepOpensTheReportAndLeavingFirstShowsNothing)
{
    FakeGameServer server;
    OPSweepBossRet reply;
    reply.mutable_battleaward()->set_exp(30);
    reply.mutable_battleaward()->set_coin(50);
    server.delay(30017, 200).reply(30017, 30018, reply);
    enterGame(server);
    CMapPage* page = openMap(1002, 1002, 5);
    ASSERT_NE(page, nullptr);
    CMapContent* cell = page->mapCellAt(0);
    ASSERT_TRUE(cell->getSweepButton()->isVisible());
    tap(cell->getSweepButton());
    ASSERT_TRUE(server.waitForFrame(30017, testsupport::kWaitLimit));
    EXPECT_EQ(requestMapId(server, 30017), 1001);
    EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(30017), 1);
    ASSERT_TRUE(
        runUntil([] { return sceneChild(SCENSE_NODE_TAG_BATTLE_REPORT) != nullptr; }, testsupport::kWaitSeconds));
    CCNode* report = sceneChild(SCENSE_NODE_TAG_BATTLE_REPORT);
    ASSERT_NE(report, nullptr);
    EXPECT_NE(dynamic_cast<CBattleAccountPopUp*>(report), nullptr);
    EXPECT_EQ(report->getZOrder(), ZORDER_INSCENSE_BASE);
    EXPECT_EQ(shownMap(), page);
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_BATTLE_REPORT);

    // Leaving while the sweep is pending: the reply finds no one.
    server.clearScript();
    server.ignore(30017);
    page = openMap(1002, 1002, 5);
    tap(page->mapCellAt(0)->getSweepButton());
    ASSERT_TRUE(server.waitForFrame(30017, testsupport::kWaitLimit, nullptr, 2));
    CMainScene::running()->startLayer(CCB_ID_BATTLE_PAGE, nullptr);
    frame();
    ASSERT_EQ(shownMap(), nullptr);
    server.push(30018, reply);
    runFor(1.0);
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_BATTLE_REPORT), nullptr);
}

TEST_F(MapPage, GuideStepEightPromptsStepNine)
{
    FakeGameServer server;
    enterGame(server);
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 8);
    CMapPage* page = openMap(1001, 1001);
    ASSERT_NE(page, nullptr);
    auto* prompt = inScene<CGamePrompt>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getGuidStep(), 9);
    EXPECT_EQ(textOf(prompt->getContentLabel()), CGamePrompt::contentOf(1, 9));
    EXPECT_EQ(prompt->getZOrder(), ZORDER_INSCENSE_POPUP);
    EXPECT_FALSE(page->getGuidFlag());
}

TEST_F(MapCell, EnterSendsTheChangeOnlyForAnotherMapAndTitlesTheBattlePage)
{
    FakeGameServer server;
    server.ignore(30011);
    enterGame(server);
    // The current map: nothing is sent; the battle page shows with the map's name. The cell is
    // gone with the map page when the title is written.
    CMapPage* page = openMap(1002, 1001);
    ASSERT_NE(page, nullptr);
    tap(enterButton(page->mapCellAt(0)));
    EXPECT_EQ(shownMap(), nullptr);
    EXPECT_TRUE(battlePage()->isVisible());
    EXPECT_EQ(battleTitle(), "翡翠林地");
    runFor(0.5);
    EXPECT_EQ(framesOf(server, 30011), 0);

    // Another map: 30011 for it, without the loading overlay.
    page = openMap(1002, 1001);
    tap(enterButton(page->mapCellAt(1)));
    ASSERT_TRUE(server.waitForFrame(30011, testsupport::kWaitLimit));
    EXPECT_EQ(requestMapId(server, 30011), 1002);
    EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(30011), 0);
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
    EXPECT_EQ(battleTitle(), "落日荒原");
    runFor(0.5);
    EXPECT_EQ(framesOf(server, 30011), 1);

    // Outside a touch nothing else holds the list: the switch frees the cell while its handler
    // runs, and the title is still the map's.
    page = openMap(1002, 1001);
    CMapContent* cell = page->mapCellAt(0);
    ASSERT_NE(cell, nullptr);
    cell->onEnterBattlePageClick(enterButton(cell), engine::extension::CCControlEventTouchUpInside);
    EXPECT_EQ(shownMap(), nullptr);
    EXPECT_EQ(battleTitle(), "翡翠林地");
}

TEST_F(MapCell, ADragStartingOnAButtonNeverActs)
{
    FakeGameServer server;
    enterGame(server);
    mapPagePlayer()->setBossCountForFight(3);
    // Five maps overflow the list's view, so that a drag moves it; map 1003 is on screen with
    // challenge at VIP 0 and with sweep at VIP 5.
    struct DragCase {
        const char* name;
        int vip;
        std::function<CCControlButton*(CMapContent*)> button;
    };
    const DragCase cases[] = {
        {"enter", 0, [](CMapContent* cell) { return enterButton(cell); }},
        {"challenge", 0, [](CMapContent* cell) { return cell->getChallengeButton(); }},
        {"sweep", 5, [](CMapContent* cell) { return cell->getSweepButton(); }},
    };
    CMapPage* page = nullptr;
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        page = openMap(1005, 1004, c.vip);
        ASSERT_NE(page, nullptr);
        CMapContent* cell = page->mapCellAt(2);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->getMapId(), 1003u);
        CCControlButton* button = c.button(cell);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        const float before = page->getMapList()->getContentOffset().y;
        dragFrom(button, -15.0f);
        ASSERT_EQ(shownMap(), page);
        EXPECT_NE(page->getMapList()->getContentOffset().y, before);
        runFor(1.0);
    }
    EXPECT_EQ(framesOf(server, 30011), 0);
    EXPECT_EQ(framesOf(server, 30001), 0);
    EXPECT_EQ(framesOf(server, 30017), 0);
    // A tap that does not move still works.
    page = openMap(1005, 1004, 5);
    tap(page->mapCellAt(2)->getSweepButton());
    ASSERT_TRUE(server.waitForFrame(30017, testsupport::kWaitLimit));
    EXPECT_EQ(requestMapId(server, 30017), 1003);
}

TEST_F(MapCell, NoFightsLeftOpensTheTicketOrToasts)
{
    FakeGameServer server;
    enterGame(server);
    mapPagePlayer()->setBossCountForFight(0);
    CMapPage* page = openMap(1001, 1001);
    ASSERT_NE(page, nullptr);
    // Without a ticket: the toast, nothing sent.
    tap(page->mapCellAt(0)->getChallengeButton());
    auto* toast = dynamic_cast<TSToast*>(sceneChild(SCENSE_NODE_TAG_TOAST));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(textOf(toast->getLabel()), "剩余挑战Boss次数不够");
    EXPECT_FLOAT_EQ(toast->getDisplayTime(), 2.0f);
    const ccColor3B colour = toast->getLabel()->getColor();
    EXPECT_EQ(colour.r + colour.g + colour.b, 255 * 3);
    EXPECT_EQ(RecordingGoodsInfo::s_built, 0);

    // A stack of tickets (item 8001, type 9): the goods popup for it.
    PropsInfo ticket;
    ticket.set_id(9000000000LL);
    ticket.set_propsid(8001);
    ticket.set_count(3);
    CDataCenter::getInstance()->getPropsDataCenter()->addByList(std::list<PropsInfo>{ticket});
    tap(page->mapCellAt(0)->getChallengeButton());
    EXPECT_EQ(RecordingGoodsInfo::s_built, 1);
    EXPECT_EQ(RecordingGoodsInfo::s_record.baseId, 8001);
    EXPECT_EQ(RecordingGoodsInfo::s_record.id, 9000000000LL);
    EXPECT_EQ(RecordingGoodsInfo::s_record.count, 3);
    EXPECT_TRUE(RecordingGoodsInfo::s_record.showOperate);
    CCNode* popup = sceneChild(SCENSE_NODE_TAG_GOODS_INFO);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(dynamic_cast<RecordingGoodsInfo*>(popup), nullptr);
    EXPECT_EQ(popup->getZOrder(), ZORDER_INSCENSE_TIPS);
    runFor(0.5);
    EXPECT_EQ(framesOf(server, 30001), 0);
    EXPECT_EQ(shownMap(), page);
}

TEST_F(MapCell, AGuidedChallengeSendsOnlyWhenThePromptEnds)
{
    FakeGameServer server;
    enterGame(server);
    mapPagePlayer()->setBossCountForFight(1);
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 10);
    CMapPage* page = openMap(1003, 1003);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getGuidFlag());
    CMapContent* newest = page->mapCellAt(2);
    ASSERT_NE(newest, nullptr);
    CCNode* pointer = newest->getChildByTag(CRookieGuide::kPointerTag);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->getPositionX(), newest->getChallengeButton()->getPositionX());
    EXPECT_EQ(pointer->getPositionY(), newest->getChallengeButton()->getPositionY() - 40.0f);
    EXPECT_EQ(pointer->getRotation(), 90.0f); // the challenge button's pointer is of type 1
    EXPECT_EQ(page->mapCellAt(0)->getChildByTag(CRookieGuide::kPointerTag), nullptr);

    tap(newest->getChallengeButton());
    auto* prompt = inScene<CGamePrompt>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getGuidStep(), 11);
    EXPECT_EQ(newest->getChildByTag(CRookieGuide::kPointerTag), nullptr);
    EXPECT_FALSE(newest->getGuidFlag());
    // Steps 12 to 14 talk; 15 ends the prompt, which sends the challenge and leaves the map.
    for (int i = 0; i < 3; ++i) {
        prompt->onOk(nullptr, 32);
        frame();
        EXPECT_EQ(framesOf(server, 30001), 0);
        EXPECT_EQ(shownMap(), page);
    }
    prompt->onOk(nullptr, 32);
    EXPECT_EQ(shownMap(), nullptr);
    EXPECT_TRUE(battlePage()->isVisible());
    ASSERT_TRUE(server.waitForFrame(30001, testsupport::kWaitLimit));
    EXPECT_EQ(requestMapId(server, 30001), 1003);
    EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(30001), 0);
    runFor(0.5);
    EXPECT_EQ(framesOf(server, 30001), 1);
}

TEST_F(MapCell, AnUnguidedChallengeSendsAtOnceAndShowsTheBattlePage)
{
    FakeGameServer server;
    enterGame(server);
    mapPagePlayer()->setBossCountForFight(2);
    CMapPage* page = openMap(1002, 1001);
    ASSERT_NE(page, nullptr);
    tap(page->mapCellAt(1)->getChallengeButton());
    EXPECT_EQ(shownMap(), nullptr);
    EXPECT_TRUE(battlePage()->isVisible());
    EXPECT_EQ(inScene<CGamePrompt>(), nullptr);
    ASSERT_TRUE(server.waitForFrame(30001, testsupport::kWaitLimit));
    EXPECT_EQ(requestMapId(server, 30001), 1002);
    EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(30001), 0);
    // The fight itself lowers the count, not the tap.
    EXPECT_EQ(mapPagePlayer()->getBossCountForFight(), 2);
}

TEST_F(MapCell, APromptOutlivingItsCellCallsNoOneBack)
{
    FakeGameServer server;
    enterGame(server);
    mapPagePlayer()->setBossCountForFight(1);
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 10);
    CMapPage* page = openMap(1001, 1001);
    ASSERT_NE(page, nullptr);
    tap(page->mapCellAt(0)->getChallengeButton());
    auto* prompt = inScene<CGamePrompt>();
    ASSERT_NE(prompt, nullptr);
    // The map page goes, and its cells with it, while the prompt still talks.
    CMainScene::running()->startLayer(CCB_ID_BATTLE_PAGE, nullptr);
    frame();
    ASSERT_EQ(shownMap(), nullptr);
    for (int i = 0; i < 4; ++i) {
        prompt->onOk(nullptr, 32);
    }
    frame();
    EXPECT_EQ(inScene<CGamePrompt>(), nullptr);
    runFor(0.5);
    EXPECT_EQ(framesOf(server, 30001), 0);
}

TEST_F(MapCell, AReusedCellForgetsTheGuide)
{
    FakeGameServer server;
    enterGame(server);
    mapPagePlayer()->setBossCountForFight(2);
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 10);
    CMapPage* page = openMap(1003, 1003);
    ASSERT_NE(page, nullptr);
    // A view one row high: scrolling reuses the cells.
    CCTableView* list = page->getMapList();
    ASSERT_NE(list, nullptr);
    list->setViewSize(CCSize(list->getViewSize().width, 150.0f));
    list->reloadData();
    CMapContent* guided = nullptr;
    for (const CCPoint& offset : {list->minContainerOffset(), list->maxContainerOffset()}) {
        list->setContentOffset(offset);
        frame();
        if ((guided = page->mapCellAt(2)) != nullptr) {
            break;
        }
    }
    ASSERT_NE(guided, nullptr);
    ASSERT_TRUE(guided->getGuidFlag());

    // Scroll in small steps, back and forth, until the list hands the guided row's cell to
    // another map.
    bool reused = false;
    for (int pass = 0; pass < 4 && !reused; ++pass) {
        const CCPoint from = pass % 2 == 0 ? list->minContainerOffset() : list->maxContainerOffset();
        const CCPoint to = pass % 2 == 0 ? list->maxContainerOffset() : list->minContainerOffset();
        for (int i = 0; i <= 20 && !reused; ++i) {
            const float t = static_cast<float>(i) / 20.0f;
            list->setContentOffset(CCPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
            frame();
            reused = guided->getParent() != nullptr && guided->getMapId() != 1003u;
        }
    }
    ASSERT_TRUE(reused);
    EXPECT_FALSE(guided->getGuidFlag());
    EXPECT_EQ(guided->getChildByTag(CRookieGuide::kPointerTag), nullptr);

    // Its challenge acts at once for its own map: no step-11 prompt. The button is scrolled to the
    // middle of the one-row view first: a tap counts only where the list shows it.
    guided->setChallengeVisible(true);
    const CCRect view = list->getViewRect();
    const float shift = view.origin.y + view.size.height / 2 - centreOf(guided->getChallengeButton()).y;
    list->setContentOffset(CCPoint(list->getContentOffset().x, list->getContentOffset().y + shift));
    frame();
    ASSERT_NE(guided->getParent(), nullptr);
    ASSERT_TRUE(view.containsPoint(centreOf(guided->getChallengeButton())));
    const unsigned int mapId = guided->getMapId();
    tap(guided->getChallengeButton());
    EXPECT_EQ(inScene<CGamePrompt>(), nullptr);
    ASSERT_TRUE(server.waitForFrame(30001, testsupport::kWaitLimit));
    EXPECT_EQ(requestMapId(server, 30001), static_cast<int>(mapId));
}
