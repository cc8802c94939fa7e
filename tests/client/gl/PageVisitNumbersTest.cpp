// What a player reads on the pages reached from the home page, one row per page: each row starts
// from the home page logged in to the in-process fake game server over its script (the rows of a
// script share the login), drives the client as a player would, leaves a shot of the page in the
// build's test-artifacts folder and checks what the page shows. Pixels are counted in the frame
// the run ended on.
#include "DriverLines.h"
#include "GameSession.h"
#include "SessionQueries.h"
#include "SharedLogin.h"

#include "Activities/ActivityCommon.h"
#include "Activities/CActivitiesPage.h"
#include "Activities/CActivitiesVIPPackage.h"
#include "Activities/CActivitiesVIPWelfareContent.h"
#include "Activities/CActivityContent.h"
#include "Activities/CActivityMonthCard.h"
#include "Activities/CActivityPayAward.h"
#include "Activities/CActivityPayAwardContent.h"
#include "Activities/CActivityVIP.h"
#include "Activities/CActivityVIPContent.h"
#include "Account/CRankinglistContent.h"
#include "BattlePage/BattleSetUpPopUp.h"
#include "BattlePage/BattleStatisticsPopUp.h"
#include "BattlePage/CBattlePage.h"
#include "CRookieGuide.h"
#include "Equipment/CEquipmentGobbleUpPopUp.h"
#include "Recharge/CRechargePopUp.h"
#include "SceneManager.h"

#include "Common/GameRuntimeInfor.h"
#include "Common/ResActivity.h"
#include "Common/ResourceControl.h"
#include "Login/LoginNetworkControl.h"

#include "FakeScript.h"
#include "Pixels.h"

#include "GUI/CCScrollView/CCTableView.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

using namespace engine;
using fakenet::FakeGameServer;

