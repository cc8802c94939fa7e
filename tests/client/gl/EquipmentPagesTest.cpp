// The equipment page, the equipment chooser and the equipment detail popup, logged in to the
// in-process fake game server: lists, buttons, requests and their replies over loopback TCP,
// taps through the real touch dispatcher, the store and the bus as the pages leave them.
#include "DriverLines.h"
#include "DriverScene.h"
#include "EquipmentFixtures.h"
#include "GameSession.h"
#include "NotifyRecorder.h"

#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentEnhancePopUp.h"
#include "Equipment/CEquipmentPage.h"
#include "Equipment/CEquipmentSelectPopUp.h"
#include "Frame/MessageBox.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "DataCenter.h"

#include "Attribute.pb.h"
#include "Equip.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTextureCache.h"

#include <set>

using namespace engine;
using namespace engine::extension;
using clienttest::addAttr;
using clienttest::addSockets;
using clienttest::pieceOf;
using clienttest::servedPieces;
using clienttest::storePieces;
using fakenet::FakeGameServer;

namespace {

// Piece statuses as pieceOf stores them: in the bag, worn by the hero, or worn by a mercenary.
constexpr int kBag = 0;
constexpr int kWorn = 1;
constexpr int kPet = 2;
constexpr int kWeaponPart = 5; // base 40, the orange weapon

// This is the equipment store the pages read. storePieces replaces its contents, and the tests
// read statuses and mercenary ids back from it after replies.
EquipData* store()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

// Records every close the chooser reports, in order, as (done, equip id). A test can then compare
// the whole sequence, including the empty one after a failed request.
struct ChooserListener : CEquipmentSelectPopUp_Callback {
    void onCloseLayer(bool done, long long equipId) override { closes.emplace_back(done, equipId); }
    std::vector<std::pair<bool, long long>> closes;
};

// Records the detail popup's closes as (wear, equip id), and each id it asks to sell, in order.
struct DetailListener : CEquipmentCameoIncrustationPopUp_Callback {
    void onCloseLayer(bool wear, long long equipId) override { closes.emplace_back(wear, equipId); }
    void onSellById(long long equipId) override { sold.push_back(equipId); }
    std::vector<std::pair<bool, long long>> closes;
    std::vector<long long> sold;
};

// Returns true only if the node and every ancestor up to the root are visible. A null node skips
// the loop and counts as shown.
bool shown(CCNode* node)
{
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// Each test gets its own fake server and both listeners as fixture members. enter logs in against
// that server.
class EquipPages : public clienttest::GameSessionTest {
protected:
    void enter() { enterGame(server); }

    // Sets the part on the store before the chooser is built. The factory's user data is a record
    // holding the worn piece's id (0 for none) and the mercenary id (0 for the hero). The listener
    // is attached after creation, and one frame runs before the checks.
    CEquipmentSelectPopUp* openChooser(int part, long long equipId, long long petId)
    {
        store()->setBackListPart(part);
        EQUIP_SELECT_INFO record;
        record.equipId = equipId;
        record.petId = petId;
        auto* chooser = dynamic_cast<CEquipmentSelectPopUp*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_SELECT_POP_UP, &record, nullptr));
        if (chooser == nullptr) {
            ADD_FAILURE() << "no chooser";
            return nullptr;
        }
        chooser->setCallback(&chooserListener);
        frame();
        return chooser;
    }

    // Passes the store's own record of the piece to the factory. The mercenary id is set only when
    // it is non-zero. With listener false the popup gets no callback, so a test can check what
    // happens without one.
    CEquipmentCameoIncrustationPopUp* openDetail(long long id, long long petId = 0, bool listener = true)
    {
        const EquipInfo* piece = store()->getByID(id);
        if (piece == nullptr) {
            ADD_FAILURE() << "no piece " << id;
            return nullptr;
        }
        auto* popup = dynamic_cast<CEquipmentCameoIncrustationPopUp*>(CCCBFactory::getInstance()->createCCB(
            CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP, const_cast<EquipInfo*>(piece), nullptr));
        if (popup == nullptr) {
            ADD_FAILURE() << "no detail popup";
            return nullptr;
        }
        if (petId != 0) {
            popup->petIdData(petId);
        }
        if (listener) {
            popup->setCallback(&detailListener);
        }
        CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        frame();
        return popup;
    }

    // Which of the popup's state buttons show: devour 2, inherit 3, gems 5, take off 6, sell 7,
    // change 8.
    static std::set<int> stateButtons(CEquipmentCameoIncrustationPopUp* popup)
    {
        // A tag counts only if its button and all of its parents are visible, so a button hidden
        // with its group counts as absent.
        std::set<int> tags;
        for (int tag : {2, 3, 5, 6, 7, 8}) {
            if (shown(popup->getButtons()->getChildByTag(tag))) {
                tags.insert(tag);
            }
        }
        return tags;
    }
    static CCControlButton* button(CEquipmentCameoIncrustationPopUp* popup, int tag)
    {
        return dynamic_cast<CCControlButton*>(popup->getButtons()->getChildByTag(tag));
    }

    // Waits, up to the shared limit, until the loading overlay has left the scene. While the
    // overlay is there it takes every touch, so later taps would be lost.
    void waitOverlayGone()
    {
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, testsupport::kWaitSeconds));
    }

    void expectAllInReach()
    {
        // At least one reach line must print, and each must end in " ok". The one exception is a
        // wear button in the chooser's list (onEquipUp) that ends in " off_screen".
        const std::string out = drive("reach");
        const std::vector<std::string> lines = clienttest::linesWith(out, "reach ");
        EXPECT_GE(lines.size(), 1u) << out;
        for (const std::string& line : lines) {
            // A list row below the list's edge is reached by scrolling.
            const bool scrolledAway =
                line.find("name=onEquipUp ") != std::string::npos && line.substr(line.size() - 11) == " off_screen";
            EXPECT_TRUE(line.substr(line.size() - 3) == " ok" || scrolledAway) << line;
        }
    }

    // The server and listeners are fixture members, so they live for the whole test and outlive
    // every popup the test opens.
    FakeGameServer server;
    ChooserListener chooserListener;
    DetailListener detailListener;
};

// These empty subclasses only group the tests under three names; each shares the same fixture.
class EquipChooser : public EquipPages {};
class EquipDetail : public EquipPages {};
class EquipmentPage : public EquipPages {};

} // namespace

