// The guild city war logged in to the fake game server over TCP, the map opened from the guild
// page: the map's cities, rewards, drag, applied city, help, close and the banner; the city view's
// states, rewards, sign-up confirmation with the line-up it opens and closing; the
// sign-up list's rows and touches; the results with their bouts and replays; player-written
// names shown as they stand.

#include "BoxAnswers.h"
#include "DriverLines.h"
#include "GameSession.h"

#include "CityWar/GuildWarApplyForJoinList.h"
#include "CityWar/GuildWarCityView.h"
#include "CityWar/GuildWarMap.h"
#include "CityWar/GuildWarMemberMsg.h"
#include "CityWar/GuildWarResultPopUp.h"
#include "Equipment/CEquipmentShow.h"
#include "Frame/MessageBox.h"
#include "Guild/CGuildPage.h"
#include "Guild/GuildPopups.h"
#include "Popups/Help.h"
#include "Replay/BattleReplay.h"
#include "SceneManager.h"
#include "Shop/CShopViewInDetail.h"

#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"
#include "pb/MessageText.h"

#include "Alliance.pb.h"
#include "CityWar.pb.h"

#include "BattleFixtures.h"
#include "FakeScript.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CONTROL_STATE_NORMAL;
using fakenet::FakeGameServer;

namespace {

const char* const kMarkupName = "<font color=#ff0000>x";
const char* const kFormatName = "%s%n";

std::string fixtureScript(const char* name)
{
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/net/" + name + ".script");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string cityWarBody(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

template <typename T>
T* findIn(CCNode* node)
{
    if (node == nullptr) {
        return nullptr;
    }
    if (auto* found = dynamic_cast<T*>(node)) {
        return found;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        if (T* found = findIn<T>(static_cast<CCNode*>(child))) {
            return found;
        }
    }
    return nullptr;
}

std::string stateText(int status, const std::string& winner, const char* full)
{
    std::string text = "status: " + std::to_string(status);
    if (!winner.empty()) {
        text += " lastWinerName: \"" + winner + "\"";
    }
    if (full != nullptr) {
        text += std::string(" isteamFull: ") + full;
    }
    return text;
}

bool sameColour(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

// Logged in as the leader of a level-3 guild of 23 of 30 (city 5 applied for), on the home page.
class CityWarSession : public clienttest::GameSessionTest {
protected:
    void stopClient() override
    {
        GameSessionTest::stopClient();
        if (m_server != nullptr) {
            m_server->setTranscript(nullptr);
            m_server.reset();
        }
        CDataCenter::getInstance()->getGuildData()->clear();
    }

    void enter()
    {
        m_server = std::make_unique<FakeGameServer>();
        m_server->setTranscript([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_transcriptMutex);
            m_transcript.push_back(line);
        });
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(fixtureScript("citywar"), *m_server, error)) << error;
        logInTo(*m_server);
    }

    // The guild page from the home page's guild button, then its city war button.
    CGuildWarMap* openMap()
    {
        // The login chain's last overlay takes every touch until its reply.
        EXPECT_TRUE(overlayGone());
        drive("tap CMainFrame.buttonGroupCol#7");
        EXPECT_TRUE(waitFrames(200001, 1));
        runFor(0.3);
        EXPECT_TRUE(overlayGone());
        drive("tap CGuildPage.onClickStartCityFight; wait 0.1");
        return findIn<CGuildWarMap>(homePage());
    }
    static CGuildPage* guildPage() { return findIn<CGuildPage>(homePage()); }

    // The next REQUEST is answered with REPLY written in text form.
    void answerNext(int request, int reply, const std::string& text)
    {
        fakenet::ServerAction action;
        action.kind = fakenet::ServerAction::Reply;
        action.commandId = reply;
        action.bytes = cityWarBody(reply, text);
        m_server->onNth(request, framesOf(*m_server, request) + 1, action);
    }
    // Sends a body to the open pages as the server would, then lets it arrive.
    void deliver(int command, const std::string& text)
    {
        m_server->pushBody(command, cityWarBody(command, text));
        runFor(0.3);
    }
    bool waitFrames(int command, int count)
    {
        return runUntil([&] { return framesOf(*m_server, command) >= count; }, testsupport::kWaitSeconds) &&
               overlayGone();
    }
    template <typename Request>
    Request lastRequest(int command)
    {
        Request request;
        for (const auto& f : m_server->frames()) {
            if (f.commandId == command) {
                EXPECT_TRUE(request.ParseFromString(f.body));
            }
        }
        return request;
    }
    // The transcript's lines of requests COMMAND received.
    std::vector<std::string> received(int command)
    {
        std::lock_guard<std::mutex> lock(m_transcriptMutex);
        std::vector<std::string> lines;
        for (const std::string& line : m_transcript) {
            if (line.rfind("recv ", 0) == 0 &&
                line.find(" cmd " + std::to_string(command) + " ") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The city view of CITYID opened from MAP, its state answered with STATE (none when empty).
    CGuildWarCityView* openCity(CGuildWarMap* map, int cityId, const std::string& state)
    {
        const int asked = framesOf(*m_server, CGuildWarCityView::kStateRequest);
        if (!state.empty()) {
            answerNext(CGuildWarCityView::kStateRequest, CGuildWarCityView::kStateReply, state);
        }
        map->onClickCity(cityId);
        EXPECT_TRUE(waitFrames(CGuildWarCityView::kStateRequest, asked + 1));
        runFor(0.2);
        return inScene<CGuildWarCityView>();
    }
    // The popup that OPEN brings up after REQUEST, answered with REPLY written as TEXT.
    template <typename Popup>
    Popup* openAnswered(int request, int reply, const std::string& text, const std::function<void()>& open)
    {
        answerNext(request, reply, text);
        const int asked = framesOf(*m_server, request);
        open();
        EXPECT_TRUE(waitFrames(request, asked + 1));
        runFor(0.2);
        return inScene<Popup>();
    }
    void tapButton(CCControlButton* button)
    {
        ASSERT_NE(button, nullptr);
        tapAt(centreOf(button));
        runFor(0.1);
    }
    static CMessageBox* box() { return inScene<CMessageBox>(); }
    // The line-up once its first team (asked for after ASKED team requests) has arrived.
    CGuildWarMemberMsg* lineUpShown(int asked)
    {
        EXPECT_TRUE(waitFrames(CGuildWarMemberMsg::kGetInfoRequest, asked + 1));
        runFor(0.2);
        return inScene<CGuildWarMemberMsg>();
    }

    // The number of controls named NAME (among others) that a tap reaches.
    int reachable(const std::string& out, const std::string& name)
    {
        int n = 0;
        for (const std::string& line : clienttest::linesWith(out, "reach ")) {
            n += line.find(name) != std::string::npos && line.substr(line.size() - 3) == " ok";
        }
        return n;
    }
    void expectReachable(const std::vector<std::string>& names)
    {
        const std::string out = drive("reach");
        for (const std::string& name : names) {
            EXPECT_GT(reachable(out, name), 0) << name << "\n" << out;
        }
    }

    std::unique_ptr<FakeGameServer> m_server;
    std::mutex m_transcriptMutex;
    std::vector<std::string> m_transcript;
};

class CityWarMap : public CityWarSession {};
class CityWarCityView : public CityWarSession {};
class CityWarSignUp : public CityWarSession {};
class CityWarSignUpList : public CityWarSession {};
class CityWarResults : public CityWarSession {};
class CityWarNames : public CityWarSession {};

// ---- the map ----

TEST(CityWarMapText, RewardCounts)
{
    const struct {
        int count;
        const char* text;
    } cases[] = {{0, "x0"}, {9999, "x9999"}, {10000, "x1w"}, {19999, "x1w"}, {25000, "x2w"}, {300000, "x30w"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CGuildWarMapContent::rewardCountText(c.count), c.text) << c.count;
    }
}

// The sample cities: names, a member's reward (9999 diamonds, 10000 and 25000 coins), the city of
// two rewards shown by its name alone; the applied city; the bottom banner yields to
// the map while it is open; close tells the guild page before the panel goes.
TEST_F(CityWarMap, CitiesAppliedCityBannerAndClose)
{
    enter();
    CCLayer* banner = nullptr;
    if (CCNode* scene = sceneChild(SCENSE_NODE_TAG_MAIN_SCENE)) {
        CCNode* holder = scene->getChildByTag(CMainScene::kBannerHolderTag);
        banner = holder != nullptr ? dynamic_cast<CCLayer*>(holder->getChildByTag(CMainScene::kBannerTag)) : nullptr;
    }
    ASSERT_NE(banner, nullptr);
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(banner->getTouchPriority(), CGuildWarMapContent::kBannerPriority);
    CGuildWarMapContent* content = map->getMapNode();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(map->getScrollView()->getContentSize().width, content->getContentSize().width);
    const struct {
        int city;
        const char* name;
        const char* count;
    } cities[] = {{1, "王城", ""},      {2, "边城", "x600"},  {3, "临江城", "x9999"},
                  {4, "铁壁城", "x1w"}, {5, "落霞城", "x2w"}, {10, "天阙城", "x300"}};
    for (const auto& c : cities) {
        SCOPED_TRACE(c.city);
        CCNode* node = content->cityNode(c.city);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->isVisible());
        EXPECT_EQ(node->getTag(), c.city);
        EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(node->getChildByTag(CGuildWarMapContent::kNameTag))), c.name);
        EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(node->getChildByTag(CGuildWarMapContent::kCountTag))), c.count);
        // A city without a member's reward shows no picture, rather than coins it does not give.
        ASSERT_NE(node->getChildByTag(CGuildWarMapContent::kIconTag), nullptr);
        EXPECT_EQ(node->getChildByTag(CGuildWarMapContent::kIconTag)->isVisible(), std::string(c.count) != "");
    }
    EXPECT_TRUE(map->getAppliedNode()->isVisible());
    EXPECT_EQ(textOf(map->getAppliedLabel()), "落霞城");
    // Every button of the panel before the popups' -229.
    for (const char* name : {"btnDetail", "btnHelp", "btnSmallClose", "onClickCity"}) {
        CCNode* root = std::string(name) == "onClickCity" ? map->getAppliedNode() : static_cast<CCNode*>(map);
        auto* button = dynamic_cast<CCControlButton*>(namedNode(root, name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->getTouchPriority(), CGuildWarMap::kButtonPriority) << name;
    }
    // Help: topic 18.
    drive("tap CGuildWarMap.onClickHelp; wait 0.3");
    CHelp* help = inScene<CHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getZOrder(), ZORDER_INSCENSE_HELP);
    help->removeFromParentAndCleanup(true);
    runFor(0.1);
    // The line-up with no opener: closing it asks no city again.
    drive("tap CGuildWarMap.onClickDetail; wait 0.2");
    ASSERT_NE(lineUpShown(0), nullptr);
    drive("tap CGuildWarMemberMsg.onClickClose; wait 0.2");
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);
    EXPECT_EQ(framesOf(*m_server, CGuildWarCityView::kStateRequest), 0);
    // Close: the guild page's general face again, the panel gone, the banner back to 0.
    CGuildPage* page = guildPage();
    ASSERT_NE(page, nullptr);
    drive("tap CGuildWarMap.onClickClose; wait 0.1");
    EXPECT_TRUE(page->getGeneralView()->isVisible());
    EXPECT_FALSE(page->getCityFightView()->isVisible());
    EXPECT_EQ(findIn<CGuildWarMap>(homePage()), nullptr);
    EXPECT_EQ(banner->getTouchPriority(), 0);
}

