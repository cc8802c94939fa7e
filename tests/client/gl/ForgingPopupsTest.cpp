// The strengthening, washing and gem socket popups and the gem chooser, logged in to the
// in-process fake game server: costs and gates read from the labels, the requests as sent over
// loopback TCP, the replies applied to the stores, the callbacks up to the detail popup and the
// equipment page, taps through the real touch dispatcher.
#include "DriverLines.h"
#include "DriverScene.h"
#include "EquipmentFixtures.h"
#include "ForgeSession.h"
#include "NotifyRecorder.h"

#include "Equipment/CEquipRefinePopUp.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentEnhancePopUp.h"
#include "Equipment/CEquipmentPage.h"
#include "Equipment/CGemFilter.h"
#include "Equipment/CGemInlay.h"
#include "Frame/MessageBox.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"

#include "CommonProto.pb.h"
#include "Equip.pb.h"
#include "Props.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "sprite_nodes/CCSprite.h"

#include <memory>
#include <set>

using namespace engine;
using namespace engine::extension;
using clienttest::addAttr;
using clienttest::addSockets;
using clienttest::pieceOf;
using clienttest::servedPieces;
using clienttest::setCoins;
using clienttest::storePieces;
using fakenet::FakeGameServer;

namespace {

// Drives the strengthening, washing and gem socket popups and the gem chooser against stores
// filled by the fixtures, while the fake server answers over loopback. Each test logs in with
// enter(), fills the equipment, coin and props stores, then opens a popup with a ForgeListener as
// its callback. It checks the labels, gates and node state, reads and parses the request frames
// the server received, and pushes replies. It then checks what reached the listener and the
// equipment store. The last test goes from the equipment page through the detail popup, so the
// callbacks reach the page itself.
constexpr int kForgingPopupsWorn = 1;
constexpr int kWeapon40 = 50; // orange main hand, level 40: rate 1.0
constexpr int kBelt10 = 51;   // orange belt, level 10: rate 0.7
constexpr int kHelmet30 = 1;  // orange helmet, level 30: rate 0.6
constexpr int kOddPart = 52;  // part 11: no rate
constexpr int kOddName = 53;  // named "%s%n"
// Item id of the strengthening essence. kEssenceStack is the props id of the stack that holds it,
// passed as the first argument of stack() wherever essence is owned.
constexpr int kEssenceId = 6001;
constexpr long long kEssenceStack = 900;

// The equipment store the popups read. Tests clear it to stand in for a re-login, and read back
// strength, attributes and gem slots from it after the server's replies.
EquipData* forgingPopupsStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

// stack(propsId, itemId, count) builds one props entry, as the gem tests show: props id 41 is
// chosen and the item id 5001 comes back. setProps({}) is the case where no stack is owned at all.
constexpr auto stack = &clienttest::propStack;
constexpr auto setProps = &clienttest::storeProps;

// Records every callback the forging popups and the chooser raise, in arrival order, so a test can
// compare a whole vector with a literal and catch both extra and missing calls.
struct ForgeListener : CEquipmentEnhancePopUp_Callback,
                       CEquipRefinePopUp_Callback,
                       CGemInlay_Callback,
                       CGemFilter_Callback {
    // Kept as {id, max, min} so a single vector literal such as {{7, 210, 140}} checks the id, the
    // range and the order of the arguments at once.
    void onStrengById(long long id, int maxValue, int minValue) override
    {
        strengths.push_back({id, maxValue, minValue});
    }
    void onRefineById(long long id, std::map<int, int>& attrs) override { washes.emplace_back(id, attrs); }
    // Counts wash popup closes. Removal by the test itself must not count, and each real close
    // must count exactly once.
    void onTextView() override { ++closes; }
    // Pairs of (socket position, gem item id). Opening a socket and removing a gem both report 0
    // as the item id.
    void onGemInlayValue(int pos, int gemItemId) override { gems.emplace_back(pos, gemItemId); }
    void onGemInsertValue(long long gemId) override { picks.push_back(gemId); }
    std::vector<std::vector<long long>> strengths;
    std::vector<std::pair<long long, std::map<int, int>>> washes;
    int closes = 0;
    std::vector<std::pair<int, int>> gems;
    std::vector<long long> picks;
};

// Stands in for the equipment page behind the detail popup. onGemInfo adds the piece id in front,
// so its entries are {id, pos, gemItemId}. onTextView records each flag, which lets a test see the
// page's floating texts switched on and off.
struct PageListener : CEquipmentCameoIncrustationPopUp_Callback {
    void onStrengById(long long id, int maxValue, int minValue) override
    {
        strengths.push_back({id, maxValue, minValue});
    }
    void onRefineById(long long id, std::map<int, int>& attrs) override { washes.emplace_back(id, attrs); }
    void onGemInfo(long long id, int pos, int gemItemId) override { gems.push_back({id, pos, gemItemId}); }
    void onTextView(bool flag) override { textViews.push_back(flag); }
    std::vector<std::vector<long long>> strengths;
    std::vector<std::pair<long long, std::map<int, int>>> washes;
    std::vector<std::vector<long long>> gems;
    std::vector<bool> textViews;
};

// Base for the popup tests. open() shows the popup of the given CCB id for one piece, with this
// fixture's listener as its callback.
class ForgingPopup : public clienttest::ForgeSessionTest {
protected:
    // T is the concrete popup class. Callers still assert the result is non-null before they use
    // it.
    template <typename T>
    T* open(CCB_ID id, long long equipId)
    {
        return openOver<T>(id, equipId, &listener);
    }

    // One listener per test. Its vectors only grow, so tests clear it before a phase whose
    // callbacks they count.
    ForgeListener listener;
};

// Empty subclasses that only group the tests by popup.
class Strengthen : public ForgingPopup {};
class Wash : public ForgingPopup {};
class GemInlay : public ForgingPopup {};
class GemFilter : public ForgingPopup {};

// True only for pure red (255, 0, 0), the colour a cost label takes when the amount owned falls
// short.
bool red(CCLabelTTF* label)
{
    const ccColor3B colour = label->getColor();
    return colour.r == 255 && colour.g == 0 && colour.b == 0;
}

// Needs the node to be non-null, visible and running the action tagged kPulseTag. A hidden node or
// one with no such action reads as not pulsing.
bool pulsing(CCNode* node)
{
    return node != nullptr && node->isVisible() && node->getActionByTag(CEquipmentEnhancePopUp::kPulseTag) != nullptr;
}

} // namespace

// ---- strengthening ----

