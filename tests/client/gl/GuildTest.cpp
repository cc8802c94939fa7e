// The guild home logged in to the fake game server over TCP: the guild page opened by the home
// page's guild button with its record, sign-in, city-war state and map, doors and hosts; the
// boss panel's states, countdown on the time of day, opening, joining and inspiring; the
// recommendation list's entry, rows, joins and switch; the search and creation popups' typed
// texts.

#include "DriverLines.h"
#include "GameSession.h"

#include "CCBFactory.h"
#include "Frame/MessageBox.h"
#include "Guild/CGuildEstablish.h"
#include "Guild/CGuildPage.h"
#include "Guild/CGuildRecommendContent.h"
#include "Guild/CGuildRecommendPopup.h"
#include "Guild/CGuildSearchPopup.h"
#include "Main/CMainFrame.h"
#include "Popups/Help.h"
#include "SceneManager.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"
#include "Common/NotificaitonCenter.h"
#include "Common/CommonFunc.h"
#include "DataCenter.h"
#include "pb/MessageText.h"

#include "Alliance.pb.h"
#include "CityWar.pb.h"
#include "CommonProto.pb.h"

#include "FakeScript.h"
#include "NotifyRecorder.h"
#include "Pixels.h"

#include "CCDirector.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCEditBox;
using engine::extension::CCEditBoxScriptedInput;
using fakenet::FakeGameServer;