// A drag over the map that ends on city 3 opens nothing, nor a city asked for mid-drag; a tap on
// city 3 pushes its view at z-order 3 and asks for city 3.
TEST_F(CityWarMap, DragDoesNotOpen)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    CCNode* city = map->getMapNode()->cityNode(3);
    ASSERT_NE(city, nullptr);
    auto* button = findIn<CCControlButton>(city);
    ASSERT_NE(button, nullptr);
    const CCPoint target = centreOf(button);
    // From open ground left of the city, across it, the finger lifted over it.
    const CCPoint start(target.x - 130.0f, target.y + 60.0f);
    touch(0, start);
    frame();
    for (int step = 1; step <= 6; ++step) {
        touch(1, CCPoint(start.x + 20.0f * step, start.y - 10.0f * step));
        frame();
    }
    EXPECT_TRUE(map->isDragging());
    map->onClickCity(3);
    touch(1, target);
    frame();
    touch(2, target);
    runFor(0.3);
    EXPECT_EQ(inScene<CGuildWarCityView>(), nullptr);
    EXPECT_EQ(framesOf(*m_server, CGuildWarCityView::kStateRequest), 0);
    // The city's button where the drag left it, tapped.
    answerNext(CGuildWarCityView::kStateRequest, CGuildWarCityView::kStateReply, stateText(2, "", nullptr));
    tapAt(centreOf(button));
    ASSERT_TRUE(waitFrames(CGuildWarCityView::kStateRequest, 1));
    auto* view = inScene<CGuildWarCityView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getZOrder(), ZORDER_INSCENSE_POPUP);
    EXPECT_EQ(view->getCityId(), 3);
    const std::vector<std::string> asks = received(CGuildWarCityView::kStateRequest);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_NE(asks[0].find("cityId: 3"), std::string::npos) << asks[0];
}

