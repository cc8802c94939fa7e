// The lucky wheel through the running application logged in to the in-process fake game server,
// on the virtual clock: the slots and band lines from the sample tables, the replies, the spins
// with their angles read from the wheel node and a drawn frame, skip, the result layer, the
// countdowns on the wall clock, the bag check and boxes, and the ranking's player-written names.
#include "GameSession.h"
#include "LoginScenario.h"

#include "Activities/ActivityCommon.h"
#include "Activities/CActivityTurntable.h"
#include "Backpack/GoodsInfoPopUp.h"
#include "CCBFactory.h"
#include "Equipment/CEquipmentShow.h"
#include "Equipment/CItemView.h"
#include "EquipmentFixtures.h"
#include "Frame/MessageBox.h"
#include "Main/CMainFrame.h"
#include "Popups/Help.h"

#include "BubbleCenter.h"
#include "DataCenter.h"

#include "Activity.pb.h"
#include "CommonProto.pb.h"
#include "pb/rules/ProtoRules.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using fakenet::FakeGameServer;
using fakenet::ServerAction;

namespace {

CPlayerData* wheelPlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

OPTurnTableGetInfoRet info(long long freeTime, long long endTime, int score, int rank)
{
    OPTurnTableGetInfoRet reply;
    reply.set_nextfreelotterytime(freeTime);
    reply.set_activityovertime(endTime);
    reply.set_score(score);
    reply.set_myrank(rank);
    return reply;
}

OPTurnTableLotteryRet spin(const std::vector<int>& ids, long long freeTime = 5, int score = 10, int rank = 3)
{
    OPTurnTableLotteryRet reply;
    reply.set_nextfreelotterytime(freeTime);
    reply.set_activityovertime(432001);
    reply.set_score(score);
    reply.set_myrank(rank);
    for (int id : ids) {
        reply.add_turntablebaseid(id);
    }
    return reply;
}

void addRanking(OPTurnTableGetInfoRet& reply, int rank, const std::string& name, int score)
{
    TurnTableRankInfo* row = reply.add_turntablerankinfo();
    row->set_rank(rank);
    row->set_name(name);
    row->set_score(score);
}

float degreesMod360(float rotation)
{
    float d = std::fmod(rotation, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

struct WheelCloseRecorder : CActivityDelegate {
    std::vector<ACTIVITY_TYPE> closed;
    void closeActivity(ACTIVITY_TYPE type) override { closed.push_back(type); }
};

// Logged in on the home page, the wheel laid into the frame's page slot as the activities page
// lays its panels; a bag with room unless a test fills it.
class WheelTest : public clienttest::GameSessionTest {
protected:
    void login()
    {
        enterGame(server);
        wheelPlayer()->setPocketSize(50);
        CDataCenter::getInstance()->getEquipDataCenter()->clear();
        CBubbleCenter::getInstance()->setRoundWheelVisible(false);
    }

    CCNode* pageSlot() { return homePage()->getMember("layerView"); }

    CActivityTurntable* open(CActivityDelegate* listener = nullptr)
    {
        auto* panel = dynamic_cast<CActivityTurntable*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_TURNTABLE, nullptr, nullptr));
        EXPECT_NE(panel, nullptr);
        if (panel == nullptr) {
            return nullptr;
        }
        panel->setDelegate(listener);
        pageSlot()->addChild(panel);
        frame();
        return panel;
    }
    // Opened and its info reply taken.
    CActivityTurntable* openAnswered()
    {
        CActivityTurntable* panel = open();
        if (panel != nullptr) {
            EXPECT_TRUE(waitFrames(server, 210001, 1));
            EXPECT_TRUE(runUntil([&] { return textOf(panel->getRankLabel()) != "0"; }, testsupport::kWaitSeconds));
        }
        return panel;
    }
    void answerSpin(int nth, const OPTurnTableLotteryRet& reply)
    {
        server.onNth(210003, nth, ServerAction{ServerAction::Reply, 210004, reply.SerializeAsString(), 0, {}});
    }
    // The one-spin button and the box's OK, as a player does it.
    void spinOnce() { drive("tap CActivityTurntable.onDiamondClick; wait 0.1; tap box:ok"); }
    bool waitSpinStarted(CActivityTurntable* panel, int requests)
    {
        return waitFrames(server, 210003, requests) &&
               runUntil([&] { return panel->_getWheelRuning(); }, testsupport::kWaitSeconds);
    }
    // A whole spin in tenths of a second: the wheel's actions end on their exact angles whatever
    // the frame length, and a spin is some 500 frames at sixty a second.
    bool waitResults(CActivityTurntable* panel, double seconds = 12.0)
    {
        return runUntil([&] { return panel->getRewardLayer()->isVisible(); }, seconds, 0.1);
    }
    static int holdersFilled(CActivityTurntable* panel)
    {
        int n = 0;
        for (int i = 0; i < CActivityTurntable::kGotHolders; ++i) {
            n += panel->getGotHolder(i)->getChildrenCount() > 0;
        }
        return n;
    }
    static CItemView* slotIcon(CActivityTurntable* panel, int slot)
    {
        CCNode* holder = panel->getSlot(slot - 1);
        return holder != nullptr && holder->getChildrenCount() > 0
                   ? dynamic_cast<CItemView*>(static_cast<CCNode*>(holder->getChildren()->lastObject()))
                   : nullptr;
    }
    static CCLayer* navigation()
    {
        CCNode* scene = sceneChild(SCENSE_NODE_TAG_MAIN_SCENE);
        CCNode* holder = scene != nullptr ? scene->getChildByTag(2) : nullptr;
        return holder != nullptr ? dynamic_cast<CCLayer*>(holder->getChildByTag(1)) : nullptr;
    }
    // Whether the navigation's buttons take touches (every one of them alike).
    static bool navigationTouchable()
    {
        std::vector<CCControlButton*> buttons;
        collectButtons(navigation(), buttons);
        EXPECT_FALSE(buttons.empty());
        bool all = !buttons.empty();
        bool none = true;
        for (CCControlButton* button : buttons) {
            all = all && button->isTouchEnabled();
            none = none && !button->isTouchEnabled();
        }
        EXPECT_TRUE(all || none);
        return all;
    }
    static void collectButtons(CCNode* node, std::vector<CCControlButton*>& out)
    {
        if (node == nullptr) {
            return;
        }
        if (auto* button = dynamic_cast<CCControlButton*>(node)) {
            out.push_back(button);
        }
        CCObject* child = nullptr;
        CCARRAY_FOREACH(node->getChildren(), child)
        {
            collectButtons(static_cast<CCNode*>(child), out);
        }
    }
    // Logged in with the lucky wheel running (festival id 10000 in the player record).
    void loginWithTheWheel()
    {
        fakenet::LoginScenario scenario;
        std::string error;
        ASSERT_TRUE(fakenet::addPlayerField(scenario, "festivalIds", "10000", error)) << error;
        server.setLoginScenario(scenario);
        logInTo(server);
        wheelPlayer()->setPocketSize(50);
    }

    FakeGameServer server;
};

class Turntable : public WheelTest {};
class TurntableCountdown : public WheelTest {};
class TurntableBag : public WheelTest {};
class TurntableNames : public WheelTest {};

// The packaged tables with a wheel table that lacks slots 4 and 9 and names an item no table
// holds in slot 6, and a band table without band 11.
class TurntableTables : public WheelTest {
protected:
    void prepareTree() override
    {
        WheelTest::prepareTree();
        if (HasFatalFailure()) {
            return;
        }
        namespace fs = std::filesystem;
        const std::string folder = roots.res() + "configuration";
        std::error_code ec;
        fs::remove(folder, ec);
        fs::create_directories(folder, ec);
        for (const auto& entry : fs::directory_iterator(std::string(CLIENT_PACKAGED_DIR) + "/configuration")) {
            fs::copy_file(entry.path(), folder + "/" + entry.path().filename().string(), ec);
            ASSERT_FALSE(ec) << ec.message();
        }
        fs::remove(folder + "/TurnTableConfig.txt");
        fs::remove(folder + "/TurnTableRankRewardConfig.txt");
        roots.write(folder + "/TurnTableConfig.txt", "id\treward\n1\t10000_1001_100\n2\t30000_9002_5\n3\t40000_1_1\n"
                                                     "5\t30000_5001_2\n6\t30000_424242_7\n7\t30000_9004_3\n"
                                                     "8\t10000_1001_50\n10\t40000_40_1\n11\t30000_9003_4\n"
                                                     "12\t10000_1002_1000\n");
        roots.write(folder + "/TurnTableRankRewardConfig.txt",
                    "id\treward\n1\t30000_9004_5\n2\t30000_9004_3\n3\t30000_9003_3\n4\t30000_9002_2\n");
    }

