// Gifts and exchanges through the running application logged in to the in-process fake game
// server: the gift popup opened by the main frame's gift button, its rows claimed by real touches,
// the gift badge; the CD-key popup typed into through its edit box; the honor exchange with its
// rows, the honor check and the server's answers. Replies are written in the fake server's text
// form; the tables a case needs are written beside the packaged ones.
#include "GameSession.h"

#include "DriverLines.h"

#include "Equipment/CEquipmentShow.h"
#include "Gifts/CCDKeyPopUp.h"
#include "Gifts/CGiftContent.h"
#include "Gifts/CGiftPopUp.h"
#include "Gifts/CHonorExchangeContent.h"
#include "Gifts/CHonorExchangePopup.h"
#include "Main/CMainFrame.h"
#include "Popups/Help.h"
#include "SceneManager.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"
#include "Common/NotificaitonCenter.h"
#include "Common/ResTask.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "EquipListUtil.h"
#include "pb/MessageText.h"

#include "Arena.pb.h"
#include "CdkReward.pb.h"
#include "Task.pb.h"

#include "FakeScript.h"
#include "NotifyRecorder.h"
#include "Pixels.h"

#include "platform/CCFileUtils.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "RichControls/CCHTMLLabel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCTableView;
using fakenet::FakeGameServer;

// Empties the process-wide task list between cases.
struct GiftPopUpTestAccess {
    static void reset() { CGiftPopUp::m_vecTaskInfor.clear(); }
};

