// The mercenary page and its training popup, logged in to the in-process fake game server:
// replies and pushes over loopback TCP, taps through the real touch dispatcher, the chooser and
// the detail popup for a mercenary's pieces, and the requests as the server reads them.
#include "DriverLines.h"
#include "DriverScene.h"
#include "EquipmentFixtures.h"
#include "GameSession.h"

#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentSelectPopUp.h"
#include "Mercenary/CMercenaryEnhancePopUp.h"
#include "Mercenary/CMercenaryPage.h"
#include "TSToast.h"

#include "DataCenter.h"

#include "Equip.pb.h"
#include "Pet.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelBMFont.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <initializer_list>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using clienttest::pieceOf;
using clienttest::storePieces;
using fakenet::FakeGameServer;

namespace {

// Drives the mercenary page and its training popup against a fake server. Each test logs in,
// scripts answers with server.reply (request command, answer command, body) or sends unasked
// pushes, builds the page, taps through the touch dispatcher, and then reads both the widgets and
// the frames the server recorded. The MercenaryPages fixture owns the server and a count,
// sentBefore, which openPage takes so that infoRequests returns only the 50001 requests sent after
// that point. petReply and petPush build the protobuf bodies. The table tests remove the page and
// run a frame after each case, so every case starts on a fresh page.
constexpr long long kA = 10;
constexpr long long kB = 20;
constexpr long long kC = 30;
// kNone tells petReply to leave fightpetid unset, and it is never sent itself. A fight id of 0 is
// sent as written, and the page reads it as no fighter too.
constexpr long long kNone = -1;

// A 50002 reply listing `ids` (table rows 1, 2, … in order), fighting `fight` unless kNone.
OPPetInfoRet petReply(std::initializer_list<long long> ids, long long fight, int status = 1, int level = 5)
{
    OPPetInfoRet reply;
    // Rows count from 1 in list order, so {kC, kA} gives kC row 1 and kA row 2. Cases two and
    // three of RepliesAsATable show the same name for kA and kC because both sit at row 1, so the
    // name follows the row and not the id.
    int row = 1;
    for (long long id : ids) {
        reply.add_petid(id);
        reply.add_petbaseid(row++);
    }
    // 4321 is the text the fight label must show whenever a detail is shown.
    reply.set_fightvalue(4321);
    reply.set_level(level);
    reply.set_status(status);
    if (fight != kNone) {
        reply.set_fightpetid(fight);
    }
    // A fixed set of attributes: 1 gives valueLabel(1) "11", 101 and 102 give valueLabel(5) "20 -
    // 30", and 108 gives the hp label "500". No test reads 107.
    for (auto [id, value] : {std::pair{1, 11}, {101, 20}, {102, 30}, {107, 7}, {108, 500}}) {
        Attr* attr = reply.add_attribute();
        attr->set_attrid(id);
        attr->set_attrvalue(value);
    }
    return reply;
}

// A 10008 body for one mercenary, carrying only the given attribute id and value pairs.
pushPetAttribute petPush(long long petId, std::initializer_list<std::pair<int, int>> values)
{
    pushPetAttribute push;
    push.set_petid(petId);
    for (const auto& [id, value] : values) {
        Attr* attr = push.add_attribute();
        attr->set_attrid(id);
        attr->set_attrvalue(value);
    }
    return push;
}

// The sprite frame a button background shows, by the frames the highlight uses.
std::string frameOf(CCScale9Sprite* sprite)
{
    if (sprite == nullptr) {
        return "<none>";
    }
    for (const char* name : {CMercenaryPage::kCurrentFrame, CMercenaryPage::kOtherFrame}) {
        CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
        if (frame != nullptr && frame->getRect().equals(sprite->getSpriteRect())) {
            return name;
        }
    }
    return "<other>";
}

class MercenaryPages : public clienttest::GameSessionTest {
protected:
    // Logs in through enterGame, with this fixture's own server.
    void enter() { enterGame(server); }

