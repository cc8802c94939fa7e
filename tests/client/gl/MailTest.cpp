// The mail box logged in to the fake game server over TCP, opened by the home page's button
// tagged 9: the rows' markup and the claimed rewards' floating lines as tables over the sample
// tables, the request flags, the table made before the list arrives, the badge list through
// lists, claims and deletions, the replies that only reload, battle-report replays by battle
// type, the ways to close, and server markup in a mail's text.

#include "GameSession.h"

#include "Mail/MailContent.h"
#include "Mail/MailPopUp.h"
#include "Replay/BattleReplay.h"
#include "SceneManager.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/NotificaitonCenter.h"
#include "pb/MessageText.h"

#include "BattleFixtures.h"
#include "Email.pb.h"
#include "FakeScript.h"
#include "RichMarkup.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichParser.h"
#include "platform/CCFileUtils.h"
#include "textures/CCTextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using clienttest::joinedTexts;
using engine::extension::CCControlButton;
using engine::extension::CCTableView;
using engine::extension::element_list_t;
using engine::extension::IRichElement;
using engine::extension::RSimpleHTMLParser;
using fakenet::FakeGameServer;

namespace {

const char* const kWhite = "<font face=\"Font_20\" color=\"#ffffff\">";
const char* const kRed = "<font face=\"Font_20\" color=\"#ff0000\">";
const char* const kHeader = "<br /><font face=\"Font_20\" color=\"#ffffff\">可获得奖励：</font><br />";
const ccColor3B kGreen = {0, 255, 0};

// Encodes a text-format reply into the wire bytes the fake server pushes for `command`, with the
// message type taken from the command number. An encoding failure is recorded as a non-fatal
// failure carrying the error text, and the bytes produced so far are still returned, so the test
// carries on.
std::string body(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

// Builds one repeated mailInfos entry; callers concatenate several of these to form a list reply.
// Content is pasted between quotes without escaping, so callers escape quotes themselves. A null
// reward leaves the field out, while "" writes reward: "", and the tests treat these two cases
// differently.
std::string mailText(long long id, int type, const std::string& content, const char* reward = nullptr)
{
    std::string text =
        "mailInfos { mailId: " + std::to_string(id) + " content: \"" + content + "\" type: " + std::to_string(type);
    if (reward != nullptr) {
        text += std::string(" reward: \"") + reward + "\"";
    }
    return text + " } ";
}

// Fixed id 1 and type 2 are enough for the pure markup and line checks. A null reward leaves the
// field unset, which is distinct from setting it to an empty string.
MailInfo mail(const std::string& content, const char* reward)
{
    MailInfo m;
    m.set_mailid(1);
    m.set_type(2);
    m.set_content(content);
    if (reward != nullptr) {
        m.set_reward(reward);
    }
    return m;
}

// Renders a colour as "r,g,b" so that colours compare and print as plain text in EXPECT_EQ.
std::string rgb(const ccColor3B& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// For example, red("钻石*1") gives the red opening tag, then 钻石*1, then a closing tag.
std::string red(const std::string& text)
{
    return kRed + text + "</font>";
}

// What the floating stack on screen shows, or null without one.
CTextOverLapped* shownStack()
{
    return dynamic_cast<CTextOverLapped*>(
        CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
}

// Removes any floating stack so a case starts without one; ClaimAndDeleteReplies relies on this to
// tell a new stack from an old one. Passing true also stops the stack's actions and scheduled
// callbacks.
void dropStack()
{
    if (CTextOverLapped* stack = shownStack()) {
        stack->removeFromParentAndCleanup(true);
    }
}

// Counts the mail badge's event.
class MailBadgeEvents : public CNotificationDelegate {
public:
    // Registers on construction and unregisters on destruction, so an instance local to a loop
    // iteration counts only the events raised during that case.
    MailBadgeEvents() { CNotificationCenter::getInstance()->registerNotification(NOTIFY_MAIL_BUBBLE, this); }
    ~MailBadgeEvents() override
    {
        CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_MAIL_BUBBLE, this);
    }
    // Records the badge state at the moment the event fires, so a test can check the badge was
    // already off when the event was raised.
    void notifyEvent(NOTIFY_TYPE type, void* /*data*/) override
    {
        if (type == NOTIFY_MAIL_BUBBLE) {
            ++count;
            badgeOnAtEvent = CBubbleCenter::getInstance()->isMailBubbleVisible();
        }
    }
    int count = 0;
    // Starts true, so a check for false passes only if an event actually recorded the badge as
    // off.
    bool badgeOnAtEvent = true;
};

} // namespace

class MailSession : public clienttest::GameSessionTest {
protected:
    // CBubbleCenter is a singleton that outlives the client, so mail ids left in it would change
    // the badge in the next test.
    void stopClient() override
    {
        GameSessionTest::stopClient();
        CBubbleCenter::getInstance()->clearMailID();
    }

    // A failed script aborts only this helper through ASSERT_TRUE, so enterGame is skipped and the
    // test then fails on its own later checks.
    void enterWith(FakeGameServer& server, const std::string& script = "")
    {
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
        enterGame(server);
    }
    // Running 0.3 seconds of frames lets the client read and handle the reply before the caller
    // checks anything.
    void deliver(FakeGameServer& server, int command, const std::string& text)
    {
        server.pushBody(command, body(command, text));
        runFor(0.3);
    }
    // What the driver printed while `action` ran.
    std::string printedBy(const std::function<void()>& action)
    {
        // Flushing before taking the mark keeps earlier buffered output out of the slice. The
        // second flush moves the action's own output into the buffer before the slice is cut from
        // the mark to the new size.
        std::fflush(m_out);
        const size_t mark = m_outSize;
        action();
        std::fflush(m_out);
        return std::string(m_outBuffer + mark, m_outSize - mark);
    }

    // The home page's button tagged 9 tapped; the list request seen by the server. LIST, when
    // given, is pushed as the 100002 reply.
    CMailPopUp* openMail(FakeGameServer& server, const std::string* list = nullptr)
    {
        // Counts the list requests already seen, so the wait needs exactly one new one even when a
        // case reopens the box on the same server.
        const int before = framesOf(server, CMailPopUp::kListRequest);
        CCControlButton* button = clienttest::buttonTagged(homePage(), 9);
        EXPECT_NE(button, nullptr);
        if (button == nullptr) {
            return nullptr;
        }
        // The login chain's last overlay takes every touch until its reply.
        EXPECT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, testsupport::kWaitSeconds));
        // Keeps the driver output of the tap that opened the box, so tests can check the overlay
        // and resend flags on the send line.
        m_sent = printedBy([&] { tapAt(centreOf(button)); });
        EXPECT_TRUE(waitFrames(server, CMailPopUp::kListRequest, before + 1));
        if (list != nullptr) {
            deliver(server, CMailPopUp::kListReply, *list);
        }
        // Null when no popup was built; callers assert on it.
        return inScene<CMailPopUp>();
    }
    static void closeMail()
    {
        // Loops in case popups are stacked, and relies on each onClose removing its popup from the
        // scene.
        while (CMailPopUp* popup = inScene<CMailPopUp>()) {
            popup->onClose();
        }
    }
    // The row of `index`, scrolled into view.
    CMailContent* row(CMailPopUp* popup, unsigned int index)
    {
        // Top-down rows: row `index` at the view's top.
        CCTableView* table = popup->getTable();
        if (table == nullptr) {
            ADD_FAILURE() << "the mail popup has no list";
            return nullptr;
        }
        const float total = table->getContainer()->getContentSize().height;
        // Worked example with a total height of 600, a view of 300 and a row height of 100. Index
        // 1 gives -(600-300-100) = -200, which puts row 1 at the top of the view. Index 0 gives
        // -300, and index 4 gives 100, which the next line clamps.
        float y = -(total - table->getViewSize().height - static_cast<float>(index) * CMailPopUp::kRowHeight);
        // Clamping stops the last rows, which cannot reach the top of the view, at the end of the
        // scroll range instead of past it.
        y = std::max(table->minContainerOffset().y, std::min(table->maxContainerOffset().y, y));
        table->setContentOffset(CCPoint(0, y));
        // One frame lets the table create cells for the rows now in view before rowAt looks them
        // up.
        frame();
        return popup->rowAt(index);
    }

