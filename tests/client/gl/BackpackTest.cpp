// The backpack, its batch sale and equipment filter, the goods information popup and the gem
// upgrade, logged in to the in-process fake game server: grids, counts, requests and their
// replies over loopback TCP, the pushes that follow a sale, taps through the real dispatcher.
#include "DriverLines.h"
#include "DriverScene.h"
#include "EquipmentFixtures.h"
#include "GameSession.h"
#include "NotifyRecorder.h"

#include "Backpack/CBackpackBatchSellOutPopUp.h"
#include "Backpack/CBackpackEquipFilterPopUp.h"
#include "Backpack/CBackpackPage.h"
#include "Backpack/CGemUpGrade.h"
#include "Backpack/GoodsInfoPopUp.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Frame/MessageBox.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"

#include "Consume.pb.h"
#include "Equip.pb.h"
#include "Props.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "misc_nodes/CCProgressTimer.h"

#include <list>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using clienttest::addSockets;
using clienttest::pieceOf;
using clienttest::storePieces;
using fakenet::FakeGameServer;
using fakenet::ServerAction;

namespace {

// Sample bases: 30 white (part 4, sold for 130), 31 green, 11 blue (part 1, 111), 4 and 7 purple,
// 40 orange (part 5), 1 an orange artifact.
constexpr int kWhite = 30;
// Base 31 is the green sample; the batch popup counts its pieces under quality 2, and the sale
// tests use it as a bag filler.
constexpr int kBackpackGreen = 31;
// Base 11 is the blue sample; the batch test puts a socketed gem on its only piece, so a blue sale
// reports an empty list with hasGem set.
constexpr int kBlue = 11;
constexpr int kPurple = 41; // not of a suit: the detail popup sells it

// Returns the data centre's equipment store. The tests overwrite its pieces with copyFrom and read
// them back by id, for instance to wait until a sold piece has left.
[[maybe_unused]] EquipData* equipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

// Returns the props store. The gem tests replace its whole contents before each case, so the
// upgrade popup sees only the listed gems.
PropsData* propsStore()
{
    return CDataCenter::getInstance()->getPropsDataCenter();
}

// Returns the player record. Its pocket size is the denominator of the page's count label
// ("6/50"), and its VIP level and pocket size both feed the expansion prompt.
CPlayerData* backpackPlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Builds a bag item with level and status set to zero explicitly, so every built entry carries
// them. lucky defaults to 0 and becomes the gem popup's luck numerator: propOf(1, 200111, 3, 2)
// shows "2/5".
PropsInfo propOf(long long id, int propsId, int count, int lucky = 0)
{
    PropsInfo prop;
    prop.set_id(id);
    prop.set_propsid(propsId);
    prop.set_count(count);
    prop.set_lucky(lucky);
    prop.set_level(0);
    prop.set_status(0);
    return prop;
}

using clienttest::setCoins;
using clienttest::storeProps;

[[maybe_unused]] std::string titleOf(CCControlButton* button)
{
    CCString* title = button != nullptr ? button->getTitleForState(CONTROL_STATE_NORMAL) : nullptr;
    return title != nullptr ? title->getCString() : "<none>";
}

// Walks from the node up through every parent and counts it as shown only when none of them is
// hidden. A control inside a hidden grid therefore reads as not shown, even though its own flag is
// set. A null node skips the loop and returns true.
bool backpackShown(CCNode* node)
{
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// The lines of the floating texts on screen, "text@rrggbb" each.
[[maybe_unused]] std::vector<std::string> floatingLines()
{
    // Finds the overlapped-text node by its scene tag. When no node exists the result is an empty
    // vector, which is how the "no burst" cases compare equal to {}. Each colour is written as
    // hex: a line in 0,255,0 reads "text@00ff00".
    std::vector<std::string> lines;
    auto* burst =
        dynamic_cast<CTextOverLapped*>(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
    if (burst == nullptr) {
        return lines;
    }
    for (const TEXT_OL_INFOR& line : burst->lines()) {
        lines.push_back(line.text + FormatString("@%02x%02x%02x", line.colour.r, line.colour.g, line.colour.b));
    }
    return lines;
}

// Removes the floating-text node, so the next floatingLines call sees only lines produced after
// this point.
[[maybe_unused]] void dropFloatingTexts()
{
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_TEXT_OVERLAPPED);
}

// The fixture shared by every group in this file. It logs in to the fake server, opens the
// backpack through the banner, and reads what the server received.
class BackpackSession : public clienttest::GameSessionTest {
protected:
    void SetUp() override
    {
        GameSessionTest::SetUp();
        // The equipment filter is static and survives a rebuild of the page, so it is reset here.
        // Without this reset, a filter chosen in one test would still narrow the grid in the next.
        CBackpackPage::setFilterEquipInfo(FILTER_EQUIP_ALL, 0);
    }
    // Logs in to this fixture's server. Replies registered with onNth before this call are in
    // place for the first request.
    void enter() { enterGame(server); }

    CBackpackPage* openBackpack()
    {
        // Taps the bag button through the real dispatcher and waits 1.2 s for the page transition.
        // The driver's output must then name CBackpackPage as the current page.
        const std::string out = drive("tap CMainBottomBanner.btnBag; wait 1.2");
        EXPECT_NE(out.find("page=CBackpackPage"), std::string::npos) << out;
        // The checks use EXPECT, so a missing page comes back as nullptr. Every caller asserts on
        // the result before using it.
        auto* page = dynamic_cast<CBackpackPage*>(driverscene::findPage("CBackpackPage"));
        EXPECT_NE(page, nullptr);
        return page;
    }

    // The frames of `id` the server received, parsed.
    template <typename T>
    std::vector<T> requests(int id)
    {
        // Collects, in arrival order, every frame the server saw under this command id and parses
        // each body as T. A body that fails to parse records a failure but is still appended.
        std::vector<T> out;
        for (const auto& f : server.frames()) {
            if (f.commandId == id) {
                T message;
                EXPECT_TRUE(message.ParseFromString(f.body));
                out.push_back(message);
            }
        }
        return out;
    }

    // Runs frames until at least count frames of this id have reached the server, or the wait time
    // runs out. It returns false on timeout, and callers assert on that.
    bool waitFrames(int id, int count)
    {
        return runUntil([&] { return framesOf(server, id) >= count; }, testsupport::kWaitSeconds);
    }

    // Runs frames until the loading overlay, shown while a request is pending, leaves the scene.
    // The reply has been handled once it is gone.
    void waitOverlayGone()
    {
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, testsupport::kWaitSeconds));
    }

    // Each test owns its own fake server, so frame counts such as framesOf(server, 60019) start at
    // zero in every test.
    FakeGameServer server;
};

// A separate name for the page tests over the same fixture.
class BackpackPage : public BackpackSession {};

} // namespace

// ---- the page ----