namespace {

CGuildData* guilds()
{
    return CDataCenter::getInstance()->getGuildData();
}

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

std::string fixtureScript(const char* name)
{
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/net/" + name + ".script");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The body of COMMAND written in text form.
std::string body(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

std::string record(const std::string& fields)
{
    return "allianceInfo { allianceId: 1234567890123 level: 3 name: \"龙骑士\" peopleCount: 12 maxCount: 30 " + fields +
           " }";
}

// The city-war map stand-in: keeps the host it was built with, as the real map does.
class RecordingWarMap : public CCLayer, public CCCBDelegate {
public:
    static RecordingWarMap* create()
    {
        auto* map = new RecordingWarMap();
        map->init();
        map->autorelease();
        ++s_built;
        return map;
    }
    void importData(void* data) override { m_host = static_cast<CGuildWarMapDelegate*>(data); }
    // The map's close button.
    void close()
    {
        if (m_host != nullptr) {
            m_host->closeGuildWarMap();
        }
        removeFromParentAndCleanup(true);
    }
    CGuildWarMapDelegate* host() const { return m_host; }
    static inline int s_built = 0;

private:
    CGuildWarMapDelegate* m_host = nullptr;
};

// The administration popup stand-in: keeps its host.
class RecordingAdministration : public CCLayer, public CCCBDelegate {
public:
    static RecordingAdministration* create()
    {
        auto* popup = new RecordingAdministration();
        popup->init();
        popup->autorelease();
        return popup;
    }
    void importData(void* data) override { m_host = static_cast<CGuildMangerDelegate*>(data); }
    CGuildMangerDelegate* host() const { return m_host; }

private:
    CGuildMangerDelegate* m_host = nullptr;
};

} // namespace

// Logged in on the home page as the script's player (level 12 unless the script says), the
// guild pages opened by the home page's guild button.
class GuildSession : public clienttest::GameSessionTest {
protected:
    void stopClient() override
    {
        auto* library = extension::CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
        for (const char* name : m_standIns) {
            library->unregisterCCNodeLoader(name);
        }
        GameSessionTest::stopClient();
        guilds()->clear();
        CBubbleCenter::getInstance()->setSociatyBubbleVisible(false);
    }

    // Logs in to SERVER with the script's scenario (its level and player lines kept).
    void enterWith(FakeGameServer& server, const std::string& script)
    {
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
        roots.write(roots.writable() + "Common/serverConfig.txt",
                    "id\tname\tip\tport\tstatus\n3\t一区\t127.0.0.1\t" + std::to_string(server.port()) + "\t1\n");
        ASSERT_TRUE(CGameRuntimeInfor::getInstance()->loadServers());
        CLoginNetworkControl::getInstance()->login(3);
        ASSERT_TRUE(runUntil([] { return CGameRuntimeInfor::getInstance()->isInGame(); }, 5.0));
        ASSERT_TRUE(runUntil([] { return CMainScene::running() != nullptr; }, 2.0));
        runFor(0.2);
    }
    void standIn(const char* name, extension::CCNodeLoader* loader)
    {
        standInPage(name, loader);
        m_standIns.push_back(name);
    }

    bool overlayGone()
    {
        return runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, 10.0);
    }
    // The home page's guild button (tag 7), its reply and the page's own requests answered.
    void openGuild(FakeGameServer& server)
    {
        drive("tap CMainFrame.buttonGroupCol#7");
        ASSERT_TRUE(server.waitForFrame(120025, std::chrono::seconds(5)));
        ASSERT_TRUE(overlayGone());
        runFor(0.3);
        ASSERT_TRUE(overlayGone());
    }
    CGuildPage* openPage(FakeGameServer& server)
    {
        openGuild(server);
        return guildPage();
    }
    static CGuildPage* guildPage()
    {
        CMainFrame* home = clienttest::runningHomePage();
        return home != nullptr ? findIn<CGuildPage>(home) : nullptr;
    }
    static CGuildRecommendPopup* recommendList()
    {
        CMainFrame* home = clienttest::runningHomePage();
        return home != nullptr ? findIn<CGuildRecommendPopup>(home) : nullptr;
    }
    template <typename T>
    static T* findIn(CCNode* node)
    {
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
    template <typename T>
    static int childrenOf(CCNode* parent)
    {
        int n = 0;
        CCObject* child = nullptr;
        CCARRAY_FOREACH(parent->getChildren(), child)
        {
            n += dynamic_cast<T*>(static_cast<CCNode*>(child)) != nullptr;
        }
        return n;
    }

    // Sends a body to the open pages as the server would, then lets it arrive.
    void deliver(FakeGameServer& server, int command, const std::string& text)
    {
        server.pushBody(command, body(command, text));
        runFor(0.3);
    }
    template <typename Request>
    static Request lastRequest(FakeGameServer& server, int command)
    {
        Request request;
        for (const auto& f : server.frames()) {
            if (f.commandId == command) {
                EXPECT_TRUE(request.ParseFromString(f.body));
            }
        }
        return request;
    }
    bool waitFrames(FakeGameServer& server, int command, int count)
    {
        return runUntil([&] { return framesOf(server, command) >= count; }, 5.0);
    }

    // An edit in the box: begun (the label hidden), emptied, TEXT typed and ended by return.
    static void typeInto(CCEditBox* box, CCLabelTTF* label, const std::string& text)
    {
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(CCEditBoxScriptedInput::begin(box));
        EXPECT_FALSE(label->isVisible());
        CCEditBoxScriptedInput::replace(box, 0, GetTextCount(box->getText()), "");
        CCEditBoxScriptedInput::type(box, text);
        CCEditBoxScriptedInput::pressReturn(box);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(std::string(box->getText()), "");
    }
    // A popup's send button tapped: refused with the toast REFUSAL and nothing sent, or (null)
    // request SENT + 1 sent and its empty answer said with ANSWER. The requests sent since.
    int tapSend(FakeGameServer& server, const std::string& tap, int command, const char* refusal, const char* answer,
                int sent)
    {
        dropToast();
        drive(tap + "; wait 0.2");
        if (refusal != nullptr) {
            EXPECT_EQ(toastText(), refusal);
            EXPECT_EQ(framesOf(server, command), sent);
            return sent;
        }
        EXPECT_TRUE(waitFrames(server, command, sent + 1));
        EXPECT_TRUE(overlayGone());
        runFor(0.2);
        EXPECT_EQ(toastText(), answer);
        return sent + 1;
    }
    static std::string toastText()
    {
        TSToast* toast = inScene<TSToast>();
        return toast != nullptr ? textOf(toast->getLabel()) : std::string();
    }
    static void dropToast()
    {
        if (TSToast* toast = inScene<TSToast>()) {
            toast->removeFromParentAndCleanup(true);
        }
    }
    static CMessageBox* shownBox() { return inScene<CMessageBox>(); }
    static void dropBoxes()
    {
        while (CMessageBox* box = inScene<CMessageBox>()) {
            box->removeFromParentAndCleanup(true);
        }
    }
    static std::vector<std::string> floatingLines()
    {
        std::vector<std::string> lines;
        if (auto* stack = dynamic_cast<CTextOverLapped*>(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED))) {
            for (const TEXT_OL_INFOR& line : stack->lines()) {
                lines.push_back(line.text);
                EXPECT_EQ(line.colour.r, 0);
                EXPECT_EQ(line.colour.g, 255);
                EXPECT_EQ(line.colour.b, 0);
            }
        }
        return lines;
    }
    // The driver's "reach" lines of the top page: each named control answers ok.
    void expectReachable(const std::vector<std::string>& names)
    {
        const std::string out = drive("reach");
        for (const std::string& name : names) {
            bool found = false;
            for (const std::string& line : clienttest::linesWith(out, "reach ")) {
                if (line.find(name) != std::string::npos) {
                    found = true;
                    EXPECT_EQ(line.substr(line.size() - 3), " ok") << line;
                }
            }
            EXPECT_TRUE(found) << name << "\n" << out;
        }
    }

    std::vector<const char*> m_standIns;
};

class GuildPageTest : public GuildSession {};
class GuildBossTest : public GuildSession {};
class GuildRecommendTest : public GuildSession {};
class GuildSearchTest : public GuildSession {};
class GuildEstablishTest : public GuildSession {};

// ---- the guild page ----

// The home page's button opens the page from the stored record; the page asks for the boss and
// the city war on entering; a player of level 11 gets the toast and sends nothing.
TEST_F(GuildPageTest, TheGuildButtonOpensThePageFromLevelTwelve)
{
    FakeGameServer server;
    enterWith(server, replaced(fixtureScript("guild"), "player level 12", "player level 11"));
    const std::string out = drive("tap CMainFrame.buttonGroupCol#7; wait 0.5");
    EXPECT_NE(out.find("toast_shown seconds=2 colour=255,255,255 text=您的等级不足12级，不能进入公会"),
              std::string::npos)
        << out;
    EXPECT_EQ(framesOf(server, 120025), 0);
    EXPECT_EQ(guildPage(), nullptr);
}

TEST_F(GuildPageTest, EnteringShowsTheRecordAndAsksForBossAndCityWar)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild"));
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textOf(page->getLevelLabel()), "Lv.3");
    EXPECT_EQ(textOf(page->getNameLabel()), "龙骑士");
    EXPECT_EQ(textOf(page->getIdLabel()), "公会ID:1234567890123");
    EXPECT_EQ(textOf(page->getPeopleLabel()), "人数: 12/30");
    EXPECT_EQ(textOf(page->getExpLabel()), "经验: 450/1000");
    EXPECT_EQ(textOf(page->getNoticeLabel()), "每晚八点城战");
    ASSERT_NE(page->getExpBar(), nullptr);
    EXPECT_FLOAT_EQ(page->getExpBar()->getPercentage(), 45.0f);
    // Drawn at 555 × 20 points whatever the picture's size, filling from the left.
    EXPECT_FLOAT_EQ(page->getExpBar()->boundingBox().size.width, 555.0f);
    EXPECT_FLOAT_EQ(page->getExpBar()->boundingBox().size.height, 20.0f);
    EXPECT_EQ(page->getExpBar()->getParent(), page->getGeneralView());
    EXPECT_EQ(framesOf(server, CGuildPage::kBossInfoRequest), 1);
    EXPECT_EQ(lastRequest<OPAllianceBossInfo>(server, CGuildPage::kBossInfoRequest).allianceid(), 1234567890123LL);
    ASSERT_EQ(framesOf(server, CGuildPage::kCityWarRequest), 1);
    EXPECT_EQ(lastRequest<OPEnterCityWar>(server, CGuildPage::kCityWarRequest).version(), 1);
    // The boss reply (not open) and the city war (sign-up, city 3) arrived.
    EXPECT_TRUE(page->getBossNormalState()->isVisible());
    EXPECT_EQ(textOf(page->getCityStatusLabel()), "报名进行中");
    EXPECT_EQ(guilds()->getApplyForCityId(), 3);
    // VIP 1 allows one inspire.
    EXPECT_EQ(textOf(page->getGuwuNoteLabel()), "本次鼓舞+20%  消耗20钻石\n当前VIP1，鼓舞上限为1次");
}

