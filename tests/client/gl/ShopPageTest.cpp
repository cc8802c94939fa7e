// The shop frame, the item shop with its grid, buying and refreshing, the item cell and the item
// detail view, through the running application logged in to the in-process fake game server:
// the shop opened by the main frame's own button with the server's reply, taps through the real
// dispatcher, requests read back from the server byte for byte.
#include "ShopFixture.h"

#include "BoxAnswers.h"
#include "DriverScene.h"
#include "pb/MessageText.h"

#include "Equipment/CEquipmentShow.h"
#include "Main/CMainFrame.h"
#include "Popups/Help.h"
#include "SceneManager.h"
#include "Shop/CFairContentItem.h"
#include "Shop/CFairPage.h"
#include "Shop/CFairPage2.h"
#include "Shop/CFairPage3.h"
#include "Shop/CFairPage4.h"
#include "Shop/CShopViewInDetail.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/NotificaitonCenter.h"
#include "Common/ResEquipment.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "FakeScript.h"
#include "GLTest.h"
#include "LayoutWriter.h"
#include "LayoutXml.h"
#include "NotifyRecorder.h"
#include "TouchCountingLayer.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelBMFont.h"
#include "sprite_nodes/CCSprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCScale9Sprite;
using engine::extension::TableGridView;
using fakenet::FakeGameServer;

using namespace shoptest;

namespace {

class Shop : public ShopTest {
protected:
    // The frame's packaged layout, changed by `edit`, in place of the packaged one.
    void writeFrameLayout(const std::function<void(std::string&)>& edit)
    {
        std::ifstream in(std::string(CLIENT_LAYOUT_SOURCES) + "/FairPage.ccb.xml");
        std::stringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        edit(xml);
        const std::string path = roots.res() + "ccbResources/resources/ui/FairPage.ccbi";
        std::filesystem::remove(path);
        roots.write(path, testsupport::writeLayout(testsupport::parseLayoutXml(xml)));
    }
};
class FairItem : public ShopTest {};
class ShopDetail : public ShopTest {};

} // namespace

// ---- the frame ----

// Opening: 70001 with version 0, the overlay and resend; the frame in the slot tagged 91 with
// the main view hidden; the item shop filled before anything entered; coins past 2^31 in full.
TEST_F(Shop, OpensFromTheHomeButtonWithCurrenciesInFull)
{
    FakeGameServer server;
    serveShop(server, kSeven);
    enterGame(server);
    player()->increaseSilver(3000000000LL - player()->getSilver());
    CFairPage* fair = openShop();
    ASSERT_NE(fair, nullptr);
    EXPECT_EQ(fair->getTag(), CCB_ID_FAIR_PAGE);
    EXPECT_FALSE(mainView()->isVisible());
    const std::vector<std::string> asks = bodiesOf(server, 70001);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(hex(asks[0]), "08 00");
    EXPECT_NE(printed().find("send cmd=70001 overlay=1 resend=1 text {version: 0}"), std::string::npos);

    EXPECT_EQ(textOf(fair->getSilverLabel()), "3000000000");
    EXPECT_EQ(textOf(fair->getGoldLabel()), std::to_string(player()->getGolden()));
    ASSERT_NE(fair->getVipLabel(), nullptr);
    EXPECT_EQ(std::string(fair->getVipLabel()->getString()), std::to_string(player()->getVipLevel()));
    EXPECT_EQ(fair->getVipLabel()->getParent(), fair->getPosVIP()->getParent());
    EXPECT_EQ(fair->getVipLabel()->getPosition().x, fair->getPosVIP()->getPosition().x);
    EXPECT_EQ(fair->getVipLabel()->getAnchorPoint().y, fair->getPosVIP()->getAnchorPoint().y);
    // The frame claims no touch: its handler is there, at -1, swallowing, and answers no.
    EXPECT_EQ(handlerOf(fair), std::make_pair(CFairPage::kTouchPriority, true));
    EXPECT_FALSE(fair->ccTouchBegan(nullptr, nullptr));

    CFairPage3* shop = fair->getItemShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getShopItems().size(), 7);
    EXPECT_EQ(textOf(shop->getLuckyLabel()), "幸运值: 35%");
    EXPECT_EQ(shop->getRefreshCost(), 20);

    // Every control of the page can be tapped.
    const std::string reach = drive("reach");
    EXPECT_EQ(reach.find("covered_by"), std::string::npos) << reach;
    EXPECT_EQ(reach.find("off_screen"), std::string::npos) << reach;
    for (const char* name :
         {"onClickHelp", "onClickClose", "onChapmanTag", "onbuyTag", "onBetTag", "onBuyAll", "onUpDate", "onBuy"}) {
        EXPECT_NE(reach.find(std::string("reach name=") + name), std::string::npos) << name;
    }

    // Entering again builds no second VIP label.
    CCLabelBMFont* vip = fair->getVipLabel();
    ASSERT_NE(vip, nullptr);
    const unsigned int children = vip->getParent()->getChildrenCount();
    fair->retain();
    CCNode* slot = fair->getParent();
    ASSERT_NE(slot, nullptr);
    fair->removeFromParentAndCleanup(false);
    slot->addChild(fair);
    fair->release();
    EXPECT_EQ(fair->getVipLabel(), vip);
    EXPECT_EQ(vip->getParent()->getChildrenCount(), children);
}