TEST_F(BackpackPage, FromTheBannerShowsTheBagAndItsCount)
{
    enter();
    // The artifact is recognised by its godly attribute; it is expected first in bag order and as
    // type 4 in its cell.
    EquipInfo artifact = pieceOf(11, 1, 0, 900);
    artifact.set_godlyattrid(3);
    EquipInfo gemmed = pieceOf(12, kWhite, 0, 10);
    addSockets(gemmed, {5001, 0});
    // Seven pieces go into the store; the label is expected to read 6/50 and the grid to have two
    // rows of five.
    storePieces({artifact, pieceOf(13, 4, 0, 50), pieceOf(14, 40, 0, 70), gemmed, pieceOf(15, kBackpackGreen, 0, 5),
                 pieceOf(16, 7, 0, 20), pieceOf(17, 40, 1, 90)});
    // Four props go in. The first (base 5001, three of them) is expected at cell (0,0) of the item
    // tab, named as a level-1 gem with a count of "x3".
    storeProps({propOf(101, 5001, 3), propOf(102, 8001, 12), propOf(103, 6012, 2), propOf(104, 200121, 1)});
    backpackPlayer()->setPocketSize(50);
    CBackpackPage* page = openBackpack();
    ASSERT_NE(page, nullptr);
    const std::string out = drive("dump; shot /tmp/i56shots/backpack.png");
    EXPECT_NE(out.find("text=所有装备"), std::string::npos) << out;
    EXPECT_EQ(textOf(page->getCountLabel()), "6/50");
    EXPECT_EQ(page->getEquipRows(), 2);
    EXPECT_EQ(page->getItemRows(), 1);
    // The page's touch handler registration is compared as a pair: its priority constant and a
    // false flag, whereas the popups below expect true.
    EXPECT_EQ(handlerOf(page), std::make_pair(CBackpackPage::kTouchPriority, false));
    // Bag order: the artifact first; its cell names its level, id and kind.
    CItemView* first = page->equipIconAt(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getId(), 11);
    EXPECT_EQ(first->getType(), 4);
    EXPECT_EQ(textOf(first->getNameLabel()), "Lv.30");
    // The cell width is one fifth of the grid's window, which matches five icons per row; the
    // height comes from the icon's full size.
    EXPECT_FLOAT_EQ(page->getCellSize().width, page->getEquipGrid()->getViewSize().width / 5);
    EXPECT_FLOAT_EQ(page->getCellSize().height, first->getFullSize().height);
    // The item tab: its title, its grid, the equipment controls hidden, the tab buttons swapped.
    drive("tap CBackpackPage.onItemClick; wait 0.2; shot /tmp/i56shots/backpack_items.png");
    EXPECT_EQ(textOf(page->getTitleLabel()), "所有物品");
    EXPECT_TRUE(backpackShown(page->getItemGrid()));
    EXPECT_FALSE(backpackShown(page->getEquipGrid()));
    EXPECT_FALSE(backpackShown(page->getEquipTabView()));
    EXPECT_TRUE(page->getEquipTab()->isEnabled());
    EXPECT_FALSE(page->getItemTab()->isEnabled());
    CItemView* gem = page->itemIconAt(0, 0);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(textOf(gem->getNameLabel()), "1级红宝石");
    EXPECT_EQ(gem->getType(), 3);
    EXPECT_EQ(textOf(gem->getCountLabel()), "x3");
    drive("tap CBackpackPage.onEquipClick; wait 0.2");
    EXPECT_EQ(textOf(page->getTitleLabel()), "所有装备");
    EXPECT_TRUE(backpackShown(page->getEquipGrid()));
    EXPECT_FALSE(backpackShown(page->getItemGrid()));
    EXPECT_FALSE(page->getEquipTab()->isEnabled());
    EXPECT_TRUE(page->getItemTab()->isEnabled());
    // The driver's reach command reports, for each control, whether a tap can land on it.
    const std::string reach = drive("reach");
    for (const std::string& line : clienttest::linesWith(reach, "reach ")) {
        // Each line must end in " ok", or in " off_screen" for icons scrolled out of the grid's
        // window. Any other ending means a visible control cannot be reached.
        const bool scrolledAway = line.substr(line.size() - 11) == " off_screen";
        EXPECT_TRUE(line.substr(line.size() - 3) == " ok" || scrolledAway) << line;
    }
}

// An icon whose row is pushed above the grid's window still lies under the title and the tabs:
// its frame takes no tap there, one inside the window opens the detail popup.
TEST_F(BackpackPage, IconsScrolledOutOfTheGridTakeNoTaps)
{
    enter();
    google::protobuf::RepeatedPtrField<EquipInfo> pieces;
    // Thirty pieces at five per row give six rows, more than the window shows, so the grid can
    // scroll.
    for (int i = 0; i < 30; ++i) {
        *pieces.Add() = pieceOf(100 + i, kWhite, 0, 100 - i);
    }
    equipStore()->copyFrom(pieces);
    CBackpackPage* page = openBackpack();
    ASSERT_NE(page, nullptr);
    engine::extension::TableGridView* grid = page->getEquipGrid();
    ASSERT_NE(grid, nullptr);
    const engine::CCPoint top = grid->getContentOffset();
    // Row 0 keeps a strip in the window, its frame's centre is above it.
    grid->setContentOffset(engine::CCPoint(top.x, top.y + page->getCellSize().height * 5 / 7), false);
    frame();
    CItemView* above = page->equipIconAt(0, 0);
    CItemView* inside = page->equipIconAt(0, 2);
    ASSERT_NE(above, nullptr);
    ASSERT_NE(inside, nullptr);
    // Opening the detail popup adds one child under the page's child-view root, so the count
    // before and after a tap tells whether the tap was taken.
    const auto before = page->getChildViewRoot()->getChildrenCount();
    // Calls the click handler directly with the icon that is mostly out of view. The page must
    // reject it by position, not rely on the dispatcher.
    page->onClickItemViewCallBack(above);
    EXPECT_EQ(page->getChildViewRoot()->getChildrenCount(), before);
    page->onClickItemViewCallBack(inside);
    EXPECT_EQ(page->getChildViewRoot()->getChildrenCount(), before + 1);
}

