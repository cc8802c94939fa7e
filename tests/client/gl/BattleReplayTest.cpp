// The replay controller over real fighters built from the packaged layouts: every line of the
// battle fixtures against its hand-written expected file, the pace of the ticks, several
// layers at once, skip and reset, and layers that change or drop records from their callbacks.
#include "BattleTestBase.h"

#include "Battle/BattleLeadMercenary.h"
#include "Battle/BattleObject.h"
#include "Battle/CBattleBossEnemy.h"
#include "Battle/CBattleHitNumber.h"
#include "Battle/CBattleLead.h"

#include "Common/CommonFunc.h"

#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"

#include <gtest/gtest.h>

#include <climits>
#include <typeinfo>

using namespace engine;
using testsupport::RecordingBattleLayer;

namespace {

CBattleObject* fighterAt(CBattleObjLayerDelegate* layer, int pos)
{
    return CBattleObjectManager::getInstance()->find(layer, pos);
}

} // namespace

TEST_F(BattleTest, BattleFixturesReplayToTheirExpectedLines)
{
    for (const char* name : {"monster_win_3actions", "drops_and_chests", "arena_mixed", "malformed"}) {
        SCOPED_TRACE(name);
        RecordingBattleLayer* layer = newLayer();
        const std::vector<BattleInfo> list = records(name);
        ASSERT_FALSE(list.empty());
        int ends = 0;
        for (const BattleInfo& record : list) {
            begin(layer, record);
            ASSERT_TRUE(runUntilCompleted(layer, ++ends, 20.0f));
        }
        const std::vector<std::string> expected = testsupport::readTextLines(fixture(std::string(name) + ".lines"));
        ASSERT_EQ(layer->lines.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(layer->lines[i], expected[i]) << "line " << i;
        }
    }
}

TEST_F(BattleTest, BattleOneActionPerSecondAndTheEndOnTheTickAfterTheLast)
{
    RecordingBattleLayer* layer = newLayer();
    begin(layer, records("monster_win_3actions")[0]);
    ASSERT_EQ(layer->lines.size(), 2u); // the enemy lines at once
    // Frame by frame: the frame on which each line and the end arrive.
    std::vector<int> lineFrames;
    int endFrame = -1;
    for (int frame = 1; frame <= 300 && endFrame < 0; ++frame) {
        const size_t before = layer->lines.size();
        testsupport::pumpFrame(kFrame);
        if (layer->lines.size() > before) {
            lineFrames.push_back(frame);
        }
        if (layer->completions == 1 && endFrame < 0) {
            endFrame = frame;
        }
    }
    ASSERT_GE(lineFrames.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lineFrames[static_cast<size_t>(i)], 60 * (i + 1), 1) << "action " << i + 1;
    }
    EXPECT_NEAR(endFrame, 240, 1);
    EXPECT_EQ(layer->events[layer->events.size() - 6], "completed");

    CBattleObject* hero = fighterAt(layer, 0);
    CBattleObject* wolf = fighterAt(layer, 1);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(testsupport::describeFighter(hero), "pos=0 hp=850/1000 state=0 dead=0 escape=0 buffs=");
    EXPECT_EQ(testsupport::describeFighter(wolf), "pos=1 hp=0/300 state=2 dead=1 escape=0 buffs=");

    // The record stays: started again without a reset, the end comes again on the next tick.
    const size_t lines = layer->lines.size();
    CBattleControl::getInstance()->startDoAction(layer);
    testsupport::pumpFor(1.05f, kFrame);
    EXPECT_EQ(layer->completions, 2);
    EXPECT_EQ(layer->lines.size(), lines + 5);
}

TEST_F(BattleTest, BattleJoinsComeInRoleOrderAndTheHitShowsOnTheFighter)
{
    RecordingBattleLayer* layer = newLayer();
    CBattleControl::getInstance()->pushBattleInfo(layer, records("monster_win_3actions")[0]);
    // A frame boundary (a pool drain) between building and handing over, as the page does.
    testsupport::pumpFrame(kFrame);
    CBattleObjectManager::getInstance()->applyBattleObj(layer);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"join 1/2 pos=0", "join 2/2 pos=1"}));
    CBattleControl::getInstance()->startDoAction(layer);
    testsupport::pumpFor(1.2f, kFrame);
    CBattleObject* wolf = fighterAt(layer, 1);
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(testsupport::describeHit(wolf), "pos=1 number=-120 visible=1 bar=0.60");
    EXPECT_EQ(wolf->hpLabel()->getString(), std::string("180/300"));
    EXPECT_EQ(wolf->nameLabel()->getString(), std::string("Lv.5 野狼"));
    EXPECT_EQ(fighterAt(layer, 0)->nameLabel()->getString(), std::string("勇者 Lv.10"));
    // "upmove" ends with "playCompleted": the number hides again.
    testsupport::pumpFor(0.7f, kFrame);
    EXPECT_FALSE(wolf->hitNumber()->isVisible());
}