// The applied-city button opens that city; with none (-1) it does nothing and the name is hidden.
TEST_F(CityWarMap, AppliedCityButton)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    answerNext(CGuildWarCityView::kStateRequest, CGuildWarCityView::kStateReply, stateText(2, "", nullptr));
    tapAt(centreOf(namedNode(map->getAppliedNode(), "onClickCity")));
    ASSERT_TRUE(waitFrames(CGuildWarCityView::kStateRequest, 1));
    auto* view = inScene<CGuildWarCityView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getCityId(), 5);
    view->removeFromParentAndCleanup(true);
    CDataCenter::getInstance()->getGuildData()->clearApplyForCityId();
    map->applyForCityInGuildWar();
    EXPECT_FALSE(map->getAppliedNode()->isVisible());
    map->_onClickCity(nullptr, 0);
    runFor(0.3);
    EXPECT_EQ(inScene<CGuildWarCityView>(), nullptr);
    EXPECT_EQ(framesOf(*m_server, CGuildWarCityView::kStateRequest), 1);
}

// A city table without city 10: that city's node stays hidden, the others show.
class CityWarMapTable : public CityWarSession {
protected:
    void prepareTree() override
    {
        CityWarSession::prepareTree();
        namespace fs = std::filesystem;
        const std::string tables = roots.res() + "configuration";
        std::error_code ec;
        fs::remove(tables, ec);
        fs::create_directory(tables, ec);
        ASSERT_FALSE(ec) << ec.message();
        const std::string packaged = std::string(CLIENT_PACKAGED_DIR) + "/configuration";
        for (const auto& entry : fs::directory_iterator(packaged)) {
            if (entry.path().filename() != "CityConfig.txt") {
                fs::create_symlink(entry.path(), tables + "/" + entry.path().filename().string(), ec);
                ASSERT_FALSE(ec) << ec.message();
            }
        }
        std::ifstream in(packaged + "/CityConfig.txt");
        std::string kept;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("10\t", 0) != 0) {
                kept += line + "\n";
            }
        }
        roots.write(tables + "/CityConfig.txt", kept);
    }
    // The city table is read once per process: read again from this tree, and from the sample
    // table again for the tests after this one.
    void afterLaunch() override
    {
        CityWarSession::afterLaunch();
        reloadCities();
    }
    void stopClient() override
    {
        std::ifstream in(std::string(CLIENT_PACKAGED_DIR) + "/configuration/CityConfig.txt", std::ios::binary);
        std::stringstream sample;
        sample << in.rdbuf();
        roots.write(roots.res() + "configuration/CityConfig.txt", sample.str());
        reloadCities();
        CityWarSession::stopClient();
    }
    static void reloadCities()
    {
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        ASSERT_TRUE(CResourceControl::getInstance()->getResGuildWarCity()->initRes());
    }
};

TEST_F(CityWarMapTable, CityWithoutRowHidden)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    for (int city = 1; city <= CGuildWarMapContent::kCities; ++city) {
        ASSERT_NE(map->getMapNode()->cityNode(city), nullptr) << city;
        EXPECT_EQ(map->getMapNode()->cityNode(city)->isVisible(), city != 10) << city;
    }
}

// A shot of the map and of a city view over it; every control a player taps is reachable.
TEST_F(CityWarMap, ShotAndReach)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    std::string out = drive("shot citywar_map.png");
    EXPECT_NE(out.find("citywar_map.png"), std::string::npos) << out;
    out = drive("reach");
    for (const char* name : {"onClickHelp", "onClickClose", "onClickDetail"}) {
        EXPECT_GT(reachable(out, name), 0) << name << "\n" << out;
    }
    // The applied city's button and the cities in view.
    EXPECT_GE(reachable(out, "onClickCity"), 4) << out;
    ASSERT_NE(openCity(map, 3, stateText(2, "北境联盟", nullptr)), nullptr);
    out = drive("shot citywar_city.png");
    EXPECT_NE(out.find("citywar_city.png"), std::string::npos) << out;
    expectReachable({"onClickApplyForJoin", "onClickLookTeam", "onClickWatchLast", "onClickClose"});
}