    // The page built and entered; its first 50001 answered with `first`.
    CMercenaryPage* openPage(const OPPetInfoRet& first)
    {
        // Earlier scripting is cleared, `first` is set as the answer to 50001, and the 50001
        // frames already seen are counted before the page exists. The count lets infoRequests see
        // only this page's requests.
        server.clearScript();
        server.reply(50001, 50002, first);
        sentBefore = framesOf(server, 50001);
        auto* page = dynamic_cast<CMercenaryPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_MERCENARY_PAGE));
        // This check does not stop the test, because the function must return a value. Callers
        // assert that the result is not null.
        if (page == nullptr) {
            ADD_FAILURE() << "no page";
            return nullptr;
        }
        CScenseManager::getInstance()->getScene()->addChild(page);
        // An empty list can never raise the pet count, so the second test in the condition stops
        // the wait from running to its timeout. The short run afterwards lets the page finish
        // laying out the reply.
        EXPECT_TRUE(
            runUntil([&] { return page->getPetCount() > 0 || first.petid_size() == 0; }, testsupport::kWaitSeconds));
        runFor(0.2);
        return page;
    }
    // A later 50002, pushed.
    void later(const OPPetInfoRet& reply)
    {
        // The later 50002 arrives unasked, and 0.3 s gives the page time to take it in.
        server.push(50002, reply);
        runFor(0.3);
    }
    // The 50001 requests since the page was opened.
    std::vector<OPPetInfo> infoRequests()
    {
        std::vector<OPPetInfo> out;
        // `seen` counts every 50001 frame since the connection opened. Only frames past sentBefore
        // are parsed. For example, with sentBefore 2, the third and fourth 50001 frames are
        // returned.
        int seen = 0;
        for (const auto& f : server.frames()) {
            if (f.commandId == 50001 && ++seen > sentBefore) {
                OPPetInfo request;
                EXPECT_TRUE(request.ParseFromString(f.body));
                out.push_back(request);
            }
        }
        return out;
    }
    static std::vector<std::string> highlights(CMercenaryPage* page, CCControlState state)
    {
        std::vector<std::string> frames;
        for (int row = 1; row <= 3; ++row) {
            CCNode* cell = page->portraitCell(row);
            auto* button = cell != nullptr ? dynamic_cast<CCControlButton*>(cell->getChildByTag(1)) : nullptr;
            frames.push_back(button != nullptr ? frameOf(button->getBackgroundSpriteForState(state)) : "<none>");
        }
        return frames;
    }
    static std::vector<bool> hired(CMercenaryPage* page)
    {
        std::vector<bool> out;
        for (int row = 1; row <= 3; ++row) {
            // A row counts as hired when the children tagged 3 and 4 are both hidden. Nothing here
            // checks for null, so all three cells and both children must exist.
            out.push_back(!page->portraitCell(row)->getChildByTag(3)->isVisible() &&
                          !page->portraitCell(row)->getChildByTag(4)->isVisible());
        }
        return out;
    }
    // The lines of the floating texts on screen.
    static unsigned int floatingLines()
    {
        // Floating texts are the children of the overlay node, so no node means 0.
        CCNode* widget = sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED);
        return widget != nullptr ? widget->getChildrenCount() : 0;
    }
    std::string lastToast()
    {
        auto* toast = dynamic_cast<TSToast*>(sceneChild(SCENSE_NODE_TAG_TOAST));
        return toast != nullptr ? textOf(toast->getLabel()) : "<none>";
    }

    FakeGameServer server;
    int sentBefore = 0;
};

class Mercenary : public MercenaryPages {};
class MercenaryTraining : public MercenaryPages {};

// Short names for the case tables below.
const char* const kCur = CMercenaryPage::kCurrentFrame;
const char* const kOther = CMercenaryPage::kOtherFrame;

} // namespace

// ---- the page ----