TEST_F(BattleTest, BattleShownResultLineIsOptionalButAwardsAreNot)
{
    RecordingBattleLayer* layer = newLayer();
    CBattleControl* control = CBattleControl::getInstance();
    control->pushBattleInfo(layer, records("monster_win_3actions")[0]);
    control->setShowResultLogVisible(layer, false);
    control->startDoAction(layer);
    ASSERT_TRUE(runUntilCompleted(layer, 1, 6.0f));
    const std::vector<std::string> lines = layer->lines;
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(testsupport::plainText(lines[3]), "获得金币 : 50");
    EXPECT_EQ(lines[5], "<p></p>");

    // A won arena fight: no coin or experience, still the two empty lines; a lost one: none.
    BattleInfo arena = records("monster_win_3actions")[0];
    arena.set_battletype(3);
    layer->lines.clear();
    control->pushBattleInfo(layer, arena);
    control->startDoAction(layer);
    ASSERT_TRUE(runUntilCompleted(layer, 2, 6.0f));
    ASSERT_EQ(layer->lines.size(), 6u);
    EXPECT_EQ(testsupport::plainText(layer->lines[3]), "战斗胜利!");
    EXPECT_EQ(layer->lines[4], "<p></p>");
    EXPECT_EQ(layer->lines[5], "<p></p>");
    arena.set_fightresult(0);
    layer->lines.clear();
    control->pushBattleInfo(layer, arena);
    control->startDoAction(layer);
    ASSERT_TRUE(runUntilCompleted(layer, 3, 6.0f));
    ASSERT_EQ(layer->lines.size(), 4u);
    EXPECT_EQ(testsupport::plainText(layer->lines[3]), "战斗失败...");
}

TEST_F(BattleTest, BattleSkipResetAndANewRecordWhileRunning)
{
    RecordingBattleLayer* layer = newLayer();
    CBattleControl* control = CBattleControl::getInstance();
    const BattleInfo record = records("monster_win_3actions")[0];
    control->pushBattleInfo(layer, record);
    control->startDoAction(layer);
    testsupport::pumpFor(1.05f, kFrame);
    ASSERT_EQ(layer->lines.size(), 1u);
    control->skipDoAction(layer);
    testsupport::pumpFor(5.0f, kFrame);
    EXPECT_EQ(layer->lines.size(), 1u);
    EXPECT_EQ(layer->completions, 0);

    // Reset: the same record from its first action.
    control->resetRoundCount(layer);
    control->startDoAction(layer);
    testsupport::pumpFor(1.05f, kFrame);
    ASSERT_EQ(layer->lines.size(), 2u);
    EXPECT_EQ(layer->lines[1], layer->lines[0]);

    // A new record while running: held at its first action, not running.
    control->pushBattleInfo(layer, record);
    EXPECT_EQ(control->findBattleData(layer).pDyData->curRoundCount, 0);
    EXPECT_FALSE(control->findBattleData(layer).pDyData->canDoAction);
    testsupport::pumpFor(2.0f, kFrame);
    EXPECT_EQ(layer->lines.size(), 2u);

    control->removeBattleInfo(layer);
    EXPECT_EQ(control->findBattleInfo(layer).battledata().actions_size(), 0);
    EXPECT_EQ(control->findBattleData(layer).pDyData, nullptr);
    control->startDoAction(layer); // no record: nothing
    control->startDoAction(nullptr);
    testsupport::pumpFor(2.0f, kFrame);
    EXPECT_EQ(layer->lines.size(), 2u);

    // No layer, no record: nothing is stored, built or sent to a null layer.
    control->pushBattleInfo(nullptr, record);
    EXPECT_EQ(control->findBattleData(nullptr).pDyData, nullptr);
    EXPECT_TRUE(CBattleObjectManager::getInstance()->find(nullptr).empty());
    control->applyEnemyLogInfo(nullptr);
    control->setShowResultLogVisible(nullptr, false);
}