    // The tables load once per process: these two are read again from this tree, and from the
    // packaged files once the test is done.
    void afterLaunch() override
    {
        WheelTest::afterLaunch();
        _reloadWheelTables();
    }
    void stopClient() override
    {
        namespace fs = std::filesystem;
        const std::string folder = roots.res() + "configuration/";
        for (const char* name : {"TurnTableConfig.txt", "TurnTableRankRewardConfig.txt"}) {
            std::error_code ec;
            fs::copy_file(std::string(CLIENT_PACKAGED_DIR) + "/configuration/" + name, folder + name,
                          fs::copy_options::overwrite_existing, ec);
            EXPECT_FALSE(ec) << ec.message();
        }
        _reloadWheelTables();
        WheelTest::stopClient();
    }
    static void _reloadWheelTables()
    {
        CResourceControl::getInstance()->getResTurnTable()->initRes();
        CResourceControl::getInstance()->getResTurnTableRank()->initRes();
    }
};

} // namespace

// The twelve slots from the table: icons by kind with the right frame, base id and tap
// listener, counts "%d", names hidden; the five band lines; the info reply's labels.
TEST_F(Turntable, SlotsBandsAndTheInfoReply)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    login();
    wheelPlayer()->setGolden(777);
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(lastRequest<OPTurnTableGetInfo>(server, 210001).version(), 1);
    EXPECT_EQ(textOf(panel->getRankLabel()), "3");
    EXPECT_EQ(textOf(panel->getScoreLabel()), "10");
    EXPECT_EQ(textOf(panel->getDiamondLabel()), "777");
    EXPECT_FALSE(panel->getFreeButton()->isEnabled());
    EXPECT_FLOAT_EQ(panel->getWheel()->getRotation(), 0.0f);
    EXPECT_FALSE(panel->getRewardLayer()->isVisible());
    EXPECT_FALSE(panel->getSkipButton()->isVisible());

    const struct {
        int kind;
        int baseId;
        int border;
        const char* count;
    } slots[] = {
        {1, 0, 1, "100"},  {3, 9002, 1, "5"}, {4, 1, 5, "1"},    {1, 0, 1, "5000"},
        {3, 5001, 1, "2"}, {4, 7, 4, "1"},    {3, 9004, 1, "3"}, {1, 0, 1, "50"},
        {3, 8001, 1, "1"}, {4, 40, 5, "1"},   {3, 9003, 1, "4"}, {1, 0, 1, "1000"},
    };
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const auto& c = slots[n - 1];
        CItemView* icon = slotIcon(panel, n);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getType(), c.kind);
        EXPECT_EQ(icon->getBaseId(), c.baseId);
        EXPECT_EQ(textOf(panel->getSlotCount(n - 1)), c.count);
        // Wheel icons carry no name.
        EXPECT_EQ(clienttest::joinedTexts(icon).find("碎片"), std::string::npos);
    }
    const char* bands[] = {"第1名: 钻石*1000+赤焰神剑*1+神器碎片*5", "第2名: 钻石*500+神器碎片*3",
                           "第3名: 钻石*300+套装碎片*3", "第4-10名: 金币*5000+高级碎片*2",
                           "第11-20名: 金币*1000+普通碎片*1"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(textOf(panel->getBandLine(i)), bands[i]) << i;
    }
    // Event 5 follows the diamonds.
    wheelPlayer()->setGolden(1234);
    EXPECT_EQ(textOf(panel->getDiamondLabel()), "1234");
}