TEST_F(Mercenary, RepliesAsATable)
{
    enter();
    // `frames` and `hired` hold one entry for each of rows 1 to 3.
    struct Case {
        const char* what;
        std::vector<OPPetInfoRet> replies; // the first answers the entry, the rest are pushed
        long long current;
        std::vector<std::string> frames;
        std::vector<bool> hired;
        const char* nameLine;
    };
    // In the last case kC fights but is not listed. The current id stays kC, no row takes the
    // current frame, and every detail label falls back to empty or "0".
    const Case cases[] = {
        {"B fights among A, B, C",
         {petReply({kA, kB, kC}, kB)},
         kB,
         {kOther, kCur, kOther},
         {true, true, true},
         "Lv.5 火狐[魔族]"},
        {"none fights: the first listed",
         {petReply({kA, kB}, kNone)},
         kA,
         {kCur, kOther, kOther},
         {true, true, false},
         "Lv.5 小狼[人族]"},
        {"fight id 0 is none",
         {petReply({kC, kA}, 0, 1, 9)},
         kC,
         {kCur, kOther, kOther},
         {true, true, false},
         "Lv.9 小狼[人族]"},
        {"a later reply without a fighter keeps the current",
         {petReply({kA, kB, kC}, kC), petReply({kA, kB, kC}, kNone, 1, 7)},
         kC,
         {kOther, kOther, kCur},
         {true, true, true},
         "Lv.7 石像[天族]"},
        {"the current one not listed: no detail",
         {petReply({kA, kB}, kC)},
         kC,
         {kOther, kOther, kOther},
         {true, true, false},
         ""},
    };
    // Each case opens its own page, and any later replies are pushed after the entry answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMercenaryPage* page = openPage(c.replies.front());
        ASSERT_NE(page, nullptr);
        for (size_t i = 1; i < c.replies.size(); ++i) {
            later(c.replies[i]);
        }
        EXPECT_EQ(page->getCurrentPet(), c.current);
        EXPECT_EQ(highlights(page, CONTROL_STATE_NORMAL), c.frames);
        // Both button states must carry the same frame, so a pressed cell never shows a different
        // highlight.
        EXPECT_EQ(highlights(page, CONTROL_STATE_HIGHLIGHTED), c.frames);
        EXPECT_EQ(hired(page), c.hired);
        EXPECT_EQ(textOf(page->nameLine()), c.nameLine);
        // An empty name line marks the case with no detail, where the fight label is empty and the
        // values read "0".
        EXPECT_EQ(page->getFightLabel()->getString(), std::string(*c.nameLine != 0 ? "4321" : ""));
        EXPECT_EQ(textOf(page->valueLabel(1)), *c.nameLine != 0 ? "11" : "0");
        EXPECT_EQ(textOf(page->valueLabel(5)), *c.nameLine != 0 ? "20 - 30" : "0");
        EXPECT_EQ(textOf(page->hpLabel()), *c.nameLine != 0 ? "500" : "0");
        // One 50001 without an id on entry: the server's list decides.
        const std::vector<OPPetInfo> sent = infoRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_FALSE(sent[0].has_petid());
        // Removing the page and running a frame leaves the next case's page as the only one taking
        // 50002.
        page->removeFromParent();
        frame();
    }
}

TEST_F(Mercenary, TheShownMercenaryFromTheBanner)
{
    // Scripted before login, so the answer is ready for the request sent when the banner opens the
    // page.
    server.reply(50001, 50002, petReply({kA, kB}, kB));
    enter();
    CDataCenter::getInstance()->getPlayerDataCenter()->setLevel(15);
    // The driver taps the banner button, waits, dumps the scene (the dump names the open page) and
    // saves a screenshot.
    const std::string out = drive("tap CMainBottomBanner.btnMercenary; wait 1.2; dump; shot mercenary.png");
    EXPECT_NE(out.find("page=CMercenaryPage"), std::string::npos) << out;
    auto* page = dynamic_cast<CMercenaryPage*>(driverscene::findPage("CMercenaryPage"));
    ASSERT_NE(page, nullptr);
    // The bitmap-font label sits where the hidden placeholder is, in its parent.
    CCLabelBMFont* fight = page->getFightLabel();
    ASSERT_NE(fight, nullptr);
    EXPECT_FALSE(page->getFightPlaceholder()->isVisible());
    EXPECT_EQ(fight->getParent(), page->getFightPlaceholder()->getParent());
    EXPECT_TRUE(fight->getPosition().equals(page->getFightPlaceholder()->getPosition()));
    EXPECT_EQ(fight->getString(), std::string("4321"));
    // B's skill (201) in its holder.
    EXPECT_EQ(textOf(page->getSkillName()), "火球术");
    EXPECT_EQ(textOf(page->getSkillDescription()), "造成火焰伤害");
    // B's skill is shown as a cell under kCellTag in the skill holder.
    EXPECT_NE(page->getSkillHolder()->getChildByTag(CMercenaryPage::kCellTag), nullptr);
    // The page's touch handler must sit at kTouchPriority with its flag set.
    EXPECT_EQ(handlerOf(page), std::make_pair(CMercenaryPage::kTouchPriority, true));
    const std::vector<std::string> reach = clienttest::linesWith(drive("reach"), "reach ");
    // At least eight controls must be reported as reachable.
    EXPECT_GE(reach.size(), 8u);
    for (const std::string& line : reach) {
        // The hidden fighting button is not a control to reach.
        EXPECT_TRUE(line.substr(line.size() - 3) == " ok" || line.find("name=onFight ") != std::string::npos) << line;
    }

    // Taps on the current cell and on an unhired one send nothing; another hired one asks for it.
    const int before = framesOf(server, 50001);
    tapAt(centreOf(page->portraitCell(2)->getChildByTag(1)));
    tapAt(centreOf(page->portraitCell(3)->getChildByTag(1)));
    // The run gives any request time to reach the server before the count is compared.
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 50001), before);
    // The tap chooses A at once; the script's answer then names B as the fighting one, so A is
    // read before any frame can take that answer in.
    const engine::CCPoint cellA = centreOf(page->portraitCell(1)->getChildByTag(1));
    touch(0, cellA);
    frame();
    touch(2, cellA);
    EXPECT_EQ(page->getCurrentPet(), kA);
    frame();
    fakenet::ReceivedFrame sent;
    // The `before + 1` argument waits for the first 50001 after the ones already counted, which is
    // the request made by the tap on A.
    ASSERT_TRUE(server.waitForFrame(50001, testsupport::kWaitLimit, &sent, before + 1));
    OPPetInfo request;
    ASSERT_TRUE(request.ParseFromString(sent.body));
    EXPECT_EQ(request.petid(), kA);

    drive("wait 0.5; tap CMercenaryPage.onClickHelp; wait 1");
    const std::string help = drive("dump");
    // The help popup's dump must contain its title text.
    EXPECT_NE(help.find("伙伴属性"), std::string::npos) << help;
}