// ---- the city view ----

// Status by level: the sign-up button's title, enabled state and visibility; hidden until the first
// state; the winner's name or "无".
TEST_F(CityWarCityView, StatusByLevel)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    // City 3 asks for level 3 (the guild's), city 2 for 30.
    const struct {
        int status;
        int city;
        const char* title; // null: hidden, the title as it was
        bool enabled;
    } cases[] = {{1, 3, "停战", false},   {2, 3, "申请争夺", true}, {2, 2, "申请争夺", false}, {3, 3, "已申请", false},
                 {4, 3, "夺城中", false}, {5, 3, nullptr, false},   {0, 3, nullptr, false},    {1, 2, "停战", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " city " + std::to_string(c.city));
        const int asked = framesOf(*m_server, CGuildWarCityView::kStateRequest);
        answerNext(CGuildWarCityView::kStateRequest, CGuildWarCityView::kStateReply,
                   stateText(c.status, c.status == 1 ? "" : "北境联盟", nullptr));
        map->onClickCity(c.city);
        auto* view = inScene<CGuildWarCityView>();
        ASSERT_NE(view, nullptr);
        CCControlButton* apply = view->getApplyButton();
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->isVisible());
        const std::string before = apply->getTitleForState(CONTROL_STATE_NORMAL)->getCString();
        ASSERT_TRUE(waitFrames(CGuildWarCityView::kStateRequest, asked + 1));
        runFor(0.2);
        EXPECT_EQ(textOf(view->getWinnerLabel()), c.status == 1 ? "无" : "北境联盟");
        EXPECT_EQ(apply->isVisible(), c.title != nullptr);
        EXPECT_EQ(apply->getTitleForState(CONTROL_STATE_NORMAL)->getCString(),
                  std::string(c.title != nullptr ? c.title : before.c_str()));
        if (c.title != nullptr) {
            EXPECT_EQ(apply->isEnabled(), c.enabled);
        }
        view->removeFromParentAndCleanup(true);
        runFor(0.1);
    }
}

// Name, condition, rule text and the reward cells: diamonds, coins, an item and an equipment piece
// ("Lv.%d %s", its count hidden); tapping the piece opens its card, the item its detail, the
// diamonds nothing; a city of two rewards shows two cells.
TEST_F(CityWarCityView, RewardCells)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    CGuildWarCityView* view = openCity(map, 4, stateText(2, "", nullptr));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(textOf(view->getTitleLabel()), "铁壁城");
    EXPECT_EQ(textOf(view->getConditionLabel()), "公会等级5级");
    auto* rule = findIn<extension::CCHTMLLabel>(view->getRuleHolder());
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->getAnchorPoint().y, 1.0f);
    EXPECT_EQ(rule->getPosition().y, view->getRuleHolder()->getContentSize().height);
    CItemView* piece = view->rewardCell(0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(textOf(piece->getNameLabel()), "Lv.30 赤焰神剑");
    EXPECT_FALSE(piece->getCountLabel()->isVisible());
    CItemView* coins = view->rewardCell(1);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(textOf(coins->getNameLabel()), "金币");
    EXPECT_TRUE(coins->getCountLabel()->isVisible());
    EXPECT_EQ(textOf(coins->getCountLabel()), "x50000");
    ASSERT_NE(view->rewardCell(2), nullptr);
    tapAt(centreOf(coins));
    runFor(0.2);
    EXPECT_EQ(inScene<CEquipmentShow>(), nullptr);
    EXPECT_EQ(inScene<CShopViewInDetail>(), nullptr);
    tapAt(centreOf(piece));
    runFor(0.2);
    auto* card = inScene<CEquipmentShow>();
    ASSERT_NE(card, nullptr);
    card->removeFromParentAndCleanup(true);
    view->removeFromParentAndCleanup(true);
    // City 3: the vice-leader's reward is an item, its detail titled "公会争霸".
    view = openCity(map, 3, stateText(2, "", nullptr));
    ASSERT_NE(view, nullptr);
    CItemView* item = view->rewardCell(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(textOf(item->getNameLabel()), "神器碎片");
    EXPECT_EQ(textOf(view->rewardCell(0)->getNameLabel()), "钻石");
    tapAt(centreOf(item));
    runFor(0.2);
    auto* detail = inScene<CShopViewInDetail>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(textOf(detail->getTitleLabel()), "公会争霸");
    detail->removeFromParentAndCleanup(true);
    view->removeFromParentAndCleanup(true);
    // City 1 has two rewards: the third holder stays empty.
    view = openCity(map, 1, stateText(2, "", nullptr));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->rewardCell(0), nullptr);
    EXPECT_NE(view->rewardCell(1), nullptr);
    EXPECT_EQ(view->getRewardHolder(2)->getChildrenCount(), 0u);
}

// A city without a table row: nothing filled, no request, and no sign-up button left to send
// city 0.
TEST_F(CityWarCityView, CityWithoutRowCannotSignUp)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    map->onClickCity(42);
    runFor(0.3);
    auto* view = inScene<CGuildWarCityView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->getApplyButton()->isVisible());
    EXPECT_EQ(view->getCityId(), 0);
    EXPECT_EQ(framesOf(*m_server, CGuildWarCityView::kStateRequest), 0);
    // The hidden button takes no tap.
    const std::string out = drive("reach");
    EXPECT_GT(reachable(out, "onClickClose"), 0) << out;
    EXPECT_EQ(reachable(out, "onClickApplyForJoin"), 0) << out;
}