// Band entries the tables cannot name are left out; entries after the first are "+"-joined.
TEST_F(Turntable, BandTextsAsATable)
{
    login();
    const struct {
        std::vector<TURNTABLE_RANKREWARD_INFOR> rewards;
        const char* text;
    } cases[] = {
        {{}, "P: "},
        {{{3, 9001, 2}}, "P: 普通碎片*2"},
        {{{3, 9001, 2}, {4, 40, 1}}, "P: 普通碎片*2+破军长刀*1"},
        {{{3, 424242, 2}, {4, 40, 1}}, "P: 破军长刀*1"},
        {{{1, 1004, 9}, {7, 1, 1}, {1, 1001, 3}}, "P: 钻石*3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CActivityTurntable::rankBandText("P: ", c.rewards), c.text);
    }
    EXPECT_EQ(wheelClockText(0), "00:00:00");
    EXPECT_EQ(wheelClockText(-4), "00:00:00");
    EXPECT_EQ(wheelClockText(59), "00:00:59");
    EXPECT_EQ(wheelClockText(3661), "01:01:01");
    EXPECT_EQ(wheelClockText(432000), "120:00:00");
}

// The layout: twelve slots clockwise 30 degrees apart from the top, slot 1 under the marker at
// rotation 0, each drawn in its own colour; what a spin to slot 5 brings under the marker.
TEST_F(Turntable, SlotsClockwiseAndDrawnAtTheMarker)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    answerSpin(1, spin({5}));
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    CCSprite* wheel = panel->getWheel();
    ASSERT_NE(wheel, nullptr);
    const CCPoint centre =
        wheel->convertToWorldSpace(CCPoint(wheel->getContentSize().width / 2, wheel->getContentSize().height / 2));
    float radius = 0;
    for (int n = 1; n <= 12; ++n) {
        CCNode* holder = panel->getSlot(n - 1);
        ASSERT_NE(holder, nullptr);
        const CCPoint at = holder->getParent()->convertToWorldSpace(holder->getPosition());
        const float dx = at.x - centre.x;
        const float dy = at.y - centre.y;
        float clockwise = std::atan2(dx, dy) * 180.0f / static_cast<float>(M_PI);
        if (clockwise < -0.5f) {
            clockwise += 360.0f;
        }
        EXPECT_NEAR(clockwise, 30.0f * static_cast<float>(n - 1), 0.5f) << n;
        radius = std::sqrt(dx * dx + dy * dy);
    }
    CCDirector* director = CCDirector::sharedDirector();
    const auto draw = [&] {
        director->pause();
        director->drawScene();
        director->resume();
    };
    // The discs' colours in the packaged sheet, slots 1 to 12.
    const int discs[12][3] = {{0xe0, 0x30, 0x30}, {0xe0, 0x70, 0x20}, {0xe0, 0xc0, 0x20}, {0xa0, 0xe0, 0x20},
                              {0x30, 0xc0, 0x30}, {0x20, 0xc0, 0xa0}, {0x20, 0xa0, 0xe0}, {0x30, 0x50, 0xe0},
                              {0x80, 0x40, 0xe0}, {0xc0, 0x40, 0xd0}, {0xe0, 0x40, 0xa0}, {0xf0, 0xf0, 0xf0}};
    // How many of eight points around the place at `degrees` on the slots' circle, near the rim of
    // a disc and clear of its icon's frame, show `disc`'s colour (the sheet shades it by height).
    const auto discPoints = [&](float degrees, const int(&disc)[3]) {
        const float t = degrees * static_cast<float>(M_PI) / 180.0f;
        const CCPoint place(centre.x + radius * std::sin(t), centre.y + radius * std::cos(t));
        int matching = 0;
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * static_cast<float>(M_PI) / 4.0f;
            const testsupport::RGBA p = testsupport::readPixel(static_cast<int>(place.x + 37.0f * std::cos(a)),
                                                               static_cast<int>(place.y + 37.0f * std::sin(a)));
            const float scale = static_cast<float>(p.r + p.g + p.b) / static_cast<float>(disc[0] + disc[1] + disc[2]);
            matching += scale > 0.6f && scale < 1.05f && std::fabs(p.r - scale * disc[0]) <= 20.0f &&
                        std::fabs(p.g - scale * disc[1]) <= 20.0f && std::fabs(p.b - scale * disc[2]) <= 20.0f;
        }
        return matching;
    };
    draw();
    for (int n = 1; n <= 12; ++n) {
        EXPECT_GE(discPoints(30.0f * static_cast<float>(n - 1), discs[n - 1]), 4) << "slot " << n;
    }
    // Slot 1 under the marker; after the spin to slot 5, slot 5.
    EXPECT_LE(discPoints(0, discs[4]), 1);
    spinOnce();
    ASSERT_TRUE(waitResults(panel));
    drive("tap CActivityTurntable.closeRewardLayer");
    draw();
    EXPECT_GE(discPoints(0, discs[4]), 4);
    EXPECT_LE(discPoints(0, discs[0]), 1);
    const std::string dump = drive("dump");
    EXPECT_NE(dump.find("rotation=240"), std::string::npos) << dump;
}

