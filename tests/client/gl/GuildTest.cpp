// The guild home logged in to the fake game server over TCP: the guild page opened by the home
// page's guild button with its record, sign-in, city-war state and map, doors and hosts; the
// boss panel's states, countdown on the time of day, opening, joining and inspiring; the
// recommendation list's entry, rows, joins and switch; the search and creation popups' typed
// texts.

#include "BoxAnswers.h"
#include "DriverLines.h"
#include "GameSession.h"
#include "SessionQueries.h"

#include "CCBFactory.h"
#include "Frame/MessageBox.h"
#include "Guild/CGuildEstablish.h"
#include "Guild/CGuildPage.h"
#include "Guild/CGuildRecommendContent.h"
#include "Guild/CGuildRecommendPopup.h"
#include "Guild/CGuildRankingContent.h"
#include "Guild/CGuildRankingPopUp.h"
#include "Guild/CGuildSearchPopup.h"
#include "Guild/CGuildShopPopUp.h"
#include "Guild/GuildBossBattleRanking.h"
#include "Guild/GuildBossBattleRankingContent.h"
#include "Guild/GuildManager.h"
#include "Guild/GuildManagerMember.h"
#include "Guild/GuildMemberContent.h"
#include "Guild/GuildMemberOperation.h"
#include "Guild/GuildPopups.h"
#include "Guild/GuildSetFight.h"
#include "Guild/GuildSetNotice.h"
#include "Guild/GuildShopContent.h"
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
#include "support/CCLiveObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using clienttest::findIn;
using engine::extension::CCControlButton;
using engine::extension::CCEditBox;
using engine::extension::CCEditBoxScriptedInput;
using fakenet::FakeGameServer;

namespace {

CGuildData* guilds()
{
    return CDataCenter::getInstance()->getGuildData();
}

CPlayerData* guildPlayer()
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
std::string guildBody(int command, const std::string& text)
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
    void importData(void* data) override { m_host = hostRefOf<CGuildMangerDelegate>(data); }
    CGuildMangerDelegate* host() const { return m_host.get(); }

private:
    CHostRef<CGuildMangerDelegate> m_host;
};

// The profile popup stand-in: copies the 64-bit player id it is given, as the real one does.
class RecordingProfile : public CCLayer, public CCCBDelegate {
public:
    static RecordingProfile* create()
    {
        auto* popup = new RecordingProfile();
        popup->init();
        popup->autorelease();
        return popup;
    }
    void importData(void* data) override
    {
        if (data != nullptr) {
            m_playerId = *static_cast<const long long*>(data);
        }
    }
    long long playerId() const { return m_playerId; }

private:
    long long m_playerId = -1;
};

} // namespace