// Each event changes its own labels only, read from the player store whatever the event says.
TEST_F(Shop, EventsRefreshTheirOwnLabels)
{
    FakeGameServer server;
    serveShop(server, kSeven);
    enterGame(server);
    CFairPage* fair = openShop();
    ASSERT_NE(fair, nullptr);
    const struct {
        NOTIFY_TYPE type;
        bool silver, gold, vip;
    } cases[] = {
        {NOTIFY_ENTER_GAME, true, true, true},       {NOTIFY_SILVER_CHANGED, true, false, false},
        {NOTIFY_GOLDEN_CHANGED, false, true, false}, {NOTIFY_VIP_LEVEL_CHANGED, false, false, true},
        {NOTIFY_LEVEL_CHANGED, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        fair->getSilverLabel()->setString("-");
        fair->getGoldLabel()->setString("-");
        fair->getVipLabel()->setString("");
        CNotificationCenter::getInstance()->notify(c.type, reinterpret_cast<void*>(intptr_t(12345)));
        EXPECT_EQ(textOf(fair->getSilverLabel()) != "-", c.silver);
        EXPECT_EQ(textOf(fair->getGoldLabel()) != "-", c.gold);
        EXPECT_EQ(std::string(fair->getVipLabel()->getString()) != "", c.vip);
    }
    // Real changes of the store, pushed while the shop is open.
    player()->setVipLevel(player()->getVipLevel() + 3);
    EXPECT_EQ(std::string(fair->getVipLabel()->getString()), std::to_string(player()->getVipLevel()));
    player()->setGolden(4242);
    EXPECT_EQ(textOf(fair->getGoldLabel()), "4242");
    player()->increaseSilver(2147483648LL - player()->getSilver());
    EXPECT_EQ(textOf(fair->getSilverLabel()), "2147483648");

    // Closed, the frame hears the bus no more.
    fair->_onClickClose(nullptr, 0);
    frame();
    player()->setGolden(7);
}

// The item shop is the tab shown first even when the layout shows another; each tab page's tab
// buttons, tapped, switch visibility only (the draw's own tab button and the item shop's do
// nothing); null data leaves the tabs empty and the currencies filled.
TEST_F(Shop, TheItemShopShowsFirstAndTabsSwitch)
{
    // The frame's layout with the item shop hidden and the two later tabs shown.
    writeFrameLayout([](std::string& xml) {
        const size_t at = xml.find("value=\"1\"/>\n<property type=\"CCBFile\"");
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, 12, "value=\"1\"/>\n<property type=\"Check\" name=\"visible\" value=\"false\"/>\n");
    });

    FakeGameServer server;
    serveShop(server, kSeven);
    enterGame(server);
    CFairPage* fair = openShop();
    ASSERT_NE(fair, nullptr);
    CCNode* content = fair->getContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(fair->getChildByTag(CFairPage::kContentTag), content);
    CCNode* tabs[] = {content->getChildByTag(1), content->getChildByTag(2), content->getChildByTag(3)};
    for (CCNode* t : tabs) {
        ASSERT_NE(t, nullptr);
    }
    auto shown = [&] { return std::vector<bool>{tabs[0]->isVisible(), tabs[1]->isVisible(), tabs[2]->isVisible()}; };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));

    EXPECT_EQ(tabs[1], static_cast<CCNode*>(fair->getCoinShop()));
    EXPECT_EQ(tabs[2], static_cast<CCNode*>(fair->getDraw()));

    const int before = static_cast<int>(server.frames().size());
    // The tab shown, its button tapped, and the tabs shown after.
    const struct {
        int page;
        const char* button;
        std::vector<bool> after;
    } taps[] = {
        {0, "onChapmanTag", {true, false, false}}, {0, "onbuyTag", {false, true, false}},
        {1, "onBetTag", {false, false, true}},     {2, "onBetTag", {false, false, true}},
        {2, "onbuyTag", {false, true, false}},     {1, "onChapmanTag", {true, false, false}},
        {0, "onBetTag", {false, false, true}},     {2, "onChapmanTag", {true, false, false}},
    };
    for (const auto& t : taps) {
        SCOPED_TRACE(std::to_string(t.page) + t.button);
        CCNode* button = namedNode(tabs[t.page], t.button);
        ASSERT_NE(button, nullptr);
        tapAt(centreOf(button));
        EXPECT_EQ(shown(), t.after);
    }
    // The coin purchase has no button of its own tab.
    EXPECT_EQ(namedNode(tabs[1], "onbuyTag"), nullptr);
    runFor(0.2);
    EXPECT_EQ(static_cast<int>(server.frames().size()), before);
    EXPECT_EQ(fair->getItemShop()->getShopItems().size(), 7);

    // Null data: no grid, the layout's luck text, currencies filled on entering.
    fair->_onClickClose(nullptr, 0);
    frame();
    auto* empty = dynamic_cast<CFairPage*>(
        homePage()->importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_FAIR_PAGE)), nullptr));
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->getItemShop(), nullptr);
    EXPECT_EQ(empty->getItemShop()->getGridView(), nullptr);
    EXPECT_EQ(empty->getItemShop()->getShopItems().size(), 0);
    EXPECT_EQ(textOf(empty->getItemShop()->getLuckyLabel()), "幸运值: 0%");
    EXPECT_EQ(textOf(empty->getSilverLabel()), std::to_string(player()->getSilver()));
    EXPECT_EQ(std::string(empty->getVipLabel()->getString()), std::to_string(player()->getVipLevel()));

    // A tab page outside a frame finds no content node and changes nothing.
    auto* loose = dynamic_cast<CFairPage3*>(CCCBFactory::getInstance()->createCCB(CCB_ID_FAIR_PAGE3));
    ASSERT_NE(loose, nullptr);
    loose->_onClickBuyMoney(nullptr, 0);
    loose->_onClickBetTag(nullptr, 0);
}