// Closing: a touch inside the body keeps the view, the close button, a touch outside and event 32
// each remove it.
TEST_F(CityWarCityView, Closing)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        CGuildWarCityView* view = openCity(map, 3, stateText(2, "", nullptr));
        ASSERT_NE(view, nullptr);
        tapAt(centreOf(view->getTitleLabel()));
        ASSERT_EQ(inScene<CGuildWarCityView>(), view);
        if (way == 0) {
            drive("tap CGuildWarCityView.onClickClose; wait 0.1");
        } else if (way == 1) {
            tapAt(CCPoint(10.0f, 950.0f));
        } else {
            CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
            runFor(0.1);
        }
        EXPECT_EQ(inScene<CGuildWarCityView>(), nullptr);
        // The map under the view took nothing.
        EXPECT_EQ(inScene<CGuildWarApplyForJoinList>(), nullptr);
    }
}

// ---- the sign-up ----

// Full or not × OK or Cancel: the confirmation's text; OK sends 200007 for the city, Cancel opens
// the line-up with the view as its opener only while the teams are not full.
TEST_F(CityWarSignUp, ConfirmationTable)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    const struct {
        const char* full; // the reply's isteamFull, null when absent
        const char* answer;
        bool signUp;
        bool lineUp;
    } cases[] = {{"1", "tap box:ok", true, false},
                 {"1", "tap box:cancel", false, false},
                 {nullptr, "tap box:ok", true, false},
                 {"0", "tap box:cancel", false, true},
                 {nullptr, "tap box:cancel", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.full != nullptr ? c.full : "absent") + " " + c.answer);
        const int signUps = framesOf(*m_server, CGuildWarCityView::kSignUpRequest);
        const int teamAsks = framesOf(*m_server, CGuildWarMemberMsg::kGetInfoRequest);
        CGuildWarCityView* view = openCity(map, 3, stateText(2, "", c.full));
        ASSERT_NE(view, nullptr);
        const bool full = c.full != nullptr && std::string(c.full) != "0";
        EXPECT_EQ(view->isTeamFull(), full);
        drive("tap CGuildWarCityView.onClickApplyForJoin; wait 0.1");
        CMessageBox* question = box();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(textOf(question->getContentLabel()), CGuildWarCityView::signUpQuestion(full));
        EXPECT_EQ(question->getFlags(), 3);
        answerNext(CGuildWarCityView::kSignUpRequest, CGuildWarCityView::kSignUpReply, "status: 2");
        drive(std::string(c.answer) + "; wait 0.2");
        if (c.signUp) {
            ASSERT_TRUE(waitFrames(CGuildWarCityView::kSignUpRequest, signUps + 1));
            EXPECT_EQ(lastRequest<OPCityWarSignUp>(CGuildWarCityView::kSignUpRequest).cityid(), 3);
        }
        EXPECT_EQ(framesOf(*m_server, CGuildWarCityView::kSignUpRequest), signUps + (c.signUp ? 1 : 0));
        EXPECT_EQ(framesOf(*m_server, CGuildWarMemberMsg::kGetInfoRequest), teamAsks + (c.lineUp ? 1 : 0));
        if (c.lineUp) {
            // The line-up holds the view as its opener: closing it asks for the city again.
            ASSERT_NE(lineUpShown(teamAsks), nullptr);
            const int stateAsks = framesOf(*m_server, CGuildWarCityView::kStateRequest);
            answerNext(CGuildWarCityView::kStateRequest, CGuildWarCityView::kStateReply, stateText(2, "", c.full));
            drive("tap CGuildWarMemberMsg.onClickClose; wait 0.1");
            ASSERT_TRUE(waitFrames(CGuildWarCityView::kStateRequest, stateAsks + 1));
            EXPECT_EQ(lastRequest<OPCityGetInfo>(CGuildWarCityView::kStateRequest).cityid(), 3);
        }
        EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);
        view->removeFromParentAndCleanup(true);
        runFor(0.1);
    }
}

// The sign-up box of a team not full: an answer naming another box neither signs up nor opens the
// line-up; the box's own OK signs up once, and that answer repeated does nothing more.
TEST_F(CityWarSignUp, BoxActsOnlyOnItsOwnAnswer)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    CGuildWarCityView* view = openCity(map, 3, stateText(2, "", nullptr));
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->isTeamFull());
    clienttest::BoxAnswerRun run;
    run.open = [&] {
        drive("tap CGuildWarCityView.onClickApplyForJoin; wait 0.1");
        return box();
    };
    run.tapOk = [&] {
        answerNext(CGuildWarCityView::kSignUpRequest, CGuildWarCityView::kSignUpReply, "status: 2");
        drive("tap box:ok");
    };
    // Sign-ups and line-ups opened (each asks for its first team).
    run.acted = [&] {
        return framesOf(*m_server, CGuildWarCityView::kSignUpRequest) +
               framesOf(*m_server, CGuildWarMemberMsg::kGetInfoRequest);
    };
    run.settle = [&] {
        runFor(0.5);
        EXPECT_TRUE(overlayGone());
    };
    EXPECT_EQ(clienttest::boxAnswerCounts(view, run), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(framesOf(*m_server, CGuildWarCityView::kSignUpRequest), 1);
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);
}