// Records as the sign-in reply brings them, each replacing the stored one: label texts, the
// bar's fill, and player-written texts shown as they are.
TEST_F(GuildPageTest, RecordsToLabelTexts)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild"));
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    const std::string longNotice(10000, 'n');
    struct Case {
        std::string fields;
        std::string name; // empty: "龙骑士"
        const char* exp;
        float fill;
        std::string notice;
    };
    const Case cases[] = {
        {"exp: 450 maxExp: 1000 notice: \"公告\"", "", "经验: 450/1000", 45.0f, "公告"},
        {"exp: 0 maxExp: 0", "", "经验: 0/0", 0.0f, CGuildPage::kEmptyNotice},
        {"exp: 7 maxExp: 0 notice: \"\"", "", "经验: 7/0", 0.0f, CGuildPage::kEmptyNotice},
        {"exp: 1000 maxExp: 1000 notice: \"<font color=#ff0000>x\"", "", "经验: 1000/1000", 100.0f,
         "<font color=#ff0000>x"},
        {"exp: 1 maxExp: 3 notice: \"" + longNotice + "\"", "", "经验: 1/3", 100.0f / 3.0f, longNotice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.substr(0, 60));
        deliver(server, CGuildPage::kSignReply, record(c.fields) + " sivler: 0");
        EXPECT_EQ(textOf(page->getExpLabel()), c.exp);
        EXPECT_NEAR(page->getExpBar()->getPercentage(), c.fill, 0.001f);
        EXPECT_EQ(textOf(page->getNoticeLabel()), c.notice);
        EXPECT_EQ(guilds()->getOwnAllianceInfor()->notice(), c.notice == CGuildPage::kEmptyNotice ? "" : c.notice);
    }
    // Hostile names are plain characters.
    const char* names[] = {"<font color=#ff0000>x", "%s%n%d", "龙骑士"};
    for (const char* name : names) {
        deliver(server, CGuildPage::kSignReply,
                std::string("allianceInfo { allianceId: 1234567890123 level: 3 name: \"") + name +
                    "\" peopleCount: 12 maxCount: 30 } sivler: 0");
        EXPECT_EQ(textOf(page->getNameLabel()), name);
    }
}

// Sign-in sends the own id without resend; its reply's contribution, higher or lower than the
// stored one, gives the gain in the third line.
TEST_F(GuildPageTest, SignInShowsThreeGreenLines)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild"));
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    drive("tap CGuildPage.onClickSign");
    ASSERT_TRUE(waitFrames(server, CGuildPage::kSignRequest, 1));
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    EXPECT_EQ(lastRequest<AllianceSign>(server, CGuildPage::kSignRequest).allianceid(), 1234567890123LL);
    EXPECT_EQ(floatingLines(), (std::vector<std::string>{"获得 150公会经验", "获得 5000金币", "获得 150贡献值"}));
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->contribute(), 250);
    EXPECT_EQ(textOf(page->getExpLabel()), "经验: 480/1000");
    // A lower contribution: a negative gain.
    deliver(server, CGuildPage::kSignReply, record("contribute: 40") + " sivler: 7");
    EXPECT_EQ(floatingLines(), (std::vector<std::string>{"获得 150公会经验", "获得 7金币", "获得 -210贡献值"}));
}

// The city war's states: the text and its visibility, and the applied city id.
TEST_F(GuildPageTest, CityWarStatesAndAppliedCity)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild"));
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* reply;
        bool visible;
        const char* text;
        int city;
    };
    const Case cases[] = {
        {"status: 1 signedCity: 5", true, "停战中", 5},
        {"status: 2", true, "报名进行中", -1},
        {"status: 3 signedCity: 2", true, "争夺战正在进行中", 2},
        {"status: 0 signedCity: 4", false, nullptr, 4},
        {"status: 4", false, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        deliver(server, CGuildPage::kCityWarReply, c.reply);
        EXPECT_EQ(page->getCityStatusLabel()->isVisible(), c.visible);
        if (c.text != nullptr) {
            EXPECT_EQ(textOf(page->getCityStatusLabel()), c.text);
        }
        EXPECT_EQ(guilds()->getApplyForCityId(), c.city);
    }
}

// The city-war map opens inside the page with the page as its host, a new map per press; its
// close hands the general face back.
TEST_F(GuildPageTest, CityWarMapOpensInsideAndCloses)
{
    FakeGameServer server;
    standIn("GuildWarMap", CLayerTemplateLoader<RecordingWarMap>::loader());
    enterWith(server, fixtureScript("guild"));
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    RecordingWarMap::s_built = 0;
    EXPECT_TRUE(page->getGeneralView()->isVisible());
    EXPECT_FALSE(page->getCityFightView()->isVisible());
    for (int press = 1; press <= 2; ++press) {
        drive("tap CGuildPage.onClickStartCityFight; wait 0.1");
        EXPECT_EQ(RecordingWarMap::s_built, press);
        EXPECT_FALSE(page->getGeneralView()->isVisible());
        EXPECT_TRUE(page->getCityFightView()->isVisible());
        auto* map = findIn<RecordingWarMap>(page->getCityFightView());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->host(), static_cast<CGuildWarMapDelegate*>(page));
        map->close();
        EXPECT_TRUE(page->getGeneralView()->isVisible());
        EXPECT_FALSE(page->getCityFightView()->isVisible());
        EXPECT_EQ(findIn<RecordingWarMap>(page->getCityFightView()), nullptr);
    }
}

