// The job page, its job tree, skill strip and job skill popup over the packaged tree and the sample
// tables: the tree's lighting and labels and the focus job as tables of job-point maps, the strip
// and the popup as built, and the page logged in to the in-process fake game server (saves,
// cancels, washes, the banner's veto and level-ups over loopback TCP).
#include "EquipmentFixtures.h"
#include "GameSession.h"

#include "Equipment/CItemView.h"
#include "Frame/MessageBox.h"
#include "Job/COccupationContent.h"
#include "Job/COccupationPage.h"
#include "Job/COccupationSkillContent.h"
#include "Job/COccupationSkillPopup.h"
#include "Job/SkillIconView.h"
#include "Main/CMainBottomBanner.h"
#include "Main/CMainScene.h"
#include "Popups/Help.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Player.pb.h"
#include "Props.pb.h"
#include "Reward.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <climits>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using namespace engine::extension;
using fakenet::FakeGameServer;

namespace {

using JobMap = std::map<int, int>;

// Collects the ids from 1 to skillDropCount for which isLit is true, as a set that compares
// directly with a case's expected set. With the packaged tree's count of 22, every job node is
// checked.
std::set<int> litJobs(COccupationContent* tree)
{
    std::set<int> lit;
    for (int job = 1; job <= tree->skillDropCount(); ++job) {
        if (tree->isLit(job)) {
            lit.insert(job);
        }
    }
    return lit;
}

// Returns the first CCControlButton among the job node's children, or null. The tests pass this
// button to onSkillClicked as the sender, the same way a real tap would.
CCControlButton* jobButton(COccupationContent* tree, int job)
{
    CCNode* node = tree->jobNode(job);
    CCObject* child = nullptr;
    // When the job has no node, the loop is given a null array and its body never runs, so the
    // function returns null.
    CCARRAY_FOREACH(node != nullptr ? node->getChildren() : nullptr, child)
    {
        if (auto* button = dynamic_cast<CCControlButton*>(child)) {
            return button;
        }
    }
    return nullptr;
}

// Records every delegate callback in arrival order. The tests can then check both how many
// callbacks came and what each one carried.
struct TreeListener : COccupationContentDelegate {
    // A tap is stored whether or not the job is lit. That lets a test see taps on unlit nodes too.
    void onContentCallBack(int job, int surplus, bool lit) override { taps.push_back({job, surplus, lit}); }
    // Every marker move is recorded, including the origin reported for ids outside the tree. The
    // tests read the first entry or the last one.
    void jobPointPosition(CCPoint& position) override { positions.push_back(position); }
    struct Tap {
        int job;
        int surplus;
        bool lit;
    };
    std::vector<Tap> taps;
    std::vector<CCPoint> positions;
};

// Counts strip callbacks only; the tapped icon is not recorded.
struct StripListener : SkillIconViewDelegate {
    void onSkillViewCallBack() override { ++calls; }
    int calls = 0;
};

// The client on its packaged tree with the sample tables loaded, no network.
class JobPartsTest : public clienttest::RunningClientTest {
protected:
    // Loads the sample tables that the layouts and popups read job descriptions and skills from.
    void afterLaunch() override { CResourceControl::getInstance()->loadResource(); }
    template <typename T>
    T* build(CCB_ID id)
    {
        // The cast checks that the layout built for the id has the expected class. A wrong class
        // gives null, reported here as a non-fatal failure so the caller's ASSERT stops the test.
        auto* node = dynamic_cast<T*>(CCCBFactory::getInstance()->createCCB(id));
        EXPECT_NE(node, nullptr);
        // The node is added to the running scene, and one frame runs, before any test reads it. A
        // null node is returned without being attached.
        if (node != nullptr) {
            CScenseManager::getInstance()->getScene()->addChild(node);
            frame();
        }
        return node;
    }
};

// These four fixtures share JobPartsTest's setup and exist to group the tests by part.
class JobTree : public JobPartsTest {};
class JobSkillStrip : public JobPartsTest {};
class JobSkillPopup : public JobPartsTest {};
class JobFocus : public JobPartsTest {};

} // namespace