// Logged in on the home page as the script's player (level 12 unless the script says), the
// guild pages opened by the home page's guild button.
class GuildSession : public clienttest::GameSessionTest {
protected:
    void stopClient() override
    {
        // The game's own loaders back, for the tests after this one.
        for (const auto& standIn : m_standIns) {
            clienttest::restorePageLoader(standIn.first, standIn.second);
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
        logInTo(server);
    }
    void standIn(const char* name, CCB_ID id, extension::CCNodeLoader* loader)
    {
        standInPage(name, loader);
        m_standIns.emplace_back(name, id);
    }

    // The home page's guild button (tag 7), its reply and the page's own requests answered.
    void openGuild(FakeGameServer& server)
    {
        // The login chain's last overlay takes every touch until its reply.
        ASSERT_TRUE(overlayGone());
        drive("tap CMainFrame.buttonGroupCol#7");
        ASSERT_TRUE(server.waitForFrame(120025, testsupport::kWaitLimit));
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
        server.pushBody(command, guildBody(command, text));
        runFor(0.3);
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

    std::vector<std::pair<const char*, CCB_ID>> m_standIns;
};

class GuildPageTest : public GuildSession {};
class GuildBossTest : public GuildSession {};
class GuildRecommendTest : public GuildSession {};
class GuildSearchTest : public GuildSession {};
class GuildEstablishTest : public GuildSession {};

// The guild page of guild_members.script open: the player 10001 is the leader.
class GuildLifeSession : public GuildSession {
protected:
    CGuildPage* openMembersRun(FakeGameServer& server, const std::string& extra = "")
    {
        enterWith(server, fixtureScript("guild_members") + extra);
        return openPage(server);
    }
    CGuildMangerMember* openMembers(FakeGameServer& server)
    {
        const int before = framesOf(server, CGuildMangerMember::kListRequest);
        drive("tap CGuildPage.onClickMember; wait 0.2");
        EXPECT_TRUE(waitFrames(server, CGuildMangerMember::kListRequest, before + 1));
        EXPECT_TRUE(overlayGone());
        runFor(0.2);
        return inScene<CGuildMangerMember>();
    }
    static std::vector<long long> memberIds(const CGuildMangerMember* popup)
    {
        std::vector<long long> ids;
        for (const MemberInfo& m : popup->getMembers()) {
            ids.push_back(m.memberid());
        }
        return ids;
    }
    static int indexOf(const CGuildMangerMember* popup, long long id)
    {
        const auto& members = popup->getMembers();
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].memberid() == id) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The operation popup of member ID, opened by a tap on its row.
    CGuildMemberOperation* tapMember(CGuildMangerMember* popup, long long id)
    {
        const int index = indexOf(popup, id);
        EXPECT_GE(index, 0) << id;
        CGuildMemberContent* row = popup->rowAt(static_cast<unsigned int>(index));
        EXPECT_NE(row, nullptr);
        if (row == nullptr) {
            return nullptr;
        }
        tapAt(centreOf(row->getNameLabel()));
        runFor(0.1);
        return inScene<CGuildMemberOperation>();
    }
    // Types TEXT into the open input of class T (PAGE in the driver's names) and taps its OK
    // button; the driver's lines.
    template <typename T>
    std::string typeAndOk(const char* page, const std::string& text)
    {
        T* input = inScene<T>();
        EXPECT_NE(input, nullptr);
        if (input == nullptr) {
            return "";
        }
        typeInto(input->getEditBox(), input->getLabel(), text);
        dropToast();
        return drive(std::string("tap ") + page + ".onClickOK; wait 0.3");
    }
};

class GuildMemberTest : public GuildLifeSession {};
class GuildAdminTest : public GuildLifeSession {};
class GuildSetTest : public GuildLifeSession {};
class GuildShopTest : public GuildLifeSession {};
class GuildRankingTest : public GuildLifeSession {};
class GuildBossRankingTest : public GuildLifeSession {};

// A row's labels, left to right, each clear of the next and inside the row of WIDTH: long names
// and ids must not run over their neighbours.
void expectColumnsApart(std::initializer_list<CCLabelTTF*> labels, float width)
{
    float right = -1.0e9f;
    for (CCLabelTTF* label : labels) {
        ASSERT_NE(label, nullptr);
        const CCRect box = label->boundingBox();
        EXPECT_GE(box.getMinX(), right) << label->getString();
        right = box.getMaxX();
    }
    EXPECT_LE(right, width);
}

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
    standIn("GuildWarMap", CCB_ID_GUILD_WAR_MAP, CLayerTemplateLoader<RecordingWarMap>::loader());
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
    standIn("GuildAdministrationPopUp", CCB_ID_GUILD_ADMINISTRATION_POP_UP,
            CLayerTemplateLoader<RecordingAdministration>::loader());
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
    // The boss-fight toast and the help topic.
    drive("tap CGuildPage.onClickBossFight; wait 0.2");
    EXPECT_EQ(toastText(), "敬请期待");
    drive("tap CGuildPage.onClickHelp; wait 0.3");
    ASSERT_NE(inScene<CHelp>(), nullptr);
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
    ASSERT_NE(slot, nullptr);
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
    ASSERT_NE(bar, nullptr);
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
    // To the end: 00 : 00 : 00 while time is 0, then the normal state. Nothing is asked meanwhile:
    // the hour need not keep the wall pace of an answer in flight.
    ASSERT_TRUE(runIdleUntil([&] { return page->getBossInfo().lefttime() == 0; }, 3200.0, 10.0));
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
    ASSERT_TRUE(runUntil([] { return shownBox() != nullptr; }, testsupport::kWaitSeconds));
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
    guildPlayer()->setGolden(19);
    drive("tap CGuildPage.onClickGuwu; wait 0.2");
    EXPECT_EQ(toastText(), "你的钻石不足，不能鼓舞");
    EXPECT_EQ(shownBox(), nullptr);
    guildPlayer()->setGolden(20);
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
    ASSERT_NE(list, nullptr);
    list->Clear();
    for (int i = 0; i < n; ++i) {
        AllianceInfo* guild = list->add_allianceinfos();
        ASSERT_NE(guild, nullptr);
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
                                       guildBody(120004, "allianceInfo { allianceId: 1003 level: 2 name: \"朱雀门\" "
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
    ASSERT_TRUE(runUntil([] { return guildPage() != nullptr; }, testsupport::kWaitSeconds));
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

// The join box: an answer naming another box sends nothing, the box's own OK sends once, and
// that answer repeated sends nothing more.
TEST_F(GuildRecommendTest, JoinBoxActsOnlyOnItsOwnOk)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild_none"));
    // Unanswered: the list stays, as the repeated answer needs it.
    for (int nth = 1; nth <= 10; ++nth) {
        server.onNth(CGuildRecommendPopup::kJoinRequest, nth,
                     fakenet::ServerAction{fakenet::ServerAction::Ignore, 0, {}, 0, {}});
    }
    openGuild(server);
    CGuildRecommendPopup* list = recommendList();
    ASSERT_NE(list, nullptr);
    clienttest::BoxAnswerRun run;
    run.open = [&] {
        drive("tap CGuildRecommendPopup@2.onClickJoin; wait 0.2");
        return shownBox();
    };
    run.tapOk = [&] { drive("tap box:ok"); };
    run.acted = [&] { return framesOf(server, CGuildRecommendPopup::kJoinRequest); };
    run.settle = [&] { runFor(0.5); };
    EXPECT_EQ(clienttest::boxAnswerCounts(list, run), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(lastRequest<AllianceJoin>(server, CGuildRecommendPopup::kJoinRequest).allianceid(), 1003);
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

// ---- members ----

// The online texts and the order of members as tables: offices first, then the time offline
// (negative times too), ties in the reply's order.
TEST_F(GuildMemberTest, OnlineTextsAndOrderAsTables)
{
    const struct {
        long long leaveTime;
        const char* text;
    } texts[] = {
        {0, "在线"},         {59, "离线59秒"},      {60, "离线1分钟"},  {3599, "离线59分钟"},
        {3600, "离线1小时"}, {86399, "离线23小时"}, {86400, "离线1天"}, {2 * 86400 + 5, "离线2天"},
        {259200, "离线3天"}, {-5, "在线"},          {-90000, "在线"}, // a negative time is taken as 0
    };
    for (const auto& c : texts) {
        EXPECT_EQ(CGuildMemberContent::onlineText(c.leaveTime), c.text) << c.leaveTime;
    }
    auto member = [](long long id, int role, long long leaveTime) {
        MemberInfo m;
        m.set_memberid(id);
        m.set_role(role);
        m.set_leavetime(leaveTime);
        return m;
    };
    const struct {
        const char* what;
        std::vector<MemberInfo> reply;
        std::vector<long long> order;
    } orders[] = {
        {"offices", {member(1, 0, 0), member(2, 1, 0), member(3, 2, 0), member(4, 7, 9)}, {4, 3, 2, 1}},
        {"leave times", {member(1, 0, 60), member(2, 0, 0), member(3, 0, -60), member(4, 0, 1LL << 40)}, {3, 2, 1, 4}},
        {"ties keep the reply's order",
         {member(5, 1, 9), member(2, 1, 9), member(9, 1, 9), member(1, 2, 9)},
         {1, 5, 2, 9}},
        {"an office beats time", {member(1, 0, -100), member(2, 1, 1000)}, {2, 1}},
    };
    for (const auto& c : orders) {
        SCOPED_TRACE(c.what);
        std::vector<MemberInfo> sorted = c.reply;
        std::stable_sort(sorted.begin(), sorted.end(), CGuildMangerMember::sortMemberInfor);
        std::vector<long long> ids;
        for (const MemberInfo& m : sorted) {
            ids.push_back(m.memberid());
        }
        EXPECT_EQ(ids, c.order);
    }
}

// The member button: the list asked for with the own guild id, rows by office then time offline
// with their texts and colours, a hostile name as its characters, the header, the touches and
// the administration button by office.
TEST_F(GuildMemberTest, RowsHeaderAndTouches)
{
    FakeGameServer server;
    CGuildPage* page = openMembersRun(server);
    ASSERT_NE(page, nullptr);
    CGuildMangerMember* popup = openMembers(server);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(lastRequest<AllianceExamineMember>(server, CGuildMangerMember::kListRequest).allianceid(), 1234567890123);
    EXPECT_EQ(memberIds(popup), (std::vector<long long>{10001, 20002, 20003, 20007, 20005, 20004, 20006}));
    EXPECT_EQ(textOf(popup->getLevelLabel()), "3");
    EXPECT_EQ(textOf(popup->getPeopleLabel()), "12/30");
    EXPECT_TRUE(popup->getManageButton()->isVisible());
    EXPECT_EQ(handlerOf(popup), std::make_pair(CGuildMangerMember::kTouchPriority, true));
    EXPECT_EQ(popup->getTable()->getTouchPriority(), CGuildMangerMember::kControlPriority);
    const struct {
        unsigned int row;
        const char* level;
        const char* name;
        const char* job;
        const char* status;
        bool online;
    } rows[] = {
        {0, "Lv.40", "龙骑士团长", "会长", "在线", true},
        {1, "Lv.32", "王五", "副会长", "离线1小时", false},
        {3, "Lv.20", "孙八", "普通会员", "在线", true}, // a negative leave time
        {4, "Lv.25", "赵六", "普通会员", "在线", true},
        {5, "Lv.30", "李四", "普通会员", "离线3天", false},
        {6, "Lv.28", "<font color=#ff0000>x", "普通会员", "离线3天", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        CGuildMemberContent* row = popup->rowAt(r.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(textOf(row->getLevelLabel()), r.level);
        EXPECT_EQ(textOf(row->getNameLabel()), r.name);
        EXPECT_EQ(textOf(row->getJobLabel()), r.job);
        EXPECT_EQ(textOf(row->getStatusLabel()), r.status);
        expectColumnsApart({row->getLevelLabel(), row->getNameLabel(), row->getFightLabel(),
                            row->getContributionLabel(), row->getJobLabel(), row->getStatusLabel()},
                           CGuildMangerMember::kRowWidth);
        const ccColor3B colour = row->getStatusLabel()->getColor();
        EXPECT_EQ(colour.r, r.online ? 0 : 255);
        EXPECT_EQ(colour.g, r.online ? 255 : 0);
    }
    EXPECT_EQ(textOf(popup->rowAt(0)->getFightLabel()), "20000");
    EXPECT_EQ(textOf(popup->rowAt(0)->getContributionLabel()), "300");
    expectReachable({"onClickClose", "onClickExitGuild", "onClickManage"});
    const std::string shot = drive("shot guild_members.png");
    EXPECT_NE(shot.find("guild_members.png"), std::string::npos) << shot;
    // A touch inside the frame stays; one outside closes without telling the page.
    tapAt(CCPoint(320, 220));
    EXPECT_EQ(inScene<CGuildMangerMember>(), popup);
    EXPECT_EQ(inScene<CGuildMemberOperation>(), nullptr);
    tapAt(CCPoint(5, 5));
    runFor(0.1);
    EXPECT_EQ(inScene<CGuildMangerMember>(), nullptr);
    EXPECT_EQ(guildPage(), page);
    // Offices 0 and 1: the administration button hidden and shown.
    for (int role : {0, 1}) {
        guilds()->getOwnAllianceInfor()->set_role(role);
        CGuildMangerMember* again = openMembers(server);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getManageButton()->isVisible(), role == 1) << role;
        drive("tap CGuildMangerMember.onClickClose; wait 0.1");
    }
    // Event 32: the main scene went back to the battle page.
    ASSERT_NE(openMembers(server), nullptr);
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
    runFor(0.1);
    EXPECT_EQ(inScene<CGuildMangerMember>(), nullptr);
}

// Leaving: the warning box, 120019 on OK, and the answer with a result puts the recommendation
// list in the guild page's place; one without a result changes nothing.
TEST_F(GuildMemberTest, LeaveConfirmedReplacesTheGuildPage)
{
    FakeGameServer server;
    CGuildPage* page = openMembersRun(server);
    ASSERT_NE(page, nullptr);
    CCNode* slot = page->getParent();
    ASSERT_NE(slot, nullptr);
    slot->retain();
    CGuildMangerMember* popup = openMembers(server);
    ASSERT_NE(popup, nullptr);
    drive("tap CGuildMangerMember.onClickExitGuild; wait 0.1");
    ASSERT_NE(shownBox(), nullptr);
    drive("tap box:cancel; wait 0.2");
    EXPECT_EQ(framesOf(server, CGuildMangerMember::kLeaveRequest), 0);
    // An answer without a result: nothing.
    deliver(server, CGuildMangerMember::kLeaveReply, "");
    EXPECT_EQ(inScene<CGuildMangerMember>(), popup);
    EXPECT_EQ(guildPage(), page);
    drive("tap CGuildMangerMember.onClickExitGuild; wait 0.1; tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildMangerMember::kLeaveRequest, 1));
    runFor(0.3);
    EXPECT_EQ(lastRequest<AllianceOut>(server, CGuildMangerMember::kLeaveRequest).allianceid(), 1234567890123);
    EXPECT_EQ(inScene<CGuildMangerMember>(), nullptr);
    EXPECT_FALSE(guilds()->hasOwnAllianceInfor());
    EXPECT_EQ(childrenOf<CGuildPage>(slot), 0);
    EXPECT_EQ(childrenOf<CGuildRecommendPopup>(slot), 1);
    slot->release();
}

// The leave box: an answer naming another box sends nothing, the box's own OK sends once, and
// that answer repeated sends nothing more.
TEST_F(GuildMemberTest, LeaveBoxActsOnlyOnItsOwnOk)
{
    FakeGameServer server;
    CGuildPage* page = openMembersRun(server);
    ASSERT_NE(page, nullptr);
    // Unanswered: the popup stays, as the repeated answer needs it.
    for (int nth = 1; nth <= 10; ++nth) {
        server.onNth(CGuildMangerMember::kLeaveRequest, nth,
                     fakenet::ServerAction{fakenet::ServerAction::Ignore, 0, {}, 0, {}});
    }
    CGuildMangerMember* popup = openMembers(server);
    ASSERT_NE(popup, nullptr);
    clienttest::BoxAnswerRun run;
    run.open = [&] {
        drive("tap CGuildMangerMember.onClickExitGuild; wait 0.1");
        return shownBox();
    };
    run.tapOk = [&] { drive("tap box:ok"); };
    run.acted = [&] { return framesOf(server, CGuildMangerMember::kLeaveRequest); };
    run.settle = [&] { runFor(0.5); };
    EXPECT_EQ(clienttest::boxAnswerCounts(popup, run), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(inScene<CGuildMangerMember>(), popup);
}

// Kicks and office changes through the operation popup: the list, the stored count, the header
// and the page's count follow a kick; an absent id still sets the count to the list's size; an
// office change re-sorts with ties kept; answers without a result change nothing.
TEST_F(GuildMemberTest, KicksAndOfficeChangesUpdateTheListInPlace)
{
    FakeGameServer server;
    CGuildPage* page = openMembersRun(server);
    ASSERT_NE(page, nullptr);
    CGuildMangerMember* popup = openMembers(server);
    ASSERT_NE(popup, nullptr);

    // Kick 20004 by a tap on its row.
    CGuildMemberOperation* op = tapMember(popup, 20004);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->getMemberId(), 20004);
    EXPECT_EQ(handlerOf(op), std::make_pair(CGuildMemberOperation::kTouchPriority, true));
    drive("tap CGuildMemberOperation.onClickKick; wait 0.1");
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_NE(drive("dump").find(CGuildMemberOperation::kKickQuestion), std::string::npos);
    drive("tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildMemberOperation::kKickRequest, 1));
    runFor(0.3);
    const AllianceKickout kick = lastRequest<AllianceKickout>(server, CGuildMemberOperation::kKickRequest);
    EXPECT_EQ(kick.allianceid(), 1234567890123);
    EXPECT_EQ(kick.memberid(), 20004);
    EXPECT_EQ(inScene<CGuildMemberOperation>(), nullptr);
    EXPECT_EQ(memberIds(popup), (std::vector<long long>{10001, 20002, 20003, 20007, 20005, 20006}));
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->peoplecount(), 6);
    EXPECT_EQ(textOf(popup->getPeopleLabel()), "6/30");
    EXPECT_EQ(textOf(page->getPeopleLabel()), "人数: 6/30");

    // An absent id: the rows stay, the count is still the list's size and the page is told.
    guilds()->getOwnAllianceInfor()->set_peoplecount(12);
    popup->kickMember(99999);
    EXPECT_EQ(popup->getMembers().size(), 6u);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->peoplecount(), 6);
    EXPECT_EQ(textOf(page->getPeopleLabel()), "人数: 6/30");

    // 20005's kick is answered without a result: the popup stays, nothing changes.
    op = tapMember(popup, 20005);
    ASSERT_NE(op, nullptr);
    drive("tap CGuildMemberOperation.onClickKick; wait 0.1; tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildMemberOperation::kKickRequest, 2));
    runFor(0.3);
    EXPECT_EQ(inScene<CGuildMemberOperation>(), op);
    EXPECT_EQ(popup->getMembers().size(), 6u);
    // Cancel on the office box sends nothing; OK on the kick box after it sends only the kick.
    drive("tap CGuildMemberOperation.onClickSetSecondary; wait 0.1; tap box:cancel; wait 0.1");
    EXPECT_EQ(framesOf(server, CGuildMemberOperation::kSetManageRequest), 0);
    drive("tap CGuildMemberOperation.onClickClose; wait 0.1");
    EXPECT_EQ(inScene<CGuildMemberOperation>(), nullptr);

    // 20007 made vice-leader: first among the vice-leaders by its negative time.
    op = tapMember(popup, 20007);
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->makesVice());
    drive("tap CGuildMemberOperation.onClickSetSecondary; wait 0.1");
    EXPECT_NE(drive("dump").find(CGuildMemberOperation::kMakeQuestion), std::string::npos);
    drive("tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildMemberOperation::kSetManageRequest, 1));
    runFor(0.3);
    AllianceSetManage manage = lastRequest<AllianceSetManage>(server, CGuildMemberOperation::kSetManageRequest);
    EXPECT_EQ(manage.memberid(), 20007);
    EXPECT_EQ(manage.action(), 1);
    EXPECT_EQ(memberIds(popup), (std::vector<long long>{10001, 20007, 20002, 20003, 20005, 20006}));
    // 20002's office revoked: among the members by time, 20005 (online) before it.
    op = tapMember(popup, 20002);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->makesVice());
    drive("tap CGuildMemberOperation.onClickSetSecondary; wait 0.1");
    EXPECT_NE(drive("dump").find(CGuildMemberOperation::kRevokeQuestion), std::string::npos);
    drive("tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildMemberOperation::kSetManageRequest, 2));
    runFor(0.3);
    manage = lastRequest<AllianceSetManage>(server, CGuildMemberOperation::kSetManageRequest);
    EXPECT_EQ(manage.action(), 2);
    EXPECT_EQ(memberIds(popup), (std::vector<long long>{10001, 20007, 20003, 20005, 20002, 20006}));
    EXPECT_EQ(textOf(popup->rowAt(4)->getJobLabel()), "普通会员");
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->peoplecount(), 6);
}

// The operation buttons by the viewer's office, the member's office and self, as one table; the
// office titles; the detail button moved; the button walk's depth; the details to the profile.
TEST_F(GuildMemberTest, OperationButtonsByOfficeAndDetails)
{
    FakeGameServer server;
    standIn("ArenaViewEquipmentPopUp", CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP,
            CLayerTemplateLoader<RecordingProfile>::loader());
    ASSERT_NE(openMembersRun(server), nullptr);
    struct Case {
        int own;
        int member;
        bool self;
        bool kick;
        bool office;
        const char* title; // null: as loaded
        bool moved;
    };
    std::vector<Case> cases;
    for (int own : {0, 1, 2}) {
        for (int member : {0, 1, 2}) {
            for (bool self : {false, true}) {
                Case c{own, member, self, false, false, nullptr, true};
                if (!self && own == 1) {
                    c = {own, member, self, true, false, nullptr, false};
                } else if (!self && own == 2) {
                    c = {own, member, self, true, true, member == 1 ? "撤销副会长" : "设置副会长", false};
                }
                cases.push_back(c);
            }
        }
    }
    CHostAnchor<CGuildMemberOperationDelegate> none(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + " on " + std::to_string(c.member) + (c.self ? " self" : ""));
        auto* op = dynamic_cast<CGuildMemberOperation*>(pushGuildPopup(CCB_ID_GUILD_MEMBER_OPERATION, nullptr));
        ASSERT_NE(op, nullptr);
        const CCPoint detailAt = op->getDetailButton()->getPosition();
        const CCPoint officeAt = op->getSetSecondaryButton()->getPosition();
        const std::string loadedTitle =
            op->getSetSecondaryButton()->getTitleForState(extension::CONTROL_STATE_NORMAL)->getCString();
        MemberInfo member;
        member.set_memberid(c.self ? 10001 : 20002);
        member.set_role(c.member);
        member.set_level(7);
        member.set_name("<b>%s</b>");
        member.set_sex(1);
        member.set_race(2);
        member.set_viplevel(4);
        op->setMemberInfor(c.own, c.self, &member, none.ref());
        EXPECT_EQ(op->getKickButton()->isVisible(), c.kick);
        EXPECT_EQ(op->getSetSecondaryButton()->isVisible(), c.office);
        EXPECT_EQ(
            std::string(op->getSetSecondaryButton()->getTitleForState(extension::CONTROL_STATE_NORMAL)->getCString()),
            c.title != nullptr ? c.title : loadedTitle);
        const CCPoint now = op->getDetailButton()->getPosition();
        EXPECT_TRUE(now.equals(c.moved ? officeAt : detailAt));
        EXPECT_EQ(textOf(op->getNameLabel()), "<b>%s</b>");
        EXPECT_EQ(textOf(op->getJobLabel()), guildRoleName(c.member, "普通会员"));
        op->removeFromParentAndCleanup(true);
    }
    // An office outside 0 to 2 shows no office text; the portrait of sex 1, race 2 is head_102.
    auto* op = dynamic_cast<CGuildMemberOperation*>(pushGuildPopup(CCB_ID_GUILD_MEMBER_OPERATION, nullptr));
    ASSERT_NE(op, nullptr);
    const CCPoint headAt = op->getHead()->getPosition();
    MemberInfo odd;
    odd.set_memberid(42);
    odd.set_role(5);
    odd.set_sex(1);
    odd.set_race(2);
    odd.set_level(9);
    odd.set_fight(1234);
    odd.set_contribute(56);
    odd.set_viplevel(3);
    op->setMemberInfor(2, false, &odd, none.ref());
    EXPECT_EQ(textOf(op->getJobLabel()), "");
    EXPECT_EQ(textOf(op->getLevelLabel()), "Lv.9");
    EXPECT_EQ(textOf(op->getFightLabel()), "1234");
    EXPECT_EQ(textOf(op->getContributionLabel()), "56");
    EXPECT_EQ(textOf(op->getVipLabel()), "3");
    EXPECT_TRUE(op->getHead()->getPosition().equals(headAt));
    EXPECT_EQ(handlerOf(op), std::make_pair(CGuildMemberOperation::kTouchPriority, true));
    EXPECT_EQ(op->getKickButton()->getTouchPriority(), CGuildMemberOperation::kControlPriority);
    expectReachable({"onClickKick", "onClickSetSecondary", "onClickDetail"});
    // Details: the profile gets a copy of the member id, and this popup closes.
    drive("tap CGuildMemberOperation.onClickDetail; wait 0.2");
    auto* profile = inScene<RecordingProfile>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->playerId(), 42);
    EXPECT_EQ(inScene<CGuildMemberOperation>(), nullptr);

    // The walk: buttons three levels down take the priority, a fourth-level one does not, nor
    // one inside a button.
    CCNode* root = CCNode::create();
    CCNode* level1 = CCNode::create();
    CCNode* level2 = CCNode::create();
    CCNode* level3 = CCNode::create();
    auto* first = extension::CCControlButton::create();
    auto* third = extension::CCControlButton::create();
    auto* fourth = extension::CCControlButton::create();
    auto* insideFirst = extension::CCControlButton::create();
    root->addChild(first);
    first->addChild(insideFirst);
    root->addChild(level1);
    level1->addChild(level2);
    level2->addChild(third);
    level2->addChild(level3);
    level3->addChild(fourth);
    CGuildMemberOperation::adjustChildrenTouchPriority(root, CGuildMemberOperation::kButtonDepth, -231);
    EXPECT_EQ(first->getTouchPriority(), -231);
    EXPECT_EQ(third->getTouchPriority(), -231);
    EXPECT_NE(fourth->getTouchPriority(), -231);
    EXPECT_NE(insideFirst->getTouchPriority(), -231);
}

// The members popup closed under an open operation popup, then the kick answered: no report, no
// crash; the same for an administration popup opened from the members popup.
TEST_F(GuildMemberTest, ClosedUnderAnOpenOperationPopup)
{
    FakeGameServer server;
    ASSERT_NE(openMembersRun(server), nullptr);
    CGuildMangerMember* popup = openMembers(server);
    ASSERT_NE(popup, nullptr);
    CGuildMemberOperation* op = tapMember(popup, 20004);
    ASSERT_NE(op, nullptr);
    // The operation popup above takes the touches: the administration by the button's own call.
    popup->_onClickManage(nullptr, 0);
    runFor(0.1);
    CGuildManger* admin = inScene<CGuildManger>();
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->host(), static_cast<CGuildMangerDelegate*>(popup));
    popup->removeFromParentAndCleanup(true);
    runFor(0.1);
    EXPECT_EQ(admin->host(), nullptr);
    deliver(server, CGuildMemberOperation::kKickReply, "result: 1");
    // No delegate: the popup stays, as with an answer without a result.
    EXPECT_EQ(inScene<CGuildMemberOperation>(), op);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->peoplecount(), 12);
    guilds()->getOwnAllianceInfor()->set_notice("改过");
    drive("tap CGuildManger.onClickClose; wait 0.1");
    EXPECT_EQ(inScene<CGuildManger>(), nullptr);
    EXPECT_EQ(textOf(guildPage()->getNoticeLabel()), "每晚八点城战");
}

// ---- administration ----

// The administration from the guild page and from the members popup: the record's limit and
// notice, the touch layering, the inputs' accepted values written into the record, and the host
// told only on "onClickClose"; the page then shows the new notice.
TEST_F(GuildAdminTest, SettingsWrittenAndTheHostToldOnClose)
{
    FakeGameServer server;
    CGuildPage* page = openMembersRun(server);
    ASSERT_NE(page, nullptr);
    drive("tap CGuildPage.onClickManager; wait 0.2");
    CGuildManger* admin = inScene<CGuildManger>();
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->host(), static_cast<CGuildMangerDelegate*>(page));
    EXPECT_EQ(textOf(admin->getFightLabel()), "战力大于15000才可以加入");
    EXPECT_EQ(textOf(admin->getNoticeLabel()), "每晚八点城战");
    EXPECT_EQ(handlerOf(admin), std::make_pair(CGuildManger::kTouchPriority, true));
    EXPECT_EQ(buttonPriorities(admin), std::vector<int>(4, CGuildManger::kControlPriority));
    expectReachable({"onClickSetting", "onClickEdit", "onClickClose"});
    // An outside touch does not close it.
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(inScene<CGuildManger>(), admin);