// Consecutive spins as a table: the turn and the resting angle; a skipped ten spin leaves the
// wheel at 0 and the next spin starts from p = 0.
TEST_F(Turntable, AnglesOverConsecutiveSpins)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    const struct {
        std::vector<int> ids;
        bool skip;
        float turned;
        float rest;
        int last;
    } spins[] = {
        {{5}, false, 1680.0f, 240.0f, 5},
        {{2}, false, 1890.0f, 330.0f, 2},
        {{4, 7}, true, 0.0f, 0.0f, 0},
        {{3}, false, 1740.0f, 300.0f, 3},
    };
    for (int i = 0; i < 4; ++i) {
        answerSpin(i + 1, spin(spins[i].ids));
    }
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& s = spins[i];
        const float before = panel->getWheel()->getRotation();
        spinOnce();
        ASSERT_TRUE(waitSpinStarted(panel, i + 1));
        EXPECT_EQ(lastRequest<OPTurnTableLottery>(server, 210003).type(), 2);
        if (s.skip) {
            runFor(2.5);
            drive("tap CActivityTurntable.onSkipClick");
            EXPECT_FLOAT_EQ(panel->getWheel()->getRotation(), 0.0f);
            EXPECT_FALSE(panel->_getWheelRuning());
            EXPECT_TRUE(panel->getRewardLayer()->isVisible());
            runFor(1.0);
        } else {
            ASSERT_TRUE(waitResults(panel));
            EXPECT_FLOAT_EQ(panel->getWheel()->getRotation() - before, s.turned);
        }
        EXPECT_FLOAT_EQ(degreesMod360(panel->getWheel()->getRotation()), s.rest);
        EXPECT_EQ(panel->getLastRewardId(), s.last);
        drive("tap CActivityTurntable.closeRewardLayer");
        EXPECT_FALSE(panel->getRewardLayer()->isVisible());
    }
}

// The first rotation is linear over its second: halfway it has turned half of its 930 degrees.
TEST_F(Turntable, FirstRotationIsLinear)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    answerSpin(1, spin({5}));
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    spinOnce();
    ASSERT_TRUE(waitSpinStarted(panel, 1));
    const double start = now();
    runUntil([&] { return now() - start >= 0.5; }, 1.0);
    EXPECT_NEAR(panel->getWheel()->getRotation(), 465.0f, 930.0f / 60.0f * 1.5f);
}

