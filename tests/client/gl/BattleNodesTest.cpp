// Fighter nodes, numbers, banners, hints and the countdown built from the packaged layouts by
// the page factory; the fighter factory and manager; the drop-award composer.
#include "BattleTestBase.h"

#include "Battle/BattleCritsNum.h"
#include "Battle/BattleDodgeNum.h"
#include "Battle/BattleDropAward.h"
#include "Battle/BattleHealNum.h"
#include "Battle/BattleLeadMercenary.h"
#include "Battle/BattleObject.h"
#include "Battle/BattleObjectFactory.h"
#include "Battle/BattleTypeHintAni.h"
#include "Battle/CBattleBossEnemy.h"
#include "Battle/CBattleCommonEnemy.h"
#include "Battle/CBattleHitAni.h"
#include "Battle/CBattleHitNumber.h"
#include "Battle/CBattleLead.h"
#include "Battle/CBattleSearchTime.h"
#include "Battle/CBattleStartEndAni.h"

#include "CCBFactory.h"
#include "Common/CommonFunc.h"
#include "RichControls/CCHTMLLabel.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "Pixels.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace engine;
using namespace engine::extension;

namespace {

// Creates a fighter of the given kind through the factory singleton and initialises it from a role
// record with fixed fields (level 10, sex 2, race 7, monster base id 4). When the factory returns
// null, as it does for kind 4 below, nothing is initialised and null is returned. The portrait
// checks rely on sex 2 with race 7 giving head_207.png and on base id 4 giving m_4.png.
CBattleObject* buildFighter(_OBJ_TYPE kind, int pos, int hp, int roleType = 1)
{
    CBattleObject* fighter = CBattleObjectFactory::getInstance()->create(kind);
    if (fighter != nullptr) {
        BattleInfo_RoleInfo role;
        role.set_type(roleType);
        role.set_id(1);
        role.set_pos(pos);
        role.set_level(10);
        role.set_name("勇者");
        role.set_hp(hp);
        role.set_state(0);
        role.set_sex(2);
        role.set_race(7);
        role.set_monsterbaseid(4);
        fighter->onInit(role);
    }
    return fighter;
}

std::string textOf(CCLabelBMFont* label)
{
    // A null label yields "<unbound>", so a layout binding that is missing fails the string
    // comparison instead of crashing the test.
    return label != nullptr ? label->getString() : "<unbound>";
}

} // namespace

// --- fighter operations ---

struct FighterCase {
    const char* name;
    // The default of -1 keeps the 1000 hp the fighter is built with; any value of 0 or more is
    // applied, together with a matching bar fraction, before the operation runs.
    int startHp; // -1: full
    // The single fighter operation under test, applied once to a fresh fighter.
    std::function<void(CBattleObject*)> act;
    int hp;
    float bar; // 0: hidden
    const char* hpText;
    bool hitEffect;
    // The prefix chooses which of the four number nodes must be visible, and the text after the
    // colon is that node's expected label.
    const char* number; // "" none; "hit:-300", "heal:+500", "crits:-5", "dodge"
};