TEST_F(Mercenary, FightAndRestByStatus)
{
    enter();
    struct Case {
        int status; // the mercenary's state as listed
        int answer; // the 50006 status
        bool fightingShown;
        bool restingShown;
    };
    // A status neither fighting nor resting changes no button.
    for (const Case& c : {Case{1, 2, false, true}, Case{2, 1, true, false}, Case{1, 3, true, false}}) {
        // The trace joins both numbers, for example 12 for status 1 and answer 2.
        SCOPED_TRACE(c.status * 10 + c.answer);
        CMercenaryPage* page = openPage(petReply({kA, kB}, kB, c.status));
        ASSERT_NE(page, nullptr);
        // Status 1 shows the fighting button and status 2 shows the resting one.
        EXPECT_EQ(page->getFightingButton()->isVisible(), c.status == 1);
        EXPECT_EQ(page->getRestingButton()->isVisible(), c.status == 2);
        OPPetFightRet answer;
        answer.set_petid(kB);
        answer.set_status(c.answer);
        server.reply(50005, 50006, answer);
        const int before = framesOf(server, 50005);
        // Only the button that is shown is tapped, and the request's type must equal the listed
        // status.
        CCControlButton* shown = c.status == 1 ? page->getFightingButton() : page->getRestingButton();
        tapAt(centreOf(shown));
        fakenet::ReceivedFrame sent;
        ASSERT_TRUE(server.waitForFrame(50005, testsupport::kWaitLimit, &sent, before + 1));
        OPPetFight request;
        ASSERT_TRUE(request.ParseFromString(sent.body));
        EXPECT_EQ(request.petid(), kB);
        EXPECT_EQ(request.type(), c.status);
        runFor(0.3);
        EXPECT_EQ(page->getFightingButton()->isVisible(), c.fightingShown);
        EXPECT_EQ(page->getRestingButton()->isVisible(), c.restingShown);
        // The page keeps the answer's status even when no button changes, as in case (1, 3).
        EXPECT_EQ(page->getReply().status(), c.answer);
        page->removeFromParent();
        frame();
    }
}

TEST_F(Mercenary, PushedAttributesOfTheShownMercenaryOnly)
{
    enter();
    CMercenaryPage* page = openPage(petReply({kA, kB, kC}, kB));
    ASSERT_NE(page, nullptr);
    // Another mercenary's values never land on the one shown.
    server.push(10008, petPush(kA, {{1, 99}, {304, 1}}));
    runFor(0.3);
    EXPECT_EQ(textOf(page->valueLabel(1)), "11");
    EXPECT_EQ(page->getFightLabel()->getString(), std::string("4321"));
    EXPECT_EQ(floatingLines(), 0u);

    server.push(10008, petPush(kB, {{1, 15}, {108, 450}}));
    runFor(0.3);
    EXPECT_EQ(textOf(page->valueLabel(1)), "15");
    EXPECT_EQ(textOf(page->hpLabel()), "450");
    // Changes are recorded as new minus old: 15 − 11 = 4, and 450 − 500 = −50.
    EXPECT_EQ(page->getChangeAttr().get(1), 4);
    EXPECT_EQ(page->getChangeAttr().get(108), -50);
    // One floating line appears for each changed value, two here.
    EXPECT_EQ(floatingLines(), 2u);
    // The overlay is removed so the next count starts from zero.
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_TEXT_OVERLAPPED);

    // The fight value alone: the label at once, no change recorded, nothing floats.
    server.push(10008, petPush(kB, {{304, 5000}}));
    runFor(0.3);
    EXPECT_EQ(page->getFightLabel()->getString(), std::string("5000"));
    // A 304 change updates only the label and leaves 0 in the change record.
    EXPECT_EQ(page->getChangeAttr().get(304), 0);
    EXPECT_EQ(floatingLines(), 0u);

    // While a popup over the detail popup has set the flag, values change without floating.
    page->onTextView(true);
    server.push(10008, petPush(kB, {{1, 20}}));
    runFor(0.3);
    EXPECT_EQ(textOf(page->valueLabel(1)), "20");
    EXPECT_EQ(floatingLines(), 0u);
}