// The page's edge cases: the filter across rebuilds, rows by count, titles, an artifact in two
// lists, the expansion prompt and its reply, as one table each.
TEST_F(BackpackPage, FilterRowsTitlesAndExpansion)
{
    enter();
    EquipInfo artifact = pieceOf(21, 4, 0, 500); // purple
    artifact.set_godlyattrid(3);
    storePieces({artifact, pieceOf(22, kWhite, 0, 5), pieceOf(23, kBackpackGreen, 0, 4), pieceOf(24, 40, 0, 60)});
    backpackPlayer()->setPocketSize(50);
    CBackpackPage* page = openBackpack();
    ASSERT_NE(page, nullptr);
    // The purple artifact is listed under quality 4 and also under the artifact key; the white
    // piece is listed under quality 1.
    EXPECT_EQ(page->getQualityLists().at(4), std::vector<long long>{21});
    EXPECT_EQ(page->getQualityLists().at(CBackpackPage::kArtifactKey), std::vector<long long>{21});
    EXPECT_EQ(page->getQualityLists().at(1), std::vector<long long>{22});

    // The filter popup: titles with counts, modal, every choice stored and shown.
    struct FilterCase {
        const char* button;
        std::pair<_FilterEquipType, int> stored;
        const char* title;
        const char* count;
    };
    // Each row taps one filter choice. It then checks the stored pair, the page title, and the
    // count label as filtered pieces over capacity (purple: only piece 21 of the four → "1/50").
    const FilterCase filters[] = {
        {"label_purple", {FILTER_EQUIP_QUALITY, 4}, "紫色装备", "1/50"},
        {"label_god", {FILTER_EQUIP_QUALITY, 6}, "神器", "1/50"},
        // Equipment part 1 is titled with the data model's part label.
        {"label_helmet", {FILTER_EQUIP_PART, 1}, "肩膀", "0/50"},
        {"label_weapon1", {FILTER_EQUIP_PART, 5}, "主手武器", "1/50"},
        {"label_white", {FILTER_EQUIP_QUALITY, 1}, "白色装备", "1/50"},
        {"label_orange", {FILTER_EQUIP_QUALITY, 5}, "橙色装备", "1/50"},
        {"label_all", {FILTER_EQUIP_ALL, 0}, "所有装备", "4/50"},
    };
    for (const FilterCase& c : filters) {
        SCOPED_TRACE(c.button);
        drive("tap CBackpackPage.onFilterSortClick; wait 0.2");
        auto* filter = dynamic_cast<CBackpackEquipFilterPopUp*>(
            page->getChildViewRoot()->getChildrenCount() > 0
                ? static_cast<CCNode*>(page->getChildViewRoot()->getChildren()->lastObject())
                : nullptr);
        ASSERT_NE(filter, nullptr);
        // Every choice must reload the equipment grid exactly once and close the popup, which
        // leaves the child-view root empty.
        const int reloads = page->getEquipReloads();
        drive(std::string("tap CBackpackEquipFilterPopUp.") + c.button + "; wait 0.2");
        EXPECT_EQ(CBackpackPage::g_FilterEquipInfo, c.stored);
        EXPECT_EQ(textOf(page->getTitleLabel()), c.title);
        EXPECT_EQ(textOf(page->getCountLabel()), c.count);
        EXPECT_EQ(page->getEquipReloads(), reloads + 1);
        EXPECT_EQ(page->getChildViewRoot()->getChildrenCount(), 0u);
    }

    // Kept across a rebuild of the page in this process.
    drive("tap CBackpackPage.onFilterSortClick; wait 0.2; tap CBackpackEquipFilterPopUp.label_white; wait 0.2");
    // Leaving for the equipment page and coming back builds a new backpack page. It still shows
    // the white filter, because the choice is stored statically and not in the page.
    drive("tap CMainBottomBanner.btnEquip; wait 0.5");
    page = openBackpack();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textOf(page->getTitleLabel()), "白色装备");
    EXPECT_EQ(textOf(page->getCountLabel()), "1/50");
    EXPECT_EQ(page->getEquipRows(), 1);
    // Restores the filter before the row table, so every stored piece is counted.
    CBackpackPage::setFilterEquipInfo(FILTER_EQUIP_ALL, 0);

    // Rows for 0, 5 and 6 pieces (and about 60).
    struct RowCase {
        int pieces;
        int rows;
    };
    // Rows are the piece count divided by five, rounded up: 0 → 0, 5 → 1, 6 → 2, and 61 → 13 (61/5
    // = 12.2). The grid always holds rows × 5 cells, so 61 pieces give 65 cells.
    for (const RowCase& c : {RowCase{0, 0}, RowCase{5, 1}, RowCase{6, 2}, RowCase{61, 13}}) {
        SCOPED_TRACE(c.pieces);
        google::protobuf::RepeatedPtrField<EquipInfo> all;
        for (int i = 0; i < c.pieces; ++i) {
            *all.Add() = pieceOf(100 + i, i % 2 == 0 ? kWhite : 7, 0, i);
        }
        equipStore()->copyFrom(all);
        // Replacing the store raises no event by itself. The equipment-changed notification is
        // what makes the page recount and rebuild.
        CNotificationCenter::getInstance()->notify(NOTIFY_EQUIP_CHANGED, nullptr);
        frame();
        EXPECT_EQ(page->getEquipRows(), c.rows);
        EXPECT_EQ(textOf(page->getCountLabel()), std::to_string(c.pieces) + "/50");
        EXPECT_EQ(page->getEquipGrid()->getNumberOfCells(), static_cast<unsigned int>(c.rows * 5));
    }

    // The expansion prompt by VIP level and capacity: no local check, the server decides.
    struct ExpandCase {
        int vip;
        int pocket;
        const char* remaining;
    };
    // The prompt prints the remaining count it computes, negatives included (VIP0 at 60 shows -1).
    // No local check stops the request, so the server alone decides.
    const ExpandCase expands[] = {{2, 50, "VIP2, 还可以扩充10次"},
                                  {0, 50, "VIP0, 还可以扩充0次"},
                                  {0, 60, "VIP0, 还可以扩充-1次"},
                                  {40, 75, "VIP40, 还可以扩充-2次"}};
    BuyPocketRet granted;
    granted.set_result(1);
    BuyPocketRet refused;
    refused.set_result(0);
    int sent = 0;
    for (const ExpandCase& c : expands) {
        SCOPED_TRACE(c.remaining);
        backpackPlayer()->setVipLevel(c.vip);
        backpackPlayer()->setPocketSize(c.pocket);
        const std::string tapped = drive("tap CBackpackPage.onExpandClick; wait 0.1");
        auto* box = inScene<CMessageBox>();
        ASSERT_NE(box, nullptr) << tapped;
        EXPECT_EQ(textOf(box->getTitleLabel()), "购买背包");
        EXPECT_EQ(textOf(box->getContentLabel()),
                  std::string("购买一次可以增加10个背包空间,需要花费100钻石,是否扩充背包？(您当前是") + c.remaining +
                      ")");
        // The page keeps the dialog id of the box it opened, so the box's reply can be matched to
        // the expansion prompt.
        EXPECT_EQ(page->getExpandDialogId(), box->getBoxDialogId());
        // Cancel must send nothing, so the BuyPocket frame count stays at the number sent so far,
        // which is 0 through this whole table.
        drive("tap box:cancel; wait 0.1");
        EXPECT_EQ(framesOf(server, 60033), sent);
    }
    // OK sends; a refusal keeps the capacity, a grant adds ten and rewrites the label only.
    server.onNth(60033, 1, ServerAction{ServerAction::Reply, 60034, refused.SerializeAsString(), 0, {}});
    server.onNth(60033, 2, ServerAction{ServerAction::Reply, 60034, granted.SerializeAsString(), 0, {}});
    backpackPlayer()->setPocketSize(50);
    for (int expected : {50, 60}) {
        const int reloads = page->getEquipReloads();
        // OK on the box sends the BuyPocket request. The check waits for the frame, then for the
        // overlay to go, then runs a moment so the reply is applied.
        drive("tap CBackpackPage.onExpandClick; wait 0.1; tap box:ok");
        ASSERT_TRUE(waitFrames(60033, ++sent));
        waitOverlayGone();
        runFor(0.2);
        EXPECT_EQ(backpackPlayer()->getPocketSize(), expected);
        // The 61 pieces from the last row case remain. A grant rewrites only the denominator
        // ("61/60") and does not reload the grid.
        EXPECT_EQ(textOf(page->getCountLabel()), "61/" + std::to_string(expected));
        EXPECT_EQ(page->getEquipReloads(), reloads);
    }
    const std::vector<BuyPocket> asked = requests<BuyPocket>(60033);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].version(), 0);
}

namespace {

// The consumption push that takes sold pieces out of the bag.
std::string consumed(std::initializer_list<long long> ids)
{
    // Each id becomes one consumption entry with type 4 and item id 0. The sale test waits until
    // the ids in this push are gone from the equipment store.
    OPConsumeInfo push;
    for (long long id : ids) {
        ConsumeItem* item = push.add_consumeitem();
        item->set_type(4);
        item->set_id(id);
        item->set_itemid(0);
    }
    return push.SerializeAsString();
}

std::string sellReply(int result, int essence, bool withResult = true)
{
    // Both fields of the sale reply are optional. withResult false leaves the result unset, and an
    // essence of 0 is not written at all, so the page shows no essence line for it.
    SellEquipRet reply;
    if (withResult) {
        reply.set_result(result);
    }
    if (essence != 0) {
        reply.set_strengthitemcount(essence);
    }
    return reply.SerializeAsString();
}

} // namespace