namespace {

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

CBubbleCenter* badges()
{
    return CBubbleCenter::getInstance();
}

const ccColor3B kGreen = {0, 255, 0};
const ccColor3B kWhite = {255, 255, 255};
const ccColor3B kRed = {255, 0, 0};
const ccColor3B kCyan = {0, 255, 255};

bool sameColour(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string colourText(const ccColor3B& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The body of reply COMMAND written in text form.
std::string giftsBody(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

// "taskInfos { ... }" for (id, status) pairs in reply order.
std::string taskList(const std::vector<std::pair<int, int>>& tasks)
{
    std::string text;
    for (const auto& t : tasks) {
        text += "taskInfos { taskId: " + std::to_string(t.first) + " status: " + std::to_string(t.second) + " } ";
    }
    return text;
}

// The gift tasks of these tests: every task type, one to three rewards of kinds 1, 3, 4 and
// unknown ones, a boss map without its boss (1004), a map nobody has (1099) and an unknown type.
const char* const kTaskTable = "id\ttype\tlimit\trewardInfo\r\n"
                               "1\t1001\t2\t10001_1001_100\r\n"
                               "2\t1002\t7\t10001_1001_100|10001_1002_200\r\n"
                               "3\t1003\t3\t10001_1004_300|10001_1009_2|30000_9002_5\r\n"
                               "4\t1004\t1003\t30000_9001_1|40000_42_1|40000_11_1\r\n"
                               "5\t1005\t60\t30000_7001_2|10001_1005_9|50000_1_1\r\n"
                               "6\t1004\t1004\t40000_999_1|30000_8888_3\r\n"
                               "7\t1004\t1099\t10001_1001_1\r\n"
                               "8\t9999\t1\t10001_1002_5\r\n";

// Rows added to the packaged map and equipment tables: a map whose boss no monster names, and a
// suit of eighteen pieces of one level and one part (a stable order needs more than 16 equal keys).
const char* const kExtraMaps =
    "1004\t99\t0\t3|4\t3_50|4_50\t30000_9003_1\t30000_5001_1\t20\t5\t150\t300\t无主之地\tLv16-20\r\n";

std::string extraSuitRows()
{
    std::string rows;
    for (int id = 101; id <= 118; ++id) {
        rows += std::to_string(id) + "\t4\t同级护腕" + std::to_string(id) +
                "\teq_30.png\t1\t1\t55\t2\t100\t10\t5\t2\t300\t1_50\t1_40\t2_10\t\t50\t9\t" + std::to_string(id) +
                "\t1\t2\t3\t4\t5\t6\t7\t8\t0\r\n";
    }
    return rows;
}

std::string giftsReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a burst of floating texts showed.
struct Line {
    std::string text;
    ccColor3B colour;
};

std::vector<Line> giftLinesShown()
{
    std::vector<Line> lines;
    auto* stack =
        dynamic_cast<CTextOverLapped*>(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
    if (stack != nullptr) {
        for (const TEXT_OL_INFOR& line : stack->lines()) {
            lines.push_back({line.text, line.colour});
        }
    }
    return lines;
}

void expectLines(const std::vector<Line>& got, const std::vector<Line>& wanted)
{
    ASSERT_EQ(got.size(), wanted.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].text, wanted[i].text);
        EXPECT_TRUE(sameColour(got[i].colour, wanted[i].colour)) << colourText(got[i].colour);
    }
}

void dropStack()
{
    if (CCNode* stack = CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED)) {
        stack->removeFromParentAndCleanup(true);
    }
}

// Logged in on the home page with the gift tables; the badge off and the task list empty.
class GiftSession : public clienttest::GameSessionTest {
protected:
    void prepareTree() override
    {
        GameSessionTest::prepareTree();
        // The packaged tables, but for the task table and the map and equipment rows added here.
        const std::string packaged = std::string(CLIENT_PACKAGED_DIR) + "/configuration/";
        const std::string folder = roots.res() + "configuration";
        std::error_code ec;
        std::filesystem::remove(folder, ec);
        std::filesystem::create_directory(folder, ec);
        ASSERT_FALSE(ec) << ec.message();
        for (const auto& entry : std::filesystem::directory_iterator(packaged)) {
            const std::string name = entry.path().filename().string();
            std::string text = giftsReadFile(entry.path().string());
            if (name == "TaskConfig.txt") {
                text = kTaskTable;
            } else if (name == "MapConfig.txt") {
                text += kExtraMaps;
            } else if (name == "EquipConfig.txt") {
                text += extraSuitRows();
            }
            roots.write(folder + "/" + name, text);
        }
        GiftPopUpTestAccess::reset();
    }
    // The registry loads once a process: the three tables written here are read again, and
    // the packaged ones again at the end, for the tests after these.
    void afterLaunch() override
    {
        GameSessionTest::afterLaunch();
        reloadTables();
    }
    void stopClient() override
    {
        const std::string packaged = std::string(CLIENT_PACKAGED_DIR) + "/configuration/";
        for (const char* name : kChangedTables) {
            roots.write(roots.res() + "configuration/" + name, giftsReadFile(packaged + name));
        }
        reloadTables();
        GameSessionTest::stopClient();
        GiftPopUpTestAccess::reset();
        badges()->clearGiftID();
    }
    static void reloadTables()
    {
        engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        CResourceControl* tables = CResourceControl::getInstance();
        EXPECT_TRUE(tables->getResTask()->initRes());
        EXPECT_TRUE(tables->getResMap()->initRes());
        EXPECT_TRUE(tables->getResEquipment()->initRes());
    }
    static constexpr const char* kChangedTables[] = {"TaskConfig.txt", "MapConfig.txt", "EquipConfig.txt"};

    // Enters the game with the script lines added to the fake server.
    void enterWith(FakeGameServer& server, const std::string& script)
    {
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
        enterGame(server);
    }

    // The gift popup as the main frame's gift button (tag 3) opens it, its list answered.
    CGiftPopUp* openGifts(FakeGameServer& server)
    {
        const int before = framesOf(server, CGiftPopUp::kListRequest);
        drive("tap CMainFrame.buttonGroupRow#3");
        EXPECT_TRUE(
            runUntil([&] { return framesOf(server, CGiftPopUp::kListRequest) > before; }, testsupport::kWaitSeconds));
        EXPECT_TRUE(overlayGone());
        frame();
        return inScene<CGiftPopUp>();
    }
    // Delivers a reply to the open pages as the server would send it unasked.
    void deliver(FakeGameServer& server, int command, const std::string& text, const std::function<bool()>& done)
    {
        server.pushBody(command, giftsBody(command, text));
        EXPECT_TRUE(runUntil(done, testsupport::kWaitSeconds)) << command << " " << text;
    }
    static std::vector<int> listedIds()
    {
        std::vector<int> ids;
        for (const TaskInfo& t : CGiftPopUp::taskList()) {
            ids.push_back(t.taskid());
        }
        return ids;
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
    // The driver's "reach" lines of the top page: each control a player should tap answers ok.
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
};

class GiftPopUpTest : public GiftSession {};
class CDKeyPopUpTest : public GiftSession {};
class HonorExchangeTest : public GiftSession {};

const char* const kFourTasks = "on 110001 reply 110002 text 'taskInfos { taskId: 1 status: 0 } taskInfos { taskId: "
                               "2 status: 1 } taskInfos { taskId: 3 status: 0 } taskInfos { taskId: 4 status: 1 }'\n";

} // namespace

// ---- the gift popup ----

// One table for the list and the badge: each reply's statuses in reply order give the row order
// (finished first, ties in reply order), the badge centre's gift ids, the badge and event 23.
TEST_F(GiftPopUpTest, ListOrderBadgeIdsAndEventAsOneTable)
{
    FakeGameServer server;
    enterWith(server, kFourTasks);
    CGiftPopUp* popup = openGifts(server);
    ASSERT_NE(popup, nullptr);

    std::vector<std::pair<int, int>> many;
    std::vector<int> manyOrder;
    for (int id = 1; id <= 20; ++id) {
        many.push_back({id, id % 7 == 0 ? 1 : 0});
    }
    for (const auto& t : many) {
        if (t.second == 1) {
            manyOrder.push_back(t.first);
        }
    }
    for (const auto& t : many) {
        if (t.second == 0) {
            manyOrder.push_back(t.first);
        }
    }

    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> tasks;
        bool badgeBefore;
        std::vector<int> idsBefore;
        std::vector<int> order;
        std::vector<int> idsAfter;
        bool badgeAfter;
    };
    const std::vector<Case> cases = {
        {"finished ones lead, the badge stays off",
         {{1, 0}, {2, 1}, {3, 2}, {4, 1}},
         false,
         {},
         {3, 2, 4, 1},
         {2, 4},
         false},
        {"a lit badge stays lit", {{1, 0}, {2, 1}, {3, 2}, {4, 1}}, true, {}, {3, 2, 4, 1}, {2, 4}, true},
        {"an id already there is not added twice", {{4, 1}, {2, 1}}, true, {2}, {4, 2}, {2, 4}, true},
        {"nothing finished clears a lit badge", {{1, 0}, {2, 2}}, true, {9}, {2, 1}, {}, false},
        {"nothing finished leaves the ids of an unlit badge", {{1, 0}, {2, 0}}, false, {9}, {1, 2}, {9}, false},
        {"an empty list clears a lit badge", {}, true, {5}, {}, {}, false},
        {"twenty tasks keep their order within a status", many, false, {}, manyOrder, {7, 14}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        badges()->clearGiftID();
        for (int id : c.idsBefore) {
            badges()->addGiftID(id);
        }
        badges()->setGiftBubbleVisible(c.badgeBefore);
        testsupport::RecordingObserver events("gifts");
        events.listen(NOTIFY_GIFT_BUBBLE);
        deliver(server, CGiftPopUp::kListReply, taskList(c.tasks), [&] { return !events.received().empty(); });
        frame();
        EXPECT_EQ(listedIds(), c.order);
        EXPECT_EQ(events.received().size(), 1u);
        EXPECT_EQ(badges()->isGiftBubbleVisible(), c.badgeAfter);
        EXPECT_EQ(badges()->getGiftIDs(), c.idsAfter);
        EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTable()), c.order.size());
        // The main frame shows what the badge centre says.
        CCNode* dot = homePage()->getMember("gift_bubble");
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->isVisible(), c.badgeAfter);
    }
}