TEST_F(BattleTest, BattleFighterOperationsTable)
{
    // Rows cover clamping at 0 and at the 1000 cap, zero amounts, and both ends of the int range.
    // For example, a heal of INT_MAX from 1 hp must stop at 1000 while the label still shows
    // +2147483647.
    const FighterCase cases[] = {
        {"hurt shown", -1, [](CBattleObject* f) { f->hurt(300, true); }, 700, 0.7f, "700/1000", true, "hit:-300"},
        {"hurt past zero", -1, [](CBattleObject* f) { f->hurt(1500, false); }, 0, 0.0f, "0/1000", false, "hit:-1500"},
        {"hurt of 0", -1, [](CBattleObject* f) { f->hurt(0, false); }, 1000, 1.0f, "1000/1000", false, "hit:0"},
        {"heal capped", 800, [](CBattleObject* f) { f->heal(500); }, 1000, 1.0f, "1000/1000", false, "heal:+500"},
        {"heal of 0", 800, [](CBattleObject* f) { f->heal(0); }, 800, 0.8f, "800/1000", false, "heal:+0"},
        {"crits", -1, [](CBattleObject* f) { f->crits(250); }, 750, 0.75f, "750/1000", true, "crits:-250"},
        {"dodge", -1, [](CBattleObject* f) { f->dodge(); }, 1000, 1.0f, "1000/1000", true, "dodge"},
        {"hurt by INT_MIN", 500, [](CBattleObject* f) { f->hurt(INT_MIN, false); }, 1000, 1.0f, "1000/1000", false,
         "hit:2147483647"},
        {"crits of INT_MAX", -1, [](CBattleObject* f) { f->crits(INT_MAX); }, 0, 0.0f, "0/1000", true,
         "crits:-2147483647"},
        {"heal of INT_MAX", 1, [](CBattleObject* f) { f->heal(INT_MAX); }, 1000, 1.0f, "1000/1000", false,
         "heal:+2147483647"},
    };
    for (const FighterCase& c : cases) {
        // Names the row in any failure message, because every row shares the same assertions.
        SCOPED_TRACE(c.name);
        CBattleObject* fighter = buildFighter(OBJ_TYPE_LEAD, 0, 1000);
        ASSERT_NE(fighter, nullptr);
        scene->addChild(fighter);
        if (c.startHp >= 0) {
            // Hp and bar fraction are set separately, so both are needed for the start to agree.
            // For example, 800 gives 0.8, and a heal of 0 must then leave 0.8 in place.
            fighter->setHp(c.startHp);
            fighter->setHPPercent(static_cast<float>(c.startHp) / 1000);
        }
        // Every part starts hidden or clear.
        ASSERT_FALSE(fighter->hitNumber()->isVisible());
        c.act(fighter);
        EXPECT_EQ(fighter->getHp(), c.hp);
        EXPECT_NEAR(testsupport::barFraction(fighter), c.bar, 1e-4);
        EXPECT_EQ(std::string(fighter->hpLabel()->getString()), c.hpText);
        // The hit flash runs "play": its sprite's opacity moves off 0 within the first frames.
        testsupport::pumpFrame(kFrame);
        // Assumes the hit effect node holds its flash sprite as child 0.
        auto* flash = static_cast<CCSprite*>(fighter->hitEffect()->getChildren()->objectAtIndex(0));
        EXPECT_EQ(flash->getOpacity() > 0, c.hitEffect);
        const std::string number = c.number;
        // rfind(prefix, 0) == 0 is a starts-with test, so at most one of the four number nodes is
        // expected to be visible for each row.
        EXPECT_EQ(fighter->hitNumber()->isVisible(), number.rfind("hit:", 0) == 0);
        EXPECT_EQ(fighter->critsNumber()->isVisible(), number.rfind("crits:", 0) == 0);
        EXPECT_EQ(fighter->healNumber()->isVisible(), number.rfind("heal:", 0) == 0);
        EXPECT_EQ(fighter->dodgeMarker()->isVisible(), number == "dodge");
        if (number.rfind("hit:", 0) == 0) {
            // substr(4), substr(6) and substr(5) drop the prefixes "hit:", "crits:" and "heal:",
            // leaving the exact label text, such as -300.
            EXPECT_EQ(textOf(fighter->hitNumber()->label()), number.substr(4));
        } else if (number.rfind("crits:", 0) == 0) {
            EXPECT_EQ(textOf(fighter->critsNumber()->label()), number.substr(6));
        } else if (number.rfind("heal:", 0) == 0) {
            EXPECT_EQ(textOf(fighter->healNumber()->label()), number.substr(5));
        } else {
            EXPECT_EQ(textOf(fighter->dodgeMarker()->label()), "MISS"); // the layout's own text
        }
        // Removes the row's fighter with cleanup so that no fighter or pending action carries over
        // into the next row.
        fighter->removeFromParentAndCleanup(true);
    }
}

