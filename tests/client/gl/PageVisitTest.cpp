// Pages a player reaches from the home page, each visited by the driver logged in to the fake
// game server over one of the fixture scripts, as a new player would: what lies on top of a page
// takes every touch inside its screen, the job tree scrolls, a disabled button looks disabled,
// the home page's buttons and badges, the guide's pointer beside the pages, a login that plays
// no timeline a layout lacks, the supreme card with and without a card, and the recharge popup
// of a player paid past the next level. One row per visit: its script, its driver commands and what
// the reach lines, the dump, the log and the drawn frame must show. Each row leaves its frame in
// the build's test-artifacts folder.

#include "DriverLines.h"
#include "GameSession.h"
#include "SessionQueries.h"

#include "Activities/ActivityExtremeCard.h"
#include "Activities/CActivitiesVIPPackage.h"
#include "Activities/CActivitiesVIPWelfareContent.h"
#include "CRookieGuide.h"
#include "CityWar/GuildWarCityView.h"
#include "DriverScene.h"
#include "Main/CMainFrame.h"
#include "Recharge/CRechargePopUp.h"

#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"

#include "FakeScript.h"
#include "GLTest.h"
#include "Pixels.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCScale9Sprite;
using fakenet::FakeGameServer;

class PageVisit;

namespace pagevisit {

// The fight guide's step of a player who has been through it.
const int kPastTheGuide = 99998;

struct PageVisitRow {
    const char* name;     // the case's name
    const char* script;   // tests/fixtures/net/<script>.script
    const char* extra;    // server lines after the script's own ("" for none)
    int guideStep;        // the fight guide's step at the login
    const char* commands; // driver commands from the home page
    // Reach lines ("NAME at=X,Y") of controls under the page on top: none may answer ok.
    std::vector<const char*> covered;
    // What the driver's lines must hold (reach and dump lines of the page shown).
    std::vector<const char*> shown;
    // What the driver's lines must not hold (a dump line of a page that a tap should not open).
    std::vector<const char*> hidden;
    // What the log of the whole visit, the login included, must not hold.
    std::vector<const char*> unlogged;
    // What the node tree or the drawn frame must show besides, or null.
    void (*holds)(PageVisit& visit, const std::string& lines);
};

std::string pageVisitScript(const char* name)
{
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/net/" + name + ".script");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The verdict of the reach line of NAME at X,Y ("ok", "covered_by=...", "off_screen"), or "" if
// the driver printed no such line.
std::string reachVerdict(const std::string& lines, const std::string& control)
{
    const std::string prefix = "reach name=" + control + " ";
    for (const std::string& line : clienttest::linesWith(lines, prefix)) {
        return line.substr(prefix.size());
    }
    return "";
}

// The reach lines of every control NAME, with the y of each, lowest first.
std::vector<std::pair<int, std::string>> reachOfAll(const std::string& lines, const std::string& name)
{
    std::vector<std::pair<int, std::string>> found;
    const std::string prefix = "reach name=" + name + " at=";
    for (const std::string& line : clienttest::linesWith(lines, prefix)) {
        const size_t comma = line.find(',', prefix.size());
        const size_t blank = line.find(' ', prefix.size());
        if (comma == std::string::npos || blank == std::string::npos) {
            continue;
        }
        found.emplace_back(std::stoi(line.substr(comma + 1, blank - comma - 1)), line.substr(blank + 1));
    }
    std::sort(
        found.begin(), found.end(),
        [](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) { return a.first < b.first; });
    return found;
}

// A button's background colour away from its title: 8 points inside its left edge, halfway up.
testsupport::RGBA fillOf(const testsupport::Image& frame, CCNode* button)
{
    const CCSize size = button->getContentSize();
    const CCPoint at = button->convertToWorldSpace(CCPoint(8, size.height / 2));
    return frame.at(static_cast<int>(at.x), static_cast<int>(at.y));
}

bool looksGrey(const testsupport::RGBA& c)
{
    return std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 16;
}

bool looksGreen(const testsupport::RGBA& c)
{
    return c.g > c.r + 40 && c.g > c.b + 40;
}

// Rows print as their names in gtest's messages.
void PrintTo(const PageVisitRow& row, std::ostream* out)
{
    *out << row.name;
}

} // namespace pagevisit

using pagevisit::PageVisitRow;

class PageVisit : public clienttest::GameSessionTest, public ::testing::WithParamInterface<PageVisitRow> {
public:
    // The frame as drawn now, also written to the test-artifacts folder under the row's name.
    testsupport::Image drawnFrame()
    {
        CCDirector* director = CCDirector::sharedDirector();
        director->pause();
        director->drawScene();
        director->resume();
        testsupport::Image image = testsupport::capture();
        ::mkdir(testsupport::testArtifactsDir().c_str(), 0755);
        const std::string path = testsupport::testArtifactsDir() + "/PageVisit_" + GetParam().name + ".png";
        std::string error;
        EXPECT_TRUE(testsupport::writePng(path, image, &error)) << error;
        return image;
    }
    // Frames the row's server has read with command ID.
    int requestsOf(int id) { return m_server != nullptr ? framesOf(*m_server, id) : 0; }
    // The node a driver target names ("PAGE.NAME"), or null.
    CCNode* bound(const std::string& page, const std::string& name) const
    {
        CCNode* root = driverscene::findPage(page);
        return root != nullptr ? namedNode(root, name) : nullptr;
    }

protected:
    void stopClient() override
    {
        GameSessionTest::stopClient();
        m_server.reset();
        CDataCenter::getInstance()->getGuildData()->clear();
    }