// Administration by role: an ordinary member gets the toast; the two offices open the popup
// with the page as its host, whose call shows the notice again. Pages not built yet do nothing.
TEST_F(GuildPageTest, AdministrationByRoleAndTheHostCalls)
{
    FakeGameServer server;
    standIn("GuildAdministrationPopUp", CLayerTemplateLoader<RecordingAdministration>::loader());
    enterWith(server, fixtureScript("guild"));
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    for (int role : {0, 1, 2}) {
        SCOPED_TRACE(role);
        guilds()->getOwnAllianceInfor()->set_role(role);
        dropToast();
        drive("tap CGuildPage.onClickManager; wait 0.2");
        auto* popup = inScene<RecordingAdministration>();
        if (role == 0) {
            EXPECT_EQ(toastText(), "只有会长和副会长才能管理公会");
            EXPECT_EQ(popup, nullptr);
            continue;
        }
        EXPECT_EQ(toastText(), "");
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->host(), static_cast<CGuildMangerDelegate*>(page));
        guilds()->getOwnAllianceInfor()->set_notice(role == 1 ? "" : "新公告");
        popup->host()->completeGuildSetting();
        EXPECT_EQ(textOf(page->getNoticeLabel()), role == 1 ? CGuildPage::kEmptyNotice : "新公告");
        popup->removeFromParentAndCleanup(true);
    }
    // A member removed: the count again.
    guilds()->getOwnAllianceInfor()->set_peoplecount(11);
    page->changeMemberAccount();
    EXPECT_EQ(textOf(page->getPeopleLabel()), "人数: 11/30");
    // Doors to pages not built yet, the boss-fight toast and the help topic.
    drive("tap CGuildPage.onClickMember; tap CGuildPage.onClickExchange; tap CGuildPage.onClickRanking; tap "
          "CGuildPage.onClickContribution; wait 0.2");
    EXPECT_EQ(guildPage(), page);
    drive("tap CGuildPage.onClickBossFight; wait 0.2");
    EXPECT_EQ(toastText(), "敬请期待");
    drive("tap CGuildPage.onClickHelp; wait 0.3");
    EXPECT_NE(inScene<CHelp>(), nullptr);
}

// Leaving the guild: the list in the page's place, the record empty; closing: event 39.
TEST_F(GuildPageTest, LeavingAndClosing)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild") +
                          "on 120001 reply 120002 text 'allianceInfos { allianceId: 9 level: 1 name: \"x\" "
                          "peopleCount: 1 maxCount: 9 }'\n");
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    CCNode* slot = page->getParent();
    slot->retain();
    page->exitGuild();
    runFor(0.3);
    EXPECT_FALSE(guilds()->hasOwnAllianceInfor());
    EXPECT_EQ(childrenOf<CGuildPage>(slot), 0);
    EXPECT_EQ(childrenOf<CGuildRecommendPopup>(slot), 1);
    slot->release();
    ASSERT_TRUE(waitFrames(server, CGuildRecommendPopup::kListRequest, 1));

    // Back in: closing sends event 39 and leaves the slot empty of guild pages.
    server.clearScript();
    std::string error;
    ASSERT_TRUE(fakenet::applyScript(fixtureScript("guild"), server, error)) << error;
    drive("tap CGuildRecommendPopup.onClickClose; wait 0.2");
    openGuild(server);
    page = guildPage();
    ASSERT_NE(page, nullptr);
    testsupport::RecordingObserver observer("closed");
    observer.listen(NOTIFY_PAGE_CLOSED);
    drive("tap CGuildPage.onClickClose; wait 0.2");
    EXPECT_EQ(observer.received().size(), 1u);
    EXPECT_EQ(guildPage(), nullptr);
}

// The page as a player sees it: a read-back frame with the bar's fill, and every control it
// shows can be tapped.
TEST_F(GuildPageTest, ShotAndReach)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild_boss"));
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    const std::string out = drive("shot guild_page.png");
    EXPECT_NE(out.find("guild_page.png"), std::string::npos) << out;
    expectReachable({"onClickHelp", "onClickClose", "onClickSign", "onClickGuwu", "onClickContribution",
                     "onClickStartCityFight", "onClickMember", "onClickManager", "onClickExchange", "onClickRanking",
                     "onClickBossFight"});
    // The experience bar (45 %): its blue at the left end, none at the right end.
    CCProgressTimer* bar = page->getExpBar();
    const CCRect box = bar->boundingBox();
    const CCPoint low = bar->getParent()->convertToWorldSpace(box.origin);
    const CCPoint high = bar->getParent()->convertToWorldSpace(CCPoint(box.getMaxX(), box.getMaxY()));
    CCDirector* director = CCDirector::sharedDirector();
    director->pause();
    director->drawScene();
    director->resume();
    const testsupport::Image image = testsupport::capture();
    const int y = static_cast<int>((low.y + high.y) / 2);
    const testsupport::RGBA left = image.at(static_cast<int>(low.x) + 20, y);
    const testsupport::RGBA right = image.at(static_cast<int>(high.x) - 20, y);
    EXPECT_GT(left.b, 150) << left.str();
    EXPECT_LT(right.b, 80) << right.str();
}

// ---- the boss panel ----

namespace {

std::string bossText(int status, int inBattle, int leftTime, int totalHp, int leftHp)
{
    return "bossInfo { status: " + std::to_string(status) + " isInbattle: " + std::to_string(inBattle) +
           " level: 20 name: \"魔龙\" totalHp: " + std::to_string(totalHp) + " leftHp: " + std::to_string(leftHp) +
           " leftTime: " + std::to_string(leftTime) + " contribute: 50 attackAddition: 40 }";
}

} // namespace