TEST_F(BattleTest, BattleFighterStatesLungeSkillTextAndPortrait)
{
    // The own lead sits at pos 0; the enemy is role type 3 at pos 1 with 300 hp, the case that
    // makes the factory yield a common enemy.
    CBattleObject* own = buildFighter(OBJ_TYPE_LEAD, 0, 1000);
    CBattleObject* enemy = buildFighter(OBJ_TYPE_COMMON_ENEMY, 1, 300, 3);
    ASSERT_NE(enemy, nullptr);
    ASSERT_TRUE(own && enemy);
    scene->addChild(own);
    scene->addChild(enemy);

    // Death shows and goes; an escape stays.
    own->addBuff(1, 2);
    // Entering the dead state must show the dead marker and also empty the buff added just before
    // it.
    own->setState(OBJ_STATE_DEAD);
    EXPECT_TRUE(own->deadMarker()->isVisible());
    EXPECT_TRUE(own->buffs().empty());
    own->setState(OBJ_STATE_NORMAL);
    EXPECT_FALSE(own->deadMarker()->isVisible());
    // Escape then normal: the state reads normal again, but the escape marker stays shown.
    own->setState(OBJ_STATE_ESCAPE);
    own->setState(OBJ_STATE_NORMAL);
    EXPECT_TRUE(own->escapeMarker()->isVisible());
    EXPECT_EQ(own->getState(), OBJ_STATE_NORMAL);

    // Own side lunges right, enemies left, 0.1 s out and 0.1 s back.
    const CCPoint ownAt = own->getPosition();
    const CCPoint enemyAt = enemy->getPosition();
    // Skill id 0 shows no skill text, while 101 shows a named skill. Both fighters lunge 20
    // points, in opposite directions, depending on their side.
    own->attack(0);
    enemy->attack(101);
    // The extra frame is needed because an action's clock starts on its first frame, so the lunge
    // reaches its peak only after 0.1 s plus one frame.
    testsupport::pumpFor(0.1f + kFrame, kFrame); // an action's first frame starts its clock
    EXPECT_NEAR(own->getPosition().x - ownAt.x, 20.0f, 0.5f);
    EXPECT_NEAR(enemy->getPosition().x - enemyAt.x, -20.0f, 0.5f);
    // After another 0.12 s, both fighters must be back exactly where they started.
    testsupport::pumpFor(0.12f, kFrame);
    EXPECT_FLOAT_EQ(own->getPosition().x, ownAt.x);
    EXPECT_FLOAT_EQ(enemy->getPosition().x, enemyAt.x);
    // attack(0): no skill text; a named skill: "重斩" over the fighter until 1.2 s.
    EXPECT_EQ(own->skillNameAnchor()->getChildrenCount(), 0u);
    ASSERT_EQ(enemy->skillNameAnchor()->getChildrenCount(), 1u);
    auto* skill = static_cast<CCLabelTTF*>(enemy->skillNameAnchor()->getChildren()->objectAtIndex(0));
    EXPECT_EQ(std::string(skill->getString()), "重斩");
    // The skill label's green channel must be 246, a colour taken from the label setup.
    EXPECT_EQ(skill->getColor().g, 246);
    // About 1.22 s after the attack, the skill label must have been removed from its anchor.
    testsupport::pumpFor(1.0f, kFrame);
    EXPECT_EQ(enemy->skillNameAnchor()->getChildrenCount(), 0u);

    // The hero of sex 2 and race 7 wears head_207.png; a monster its table picture.
    CCTexture2D* head = CCTextureCache::sharedTextureCache()->addImage("head_207.png");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(own->portrait()->getTexture(), head);
    EXPECT_EQ(enemy->portrait()->getTexture(), CCTextureCache::sharedTextureCache()->addImage("m_4.png"));
    // The name label is expected as "Lv." followed by the level, a space, and the role name.
    EXPECT_EQ(std::string(enemy->nameLabel()->getString()), "Lv.10 勇者");
    own->removeFromParentAndCleanup(true);
    enemy->removeFromParentAndCleanup(true);
}

TEST_F(BattleTest, BattleFighterBuffLineMarkup)
{
    // Buff spans are expected in the order the buffs were added (3, then 1), each as "[name
    // rounds]" in its table colour, all wrapped in one <p>.
    CBattleObject* fighter = buildFighter(OBJ_TYPE_LEAD, 0, 1000);
    ASSERT_NE(fighter, nullptr);
    ASSERT_NE(fighter->buffLine(), nullptr);
    fighter->clearBuff();
    fighter->addBuff(3, 2);
    fighter->addBuff(1, 1);
    // Id 99 has no table row, so it contributes nothing; with only unknown buffs the text is
    // empty, with no <p> wrapper at all.
    fighter->addBuff(99, 5); // no table row: nothing appended
    fighter->updateBuff();
    EXPECT_EQ(fighter->buffText(), "<p><font face = \"Font_20\" color = \"#00FF00\">[护盾2]</font>"
                                   "<font face = \"Font_20\" color = \"#FF0000\">[中毒1]</font></p>");
    EXPECT_TRUE(fighter->buffLine()->isVisible());
    // Clearing the buffs also hides the buff line.
    fighter->clearBuff();
    EXPECT_FALSE(fighter->buffLine()->isVisible());
    fighter->addBuff(99, 5);
    fighter->updateBuff();
    EXPECT_EQ(fighter->buffText(), "");
}