// Eleven ids: ten animated, the eleventh logged; spins about ten seconds apart with the pulsing
// skip button; skip shows ten items that fly in, a tap before the last lands changes nothing,
// one after it closes the layer and gives the buttons back.
TEST_F(Turntable, TenSpinsSkip)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    answerSpin(1, spin({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    drive("tap CActivityTurntable.onTenCombClick; wait 0.1");
    testing::internal::CaptureStderr();
    drive("tap box:ok");
    const bool started = waitSpinStarted(panel, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_EQ(lastRequest<OPTurnTableLottery>(server, 210003).type(), 3);
    EXPECT_NE(log.find("result 11 (slot 11)"), std::string::npos) << log;
    EXPECT_EQ(panel->getRewardIds(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(panel->getSkipButton()->isVisible());
    EXPECT_FALSE(panel->getHelpButton()->isTouchEnabled());
    EXPECT_FALSE(panel->getOneSpinButton()->isTouchEnabled());
    EXPECT_FALSE(panel->getTenSpinButton()->isTouchEnabled());
    const double start = now();
    runUntil([&] { return now() - start >= 0.7; }, 1.0);
    EXPECT_NEAR(panel->getSkipButton()->getScale(), 0.8f, 0.02f);
    runUntil([&] { return now() - start >= 1.4; }, 1.0);
    EXPECT_NEAR(panel->getSkipButton()->getScale(), 1.0f, 0.02f);
    // The first spin turns for 8 s and rests a second; after another second it turns to slot 2.
    ASSERT_TRUE(runUntil([&] { return panel->getRotateIndex() == 1; }, 8.5));
    EXPECT_NEAR(now() - start, 9.0, 0.1);
    const float resting = panel->getWheel()->getRotation();
    runFor(0.8);
    EXPECT_FLOAT_EQ(panel->getWheel()->getRotation(), resting);
    runFor(0.4);
    EXPECT_GT(panel->getWheel()->getRotation(), resting);
    EXPECT_FALSE(panel->getRewardLayer()->isVisible());

    drive("tap CActivityTurntable.onSkipClick");
    EXPECT_FALSE(panel->getSkipButton()->isVisible());
    EXPECT_FLOAT_EQ(panel->getSkipButton()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(panel->getWheel()->getRotation(), 0.0f);
    EXPECT_EQ(panel->getLastRewardId(), 0);
    EXPECT_EQ(panel->getRotateIndex(), 0);
    EXPECT_TRUE(panel->getRewardLayer()->isVisible());
    EXPECT_EQ(holdersFilled(panel), 10);
    EXPECT_FALSE(panel->isRewardLayerReady());
    // Result names "%sx%d".
    EXPECT_NE(clienttest::joinedTexts(panel->getGotHolder(1)).find("高级碎片x5"), std::string::npos);
    // A tap before the last item has landed changes nothing.
    runFor(0.5);
    drive("tap CActivityTurntable.closeRewardLayer");
    EXPECT_TRUE(panel->getRewardLayer()->isVisible());
    EXPECT_FALSE(panel->getHelpButton()->isTouchEnabled());
    ASSERT_TRUE(runUntil([&] { return panel->isRewardLayerReady(); }, 2.0));
    auto* lastIcon = static_cast<CCNode*>(panel->getGotHolder(9)->getChildren()->objectAtIndex(0));
    EXPECT_FLOAT_EQ(lastIcon->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(lastIcon->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(lastIcon->getPositionY(), 0.0f);
    drive("tap CActivityTurntable.closeRewardLayer");
    EXPECT_FALSE(panel->getRewardLayer()->isVisible());
    EXPECT_TRUE(panel->getHelpButton()->isTouchEnabled());
    EXPECT_TRUE(panel->getOneSpinButton()->isTouchEnabled());
    EXPECT_TRUE(panel->getTenSpinButton()->isTouchEnabled());
    EXPECT_FLOAT_EQ(panel->getContinueLabel()->getScale(), 1.0f);
}

// One result: the third holder, ready at once, no skip button; won ids outside the wheel are
// dropped, and a reply without ids spins nothing.
TEST_F(Turntable, SingleResultAndIdsOutsideTheWheel)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    answerSpin(1, spin({0, 13, 5, -2}));
    answerSpin(2, spin({}, 5, 44, 2));
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    spinOnce();
    ASSERT_TRUE(waitSpinStarted(panel, 1));
    EXPECT_EQ(panel->getRewardIds(), std::vector<int32_t>{5});
    EXPECT_FALSE(panel->getSkipButton()->isVisible());
    ASSERT_TRUE(waitResults(panel));
    EXPECT_TRUE(panel->isRewardLayerReady());
    EXPECT_EQ(holdersFilled(panel), 1);
    EXPECT_EQ(panel->getGotHolder(2)->getChildrenCount(), 1u);
    EXPECT_NE(clienttest::joinedTexts(panel->getGotHolder(2)).find("红宝石x2"), std::string::npos);
    drive("tap CActivityTurntable.closeRewardLayer");
    EXPECT_FALSE(panel->getRewardLayer()->isVisible());
    // No id: rank and score taken, nothing turns.
    const float rest = panel->getWheel()->getRotation();
    spinOnce();
    ASSERT_TRUE(waitFrames(server, 210003, 2));
    ASSERT_TRUE(runUntil([&] { return textOf(panel->getScoreLabel()) == "44"; }, testsupport::kWaitSeconds));
    EXPECT_EQ(textOf(panel->getRankLabel()), "2");
    EXPECT_FALSE(panel->_getWheelRuning());
    runFor(0.5);
    EXPECT_FLOAT_EQ(panel->getWheel()->getRotation(), rest);
}

// While the wheel turns: close, the three spin buttons and the navigation are out; a lottery
// reply arriving then (the late answer of a spin that had timed out) gives rank, score and times
// only; afterwards all comes back.
TEST_F(Turntable, NothingElseWhileSpinning)
{
    server.reply(210001, 210002, info(0, 432001, 10, 3));
    server.onNth(210003, 1, ServerAction{ServerAction::Ignore, 0, {}, 0, {}});
    answerSpin(2, spin({5}));
    OPTurnTableLotteryRet during = spin({2}, 0, 99, 1);
    TurnTableRankInfo* leader = during.add_turntablerankinfo();
    leader->set_rank(1);
    leader->set_name("后来者");
    leader->set_score(99);
    login();
    WheelCloseRecorder listener;
    CActivityTurntable* panel = open(&listener);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->getFreeButton()->isEnabled(); }, testsupport::kWaitSeconds));
    ASSERT_NE(navigation(), nullptr);
    EXPECT_TRUE(navigationTouchable());
    // The first spin goes unanswered until after its time-out; the player spins again.
    spinOnce();
    ASSERT_TRUE(waitFrames(server, 210003, 1));
    ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, 20.0, 0.1));
    EXPECT_FALSE(panel->_getWheelRuning());
    spinOnce();
    ASSERT_TRUE(waitSpinStarted(panel, 2));
    EXPECT_FALSE(navigationTouchable());
    const float before = panel->getWheel()->getRotation();
    drive("tap CActivityTurntable.onClickClose; wait 0.2");
    EXPECT_EQ(panel->getParent(), pageSlot());
    EXPECT_TRUE(listener.closed.empty());
    // The free button still looks usable but starts nothing; neither do the other two.
    panel->onFreeClick(nullptr, 0);
    panel->onDiamondClick(nullptr, 0);
    panel->onTenCombClick(nullptr, 0);
    runFor(0.3);
    EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    EXPECT_EQ(framesOf(server, 210003), 2);
    // The first spin's late answer, during the second's animation.
    server.push(210004, during);
    ASSERT_TRUE(runUntil([&] { return textOf(panel->getScoreLabel()) == "99"; }, testsupport::kWaitSeconds));
    EXPECT_EQ(textOf(panel->getRankLabel()), "1");
    EXPECT_EQ(panel->getRewardIds(), std::vector<int32_t>{5});
    // Its ranking rows are not taken either.
    EXPECT_TRUE(panel->getRankInfo().empty());
    EXPECT_EQ(panel->getRankTable()->numberOfCells(), 0u);
    ASSERT_TRUE(waitResults(panel));
    EXPECT_FLOAT_EQ(panel->getWheel()->getRotation() - before, 1680.0f);
    EXPECT_EQ(holdersFilled(panel), 1);
    EXPECT_TRUE(navigationTouchable());
    runFor(9.0, 0.1);
    EXPECT_FLOAT_EQ(panel->getWheel()->getRotation() - before, 1680.0f);
    drive("tap CActivityTurntable.closeRewardLayer; tap CActivityTurntable.onClickClose; wait 0.2");
    EXPECT_EQ(listener.closed, std::vector<ACTIVITY_TYPE>{ACTIVITY_TYPE_TURNTABLE});
    EXPECT_EQ(pageSlot()->getChildrenCount(), 0u);
}

// Leaving in the middle of a spin gives the navigation back.
TEST_F(Turntable, LeavingMidSpinGivesTheNavigationBack)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    answerSpin(1, spin({5}));
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    spinOnce();
    ASSERT_TRUE(waitSpinStarted(panel, 1));
    ASSERT_FALSE(navigationTouchable());
    pageSlot()->removeAllChildren();
    frame();
    EXPECT_TRUE(navigationTouchable());
}

// From the main frame's own button: its listener through setCallback, the main view back on close.
TEST_F(Turntable, FromTheMainFrame)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    loginWithTheWheel();
    drive("tap CMainFrame.onLuckyWheelClick; wait 0.5");
    auto* panel = dynamic_cast<CActivityTurntable*>(
        pageSlot()->getChildren() != nullptr ? pageSlot()->getChildren()->lastObject() : nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getDelegate(), nullptr);
    CCNode* mainView = homePage()->getMember("mainView");
    ASSERT_NE(mainView, nullptr);
    EXPECT_FALSE(mainView->isVisible());
    drive("tap CActivityTurntable.onClickClose; wait 0.2");
    EXPECT_TRUE(mainView->isVisible());
    EXPECT_EQ(pageSlot()->getChildrenCount(), 0u);
}