// Lighting is order-sensitive and a node from job 2 up is lit only by another job's entry.
TEST_F(JobTree, LightingAndLabelsByMap)
{
    auto* tree = build<COccupationContent>(CCB_ID_OCCUPATION_CONTENT);
    ASSERT_NE(tree, nullptr);
    // All 22 job nodes must exist. The loops below use 22 directly rather than asking the tree
    // again.
    ASSERT_EQ(tree->skillDropCount(), 22);
    // Only the jobs listed in a case's labels are checked for their text. Lighting is compared
    // against the whole expected set.
    struct Case {
        const char* name;
        JobMap map;
        std::set<int> lit;
        std::map<int, std::string> labels;
    };
    // All cases run in this order on one tree, with no reset between them. The reset is checked
    // only after the loop. With {1:10} alone, jobs 2 to 4 light up. With {1:10, 2:10}, the
    // expected set becomes {1, 2, 5, 6}, so jobs 3 and 4 are no longer lit.
    const Case cases[] = {
        {"empty", {}, {1}, {{1, "0/10"}, {10, "0/10"}, {11, "0"}, {22, "0"}}},
        {"job 1 below its mark", {{1, 5}}, {1}, {{1, "5/10"}, {2, "0/10"}}},
        {"job 1 at its mark", {{1, 10}}, {1, 2, 3, 4}, {{1, "满"}}},
        {"job 2 full, neither child", {{1, 10}, {2, 10}}, {1, 2, 5, 6}, {{2, "满"}}},
        {"job 2 full, 5 learnt", {{1, 10}, {2, 10}, {5, 3}}, {1, 2, 5}, {{5, "3/10"}}},
        {"stage sum 20, T equal",
         {{1, 10}, {2, 10}, {3, 10}, {5, 10}, {11, 1}},
         {1, 2, 3, 5, 6, 7, 8, 11},
         {{11, "1"}}},
        {"stage sum 20, T above", {{1, 10}, {2, 10}, {3, 10}, {5, 10}, {6, 4}}, {1, 2, 3, 5, 6, 11, 12}, {}},
        {"stage sum 20, T below", {{1, 10}, {2, 10}, {3, 10}, {4, 0}, {5, 4}}, {1, 2, 3, 4}, {{4, "0/10"}}},
        {"two full middle jobs, |map| < 7",
         {{1, 10}, {2, 10}, {5, 10}, {6, 10}, {11, 1}},
         {1, 2, 5, 11, 12, 13, 14},
         {}},
        {"two full middle jobs, |map| = 7",
         {{1, 10}, {2, 10}, {3, 0}, {4, 0}, {5, 10}, {6, 10}, {11, 1}},
         {1, 2, 3, 4, 5, 6},
         {}},
        {"a high job's label has no maximum",
         {{1, 10}, {2, 10}, {5, 10}, {11, 35}, {12, 3}},
         // A full leaf lights the first tier's unlit nodes.
         {1, 2, 3, 4, 5, 11},
         {{11, "35"}, {12, "3"}}},
        // A single leaf at its mark lights the nodes after it, of which only two exist.
        {"one leaf at its mark", {{20, 30}}, {1, 20, 21, 22}, {{20, "30"}}},
        // Jobs without a record are skipped.
        {"unknown jobs", {{1, 5}, {0, 3}, {40, 2}}, {1}, {{1, "5/10"}}},
        // Counts from the server as large as they come: a tier's sum does not overflow.
        {"huge counts",
         {{1, 10}, {2, INT_MAX}, {3, INT_MAX}, {4, 0}, {5, 0}},
         {1, 2, 3, 4, 5, 7, 8},
         {{2, "满"}, {3, "满"}}},
        {"huge leaf counts",
         {{1, 10}, {2, 10}, {5, 10}, {6, 10}, {11, INT_MAX}, {12, INT_MAX}},
         {1, 2, 3, 4, 5, 11, 12, 13, 14},
         {{11, std::to_string(INT_MAX)}}},
    };
    for (const Case& c : cases) {
        // A copy is passed so that the const case table stays unchanged whatever the call does
        // with its argument. The 7 passed alongside is read back through getSurplus after the
        // loop.
        JobMap map = c.map;
        tree->setSkillDropByID(7, map);
        EXPECT_EQ(litJobs(tree), c.lit) << c.name;
        // Jobs up to 10 show "count/10" and switch to the full mark at 10. Higher jobs show only
        // the bare count, for example job 11 at 35 shows "35" and at INT_MAX shows its full
        // decimal text.
        for (const auto& [job, text] : c.labels) {
            EXPECT_EQ(tree->labelOf(job), text) << c.name << ", job " << job;
        }
        // The sprites follow the user data.
        for (int job = 1; job <= 22; ++job) {
            CCNode* node = tree->jobNode(job);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getChildByTag(COccupationContent::kLitTag)->isVisible(), tree->isLit(job))
                << c.name << ", job " << job;
        }
    }
    // The last call passed 7 like every other, so this reads back the surplus stored by
    // setSkillDropByID.
    EXPECT_EQ(tree->getSurplus(), 7);
    // After a reset, only job 1 is lit, the same result as the empty map.
    tree->resetSkillDrop();
    EXPECT_EQ(litJobs(tree), (std::set<int>{1}));
}

TEST_F(JobTree, MarkerPositionsAndTaps)
{
    auto* tree = build<COccupationContent>(CCB_ID_OCCUPATION_CONTENT);
    ASSERT_NE(tree, nullptr);
    TreeListener listener;
    tree->setCallback(&listener);
    // Moving the marker to job 5 reports that node's position to the delegate exactly once.
    tree->_jobAction(5);
    EXPECT_TRUE(tree->hasMarker(5));
    ASSERT_EQ(listener.positions.size(), 1u);
    EXPECT_TRUE(listener.positions[0].equals(tree->jobNode(5)->getPosition()));
    // Only one marker exists at a time, so moving it to job 6 clears job 5's.
    tree->_jobAction(6);
    EXPECT_FALSE(tree->hasMarker(5));
    EXPECT_TRUE(tree->hasMarker(6));
    // Ids 0 and 23 lie just outside 1 to 22. Each clears every marker, yet still reports a
    // position, the origin.
    for (int outside : {0, 23}) {
        tree->_jobAction(outside);
        for (int job = 1; job <= 22; ++job) {
            EXPECT_FALSE(tree->hasMarker(job)) << outside << ", job " << job;
        }
        EXPECT_TRUE(listener.positions.back().equals(CCPoint(0, 0))) << outside;
    }

    JobMap map{{1, 10}};
    // With job 1 full and surplus 4, job 3 is lit and job 9 is not. Each tap then carries the 4
    // given here.
    tree->setSkillDropByID(4, map);
    tree->onSkillClicked(jobButton(tree, 3), 0);
    tree->onSkillClicked(jobButton(tree, 9), 0);
    // Both taps reach the listener, the lit job 3 and the unlit job 9 alike.
    ASSERT_EQ(listener.taps.size(), 2u);
    EXPECT_EQ(listener.taps[0].job, 3);
    EXPECT_EQ(listener.taps[0].surplus, 4);
    EXPECT_TRUE(listener.taps[0].lit);
    EXPECT_EQ(listener.taps[1].job, 9);
    EXPECT_FALSE(listener.taps[1].lit);
    // The button carries the job's name.
    EXPECT_EQ(std::string(jobButton(tree, 1)->getTitleForState(CONTROL_STATE_NORMAL)->getCString()), "冒险者");
    // The node never claims a touch of its own.
    EXPECT_EQ(handlerOf(tree), std::make_pair(COccupationContent::kTouchPriority, true));
}