// ---- the chooser ----

TEST_F(EquipChooser, BestFirstWithoutWornPiecesInItsRows)
{
    enter();
    // Bag order A, B, C; the hero's and a mercenary's pieces of the same part; another part.
    storePieces({pieceOf(11, 40, kBag, 120), pieceOf(12, 40, kBag, 300), pieceOf(13, 40, kBag, 120),
                 pieceOf(14, 40, kWorn, 900), pieceOf(15, 40, kPet, 950), pieceOf(16, 41, kBag, 999)});
    CEquipmentSelectPopUp* chooser = openChooser(kWeaponPart, 0, 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->isChangeMode());
    // Candidates are the bag pieces of the part only, best score first, with equal scores kept in
    // bag order: 12 (300), then 11 and 13 (both 120). The worn 14, the mercenary's 15 and piece 16
    // of base 41 are left out, although they score higher.
    EXPECT_EQ(chooser->getCandidates(), (std::vector<long long>{12, 11, 13}));
    // With no worn piece in the record the chooser is not in change mode. The wear panel shows and
    // the change panel is hidden. The empty-list note is hidden too, since there are candidates.
    CCNode* wearPanel = chooser->getChildByTag(CEquipmentSelectPopUp::kWearPanelTag);
    ASSERT_NE(wearPanel, nullptr);
    EXPECT_TRUE(wearPanel->isVisible());
    EXPECT_FALSE(chooser->getChildByTag(CEquipmentSelectPopUp::kChangePanelTag)->isVisible());
    EXPECT_FALSE(wearPanel->getChildByTag(CEquipmentSelectPopUp::kEmptyListTag)->isVisible());

    CCTableView* table = chooser->getTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getParent(), wearPanel);
    EXPECT_EQ(table->getTag(), CEquipmentSelectPopUp::kTableTag);
    EXPECT_TRUE(table->isBounceable());
    // Row i shows candidate i, with a visible wear button, a hidden choose frame and a cell that
    // is kRowHeight tall.
    for (unsigned int i = 0; i < 3; ++i) {
        CEquipmentSelectContent* row = chooser->rowAt(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->getEquipId(), chooser->getCandidates()[i]);
        EXPECT_TRUE(shown(row->getWearButton()));
        EXPECT_FALSE(row->getChooseFrame()->isVisible());
        EXPECT_EQ(row->getParent()->getContentSize().height, CEquipmentSelectPopUp::kRowHeight);
    }
    // Best first from the top.
    EXPECT_GT(chooser->rowAt(0)->convertToWorldSpace(CCPoint(0, 0)).y,
              chooser->rowAt(1)->convertToWorldSpace(CCPoint(0, 0)).y);

    // Touch: the popup swallows at -235; close button and table at -236; row buttons at -237.
    EXPECT_EQ(handlerOf(chooser), std::make_pair(CEquipmentSelectPopUp::kTouchPriority, true));
    // The close button and the table sit one step ahead of the popup's swallowing handler, and the
    // row buttons one step further. A row's wear button is therefore asked before the table that
    // scrolls it.
    EXPECT_EQ(chooser->getCloseButton()->getTouchPriority(), CEquipmentSelectPopUp::kButtonPriority);
    EXPECT_EQ(table->getTouchPriority(), CEquipmentSelectPopUp::kButtonPriority);
    EXPECT_EQ(chooser->rowAt(0)->getWearButton()->getTouchPriority(), CEquipmentSelectContent::kButtonPriority);
    // Every control of the filled chooser must be in reach, allowing for rows scrolled past the
    // list's edge.
    drive("shot chooser.png");
    expectAllInReach();
}

TEST_F(EquipChooser, ChangeModeShowsTheWornRowWithoutItsButton)
{
    enter();
    // Worn piece 14 and one bag piece. Opening with 14 as the record's id switches the chooser to
    // change mode.
    storePieces({pieceOf(14, 40, kWorn, 900), pieceOf(11, 40, kBag, 120)});
    CEquipmentSelectPopUp* chooser = openChooser(kWeaponPart, 14, 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isChangeMode());
    CCNode* change = chooser->getChildByTag(CEquipmentSelectPopUp::kChangePanelTag);
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->isVisible());
    // The worn piece gets its own row with its wear button hidden. It is not among the candidates,
    // which hold only 11. The table moves into the list panel inside the change panel.
    CEquipmentSelectContent* worn = chooser->wornRow();
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->getEquipId(), 14);
    EXPECT_FALSE(worn->getChildByTag(CEquipmentSelectContent::kWearButtonTag)->isVisible());
    EXPECT_EQ(chooser->getCandidates(), std::vector<long long>{11});
    EXPECT_EQ(chooser->getTable()->getParent(), change->getChildByTag(CEquipmentSelectPopUp::kListPanelTag));
    // The list's rows show the piece as the player's own.
    EXPECT_TRUE(chooser->rowAt(0)->getChildByTag(CEquipmentSelectContent::kOwnViewTag)->isVisible());
    drive("shot chooser_change.png");
    expectAllInReach();
}

TEST_F(EquipChooser, TheRecordDecidesTheRequest)
{
    enter();
    // The worn piece is the hero's either way; the record's mercenary id decides.
    struct Case {
        long long petId;
        int command;
    };
    for (const Case& c : {Case{0, 60007}, Case{7, 60003}}) {
        SCOPED_TRACE(c.command);
        storePieces({pieceOf(14, 40, kWorn, 900), pieceOf(11, 40, kBag, 120)});
        CEquipmentSelectPopUp* chooser = openChooser(kWeaponPart, 14, c.petId);
        ASSERT_NE(chooser, nullptr);
        // Tapping the first row's wear button sends the request. The server then answers on the
        // request's id plus one.
        tapAt(centreOf(chooser->rowAt(0)->getWearButton()));
        fakenet::ReceivedFrame sent;
        ASSERT_TRUE(server.waitForFrame(c.command, testsupport::kWaitLimit, &sent));
        server.pushBody(c.command + 1, "\xff\xff"); // a damaged answer: nothing changes, the chooser closes
        // After the damaged reply, the overlay must leave and the chooser must close. Piece 11
        // stays in the bag, and the listener hears no close.
        waitOverlayGone();
        ASSERT_TRUE(runUntil([] { return inScene<CEquipmentSelectPopUp>() == nullptr; }, testsupport::kWaitSeconds));
        EXPECT_EQ(store()->getByID(11)->status(), kBag);
        EXPECT_TRUE(chooserListener.closes.empty());
    }
    // Across both cases, each request was sent exactly once.
    EXPECT_EQ(framesOf(server, 60007), 1);
    EXPECT_EQ(framesOf(server, 60003), 1);
}

