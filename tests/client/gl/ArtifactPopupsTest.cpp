// The artifact chooser, the devour and inheritance popups and the detail popup's slots for them,
// logged in to the in-process fake game server: choices scripted through the rows' own ticks,
// costs and gates read from the labels, the requests as sent over loopback TCP, the replies
// applied to the equipment store, the callbacks up to the detail popup and the equipment page,
// taps through the real touch dispatcher.
#include "DriverLines.h"
#include "DriverScene.h"
#include "EquipmentFixtures.h"
#include "ForgeSession.h"

#include "Equipment/CEquipmentAritfactPopUp.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentGobbleUpPopUp.h"
#include "Equipment/CEquipmentInheritPopUp.h"
#include "Equipment/CEquipmentPage.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"

#include "Equip.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "RichControls/CCHTMLLabel.h"
#include "misc_nodes/CCProgressTimer.h"

#include <algorithm>
#include <set>

using namespace engine;
using namespace engine::extension;
using clienttest::addSockets;
using clienttest::pieceOf;
using clienttest::servedPieces;
using clienttest::setCoins;
using clienttest::storePieces;
using fakenet::FakeGameServer;

namespace {

// Status values handed to pieceOf: artifactBag marks only the main piece kWorn and every bag piece
// kBag.
constexpr int kBag = 0;
constexpr int kWorn = 1;
constexpr int kArtifact30 = 1;  // orange, part 1, level 30
constexpr int kArtifact30b = 2; // orange, part 1, level 30
constexpr int kHelmet40 = 54;   // orange, part 1, level 40
constexpr int kHelmet20 = 55;   // orange, part 1, level 20
constexpr int kWeapon40 = 50;   // orange, part 5, level 40
constexpr int kStrength = 4;    // the godly attribute of the sample table's fifteen levels
// Equip id of the main artifact that every fixture builds and every popup here is opened on;
// sentTargets also expects it as the devour request's own equipid.
constexpr long long kMain = 1;

// The equipment store that the tests seed, that the popups read when they build their lists and
// labels, and that the server replies update.
EquipData* store()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

// Builds a piece through pieceOf and then gives it the kStrength godly attribute, a star level and
// star experience. Having a non-zero attribute is what the popups test for: SwapHidesButtons
// expects a piece left with attribute 0 to lose its devour and inheritance buttons.
EquipInfo artifact(long long id, int baseId, int star, int exp, int score = 0, int status = kBag)
{
    EquipInfo piece = pieceOf(id, baseId, status, score);
    piece.set_godlyattrid(kStrength);
    piece.set_starlevel(star);
    piece.set_starexp(exp);
    return piece;
}

// The main artifact (worn) and `count` bag artifacts 101, 102 ... in that bag order (scores
// falling), the one of id `gemmed` with a gem.
std::vector<EquipInfo> artifactBag(int count, long long gemmed = 0)
{
    // The main piece is star 3 with 150 experience, score 2000, worn. Bag piece i gets id 101+i,
    // star 1, no experience and score 1000-i, so count 3 gives ids 101, 102, 103 with scores 1000,
    // 999, 998.
    std::vector<EquipInfo> pieces{artifact(kMain, kArtifact30, 3, 150, 2000, kWorn)};
    for (int i = 0; i < count; ++i) {
        EquipInfo piece = artifact(101 + i, kArtifact30b, 1, 0, 1000 - i);
        // Bag ids start at 101, so the default `gemmed` of 0 gives a socket to none of them.
        if (piece.equipid() == gemmed) {
            addSockets(piece, {5001});
        }
        pieces.push_back(piece);
    }
    return pieces;
}

void storeAll(const std::vector<EquipInfo>& pieces)
{
    // Copies the pieces into a protobuf repeated field because the store's copyFrom takes the
    // whole list in that form in a single call.
    google::protobuf::RepeatedPtrField<EquipInfo> all;
    for (const EquipInfo& piece : pieces) {
        *all.Add() = piece;
    }
    store()->copyFrom(all);
}

std::string joined(const std::vector<long long>& ids)
{
    // No separator goes before the first id, so {103, 101} gives "103,101" and an empty vector
    // gives the empty string that the "none in the bag" case expects.
    std::string text;
    for (long long id : ids) {
        text += (text.empty() ? "" : ",") + std::to_string(id);
    }
    return text;
}

bool red(CCLabelTTF* label)
{
    // Only an exact (255, 0, 0) counts as red; any other tint, however close, reads as not red.
    const ccColor3B colour = label->getColor();
    return colour.r == 255 && colour.g == 0 && colour.b == 0;
}

// The detail popup's sheet as its markup.
std::string sheetOf(CEquipmentCameoIncrustationPopUp* detail)
{
    CCNode* sheet = detail->getScrollView()->getContainer()->getChildByTag(1);
    CCObject* child = nullptr;
    CCARRAY_FOREACH(sheet != nullptr ? sheet->getChildren() : nullptr, child)
    {
        if (auto* label = dynamic_cast<CCHTMLLabel*>(child)) {
            return label->getString();
        }
    }
    return "<none>";
}

bool glowing(CItemView* cell)
{
    // A null cell counts as not glowing, so EXPECT_FALSE(glowing(...)) also passes when the cell
    // is missing altogether. The glow is a child tagged kGlowTag under the cell's godly node.
    return cell != nullptr && cell->getGodlyNode()->getChildByTag(CItemView::kGlowTag) != nullptr;
}

// Records each tick or untick the chooser reports as (ticked, id) in `reports`, and the id the
// chooser passes to onUpdate when it closes in `closes`.
struct ChooserListener : CEquipmentAritfactPopUp_Callback {
    void onCloseLayer(bool ticked, long long id) override { reports.emplace_back(ticked, id); }
    void onUpdate(long long id) override { closes.push_back(id); }
    std::vector<std::pair<bool, long long>> reports;
    std::vector<long long> closes;
};

// Listener for both forge popups: a devour reply hands over the updated piece, and an inheritance
// hands over an (id, godly) pair.
struct ForgeListener : CEquipmentGobbleUpPopUp_Callback, CEquipmentInheritPopUp_Callback {
    void onUpdata(EquipInfo piece) override { devoured.push_back(piece); }
    void onUpdataInherit(long long id, bool godly) override { inherited.emplace_back(id, godly); }
    std::vector<EquipInfo> devoured;
    std::vector<std::pair<long long, bool>> inherited;
};

// Records each inheritance report as (godly, id), using 0 when the piece pointer is null. It
// counts every other detail-popup callback in `others`, so a test can check that a flow triggered
// none of them.
struct PageListener : CEquipmentCameoIncrustationPopUp_Callback {
    void onInhertLayer(bool godly, const EquipInfo* piece) override
    {
        inherits.emplace_back(godly, piece != nullptr ? piece->equipid() : 0);
    }
    void onStrengById(long long, int, int) override { ++others; }
    void onRefineById(long long, std::map<int, int>&) override { ++others; }
    void onGemInfo(long long, int, int) override { ++others; }
    std::vector<std::pair<bool, long long>> inherits;
    int others = 0;
};

// Shared fixture: `listener` is installed as the devour and inheritance popups' callback, and
// `choices` as the chooser's callback.
class Artifacts : public clienttest::ForgeSessionTest {
protected:
    template <typename T>
    T* open(CCB_ID id, long long equipId)
    {
        return openOver<T>(id, equipId, &listener);
    }

