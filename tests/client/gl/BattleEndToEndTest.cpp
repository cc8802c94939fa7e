// Battle records pushed by the fake game server over loopback TCP, queued by the push handler in
// the battle store and played in turn by a recording battle layer, while a second layer replays
// another record.
#include "BattleTestBase.h"

#include "Battle/BattleObject.h"
#include "Battle/CBattleHitNumber.h"

#include "CommonNetworkCenter.h"
#include "DataCenter.h"
#include "FakeGameServer.h"
#include "Pixels.h"

#include "Common/CommonFunc.h"
#include "Network/NetworkCenter.h"

#include "label_nodes/CCLabelBMFont.h"
#include "sprite_nodes/CCSprite.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace engine;
using testsupport::RecordingBattleLayer;

namespace {

// One frame of virtual time, once the fake server has handled what reached it.
void networkFrame()
{
    fakenet::FakeGameServer::settleAll();
    testsupport::pumpFrame(1.0f / 60);
}

} // namespace

TEST_F(BattleTest, BattleEndToEndPushedRecordsPlayInTurn)
{
    CDataCenter::getInstance()->getBattleDataCenter()->clearBattleInfo();
    fakenet::FakeGameServer server;
    CNetworkCenter centre;
    centre.setHost(nullptr);
    CCommonNetworkCenter handler;
    handler.setNetworkCenter(&centre);
    handler.attachCommonCommands();
    centre.connect("127.0.0.1", server.port());
    for (int i = 0; i < 3000 && centre.getStatus() != NETWORK_STATUS_CONNECTED; ++i) {
        networkFrame();
    }
    ASSERT_EQ(centre.getStatus(), NETWORK_STATUS_CONNECTED);

    const std::vector<BattleInfo> first = records("monster_win_3actions");
    const std::vector<BattleInfo> second = records("drops_and_chests");
    server.pushBody(10004, testsupport::battlePushBody(first));
    server.pushBody(10004, testsupport::battlePushBody(second));
    BattleData* store = CDataCenter::getInstance()->getBattleDataCenter();
    for (int i = 0; i < 3000 && store->battleInfoSize() < 2; ++i) {
        networkFrame();
    }
    ASSERT_EQ(store->battleInfoSize(), 2);

    RecordingBattleLayer* layer = newLayer();
    RecordingBattleLayer* arena = newLayer();
    arena->setPosition(CCPoint(0, -480));
    layer->setSource([store](BattleInfo& next) {
        if (store->battleInfoSize() == 0) {
            return false;
        }
        next = *store->frontBattleInfo();
        store->popBattleInfo();
        return true;
    });
    begin(arena, records("arena_mixed")[0]);

    // Frame 1 pushes the oldest, frame 2 hands the fighters over and starts; the first action
    // comes a second after the push.
    std::vector<double> lineTimes;
    int frame = 0;
    std::string hitAtOneTwo;
    int litBar = 0;
    int redNumber = 0;
    bool deadShown = false;
    for (; frame < 60 * 12 && (layer->completions < 2 || arena->completions < 1); ++frame) {
        const size_t before = layer->lines.size();
        testsupport::pumpFrame(kFrame);
        for (size_t i = before; i < layer->lines.size(); ++i) {
            lineTimes.push_back((frame + 1) / 60.0);
        }
        if (frame + 1 == 72) { // 1.2 s
            CBattleObject* wolf = CBattleObjectManager::getInstance()->find(layer, 1);
            ASSERT_NE(wolf, nullptr);
            hitAtOneTwo = testsupport::describeHit(wolf);
            // Drawn without moving the clock: the wolf's bar (a 120-point frame centred at
            // 480, 740) is lit over 0.6 of it, and the red number stands above it.
            CCDirector* director = CCDirector::sharedDirector();
            director->pause();
            director->drawScene();
            director->resume();
            int lit = 0;
            for (int x = 410; x < 550; ++x) {
                const testsupport::RGBA p = testsupport::readPixel(x, 740);
                lit += p.g > 150 && p.r < 100 ? 1 : 0;
            }
            litBar = lit;
            int red = 0;
            for (int y = 830; y < 900; ++y) {
                for (int x = 440; x < 520; ++x) {
                    const testsupport::RGBA p = testsupport::readPixel(x, y);
                    red += p.r > 200 && p.g < 100 && p.b < 100 ? 1 : 0;
                }
            }
            redNumber = red;
        }
        if (layer->completions == 1 && !deadShown) {
            CBattleObject* wolf = CBattleObjectManager::getInstance()->find(layer, 1);
            deadShown = wolf != nullptr && wolf->deadMarker()->isVisible();
        }
    }
    EXPECT_EQ(layer->completions, 2);
    EXPECT_EQ(hitAtOneTwo, "pos=1 number=-120 visible=1 bar=0.60");
    EXPECT_TRUE(deadShown);
    EXPECT_NEAR(litBar, 72, 1);
    EXPECT_GT(redNumber, 100);

    std::vector<std::string> expected = testsupport::readTextLines(fixture("monster_win_3actions.lines"));
    const std::vector<std::string> more = testsupport::readTextLines(fixture("drops_and_chests.lines"));
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(layer->lines, expected);
    // The three actions a second apart, the end on the fourth tick.
    ASSERT_GE(lineTimes.size(), 6u);
    EXPECT_NEAR(lineTimes[2], 1.0, 1.5 / 60);
    EXPECT_NEAR(lineTimes[3], 2.0, 1.5 / 60);
    EXPECT_NEAR(lineTimes[4], 3.0, 1.5 / 60);
    EXPECT_NEAR(lineTimes[5], 4.0, 1.5 / 60);
    EXPECT_EQ(testsupport::plainText(expected[5]), "战斗胜利!");

    EXPECT_EQ(arena->completions, 1);
    EXPECT_EQ(arena->lines, testsupport::readTextLines(fixture("arena_mixed.lines")));

    handler.detachCommonCommands();
    centre.disconnect();
}