// The rows on screen show the list: titles, "未达成" for unfinished tasks, the claim button for
// finished ones; a task the table lacks leaves its row as it was.
TEST_F(GiftPopUpTest, RowsShowTitlesStatusAndClaimButtons)
{
    FakeGameServer server;
    enterWith(server, kFourTasks);
    CGiftPopUp* popup = openGifts(server);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(listedIds(), (std::vector<int>{2, 4, 1, 3}));
    struct Row {
        int id;
        const char* title;
        bool finished;
    };
    const Row rows[] = {{2, "开服7天奖励(第7天)", true},
                        {4, "击败野狼Boss奖励", true},
                        {1, "玩家等级达到2级奖励", false},
                        {3, "连续签到3天奖励(第3天)", false}};
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CGiftContent* row = popup->rowAt(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getTaskId(), rows[i].id);
        EXPECT_EQ(textOf(row->getTitle()), rows[i].title);
        EXPECT_EQ(row->getRewardButton()->isVisible(), rows[i].finished);
        EXPECT_EQ(row->getStatus()->isVisible(), !rows[i].finished);
        if (!rows[i].finished) {
            EXPECT_EQ(textOf(row->getStatus()), "未达成");
        }
        const TASK_INFOR* task = CResourceControl::getInstance()->getResTask()->getTask(rows[i].id);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(std::string(row->getRewardText()->getString()), CGiftContent::rewardMarkup(*task));
    }
    // A task the table lacks: the row keeps its title and buttons.
    CGiftContent* first = popup->rowAt(0);
    ASSERT_NE(first, nullptr);
    TaskInfo unknown;
    unknown.set_taskid(777);
    unknown.set_status(0);
    first->setInfor(unknown, popup);
    EXPECT_EQ(textOf(first->getTitle()), "开服7天奖励(第7天)");
    EXPECT_TRUE(first->getRewardButton()->isVisible());
    EXPECT_EQ(first->getTaskId(), 777);

    // Every control a player should tap answers there, the claim buttons included.
    expectReachable({"btnClose", "btnExchange", "btnHelp", "btnReward"});
    std::string shot = drive("shot gifts.png");
    EXPECT_NE(shot.find("gifts.png"), std::string::npos) << shot;
}