    // Driver output printed while the box was being opened.
    std::string m_sent;
};

// ---- markup and floating lines over the sample tables ----

TEST_F(MailSession, RowMarkupPerContentAndReward)
{
    const std::string w = std::string(kWhite);
    const struct {
        const char* what;
        const char* content;
        const char* reward; // null: no reward field
        std::string markup;
    } cases[] = {
        {"no reward field", "你好", nullptr, w + "你好</font>"},
        {"an empty reward field", "补偿", "", w + "补偿</font>" + kHeader},
        {"every kind-1 id, then one unknown", "",
         "10001_1001_1|10001_1002_2|10001_1004_3|10001_1007_4|10001_1008_5|10001_1009_6|10001_1011_7|10001_1003_8",
         w + "</font>" + kHeader + red("钻石*1") + red(" 金币*2") + red(" 经验*3") + red(" 贡献*4") +
             red(" 公会经验*5") + red(" BOSS挑战劵*6") + red(" 荣誉值*7") + red(" ")},
        {"an item, a chip and a missing item", "x", "30001_2005_2|30000_9002_5|30000_99999_1",
         w + "x</font>" + kHeader + red("竞技宝箱*2") + red(" 高级碎片*5") + red(" ")},
        {"a piece by its name alone and a missing piece", "x", "40000_40_3|40000_999_1",
         w + "x</font>" + kHeader + red("破军长刀") + red(" ")},
        {"unknown kinds", "x", "50000_1_1|20001_1001_3", w + "x</font>" + kHeader + red("") + red(" ")},
        {"entries short of three values are skipped", "x", "10001_1001|10001_1002_5",
         w + "x</font>" + kHeader + red("金币*5")},
        {"counts are numbers, never formats", "%s%n", "10001_1001_-3", w + "%s%n</font>" + kHeader + red("钻石*-3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each entry after the first carries a leading space inside its red tag. An unknown kind
        // or id still yields a tag, empty for the first entry and a lone space otherwise. An entry
        // with fewer than three values yields no tag at all, so "10001_1001|10001_1002_5" gives
        // only 金币*5, with no space.
        EXPECT_EQ(mailMarkup(mail(c.content, c.reward)), c.markup);
    }
}

TEST_F(MailSession, RewardLinesPerEntry)
{
    const struct {
        const char* reward;
        std::vector<TEXT_OL_INFOR> lines;
    } cases[] = {
        {"10001_1001_50|10001_1002_2|10001_1004_3|10001_1007_4|10001_1008_5|10001_1009_3|10001_1011_3",
         {{"获得 50钻石", kGreen},
          {"获得 2金币", kGreen},
          {"获得 3经验", kGreen},
          {"获得 4贡献值", kGreen},
          {"获得 5公会经验", kGreen},
          {"获得 3张BOSS挑战劵", kGreen},
          {"获得 3 荣誉值", kGreen}}},
        // Chips take their colour, other items stay green; the colour starts green for each entry.
        {"30000_9002_5|30001_2005_2|10001_1003_1",
         {{"获得 高级碎片*5", GetEquipChipColor(9002, kGreen)}, {"获得 竞技宝箱*2", kGreen}, {"", kGreen}}},
        {"40000_40_1|40000_999_1|30000_99999_1|50000_1_1",
         {{"获得 Lv.20 破军长刀", GetEquipmentColor(5)}, {"", kGreen}, {"", kGreen}, {"", kGreen}}},
        {"", {}},
    };
    // An empty reward yields no lines. Every other entry yields one line, empty and green when it
    // names nothing known, so the third case gives four lines from four entries, three of them
    // empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        const std::vector<TEXT_OL_INFOR> got = mailRewardLines(c.reward);
        // Asserting on the size first stops the case before the loop indexes past the shorter
        // vector.
        ASSERT_EQ(got.size(), c.lines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.lines[i].text) << i;
            // Colours are compared through rgb(), so a mismatch prints as readable numbers.
            EXPECT_EQ(rgb(got[i].colour), rgb(c.lines[i].colour)) << i;
        }
    }
}