    drive("tap CGuildManger.onClickSetting; wait 0.2");
    typeAndOk<CGuildSetFight>("CGuildSetFight", "20000");
    ASSERT_TRUE(waitFrames(server, CGuildSetFight::kRequest, 1));
    runFor(0.3);
    EXPECT_EQ(inScene<CGuildSetFight>(), nullptr);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->joinfight(), 20000);
    EXPECT_EQ(textOf(admin->getFightLabel()), "战力大于20000才可以加入");

    drive("tap CGuildManger.onClickEdit; wait 0.2; type 新公告");
    CGuildSetNotice* notice = inScene<CGuildSetNotice>();
    ASSERT_NE(notice, nullptr);
    drive("tap CGuildSetNotice.onClickOK; wait 0.3");
    ASSERT_TRUE(waitFrames(server, CGuildSetNotice::kRequest, 1));
    runFor(0.3);
    EXPECT_EQ(lastRequest<AllianceNotice>(server, CGuildSetNotice::kRequest).notice(), "新公告");
    EXPECT_EQ(inScene<CGuildSetNotice>(), nullptr);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->notice(), "新公告");
    EXPECT_EQ(textOf(admin->getNoticeLabel()), "新公告");
    // The page learns of it only on close.
    EXPECT_EQ(textOf(page->getNoticeLabel()), "每晚八点城战");
    drive("tap CGuildManger.onClickClose; wait 0.1");
    EXPECT_EQ(inScene<CGuildManger>(), nullptr);
    EXPECT_EQ(textOf(page->getNoticeLabel()), "新公告");

    // Through the members popup: its close passes the news on to the page.
    ASSERT_NE(openMembers(server), nullptr);
    drive("tap CGuildMangerMember.onClickManage; wait 0.2");
    admin = inScene<CGuildManger>();
    ASSERT_NE(admin, nullptr);
    guilds()->getOwnAllianceInfor()->set_notice("");
    drive("tap CGuildManger.onClickClose; wait 0.1");
    EXPECT_EQ(textOf(page->getNoticeLabel()), CGuildPage::kEmptyNotice);
}