// Single and batch sales: what is sent, the reply's lines, and the bag after the push.
TEST_F(BackpackPage, SalesSendGemFreePiecesAndTheBagFollowsThePush)
{
    // The first sale is answered and followed by the push; later ones by the reply alone.
    server.onNth(60019, 1, ServerAction{ServerAction::Reply, 60020, sellReply(1, 3), 0, {}});
    // A second action on the same first sale sends the consumption push after the reply. The bag
    // only shrinks once this push removes pieces 31 and 33.
    server.onNth(60019, 1, ServerAction{ServerAction::Reply, 10005, consumed({31, 33}), 0, {}});
    server.onNth(60019, 2, ServerAction{ServerAction::Reply, 60020, sellReply(1, 0), 0, {}});
    // The third sale gets a reply with no result field and the fourth one with result 0. Both are
    // expected to float the failure line.
    server.onNth(60019, 3, ServerAction{ServerAction::Reply, 60020, sellReply(0, 0, false), 0, {}});
    server.onNth(60019, 4, ServerAction{ServerAction::Reply, 60020, sellReply(0, 5), 0, {}});
    enter();
    EquipInfo gemmed = pieceOf(32, kWhite, 0, 9);
    // Piece 32 carries a gem in its second socket. Batch sales must leave it out and warn about
    // it.
    addSockets(gemmed, {0, 5001});
    storePieces({pieceOf(31, kWhite, 0, 10), gemmed, pieceOf(33, kWhite, 0, 8), pieceOf(34, kPurple, 0, 50)});
    backpackPlayer()->setPocketSize(50);
    CBackpackPage* page = openBackpack();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textOf(page->getCountLabel()), "4/50");

    // Batch of the three white pieces, one gemmed: the two others go, the price of those two.
    drive("tap CBackpackPage.onBatchSell; wait 0.2; shot /tmp/i56shots/batch.png");
    auto* batch = dynamic_cast<CBackpackBatchSellOutPopUp*>(
        static_cast<CCNode*>(page->getChildViewRoot()->getChildren()->lastObject()));
    ASSERT_NE(batch, nullptr);
    // The batch popup counts all three white pieces, the gemmed one included, even though only two
    // will be sent.
    EXPECT_EQ(textOf(batch->qualityLabel(1)), "白色装备*3");
    const int reloads = page->getEquipReloads();
    drive("tap CBackpackBatchSellOutPopUp.onSellWhiteEquip");
    ASSERT_TRUE(waitFrames(60019, 1));
    ASSERT_TRUE(runUntil([] { return equipStore()->getByID(31) == nullptr; }, testsupport::kWaitSeconds));
    frame();
    std::vector<SellEquip> sold = requests<SellEquip>(60019);
    ASSERT_EQ(sold.size(), 1u);
    // The request holds only the gem-free white pieces, in store order.
    EXPECT_EQ(std::vector<long long>(sold[0].equipids().begin(), sold[0].equipids().end()),
              (std::vector<long long>{31, 33}));
    // The price line covers only the pieces actually sent: 2 × 130 = 260, not 3 × 130.
    const int price = 130 + 130; // two pieces of base 30
    EXPECT_EQ(floatingLines(),
              (std::vector<std::string>{"成功卖出 " + std::to_string(price) + "金币@00ff00", "获得 3强化精华@00ff00",
                                        std::string(CBackpackPage::kGemWarning) + "@ffffff"}));
    // After the push removes 31 and 33, two pieces remain: the gemmed 32 and the purple 34.
    EXPECT_EQ(textOf(page->getCountLabel()), "2/50");
    EXPECT_EQ(page->getEquipReloads(), reloads + 1);
    EXPECT_EQ(page->getChildViewRoot()->getChildrenCount(), 0u);
    dropFloatingTexts();

    // A batch of only gemmed pieces: nothing sent, the white warning alone.
    drive("tap CBackpackPage.onBatchSell; wait 0.2; tap CBackpackBatchSellOutPopUp.onSellWhiteEquip; wait 0.2");
    EXPECT_EQ(framesOf(server, 60019), 1);
    EXPECT_EQ(floatingLines(), std::vector<std::string>{std::string(CBackpackPage::kGemWarning) + "@ffffff"});
    dropFloatingTexts();

    // A single sale from the detail popup, a child of the page; no essence line for 0.
    CItemView* purple = page->equipIconAt(0, 0);
    ASSERT_NE(purple, nullptr);
    EXPECT_EQ(purple->getId(), 34);
    tapAt(centreOf(purple->getBorder()));
    auto* detail = dynamic_cast<CEquipmentCameoIncrustationPopUp*>(
        static_cast<CCNode*>(page->getChildViewRoot()->getChildren()->lastObject()));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getEquipId(), 34);
    drive("shot /tmp/i56shots/detail.png");
    // The sell button is found in the detail popup's button node by its tag and tapped at its
    // centre through the dispatcher.
    tapAt(centreOf(detail->getButtons()->getChildByTag(CEquipmentCameoIncrustationPopUp::kSellButton)));
    ASSERT_TRUE(waitFrames(60019, 2));
    waitOverlayGone();
    runFor(0.1);
    sold = requests<SellEquip>(60019);
    EXPECT_EQ(std::vector<long long>(sold[1].equipids().begin(), sold[1].equipids().end()), std::vector<long long>{34});
    // The second reply has essence 0, so only the price line floats.
    EXPECT_EQ(floatingLines(), std::vector<std::string>{"成功卖出 141金币@00ff00"});
    // The reply changes no store.
    EXPECT_NE(equipStore()->getByID(34), nullptr);
    dropFloatingTexts();

    // A reply without result, and one with result 0: failures.
    for (int n : {3, 4}) {
        // Sells by id directly, without the popup; requests three and four receive the failure
        // replies.
        page->onSellById(34);
        ASSERT_TRUE(waitFrames(60019, n));
        waitOverlayGone();
        runFor(0.1);
        EXPECT_EQ(floatingLines(), std::vector<std::string>{"卖出失败@ff0000"});
        dropFloatingTexts();
    }
}

// ---- the batch sale and the filter ----

class BatchSell : public BackpackSession {};
class EquipFilter : public BackpackSession {};