TEST_F(EquipChooser, RepliesUpdateTheStoreTellTheOpenerAndClose)
{
    enter();
    // reply picks the message. old says whether the record names worn piece 14 (otherwise 0).
    // petId is the record's mercenary. newStatus is the status piece 11 should end with, which is
    // also the status 14 starts with.
    struct Case {
        const char* what;
        int reply;
        bool old;
        long long petId;
        int newStatus;
    };
    const Case cases[] = {
        {"hero, a piece replaced", 60008, true, 0, kWorn},
        {"hero, nothing worn before", 60008, false, 0, kWorn},
        {"mercenary 7 (the reply names 99)", 60004, true, 7, kPet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each case, so the check sees only this case's close.
        chooserListener.closes.clear();
        // Piece 14 starts in the status piece 11 is expected to take. When no old piece is named
        // in the reply, 14 keeps that status.
        storePieces({pieceOf(14, 40, c.newStatus, 900), pieceOf(11, 40, kBag, 120)});
        CEquipmentSelectPopUp* chooser = openChooser(kWeaponPart, c.old ? 14 : 0, c.petId);
        ASSERT_NE(chooser, nullptr);
        // The hero's reply names the old piece only when there was one. The mercenary's reply
        // names mercenary 99, yet the store is expected to record 7, the record's id.
        if (c.reply == 60008) {
            WearEquipRet reply;
            reply.set_equipid(11);
            if (c.old) {
                reply.set_oldequipid(14);
            }
            server.push(60008, reply);
        } else {
            PetWearEquipRet reply;
            reply.set_petid(99);
            reply.set_equipid(11);
            reply.set_oldequipid(14);
            server.push(60004, reply);
        }
        // The reply alone closes the chooser. The listener hears a single close, (true, 11). Piece
        // 11 takes the new status and the record's mercenary id, and 14 goes back to the bag only
        // if it was the replaced piece.
        ASSERT_TRUE(runUntil([] { return inScene<CEquipmentSelectPopUp>() == nullptr; }, testsupport::kWaitSeconds));
        EXPECT_EQ(chooserListener.closes, (std::vector<std::pair<bool, long long>>{{true, 11}}));
        EXPECT_EQ(store()->getByID(11)->status(), c.newStatus);
        EXPECT_EQ(store()->getByID(11)->petid(), c.petId);
        EXPECT_EQ(store()->getByID(14)->status(), c.old ? kBag : c.newStatus);
    }
}

TEST_F(EquipChooser, OutsideTouchClosesWithoutARequestAndNoCandidateNoTable)
{
    enter();
    storePieces({pieceOf(11, 40, kBag, 120)});
    CEquipmentSelectPopUp* chooser = openChooser(kWeaponPart, 0, 0);
    ASSERT_NE(chooser, nullptr);
    // A tap inside the panel keeps the chooser open. A tap at (8, 8) closes it. After 0.3 seconds
    // of running, neither wear request has reached the server.
    tapAt(centreOf(chooser->getBackground()));
    ASSERT_NE(inScene<CEquipmentSelectPopUp>(), nullptr);
    tapAt(CCPoint(8, 8));
    EXPECT_EQ(inScene<CEquipmentSelectPopUp>(), nullptr);
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 60007) + framesOf(server, 60003), 0);

    // A part without bag pieces: the empty-list note and no table.
    chooser = openChooser(3, 0, 0);
    // Part 3 has no bag piece. No table is created, the empty-list note shows, and the close
    // button removes the chooser.
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getTable(), nullptr);
    CCNode* wearPanel = chooser->getChildByTag(CEquipmentSelectPopUp::kWearPanelTag);
    ASSERT_NE(wearPanel, nullptr);
    EXPECT_TRUE(shown(wearPanel->getChildByTag(CEquipmentSelectPopUp::kEmptyListTag)));
    EXPECT_EQ(wearPanel->getChildByTag(CEquipmentSelectPopUp::kTableTag), nullptr);
    drive("shot chooser_empty.png; tap CEquipmentSelectPopUp.btnSmallClose; wait 0.1");
    EXPECT_EQ(inScene<CEquipmentSelectPopUp>(), nullptr);
}

// ---- the detail popup ----

TEST_F(EquipDetail, ButtonsByPiece)
{
    enter();
    // The artifact is base 1 with a godly attribute id and a star level set.
    EquipInfo artifact = pieceOf(2, 1, kBag);
    artifact.set_godlyattrid(3);
    artifact.set_starlevel(1);
    // Pieces 1 to 7 line up with the cases below: green plain, the artifact, a suit piece, a piece
    // worn by the hero, one worn by a mercenary, a quality-3 suit piece, and a purple plain one.
    storePieces({pieceOf(1, 31, kBag), artifact, pieceOf(3, 5, kBag), pieceOf(4, 30, kWorn), pieceOf(5, 31, kPet),
                 pieceOf(6, 11, kBag), pieceOf(7, 41, kBag)});
    struct Case {
        const char* what;
        long long id;
        std::set<int> buttons;
    };
    // Worn pieces, whether the hero's or a mercenary's, show only take off and change. The
    // artifact and both suit pieces lose sell. Devour and inherit appear only on the artifact.
    // Gems are missing only from the green piece among the bag pieces.
    const Case cases[] = {
        {"bag, green, plain: sell", 1, {7}},
        {"bag artifact, orange: no sell; devour, inherit, gems", 2, {2, 3, 5}},
        {"bag suit piece, purple: no sell; gems", 3, {5}},
        {"worn by the hero, white: take off, change", 4, {6, 8}},
        {"worn by a mercenary: take off, change", 5, {6, 8}},
        {"quality 3, suit: gems", 6, {5}},
        {"purple plain: sell and gems", 7, {5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each popup is removed and a frame runs before the next one opens, so only one detail
        // popup is in the scene at a time.
        CEquipmentCameoIncrustationPopUp* popup = openDetail(c.id);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(stateButtons(popup), c.buttons);
        // Strengthen and wash keep the layout's look.
        EXPECT_TRUE(shown(button(popup, 1)));
        EXPECT_TRUE(shown(button(popup, 4)));
        popup->removeFromParent();
        frame();
    }

    // Read-only: no action area.
    CEquipmentCameoIncrustationPopUp* popup = dynamic_cast<CEquipmentCameoIncrustationPopUp*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP, &artifact, nullptr));
    // Built from the test's local copy of the artifact, with own buttons and mine turned off, and
    // player 555 given no worn pieces. The action area is hidden, but the icon is still drawn.
    ASSERT_NE(popup, nullptr);
    std::map<int, EquipInfo> worn;
    popup->setMyButtonView(false);
    popup->setViewMine(false);
    popup->setViewPlayerInfo(555, worn);
    CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    frame();
    EXPECT_FALSE(popup->getChildByTag(CEquipmentCameoIncrustationPopUp::kActionAreaTag)->isVisible());
    EXPECT_EQ(popup->getPlayerId(), 555);
    EXPECT_NE(popup->getEquipViewNode()->getChildByTag(CEquipmentCameoIncrustationPopUp::kIconTag), nullptr);
}