TEST_F(JobSkillStrip, CellsGreyAndTap)
{
    CCNode* holder = CCNode::create();
    // The strip sizes itself from this holder. Cells are 460 / 3.5 ≈ 131.43 wide and 99 high, and
    // the table sits at y 5.5, which is half of the 110 − 99 = 11 left over.
    holder->setContentSize(CCSize(460, 110));
    CScenseManager::getInstance()->getScene()->addChild(holder);
    StripListener listener;

    std::map<int, int> none;
    // An empty order map gives a strip with no cells.
    SkillIconView* empty = SkillIconView::create(holder, 4, 10, none, &listener);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->numberOfCellsInTableView(empty->getTableView()), 0u);

    // Orders 1, 2, 4 of job 5: three cells, the third (order 3) empty; 502 opens at 5 points.
    std::map<int, int> orders{{1, 501}, {2, 502}, {4, 504}};
    // Each pair gives the points and the expected grey flags for cells 0 and 1. At 4 points only
    // 502 is grey. At 5 neither is. At 0 both are, so 501 also needs at least one point.
    for (const auto& [points, greys] :
         {std::pair<int, std::vector<bool>>{4, {false, true}}, {5, {false, false}}, {0, {true, true}}}) {
        // create attaches its table to the holder under kStripTag. That is why the holder's tagged
        // child is the table and not the strip.
        SkillIconView* strip = SkillIconView::create(holder, 5, points, orders, &listener);
        ASSERT_NE(strip, nullptr);
        holder->addChild(strip);
        CCTableView* table = strip->getTableView();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(holder->getChildByTag(SkillIconView::kStripTag), table);
        EXPECT_EQ(table->getTouchPriority(), SkillIconView::kStripPriority);
        EXPECT_EQ(strip->numberOfCellsInTableView(table), 3u);
        EXPECT_NEAR(strip->getCellSize().width, 460 / 3.5, 0.01);
        EXPECT_NEAR(strip->getCellSize().height, 99, 0.01);
        EXPECT_NEAR(table->getPositionY(), 5.5, 0.01);
        // Only the first two cells have icons; cell 2 is checked for null below.
        for (unsigned int i = 0; i < 2; ++i) {
            CItemView* icon = strip->iconAt(i);
            ASSERT_NE(icon, nullptr) << points << ", cell " << i;
            EXPECT_EQ(icon->getSkillGrayOverlay()->isVisible(), greys[i]) << points << ", cell " << i;
            EXPECT_FLOAT_EQ(icon->getScale(), 0.7f);
            // Each icon is centred across its cell at 55% of the cell height: x ≈ 65.71, y =
            // 54.45.
            EXPECT_TRUE(icon->getPosition().equals(CCPoint(460 / 3.5f / 2, 99 * 0.55f)));
        }
        EXPECT_EQ(strip->iconAt(0)->getSkillIndex(), 501);
        EXPECT_EQ(strip->iconAt(2), nullptr);
        // The strip is removed before the next iteration. The count below then checks how many
        // tables the three creates left under the holder.
        holder->removeChild(strip);
    }
    // A new strip replaces the old one under the same holder.
    int strips = 0;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(holder->getChildren(), child)
    {
        // The comparison adds 1 for each child tagged as a strip table and 0 for any other child.
        strips += static_cast<CCNode*>(child)->getTag() == SkillIconView::kStripTag;
    }
    EXPECT_EQ(strips, 1);

    // A tap tells the listener and pushes the card on the scene at (50, 480); a hostile table name
    // shows as it stands.
    std::map<int, int> hostile{{1, 601}};
    SkillIconView* strip = SkillIconView::create(holder, 6, 3, hostile, &listener);
    holder->addChild(strip);
    // The callback is called directly with the icon, bypassing touch handling. It must both notify
    // the listener and push the card.
    strip->onClickItemViewCallBack(strip->iconAt(0));
    EXPECT_EQ(listener.calls, 1);
    auto* card = dynamic_cast<COccupationSkillContent*>(sceneChild(SCENSE_NODE_TAG_SKILL_DETAIL));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->getPosition().equals(CCPoint(50, 480)));
    EXPECT_EQ(textOf(card->getNameLabel()), "%s%n<font>");
    EXPECT_EQ(textOf(card->getContentLabel()), "%d%s<b>描述</b>");
    // At 3 points the card shows the study line. The card for 504 below shows the level line
    // instead, when its points are below its condition.
    EXPECT_TRUE(card->getStudyLabel()->isVisible());
}