TEST_F(BattleTest, BattleTwoLayersEachAdvanceOneActionPerTick)
{
    RecordingBattleLayer* a = newLayer();
    RecordingBattleLayer* b = newLayer();
    begin(a, records("monster_win_3actions")[0]);
    begin(b, records("arena_mixed")[0]);
    const size_t a0 = a->lines.size();
    const size_t b0 = b->lines.size();
    testsupport::pumpFor(1.05f, kFrame);
    EXPECT_EQ(a->lines.size(), a0 + 1);
    EXPECT_EQ(b->lines.size(), b0 + 1);
    testsupport::pumpFor(1.0f, kFrame);
    EXPECT_EQ(a->lines.size(), a0 + 2);
    EXPECT_EQ(b->lines.size(), b0 + 2); // the overshooting heal
    EXPECT_EQ(fighterAt(b, 0)->getHp(), 2000);
    EXPECT_EQ(testsupport::plainText(b->lines.back()), "[1]小狼 使用 普通攻击 对 勇者 恢复 5000 点血量");
}

TEST_F(BattleTest, BattleArenaFightersKindsPortraitsAndBuffs)
{
    RecordingBattleLayer* layer = newLayer();
    begin(layer, records("arena_mixed")[0]);
    ASSERT_EQ(layer->events[0], "join 1/4 pos=0");
    ASSERT_TRUE(runUntilCompleted(layer, 1, 12.0f));
    CBattleObject* hero = fighterAt(layer, 0);
    CBattleObject* mercenary = fighterAt(layer, 2);
    CBattleObject* player = fighterAt(layer, 1);
    CBattleObject* monster = fighterAt(layer, 3);
    ASSERT_NE(monster, nullptr);
    ASSERT_TRUE(hero && mercenary && player && monster);
    EXPECT_STREQ(typeid(*hero).name(), typeid(CBattleLead).name());
    EXPECT_NE(dynamic_cast<CBattleLeadMercenary*>(mercenary), nullptr);
    EXPECT_NE(dynamic_cast<CBattleBossEnemy*>(player), nullptr);
    EXPECT_NE(dynamic_cast<CBattleBossEnemy*>(monster), nullptr);
    // A monster in the arena and a player's head show at half scale.
    EXPECT_FLOAT_EQ(monster->getPortraitScale(), 0.5f);
    EXPECT_FLOAT_EQ(player->getPortraitScale(), 0.5f);
    EXPECT_FLOAT_EQ(hero->getPortraitScale(), 1.0f);
    EXPECT_EQ(player->nameLabel()->getString(), std::string("Lv.22 <b>&"));
    EXPECT_EQ(testsupport::describeFighter(hero), "pos=0 hp=1300/2000 state=0 dead=0 escape=0 buffs=");
    EXPECT_EQ(testsupport::describeFighter(mercenary), "pos=2 hp=0/800 state=1 dead=0 escape=1 buffs=");
    EXPECT_EQ(testsupport::describeFighter(player), "pos=1 hp=1800/2200 state=0 dead=0 escape=0 buffs=");
    // Only a buff without a table row: no buffs and an empty line, not a lone "<p>".
    EXPECT_EQ(testsupport::describeFighter(monster), "pos=3 hp=900/1500 state=0 dead=0 escape=0 buffs=");
    EXPECT_EQ(monster->buffText(), "");
}

TEST_F(BattleTest, BattleEnemyNamesAreEscapedInEveryLine)
{
    RecordingBattleLayer* layer = newLayer();
    begin(layer, records("arena_mixed")[0]);
    ASSERT_TRUE(runUntilCompleted(layer, 1, 12.0f));
    for (const std::string& line : layer->lines) {
        EXPECT_EQ(line.find("<b>"), std::string::npos) << line;
    }
    EXPECT_NE(layer->lines[0].find("&lt;b&gt;&amp; </font>"), std::string::npos);
    // Escaped names reach the rich label as text.
    ASSERT_NE(layer->lineLabel(), nullptr);
}