// Maps (pos, role type, battle type) to a fighter kind, with -1 where no fighter is made.
TEST_F(BattleTest, BattleKindsAndPortraitScales)
{
    struct KindCase {
        int pos;
        int roleType;
        int battleType;
        int kind;
    };
    // In this table, even positions with role types 1 and 2 give the lead and the mercenary. Role
    // type 3 at pos 4 gives -1, while pos 1 and pos -1 give a common enemy. Battle types 2 and 5
    // give bosses, and types 0 and 6 give -1.
    const KindCase cases[] = {
        {0, 1, 1, OBJ_TYPE_LEAD},
        {2, 2, 1, OBJ_TYPE_LEAD_MERCENARY},
        {4, 3, 1, -1},
        {1, 3, 1, OBJ_TYPE_COMMON_ENEMY},
        {3, 1, 2, OBJ_TYPE_BOSS_ENEMY},
        {5, 3, 5, OBJ_TYPE_BOSS_ENEMY},
        {1, 3, 6, -1},
        {1, 3, 0, -1},
        {-1, 3, 1, OBJ_TYPE_COMMON_ENEMY},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(CBattleObjectFactory::kindOf(c.pos, c.roleType, c.battleType), c.kind)
            << c.pos << " " << c.roleType << " " << c.battleType;
    }
    // Kind 4 is not a fighter kind the factory builds, so create returns null.
    EXPECT_EQ(CBattleObjectFactory::getInstance()->create(static_cast<_OBJ_TYPE>(4)), nullptr);

    // A monster battle: hero, mercenary and two monsters, joined 1 to 4 of 4.
    BattleInfo battle;
    battle.set_battletype(1);
    // Each pair is {pos, role type}: a hero at pos 0, a mercenary at pos 2, and monsters at pos 1
    // and pos 3.
    const int roles[][2] = {{0, 1}, {2, 2}, {1, 3}, {3, 3}};
    for (const auto& r : roles) {
        BattleInfo_RoleInfo* role = battle.mutable_battledata()->add_roleinfo();
        role->set_pos(r[0]);
        role->set_type(r[1]);
        role->set_hp(100);
        role->set_race(1);
        role->set_monsterbaseid(1);
    }
    testsupport::RecordingBattleLayer* layer = newLayer();
    CBattleControl::getInstance()->pushBattleInfo(layer, battle);
    CBattleObjectManager* manager = CBattleObjectManager::getInstance();
    // The join events are expected in record order, as "join i/n pos=p", one for each of the four
    // roles.
    manager->applyBattleObj(layer);
    EXPECT_EQ(layer->events,
              (std::vector<std::string>{"join 1/4 pos=0", "join 2/4 pos=2", "join 3/4 pos=1", "join 4/4 pos=3"}));
    // Here find is keyed by position: pos 2 is the mercenary and pos 3 a common enemy, while pos
    // 5, which no role uses, gives null.
    ASSERT_NE(dynamic_cast<CBattleLeadMercenary*>(manager->find(layer, 2)), nullptr);
    EXPECT_EQ(manager->find(layer, 2)->portrait()->getTexture(),
              CCTextureCache::sharedTextureCache()->addImage("p_1.png"));
    ASSERT_NE(dynamic_cast<CBattleCommonEnemy*>(manager->find(layer, 3)), nullptr);
    EXPECT_FLOAT_EQ(manager->find(layer, 3)->getPortraitScale(), 1.0f);
    EXPECT_EQ(manager->find(layer, 5), nullptr);

    // The same in the arena: boss kinds, monsters at half scale.
    battle.set_battletype(3);
    CBattleControl::getInstance()->pushBattleInfo(layer, battle);
    ASSERT_NE(dynamic_cast<CBattleBossEnemy*>(manager->find(layer, 1)), nullptr);
    EXPECT_FLOAT_EQ(manager->find(layer, 1)->getPortraitScale(), 0.5f);

    // After clear, applying again must post no join events, so the layer keeps no fighters.
    manager->clear(layer);
    layer->events.clear();
    manager->applyBattleObj(layer);
    EXPECT_TRUE(layer->events.empty());
}

TEST_F(BattleTest, BattleFighterWithoutOptionalAnchorsPlaysOn)
{
    // A bare fighter layout (no bar, numbers, hit effect, skill anchor or portrait) first in the
    // search order.
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // Putting the bare layouts first in the search path, then purging the cached lookups, makes
    // the next fighter load resolve to the bare file.
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), BATTLE_BARE_LAYOUTS "/");
    files->setSearchPaths(paths);
    files->purgeCachedEntries();
    CBattleObject* bare = buildFighter(OBJ_TYPE_LEAD, 0, 1000);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->hpBar(), nullptr);
    EXPECT_EQ(bare->hitNumber(), nullptr);
    EXPECT_EQ(bare->hitEffect(), nullptr);
    // A node of the wrong class in the layout leaves its member null rather than bound.
    EXPECT_EQ(bare->escapeMarker(), nullptr); // a plain node where a sprite belongs stays unbound
    EXPECT_FLOAT_EQ(bare->getPortraitScale(), 1.0f);
    scene->addChild(bare);
    // Every operation must still run without the missing nodes. Hp goes 1000 - 300 - 100 + 50 =
    // 650, and the dodge changes nothing.
    bare->attack(101);
    bare->hurt(300, true);
    bare->crits(100);
    bare->dodge();
    bare->heal(50);
    bare->setPortrait("head_207.png");
    bare->setPortraitScale(0.5f);
    EXPECT_EQ(bare->getHp(), 650);
    // barFraction reports -1 when the fighter has no bar.
    EXPECT_EQ(testsupport::barFraction(bare), -1.0f);
    // Lets every scheduled animation run out, so a late callback on a missing node would show up
    // here.
    testsupport::pumpFor(1.5f, kFrame);
    bare->removeFromParentAndCleanup(true);
}

// --- the controller's order of calls, through recording fighters ---