// Each boss record redraws the panel: visible nodes, texts, the bar's fill and the countdown.
TEST_F(GuildBossTest, RecordsToPanelStates)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild"));
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        std::string reply;
        bool normal, start, startButton, joinButton, clock, ticking;
        const char* time; // null: not checked
        float fill;       // < 0: not checked
    };
    const Case cases[] = {
        {"closed", bossText(0, 0, 0, 0, 0), true, false, true, false, false, false, nullptr, -1},
        {"open, out of the fight", bossText(1, 0, 3725, 10000, 6000), true, false, false, true, true, true,
         "01 : 02 : 05", -1},
        // In the fight the two buttons keep what they showed, under the hidden normal state.
        {"open, in the fight", bossText(1, 1, 3725, 10000, 2500), false, true, true, false, true, true, "01 : 02 : 05",
         25.0f},
        {"open, no time left", bossText(1, 1, 0, 10000, 10000), false, true, true, false, true, false, "00 : 00 : 00",
         100.0f},
        {"open, no hit points", bossText(1, 1, 59, 0, 0), false, true, true, false, true, true, "00 : 00 : 59", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed first, so that each case starts from the normal state without a tick.
        deliver(server, CGuildPage::kBossInfoReply, bossText(0, 0, 0, 0, 0));
        page->unschedule(schedule_selector(CGuildPage::_funcUpdateBossLeftTime));
        deliver(server, CGuildPage::kBossInfoReply, c.reply);
        EXPECT_EQ(textOf(page->getBossNameLevelLabel()), "Lv.20  魔龙");
        EXPECT_TRUE(page->getBossNameLevelLabel()->isVisible());
        EXPECT_EQ(textOf(page->getBossContributionLabel()), "BOSS经验(贡献):50");
        EXPECT_EQ(page->getBossNormalState()->isVisible(), c.normal);
        EXPECT_EQ(page->getBossStartState()->isVisible(), c.start);
        EXPECT_EQ(page->getStartBossButton()->isVisible(), c.startButton);
        EXPECT_EQ(page->getJoinBossButton()->isVisible(), c.joinButton);
        EXPECT_EQ(page->getBossLeftTimeLabel()->isVisible(), c.clock);
        EXPECT_EQ(page->getTimeBackground()->isVisible(), c.clock);
        EXPECT_EQ(page->getBossTextLeftTimeLabel()->isVisible(), c.clock);
        EXPECT_EQ(page->isBossTicking(), c.ticking);
        if (c.time != nullptr) {
            EXPECT_EQ(textOf(page->getBossLeftTimeLabel()), c.time);
        }
        if (c.fill >= 0) {
            EXPECT_NEAR(page->getBossBloodBar()->getPercentage(), c.fill, 0.001f);
            EXPECT_EQ(textOf(page->getBossGuwuLabel()), "+40%");
        }
    }
    // In the fight: the hit points over the bar.
    EXPECT_EQ(textOf(page->getBossBloodLabel()), "0/0");
    EXPECT_EQ(page->getBossBloodLabel()->getZOrder(), page->getBossBloodBar()->getZOrder() + 1);
    EXPECT_EQ(page->getBossTextBloodLabel()->getZOrder(), page->getBossBloodBar()->getZOrder() + 1);
    // Another status changes the two lines only.
    deliver(server, CGuildPage::kBossInfoReply,
            "bossInfo { status: 2 isInbattle: 0 level: 21 name: \"影龙\" contribute: 60 }");
    EXPECT_EQ(textOf(page->getBossNameLevelLabel()), "Lv.21  影龙");
    EXPECT_EQ(textOf(page->getBossContributionLabel()), "BOSS经验(贡献):60");
    EXPECT_TRUE(page->getBossStartState()->isVisible());
}

// The countdown runs on the time of day: 3725 s of ticks reach 00 : 00 : 00 and the normal state
// one tick later; time in the background counts.
TEST_F(GuildBossTest, CountdownRunsOnTheTimeOfDay)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild_boss"));
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getBossStartState()->isVisible());
    EXPECT_TRUE(page->isBossTicking());
    EXPECT_EQ(textOf(page->getBossLeftTimeLabel()).substr(0, 11), "01 : 02 : 0");
    // The app in the background for 600 s: ticks stop, the time does not.
    const int before = page->getBossInfo().lefttime();
    drive("background; wall 600; foreground; wait 1");
    const int after = page->getBossInfo().lefttime();
    EXPECT_GE(before - after, 600);
    EXPECT_LE(before - after, 603);
    // To the end: 00 : 00 : 00 while time is 0, then the normal state.
    ASSERT_TRUE(runUntil([&] { return page->getBossInfo().lefttime() == 0; }, 3200.0, 10.0));
    EXPECT_EQ(textOf(page->getBossLeftTimeLabel()), "00 : 00 : 00");
    ASSERT_TRUE(runUntil([&] { return !page->isBossTicking(); }, 3.0, 1.0));
    EXPECT_EQ(page->getBossInfo().status(), 0);
    EXPECT_TRUE(page->getBossNormalState()->isVisible());
    EXPECT_TRUE(page->getStartBossButton()->isVisible());
    EXPECT_FALSE(page->getJoinBossButton()->isVisible());
    EXPECT_FALSE(page->getBossLeftTimeLabel()->isVisible());
    EXPECT_EQ(framesOf(server, CGuildPage::kBossInfoRequest), 1);
}

