// The smelting popup, its chooser and the forging popup, logged in to the in-process fake game
// server with the forging script: slots and labels read from the pages, requests as sent over
// loopback TCP, replies applied to the stores, taps through the real touch dispatcher, and the
// refine guide's steps.
#include "DriverLines.h"
#include "EquipmentFixtures.h"
#include "GameSession.h"

#include "CGamePrompt.h"
#include "Forge/CBuildingEquipPopUp.h"
#include "Forge/CEquipmentRefinementPopUp.h"
#include "Forge/CEquipmentnone.h"
#include "Frame/MessageBox.h"
#include "Popups/Help.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "EquipAttrView.h"

#include "Equip.pb.h"
#include "Props.pb.h"

#include "FakeScript.h"

#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"

#include <fstream>
#include <list>
#include <sstream>

using namespace engine;
using namespace engine::extension;
using clienttest::addAttr;
using clienttest::addSockets;
using clienttest::pieceOf;
using clienttest::storePieces;
using fakenet::FakeGameServer;

namespace {

// The forging script's designs and chips.
constexpr int kPurpleArmour = 60;
// The script's forging offers, in slot order 0 to 3 as the forging tests select them: purple
// armour, orange helmet, suit weapon, suit armour.
constexpr int kOrangeHelmet = 61;
constexpr int kSuitWeapon = 62;
constexpr int kSuitArmour = 63;
constexpr int kRing41 = 64;
// The bag's own designs; the quality and level notes are what the smelting cases rely on, such as
// the orange blade's quality 5 setting off the confirm box.
constexpr int kWhiteCloth = 30;  // quality 1, level 1
constexpr int kGreenBracer = 31; // quality 2, level 10
constexpr int kPurpleChest = 41; // quality 4, level 20
constexpr int kOrangeBlade = 40; // quality 5, level 20
constexpr int kArtifactNecklace = 42;
// At player level 30 this piece is ten levels above, not more than ten, so it draws no red
// callout, while kRing41 does.
constexpr int kLevel40 = 4; // quality 4, level 40

// Every bag check and removal in these tests goes through this store, so a piece removed here is
// gone for the popups' next fill or smelt as well.
EquipData* forgeSmeltStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

// Whole file as one string; a path that cannot be opened streams nothing and yields an empty
// string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The four chip kinds owned, 0 leaving a kind out.
void ownChips(int common, int higher, int suit, int super)
{
    // Built fresh on each call, so a kind passed as 0 is simply absent rather than carried over
    // from an earlier call.
    google::protobuf::RepeatedPtrField<PropsInfo> all;
    // The index is the chip kind: 0 common, 1 higher, 2 suit, 3 super, in parameter order.
    const int counts[] = {common, higher, suit, super};
    for (int kind = 0; kind < 4; ++kind) {
        if (counts[kind] > 0) {
            *all.Add() = clienttest::propStack(3200 + kind, 9001 + kind, counts[kind]);
        }
    }
    // One call with the whole set; the shortage cases expect the popup's owned counts to equal
    // exactly the four numbers passed.
    CDataCenter::getInstance()->getPropsDataCenter()->copyFrom(all);
}

// The level both the super refresh gate (29 toasts, 30 opens the box) and the smelting high-level
// callout compare against.
void setLevel(int level)
{
    CDataCenter::getInstance()->getPlayerDataCenter()->setLevel(level);
}

// Pure red only: any other tint, even one close to red, reads as not red.
bool isRed(CCLabelTTF* label)
{
    const ccColor3B c = label->getColor();
    // Exact channel match, so a label coloured 254,0,0 would fail this check.
    return c.r == 255 && c.g == 0 && c.b == 0;
}

// An offer with only the base id and score set; strength, stars and godly attribute are zeroed, so
// what the popup draws comes from the base id's table row and this score.
SmeltEquipInfo designOf(int baseId, int score)
{
    SmeltEquipInfo design;
    design.set_baseid(baseId);
    design.set_strength(0);
    design.set_starlevel(0);
    design.set_starexp(0);
    design.set_godlyattrid(0);
    design.set_score(score);
    return design;
}

// Listens to the chooser: each reported tick change is kept in order and each onUpdate counted, so
// a test can tell a change that was reported from one that was swallowed, and one close report
// from two.
struct ChooserRecorder : CEquipmentnone_Callback {
    void onChooseById(long long id, bool chosen) override { changes.emplace_back(id, chosen); }
    void onUpdate() override { ++updates; }
    std::vector<std::pair<long long, bool>> changes;
    int updates = 0;
};

// Shared by all three fixtures: login with the forging script, the toast and overlay helpers, the
// reach check and access to the requests the fake server received.
class ForgeSession : public clienttest::GameSessionTest {
protected:
    // Logged in with the forging script's bag, chips and answers.
    void enter()
    {
        std::string error;
        // PROJECT_SOURCE_DIR anchors the path so the test finds the script whatever directory it
        // runs from.
        const std::string script = readFile(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/net/forge.script");
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
        // Marks the refine guide done before login, so the popups open with no dialogue and no
        // pointer; the guide tests set their step again afterwards.
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, CRookieGuide::kRefineGuideDone);
        enterGame(server);
        // 24 is the script's whole bag; waiting for it means the login replies were applied before
        // the removals below, which would otherwise race them.
        ASSERT_TRUE(runUntil([] { return forgeSmeltStore()->bag_size() == 24; }, testsupport::kWaitSeconds));
        // The script's bag also serves the artifact runs: their pieces (2101 to 2111 and the
        // helmet 2201) leave, so smelting sees its own twelve.
        std::list<int64_t> artifactRun;
        // The eleven artifact pieces 2101 to 2111, then the helmet, twelve ids in all; 24 minus 12
        // leaves the 12 asserted next.
        for (int64_t id = 2101; id <= 2111; ++id) {
            artifactRun.push_back(id);
        }
        artifactRun.push_back(2201);
        // Removal by a list of ids in one call, so the store changes once rather than per piece.
        forgeSmeltStore()->removeByID(artifactRun);
        ASSERT_EQ(forgeSmeltStore()->bag_size(), 12);
    }

    std::string lastToast()
    {
        auto* toast = dynamic_cast<TSToast*>(sceneChild(SCENSE_NODE_TAG_TOAST));
        return toast != nullptr ? textOf(toast->getLabel()) : "<none>";
    }
    void dropToast()
    {
        if (CCNode* toast = sceneChild(SCENSE_NODE_TAG_TOAST)) {
            toast->removeFromParent();
        }
    }
    void waitOverlayGone()
    {
        // Requests put up the loading overlay; each round trip waits for it to go before the next
        // tap is driven.
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, testsupport::kWaitSeconds));
    }
    // With `listRows`, the controls of list rows by that name may lie below the list's edge:
    // scrolling reaches them.
    void expectAllInReach(const char* listRows = nullptr)
    {
        // The driver's reach command prints one line per control of the top page, each ending in a
        // verdict.
        const std::string out = drive("reach");
        const std::vector<std::string> lines = clienttest::linesWith(out, "reach ");
        EXPECT_GE(lines.size(), 1u) << out;
        for (const std::string& line : lines) {
            // With listRows "onChoose", a line holding "name=onChoose " and ending in "
            // off_screen" (eleven characters with the space) passes, because scrolling brings that
            // row in; off_screen lines of any other control still fail.
            const bool scrolledAway = listRows != nullptr &&
                                      line.find(std::string("name=") + listRows + " ") != std::string::npos &&
                                      line.substr(line.size() - 11) == " off_screen";
            // Every other line must end in " ok", its last three characters.
            EXPECT_TRUE(line.substr(line.size() - 3) == " ok" || scrolledAway) << line;
        }
    }
    // The body of the nth request `id` the server received.
    template <typename M>
    M sent(int id, int nth = 1)
    {
        // nth counts from 1 among frames with this id only, so sent<SmeltMakeEquip>(60031, 2) is
        // the second forge request even if other requests came between.
        fakenet::ReceivedFrame frame;
        M message;
        // Waits up to the shared limit rather than reading at once, since the request goes out
        // over loopback after the tap returns.
        EXPECT_TRUE(server.waitForFrame(id, testsupport::kWaitLimit, &frame, nth)) << id << " #" << nth;
        EXPECT_TRUE(message.ParseFromString(frame.body));
        return message;
    }
    // The floating lines on the scene, or none.
    static std::vector<TEXT_OL_INFOR> floating()
    {
        // Finds the floating-text node by its scene tag; with no node the result is an empty list,
        // so callers can check the count without a null test.
        auto* texts = dynamic_cast<CTextOverLapped*>(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
        return texts != nullptr ? texts->lines() : std::vector<TEXT_OL_INFOR>();
    }

    FakeGameServer server;
};