namespace {
std::vector<std::string>& calls()
{
    // One function-local log shared by every Recording instantiation; the controller test clears
    // it before each use.
    static std::vector<std::string> log;
    return log;
}

// Wraps a fighter class so that each operation appends "pos:name(value)" to the shared log, for
// example "1:attack(101)". Only addBuff also calls the base, so buffs() grows and updateBuff can
// log the count. The other overrides change no hp, visuals or state.
template <typename Base>
class Recording : public Base {
public:
    // Follows the usual create pattern of new, init and autorelease; the result of init is not
    // checked.
    static Recording* create()
    {
        auto* node = new Recording();
        node->init();
        node->autorelease();
        return node;
    }
    void attack(int skillId) override { note("attack", skillId); }
    void hurt(int value, bool showHit) override { note(showHit ? "hurt+hit" : "hurt", value); }
    void heal(int value) override { note("heal", value); }
    void dodge() override { note("dodge", 0); }
    void crits(int value) override { note("crits", value); }
    void addBuff(int buffId, int rounds) override
    {
        note("addBuff", buffId);
        Base::addBuff(buffId, rounds);
    }
    // Logs the number of buffs held. Ids 1 and 3 give 2, because addBuff forwards to the base,
    // while an unknown id 99 gives 0.
    void updateBuff() override { note("updateBuff", static_cast<int>(this->buffs().size())); }
    void clearBuff() override { note("clearBuff", 0); }
    void setState(_OBJ_STATE state) override { note("setState", state); }

private:
    void note(const char* what, int value)
    {
        calls().push_back(FormatString("%d:%s(%d)", this->getPos(), what, value));
    }
};
} // namespace

TEST_F(BattleTest, BattleControllerCallOrderThroughRecordingFighters)
{
    // The real loaders are then swapped, one class name at a time: each must be unregistered
    // before another loader can be registered under that name.
    CCCBFactory::getInstance(); // the real loaders first, replaced below and put back after
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    library->unregisterCCNodeLoader("BattleLead");
    // Fighters built from the battle layout under this class name now come out as Recording
    // subclasses.
    library->registerCCNodeLoader("BattleLead", CLayerTemplateLoader<Recording<CBattleLead>>::loader());
    library->unregisterCCNodeLoader("BattleLeadMercenary");
    library->registerCCNodeLoader("BattleLeadMercenary",
                                  CLayerTemplateLoader<Recording<CBattleLeadMercenary>>::loader());
    library->unregisterCCNodeLoader("BattleBossEnemy");
    library->registerCCNodeLoader("BattleBossEnemy", CLayerTemplateLoader<Recording<CBattleBossEnemy>>::loader());
    library->unregisterCCNodeLoader("BattleCommonEnemy");
    library->registerCCNodeLoader("BattleCommonEnemy", CLayerTemplateLoader<Recording<CBattleCommonEnemy>>::loader());
    calls().clear();
    testsupport::RecordingBattleLayer* layer = newLayer();
    begin(layer, records("arena_mixed")[0]);
    // Enough virtual time for the record to reach its end, which completions == 1 confirms below.
    testsupport::pumpFor(8.5f, kFrame);
    library->unregisterCCNodeLoader("BattleLead");
    // Puts back the factory's own loaders so that later tests load real fighters again.
    library->registerCCNodeLoader("BattleLead", getCCBLoader(CCB_ID_BATTLE_LEAD));
    library->unregisterCCNodeLoader("BattleLeadMercenary");
    library->registerCCNodeLoader("BattleLeadMercenary", getCCBLoader(CCB_ID_BATTLE_LEAD_MERCENARY));
    library->unregisterCCNodeLoader("BattleBossEnemy");
    library->registerCCNodeLoader("BattleBossEnemy", getCCBLoader(CCB_ID_BATTLE_BOSS_ENEMY));
    library->unregisterCCNodeLoader("BattleCommonEnemy");
    library->registerCCNodeLoader("BattleCommonEnemy", getCCBLoader(CCB_ID_BATTLE_COMMON_ENEMY));

    // For each action, the actor logs attack, setState and clearBuff. Each target then logs
    // clearBuff, one addBuff per buff, updateBuff when buffs were listed, its effect, and then
    // setState. The attack is left out when there is no target or when the action is a self-heal.
    const std::vector<std::string> expected = {
        // 1: the actor lunges (no effect, a target), effect step then buff step; the target
        // buffs then effect.
        "1:attack(101)", "1:setState(0)", "1:clearBuff(0)", "0:clearBuff(0)", "0:dodge(0)", "0:setState(0)",
        // 2: a heal on a target.
        "2:attack(0)", "2:setState(0)", "2:clearBuff(0)", "0:clearBuff(0)", "0:heal(5000)", "0:setState(0)",
        // 3: dizziness without target: no lunge.
        "3:setState(0)", "3:clearBuff(0)",
        // 4: a self-heal: no lunge, the heal, no line.
        "1:heal(300)", "1:setState(0)", "1:clearBuff(0)",
        // 5: two targets with buffs, one known twice, one unknown.
        "0:attack(0)", "0:setState(0)", "0:clearBuff(0)", "1:clearBuff(0)", "1:addBuff(1)", "1:addBuff(3)",
        "1:updateBuff(2)", "1:hurt+hit(400)", "1:setState(0)", "3:clearBuff(0)", "3:addBuff(99)", "3:updateBuff(0)",
        "3:crits(600)", "3:setState(0)",
        // 6: the actor's buffs emptied; the second target escapes.
        "1:attack(0)", "1:setState(0)", "1:clearBuff(0)", "0:clearBuff(0)", "0:hurt+hit(700)", "0:setState(0)",
        "2:clearBuff(0)", "2:hurt+hit(900)", "2:setState(1)",
        // 7: dizziness as an effect does nothing but the state.
        "0:attack(0)", "0:setState(0)", "0:clearBuff(0)", "3:clearBuff(0)", "3:addBuff(99)", "3:updateBuff(0)",
        "3:setState(0)"};
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(layer->completions, 1);
}