// Slot taps: equipment opens its card, an item its information popup, currencies nothing; none
// while the result layer shows; help topic 20.
TEST_F(Turntable, SlotTapsAndHelp)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    tapAt(centreOf(slotIcon(panel, 3)));
    runFor(0.2);
    auto* card = inScene<CEquipmentShow>();
    ASSERT_NE(card, nullptr);
    card->removeFromParent();
    tapAt(centreOf(slotIcon(panel, 2)));
    runFor(0.2);
    auto* goods = dynamic_cast<CGoodsInfoPopUp*>(sceneChild(SCENSE_NODE_TAG_GOODS_INFO));
    ASSERT_NE(goods, nullptr);
    goods->removeFromParent();
    tapAt(centreOf(slotIcon(panel, 1)));
    runFor(0.2);
    EXPECT_EQ(inScene<CEquipmentShow>(), nullptr);
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_GOODS_INFO), nullptr);
    panel->getRewardLayer()->setVisible(true);
    panel->onClickItemViewCallBack(slotIcon(panel, 3));
    runFor(0.2);
    EXPECT_EQ(inScene<CEquipmentShow>(), nullptr);
    panel->getRewardLayer()->setVisible(false);
    drive("tap CActivityTurntable.onClickHelp; wait 0.3");
    auto* help = inScene<CHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getTopic(), 20u);
}

// ---- countdowns ----