// Status 2, isteamFull absent, level at the limit: Cancel opens the line-up; closing it asks for
// the city again; OK signs up, and status 3 names the city on the map while the view is open.
TEST_F(CityWarSignUp, CancelOpensLineUp)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    CGuildWarCityView* view = openCity(map, 3, stateText(2, "", nullptr));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->getApplyButton()->isEnabled());
    drive("tap CGuildWarCityView.onClickApplyForJoin; wait 0.1");
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(textOf(box()->getContentLabel()), "队伍人数未满，申请后不能更改阵容，不能改变城池，是否确定申请？");
    // Cancel: the real line-up over the view, asking for its first team.
    drive("tap box:cancel; wait 0.2");
    CGuildWarMemberMsg* lineUp = lineUpShown(0);
    ASSERT_NE(lineUp, nullptr);
    EXPECT_EQ(lineUp->getZOrder(), ZORDER_INSCENSE_POPUP);
    std::vector<std::string> lines = received(CGuildWarMemberMsg::kGetInfoRequest);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("teamOrder: 1"), std::string::npos) << lines[0];
    // Closed by its button: the view, its opener, asks for city 3 again.
    answerNext(CGuildWarCityView::kStateRequest, CGuildWarCityView::kStateReply, stateText(2, "", "1"));
    drive("tap CGuildWarMemberMsg.onClickClose; wait 0.1");
    ASSERT_TRUE(waitFrames(CGuildWarCityView::kStateRequest, 2));
    runFor(0.2);
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);
    lines = received(CGuildWarCityView::kStateRequest);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("cityId: 3"), std::string::npos) << lines[1];
    EXPECT_TRUE(view->isTeamFull());
    // OK now: the full text, 200007, and the reply of status 3.
    answerNext(CGuildWarCityView::kSignUpRequest, CGuildWarCityView::kSignUpReply, "status: 3");
    drive("tap CGuildWarCityView.onClickApplyForJoin; wait 0.1");
    EXPECT_EQ(textOf(box()->getContentLabel()), "申请后不能更改阵容，不能改变城池，是否确定申请？");
    EXPECT_EQ(textOf(map->getAppliedLabel()), "落霞城");
    drive("tap box:ok; wait 0.1");
    ASSERT_TRUE(waitFrames(CGuildWarCityView::kSignUpRequest, 1));
    runFor(0.2);
    lines = received(CGuildWarCityView::kSignUpRequest);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cityId: 3"), std::string::npos) << lines[0];
    ASSERT_EQ(inScene<CGuildWarCityView>(), view);
    EXPECT_EQ(textOf(map->getAppliedLabel()), "临江城");
    EXPECT_TRUE(map->getAppliedNode()->isVisible());
    EXPECT_EQ(CDataCenter::getInstance()->getGuildData()->getApplyForCityId(), 3);
    EXPECT_EQ(std::string(view->getApplyButton()->getTitleForState(CONTROL_STATE_NORMAL)->getCString()), "已申请");
    EXPECT_FALSE(view->getApplyButton()->isEnabled());
}

// The line-up closing after its opener is gone tells no one.
TEST_F(CityWarSignUp, LineUpOutlivesTheView)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    CGuildWarCityView* view = openCity(map, 3, stateText(2, "", nullptr));
    ASSERT_NE(view, nullptr);
    drive("tap CGuildWarCityView.onClickApplyForJoin; wait 0.1; tap box:cancel; wait 0.2");
    ASSERT_NE(lineUpShown(0), nullptr);
    view->removeFromParentAndCleanup(true);
    runFor(0.1);
    drive("tap CGuildWarMemberMsg.onClickClose; wait 0.3");
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);
    EXPECT_EQ(framesOf(*m_server, CGuildWarCityView::kStateRequest), 1);
}

// ---- the sign-up list ----

// Opened from the city view with its city: rows numbered from 1 in the server's order, a 64-bit id
// whole, a second reply replacing the first.
TEST_F(CityWarSignUpList, RowsInServerOrder)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(openCity(map, 3, stateText(2, "", nullptr)), nullptr);
    answerNext(CGuildWarApplyForJoinList::kListRequest, CGuildWarApplyForJoinList::kListReply,
               "rankingAllianceInfos { allianceId: 9 level: 2 name: \"丙\" userName: \"c\" } "
               "rankingAllianceInfos { allianceId: 3000000000123 level: 7 name: \"甲乙丙丁戊己庚辛\" "
               "userName: \"会长大人会长大人\" } "
               "rankingAllianceInfos { allianceId: 15 level: 4 name: \"乙\" userName: \"b\" }");
    drive("tap CGuildWarCityView.onClickLookTeam; wait 0.1");
    ASSERT_TRUE(waitFrames(CGuildWarApplyForJoinList::kListRequest, 1));
    runFor(0.2);
    auto* list = inScene<CGuildWarApplyForJoinList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getCityId(), 3);
    EXPECT_EQ(lastRequest<OPCitySignGetInfo>(CGuildWarApplyForJoinList::kListRequest).cityid(), 3);
    const struct {
        const char* ranking;
        const char* id;
        const char* level;
        const char* name;
        const char* leader;
    } rows[] = {{"1", "9", "Lv.2", "丙", "c"},
                {"2", "3000000000123", "Lv.7", "甲乙丙丁戊己庚辛", "会长大人会长大人"},
                {"3", "15", "Lv.4", "乙", "b"}};
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CGuildWarApplyForJoinListContent* row = list->rowAt(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(textOf(row->getRankingLabel()), rows[i].ranking);
        EXPECT_EQ(textOf(row->getIdLabel()), rows[i].id);
        EXPECT_EQ(textOf(row->getLevelLabel()), rows[i].level);
        EXPECT_EQ(textOf(row->getNameLabel()), rows[i].name);
        EXPECT_EQ(textOf(row->getLeaderLabel()), rows[i].leader);
        EXPECT_EQ(row->getContentSize().width, 553.0f);
        // Long ids and names shrink into their columns instead of running over the next one.
        const struct {
            CCLabelTTF* label;
            float width;
        } columns[] = {{row->getIdLabel(), CGuildWarApplyForJoinListContent::kIdWidth},
                       {row->getNameLabel(), CGuildWarApplyForJoinListContent::kNameWidth},
                       {row->getLeaderLabel(), CGuildWarApplyForJoinListContent::kLeaderWidth}};
        for (const auto& column : columns) {
            EXPECT_LE(column.label->getContentSize().width * column.label->getScaleX(), column.width + 0.5f)
                << textOf(column.label);
        }
    }
    EXPECT_EQ(list->getTable()->cellAtIndex(1)->getPosition().y - list->getTable()->cellAtIndex(2)->getPosition().y,
              CGuildWarApplyForJoinList::kRowHeight);
    deliver(CGuildWarApplyForJoinList::kListReply,
            "rankingAllianceInfos { allianceId: 77 level: 9 name: \"丁\" userName: \"d\" }");
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTable()), 1u);
    ASSERT_NE(list->rowAt(0), nullptr);
    EXPECT_EQ(textOf(list->rowAt(0)->getNameLabel()), "丁");
    EXPECT_EQ(list->rowAt(1), nullptr);
}