// ---- the popup ----

// The list request leaves while the popup is built, with the overlay and for a re-login; the
// table is there before the reply's frame; rows follow the reply, each with its type's node.
TEST_F(MailSession, OpeningListsTheMailsInARowPerMail)
{
    FakeGameServer server;
    enterWith(server);
    CMailPopUp* popup = openMail(server);
    ASSERT_NE(popup, nullptr);
    // The list request is checked through the printed driver line: it must go out with the overlay
    // and with resend on.
    EXPECT_NE(m_sent.find("send cmd=100001 overlay=1 resend=1"), std::string::npos) << m_sent;

    // Modal at -229, its buttons above it; the table under the node tagged 1.
    EXPECT_EQ(handlerOf(popup), std::make_pair(CMailPopUp::kTouchPriority, true));
    // Every button found in the popup must sit at the popup's control priority.
    for (int priority : buttonPriorities(popup)) {
        EXPECT_EQ(priority, CMailPopUp::kControlPriority);
    }
    CCTableView* table = popup->getTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getTag(), CMailPopUp::kTableTag);
    EXPECT_EQ(table->getParent(), popup->getChildByTag(CMailPopUp::kTableHolderTag));
    EXPECT_EQ(table->getTouchPriority(), CMailPopUp::kControlPriority);
    CCNode* place = namedNode(popup, "scrolView");
    ASSERT_NE(place, nullptr);
    // The table is offset 10 right and 9 up from the "scrolView" placeholder and takes the
    // placeholder's height as its view height.
    EXPECT_EQ(table->getPosition().x, place->getPosition().x + 10);
    EXPECT_EQ(table->getPosition().y, place->getPosition().y + 9);
    EXPECT_EQ(table->getViewSize().height, place->getContentSize().height);
    EXPECT_TRUE(table->isBounceable());
    // The table already exists before the reply arrives, but it holds no mails yet.
    EXPECT_EQ(popup->getMails().size(), 0u);

    // Types 9, the int maximum and -3 check types that have no per-type node of their own.
    deliver(server, CMailPopUp::kListReply,
            mailText(11, 1, "战报") + mailText(12, 2, "礼物", "10001_1001_50") + mailText(13, 3, "旧信", "") +
                mailText(14, 9, "无节点的类型") + mailText(15, 2147483647, "最大的类型") +
                mailText(16, -3, "负的类型"));
    ASSERT_EQ(popup->getMails().size(), 6u);
    const struct {
        long long id;
        int shownTag;
        const char* words;
    } rows[] = {{11, 3, "战报"},         {12, 4, "钻石*50"},    {13, 5, "可获得奖励："},
                {14, 0, "无节点的类型"}, {15, 0, "最大的类型"}, {16, 0, "负的类型"}};
    // Type 1 shows child 3, type 2 shows child 4 and type 3 shows child 5. Any other type shows
    // none of children 3 to 6, since a shownTag of 0 never matches. Mail 13 has an empty reward
    // field and so still shows the reward header.
    for (unsigned int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        CMailContent* r = row(popup, i);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getTag(), CMailPopUp::kRowTag);
        EXPECT_EQ(r->getMail().mailid(), rows[i].id);
        EXPECT_NE(joinedTexts(r).find(rows[i].words), std::string::npos) << joinedTexts(r);
        for (int tag = 3; tag <= 6; ++tag) {
            EXPECT_EQ(r->getChildByTag(tag)->isVisible(), tag == rows[i].shownTag) << tag;
        }
        // Row buttons sit in the per-type nodes, above the popup.
        CCObject* node = nullptr;
        CCARRAY_FOREACH(r->getChildren(), node)
        {
            // A row's children are stored as CCObject in the array and cast back to CCNode to
            // reach their buttons.
            for (int priority : buttonPriorities(static_cast<CCNode*>(node))) {
                EXPECT_EQ(priority, CMailContent::kControlPriority);
            }
        }
    }
}