TEST_F(JobSkillPopup, TitlesRequirementsAndCards)
{
    struct Case {
        int job;
        int surplus;
        int points;
        std::string title;
        std::string requirement;
        std::string nowPoint;
        std::string attributes; // "" leaves the layout's text
    };
    // Titles of jobs up to 10 show "Lv/10", while higher jobs show the level alone. Each
    // requirement names the parent job and its level 10, except for job 1, which names itself at
    // level 0.
    const Case cases[] = {
        {1, 7, 3, "冒险者 Lv3/10", "需要冒险者0级", "冒险者等级：3", " +10\n +5\n +8\n +7"},
        {6, 2, 10, "拳宗 Lv10/10", "需要战士10级", "拳宗等级：10", " +6\n +7\n +8\n +9"},
        {11, 0, 24, "血怒卫 Lv24", "需要影锋客10级", "血怒卫等级：24", " +11\n +12\n +13\n +14"},
        {13, 1, 2, "擒拿 Lv2", "需要拳宗10级", "擒拿等级：2", ""},
    };
    for (const Case& c : cases) {
        // The view is a local that is rebuilt each iteration and goes out of scope. The popup
        // therefore cannot rely on the pointer passed to pushUIById.
        _jobPointView view;
        view.job = c.job;
        view.surplus = c.surplus;
        view.point = c.points;
        view.jobDes = CResourceControl::getInstance()->getResJobDes()->getJobDesInfo(c.job);
        auto* popup = dynamic_cast<COccupationSkillPopup*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_OCCUPATION_SKILL_POPUP, &view));
        ASSERT_NE(popup, nullptr) << c.job;
        frame();
        // The popup keeps its own copy.
        view.job = 99;
        EXPECT_EQ(popup->getData().job, c.job);
        EXPECT_EQ(textOf(popup->labelAt(1, 1)), c.title) << c.job;
        EXPECT_EQ(textOf(popup->labelAt(2, 1)), c.requirement) << c.job;
        EXPECT_EQ(textOf(popup->getSurplusLabel()), "剩余技能点：" + std::to_string(c.surplus)) << c.job;
        EXPECT_EQ(textOf(popup->getPointLabel()), c.nowPoint) << c.job;
        EXPECT_EQ(textOf(popup->labelAt(2, 2)), c.attributes) << c.job;
        EXPECT_EQ(handlerOf(popup), std::make_pair(COccupationSkillPopup::kTouchPriority, true));
        // Each popup is removed before the next case, so only one is on the scene at a time.
        CScenseManager::getInstance()->removeUI(popup);
    }
    // Worked parents: jobs 4 and 5 map to 1 and 2, and job 22 maps to 10. These are the same
    // parents the requirement lines name.
    EXPECT_EQ(COccupationSkillPopup::parentJob(4), 1);
    EXPECT_EQ(COccupationSkillPopup::parentJob(5), 2);
    EXPECT_EQ(COccupationSkillPopup::parentJob(22), 10);

    // Job 5 at 5 points: 501 and 502 (condition 5) learnt, order 3 an empty row, 504 at level 10.
    _jobPointView view;
    view.job = 5;
    view.surplus = 3;
    view.point = 5;
    view.jobDes = CResourceControl::getInstance()->getResJobDes()->getJobDesInfo(5);
    // The skill order maps each order to a skill id. Orders 1, 2 and 4 here, matching the strip
    // test, produce three rows.
    view.skillOrder = {{1, 501}, {2, 502}, {4, 504}};
    auto* popup = dynamic_cast<COccupationSkillPopup*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_OCCUPATION_SKILL_POPUP, &view));
    ASSERT_NE(popup, nullptr);
    frame();
    CCTableView* table = popup->getTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(popup->numberOfCellsInTableView(table), 3u);
    EXPECT_EQ(table->getTouchPriority(), COccupationSkillPopup::kListPriority);
    // Looks for a card under tag 100 in the cell at index i. Returns null when the cell is not
    // built or holds no card.
    auto cardAt = [&](unsigned int i) {
        CCTableViewCell* cell = table->cellAtIndex(i);
        return cell != nullptr ? dynamic_cast<COccupationSkillContent*>(cell->getChildByTag(100)) : nullptr;
    };
    ASSERT_NE(cardAt(0), nullptr);
    ASSERT_NE(cardAt(1), nullptr);
    EXPECT_EQ(cardAt(2), nullptr);
    EXPECT_EQ(textOf(cardAt(0)->getNameLabel()), "破甲");
    EXPECT_EQ(textOf(cardAt(0)->getTypeLabel()), "主动");
    // Active skills are coloured with red 0 and green 255; passive skills use (0, 213, 255).
    EXPECT_TRUE(cardAt(0)->getTypeLabel()->getColor().r == 0 && cardAt(0)->getTypeLabel()->getColor().g == 255);
    EXPECT_EQ(textOf(cardAt(1)->getTypeLabel()), "被动");
    const ccColor3B passive = cardAt(1)->getTypeLabel()->getColor();
    EXPECT_TRUE(passive.r == 0 && passive.g == 213 && passive.b == 255);
    // Skill 502 meets its condition at 5 points, so its card shows the study line and hides the
    // level line.
    EXPECT_TRUE(cardAt(1)->getStudyLabel()->isVisible());
    EXPECT_FALSE(cardAt(1)->getLevelLabel()->isVisible());

    // A card below its condition shows the level line.
    auto* card =
        dynamic_cast<COccupationSkillContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_OCCUPATION_SKILL_CONTENT));
    ASSERT_NE(card, nullptr);
    // This card stands alone and is never added to the scene. setInfo takes the job, the skill
    // record and the points. Skill 504, checked against 9 points for its level 10, shows the level
    // line.
    card->setInfo(5, *CResourceControl::getInstance()->getResSkill()->getSkillInfo(504), 9);
    EXPECT_FALSE(card->getStudyLabel()->isVisible());
    EXPECT_TRUE(card->getLevelLabel()->isVisible());
    EXPECT_EQ(textOf(card->getLevelLabel()), "影锋客 10 级\n学会");

    // A touch outside the panel closes the popup.
    tapAt(CCPoint(5, 5));
    frame();
    EXPECT_EQ(inScene<COccupationSkillPopup>(), nullptr);
}