class Forging : public ForgeSession {
protected:
    // The forging popup as the smelting popup opens it, its offers answered.
    CBuildingEquipPopUp* openForging(void* data = nullptr)
    {
        // The data pointer is passed through unchanged; GuideSteps passes 1 to mark an opening
        // from the prize list.
        auto* popup = dynamic_cast<CBuildingEquipPopUp*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_BUILDING_EQUIP_POP_UP, data, nullptr));
        if (popup == nullptr) {
            ADD_FAILURE() << "no forging popup";
            return nullptr;
        }
        // Built hidden and shown only later, so waiting for visibility below is what tells the
        // offers have been answered.
        EXPECT_FALSE(popup->isVisible());
        EXPECT_TRUE(runUntil([&] { return popup->isVisible(); }, testsupport::kWaitSeconds));
        // After the overlay is gone a slot tap reaches the slot instead of the overlay.
        waitOverlayGone();
        return popup;
    }
    void select(CBuildingEquipPopUp* popup, int slot)
    {
        // A slot with no cell, such as one whose design the tables lack, fails here rather than
        // tapping nowhere.
        CItemView* cell = popup->slotCell(slot);
        ASSERT_NE(cell, nullptr) << slot;
        // Tapped through the touch dispatcher at the cell's centre, so touch priorities are part
        // of what is checked.
        tapAt(centreOf(cell));
        // The selection must follow the tap at once, without a frame in between.
        ASSERT_EQ(popup->getSelectedSlot(), slot);
    }
};

class Smelting : public ForgeSession {
protected:
    // The smelting popup as the home page's smelting button opens it.
    CEquipmentRefinementPopUp* openSmelting()
    {
        // buttonGroupRow#5 is the home page's smelting button; the half-second wait lets the push
        // and its first frames run.
        const std::string out = drive("tap CMainFrame.buttonGroupRow#5; wait 0.5");
        // The popup found in the scene, not one built here, so the button's own opening path is
        // under test.
        auto* popup = inScene<CEquipmentRefinementPopUp>();
        EXPECT_NE(popup, nullptr) << out;
        return popup;
    }
    static std::vector<long long> slotIds(CEquipmentRefinementPopUp* popup)
    {
        std::vector<long long> ids;
        for (int slot = 1; slot <= 6; ++slot) {
            CItemView* cell = popup->slotCell(slot);
            // An empty slot reads as 0, so the result always has six entries and a gap shows where
            // it is.
            ids.push_back(cell != nullptr ? cell->getId() : 0);
        }
        return ids;
    }
};

// Only a separate name, so the chooser's tests group apart; it adds nothing to Smelting.
class SmeltChooser : public Smelting {};

} // namespace

// ---- forging ----