// --- numbers, banners, hints, countdown ---

TEST_F(BattleTest, BattleNumbersHideAfterLoadShowTheirTextAndRestart)
{
    CCCBFactory* factory = CCCBFactory::getInstance();
    // dynamic_cast returns null if a layout's root is not the expected class, and the assertion
    // below catches this.
    auto* hit = dynamic_cast<CBattleHitNumber*>(factory->createCCB(CCB_ID_BATTLE_HIT_NUMBER));
    auto* crits = dynamic_cast<CBattleCritsNum*>(factory->createCCB(CCB_ID_BATTLE_CRITS_NUM));
    auto* dodge = dynamic_cast<CBattleDodgeNum*>(factory->createCCB(CCB_ID_BATTLE_DODGE_NUM));
    auto* heal = dynamic_cast<CBattleHealNum*>(factory->createCCB(CCB_ID_BATTLE_HEAL_NUM));
    auto* flash = dynamic_cast<CBattleHitAni*>(factory->createCCB(CCB_ID_BATTLE_HIT_ANI));
    ASSERT_NE(flash, nullptr);
    ASSERT_TRUE(hit && crits && dodge && heal && flash);
    for (CCNode* node : {static_cast<CCNode*>(hit), static_cast<CCNode*>(crits), static_cast<CCNode*>(dodge),
                         static_cast<CCNode*>(heal)}) {
        // Every number node must start hidden straight after loading.
        EXPECT_FALSE(node->isVisible());
        scene->addChild(node);
    }
    scene->addChild(flash);
    hit->playHitNumberAni(-120);
    crits->playNumberAni(-5);
    dodge->playAni();
    // Even a heal of 0 gets a sign, "+0", and the dodge node keeps its layout text, MISS.
    heal->playHealNumAni(0);
    EXPECT_EQ(textOf(hit->label()), "-120");
    EXPECT_EQ(textOf(crits->label()), "-5");
    EXPECT_EQ(textOf(dodge->label()), "MISS");
    EXPECT_EQ(textOf(heal->label()), "+0");
    EXPECT_TRUE(hit->isVisible());
    // Half-way a second hit: the text changes and "upmove" starts again from the bottom.
    testsupport::pumpFor(0.5f, kFrame);
    // Half-way through "upmove", the label has risen above 15 points.
    const float risen = hit->label()->getPosition().y;
    EXPECT_GT(risen, 15.0f);
    // Replaying mid-flight resets the label to the bottom (below 5 points after one frame) and
    // replaces its text. The hit therefore stays visible 1.0 s after the first play and hides only
    // after 0.9 s more.
    hit->playHitNumberAni(-7);
    testsupport::pumpFrame(kFrame);
    EXPECT_LT(hit->label()->getPosition().y, 5.0f);
    EXPECT_EQ(textOf(hit->label()), "-7");
    testsupport::pumpFor(0.5f, kFrame);
    EXPECT_TRUE(hit->isVisible());
    EXPECT_FALSE(crits->isVisible()); // its own "upmove" ended with "playCompleted"
    testsupport::pumpFor(0.4f, kFrame);
    EXPECT_FALSE(hit->isVisible());
    flash->playHitAni();
    testsupport::pumpFrame(kFrame);
    EXPECT_GT(static_cast<CCSprite*>(flash->getChildren()->objectAtIndex(0))->getOpacity(), 0);
}