// With a frame that holds the item shop alone under its content node, a tab button of a tab the
// frame lacks leaves the item shop shown, with its buttons still there to tap.
TEST_F(Shop, ATabTheFrameLacksKeepsTheShownOne)
{
    writeFrameLayout([](std::string& xml) {
        for (const char* tab : {"FairPage2.ccbi", "FairPage4.ccbi"}) {
            const size_t file = xml.find(tab);
            ASSERT_NE(file, std::string::npos);
            const size_t from = xml.rfind("<node class=\"CCBFile\"", file);
            const size_t to = xml.find("</node>\n", file) + 8;
            xml.erase(from, to - from);
        }
    });
    FakeGameServer server;
    serveShop(server, kSeven);
    enterGame(server);
    CFairPage* fair = openShop();
    ASSERT_NE(fair, nullptr);
    CFairPage3* shop = fair->getItemShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(fair->getContent()->getChildByTag(CFairPage::kCoinShopTag), nullptr);
    ASSERT_EQ(fair->getContent()->getChildByTag(CFairPage::kDrawTag), nullptr);
    for (const char* button : {"onbuyTag", "onBetTag"}) {
        SCOPED_TRACE(button);
        tapAt(centreOf(namedNode(fair, button)));
        EXPECT_TRUE(shop->isVisible());
    }
    const std::string reach = drive("reach");
    const size_t at = reach.find("reach name=onBuyAll at=");
    ASSERT_NE(at, std::string::npos) << reach;
    EXPECT_EQ(reach.substr(reach.find('\n', at) - 3, 3), " ok") << reach;
}

// Help pushes page 141 at z-order 5, no tag, topic 4; close sends event 39 while the frame is
// still in the slot, then the frame is gone and the main view is back.
TEST_F(Shop, HelpAndClose)
{
    FakeGameServer server;
    serveShop(server, kSeven);
    enterGame(server);
    CFairPage* fair = openShop();
    ASSERT_NE(fair, nullptr);
    tapAt(centreOf(namedNode(fair, "onClickHelp")));
    CHelp* help = inScene<CHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getZOrder(), ZORDER_INSCENSE_HELP);
    EXPECT_EQ(help->getTag(), SCENSE_NODE_TAG_NONE);
    EXPECT_EQ(help->getTopic(), 4u);
    EXPECT_EQ(textOf(help->getTitle()), "商城介绍");
    help->removeFromParentAndCleanup(true);

    testsupport::RecordingObserver observer("closed");
    observer.listen(NOTIFY_PAGE_CLOSED);
    std::vector<bool> inSlotAtEvent;
    observer.onEvent(NOTIFY_PAGE_CLOSED, [&](testsupport::RecordingObserver&) {
        inSlotAtEvent.push_back(shownShop() == fair && fair->getParent() == pageSlot());
    });
    tapAt(centreOf(namedNode(fair, "onClickClose")));
    frame();
    ASSERT_EQ(observer.received().size(), 1u);
    EXPECT_TRUE(observer.received()[0].isNull);
    EXPECT_EQ(inSlotAtEvent, std::vector<bool>{true});
    EXPECT_EQ(shownShop(), nullptr);
    EXPECT_TRUE(mainView()->isVisible());
}

// One read-back frame of the open shop: text pixels inside the luck label's screen box.
TEST_F(Shop, TheLuckTextIsDrawn)
{
    FakeGameServer server;
    serveShop(server, kSeven);
    enterGame(server);
    CFairPage3* shop = openItemShop();
    ASSERT_NE(shop, nullptr);
    CCLabelTTF* luck = shop->getLuckyLabel();
    ASSERT_NE(luck, nullptr);
    const CCRect box = luck->boundingBox();
    const CCPoint low = luck->getParent()->convertToWorldSpace(box.origin);
    const CCPoint high = luck->getParent()->convertToWorldSpace(CCPoint(box.getMaxX(), box.getMaxY()));
    ASSERT_GT(high.x - low.x, 50.0f);
    frame();
    drawFrame();
    // The label is yellow (255, 224, 96) over the dark panel: count the pixels of its colour.
    int lit = 0;
    for (int y = static_cast<int>(low.y) + 1; y < static_cast<int>(high.y); ++y) {
        for (int x = static_cast<int>(low.x) + 1; x < static_cast<int>(high.x); ++x) {
            const testsupport::RGBA p = testsupport::readPixel(x, y);
            lit += p.r > 180 && p.g > 150 && p.b < 140;
        }
    }
    EXPECT_GT(lit, 40);
    // Beside the box, along the panel, nothing of it.
    int beside = 0;
    for (int x = static_cast<int>(high.x) + 20; x < static_cast<int>(high.x) + 60; ++x) {
        const testsupport::RGBA p = testsupport::readPixel(x, static_cast<int>((low.y + high.y) / 2));
        beside += p.r > 180 && p.g > 150 && p.b < 140;
    }
    EXPECT_EQ(beside, 0);
}