// The administration popup closed while an input is open, then the input answered: no report,
// no crash; the input closes on its answer.
TEST_F(GuildAdminTest, ClosedUnderAnOpenInput)
{
    FakeGameServer server;
    ASSERT_NE(openMembersRun(server), nullptr);
    for (const char* which : {"onClickSetting", "onClickEdit"}) {
        SCOPED_TRACE(which);
        drive(std::string("tap CGuildPage.onClickManager; wait 0.2; tap CGuildManger.") + which + "; wait 0.2");
        CGuildSettingInput* input = inScene<CGuildSetFight>();
        if (input == nullptr) {
            input = inScene<CGuildSetNotice>();
        }
        ASSERT_NE(input, nullptr);
        typeInto(input->getEditBox(), input->getLabel(), "777");
        // The administration's buttons come before the input's own handler.
        drive("tap CGuildManger.onClickClose; wait 0.1");
        EXPECT_EQ(inScene<CGuildManger>(), nullptr);
        deliver(server, std::string(which) == "onClickSetting" ? CGuildSetFight::kReply : CGuildSetNotice::kReply,
                "result: 0");
        EXPECT_EQ(inScene<CGuildSetFight>(), nullptr);
        EXPECT_EQ(inScene<CGuildSetNotice>(), nullptr);
        EXPECT_EQ(guilds()->getOwnAllianceInfor()->joinfight(), 15000);
        EXPECT_EQ(guilds()->getOwnAllianceInfor()->notice(), "每晚八点城战");
    }
}