TEST_F(BatchSell, CountsQualitiesOneToFourAndTellsWhatIsLeftOut)
{
    enter();
    EquipInfo purpleArtifact = pieceOf(41, 4, 0, 90);
    purpleArtifact.set_godlyattrid(2);
    EquipInfo gemmedBlue = pieceOf(42, kBlue, 0, 40);
    addSockets(gemmedBlue, {5003});
    storePieces({purpleArtifact, gemmedBlue, pieceOf(43, 40, 0, 100), pieceOf(44, kWhite, 0, 1)});
    // A recording delegate stands in for the page, so the test sees exactly which ids and which
    // gem flag each sale hands over.
    struct Delegate : CBackpackBatchSellOutPopUpDelegate {
        void onSellEquipList(const std::list<long long>& ids, bool hasGem) override { calls.emplace_back(ids, hasGem); }
        std::vector<std::pair<std::list<long long>, bool>> calls;
    } delegate;
    CBackpackBatchSellOutPopUpDelegate* data = &delegate;
    // Pushes the popup with the delegate as its data and runs one frame, so its labels are filled
    // before the checks.
    auto open = [&] {
        auto* popup = dynamic_cast<CBackpackBatchSellOutPopUp*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_BACKPACK_BATCH_SELL_OUT_POP_UP, data, nullptr));
        frame();
        return popup;
    };
    CBackpackBatchSellOutPopUp* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textOf(popup->qualityLabel(1)), "白色装备*1");
    EXPECT_EQ(textOf(popup->qualityLabel(2)), "绿色装备*0");
    EXPECT_EQ(textOf(popup->qualityLabel(3)), "蓝色装备*1");
    EXPECT_EQ(textOf(popup->qualityLabel(4)), "紫色装备*1");
    // Quality 5 has no list at all: the popup builds lists only for qualities 1 to 4, and the
    // orange piece 43 is not counted.
    EXPECT_EQ(popup->getQualityLists().count(5), 0u);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CBackpackBatchSellOutPopUp::kTouchPriority, true));
    // Every button in the popup must share one priority constant, separate from the popup's own
    // touch priority.
    for (int priority : buttonPriorities(popup)) {
        EXPECT_EQ(priority, CBackpackBatchSellOutPopUp::kButtonPriority);
    }
    // No pieces of the quality: no call, the popup closes.
    drive("tap CBackpackBatchSellOutPopUp.onSellGreenEquip; wait 0.1");
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(inScene<CBackpackBatchSellOutPopUp>(), nullptr);
    // Only a gemmed piece: an empty list and hasGem.
    open();
    drive("tap CBackpackBatchSellOutPopUp.onSellBlueEquip; wait 0.1");
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_TRUE(delegate.calls[0].first.empty());
    EXPECT_TRUE(delegate.calls[0].second);
    // The purple artifact sells with the purple pieces.
    open();
    drive("tap CBackpackBatchSellOutPopUp.onSellPurpleEquip; wait 0.1");
    ASSERT_EQ(delegate.calls.size(), 2u);
    // The purple artifact 41 is sold with the purple pieces, not kept apart as an artifact, and it
    // has no gem.
    EXPECT_EQ(delegate.calls[1].first, std::list<long long>{41});
    EXPECT_FALSE(delegate.calls[1].second);
    // A touch outside the frame closes without a sale.
    popup = open();
    // (20,20) lies outside the popup frame. The tap closes it and the call count stays at 2.
    tapAt(CCPoint(20, 20));
    EXPECT_EQ(inScene<CBackpackBatchSellOutPopUp>(), nullptr);
    EXPECT_EQ(delegate.calls.size(), 2u);
}

TEST_F(EquipFilter, TitlesWithCountsStoredPairsAndNoOutsideClose)
{
    enter();
    struct Listener : CBackpackEquipFilterDelegate {
        void filterEquipCallBack() override { ++calls; }
        int calls = 0;
    } listener;
    // Builds the filter popup from its layout, attaches the listener, and fills the counts before
    // pushing it. Parts count 1..10 and qualities 20..24, so every title shows a distinct number.
    auto open = [&] {
        auto* popup = dynamic_cast<CBackpackEquipFilterPopUp*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_BACKPACK_EQUIP_FILTER_POP_UP, nullptr, nullptr));
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr) {
            return popup;
        }
        popup->setDelegate(&listener);
        NS_CBackpackEquipFilterPopUp::_ST_FILTER_EQUIP_TYPE_COUNT counts;
        for (int i = 0; i < 10; ++i) {
            counts.partCount[i] = i + 1;
        }
        for (int i = 0; i < 5; ++i) {
            counts.qualityCount[i] = 20 + i;
        }
        counts.godCount = 7;
        counts.allCount = 99;
        popup->updateCategorizeEquipBtn(counts);
        CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        frame();
        return popup;
    };
    CBackpackEquipFilterPopUp* popup = open();
    ASSERT_NE(popup, nullptr);
    // Part button n is titled with the n-th name and count n. Here part 1 reads as the helmet,
    // whereas the page title for part 1 uses the data model's label.
    const char* const parts[] = {"头盔*1",     "戒指*2", "腰带*3", "胸甲*4", "主手武器*5",
                                 "副手武器*6", "护腿*7", "鞋子*8", "手套*9", "项链*10"};
    for (int part = 1; part <= 10; ++part) {
        EXPECT_EQ(titleOf(popup->partButton(part)), parts[part - 1]);
    }
    const char* const qualities[] = {"白色装备*20", "绿色装备*21", "蓝色装备*22", "紫色装备*23", "橙色装备*24"};
    for (int quality = 1; quality <= 5; ++quality) {
        EXPECT_EQ(titleOf(popup->qualityButton(quality)), qualities[quality - 1]);
    }
    EXPECT_EQ(titleOf(popup->getGodButton()), "神器*7");
    EXPECT_EQ(titleOf(popup->getAllButton()), "所有装备*99");
    drive("shot /tmp/i56shots/filter.png");
    // Modal: a touch outside its buttons does nothing.
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(inScene<CBackpackEquipFilterPopUp>(), popup);
    // Closing stores nothing and tells nobody.
    CBackpackPage::setFilterEquipInfo(FILTER_EQUIP_PART, 4);
    drive("tap CBackpackEquipFilterPopUp.onCloseClick; wait 0.1");
    EXPECT_EQ(inScene<CBackpackEquipFilterPopUp>(), nullptr);
    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(CBackpackPage::g_FilterEquipInfo, std::make_pair(FILTER_EQUIP_PART, 4));
    struct Pick {
        const char* name;
        std::pair<_FilterEquipType, int> stored;
    };
    // The artifact choice is stored as quality 6, and "all" as (FILTER_EQUIP_ALL, 0).
    const Pick picks[] = {{"label_necklace", {FILTER_EQUIP_PART, 10}},
                          {"label_green", {FILTER_EQUIP_QUALITY, 2}},
                          {"label_god", {FILTER_EQUIP_QUALITY, 6}},
                          {"label_all", {FILTER_EQUIP_ALL, 0}}};
    int calls = 0;
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.name);
        open();
        drive(std::string("tap CBackpackEquipFilterPopUp.") + pick.name + "; wait 0.1");
        EXPECT_EQ(CBackpackPage::g_FilterEquipInfo, pick.stored);
        // Each pick calls the listener exactly once more and closes the popup.
        EXPECT_EQ(listener.calls, ++calls);
        EXPECT_EQ(inScene<CBackpackEquipFilterPopUp>(), nullptr);
    }
}

// ---- the goods information popup ----

namespace {

class GoodsInfo : public BackpackSession {
protected:
    // Pushes the goods popup with a record built from the arguments and runs one frame.
    // showOperate false is the information-only mode.
    CGoodsInfoPopUp* open(int baseId, long long id, int count, bool showOperate = true)
    {
        GOODS_INFO_POPUP record;
        record.baseId = baseId;
        record.id = id;
        record.count = count;
        record.showOperate = showOperate;
        auto* popup = dynamic_cast<CGoodsInfoPopUp*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_GOODS_INFO_POP_UP, ZORDER_INSCENSE_TIPS, SCENSE_NODE_TAG_GOODS_INFO, &record, nullptr));
        frame();
        return popup;
    }
    // A hidden or unparented-hidden button reads as "-". A shown one reads as its title, so one
    // string covers both presence and label.
    static std::string buttonState(CCControlButton* button) { return backpackShown(button) ? titleOf(button) : "-"; }
};