// Titles and markup as text, per task type and reward count.
TEST_F(GiftPopUpTest, TitlesAndRewardMarkupPerTask)
{
    FakeGameServer server;
    enterGame(server);
    const auto font = [](const char* colour, const std::string& text) {
        return std::string("<font face=\"Font_20\" color=\"") + colour + "\">" + text + "</font>";
    };
    struct Case {
        int id;
        std::string title;
        std::string markup;
    };
    const Case cases[] = {
        {1, "玩家等级达到2级奖励", "<html>" + font("#ffea00", "获得100钻石") + "</html>"},
        {2, "开服7天奖励(第7天)",
         "<html>" + font("#ffea00", "获得100钻石") + font("#d9e1ea", "  获得200金币") + "</html>"},
        {3, "连续签到3天奖励(第3天)",
         "<html>" + font("#ffffff", "获得300经验") + font("#ff6666", "  获得2次挑战Boss") + "<br/><br/>" +
             font("#ff66ff", "高级碎片*5") + "</html>"},
        // The artifact red, an ordinary piece its quality's colour (3: blue).
        {4, "击败野狼Boss奖励",
         "<html>" + font("#ff66ff", "普通碎片*1") + font("#ff0000", "  龙鳞项链") + "<br/><br/>" +
             font("#0000ff", "战神套件1") + "</html>"},
        // An attribute nobody names and an unknown kind: empty white runs.
        {5, "充60钻石返利",
         "<html>" + font("#ff66ff", "礼包*2") + font("#ffffff", "  ") + "<br/><br/>" + font("#ffffff", "") + "</html>"},
        // A map without its boss; records the tables lack.
        {6, "", "<html>" + font("#ffffff", "") + font("#ffffff", "  ") + "</html>"},
        {7, "", "<html>" + font("#ffea00", "获得1钻石") + "</html>"},
        {8, "", "<html>" + font("#d9e1ea", "获得5金币") + "</html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TASK_INFOR* task = CResourceControl::getInstance()->getResTask()->getTask(c.id);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(CGiftContent::titleOf(*task), c.title);
        EXPECT_EQ(CGiftContent::rewardMarkup(*task), c.markup);
    }
}

// The floating lines of a claim per reward kind: a blank after "获得", chips in their colour,
// other items and equipment green, and an empty line for what the tables cannot name.
TEST_F(GiftPopUpTest, FloatingLinesPerRewardKind)
{
    FakeGameServer server;
    enterGame(server);
    const ccColor3B kMagenta = {255, 0, 255};
    struct Case {
        int id;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {1, {{"获得 100钻石", kGreen}}},
        {2, {{"获得 100钻石", kGreen}, {"获得 200金币", kGreen}}},
        {3, {{"获得 300经验", kGreen}, {"获得 2次挑战Boss", kGreen}, {"高级碎片*5", kMagenta}}},
        {4, {{"普通碎片*1", kWhite}, {"龙鳞项链", kGreen}, {"战神套件1", kGreen}}},
        {5, {{"礼包*2", kGreen}, {"", kGreen}, {"", kGreen}}},
        {6, {{"", kGreen}, {"", kGreen}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TASK_INFOR* task = CResourceControl::getInstance()->getResTask()->getTask(c.id);
        ASSERT_NE(task, nullptr);
        std::vector<Line> got;
        for (const CGiftPopUp::RewardLine& line : CGiftPopUp::rewardLines(*task)) {
            got.push_back({line.first, line.second});
        }
        expectLines(got, c.lines);
    }
}

// Two claims by real touches on the rows' claim buttons: each sends 110003 for its task, shows
// its rewards and takes the list the reply carries; the claim of the last finished task turns
// the badge off through the id's removal (event 23), and the main frame's dot goes with it.
TEST_F(GiftPopUpTest, TwoClaimsByTouchTurnTheBadgeOff)
{
    FakeGameServer server;
    enterWith(server, std::string(kFourTasks) + "on 110003 if taskId 2 reply 110004 text '" +
                          taskList({{1, 0}, {2, 2}, {3, 0}, {4, 1}}) +
                          "'\n"
                          "on 110003 if taskId 4 reply 110004 text '" +
                          taskList({{1, 0}, {2, 2}, {3, 0}, {4, 2}}) + "'\n");
    badges()->setGiftBubbleVisible(true);
    CGiftPopUp* popup = openGifts(server);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(badges()->isGiftBubbleVisible());

    // A claimed task (status 2) sorts above the finished ones, as every higher status does.
    struct Claim {
        unsigned int row;
        int task;
        std::vector<Line> lines;
        std::vector<int> order;
        bool badgeAfter;
    };
    const Claim claims[] = {
        {0, 2, {{"获得 100钻石", kGreen}, {"获得 200金币", kGreen}}, {2, 4, 1, 3}, true},
        {1, 4, {{"普通碎片*1", kWhite}, {"龙鳞项链", kGreen}, {"战神套件1", kGreen}}, {2, 4, 1, 3}, false},
    };
    int sent = 0;
    for (const Claim& c : claims) {
        SCOPED_TRACE(c.task);
        dropStack();
        testsupport::RecordingObserver events("gifts");
        events.listen(NOTIFY_GIFT_BUBBLE);
        CGiftContent* row = popup->rowAt(c.row);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->getTaskId(), c.task);
        ASSERT_TRUE(row->getRewardButton()->isVisible());
        tapAt(centreOf(row->getRewardButton()));
        ++sent;
        ASSERT_TRUE(
            runUntil([&] { return framesOf(server, CGiftPopUp::kClaimRequest) == sent; }, testsupport::kWaitSeconds));
        ASSERT_TRUE(runUntil([&] { return !giftLinesShown().empty(); }, testsupport::kWaitSeconds));
        ASSERT_TRUE(overlayGone());
        frame();
        OPTaskReward request;
        ASSERT_TRUE(request.ParseFromString(server.frames().back().body));
        EXPECT_EQ(request.taskid(), c.task);
        EXPECT_EQ(popup->getClaimedTaskId(), c.task);
        expectLines(giftLinesShown(), c.lines);
        EXPECT_EQ(listedIds(), c.order);
        EXPECT_EQ(badges()->isGiftBubbleVisible(), c.badgeAfter);
        // The list's event, and one more from the removal of the last id.
        EXPECT_EQ(events.received().size(), c.badgeAfter ? 1u : 2u);
        EXPECT_EQ(homePage()->getMember("gift_bubble")->isVisible(), c.badgeAfter);
        // The claimed row now says "未达成" in place of its button.
        EXPECT_FALSE(popup->rowAt(0)->getRewardButton()->isVisible());
    }
    EXPECT_EQ(framesOf(server, CGiftPopUp::kClaimRequest), 2);
}

// A claim reply when the badge centre holds no id at all still turns a lit badge off and says so.
TEST_F(GiftPopUpTest, AClaimWithNoIdsHeldTurnsTheBadgeOff)
{
    FakeGameServer server;
    enterWith(server, std::string(kFourTasks) + "on 110003 reply 110004 text '" + taskList({{2, 1}}) + "'\n");
    CGiftPopUp* popup = openGifts(server);
    ASSERT_NE(popup, nullptr);
    badges()->clearGiftID();
    badges()->setGiftBubbleVisible(true);
    testsupport::RecordingObserver events("gifts");
    events.listen(NOTIFY_GIFT_BUBBLE);
    popup->onClickReward(1);
    ASSERT_TRUE(runUntil([&] { return events.received().size() >= 2; }, testsupport::kWaitSeconds));
    // The removal's event first (badge off), then the list's, which finds task 2 finished but
    // does not switch the badge back on.
    EXPECT_FALSE(badges()->isGiftBubbleVisible());
    expectLines(giftLinesShown(), {{"获得 100钻石", kGreen}});
}

// The buttons: the CD-key popup over the gift popup, the gift help, closing by the button and by
// a touch outside the panel; a touch inside keeps it. A damaged list keeps the last one.
TEST_F(GiftPopUpTest, ButtonsHelpAndClosing)
{
    FakeGameServer server;
    enterWith(server, kFourTasks);
    CGiftPopUp* popup = openGifts(server);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CGiftPopUp::kTouchPriority, true));
    EXPECT_EQ(popup->getTable()->getTouchPriority(), CGiftPopUp::kControlPriority);

    // A list cut inside its second entry: the old list stays.
    std::string cut = giftsBody(CGiftPopUp::kListReply, taskList({{1, 1}, {2, 1}}));
    cut.resize(cut.size() - 2);
    server.pushBody(CGiftPopUp::kListReply, cut);
    runFor(0.5);
    EXPECT_EQ(listedIds(), (std::vector<int>{2, 4, 1, 3}));

    drive("tap CGiftPopUp.onCDchange; wait 0.5");
    CCDKeyPopUp* key = inScene<CCDKeyPopUp>();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->getZOrder(), ZORDER_INSCENSE_POPUP);
    drive("tap CCDKeyPopUp.onClickCancel; wait 0.5");
    EXPECT_EQ(inScene<CCDKeyPopUp>(), nullptr);

    drive("tap CGiftPopUp.onClickHelp; wait 0.5");
    CHelp* help = inScene<CHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getTopic(), 1u);
    EXPECT_EQ(textOf(help->getTitle()), "礼包帮助");
    EXPECT_EQ(help->getZOrder(), ZORDER_INSCENSE_HELP);
    help->removeFromParentAndCleanup(true);
    frame();

    tapAt(centreOf(popup->getBackGround()));
    ASSERT_NE(inScene<CGiftPopUp>(), nullptr);
    tapAt(CCPoint(10, 10));
    EXPECT_EQ(inScene<CGiftPopUp>(), nullptr);

    // Reopened: the old list shows until the new one arrives; closed by its button.
    popup = openGifts(server);
    ASSERT_NE(popup, nullptr);
    drive("tap CGiftPopUp.btnClose; wait 0.5");
    EXPECT_EQ(inScene<CGiftPopUp>(), nullptr);
}