// ---- the two inputs ----

// Typed fight limits as a table: the label, the toast or the value sent; an answer without a
// result closes without a report; the touch layering.
TEST_F(GuildSetTest, FightValuesAsTable)
{
    FakeGameServer server;
    ASSERT_NE(openMembersRun(server), nullptr);
    drive("tap CGuildPage.onClickManager; wait 0.2");
    CGuildManger* admin = inScene<CGuildManger>();
    ASSERT_NE(admin, nullptr);
    drive("tap CGuildManger.onClickSetting; wait 0.2");
    CGuildSetFight* input = inScene<CGuildSetFight>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(handlerOf(input), std::make_pair(CGuildSettingInput::kTouchPriority, true));
    EXPECT_EQ(input->getEditBox()->getTouchPriority(), CGuildSettingInput::kControlPriority);
    EXPECT_EQ(input->getLabel()->getZOrder(), 1);
    EXPECT_EQ(textOf(input->getLabel()), CGuildSetFight::kHint);
    expectReachable({"btnCancel", "btnOK", "btnClose"});
    // OK before any input.
    dropToast();
    drive("tap CGuildSetFight.onClickOK; wait 0.2");
    EXPECT_EQ(toastText(), "请输入战力值");
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(inScene<CGuildSetFight>(), input);
    drive("tap CGuildSetFight.onClickCancel; wait 0.1");
    EXPECT_EQ(inScene<CGuildSetFight>(), nullptr);
    const struct {
        const char* typed;
        const char* label;
        int sent; // 0: refused
    } cases[] = {
        {"", CGuildSetFight::kHint, 0},
        {"0", CGuildSetFight::kHint, 0},
        {"abc", CGuildSetFight::kHint, 0},
        {"007", "007", 7},
        {"12ab", "12ab", 12},
        {"-5", "-5", -5},
        {"123456789012", CGuildSetFight::kHint, 0},
        {"2147483647", "2147483647", 2147483647},
        {"15000", "15000", 15000},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        drive("tap CGuildManger.onClickSetting; wait 0.2");
        input = inScene<CGuildSetFight>();
        ASSERT_NE(input, nullptr);
        typeInto(input->getEditBox(), input->getLabel(), c.typed);
        EXPECT_EQ(textOf(input->getLabel()), c.label);
        EXPECT_EQ(input->getFight(), c.sent);
        dropToast();
        drive("tap CGuildSetFight.onClickOK; wait 0.3");
        if (c.sent == 0) {
            EXPECT_EQ(toastText(), "请输入战力值");
            EXPECT_EQ(framesOf(server, CGuildSetFight::kRequest), sent);
            drive("tap CGuildSetFight.onClickCancel; wait 0.1");
            continue;
        }
        ASSERT_TRUE(waitFrames(server, CGuildSetFight::kRequest, ++sent));
        runFor(0.3);
        const AllianceSetFight request = lastRequest<AllianceSetFight>(server, CGuildSetFight::kRequest);
        EXPECT_EQ(request.allianceid(), 1234567890123);
        EXPECT_EQ(request.fight(), c.sent);
        EXPECT_EQ(inScene<CGuildSetFight>(), nullptr);
        EXPECT_EQ(guilds()->getOwnAllianceInfor()->joinfight(), c.sent);
    }
    EXPECT_EQ(textOf(admin->getFightLabel()), "战力大于15000才可以加入");
    // 404 is answered without a result: closed, nothing reported.
    drive("tap CGuildManger.onClickSetting; wait 0.2");
    typeAndOk<CGuildSetFight>("CGuildSetFight", "404");
    ASSERT_TRUE(waitFrames(server, CGuildSetFight::kRequest, ++sent));
    runFor(0.3);
    EXPECT_EQ(inScene<CGuildSetFight>(), nullptr);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->joinfight(), 15000);
    EXPECT_EQ(textOf(admin->getFightLabel()), "战力大于15000才可以加入");
}