// Free time 3 counts down to "00:00:00" and leaves the button disabled; a reply with no waiting
// time enables it at once; the activity's time shows hours beyond 99.
TEST_F(TurntableCountdown, FreeAndActivityTime)
{
    server.reply(210001, 210002, info(3, 432001, 10, 3));
    answerSpin(1, spin({}, 0));
    login();
    CBubbleCenter::getInstance()->setRoundWheelVisible(true);
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getFreeButton()->isEnabled());
    EXPECT_FALSE(panel->getBubble()->isVisible());
    runFor(1.05);
    EXPECT_EQ(textOf(panel->getFreeTimeLabel()), "00:00:02");
    EXPECT_EQ(textOf(panel->getEndTimeLabel()), "120:00:00");
    runFor(1.0);
    EXPECT_EQ(textOf(panel->getFreeTimeLabel()), "00:00:01");
    EXPECT_EQ(textOf(panel->getEndTimeLabel()), "119:59:59");
    runFor(1.0);
    EXPECT_EQ(textOf(panel->getFreeTimeLabel()), "00:00:00");
    runFor(2.0);
    EXPECT_EQ(textOf(panel->getFreeTimeLabel()), "00:00:00");
    EXPECT_FALSE(panel->getFreeButton()->isEnabled());
    spinOnce();
    ASSERT_TRUE(waitFrames(server, 210003, 1));
    ASSERT_TRUE(runUntil([&] { return panel->getFreeButton()->isEnabled(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(textOf(panel->getFreeTimeLabel()), "00:00:00");
    EXPECT_TRUE(panel->getBubble()->isVisible());
}

// Time in the background comes off both counts; a clock set back adds none.
TEST_F(TurntableCountdown, WallClock)
{
    server.reply(210001, 210002, info(30, 3600, 10, 3));
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    runFor(1.05);
    EXPECT_EQ(textOf(panel->getFreeTimeLabel()), "00:00:29");
    EXPECT_EQ(textOf(panel->getEndTimeLabel()), "00:59:59");
    drive("background; wall 10; foreground");
    runFor(1.0);
    EXPECT_EQ(textOf(panel->getFreeTimeLabel()), "00:00:18");
    EXPECT_EQ(textOf(panel->getEndTimeLabel()), "00:59:48");
    // The clock set back a hundred seconds: the counts stand still for that tick, never grow.
    drive("wall -100");
    runFor(1.0);
    EXPECT_EQ(textOf(panel->getFreeTimeLabel()), "00:00:18");
    EXPECT_EQ(textOf(panel->getEndTimeLabel()), "00:59:48");
    runFor(1.0);
    EXPECT_EQ(textOf(panel->getFreeTimeLabel()), "00:00:17");
    EXPECT_EQ(textOf(panel->getEndTimeLabel()), "00:59:47");
}

// ---- bag and boxes ----

// A full bag: the centred OK-only box "背包已满" for all three buttons and nothing sent.
TEST_F(TurntableBag, FullBagBoxesAndNothingSent)
{
    server.reply(210001, 210002, info(0, 432001, 10, 3));
    login();
    EquipData* bag = CDataCenter::getInstance()->getEquipDataCenter();
    bag->addByID(901, clienttest::pieceOf(901, 30));
    bag->addByID(902, clienttest::pieceOf(902, 31));
    wheelPlayer()->setPocketSize(bag->bag_size());
    CActivityTurntable* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->getFreeButton()->isEnabled(); }, testsupport::kWaitSeconds));
    for (const char* button : {"onFreeClick", "onDiamondClick", "onTenCombClick"}) {
        SCOPED_TRACE(button);
        drive(std::string("tap CActivityTurntable.") + button + "; wait 0.2");
        auto* box = inScene<CMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box->getContentLabel()), "背包已满");
        EXPECT_EQ(box->getFlags(), 1);
        EXPECT_EQ(box->getContentLabel()->getHorizontalAlignment(), kCCTextAlignmentCenter);
        drive("tap box:ok; wait 0.2");
        EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    }
    EXPECT_EQ(framesOf(server, 210003), 0);
    // One pocket more: the boxes ask for the price; Cancel sends nothing, OK the type.
    wheelPlayer()->setPocketSize(bag->bag_size() + 1);
    drive("tap CActivityTurntable.onDiamondClick; wait 0.2");
    auto* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "您需要花费300钻石，确定继续么？");
    EXPECT_EQ(box->getFlags(), 3);
    drive("tap box:cancel; wait 0.2; tap CActivityTurntable.onTenCombClick; wait 0.2");
    box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "您需要花费2800钻石，确定继续么？");
    drive("tap box:ok");
    ASSERT_TRUE(waitFrames(server, 210003, 1));
    EXPECT_EQ(lastRequest<OPTurnTableLottery>(server, 210003).type(), 3);
}

// A free spin: no box, and the badge and the red dot stay while the spin is out. The spin's
// answer clears both; a refusal (the error push) leaves them, and so does no answer at all.
TEST_F(TurntableBag, FreeSpinClearsTheBadgeWhenAnswered)
{
    server.reply(210001, 210002, info(0, 432001, 10, 3));
    login();
    OPErrorCodeInfo refusal;
    refusal.set_opcode(210003);
    refusal.set_errcode(-1);
    const struct {
        const char* what;
        // The push that answers the spin, none for no answer.
        int command;
        std::string body;
        bool badgeAfter;
    } cases[] = {
        // The link answers in the order asked: a spin never answered comes last, as every later
        // answer of the link would be its.
        {"refused", 10001, refusal.SerializeAsString(), true},
        {"answered", 210004, spin({5}, 5).SerializeAsString(), false},
        {"no answer", 0, "", true},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBubbleCenter::getInstance()->setRoundWheelVisible(true);
        CActivityTurntable* panel = open();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(runUntil([&] { return panel->getFreeButton()->isEnabled(); }, testsupport::kWaitSeconds));
        EXPECT_TRUE(panel->getBubble()->isVisible());
        tapAt(centreOf(panel->getFreeButton()));
        EXPECT_EQ(inScene<CMessageBox>(), nullptr);
        ASSERT_TRUE(waitFrames(server, 210003, ++sent));
        EXPECT_EQ(lastRequest<OPTurnTableLottery>(server, 210003).type(), 1);
        runFor(0.3);
        EXPECT_TRUE(CBubbleCenter::getInstance()->isRoundWheelVisible());
        EXPECT_TRUE(panel->getBubble()->isVisible());
        if (c.command != 0) {
            server.pushBody(c.command, c.body);
        }
        runFor(0.5);
        EXPECT_EQ(CBubbleCenter::getInstance()->isRoundWheelVisible(), c.badgeAfter);
        EXPECT_EQ(panel->getBubble()->isVisible(), c.badgeAfter);
        // Past any time-out, the panel gone, before the next case.
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, 20.0, 0.1));
        if (panel->_getWheelRuning()) {
            panel->onSkipClick(nullptr, 0);
        }
        pageSlot()->removeAllChildren();
        frame();
    }
}