TEST_F(EquipDetail, ContentTouchesAndReach)
{
    enter();
    // A worn weapon scoring 456 with strength 3 and two grade-1 attributes. Its three sockets are
    // open, holding gem 5001, and closed, in that order.
    EquipInfo weapon = pieceOf(1, 40, kWorn, 456);
    weapon.set_strength(3);
    addAttr(weapon, 1, 101, 120);
    addAttr(weapon, 1, 102, 180);
    addSockets(weapon, {0, 5001, -1});
    storePieces({weapon});
    CEquipmentCameoIncrustationPopUp* popup = openDetail(1);
    ASSERT_NE(popup, nullptr);
    // The name label shows level and name, and the type label shows the weapon's class. The icon's
    // border, the scroll view and take off all share the popup's button priority, ahead of its
    // swallowing handler.
    auto* name = dynamic_cast<CCLabelTTF*>(popup->getChildByTag(CEquipmentCameoIncrustationPopUp::kNameLabelTag));
    EXPECT_EQ(textOf(name), "Lv.20 破军长刀");
    EXPECT_EQ(textOf(popup->getEquipTypeLabel()), "中武");
    auto* cell =
        dynamic_cast<CItemView*>(popup->getEquipViewNode()->getChildByTag(CEquipmentCameoIncrustationPopUp::kIconTag));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getBorder()->getTouchPriority(), CEquipmentCameoIncrustationPopUp::kButtonPriority);
    EXPECT_NE(popup->getScrollView()->getContainer()->getChildByTag(1), nullptr);
    EXPECT_EQ(popup->getScrollView()->getTouchPriority(), CEquipmentCameoIncrustationPopUp::kButtonPriority);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CEquipmentCameoIncrustationPopUp::kTouchPriority, true));
    EXPECT_EQ(button(popup, 6)->getTouchPriority(), CEquipmentCameoIncrustationPopUp::kButtonPriority);
    // The dump carries the score line with the piece's 456.
    const std::string dump = drive("shot detail.png; dump");
    EXPECT_NE(dump.find("装备评分 456"), std::string::npos) << dump;
    expectAllInReach();
    // Strengthen opens its popup over this one; an outside touch closes only that.
    tapAt(centreOf(button(popup, 1)));
    ASSERT_NE(inScene<CEquipmentEnhancePopUp>(), nullptr);
    // With the enhance popup on top, the outside tap at (6, 6) closes only that popup. The detail
    // popup stays.
    tapAt(CCPoint(6, 6));
    EXPECT_EQ(inScene<CEquipmentEnhancePopUp>(), nullptr);
    ASSERT_NE(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
    // A tap on the panel stays; outside closes.
    tapAt(centreOf(popup->getBackground()));
    ASSERT_NE(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
    tapAt(CCPoint(6, 6));
    EXPECT_EQ(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
}

TEST_F(EquipDetail, SellAsksForOrangeAndRefusesGems)
{
    enter();
    // Piece 1 is orange, 2 is base 41 with a gem, 3 is orange with a gem in its second socket, and
    // 4 is a plain piece without gems.
    EquipInfo orange = pieceOf(1, 40, kBag);
    EquipInfo gemmed = pieceOf(2, 41, kBag);
    addSockets(gemmed, {5001});
    EquipInfo orangeGemmed = pieceOf(3, 40, kBag);
    addSockets(orangeGemmed, {0, 5002});
    storePieces({orange, gemmed, orangeGemmed, pieceOf(4, 31, kBag)});

    // Orange: the question, centred; Cancel keeps the popup.
    CEquipmentCameoIncrustationPopUp* popup = openDetail(1);
    ASSERT_NE(popup, nullptr);
    // Sell on the orange piece puts up a message box asking first.
    tapAt(centreOf(button(popup, 7)));
    auto* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), CEquipmentCameoIncrustationPopUp::kOrangeSellText);
    // The question box has flags 3 and centred text; the refusal further down has flags 1. Each
    // box's dialog id matches the one the popup keeps for that question.
    EXPECT_EQ(box->getFlags(), 3);
    EXPECT_EQ(box->getContentLabel()->getHorizontalAlignment(), kCCTextAlignmentCenter);
    EXPECT_EQ(popup->getSellDialogId(), box->getBoxDialogId());
    // Cancel leaves the popup open and sells nothing.
    drive("tap box:cancel; wait 0.1");
    ASSERT_NE(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
    EXPECT_TRUE(detailListener.sold.empty());
    // OK: the listener sells, the popup closes.
    tapAt(centreOf(button(popup, 7)));
    drive("tap box:ok; wait 0.1");
    EXPECT_EQ(detailListener.sold, std::vector<long long>{1});
    EXPECT_EQ(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);

    // A gem: refused, nothing sold, the popup stays.
    popup = openDetail(2);
    ASSERT_NE(popup, nullptr);
    // A gemmed piece gets the refusal instead of the question. Its OK sells nothing, and the popup
    // stays.
    tapAt(centreOf(button(popup, 7)));
    box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), CEquipmentCameoIncrustationPopUp::kGemSellText);
    EXPECT_EQ(box->getFlags(), 1);
    EXPECT_EQ(popup->getGemDialogId(), box->getBoxDialogId());
    drive("tap box:ok; wait 0.1");
    EXPECT_EQ(detailListener.sold, std::vector<long long>{1});
    ASSERT_NE(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
    popup->removeFromParent();
    frame();

    // Orange with a gem (the sell button shows for it only through the layout; press it by
    // its handler): the question, then the refusal.
    popup = openDetail(3);
    ASSERT_NE(popup, nullptr);
    // onSell is called directly. The first OK answers the orange question, which brings up the gem
    // refusal; its OK still leaves only the first sale recorded.
    popup->onSell(nullptr, 0);
    drive("tap box:ok; wait 0.1");
    box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), CEquipmentCameoIncrustationPopUp::kGemSellText);
    drive("tap box:ok; wait 0.1");
    EXPECT_EQ(detailListener.sold, std::vector<long long>{1});
    popup->removeFromParent();
    frame();

    // Without a listener a plain sale only closes.
    popup = openDetail(4, 0, false);
    ASSERT_NE(popup, nullptr);
    tapAt(centreOf(button(popup, 7)));
    EXPECT_EQ(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
    // No frame with id 60011 or 40003 reaches the server in this test.
    EXPECT_EQ(framesOf(server, 60011) + framesOf(server, 40003), 0);
}