// Touches on the list over the city view: a row and the body keep both popups; the close button
// and a touch outside close the list alone.
TEST_F(CityWarSignUpList, Touches)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    CGuildWarCityView* view = openCity(map, 3, stateText(2, "", nullptr));
    ASSERT_NE(view, nullptr);
    const std::string guild = "rankingAllianceInfos { allianceId: 9 level: 2 name: \"丙\" userName: \"c\" }";
    enum Where { Row, Body, Outside, CloseButton };
    const struct {
        Where where;
        bool closes;
    } cases[] = {{Row, false}, {Body, false}, {Outside, true}, {CloseButton, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.where));
        auto* list = openAnswered<CGuildWarApplyForJoinList>(CGuildWarApplyForJoinList::kListRequest,
                                                             CGuildWarApplyForJoinList::kListReply, guild,
                                                             [view] { view->_onClickLookTeam(nullptr, 0); });
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->rowAt(0), nullptr);
        switch (c.where) {
        case Row:
            tapAt(centreOf(list->rowAt(0)->getNameLabel()));
            break;
        case Body: {
            // Inside the body, under the last row.
            const CCPoint table = list->getTable()->convertToWorldSpace(CCPoint(20.0f, 20.0f));
            tapAt(table);
            break;
        }
        case Outside:
            tapAt(CCPoint(10.0f, 950.0f));
            break;
        case CloseButton:
            tapAt(centreOf(namedNode(list, "btnSmallClose")));
            break;
        }
        runFor(0.1);
        EXPECT_EQ(inScene<CGuildWarApplyForJoinList>() == nullptr, c.closes);
        ASSERT_EQ(inScene<CGuildWarCityView>(), view);
        if (!c.closes) {
            list->removeFromParentAndCleanup(true);
        }
    }
}

// ---- the results ----

namespace {

std::string boutText(const std::string& left, const std::string& right, const std::string& winner, int type)
{
    std::vector<BattleInfo> records;
    std::string error;
    EXPECT_TRUE(testsupport::loadBattleRecords(std::string(BATTLE_FIXTURES) + "/arena_mixed.txtpb", records, error))
        << error;
    BattleRecordInfo bout;
    *bout.mutable_battleinfo() = records.at(0);
    bout.mutable_battleinfo()->set_battletype(type);
    bout.set_leftname(left);
    bout.set_rightname(right);
    bout.set_winername(winner);
    return "battleRecordInfo { " + messageTextLine(bout) + " } ";
}

} // namespace

// Winner left, right or neither: the header's texts and colours.
TEST_F(CityWarResults, WinnerTable)
{
    enter();
    const struct {
        const char* winner;
        const char* left;
        const char* right;
    } cases[] = {
        {"龙骑士", "胜利", "失败"}, {"北境联盟", "失败", "胜利"}, {"", "失败", "失败"}, {"龙骑", "失败", "失败"}};
    const ccColor3B green = {0, 255, 0};
    const ccColor3B red = {255, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winner);
        OPCityWarViewRet reply;
        reply.set_leftname("龙骑士");
        reply.set_rightname("北境联盟");
        reply.set_winername(c.winner);
        auto* popup = dynamic_cast<CGuildWarResultPopUp*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_GUILD_WAR_RESULT_POP_UP, &reply));
        ASSERT_NE(popup, nullptr);
        reply.Clear();
        runFor(0.1);
        EXPECT_EQ(textOf(popup->getFriendName()), "龙骑士");
        EXPECT_EQ(textOf(popup->getEnemyName()), "北境联盟");
        EXPECT_EQ(textOf(popup->getFriendResult()), c.left);
        EXPECT_EQ(textOf(popup->getEnemyResult()), c.right);
        EXPECT_TRUE(sameColour(popup->getFriendResult()->getColor(), std::string(c.left) == "胜利" ? green : red));
        EXPECT_TRUE(sameColour(popup->getEnemyResult()->getColor(), std::string(c.right) == "胜利" ? green : red));
        EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 0u);
        popup->removeFromParentAndCleanup(true);
    }
}