    // The chooser is pushed with a GODLY_LAYER that names kMain, the mode, and the earlier choice
    // map. The callback is set before setView so ticks are recorded. Only multi mode gets the
    // offered list passed in; single mode builds its own list, which is {55, 54} in
    // ScriptedTicksAsATable. frame() runs one frame so the table is laid out before any row is
    // read.
    CEquipmentAritfactPopUp* openChooser(bool multi, std::map<long long, long long> earlier,
                                         const std::vector<long long>& offered)
    {
        GODLY_LAYER layer;
        layer.equipId = kMain;
        layer.multi = multi;
        layer.chosen = earlier;
        auto* chooser = dynamic_cast<CEquipmentAritfactPopUp*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_ARITFACT_POP_UP, &layer, nullptr));
        if (chooser == nullptr) {
            ADD_FAILURE() << "no chooser";
            return nullptr;
        }
        chooser->setCallback(&choices);
        if (multi) {
            chooser->setEquipList(offered);
        }
        chooser->setView();
        frame();
        return chooser;
    }

    // The row of list index `index`, scrolled on screen.
    CEquipmentSelectContent* rowOnScreen(CEquipmentAritfactPopUp* chooser, unsigned int index)
    {
        // Without a table there is nothing to scroll; the empty-list chooser later in this file
        // has none.
        CCTableView* table = chooser->getTable();
        if (table == nullptr) {
            ADD_FAILURE() << "the artifact chooser has no list";
            return nullptr;
        }
        // Places row `index` at the view's origin. With 8 rows of height h, index 0 gives top = 8h
        // - h = 7h, so the offset is -7h; index 7 gives offset 0. Row 0 therefore sits at the top
        // of the content. The extra frame lets the table create the cell before rowAt reads it.
        const float height = static_cast<float>(chooser->getRowCount()) * CEquipmentAritfactPopUp::kRowHeight;
        const float top = height - (index + 1) * CEquipmentAritfactPopUp::kRowHeight;
        table->setContentOffset(CCPoint(0, -top), false);
        frame();
        return chooser->rowAt(index);
    }

    // A tap on the row's choose button, as the row hears it.
    void tapRow(CEquipmentAritfactPopUp* chooser, long long id)
    {
        // Maps the id to its list index through the offered order, which the rows follow. The
        // ASSERT_EQ on the row's id confirms that mapping. onChoose is called directly, bypassing
        // the touch dispatcher, and each call toggles the row, so a second tap unticks it.
        const std::vector<long long>& offered = chooser->getOffered();
        const auto at = std::find(offered.begin(), offered.end(), id);
        ASSERT_NE(at, offered.end()) << id;
        CEquipmentSelectContent* row = rowOnScreen(chooser, static_cast<unsigned int>(at - offered.begin()));
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->getEquipId(), id);
        row->onChoose(nullptr, 0);
    }

    // Every row, scrolled through: its button shown when chosen or while the choice is not
    // full, its tick when chosen.
    void expectRows(CEquipmentAritfactPopUp* chooser, const std::set<long long>& chosen, bool full)
    {
        // Every row is scrolled into view in turn, because only cells on screen exist. A row's
        // tick is checked only while its frame is visible, since a hidden frame hides its tick
        // anyway.
        for (unsigned int i = 0; i < static_cast<unsigned int>(chooser->getRowCount()); ++i) {
            CEquipmentSelectContent* row = rowOnScreen(chooser, i);
            ASSERT_NE(row, nullptr) << i;
            const bool isChosen = chosen.count(row->getEquipId()) != 0;
            CCNode* frameNode = row->getChooseFrame();
            ASSERT_NE(frameNode, nullptr);
            EXPECT_EQ(frameNode->isVisible(), isChosen || !full) << "row " << row->getEquipId();
            if (frameNode->isVisible()) {
                EXPECT_EQ(frameNode->getChildByTag(CEquipmentSelectContent::kTickTag)->isVisible(), isChosen)
                    << "row " << row->getEquipId();
            }
        }
    }

    std::vector<long long> sentTargets(int nth)
    {
        fakenet::ReceivedFrame sent;
        OPGodlyDevour request;
        EXPECT_TRUE(server.waitForFrame(60023, testsupport::kWaitLimit, &sent, nth));
        EXPECT_TRUE(request.ParseFromString(sent.body));
        EXPECT_EQ(request.equipid(), kMain);
        return std::vector<long long>(request.targetequipids().begin(), request.targetequipids().end());
    }

    ForgeListener listener;
    ChooserListener choices;
};

// Empty subclasses that only group the tests under separate names.
class ArtifactChooser : public Artifacts {};
class Devour : public Artifacts {};
class Inherit : public Artifacts {};
class DetailForging : public Artifacts {};

} // namespace

// ---- the chooser ----