TEST_F(JobFocus, FocusJobByMap)
{
    struct Case {
        const char* name;
        JobMap map;
        int job;
    };
    // focusJob is a pure function of the map. With a tie at 20, the lower id 11 wins over 13; at
    // 18 against 20, job 13 with more points wins. With no high job at all, the choice falls back
    // to a walk over the middle tiers.
    const Case cases[] = {
        {"empty", {}, 1},
        {"job 1 below its mark", {{1, 4}}, 1},
        {"job 1 full", {{1, 10}}, 3},
        {"job 4 the highest full", {{1, 10}, {4, 10}}, 9},
        {"a full leaf, job 2 learnt", {{1, 10}, {2, 10}, {5, 10}, {11, 30}}, 3},
        {"a full leaf, job 2 not learnt", {{1, 10}, {3, 10}, {7, 10}, {15, 30}}, 2},
        {"a middle job being filled", {{1, 10}, {2, 10}, {3, 10}, {5, 10}, {6, 4}}, 6},
        {"two high jobs, more points", {{1, 10}, {2, 10}, {5, 10}, {6, 10}, {11, 18}, {13, 20}}, 13},
        {"two high jobs, a tie", {{1, 10}, {2, 10}, {5, 10}, {6, 10}, {11, 20}, {13, 20}}, 11},
        {"18 points: the stage-2 walk", {{1, 10}, {2, 10}, {3, 10}, {5, 10}, {11, 18}}, 6},
        {"no high job: the stage-3 walk", {{1, 10}, {2, 10}, {3, 10}, {5, 10}, {6, 10}}, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(COccupationPage::focusJob(c.map), c.job) << c.name;
    }
}

namespace {

// The job page logged in to the fake game server at level 12, opened by the banner's button.
class JobPage : public clienttest::GameSessionTest {
protected:
    // This is also the surplus a successful wash restores.
    static constexpr int kLevel = 12;

    // Seeds the store's surplus and map before the banner's button opens the page, so the page
    // starts from them. Returns null if the page did not open within the half-second wait.
    COccupationPage* open(int surplus, JobMap points)
    {
        enterGame(server, kLevel);
        CJobPointData* store = CDataCenter::getInstance()->getJobPointData();
        store->setSurPoint(surplus);
        store->saveJobPoint(points);
        drive("tap CMainBottomBanner.btnSkill; wait 0.5");
        return page();
    }
    // Searches the running main scene's frame root for the first job page. Returns null when there
    // is no scene or the page has closed, as after the banner moves to another page.
    static COccupationPage* page()
    {
        CMainScene* scene = CMainScene::running();
        CCArray* children = scene != nullptr ? scene->getFrameRoot()->getChildren() : nullptr;
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* found = dynamic_cast<COccupationPage*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
                return found;
            }
        }
        return nullptr;
    }
    // Returns the text of every message box on the scene in child order. Tests compare the whole
    // vector, so both the number of boxes and their order count.
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> out;
        CCArray* children = CScenseManager::getInstance()->getScene()->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* box = dynamic_cast<CMessageBox*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
                out.push_back(textOf(box->getContentLabel()));
            }
        }
        return out;
    }
    static void dropBoxes()
    {
        // Removes the boxes one at a time until inScene finds none left.
        while (CMessageBox* box = inScene<CMessageBox>()) {
            box->removeFromParentAndCleanup(true);
        }
    }
    static std::string lastToast()
    {
        auto* toast = dynamic_cast<TSToast*>(sceneChild(SCENSE_NODE_TAG_TOAST));
        return toast != nullptr ? textOf(toast->getLabel()) : "<none>";
    }
    static std::vector<std::pair<std::string, ccColor3B>> floating()
    {
        std::vector<std::pair<std::string, ccColor3B>> out;
        // Returns the floating text lines with their colours, or nothing when no such node exists.
        // The tests read the last line.
        if (auto* texts = dynamic_cast<CTextOverLapped*>(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED))) {
            for (const TEXT_OL_INFOR& line : texts->lines()) {
                out.push_back({line.text, line.colour});
            }
        }
        return out;
    }
    template <typename T>
    T nthSent(int commandId, int nth)
    {
        fakenet::ReceivedFrame sent;
        T message;
        // Waits for the nth frame with the given command id. Both checks are non-fatal, so on a
        // timeout the test goes on with whatever message results.
        EXPECT_TRUE(server.waitForFrame(commandId, testsupport::kWaitLimit, &sent, nth)) << commandId;
        EXPECT_TRUE(message.ParseFromString(sent.body));
        return message;
    }
    // Builds the save reply with its entries in the given order, including repeats and ids outside
    // the tree. This lets a test feed the client input that must be filtered.
    static OPAddJobPointRet saved(std::initializer_list<std::pair<int, int>> entries)
    {
        OPAddJobPointRet reply;
        for (const auto& [job, points] : entries) {
            JobPoint* entry = reply.add_jobpoint();
            entry->set_job(job);
            entry->set_point(points);
        }
        return reply;
    }
    // The tests use result 1 for a wash that went through and 0 for a refused one.
    static OPPropsUseRet washed(int result)
    {
        OPPropsUseRet reply;
        reply.set_result(result);
        return reply;
    }
    void answer(int commandId, const google::protobuf::MessageLite& reply)
    {
        // The reply is pushed, then the client runs for 0.3 s so it can read and apply it before
        // the test checks.
        server.push(commandId, reply);
        runFor(0.3);
    }
    // Returns a copy of the store's map. It stays unchanged by later edits and compares with a
    // literal.
    static JobMap stored() { return *CDataCenter::getInstance()->getJobPointData()->getJobPointMap(); }
    static int storedSurplus() { return CDataCenter::getInstance()->getJobPointData()->getSurPoint(); }

    // Each test gets its own fake server, so frame counts and nth indices start fresh.
    FakeGameServer server;
};

} // namespace