TEST_F(BattleTest, BattleBannersAndHints)
{
    CCCBFactory* factory = CCCBFactory::getInstance();
    auto* banner = dynamic_cast<CBattleStartEndAni*>(factory->createCCB(CCB_ID_BATTLE_START_END_ANI));
    auto* hint = dynamic_cast<CBattleTypeHintAni*>(factory->createCCB(CCB_ID_BATTLE_TYPE_HINT_ANI));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(banner && hint);
    scene->addChild(banner);
    scene->addChild(hint);
    // The start and win banners may be shown together, and hide clears both of them.
    banner->playStartBattle();
    banner->playBattleWin();
    EXPECT_TRUE(banner->startBanner()->isVisible());
    EXPECT_TRUE(banner->winBanner()->isVisible());
    EXPECT_FALSE(banner->loseBanner()->isVisible());
    banner->hide();
    EXPECT_FALSE(banner->startBanner()->isVisible());
    EXPECT_FALSE(banner->winBanner()->isVisible());
    // The "hide" selector resolves only when the target is the banner itself; any other target
    // gives null.
    EXPECT_NE(banner->onResolveCCBCCCallFuncSelector(banner, "hide"), nullptr);
    EXPECT_EQ(banner->onResolveCCBCCCallFuncSelector(hint, "hide"), nullptr);

    hint->playSearchEnemyHintAni();
    testsupport::pumpFor(0.2f, kFrame);
    // Each hint played hides the previous one, and stopAllHintAni hides whichever is left.
    hint->playBossHintAni();
    EXPECT_FALSE(hint->searchHint()->isVisible());
    EXPECT_TRUE(hint->bossHint()->isVisible());
    EXPECT_FALSE(hint->pkHint()->isVisible());
    hint->playPkHintAni();
    EXPECT_FALSE(hint->bossHint()->isVisible());
    EXPECT_TRUE(hint->pkHint()->isVisible());
    hint->stopAllHintAni();
    EXPECT_FALSE(hint->pkHint()->isVisible());
}