namespace {

class PageVisitNumbers;

struct NumbersVisitRow {
    const char* name;     // the row's name: the item and the page
    const char* script;   // tests/fixtures/net/<script>.script
    const char* commands; // driver commands from the home page
    // What must hold, given the lines the commands printed.
    std::function<void(PageVisitNumbers&, const std::string&)> holds;
    // Rows of one script share a login (SharedLogin.h) unless they need their own.
    clienttest::RowLogin login = clienttest::RowLogin::Shared;
};

// The rows of one login, in table order; named after them.
struct NumbersVisitSession {
    std::string name;
    const char* script;
    std::vector<const NumbersVisitRow*> rows;
};

void PrintTo(const NumbersVisitSession& session, std::ostream* out)
{
    *out << session.name;
}

std::string numbersVisitScript(const char* name)
{
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/net/" + name + ".script");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every node of class T at or below `node`.
template <typename T>
void pageVisitCollect(CCNode* node, std::vector<T*>& out)
{
    if (node == nullptr) {
        return;
    }
    if (auto* found = dynamic_cast<T*>(node)) {
        out.push_back(found);
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        pageVisitCollect<T>(static_cast<CCNode*>(child), out);
    }
}

template <typename T>
T* pageVisitInScene()
{
    return clienttest::findIn<T>(CScenseManager::getInstance()->getScene());
}

// The node's box on the screen, in design points (origin bottom left).
CCRect numbersVisitBox(CCNode* node)
{
    const CCSize size = node->getContentSize();
    const CCPoint a = node->convertToWorldSpace(CCPoint(0, 0));
    const CCPoint b = node->convertToWorldSpace(CCPoint(size.width, size.height));
    return CCRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool pageVisitShown(CCNode* node)
{
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// Pixels of `frame` inside `box` (cut at `rightEdge`) whose three channels are all above `floor`:
// the white of a caption or a label, which none of the pictures under them comes near.
int pageVisitWhitePixels(const testsupport::Image& frame, const CCRect& box, float rightEdge = 1e9f, int floor = 225)
{
    int white = 0;
    const int right = static_cast<int>(std::min(box.getMaxX(), rightEdge));
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y) {
        for (int x = static_cast<int>(box.getMinX()); x < right; ++x) {
            const testsupport::RGBA p = frame.at(x, y);
            white += p.r > floor && p.g > floor && p.b > floor ? 1 : 0;
        }
    }
    return white;
}

// The glyph sprites a bitmap-font label shows.
int pageVisitGlyphs(CCLabelBMFont* label)
{
    int glyphs = 0;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(label->getChildren(), child)
    {
        glyphs += static_cast<CCNode*>(child)->isVisible() ? 1 : 0;
    }
    return glyphs;
}

const ACTIVITY_INFOR* pageVisitRecord(int type, int id)
{
    return CResourceControl::getInstance()->getResActivity()->getActivityInforById(type, id);
}

// No reward of `rewards` left out unseen: each has its slot, or the last slot says how many more
// there are ("…" and "+N").
void expectEveryRewardShown(const std::vector<RewardSlot>& slots, const std::vector<REWARD_INFOR>& rewards)
{
    int shown = 0;
    for (const RewardSlot& slot : slots) {
        shown += pageVisitShown(slot.content) ? 1 : 0;
    }
    if (rewards.size() <= slots.size()) {
        EXPECT_EQ(shown, static_cast<int>(rewards.size()));
        return;
    }
    EXPECT_EQ(shown, static_cast<int>(slots.size()));
    const RewardSlot& last = slots.back();
    EXPECT_EQ(std::string(last.name->getString()), kActivityMoreRewards);
    EXPECT_EQ(std::string(last.count->getString()), "+" + std::to_string(rewards.size() - slots.size() + 1));
}

template <typename Row>
std::vector<RewardSlot> pageVisitSlots(Row* row, int count)
{
    std::vector<RewardSlot> slots;
    for (int i = 0; i < count; ++i) {
        slots.push_back(row->getSlot(i));
    }
    return slots;
}

// The rows of a script share a login, past both guides, to a server that plays the script.
class PageVisitNumbers : public clienttest::SharedLoginTest, public ::testing::WithParamInterface<NumbersVisitSession> {
public:
    using GameSessionTest::drive;
    using GameSessionTest::frame;
    using GameSessionTest::namedNode;

    // Requests of COMMAND the session's server has seen.
    int requestsSeen(int command) { return framesOf(server(), command); }

    // The frame the last commands ended on.
    static testsupport::Image shown() { return testsupport::capture(); }

protected:
    void afterLaunch() override
    {
        GameSessionTest::afterLaunch();
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, CRookieGuide::kRefineGuideDone);
    }
};

// ---- the rows ----

// 3. Cumulative recharge: every target keeps all its glyphs ("1W" of the 100000 step), the
// first-recharge row's target is not 0, and its mark carries its name.
void cumulativeRechargeHolds(PageVisitNumbers& /*test*/, const std::string& /*out*/)
{
    auto* panel = pageVisitInScene<CActivityPayAward>();
    ASSERT_NE(panel, nullptr);
    const testsupport::Image frame = PageVisitNumbers::shown();
    const int steps = CResourceControl::getInstance()->getResActivity()->getActivityCount(3);
    ASSERT_EQ(steps, 4);
    for (int i = 0; i < steps; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        CActivityPayAwardContent* row = panel->rowAt(static_cast<unsigned int>(i));
        ASSERT_NE(row, nullptr);
        const ACTIVITY_INFOR* step = CResourceControl::getInstance()->getResActivity()->getActivityInforByIndex(3, i);
        ASSERT_NE(step, nullptr);
        const std::string target = row->getTargetLabel()->getString();
        EXPECT_EQ(target, CActivityPayAwardContent::targetText(step->limit));
        EXPECT_NE(target, "0");
        EXPECT_EQ(pageVisitGlyphs(row->getTargetLabel()), static_cast<int>(target.size())) << target;
    }
    EXPECT_EQ(std::string(panel->rowAt(3)->getTargetLabel()->getString()), "1W");
    CCSprite* mark = panel->rowAt(0)->getFirstMark();
    ASSERT_TRUE(pageVisitShown(mark));
    // The small caption's strokes are thin: light pixels, on a mark whose green and blue stay low.
    EXPECT_GE(pageVisitWhitePixels(frame, numbersVisitBox(mark), 1e9f, 140), 10);
}

// 4. The idle battle page with no fight: the statistics are answered (no time-out toast), and
// the win-rate hint, shown at a win rate of 96, stands clear of the statistics button.
void idleBattleHolds(PageVisitNumbers& test, const std::string& out)
{
    // The statistics are asked again a minute after the login; unanswered, that request would
    // time out 15 s later (one drive runs for a minute at most).
    const std::string later = test.drive("wait 25; reach");
    EXPECT_GE(test.requestsSeen(30013), 2);
    EXPECT_EQ((out + later).find("网络异常(30013)"), std::string::npos) << out << later;
    auto* page = pageVisitInScene<CBattlePage>();
    ASSERT_NE(page, nullptr);
    auto* statistics = clienttest::findIn<CBattleStatisticsPopUp>(page);
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->getVictoryRate(), 96);
    CCNode* hint = test.namedNode(page, "onHintClick");
    CCNode* statisticsButton = test.namedNode(page, "onStatisticsClick");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(statisticsButton, nullptr);
    ASSERT_TRUE(pageVisitShown(hint));
    EXPECT_FALSE(numbersVisitBox(hint).intersectsRect(numbersVisitBox(statisticsButton)));
    EXPECT_FALSE(clienttest::linesWith(later, "reach ").empty()) << later;
    for (const std::string& line : clienttest::linesWith(later, "reach ")) {
        EXPECT_EQ(line.substr(line.size() - 3), " ok") << line;
    }
}

// 5. Artifact devour: the "150/300" label is drawn over the bar's fill, not under it.
void devourHolds(PageVisitNumbers& test, const std::string& /*out*/)
{
    auto* popup = pageVisitInScene<CEquipmentGobbleUpPopUp>();
    ASSERT_NE(popup, nullptr);
    auto* label = dynamic_cast<CCLabelTTF*>(test.namedNode(popup, "exp"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getString()), "150/300");
    CCProgressTimer* bar = popup->getBar();
    ASSERT_NE(bar, nullptr);
    // Where the text crosses the filled part of the bar: the strokes of "150/" are white there.
    const CCRect bounds = numbersVisitBox(bar);
    const float fillEnd = bounds.getMinX() + bounds.size.width * bar->getPercentage() / 100.0f;
    const CCRect text = numbersVisitBox(label);
    const float bottom = std::max(text.getMinY(), bounds.getMinY());
    const float top = std::min(text.getMaxY(), bounds.getMaxY());
    ASSERT_LT(text.getMinX(), fillEnd);
    ASSERT_LT(bottom, top);
    const CCRect crossing(text.getMinX(), bottom, fillEnd - text.getMinX(), top - bottom);
    EXPECT_GE(pageVisitWhitePixels(PageVisitNumbers::shown(), crossing), 10);
}

// 8. The battle settings popup's save and cancel buttons say what they do.
void setUpHolds(PageVisitNumbers& test, const std::string& out)
{
    auto* popup = pageVisitInScene<CBattleSetUpPopUp>();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(clienttest::joinedTexts(test.namedNode(popup, "btn_save")).find("保存"), std::string::npos);
    EXPECT_NE(clienttest::joinedTexts(test.namedNode(popup, "btn_cancel_save")).find("取消"), std::string::npos);
    EXPECT_FALSE(clienttest::linesWith(out, "reach name=onOkClick|btn_save ").empty()) << out;
    for (const std::string& line : clienttest::linesWith(out, "reach ")) {
        EXPECT_EQ(line.substr(line.size() - 3), " ok") << line;
    }
}

// 9. A stand-in picture carries its name: white caption pixels inside every cell picture that
// the screen shows whole, above the bottom banner.
template <typename Cell>
void captionedCellsHold(CCSprite* (*pictureOf)(Cell*), size_t atLeast)
{
    std::vector<Cell*> cells;
    pageVisitCollect<Cell>(CScenseManager::getInstance()->getScene(), cells);
    const testsupport::Image frame = PageVisitNumbers::shown();
    size_t checked = 0;
    for (Cell* cell : cells) {
        CCSprite* picture = pictureOf(cell);
        if (picture == nullptr || !pageVisitShown(picture)) {
            continue;
        }
        const CCRect box = numbersVisitBox(picture);
        if (box.getMinY() < 110.0f || box.getMaxY() > 940.0f) {
            continue;
        }
        ++checked;
        EXPECT_GE(pageVisitWhitePixels(frame, box), 100) << "picture at y " << box.getMinY();
    }
    EXPECT_GE(checked, atLeast);
}

void rankingChooserHolds(PageVisitNumbers& /*test*/, const std::string& /*out*/)
{
    captionedCellsHold<CRankinglistContent>([](CRankinglistContent* c) { return c->getContentSprite(); }, 4);
}

void activitiesMenuHolds(PageVisitNumbers& /*test*/, const std::string& /*out*/)
{
    captionedCellsHold<CActivityContent>([](CActivityContent* c) { return c->getContent(); }, 4);
}

// 10. Reward lists leave nothing out unseen: VIP welfare (ten slots a row), VIP packages (eight)
// and the month card (four).
void vipWelfareHolds(PageVisitNumbers& /*test*/, const std::string& /*out*/)
{
    auto* panel = pageVisitInScene<CActivityVIP>();
    ASSERT_NE(panel, nullptr);
    CResActivity* activities = CResourceControl::getInstance()->getResActivity();
    std::vector<int> seen;
    for (int i = 0; i < activities->getActivityCount(5); ++i) {
        CActivityVIPContent* row = panel->rowAt(static_cast<unsigned int>(i));
        if (row == nullptr) {
            continue;
        }
        const ACTIVITY_INFOR* record = activities->getActivityInforByIndex(5, i);
        SCOPED_TRACE("welfare " + std::to_string(record->id));
        seen.push_back(record->id);
        expectEveryRewardShown(pageVisitSlots(row, CActivityVIPContent::kSlots), record->rewardInfo);
    }
    // The VIP 6 welfare of ten rewards among them.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 25), seen.end());
}

void vipPackagesHold(PageVisitNumbers& test, const std::string& /*out*/)
{
    auto* panel = pageVisitInScene<CActivitiesVIPPackage>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getTable(), nullptr);
    std::vector<int> seen;
    for (const bool scrolled : {false, true}) {
        if (scrolled) {
            panel->getTable()->setContentOffset(panel->getTable()->maxContainerOffset(), false);
            test.frame();
        }
        for (unsigned int i = 0; i < panel->getTable()->numberOfCells(); ++i) {
            CActivitiesVIPWelfareContent* row = panel->rowAt(i);
            if (row == nullptr) {
                continue;
            }
            SCOPED_TRACE("package " + std::to_string(row->getRecordId()));
            seen.push_back(row->getRecordId());
            const ACTIVITY_INFOR* record = pageVisitRecord(8, row->getRecordId());
            ASSERT_NE(record, nullptr);
            expectEveryRewardShown(pageVisitSlots(row, CActivitiesVIPWelfareContent::kSlots), record->rewardInfo);
        }
    }
    // The package of eight rewards among them.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 26), seen.end());
}