// Up three times on job 1 and save: the points added go, not the new total; the reply bringing
// job 1 to 10 shows the tier box and the learnt skill's box.
TEST_F(JobPage, TierBox)
{
    // An empty map with surplus 12 focuses job 1, as focusJob does for an empty map.
    COccupationPage* job = open(12, {});
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->getSelectJob(), 1);
    EXPECT_TRUE(job->getUpButton()->isEnabled());
    EXPECT_EQ(textOf(job->getSurplusLabel()), "12");
    EXPECT_EQ(textOf(job->getRoleJobLabel()), "冒险者 0/10");
    EXPECT_EQ(textOf(job->getJobAttrLabel()), " +10\n +5\n +8\n +7");
    EXPECT_FALSE(job->getEditButtons()->isVisible());
    // Three taps give {1:3} and surplus 9 on the page only. The store stays empty until the save
    // is answered.
    drive("tap COccupationPage.onUpbut; tap COccupationPage.onUpbut; tap COccupationPage.onUpbut");
    EXPECT_EQ(job->getJobPointMap(), (JobMap{{1, 3}}));
    EXPECT_EQ(textOf(job->getSurplusLabel()), "9");
    EXPECT_EQ(textOf(job->getRoleJobLabel()), "冒险者 3/10");
    EXPECT_TRUE(job->getEditButtons()->isVisible());
    EXPECT_EQ(stored(), JobMap{});
    drive("tap COccupationPage.onSave; wait 0.3");
    const auto first = nthSent<OPAddJobPoint>(20013, 1);
    ASSERT_EQ(first.jobpoint_size(), 1);
    EXPECT_EQ(first.jobpoint(0).job(), 1);
    EXPECT_EQ(first.jobpoint(0).point(), 3);
    // The reply carries the new total, 3. The store takes it, and the store's surplus becomes 9.
    answer(20014, saved({{1, 3}}));
    EXPECT_EQ(stored(), (JobMap{{1, 3}}));
    EXPECT_EQ(storedSurplus(), 9);
    EXPECT_TRUE(job->isSaved());
    EXPECT_FALSE(job->getEditButtons()->isVisible());
    // Skill 101 opens at 1 point.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"已学会新的技能，是否查看。"}));
    dropBoxes();

    // Seven more: the tenth disables Up, and an eighth does nothing.
    for (int i = 0; i < 7; ++i) {
        drive("tap COccupationPage.onUpbut");
    }
    // Reaching 10 disables Up. Calling onUp directly shows that the limit is kept inside onUp as
    // well, not only by the button.
    EXPECT_FALSE(job->getUpButton()->isEnabled());
    job->onUp(false);
    EXPECT_EQ(job->getJobPointMap(), (JobMap{{1, 10}}));
    // Seven points are pending: the 10 shown minus the 3 already saved.
    EXPECT_EQ(job->getPendingPoint(), 7);
    drive("tap COccupationPage.onSave; wait 0.3");
    EXPECT_EQ(nthSent<OPAddJobPoint>(20013, 2).jobpoint(0).point(), 7);
    answer(20014, saved({{1, 10}, {0, 4}, {23, 1}, {2, -1}, {1, 5}}));
    // Entries outside the tree, negative ones and repeats are dropped.
    EXPECT_EQ(stored(), (JobMap{{1, 10}}));
    // The boxes were dropped after the first save, so both boxes here come from this reply, in
    // this order.
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"已学会新的技能，是否查看。", "职业 冒险者 已学满，一阶职业开启！"}));
    // The selection moves on as focusJob does for {1:10}, from job 1 to job 3.
    EXPECT_EQ(job->getSelectJob(), 3);
    EXPECT_EQ(textOf(job->getRoleJobLabel()), "智者 0/10");
}

// Up stops at surplus 0; another job tapped while points are pending is refused; cancel takes the
// points back, removing a job from 2 up that falls below 1.
TEST_F(JobPage, CancelAndPendingGuards)
{
    // Surplus 1 with job 1 full focuses job 3, so the one tap below uses the only point.
    COccupationPage* job = open(1, {{1, 10}});
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->getSelectJob(), 3);
    EXPECT_EQ(textOf(job->getRoleJobLabel()), "智者 0/10");
    drive("tap COccupationPage.onUpbut");
    EXPECT_EQ(job->getJobPointMap(), (JobMap{{1, 10}, {3, 1}}));
    EXPECT_EQ(job->getSurplusCount(), 0);
    EXPECT_FALSE(job->getUpButton()->isEnabled());
    // With surplus 0, a direct onUp leaves the map unchanged.
    job->onUp(false);
    EXPECT_EQ(job->getJobPointMap(), (JobMap{{1, 10}, {3, 1}}));
    // The tap on job 4 still moves the selection, but only shows a toast. Up stays disabled
    // because points are pending.
    job->getContent()->onSkillClicked(jobButton(job->getContent(), 4), 0);
    EXPECT_EQ(lastToast(), "请先保存当前所加的职业点。");
    EXPECT_EQ(job->getSelectJob(), 4);
    EXPECT_FALSE(job->getUpButton()->isEnabled());
    // Cancel drops job 3's entry, which fell back below 1. It returns the point to the surplus and
    // restores the focus to job 3.
    drive("tap COccupationPage.onCencel");
    EXPECT_EQ(job->getJobPointMap(), (JobMap{{1, 10}}));
    EXPECT_EQ(job->getSurplusCount(), 1);
    EXPECT_EQ(job->getSelectJob(), 3);
    EXPECT_TRUE(job->isSaved());
    EXPECT_TRUE(job->getUpButton()->isEnabled());
    // No save frame was ever sent, so the cancel happened entirely on the client.
    EXPECT_EQ(framesOf(server, 20013), 0);
}