// Opening by role: a member gets the toast; an office gets the price box (0 without needGold);
// Cancel sends nothing, an unknown box id nothing, OK the opening.
TEST_F(GuildBossTest, OpeningByRoleAndPrice)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild") + "on 120037 reply 120038 text 'leftTimes: 1'\n" +
                          "on 120039 reply 120040 text '" + bossText(1, 0, 1800, 100, 100) + "'\n");
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    guilds()->getOwnAllianceInfor()->set_role(0);
    drive("tap CGuildPage.onClickStartBoss; wait 0.2");
    EXPECT_EQ(toastText(), "只有会长和副会长才能开启BOSS");
    EXPECT_EQ(framesOf(server, CGuildPage::kBossOpenInfoRequest), 0);

    guilds()->getOwnAllianceInfor()->set_role(1);
    drive("tap CGuildPage.onClickStartBoss");
    ASSERT_TRUE(waitFrames(server, CGuildPage::kBossOpenInfoRequest, 1));
    ASSERT_TRUE(runUntil([] { return shownBox() != nullptr; }, 3.0));
    EXPECT_EQ(textOf(shownBox()->getContentLabel()),
              "每天有1次免费开启Boss入侵的机会，本次开启需要花费0钻石，是否开启？（剩余免费次数1次）");
    EXPECT_NE(page->getOpenDialogId(), 0u);
    drive("tap box:cancel; wait 0.3");
    EXPECT_EQ(framesOf(server, CGuildPage::kBossOpenRequest), 0);
    page->onClickMessageBox(page->getOpenDialogId() + 100, 1);
    runFor(0.3);
    EXPECT_EQ(framesOf(server, CGuildPage::kBossOpenRequest), 0);

    // With a price, from the leader; OK opens and the reply redraws.
    deliver(server, CGuildPage::kBossOpenInfoReply, "leftTimes: 0 needGold: 30");
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(textOf(shownBox()->getContentLabel()),
              "每天有1次免费开启Boss入侵的机会，本次开启需要花费30钻石，是否开启？（剩余免费次数0次）");
    drive("tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildPage::kBossOpenRequest, 1));
    EXPECT_EQ(lastRequest<OPAllianceBossOpen>(server, CGuildPage::kBossOpenRequest).allianceid(), 1234567890123LL);
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    EXPECT_TRUE(page->getJoinBossButton()->isVisible());
    EXPECT_EQ(textOf(page->getBossLeftTimeLabel()), "00 : 30 : 00");
}

// Inspire: 19 diamonds give the toast, 20 the centred box whose OK sends the inspire; joining
// sends at once and its reply switches the guild badge off.
TEST_F(GuildBossTest, InspireAndJoin)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild_boss") + "on 120043 reply 120044 text '" + bossText(1, 1, 1000, 10, 5) +
                          "'\n" + "on 120041 reply 120042 text '" + bossText(1, 1, 900, 10, 9) + "'\n");
    CGuildPage* page = openPage(server);
    ASSERT_NE(page, nullptr);
    player()->setGolden(19);
    drive("tap CGuildPage.onClickGuwu; wait 0.2");
    EXPECT_EQ(toastText(), "你的钻石不足，不能鼓舞");
    EXPECT_EQ(shownBox(), nullptr);
    player()->setGolden(20);
    drive("tap CGuildPage.onClickGuwu; wait 0.2");
    CMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "鼓舞需要花费20钻石，额外获得5点贡献，是否继续？");
    EXPECT_EQ(box->getContentLabel()->getHorizontalAlignment(), kCCTextAlignmentCenter);
    EXPECT_EQ(box->getContentLabel()->getVerticalAlignment(), kCCVerticalTextAlignmentCenter);
    drive("tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildPage::kBossInspireRequest, 1));
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    EXPECT_EQ(textOf(page->getBossBloodLabel()), "5/10");

    // Out of the fight the join button shows; joining sends at once.
    deliver(server, CGuildPage::kBossInfoReply, bossText(1, 0, 900, 10, 9));
    EXPECT_TRUE(page->getJoinBossButton()->isVisible());
    CBubbleCenter::getInstance()->setSociatyBubbleVisible(true);
    drive("tap CGuildPage.onClickJoinFight");
    ASSERT_TRUE(waitFrames(server, CGuildPage::kBossJoinRequest, 1));
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    EXPECT_FALSE(CBubbleCenter::getInstance()->isSociatyBubbleVisible());
    EXPECT_EQ(textOf(page->getBossBloodLabel()), "9/10");
    EXPECT_EQ(framesOf(server, CGuildPage::kBossOpenRequest), 0);
}

// ---- the recommendation list ----

namespace {

const char* const kThreeGuilds =
    "allianceInfos { allianceId: 1001 level: 5 name: \"青龙会\" peopleCount: 20 maxCount: 30 } allianceInfos { "
    "allianceId: 1002 level: 4 name: \"白虎堂\" peopleCount: 30 maxCount: 30 } allianceInfos { allianceId: 1003 "
    "level: 2 name: \"朱雀门\" peopleCount: 3 maxCount: 20 }";

void storeGuilds(int n)
{
    AllianceListRet* list = guilds()->getRecommendAllianceList();
    list->Clear();
    for (int i = 0; i < n; ++i) {
        AllianceInfo* guild = list->add_allianceinfos();
        guild->set_allianceid(500 + i);
        guild->set_level(1);
        guild->set_name("stored");
        guild->set_peoplecount(1);
        guild->set_maxcount(10);
    }
}

} // namespace