    // Logs in to a fake server that plays the row's script.
    void enter(const PageVisitRow& row)
    {
        m_server = std::make_unique<FakeGameServer>();
        std::string error;
        ASSERT_TRUE(
            fakenet::applyScript(pagevisit::pageVisitScript(row.script) + "\n" + row.extra + "\n", *m_server, error))
            << error;
        roots.write(roots.writable() + "Common/serverConfig.txt",
                    "id\tname\tip\tport\tstatus\n3\t一区\t127.0.0.1\t" + std::to_string(m_server->port()) + "\t1\n");
        ASSERT_TRUE(CGameRuntimeInfor::getInstance()->loadServers());
        CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, row.guideStep);
        CLoginNetworkControl::getInstance()->login(3);
        ASSERT_TRUE(runUntil([] { return CGameRuntimeInfor::getInstance()->isInGame(); }, 30.0));
        ASSERT_TRUE(runUntil(
            [] { return CMainScene::running() != nullptr && clienttest::runningHomePage() != nullptr; }, 30.0));
        // The login chain's last overlay takes every touch until its reply.
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, 30.0));
        runFor(1.0);
    }

    std::unique_ptr<FakeGameServer> m_server;
};

TEST_P(PageVisit, Holds)
{
    const PageVisitRow& row = GetParam();
    ::testing::internal::CaptureStderr();
    enter(row);
    const std::string lines = HasFatalFailure() ? std::string() : drive(row.commands);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* control : row.covered) {
        const std::string verdict = pagevisit::reachVerdict(lines, control);
        EXPECT_NE(verdict, "") << control << " has no reach line:\n" << lines;
        EXPECT_NE(verdict, "ok") << control << " answers through the page on top:\n" << lines;
    }
    for (const char* text : row.shown) {
        EXPECT_NE(lines.find(text), std::string::npos) << text << "\n" << lines;
    }
    for (const char* text : row.hidden) {
        EXPECT_EQ(lines.find(text), std::string::npos) << text << "\n" << lines;
    }
    for (const char* text : row.unlogged) {
        EXPECT_EQ(log.find(text), std::string::npos) << text << "\n" << log;
    }
    if (row.holds != nullptr) {
        row.holds(*this, lines);
    }
    drawnFrame();
}

namespace pagevisit {

// 2: the tiers 4 and 5 (twelve jobs, the lowest of the tree) in view after a drag up; no drag
// chose a job.
void lowerTiersReachable(PageVisit& /*visit*/, const std::string& lines)
{
    for (const std::string& line : clienttest::linesWith(lines, "node name=roleJob ")) {
        EXPECT_NE(line.find("text=冒险者 0/10"), std::string::npos) << line;
    }
    const auto jobs = reachOfAll(lines, "onSkillClicked");
    ASSERT_EQ(jobs.size(), 22u) << lines;
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(jobs[i].second, "ok") << "job button at y=" << jobs[i].first << "\n" << lines;
    }
}