TEST_F(Strengthen, CostsAndGatesAsATable)
{
    // Logs in to the fake server before any store is filled, because later login events would read
    // those stores.
    enter();
    struct Case {
        const char* what;
        int baseId;
        int strength;
        long long coins;
        int essence; // owned; 0 owns no stack at all
        const char* coinLine;
        const char* essenceLine;
        bool coinRed;
        bool essenceRed;
        bool enabled;
        bool cap;
    };
    // Worked rows: the level-40 weapon at strength 0 costs 80000 coins and 61 essence, so 79999
    // coins and 60 essence each fall one short, both lines turn red and the button shuts. At
    // strength 17 the essence cost reads 0 and the button stays shut even with plenty owned, while
    // the highest mark pulses. The last two rows show a zero cost still failing when nothing at
    // all is owned.
    const Case cases[] = {
        {"main hand q5 l40 s0", kWeapon40, 0, 80000, 61, "80000（当前拥有80000)", "61（当前拥有61)", false, false, true,
         false},
        {"one coin and one essence short", kWeapon40, 0, 79999, 60, "80000（当前拥有79999)", "61（当前拥有60)", true,
         true, false, false},
        {"belt 0.7 s1: 21 not 22", kBelt10, 1, 28000, 21, "28000（当前拥有28000)", "21（当前拥有21)", false, false,
         true, false},
        // The rate enters as its single-precision value: a double 0.7 gives 106 here, all-single 106 too.
        {"belt 0.7 s9: 105", kBelt10, 9, 140000, 105, "140000（当前拥有140000)", "105（当前拥有105)", false, false,
         true, false},
        // 0.6 widens upwards: a double 0.6 gives 81.
        {"helmet 0.6 s2: 82", kHelmet30, 2, 108000, 82, "108000（当前拥有108000)", "82（当前拥有82)", false, false,
         true, false},
        {"s16 still strengthens", kWeapon40, 16, 1360000, 1021, "1360000（当前拥有1360000)", "1021（当前拥有1021)",
         false, false, true, false},
        {"s17: the cap", kWeapon40, 17, 2000000, 5, "1440000（当前拥有2000000)", "0（当前拥有5)", false, false, false,
         true},
        {"part 11: no rate", kOddPart, 0, 100, 5, "0（当前拥有100)", "1（当前拥有5)", false, false, true, false},
        {"no essence even at cost 0", kWeapon40, 17, 2000000, 0, "1440000（当前拥有2000000)", "0（当前拥有0)", false,
         true, false, true},
        {"no coins at cost 0", kOddPart, 0, 0, 5, "0（当前拥有0)", "1（当前拥有5)", true, false, false, false},
    };
    // Each case rebuilds the piece, coins and props and opens a fresh popup, so no label state
    // carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The piece always gets id 1, the id open() is given below. Only the base id and the
        // strength change from case to case.
        EquipInfo piece = pieceOf(1, c.baseId, kForgingPopupsWorn);
        piece.set_strength(c.strength);
        storePieces({piece});
        setCoins(c.coins);
        // Zero essence means no stack entry at all. That differs from a stack of count 0, which
        // the hammer test later shows is treated as owned.
        if (c.essence > 0) {
            setProps({stack(kEssenceStack, kEssenceId, c.essence)});
        } else {
            setProps({});
        }
        auto* popup = open<CEquipmentEnhancePopUp>(CCB_ID_EQUIPMENT_ENHANCE_POP_UP, 1);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(textOf(popup->getCoinLabel()), c.coinLine);
        EXPECT_EQ(textOf(popup->getEssenceLabel()), c.essenceLine);
        EXPECT_EQ(red(popup->getCoinLabel()), c.coinRed);
        EXPECT_EQ(red(popup->getEssenceLabel()), c.essenceRed);
        EXPECT_EQ(popup->getButton()->isEnabled(), c.enabled);
        EXPECT_EQ(pulsing(popup->getHighestMark()), c.cap);
        // The pulse is checked at two moments: above 1.05 after 0.15 s and below 1.15 after
        // another 0.3 s. So the mark swells, then shrinks back, instead of only staying still.
        if (c.cap) {
            runFor(0.15);
            EXPECT_GT(popup->getHighestMark()->getScale(), 1.05f);
            runFor(0.3);
            EXPECT_LT(popup->getHighestMark()->getScale(), 1.15f);
        }
        // The helmet row adds 5 hundredths of a percent a level, the forging rows 250.
        EXPECT_EQ(textOf(popup->getGainLabel()), c.baseId == kHelmet30 ? "主属性 +0.1%" : "主属性 +2.5%");
        // The extra frame lets the scene drop the popup before the next case opens another one
        // over it.
        popup->removeFromParent();
        frame();
    }
}

TEST_F(Strengthen, CoinsArrivingLaterLeaveTheGateShutAndThePropsEventCountsOneLevelMore)
{
    enter();
    storePieces({pieceOf(1, kWeapon40, kForgingPopupsWorn)});
    setCoins(79999);
    setProps({stack(kEssenceStack, kEssenceId, 200)});
    auto* popup = open<CEquipmentEnhancePopUp>(CCB_ID_EQUIPMENT_ENHANCE_POP_UP, 1);
    ASSERT_NE(popup, nullptr);
    // 79999 coins is one short of the 80000 the weapon costs at strength 0, so the popup opens
    // with the button shut.
    EXPECT_FALSE(popup->getButton()->isEnabled());
    // Coins raised after opening: the owned figure in the label follows, but the red colour and
    // the shut button keep the state from when the popup opened.
    setCoins(80000);
    EXPECT_EQ(textOf(popup->getCoinLabel()), "80000（当前拥有80000)");
    EXPECT_TRUE(red(popup->getCoinLabel()));
    EXPECT_FALSE(popup->getButton()->isEnabled());

    // Any props event while open: the essence line counts strength + 2 from then on.
    EXPECT_EQ(textOf(popup->getEssenceLabel()), "61（当前拥有200)");
    // Worked: the weapon is at strength 0, so before this event the line showed the level-1 cost,
    // 61. After the event it shows the cost two levels on, 121, against the new count of 150.
    setProps({stack(kEssenceStack, kEssenceId, 150)});
    EXPECT_EQ(popup->getPropsChangedFlag(), 1);
    EXPECT_EQ(textOf(popup->getEssenceLabel()), "121（当前拥有150)");
    // A tap on the disabled button sends nothing.
    drive("tap CEquipmentEnhancePopUp.onStrengthen; wait 0.3");
    // 60011 is the strengthen request, the frame parsed as StrengthenEquip in the next test. The
    // count stays 0 because the tap reached a shut button.
    EXPECT_EQ(framesOf(server, 60011), 0);
    // Reopened: the layout's state and the flag start afresh.
    popup->removeFromParent();
    frame();
    // Opened again with 80000 coins and 150 essence, so the gate passes from the start.
    popup = open<CEquipmentEnhancePopUp>(CCB_ID_EQUIPMENT_ENHANCE_POP_UP, 1);
    EXPECT_TRUE(popup->getButton()->isEnabled());
    EXPECT_EQ(popup->getPropsChangedFlag(), 0);
    EXPECT_EQ(textOf(popup->getEssenceLabel()), "61（当前拥有150)");
}