TEST_F(Forging, ShortageAndSuitBox)
{
    enter();
    // Level 30, so the suit designs' level gate plays no part and only the chip counts decide.
    setLevel(30);
    struct Case {
        const char* what;
        // The suit weapon at slot 2 and the suit armour at slot 3 show higher, suit and super
        // lines; the purple and orange show common and higher.
        int slot; // of the script's offers: 60, 61, 62, 63
        int common, higher, suit, super;
        const char* lines[3];
        bool red[3];
        const char* toast; // "" forges
    };
    // A line is red when owned falls below needed: 10 needed with 10 owned stays white, 9 owned
    // turns red. An empty toast means the tap forges.
    const Case cases[] = {
        {"purple: equal is not short",
         0,
         10,
         0,
         0,
         0,
         {"打造所需普通碎片10(当前拥有10)", "", ""},
         {false, false, false},
         ""},
        {"purple: one short",
         0,
         9,
         50,
         50,
         50,
         {"打造所需普通碎片10(当前拥有9)", "", ""},
         {true, false, false},
         "打造装备所需普通碎片不足"},
        {"orange: both short",
         1,
         12,
         8,
         6,
         3,
         {"打造所需普通碎片20(当前拥有12)", "打造所需要高级碎片10(当前拥有8)", ""},
         {true, true, false},
         "打造装备所需普通碎片及高级碎片均不足"},
        {"orange: common short",
         1,
         19,
         10,
         0,
         0,
         {"打造所需普通碎片20(当前拥有19)", "打造所需要高级碎片10(当前拥有10)", ""},
         {true, false, false},
         "打造装备所需普通碎片不足"},
        {"orange: higher short",
         1,
         20,
         9,
         0,
         0,
         {"打造所需普通碎片20(当前拥有20)", "打造所需要高级碎片10(当前拥有9)", ""},
         {false, true, false},
         "打造装备所高级碎片不足"},
        {"suit weapon: all three",
         2,
         3,
         4,
         4,
         1,
         {"打造所需高级碎片5(当前拥有4)", "打造所需套装碎片5(当前拥有4)", "打造所需至尊碎片2(当前拥有1)"},
         {true, true, true},
         "打造装备所需高级碎片、套装碎片以及至尊碎片均不足"},
        {"suit weapon: higher and suit",
         2,
         3,
         4,
         4,
         2,
         {"打造所需高级碎片5(当前拥有4)", "打造所需套装碎片5(当前拥有4)", "打造所需至尊碎片2(当前拥有2)"},
         {true, true, false},
         "打造装备所需高级碎片及套装碎片均不足"},
        {"suit weapon: higher and super",
         2,
         3,
         4,
         5,
         1,
         {"打造所需高级碎片5(当前拥有4)", "打造所需套装碎片5(当前拥有5)", "打造所需至尊碎片2(当前拥有1)"},
         {true, false, true},
         "打造装备所需高级碎片及至尊碎片均不足"},
        {"suit weapon: suit and super",
         2,
         3,
         5,
         4,
         1,
         {"打造所需高级碎片5(当前拥有5)", "打造所需套装碎片5(当前拥有4)", "打造所需至尊碎片2(当前拥有1)"},
         {false, true, true},
         "打造装备所需套装碎片及至尊碎片均不足"},
        {"suit weapon: higher",
         2,
         3,
         4,
         5,
         2,
         {"打造所需高级碎片5(当前拥有4)", "打造所需套装碎片5(当前拥有5)", "打造所需至尊碎片2(当前拥有2)"},
         {true, false, false},
         "打造装备所需高级不足"},
        {"suit weapon: suit",
         2,
         3,
         5,
         4,
         2,
         {"打造所需高级碎片5(当前拥有5)", "打造所需套装碎片5(当前拥有4)", "打造所需至尊碎片2(当前拥有2)"},
         {false, true, false},
         "打造装备所需套装碎片不足"},
        {"suit weapon: super",
         2,
         3,
         5,
         5,
         1,
         {"打造所需高级碎片5(当前拥有5)", "打造所需套装碎片5(当前拥有5)", "打造所需至尊碎片2(当前拥有1)"},
         {false, false, true},
         "打造装备所需至尊碎片不足"},
        // Common chips show on no line of a suit weapon, yet it needs them.
        {"suit weapon: common only",
         2,
         2,
         5,
         5,
         2,
         {"打造所需高级碎片5(当前拥有5)", "打造所需套装碎片5(当前拥有5)", "打造所需至尊碎片2(当前拥有2)"},
         {false, false, false},
         "打造装备所需普通碎片不足"},
        {"suit armour: both",
         3,
         0,
         4,
         3,
         0,
         {"打造所需高级碎片5(当前拥有4)", "打造所需套装碎片4(当前拥有3)", ""},
         {true, true, false},
         "打造装备所高级碎片及套装碎片均不足"},
        {"suit armour: higher",
         3,
         0,
         4,
         4,
         0,
         {"打造所需高级碎片5(当前拥有4)", "打造所需套装碎片4(当前拥有4)", ""},
         {true, false, false},
         "打造装备所需高级碎片不足"},
        {"suit armour: suit",
         3,
         0,
         5,
         3,
         0,
         {"打造所需高级碎片5(当前拥有5)", "打造所需套装碎片4(当前拥有3)", ""},
         {false, true, false},
         "打造装备所需套装碎片不足"},
    };
    // One popup for all cases: each case changes only chips and selection, so state left from the
    // case before is part of what is checked.
    auto* popup = openForging();
    ASSERT_NE(popup, nullptr);
    int forges = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Chips set and the old toast dropped before selecting, so the lines and toast read belong
        // to this case.
        ownChips(c.common, c.higher, c.suit, c.super);
        dropToast();
        select(popup, c.slot);
        for (int line = 0; line < 3; ++line) {
            // Condition labels are numbered 1 to 3; an unused third line must be empty, not left
            // over from a suit design.
            EXPECT_EQ(textOf(popup->conditionLabel(line + 1)), c.lines[line]) << line;
            EXPECT_EQ(isRed(popup->conditionLabel(line + 1)), c.red[line]) << line;
        }
        // onBuikld is the forge button's handler name as the driver addresses it.
        drive("tap CBuildingEquipPopUp.onBuikld; wait 0.1");
        EXPECT_EQ(lastToast(), *c.toast != '\0' ? c.toast : "<none>");
        // No case here opens the confirm box: the shortage check comes first, so even the suit
        // weapon with all three shown kinds enough toasts for common chips instead of asking.
        EXPECT_EQ(inScene<CMessageBox>(), nullptr);
        if (*c.toast == '\0') {
            // Only the purple armour case forges, so forges counts the forge requests so far and
            // this one is the forges-th.
            ++forges;
            EXPECT_EQ(sent<SmeltMakeEquip>(60031, forges).baseid(), kPurpleArmour);
            waitOverlayGone();
            // The forged slot now offers the reply's design: put the offers back.
            server.push(60030, [] {
                SmeltReflushRet again;
                for (int id : {kPurpleArmour, kOrangeHelmet, kSuitWeapon, kSuitArmour}) {
                    *again.add_smeltequipinfo() = designOf(id, 100);
                }
                again.set_times(1);
                return again;
            }());
            // Waits on the selection rather than a fixed time: the pushed refresh arrives
            // asynchronously and reselects slot 0, the purple armour, for the next case.
            ASSERT_TRUE(runUntil([&] { return popup->getSelectedDesign().baseid() == kPurpleArmour; },
                                 testsupport::kWaitSeconds));
        }
    }
    // Exactly the forges counted by the loop reached the server; every shortage toast sent
    // nothing.
    EXPECT_EQ(clienttest::GameSessionTest::framesOf(server, 60031), forges);

    // The suit design with enough chips asks first: Cancel sends nothing, OK sends its base id.
    ownChips(12, 8, 6, 3);
    select(popup, 2);
    drive("tap CBuildingEquipPopUp.onBuikld; wait 0.1");
    auto* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "打造该装备需要消耗套装碎片，确认打造该装备吗？");
    // Flags 3, the same value every confirm box in these tests carries.
    EXPECT_EQ(box->getFlags(), 3);
    EXPECT_EQ(box->getContentLabel()->getHorizontalAlignment(), kCCTextAlignmentCenter);
    // The box carries the forging popup's own dialog id, which ties its answer to this popup.
    EXPECT_EQ(box->getBoxDialogId(), popup->getForgeDialogId());
    drive("tap box:cancel; wait 0.2");
    // Cancel closed the box with no request: the count is still the loop's.
    EXPECT_EQ(framesOf(server, 60031), forges);
    // A fresh tap opens a new box, since the cancelled one is gone, and ok answers it.
    drive("tap CBuildingEquipPopUp.onBuikld; wait 0.1; tap box:ok");
    EXPECT_EQ(sent<SmeltMakeEquip>(60031, forges + 1).baseid(), kSuitWeapon);
    // The reply: the slot offers the reply's design, the piece is stored, the line floats.
    ASSERT_TRUE(
        runUntil([&] { return popup->getSelectedDesign().baseid() == kOrangeHelmet; }, testsupport::kWaitSeconds));
    // The selection stays on slot 2 after the reply; only its design changes.
    EXPECT_EQ(popup->getSelectedSlot(), 2);
    EXPECT_EQ(popup->getSelectedDesign().baseid(), kOrangeHelmet);
    EXPECT_EQ(popup->getOffers().at(2).baseid(), kOrangeHelmet);
    ASSERT_NE(popup->slotCell(2), nullptr);
    // The slot's name label shows the design's level, Lv.40, not its name.
    EXPECT_EQ(textOf(popup->slotCell(2)->getNameLabel()), "Lv.40");
    const std::vector<TEXT_OL_INFOR> lines = floating();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "成功打造 Lv.40 龙鳞战刃");
    // The floating line takes the colour of quality 5, the forged piece's quality.
    const ccColor3B orange = GetEquipmentColor(5);
    EXPECT_EQ(std::make_tuple(lines[0].colour.r, lines[0].colour.g, lines[0].colour.b),
              std::make_tuple(orange.r, orange.g, orange.b));
    // 4001 is the id the script's reply gives the forged piece; it is in the store with the suit
    // weapon's base id.
    EXPECT_EQ(forgeSmeltStore()->getByID(4001)->baseid(), kSuitWeapon);
}