// One drawn frame of a row with three rewards: the glyphs of each run in their colours, inside
// the reward area.
TEST_F(GiftPopUpTest, ARowOfThreeRewardsDrawsItsGlyphs)
{
    FakeGameServer server;
    enterWith(server, "on 110001 reply 110002 text '" + taskList({{3, 0}}) + "'\n");
    CGiftPopUp* popup = openGifts(server);
    ASSERT_NE(popup, nullptr);
    CGiftContent* row = popup->rowAt(0);
    ASSERT_NE(row, nullptr);
    frame();
    CCDirector* director = CCDirector::sharedDirector();
    director->pause();
    director->drawScene();
    director->resume();
    const testsupport::Image image = testsupport::capture();
    CCNode* text = row->getRewardText();
    ASSERT_NE(text, nullptr);
    const CCPoint origin = text->convertToWorldSpace(CCPoint(0, 0));
    const CCSize size = text->getContentSize();
    ASSERT_GT(size.height, 40.0f);
    // Count the pixels close to each run's colour in the label's box.
    struct Run {
        const char* name;
        testsupport::RGBA colour;
        int count;
    };
    Run runs[] = {{"experience white", {255, 255, 255, 255}, 0},
                  {"boss red", {255, 102, 102, 255}, 0},
                  {"chip magenta", {255, 102, 255, 255}, 0}};
    int topHalfMagenta = 0;
    for (int y = static_cast<int>(origin.y); y < static_cast<int>(origin.y + size.height); ++y) {
        for (int x = static_cast<int>(origin.x); x < static_cast<int>(origin.x + size.width); ++x) {
            const testsupport::RGBA p = image.at(x, y);
            for (Run& run : runs) {
                if (p.near(run.colour, 24)) {
                    ++run.count;
                    if (&run == &runs[2] && y > origin.y + size.height / 2) {
                        ++topHalfMagenta;
                    }
                }
            }
        }
    }
    for (const Run& run : runs) {
        EXPECT_GT(run.count, 20) << run.name;
    }
    // The third reward sits on its own line below the first two.
    EXPECT_EQ(topHalfMagenta, 0);
    if (HasFailure()) {
        std::string error;
        testsupport::writePng(roots.base() + "gift_row.png", image, &error);
    }
}