// The badge list through lists (a later one replacing the rows), claims, deletions and looks.
TEST_F(MailSession, BadgeFollowsListsAndClaims)
{
    FakeGameServer server;
    enterWith(server);
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    const std::string twoNew =
        mailText(21, 2, "甲", "10001_1001_1") + mailText(22, 2, "乙", "10001_1002_2") + mailText(23, 3, "丙");
    struct Step {
        // A non-zero command pushes that reply. Zero instead taps the named button on the given
        // row and answers with a show reply.
        int command; // the reply pushed after the list, 0 for none
        std::string text;
        int request; // or the request a row's button sends first
        const char* button;
        unsigned int row;
    };
    const struct {
        const char* what;
        bool badgeBefore;
        std::string list;
        std::vector<Step> steps;
        bool badgeAfter;
        int events;
        // These are the ids the badge list still holds after the case. They are found by removing
        // each in turn and watching the badge.
        std::vector<long long> idsLeft; // checked through removeMailID of each
        size_t rowsLeft;
    } cases[] = {
        {"an empty list with the badge on clears it, without the event", true, "", {}, false, 0, {}, 0},
        {"two new mails, two claims: the event once, after the second",
         true,
         twoNew,
         {{CMailPopUp::kRewardReply, "result: 1 mailId: 21", 0, nullptr, 0},
          {CMailPopUp::kRewardReply, "result: 1 mailId: 22", 0, nullptr, 0}},
         false,
         1,
         {},
         1},
        {"deleting a new mail leaves its id listed",
         true,
         twoNew,
         {{CMailPopUp::kDeleteReply, "result: 1 mailId: 21", 0, nullptr, 0}},
         true,
         0,
         {21, 22},
         2},
        {"a repeated list replaces the rows: two claims leave one row and clear the badge",
         true,
         twoNew,
         {{CMailPopUp::kListReply, twoNew, 0, nullptr, 0},
          {CMailPopUp::kRewardReply, "result: 1 mailId: 21", 0, nullptr, 0},
          {CMailPopUp::kRewardReply, "result: 1 mailId: 22", 0, nullptr, 0}},
         false,
         1,
         {},
         1},
        {"a later list without a new mail of the first takes its id off the badge list",
         true,
         twoNew,
         {{CMailPopUp::kListReply, mailText(22, 2, "乙", "10001_1002_2") + mailText(24, 3, "丁"), 0, nullptr, 0}},
         true,
         0,
         {22},
         2},
        {"a look at a new mail reports it and changes nothing",
         true,
         twoNew,
         {{0, "", CMailContent::kShowRequest, "onSee", 0}},
         true,
         0,
         {21, 22},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The badge singleton is shared by every case in this test, so it is reset before each
        // one.
        badges->clearMailID();
        badges->setMailBubbleVisible(c.badgeBefore);
        // A local instance, so its registration ends with the iteration and its count covers only
        // this case.
        MailBadgeEvents events;
        // The empty-list case pushes an empty message as the list reply.
        CMailPopUp* popup = openMail(server, &c.list);
        ASSERT_NE(popup, nullptr);
        for (const Step& s : c.steps) {
            if (s.command != 0) {
                deliver(server, s.command, s.text);
            } else {
                const int before = framesOf(server, s.request);
                CMailContent* r = row(popup, s.row);
                ASSERT_NE(r, nullptr);
                // The driver command names the popup, the row index and the button's handler.
                drive(std::string("tap CMailPopUp@") + std::to_string(s.row) + "." + s.button);
                ASSERT_TRUE(waitFrames(server, s.request, before + 1));
                // The request is decoded as MailInfoShow, and its id must match the mail of the
                // row that was tapped.
                EXPECT_EQ(lastRequest<MailInfoShow>(server, s.request).mailid(), r->getMail().mailid());
                // An empty show reply clears the overlay without changing the list.
                deliver(server, CMailPopUp::kShowReply, "");
            }
        }
        EXPECT_EQ(popup->getMails().size(), c.rowsLeft);
        EXPECT_EQ(events.count, c.events);
        // badgeOnAtEvent is checked only when an event fired, since it otherwise keeps its initial
        // true.
        if (c.events > 0) {
            EXPECT_FALSE(events.badgeOnAtEvent);
        }
        EXPECT_EQ(badges->isMailBubbleVisible(), c.badgeAfter);
        // Each listed id taken away in turn: the event comes only with the last one.
        for (size_t i = 0; i < c.idsLeft.size(); ++i) {
            // The badge is turned on before each removal so that its state afterwards reflects
            // only that removal. For {21, 22}, removing 21 leaves the badge on, and removing 22
            // turns it off.
            badges->setMailBubbleVisible(true);
            badges->removeMailID(c.idsLeft[i]);
            EXPECT_EQ(badges->isMailBubbleVisible(), i + 1 < c.idsLeft.size()) << c.idsLeft[i];
        }
        // Closing the box and dropping the stack lets the next case start on the home page with no
        // floating lines.
        closeMail();
        dropStack();
    }
}

// Claims and deletions with a result other than 1 or an unknown id only reload; a claimed mail
// floats its lines; a mail without reward floats nothing, one with an empty reward an empty stack.
TEST_F(MailSession, ClaimAndDeleteReplies)
{
    FakeGameServer server;
    enterWith(server);
    // Mail 31 has a two-entry reward, 32 has no reward field, and 33 has an empty reward.
    const std::string list =
        mailText(31, 2, "甲", "10001_1001_50|30001_2005_2") + mailText(32, 3, "乙") + mailText(33, 3, "丙", "");
    const struct {
        const char* what;
        int command;
        const char* text;
        std::vector<long long> left;
        int stackLines; // -1: no stack
    } cases[] = {
        {"a refused claim", CMailPopUp::kRewardReply, "result: 0 mailId: 31", {31, 32, 33}, -1},
        {"a claim of an unknown mail", CMailPopUp::kRewardReply, "result: 1 mailId: 99", {31, 32, 33}, -1},
        {"a refused deletion", CMailPopUp::kDeleteReply, "result: 0 mailId: 31", {31, 32, 33}, -1},
        {"a deletion of an unknown mail", CMailPopUp::kDeleteReply, "result: 1 mailId: 99", {31, 32, 33}, -1},
        {"a deletion", CMailPopUp::kDeleteReply, "result: 1 mailId: 32", {31, 33}, -1},
        {"a claim", CMailPopUp::kRewardReply, "result: 1 mailId: 31", {32, 33}, 2},
        {"a claim without a reward field", CMailPopUp::kRewardReply, "result: 1 mailId: 32", {31, 33}, -1},
        {"a claim of an empty reward", CMailPopUp::kRewardReply, "result: 1 mailId: 33", {31, 32}, 0},
        {"a damaged reply", CMailPopUp::kRewardReply, "", {31, 32, 33}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMailPopUp* popup = openMail(server, &list);
        ASSERT_NE(popup, nullptr);
        // A stack left over from an earlier case would otherwise be counted as this case's.
        dropStack();
        // The damaged-reply case is marked by an empty text. It pushes a raw one-byte body instead
        // of an encoded message.
        if (std::string(c.text).empty()) {
            server.pushBody(c.command, std::string("\x08", 1));
            runFor(0.3);
        } else {
            deliver(server, c.command, c.text);
        }
        std::vector<long long> left;
        // Ids are collected in list order, so the check also requires the remaining mails to keep
        // their order.
        for (const MailInfo& m : popup->getMails()) {
            left.push_back(m.mailid());
        }
        EXPECT_EQ(left, c.left);
        // The table's container must hold one cell per remaining mail, which shows the table was
        // reloaded after the reply.
        EXPECT_EQ(popup->getTable()->getContainer()->getChildrenCount(), c.left.size());
        CTextOverLapped* stack = shownStack();
        if (c.stackLines < 0) {
            EXPECT_EQ(stack, nullptr);
        } else {
            ASSERT_NE(stack, nullptr);
            ASSERT_EQ(stack->lines().size(), static_cast<size_t>(c.stackLines));
            // Only the claim of mail 31 has two lines, and they must follow the order of its
            // reward entries.
            if (c.stackLines == 2) {
                EXPECT_EQ(stack->lines()[0].text, "获得 50钻石");
                EXPECT_EQ(stack->lines()[1].text, "获得 竞技宝箱*2");
            }
        }
        closeMail();
        dropStack();
    }
}

// The row buttons' requests: the mail's id, the overlay, no resend.
TEST_F(MailSession, RowButtonsSendTheirRequests)
{
    FakeGameServer server;
    enterWith(server);
    // One battle report of type 1 and one reward mail of type 2 give the two rows their different
    // button sets.
    const std::string list = mailText(41, 1, "战报") + mailText(42, 2, "新信", "10001_1001_1");
    CMailPopUp* popup = openMail(server, &list);
    ASSERT_NE(popup, nullptr);
    const struct {
        unsigned int row;
        const char* button;
        int request;
        long long id;
        int reply; // answered so that the overlay goes, changing nothing
        const char* replyText;
    } cases[] = {
        {0, "onSee", CMailContent::kBattleRecordRequest, 41, CMailPopUp::kBattleRecordReply, ""},
        {0, "onDelet", CMailContent::kDeleteRequest, 41, CMailPopUp::kDeleteReply, "result: 0 mailId: 41"},
        {1, "onSee", CMailContent::kShowRequest, 42, CMailPopUp::kShowReply, ""},
        {1, "onPrize", CMailContent::kRewardRequest, 42, CMailPopUp::kRewardReply, "result: 0 mailId: 42"},
        {1, "onDelet", CMailContent::kDeleteRequest, 42, CMailPopUp::kDeleteReply, "result: 0 mailId: 42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.row));
        // Scrolling the row into view first makes sure its cell exists for the driver's tap.
        ASSERT_NE(row(popup, c.row), nullptr);
        const int before = framesOf(server, c.request);
        const std::string sent =
            printedBy([&] { drive(std::string("tap CMailPopUp@") + std::to_string(c.row) + "." + c.button); });
        ASSERT_TRUE(waitFrames(server, c.request, before + 1));
        // Row requests go out with the overlay but without resend, unlike the list request.
        EXPECT_NE(sent.find("send cmd=" + std::to_string(c.request) + " overlay=1 resend=0"), std::string::npos)
            << sent;
        // Every request kind is decoded as MailDelete, and only its mailid is read, which must be
        // the tapped row's id.
        EXPECT_EQ(lastRequest<MailDelete>(server, c.request).mailid(), c.id);
        // Nothing changes locally before a reply; the overlay stays up until it.
        EXPECT_EQ(popup->getMails().size(), 2u);
        // Each command keeps its own loading count: one while the request waits, and zero once its
        // reply is handled.
        EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(c.request), 1);
        deliver(server, c.reply, c.replyText);
        EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(c.request), 0);
        // The empty battle-record reply carries no battle, so no replay may open.
        EXPECT_EQ(inScene<CBattleReplay>(), nullptr);
        EXPECT_EQ(popup->getMails().size(), 2u);
    }
}

// A battle report's record opens the replay over the mail box: battle type 5 with the reply's
// names, others with the replay's own; a reply without a record opens nothing.
TEST_F(MailSession, BattleReportsReplayByType)
{
    FakeGameServer server;
    enterWith(server);
    const std::string list = mailText(51, 1, "战报");
    std::vector<BattleInfo> records;
    std::string error;
    // Records come from a fixture file, and only the first one is used, with its battle type
    // overwritten per case.
    ASSERT_TRUE(testsupport::loadBattleRecords(std::string(BATTLE_FIXTURES) + "/arena_mixed.txtpb", records, error))
        << error;
    const struct {
        const char* what;
        int type; // 0: no record
        const char* left;
        const char* right;
    } cases[] = {
        {"city war", 5, "甲", "乙"},
        {"arena: the fighters name the sides", 3, "勇者", "<b>&"},
        {"no record", 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMailPopUp* popup = openMail(server, &list);
        ASSERT_NE(popup, nullptr);
        // This reply is built and serialized directly rather than through the text encoder, so
        // that a fixture record can be copied in.
        OPMailViewBattleRecordRet reply;
        if (c.type != 0) {
            BattleInfo* battle = reply.add_battleinfo();
            *battle = records.at(0);
            battle->set_battletype(c.type);
        }
        // The names are set on every reply, including the one without a record. Only type 5 is
        // expected to show them.
        reply.set_leftname("甲");
        reply.set_rightname("乙");
        server.pushBody(CMailPopUp::kBattleRecordReply, reply.SerializeAsString());
        runFor(0.3);
        CBattleReplay* replay = inScene<CBattleReplay>();
        // The mail box must stay in the scene under the replay.
        EXPECT_EQ(inScene<CMailPopUp>(), popup);
        if (c.type == 0) {
            EXPECT_EQ(replay, nullptr);
        } else {
            ASSERT_NE(replay, nullptr);
            EXPECT_EQ(replay->getBattleInfo().battletype(), c.type);
            EXPECT_EQ(textOf(replay->getLeftTeamName()), c.left);
            // The arena case's right-hand name "<b>&" must appear as those literal characters.
            EXPECT_EQ(textOf(replay->getRightTeamName()), c.right);
            // The replay is removed before the box is closed, so the next case starts with neither
            // on screen.
            CScenseManager::getInstance()->removeUI(replay);
        }
        closeMail();
    }
}

// Event 32, the close button and a touch outside the panel close the box; a touch inside keeps it.
TEST_F(MailSession, ClosingWays)
{
    FakeGameServer server;
    enterWith(server);
    const std::string list = mailText(61, 3, "信");
    const struct {
        const char* what;
        int way;
    } cases[] = {{"event 32", 0}, {"the close button", 1}, {"a touch outside", 2}, {"a touch inside", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMailPopUp* popup = openMail(server, &list);
        ASSERT_NE(popup, nullptr);
        CCNode* panel = namedNode(popup, "background");
        ASSERT_NE(panel, nullptr);
        switch (c.way) {
        case 0:
            // A frame after the notification lets the popup react to it before the check.
            CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
            frame();
            break;
        case 1:
            drive("tap CMailPopUp.onClose");
            break;
        case 2:
            // This point lies 5 units left of and below the panel's bounding box, outside the
            // panel.
            tapAt(CCPoint(panel->boundingBox().getMinX() - 5, panel->boundingBox().getMinY() - 5));
            break;
        default:
            // This point lies at the horizontal centre, 60 units below the panel's top, inside the
            // panel.
            tapAt(CCPoint((panel->boundingBox().getMinX() + panel->boundingBox().getMaxX()) / 2,
                          panel->boundingBox().getMaxY() - 60));
            break;
        }
        // Only the touch inside the panel may leave the box open; closeMail then removes it, and
        // it does nothing when the box is already gone.
        EXPECT_EQ(inScene<CMailPopUp>() != nullptr, c.way == 3);
        closeMail();
    }
}

// A mail's text is server markup: colours apply, names that climb out of the tree load nothing,
// and broken markup shows as its literal text.
TEST_F(MailSession, ServerMarkupInAMailText)
{
    // The error_code overload reports failures in ec instead of throwing, for example when the
    // target already exists, and ec is not checked afterwards.
    std::error_code ec;
    std::filesystem::copy_file(std::string(CLIENT_PACKAGED_DIR) + "/ccbResources/resources/ui/race_007.png",
                               roots.res() + "ccbResources/x.png", ec);
    FakeGameServer server;
    enterWith(server);
    // Quotes are escaped with backslashes because mailText pastes the content inside a quoted
    // text-format string.
    const std::string list = mailText(71, 3, "<font color=\\\"#00ff00\\\">ok</font>") +
                             mailText(72, 3, "前<img src=\\\"../../x.png\\\"/>后") + mailText(73, 3, "A<B &");
    CMailPopUp* popup = openMail(server, &list);
    ASSERT_NE(popup, nullptr);
    const std::string ok = joinedTexts(row(popup, 0));
    EXPECT_NE(ok.find("ok"), std::string::npos) << ok;
    // The font tag must be parsed as markup, not shown as text.
    EXPECT_EQ(ok.find("font"), std::string::npos) << ok;
    const std::string img = joinedTexts(row(popup, 1));
    EXPECT_NE(img.find("前"), std::string::npos) << img;
    // The planted file's full path is used as the texture cache key. A null result means that path
    // was never loaded.
    const std::string planted =
        CCFileUtils::sharedFileUtils()->fullPathForFilename((roots.res() + "ccbResources/x.png").c_str());
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(planted.c_str()), nullptr) << planted;
    // Not well-formed: the row's whole text shows as literal characters.
    CMailContent* broken = row(popup, 2);
    ASSERT_NE(broken, nullptr);
    // A fresh parser re-reads the label's string, so its outcome can be checked directly.
    RSimpleHTMLParser parser(nullptr);
    // This local shadows the fixture's roots for the rest of the test. The unique_ptr owns only
    // the list, not the elements in it.
    std::unique_ptr<element_list_t> roots(parser.parseString(broken->getRichLabel()->getString()));
    EXPECT_EQ(parser.lastOutcome(), RSimpleHTMLParser::e_outcome_plain_fallback);
    ASSERT_TRUE(roots);
    const std::string tree = richtest::dumpTrees(*roots);
    // In the plain fallback, every character becomes its own glyph element, including the '<' and
    // the '&'.
    EXPECT_NE(tree.find("g'A',g'<',g'B',g' ',g'&'"), std::string::npos) << tree;
    // The elements are freed by hand because the unique_ptr deletes only the list.
    for (IRichElement* root : *roots) {
        delete root;
    }
}