// Notices by length in Chinese and Latin, the empty one, the text back on editing, a hostile
// notice as its characters, and an answer without a result.
TEST_F(GuildSetTest, NoticeLengthsResumeAndResults)
{
    FakeGameServer server;
    CGuildPage* page = openMembersRun(server);
    ASSERT_NE(page, nullptr);
    drive("tap CGuildPage.onClickManager; wait 0.2");
    CGuildManger* admin = inScene<CGuildManger>();
    ASSERT_NE(admin, nullptr);
    std::string chinese45;
    for (int i = 0; i < 45; ++i) {
        chinese45 += "龙";
    }
    const struct {
        std::string typed;
        const char* toast; // null: sent
    } cases[] = {
        {"", "请输入公告"},
        {chinese45 + "龙", "公告不能超过45个字"},
        {std::string(46, 'a'), "公告不能超过45个字"},
        {std::string(45, 'a'), nullptr},
        {chinese45, nullptr},
        {"<font color=#ff0000>x", nullptr},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        drive("tap CGuildManger.onClickEdit; wait 0.2");
        CGuildSetNotice* input = inScene<CGuildSetNotice>();
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(handlerOf(input), std::make_pair(CGuildSettingInput::kTouchPriority, true));
        typeInto(input->getEditBox(), input->getLabel(), c.typed);
        EXPECT_EQ(textOf(input->getLabel()), c.typed.empty() ? CGuildSetNotice::kHint : c.typed);
        // Editing again starts from the returned text.
        ASSERT_TRUE(CCEditBoxScriptedInput::begin(input->getEditBox()));
        EXPECT_EQ(std::string(input->getEditBox()->getText()), c.typed);
        CCEditBoxScriptedInput::pressReturn(input->getEditBox());
        dropToast();
        drive("tap CGuildSetNotice.onClickOK; wait 0.3");
        if (c.toast != nullptr) {
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(framesOf(server, CGuildSetNotice::kRequest), sent);
            drive("tap CGuildSetNotice.onClickCancel; wait 0.1");
            continue;
        }
        ASSERT_TRUE(waitFrames(server, CGuildSetNotice::kRequest, ++sent));
        runFor(0.3);
        EXPECT_EQ(lastRequest<AllianceNotice>(server, CGuildSetNotice::kRequest).notice(), c.typed);
        EXPECT_EQ(inScene<CGuildSetNotice>(), nullptr);
        EXPECT_EQ(textOf(admin->getNoticeLabel()), c.typed);
    }
    // Answered without a result: closed, the notice as it was.
    drive("tap CGuildManger.onClickEdit; wait 0.2");
    typeAndOk<CGuildSetNotice>("CGuildSetNotice", "noresult");
    ASSERT_TRUE(waitFrames(server, CGuildSetNotice::kRequest, ++sent));
    runFor(0.3);
    EXPECT_EQ(inScene<CGuildSetNotice>(), nullptr);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->notice(), "<font color=#ff0000>x");
    drive("tap CGuildManger.onClickClose; wait 0.1");
    EXPECT_EQ(textOf(page->getNoticeLabel()), "<font color=#ff0000>x");
}