TEST_F(JobPage, CancelKeepsJobOne)
{
    COccupationPage* job = open(3, {});
    ASSERT_NE(job, nullptr);
    drive("tap COccupationPage.onUpbut");
    drive("tap COccupationPage.onCencel");
    // Job 1 keeps an entry at 0, unlike a job from 2 up, which is removed.
    EXPECT_EQ(job->getJobPointMap(), (JobMap{{1, 0}}));
    EXPECT_EQ(job->getSurplusCount(), 3);
}

// A leaf the server reports at the top of the count range takes no more points.
TEST_F(JobPage, UpStopsAtTheTopOfTheRange)
{
    // Job 11 starts at INT_MAX, so one more point cannot be represented in an int.
    COccupationPage* job = open(3, {{1, 10}, {2, 10}, {5, 10}, {11, INT_MAX}});
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->getContent()->isLit(11));
    job->getContent()->onSkillClicked(jobButton(job->getContent(), 11), 0);
    EXPECT_EQ(job->getSelectJob(), 11);
    drive("tap COccupationPage.onUpbut");
    // The tap leaves the count at INT_MAX, the surplus at 3 and nothing pending.
    EXPECT_EQ(job->getJobPointMap().at(11), INT_MAX);
    EXPECT_EQ(job->getSurplusCount(), 3);
    EXPECT_EQ(job->getPendingPoint(), 0);
}

// With points pending the banner asks to save: OK saves and stays, Cancel reverts and goes.
TEST_F(JobPage, BannerVeto)
{
    COccupationPage* job = open(5, {});
    ASSERT_NE(job, nullptr);
    // One pending point makes the banner's button open the save box instead of switching pages.
    drive("tap COccupationPage.onUpbut; tap CMainBottomBanner.btnBag; wait 0.3");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"技能点有变化，是否保存当前变化值？"}));
    EXPECT_EQ(page(), job);
    // OK sends the single pending point and keeps the page open after the reply.
    drive("tap box:ok; wait 0.3");
    EXPECT_EQ(nthSent<OPAddJobPoint>(20013, 1).jobpoint(0).point(), 1);
    answer(20014, saved({{1, 1}}));
    dropBoxes();
    EXPECT_EQ(page(), job);
    // Pending again: Cancel reverts, then the banner's page opens.
    drive("tap COccupationPage.onUpbut; tap CMainBottomBanner.btnBag; wait 0.3");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"技能点有变化，是否保存当前变化值？"}));
    // Cancel reverts the new pending point and lets the banner switch to the backpack page.
    drive("tap box:cancel; wait 0.5");
    EXPECT_EQ(page(), nullptr);
    CCNode* holder = CMainScene::running()->getChildByTag(CMainScene::kBannerHolderTag);
    ASSERT_NE(holder, nullptr);
    auto* banner = dynamic_cast<CMainBottomBanner*>(holder->getChildByTag(CMainScene::kBannerTag));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getCurPage(), CCB_ID_BACK_PACK_PAGE);
    // The store keeps only the first save: {1:1} and surplus 5 − 1 = 4.
    EXPECT_EQ(stored(), (JobMap{{1, 1}}));
    EXPECT_EQ(storedSurplus(), 4);
}

// Washing with the item, then for diamonds; a refused wash changes nothing.
TEST_F(JobPage, WashWithItemAndDiamonds)
{
    COccupationPage* job = open(4, {{1, 8}});
    ASSERT_NE(job, nullptr);
    // A stack of one wash item whose id, 77, is what the use request must carry.
    clienttest::storeProps({clienttest::propStack(77, 6010, 1)});
    drive("tap COccupationPage.onAllot; wait 0.2");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"洗点需要消耗一瓶洗点药，是否继续？"}));
    drive("tap box:ok; wait 0.3");
    const auto use = nthSent<OPPropsUse>(40003, 1);
    EXPECT_EQ(use.id(), 77);
    EXPECT_EQ(use.count(), 1);
    // After a successful wash, the page and the store both end empty with surplus 12. That value
    // equals kLevel, and here also the 4 + 8 points before the wash.
    answer(40004, washed(1));
    EXPECT_EQ(job->getJobPointMap(), JobMap{});
    EXPECT_EQ(job->getSurplusCount(), kLevel);
    EXPECT_EQ(stored(), JobMap{});
    EXPECT_EQ(storedSurplus(), kLevel);
    ASSERT_FALSE(floating().empty());
    EXPECT_EQ(floating().back().first, "洗点成功");
    // The success line is green, checked by its green channel of 255.
    EXPECT_EQ(floating().back().second.g, 255);

    // With no item in store, the box offers diamonds instead. Its OK sends a different command
    // whose id and count are both 0.
    clienttest::storeProps({});
    drive("tap COccupationPage.onAllot; wait 0.2");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"洗点药不足,是否花费2000钻石购买？"}));
    drive("tap box:ok; wait 0.3");
    const auto diamonds = nthSent<OPPropsUse>(20015, 1);
    EXPECT_EQ(diamonds.id(), 0);
    EXPECT_EQ(diamonds.count(), 0);
}