// ---- the grid ----

// Offer size → rows and filled places; the luck text is set even for an empty offer.
TEST_F(Shop, GridRowsFollowTheOffer)
{
    FakeGameServer server;
    serveShop(server, kSeven);
    enterGame(server);
    CFairPage3* shop = openItemShop();
    ASSERT_NE(shop, nullptr);
    TableGridView* grid = shop->getGridView();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getTag(), CFairPage3::kGridTag);
    EXPECT_EQ(grid->getParent(), shop->getPosTableList()->getParent());
    EXPECT_EQ(grid->getPosition().x, shop->getPosTableList()->getPosition().x);
    EXPECT_EQ(grid->getPosition().y, shop->getPosTableList()->getPosition().y);
    EXPECT_EQ(grid->getTouchPriority(), CFairPage3::kGridTouchPriority);
    EXPECT_EQ(grid->getViewSize().width, shop->getPosTableList()->getContentSize().width);
    EXPECT_EQ(grid->getViewSize().height, shop->getPosTableList()->getContentSize().height);
    const CCSize cell = shop->getCellSize();
    EXPECT_FLOAT_EQ(cell.width, shop->getPosTableList()->getContentSize().width / 3);
    EXPECT_FLOAT_EQ(cell.height, 176.0f * 1.05f);

    const struct {
        size_t offers;
        unsigned int rows;
        int filled;
    } cases[] = {{7, 3, 7}, {4, 2, 4}, {0, 0, 0}, {3, 1, 3}, {30, 10, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offers);
        shop->getLuckyLabel()->setString("");
        shop->dataInfo(shopInfo(firstOffers(c.offers), 20, 11));
        EXPECT_EQ(shop->getGridView(), grid); // one grid, reloaded
        EXPECT_EQ(textOf(shop->getLuckyLabel()), "幸运值: 11%");
        EXPECT_EQ(shop->numberOfCellsYInGridView(grid), c.rows);
        EXPECT_EQ(grid->getNumberOfCells(), c.rows * 3);
        EXPECT_EQ(filledPlaces(shop), c.filled);
    }

    // Four offers: the second row holds one cell, centred in its place, and two empty places.
    shop->dataInfo(shopInfo(firstOffers(4), 20, 11));
    frame();
    CFairContentItem* item = shop->itemCellAt(3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getItemInfo().id(), "o3");
    EXPECT_FALSE(item->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(item->getPosition().x, cell.width / 2);
    EXPECT_EQ(item->getPosition().y, cell.height / 2);
    EXPECT_EQ(shop->itemCellAt(4), nullptr);
    EXPECT_EQ(shop->itemCellAt(5), nullptr);
}

// ---- requests and replies ----

// Buy one sends the cell's id with type 1, buy all type 2 with "0", both with the overlay and
// without resend, with no question asked; refresh asks first and sends only on OK.
TEST_F(Shop, RequestsAreByteExact)
{
    FakeGameServer server;
    serveShop(server, kSeven, 0);
    serve(server, "on 70003 reply 70004 text 'luckValue: 1'\non 70007 reply 70008 text 'refreshGolen: 0'\n");
    enterGame(server);
    CFairPage3* shop = openItemShop();
    ASSERT_NE(shop, nullptr);
    CFairContentItem* second = shop->itemCellAt(1);
    ASSERT_NE(second, nullptr);
    tapAt(centreOf(namedNode(second, "onBuy")));
    ASSERT_TRUE(waitForBodies(server, 70003, 1));
    EXPECT_EQ(hex(bodiesOf(server, 70003)[0]), "08 01 12 02 73 32");
    EXPECT_EQ(shownBox(), nullptr);

    ASSERT_TRUE(overlayGone());
    tapAt(centreOf(namedNode(shop, "onBuyAll")));
    ASSERT_TRUE(waitForBodies(server, 70003, 2));
    EXPECT_EQ(hex(bodiesOf(server, 70003)[1]), "08 02 12 01 30");
    const std::string out = printed();
    EXPECT_NE(out.find("send cmd=70003 overlay=1 resend=0 text {type: 1 id: \"s2\"}"), std::string::npos) << out;
    EXPECT_NE(out.find("send cmd=70003 overlay=1 resend=0 text {type: 2 id: \"0\"}"), std::string::npos) << out;
    ASSERT_TRUE(overlayGone());

    // A cost of 0 still asks; Cancel sends nothing.
    tapAt(centreOf(namedNode(shop, "onUpDate")));
    CMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "需要花0钻石刷新商店，刷新么？");
    EXPECT_EQ(textOf(box->getTitleLabel()), "提示");
    EXPECT_EQ(box->getContentLabel()->getHorizontalAlignment(), kCCTextAlignmentCenter);
    EXPECT_EQ(box->getContentLabel()->getVerticalAlignment(), kCCVerticalTextAlignmentCenter);
    drive("tap box:cancel");
    runFor(0.3);
    EXPECT_TRUE(bodiesOf(server, 70007).empty());

    drive("tap CFairPage3.onUpDate; tap box:ok");
    ASSERT_TRUE(waitForBodies(server, 70007, 1));
    EXPECT_EQ(hex(bodiesOf(server, 70007)[0]), "08 01");
    ASSERT_TRUE(overlayGone());
    EXPECT_NE(printed().find("send cmd=70007 overlay=1 resend=0 text {version: 1}"), std::string::npos);

    // The refresh spends diamonds: an answer naming another box sends nothing, the box's own OK
    // sends once, and that answer repeated sends nothing more.
    clienttest::BoxAnswerRun run;
    run.open = [&] {
        drive("tap CFairPage3.onUpDate");
        return shownBox();
    };
    run.tapOk = [&] { drive("tap box:ok"); };
    run.acted = [&] { return static_cast<int>(bodiesOf(server, 70007).size()); };
    run.settle = [&] {
        runFor(0.3);
        EXPECT_TRUE(overlayGone());
    };
    EXPECT_EQ(clienttest::boxAnswerCounts(shop, run), (std::vector<int>{0, 1, 1}));
}