// ---- the shop ----

// The grid of the record's items, the contribution check at the price and one below, an answer
// without a result, and one with: the store lowered, event 19 once, the label and the line.
TEST_F(GuildShopTest, GridContributionAndExchanges)
{
    FakeGameServer server;
    ASSERT_NE(openMembersRun(server), nullptr);
    drive("tap CGuildPage.onClickExchange; wait 0.3");
    CGuildShopPopUp* shop = inScene<CGuildShopPopUp>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(handlerOf(shop), std::make_pair(CGuildShopPopUp::kTouchPriority, true));
    EXPECT_EQ(textOf(shop->getContributionLabel()), "你的贡献值为100");
    // Eight items: rows of 3, 3 and 2.
    EXPECT_EQ(shop->numberOfCellsYInGridView(shop->getGrid()), 3u);
    EXPECT_EQ(shop->tableCellAtIndex(shop->getGrid(), 2, 2), nullptr);
    const CCSize cellSize = shop->tableCellSizeForIndex(shop->getGrid(), 0, 0);
    EXPECT_FLOAT_EQ(cellSize.width, 555.0f / 3);
    EXPECT_FLOAT_EQ(cellSize.height, 220.0f);
    CGuildShopContent* first = shop->cellAt(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf(first->getNumberLabel()), "x2");
    EXPECT_EQ(textOf(first->getNameLabel()), "普通碎片");
    EXPECT_EQ(textOf(first->getContributionLabel()), "100贡献值");
    EXPECT_EQ(first->getHead()->getContentSize().width, 80.0f);
    EXPECT_EQ(first->getBuyButton()->getTouchPriority(), CGuildShopPopUp::kControlPriority);
    const std::string shot = drive("shot guild_shop.png");
    EXPECT_NE(shot.find("guild_shop.png"), std::string::npos) << shot;

    testsupport::RecordingObserver observer("contribution");
    observer.listen(NOTIFY_CONTRIBUTION_CHANGED);
    // 101 against 100: refused.
    CGuildShopContent* dear = shop->cellAt(2, 1);
    ASSERT_NE(dear, nullptr);
    EXPECT_EQ(dear->getItem().conversion(), 101);
    dropToast();
    tapAt(centreOf(dear->getBuyButton()));
    runFor(0.2);
    EXPECT_EQ(toastText(), "你的贡献值不足");
    EXPECT_EQ(framesOf(server, CGuildShopPopUp::kRequest), 0);
    // Entry 4 is answered without a result: nothing changes.
    CGuildShopContent* gratis = shop->cellAt(0, 1);
    ASSERT_NE(gratis, nullptr);
    tapAt(centreOf(gratis->getBuyButton()));
    ASSERT_TRUE(waitFrames(server, CGuildShopPopUp::kRequest, 1));
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    EXPECT_EQ(lastRequest<AllianceConversion>(server, CGuildShopPopUp::kRequest).allianceitemsid(), 4);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->contribute(), 100);
    EXPECT_TRUE(observer.received().empty());
    EXPECT_TRUE(floatingLines().empty());
    // The price exactly: sent, then lowered to 0.
    tapAt(centreOf(shop->cellAt(0, 0)->getBuyButton()));
    ASSERT_TRUE(waitFrames(server, CGuildShopPopUp::kRequest, 2));
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    const AllianceConversion request = lastRequest<AllianceConversion>(server, CGuildShopPopUp::kRequest);
    EXPECT_EQ(request.allianceid(), 1234567890123);
    EXPECT_EQ(request.allianceitemsid(), 1);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->contribute(), 0);
    EXPECT_EQ(observer.received().size(), 1u);
    EXPECT_EQ(textOf(shop->getContributionLabel()), "你的贡献值为0");
    EXPECT_EQ(floatingLines(), std::vector<std::string>{"成功兑换 普通碎片*2"});
    // Entry 7 (30) charged by the consumption push too: both lower the stored contribution, as
    // the server's two messages say, until the next guild record replaces it.
    guilds()->getOwnAllianceInfor()->set_contribute(100);
    shop->getGrid()->setContentOffset(CCPoint(0, 0), false);
    runFor(0.1);
    ASSERT_NE(shop->cellAt(0, 2), nullptr);
    tapAt(centreOf(shop->cellAt(0, 2)->getBuyButton()));
    ASSERT_TRUE(waitFrames(server, CGuildShopPopUp::kRequest, 3));
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    EXPECT_EQ(lastRequest<AllianceConversion>(server, CGuildShopPopUp::kRequest).allianceitemsid(), 7);
    EXPECT_EQ(guilds()->getOwnAllianceInfor()->contribute(), 40);
    EXPECT_EQ(observer.received().size(), 3u);
    EXPECT_EQ(textOf(shop->getContributionLabel()), "你的贡献值为40");
    // Closing leaves the page.
    drive("tap CGuildShopPopUp.onClickClose; wait 0.1");
    EXPECT_EQ(inScene<CGuildShopPopUp>(), nullptr);
}

// ---- rankings ----

// The guild ranking: requested at every opening, rows in the server's order with the rank from
// 1, a full 64-bit id and hostile names as their characters; a later opening shows the last
// ranking until the new one arrives.
TEST_F(GuildRankingTest, RowsInServerOrder)
{
    FakeGameServer server;
    ASSERT_NE(openMembersRun(server), nullptr);
    drive("tap CGuildPage.onClickRanking; wait 0.1");
    CGuildRankingPopUp* popup = inScene<CGuildRankingPopUp>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(waitFrames(server, CGuildRankingPopUp::kRequest, 1));
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    EXPECT_EQ(lastRequest<AllianceRankingList>(server, CGuildRankingPopUp::kRequest).version(), 1);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CGuildRankingPopUp::kTouchPriority, true));
    ASSERT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 3u);
    const struct {
        const char* rank;
        const char* id;
        const char* level;
        const char* name;
        const char* chairman;
    } rows[] = {
        {"1", "9223372036854775807", "9", "天下第一", "<font color=#ff0000>x"},
        {"2", "1234567890123", "3", "龙骑士", "龙骑士团长"},
        {"3", "-5", "1", "%s%n", "小白"},
    };
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CGuildRankingContent* row = popup->rowAt(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(textOf(row->getRankingLabel()), rows[i].rank);
        EXPECT_EQ(textOf(row->getIdLabel()), rows[i].id);
        EXPECT_EQ(textOf(row->getLevelLabel()), rows[i].level);
        EXPECT_EQ(textOf(row->getNameLabel()), rows[i].name);
        EXPECT_EQ(textOf(row->getChairmanNameLabel()), rows[i].chairman);
        expectColumnsApart({row->getRankingLabel(), row->getIdLabel(), row->getLevelLabel(), row->getNameLabel(),
                            row->getChairmanNameLabel()},
                           553);
    }
    expectReachable({"onClickClose"});
    drive("tap CGuildRankingPopUp.onClickClose; wait 0.1");
    EXPECT_EQ(inScene<CGuildRankingPopUp>(), nullptr);
    // Reopened with the server silent: the last ranking shows.
    server.clearScript();
    std::string error;
    ASSERT_TRUE(fakenet::applyScript("on 120009 ignore\n", server, error)) << error;
    drive("tap CGuildPage.onClickRanking; wait 0.1");
    popup = inScene<CGuildRankingPopUp>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(waitFrames(server, CGuildRankingPopUp::kRequest, 2));
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 3u);
    // An empty answer empties it.
    deliver(server, CGuildRankingPopUp::kReply, "");
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 0u);
}