// ---- the CD-key popup ----

// The key as typed, byte for byte: blanks and mixed case kept; an empty key is refused on the
// client with the capital-K toast; ending an edit empty puts the prompt back.
TEST_F(CDKeyPopUpTest, KeysAreSentAsTypedAndAnEmptyKeyIsRefused)
{
    FakeGameServer server;
    enterWith(server, std::string(kFourTasks) + "on 160001 reply 160002 text 'cdk: \"x\" status: 4'\n");
    ASSERT_NE(openGifts(server), nullptr);
    drive("tap CGiftPopUp.onCDchange; wait 0.5");
    CCDKeyPopUp* popup = inScene<CCDKeyPopUp>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CCDKeyPopUp::kTouchPriority, true));
    EXPECT_EQ(textOf(popup->getKeyLabel()), "请输入CDkey");
    expectReachable({"btnCancel", "btnOK"});

    std::string out = drive("tap CCDKeyPopUp.onClickOK; wait 0.2");
    EXPECT_NE(out.find("toast_shown seconds=2 colour=255,255,255 text=请输入CDKey"), std::string::npos) << out;
    EXPECT_EQ(framesOf(server, CCDKeyPopUp::kRequest), 0);

    const std::string keys[] = {" AbC-123 ", "   ", "aBc"};
    int sent = 0;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        extension::CCEditBox* box = popup->getEditBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(extension::CCEditBoxScriptedInput::begin(box));
        EXPECT_FALSE(popup->getKeyLabel()->isVisible());
        extension::CCEditBoxScriptedInput::type(box, key);
        extension::CCEditBoxScriptedInput::pressReturn(box);
        EXPECT_EQ(popup->getKey(), key);
        EXPECT_EQ(textOf(popup->getKeyLabel()), key);
        EXPECT_TRUE(popup->getKeyLabel()->isVisible());
        EXPECT_EQ(std::string(box->getText()), "");
        drive("tap CCDKeyPopUp.onClickOK");
        ++sent;
        ASSERT_TRUE(
            runUntil([&] { return framesOf(server, CCDKeyPopUp::kRequest) == sent; }, testsupport::kWaitSeconds));
        ASSERT_TRUE(overlayGone());
        OPCdkReward request;
        ASSERT_TRUE(request.ParseFromString(server.frames().back().body));
        EXPECT_EQ(request.cdk(), key);
    }
    // An edit ended empty: the prompt again, and OK refuses.
    extension::CCEditBox* box = popup->getEditBox();
    ASSERT_TRUE(extension::CCEditBoxScriptedInput::begin(box));
    extension::CCEditBoxScriptedInput::pressReturn(box);
    EXPECT_EQ(popup->getKey(), "");
    EXPECT_EQ(textOf(popup->getKeyLabel()), "请输入CDkey");
    dropToast();
    drive("tap CCDKeyPopUp.onClickOK; wait 0.2");
    EXPECT_EQ(toastText(), "请输入CDKey");
    EXPECT_EQ(framesOf(server, CCDKeyPopUp::kRequest), sent);
    // Touches outside do not close it.
    tapAt(CCPoint(10, 10));
    EXPECT_EQ(inScene<CCDKeyPopUp>(), popup);
}

// Each status of the reply: the refusals' toasts for 1.0 s, the rewards of a redeemed key as
// floating lines, nothing for a redeemed key without rewards or an unknown status; the popup
// stays open after every one.
TEST_F(CDKeyPopUpTest, EachStatusGivesItsToastOrTheRewards)
{
    FakeGameServer server;
    enterWith(server, kFourTasks);
    ASSERT_NE(openGifts(server), nullptr);
    drive("tap CGiftPopUp.onCDchange; wait 0.5");
    CCDKeyPopUp* popup = inScene<CCDKeyPopUp>();
    ASSERT_NE(popup, nullptr);
    struct Case {
        const char* reply;
        const char* toast; // null: none
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"cdk: \"k\" status: 1", "该CDK不存在！", {}},
        {"cdk: \"k\" status: 2", "该CDK已失效！", {}},
        {"cdk: \"k\" status: 3", "已使用过相同类型的CDK！", {}},
        {"cdk: \"k\" status: 4", nullptr, {}},
        {"cdk: \"k\" status: 0", nullptr, {}},
        {"cdk: \"k\" status: 0 rewards { flag: 1 }", nullptr, {}},
        {"cdk: \"k\" status: 0 rewards { rewards { golden: 50 silver: 300 } }",
         nullptr,
         {{"获得钻石 50", kGreen}, {"获得金币 300", kGreen}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        dropToast();
        dropStack();
        server.pushBody(CCDKeyPopUp::kReply, giftsBody(CCDKeyPopUp::kReply, c.reply));
        std::fflush(m_out);
        const size_t mark = m_outSize;
        runFor(0.5);
        std::fflush(m_out);
        const std::string out(m_outBuffer + mark, m_outSize - mark);
        if (c.toast != nullptr) {
            EXPECT_NE(out.find(std::string("toast_shown seconds=1 colour=255,255,255 text=") + c.toast),
                      std::string::npos)
                << out;
        } else {
            EXPECT_EQ(out.find("toast_shown"), std::string::npos) << out;
        }
        expectLines(giftLinesShown(), c.lines);
        EXPECT_EQ(inScene<CCDKeyPopUp>(), popup);
    }
}

// ---- the honor exchange ----

namespace {

CHonorExchangePopup* openHonor()
{
    return dynamic_cast<CHonorExchangePopup*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_HONOR_EXCHANGE_POPUP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE));
}

} // namespace