// Entering with 0 or 1 stored guilds asks the server; with 2 it shows the stored ones; refresh
// always asks. Rows show level, name and count.
TEST_F(GuildRecommendTest, EntryAsksOnlyBelowTwoStoredGuilds)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild_none"));
    int asked = 0;
    for (int stored : {0, 1, 2}) {
        SCOPED_TRACE(stored);
        storeGuilds(stored);
        openGuild(server);
        CGuildRecommendPopup* list = recommendList();
        ASSERT_NE(list, nullptr);
        asked += stored < 2;
        EXPECT_EQ(framesOf(server, CGuildRecommendPopup::kListRequest), asked);
        EXPECT_EQ(lastRequest<AllianceList>(server, CGuildRecommendPopup::kListRequest).version(), 1);
        const int shown = stored < 2 ? 3 : 2;
        EXPECT_EQ(list->numberOfCellsInTableView(list->getGuildTable()), static_cast<unsigned>(shown));
        EXPECT_EQ(guilds()->getRecommendAllianceList()->allianceinfos_size(), shown);
        drive("tap CGuildRecommendPopup.onClickClose; wait 0.2");
    }
    // Two stored guilds shown; refresh asks whatever the list holds.
    openGuild(server);
    CGuildRecommendPopup* list = recommendList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(framesOf(server, CGuildRecommendPopup::kListRequest), asked);
    drive("tap CGuildRecommendPopup.onClickRefresh");
    ASSERT_TRUE(waitFrames(server, CGuildRecommendPopup::kListRequest, asked + 1));
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    CGuildRecommendContent* row = list->rowAt(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(textOf(row->getLevelLabel()), "级别 4");
    EXPECT_EQ(textOf(row->getNameLabel()), "白虎堂");
    EXPECT_EQ(textOf(row->getPeopleCountLabel()), "30/30");
    EXPECT_EQ(list->tableCellSizeForIndex(list->getGuildTable(), 0).width, 544.0f);
    EXPECT_EQ(list->tableCellSizeForIndex(list->getGuildTable(), 0).height, 45.0f);
    // The guild-war button never sends.
    dropToast();
    drive("tap CGuildRecommendPopup.onClickGuildFight; wait 0.2");
    EXPECT_EQ(toastText(), "暂未开放，敬请期待");
    expectReachable({"onClickHelp", "onClickClose", "onClickRefresh", "onClickSearch", "onClickEstablish",
                     "onClickRanking", "onClickGuildFight", "onClickJoin"});
    drive("shot guild_list.png");
}

// Join: Cancel sends nothing, OK sends the last row pressed; the reply puts one guild page in
// the list's parent without event 39; a refused join leaves everything as it was.
TEST_F(GuildRecommendTest, JoinSwitchesToTheGuildPageInPlace)
{
    FakeGameServer server;
    OPErrorCodeInfo refusal;
    refusal.set_opcode(120003);
    refusal.set_errcode(-30003);
    enterWith(server, replaced(fixtureScript("guild_none"), "on 120003 reply 120004", "# on 120003 reply 120004"));
    server.onNth(120003, 1,
                 fakenet::ServerAction{fakenet::ServerAction::Reply, 10001, refusal.SerializeAsString(), 0, {}});
    server.onNth(120003, 2,
                 fakenet::ServerAction{fakenet::ServerAction::Reply,
                                       120004,
                                       body(120004, "allianceInfo { allianceId: 1003 level: 2 name: \"朱雀门\" "
                                                    "peopleCount: 4 maxCount: 20 role: 0 }"),
                                       0,
                                       {}});
    openGuild(server);
    CGuildRecommendPopup* list = recommendList();
    ASSERT_NE(list, nullptr);
    drive("tap CGuildRecommendPopup@0.onClickJoin; wait 0.2");
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(textOf(shownBox()->getContentLabel()), "你确认加入此公会么？");
    EXPECT_EQ(shownBox()->getFlags(), 3);
    drive("tap box:cancel; wait 0.2");
    EXPECT_EQ(framesOf(server, CGuildRecommendPopup::kJoinRequest), 0);
    drive("tap CGuildRecommendPopup@2.onClickJoin; wait 0.2; tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildRecommendPopup::kJoinRequest, 1));
    EXPECT_EQ(lastRequest<AllianceJoin>(server, CGuildRecommendPopup::kJoinRequest).allianceid(), 1003);
    ASSERT_TRUE(overlayGone());
    runFor(0.3);
    // Refused: the list and the store as they were.
    EXPECT_EQ(recommendList(), list);
    EXPECT_FALSE(guilds()->hasOwnAllianceInfor());
    EXPECT_EQ(guilds()->getRecommendAllianceList()->allianceinfos_size(), 3);

    CCNode* slot = list->getParent();
    testsupport::RecordingObserver observer("closed");
    observer.listen(NOTIFY_PAGE_CLOSED);
    drive("tap CGuildRecommendPopup@2.onClickJoin; wait 0.2; tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildRecommendPopup::kJoinRequest, 2));
    ASSERT_TRUE(runUntil([] { return guildPage() != nullptr; }, 5.0));
    ASSERT_TRUE(overlayGone());
    EXPECT_EQ(childrenOf<CGuildPage>(slot), 1);
    EXPECT_EQ(childrenOf<CGuildRecommendPopup>(slot), 0);
    EXPECT_EQ(recommendList(), nullptr);
    EXPECT_TRUE(observer.received().empty());
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->allianceid(), 1003);
    EXPECT_EQ(textOf(guildPage()->getNameLabel()), "朱雀门");
    // The page asked for the boss with the new guild's id.
    ASSERT_TRUE(waitFrames(server, CGuildPage::kBossInfoRequest, 1));
    EXPECT_EQ(lastRequest<OPAllianceBossInfo>(server, CGuildPage::kBossInfoRequest).allianceid(), 1003);
}

// ---- search ----

// Typed texts: the label and the id; search sends the id or refuses; a found guild closes the
// popup and is the list's only row; an empty answer keeps the popup.
TEST_F(GuildSearchTest, TypedTextsFoundAndMissing)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild_none") + "on 120005 reply 120006 -\n");
    openGuild(server);
    CGuildRecommendPopup* list = recommendList();
    ASSERT_NE(list, nullptr);
    drive("tap CGuildRecommendPopup.onClickSearch; wait 0.3");
    CGuildSearchPopup* popup = inScene<CGuildSearchPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CGuildSearchPopup::kTouchPriority, true));
    EXPECT_EQ(textOf(popup->getGuildIdLabel()), "点击输入公会ID");
    expectReachable({"btnCancel", "btnSearch", "btnClose"});
    struct Case {
        std::string typed;
        const char* label;
        long long id; // 0: refused
    };
    const Case cases[] = {
        {"", "点击输入公会ID", 0},
        {"0", "0", 0},
        {"  42", "  42", 42},
        {"-7", "-7", -7},
        {"abc", "abc", 0},
        {"12ab", "12ab", 12},
        {"1234567890123456789012345", "1234567890123456789012345", 0},
        {"9223372036854775807", "9223372036854775807", 9223372036854775807LL},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(popup->getEditBox(), popup->getGuildIdLabel(), c.typed);
        EXPECT_EQ(textOf(popup->getGuildIdLabel()), c.label);
        EXPECT_EQ(popup->getGuildId(), c.id);
        // Not found: said, and the popup stays.
        sent = tapSend(server, "tap CGuildSearchPopup.onClickSearch", CGuildSearchPopup::kRequest,
                       c.id == 0 ? "请输入公会ID" : nullptr, "没有搜索到此公会", sent);
        if (c.id != 0) {
            EXPECT_EQ(lastRequest<AllianceSearch>(server, CGuildSearchPopup::kRequest).allianceid(), c.id);
        }
        EXPECT_EQ(inScene<CGuildSearchPopup>(), popup);
    }
    // Found: the delegate's list holds that guild alone and the popup is gone.
    deliver(server, CGuildSearchPopup::kReply,
            "allianceInfo { allianceId: 77 level: 9 name: \"玄武\" peopleCount: 5 maxCount: 40 }");
    EXPECT_EQ(inScene<CGuildSearchPopup>(), nullptr);
    ASSERT_EQ(guilds()->getRecommendAllianceList()->allianceinfos_size(), 1);
    EXPECT_EQ(list->numberOfCellsInTableView(list->getGuildTable()), 1u);
    ASSERT_NE(list->rowAt(0), nullptr);
    EXPECT_EQ(textOf(list->rowAt(0)->getNameLabel()), "玄武");
    // Cancel closes without a word.
    drive("tap CGuildRecommendPopup.onClickSearch; wait 0.3; tap CGuildSearchPopup.onClickCancel; wait 0.2");
    EXPECT_EQ(inScene<CGuildSearchPopup>(), nullptr);
    // Reopened, the one stored guild is too few: the recommendations are asked for again.
    const int before = framesOf(server, CGuildRecommendPopup::kListRequest);
    drive("tap CGuildRecommendPopup.onClickClose; wait 0.2");
    openGuild(server);
    EXPECT_EQ(framesOf(server, CGuildRecommendPopup::kListRequest), before + 1);
}