TEST_F(EquipDetail, TakeOffRequestsAndReplies)
{
    enter();
    struct Case {
        long long petId;
        int request;
        int reply;
    };
    // A hero's take off sends 60009 and is answered with 60010. A mercenary's sends 60005 and is
    // answered with 60006.
    for (const Case& c : {Case{0, 60009, 60010}, Case{7, 60005, 60006}}) {
        SCOPED_TRACE(c.request);
        detailListener.closes.clear();
        // The piece's status and mercenary id follow the case. openDetail gives the popup the
        // mercenary id only when it is non-zero.
        EquipInfo worn = pieceOf(1, 40, c.petId == 0 ? kWorn : kPet);
        worn.set_petid(c.petId);
        storePieces({worn});
        CEquipmentCameoIncrustationPopUp* popup = openDetail(1, c.petId);
        ASSERT_NE(popup, nullptr);
        tapAt(centreOf(button(popup, 6)));
        // The loading overlay is up as soon as the button is tapped, before the server answers.
        ASSERT_NE(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
        fakenet::ReceivedFrame sent;
        ASSERT_TRUE(server.waitForFrame(c.request, testsupport::kWaitLimit, &sent));
        // The request body is parsed to check its ids. Then a reply naming the same piece, and the
        // same mercenary, is pushed back.
        if (c.petId == 0) {
            UnWearEquip request;
            ASSERT_TRUE(request.ParseFromString(sent.body));
            EXPECT_EQ(request.equipid(), 1);
            UnWearEquipRet reply;
            reply.set_equipid(1);
            server.push(c.reply, reply);
        } else {
            PetUnwearEquip request;
            ASSERT_TRUE(request.ParseFromString(sent.body));
            EXPECT_EQ(request.petid(), 7);
            EXPECT_EQ(request.equipid(), 1);
            PetUnwearEquipRet reply;
            reply.set_petid(7);
            reply.set_equipid(1);
            server.push(c.reply, reply);
        }
        // The reply closes the popup and reports (false, 1). The piece is back in the bag with no
        // mercenary.
        ASSERT_TRUE(
            runUntil([] { return inScene<CEquipmentCameoIncrustationPopUp>() == nullptr; }, testsupport::kWaitSeconds));
        EXPECT_EQ(detailListener.closes, (std::vector<std::pair<bool, long long>>{{false, 1}}));
        EXPECT_EQ(store()->getByID(1)->status(), kBag);
        EXPECT_EQ(store()->getByID(1)->petid(), 0);
        // Waiting for the overlay keeps it from swallowing the next case's tap.
        waitOverlayGone();
    }
}

TEST_F(EquipDetail, ChangeOpensTheChooserWhoseWearClosesBoth)
{
    enter();
    storePieces({pieceOf(1, 40, kWorn, 100), pieceOf(2, 40, kBag, 200)});
    CEquipmentCameoIncrustationPopUp* popup = openDetail(1);
    ASSERT_NE(popup, nullptr);
    // Change (tag 8) opens the chooser in change mode for worn piece 1, offering only bag piece 2.
    tapAt(centreOf(button(popup, 8)));
    auto* chooser = inScene<CEquipmentSelectPopUp>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isChangeMode());
    EXPECT_EQ(chooser->getInfo().equipId, 1);
    EXPECT_EQ(chooser->getCandidates(), std::vector<long long>{2});
    expectAllInReach();
    // Wearing piece 2 from the chooser sends 60007. The 60008 reply closes both popups, and the
    // detail popup's listener receives (true, 2).
    tapAt(centreOf(chooser->rowAt(0)->getWearButton()));
    ASSERT_TRUE(server.waitForFrame(60007, testsupport::kWaitLimit));
    WearEquipRet reply;
    reply.set_equipid(2);
    reply.set_oldequipid(1);
    server.push(60008, reply);
    ASSERT_TRUE(runUntil([] { return inScene<CEquipmentSelectPopUp>() == nullptr; }, testsupport::kWaitSeconds));
    EXPECT_EQ(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
    EXPECT_EQ(detailListener.closes, (std::vector<std::pair<bool, long long>>{{true, 2}}));
    EXPECT_EQ(store()->getByID(2)->status(), kWorn);
    EXPECT_EQ(store()->getByID(1)->status(), kBag);
}

TEST_F(EquipDetail, EnterGameRedrawsExceptReadOnly)
{
    enter();
    storePieces({pieceOf(1, 40, kBag, 100)});
    CEquipmentCameoIncrustationPopUp* popup = openDetail(1);
    ASSERT_NE(popup, nullptr);
    // While the piece is in the bag, only gems and sell show.
    EXPECT_EQ(stateButtons(popup), (std::set<int>{5, 7}));
    // Worn now: the next entry shows take off and change, and the new score.
    storePieces({pieceOf(1, 40, kWorn, 777)});
    // After the store marks the piece worn, NOTIFY_ENTER_GAME makes the open popup read it again.
    // Take off and change join, and the dump shows the new score, 777.
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    EXPECT_EQ(stateButtons(popup), (std::set<int>{5, 6, 7, 8}));
    EXPECT_NE(drive("dump").find("装备评分 777"), std::string::npos);
    popup->removeFromParent();
    frame();

    // Read-only keeps its own copy and ignores the event.
    EquipInfo other = pieceOf(1, 40, kBag, 321);
    // This popup is built from a local record with own buttons and mine turned off, so it is
    // read-only.
    auto* readOnly = dynamic_cast<CEquipmentCameoIncrustationPopUp*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP, &other, nullptr));
    ASSERT_NE(readOnly, nullptr);
    readOnly->setMyButtonView(false);
    readOnly->setViewMine(false);
    CScenseManager::getInstance()->pushUI(readOnly, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    frame();
    other.set_score(1); // the opener's record may go; the popup shows its copy
    // Changing the opener's record afterwards does not reach the popup, which still reports 321.
    EXPECT_EQ(readOnly->piece()->score(), 321);
    // With the store cleared and the event sent, the read-only popup stays open and still shows
    // 321.
    store()->clear();
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    ASSERT_NE(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
    EXPECT_NE(drive("dump").find("装备评分 321"), std::string::npos);
}

// The store cleared by a re-login, or the piece sold or consumed, while the popup is open:
// every button finds nothing and does nothing; the next entry into the game closes it.
TEST_F(EquipDetail, ThePieceGoneWhileOpen)
{
    enter();
    // Runs once with the whole store cleared and once with only piece 1 removed.
    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "store cleared" : "piece removed");
        EquipInfo orange = pieceOf(1, 40, kWorn);
        // Piece 1 is worn and gemmed, so sell, take off and change would each have something to
        // act on.
        addSockets(orange, {5001});
        storePieces({orange, pieceOf(2, 40, kBag)});
        CEquipmentCameoIncrustationPopUp* popup = openDetail(1);
        ASSERT_NE(popup, nullptr);
        if (clear) {
            store()->clear();
        } else {
            store()->removeByID(1);
        }
        // Each handler is called through a member-function pointer with a null sender, and then
        // the sell question's OK is answered directly. No box or chooser appears, the popup stays,
        // and nothing is sold.
        for (auto handler : {&CEquipmentCameoIncrustationPopUp::onSell, &CEquipmentCameoIncrustationPopUp::onUnsnatch,
                             &CEquipmentCameoIncrustationPopUp::onChange}) {
            (popup->*handler)(nullptr, 0);
        }
        popup->onClickMessageBox(popup->getSellDialogId(), CMessageBox::BUTTON_OK);
        frame();
        EXPECT_EQ(inScene<CMessageBox>(), nullptr);
        EXPECT_EQ(inScene<CEquipmentSelectPopUp>(), nullptr);
        ASSERT_NE(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
        EXPECT_TRUE(detailListener.sold.empty());
        // The next NOTIFY_ENTER_GAME, with the piece gone, closes the popup.
        CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
        frame();
        EXPECT_EQ(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
    }
    // After both rounds and 0.3 seconds of running, no take-off request of either kind has reached
    // the server.
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 60009) + framesOf(server, 60005), 0);
}