// From the city view's button: five bouts "第1场" to "第5场" in the server's order; the header
// green on the left and red on the right; bout 1 (type 5) replayed with its row's two names, bout 2
// (type 3) with the replay's own; outside touches swallowed; event 32 closes.
TEST_F(CityWarResults, Replay)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    CGuildWarCityView* view = openCity(map, 3, stateText(2, "", nullptr));
    ASSERT_NE(view, nullptr);
    std::string reply = "leftName: \"龙骑士\" rightName: \"北境联盟\" winerName: \"龙骑士\" ";
    reply += boutText("甲队", "乙队", "甲队", 5);
    reply += boutText("丙队", "丁队", "丁队", 3);
    for (int i = 3; i <= 5; ++i) {
        reply += boutText("队" + std::to_string(i), "敌" + std::to_string(i), "", 5);
    }
    answerNext(CGuildWarCityView::kResultsRequest, CGuildWarCityView::kResultsReply, reply);
    drive("tap CGuildWarCityView.onClickWatchLast; wait 0.1");
    ASSERT_TRUE(waitFrames(CGuildWarCityView::kResultsRequest, 1));
    runFor(0.2);
    EXPECT_EQ(lastRequest<OPCityWarView>(CGuildWarCityView::kResultsRequest).cityid(), 3);
    auto* results = inScene<CGuildWarResultPopUp>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(textOf(results->getFriendResult()), "胜利");
    EXPECT_TRUE(sameColour(results->getFriendResult()->getColor(), ccColor3B{0, 255, 0}));
    EXPECT_EQ(textOf(results->getEnemyResult()), "失败");
    EXPECT_TRUE(sameColour(results->getEnemyResult()->getColor(), ccColor3B{255, 0, 0}));
    ASSERT_EQ(results->numberOfCellsInTableView(results->getTable()), 5u);
    const char* rounds[] = {"第1场", "第2场", "第3场"};
    for (unsigned int i = 0; i < 3; ++i) {
        CGuildWarResultContent* row = results->rowAt(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(textOf(row->getRound()), rounds[i]);
    }
    EXPECT_EQ(textOf(results->rowAt(1)->getFriendResult()), "失败");
    EXPECT_EQ(textOf(results->rowAt(1)->getEnemyResult()), "胜利");
    EXPECT_EQ(textOf(results->rowAt(2)->getFriendResult()), "失败");
    EXPECT_EQ(textOf(results->rowAt(2)->getEnemyResult()), "失败");
    // The last bouts scrolled into view.
    results->getTable()->setContentOffset(results->getTable()->minContainerOffset());
    runFor(0.1);
    ASSERT_NE(results->rowAt(4), nullptr);
    EXPECT_EQ(textOf(results->rowAt(4)->getRound()), "第5场");
    EXPECT_EQ(textOf(results->rowAt(4)->getFriendName()), "队5");
    results->getTable()->setContentOffset(results->getTable()->maxContainerOffset());
    runFor(0.1);
    // Bout 1: the replay with the two sides' names.
    tapButton(results->rowAt(0)->getLookButton());
    auto* replay = inScene<CBattleReplay>();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(textOf(replay->getLeftTeamName()), "甲队");
    EXPECT_EQ(textOf(replay->getRightTeamName()), "乙队");
    replay->removeFromParentAndCleanup(true);
    runFor(0.1);
    tapButton(results->rowAt(1)->getLookButton());
    replay = inScene<CBattleReplay>();
    ASSERT_NE(replay, nullptr);
    EXPECT_NE(textOf(replay->getLeftTeamName()), "丙队");
    EXPECT_NE(textOf(replay->getRightTeamName()), "丁队");
    replay->removeFromParentAndCleanup(true);
    runFor(0.1);
    // A touch outside the results reaches nothing below.
    tapAt(CCPoint(10.0f, 950.0f));
    EXPECT_EQ(inScene<CGuildWarResultPopUp>(), results);
    EXPECT_EQ(inScene<CGuildWarCityView>(), view);
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
    runFor(0.1);
    EXPECT_EQ(inScene<CGuildWarResultPopUp>(), nullptr);
}

// ---- player-written names ----

// Guild, leader, winner and side names that look like markup or a format show those characters
// as they stand, in the sign-up list, the city view and the results.
TEST_F(CityWarNames, ShownLiterally)
{
    enter();
    CGuildWarMap* map = openMap();
    ASSERT_NE(map, nullptr);
    for (const char* name : {kMarkupName, kFormatName}) {
        SCOPED_TRACE(name);
        OPCityGetInfoRet state;
        state.set_status(2);
        state.set_lastwinername(name);
        CGuildWarCityView* view = openCity(map, 3, messageTextLine(state));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(textOf(view->getWinnerLabel()), name);
        OPCitySignGetInfoRet list;
        RankingAllianceInfo* guild = list.add_rankingallianceinfos();
        guild->set_allianceid(1);
        guild->set_level(1);
        guild->set_name(name);
        guild->set_username(name);
        auto* popup = openAnswered<CGuildWarApplyForJoinList>(
            CGuildWarApplyForJoinList::kListRequest, CGuildWarApplyForJoinList::kListReply, messageTextLine(list),
            [view] { view->_onClickLookTeam(nullptr, 0); });
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->rowAt(0), nullptr);
        EXPECT_EQ(textOf(popup->rowAt(0)->getNameLabel()), name);
        EXPECT_EQ(textOf(popup->rowAt(0)->getLeaderLabel()), name);
        popup->removeFromParentAndCleanup(true);
        auto* results = openAnswered<CGuildWarResultPopUp>(
            CGuildWarCityView::kResultsRequest, CGuildWarCityView::kResultsReply, boutText(name, name, name, 5),
            [view] { view->_onClickWatchLast(nullptr, 0); });
        ASSERT_NE(results, nullptr);
        ASSERT_NE(results->rowAt(0), nullptr);
        EXPECT_EQ(textOf(results->rowAt(0)->getFriendName()), name);
        EXPECT_EQ(textOf(results->rowAt(0)->getFriendResult()), "胜利");
        tapButton(results->rowAt(0)->getLookButton());
        auto* replay = inScene<CBattleReplay>();
        ASSERT_NE(replay, nullptr);
        EXPECT_EQ(textOf(replay->getLeftTeamName()), name);
        replay->removeFromParentAndCleanup(true);
        results->removeFromParentAndCleanup(true);
        view->removeFromParentAndCleanup(true);
        runFor(0.1);
    }
}