TEST_F(BattleTest, BattleMalformedRecordsReplayWithWhatWasRead)
{
    RecordingBattleLayer* layer = newLayer();
    const std::vector<BattleInfo> list = records("malformed");
    ASSERT_EQ(list.size(), 2u);
    begin(layer, list[0]);
    // The own-side monster at 2 gets no fighter.
    EXPECT_EQ(CBattleObjectManager::getInstance()->find(layer).size(), 2u);
    ASSERT_TRUE(runUntilCompleted(layer, 1, 8.0f));
    // -2147483648 of damage heals to the maximum and shows the int range's end, not a wrap.
    CBattleObject* shadow = fighterAt(layer, 1);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getHp(), 100);
    EXPECT_EQ(std::string(shadow->hitNumber()->label()->getString()), "2147483647");
    // A maximum of 0 keeps health 0 and the bar hidden.
    CBattleObject* hero = fighterAt(layer, 0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getHp(), 0);
    EXPECT_FALSE(hero->hpBar()->isVisible());
    begin(layer, list[1]);
    ASSERT_TRUE(runUntilCompleted(layer, 2, 3.0f));
}

// --- layers that change records from their callbacks ---

TEST_F(BattleTest, BattleLayerThatRemovesItsRecordInsideTheEnd)
{
    RecordingBattleLayer* layer = newLayer();
    RecordingBattleLayer* other = newLayer();
    layer->onCompleted = [layer] { CBattleControl::getInstance()->removeBattleInfo(layer); };
    begin(layer, records("monster_win_3actions")[0]);
    begin(other, records("monster_win_3actions")[0]);
    ASSERT_TRUE(runUntilCompleted(layer, 1, 6.0f));
    testsupport::pumpFrame(kFrame);
    // No result line after the record went; the other layer ends whole.
    EXPECT_EQ(layer->events.back(), "completed");
    EXPECT_EQ(other->lines.size(), 10u);
}

TEST_F(BattleTest, BattleLayerThatReplacesItsRecordInsideALine)
{
    RecordingBattleLayer* layer = newLayer();
    const BattleInfo record = records("arena_mixed")[0];
    bool replaced = false;
    layer->onLine = [&](const std::string& line) {
        if (!replaced && line.find("[3]") != std::string::npos) {
            replaced = true;
            CBattleControl::getInstance()->pushBattleInfo(layer, records("monster_win_3actions")[0]);
        }
    };
    begin(layer, record);
    testsupport::pumpFor(5.2f, kFrame);
    ASSERT_TRUE(replaced);
    // The second target of that action is not played into the new record.
    size_t round3 = 0;
    for (const std::string& line : layer->lines) {
        round3 += line.find("[3]") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(round3, 1u);
    EXPECT_EQ(CBattleControl::getInstance()->findBattleData(layer).pDyData->curRoundCount, 0);
}

TEST_F(BattleTest, BattleLayerThatDestroysItselfInsideTheEnd)
{
    auto* layer = RecordingBattleLayer::create();
    layer->retain();
    scene->addChild(layer);
    RecordingBattleLayer* other = newLayer();
    layer->onCompleted = [layer] {
        layer->removeFromParentAndCleanup(true);
        layer->release(); // the last reference: the layer drops its record in its destructor
    };
    begin(layer, records("monster_win_3actions")[0]);
    begin(other, records("monster_win_3actions")[0]);
    testsupport::pumpFor(6.0f, kFrame);
    EXPECT_EQ(other->completions, 1);
    EXPECT_EQ(other->lines.size(), 10u);
}

TEST_F(BattleTest, BattlePurgeMidReplayAndFromInsideALine)
{
    RecordingBattleLayer* layer = newLayer();
    begin(layer, records("monster_win_3actions")[0]);
    testsupport::pumpFor(1.05f, kFrame);
    CBattleControl::purgeInstance();
    testsupport::pumpFor(3.0f, kFrame);
    EXPECT_EQ(layer->lines.size(), 3u);
    // A fresh controller has no record for the layer.
    EXPECT_EQ(CBattleControl::getInstance()->findBattleData(layer).pDyData, nullptr);

    RecordingBattleLayer* second = newLayer();
    second->onLine = [](const std::string& line) {
        if (line.find("[2]") != std::string::npos) {
            CBattleControl::purgeInstance();
        }
    };
    begin(second, records("arena_mixed")[0]);
    testsupport::pumpFor(4.0f, kFrame);
    size_t round2 = 0;
    for (const std::string& line : second->lines) {
        round2 += line.find("[2]") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(round2, 1u);
    EXPECT_EQ(second->completions, 0);
}