// ---- creation ----

// Typed names: refused on the client with their toast, or sent byte for byte; the created guild
// puts the guild page where the list was.
TEST_F(GuildEstablishTest, NamesCreationAndTheSwitch)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild_none") + "on 120007 reply 120008 -\n");
    openGuild(server);
    CGuildRecommendPopup* list = recommendList();
    ASSERT_NE(list, nullptr);
    CCNode* slot = list->getParent();
    drive("tap CGuildRecommendPopup.onClickEstablish; wait 0.3");
    CGuildEstablish* popup = inScene<CGuildEstablish>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CGuildEstablish::kTouchPriority, true));
    EXPECT_EQ(textOf(popup->getGuildNameLabel()), "点击输入公会名称");
    expectReachable({"btnCancel", "btnEstablish", "btnClose"});
    struct Case {
        std::string typed;
        std::string kept;  // what the box kept: it refuses text that is not UTF-8 whole
        const char* toast; // null: sent
    };
    const std::string cut = std::string("公会") + "\xE5\x85";
    const Case cases[] = {
        {"", "", "请输入公会名称"},
        {cut, "", "请输入公会名称"},
        {"   ", "   ", nullptr},
        {"八个汉字的公会名字", "八个汉字的公会名字", "公会名称不能超过8个字"},
        {"八个汉字的公会名", "八个汉字的公会名", nullptr},
        {"abcdefgh", "abcdefgh", nullptr},
        {"abcdefghi", "abcdefghi", "公会名称不能超过8个字"},
        {"龙a骑b士c团d", "龙a骑b士c团d", nullptr},
        {"龙a骑b士c团de", "龙a骑b士c团de", "公会名称不能超过8个字"},
        {"<b>%s%n</b>", "<b>%s%n</b>", "公会名称不能超过8个字"},
        {"%s%n", "%s%n", nullptr},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(popup->getEditBox(), popup->getGuildNameLabel(), c.typed);
        EXPECT_EQ(popup->getGuildName(), c.kept);
        EXPECT_EQ(textOf(popup->getGuildNameLabel()), c.kept.empty() ? "点击输入公会名称" : c.kept);
        // Without a record the answer says the creation failed, and the popup stays.
        sent = tapSend(server, "tap CGuildEstablish.onClickEstablish", CGuildEstablish::kRequest, c.toast,
                       "创建公会失败", sent);
        if (c.toast == nullptr) {
            EXPECT_EQ(lastRequest<AllianceCreate>(server, CGuildEstablish::kRequest).name(), c.kept);
        }
        EXPECT_EQ(inScene<CGuildEstablish>(), popup);
    }
    // Editing again puts the last name back.
    ASSERT_TRUE(CCEditBoxScriptedInput::begin(popup->getEditBox()));
    EXPECT_EQ(std::string(popup->getEditBox()->getText()), "%s%n");
    CCEditBoxScriptedInput::pressReturn(popup->getEditBox());
    // Created: the guild page where the list was.
    deliver(server, CGuildEstablish::kReply,
            "allianceInfo { allianceId: 88 level: 1 name: \"%s%n\" peopleCount: 1 maxCount: 20 role: 2 }");
    EXPECT_EQ(inScene<CGuildEstablish>(), nullptr);
    ASSERT_NE(guildPage(), nullptr);
    EXPECT_EQ(guildPage()->getParent(), slot);
    EXPECT_EQ(recommendList(), nullptr);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->allianceid(), 88);
    EXPECT_EQ(textOf(guildPage()->getNameLabel()), "%s%n");
}