// The suit pieces of the level by descending part, one row each with name, part, type and price;
// equal parts keep ascending ids; honor shown and kept current.
TEST_F(HonorExchangeTest, RowsFollowTheSuitListOfTheLevel)
{
    FakeGameServer server;
    enterGame(server);
    player()->setLevel(30);
    player()->setHonorValue(500 - player()->getHonorValue(), true);
    CHonorExchangePopup* popup = openHonor();
    ASSERT_NE(popup, nullptr);
    frame();
    EXPECT_EQ(handlerOf(popup), std::make_pair(CHonorExchangePopup::kTouchPriority, true));
    EXPECT_EQ(buttonPriorities(popup), (std::vector<int>{-231, -231, -231}));
    EXPECT_EQ(popup->getSuitList(), (std::vector<int>{42, 9, 7, 5}));
    EXPECT_EQ(popup->getSuitList(), EquipListUtil().getSuitList(30));
    EXPECT_FALSE(popup->getNoEquipTip()->isVisible());
    EXPECT_EQ(textOf(popup->getHonorLabel()), "500");
    const CCSize cell = popup->tableCellSizeForIndex(popup->getTable(), 2);
    EXPECT_EQ(cell.width, 480.0f);
    EXPECT_EQ(cell.height, 140.0f);
    ChineseTextView* texts = CDataCenter::getInstance()->getChineseCenter();
    const int ids[] = {42, 9, 7, 5};
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CHonorExchangeContent* row = popup->rowAt(i);
        ASSERT_NE(row, nullptr);
        const EQUIPMENT* piece = CResourceControl::getInstance()->getResEquipment()->getEquitment(ids[i]);
        EXPECT_EQ(row->getEquipId(), ids[i]);
        EXPECT_EQ(row->getHonorCost(), piece->honorValue);
        EXPECT_EQ(textOf(row->getEquipName()), piece->name);
        EXPECT_EQ(textOf(row->getEquipPart()), texts->equipName(piece->part));
        EXPECT_EQ(textOf(row->getDetail()),
                  "装备类型: " + texts->equipType(piece->type) + " \n兑换值: " + std::to_string(piece->honorValue));
        CItemView* icon = row->getIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getBaseId(), ids[i]);
        EXPECT_EQ(icon->getType(), 4);
        EXPECT_EQ(icon->getEquipIsGod().empty(), piece->godlyAttr.empty());
        EXPECT_FALSE(icon->getNameLabel() != nullptr && icon->getNameLabel()->isVisible());
    }
    // Fill order bottom-up: row 0 lies lowest.
    EXPECT_LT(popup->rowAt(0)->convertToWorldSpace(CCPoint(0, 0)).y,
              popup->rowAt(1)->convertToWorldSpace(CCPoint(0, 0)).y);
    // Honor changed elsewhere: the label follows event 36.
    player()->setHonorValue(25, true);
    EXPECT_EQ(textOf(popup->getHonorLabel()), "525");

    // Eighteen pieces of one level and one part keep ascending ids.
    std::vector<int> same;
    for (int id = 101; id <= 118; ++id) {
        same.push_back(id);
    }
    EXPECT_EQ(EquipListUtil().getSuitList(50), same);

    expectReachable({"exchangeBtn", "onGoldFuse", "onOk", "onClose"});
    drive("shot honor.png");
}