// 6: the sign-up of a city above the guild's level is disabled and shows it; the others stay green.
void signUpLooksDisabled(PageVisit& visit, const std::string& /*lines*/)
{
    auto* apply = dynamic_cast<CCControlButton*>(visit.bound("CGuildWarCityView", "btnApplyForJoin"));
    auto* look = dynamic_cast<CCControlButton*>(visit.bound("CGuildWarCityView", "btnLookTeam"));
    ASSERT_NE(apply, nullptr);
    ASSERT_NE(look, nullptr);
    ASSERT_FALSE(apply->isEnabled());
    ASSERT_TRUE(look->isEnabled());
    const testsupport::Image frame = visit.drawnFrame();
    const testsupport::RGBA disabled = fillOf(frame, apply);
    const testsupport::RGBA enabled = fillOf(frame, look);
    EXPECT_TRUE(looksGrey(disabled)) << disabled.str();
    EXPECT_TRUE(looksGreen(enabled)) << enabled.str();
}

// 6: a VIP package a VIP 0 player cannot buy shows a disabled buy button; one row at least.
void buyLooksDisabled(PageVisit& visit, const std::string& /*lines*/)
{
    auto* panel = clienttest::findIn<CActivitiesVIPPackage>(clienttest::runningHomePage());
    ASSERT_NE(panel, nullptr);
    const testsupport::Image frame = visit.drawnFrame();
    int disabled = 0;
    for (unsigned int i = 0; i < 20; ++i) {
        CActivitiesVIPWelfareContent* row = panel->rowAt(i);
        CCControlButton* buy = row != nullptr ? row->getBuyButton() : nullptr;
        if (buy == nullptr || buy->isEnabled() || !driverscene::isShown(buy)) {
            continue;
        }
        const CCPoint centre = driverscene::centreOf(buy);
        if (!panel->getTable()->getViewRect().containsPoint(centre)) {
            continue;
        }
        ++disabled;
        const testsupport::RGBA fill = fillOf(frame, buy);
        EXPECT_TRUE(looksGrey(fill)) << "row " << i << ": " << fill.str();
    }
    EXPECT_GT(disabled, 0);
}

// 13: the festival button clear of the cumulative recharge's.
void homeButtonsApart(PageVisit& visit, const std::string& /*lines*/)
{
    CCNode* charge = visit.bound("CMainFrame", "onChargeRewardClick");
    CCNode* festival = visit.bound("CMainFrame", "onFestivalBut");
    ASSERT_NE(charge, nullptr);
    ASSERT_NE(festival, nullptr);
    const auto worldBox = [](CCNode* node) {
        const CCRect box = node->boundingBox();
        const CCPoint low = node->getParent()->convertToWorldSpace(box.origin);
        const CCPoint high = node->getParent()->convertToWorldSpace(CCPoint(box.getMaxX(), box.getMaxY()));
        return CCRect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    // The charge button pulses to 1.1 of its size.
    CCRect chargeBox = worldBox(charge);
    const float grow = chargeBox.size.width * 0.05f + 1.0f;
    chargeBox = CCRect(chargeBox.origin.x - grow, chargeBox.origin.y - grow, chargeBox.size.width + 2 * grow,
                       chargeBox.size.height + 2 * grow);
    EXPECT_FALSE(chargeBox.intersectsRect(worldBox(festival)));
}

// 17: the guide's hand over the battle tab, and the backpack's batch sale not under it.
void pointerBesideThePage(PageVisit& visit, const std::string& /*lines*/)
{
    CCNode* banner = driverscene::findPage("CMainBottomBanner");
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->getChildByTag(CRookieGuide::kPointerTag), nullptr);
    CCNode* battle = visit.bound("CMainBottomBanner", "btnBattle");
    CCNode* bag = visit.bound("CMainBottomBanner", "btnBag");
    CCNode* sell = visit.bound("CBackpackPage", "onBatchSell");
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(sell, nullptr);
    const testsupport::Image frame = visit.drawnFrame();
    // Halfway between the tab's centre and its top: the hand there, not on the tab beside it.
    const CCPoint onBattle = battle->convertToWorldSpace(
        CCPoint(battle->getContentSize().width / 2, battle->getContentSize().height * 0.8f));
    const CCPoint onBag =
        bag->convertToWorldSpace(CCPoint(bag->getContentSize().width / 2, bag->getContentSize().height * 0.8f));
    EXPECT_NE(frame.at(static_cast<int>(onBattle.x), static_cast<int>(onBattle.y)),
              frame.at(static_cast<int>(onBag.x), static_cast<int>(onBag.y)));
    // The batch sale's right end, right of its title, looks as its left end does: nothing over it.
    const CCSize size = sell->getContentSize();
    const testsupport::RGBA left = fillOf(frame, sell);
    for (float y = 6; y < size.height - 6; y += 4) {
        for (float x = size.width - 24; x < size.width - 6; x += 3) {
            const CCPoint at = sell->convertToWorldSpace(CCPoint(x, y));
            const testsupport::RGBA seen = frame.at(static_cast<int>(at.x), static_cast<int>(at.y));
            if (!seen.near(left, 8)) {
                ADD_FAILURE() << "the batch sale is covered at " << at.x << "," << at.y << ": " << seen.str();
                return;
            }
        }
    }
}