// ---- ranking names ----

// Player-written names shown character for character; an empty ranking keeps the rows.
TEST_F(TurntableNames, RowsShowNamesAsGiven)
{
    OPTurnTableGetInfoRet first = info(5, 432001, 10, 3);
    addRanking(first, 1, "<font color=#ff0000>x", 300);
    addRanking(first, 2, "%s%n", 200);
    addRanking(first, 3, "普通玩家", 100);
    server.reply(210001, 210002, first);
    answerSpin(1, spin({}, 5, 11, 4));
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    const auto rowAt = [&](unsigned int i) -> CActivityTurntableContent* {
        extension::CCTableViewCell* cell = panel->getRankTable()->cellAtIndex(i);
        return cell != nullptr && cell->getChildrenCount() > 0
                   ? dynamic_cast<CActivityTurntableContent*>(
                         static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0)))
                   : nullptr;
    };
    const struct {
        const char* rank;
        const char* name;
        const char* score;
    } rows[] = {{"1", "<font color=#ff0000>x", "300"}, {"2", "%s%n", "200"}, {"3", "普通玩家", "100"}};
    const auto expectRows = [&] {
        ASSERT_EQ(panel->getRankTable()->numberOfCells(), 3u);
        for (unsigned int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            CActivityTurntableContent* row = rowAt(i);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(textOf(row->getRankLabel()), rows[i].rank);
            EXPECT_EQ(textOf(row->getNameLabel()), rows[i].name);
            EXPECT_EQ(textOf(row->getScoreLabel()), rows[i].score);
        }
    };
    expectRows();
    // Row 0 at the top.
    EXPECT_GT(centreOf(rowAt(0)).y, centreOf(rowAt(1)).y);
    spinOnce();
    ASSERT_TRUE(runUntil([&] { return textOf(panel->getScoreLabel()) == "11"; }, testsupport::kWaitSeconds));
    expectRows();
}

// ---- records the tables lack ----

// Missing slots keep the layout's holder and count, a missing band its line; a won slot without
// a record still turns the wheel and leaves its result place empty; nothing fails.
TEST_F(TurntableTables, MissingRecordsKeepTheLayout)
{
    server.reply(210001, 210002, info(5, 432001, 10, 3));
    answerSpin(1, spin({4}));
    answerSpin(2, spin({9, 6, 2}));
    login();
    CActivityTurntable* panel = openAnswered();
    ASSERT_NE(panel, nullptr);
    for (int n : {4, 9}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(panel->getSlot(n - 1)->getChildrenCount(), 0u);
        EXPECT_EQ(textOf(panel->getSlotCount(n - 1)), "0");
    }
    // Slot 6 names an unknown item: its cell shows no picture and still its count.
    ASSERT_NE(slotIcon(panel, 6), nullptr);
    EXPECT_EQ(textOf(panel->getSlotCount(5)), "7");
    EXPECT_EQ(textOf(panel->getBandLine(0)), "第1名: 神器碎片*5");
    EXPECT_EQ(textOf(panel->getBandLine(4)), "");

    spinOnce();
    ASSERT_TRUE(waitSpinStarted(panel, 1));
    ASSERT_TRUE(waitResults(panel));
    EXPECT_FLOAT_EQ(degreesMod360(panel->getWheel()->getRotation()), 270.0f);
    EXPECT_EQ(holdersFilled(panel), 0);
    EXPECT_TRUE(panel->isRewardLayerReady());
    drive("tap CActivityTurntable.closeRewardLayer");

    // Three results, the first without a record: the other two fly in to their own places.
    drive("tap CActivityTurntable.onTenCombClick; wait 0.1; tap box:ok");
    ASSERT_TRUE(waitSpinStarted(panel, 2));
    drive("tap CActivityTurntable.onSkipClick");
    EXPECT_EQ(panel->getGotHolder(0)->getChildrenCount(), 0u);
    EXPECT_EQ(panel->getGotHolder(1)->getChildrenCount(), 1u);
    EXPECT_EQ(panel->getGotHolder(2)->getChildrenCount(), 1u);
    ASSERT_TRUE(runUntil([&] { return panel->isRewardLayerReady(); }, 2.0));
    EXPECT_NE(clienttest::joinedTexts(panel->getGotHolder(1)).find("x7"), std::string::npos);
}