TEST_F(Strengthen, MainAttributeRequestAndReply)
{
    enter();
    // The last argument is the piece's score, which comes back below as the 640 on the score line.
    EquipInfo weapon = pieceOf(7, kWeapon40, kForgingPopupsWorn, 640);
    weapon.set_strength(16);
    // Kind-1 attributes 101 and 102 become the one range line "120 - 180". Kind-2 rows feed the
    // listed base attributes.
    addAttr(weapon, 1, 101, 120);
    addAttr(weapon, 1, 102, 180);
    addAttr(weapon, 2, 2, 30);
    addAttr(weapon, 2, 9, 99); // not a base attribute: not listed
    EquipInfo other = pieceOf(8, kOddName, kForgingPopupsWorn);
    addAttr(other, 1, 101, 5);
    // Id 108 is the last kind-1 attribute of piece 8, so its single value replaces the 101 row on
    // the main line.
    addAttr(other, 1, 108, 400);
    storePieces({weapon, other});
    setCoins(5000000);
    setProps({stack(kEssenceStack, kEssenceId, 5000)});

    // Another primary last: only it shows; a table name stays as it stands.
    auto* popup = open<CEquipmentEnhancePopUp>(CCB_ID_EQUIPMENT_ENHANCE_POP_UP, 8);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textOf(popup->getMainAttrLabel()), "血量 +400");
    CCNode* info = popup->getChildByTag(CEquipmentEnhancePopUp::kInfoPanelTag);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(info->getChildByTag(CEquipmentEnhancePopUp::kNameTag))), "Lv.10 %s%n");
    popup->removeFromParent();
    frame();

    popup = open<CEquipmentEnhancePopUp>(CCB_ID_EQUIPMENT_ENHANCE_POP_UP, 7);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textOf(popup->getMainAttrLabel()), "攻击力: 120 - 180");
    EXPECT_EQ(textOf(popup->getPartLabel()), CDataCenter::getInstance()->getChineseCenter()->equipName(5));
    EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(info = popup->getChildByTag(CEquipmentEnhancePopUp::kInfoPanelTag),
                                               info->getChildByTag(CEquipmentEnhancePopUp::kScoreTag))),
              "装备评分 640");
    // The HTML list label sits as tag 1 under the info panel's list node. The assertion only
    // proves it exists with that type.
    auto* list = dynamic_cast<CCHTMLLabel*>(info->getChildByTag(CEquipmentEnhancePopUp::kListTag)->getChildByTag(1));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(popup->getCell(), nullptr);
    EXPECT_EQ(textOf(popup->getCell()->getLevelLabel()), "+16");
    // handlerOf gives the priority and flag the popup registered with the touch dispatcher. The
    // button's own priority is checked on the next line.
    EXPECT_EQ(handlerOf(popup), std::make_pair(CEquipmentEnhancePopUp::kTouchPriority, true));
    EXPECT_EQ(popup->getButton()->getTouchPriority(), CEquipmentEnhancePopUp::kButtonPriority);
    EXPECT_FALSE(pulsing(popup->getHighestMark()));
    const std::string dump = drive("shot enhance.png; dump");
    EXPECT_NE(dump.find("攻击力: 120 - 180"), std::string::npos) << dump;
    expectAllInReach();

    // The tap puts up the loading overlay before any reply. That overlay is what waitOverlayGone
    // later waits on.
    drive("tap CEquipmentEnhancePopUp.onStrengthen");
    ASSERT_NE(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
    fakenet::ReceivedFrame sent;
    ASSERT_TRUE(server.waitForFrame(60011, testsupport::kWaitLimit, &sent));
    StrengthenEquip request;
    ASSERT_TRUE(request.ParseFromString(sent.body));
    EXPECT_EQ(request.equipid(), 7);
    StrengthenEquipRet reply;
    reply.set_equipid(999); // not read: the popup's own id counts
    reply.set_maxvalue(210);
    reply.set_minvalue(140);
    reply.set_score(700);
    // 60012 is the strengthen reply. The popup applies it to its own piece id 7, as the next
    // checks show.
    server.push(60012, reply);
    ASSERT_TRUE(runUntil([&] { return !listener.strengths.empty(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(listener.strengths, (std::vector<std::vector<long long>>{{7, 210, 140}}));
    // Worked: the reply's min 140 and max 210 are shown min first, the same order as the original
    // 120 - 180.
    EXPECT_EQ(textOf(popup->getMainAttrLabel()), "攻击力: 140 - 210");
    // The strength goes from 16 to 17 in the store, which is the capped level from the table test.
    // So the button shuts and the mark starts pulsing.
    EXPECT_EQ(forgingPopupsStore()->getByID(7)->strength(), 17);
    EXPECT_EQ(textOf(popup->getCell()->getLevelLabel()), "+17");
    // The reply that reaches the cap shuts the button and starts the mark.
    EXPECT_FALSE(popup->getButton()->isEnabled());
    EXPECT_TRUE(pulsing(popup->getHighestMark()));
    waitOverlayGone();

    // Help topic 13; outside closes.
    EXPECT_NE(drive("tap CEquipmentEnhancePopUp.onClickHelp; wait 1; dump").find("强化帮助"), std::string::npos);
}

TEST_F(Strengthen, ThePieceGoneWhileOpenSkipsWhatNeedsIt)
{
    enter();
    storePieces({pieceOf(1, kWeapon40, kForgingPopupsWorn)});
    setCoins(80000);
    setProps({stack(kEssenceStack, kEssenceId, 61)});
    auto* popup = open<CEquipmentEnhancePopUp>(CCB_ID_EQUIPMENT_ENHANCE_POP_UP, 1);
    ASSERT_NE(popup, nullptr);
    // A re-login clears the store; the next events read nothing freed.
    forgingPopupsStore()->clear();
    setCoins(90000);
    setProps({stack(kEssenceStack, kEssenceId, 70)});
    // The login event refreshes the labels. With no piece the coin cost reads 0, and the owned
    // figure is the new 90000.
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    EXPECT_EQ(textOf(popup->getCoinLabel()), "0（当前拥有90000)");
    StrengthenEquipRet reply;
    reply.set_equipid(1);
    reply.set_maxvalue(1);
    reply.set_score(1);
    // A strengthen reply for the missing piece must not reach the listener, and the popup has to
    // survive it.
    server.push(60012, reply);
    runFor(0.3);
    EXPECT_TRUE(listener.strengths.empty());
    ASSERT_NE(inScene<CEquipmentEnhancePopUp>(), nullptr);
    // The point (5, 5) lies outside the popup's panel, and a tap there closes it.
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(inScene<CEquipmentEnhancePopUp>(), nullptr);
}

// ---- washing ----

TEST_F(Wash, RowsWithTheGemShareAsATable)
{
    enter();
    struct Case {
        const char* what;
        int value;
        std::initializer_list<int> sockets;
        const char* row;
        const char* note; // empty: none
    };
    // Worked: a level-3 green gem worth 20 on a value of 50 shows +30. A value of 20 shows a bare
    // 0 and a value of 10 shows -10. With two greens the later socket's gem is the one subtracted:
    // {5002, 5006} takes 20 off and gives 30, while {5006, 5002} takes 12 off and gives 38.
    const Case cases[] = {
        {"level-3 gem of 20", 50, {5006}, "敏捷 +30", " [3级绿宝石 +20]"},
        {"no gem", 50, {0}, "敏捷 +50", ""},
        {"down to 0: no plus", 20, {5006}, "敏捷 0", " [3级绿宝石 +20]"},
        {"below 0", 10, {5006}, "敏捷 -10", " [3级绿宝石 +20]"},
        {"two of one property: the later", 50, {5002, 5006}, "敏捷 +30", " [3级绿宝石 +20]"},
        {"two of one property, other order", 50, {5006, 5002}, "敏捷 +38", " [1级绿宝石 +12]"},
    };
    setCoins(10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EquipInfo piece = pieceOf(1, kWeapon40, kForgingPopupsWorn);
        // Kind 2, id 2 is the one attribute row under test in every case. The sockets decide how
        // much of it is credited to a gem.
        addAttr(piece, 2, 2, c.value);
        addSockets(piece, c.sockets);
        storePieces({piece});
        auto* popup = open<CEquipRefinePopUp>(CCB_ID_EQUIP_REFINE_POP_UP, 1);
        ASSERT_NE(popup, nullptr);
        const std::string& markup = popup->getListMarkup();
        // The row uses font Font_24 in the colour GetEquipmentColor gives for quality 5. Searching
        // for the whole element proves the text sits inside that styling.
        EXPECT_NE(markup.find("<font face=\"Font_24\" color=\"" + ColorToHtmlString(GetEquipmentColor(5)) + "\">" +
                              c.row + "</font>"),
                  std::string::npos)
            << markup;
        // With no gem the note is empty, but the yellow Font_22 element is still expected, now
        // with nothing inside it.
        EXPECT_NE(markup.find(std::string("<font face=\"Font_22\" color=\"#FFFF00\">") + c.note + "</font>"),
                  std::string::npos)
            << markup;
        popup->removeFromParent();
        frame();
    }
}

TEST_F(Wash, CoinGateSwitchesTouchesOffOnly)
{
    enter();
    storePieces({pieceOf(1, kWeapon40, kForgingPopupsWorn)});
    struct Case {
        long long coins;
        bool passes;
    };
    // Washing costs 5000 coins: exactly 5000 passes, while 4999 and 0 fail.
    for (const Case& c : {Case{5000, true}, Case{4999, false}, Case{0, false}}) {
        SCOPED_TRACE(c.coins);
        setCoins(c.coins);
        auto* popup = open<CEquipRefinePopUp>(CCB_ID_EQUIP_REFINE_POP_UP, 1);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(textOf(popup->getCoinLabel()), "5000（当前拥有" + std::to_string(c.coins) + ")");
        EXPECT_EQ(red(popup->getCoinLabel()), !c.passes);
        EXPECT_EQ(popup->getButton()->isTouchEnabled(), c.passes);
        EXPECT_TRUE(popup->getButton()->isEnabled()); // its look is unchanged
        // Coins that arrive while the popup is open do not turn touches back on. The state from
        // opening holds until the popup is opened again.
        setCoins(9000);
        EXPECT_EQ(popup->getButton()->isTouchEnabled(), c.passes);
        popup->removeFromParent();
        frame();
    }
    EXPECT_EQ(listener.closes, 0); // removed by the test, not closed
}

TEST_F(Wash, ReplyRowsInIdOrderFirstWinsAndTheStoreFollows)
{
    enter();
    EquipInfo piece = pieceOf(1, kWeapon40, kForgingPopupsWorn);
    // The primary attribute 101 is not part of the wash reply and must come through the store
    // update unchanged.
    addAttr(piece, 1, 101, 50);
    addAttr(piece, 2, 3, 1);
    addAttr(piece, 2, 1, 1);
    addAttr(piece, 2, 2, 1);
    // Godly attribute 3 with star level 3 adds the star line, plus a percentage row for attribute
    // 3 at 2.5%.
    piece.set_godlyattrid(3);
    piece.set_starlevel(3);
    storePieces({piece});
    setCoins(10000);
    auto* popup = open<CEquipRefinePopUp>(CCB_ID_EQUIP_REFINE_POP_UP, 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->getListMarkup().find("3星神器"), std::string::npos);
    EXPECT_NE(popup->getListMarkup().find("体质 +2.5%"), std::string::npos) << popup->getListMarkup();
    drive("shot wash.png");
    expectAllInReach();

    drive("tap CEquipRefinePopUp.onWash");
    fakenet::ReceivedFrame sent;
    ASSERT_TRUE(server.waitForFrame(60013, testsupport::kWaitLimit, &sent));
    WashEquip request;
    ASSERT_TRUE(request.ParseFromString(sent.body));
    EXPECT_EQ(request.equipid(), 1);
    WashEquipRet reply;
    // Worked: id 3 appears twice, first with 7 and then with 9. The first wins, so the callback's
    // map is {1:5, 2:40, 3:7}.
    for (auto [id, value] : {std::pair<int, int>{3, 7}, {1, 5}, {3, 9}, {2, 40}}) {
        Attr* attr = reply.add_attrdata();
        attr->set_attrid(id);
        attr->set_attrvalue(value);
    }
    server.push(60014, reply);
    ASSERT_TRUE(runUntil([&] { return !listener.washes.empty(); }, testsupport::kWaitSeconds));
    const std::map<int, int> expected{{1, 5}, {2, 40}, {3, 7}};
    EXPECT_EQ(listener.washes[0].first, 1);
    EXPECT_EQ(listener.washes[0].second, expected);
    const std::string& markup = popup->getListMarkup();
    // The rows follow id order 1, 2, 3, whatever order the reply used, and all of them sit before
    // the star line.
    const size_t a = markup.find("智力 +5");
    const size_t b = markup.find("敏捷 +40");
    const size_t c = markup.find("体质 +7");
    ASSERT_NE(c, std::string::npos) << markup;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, markup.find("3星神器"));
    std::map<int, int> stored;
    for (const EquipAttr& attr : forgingPopupsStore()->getByID(1)->attrinfos()) {
        stored[attr.attrdata().attrid()] = attr.attrdata().attrvalue();
    }
    // The store merges the reply: the washed ids take the new values and the primary 101 keeps 50.
    EXPECT_EQ(stored, (std::map<int, int>{{1, 5}, {2, 40}, {3, 7}, {101, 50}}));
    waitOverlayGone();
    // The player can wash again straight away.
    drive("tap CEquipRefinePopUp.onWash; wait 0.2");
    // A second request goes out straight after the first reply, so the popup leaves no pending
    // state that blocks washing again.
    EXPECT_TRUE(server.waitForFrame(60013, testsupport::kWaitLimit));
}

TEST_F(Wash, RefusedLeavesPiece)
{
    // Set up before login, so the server answers the wash request with error frame 10001 carrying
    // op 60013 and code 2.
    OPErrorCodeInfo refusal;
    refusal.set_opcode(60013);
    refusal.set_errcode(2);
    server.reply(60013, 10001, refusal);
    enter();
    EquipInfo piece = pieceOf(1, kWeapon40, kForgingPopupsWorn);
    addAttr(piece, 2, 2, 33);
    storePieces({piece});
    setCoins(10000);
    auto* popup = open<CEquipRefinePopUp>(CCB_ID_EQUIP_REFINE_POP_UP, 1);
    ASSERT_NE(popup, nullptr);
    const std::string before = popup->getListMarkup();
    drive("tap CEquipRefinePopUp.onWash");
    // The refusal only raises the toast for code 2. The piece, the list and the listener are
    // checked next to stay as they were.
    ASSERT_TRUE(runUntil([&] { return lastToast() == "钻石不足"; }, testsupport::kWaitSeconds)) << lastToast();
    waitOverlayGone();
    EXPECT_EQ(inScene<CEquipRefinePopUp>(), popup);
    EXPECT_EQ(popup->getListMarkup(), before);
    EXPECT_EQ(forgingPopupsStore()->getByID(1)->attrinfos(0).attrdata().attrvalue(), 33);
    EXPECT_TRUE(listener.washes.empty());
}

TEST_F(Wash, EachCloseTellsTheOpenerOnce)
{
    enter();
    storePieces({pieceOf(1, kWeapon40, kForgingPopupsWorn)});
    setCoins(10000);
    auto* popup = open<CEquipRefinePopUp>(CCB_ID_EQUIP_REFINE_POP_UP, 1);
    ASSERT_NE(popup, nullptr);
    // A tap inside the background must neither close the popup nor report a close.
    tapAt(centreOf(popup->getBackground()));
    EXPECT_EQ(listener.closes, 0);
    drive("tap CEquipRefinePopUp.onClose; wait 0.1");
    EXPECT_EQ(inScene<CEquipRefinePopUp>(), nullptr);
    EXPECT_EQ(listener.closes, 1);
    open<CEquipRefinePopUp>(CCB_ID_EQUIP_REFINE_POP_UP, 1);
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(inScene<CEquipRefinePopUp>(), nullptr);
    EXPECT_EQ(listener.closes, 2);
}

// ---- gem sockets ----

namespace {

// Piece 1 with its sockets in position order 1 to 4: -1 is closed, 0 is open and empty, and
// anything else is the gem item id, as the socket maps expected below show.
EquipInfo socketed(std::initializer_list<int> sockets)
{
    EquipInfo piece = pieceOf(1, kWeapon40, kForgingPopupsWorn);
    addSockets(piece, sockets);
    return piece;
}

// Returns nullptr when the popup has no socket node at that position, so the callers' assertions
// fail cleanly instead of dereferencing.
CCControlButton* socketButton(CGemInlay* popup, int pos)
{
    CCNode* socket = popup->getSocket(pos);
    return socket != nullptr ? dynamic_cast<CCControlButton*>(socket->getChildByTag(CGemInlay::kSocketButtonTag))
                             : nullptr;
}

// Waits for the nth 60017 frame since the test began. Failures go through EXPECT, so the caller
// still gets a default-built request and carries on.
WearGem sentWearGem(FakeGameServer& server, int nth)
{
    fakenet::ReceivedFrame sent;
    WearGem request;
    EXPECT_TRUE(server.waitForFrame(60017, testsupport::kWaitLimit, &sent, nth));
    EXPECT_TRUE(request.ParseFromString(sent.body));
    return request;
}

} // namespace

TEST_F(GemInlay, SocketsPromptsAndGates)
{
    enter();
    storePieces({socketed({0, 0, -1, -1})});
    setProps({stack(31, 3002, 2)});
    auto* popup = open<CGemInlay>(CCB_ID_GEM_INLAY, 1);
    ASSERT_NE(popup, nullptr);
    // Only open sockets enter the map, keyed by position from 1. The two -1 sockets are absent.
    EXPECT_EQ(popup->getSocketMap(), (std::map<int, int64_t>{{1, 0}, {2, 0}}));
    EXPECT_EQ(textOf(popup->getNameLabel()), "Lv.40  裂空战刀");
    auto* mark = dynamic_cast<CCSprite*>(popup->getSocket(1)->getChildByTag(CGemInlay::kOpenMarkTag));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->getBlendFunc().src, 770u);
    EXPECT_EQ(mark->getBlendFunc().dst, 772u);
    EXPECT_FALSE(popup->getSocket(3)->getChildByTag(CGemInlay::kOpenMarkTag)->isVisible());
    EXPECT_EQ(socketButton(popup, 3)->getUserData(), reinterpret_cast<void*>(10));
    EXPECT_EQ(socketButton(popup, 1)->getTouchPriority(), CGemInlay::kButtonPriority);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CGemInlay::kTouchPriority, true));
    EXPECT_EQ(popup->getSubtitle()->getChildrenCount(), 1u);
    drive("shot gems.png");

    // Socket 4 before 3: the order note, answered by nothing.
    popup->onChoose(socketButton(popup, 4), 0);
    auto* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "请先开第3个孔");
    EXPECT_EQ(box->getFlags(), 1);
    EXPECT_EQ(box->getContentLabel()->getHorizontalAlignment(), kCCTextAlignmentCenter);
    EXPECT_NE(popup->getOpenDialogId(), box->getBoxDialogId());
    drive("tap box:ok; wait 0.2");
    // Socket 3: the silver hammer with the owned count; OK sends.
    tapAt(centreOf(socketButton(popup, 3)));
    box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "开孔将消耗 银锤子 x 1 (拥有2个)");
    EXPECT_EQ(box->getFlags(), 3);
    EXPECT_EQ(popup->getOpenDialogId(), box->getBoxDialogId());
    drive("tap box:ok");
    fakenet::ReceivedFrame sent;
    ASSERT_TRUE(server.waitForFrame(60015, testsupport::kWaitLimit, &sent));
    OpeningGem request;
    ASSERT_TRUE(request.ParseFromString(sent.body));
    EXPECT_EQ(request.equipid(), 1);
    EXPECT_EQ(framesOf(server, 60015), 1);
    // An empty 60016 body is enough: the popup marks the chosen socket open itself and reports (3,
    // 0).
    server.pushBody(60016, "");
    ASSERT_TRUE(runUntil([&] { return !listener.gems.empty(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(listener.gems, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(popup->getSocketMap(), (std::map<int, int64_t>{{1, 0}, {2, 0}, {3, 0}}));
    // The store's gem infos start at index 0, so index 2 is socket 3, now 0, and index 3 is socket
    // 4, still -1.
    EXPECT_EQ(forgingPopupsStore()->getByID(1)->geminfos(2).gemitemid(), 0);
    EXPECT_EQ(forgingPopupsStore()->getByID(1)->geminfos(3).gemitemid(), -1);
    EXPECT_TRUE(popup->getSocket(3)->getChildByTag(CGemInlay::kOpenMarkTag)->isVisible());
    waitOverlayGone();

    // Socket 4: a gold-hammer entry of count 0 still sends; none at all is refused.
    setProps({stack(32, 3003, 0)});
    popup->onChoose(socketButton(popup, 4), 0);
    EXPECT_EQ(textOf(inScene<CMessageBox>()->getContentLabel()), "开孔将消耗 金锤子 x 1 (拥有0个)");
    drive("tap box:ok");
    ASSERT_TRUE(server.waitForFrame(60015, testsupport::kWaitLimit, nullptr, 2));
    server.pushBody(60016, "");
    waitOverlayGone();
    EXPECT_EQ(popup->getSocketMap().size(), 4u);
    // Every socket open now: the prompts give way to the chooser.
    popup->onChoose(socketButton(popup, 4), 0);
    ASSERT_NE(inScene<CGemFilter>(), nullptr);
    EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    inScene<CGemFilter>()->removeFromParent();
    frame();
    // Still two open requests, so choosing an open socket sent nothing.
    EXPECT_EQ(framesOf(server, 60015), 2);
}

TEST_F(GemInlay, NoHammerNoRequest)
{
    enter();
    storePieces({socketed({0, -1, -1, -1})});
    setProps({stack(31, 3002, 2)}); // a silver hammer is not a copper one
    auto* popup = open<CGemInlay>(CCB_ID_GEM_INLAY, 1);
    ASSERT_NE(popup, nullptr);
    popup->onChoose(socketButton(popup, 2), 0);
    // Socket 2 needs a copper hammer, which is not owned. The prompt still appears, but the OK
    // ends in the toast below and sends no request.
    EXPECT_EQ(textOf(inScene<CMessageBox>()->getContentLabel()), "开孔将消耗 铜锤子 x 1 (拥有0个)");
    drive("tap box:ok; wait 0.2");
    EXPECT_EQ(lastToast(), "道具不足");
    runFor(0.2);
    EXPECT_EQ(framesOf(server, 60015), 0);
}

TEST_F(GemInlay, TheFirstSocketCostsCoins)
{
    enter();
    storePieces({socketed({-1, -1, -1, -1})});
    struct Case {
        long long coins;
        bool sends;
    };
    // Counts the open requests expected so far. The bool adds 1 only for the case that sends.
    int sent = 0;
    for (const Case& c : {Case{19999, false}, Case{20000, true}}) {
        SCOPED_TRACE(c.coins);
        setCoins(c.coins);
        auto* popup = open<CGemInlay>(CCB_ID_GEM_INLAY, 1);
        ASSERT_NE(popup, nullptr);
        // Cancel sends nothing.
        popup->onChoose(socketButton(popup, 1), 0);
        // Cancel closes the prompt and changes neither the socket map nor the frame count.
        drive("tap box:cancel; wait 0.2");
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->getSocketMap().empty());
        popup->onChoose(socketButton(popup, 1), 0);
        auto* box = inScene<CMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box->getContentLabel()), "开孔将消耗 金币 x 20000");
        EXPECT_EQ(box->getFlags(), 3);
        drive("tap box:ok; wait 0.3");
        sent += c.sends;
        if (c.sends) {
            ASSERT_TRUE(server.waitForFrame(60015, testsupport::kWaitLimit));
            server.pushBody(60016, "");
            waitOverlayGone();
            EXPECT_EQ(popup->getSocketMap(), (std::map<int, int64_t>{{1, 0}}));
        } else {
            // 19999 is one coin short of the 20000 the first socket costs, so the OK raises the
            // toast and sends no request.
            EXPECT_EQ(lastToast(), "金币不足");
        }
        EXPECT_EQ(framesOf(server, 60015), sent);
        popup->removeFromParent();
        frame();
        // No message box is left behind after the popup goes, whichever way the case ended.
        EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    }
}

TEST_F(GemInlay, EmbedOneColourRemoveOneAndRemoveAll)
{
    enter();
    storePieces({socketed({5001, 0, 5003, 0})});
    // Props 41 holds red item 5001 and props 42 holds green 5002. In the chooser's order 41 comes
    // first and 42 second, which the pick of cell (1, 0) below relies on.
    setProps({stack(41, 5001, 3), stack(42, 5002, 1)});
    auto* popup = open<CGemInlay>(CCB_ID_GEM_INLAY, 1);
    ASSERT_NE(popup, nullptr);
    CCNode* first = popup->getSocket(1);
    ASSERT_NE(first->getChildByTag(CGemInlay::kGemCellTag), nullptr);
    EXPECT_FALSE(first->getChildByTag(CGemInlay::kSocketButtonTag)->isVisible());
    EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(first->getChildByTag(CGemInlay::kGemNameTag))), "1级红宝石");
    EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(first->getChildByTag(CGemInlay::kGemAttrTag))), "智力 +10");

    // A second red: refused at home.
    popup->onChoose(socketButton(popup, 2), 0);
    auto* chooser = inScene<CGemFilter>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getSocketMap(), popup->getSocketMap());
    // Props 41 is another red gem, and socket 1 already holds a red. The popup refuses it with a
    // toast and sends no 60017 request.
    popup->onGemInsertValue(41);
    EXPECT_EQ(lastToast(), "已装备过红宝石");
    runFor(0.2);
    EXPECT_EQ(framesOf(server, 60017), 0);
    chooser->removeFromParent();
    frame();

    // Green into socket 2.
    popup->onChoose(socketButton(popup, 2), 0);
    // gemCellAt(column, row): (1, 0) is the second cell of the first row, the green stack, props
    // 42. Picking it closes the chooser.
    inScene<CGemFilter>()->onClickItemViewCallBack(inScene<CGemFilter>()->gemCellAt(1, 0));
    EXPECT_EQ(inScene<CGemFilter>(), nullptr);
    WearGem embed = sentWearGem(server, 1);
    EXPECT_EQ(embed.type(), 1);
    EXPECT_EQ(embed.equipid(), 1);
    EXPECT_EQ(embed.pos(), 2);
    // The request carries the props id 42. The reply and the callback speak in item ids, here
    // 5002.
    EXPECT_EQ(embed.gemitemid(), 42);
    WearGemRet reply;
    *reply.mutable_equipinfo() = socketed({5001, 5002, 5003, 0});
    // The reply carries the whole piece, and the popup reads the changed socket out of it.
    server.push(60018, reply);
    ASSERT_TRUE(runUntil([&] { return !listener.gems.empty(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(listener.gems, (std::vector<std::pair<int, int>>{{2, 5002}}));
    EXPECT_EQ(popup->getSocketMap().at(2), 5002);
    // Once the reply is applied the chosen gem goes back to 0, so a later reply cannot reuse the
    // old choice.
    EXPECT_EQ(popup->getChosenGem(), 0);
    EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(popup->getSocket(2)->getChildByTag(CGemInlay::kGemNameTag))),
              "1级绿宝石");
    waitOverlayGone();

    // A tap on the red gem takes it out at once.
    auto* red = dynamic_cast<CItemView*>(first->getChildByTag(CGemInlay::kGemCellTag));
    ASSERT_NE(red, nullptr);
    // A tap on a worn gem's border removes it straight away, with no chooser and no prompt.
    tapAt(centreOf(red->getBorder()));
    WearGem removeOne = sentWearGem(server, 2);
    // Type 2 removes one gem: it names the position and sends 0 as the gem.
    EXPECT_EQ(removeOne.type(), 2);
    EXPECT_EQ(removeOne.pos(), 1);
    EXPECT_EQ(removeOne.gemitemid(), 0);
    listener.gems.clear();
    *reply.mutable_equipinfo() = socketed({0, 5002, 5003, 0});
    server.push(60018, reply);
    ASSERT_TRUE(runUntil([&] { return !listener.gems.empty(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(listener.gems, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(first->getChildByTag(CGemInlay::kGemCellTag), nullptr);
    EXPECT_TRUE(first->getChildByTag(CGemInlay::kSocketButtonTag)->isVisible());
    EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(first->getChildByTag(CGemInlay::kGemNameTag))), "点击打孔");
    waitOverlayGone();

    // Remove all: four store updates and the callbacks from socket 4 down to 1.
    testsupport::RecordingObserver equipEvents("equip");
    // Collects every equipment change notification from here on, so the remove-all reply can be
    // counted.
    equipEvents.listen(NOTIFY_EQUIP_CHANGED);
    listener.gems.clear();
    drive("tap CGemInlay.onGemDown");
    WearGem removeAll = sentWearGem(server, 3);
    // Type 3 removes all. One reply then brings four callbacks, going down from socket 4.
    EXPECT_EQ(removeAll.type(), 3);
    *reply.mutable_equipinfo() = socketed({0, 0, 0, 0});
    server.push(60018, reply);
    ASSERT_TRUE(runUntil([&] { return listener.gems.size() == 4; }, testsupport::kWaitSeconds));
    EXPECT_EQ(listener.gems, (std::vector<std::pair<int, int>>{{4, 0}, {3, 0}, {2, 0}, {1, 0}}));
    EXPECT_EQ(equipEvents.received().size(), 5u); // the reply's piece, then four socket maps
    EXPECT_EQ(popup->getSocketMap(), (std::map<int, int64_t>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
    waitOverlayGone();
    // Nothing left to remove.
    drive("tap CGemInlay.onGemDown; wait 0.2");
    // With no gem left, remove-all only raises this toast. The count of 3 below proves no request
    // went out.
    EXPECT_EQ(lastToast(), "当前未装备宝石");
    EXPECT_EQ(framesOf(server, 60017), 3);
}

TEST_F(GemInlay, ReloginRebuildsAndServerPositionsOutsideTheFourAreSkipped)
{
    enter();
    storePieces({socketed({0, -1, -1, -1})});
    setProps({stack(41, 5001, 1)});
    auto* popup = open<CGemInlay>(CCB_ID_GEM_INLAY, 1);
    ASSERT_NE(popup, nullptr);
    // The store after a re-login: socket 2 open, a red gem in 1, and a position the popup lacks.
    EquipInfo again = socketed({5001, 0, -1, -1});
    GemInfo* odd = again.add_geminfos();
    odd->set_pos(9);
    odd->set_gemitemid(5002);
    storePieces({again});
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    // The login event rebuilds the map from the store: socket 1 holds 5001, socket 2 is open, and
    // position 9 is skipped.
    EXPECT_EQ(popup->getSocketMap(), (std::map<int, int64_t>{{1, 5001}, {2, 0}}));
    EXPECT_NE(popup->getSocket(1)->getChildByTag(CGemInlay::kGemCellTag), nullptr);
    // The rebuild leaves a single subtitle child, not a second one added next to the first.
    EXPECT_EQ(popup->getSubtitle()->getChildrenCount(), 1u);
    EXPECT_NE(popup->getEquipNode()->getChildByTag(CGemInlay::kPieceCellTag), nullptr);

    // A reply naming position 9 and a chosen socket outside the four: nothing indexed.
    popup->onChoose(socketButton(popup, 2), 0);
    inScene<CGemFilter>()->removeFromParent();
    frame();
    WearGemRet reply;
    *reply.mutable_equipinfo() = again;
    // Tapping socket 1's gem cell sends the first removal. The reply still contains the position-9
    // entry and must be handled without indexing past the four sockets.
    popup->onClickItemViewCallBack(
        dynamic_cast<CItemView*>(popup->getSocket(1)->getChildByTag(CGemInlay::kGemCellTag)));
    ASSERT_TRUE(server.waitForFrame(60017, testsupport::kWaitLimit));
    server.push(60018, reply);
    ASSERT_TRUE(runUntil([&] { return !listener.gems.empty(); }, testsupport::kWaitSeconds));
    waitOverlayGone();

    // The piece gone: the popup stays as it is and sends nothing.
    forgingPopupsStore()->clear();
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    drive("tap CGemInlay.onGemDown; wait 0.2");
    popup->onGemInsertValue(41);
    runFor(0.2);
    // Still only the one removal request from before the store was cleared.
    EXPECT_EQ(framesOf(server, 60017), 1);
    ASSERT_NE(inScene<CGemInlay>(), nullptr);
    EXPECT_NE(drive("tap CGemInlay.onClickHelp; wait 1; dump").find("宝石镶嵌帮助"), std::string::npos);
}

// ---- the gem chooser ----

TEST_F(GemFilter, RowsOfFiveInListOrder)
{
    enter();
    struct Case {
        int gems;
        int rows;
    };
    // Worked: 11 gems fill rows of 5, 5 and 1, giving 3 rows. 10 gems give 2 rows and 0 gems give
    // none.
    for (const Case& c : {Case{11, 3}, Case{10, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.gems);
        google::protobuf::RepeatedPtrField<PropsInfo> all;
        // Props ids 100 + i with counts i + 1, alternating between the two gem items, so the
        // stacks are all different.
        for (int i = 0; i < c.gems; ++i) {
            *all.Add() = stack(100 + i, i % 2 == 0 ? 5001 : 5006, i + 1);
        }
        CDataCenter::getInstance()->getPropsDataCenter()->copyFrom(all);
        // saveGemList builds the order list that both the grid and the checks below read.
        CDataCenter::getInstance()->getPropsDataCenter()->saveGemList();
        // One open socket handed to the chooser as its push data.
        std::map<int, int64_t> sockets{{1, 0}};
        auto* chooser =
            dynamic_cast<CGemFilter*>(CScenseManager::getInstance()->pushUIById(CCB_ID_GEM_FILTER, &sockets, nullptr));
        ASSERT_NE(chooser, nullptr);
        // The callback is set after the push and before the first frame, so the grid is built with
        // it in place.
        chooser->setCallback(&listener);
        frame();
        EXPECT_EQ(chooser->getRows(), c.rows);
        EXPECT_EQ(chooser->getGrid()->getNumberOfCellsX(), 5u);
        EXPECT_EQ(chooser->getGrid()->getTouchPriority(), CGemFilter::kGridPriority);
        EXPECT_EQ(handlerOf(chooser), std::make_pair(CGemFilter::kTouchPriority, true));
        if (c.gems == 11) {
            const std::vector<int64_t>& order = CDataCenter::getInstance()->getPropsDataCenter()->getGemList();
            CItemView* firstCell = chooser->gemCellAt(0, 0);
            ASSERT_NE(firstCell, nullptr);
            EXPECT_EQ(firstCell->getId(), order[0]);
            EXPECT_EQ(firstCell->getBorder()->getTouchPriority(), CGemFilter::kGridPriority);
            ASSERT_NE(chooser->gemCellAt(0, 2), nullptr);
            // Worked: cell (0, 2) is index 2 × 5 + 0 = 10, the eleventh and last gem. Cell (1, 2)
            // would be index 11, which does not exist.
            EXPECT_EQ(chooser->gemCellAt(0, 2)->getId(), order[10]);
            EXPECT_EQ(chooser->gemCellAt(1, 2), nullptr); // the last row holds one gem
            drive("shot gem_filter.png");
            expectAllInReach();
        }
        chooser->removeFromParent();
        frame();
    }
}

TEST_F(GemFilter, APickReportsThePropsIdAndCloses)
{
    enter();
    setProps({stack(77, 5006, 2)});
    CDataCenter::getInstance()->getPropsDataCenter()->saveGemList();
    // An empty socket map still opens the chooser, and its grid lists the owned gems.
    std::map<int, int64_t> sockets;
    auto* chooser =
        dynamic_cast<CGemFilter*>(CScenseManager::getInstance()->pushUIById(CCB_ID_GEM_FILTER, &sockets, nullptr));
    ASSERT_NE(chooser, nullptr);
    chooser->setCallback(&listener);
    frame();
    CItemView* cell = chooser->gemCellAt(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(textOf(cell->getNameLabel()), "3级绿宝石");
    // The count label shows the stack size 2 of props 77.
    EXPECT_EQ(textOf(cell->getCountLabel()), "x2");
    drive("tap CGemFilter@0.border; wait 0.2");
    EXPECT_EQ(listener.picks, std::vector<long long>{77});
    EXPECT_EQ(inScene<CGemFilter>(), nullptr);

    // Without a listener a pick only closes; outside closes without a pick.
    chooser =
        dynamic_cast<CGemFilter*>(CScenseManager::getInstance()->pushUIById(CCB_ID_GEM_FILTER, &sockets, nullptr));
    // This chooser has no callback set, so the pick below can only close it.
    frame();
    drive("tap CGemFilter@0.border; wait 0.2");
    EXPECT_EQ(inScene<CGemFilter>(), nullptr);
    // The third chooser gets the listener again, so the outside tap is shown to close it without
    // adding a pick.
    chooser =
        dynamic_cast<CGemFilter*>(CScenseManager::getInstance()->pushUIById(CCB_ID_GEM_FILTER, &sockets, nullptr));
    chooser->setCallback(&listener);
    frame();
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(inScene<CGemFilter>(), nullptr);
    // Only the first chooser's pick was reported.
    EXPECT_EQ(listener.picks.size(), 1u);
}

// ---- from the equipment page through the detail popup ----

TEST_F(Strengthen, TheDetailChainCarriesEveryChangeToThePage)
{
    EquipInfo weapon = pieceOf(1001, kWeapon40, kForgingPopupsWorn, 300);
    addAttr(weapon, 1, 101, 120);
    addAttr(weapon, 1, 102, 180);
    addAttr(weapon, 2, 2, 30);
    addSockets(weapon, {0, 0, -1, -1});
    // The login reply 60002 to 60001 serves the weapon, so the equipment page builds its cell from
    // the server and not from storePieces.
    server.reply(60001, 60002, servedPieces({weapon}));
    enter();
    setCoins(1000000);
    setProps({stack(kEssenceStack, kEssenceId, 1000), stack(41, 5001, 1)});
    // Opens the equipment page, then taps the cell path that opens the detail popup for this
    // weapon.
    drive("tap CMainBottomBanner.btnEquip; wait 1.2; tap CEquipmentPage.layerView#3#5#3; wait 0.5");
    auto* page = dynamic_cast<CEquipmentPage*>(driverscene::findPage("CEquipmentPage"));
    auto* detail = inScene<CEquipmentCameoIncrustationPopUp>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(detail, nullptr);
    PageListener pageSide;
    // pageSide replaces the detail popup's callback, so the strengthening result can be read
    // before the page itself is wired in.
    detail->setCallback(&pageSide);
    auto* detailCell =
        dynamic_cast<CItemView*>(detail->getEquipViewNode()->getChildByTag(CEquipmentCameoIncrustationPopUp::kIconTag));
    ASSERT_NE(detailCell, nullptr);

    // Strengthen.
    drive("tap CEquipmentCameoIncrustationPopUp.onStrenge; wait 0.3; tap CEquipmentEnhancePopUp.onStrengthen");
    ASSERT_TRUE(server.waitForFrame(60011, testsupport::kWaitLimit));
    StrengthenEquipRet strengthened;
    strengthened.set_equipid(1001);
    strengthened.set_maxvalue(200);
    strengthened.set_minvalue(130);
    strengthened.set_score(320);
    server.push(60012, strengthened);
    ASSERT_TRUE(runUntil([&] { return !pageSide.strengths.empty(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(pageSide.strengths, (std::vector<std::vector<long long>>{{1001, 200, 130}}));
    // The detail popup's own cell is raised to +1 by the reply as it passes up the chain.
    EXPECT_EQ(textOf(detailCell->getLevelLabel()), "+1");
    waitOverlayGone();
    drive("tap CEquipmentEnhancePopUp.onClose; wait 0.2");

    // The page's own listener: the chain as the game wires it.
    detail->setCallback(page);
    drive("tap CEquipmentCameoIncrustationPopUp.onStrenge; wait 0.3; tap CEquipmentEnhancePopUp.onStrengthen");
    ASSERT_TRUE(server.waitForFrame(60011, testsupport::kWaitLimit, nullptr, 2));
    server.push(60012, strengthened);
    ASSERT_TRUE(runUntil([&] { return textOf(page->cellOf(5)->getLevelLabel()) == "+2"; }, testsupport::kWaitSeconds));
    EXPECT_EQ(textOf(detailCell->getLevelLabel()), "+2");
    waitOverlayGone();
    drive("tap CEquipmentEnhancePopUp.onClose; wait 0.2");

    // Washing silences the page's floating texts until it closes.
    drive("tap CEquipmentCameoIncrustationPopUp.onXiLian; wait 0.3");
    // Opening the wash popup switches the page's floating texts off, and closing it switches them
    // back on.
    EXPECT_TRUE(page->getTextViewFlag());
    drive("tap CEquipRefinePopUp.onClose; wait 0.2");
    EXPECT_FALSE(page->getTextViewFlag());

    // A gem from the chooser: the page's cell gets its mark.
    detail->setCallback(&pageSide);
    drive("tap CEquipmentCameoIncrustationPopUp.ondiamond; wait 0.3; tap CGemInlay.onChoose; wait 0.3; "
          "tap CGemFilter@0.border; wait 0.2");
    WearGem embed = sentWearGem(server, 1);
    // The chooser's first cell is props 41, going into the first open socket.
    EXPECT_EQ(embed.pos(), 1);
    EXPECT_EQ(embed.gemitemid(), 41);
    WearGemRet worn;
    *worn.mutable_equipinfo() = *forgingPopupsStore()->getByID(1001);
    // The reply is the stored piece with its first socket set to 5001, so the page receives the
    // id, position 1 and item 5001.
    worn.mutable_equipinfo()->mutable_geminfos(0)->set_gemitemid(5001);
    server.push(60018, worn);
    ASSERT_TRUE(runUntil([&] { return !pageSide.gems.empty(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(pageSide.gems, (std::vector<std::vector<long long>>{{1001, 1, 5001}}));
    const std::string dump = drive("dump");
    EXPECT_NE(dump.find("1级红宝石"), std::string::npos) << dump;

    waitOverlayGone();

    // The detail popup leaving first (freed) cuts the socket popup's reports off.
    detail->removeFromParent();
    frame();
    drive("tap CGemInlay.onGemDown");
    // The remove-all request still goes out and its reply still updates the store, but nothing
    // more reaches pageSide.
    ASSERT_TRUE(server.waitForFrame(60017, testsupport::kWaitLimit, nullptr, 2));
    worn.mutable_equipinfo()->mutable_geminfos(0)->set_gemitemid(0);
    server.push(60018, worn);
    ASSERT_TRUE(runUntil([&] { return forgingPopupsStore()->getByID(1001)->geminfos(0).gemitemid() == 0; },
                         testsupport::kWaitSeconds));
    runFor(0.2);
    EXPECT_EQ(pageSide.gems.size(), 1u);
    EXPECT_NE(inScene<CGemInlay>(), nullptr);
}