// Bright pixels of FRAME inside NODE's drawn box: its text as drawn.
int brightPixelsIn(const testsupport::Image& frame, CCNode* node)
{
    const CCSize size = node->getContentSize();
    const CCPoint low = node->convertToWorldSpace(CCPoint(0, 0));
    const CCPoint high = node->convertToWorldSpace(CCPoint(size.width, size.height));
    int bright = 0;
    for (int y = static_cast<int>(std::min(low.y, high.y)); y <= static_cast<int>(std::max(low.y, high.y)); ++y) {
        for (int x = static_cast<int>(std::min(low.x, high.x)); x <= static_cast<int>(std::max(low.x, high.x)); ++x) {
            const testsupport::RGBA p = frame.at(x, y);
            bright += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
        }
    }
    return bright;
}

// The supreme card to a player without one: nothing asked, buy enabled, and under "剩余时间"
// the time of a spent card, drawn.
void spentTimeUnderTheCaption(PageVisit& visit, const std::string& /*lines*/)
{
    auto* panel = clienttest::findIn<ActivityExtremeCard>(clienttest::runningHomePage());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(visit.requestsOf(ActivityExtremeCard::kInfoRequest), 0);
    EXPECT_TRUE(panel->getBuyButton()->isEnabled());
    CCLabelTTF* time = panel->getTimeLabel();
    ASSERT_NE(time, nullptr);
    EXPECT_STREQ(time->getString(), "00天00时00分00秒");
    EXPECT_TRUE(driverscene::isShown(time));
    EXPECT_FLOAT_EQ(time->getScale(), 1.0f);
    const testsupport::Image frame = visit.drawnFrame();
    EXPECT_GT(brightPixelsIn(frame, time), 100);
}