// Builds an item-use reply. result defaults to 1, and addExp is written only when nonzero, so the
// reply adds no experience line for 0.
std::string useReply(std::initializer_list<PropsInfo> props, int addExp = 0, int result = 1)
{
    OPPropsUseRet reply;
    reply.set_result(result);
    for (const PropsInfo& prop : props) {
        *reply.add_propsinfo() = prop;
    }
    if (addExp != 0) {
        reply.set_addexp(addExp);
    }
    return reply.SerializeAsString();
}

} // namespace

TEST_F(GoodsInfo, ButtonsByKindAndShowOperate)
{
    enter();
    struct Case {
        int kind;
        int baseId;
        const char* left;
        const char* centre;
        const char* right;
    };
    // Each row gives a kind, a base id of that kind, and the left, centre and right titles
    // expected when operations are shown.
    const Case cases[] = {
        {0, 6000, "-", "取消", "-"},
        {1, 9001, "-", "取消", "-"},
        {2, 5001, "-", "升级", "-"},
        {3, 7001, "-", "取消", "-"},
        {4, 6004, "-", "取消", "-"},
        {5, 6005, "-", "取消", "-"},
        {6, 6006, "-", "取消", "-"},
        {7, 6007, "-", "取消", "-"},
        {8, 6008, "打开全部", "-", "打开一个"},
        {9, 8001, "兑换十个", "-", "兑换一个"},
        {10, 6010, "-", "取消", "-"},
        {11, 6011, "-", "取消", "-"},
        {12, 6012, "-", "使用", "-"},
        {13, 6013, "-", "-", "-"},
    };
    for (const Case& c : cases) {
        // Each kind is checked in both modes. Without operations all three buttons are hidden,
        // while the close button and a non-empty description remain.
        for (bool operate : {true, false}) {
            SCOPED_TRACE(std::to_string(c.kind) + (operate ? " operate" : " information only"));
            CGoodsInfoPopUp* popup = open(c.baseId, 500 + c.kind, 4, operate);
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(buttonState(popup->getLeftButton()), operate ? c.left : "-");
            EXPECT_EQ(buttonState(popup->getCenterButton()), operate ? c.centre : "-");
            EXPECT_EQ(buttonState(popup->getRightButton()), operate ? c.right : "-");
            EXPECT_TRUE(backpackShown(popup->getCloseButton()));
            EXPECT_FALSE(textOf(popup->getDescribe()).empty());
            // Each popup is removed and a frame run before the next one opens, so only one goods
            // popup is in the scene at a time.
            CScenseManager::getInstance()->removeUI(popup);
            frame();
        }
    }
    // The icon: a gem's name is its level and name; a row without quality has the white frame.
    CGoodsInfoPopUp* popup = open(200121, 77, 1);
    ASSERT_NE(popup, nullptr);
    // The icon sits in a holder node, two tag lookups below the popup.
    auto* icon = dynamic_cast<CItemView*>(
        popup->getChildByTag(CGoodsInfoPopUp::kIconHolderTag)->getChildByTag(CGoodsInfoPopUp::kIconTag));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(textOf(icon->getNameLabel()), "2级红宝石");
    EXPECT_EQ(handlerOf(popup), std::make_pair(CGoodsInfoPopUp::kTouchPriority, true));
    EXPECT_EQ(popup->getCloseButton()->getTouchPriority(), CGoodsInfoPopUp::kButtonPriority);
    EXPECT_EQ(popup->getZOrder(), ZORDER_INSCENSE_TIPS);
    drive("shot /tmp/i56shots/goods.png");
    // A touch outside the frame removes it from the scene.
    tapAt(CCPoint(10, 10));
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_GOODS_INFO), nullptr);
    // An item without a row: the close button only, nothing else.
    popup = open(424242, 78, 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(buttonState(popup->getCenterButton()), "-");
    EXPECT_TRUE(backpackShown(popup->getCloseButton()));
    drive("tap CGoodsInfoPopUp.btnClose; wait 0.1");
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_GOODS_INFO), nullptr);
    EXPECT_EQ(framesOf(server, 40003), 0);
}

TEST_F(GoodsInfo, UsesSendTheirCountsAndRepliesFloatWhatWasGained)
{
    // Replies in order of the requests below.
    server.onNth(40003, 1, ServerAction{ServerAction::Reply, 40004, useReply({}), 0, {}});
    server.onNth(40003, 2, ServerAction{ServerAction::Reply, 40004, useReply({}), 0, {}});
    server.onNth(40003, 3, ServerAction{ServerAction::Reply, 40004, useReply({}, 250), 0, {}});
    server.onNth(40003, 4,
                 ServerAction{ServerAction::Reply,
                              40004,
                              useReply({propOf(900, 200111, 2), propOf(901, 9001, 5), propOf(900, 200111, 3),
                                        propOf(902, 424242, 1)}),
                              0,
                              {}});
    // The fifth reply carries an item but result 0, which counts as a refusal, so nothing is
    // floated.
    server.onNth(40003, 5, ServerAction{ServerAction::Reply, 40004, useReply({propOf(903, 9002, 1)}, 0, 0), 0, {}});
    server.onNth(40003, 6, ServerAction{ServerAction::Reply, 40004, useReply({propOf(904, 424242, 1)}), 0, {}});
    enter();
    struct Case {
        int baseId;
        int count;
        const char* tap;
        int sent;
        std::vector<std::string> lines;
    };
    // Each row gives the base id and count the popup opens with, the button tapped, the count
    // expected in the request, and the floating lines expected from the reply.
    const Case cases[] = {
        {8001, 3, "onClickLeftButton", 10, {"成功兑换 10张挑战券@00ff00"}},
        {8001, 3, "onClickRightButton", 1, {"成功兑换 1张挑战券@00ff00"}},
        {6012, 2, "onClickCenterButton", 1, {"成功使用 1个经验药水@00ff00", "获得 250经验@00ff00"}},
        {6008, 7, "onClickLeftButton", 7, {"获得 1级红宝石 x5@00ff00", "获得 普通碎片 x5@00ff00"}},
        // A refusal gains nothing: no lines, and no empty burst.
        {6008, 7, "onClickRightButton", 1, {}},
        // Only unknown items: no burst either.
        {6008, 7, "onClickRightButton", 1, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n + 1);
        // Each case opens with a new record id, 7000 + n, so the request can be matched to its
        // case by id.
        CGoodsInfoPopUp* popup = open(c.baseId, 7000 + n, c.count);
        ASSERT_NE(popup, nullptr);
        // While open, the popup is registered to receive replies under 40004. After its reply
        // closes the popup, that registration must be cleared.
        EXPECT_EQ(CNetworkCenter::getInstance()->getDataDelegate(40004), popup);
        drive(std::string("tap CGoodsInfoPopUp.") + c.tap);
        ASSERT_TRUE(waitFrames(40003, ++n));
        EXPECT_EQ(popup->getPendingCount(), c.sent);
        ASSERT_TRUE(
            runUntil([] { return sceneChild(SCENSE_NODE_TAG_GOODS_INFO) == nullptr; }, testsupport::kWaitSeconds));
        frame();
        // In the fourth case the reply lists id 900 twice, with 2 and 3 of base 200111. These are
        // floated as one line, "x5", by base, and the unknown 424242 entry floats nothing.
        EXPECT_EQ(floatingLines(), c.lines);
        dropFloatingTexts();
        const OPPropsUse sent = requests<OPPropsUse>(40003).back();
        EXPECT_EQ(sent.id(), 7000 + n - 1);
        EXPECT_EQ(sent.count(), c.sent);
        // The popup's use request never sets the type field; only the gem popup's confirmed quick
        // upgrade does.
        EXPECT_FALSE(sent.has_type());
        EXPECT_EQ(CNetworkCenter::getInstance()->getDataDelegate(40004), nullptr);
    }
    // "取消" closes without a request.
    open(6006, 1, 1);
    drive("tap CGoodsInfoPopUp.onClickCenterButton; wait 0.1");
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_GOODS_INFO), nullptr);
    EXPECT_EQ(framesOf(server, 40003), n);
}

