// Log-off and on again through the running client and the fake game server: the pages leave
// before the replay controller is dropped, so no page leaving makes one anew, and the next
// session's fights tick on one controller under the running director.
#include "BattleFixtures.h"
#include "GameSession.h"

#include "Battle/BattleControl.h"
#include "BattlePage/CBattlePage.h"
#include "Login/LoginNetworkControl.h"
#include "Main/CMainScene.h"

#include "Battle.pb.h"
#include "FakeGameServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The controller as it is, without making one.
struct BattleControlTestAccess {
    static CBattleControl* instance() { return CBattleControl::s_instance; }
};

namespace {

class LogOffSession : public clienttest::GameSessionTest {
protected:
    static BattleInfo longFight()
    {
        std::vector<BattleInfo> list;
        std::string error;
        EXPECT_TRUE(testsupport::loadBattleRecords(std::string(BATTLE_FIXTURES) + "/arena_mixed.txtpb", list, error))
            << error;
        BattleInfo fight = list.empty() ? BattleInfo() : list.front();
        fight.set_battletype(1);
        return fight;
    }
    static int roundOf(CBattleObjLayerDelegate* page)
    {
        CBattleControl* control = BattleControlTestAccess::instance();
        const _BATTLE_DATA data = control != nullptr ? control->findBattleData(page) : _BATTLE_DATA();
        return data.pDyData != nullptr ? data.pDyData->curRoundCount : -1;
    }
};

} // namespace

TEST_F(LogOffSession, LogOffTwiceDropsTheControllerLastAndTheNextFightsTickOnOne)
{
    for (int session = 0; session < 3; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        fakenet::FakeGameServer server;
        enterGame(server);
        auto* page = dynamic_cast<CBattlePage*>(CMainScene::running()->getBattlePage());
        ASSERT_NE(page, nullptr);
        server.pushBody(10004, testsupport::battlePushBody({longFight()}));
        ASSERT_TRUE(
            runUntil([page] { return page->getState() == CBattlePage::BATTLE_STATE_BATTLE_REPLAYING; }, 60.0, 0.05));
        CBattleControl* control = BattleControlTestAccess::instance();
        ASSERT_NE(control, nullptr);
        // One action a second, on the controller the page was given, under this director.
        const int round = roundOf(page);
        ASSERT_GE(round, 0);
        runFor(2.05);
        EXPECT_EQ(roundOf(page), round + 2);
        EXPECT_EQ(BattleControlTestAccess::instance(), control);

        CLoginNetworkControl::getInstance()->logOff();
        // The battle page left while the controller lived; nothing made one afterwards.
        EXPECT_EQ(BattleControlTestAccess::instance(), nullptr);
        EXPECT_EQ(CMainScene::running(), nullptr);
        runFor(0.5);
        EXPECT_EQ(BattleControlTestAccess::instance(), nullptr);
    }
}