// A card held a day, an hour, a minute and a second: asked once, buy disabled, the countdown
// popped in at its full size and running.
void countdownOfAHeldCard(PageVisit& visit, const std::string& /*lines*/)
{
    auto* panel = clienttest::findIn<ActivityExtremeCard>(clienttest::runningHomePage());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(visit.requestsOf(ActivityExtremeCard::kInfoRequest), 1);
    EXPECT_FALSE(panel->getBuyButton()->isEnabled());
    CCLabelTTF* time = panel->getTimeLabel();
    ASSERT_NE(time, nullptr);
    const std::string text = time->getString();
    EXPECT_EQ(text.rfind("01天01时0", 0), 0u) << text;
    EXPECT_NE(text, "00天00时00分00秒");
    EXPECT_TRUE(driverscene::isShown(time));
    EXPECT_FLOAT_EQ(time->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(time->getFontSize(), 60.0f);
    const testsupport::Image frame = visit.drawnFrame();
    EXPECT_GT(brightPixelsIn(frame, time), 100);
}

// A VIP 2 player who has paid 320 of the 300 to VIP 3 before the level push: nothing left to
// pay, and the bar full, drawn to its right end.
void nothingLeftToPay(PageVisit& visit, const std::string& /*lines*/)
{
    auto* popup = clienttest::findIn<CRechargePopUp>(CScenseManager::getInstance()->getScene());
    ASSERT_NE(popup, nullptr);
    const std::string next = popup->getNextLevelLabel()->getString();
    EXPECT_NE(next.find(">0钻石<"), std::string::npos) << next;
    EXPECT_NE(next.find(">VIP3<"), std::string::npos) << next;
    EXPECT_EQ(next.find('-'), std::string::npos) << next;
    CCScale9Sprite* bar = popup->getMoneybar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(driverscene::isShown(bar));
    const CCSize full = bar->getParent()->getContentSize();
    EXPECT_FLOAT_EQ(bar->getPreferredSize().width, full.width);
    const testsupport::Image frame = visit.drawnFrame();
    // The fill at 5 % and at 95 % of the track looks the same.
    CCNode* track = bar->getParent();
    const CCPoint left = track->convertToWorldSpace(CCPoint(full.width * 0.05f, full.height / 2));
    const CCPoint right = track->convertToWorldSpace(CCPoint(full.width * 0.95f, full.height / 2));
    const testsupport::RGBA a = frame.at(static_cast<int>(left.x), static_cast<int>(left.y));
    const testsupport::RGBA b = frame.at(static_cast<int>(right.x), static_cast<int>(right.y));
    EXPECT_TRUE(a.near(b, 12)) << a.str() << " / " << b.str();
}

const PageVisitRow kPageVisitRows[] = {
    // 1: the city-war map over the guild page: the guild page's help and close beneath the map's
    // title bar neither answer nor open anything (each tap is followed by its own dump, so that a
    // help opened by the first tap and closed by the second still shows); the map's own controls
    // and the banner do.
    {"CityWarMapSwallowsTouches",
     "guild",
     "",
     kPastTheGuide,
     "tap CMainFrame.buttonGroupCol#7; wait 3; tap CGuildPage.onClickStartCityFight; wait 3; reach; "
     "tap @75,920; wait 1; dump; tap @565,920; wait 1; dump",
     {"onClickHelp at=75,920", "onClickClose at=565,920"},
     {"reach name=onClickHelp|btnHelp at=530,160 ok", "reach name=onClickDetail|btnDetail at=350,160 ok",
      "reach name=onClickCity at=150,740 ok", "reach name=onMenu|btnHome at=55,50 ok", "top_page=CMainScene",
      "node name=cityFightView class=CCNode visible=1", "node name=mapContent class=CCScrollView visible=1"},
     {"top_page=CHelp", "node name=cityFightView class=CCNode visible=0"},
     {},
     nullptr},
    // 2: the job tree dragged from its middle, a job under the finger: a short drag selects no job,
    // a longer one brings the two lowest tiers into view.
    {"JobTreeScrolls",
     "jobs",
     "",
     kPastTheGuide,
     "tap CMainScene.btnSkill; wait 3; drag COccupationPage.scollView 0 100 1; wait 1; dump; "
     "drag COccupationPage.scollView 0 300 1; wait 1; reach; dump",
     {},
     {"text=冒险者 0/10"},
     {},
     {},
     lowerTiersReachable},
    // 6: a city above the guild's level (city 2 asks for 30, the guild is 3) in sign-up.
    {"DisabledSignUpLooksDisabled",
     "guild",
     "on 200003 reply 200004 text 'status: 2'",
     kPastTheGuide,
     "tap CMainFrame.buttonGroupCol#7; wait 3; tap CGuildPage.onClickStartCityFight; wait 3; "
     "tap CGuildWarMapContent.city2; wait 2; dump",
     {},
     {"top_page=CGuildWarCityView", "node name=onClickApplyForJoin|btnApplyForJoin class=CCControlButton visible=1 "
                                    "enabled=0"},
     {},
     {},
     signUpLooksDisabled},
    // 6: the VIP packages to a VIP 0 player: the VIP 2 rows cannot be bought.
    {"DisabledBuyLooksDisabled",
     "activities",
     "on 180001 reply 180002 text ''",
     kPastTheGuide,
     "tap CMainFrame.buttonGroupCol#11; wait 2; tap CActivitiesPage@4; wait 2; dump",
     {},
     {"node name=onBuyBut|buyBut class=CCControlButton visible=1 row=1 enabled=0"},
     {},
     {},
     buyLooksDisabled},
    // 13: the home page of a level-10 player, whose mercenaries open at 15.
    {"HomeButtonsAndBadges",
     "home",
     "",
     kPastTheGuide,
     "wait 1; dump",
     {},
     {"node name=mercenary_bubble class=CCSprite visible=0"},
     {},
     {},
     homeButtonsApart},
    // 17: the fight guide's dialogue answered as a new player does; the hand then points at the
    // battle tab while the backpack is shown.
    {"GuidePointerBesideThePages",
     "bag",
     "",
     0,
     "wait 1; tap CGamePrompt.onOk; wait 1; tap CGamePrompt.onOk; wait 1; tap CGamePrompt.onOk; wait 1; "
     "tap CGamePrompt.onOk; wait 1; tap CGamePrompt.onOk; wait 1; tap CMainScene.btnBag; wait 3; reach",
     {},
     {"reach name=onBatchSell at=120,140 ok"},
     {},
     {},
     pointerBesideThePage},
    // 18: the login (the battle page holds the statistics panel) and the battle settings.
    {"LayoutsPlayOnlyTheirTimelines",
     "home",
     "",
     kPastTheGuide,
     "tap CMainScene.btnBattle; wait 2; tap CBattlePage.onSetupClick; wait 1; dump",
     {},
     {"top_page=CBattleSetUpPopUp"},
     {},
     {"no timeline with id"},
     nullptr},
    // The supreme card opened from the activities list by a player who holds none.
    {"SupremeCardWithoutACard",
     "activities",
     "",
     kPastTheGuide,
     "tap CMainFrame.buttonGroupCol#11; wait 2; tap CActivitiesPage@8; wait 2; reach; dump",
     {},
     {"node name=time class=CCLabelTTF visible=1 colour=255,255,255 size=40 text=00天00时00分00秒\n",
      "reach name=onClickBuyExtremeCard|buyMonthCard at=200,300 ok\n", "reach name=onClickPayment at=440,300 ok\n",
      "reach name=onClickHelp|btnHelp at=75,915 ok\n", "reach name=onClickClose|btnSmallClose at=565,915 ok\n"},
     {},
     {},
     spentTimeUnderTheCaption},
    {"SupremeCardHeld",
     "activities",
     "player PayInfo { remainSuperTime: 90061000 }\non 180001 reply 180002 text 'lastTime: 90061000'",
     kPastTheGuide,
     "tap CMainFrame.buttonGroupCol#11; wait 2; tap CActivitiesPage@8; wait 3; reach; dump",
     {},
     {"node name=onClickBuyExtremeCard|buyMonthCard class=CCControlButton visible=1 enabled=0 ",
      "node name=time class=CCLabelTTF visible=1 colour=255,255,255 size=60 text=01天01时0",
      "reach name=onClickPayment at=440,300 ok\n", "reach name=onClickHelp|btnHelp at=75,915 ok\n",
      "reach name=onClickClose|btnSmallClose at=565,915 ok\n"},
     {},
     {},
     countdownOfAHeldCard},
    // The recharge popup of a player whose pay passed the next level's threshold.
    {"RechargePastTheNextLevel",
     "home",
     "player vipLevel 2\nplayer PayInfo { upAmount: 320 }",
     kPastTheGuide,
     "tap CMainFrame.buttonGroupCol#12; wait 2; reach; dump",
     {},
     {"top_page=CRechargePopUp", "node name=cur_level class=CCLabelBMFont visible=1 colour=255,255,255 text=2\n",
      "node name=next_level class=CCLabelBMFont visible=1 colour=255,255,255 text=3\n",
      "node name=moneybar class=CCScale9Sprite visible=1\n", "reach name=onBuy|btn_buy at=138,551 ok\n",
      "reach name=onBuy|btn_buy at=318,551 ok\n", "reach name=onClose|btn_close at=575,880 ok\n",
      "reach name=onVipRight|btn_vip at=320,80 ok\n"},
     {},
     {},
     nothingLeftToPay},
};

std::string pageVisitName(const ::testing::TestParamInfo<PageVisitRow>& info)
{
    return info.param.name;
}

} // namespace pagevisit

INSTANTIATE_TEST_SUITE_P(, PageVisit, ::testing::ValuesIn(pagevisit::kPageVisitRows), pagevisit::pageVisitName);