// A question still open when the popup leaves (the next entry into the game found the piece
// gone) leaves with it: its answer would reach a popup that no longer exists.
TEST_F(EquipDetail, ItsMessageBoxesLeaveWithIt)
{
    enter();
    EquipInfo gemmed = pieceOf(2, 41, kBag);
    addSockets(gemmed, {5001});
    // Id 1 is orange and raises the sell question. Id 2 has a gem and raises the refusal.
    for (long long id : {1LL, 2LL}) {
        SCOPED_TRACE(id == 1 ? "orange question" : "gem refusal");
        storePieces({pieceOf(1, 40, kBag), gemmed});
        CEquipmentCameoIncrustationPopUp* popup = openDetail(id);
        ASSERT_NE(popup, nullptr);
        popup->onSell(nullptr, 0);
        ASSERT_NE(inScene<CMessageBox>(), nullptr);
        // Clearing the store and sending the event closes the popup within 0.1 seconds, and the
        // box still open goes with it. No sale is recorded in either round.
        store()->clear();
        CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
        runFor(0.1);
        EXPECT_EQ(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
        EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    }
    EXPECT_TRUE(detailListener.sold.empty());
}

// ---- the page ----

TEST_F(EquipmentPage, FromTheBannerWithServedPieces)
{
    EquipInfo weapon = pieceOf(1001, 40, kWorn, 300);
    weapon.set_strength(2);
    addSockets(weapon, {5001, 0});
    // The 60002 reply carrying three pieces is set as the answer to 60001 before logging in, so it
    // is in place whenever that request arrives.
    server.reply(60001, 60002, servedPieces({weapon, pieceOf(1002, 40, kBag, 520), pieceOf(1003, 31, kPet, 10)}));
    enter();
    // The banner's equip button opens the page. After 1.2 seconds of running, the dump names the
    // page.
    const std::string out = drive("tap CMainBottomBanner.btnEquip; wait 1.2; dump; shot page.png");
    EXPECT_NE(out.find("page=CEquipmentPage"), std::string::npos) << out;
    auto* page = dynamic_cast<CEquipmentPage*>(driverscene::findPage("CEquipmentPage"));
    ASSERT_NE(page, nullptr);
    // The name, race and fight labels come from the session's player.
    EXPECT_EQ(textOf(page->nameLabel()), "Lv.10  勇者");
    EXPECT_EQ(textOf(page->getRaceLabel()), "人族");
    EXPECT_EQ(textOf(page->getFightLabel()), "战力： 100");
    // The weapon in slot 5: the placeholder's scale, tag 3, user data 1, its gems.
    CItemView* cell = page->cellOf(kWeaponPart);
    ASSERT_NE(cell, nullptr);
    CCNode* slot = page->slotOf(kWeaponPart);
    ASSERT_NE(slot, nullptr);
    EXPECT_FLOAT_EQ(cell->getScale(), slot->getChildByTag(CEquipmentPage::kPlaceholderTag)->getScale());
    EXPECT_EQ(cell->getId(), 1001);
    EXPECT_EQ(slot->getUserData(), reinterpret_cast<void*>(1));
    // The cell hides the slot's placeholder and decoration, and strength 2 shows as "+2".
    EXPECT_FALSE(slot->getChildByTag(CEquipmentPage::kPlaceholderTag)->isVisible());
    EXPECT_FALSE(slot->getChildByTag(CEquipmentPage::kDecorationTag)->isVisible());
    EXPECT_EQ(textOf(cell->getLevelLabel()), "+2");
    // The mercenary's ring never shows on the hero.
    EXPECT_EQ(page->cellOf(2), nullptr);
    // The figure is "hero_101.png".
    CCTexture2D* figure = CCTextureCache::sharedTextureCache()->textureForKey(
        CCFileUtils::sharedFileUtils()->fullPathForFilename("hero_101.png").c_str());
    // The role body uses the texture cached under that file's full path.
    EXPECT_NE(figure, nullptr);
    EXPECT_EQ(page->getRoleBody()->getTexture(), figure);
    // The page's own delegate takes nothing.
    EXPECT_EQ(handlerOf(page), std::make_pair(CEquipmentPage::kTouchPriority, true));
    expectAllInReach();

    // The slot's choose button opens the chooser, the cell the detail popup.
    drive("tap CEquipmentPage.layerView#3#5#4; wait 0.5");
    // The chooser offers 1002, the one bag piece of part 5, and the page records part 5 as
    // current.
    auto* chooser = inScene<CEquipmentSelectPopUp>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(page->getCurrentPart(), kWeaponPart);
    EXPECT_EQ(chooser->getCandidates(), std::vector<long long>{1002});
    // After the chooser closes, the cell's path opens the detail popup for worn piece 1001.
    // Closing that and tapping help puts the help text into the dump.
    drive("tap CEquipmentSelectPopUp.btnSmallClose; wait 0.3; tap CEquipmentPage.layerView#3#5#3; wait 0.5");
    auto* detail = inScene<CEquipmentCameoIncrustationPopUp>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getEquipId(), 1001);
    drive("tap CEquipmentCameoIncrustationPopUp.btnSmallClose; wait 0.3; tap CEquipmentPage.btnHelp; wait 1");
    EXPECT_NE(drive("dump").find("装备帮助"), std::string::npos);
}