TEST_F(Forging, OffersTextAndRefreshBoxes)
{
    enter();
    // Level 29, one below the super refresh gate checked further down.
    setLevel(29);
    ownChips(12, 8, 6, 3);
    auto* popup = openForging();
    ASSERT_NE(popup, nullptr);
    // The first show request asks with version 0.
    EXPECT_EQ(sent<SmeltMakeEquipShow>(60027).version(), 0);
    // The times label shows the free refreshes left, one at opening.
    EXPECT_EQ(textOf(popup->getTimesLabel()), "1");
    EXPECT_EQ(popup->getOffers().size(), 4u);
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_NE(popup->slotCell(slot), nullptr) << slot;
        // Each slot cell's user data holds its slot index as an integer in the pointer.
        EXPECT_EQ(reinterpret_cast<intptr_t>(popup->slotCell(slot)->getUserData()), slot);
        EXPECT_EQ(popup->slotCell(slot)->getBorder()->getTouchPriority(), CBuildingEquipPopUp::kButtonPriority);
    }
    // handlerOf gives the popup's touch priority and whether it swallows touches.
    EXPECT_EQ(handlerOf(popup), std::make_pair(CBuildingEquipPopUp::kTouchPriority, true));
    EXPECT_EQ(popup->getBuildButton()->getTouchPriority(), CBuildingEquipPopUp::kButtonPriority);

    // The suit weapon: title, score, type and the markup with its suit rows.
    select(popup, 2);
    // The title panel keeps the name at tag 1 and the score at tag 2.
    CCNode* title = popup->getChildByTag(CBuildingEquipPopUp::kTitlePanelTag);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(title->getChildByTag(1))), "Lv40 龙鳞战刃");
    EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(title->getChildByTag(2))), "装备评分 610");
    EXPECT_EQ(textOf(popup->getTypeLabel()), CDataCenter::getInstance()->getChineseCenter()->equipType(5));
    ASSERT_NE(popup->designCell(), nullptr);
    EXPECT_EQ(textOf(popup->designCell()->getNameLabel()), "Lv.40");
    // Every markup row opens with this prefix; only the colour and text differ per row.
    const std::string row = "<tr><td align=\"left\" height=\"35\" width=\"100%\"><font face=\"Font_22\" color=\"";
    std::string suitRows;
    EquipAttrView suits;
    // The suit rows come from the same view the popup uses, with -1 and true as passed here, so
    // the expected markup holds them verbatim.
    suits.suitAttrView(kSuitWeapon, -1, suitRows, true);
    EXPECT_FALSE(suitRows.empty());
    // One table: the base attack row in white, one added attribute row in #ff7f00, then the suit
    // rows.
    const std::string expected = "<table width=\"100%\">" + row + "#FFFFFF\">攻击力: 120 - 180</font></td></tr>" + row +
                                 "#ff7f00\">" + CDataCenter::getInstance()->getChineseCenter()->equipAttribute(2) +
                                 " +30</font></td></tr>" + suitRows + "</table>";
    // designMarkup is static, so the markup is checked from the design and its table row alone,
    // apart from any drawing.
    EXPECT_EQ(
        CBuildingEquipPopUp::designMarkup(
            popup->getSelectedDesign(), *CResourceControl::getInstance()->getResEquipment()->getEquitment(kSuitWeapon)),
        expected);
    CCScrollView* view = popup->getScrollView();
    ASSERT_NE(view, nullptr);
    CCNode* holder = view->getContainer()->getChildByTag(1);
    ASSERT_NE(holder, nullptr);
    auto* label = dynamic_cast<CCHTMLLabel*>(holder->getChildren()->objectAtIndex(0));
    ASSERT_NE(label, nullptr);
    // The holder is 84 points taller than its label.
    EXPECT_FLOAT_EQ(holder->getContentSize().height, label->getContentSize().height + 84.0f);
    const float reference = popup->getChildByTag(11)->getContentSize().height;
    // The list opens with the holder placed against 45% of node 11's height: with reference 400
    // and holder 500 the offset is 180 - 500 = -320.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0.45f * reference - holder->getContentSize().height);
    const std::string dump = drive("shot forging.png; dump");
    // The dump holds the suit line with 6 owned, the count set at the start.
    EXPECT_NE(dump.find("打造所需套装碎片5(当前拥有6)"), std::string::npos) << dump;
    expectAllInReach();

    // Refresh with one free: the first text; Cancel sends nothing.
    drive("tap CBuildingEquipPopUp.onUpdataEquip; wait 0.1");
    auto* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "刷新会重置所有打造位置，确定继续吗？");
    EXPECT_EQ(box->getFlags(), 3);
    drive("tap box:cancel; wait 0.2");
    // Cancel sent no refresh request at all.
    EXPECT_EQ(framesOf(server, 60029), 0);
    // OK sends type 1; the reply selects the first slot, whatever was selected.
    drive("tap CBuildingEquipPopUp.onUpdataEquip; wait 0.1; tap box:ok");
    // The first refresh request carries type 1, the common refresh.
    EXPECT_EQ(sent<SmeltReflush>(60029, 1).reflushtype(), 1);
    // The reply sets the free count to 0; waiting on it marks the reply applied.
    ASSERT_TRUE(runUntil([&] { return popup->getFreeRefreshes() == 0; }, testsupport::kWaitSeconds));
    // The reply reselects slot 0 even though slot 2 was selected.
    EXPECT_EQ(popup->getSelectedSlot(), 0);
    EXPECT_EQ(popup->getSelectedDesign().baseid(), kPurpleArmour);
    EXPECT_EQ(textOf(popup->getTimesLabel()), "0");
    waitOverlayGone();
    // None left: the diamond text.
    drive("tap CBuildingEquipPopUp.onUpdataEquip; wait 0.1");
    // With no free refresh left the box asks for diamonds instead; it is cancelled, so no request
    // goes.
    EXPECT_EQ(textOf(inScene<CMessageBox>()->getContentLabel()),
              "今日免费刷新已经用完，刷新一次需要花费20钻石，确定继续吗？");
    drive("tap box:cancel; wait 0.1");

    // Super refresh: level 29 only toasts; 30 asks, OK sends type 2; a common one sends 1 again.
    drive("tap CBuildingEquipPopUp.onClickSuperFlush; wait 0.1");
    // At level 29 super refresh only toasts; no box opens.
    EXPECT_EQ(lastToast(), "等级达到30级，开启强化刷新");
    EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    setLevel(30);
    drive("tap CBuildingEquipPopUp.onClickSuperFlush; wait 0.1");
    // At level 30 the super refresh asks first.
    EXPECT_EQ(textOf(inScene<CMessageBox>()->getContentLabel()), "强化刷新一定会刷出套装，需要花费200钻石，是否继续？");
    drive("tap box:ok");
    // The second refresh request carries type 2, the super refresh.
    EXPECT_EQ(sent<SmeltReflush>(60029, 2).reflushtype(), 2);
    // The script's super refresh answer puts the suit weapon in slot 0.
    ASSERT_TRUE(runUntil([&] { return popup->getOffers().at(0).baseid() == kSuitWeapon; }, testsupport::kWaitSeconds));
    waitOverlayGone();
    drive("tap CBuildingEquipPopUp.onUpdataEquip; wait 0.1; tap box:ok");
    // A common refresh after a super one still sends type 1, as the third refresh request.
    EXPECT_EQ(sent<SmeltReflush>(60029, 3).reflushtype(), 1);
    waitOverlayGone();

    // Help: topic 21.
    drive("tap CBuildingEquipPopUp.onHelp; wait 0.1");
    ASSERT_NE(inScene<CHelp>(), nullptr);
    // The forging popup's help opens topic 21.
    EXPECT_EQ(inScene<CHelp>()->getTopic(), 21u);
}

TEST_F(Forging, NoOffersAndUnknownDesigns)
{
    enter();
    // Fifty of each kind, so no shortage can explain a refused forge below.
    ownChips(50, 50, 50, 50);
    auto* popup = openForging();
    ASSERT_NE(popup, nullptr);
    // A refresh without offers selects nothing and clears the slots, icon and lines.
    SmeltReflushRet none;
    none.set_times(0);
    // A refresh reply with no offers at all, pushed without a request.
    server.push(60030, none);
    ASSERT_TRUE(runUntil([&] { return popup->getOffers().empty(); }, testsupport::kWaitSeconds));
    // Nothing is selected: the selected design reads as base id 0.
    EXPECT_EQ(popup->getSelectedDesign().baseid(), 0);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(popup->slotCell(slot), nullptr) << slot;
    }
    EXPECT_EQ(popup->designCell(), nullptr);
    // The first condition line is cleared too, not left from the earlier selection.
    EXPECT_EQ(textOf(popup->conditionLabel(1)), "");
    // With nothing selected the forge tap opens no box and sends nothing.
    drive("tap CBuildingEquipPopUp.onBuikld; wait 0.2");
    EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    EXPECT_EQ(framesOf(server, 60031), 0);

    // A design the tables lack is left out of its slot and draws nothing when selected; more
    // offers than slots are kept, not shown.
    SmeltMakeEquipShowRet odd;
    // Five offers, one more than the four slots; the first, 424242, is not in the tables.
    odd.set_times(2);
    for (int id : {424242, kPurpleArmour, kSuitArmour, kOrangeHelmet, kSuitWeapon}) {
        *odd.add_smeltequipinfo() = designOf(id, 10);
    }
    // Pushed as a show reply, 60028, unlike the refresh reply above.
    server.push(60028, odd);
    // All five are kept in the offers even though only four slots exist.
    ASSERT_TRUE(runUntil([&] { return popup->getOffers().size() == 5; }, testsupport::kWaitSeconds));
    // The unknown design's slot stays empty, while the next one is drawn.
    EXPECT_EQ(popup->slotCell(0), nullptr);
    EXPECT_NE(popup->slotCell(1), nullptr);
    // The first offer is still selected although it has no cell and draws nothing.
    EXPECT_EQ(popup->getSelectedDesign().baseid(), 424242);
    EXPECT_EQ(popup->designCell(), nullptr);
    EXPECT_EQ(textOf(popup->conditionLabel(1)), "");
    drive("tap CBuildingEquipPopUp.onBuikld; wait 0.2");
    // Forging the unknown design sends nothing.
    EXPECT_EQ(framesOf(server, 60031), 0);
    select(popup, 1);
    // Selecting a known design draws its line, with the 50 owned common chips.
    EXPECT_EQ(textOf(popup->conditionLabel(1)), "打造所需普通碎片10(当前拥有50)");
}