TEST_F(ArtifactChooser, ScriptedTicksAsATable)
{
    // Logs in to the fake server before any popup is opened.
    enter();
    storeAll(artifactBag(8));
    const std::vector<long long> offered{101, 102, 103, 104, 105, 106, 107, 108};
    struct Tick {
        long long id;
        bool tick;
    };
    struct Case {
        const char* what;
        bool multi;
        std::map<long long, long long> earlier;
        std::vector<Tick> ticks;
        // What the listener heard, in order.
        std::vector<std::pair<bool, long long>> reports;
        // Ids the chooser's map still holds after the ticks.
        std::set<long long> chosen;
        // True when the choice has reached its maximum, so the unchosen rows must hide their
        // buttons.
        bool full;
        // Id that onUpdate hears on close. In every case it equals the lowest id still chosen, or
        // 0 when none is. Case two reports 102 even though 104 was ticked first.
        long long closeReport;
    };
    // In the first case the seventh tap, on 107, adds no report because six is the multi maximum.
    // In the second case, unticking 101 from a full choice reopens it, and the rows show their
    // buttons again.
    const Case cases[] = {
        {"six ticked hide the others; the seventh is refused",
         true,
         {},
         {{101, true}, {102, true}, {103, true}, {104, true}, {105, true}, {106, true}, {107, true}},
         {{true, 101}, {true, 102}, {true, 103}, {true, 104}, {true, 105}, {true, 106}},
         {101, 102, 103, 104, 105, 106},
         true,
         101},
        {"an untick from a full choice brings the buttons back",
         true,
         {},
         {{104, true}, {102, true}, {103, true}, {101, true}, {105, true}, {106, true}, {101, false}},
         {{true, 104}, {true, 102}, {true, 103}, {true, 101}, {true, 105}, {true, 106}, {false, 101}},
         {102, 103, 104, 105, 106},
         false,
         102},
        {"single: one tick hides the others", false, {}, {{55, true}}, {{true, 55}}, {55}, true, 55},
        {"the opener's earlier choice shows ticked", true, {{105, 105}, {103, 103}}, {}, {}, {103, 105}, false, 103},
        {"nothing chosen closes with 0",
         true,
         {},
         {{102, true}, {102, false}},
         {{true, 102}, {false, 102}},
         {},
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The single mode lists the store's part list: two part-1 helmets without an attribute.
        store()->addByID(54, pieceOf(54, kHelmet40, kBag, 10));
        store()->addByID(55, pieceOf(55, kHelmet20, kBag, 20));
        // Runs before every open, because the storeAll at the end of each iteration reseeds the
        // bag.
        store()->sreopScoreForInhertGodly(kMain, 1);
        // A fresh listener, so reports from the previous case do not carry over.
        choices = ChooserListener();
        CEquipmentAritfactPopUp* chooser = openChooser(c.multi, c.earlier, offered);
        ASSERT_NE(chooser, nullptr);
        // Multi mode allows six choices, single mode one.
        EXPECT_EQ(chooser->getMaximum(), c.multi ? 6 : 1);
        EXPECT_EQ(chooser->getOffered(), c.multi ? offered : (std::vector<long long>{55, 54}));
        for (const Tick& t : c.ticks) {
            tapRow(chooser, t.id);
        }
        EXPECT_EQ(choices.reports, c.reports);
        std::set<long long> chosen;
        // Only the map's keys, the chosen ids, are compared.
        for (const auto& entry : chooser->getChosen()) {
            chosen.insert(entry.first);
        }
        EXPECT_EQ(chosen, c.chosen);
        expectRows(chooser, c.chosen, c.full);
        // Closes through the chooser's own close button, as the driver script taps it.
        drive("tap CEquipmentAritfactPopUp.onClose; wait 0.1");
        EXPECT_EQ(choices.closes, std::vector<long long>{c.closeReport});
        EXPECT_EQ(inScene<CEquipmentAritfactPopUp>(), nullptr);
        // Reseeds the eight-piece bag for the next case.
        storeAll(artifactBag(8));
    }
}

TEST_F(ArtifactChooser, ArtifactRowListSizeTouchesAndReach)
{
    enter();
    // Three bag artifacts plus the worn main piece.
    storeAll(artifactBag(3));
    // The artifact among the offered ids (the list past it no longer reads beyond its end).
    CEquipmentAritfactPopUp* chooser = openChooser(true, {}, {101, kMain, 102, 103});
    ASSERT_NE(chooser, nullptr);
    // kMain is dropped from the offered ids: four ids go in and three rows come out.
    EXPECT_EQ(chooser->getOffered(), (std::vector<long long>{101, 102, 103}));
    EXPECT_EQ(chooser->getRowCount(), 3);
    // The main artifact gets its own row above the list, with the wear button hidden. Panel label
    // 8 shows its star 3.
    CEquipmentSelectContent* top = chooser->artifactRow();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getEquipId(), kMain);
    EXPECT_FALSE(top->getChildByTag(CEquipmentSelectContent::kWearButtonTag)->isVisible());
    EXPECT_EQ(textOf(top->panelLabel(8)), "3星神器");
    EXPECT_EQ(textOf(top->panelLabel(9)), "力量 +1.2%");
    EXPECT_TRUE(chooser->getChildByTag(CEquipmentAritfactPopUp::kUpperPanelTag)->isVisible());
    // The chooser's touch handler is registered at its own priority with the flag set; the table
    // and its single button share kButtonPriority.
    EXPECT_EQ(handlerOf(chooser), std::make_pair(CEquipmentAritfactPopUp::kTouchPriority, true));
    EXPECT_EQ(chooser->getTable()->getTouchPriority(), CEquipmentAritfactPopUp::kButtonPriority);
    EXPECT_EQ(buttonPriorities(chooser), std::vector<int>{CEquipmentAritfactPopUp::kButtonPriority});
    CCNode* holder = chooser->getChildByTag(CEquipmentAritfactPopUp::kUpperPanelTag)
                         ->getChildByTag(CEquipmentAritfactPopUp::kListHolderTag);
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->getChildByTag(CEquipmentAritfactPopUp::kHintTag)->isVisible());
    drive("shot artifact_chooser.png");
    // The list shows one whole row and the top of the next, whose tick waits for a scroll.
    const std::vector<std::string> reach = expectAllInReach(true);
    EXPECT_EQ(std::count_if(reach.begin(), reach.end(),
                            [](const std::string& line) { return line.find(" off_screen") != std::string::npos; }),
              1)
        << ::testing::PrintToString(reach);

    // A real tap on the first row's tick; outside the panel closes with one report.
    CEquipmentSelectContent* first = chooser->rowAt(0);
    ASSERT_NE(first, nullptr);
    // A real tap through the dispatcher at the first row's choose frame.
    tapAt(centreOf(first->getChooseFrame()));
    EXPECT_EQ(choices.reports, (std::vector<std::pair<bool, long long>>{{true, 101}}));
    // (5, 5) lies outside the panel, so the tap closes the chooser, and the close reports 101, the
    // only chosen id.
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(choices.closes, std::vector<long long>{101});
    EXPECT_EQ(inScene<CEquipmentAritfactPopUp>(), nullptr);

    // No candidates: the hint stays, no table; a chooser without a listener closes quietly.
    GODLY_LAYER layer;
    // No setCallback on this chooser, so its close is reported to nobody.
    layer.equipId = kMain;
    chooser = dynamic_cast<CEquipmentAritfactPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_ARITFACT_POP_UP, &layer, nullptr));
    ASSERT_NE(chooser, nullptr);
    chooser->setEquipList({});
    chooser->setView();
    frame();
    // With an empty list no table is built and the hint stays visible.
    EXPECT_EQ(chooser->getTable(), nullptr);
    holder = chooser->getChildByTag(CEquipmentAritfactPopUp::kUpperPanelTag)
                 ->getChildByTag(CEquipmentAritfactPopUp::kListHolderTag);
    EXPECT_TRUE(holder->getChildByTag(CEquipmentAritfactPopUp::kHintTag)->isVisible());
    drive("tap CEquipmentAritfactPopUp.onClose; wait 0.1");
    EXPECT_EQ(inScene<CEquipmentAritfactPopUp>(), nullptr);
}