void monthCardHolds(PageVisitNumbers& /*test*/, const std::string& /*out*/)
{
    auto* panel = pageVisitInScene<CActivityMonthCard>();
    ASSERT_NE(panel, nullptr);
    const ACTIVITY_INFOR* record = pageVisitRecord(7, panel->getRecordId());
    ASSERT_NE(record, nullptr);
    expectEveryRewardShown(pageVisitSlots(panel, CActivityMonthCard::kSlots), record->rewardInfo);
}

// 11. VIP thresholds: a VIP 2 player with 150 paid of the 300 from VIP 2 to VIP 3 still needs 15
// diamonds; the VIP 1 page asks for the 10 diamonds of the step from VIP 0.
void vipThresholdsHold(PageVisitNumbers& test, const std::string& /*out*/)
{
    auto* popup = pageVisitInScene<CRechargePopUp>();
    ASSERT_NE(popup, nullptr);
    const std::string next = popup->getNextLevelLabel()->getString();
    EXPECT_NE(next.find(">15钻石<"), std::string::npos) << next;
    EXPECT_NE(next.find(">VIP3<"), std::string::npos) << next;
    test.drive("tap CRechargePopUp.onVipRight; wait 1; tap CRechargePopUp.onChooseNextVIP; wait 1");
    const std::string privilege = popup->getPrivilegeLabel()->getString();
    EXPECT_NE(privilege.find(">10钻石<"), std::string::npos) << privilege;
}