TEST_F(Forging, GuideSteps)
{
    enter();
    ownChips(12, 8, 6, 3);
    struct Case {
        const char* what;
        // Passed as the popup's data pointer: 0 as the smelting popup opens it, 1 from the prize
        // list.
        uintptr_t data;
        bool prompt;
    };
    // Step 1008: the dialogue of 1009 unless opened from the prize list (data 1).
    for (const Case& c : {Case{"from smelting", 0, true}, Case{"from the prize list", 1, false}}) {
        SCOPED_TRACE(c.what);
        // Step 1008 set before each opening, since the opening itself may move the guide.
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, 1008);
        auto* popup = openForging(reinterpret_cast<void*>(c.data));
        ASSERT_NE(popup, nullptr);
        // The popup's guide flag follows whether the dialogue was shown.
        EXPECT_EQ(popup->getGuideFlag(), c.prompt);
        auto* prompt = inScene<CGamePrompt>();
        EXPECT_EQ(prompt != nullptr, c.prompt);
        if (prompt != nullptr) {
            EXPECT_EQ(prompt->getGuidStep(), 1009);
            // The dialogue is removed by hand so it does not hold the next case's taps.
            prompt->removeFromParent();
        }
        popup->removeFromParent();
        // One frame so the removals take effect before the next opening.
        frame();
    }
    // The dialogue's advance to 1011 (event 46) points at the forge button; forging ends the guide.
    CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, 1008);
    auto* popup = openForging();
    ASSERT_NE(popup, nullptr);
    // The dialogue's ok runs its event, advancing the guide.
    drive("tap CGamePrompt.onOk; wait 0.2");
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), 1011);
    CCNode* hand = popup->getChildByTag(CRookieGuide::kPointerTag);
    ASSERT_NE(hand, nullptr);
    // The pointer sits exactly at the forge button's position.
    EXPECT_TRUE(hand->getPosition().equals(popup->getBuildButton()->getPosition()));
    drive("tap CBuildingEquipPopUp.onBuikld; wait 0.2");
    // Forging at 1011 moves the guide to done and takes the pointer away.
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), CRookieGuide::kRefineGuideDone);
    EXPECT_EQ(popup->getChildByTag(CRookieGuide::kPointerTag), nullptr);
    ASSERT_NE(inScene<CGamePrompt>(), nullptr);
    // A closing dialogue at step 1012 follows.
    EXPECT_EQ(inScene<CGamePrompt>()->getGuidStep(), 1012);
    // The forge itself went on: the purple armour is covered.
    EXPECT_EQ(sent<SmeltMakeEquip>(60031).baseid(), kPurpleArmour);
}

// ---- smelting ----

TEST_F(Smelting, FillSmeltAndRefill)
{
    enter();
    auto* popup = openSmelting();
    ASSERT_NE(popup, nullptr);
    // The four white pieces, last first, then the two green ones; no artifact, no gemmed piece.
    const std::vector<long long> first = {3010, 3009, 3008, 3007, 3006, 3005};
    EXPECT_EQ(popup->chosenList(), first);
    EXPECT_EQ(slotIds(popup), first);
    for (long long id : {3011LL, 3012LL}) {
        // 3011 and 3012 are not even candidates, so no refill can choose them.
        EXPECT_EQ(std::count(popup->candidates().begin(), popup->candidates().end(), id), 0) << id;
    }
    // Ten candidates: the twelve less the two left out.
    EXPECT_EQ(popup->candidates().size(), 10u);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CEquipmentRefinementPopUp::kTouchPriority, true));
    EXPECT_EQ(popup->slotCell(1)->getBorder()->getTouchPriority(), CEquipmentRefinementPopUp::kButtonPriority);
    // The smelt button shares the slots' button priority, above the popup's own.
    EXPECT_EQ(popup->getRefineButton()->getTouchPriority(), CEquipmentRefinementPopUp::kButtonPriority);
    drive("shot smelting.png");
    expectAllInReach();

    // No orange piece: sent at once, in chosen order.
    drive("tap CEquipmentRefinementPopUp.onFirement");
    const SmeltEquip request = sent<SmeltEquip>(60025);
    // The ids go in the popup's chosen order, not the store's.
    EXPECT_EQ(std::vector<long long>(request.equipids().begin(), request.equipids().end()), first);
    // 3020 is the piece the reply finds; its arrival in the store marks the reply applied.
    ASSERT_TRUE(runUntil([] { return forgeSmeltStore()->getByID(3020) != nullptr; }, testsupport::kWaitSeconds));
    for (long long id : first) {
        // Each smelted piece has left the store.
        EXPECT_EQ(forgeSmeltStore()->getByID(id), nullptr) << id;
    }
    // Refilled at once from what is left: the found ring, then up to the orange blade.
    const std::vector<long long> second = {3020, 3004, 3003, 3002, 3001};
    EXPECT_EQ(popup->chosenList(), second);
    // Five chosen leave the sixth slot empty, read as 0.
    EXPECT_EQ(slotIds(popup), (std::vector<long long>{3020, 3004, 3003, 3002, 3001, 0}));
    const std::vector<TEXT_OL_INFOR> lines = floating();
    // Three floating lines; the second is the essence line, with green at 255, and the third the
    // found piece.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "获得 5点强化精华");
    EXPECT_EQ(lines[1].colour.g, 255);
    EXPECT_EQ(lines[2].text, "获得 Lv.1 布衣");
    waitOverlayGone();

    // An orange piece asks: Cancel keeps the choice, OK sends all of it.
    drive("tap CEquipmentRefinementPopUp.onFirement; wait 0.1");
    auto* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "熔炼装备中有橙色装备，是否继续？");
    EXPECT_EQ(box->getFlags(), 3);
    // The box carries the smelting popup's confirm dialog id.
    EXPECT_EQ(box->getBoxDialogId(), popup->getConfirmDialogId());
    drive("tap box:cancel; wait 0.2");
    // Cancel sent nothing: still only the first smelt.
    EXPECT_EQ(framesOf(server, 60025), 1);
    // Cancel keeps the choice exactly as it was.
    EXPECT_EQ(popup->chosenList(), second);
    drive("tap CEquipmentRefinementPopUp.onFirement; wait 0.1; tap box:ok");
    const SmeltEquip again = sent<SmeltEquip>(60025, 2);
    // Ok sends the whole choice, orange blade included, as the second smelt request.
    EXPECT_EQ(std::vector<long long>(again.equipids().begin(), again.equipids().end()), second);
}