// A mercenary's pieces: the slot's choose button opens the chooser for this mercenary, whose
// wear (60003) fills the slot; the worn piece's cell opens the detail popup, whose take-off
// (60005) empties it.
TEST_F(Mercenary, ChooserWearAndDetailTakeOff)
{
    enter();
    // The fields of pieceOf are not read here, except the part named in the comment. Only the worn
    // mercenary id is set on each piece.
    EquipInfo cuirass = pieceOf(1, 41, 2, 100); // purple breastplate, part 4, worn by B
    cuirass.set_petid(kB);
    EquipInfo others = pieceOf(3, 41, 2, 100); // A's: never on B's slots
    others.set_petid(kA);
    // Piece 1 is B's, piece 3 is A's and piece 2 is worn by no one, so only piece 2 can go into
    // B's empty slot.
    storePieces({cuirass, others, pieceOf(2, 40, 0, 300)});
    CMercenaryPage* page = openPage(petReply({kA, kB}, kB));
    ASSERT_NE(page, nullptr);
    // Slot 4 holds B's piece 1, and its placeholder is hidden.
    ASSERT_NE(page->cellOf(4), nullptr);
    EXPECT_EQ(page->cellOf(4)->getId(), 1);
    EXPECT_FALSE(page->slotOf(4)->getChildByTag(CMercenaryPage::kPlaceholderTag)->isVisible());
    // Slot 5 starts empty, before the wear.
    EXPECT_EQ(page->cellOf(5), nullptr);

    PetWearEquipRet worn;
    worn.set_petid(kB);
    worn.set_equipid(2);
    // The wear answer is scripted before the tap, so it comes back as soon as 60003 arrives.
    server.reply(60003, 60004, worn);
    tapAt(centreOf(page->slotOf(5)->getChildByTag(CMercenaryPage::kChooseButtonTag)));
    auto* chooser = inScene<CEquipmentSelectPopUp>();
    ASSERT_NE(chooser, nullptr);
    // The chooser is opened for the shown mercenary, B.
    EXPECT_EQ(chooser->getInfo().petId, kB);
    // Row 0 offers piece 2, so the wear request names B and piece 2.
    tapAt(centreOf(chooser->rowAt(0)->getWearButton()));
    fakenet::ReceivedFrame sent;
    ASSERT_TRUE(server.waitForFrame(60003, testsupport::kWaitLimit, &sent));
    PetWearEquip wear;
    ASSERT_TRUE(wear.ParseFromString(sent.body));
    EXPECT_EQ(wear.petid(), kB);
    EXPECT_EQ(wear.equipid(), 2);
    // The chooser closes once the 60004 answer arrives, and slot 5 then holds piece 2.
    ASSERT_TRUE(runUntil([] { return inScene<CEquipmentSelectPopUp>() == nullptr; }, testsupport::kWaitSeconds));
    ASSERT_NE(page->cellOf(5), nullptr);
    EXPECT_EQ(page->cellOf(5)->getId(), 2);

    PetUnwearEquipRet off;
    off.set_petid(kB);
    off.set_equipid(1);
    server.reply(60005, 60006, off);
    tapAt(centreOf(page->cellOf(4)->getBorder()));
    auto* detail = inScene<CEquipmentCameoIncrustationPopUp>();
    ASSERT_NE(detail, nullptr);
    // The button tagged 6 on the detail popup sends the 60005 take-off.
    tapAt(centreOf(detail->getButtons()->getChildByTag(6)));
    ASSERT_TRUE(server.waitForFrame(60005, testsupport::kWaitLimit, &sent));
    PetUnwearEquip takeOff;
    ASSERT_TRUE(takeOff.ParseFromString(sent.body));
    EXPECT_EQ(takeOff.petid(), kB);
    EXPECT_EQ(takeOff.equipid(), 1);
    ASSERT_TRUE(
        runUntil([] { return inScene<CEquipmentCameoIncrustationPopUp>() == nullptr; }, testsupport::kWaitSeconds));
    // After the 60006 answer, slot 4 is empty and its placeholder shows again.
    EXPECT_EQ(page->cellOf(4), nullptr);
    EXPECT_TRUE(page->slotOf(4)->getChildByTag(CMercenaryPage::kPlaceholderTag)->isVisible());
}