// 70004: one line per bought entry (equipment in its quality colour, props green, unknown ids
// none), then the new offer and luck; the refresh cost stays. 70008: offer and cost, luck stays.
TEST_F(Shop, RepliesReplaceTheOfferAndShowWhatWasBought)
{
    FakeGameServer server;
    serveShop(server, kSeven, 20, 35);
    const std::vector<Offer> bought = {
        {"b1", 1, 40000, 1, 1, 300, 8, 30},     // artifact, orange
        {"b2", 9001, 30000, 5, 2, 1000, 0, -1}, // chips, green
        {"b3", 424242, 40000, 1, 1, 1, 0, -1},  // no such piece
        {"b4", 424242, 30000, 1, 1, 1, 0, -1},  // no such prop
        {"b5", 31, 40000, 1, 2, 9, 0, 10},      // green piece
        {"b6", 5003, 50000, 2, 2, 9, 0, -1},    // another type reads the item table
    };
    // The same offer twice: the luck changes all the same.
    serve(server, "on 70003 reply 70004 text '" + entriesText("shopItems", kSeven) +
                      entriesText("shopItemsRet", bought) + "luckValue: 40'\n");
    serve(server, "on 70007 reply 70008 text '" + entriesText("shopItems", firstOffers(4)) + "refreshGolen: 30'\n");
    enterGame(server);
    CFairPage3* shop = openItemShop();
    ASSERT_NE(shop, nullptr);

    const CTextOverLapped* before = shownLines();
    shop->onBuyAll(nullptr, 0);
    ASSERT_TRUE(runUntil([&] { return shownLines() != nullptr && shownLines() != before; }, testsupport::kWaitSeconds));
    std::vector<std::string> lines;
    for (const TEXT_OL_INFOR& line : shownLines()->lines()) {
        lines.push_back(FormatString("%s|%d,%d,%d", line.text.c_str(), line.colour.r, line.colour.g, line.colour.b));
    }
    const std::string gem = CResourceControl::getInstance()->getResItem()->getItem(5003)->name;
    EXPECT_EQ(lines, (std::vector<std::string>{"获得 Lv.30 赤焰神剑|255,127,0", "获得 普通碎片*5|0,255,0",
                                               "获得 Lv.10 铁护腕|0,255,0", "获得 " + gem + "*2|0,255,0"}));
    EXPECT_NE(printed().find("floating colour=255,127,0 text=获得 Lv.30 赤焰神剑"), std::string::npos);
    EXPECT_EQ(shop->getShopItems().size(), 7);
    EXPECT_EQ(shop->getLuckValue(), 40);
    EXPECT_EQ(textOf(shop->getLuckyLabel()), "幸运值: 40%");
    EXPECT_EQ(shop->getRefreshCost(), 20);

    drive("tap CFairPage3.onUpDate; tap box:ok");
    ASSERT_TRUE(runUntil([&] { return shop->getShopItems().size() == 4; }, testsupport::kWaitSeconds));
    EXPECT_EQ(shop->getRefreshCost(), 30);
    EXPECT_EQ(shop->getLuckValue(), 40);
    EXPECT_EQ(textOf(shop->getLuckyLabel()), "幸运值: 40%");
    frame();
    EXPECT_EQ(filledPlaces(shop), 4);
    EXPECT_EQ(shop->itemCellAt(0)->getItemInfo().id(), "o0");
}