TEST_F(Smelting, AutoChooseCountsAndCallOuts)
{
    enter();
    // Level 30, the level the high-level callout compares against.
    setLevel(30);
    // Eight white pieces and the level-41 ring in the bag.
    std::vector<EquipInfo> pieces;
    // Eight white cloths with ids 1 to 8; the last argument falls as the id rises.
    for (int i = 1; i <= 8; ++i) {
        pieces.push_back(pieceOf(i, kWhiteCloth, 0, 100 - i));
    }
    // storePieces replaces the script's bag with these eight.
    storePieces({pieces[0], pieces[1], pieces[2], pieces[3], pieces[4], pieces[5], pieces[6], pieces[7]});
    // Pushed by id with an explicit z-order and no tag, a second way in besides pushUIById.
    auto* popup = dynamic_cast<CEquipmentRefinementPopUp*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
    ASSERT_NE(popup, nullptr);
    frame();
    // Six of eight chosen at opening: 8 down to 3; pieces 1 and 2 are left.
    EXPECT_EQ(popup->chosenList(), (std::vector<long long>{8, 7, 6, 5, 4, 3}));
    // Six chosen: nothing more and no toast.
    dropToast();
    // Auto-choose with six chosen adds nothing and raises no toast.
    popup->onAutoChoose(nullptr, 0);
    EXPECT_EQ(popup->chosenList().size(), 6u);
    EXPECT_EQ(lastToast(), "<none>");
    // Four chosen (two taken off by taps): two more, the weakest not chosen.
    tapAt(centreOf(popup->slotCell(1)));
    tapAt(centreOf(popup->slotCell(2)));
    EXPECT_EQ(popup->chosenList(), (std::vector<long long>{6, 5, 4, 3}));
    EXPECT_EQ(popup->slotCell(1), nullptr);
    EXPECT_NE(popup->slotCell(3), nullptr);
    popup->onAutoChoose(nullptr, 0);
    // Auto-choose appends 8 and 7 after the four kept, not 1 and 2.
    EXPECT_EQ(popup->chosenList(), (std::vector<long long>{6, 5, 4, 3, 8, 7}));
    // Removed and a frame run so the next push starts with no smelting popup in the scene.
    popup->removeFromParent();
    frame();

    // A chosen piece more than ten levels above the player is called out in red.
    struct Case {
        int baseId;
        const char* toast;
    };
    // The ring toasts the callout; the level-40 piece, exactly ten above, does not.
    for (const Case& c : {Case{kRing41, "注意！！有高级装备！！"}, Case{kLevel40, "<none>"}}) {
        SCOPED_TRACE(c.baseId);
        // A single piece, so it is chosen by itself at opening.
        storePieces({pieceOf(1, c.baseId)});
        dropToast();
        popup = dynamic_cast<CEquipmentRefinementPopUp*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, nullptr, nullptr));
        ASSERT_NE(popup, nullptr);
        frame();
        EXPECT_EQ(popup->chosenList(), std::vector<long long>{1});
        EXPECT_EQ(lastToast(), c.toast);
        if (*c.toast != '<') {
            // The callout's label must be pure red.
            EXPECT_TRUE(isRed(dynamic_cast<TSToast*>(sceneChild(SCENSE_NODE_TAG_TOAST))->getLabel()));
        }
        popup->removeFromParent();
        frame();
    }
    // Nothing eligible: the note, the slots as they are.
    EquipInfo artifact = pieceOf(1, kArtifactNecklace);
    // A godly attribute marks the necklace an artifact, which smelting leaves out.
    artifact.set_godlyattrid(3);
    EquipInfo gemmed = pieceOf(2, kGreenBracer);
    // A gem in a socket leaves the bracer out too.
    addSockets(gemmed, {0, 5001});
    storePieces({artifact, gemmed});
    dropToast();
    popup = dynamic_cast<CEquipmentRefinementPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, nullptr, nullptr));
    ASSERT_NE(popup, nullptr);
    frame();
    // Nothing eligible: the choice stays empty and the note toasts.
    EXPECT_TRUE(popup->chosenList().empty());
    EXPECT_EQ(lastToast(), "当前背包没有符合条件的装备");
    // Smelting nothing is refused.
    drive("tap CEquipmentRefinementPopUp.onFirement; wait 0.1");
    // Smelting with nothing chosen toasts and sends no request.
    EXPECT_EQ(lastToast(), "未添加熔炼装备");
    EXPECT_EQ(framesOf(server, 60025), 0);
}

TEST_F(Smelting, PiecesGoneBeforeTheSmelt)
{
    enter();
    // Two white cloths and the orange blade, ids 1 to 3.
    storePieces({pieceOf(1, kWhiteCloth, 0, 5), pieceOf(2, kWhiteCloth, 0, 4), pieceOf(3, kOrangeBlade, 0, 9)});
    auto* popup = dynamic_cast<CEquipmentRefinementPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, nullptr, nullptr));
    ASSERT_NE(popup, nullptr);
    frame();
    // The whites first, 2 then 1, then the orange blade.
    EXPECT_EQ(popup->chosenList(), (std::vector<long long>{2, 1, 3}));
    // The orange blade left: the others go without asking.
    forgeSmeltStore()->removeByID(3);
    // The tap drops the missing blade from its slot and, with no orange piece left, sends at once
    // without a box.
    drive("tap CEquipmentRefinementPopUp.onFirement");
    EXPECT_EQ(popup->slotCell(3), nullptr);
    const SmeltEquip request = sent<SmeltEquip>(60025);
    EXPECT_EQ(std::vector<long long>(request.equipids().begin(), request.equipids().end()),
              (std::vector<long long>{2, 1}));
    waitOverlayGone();
    // The reply's found cloth refills the slots; smelted meanwhile elsewhere, it is gone too.
    EXPECT_EQ(popup->chosenList(), std::vector<long long>{3020});
    // Removing it leaves every chosen piece missing.
    forgeSmeltStore()->removeByID(3020);
    dropToast();
    drive("tap CEquipmentRefinementPopUp.onFirement; wait 0.1");
    // With every chosen piece gone the tap toasts and clears the choice instead of sending.
    EXPECT_EQ(lastToast(), "因网络问题装备已熔炼，请重新选择装备！");
    EXPECT_TRUE(popup->chosenList().empty());
    EXPECT_EQ(popup->slotCell(1), nullptr);
    // Still one smelt request: the empty choice sent nothing.
    EXPECT_EQ(framesOf(server, 60025), 1);
}

TEST_F(Smelting, ResultLines)
{
    enter();
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> chips;
        int essence;
        std::vector<std::pair<int, int>> gained; // base id, godly id
        std::vector<std::string> texts;
    };
    // Colour as r,g,b decimals, so texts and colours compare in one string.
    const auto colourText = [](const ccColor3B& c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    // 424242 is not in the tables and gives no line; the godly necklace gives a red line.
    const Case cases[] = {
        {"chips and essence", {{9001, 3}}, 5, {}, {"获得3块普通碎片 255,255,255", "获得 5点强化精华 0,255,0"}},
        {"no essence", {{9002, 2}}, 0, {}, {"获得2块高级碎片 255,0,255"}},
        {"pieces",
         {},
         0,
         {{kArtifactNecklace, 3}, {kPurpleChest, 0}, {424242, 0}},
         {"获得 Lv.35 龙鳞项链 255,0,0", "获得 Lv.20 玄铁胸甲 218,15,211"}},
        {"nothing", {}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmeltEquipRet reply;
        for (const auto& chip : c.chips) {
            EquipChipInfo* info = reply.add_chipinfo();
            info->set_type(chip.first);
            info->set_count(chip.second);
        }
        reply.set_strengthitemcount(c.essence);
        // Gained pieces take ids 501, 502 and so on.
        long long id = 500;
        for (const auto& piece : c.gained) {
            EquipInfo info = pieceOf(++id, piece.first);
            info.set_godlyattrid(piece.second);
            *reply.add_equipinfos() = info;
        }
        CTextOverLapped* texts = CTextOverLapped::create();
        // addSmeltLines answers whether it added any line.
        EXPECT_EQ(CEquipmentRefinementPopUp::addSmeltLines(texts, reply), !c.texts.empty());
        std::vector<std::string> got;
        for (const TEXT_OL_INFOR& line : texts->lines()) {
            got.push_back(line.text + " " + colourText(line.colour));
        }
        EXPECT_EQ(got, c.texts);
    }
    // A smelt that yields no line leaves no burst on the scene.
    storePieces({pieceOf(1, kWhiteCloth)});
    auto* popup = dynamic_cast<CEquipmentRefinementPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, nullptr, nullptr));
    ASSERT_NE(popup, nullptr);
    frame();
    // The script's answers are cleared so only the empty reply below answers the smelt.
    server.clearScript();
    SmeltEquipRet empty;
    empty.set_strengthitemcount(0);
    // Request 60025 is answered with 60026 holding no chips, no essence and no pieces.
    server.reply(60025, 60026, empty);
    drive("tap CEquipmentRefinementPopUp.onFirement");
    // Piece 1 leaving the store marks the reply applied.
    ASSERT_TRUE(runUntil([] { return forgeSmeltStore()->getByID(1) == nullptr; }, testsupport::kWaitSeconds));
    // A little longer, so a burst added late would still be caught.
    runFor(0.1);
    // No line means no floating-text node is added.
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED), nullptr);
}