const char* const kPageVisitActivities = "tap CMainFrame.buttonGroupCol#11; wait 2";

const NumbersVisitRow kNumbersVisitRows[] = {
    {"Item3CumulativeRecharge", "rebate", "tap CMainFrame.buttonGroupCol#11; wait 2; tap CActivitiesPage@1; wait 3",
     cumulativeRechargeHolds},
    // Counts from the login: the statistics asked again a minute after it.
    {"Item4IdleBattleWithoutFights", "home", "tap CMainScene.btnBattle; wait 55", idleBattleHolds,
     clienttest::RowLogin::Own},
    {"Item5ArtifactDevour", "forge",
     "tap CMainScene.btnEquip; wait 3; tap @75,828; wait 3; tap CEquipmentCameoIncrustationPopUp.onArtifactSwallow; "
     "wait 3",
     devourHolds},
    {"Item8BattleSetUp", "home", "tap CMainScene.btnBattle; wait 1; tap CBattlePage.btn_setup; wait 1; reach",
     setUpHolds},
    {"Item9RankingChooser", "account", "tap CMainFrame.onClickRankinglist; wait 3", rankingChooserHolds},
    {"Item9ActivitiesMenu", "rebate", kPageVisitActivities, activitiesMenuHolds},
    {"Item10VipWelfare", "rebate", "tap CMainFrame.buttonGroupCol#11; wait 2; tap CActivitiesPage@5; wait 3",
     vipWelfareHolds},
    {"Item10VipPackages", "rebate", "tap CMainFrame.buttonGroupCol#11; wait 2; tap CActivitiesPage@4; wait 3",
     vipPackagesHold},
    {"Item10MonthCard", "rebate", "tap CMainFrame.buttonGroupCol#11; wait 2; tap CActivitiesPage@7; wait 3",
     monthCardHolds},
    {"Item11VipThresholds", "recharge", "tap CMainFrame.buttonGroupCol#12; wait 2", vipThresholdsHold},
};