// Exchanges: honor equal to the price is enough, one below is refused on the client; the
// server's result decides between the award with the honor lowered and the refusal toast.
TEST_F(HonorExchangeTest, HonorCheckAndServerResults)
{
    FakeGameServer server;
    enterWith(server, "on 90011 nth 1 reply 90012 text 'result: 1'\n"
                      "on 90011 nth 2 reply 90012 text 'result: 0'\n"
                      "on 90011 nth 3 reply 90012 -\n"
                      "on 90011 nth 4 reply 90012 text 'result: 7'\n");
    player()->setLevel(30);
    CHonorExchangePopup* popup = openHonor();
    ASSERT_NE(popup, nullptr);
    frame();
    CHonorExchangeContent* artifact = popup->rowAt(0); // 42, price 30, an artifact
    CHonorExchangeContent* plain = popup->rowAt(1);    // 9, price 27
    ASSERT_NE(artifact, nullptr);
    ASSERT_NE(artifact, nullptr);
    ASSERT_NE(plain, nullptr);
    const auto setHonor = [](int value) { player()->setHonorValue(value - player()->getHonorValue(), true); };

    // One below the price: the toast, nothing sent.
    setHonor(29);
    dropToast();
    tapAt(centreOf(artifact->getExchangeButton()));
    EXPECT_EQ(toastText(), "荣誉值不足！");
    runFor(0.2);
    EXPECT_EQ(framesOf(server, CHonorExchangePopup::kRequest), 0);

    struct Case {
        CHonorExchangeContent* row;
        int honorBefore;
        int honorAfter;
        const char* toast;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {artifact, 30, 0, nullptr, {{"获得 Lv.35 龙鳞项链", kRed}}},
        {plain, 27, 27, "兑换套装失败！", {}},
        {plain, 27, 27, "兑换套装失败！", {}},
        {plain, 40, 13, nullptr, {{"获得 Lv.35 龙鳞甲", kCyan}}},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(sent + 1);
        setHonor(c.honorBefore);
        dropToast();
        dropStack();
        tapAt(centreOf(c.row->getExchangeButton()));
        ++sent;
        ASSERT_TRUE(runUntil([&] { return framesOf(server, CHonorExchangePopup::kRequest) == sent; },
                             testsupport::kWaitSeconds));
        HonorExchangeEquip request;
        ASSERT_TRUE(request.ParseFromString(server.frames().back().body));
        EXPECT_EQ(request.equipid(), c.row->getEquipId());
        ASSERT_TRUE(
            runUntil([&] { return !toastText().empty() || !giftLinesShown().empty(); }, testsupport::kWaitSeconds));
        EXPECT_TRUE(overlayGone());
        EXPECT_EQ(player()->getHonorValue(), c.honorAfter);
        EXPECT_EQ(textOf(popup->getHonorLabel()), std::to_string(c.honorAfter));
        EXPECT_EQ(toastText(), c.toast != nullptr ? c.toast : "");
        expectLines(giftLinesShown(), c.lines);
    }

    // An award for an id without a record is one empty line.
    dropStack();
    CHonorExchangePopup::showHonorAward(31337);
    expectLines(giftLinesShown(), {{"", kCyan}});

    dropToast();
    drive("tap CHonorExchangePopup.onGoldFuse; wait 0.1");
    EXPECT_EQ(toastText(), "该功能暂未开启，敬请期待！");
    ASSERT_NE(inScene<CHonorExchangePopup>(), nullptr);
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(inScene<CHonorExchangePopup>(), nullptr);
}

// A level without suit pieces shows the tip and no list; event 2 at a level with pieces builds
// the list, and back at an empty level the tip returns over an emptied list.
TEST_F(HonorExchangeTest, EnterGameAtANewLevelRebuildsTheList)
{
    FakeGameServer server;
    enterGame(server);
    player()->setLevel(10);
    CHonorExchangePopup* popup = openHonor();
    ASSERT_NE(popup, nullptr);
    frame();
    EXPECT_TRUE(popup->getSuitList().empty());
    EXPECT_TRUE(popup->getNoEquipTip()->isVisible());
    EXPECT_EQ(popup->getTable(), nullptr);

    player()->setLevel(40);
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    frame();
    EXPECT_FALSE(popup->getNoEquipTip()->isVisible());
    ASSERT_NE(popup->getTable(), nullptr);
    EXPECT_EQ(popup->getSuitList(), (std::vector<int>{20, 19, 18, 17, 14, 13, 12, 11}));
    // Bottom-up: the view opens on the top of the content, where the last row lies.
    ASSERT_NE(popup->rowAt(7), nullptr);
    EXPECT_EQ(popup->rowAt(7)->getEquipId(), 11);

    player()->setLevel(10);
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    frame();
    EXPECT_TRUE(popup->getNoEquipTip()->isVisible());
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 0u);

    // Entering again (the scene left and came back) at a level with pieces: the list, not the tip.
    CCNode* parent = popup->getParent();
    ASSERT_NE(parent, nullptr);
    popup->retain();
    popup->removeFromParentAndCleanup(false);
    player()->setLevel(40);
    parent->addChild(popup, ZORDER_INSCENSE_POPUP);
    popup->release();
    frame();
    EXPECT_FALSE(popup->getNoEquipTip()->isVisible());
    ASSERT_NE(popup->rowAt(7), nullptr);
    EXPECT_EQ(popup->rowAt(7)->getEquipId(), 11);
    popup->removeFromParentAndCleanup(true);
}

// A tap on a row's icon opens the read-only card of that piece over the exchange, an artifact
// with its attribute list, a plain piece without; the exchange stays below it.
TEST_F(HonorExchangeTest, AnIconTapOpensTheEquipmentCard)
{
    FakeGameServer server;
    enterGame(server);
    player()->setLevel(30);
    CHonorExchangePopup* popup = openHonor();
    ASSERT_NE(popup, nullptr);
    frame();
    struct Case {
        unsigned int row;
        int baseId;
        bool artifact;
    };
    const Case cases[] = {{0, 42, true}, {1, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseId);
        CHonorExchangeContent* row = popup->rowAt(c.row);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->getIcon(), nullptr);
        tapAt(centreOf(row->getIcon()->getBorder()));
        frame();
        CEquipmentShow* card = inScene<CEquipmentShow>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getBaseId(), c.baseId);
        EXPECT_EQ(card->getEquipIsGod(), c.artifact);
        EXPECT_EQ(card->getChoices().empty(), !c.artifact);
        EXPECT_EQ(card->getZOrder(), ZORDER_INSCENSE_POPUP);
        EXPECT_EQ(inScene<CHonorExchangePopup>(), popup);
        card->removeFromParentAndCleanup(true);
        frame();
    }
}