TEST_F(Smelting, GuideSteps)
{
    enter();
    storePieces({pieceOf(1, kWhiteCloth)});
    struct Case {
        int step;
        int prompt;         // the dialogue's step, 0 for none
        bool pointsAtSmelt; // the hand at the smelt button
        bool pointsAtForge; // the hand at the forge button
        bool forgingOnEntering;
    };
    // Each step's expected dialogue, pointer target and whether the forging popup opens at once;
    // 99999 gets none of them.
    const Case cases[] = {
        {1000, 1001, false, false, false}, {1006, 0, true, false, false}, {1007, 1007, false, false, false},
        {1008, 0, false, true, false},     {1009, 0, false, false, true}, {99999, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The step set before each opening decides what the opening shows.
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, c.step);
        auto* popup = dynamic_cast<CEquipmentRefinementPopUp*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, nullptr, nullptr));
        ASSERT_NE(popup, nullptr);
        frame();
        auto* prompt = inScene<CGamePrompt>();
        // No dialogue reads as step 0, matching the table's 0.
        EXPECT_EQ(prompt != nullptr ? prompt->getGuidStep() : 0, c.prompt);
        CCNode* hand = popup->getChildByTag(CRookieGuide::kPointerTag);
        // A pointer counts only when it sits exactly on that button.
        EXPECT_EQ(hand != nullptr && hand->getPosition().equals(popup->getRefineButton()->getPosition()),
                  c.pointsAtSmelt);
        EXPECT_EQ(hand != nullptr && hand->getPosition().equals(popup->getBuildButton()->getPosition()),
                  c.pointsAtForge);
        auto* forging = inScene<CBuildingEquipPopUp>();
        // At 1009 the smelting popup opens the forging popup as it enters.
        EXPECT_EQ(forging != nullptr, c.forgingOnEntering);
        // Each node the case left is removed, dialogue first, so the next case starts with a bare
        // scene.
        for (CCNode* node :
             {static_cast<CCNode*>(prompt), static_cast<CCNode*>(forging), static_cast<CCNode*>(popup)}) {
            if (node != nullptr) {
                node->removeFromParent();
            }
        }
        // Removals and any pending timers settle before the next step.
        runFor(0.2);
    }
    // At 1006 the smelt moves the guide to 1007 and its dialogue; at 1008 the forge button opens
    // the forging popup; the dialogue's events point the hand.
    CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, 1006);
    auto* popup = dynamic_cast<CEquipmentRefinementPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, nullptr, nullptr));
    ASSERT_NE(popup, nullptr);
    frame();
    // The smelt handler called directly: at 1006 it moves the guide to 1007.
    popup->onFirement(nullptr, 0);
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), 1007);
    // The smelt takes the pointer away and shows the 1007 dialogue.
    EXPECT_EQ(popup->getChildByTag(CRookieGuide::kPointerTag), nullptr);
    ASSERT_NE(inScene<CGamePrompt>(), nullptr);
    EXPECT_EQ(inScene<CGamePrompt>()->getGuidStep(), 1007);
    inScene<CGamePrompt>()->removeFromParent();
    // The 1008 notification alone puts the pointer on the forge button.
    CNotificationCenter::getInstance()->notify(NOTIFY_REFINE_GUIDE_1008, nullptr);
    ASSERT_NE(popup->getChildByTag(CRookieGuide::kPointerTag), nullptr);
    EXPECT_TRUE(
        popup->getChildByTag(CRookieGuide::kPointerTag)->getPosition().equals(popup->getBuildButton()->getPosition()));
    CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, 1008);
    // At 1008 the forge button opens the forging popup and takes the pointer away.
    popup->onGetEquiment(nullptr, 0);
    EXPECT_EQ(popup->getChildByTag(CRookieGuide::kPointerTag), nullptr);
    ASSERT_NE(inScene<CBuildingEquipPopUp>(), nullptr);
    // Help: topic 11.
    popup->onClickHelp(nullptr, 0);
    ASSERT_NE(inScene<CHelp>(), nullptr);
    // The smelting popup's help opens topic 11.
    EXPECT_EQ(inScene<CHelp>()->getTopic(), 11u);
}

// A player who never smelted: the furnace opens on the guide's dialogue, which holds every tap
// until it is answered; then the guide leads by taps through a smelt and a forge to its end.
TEST_F(Smelting, FirstVisitFollowsTheGuide)
{
    enter();
    // Start step: the guide's opening dialogue is due.
    CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, CRookieGuide::kRefineGuideStart);
    auto* popup = openSmelting();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(inScene<CGamePrompt>(), nullptr);
    // The dialogue opens at 1001.
    EXPECT_EQ(inScene<CGamePrompt>()->getGuidStep(), 1001);
    // The slots fill as usual behind the dialogue.
    EXPECT_EQ(slotIds(popup), (std::vector<long long>{3010, 3009, 3008, 3007, 3006, 3005}));
    drive("tap CEquipmentRefinementPopUp.onFirement; wait 0.2");
    // The dialogue holds the smelt tap: no request.
    EXPECT_EQ(framesOf(server, 60025), 0);

    // The fixture the command-line runs use to answer it.
    std::string answers = readFile(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/client/furnace-guide.cmds");
    // Trailing newlines stripped; an empty file gives npos + 1, which is 0, so erase leaves it
    // empty.
    answers.erase(answers.find_last_not_of("\n") + 1);
    drive(answers);
    EXPECT_EQ(inScene<CGamePrompt>(), nullptr);
    // Answering the dialogues brings the guide to 1006, with the pointer shown.
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), 1006);
    ASSERT_NE(popup->getChildByTag(CRookieGuide::kPointerTag), nullptr);

    drive("tap CEquipmentRefinementPopUp.onFirement; wait 0.5");
    const SmeltEquip request = sent<SmeltEquip>(60025);
    // All six chosen pieces go in the guided smelt.
    EXPECT_EQ(request.equipids_size(), 6);
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), 1007);
    ASSERT_NE(inScene<CGamePrompt>(), nullptr);
    drive("tap CGamePrompt.onOk; wait 0.5");
    // The dialogue's ok moves the guide to 1008.
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), 1008);
    waitOverlayGone();

    drive("tap CEquipmentRefinementPopUp.onGetEquiment; wait 0.5");
    auto* forging = inScene<CBuildingEquipPopUp>();
    ASSERT_NE(forging, nullptr);
    ASSERT_NE(inScene<CGamePrompt>(), nullptr);
    // The forging popup opens with the 1009 dialogue over it.
    EXPECT_EQ(inScene<CGamePrompt>()->getGuidStep(), 1009);
    ASSERT_TRUE(runUntil([&] { return forging->isVisible(); }, testsupport::kWaitSeconds));
    waitOverlayGone();
    drive("tap CGamePrompt.onOk; wait 0.5");
    // Its ok moves the guide to 1011.
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), 1011);
    drive("tap CBuildingEquipPopUp.onBuikld; wait 0.5");
    // The guided forge sends the purple armour.
    EXPECT_EQ(sent<SmeltMakeEquip>(60031).baseid(), kPurpleArmour);
    drive("tap CGamePrompt.onOk; wait 0.5");
    EXPECT_EQ(inScene<CGamePrompt>(), nullptr);
    // The last dialogue's ok closes it, ending the guide.
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), CRookieGuide::kRefineGuideDone);
}

// ---- the chooser ----