std::vector<NumbersVisitSession> numbersVisitSessions()
{
    std::vector<NumbersVisitSession> sessions;
    const auto script = [](const NumbersVisitRow& row) { return std::string(row.script); };
    const auto login = [](const NumbersVisitRow& row) {
        return clienttest::scriptCountsRequests(numbersVisitScript(row.script)) ? clienttest::RowLogin::Own : row.login;
    };
    for (const auto& rows : clienttest::sessionGroups<NumbersVisitRow>(std::begin(kNumbersVisitRows),
                                                                       std::end(kNumbersVisitRows), script, login)) {
        NumbersVisitSession session{"", rows.front()->script, rows};
        for (const NumbersVisitRow* row : rows) {
            session.name += (session.name.empty() ? "" : "_") + std::string(row->name);
        }
        sessions.push_back(session);
    }
    return sessions;
}

} // namespace

TEST_P(PageVisitNumbers, Holds)
{
    const NumbersVisitSession& session = GetParam();
    runRows<NumbersVisitRow>(
        session.rows, numbersVisitScript(session.script),
        [](const NumbersVisitRow& row) { return std::string(row.name); },
        [this](const NumbersVisitRow& row) {
            const std::string out = drive(row.commands);
            std::error_code ec;
            std::filesystem::create_directories(testsupport::testArtifactsDir(), ec);
            drive("shot " + testsupport::testArtifactsDir() + "/PageVisitNumbers." + row.name + ".png");
            row.holds(*this, out);
        });
}

INSTANTIATE_TEST_SUITE_P(, PageVisitNumbers, ::testing::ValuesIn(numbersVisitSessions()),
                         [](const ::testing::TestParamInfo<NumbersVisitSession>& info) { return info.param.name; });