// The page leaves while its chooser and detail popup stay open: their reports reach no page.
TEST_F(Mercenary, PopupsThatOutliveThePage)
{
    enter();
    EquipInfo cuirass = pieceOf(1, 41, 2, 100);
    cuirass.set_petid(kB);
    storePieces({cuirass, pieceOf(2, 40, 0, 300)});
    CMercenaryPage* page = openPage(petReply({kA, kB}, kB));
    ASSERT_NE(page, nullptr);
    tapAt(centreOf(page->slotOf(5)->getChildByTag(CMercenaryPage::kChooseButtonTag)));
    auto* chooser = inScene<CEquipmentSelectPopUp>();
    ASSERT_NE(chooser, nullptr);
    // The cell is reached through its callback because the chooser covers it.
    page->onClickItemViewCallBack(page->cellOf(4)); // the chooser covers the cell
    auto* detail = inScene<CEquipmentCameoIncrustationPopUp>();
    ASSERT_NE(detail, nullptr);
    // The page is removed while both popups are still open.
    page->removeFromParent();
    frame();

    PetWearEquipRet worn;
    worn.set_petid(kB);
    worn.set_equipid(2);
    server.reply(60003, 60004, worn);
    PetUnwearEquipRet off;
    off.set_petid(kB);
    off.set_equipid(1);
    server.reply(60005, 60006, off);
    // Each popup still sends its request and closes on the answer, with no page left to report to.
    tapAt(centreOf(detail->getButtons()->getChildByTag(6)));
    ASSERT_TRUE(server.waitForFrame(60005, testsupport::kWaitLimit));
    ASSERT_TRUE(
        runUntil([] { return inScene<CEquipmentCameoIncrustationPopUp>() == nullptr; }, testsupport::kWaitSeconds));
    tapAt(centreOf(chooser->rowAt(0)->getWearButton()));
    ASSERT_TRUE(server.waitForFrame(60003, testsupport::kWaitLimit));
    ASSERT_TRUE(runUntil([] { return inScene<CEquipmentSelectPopUp>() == nullptr; }, testsupport::kWaitSeconds));
    // The game must still be running after both reports found no page.
    EXPECT_TRUE(CGameRuntimeInfor::getInstance()->isInGame());
}

// ---- training ----

TEST_F(MercenaryTraining, VipGatesAsATable)
{
    enter();
    CMercenaryPage* page = openPage(petReply({kA, kB}, kB));
    ASSERT_NE(page, nullptr);
    // An empty training info answer is enough to open the popup.
    server.reply(50011, 50012, OPGetPetCultivateInfoRet());
    // Each result is dropped at once, so that the training buttons show again.
    server.reply(50007, 50008, OPPetCultivateRet());
    server.reply(50007, 50014, OPPetCultivateCancleRet());
    drive("tap CMercenaryPage.onTrain; wait 0.5");
    auto* popup = inScene<CMercenaryEnhancePopUp>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPetId(), kB);
    // The popup shows B's level, name and group from the listed row.
    EXPECT_EQ(textOf(popup->panelLabel(3, 1)), "Lv.5  火狐");
    EXPECT_EQ(textOf(popup->panelLabel(3, 2)), "魔族");
    EXPECT_NE(popup->getIconHolder()->getChildrenCount(), 0u);
    struct Case {
        int vip;
        int kind;
        const char* refusal; // null: sent
    };
    // The cases sit at each boundary: kind 1 goes at any VIP level, kind 2 needs VIP 2, kind 3
    // needs VIP 5 and kind 4 needs VIP 8. The level just below each boundary gets the toast and
    // sends nothing.
    const Case cases[] = {
        {0, 1, nullptr}, {1, 2, "VIP2以上才可以进行高级培养"}, {2, 2, nullptr}, {4, 3, "VIP5以上才可以进行白金培养"},
        {5, 3, nullptr}, {7, 4, "VIP8以上才可以进行至尊培养"}, {8, 4, nullptr},
    };
    CPlayerData* me = CDataCenter::getInstance()->getPlayerDataCenter();
    for (const Case& c : cases) {
        // The trace joins both numbers, for example 12 for VIP 1 and kind 2.
        SCOPED_TRACE(c.vip * 10 + c.kind);
        me->setVipLevel(c.vip);
        const int before = framesOf(server, 50007);
        // The old toast is removed, so lastToast reads only this tap's refusal.
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_TOAST);
        // The child tagged 6 holds the training buttons, each tagged with its kind.
        tapAt(centreOf(clienttest::buttonTagged(popup->getChildByTag(6), c.kind)));
        runFor(0.3);
        if (c.refusal != nullptr) {
            EXPECT_EQ(lastToast(), c.refusal);
            EXPECT_EQ(framesOf(server, 50007), before);
            continue;
        }
        fakenet::ReceivedFrame sent;
        ASSERT_TRUE(server.waitForFrame(50007, testsupport::kWaitLimit, &sent, before + 1));
        OPPetCultivate request;
        ASSERT_TRUE(request.ParseFromString(sent.body));
        EXPECT_EQ(request.petid(), kB);
        EXPECT_EQ(request.type(), c.kind);
        // Before the next case, the buttons must show again and the loading node must be gone.
        // Otherwise the next tap would land on hidden buttons.
        ASSERT_TRUE(runUntil([&] { return popup->getChildByTag(6)->isVisible(); }, testsupport::kWaitSeconds));
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, testsupport::kWaitSeconds));
    }
}