TEST_F(EquipmentPage, LinesSlotsAndBadgesAsATable)
{
    enter();
    CPlayerData* me = CDataCenter::getInstance()->getPlayerDataCenter();
    struct Case {
        const char* what;
        std::map<int, int> jobs;
        const char* jobLine;
        const char* mainAttr; // null: left as it was
    };
    // Jobs 1 to 3 of the sample table have a main attribute, job 4 none.
    const Case cases[] = {
        {"first job only", {{1, 2}}, "战士", nullptr},
        {"second job 0", {{1, 2}, {2, 0}}, "战士", nullptr},
        {"second job", {{1, 2}, {2, 3}}, "战士/智者", nullptr},
        {"no main attribute", {{1, 4}}, "射手", "暂无"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each job map is set on the player before a fresh page is built, so the labels come from
        // that page's construction. A second job of 0 is ignored; a real second job adds "/" and
        // its name. When a case gives no main-attribute text, only "暂无" is ruled out.
        me->changeJob(c.jobs);
        auto* page = dynamic_cast<CEquipmentPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_PAGE));
        ASSERT_NE(page, nullptr);
        CScenseManager::getInstance()->getScene()->addChild(page);
        EXPECT_EQ(textOf(page->getJobLabel()), c.jobLine);
        if (c.mainAttr != nullptr) {
            EXPECT_EQ(textOf(page->getMainAttrLabel()), c.mainAttr);
        } else {
            EXPECT_NE(textOf(page->getMainAttrLabel()), "暂无");
        }
        page->removeFromParent();
    }

    // Mercenary pieces skipped; badges of better bag pieces; the event only when the last goes.
    storePieces({pieceOf(1, 40, kWorn, 100), pieceOf(2, 42, kPet, 100), pieceOf(3, 31, kWorn, 50)});
    // The weapon (base 40) and base 31 are worn by the hero, and base 42 by a mercenary. Part 10's
    // slot therefore stays empty on the hero.
    auto* page = dynamic_cast<CEquipmentPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_PAGE));
    ASSERT_NE(page, nullptr);
    CScenseManager::getInstance()->getScene()->addChild(page);
    EXPECT_NE(page->cellOf(kWeaponPart), nullptr);
    EXPECT_NE(page->cellOf(4), nullptr);
    EXPECT_EQ(page->cellOf(10), nullptr);
    // New pieces (bases never seen on this account) better than what the hero wears: the
    // necklace slot is empty for the hero (its piece is a mercenary's).
    std::list<EquipInfo> better = {pieceOf(10, 20, kBag, 500), pieceOf(11, 41, kBag, 500)};
    // Adding the two bag pieces and running a frame lets the page draw their badges.
    store()->addByList(better);
    frame();
    // Badges appear on parts 10 and 4, where the bag pieces outscore or fill the hero's slot. The
    // weapon has none.
    EXPECT_TRUE(page->badgeOf(10)->isVisible());
    EXPECT_TRUE(page->badgeOf(4)->isVisible());
    EXPECT_FALSE(page->badgeOf(kWeaponPart)->isVisible());
    // Records every NOTIFY_BEST_EQUIP_BUBBLE the page sends from here on.
    testsupport::RecordingObserver observer("bubble");
    observer.listen(NOTIFY_BEST_EQUIP_BUBBLE);
    // Opening part 10's chooser clears that badge and the bubble centre's flag for the part. No
    // bubble event is sent while part 4's badge remains.
    drive("tap CEquipmentPage.layerView#3#10#4; wait 0.3; tap CEquipmentSelectPopUp.btnSmallClose; wait 0.3");
    EXPECT_EQ(page->getCurrentPart(), 10);
    EXPECT_FALSE(page->badgeOf(10)->isVisible());
    EXPECT_FALSE(CBubbleCenter::getInstance()->isHasPartOfLeadBestEquip(10));
    EXPECT_TRUE(observer.received().empty());
    // The last badge, through the worn piece's cell.
    tapAt(centreOf(page->cellOf(4)->getBorder()));
    // Tapping the worn cell of part 4 opens the detail popup and clears the last badge, which
    // sends exactly one event.
    ASSERT_NE(inScene<CEquipmentCameoIncrustationPopUp>(), nullptr);
    EXPECT_FALSE(page->badgeOf(4)->isVisible());
    EXPECT_EQ(observer.received().size(), 1u);

    // Take-off restores the placeholder; the decoration stays hidden.
    store()->updataSource(0, 0, 3, kBag, 0);
    // With piece 3 back in the bag in the store, the page is told of a take-off close. Slot 4
    // loses its cell, the placeholder shows again, and the decoration stays hidden.
    page->onCloseLayer(false, 3);
    CCNode* slot = page->slotOf(4);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(page->cellOf(4), nullptr);
    EXPECT_TRUE(slot->getChildByTag(CEquipmentPage::kPlaceholderTag)->isVisible());
    EXPECT_FALSE(slot->getChildByTag(CEquipmentPage::kDecorationTag)->isVisible());
    // A wear puts the cell back.
    store()->updataSource(11, kWorn, 0, kBag, 0);
    // With piece 11 marked worn, a wear close for it puts a cell with id 11 back into slot 4.
    page->onCloseLayer(true, 11);
    ASSERT_NE(page->cellOf(4), nullptr);
    EXPECT_EQ(page->cellOf(4)->getId(), 11);
}