// A reply body is used whatever its parse result: one lacking its luck value still replaces the
// offer and sets the luck to 0; a damaged one keeps what read before the fault.
TEST_F(Shop, RepliesAreUsedWhateverTheirParse)
{
    FakeGameServer server;
    serveShop(server, kSeven, 20, 35);
    OPShopBuyItemRet partial;
    const OPShopInfoRet two = shopInfo(firstOffers(2), 0, 0);
    *partial.mutable_shopitems() = two.shopitems();
    server.replyBody(70003, 70004, partial.SerializePartialAsString());
    // Refresh: an offer of one, then a truncated field.
    OPShopRefreshItemRet refresh;
    *refresh.add_shopitems() = two.shopitems(0);
    refresh.set_refreshgolen(99);
    std::string damaged = refresh.SerializeAsString();
    damaged.resize(damaged.size() - 1);
    server.replyBody(70007, 70008, damaged);
    enterGame(server);
    CFairPage3* shop = openItemShop();
    ASSERT_NE(shop, nullptr);

    shop->onBuyAll(nullptr, 0);
    ASSERT_TRUE(runUntil([&] { return shop->getShopItems().size() == 2; }, testsupport::kWaitSeconds));
    EXPECT_EQ(shop->getLuckValue(), 0);
    EXPECT_EQ(textOf(shop->getLuckyLabel()), "幸运值: 0%");

    drive("tap CFairPage3.onUpDate; tap box:ok");
    ASSERT_TRUE(runUntil([&] { return shop->getShopItems().size() == 1; }, testsupport::kWaitSeconds));
    EXPECT_EQ(shop->getRefreshCost(), 0); // the cut field did not read
    EXPECT_EQ(shop->getShopItems().Get(0).id(), "o0");
}

// ---- the item cell ----

// Each entry → level, count, currency icon, badge, icon border and kind.
TEST_F(FairItem, CellsShowTheirEntry)
{
    const struct {
        const char* name;
        Offer offer;
        const char* level; // null: hidden
        const char* count; // null: as laid out (hidden, empty)
        int currencyChild;
        Hue badge; // Other: hidden
        Hue border;
        int kind;
        const char* shownName;
    } cases[] = {
        {"artifact at 8", {"a", 1, 40000, 1, 1, 300, 8, 30}, "Lv.30", nullptr, 2, Hue::Red, Hue::Orange, 4, "赤焰神剑"},
        {"level 0 hides", {"b", 30, 40000, 1, 2, 800, 5, 0}, nullptr, nullptr, 3, Hue::Orange, Hue::White, 4, "布衣"},
        {"level 1, count 2",
         {"c", 9004, 30000, 2, 1, 120, 1, 1},
         "Lv.1",
         "x2",
         2,
         Hue::Violet,
         Hue::Other,
         3,
         "神器碎片"},
        {"discount 7 hides",
         {"d", 9001, 30000, 5, 2, 1000, 7, -1},
         nullptr,
         "x5",
         3,
         Hue::Other,
         Hue::White,
         3,
         "普通碎片"},
        {"quality 0 takes 1",
         {"e", 6001, 30000, 1, 2, 5, 0, -1},
         nullptr,
         nullptr,
         3,
         Hue::Other,
         Hue::White,
         3,
         "无色石"},
        {"unknown type", {"f", 5001, 50000, 1, 7, 9, 0, -1}, nullptr, nullptr, 3, Hue::Other, Hue::White, 5, ""},
        {"missing record", {"g", 424242, 40000, 1, 1, 9, 0, -1}, nullptr, nullptr, 2, Hue::Other, Hue::White, 4, ""},
    };
    CCNode* host = CCNode::create();
    CScenseManager::getInstance()->getScene()->addChild(host, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->removeAllChildrenWithCleanup(true);
        auto* cell = dynamic_cast<CFairContentItem*>(CCCBFactory::getInstance()->createCCB(CCB_ID_FAIR_CONTENT_ITEM));
        ASSERT_NE(cell, nullptr);
        cell->setPosition(CCPoint(200, 400));
        host->addChild(cell);
        ShopItemInfo info;
        std::string body, error;
        ASSERT_TRUE(encodeMessageText(ShopItemInfo::descriptor(),
                                      entryText("x", c.offer).substr(4, entryText("x", c.offer).size() - 7), body,
                                      error))
            << error;
        info.ParseFromString(body);
        testing::internal::CaptureStderr();
        cell->setData(info);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("has no frame"), std::string::npos) << log;

        auto* level = dynamic_cast<CCLabelTTF*>(cell->getChildByTag(CFairContentItem::kLevelTag));
        auto* count = dynamic_cast<CCLabelTTF*>(cell->getChildByTag(CFairContentItem::kCountTag));
        ASSERT_NE(level, nullptr);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(level->isVisible(), c.level != nullptr);
        if (c.level != nullptr) {
            EXPECT_EQ(textOf(level), c.level);
        }
        EXPECT_EQ(count->isVisible(), c.count != nullptr);
        EXPECT_EQ(textOf(count), c.count != nullptr ? c.count : "");
        CCNode* price = cell->getChildByTag(CFairContentItem::kPriceRowTag);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(price->getChildByTag(1))), std::to_string(c.offer.price));
        EXPECT_EQ(price->getChildByTag(2)->isVisible(), c.currencyChild == 2);
        EXPECT_EQ(price->getChildByTag(3)->isVisible(), c.currencyChild == 3);
        EXPECT_EQ(
            textOf(dynamic_cast<CCLabelTTF*>(cell->getChildByTag(CFairContentItem::kNameRowTag)->getChildByTag(1))),
            c.shownName);

        CCNode* holder = cell->getChildByTag(CFairContentItem::kIconHolderTag);
        ASSERT_NE(holder, nullptr);
        EXPECT_FALSE(holder->getChildByTag(1)->isVisible());
        EXPECT_FALSE(holder->getChildByTag(2)->isVisible());
        CItemView* icon = cell->getIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getType(), c.kind);
        EXPECT_EQ(icon->getId(), c.offer.itemId);
        EXPECT_EQ(icon->getBorder()->getTouchPriority(), CFairContentItem::kIconTouchPriority);
        EXPECT_FALSE(icon->getNameLabel()->isVisible());
        EXPECT_EQ(icon->getPosition().x, holder->getContentSize().width / 2);
        EXPECT_EQ(icon->getPosition().y, holder->getContentSize().height / 2);
        EXPECT_EQ(icon->getBaseId(), c.kind == 4 && c.offer.itemId != 424242 ? c.offer.itemId : 0);

        frame();
        drawFrame();
        CCScale9Sprite* badge = cell->getDiscountBadge();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->isVisible(), c.badge != Hue::Other);
        if (c.badge != Hue::Other) {
            EXPECT_EQ(hueAt(centreOf(badge)), c.badge);
        }
        // The border's edge, beside the icon's picture.
        const CCPoint edge = icon->getBorder()->convertToWorldSpace(CCPoint(3, 50));
        if (c.border != Hue::Other) {
            EXPECT_EQ(hueAt(edge), c.border);
        }
    }
    // A picture name that climbs out of the search folders gives no picture and one log line.
    {
        auto* cell = dynamic_cast<CFairContentItem*>(CCCBFactory::getInstance()->createCCB(CCB_ID_FAIR_CONTENT_ITEM));
        ASSERT_NE(cell, nullptr);
        ShopItemInfo info;
        info.set_id("climb");
        info.set_itemid(6002);
        info.set_itemtype(30000);
        testing::internal::CaptureStderr();
        cell->setData(info);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(cell->getIcon(), nullptr);
        EXPECT_FALSE(cell->getIcon()->getFrame()->isVisible());
        EXPECT_NE(log.find("icon name \"../../configuration/item_5001.png\" refused"), std::string::npos) << log;
        EXPECT_EQ(
            textOf(dynamic_cast<CCLabelTTF*>(cell->getChildByTag(CFairContentItem::kNameRowTag)->getChildByTag(1))),
            "碎石");
    }

    // A discount of 0 or less leaves the badge as it was.
    auto* cell = dynamic_cast<CFairContentItem*>(CCCBFactory::getInstance()->createCCB(CCB_ID_FAIR_CONTENT_ITEM));
    ASSERT_NE(cell, nullptr);
    cell->setDiscont(5);
    ShopItemInfo info;
    info.set_id("z");
    info.set_itemid(9001);
    info.set_itemtype(30000);
    info.set_buydiscont(0);
    cell->setData(info);
    EXPECT_TRUE(cell->getDiscountBadge()->isVisible());
    info.set_buydiscont(-3);
    cell->setData(info);
    EXPECT_TRUE(cell->getDiscountBadge()->isVisible());
    info.set_buydiscont(2);
    cell->setData(info);
    EXPECT_FALSE(cell->getDiscountBadge()->isVisible());
    host->removeFromParentAndCleanup(true);
}