// The backpack's item icons open it; a gem goes on to the upgrade.
TEST_F(GoodsInfo, OpenedFromTheBackpackAndGoingToTheGemUpgrade)
{
    // Every use request gets an empty reply, enough to clear the upgrade popup's pending request.
    server.reply(40003, 40004, OPPropsUseRet());
    enter();
    storeProps({propOf(301, 200111, 4, 2), propOf(302, 8001, 6)});
    CBackpackPage* page = openBackpack();
    ASSERT_NE(page, nullptr);
    drive("tap CBackpackPage.onItemClick; wait 0.2");
    // The second item, the exchange ticket of base 8001, is expected at itemIconAt(1, 0).
    CItemView* ticket = page->itemIconAt(1, 0);
    ASSERT_NE(ticket, nullptr);
    tapAt(centreOf(ticket->getBorder()));
    auto* popup = dynamic_cast<CGoodsInfoPopUp*>(sceneChild(SCENSE_NODE_TAG_GOODS_INFO));
    ASSERT_NE(popup, nullptr);
    // The record the popup received matches the bag entry: base, instance id, count and operations
    // shown.
    EXPECT_EQ(popup->getRecord().baseId, 8001);
    EXPECT_EQ(popup->getRecord().id, 302);
    EXPECT_EQ(popup->getRecord().count, 6);
    EXPECT_TRUE(popup->getRecord().showOperate);
    drive("tap CGoodsInfoPopUp.btnClose; wait 0.1");

    // A gem: "升级" opens the upgrade for it and closes the information popup; the reply id
    // passes from one to the other as each registers it, and is free after both.
    tapAt(centreOf(page->itemIconAt(0, 0)->getBorder()));
    popup = dynamic_cast<CGoodsInfoPopUp*>(sceneChild(SCENSE_NODE_TAG_GOODS_INFO));
    ASSERT_NE(popup, nullptr);
    // The information popup registers for 40004 first. Opening the upgrade closes it and clears
    // the registration, so the upgrade holds none until it sends its own request.
    EXPECT_EQ(CNetworkCenter::getInstance()->getDataDelegate(40004), popup);
    drive("tap CGoodsInfoPopUp.onClickCenterButton; wait 0.2");
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_GOODS_INFO), nullptr);
    auto* upgrade = inScene<CGemUpGrade>();
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->getGemId(), 301);
    EXPECT_EQ(CNetworkCenter::getInstance()->getDataDelegate(40004), nullptr);
    drive("tap CGemUpGrade.onGemUp");
    // onGemUp registers the upgrade for the reply before the request reaches the server.
    EXPECT_EQ(CNetworkCenter::getInstance()->getDataDelegate(40004), upgrade);
    ASSERT_TRUE(waitFrames(40003, 1));
    waitOverlayGone();
    drive("tap CGemUpGrade.onClose; wait 0.1");
    EXPECT_EQ(inScene<CGemUpGrade>(), nullptr);
    // Closing the upgrade clears its registration, leaving 40004 free.
    EXPECT_EQ(CNetworkCenter::getInstance()->getDataDelegate(40004), nullptr);
}

// ---- the gem upgrade ----

namespace {

class GemUpgrade : public BackpackSession {
protected:
    // Pushes the upgrade popup with a pointer to the gem's instance id and runs one frame, so its
    // labels reflect the current store and coins.
    CGemUpGrade* open(long long id)
    {
        auto* popup =
            dynamic_cast<CGemUpGrade*>(CScenseManager::getInstance()->pushUIById(CCB_ID_GEM_UP_GRADE, &id, nullptr));
        frame();
        return popup;
    }
    // Formats a label's colour as six hex digits: 255,0,0 gives "ff0000".
    static std::string colourOf(CCLabelTTF* label)
    {
        const ccColor3B c = label->getColor();
        return FormatString("%02x%02x%02x", c.r, c.g, c.b);
    }
};

} // namespace

TEST_F(GemUpgrade, LevelsPricesLuckAndTheTop)
{
    enter();
    setCoins(1000);
    struct Case {
        long long id;
        int coins;
        std::vector<PropsInfo> props;
        const char* name;
        const char* price;
        bool payable;
        bool quick;
        const char* luck;
        float percent;
    };
    // Each case gives the gem, the coins, the store contents, and the name, price text, button
    // states, luck text and bar percentage expected.
    const Case cases[] = {
        // Level 1, three owned: the gem itself does not count.
        {1,
         1000,
         {propOf(1, 200111, 3, 2)},
         "1级红宝石",
         "1级红宝石 x1 (可消耗1级红宝石 2个)\n金币 100 (当前拥有1000)",
         true,
         true,
         "2/5",
         40.0f},
        // One owned: nothing to consume.
        {1,
         1000,
         {propOf(1, 200111, 1, 0)},
         "1级红宝石",
         "1级红宝石 x1 (可消耗1级红宝石 0个)\n金币 100 (当前拥有1000)",
         false,
         true,
         "0/5",
         0.0f},
        // Coins exactly the price: payable; one short, or none at all: not.
        {2,
         200,
         {propOf(2, 200121, 2, 5)},
         "2级红宝石",
         "2级红宝石 x1 (可消耗2级红宝石 1个)\n金币 200 (当前拥有200)",
         true,
         true,
         "5/10",
         50.0f},
        {2,
         199,
         {propOf(2, 200121, 2, 5)},
         "2级红宝石",
         "2级红宝石 x1 (可消耗2级红宝石 1个)\n金币 200 (当前拥有199)",
         false,
         true,
         "5/10",
         50.0f},
        {3,
         0,
         {propOf(3, 200131, 5, 20)},
         "3级红宝石",
         "3级红宝石 x1 (可消耗3级红宝石 4个)\n金币 300 (当前拥有0)",
         false,
         true,
         "20/20",
         100.0f},
        // The top: its text, no upgrade, no quick upgrade, and a bar of 0 for a full mark of 0.
        {4, 1000, {propOf(4, 200141, 1, 3)}, "4级红宝石", CGemUpGrade::kTopText, false, false, "3/0", 0.0f},
        // A row whose consumed gem is no item, and an id of four digits: no quick price.
        {5,
         1000,
         {propOf(5, 5001, 1, 1)},
         "1级红宝石",
         "0级宝石 x1 (可消耗0级宝石 0个)\n金币 100 (当前拥有1000)",
         false,
         false,
         "1/5",
         20.0f},
    };
    // The bar shows luck over the full mark as a percentage: 2/5 → 40, 5/10 → 50, 20/20 → 100, 1/5
    // → 20. A full mark of 0 gives 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        google::protobuf::RepeatedPtrField<PropsInfo> all;
        for (const PropsInfo& prop : c.props) {
            *all.Add() = prop;
        }
        // The whole props store is replaced, so no gem from an earlier case is counted as
        // consumable.
        propsStore()->copyFrom(all);
        setCoins(c.coins);
        CGemUpGrade* popup = open(c.id);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(textOf(popup->getNameLabel()), c.name);
        // The gem name is always expected in red, whatever the level.
        EXPECT_EQ(colourOf(popup->getNameLabel()), "ff0000");
        EXPECT_EQ(textOf(popup->getSpendLabel()), c.price);
        // The upgrade needs something to consume and enough coins. Price 200 with 200 coins
        // enables it and turns the line green; 199 or 0 coins leave it off and red.
        EXPECT_EQ(colourOf(popup->getSpendLabel()), c.payable ? "00ff00" : "ff0000");
        EXPECT_EQ(popup->getUpButton()->isEnabled(), c.payable);
        EXPECT_EQ(popup->getQuickButton()->isEnabled(), c.quick);
        EXPECT_EQ(textOf(popup->getLuckLabel()), c.luck);
        CCProgressTimer* bar = popup->getBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.percent);
        // The bar's scale and type are the same for every case, including the top level.
        EXPECT_FLOAT_EQ(bar->getScaleX(), 3.05f);
        EXPECT_FLOAT_EQ(bar->getScaleY(), 0.65f);
        EXPECT_EQ(bar->getType(), kCCProgressTimerTypeBar);
        if (c.id == 1) {
            drive("shot /tmp/i56shots/gem.png");
        }
        // Closed by calling the handler directly, with one frame so the popup leaves the scene
        // before the next case opens.
        popup->onClose(nullptr, 0);
        frame();
    }
    // Coins arriving redraw the price line.
    storeProps({propOf(2, 200121, 2, 5)});
    setCoins(10);
    CGemUpGrade* popup = open(2);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->getUpButton()->isEnabled());
    // Raising the player's coins must make the open popup redraw its price line and button without
    // being reopened.
    backpackPlayer()->increaseSilver(500);
    frame();
    EXPECT_TRUE(popup->getUpButton()->isEnabled());
    // Redrawing sends nothing to the server.
    EXPECT_EQ(framesOf(server, 40003), 0);
}