TEST_F(EquipmentPage, CallbackSlotsRedrawTheirSlot)
{
    enter();
    // The weapon, with two open sockets, and base 42 are both worn by the hero, so both the weapon
    // cell and the necklace cell exist.
    EquipInfo weapon = pieceOf(1, 40, kWorn, 100);
    addSockets(weapon, {0, 0});
    storePieces({weapon, pieceOf(2, 42, kWorn, 100)});
    auto* page = dynamic_cast<CEquipmentPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_PAGE));
    ASSERT_NE(page, nullptr);
    CScenseManager::getInstance()->getScene()->addChild(page);
    CItemView* cell = page->cellOf(kWeaponPart);
    CItemView* necklace = page->cellOf(10);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(necklace, nullptr);

    // With strength 7 in the store, onStrengById redraws only piece 1's cell: "+7" there, while
    // the necklace keeps "+0".
    EquipInfo stronger = weapon;
    stronger.set_strength(7);
    store()->updateByID(1, stronger);
    page->onStrengById(1, 0, 0);
    EXPECT_EQ(textOf(cell->getLevelLabel()), "+7");
    EXPECT_EQ(textOf(necklace->getLevelLabel()), "+0");
    // onGemInfo puts a gem image into socket 2 of the weapon's cell.
    page->onGemInfo(1, 2, 5003);
    EXPECT_NE(cell->getGemNode()->getChildByTag(2)->getChildByTag(CItemView::kGemImageTag), nullptr);
    // onInhertLayer with true adds the godly glow to the weapon's cell only. With false it takes
    // the glow away.
    EquipInfo godly = weapon;
    page->onInhertLayer(true, &godly);
    EXPECT_NE(cell->getGodlyNode()->getChildByTag(CItemView::kGlowTag), nullptr);
    EXPECT_EQ(necklace->getGodlyNode()->getChildByTag(CItemView::kGlowTag), nullptr);
    page->onInhertLayer(false, &godly);
    EXPECT_EQ(cell->getGodlyNode()->getChildByTag(CItemView::kGlowTag), nullptr);
    // A piece whose slot is empty changes nothing.
    storePieces({weapon, pieceOf(2, 42, kWorn, 100), pieceOf(3, 31, kBag)});
    // Piece 3 is in the bag, so these callbacks for it leave slot 4 without a cell.
    page->onStrengById(3, 0, 0);
    page->onGemInfo(3, 1, 5001);
    EXPECT_EQ(page->cellOf(4), nullptr);
    // onRefineById reads the attributes again.
    AttrInfo attrs;
    Attr* strength = attrs.add_attribute();
    strength->set_attrid(1);
    strength->set_attrvalue(33);
    // Attribute 1 is set to 33 on the player. With the text-view flag set, onRefineById rereads
    // the attributes, and value label 1 shows 33.
    CDataCenter::getInstance()->getPlayerDataCenter()->changeAttr(attrs);
    page->onTextView(true);
    std::map<int, int> washed;
    page->onRefineById(1, washed);
    EXPECT_EQ(textOf(page->valueLabel(1)), "33");
    page->removeFromParent();
}

TEST_F(EquipmentPage, AttributesFloatUnlessTheTextViewFlagIsSet)
{
    enter();
    auto* page = dynamic_cast<CEquipmentPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_PAGE));
    ASSERT_NE(page, nullptr);
    CScenseManager::getInstance()->getScene()->addChild(page);
    // Pushes a 10007 attribute message from the server, then runs 0.3 seconds so it arrives and is
    // applied.
    const auto push = [this](std::initializer_list<std::pair<int, int>> values) {
        AttrInfo attrs;
        for (const auto& [id, value] : values) {
            Attr* attr = attrs.add_attribute();
            attr->set_attrid(id);
            attr->set_attrvalue(value);
        }
        server.push(10007, attrs);
        runFor(0.3);
    };
    // Attribute 1 fills label 1. Attributes 101 and 102 together make label 5's range, "20 - 30".
    // Attribute 107 fills label 6, and 108 fills the hit-point label.
    push({{1, 10}, {101, 20}, {102, 30}, {107, 5}, {108, 400}, {304, 999}});
    EXPECT_EQ(textOf(page->valueLabel(1)), "10");
    EXPECT_EQ(textOf(page->valueLabel(5)), "20 - 30");
    EXPECT_EQ(textOf(page->valueLabel(6)), "5");
    EXPECT_EQ(textOf(page->hpLabel()), "400");
    // The fight line is written only on a full refresh.
    EXPECT_EQ(textOf(page->getFightLabel()), "战力： 100");
    // The change of attribute 1 is kept as 10, and a floating-text node appears. It is removed so
    // the later check starts without one.
    EXPECT_EQ(page->getChangeAttr().get(1), 10);
    ASSERT_NE(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED), nullptr);
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_TEXT_OVERLAPPED);

    // With the flag set, a later push still updates the label, but no floating text appears.
    page->onTextView(true);
    push({{1, 15}});
    EXPECT_EQ(textOf(page->valueLabel(1)), "15");
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED), nullptr);
    page->removeFromParent();
}

TEST_F(EquipmentPage, AHostileOwnNameShowsAsTyped)
{
    enter();
    // A name containing a font tag shows literally after "Lv.10  ", not as markup.
    CDataCenter::getInstance()->getPlayerDataCenter()->setName("<font color=#ff0000>x");
    auto* page = dynamic_cast<CEquipmentPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_PAGE));
    ASSERT_NE(page, nullptr);
    CScenseManager::getInstance()->getScene()->addChild(page);
    EXPECT_EQ(textOf(page->nameLabel()), "Lv.10  <font color=#ff0000>x");
    page->removeFromParent();
}