TEST_F(MercenaryTraining, ResultSaveCancelAndClose)
{
    enter();
    CMercenaryPage* page = openPage(petReply({kA, kB}, kB));
    ASSERT_NE(page, nullptr);
    OPGetPetCultivateInfoRet info;
    // Base values of 10 for attributes 1 to 4, shown in panel row 4.
    for (int id : {1, 2, 3, 4}) {
        Attr* attr = info.add_attribute();
        attr->set_attrid(id);
        attr->set_attrvalue(10);
    }
    server.reply(50011, 50012, info);
    OPPetCultivateRet result;
    // The result arrives out of order and with an unknown id, 999. The labels are matched by id,
    // and 999 is ignored.
    for (auto [id, value] : {std::pair{1, -3}, {2, 0}, {4, 2}, {3, 1}, {999, 5}}) {
        Attr* attr = result.add_attribute();
        attr->set_attrid(id);
        attr->set_attrvalue(value);
    }
    server.reply(50007, 50008, result);
    OPPetCultivateSaveRet saved;
    Attr* strength = saved.add_attribute();
    strength->set_attrid(1);
    strength->set_attrvalue(7);
    // The save answer sets strength, attribute 1, to 7.
    server.reply(50009, 50010, saved);

    drive("tap CMercenaryPage.onTrain; wait 0.5");
    auto* popup = inScene<CMercenaryEnhancePopUp>();
    ASSERT_NE(popup, nullptr);
    fakenet::ReceivedFrame sent;
    // Opening the popup asks for B's training info.
    ASSERT_TRUE(server.waitForFrame(50011, testsupport::kWaitLimit, &sent));
    OPGetPetCultivateInfo asked;
    ASSERT_TRUE(asked.ParseFromString(sent.body));
    EXPECT_EQ(asked.petid(), kB);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(textOf(popup->panelLabel(4, i)), "10");
    }
    EXPECT_TRUE(popup->getChildByTag(6)->isVisible());

    tapAt(centreOf(clienttest::buttonTagged(popup->getChildByTag(6), 1)));
    runFor(0.3);
    // While a result is pending, the training buttons (child 6) are hidden and child 7 is shown.
    EXPECT_FALSE(popup->getChildByTag(6)->isVisible());
    EXPECT_TRUE(popup->getChildByTag(7)->isVisible());
    struct Label {
        const char* text;
        ccColor3B colour;
    };
    // Strength, dexterity, endurance, constitution.
    const Label labels[] = {{"7(-3)", ccRED}, {"10(+0)", ccWHITE}, {"12(+2)", ccYELLOW}, {"11(+1)", ccYELLOW}};
    for (int i = 0; i < 4; ++i) {
        CCLabelTTF* label = popup->panelLabel(5, i + 1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(textOf(label), labels[i].text);
        const ccColor3B colour = label->getColor();
        EXPECT_EQ(std::make_tuple(colour.r, colour.g, colour.b),
                  std::make_tuple(labels[i].colour.r, labels[i].colour.g, labels[i].colour.b))
            << i;
    }

    drive("tap CMercenaryEnhancePopUp.onSave; wait 0.5");
    ASSERT_TRUE(server.waitForFrame(50009, testsupport::kWaitLimit, &sent));
    OPPetCultivateSave save;
    ASSERT_TRUE(save.ParseFromString(sent.body));
    EXPECT_EQ(save.petid(), kB);
    // The save carries the changes themselves: constitution 1 (attribute 3), strength −3,
    // dexterity 0 and endurance 2.
    EXPECT_EQ(std::make_tuple(save.constitution(), save.strength(), save.dexerity(), save.endurance()),
              std::make_tuple(1, -3, 0, 2));
    // Constitution goes first on the wire (field 2 after the id).
    ASSERT_GE(sent.body.size(), 4u);
    // Byte 0 is field 1's tag and byte 1 is the id 20, which fits in one varint byte. So byte 2 is
    // the next tag, and 0x10 is field 2 with varint wire type (2 << 3 | 0).
    EXPECT_EQ(static_cast<unsigned char>(sent.body[2]), 0x10);
    runFor(0.3);
    // After saving, strength's base reads 7 from the answer, and the result label is cleared.
    EXPECT_EQ(textOf(popup->panelLabel(4, 1)), "7");
    EXPECT_EQ(textOf(popup->panelLabel(5, 1)), "");
    EXPECT_TRUE(popup->getChildByTag(6)->isVisible());
    EXPECT_FALSE(popup->getChildByTag(7)->isVisible());

    // Train again, drop it; train again and close with the result pending: nothing more goes.
    server.reply(50013, 50014, OPPetCultivateCancleRet());
    tapAt(centreOf(clienttest::buttonTagged(popup->getChildByTag(6), 1)));
    runFor(0.3);
    drive("tap CMercenaryEnhancePopUp.onCancle; wait 0.5");
    ASSERT_TRUE(server.waitForFrame(50013, testsupport::kWaitLimit, &sent));
    runFor(0.3);
    EXPECT_TRUE(popup->getChildByTag(6)->isVisible());
    tapAt(centreOf(clienttest::buttonTagged(popup->getChildByTag(6), 1)));
    runFor(0.3);
    // With a result still pending, closing the popup must send no frame at all.
    const size_t before = server.frames().size();
    drive("tap CMercenaryEnhancePopUp.onClose; wait 0.5");
    EXPECT_EQ(inScene<CMercenaryEnhancePopUp>(), nullptr);
    EXPECT_EQ(server.frames().size(), before);

    // 50012 after the popup left, and while only the page is open: the page changes nothing.
    const std::string shown = textOf(page->nameLine());
    // The 50012 push arrives while only the page is open, and the page changes nothing.
    server.push(50012, info);
    runFor(0.3);
    EXPECT_EQ(textOf(page->nameLine()), shown);
    EXPECT_EQ(page->getCurrentPet(), kB);
    // Handing the body to the page directly changes nothing either.
    page->doWithNetworkData(50012, info.SerializeAsString());
    EXPECT_EQ(page->getCurrentPet(), kB);
    EXPECT_EQ(textOf(page->valueLabel(1)), "11");
}