// Icon taps through the dispatcher: a prop opens its detail view filled for its id, a piece of
// equipment the equipment card with its base id and artifact flag; an unknown kind does
// nothing; the buy button tells the delegate only when there is one.
TEST_F(FairItem, IconTapsOpenTheirView)
{
    FakeGameServer server;
    serveShop(server, kSeven);
    server.ignore(70003);
    enterGame(server);
    CFairPage3* shop = openItemShop();
    ASSERT_NE(shop, nullptr);

    // s2: common chips.
    CFairContentItem* chips = shop->itemCellAt(1);
    ASSERT_NE(chips, nullptr);
    tapAt(centreOf(chips->getIcon()->getBorder()));
    frame();
    CShopViewInDetail* detail = inScene<CShopViewInDetail>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getZOrder(), ZORDER_INSCENSE_POPUP);
    EXPECT_EQ(detail->getTag(), SCENSE_NODE_TAG_NONE);
    EXPECT_TRUE(detail->getItemSection()->isVisible());
    EXPECT_FALSE(detail->getEquipSection()->isVisible());
    EXPECT_EQ(textOf(detail->getItemNameLabel()), "普通碎片");
    EXPECT_EQ(textOf(detail->getItemDescriptionLabel()), "合成普通装备");
    EXPECT_EQ(textOf(detail->getTitleLabel()), "物品详情");
    ASSERT_NE(detail->getItemIcon(), nullptr);
    EXPECT_EQ(detail->getItemIcon()->getId(), 9001);
    EXPECT_TRUE(bodiesOf(server, 70003).empty());
    detail->removeFromParentAndCleanup(true);

    // Equipment opens the read-only card with its base id and artifact flag: s1 is an artifact,
    // s4 a suit piece.
    const struct {
        unsigned int index;
        int baseId;
        bool artifact;
    } pieces[] = {{0, 1, true}, {3, 5, false}};
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.index);
        CFairContentItem* cell = shop->itemCellAt(p.index);
        ASSERT_NE(cell, nullptr);
        tapAt(centreOf(cell->getIcon()->getBorder()));
        frame();
        CEquipmentShow* card = inScene<CEquipmentShow>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getBaseId(), p.baseId);
        EXPECT_EQ(card->getEquipIsGod(), p.artifact);
        const EQUIPMENT* row = CResourceControl::getInstance()->getResEquipment()->getEquitment(p.baseId);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(card->getChoices().size(), row->godlyAttr.size());
        EXPECT_EQ(card->getZOrder(), ZORDER_INSCENSE_POPUP);
        EXPECT_EQ(card->getTag(), SCENSE_NODE_TAG_NONE);
        EXPECT_EQ(inScene<CShopViewInDetail>(), nullptr);
        card->removeFromParentAndCleanup(true);
    }

    // An unknown kind reacts to nothing.
    ShopItemInfo odd = chips->getItemInfo();
    odd.set_itemtype(50000);
    chips->setData(odd);
    frame();
    tapAt(centreOf(chips->getIcon()->getBorder()));
    frame();
    EXPECT_EQ(inScene<CShopViewInDetail>(), nullptr);

    // Without a delegate the buy button does nothing.
    chips->setDelegate(nullptr);
    tapAt(centreOf(namedNode(chips, "onBuy")));
    runFor(0.3);
    EXPECT_TRUE(bodiesOf(server, 70003).empty());
}