TEST_F(BattleTest, BattleCountdownTicks)
{
    auto* countdown =
        dynamic_cast<CBattleSearchTime*>(CCCBFactory::getInstance()->createCCB(CCB_ID_BATTLE_SEARCH_TIME));
    ASSERT_NE(countdown, nullptr);
    scene->addChild(countdown);
    countdown->setVisible(false);
    // onStart shows the node and the starting number. Sampling half-way between ticks gives 5, 4,
    // 3, 2, 1, 0, after which the value holds at 0.
    countdown->onStart(5);
    EXPECT_TRUE(countdown->isVisible());
    std::vector<std::string> shown{textOf(countdown->timer())};
    testsupport::pumpFor(0.5f, kFrame); // samples half-way between the ticks
    for (int second = 0; second < 8; ++second) {
        testsupport::pumpFor(1.0f, kFrame);
        shown.push_back(textOf(countdown->timer()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(countdown->remaining(), 0); // no tick follows the one that shows 0

    // A start of 0 shows 0 straight away, and no tick ever changes it.
    countdown->onStart(0);
    EXPECT_EQ(textOf(countdown->timer()), "0");
    testsupport::pumpFor(1.05f, kFrame);
    EXPECT_EQ(textOf(countdown->timer()), "0");
    testsupport::pumpFor(3.0f, kFrame);
    EXPECT_EQ(countdown->remaining(), 0);

    countdown->onStart(3);
    testsupport::pumpFor(1.05f, kFrame);
    // Stopping after one tick hides the node and freezes the value at 2. A new onStart(2) resets
    // it, and it then reaches 0 after 2.05 s.
    countdown->onStop();
    EXPECT_FALSE(countdown->isVisible());
    testsupport::pumpFor(3.0f, kFrame);
    EXPECT_EQ(textOf(countdown->timer()), "2");
    countdown->onStart(2);
    EXPECT_EQ(textOf(countdown->timer()), "2");
    testsupport::pumpFor(2.05f, kFrame);
    EXPECT_EQ(textOf(countdown->timer()), "0");
}

// --- the bar in pixels ---

TEST_F(BattleTest, BattleBarLitWidthInPixels)
{
    // With 300 hp, a hurt of 120 leaves 180/300 = 0.6, which is 72 of the frame's 120 points.
    CBattleObject* fighter = buildFighter(OBJ_TYPE_LEAD, 0, 300);
    ASSERT_NE(fighter, nullptr);
    fighter->setPosition(CCPoint(100, 100));
    scene->addChild(fighter);
    fighter->hurt(120, false);
    CCDirector::sharedDirector()->drawScene();
    // The frame is 120 points wide at (80, 40) of the fighter, centred: x 120 to 240 at y 140.
    int lit = 0;
    // The scan runs 10 pixels past each end of the 120 to 240 span and counts only green-dominant
    // pixels, so the dark remainder of the frame is not counted.
    for (int x = 110; x < 250; ++x) {
        const testsupport::RGBA p = testsupport::readPixel(x, 140);
        lit += p.g > 150 && p.r < 100 ? 1 : 0;
    }
    EXPECT_NEAR(lit, 72, 1);
}

// --- drop-award lines ---

namespace {
DropAward_Item* item(DropAward& drop, int type, int id, int count, bool sold)
{
    // Returns the new entry so that a chest can copy it as its contents.
    DropAward_Item* entry = drop.add_item();
    entry->set_itemtype(type);
    entry->set_itemid(id);
    entry->set_itemcount(count);
    entry->set_isbuy(sold);
    return entry;
}
DropAward_Treasure* chest(DropAward& drop, int baseId, int state, int count)
{
    DropAward_Treasure* entry = drop.add_treasure();
    entry->set_baseid(baseId);
    entry->set_state(state);
    entry->set_count(count);
    return entry;
}
std::string summary(const std::vector<std::string>& lines)
{
    // Strips the markup from each line and appends a '|' after every one, so an empty list gives
    // "".
    std::string text;
    for (const std::string& line : lines) {
        text += testsupport::plainText(line) + "|";
    }
    return text;
}
} // namespace

TEST_F(BattleTest, BattleDropAwardCases)
{
    // A single composer serves every row, so the expected text must not depend on earlier calls.
    CBattleDropAward* composer = CBattleDropAward::create();
    struct DropCase {
        const char* name;
        std::function<void(DropAward&)> fill;
        const char* items;
        const char* chests;
    };
    const DropCase cases[] = {
        {"nothing", [](DropAward&) {}, "", ""},
        {"qualities and a sale",
         [](DropAward& d) {
             // Three unsold green pieces of id 31 are merged into *3. The sold one yields a single
             // gold line of 131, whatever its count, and the orange id 1 follows on its own line.
             item(d, 40001, 31, 1, false);
             item(d, 40001, 31, 4, true); // one piece, whatever its count
             item(d, 40001, 1, 1, false);
             item(d, 40001, 31, 1, false);
         },
         "掉    落 : 绿色装备*3|出售获得金币*131|掉    落 : 橙色装备*1|", ""},
        {"props by name, later counts win, byte order",
         [](DropAward& d) {
             // For the same prop id the later count replaces the earlier one (5, not 7). Id 12345
             // has no row and is dropped, and type 10000 gives no item line.
             item(d, 30000, 9002, 2, false);
             item(d, 30000, 9001, 4, false);
             item(d, 30000, 9002, 5, false);
             item(d, 30000, 12345, 1, false); // no row
             item(d, 10000, 1002, 9, false);  // not summed
         },
         "掉    落 : 普通碎片*4|掉    落 : 高级碎片*5|", ""},
        {"opened gold chests only",
         [](DropAward& d) {
             // The item is first added at the top level and copied into the chest; clear_item then
             // removes the top-level copy, so the item log stays empty.
             chest(d, 3, 1, 1)->add_item()->CopyFrom(*item(d, 10000, 1001, 20, false));
             // Base ids 3 and 13 both give a gold chest, and opening state 1 lists the chest's
             // contents, even when there are none.
             chest(d, 13, 1, 1);
             d.clear_item();
         },
         "", "发现 : 金宝箱*1用 : 金钥匙 打开获得了 钻石*20 |发现 : 金宝箱*1用 : 金钥匙 打开获得了 |"},
        {"a discarded silver chest, grade 7 and a negative id",
         [](DropAward& d) {
             // State 2 gives a "left without the key" line. Base id 17 and base id -1 produce no
             // line at all.
             chest(d, 2, 2, 3);
             chest(d, 17, 1, 1);
             chest(d, -1, 1, 1);
         },
         "", "发现 : 银宝箱*3没有 : 银钥匙 遗憾地离开了|"},
        {"counts past the int range",
         [](DropAward& d) {
             // The table expects the two discarded copper chests (ids 1 and 11) to give one line
             // whose count stays at 2147483647.
             chest(d, 1, 2, INT_MAX);
             chest(d, 11, 2, INT_MAX);
         },
         "", "发现 : 铜宝箱*2147483647没有 : 铜钥匙 遗憾地离开了|"},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        DropAward drop;
        c.fill(drop);
        EXPECT_EQ(summary(composer->createDropItemLog(drop)), c.items);
        EXPECT_EQ(summary(composer->createDropTreasureLog(drop)), c.chests);
    }
}

TEST_F(BattleTest, BattleDropAwardSummaryMarkup)
{
    DropAward drop;
    item(drop, 40001, 31, 1, true);
    item(drop, 40001, 1, 1, false);
    item(drop, 30000, 9001, 4, false);
    // Each line is a <p> that starts with <br></br>, followed by a white Font_24 lead-in span and
    // a value span in the colour of its quality, or yellow for gold from a sale.
    EXPECT_EQ(CBattleDropAward::create()->createDropItemLog(drop),
              (std::vector<std::string>{
                  "<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">掉    落 : </font>"
                  "<font face = \"Font_24\" color = \"#00FF00\">绿色装备*1</font></p>",
                  "<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">出售获得</font>"
                  "<font face = \"Font_24\" color = \"#FFFF00\">金币*131</font></p>",
                  "<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">掉    落 : </font>"
                  "<font face = \"Font_24\" color = \"#FF7F00\">橙色装备*1</font></p>",
                  "<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">掉    落 : </font>"
                  "<font face = \"Font_24\" color = \"#FFFFFF\">普通碎片*4</font></p>",
              }));
}