// A lost connection while the page is open, at the level where the login chain asks for the
// mercenaries too: the chain gets its answer and enters the game again, the page asks once more
// and shows the answer, and nothing loops.
TEST_F(Mercenary, AReconnectWithThePageOpen)
{
    server.reply(50001, 50002, petReply({kA, kB}, kB));
    // The server closes the connection on the first 50005 it receives.
    server.onNth(50005, 1, fakenet::ServerAction{fakenet::ServerAction::Close, 0, std::string(), 0, {}});
    // The login is done at level 15, where the login chain asks for the mercenaries too.
    enterGame(server, 15);
    auto* page = dynamic_cast<CMercenaryPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_MERCENARY_PAGE));
    ASSERT_NE(page, nullptr);
    CScenseManager::getInstance()->getScene()->addChild(page);
    ASSERT_TRUE(runUntil([&] { return page->getPetCount() == 2; }, testsupport::kWaitSeconds));
    const int before = framesOf(server, 50001);
    // The pushed view lists three mercenaries with C fighting, and it must be replaced after the
    // reconnect.
    later(petReply({kA, kB, kC}, kC)); // the view before the connection goes
    // Tapping fight sends 50005, which drops the connection.
    tapAt(centreOf(page->getFightingButton()));
    // The wait is for a second connection and two more 50001 requests, one from the login chain
    // and one from the page.
    ASSERT_TRUE(runUntil([&] { return server.connectionCount() == 2 && framesOf(server, 50001) >= before + 2; },
                         testsupport::kWaitSeconds));
    ASSERT_TRUE(
        runUntil([&] { return page->getCurrentPet() == kB && page->getPetCount() == 2; }, testsupport::kWaitSeconds));
    // Two extra seconds give any repeated request time to show before the count is checked.
    runFor(2.0);
    // The chain's request and the page's own, no more.
    EXPECT_EQ(framesOf(server, 50001), before + 2);
    EXPECT_TRUE(CGameRuntimeInfor::getInstance()->isInGame());
    EXPECT_EQ(textOf(page->nameLine()), "Lv.5 火狐[魔族]");
    page->removeFromParent();
}