// The boss ranking: the own place found at index 2 shows 3 (the first of two entries with the
// player's id), rows' texts; two silent refreshes in 600 s without the overlay; exit stops them.
TEST_F(GuildBossRankingTest, OwnPlaceAndSilentRefreshes)
{
    FakeGameServer server;
    ASSERT_NE(openMembersRun(server), nullptr);
    const std::string opened = drive("tap CGuildPage.onClickContribution; wait 0.1");
    EXPECT_NE(opened.find("send cmd=120045 overlay=1 resend=1 text {allianceId: 1234567890123}"), std::string::npos)
        << opened;
    CGuildBossBattleRanking* popup = inScene<CGuildBossBattleRanking>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(waitFrames(server, CGuildBossBattleRanking::kRequest, 1));
    ASSERT_TRUE(overlayGone());
    runFor(0.2);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CGuildBossBattleRanking::kTouchPriority, true));
    EXPECT_EQ(textOf(popup->getRankingLabel()), "3");
    EXPECT_EQ(textOf(popup->getHurtLabel()), "30000");
    ASSERT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 5u);
    CGuildBossBattleRankingContent* row = popup->rowAt(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(textOf(row->getLevelLabel()), "Lv32");
    EXPECT_EQ(textOf(row->getNameLabel()), "王五");
    EXPECT_EQ(textOf(row->getHurtLabel()), "90000");
    EXPECT_EQ(textOf(row->getPercentLabel()), "45%");
    EXPECT_TRUE(popup->isRefreshing());
    expectReachable({"onClickClose"});
    // Ten minutes: two refreshes, both without the overlay.
    bool overlaySeen = false;
    runUntil(
        [&] {
            overlaySeen = overlaySeen || sceneChild(SCENSE_NODE_TAG_LOADING) != nullptr;
            return false;
        },
        601.0, 1.0);
    // The last refresh may still be on its way to the server.
    EXPECT_TRUE(waitFrames(server, CGuildBossBattleRanking::kRequest, 3));
    EXPECT_EQ(framesOf(server, CGuildBossBattleRanking::kRequest), 3);
    EXPECT_FALSE(overlaySeen);
    // Closed: no more.
    drive("tap CGuildBossBattleRanking.onClickClose; wait 0.1");
    EXPECT_EQ(inScene<CGuildBossBattleRanking>(), nullptr);
    runFor(301.0, 1.0);
    EXPECT_EQ(framesOf(server, CGuildBossBattleRanking::kRequest), 3);
}

// An empty ranking leaves the own place and damage as laid out.
TEST_F(GuildBossRankingTest, EmptyRankingKeepsTheLayoutTexts)
{
    FakeGameServer server;
    ASSERT_NE(openMembersRun(server, "on 120045 nth 1 reply 120046 -\n"), nullptr);
    drive("tap CGuildPage.onClickContribution; wait 0.1");
    CGuildBossBattleRanking* popup = inScene<CGuildBossBattleRanking>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(overlayGone());
    runFor(0.3);
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 0u);
    EXPECT_EQ(textOf(popup->getRankingLabel()), "-");
    EXPECT_EQ(textOf(popup->getHurtLabel()), "0");
}

// ---- the recommendation list's popups ----

// The list gone while its search or creation popup is open, then the popup answered: no report,
// no crash, the popup closes as on any answer.
TEST_F(GuildSearchTest, ListClosedThenAnsweredReportsToNoOne)
{
    FakeGameServer server;
    enterWith(server, fixtureScript("guild_none"));
    openGuild(server);
    CGuildRecommendPopup* list = recommendList();
    ASSERT_NE(list, nullptr);
    drive("tap CGuildRecommendPopup.onClickSearch; wait 0.3");
    // The search popup above takes the touches: creation by the button's own call.
    list->_onClickEstablish(nullptr, 0);
    runFor(0.1);
    ASSERT_NE(inScene<CGuildSearchPopup>(), nullptr);
    ASSERT_NE(inScene<CGuildEstablish>(), nullptr);
    list->removeFromParentAndCleanup(true);
    runFor(0.1);
    ASSERT_EQ(recommendList(), nullptr);
    const char* guild = "allianceInfo { allianceId: 77 level: 9 name: \"玄武\" peopleCount: 5 maxCount: 40 role: 2 }";
    deliver(server, CGuildSearchPopup::kReply, guild);
    deliver(server, CGuildEstablish::kReply, guild);
    EXPECT_EQ(inScene<CGuildSearchPopup>(), nullptr);
    EXPECT_EQ(inScene<CGuildEstablish>(), nullptr);
    EXPECT_EQ(guildPage(), nullptr);
    EXPECT_FALSE(guilds()->hasOwnAllianceInfor());
}

// Scrolling a long member list down and back again and again keeps the live textures level:
// the rows of cells that left the view go with them, and a rebuilt row loads nothing twice.
TEST_F(GuildMemberTest, ScrollingBackAndForthKeepsTexturesLevel)
{
    FakeGameServer server;
    ASSERT_NE(openMembersRun(server), nullptr);
    CGuildMangerMember* popup = openMembers(server);
    ASSERT_NE(popup, nullptr);
    AllianceExamineMemberRet reply;
    for (int i = 0; i < 100; ++i) {
        MemberInfo* m = reply.add_memberinfos();
        m->set_level(10 + i % 50);
        m->set_name("会员" + std::to_string(i));
        m->set_fight(1000 * i);
        m->set_contribute(i);
        m->set_role(i == 0 ? 2 : (i < 3 ? 1 : 0));
        m->set_memberid(20000 + i);
        m->set_race(1);
        m->set_sex(1);
        m->set_viplevel(i % 10);
        m->set_leavetime(static_cast<long long>(i) * 3700);
    }
    popup->doWithNetworkData(CGuildMangerMember::kListReply, reply.SerializeAsString());
    extension::CCTableView* table = popup->getTable();
    ASSERT_NE(table, nullptr);
    const float top = table->minContainerOffset().y;
    const float bottom = table->maxContainerOffset().y;
    ASSERT_LT(top, bottom - 1000);
    auto round = [&] {
        for (float y = top; y <= bottom; y += 50) {
            table->setContentOffset(CCPoint(0, y), false);
            runFor(1.0f / 60);
        }
        for (float y = bottom; y >= top; y -= 50) {
            table->setContentOffset(CCPoint(0, y), false);
            runFor(1.0f / 60);
        }
        table->setContentOffset(CCPoint(0, top), false);
        runFor(0.1);
    };
    round();
    const unsigned after1 = ccLiveObjectCount(kCCLiveTexture);
    const unsigned labels1 = ccLiveObjectCount(kCCLiveLabel);
    round();
    round();
    EXPECT_EQ(ccLiveObjectCount(kCCLiveTexture), after1);
    EXPECT_EQ(ccLiveObjectCount(kCCLiveLabel), labels1);
}