// ---- the detail view ----

// Loaded with both sections hidden and its close buttons at -233; its own handler at -232 takes
// every touch: one on the panel keeps it, one beside it closes it; a close button goes first.
TEST_F(ShopDetail, TouchesKeepOrCloseTheView)
{
    FakeGameServer server;
    enterGame(server);
    ASSERT_TRUE(overlayGone());
    auto* below = testsupport::TouchCountingLayer::create();
    CScenseManager::getInstance()->getScene()->addChild(below, -100);
    auto open = [] {
        return dynamic_cast<CShopViewInDetail*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_SHOP_VIEW_IN_DETAIL, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
    };
    CShopViewInDetail* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->getItemSection()->isVisible());
    EXPECT_FALSE(view->getEquipSection()->isVisible());
    EXPECT_EQ(handlerOf(view), std::make_pair(CShopViewInDetail::kTouchPriority, true));
    EXPECT_EQ(view->getCloseButton()->getTouchPriority(), CShopViewInDetail::kButtonPriority);
    EXPECT_EQ(view->getSmallCloseButton()->getTouchPriority(), CShopViewInDetail::kButtonPriority);

    // Other pages set the title, then ask; only kind 3 fills.
    view->setTitle("签到奖励");
    EXPECT_EQ(textOf(view->getTitleLabel()), "签到奖励");
    view->showDetail(4, 1);
    EXPECT_FALSE(view->getItemSection()->isVisible());
    EXPECT_EQ(view->getItemIcon(), nullptr);
    view->showDetail(3, 424242); // no such prop: the section shows, empty
    EXPECT_TRUE(view->getItemSection()->isVisible());
    EXPECT_EQ(view->getItemIcon(), nullptr);
    testing::internal::CaptureStderr();
    view->showDetail(3, 6001); // quality 0: the white border
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("has no frame"), std::string::npos) << log;
    ASSERT_NE(view->getItemIcon(), nullptr);
    EXPECT_EQ(view->getItemIcon()->getParent(), view->getPosItem()->getParent());
    EXPECT_EQ(view->getItemIcon()->getPosition().x, view->getPosItem()->getPosition().x);
    EXPECT_EQ(view->getItemIcon()->getAnchorPoint().x, view->getPosItem()->getAnchorPoint().x);
    EXPECT_EQ(textOf(view->getItemNameLabel()), "无色石");
    CItemView* first = view->getItemIcon();
    view->showDetail(3, 5001);
    EXPECT_NE(view->getItemIcon(), first);
    EXPECT_EQ(view->getPosItem()->getParent()->getChildrenCount(), 4u); // mark, name, text, one icon

    // The close buttons can be tapped; the icon is shown, not for tapping.
    const std::string reach = drive("reach");
    EXPECT_NE(reach.find("reach name=onClickClose|btnSmallClose at=525,705 ok"), std::string::npos) << reach;
    EXPECT_NE(reach.find("reach name=onClickClose|btnClose at=320,355 ok"), std::string::npos) << reach;
    EXPECT_NE(reach.find("reach name=onClickListener|border at=200,600 covered_by=CShopViewInDetail"),
              std::string::npos)
        << reach;

    tapAt(centreOf(view->getBackground()));
    EXPECT_EQ(inScene<CShopViewInDetail>(), view);
    tapAt(centreOf(view->getItemIcon()->getBorder()));
    EXPECT_EQ(inScene<CShopViewInDetail>(), view);
    tapAt(CCPoint(20, 900));
    frame();
    EXPECT_EQ(inScene<CShopViewInDetail>(), nullptr);
    EXPECT_EQ(below->began, 0);

    // The close buttons, at -233, answer before the view's own handler.
    for (bool small : {true, false}) {
        SCOPED_TRACE(small);
        view = open();
        ASSERT_NE(view, nullptr);
        tapAt(centreOf(small ? view->getSmallCloseButton() : view->getCloseButton()));
        frame();
        EXPECT_EQ(inScene<CShopViewInDetail>(), nullptr);
    }
    EXPECT_EQ(below->began, 0);
    below->removeFromParentAndCleanup(true);
}