// ---- devouring ----

TEST_F(Devour, CostsAndGatesAsATable)
{
    enter();
    struct Case {
        const char* what;
        int baseId;
        int star;
        int exp;
        long long coins;
        const char* level;
        // When the text is empty, the test expects the experience label to be hidden.
        const char* expText; // empty: hidden
        // A negative value means the popup must build no progress bar at all, rather than showing
        // an empty one.
        float percent;       // below 0: no bar
        const char* coinLine;
        bool coinRed;
        bool enabled;
        bool maxNote;
    };
    // Worked numbers: 700 of 1400 fills 50%, and 10 of 300 fills 10/3, about 3.33%. A cost of
    // 210000 against 209999 coins turns the line red and disables the button. A cost shown as "--"
    // is always red and disabled. Star 15 hides the experience and the bar and shows the max note.
    const Case cases[] = {
        {"star 14, level 30, covered", kArtifact30, 14, 700, 210000, "Lv.14", "700/1400", 50.0f,
         "金币: 210000(当前拥有210000)", false, true, false},
        {"star 14, one coin short", kArtifact30, 14, 0, 209999, "Lv.14", "0/1400", 0.0f, "金币: 210000(当前拥有209999)",
         true, false, false},
        {"star 1, level 40", kHelmet40, 1, 25, 20000, "Lv.1", "25/100", 25.0f, "金币: 20000(当前拥有20000)", false,
         true, false},
        {"star 15: the top", kArtifact30, 15, 900, 5000000, "Lv.15", "", -1.0f, "金币: --(当前拥有5000000)", true,
         false, true},
        {"no table row: cost 0", 999, 3, 10, 5000, "Lv.3", "10/300", 10.0f / 3.0f, "金币: --(当前拥有5000)", true,
         false, false},
        {"a level the godly table lacks: an empty bar", kArtifact30, 0, 0, 100, "Lv.0", "0/0", 0.0f,
         "金币: --(当前拥有100)", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stores only the main piece, at score 1, so the bag holds nothing to devour.
        storeAll({artifact(kMain, c.baseId, c.star, c.exp, 1, kWorn)});
        setCoins(c.coins);
        auto* popup = open<CEquipmentGobbleUpPopUp>(CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP, kMain);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(textOf(popup->getLevelLabel()), c.level);
        EXPECT_EQ(popup->getExpLabel()->isVisible(), *c.expText != '\0');
        if (*c.expText != '\0') {
            EXPECT_EQ(textOf(popup->getExpLabel()), c.expText);
        }
        if (c.percent < 0) {
            EXPECT_EQ(popup->getBar(), nullptr);
        } else {
            ASSERT_NE(popup->getBar(), nullptr);
            EXPECT_NEAR(popup->getBar()->getPercentage(), c.percent, 0.01f);
        }
        EXPECT_EQ(textOf(popup->getCoinLabel()), c.coinLine);
        EXPECT_EQ(red(popup->getCoinLabel()), c.coinRed);
        EXPECT_EQ(popup->getButton()->isEnabled(), c.enabled);
        EXPECT_EQ(popup->getMaxLevelLabel()->isVisible(), c.maxNote);
        // The popup is removed and one frame is run, so the next case opens on a clean scene.
        popup->removeFromParent();
        frame();
    }
}

TEST_F(Devour, AutoChooseAsATable)
{
    enter();
    struct Case {
        const char* what;
        int bag;
        long long gemmed;
        std::vector<long long> before; // chosen by hand first
        const char* chosen;
        const char* toast;
    };
    // The automatic choice fills up to six from the list's end, skipping ids already chosen. With
    // 101, 109, 103 and 110 already chosen, it adds 108 and 107. With 110 gemmed, that piece never
    // enters the list, so the fill runs from 109 down to 104. An empty bag gives a toast instead.
    const Case cases[] = {
        {"ten: the last six, last first", 10, 0, {}, "110,109,108,107,106,105", "<none>"},
        {"four chosen: two more", 10, 0, {101, 109, 103, 110}, "101,109,103,110,108,107", "<none>"},
        {"six chosen: nothing", 10, 0, {101, 102, 103, 104, 105, 106}, "101,102,103,104,105,106", "<none>"},
        {"the gemmed piece never", 10, 110, {}, "109,108,107,106,105,104", "<none>"},
        {"three: all three", 3, 0, {}, "103,102,101", "<none>"},
        {"none in the bag", 0, 0, {}, "", "当前背包没有神器装备"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeAll(artifactBag(c.bag, c.gemmed));
        auto* popup = open<CEquipmentGobbleUpPopUp>(CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP, kMain);
        ASSERT_NE(popup, nullptr);
        const std::vector<long long>& list = popup->getArtifactList();
        // The main piece and the gemmed piece are never candidates. With gemmed left at 0, the
        // second count is trivially 0.
        EXPECT_EQ(std::count(list.begin(), list.end(), kMain), 0);
        EXPECT_EQ(std::count(list.begin(), list.end(), c.gemmed), 0);
        for (long long id : c.before) {
            // Stands in for the chooser reporting a tick, with no chooser open.
            popup->onCloseLayer(true, id);
        }
        drive("tap CEquipmentGobbleUpPopUp.onAutoGoble; wait 0.1");
        EXPECT_EQ(joined(popup->getChosenList()), c.chosen);
        EXPECT_EQ(popup->getChosenSet().size(), popup->getChosenList().size());
        EXPECT_EQ(lastToast(), c.toast);
        // The slots show the chosen pieces in order, the rest their placeholders; a full choice
        // made by hand waits for the chooser's close to be drawn.
        const size_t drawn = c.before.size() >= 6 ? 0 : popup->getChosenList().size();
        for (int slot = 1; slot <= CEquipmentGobbleUpPopUp::kSlots; ++slot) {
            CItemView* cell = popup->slotCell(slot);
            const bool filled = static_cast<size_t>(slot) <= drawn;
            ASSERT_EQ(cell != nullptr, filled) << slot;
            // The slot's child tagged 1 is its placeholder button. It shows exactly when the slot
            // has no cell.
            EXPECT_EQ(popup->getSlot(slot)->getChildByTag(1)->isVisible(), !filled);
            if (filled) {
                EXPECT_EQ(cell->getId(), popup->getChosenList()[slot - 1]);
                EXPECT_TRUE(glowing(cell));
            }
        }
        popup->removeFromParent();
        frame();
        // Clears any toast left on screen so the next case starts without one.
        if (CCNode* shown = sceneChild(SCENSE_NODE_TAG_TOAST)) {
            shown->removeFromParent();
        }
    }
}

TEST_F(Devour, ChooseTakeBackDevourOverTcp)
{
    enter();
    storeAll(artifactBag(10));
    setCoins(1000000);
    auto* popup = open<CEquipmentGobbleUpPopUp>(CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP, kMain);
    ASSERT_NE(popup, nullptr);
    // Star 3 at level 30 costs 45000. CoinsShortAfterOpening uses that same figure as its exact
    // balance.
    EXPECT_EQ(textOf(popup->getCoinLabel()), "金币: 45000(当前拥有1000000)");
    EXPECT_EQ(handlerOf(popup), std::make_pair(CEquipmentGobbleUpPopUp::kTouchPriority, true));
    EXPECT_EQ(popup->getButton()->getTouchPriority(), CEquipmentGobbleUpPopUp::kButtonPriority);

    // Nothing chosen yet.
    drive("tap CEquipmentGobbleUpPopUp.onOk; wait 0.1");
    EXPECT_EQ(lastToast(), "未添加吞噬装备");

    // By hand: the chooser over the popup, two ticks; the slots fill once it closes.
    auto* slotButton = dynamic_cast<CCControlButton*>(popup->getSlot(1)->getChildByTag(1));
    ASSERT_NE(slotButton, nullptr);
    EXPECT_EQ(slotButton->getTouchPriority(), CEquipmentGobbleUpPopUp::kButtonPriority);
    tapAt(centreOf(slotButton));
    auto* chooser = inScene<CEquipmentAritfactPopUp>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isMulti());
    EXPECT_EQ(chooser->getOffered(), popup->getArtifactList());
    tapRow(chooser, 103);
    tapRow(chooser, 101);
    // No cell is drawn yet, because the slots are drawn only when the chooser closes.
    EXPECT_EQ(popup->getSlot(1)->getChildByTag(CEquipmentGobbleUpPopUp::kCellTag), nullptr);
    drive("tap CEquipmentAritfactPopUp.onClose; wait 0.1");
    EXPECT_EQ(joined(popup->getChosenList()), "103,101");
    ASSERT_NE(popup->slotCell(2), nullptr);
    EXPECT_EQ(popup->slotCell(2)->getId(), 101);
    drive("shot devour.png");
    expectAllInReach();

    // Reopened: the earlier choice is ticked there.
    tapAt(centreOf(popup->getSlot(3)->getChildByTag(1)));
    chooser = inScene<CEquipmentAritfactPopUp>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getChosen().size(), 2u);
    drive("tap CEquipmentAritfactPopUp.onClose; wait 0.1");

    // A tap on a chosen piece takes it back; automatic choice fills up from the bag's end.
    tapAt(centreOf(popup->slotCell(1)->getBorder()));
    EXPECT_EQ(joined(popup->getChosenList()), "101");
    EXPECT_EQ(popup->slotCell(1), nullptr);
    EXPECT_TRUE(popup->getSlot(1)->getChildByTag(1)->isVisible());
    drive("tap CEquipmentGobbleUpPopUp.onAutoGoble; wait 0.1");
    // 101 stays first. Five more are taken from the bag's end to reach six.
    EXPECT_EQ(joined(popup->getChosenList()), "101,110,109,108,107,106");

    // No wait follows, so the loading overlay is still up while the request is in flight.
    drive("tap CEquipmentGobbleUpPopUp.onOk");
    ASSERT_NE(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
    EXPECT_EQ(joined(sentTargets(1)), "101,110,109,108,107,106");
    OPGodlyDevourRet reply;
    *reply.mutable_equipinfo() = artifact(kMain, kArtifact30, 4, 120, 2100, kWorn);
    EquipChipInfo* chip = reply.add_chipinfo();
    chip->set_type(9002);
    chip->set_count(3);
    chip = reply.add_chipinfo();
    chip->set_type(9999); // no chip of ours: the empty white line
    chip->set_count(1);
    reply.set_strengthitemcount(7);
    server.push(60024, reply);
    // Runs frames until the popup's devour report reaches the listener, or the time limit passes.
    ASSERT_TRUE(runUntil([&] { return !listener.devoured.empty(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(listener.devoured[0].starlevel(), 4);
    // Every devoured id leaves the store, while 105, which was never chosen, stays.
    for (long long id : {101, 110, 109, 108, 107, 106}) {
        EXPECT_FALSE(store()->searchEuiq(id)) << id;
    }
    EXPECT_TRUE(store()->searchEuiq(105));
    EXPECT_EQ(store()->getByID(kMain)->starlevel(), 4);
    EXPECT_TRUE(popup->getChosenList().empty());
    EXPECT_TRUE(popup->getChosenSet().empty());
    for (int slot = 1; slot <= CEquipmentGobbleUpPopUp::kSlots; ++slot) {
        EXPECT_EQ(popup->slotCell(slot), nullptr) << slot;
    }
    EXPECT_EQ(textOf(popup->getLevelLabel()), "Lv.4");
    // 120 of 400 is 30%. The artifact list is rebuilt from what remains: 102 to 105.
    EXPECT_EQ(textOf(popup->getExpLabel()), "120/400");
    EXPECT_NEAR(popup->getBar()->getPercentage(), 30.0f, 0.01f);
    EXPECT_EQ(joined(popup->getArtifactList()), "102,103,104,105");
    auto* floating = dynamic_cast<CTextOverLapped*>(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
    ASSERT_NE(floating, nullptr);
    // One floating line per chip entry, plus the essence line. The known chip's line carries its
    // count of 3, and the essence line is white.
    ASSERT_EQ(floating->lines().size(), 3u);
    EXPECT_EQ(floating->lines()[1].text, "");
    EXPECT_EQ(floating->lines()[2].text, "获得7强化精华");
    EXPECT_EQ(floating->lines()[2].colour.r, 255);
    EXPECT_EQ(floating->lines()[2].colour.g, 255);
    EXPECT_EQ(floating->lines()[2].colour.b, 255);
    EXPECT_NE(floating->lines()[0].text.find('3'), std::string::npos);
    // Waits for the loading overlay to clear before removing the floating text by hand.
    waitOverlayGone();
    floating->removeFromParent();

    // A reply without chips and essence floats nothing.
    drive("tap CEquipmentGobbleUpPopUp.onAutoGoble; tap CEquipmentGobbleUpPopUp.onOk");
    // Only four candidates are left, so the automatic choice sends all of them, taking the list
    // from its end first. This is the second request the server has seen.
    EXPECT_EQ(joined(sentTargets(2)), "105,104,103,102");
    OPGodlyDevourRet plain;
    *plain.mutable_equipinfo() = artifact(kMain, kArtifact30, 5, 0, 2200, kWorn);
    server.push(60024, plain);
    ASSERT_TRUE(runUntil([&] { return listener.devoured.size() == 2; }, testsupport::kWaitSeconds));
    // A reply with neither chips nor essence adds no floating text node.
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED), nullptr);
    EXPECT_EQ(textOf(popup->getLevelLabel()), "Lv.5");
    waitOverlayGone();

    // Help topic 15.
    EXPECT_NE(drive("tap CEquipmentGobbleUpPopUp.onClickHelp; wait 1; dump").find("吞噬帮助"), std::string::npos);
}

TEST_F(Devour, CoinsShortAfterOpening)
{
    enter();
    storeAll(artifactBag(2));
    // Exactly the 45000 cost, so the button starts enabled.
    setCoins(45000);
    auto* popup = open<CEquipmentGobbleUpPopUp>(CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP, kMain);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->getButton()->isEnabled());
    drive("tap CEquipmentGobbleUpPopUp.onAutoGoble");
    setCoins(44999);
    // OK checks the coins again at send time: it toasts, disables the button, and sends no
    // request.
    drive("tap CEquipmentGobbleUpPopUp.onOk; wait 0.2");
    EXPECT_EQ(lastToast(), "金币不足");
    EXPECT_FALSE(popup->getButton()->isEnabled());
    EXPECT_EQ(framesOf(server, 60023), 0);
}

TEST_F(Devour, VanishedPieceDropped)
{
    enter();
    storeAll(artifactBag(4));
    setCoins(1000000);
    auto* popup = open<CEquipmentGobbleUpPopUp>(CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP, kMain);
    ASSERT_NE(popup, nullptr);
    drive("tap CEquipmentGobbleUpPopUp.onAutoGoble");
    // Four candidates, taken from the list's end first.
    EXPECT_EQ(joined(popup->getChosenList()), "104,103,102,101");

    // A re-login serves the bag without 103.
    std::vector<EquipInfo> again = artifactBag(4);
    again.erase(std::remove_if(again.begin(), again.end(), [](const EquipInfo& p) { return p.equipid() == 103; }),
                again.end());
    storeAll(again);
    // The enter-game notification makes the popup drop 103 from its choice, redraw the slots (102
    // moves into slot 2, and slot 4 empties) and rebuild its list in store order.
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    EXPECT_EQ(joined(popup->getChosenList()), "104,102,101");
    EXPECT_EQ(popup->getChosenSet().count(103), 0u);
    EXPECT_EQ(popup->slotCell(2)->getId(), 102);
    EXPECT_EQ(popup->slotCell(4), nullptr);
    EXPECT_EQ(joined(popup->getArtifactList()), "101,102,104");

    // Sold meanwhile: the automatic choice redraws without it and leaves no cell behind in the
    // slot the shorter list no longer reaches.
    store()->removeByID(101);
    // This time there is no notification; the automatic choice alone notices that 101 is gone, and
    // the shorter list clears slot 3.
    drive("tap CEquipmentGobbleUpPopUp.onAutoGoble");
    EXPECT_EQ(joined(popup->getChosenList()), "104,102");
    EXPECT_EQ(popup->slotCell(2)->getId(), 102);
    EXPECT_EQ(popup->slotCell(3), nullptr);
    EXPECT_TRUE(popup->getSlot(3)->getChildByTag(1)->isVisible());

    // Sold without a re-login: the next devour leaves it out too.
    store()->removeByID(104);
    // OK also drops the missing 104 before sending, and redraws slot 1 with 102.
    drive("tap CEquipmentGobbleUpPopUp.onOk");
    EXPECT_EQ(joined(sentTargets(1)), "102");
    EXPECT_EQ(popup->slotCell(1)->getId(), 102);
    EXPECT_EQ(popup->slotCell(2), nullptr);
}

// ---- inheriting ----

TEST_F(Inherit, CostLinesGatesAndCandidates)
{
    enter();
    // Only pieces of the main piece's part with no godly attribute qualify, so the weapon (another
    // part) and the second artifact are left out.
    EquipInfo weapon = pieceOf(60, kWeapon40, kBag, 900);    // another part
    EquipInfo godly = artifact(61, kArtifact30b, 2, 0, 800); // has an attribute
    EquipInfo low = pieceOf(55, kHelmet20, kBag, 100);
    EquipInfo high = pieceOf(54, kHelmet40, kBag, 500);
    storeAll({artifact(kMain, kArtifact30, 3, 150, 2000, kWorn), weapon, godly, low, high});
    setCoins(100000);
    auto* popup = open<CEquipmentInheritPopUp>(CCB_ID_EQUIPMENT_INHERIT_POP_UP, kMain);
    ASSERT_NE(popup, nullptr);
    // Opening the popup fills the store's part list: 54 (score 500) comes before 55 (score 100).
    EXPECT_EQ(store()->part_size(), 2);
    EXPECT_EQ(store()->getByIndex_part(0), 54);
    EXPECT_EQ(store()->getByIndex_part(1), 55);
    EXPECT_EQ(textOf(popup->getBonusLabel()), "力量 +1.2%");
    // With no target the cost reads "--" in red and the inherit button is disabled. A direct
    // onInherit call still only toasts.
    EXPECT_EQ(textOf(popup->getCoinLabel()), "--（当前拥有100000)");
    EXPECT_TRUE(red(popup->getCoinLabel()));
    EXPECT_FALSE(popup->getInheritButton()->isEnabled());
    ASSERT_NE(popup->holderCell(CEquipmentInheritPopUp::kMainHolderTag), nullptr);
    EXPECT_TRUE(glowing(popup->holderCell(CEquipmentInheritPopUp::kMainHolderTag)));
    EXPECT_EQ(handlerOf(popup), std::make_pair(CEquipmentInheritPopUp::kTouchPriority, true));
    popup->onInherit(nullptr, 0);
    EXPECT_EQ(lastToast(), "未添加要传承的装备");

    // The chooser in single mode over the candidates; a second tick while a target is set is
    // ignored.
    drive("tap CEquipmentInheritPopUp.InhertEquipBut; wait 0.1");
    auto* chooser = inScene<CEquipmentAritfactPopUp>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->isMulti());
    EXPECT_EQ(chooser->getOffered(), (std::vector<long long>{54, 55}));
    drive("shot inherit_chooser.png");
    tapRow(chooser, 54);
    // A second tick reported while 54 is the target leaves the target unchanged.
    popup->onCloseLayer(true, 55);
    EXPECT_EQ(popup->getTargetId(), 54);
    drive("tap CEquipmentAritfactPopUp.onClose; wait 0.1");
    // The chooser's close sets the cost: 100000 against 100000 coins passes. The target cell shows
    // no glow because it has no attribute yet.
    EXPECT_EQ(textOf(popup->getCoinLabel()), "100000（当前拥有100000)");
    EXPECT_FALSE(red(popup->getCoinLabel()));
    EXPECT_TRUE(popup->getInheritButton()->isEnabled());
    CItemView* target = popup->holderCell(CEquipmentInheritPopUp::kTargetHolderTag);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(glowing(target));
    drive("shot inherit.png");
    expectAllInReach();

    // Taken back by a tap on it: no target, the gate shut again.
    tapAt(centreOf(target->getBorder()));
    EXPECT_EQ(popup->getTargetId(), 0);
    EXPECT_EQ(popup->holderCell(CEquipmentInheritPopUp::kTargetHolderTag), nullptr);
    EXPECT_EQ(textOf(popup->getCoinLabel()), "--（当前拥有100000)");
    EXPECT_FALSE(popup->getInheritButton()->isEnabled());

    // One coin short.
    setCoins(99999);
    // Reports a tick and a close as the chooser would. onUpdate checks the coins again: 99999 is
    // one short.
    popup->onCloseLayer(true, 54);
    popup->onUpdate(54);
    EXPECT_EQ(textOf(popup->getCoinLabel()), "100000（当前拥有99999)");
    EXPECT_TRUE(red(popup->getCoinLabel()));
    EXPECT_FALSE(popup->getInheritButton()->isEnabled());

    // A target that left the store meanwhile is not named in a request.
    setCoins(100000);
    popup->onUpdate(54);
    EXPECT_TRUE(popup->getInheritButton()->isEnabled());
    // The target leaves the store after the gate has opened. onInherit then treats it as no target
    // and sends no frame 60021.
    store()->removeByID(54);
    popup->onInherit(nullptr, 0);
    EXPECT_EQ(lastToast(), "未添加要传承的装备");
    runFor(0.2);
    EXPECT_EQ(framesOf(server, 60021), 0);
    EXPECT_NE(drive("tap CEquipmentInheritPopUp.onClickHelp; wait 1; dump").find("传承帮助"), std::string::npos);
}

TEST_F(Inherit, SwapHidesButtons)
{
    EquipInfo main = artifact(kMain, kArtifact30, 3, 150, 2000, kWorn);
    // Answers the login's 60001 with a bag holding just the main piece and one helmet, before
    // enter() logs in.
    server.reply(60001, 60002, servedPieces({main, pieceOf(54, kHelmet40, kBag, 500)}));
    enter();
    setCoins(200000);
    drive("tap CMainBottomBanner.btnEquip; wait 1.2; tap CEquipmentPage.layerView#3#1#3; wait 0.5");
    auto* detail = inScene<CEquipmentCameoIncrustationPopUp>();
    ASSERT_NE(detail, nullptr);
    PageListener pageSide;
    detail->setCallback(&pageSide);
    CCNode* buttons = detail->getButtons();
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->getChildByTag(CEquipmentCameoIncrustationPopUp::kDevourButton)->isVisible());
    EXPECT_TRUE(buttons->getChildByTag(CEquipmentCameoIncrustationPopUp::kInheritButton)->isVisible());

    drive("tap CEquipmentCameoIncrustationPopUp.onArtifactInherit; wait 0.3; tap CEquipmentInheritPopUp.onChoose; "
          "wait 0.3");
    tapRow(inScene<CEquipmentAritfactPopUp>(), 54);
    drive("tap CEquipmentAritfactPopUp.onClose; wait 0.1");
    auto* popup = inScene<CEquipmentInheritPopUp>();
    ASSERT_NE(popup, nullptr);
    const std::string bonus = textOf(popup->getBonusLabel());
    // The inheritance request goes out as frame 60021, naming the main piece and the target.
    drive("tap CEquipmentInheritPopUp.onInherit");
    fakenet::ReceivedFrame sent;
    ASSERT_TRUE(server.waitForFrame(60021, testsupport::kWaitLimit, &sent));
    OPGodlySmriti request;
    ASSERT_TRUE(request.ParseFromString(sent.body));
    EXPECT_EQ(request.equipid(), kMain);
    EXPECT_EQ(request.targetequipid(), 54);
    OPGodlySmritiRet reply;
    // The reply names no pieces, yet the store ends up swapped: the main piece loses its attribute
    // and star, and 54 takes attribute kStrength, star 3 and experience 150.
    reply.set_version(0);
    server.push(60022, reply);
    ASSERT_TRUE(runUntil([&] { return !pageSide.inherits.empty(); }, testsupport::kWaitSeconds));
    // The detail popup reports one inheritance, not godly, for the main piece.
    EXPECT_EQ(pageSide.inherits, (std::vector<std::pair<bool, long long>>{{false, kMain}}));
    const EquipInfo* was = store()->getByID(kMain);
    ASSERT_NE(was, nullptr);
    const EquipInfo* now = store()->getByID(54);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(was->godlyattrid(), 0);
    EXPECT_EQ(was->starlevel(), 0);
    EXPECT_EQ(now->godlyattrid(), kStrength);
    EXPECT_EQ(now->starlevel(), 3);
    EXPECT_EQ(now->starexp(), 150);
    // The glow moves from the main holder to the target holder and the bonus line keeps its text.
    // Both buttons stay disabled, so the swap cannot be repeated.
    EXPECT_FALSE(glowing(popup->holderCell(CEquipmentInheritPopUp::kMainHolderTag)));
    EXPECT_TRUE(glowing(popup->holderCell(CEquipmentInheritPopUp::kTargetHolderTag)));
    EXPECT_EQ(textOf(popup->getBonusLabel()), bonus);
    EXPECT_FALSE(popup->getInheritButton()->isEnabled());
    EXPECT_FALSE(popup->getChooseButton()->isEnabled());
    // The detail popup under it: no devour or inheritance for a piece without the attribute.
    EXPECT_FALSE(buttons->getChildByTag(CEquipmentCameoIncrustationPopUp::kDevourButton)->isVisible());
    EXPECT_FALSE(buttons->getChildByTag(CEquipmentCameoIncrustationPopUp::kInheritButton)->isVisible());
    EXPECT_FALSE(glowing(dynamic_cast<CItemView*>(
        detail->getEquipViewNode()->getChildByTag(CEquipmentCameoIncrustationPopUp::kIconTag))));
}

// ---- the detail popup's slots, from the equipment page ----

TEST_F(DetailForging, DevourThenInheritFromTheEquipmentPage)
{
    std::vector<EquipInfo> pieces = artifactBag(6);
    pieces.push_back(pieceOf(54, kHelmet40, kBag, 500));
    OPEquipInfoRet served;
    // The login reply is built by hand here: the six bag artifacts plus a helmet, at version 1.
    served.mutable_opequipinfosync()->set_version(1);
    for (const EquipInfo& piece : pieces) {
        *served.mutable_opequipinfosync()->add_equipinfos() = piece;
    }
    server.reply(60001, 60002, served);
    enter();
    setCoins(1000000);
    drive("tap CMainBottomBanner.btnEquip; wait 1.2; tap CEquipmentPage.layerView#3#1#3; wait 0.5");
    auto* page = dynamic_cast<CEquipmentPage*>(driverscene::findPage("CEquipmentPage"));
    auto* detail = inScene<CEquipmentCameoIncrustationPopUp>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(detail, nullptr);
    PageListener pageSide;
    detail->setCallback(&pageSide);
    // The worn main piece's cell on the equipment page glows.
    EXPECT_TRUE(glowing(page->cellOf(1)));

    // Devour: the sheet shows the new star; the listener hears nothing.
    drive("tap CEquipmentCameoIncrustationPopUp.onArtifactSwallow; wait 0.3; tap CEquipmentGobbleUpPopUp.onAutoGoble; "
          "tap CEquipmentGobbleUpPopUp.onOk");
    // All six bag artifacts are chosen, taken from the list's end first.
    EXPECT_EQ(joined(sentTargets(1)), "106,105,104,103,102,101");
    OPGodlyDevourRet devoured;
    *devoured.mutable_equipinfo() = artifact(kMain, kArtifact30, 7, 0, 2500, kWorn);
    server.push(60024, devoured);
    ASSERT_TRUE(runUntil([] { return store()->getByID(kMain)->starlevel() == 7; }, testsupport::kWaitSeconds));
    // Once the store shows star 7, one more short run lets the detail sheet redraw.
    runFor(0.1);
    EXPECT_NE(sheetOf(detail).find("7星神器"), std::string::npos) << sheetOf(detail);
    // A devour triggers none of the detail popup's callbacks.
    EXPECT_EQ(pageSide.others, 0);
    EXPECT_TRUE(pageSide.inherits.empty());
    waitOverlayGone();
    drive("tap CEquipmentGobbleUpPopUp.onClose; wait 0.2");

    // Inherit, with the page as the detail popup's listener: its cell loses the glow.
    detail->setCallback(page);
    drive("tap CEquipmentCameoIncrustationPopUp.onArtifactInherit; wait 0.3; tap CEquipmentInheritPopUp.onChoose; "
          "wait 0.3");
    tapRow(inScene<CEquipmentAritfactPopUp>(), 54);
    drive("tap CEquipmentAritfactPopUp.onClose; wait 0.1; tap CEquipmentInheritPopUp.onInherit");
    ASSERT_TRUE(server.waitForFrame(60021, testsupport::kWaitLimit));
    OPGodlySmritiRet granted;
    granted.set_version(0);
    server.push(60022, granted);
    ASSERT_TRUE(runUntil([] { return store()->getByID(kMain)->godlyattrid() == 0; }, testsupport::kWaitSeconds));
    runFor(0.1);
    CCNode* buttons = detail->getButtons();
    ASSERT_NE(buttons, nullptr);
    EXPECT_FALSE(buttons->getChildByTag(CEquipmentCameoIncrustationPopUp::kDevourButton)->isVisible());
    EXPECT_FALSE(buttons->getChildByTag(CEquipmentCameoIncrustationPopUp::kInheritButton)->isVisible());
    EXPECT_FALSE(glowing(page->cellOf(1)));
    // The target takes over the main piece's star 7, the level reached by the devour.
    EXPECT_EQ(store()->getByID(54)->starlevel(), 7);

    // The detail popup leaving first cuts the inheritance popup's report off.
    auto* popup = inScene<CEquipmentInheritPopUp>();
    ASSERT_NE(popup, nullptr);
    // The detail popup is removed first. A 60022 reply with an empty body is then fed straight to
    // the inheritance popup, which stays in the scene.
    detail->removeFromParent();
    frame();
    popup->doWithNetworkData(60022, "");
    EXPECT_NE(inScene<CEquipmentInheritPopUp>(), nullptr);
}