TEST_F(JobPage, WashRefused)
{
    COccupationPage* job = open(4, {{1, 8}});
    ASSERT_NE(job, nullptr);
    clienttest::storeProps({});
    // The whole refused flow runs with no item in store: the diamond box, its OK, then the
    // server's refusal.
    drive("tap COccupationPage.onAllot; wait 0.2; tap box:ok; wait 0.3");
    ASSERT_TRUE(server.waitForFrame(20015, testsupport::kWaitLimit));
    answer(20016, washed(0));
    // The server washed nothing: the page and the store stay as they were.
    EXPECT_EQ(job->getJobPointMap(), (JobMap{{1, 8}}));
    EXPECT_EQ(job->getSurplusCount(), 4);
    EXPECT_EQ(textOf(job->getSurplusLabel()), "4");
    EXPECT_EQ(textOf(job->getRoleJobLabel()), "冒险者 8/10");
    EXPECT_EQ(stored(), (JobMap{{1, 8}}));
    EXPECT_EQ(storedSurplus(), 4);
    ASSERT_FALSE(floating().empty());
    EXPECT_EQ(floating().back().first, "洗点失败");
    // The failure line is red: red 255, green 0.
    EXPECT_EQ(floating().back().second.r, 255);
    EXPECT_EQ(floating().back().second.g, 0);
}

// A level-up through the award push keeps the pending points and raises the shown surplus.
TEST_F(JobPage, LevelUpWithPendingPoints)
{
    COccupationPage* job = open(3, {{1, 2}});
    ASSERT_NE(job, nullptr);
    // Two taps give {1:4} with surplus 1 and two points pending.
    drive("tap COccupationPage.onUpbut; tap COccupationPage.onUpbut");
    EXPECT_EQ(job->getSurplusCount(), 1);
    RewardInfo award;
    award.set_level(kLevel + 2);
    // Going from level 12 to 14 raises the shown surplus by 2, from 1 to 3. The pending points and
    // the page's map stay as they were.
    answer(10006, award);
    EXPECT_EQ(job->getSurplusCount(), 3);
    EXPECT_EQ(job->getPendingPoint(), 2);
    EXPECT_EQ(job->getJobPointMap(), (JobMap{{1, 4}}));
    EXPECT_EQ(textOf(job->getSurplusLabel()), "3");
}

// The strip's tap dims the screen through the page and pushes the card; the catcher closes both.
TEST_F(JobPage, SkillCardAndHelp)
{
    COccupationPage* job = open(0, {{1, 3}});
    ASSERT_NE(job, nullptr);
    // The strip lives under the page's skill icon node with kGridTag. Job 1 at 3 points gives it
    // at least one icon.
    auto* strip = dynamic_cast<SkillIconView*>(job->getSkillIconNode()->getChildByTag(COccupationPage::kGridTag));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->iconAt(0), nullptr);
    // A real tap at the centre of the first icon's border goes through touch handling, unlike the
    // direct callback in the strip test.
    tapAt(centreOf(strip->iconAt(0)->getBorder()));
    auto* mask = dynamic_cast<CCLayerColor*>(sceneChild(SCENSE_NODE_TAG_SKILL_MASK));
    ASSERT_NE(mask, nullptr);
    // The page adds a dimming layer at opacity 130 under the skill mask tag.
    EXPECT_EQ(mask->getOpacity(), 130);
    ASSERT_NE(sceneChild(SCENSE_NODE_TAG_SKILL_DETAIL), nullptr);
    // Closing removes both the mask and the card.
    drive("tap COccupationPage.onSkillViewClose");
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_SKILL_MASK), nullptr);
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_SKILL_DETAIL), nullptr);
    drive("tap COccupationPage.onJobView; wait 0.2");
    auto* popup = inScene<COccupationSkillPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getData().job, 1);
    EXPECT_EQ(popup->getData().point, 3);
    // The popup receives the page's selected job, its points, and that job's skill order.
    EXPECT_EQ(popup->getData().skillOrder, (std::map<int, int>{{1, 101}, {2, 102}}));
    popup->removeFromParentAndCleanup(true);
    frame();

    drive("tap COccupationPage.onClickHelp; wait 0.3");
    CHelp* help = inScene<CHelp>();
    ASSERT_NE(help, nullptr);
    // The help shows topic 6 at the help z-order.
    EXPECT_EQ(help->getTopic(), 6u);
    EXPECT_EQ(help->getZOrder(), ZORDER_INSCENSE_HELP);
}

// Entering scrolls the tree so that the focused job is in view; a tap on the tree does not scroll.
TEST_F(JobPage, ScrollsToTheFocusedJob)
{
    COccupationPage* job = open(2, {});
    ASSERT_NE(job, nullptr);
    CCScrollView* list = job->getScrollView();
    ASSERT_NE(list, nullptr);
    // The window is the height of the list's parent. A point is visible when its position plus the
    // content offset lies between 0 and that height.
    const float window = list->getParent()->getContentSize().height;
    const float top = job->getContent()->jobNode(1)->getPositionY();
    // Job 1 sits above the window at offset 0: the list must have moved it into view.
    ASSERT_GT(top, window);
    // Worked check: job 1's y plus the offset must fall strictly inside (0, window). At offset 0
    // it would lie above the window, by the assertion just made.
    const float shown = top + list->getContentOffset().y;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, window);
    EXPECT_FALSE(job->getJPView());
    // The offset is saved so the tap on job 20 can be shown to select it without scrolling.
    const CCPoint before = list->getContentOffset();
    job->getContent()->onSkillClicked(jobButton(job->getContent(), 20), 0);
    EXPECT_EQ(job->getSelectJob(), 20);
    EXPECT_TRUE(list->getContentOffset().equals(before));
}