TEST_F(SmeltChooser, TicksBoxesAndClosing)
{
    enter();
    std::vector<EquipInfo> pieces;
    for (int i = 1; i <= 8; ++i) {
        pieces.push_back(pieceOf(i, kWhiteCloth, 0, 100 - i));
    }
    storePieces({pieces[0], pieces[1], pieces[2], pieces[3], pieces[4], pieces[5], pieces[6], pieces[7]});
    // Four pieces chosen beforehand, each keyed to itself.
    std::map<long long, long long> chosen = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    ChooserRecorder recorder;
    // The chosen map is passed as the chooser's data.
    auto* chooser = dynamic_cast<CEquipmentnone*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENTNONE, &chosen, nullptr));
    ASSERT_NE(chooser, nullptr);
    chooser->setCallback(&recorder);
    std::vector<int64_t> ids = {1, 2, 3, 4, 5, 6, 7, 8};
    // Eight candidates; the chooser is shown them after it is built.
    chooser->setEquipList(ids);
    frame();
    // With candidates the empty-list hint stays hidden.
    EXPECT_FALSE(chooser->getHint()->isVisible());
    EXPECT_EQ(handlerOf(chooser), std::make_pair(CEquipmentnone::kTouchPriority, true));
    // The table has its own priority, apart from the chooser's.
    EXPECT_EQ(chooser->getTable()->getTouchPriority(), CEquipmentnone::kListPriority);
    CCTableView* table = chooser->getTable();
    ASSERT_NE(table, nullptr);
    // Searches only rows on screen; a row scrolled out reads as null.
    const auto rowOf = [&](long long id) -> CEquipmentSelectContent* {
        for (unsigned int i = 0; i < 8; ++i) {
            CEquipmentSelectContent* row = chooser->rowAt(i);
            if (row != nullptr && row->getEquipId() == id) {
                return row;
            }
        }
        return nullptr;
    };
    // Every row on screen: chosen ones ticked; the others' boxes shown unless six are chosen.
    // Answers how many rows of unchosen pieces were on screen.
    const auto checkBoxes = [&](const char* when) {
        SCOPED_TRACE(when);
        // Six is the cap: at six chosen, the unchosen boxes go.
        const bool full = chooser->chosen().size() >= 6;
        int others = 0;
        for (unsigned int i = 0; i < 8; ++i) {
            CEquipmentSelectContent* row = chooser->rowAt(i);
            if (row == nullptr) {
                continue;
            }
            const bool mine = chooser->chosen().count(row->getEquipId()) != 0;
            // A box shows when its piece is chosen, or while fewer than six are.
            EXPECT_EQ(row->getChooseFrame()->isVisible(), mine || !full) << row->getEquipId();
            EXPECT_EQ(row->isTicked(), mine) << row->getEquipId();
            others += mine ? 0 : 1;
        }
        return others;
    };
    // Bottom-up: the list opens on its top, the last candidates; a lower index sits lower.
    ASSERT_NE(chooser->rowAt(6), nullptr);
    ASSERT_NE(chooser->rowAt(7), nullptr);
    // Row 6 sits below row 7: lower indices lie lower.
    EXPECT_LT(chooser->rowAt(6)->getParent()->getPositionY(), chooser->rowAt(7)->getParent()->getPositionY());
    // Rows are drawn at 0.95 scale.
    EXPECT_FLOAT_EQ(chooser->rowAt(7)->getScale(), 0.95f);
    // Each row tells what smelting its piece yields.
    EXPECT_EQ(textOf(chooser->rowAt(7)->getRefineLabel()), "可提供 1 普通碎片");
    // With four chosen, three unchosen rows are on screen.
    EXPECT_EQ(checkBoxes("opened with four"), 3);
    drive("shot chooser.png");
    // onChoose rows may lie below the list's edge.
    expectAllInReach("onChoose");

    // Two ticks by taps: six chosen, the other boxes go, on screen and scrolled into view.
    tapAt(centreOf(rowOf(7)->getChooseFrame()));
    tapAt(centreOf(rowOf(8)->getChooseFrame()));
    // Each tick is reported in tap order.
    EXPECT_EQ(recorder.changes, (std::vector<std::pair<long long, bool>>{{7, true}, {8, true}}));
    EXPECT_EQ(chooser->chosen().size(), 6u);
    // Six chosen: the one unchosen row on screen loses its box.
    EXPECT_EQ(checkBoxes("six on screen"), 1);
    // A seventh tick reaching the chooser is ignored and not reported.
    chooser->onChooseById(6, true);
    EXPECT_EQ(chooser->chosen().size(), 6u);
    EXPECT_EQ(recorder.changes.size(), 2u);
    // Midway between the offsets, bringing the middle rows into view.
    table->setContentOffset((table->maxContainerOffset() + table->minContainerOffset()) * 0.5f);
    frame();
    EXPECT_NE(chooser->rowAt(4), nullptr);
    // Rows scrolled in also follow the cap.
    EXPECT_GE(checkBoxes("six, the middle rows"), 1);
    // Back to where rows 7 and 8 are on screen, so rowOf finds row 8 for the untick.
    table->setContentOffset(table->minContainerOffset());
    frame();
    // One untick: the boxes come back.
    tapAt(centreOf(rowOf(8)->getChooseFrame()));
    // The untick is reported as false.
    EXPECT_EQ(recorder.changes.back(), std::make_pair(8LL, false));
    // Five chosen: the two unchosen rows on screen get their boxes back.
    EXPECT_EQ(checkBoxes("five"), 2);
    // Ticks never report an update; only closing does.
    EXPECT_EQ(recorder.updates, 0);

    // Closing tells the opener once.
    drive("tap CEquipmentnone.onClose; wait 0.1");
    // The opener hears once, on closing.
    EXPECT_EQ(recorder.updates, 1);
    EXPECT_EQ(inScene<CEquipmentnone>(), nullptr);
}

TEST_F(SmeltChooser, NothingToOfferClosesOnTheFirstTouch)
{
    enter();
    std::map<long long, long long> chosen;
    ChooserRecorder recorder;
    auto* chooser = dynamic_cast<CEquipmentnone*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENTNONE, &chosen, nullptr));
    ASSERT_NE(chooser, nullptr);
    chooser->setCallback(&recorder);
    // No candidates at all.
    chooser->setEquipList({});
    frame();
    EXPECT_TRUE(chooser->isEmptyList());
    // The empty-list hint shows.
    EXPECT_TRUE(chooser->getHint()->isVisible());
    // A touch inside the panel closes it too; a close already under way tells the opener nothing
    // more.
    chooser->retain();
    // A tap inside the panel closes it.
    tapAt(CCPoint(320, 480));
    EXPECT_EQ(recorder.updates, 1);
    EXPECT_EQ(inScene<CEquipmentnone>(), nullptr);
    // A second close finds the first one done and reports nothing.
    chooser->onClose(nullptr, 0);
    EXPECT_EQ(recorder.updates, 1);
    chooser->release();
}

TEST_F(SmeltChooser, FromTheSmeltingPopup)
{
    enter();
    auto* popup = openSmelting();
    ASSERT_NE(popup, nullptr);
    drive("tap CEquipmentRefinementPopUp.onChoose; wait 0.2");
    auto* chooser = inScene<CEquipmentnone>();
    ASSERT_NE(chooser, nullptr);
    // The chooser opens with the popup's six chosen.
    EXPECT_EQ(chooser->chosen().size(), 6u);
    // Untick a chosen piece in the list: the popup's choice follows, its slots at closing.
    CEquipmentSelectContent* row = nullptr;
    // Searches ten rows, the popup's ten candidates.
    for (unsigned int i = 0; i < 10 && row == nullptr; ++i) {
        CEquipmentSelectContent* each = chooser->rowAt(i);
        if (each != nullptr && each->getEquipId() == 3010) {
            row = each;
        }
    }
    ASSERT_NE(row, nullptr);
    tapAt(centreOf(row->getChooseFrame()));
    // The popup's choice follows the untick at once.
    EXPECT_EQ(popup->chosenList(), (std::vector<long long>{3009, 3008, 3007, 3006, 3005}));
    // The slot is redrawn only at closing: it still shows 3010.
    EXPECT_EQ(popup->slotCell(1)->getId(), 3010);
    drive("tap CEquipmentnone.onClose; wait 0.1");
    // Closing redraws the slots from the choice, leaving slot 6 empty.
    EXPECT_EQ(popup->slotCell(1)->getId(), 3009);
    EXPECT_EQ(popup->slotCell(6), nullptr);
}