TEST_F(GemUpgrade, QuickPriceAndOnlyTheConfirmedAttemptIsQuick)
{
    enter();
    // Level 1, luck 0 of 5: levels 1 to 3 at 5 gems each, 5 × (100 + 200 + 300) coins.
    storeProps({propOf(1, 200111, 40, 0)});
    setCoins(100000);
    CGemUpGrade* popup = open(1);
    ASSERT_NE(popup, nullptr);
    long long coins = 0;
    int gems = 0;
    // Both values are returned through out parameters: 15 gems and 5 × 600 = 3000 coins.
    popup->_quickSpendForUp(coins, gems);
    EXPECT_EQ(gems, 15);
    EXPECT_EQ(coins, 5 * (100 + 200 + 300));
    EXPECT_EQ(CGemUpGrade::levelGemId(200111, 3), 200131);
    // A four-digit id maps to no gem at any level, and the result is 0.
    EXPECT_EQ(CGemUpGrade::levelGemId(5001, 2), 0);
    EXPECT_EQ(CGemUpGrade::levelGemId(2147483647, 9), 214797);

    // Replies: two entries keep the gem, three switch to the last, four store nothing.
    server.onNth(
        40003, 1,
        ServerAction{ServerAction::Reply, 40004, useReply({propOf(1, 200111, 38, 3), propOf(7, 9001, 1)}), 0, {}});
    server.onNth(40003, 2,
                 ServerAction{ServerAction::Reply,
                              40004,
                              useReply({propOf(1, 200111, 30, 0), propOf(7, 9001, 1), propOf(8, 200121, 3, 1)}),
                              0,
                              {}});
    server.onNth(40003, 3,
                 ServerAction{ServerAction::Reply,
                              40004,
                              useReply({propOf(8, 200121, 9, 9), propOf(1, 200111, 1, 0), propOf(7, 9001, 1),
                                        propOf(9, 200131, 1, 0)}),
                              0,
                              {}});
    // Ids 7 and 8 are pre-stored with zero counts, so each reply's entries have entries to update.
    storeProps({propOf(1, 200111, 40, 0), propOf(7, 9001, 0), propOf(8, 200121, 0, 0)});

    // The confirmed quick upgrade sends type 1; the ordinary one after it sends none.
    drive("tap CGemUpGrade.onQuickUp; wait 0.1");
    auto* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    // The confirmation repeats the quick price computed above: 15 level-1 gems and 3000 coins.
    EXPECT_EQ(textOf(box->getContentLabel()), "一键升级宝石需要消耗 1级红宝石15个，3000金币，是否确定？");
    EXPECT_EQ(popup->getQuickDialogId(), box->getBoxDialogId());
    drive("tap box:ok");
    ASSERT_TRUE(waitFrames(40003, 1));
    waitOverlayGone();
    runFor(0.1);
    EXPECT_EQ(textOf(popup->getLuckLabel()), "3/5");
    EXPECT_EQ(popup->getGemId(), 1);
    // The quick flag is cleared once the reply is handled, so the next ordinary upgrade is sent
    // without a type.
    EXPECT_FALSE(popup->isQuick());
    drive("tap CGemUpGrade.onGemUp");
    ASSERT_TRUE(waitFrames(40003, 2));
    waitOverlayGone();
    runFor(0.1);
    std::vector<OPPropsUse> sent = requests<OPPropsUse>(40003);
    ASSERT_EQ(sent.size(), 2u);
    // Only the confirmed quick attempt sets type 1, with a count of 1 and the gem's own id.
    EXPECT_TRUE(sent[0].has_type());
    EXPECT_EQ(sent[0].type(), 1);
    EXPECT_EQ(sent[0].count(), 1);
    EXPECT_EQ(sent[0].id(), 1);
    EXPECT_FALSE(sent[1].has_type());
    // Three entries: the popup follows the new gem.
    EXPECT_EQ(popup->getGemId(), 8);
    EXPECT_EQ(textOf(popup->getNameLabel()), "2级红宝石");
    EXPECT_EQ(textOf(popup->getLuckLabel()), "1/10");
    // Four entries: nothing stored, the popup stays as it was.
    drive("tap CGemUpGrade.onGemUp");
    ASSERT_TRUE(waitFrames(40003, 3));
    waitOverlayGone();
    runFor(0.1);
    EXPECT_EQ(propsStore()->getByID(8)->count(), 3);
    EXPECT_EQ(popup->getGemId(), 8);
    ASSERT_NE(inScene<CGemUpGrade>(), nullptr);

    // Short of coins: the shortage box (rich), and nothing sent.
    setCoins(5);
    drive("tap CGemUpGrade.onQuickUp; wait 0.1");
    box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getFlags(), 1);
    EXPECT_NE(box->getRichLabel(), nullptr);
    drive("tap box:ok; wait 0.1");
    EXPECT_EQ(framesOf(server, 40003), 3);

    // Level 4 asks first for an ordinary upgrade (its row consumes nothing: the button is off,
    // so the handler is called as the layout would).
    popup->onClose(nullptr, 0);
    frame();
    storeProps({propOf(4, 200141, 2, 0)});
    CGemUpGrade* top = open(4);
    ASSERT_NE(top, nullptr);
    // The level-4 row consumes nothing, so its button is disabled; the handler is called directly.
    // The box asks for the same-level confirmation, and cancelling sends nothing.
    top->onGemUp(nullptr, 0);
    box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), CGemUpGrade::kSameLevelText);
    EXPECT_EQ(top->getUpgradeDialogId(), box->getBoxDialogId());
    drive("tap box:cancel; wait 0.1");
    EXPECT_EQ(framesOf(server, 40003), 3);
    // A touch outside closes it.
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(inScene<CGemUpGrade>(), nullptr);
}
