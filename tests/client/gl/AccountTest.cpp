// The player's own pages logged in to the fake game server over TCP: the account page's fill,
// events, touches and doors; the role-name, signature and suggestion popups' checks, requests
// byte for byte, replies and keyboard; the personal sheet's markup over tables written for it,
// drawn and read back; the ranking chooser from the home page's button and its list pages with
// their rows, medals, own place and portrait taps.

#include "GameSession.h"

#include "Account/CAccount.h"
#include "Account/CChangeRoleNamePopUp.h"
#include "Account/CChangeSignaturePopUp.h"
#include "Account/CPersonalInformationPopUp.h"
#include "Account/CRankinglistContent.h"
#include "Account/CRankinglistPage.h"
#include "Account/CRankinglistRankContent.h"
#include "Account/CRankinglistRankPage.h"
#include "Account/CSuggestion.h"
#include "CCBFactory.h"
#include "EquipAttrView.h"
#include "EquipmentFixtures.h"
#include "Frame/MessageBox.h"
#include "Recharge/CRechargePopUp.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"
#include "pb/MessageText.h"

#include "Arena.pb.h"
#include "Player.pb.h"

#include "FakeScript.h"
#include "Pixels.h"
#include "RichMarkup.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichParser.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "text_input_node/CCIMEDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCEditBox;
using engine::extension::CCEditBoxScriptedInput;
using engine::extension::CCTableView;
using engine::extension::CCTableViewCell;
using fakenet::FakeGameServer;
using fakenet::ReceivedFrame;

namespace {

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Reads the whole file into one string through its stream buffer; the table helpers below pass
// packaged configuration paths to it.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The profile popup stand-in: records the ids it was opened with.
class RankProfileStandIn : public CCLayer, public CCCBDelegate {
public:
    // Follows the engine's create pattern of new, init and autorelease, so whoever adds the page
    // to a parent holds it through the reference count.
    static RankProfileStandIn* create()
    {
        auto* page = new RankProfileStandIn();
        page->init();
        page->autorelease();
        return page;
    }
    // Records the id that the data points at, or -1 when no data comes, so the ranking test can
    // compare the opened profiles with the tapped row's player id.
    void importData(void* data) override { ids.push_back(data != nullptr ? *static_cast<long long*>(data) : -1); }
    // Static and shared by every instance, so the list can still be read after the popup is gone;
    // stopClient clears it between tests.
    static inline std::vector<long long> ids;
};

// The first node of class T at or below NODE, depth first.
template <typename T>
T* below(CCNode* node)
{
    // The node itself is checked before its children, so a NODE that is already a T is returned;
    // children are searched in their array order, and null comes back when no node matches.
    if (auto* found = dynamic_cast<T*>(node)) {
        return found;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        if (T* found = below<T>(static_cast<CCNode*>(child))) {
            return found;
        }
    }
    return nullptr;
}

// Gives null when no home page is running, which lets a test assert that the chooser has closed.
CRankinglistPage* chooserOnHome()
{
    CMainFrame* home = clienttest::runningHomePage();
    return home != nullptr ? below<CRankinglistPage>(home) : nullptr;
}

// The body of COMMAND written in text form.
std::string body(int command, const std::string& text)
{
    // Encodes the text form into wire bytes for the message type mapped from COMMAND; a failed
    // encoding is recorded as a non-fatal failure that carries the encoder's error.
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

// The defaults are the first account case and the own line that the ranking test expects (level
// 12); jobs maps a job slot to a job id, and attrs maps an attribute id to its value and starts
// empty.
struct Someone {
    int sex = 1;
    int race = 2;
    std::map<int, int> jobs = {{1, 1}};
    int level = 12;
    std::string name = "勇者一号";
    std::string signature = "天天向上";
    std::map<int, int> attrs;
};

// The login snapshot of SOMEONE, every required field given.
void becomePlayer(const Someone& who)
{
    // Fixed values that the tests read back: id 1234567890123, experience 340 of 1000, fight 8765,
    // 500 diamonds and honour 4321; copyFrom at the end replaces the stored player data with this
    // snapshot.
    PlayerInfo info;
    info.set_playerid(1234567890123LL);
    info.set_golden(500);
    info.set_silver(1000);
    info.set_viplevel(3);
    info.set_smeltvalue(0);
    info.set_signature(who.signature);
    info.set_race(who.race);
    // The map is walked in key order, so the entries go out as slot 1 and then slot 2, and pages
    // that join job names follow that order.
    for (const auto& [type, job] : who.jobs) {
        JobType* entry = info.add_jobtype();
        entry->set_type(type);
        entry->set_job(job);
    }
    info.set_sex(who.sex);
    info.set_name(who.name);
    info.set_level(who.level);
    info.set_exp(340);
    info.set_fight(8765);
    info.set_pocketsize(50);
    for (const auto& [id, value] : who.attrs) {
        Attr* attr = info.add_baseatrr();
        attr->set_attrid(id);
        attr->set_attrvalue(value);
    }
    info.set_upexp(1000);
    info.set_mapid(1001);
    info.set_maxmapid(1001);
    info.set_fightbosscount(0);
    info.set_bossbuycount(0);
    info.set_strengthitemcount(0);
    info.set_onlinestep(0);
    info.set_fastfighttimes(0);
    info.set_isplangrow(0);
    info.set_sevensignisend(1);
    info.set_currenthonor(4321);
    player()->copyFrom(info);
}

// Level 30 divides by zero; level 40 has every divisor; the kind 203 artifact adds 5.00 to the
// critical multiplier's sum at star 1; jobs 5 and 6 lead with attributes 4 and 7.
const char* const kExtraRates = "30\t10\t0\t30\t0\t50\t0\n40\t20\t1000\t30\t500\t50\t2000\n";
const char* const kExtraGodly = "90\t9\t1\t0\t100\t203\t500\n";
const char* const kExtraJobs = "5\t剑客\t4\t近战\t5\t5\t5\t5\n6\t术士\t7\t远程\t5\t5\t5\t5\n"
                               "11\t血怒卫\t4\t近战\t5\t5\t5\t5\n15\t四象术士\t2\t远程\t5\t5\t5\t5\n";
// Exactly the three tables that prepareTree appends to, so stopClient can rewrite just these from
// their packaged copies.
const char* const kChangedTables[] = {"BattleParameterConfig.txt", "GodlyConfig.txt", "JobDesConfig.txt"};

} // namespace

// Logged in on the home page to the fake game server, over the packaged tables and the rows
// written above.
class AccountSession : public clienttest::GameSessionTest {
protected:
    // Copies every packaged configuration file into the session's resource root and appends the
    // extra rows to the three changed tables, so each lookup the tests make can find its row.
    void prepareTree() override
    {
        GameSessionTest::prepareTree();
        const std::string packaged = std::string(CLIENT_PACKAGED_DIR) + "/configuration/";
        const std::string folder = roots.res() + "configuration";
        std::error_code ec;
        std::filesystem::remove(folder, ec);
        // The folder must exist before roots.write puts the copies into it.
        std::filesystem::create_directory(folder, ec);
        ASSERT_FALSE(ec) << ec.message();
        for (const auto& entry : std::filesystem::directory_iterator(packaged)) {
            const std::string name = entry.path().filename().string();
            std::string text = readText(entry.path().string());
            // A packaged file without a final newline would join the first appended row to its
            // last line.
            if (!text.empty() && text.back() != '\n') {
                text += '\n';
            }
            if (name == "BattleParameterConfig.txt") {
                text += kExtraRates;
            } else if (name == "GodlyConfig.txt") {
                text += kExtraGodly;
            } else if (name == "JobDesConfig.txt") {
                text += kExtraJobs;
            }
            roots.write(folder + "/" + name, text);
        }
    }
    // The tables are reloaded after the client has launched so that the resource controller parses
    // the rewritten files rather than what it loaded at start-up.
    void afterLaunch() override
    {
        GameSessionTest::afterLaunch();
        reloadTables();
    }
    // Puts the three packaged tables back and reloads them before the session stops; after that it
    // restores every page loader swapped by a test and clears the recorded profile ids and stored
    // pieces, so the next test starts from packaged data.
    void stopClient() override
    {
        const std::string packaged = std::string(CLIENT_PACKAGED_DIR) + "/configuration/";
        for (const char* name : kChangedTables) {
            roots.write(roots.res() + "configuration/" + name, readText(packaged + name));
        }
        reloadTables();
        GameSessionTest::stopClient();
        for (const std::string& name : m_standIns) {
            // Range-for binds name to the vector's own element, so its distance from data() is its
            // index, and m_standInIds was pushed in the same order.
            clienttest::restorePageLoader(name.c_str(), m_standInIds[&name - m_standIns.data()]);
        }
        RankProfileStandIn::ids.clear();
        clienttest::storePieces({});
    }
    static void reloadTables()
    {
        // Dropping the file cache makes initRes read the files as they are now on disk.
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        CResourceControl* tables = CResourceControl::getInstance();
        EXPECT_TRUE(tables->getResBattlePar()->initRes());
        EXPECT_TRUE(tables->getResGodly()->initRes());
        EXPECT_TRUE(tables->getResJobDes()->initRes());
    }

    // The script is applied before logging in so its replies are in place by the time the client
    // first sends; a script that fails to apply stops the test.
    void enterWith(FakeGameServer& server, const std::string& script = "scenario login\n")
    {
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
        logInTo(server);
    }
    // Swaps the page loader and remembers the name with its id so stopClient can put the packaged
    // loader back.
    void standIn(const char* name, CCB_ID id, extension::CCNodeLoader* loader)
    {
        standInPage(name, loader);
        m_standIns.push_back(name);
        m_standInIds.push_back(id);
    }

    // What the driver printed from MARK on.
    size_t mark()
    {
        // Flushes first so the buffer size counts everything printed so far; the returned offset
        // is what since and toastsSince take.
        std::fflush(m_out);
        return m_outSize;
    }
    std::string since(size_t from)
    {
        std::fflush(m_out);
        // Flushes, then copies the bytes from FROM up to the current end of the captured output.
        return std::string(m_outBuffer + from, m_outSize - from);
    }
    // The toast lines printed since MARK, "SECONDS TEXT" each, one a line.
    std::string toastsSince(size_t from)
    {
        std::string out;
        std::istringstream lines(since(from));
        for (std::string line; std::getline(lines, line);) {
            // rfind starting at 0 only matches at the start, which makes it a prefix test.
            if (line.rfind("toast_shown ", 0) != 0) {
                continue;
            }
            // Skips the 8 characters of "seconds=" and later the 6 of " text="; for example
            // "toast_shown seconds=2 colour=0,255,0 text=abc" gives "2 abc".
            const size_t seconds = line.find("seconds=") + 8;
            const size_t text = line.find(" text=");
            out += line.substr(seconds, line.find(' ', seconds) - seconds) + " " + line.substr(text + 6) + "\n";
        }
        return out;
    }
    template <typename T>
    static int countInScene()
    {
        // Only the scene's direct children are counted, so a page nested inside another node does
        // not count.
        int n = 0;
        CCArray* children = CScenseManager::getInstance()->getScene()->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            n += dynamic_cast<T*>(static_cast<CCNode*>(children->objectAtIndex(i))) != nullptr;
        }
        return n;
    }
    template <typename T>
    static void removeAll()
    {
        // Loops until inScene finds none, so every copy is removed, and each one is cleaned up.
        while (T* node = inScene<T>()) {
            node->removeFromParentAndCleanup(true);
        }
    }
    template <typename T>
    static T* push(CCB_ID id)
    {
        // Pushes the page by its layout id at popup depth with no tag and no data; the cast gives
        // null when the page built is of another class, which callers assert against.
        return dynamic_cast<T*>(
            CScenseManager::getInstance()->pushUI(id, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
    }
    // The requests of COMMAND as text, one a line.
    static std::string requests(FakeGameServer& server, int command)
    {
        // Decodes the body of each frame of COMMAND to text in arrival order; a body that cannot
        // be decoded is recorded as a non-fatal failure.
        std::string out;
        for (const auto& f : server.frames()) {
            if (f.commandId == command) {
                std::string text;
                EXPECT_TRUE(fakenet::bodyAsText(command, f.body, text));
                out += text + "\n";
            }
        }
        return out;
    }

    // Parallel vectors: entry i of m_standInIds is the layout id of the loader name at entry i of
    // m_standIns.
    std::vector<std::string> m_standIns;
    std::vector<CCB_ID> m_standInIds;
};

// ---- the account page ----

TEST_F(AccountSession, AccountFillsFromThePlayerAndFollowsItsEvents)
{
    FakeGameServer server;
    enterWith(server);
    // Each case gives the player, the head file the page should show and the joined job text; in
    // these three cases the head file is "head_" followed by the sex, a 0 and the race, and a job
    // id of 0 in the second slot adds no second name.
    const struct {
        Someone who;
        const char* head;
        const char* job;
    } cases[] = {
        {{1, 2, {{1, 11}}, 12, "勇者一号", "天天向上", {}}, "head_102.png", "血怒卫"},
        {{2, 7, {{1, 11}, {2, 15}}, 40, "<font color=#ff0000>x", "<font color=#ff0000>x", {}},
         "head_207.png",
         "血怒卫/四象术士"},
        {{1, 1, {{1, 12}, {2, 0}}, 1, "a", "", {}}, "head_101.png", "寂灭者"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        // The snapshot is set before the push, so the page fills from this case's player.
        becomePlayer(c.who);
        auto* page = push<CAccount>(CCB_ID_ACCOUNT);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getHeadFile(), c.head);
        // Player-written texts show as their characters.
        EXPECT_EQ(textOf(page->getNameLabel()), c.who.name);
        EXPECT_EQ(textOf(page->getSignatureLabel()), c.who.signature);
        EXPECT_EQ(textOf(page->getPlayerIdLabel()), "1234567890123");
        EXPECT_EQ(textOf(page->getJobLabel()), c.job);
        // At opening the level label holds the bare number; the level event below writes it with
        // the "Lv." prefix.
        EXPECT_EQ(textOf(page->getLevelLabel()), std::to_string(c.who.level));
        EXPECT_EQ(textOf(page->getExpLabel()), "340/1000");
        EXPECT_EQ(textOf(page->getVipLevelLabel()), "3");
        ASSERT_NE(page->getVipNumber(), nullptr);
        EXPECT_STREQ(page->getVipNumber()->getString(), "3");

        // Each change is followed by its own notification, because the page reads the player only
        // when an event arrives.
        player()->setLevel(c.who.level + 1);
        CNotificationCenter::getInstance()->notify(NOTIFY_LEVEL_CHANGED, nullptr);
        EXPECT_EQ(textOf(page->getLevelLabel()), "Lv." + std::to_string(c.who.level + 1));
        player()->setExperience(500);
        CNotificationCenter::getInstance()->notify(NOTIFY_EXPERIENCE_CHANGED, nullptr);
        EXPECT_EQ(textOf(page->getExpLabel()), "500/1000");
        // The VIP number changes its text; the plain label keeps the old one.
        player()->setVipLevel(11);
        CNotificationCenter::getInstance()->notify(NOTIFY_VIP_LEVEL_CHANGED, nullptr);
        // After enter-game the level label is the bare number again, which shows that the event
        // fills the page again as at opening.
        CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
        CNotificationCenter::getInstance()->notify(NOTIFY_VIP_LEVEL_CHANGED, nullptr);
        EXPECT_STREQ(page->getVipNumber()->getString(), "11");
        EXPECT_EQ(textOf(page->getLevelLabel()), std::to_string(c.who.level + 1));
        // One VIP number, whatever the fills: no stale digits beneath.
        int numbers = 0;
        CCObject* child = nullptr;
        CCARRAY_FOREACH(page->getVipNumber()->getParent()->getChildren(), child)
        {
            numbers += dynamic_cast<CCLabelBMFont*>(child) != nullptr;
        }
        EXPECT_EQ(numbers, 1);
        // The page goes before the next case, so that push and the label reads meet a single page.
        page->removeFromParentAndCleanup(true);
    }
}

TEST_F(AccountSession, AccountButtonsOpenTheirPagesAndTouchesStayOnTheCard)
{
    FakeGameServer server;
    enterWith(server);
    // The home page's second row button opens the account page.
    drive("tap CMainFrame.buttonGroupRow#1; wait 0.5");
    CAccount* page = inScene<CAccount>();
    ASSERT_NE(page, nullptr);
    // The page handler sits at -229 and swallows touches, while every button sits at -230, a
    // smaller value; so the buttons are offered a touch before the page's own handler takes it.
    EXPECT_EQ(handlerOf(page), std::make_pair(-229, true));
    for (int priority : buttonPriorities(page)) {
        EXPECT_EQ(priority, -230);
    }
    EXPECT_EQ(buttonPriorities(page).size(), 7u);

    // Each case gives the button's selector, whether the account page stays open, and how to tell
    // that its page opened; the user-centre case only checks that the tap goes through without a
    // crash.
    const struct {
        const char* selector;
        bool accountKept;
        std::function<bool()> opened;
    } cases[] = {
        {"onChangeName", false, [] { return inScene<CChangeSignaturePopUp>() != nullptr; }},
        {"onChangeRoleName", false, [] { return inScene<CChangeRoleNamePopUp>() != nullptr; }},
        {"onVipDetailed", true, [] { return inScene<CRechargePopUp>() != nullptr; }},
        {"onClickSuggestion", true, [] { return inScene<CSuggestion>() != nullptr; }},
        {"onClickUserCenter", true, [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        // Buttons that close the account page leave nothing for the next case to tap, so the page
        // is pushed again.
        if (inScene<CAccount>() == nullptr) {
            ASSERT_NE(push<CAccount>(CCB_ID_ACCOUNT), nullptr);
        }
        drive(std::string("tap CAccount.") + c.selector + "; wait 0.3");
        EXPECT_TRUE(c.opened());
        EXPECT_EQ(inScene<CAccount>() != nullptr, c.accountKept);
        // No button may leave a second account page stacked on the first.
        EXPECT_LE(countInScene<CAccount>(), 1);
        // Every popup a case might have opened is cleared, so the checks of the next case see only
        // its own page.
        removeAll<CChangeSignaturePopUp>();
        removeAll<CChangeRoleNamePopUp>();
        removeAll<CRechargePopUp>();
        removeAll<CSuggestion>();
    }

    // Inside the card a touch is taken and nothing happens; outside it closes the page.
    page = inScene<CAccount>();
    ASSERT_NE(page, nullptr);
    // A tap on the card's background is swallowed and the page stays; a tap at (4, 4), outside the
    // card, closes it.
    tapAt(centreOf(page->getBackground()));
    EXPECT_EQ(inScene<CAccount>(), page);
    tapAt(CCPoint(4, 4));
    EXPECT_EQ(inScene<CAccount>(), nullptr);

    // Log-off asks nothing and leaves the game for the login page.
    drive("tap CMainFrame.buttonGroupRow#1; wait 0.5");
    ASSERT_NE(inScene<CAccount>(), nullptr);
    drive("tap CAccount.onCancel; wait 0.5");
    EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    // Log-off leaves no running main scene, and the runtime no longer reports being in the game.
    EXPECT_EQ(CMainScene::running(), nullptr);
    EXPECT_FALSE(CGameRuntimeInfor::getInstance()->isInGame());
}

// ---- the role name ----

TEST_F(AccountSession, RoleNameChecksComeBeforeDiamondsAndOnlyTheNewestBoxSends)
{
    FakeGameServer server;
    // The script answers each 20021 request with a 20022 reply of result 0, which the end of this
    // test treats as a refusal.
    enterWith(server, "scenario login\non 20021 reply 20022 text 'result: 0'\n");
    const struct {
        const char* name;
        int diamonds;
        // Empty and over-long names are refused at any diamond count, and the diamond check comes
        // only after them: seven characters with 199 diamonds get the diamond toast, the same with
        // 200 get the box. Length counts characters, not bytes, because seven three-byte
        // characters pass.
        const char* toast; // "SECONDS TEXT", or "" for the box
    } cases[] = {
        {"", 199, "2 请输入角色名字"},
        {"", 200, "2 请输入角色名字"},
        {"一二三四五六七", 199, "1 钻石不足，请充值"},
        {"一二三四五六七", 200, ""},
        {"一二三四五六七八", 199, "2 角色名字不能超过7个字"},
        {"一二三四五六七八", 200, "2 角色名字不能超过7个字"},
        {"好名坏词", 200, "2 角色名字不能包含非法字符"},
        {"名\xF0\x9F\x98\x80", 200, "2 角色名字不能包含非法字符"},
        {"一二三四五六七八\xF0\x9F\x98\x80", 200, "2 角色名字不能包含非法字符"},
        {"\xFF\xFE", 200, "2 角色名字不能包含非法字符"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(c.diamonds));
        auto* popup = push<CChangeRoleNamePopUp>(CCB_ID_CHANGE_ROLE_NAME_POP_UP);
        ASSERT_NE(popup, nullptr);
        CCEditBox* box = popup->getEditBox();
        ASSERT_NE(box, nullptr);
        box->setText(c.name);
        popup->editBoxReturn(box);
        // A name that differs from what was typed means the edit box changed the bytes; only the
        // last case may do that.
        if (popup->getName() != c.name) {
            // The edit box cleaned the bytes itself: nothing malformed reaches the check.
            EXPECT_EQ(std::string(c.name), "\xFF\xFE");
            popup->removeFromParentAndCleanup(true);
            continue;
        }
        // The content label mirrors the typed name, or shows the placeholder text when the name is
        // empty.
        EXPECT_EQ(textOf(popup->getContentLabel()), *c.name != '\0' ? c.name : "角色名最多7个字");
        // Diamonds are set after typing and before OK, so the check reads the count at the time of
        // the tap.
        player()->setGolden(c.diamonds);
        const size_t at = mark();
        drive("tap CChangeRoleNamePopUp.onOK");
        EXPECT_EQ(toastsSince(at), *c.toast != '\0' ? std::string(c.toast) + "\n" : "");
        // The confirmation box shows exactly when no toast does.
        EXPECT_EQ(inScene<CMessageBox>() != nullptr, *c.toast == '\0');
        removeAll<CMessageBox>();
        popup->removeFromParentAndCleanup(true);
    }
    // Each box above was removed without an answer, so no rename request may have gone out.
    EXPECT_EQ(framesOf(server, 20021), 0);

    // Cancel sends nothing; of two boxes only the newer one sends, the name's exact bytes.
    auto* popup = push<CChangeRoleNamePopUp>(CCB_ID_CHANGE_ROLE_NAME_POP_UP);
    ASSERT_NE(popup, nullptr);
    popup->getEditBox()->setText("勇者二号");
    popup->editBoxReturn(popup->getEditBox());
    player()->setGolden(200);
    // The first box is cancelled and sends nothing; the second box's id is kept, and that box is
    // removed before a third OK opens another box with a new id.
    drive("tap CChangeRoleNamePopUp.onOK; tap box:cancel");
    drive("tap CChangeRoleNamePopUp.onOK");
    const unsigned long older = popup->getDialogId();
    removeAll<CMessageBox>();
    drive("tap CChangeRoleNamePopUp.onOK");
    EXPECT_NE(popup->getDialogId(), older);
    // An OK for the outdated id is ignored and a cancel for the current id sends nothing; the box
    // stays on screen, so the tap below answers it.
    popup->onClickMessageBox(older, CMessageBox::BUTTON_OK);
    popup->onClickMessageBox(popup->getDialogId(), CMessageBox::BUTTON_CANCEL);
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 20021), 0);
    drive("tap box:ok");
    ReceivedFrame sent;
    ASSERT_TRUE(server.waitForFrame(20021, testsupport::kWaitLimit, &sent));
    OPPlayerChangeName request;
    // The body parses as the rename message, and the name is the typed bytes unchanged.
    ASSERT_TRUE(request.ParseFromString(sent.body));
    EXPECT_EQ(request.name(), "勇者二号");

    // A refusal changes nothing; success stores the name and opens a fresh account page. The
    // client never takes the diamonds itself.
    ASSERT_TRUE(overlayGone());
    runFor(0.3);
    EXPECT_EQ(inScene<CChangeRoleNamePopUp>(), popup);
    EXPECT_NE(player()->getName(), "勇者二号");
    // A result-1 reply closes the popup, stores the name and opens a new account page that shows
    // it, while the diamonds stay at 200.
    server.pushBody(20022, body(20022, "result: 1"));
    ASSERT_TRUE(runUntil([] { return inScene<CAccount>() != nullptr; }, testsupport::kWaitSeconds));
    EXPECT_EQ(inScene<CChangeRoleNamePopUp>(), nullptr);
    EXPECT_EQ(player()->getName(), "勇者二号");
    EXPECT_EQ(textOf(inScene<CAccount>()->getNameLabel()), "勇者二号");
    EXPECT_EQ(player()->getGolden(), 200);
}

// ---- the signature ----

TEST_F(AccountSession, SignatureChecksAtKeyboardHideAndAtOK)
{
    FakeGameServer server;
    // Automatic replies of result 0 leave the stored signature unchanged.
    enterWith(server, "scenario login\non 20005 reply 20006 text 'result: 0'\n");
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    CCIMEKeyboardNotificationInfo keyboard;
    // Only the end rectangle is set, since the hide notifications are all the popup receives here.
    keyboard.end = CCRect(0, 0, 640, 300);
    // Twenty characters is the most a signature may hold; the case below adds one ASCII letter to
    // go one over.
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    const struct {
        std::string typed;
        const char* atHide;
        const char* atOK;
        // Each case gives the typed text, the toast expected when the keyboard hides, the one
        // expected at OK, and whether the request is sent; the empty case is refused at OK only,
        // with a one-second toast.
        bool sent;
    } cases[] = {
        {"", "", "1 修改的签名不能为空", false},
        {twenty, "", "", true},
        {twenty + "a", "2 输入个数超过20个！", "2 输入个数超过20个！", false},
        {"我有禁语", "2 签名不能包含非法字符", "2 签名不能包含非法字符", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* popup = push<CChangeSignaturePopUp>(CCB_ID_CHANGE_SIGNATURE_POP_UP);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->getTextField(), nullptr);
        // The text field stays hidden until textFieldPressed, and while it is shown the content
        // label is hidden.
        EXPECT_FALSE(popup->getTextField()->isVisible());
        drive("tap CChangeSignaturePopUp.textFieldPressed");
        EXPECT_TRUE(popup->getTextField()->isVisible());
        EXPECT_FALSE(popup->getContentLabel()->isVisible());
        if (!c.typed.empty()) {
            // An empty string is not dispatched, so the empty case types nothing at all.
            ime->dispatchInsertText(c.typed.c_str(), static_cast<int>(c.typed.size()));
        }
        EXPECT_EQ(popup->getSignature(), c.typed);
        size_t at = mark();
        // Will-hide then did-hide, as a real keyboard sends them; afterwards the field is hidden
        // again and the label shows the text or its placeholder.
        ime->dispatchKeyboardWillHide(keyboard);
        ime->dispatchKeyboardDidHide(keyboard);
        EXPECT_EQ(toastsSince(at), *c.atHide != '\0' ? std::string(c.atHide) + "\n" : "");
        EXPECT_FALSE(popup->getTextField()->isVisible());
        EXPECT_EQ(textOf(popup->getContentLabel()), c.typed.empty() ? "请输入签名" : c.typed);
        at = mark();
        // The count taken before the tap lets waitForFrame wait for the next frame instead of
        // accepting an earlier one.
        const int before = framesOf(server, 20005);
        drive("tap CChangeSignaturePopUp.onOK; wait 0.3");
        EXPECT_EQ(toastsSince(at), *c.atOK != '\0' ? std::string(c.atOK) + "\n" : "");
        if (c.sent) {
            ReceivedFrame sent;
            ASSERT_TRUE(server.waitForFrame(20005, testsupport::kWaitLimit, &sent, before + 1));
            OPSign request;
            ASSERT_TRUE(request.ParseFromString(sent.body));
            EXPECT_EQ(request.sign(), c.typed);
            ASSERT_TRUE(overlayGone());
        } else {
            EXPECT_EQ(framesOf(server, 20005), before);
        }
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(AccountSession, SignatureDeletesOneCharacterAndReopensTheAccountPage)
{
    FakeGameServer server;
    enterWith(server, "scenario login\non 20005 reply 20006 text 'result: 0'\n");
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    auto* popup = push<CChangeSignaturePopUp>(CCB_ID_CHANGE_SIGNATURE_POP_UP);
    ASSERT_NE(popup, nullptr);
    drive("tap CChangeSignaturePopUp.textFieldPressed");
    // Two characters in one commit, then one Backspace: one character is left.
    ime->dispatchInsertText("你好", static_cast<int>(std::strlen("你好")));
    ime->dispatchDeleteBackward();
    EXPECT_EQ(popup->getSignature(), "你");
    EXPECT_STREQ(popup->getTextField()->getString(), "你");
    // Typed on: the mirror is the field's text; Return puts it back and closes the keyboard.
    const std::string hostile = "<i>x</i>";
    ime->dispatchInsertText(hostile.c_str(), static_cast<int>(hostile.size()));
    // The newline acts as Return: it closes the keyboard, so the two Backspaces after it no longer
    // reach the field.
    ime->dispatchInsertText("\n", 1);
    EXPECT_EQ(popup->getSignature(), "你" + hostile);
    EXPECT_EQ(std::string(popup->getTextField()->getString()), "你" + hostile);
    ime->dispatchDeleteBackward();
    ime->dispatchDeleteBackward();
    EXPECT_EQ(popup->getSignature(), "你" + hostile);

    // The automatic result-0 reply keeps the old signature and the popup; only the result-1 reply
    // pushed below stores the new one and reopens the account page.
    const std::string old = player()->getSignature();
    drive("tap CChangeSignaturePopUp.onOK");
    ASSERT_TRUE(server.waitForFrame(20005, testsupport::kWaitLimit));
    ASSERT_TRUE(overlayGone());
    runFor(0.3);
    EXPECT_EQ(player()->getSignature(), old);
    EXPECT_EQ(inScene<CChangeSignaturePopUp>(), popup);
    server.pushBody(20006, body(20006, "result: 1"));
    ASSERT_TRUE(runUntil([] { return inScene<CAccount>() != nullptr; }, testsupport::kWaitSeconds));
    EXPECT_EQ(inScene<CChangeSignaturePopUp>(), nullptr);
    EXPECT_EQ(player()->getSignature(), "你" + hostile);
    EXPECT_EQ(textOf(inScene<CAccount>()->getSignatureLabel()), "你" + hostile);
}

// ---- the suggestion ----

TEST_F(AccountSession, SuggestionLimitsPhoneAndKeyboardShift)
{
    FakeGameServer server;
    // Here result 1 is the answer that thanks the player and closes the popup.
    enterWith(server, "scenario login\non 20017 reply 20018 text 'result: 1'\n");
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    auto* popup = push<CSuggestion>(CCB_ID_SUGGESTION);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getTextField(), nullptr);
    ASSERT_NE(popup->getPhoneBox(), nullptr);
    EXPECT_EQ(handlerOf(popup), std::make_pair(-229, true));
    EXPECT_STREQ(popup->getTextField()->getPlaceHolder(), "请输入您的意见(少于200字)");

    // Empty: refused.
    size_t at = mark();
    drive("tap CSuggestion.onClickSubmit");
    EXPECT_EQ(toastsSince(at), "2 请填写您的建议\n");

    // Editing of the suggestion must begin before typed text reaches its field.
    drive("tap CSuggestion.onClickSuggestion");
    EXPECT_TRUE(popup->isEditingSuggestion());
    std::string text;
    // Alternates one three-byte character and one ASCII letter, giving 100 plus 99 characters;
    // GetTextCount counts characters, not bytes.
    for (int i = 0; i < 199; ++i) {
        text += i % 2 == 0 ? "意" : "a";
    }
    ime->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
    ASSERT_EQ(GetTextCount(popup->getTextField()->getString()), 199);
    // One that would pass 200 is refused whole; one that reaches 200 is taken.
    at = mark();
    // Two characters would make 201, so the whole commit is refused; one character makes exactly
    // 200 and is taken, so the limit includes 200.
    ime->dispatchInsertText("见b", static_cast<int>(std::strlen("见b")));
    EXPECT_EQ(toastsSince(at), "2 你输入的字数超过200字\n");
    EXPECT_EQ(GetTextCount(popup->getTextField()->getString()), 199);
    ime->dispatchInsertText("见", static_cast<int>(std::strlen("见")));
    EXPECT_EQ(GetTextCount(popup->getTextField()->getString()), 200);
    text += "见";

    // The keyboard moves the popup only while the suggestion is edited and would cover it.
    CCRect area = CCRectApplyAffineTransform(CCRect(0, 0, popup->getSuggestionArea()->getContentSize().width,
                                                    popup->getSuggestionArea()->getContentSize().height),
                                             popup->getSuggestionArea()->nodeToWorldTransform());
    CCIMEKeyboardNotificationInfo keyboard;
    // A keyboard whose top is 10 below the area leaves the popup in place; one reaching 60 above
    // the area lifts it by that 60 less the viewport's y origin.
    keyboard.end = CCRect(0, 0, 640, area.getMinY() - 10);
    ime->dispatchKeyboardWillShow(keyboard);
    EXPECT_EQ(popup->getPositionY(), 0.0f);
    keyboard.end = CCRect(0, 0, 640, area.getMinY() + 60);
    ime->dispatchKeyboardWillShow(keyboard);
    const float viewportY = CCDirector::sharedDirector()->getOpenGLView()->getViewPortRect().origin.y;
    EXPECT_FLOAT_EQ(popup->getPositionY(), 60.0f - viewportY);
    // Hiding the keyboard puts the popup back at the origin.
    ime->dispatchKeyboardWillHide(keyboard);
    EXPECT_TRUE(popup->getPosition().equals(CCPoint(0, 0)));
    // Return ends the suggestion's editing: the keyboard no longer moves the popup.
    ime->dispatchInsertText("\n", 1);
    EXPECT_FALSE(popup->isEditingSuggestion());
    ime->dispatchKeyboardWillShow(keyboard);
    EXPECT_EQ(popup->getPositionY(), 0.0f);

    // Phone numbers: 14 refused, 13 sent; an empty one is sent as empty.
    popup->getPhoneBox()->setText("12345678901234");
    at = mark();
    drive("tap CSuggestion.onClickSubmit");
    EXPECT_EQ(toastsSince(at), "2 电话号码不能超过13个字符\n");
    EXPECT_EQ(framesOf(server, 20017), 0);
    popup->getPhoneBox()->setText("1234567890123");
    at = mark();
    drive("tap CSuggestion.onClickSubmit");
    ReceivedFrame sent;
    ASSERT_TRUE(server.waitForFrame(20017, testsupport::kWaitLimit, &sent));
    OPMsg request;
    ASSERT_TRUE(request.ParseFromString(sent.body));
    // The message holds all 200 characters, the last one included.
    EXPECT_EQ(request.msg(), text);
    EXPECT_EQ(request.telphone(), "1234567890123");
    // The answer thanks and closes.
    ASSERT_TRUE(runUntil([] { return inScene<CSuggestion>() == nullptr; }, testsupport::kWaitSeconds));
    EXPECT_EQ(toastsSince(at), "2 非常感谢您的建议\n");

    popup = push<CSuggestion>(CCB_ID_SUGGESTION);
    ASSERT_NE(popup, nullptr);
    drive("tap CSuggestion.onClickSuggestion");
    ime->dispatchInsertText("好", static_cast<int>(std::strlen("好")));
    drive("tap CSuggestion.onClickSubmit");
    // The count of 2 waits for the second suggestion frame, not the first one.
    ASSERT_TRUE(server.waitForFrame(20017, testsupport::kWaitLimit, &sent, 2));
    ASSERT_TRUE(request.ParseFromString(sent.body));
    EXPECT_EQ(request.msg(), "好");
    // The phone field is set even when the box is empty, so the message carries an empty string.
    EXPECT_TRUE(request.has_telphone());
    EXPECT_EQ(request.telphone(), "");
    ASSERT_TRUE(runUntil([] { return inScene<CSuggestion>() == nullptr; }, testsupport::kWaitSeconds));
}

// ---- the personal sheet ----

namespace {

std::string tdRow(const std::string& runs)
{
    // One left-aligned full-width cell 25 high; tdRow("") is the empty spacer row the sheet puts
    // between sections.
    return "<tr><td align=\"left\" height=\"25\" width=\"100%\">" + runs + "</td></tr>";
}
// Wraps TEXT in a font run with the given face and colour; the text goes in unescaped.
std::string f(const char* face, const char* colour, const std::string& text)
{
    return std::string("<font face=\"") + face + "\" color=\"" + colour + "\">" + text + "</font>";
}
std::string L(const std::string& text)
{
    // Label colour for the sheet's names; V below gives the value colour, both in Font_20.
    return f("Font_20", "#49fff4", text);
}
std::string V(const std::string& text)
{
    return f("Font_20", "#ffff00", text);
}

// The order of the four base rows' labels in MARKUP.
std::string baseOrder(const std::string& markup)
{
    // Takes the first position of each of the four base labels and sorts by position; labels not
    // found are skipped, so a sheet without base rows gives an empty string.
    std::vector<std::pair<size_t, std::string>> found;
    for (const char* name : {"智力：", "敏捷：", "体质：", "力量："}) {
        const size_t at = markup.find(name);
        if (at != std::string::npos) {
            found.push_back({at, name});
        }
    }
    std::sort(found.begin(), found.end());
    std::string order;
    for (const auto& entry : found) {
        order += entry.second;
    }
    return order;
}

} // namespace

// The driver's type goes where a player's keyboard goes: the field a tap attached, whatever its kind.
TEST_F(AccountSession, TypedTextGoesToTheFieldThatHoldsTheKeyboard)
{
    FakeGameServer server;
    enterWith(server, "scenario login\n");
    auto* popup = push<CSuggestion>(CCB_ID_SUGGESTION);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getPhoneBox(), nullptr);
    // drive returns the driver's output, in which the text field echoes its new content as a
    // field_text line.
    std::string out = drive("tap CSuggestion.onClickSuggestion; type 意见一条");
    EXPECT_NE(out.find("field_text=意见一条\n"), std::string::npos) << out;
    EXPECT_STREQ(popup->getTextField()->getString(), "意见一条");
    EXPECT_STREQ(popup->getPhoneBox()->getText(), "");

    // A tap on the phone box moves the keyboard there; the suggestion keeps its text.
    CCNode* phone = popup->getPhoneBox();
    // The phone box's centre in world coordinates, cut to whole pixels for the driver's "tap @x,y"
    // form.
    const CCPoint centre =
        phone->convertToWorldSpace(CCPoint(phone->getContentSize().width / 2, phone->getContentSize().height / 2));
    out = drive("tap @" + std::to_string(static_cast<int>(centre.x)) + "," +
                std::to_string(static_cast<int>(centre.y)) + "; type 1380000");
    // An edit box echoes as an editbox_text line, unlike the text field's field_text.
    EXPECT_NE(out.find("editbox_text=1380000\n"), std::string::npos) << out;
    EXPECT_STREQ(popup->getPhoneBox()->getText(), "1380000");
    EXPECT_STREQ(popup->getTextField()->getString(), "意见一条");
    popup->removeFromParentAndCleanup(true);

    auto* signature = push<CChangeSignaturePopUp>(CCB_ID_CHANGE_SIGNATURE_POP_UP);
    ASSERT_NE(signature, nullptr);
    out = drive("tap CChangeSignaturePopUp.textFieldPressed; type 新的签名");
    EXPECT_NE(out.find("field_text=新的签名\n"), std::string::npos) << out;
    EXPECT_EQ(signature->getSignature(), "新的签名");
    signature->removeFromParentAndCleanup(true);
}

TEST_F(AccountSession, PersonalSheetMarkupAsText)
{
    FakeGameServer server;
    enterWith(server);
    Someone who;
    who.sex = 1;
    who.race = 2;
    who.jobs = {{1, 3}, {2, 1}};
    who.level = 40;
    who.name = "勇者";
    // Ids 1 to 4 fill the four base rows with 11 to 14, and ids 101 to 110 the bracketed and
    // combat values; 1000 and 500 meet the divisors of the level-40 rate row, and 9999 meets the
    // block cap.
    who.attrs = {{1, 11},     {2, 12},   {3, 13},   {4, 14},    {101, 21}, {102, 22},   {103, 23},
                 {104, 1000}, {105, 25}, {106, 26}, {107, 500}, {108, 28}, {109, 9999}, {110, 30}};
    becomePlayer(who);
    // Worn: a kind-203 artifact, a kind-3 one, a mercenary's artifact and an id without a record.
    EquipInfo crit = clienttest::pieceOf(501, 30, 1);
    crit.set_godlyattrid(203);
    crit.set_starlevel(1);
    EquipInfo life = clienttest::pieceOf(502, 31, 1);
    life.set_godlyattrid(3);
    life.set_starlevel(3);
    EquipInfo pet = clienttest::pieceOf(503, 30, 2);
    pet.set_godlyattrid(203);
    pet.set_starlevel(1);
    pet.set_petid(77);
    // Only the kind-203 and kind-3 pieces reach the artifact section below; the mercenary's
    // artifact adds no second kind-203 line, and the piece without a record adds nothing.
    clienttest::storePieces({crit, life, pet, clienttest::pieceOf(504, 30, 0)});

    ChineseTextView texts;
    // The suit section is the shared equipment widget's own.
    std::string suits;
    // Computed by the same widget with the same arguments, so the expected text does not restate
    // the suit section.
    EquipAttrView().suitAttrView(0, 1, suits, false);
    // Job names follow slot order (3, then 1), and job 3 puts its row first in the base section,
    // as the mains table below also expects; the total-attribute row names the player's level, 40.
    const std::string expected =
        "<table width=\"100%\">" + tdRow("") +
        tdRow(f("Font_22", "#49fff4", "LV.40 勇者[" + texts.roleJob(3) + "/" + texts.roleJob(1) + "]")) +
        tdRow(V("种族：" + texts.roleRace(2) + "族")) + tdRow(V("战力：8765")) +
        tdRow(L("属性：总属性对 ") + V("40") + f("Font_22", "#49fff4", " 级敌人的效果")) + tdRow("") +
        tdRow(f("Font_22", "#FFFFFF", "基础属性： ")) +
        tdRow(L("体质：") + V("13") + L(" [ 最小伤害") + V(" +21") + L(" 最大伤害") + V(" +22") + L(" 血量") +
              V(" +28") + L(" 格挡") + V(" +9999") + L(" ]")) +
        tdRow(L("智力：") + V("11") + L(" [ 命中") + V(" +23") + L(" 护甲穿透") + V(" +30") + L(" ]")) +
        tdRow(L("敏捷：") + V("12") + L(" [ 暴击") + V(" +1000") + L(" 闪避") + V(" +25") + L(" ]")) +
        tdRow(L("力量：") + V("14") + L(" [ 韧性") + V(" +26") + L(" 护甲") + V(" +500") + L(" ]")) +
        tdRow(L("生命值：") + V("28")) + tdRow("") + tdRow(f("Font_22", "#FFFFFF", "战斗属性： ")) +
        tdRow(L("最小伤害：") + V("21")) + tdRow(L("最大伤害：") + V("22")) +
        // Armour 500 of 1000 at 20: 0.1; critical 1000 of 2000 at 50: 0.25, shown as printf
        // rounds it; block capped at 1.0 of 30: 0.3.
        tdRow(L("护甲：") + V("500") + L(" [ 减少") + V(" 0.1%") + L(" 受到的伤害 ]")) +
        tdRow(L("暴击：") + V("1000") + L(" [ 普通攻击") + V(FormatString(" %0.1f", 0.25f)) + V("% 概率造成 ") +
              V(" 1.85") + V("倍 ") + L(" 的伤害 ]")) +
        tdRow(L("命中：") + V("23") + L(" [ 提升攻击命中率 ]")) +
        tdRow(L("闪避：") + V("25") + L(" [ 提升被普通攻击躲闪率 ]")) +
        tdRow(L("韧性：") + V("26") + L(" [ 降低被暴击概率 ]")) +
        tdRow(L("格挡：") + V("9999") + L(" [ 普通攻击") + V(" 0.3") + V("% 概率减少70%") + L(" 的伤害 ]")) +
        tdRow("") + tdRow(f("Font_22", "#ffffff", "神器属性： ")) +
        tdRow(f("Font_20", "#FF0000", texts.equipAttribute(203) + " ") + f("Font_20", "#FF0000", "5.0%")) +
        tdRow(f("Font_20", "#FF0000", texts.equipAttribute(3) + " ") + f("Font_20", "#FF0000", "2.5%")) + tdRow("") +
        suits + tdRow("") + "</table>";
    // sheetMarkup builds from the stored player data and pieces with no popup open, so the text
    // can be compared whole.
    EXPECT_EQ(CPersonalInformationPopUp::sheetMarkup(), expected);

    // The main attribute picks the first row: 0 counts as 1; 7 (or no job row) leaves the rows out.
    const struct {
        int job;
        const char* order;
    } mains[] = {{4, "智力：敏捷：体质：力量："},
                 {1, "智力：敏捷：体质：力量："},
                 {2, "敏捷：智力：体质：力量："},
                 {3, "体质：智力：敏捷：力量："},
                 {5, "力量：智力：敏捷：体质："},
                 {6, ""},
                 {99, ""}};
    for (const auto& m : mains) {
        SCOPED_TRACE(m.job);
        who.jobs = {{1, m.job}};
        becomePlayer(who);
        const std::string markup = CPersonalInformationPopUp::sheetMarkup();
        EXPECT_EQ(baseOrder(markup), m.order);
        EXPECT_NE(markup.find("基础属性： "), std::string::npos);
        if (*m.order != '\0') {
            // Each label is two three-byte characters plus a three-byte colon, so the first 9
            // bytes of the order are the leading label; it must be followed by its own base value
            // (14, 12, 13 or 11) and the bracket.
            EXPECT_NE(markup.find(L(std::string(m.order).substr(0, 9)) +
                                  V(m.job == 5   ? "14"
                                    : m.job == 2 ? "12"
                                    : m.job == 3 ? "13"
                                                 : "11") +
                                  L(" [ 最小伤害")),
                      std::string::npos);
        }
    }

    // Zero divisors and a level without a row give no rate; no kind-203 artifact gives 1.80.
    clienttest::storePieces({});
    // Level 30's row has zero divisors and level 99 has no row, so both give 0.0 rates; with no
    // pieces the multiplier is 1.80, against 1.85 with the kind-203 artifact above.
    for (int level : {30, 99}) {
        SCOPED_TRACE(level);
        who.level = level;
        becomePlayer(who);
        const std::string markup = CPersonalInformationPopUp::sheetMarkup();
        EXPECT_NE(markup.find(V(" 0.0%") + L(" 受到的伤害 ]")), std::string::npos);
        EXPECT_NE(markup.find(L(" [ 普通攻击") + V(" 0.0") + V("% 概率造成 ") + V(" 1.80")), std::string::npos);
        EXPECT_NE(markup.find(V(" 0.0") + V("% 概率减少70%")), std::string::npos);
        // The artifact heading's row closes at once and a spacer follows, so the section has no
        // lines.
        EXPECT_NE(markup.find(f("Font_22", "#ffffff", "神器属性： ") + "</td></tr>" + tdRow("")), std::string::npos);
    }
    // One job entry names it twice.
    who.jobs = {{1, 11}};
    becomePlayer(who);
    EXPECT_EQ(CPersonalInformationPopUp::jobText(*player()->getJob()), "血怒卫/血怒卫");
    // With slot 2 set to job 0 only the first name appears.
    EXPECT_EQ(CPersonalInformationPopUp::jobText({{1, 11}, {2, 0}}), "血怒卫");
}

TEST_F(AccountSession, PersonalSheetShowsAHostileNameAsCharacters)
{
    FakeGameServer server;
    enterWith(server);
    Someone who;
    who.name = "<font color=#ff0000>x";
    who.level = 40;
    becomePlayer(who);
    clienttest::storePieces({});
    // Opened through the scene manager with no data, so the popup builds its markup from the
    // stored player.
    auto* popup = dynamic_cast<CPersonalInformationPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_PERSONAL_INFORMATION_POP_UP, nullptr, nullptr));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(handlerOf(popup), std::make_pair(-229, true));
    const std::string& markup = popup->getMarkup();
    // The name's angle brackets come out as entities, and the raw font tag appears nowhere in the
    // markup.
    EXPECT_NE(markup.find("LV.40 &lt;font color=#ff0000&gt;x["), std::string::npos);
    EXPECT_EQ(markup.find("<font color=#ff0000>"), std::string::npos);

    // The markup reads as markup, and the name as its characters.
    extension::RSimpleHTMLParser parser(nullptr);
    // The parser returns elements through raw pointers: each element is deleted by hand and the
    // list by the unique_ptr.
    std::unique_ptr<extension::element_list_t> list(parser.parseString(markup.c_str()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(parser.lastOutcome(), extension::RSimpleHTMLParser::e_outcome_markup);
    const std::string dump = richtest::dumpTrees(*list);
    for (extension::IRichElement* e : *list) {
        delete e;
    }
    // The escaped name reaches the parsed tree as single glyphs, starting with '<', instead of as
    // a font tag.
    EXPECT_NE(dump.find("g'<',g'f',g'o',g'n',g't',g' ',g'c'"), std::string::npos);

    extension::CCHTMLLabel* sheet = popup->getSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isPlainMode());
    EXPECT_EQ(sheet->getTag(), 1);
    // A height above 400 shows that the whole table was laid out, not one line of it.
    EXPECT_GT(sheet->getContentSize().height, 400.0f);
    ASSERT_NE(popup->getScrollView(), nullptr);
    // The scroll view at -230 is offered touches before the popup's -229 handler.
    EXPECT_EQ(popup->getScrollView()->getTouchPriority(), -230);

    // Drawn: glyphs inside the sheet's first lines, and not one red one.
    frame();
    CCDirector::sharedDirector()->drawScene();
    const testsupport::Image image = testsupport::capture();
    const CCPoint top = sheet->convertToWorldSpace(CCPoint(0, sheet->getContentSize().height));
    int glyphs = 0;
    int red = 0;
    // Scans the 120 pixel rows under the sheet's top edge across 520 columns; cyan-like pixels
    // match the label colour #49fff4 and yellow ones the value colour #ffff00, while strong red
    // would be the name's font tag taking effect.
    for (int y = static_cast<int>(top.y) - 120; y < static_cast<int>(top.y); ++y) {
        for (int x = static_cast<int>(top.x); x < static_cast<int>(top.x) + 520; ++x) {
            const testsupport::RGBA p = image.at(x, y);
            glyphs += (p.g > 200 && p.b > 200) || (p.r > 200 && p.g > 200 && p.b < 60);
            red += p.r > 200 && p.g < 60 && p.b < 60;
        }
    }
    EXPECT_GT(glyphs, 100);
    EXPECT_EQ(red, 0);

    // A touch outside the card closes it.
    tapAt(CCPoint(2, 2));
    EXPECT_EQ(inScene<CPersonalInformationPopUp>(), nullptr);
}

// ---- the rankings ----

namespace {

// A reply of rows: type 1 players with the places given, in that order, and one type 3 row.
std::string rankReply(int selfRank)
{
    // The rows arrive out of place order (3, 1, 2, 4); the third is a non-player whose id
    // 21474836482 is 5 × 4294967296 + 2, so its low 32 bits are 2; the first carries job 99
    // between two known jobs.
    return "rankInfo { playerId: 7001 level: 50 name: \"<font color=#ff0000>x\" rank: 3 fightValue: 900 type: 1 "
           "sex: 1 race: 2 job: 1 job: 99 job: 2 totalHonor: 70 } "
           "rankInfo { playerId: 7002 level: 51 name: \"乙\" rank: 1 fightValue: 990 type: 1 sex: 2 race: 1 "
           "totalHonor: 90 } "
           "rankInfo { playerId: 21474836482 level: 52 name: \"骷髅\" rank: 2 fightValue: 950 type: 3 } "
           "rankInfo { playerId: 7004 level: 49 name: \"丁\" rank: 4 fightValue: 800 type: 1 sex: 1 race: 1 "
           "totalHonor: 60 } "
           "selfRank: " +
           std::to_string(selfRank);
}

} // namespace

TEST_F(AccountSession, RankingChooserSendsTheKindOfTheTappedCell)
{
    FakeGameServer server;
    // The automatic reply has no rows and place 0, so each list opens empty.
    enterWith(server, "scenario login\non 90013 reply 90014 text 'selfRank: 0'\n");
    drive("tap CMainFrame.onClickRankinglist; wait 0.5");
    auto* chooser = chooserOnHome();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->getEntries().size(), 15u);
    CCTableView* table = chooser->getTable();
    ASSERT_NE(table, nullptr);
    // The cells are 540 by 150, and each cell's picture sits at tag 100, the tag used by every tap
    // and scale check below.
    EXPECT_TRUE(chooser->tableCellSizeForIndex(table, 0).equals(CCSize(540, 150)));
    auto* first = dynamic_cast<CRankinglistContent*>(table->cellAtIndex(0)->getChildByTag(100));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getContentName(), "img_480.png");

    for (unsigned int index : {0u, 2u, 3u, 14u}) {
        SCOPED_TRACE(index);
        // The first four cells are reached at one end of the scroll and the last at the other, so
        // each tapped cell is loaded before cellAtIndex is asked for it.
        table->setContentOffset(index < 4 ? table->minContainerOffset() : table->maxContainerOffset());
        frame();
        CCTableViewCell* cell = table->cellAtIndex(index);
        ASSERT_NE(cell, nullptr);
        const int before = framesOf(server, 90013);
        tapAt(centreOf(cell->getChildByTag(100)));
        ReceivedFrame sent;
        ASSERT_TRUE(server.waitForFrame(90013, testsupport::kWaitLimit, &sent, before + 1));
        RankInfo request;
        ASSERT_TRUE(request.ParseFromString(sent.body));
        // The request's type is the cell index plus one.
        EXPECT_EQ(request.type(), static_cast<int>(index) + 1);
        ASSERT_TRUE(overlayGone());
        // The list page is added to the chooser's parent, so it is the newest child there.
        auto* list = dynamic_cast<CRankinglistRankPage*>(chooser->getParent()->getChildren()->lastObject());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getIndex(), static_cast<int>(index));
        EXPECT_EQ(textOf(list->getTitleLabel()), CRankinglistRankPage::titleOf(static_cast<int>(index)));
        // The chooser's cells are off while the list is open: a second tap opens nothing.
        EXPECT_FALSE(table->isTouchEnabled());
        tapAt(centreOf(cell->getChildByTag(100)));
        runFor(0.2);
        EXPECT_EQ(framesOf(server, 90013), before + 1);
        drive("tap CRankinglistRankPage.onClose");
        // Closing the list turns the table's touches back on.
        EXPECT_TRUE(table->isTouchEnabled());
    }
    EXPECT_EQ(CRankinglistRankPage::titleOf(0), "总战力排行");
    EXPECT_EQ(CRankinglistRankPage::titleOf(1), "等级排行榜");
    EXPECT_EQ(CRankinglistRankPage::titleOf(2), "荣誉排行榜");
    EXPECT_EQ(CRankinglistRankPage::titleOf(7), "四象术士战力榜");

    // Highlighting scales the cell's picture.
    CCTableViewCell* cell = table->cellAtIndex(14);
    ASSERT_NE(cell, nullptr);
    // Highlight scales the picture to 1.1 and unhighlight puts it back at 1.0.
    chooser->tableCellHighlight(table, cell);
    EXPECT_FLOAT_EQ(cell->getChildByTag(100)->getScale(), 1.1f);
    chooser->tableCellUnhighlight(table, cell);
    EXPECT_FLOAT_EQ(cell->getChildByTag(100)->getScale(), 1.0f);

    // A list page left open when the chooser goes reports to nobody.
    chooser->openRanking(1);
    CCNode* slot = chooser->getParent();
    ASSERT_NE(slot, nullptr);
    auto* list = dynamic_cast<CRankinglistRankPage*>(slot->getChildren()->lastObject());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(overlayGone());
    chooser->removeFromParentAndCleanup(true);
    // Removing the chooser clears the list's delegate, so closing the list afterwards calls back
    // to no freed chooser, and the list still removes itself from the slot.
    EXPECT_EQ(list->getDelegate(), nullptr);
    list->onClickClose(nullptr, 0);
    EXPECT_EQ(slot->getChildrenCount(), 0u);
}

TEST_F(AccountSession, RankingListRowsMedalsOwnPlaceAndPortraits)
{
    FakeGameServer server;
    enterWith(server, "scenario login\non 90013 reply 90014 text 'selfRank: 0'\n");
    std::error_code ec;
    // The profile layout is copied in and its loader swapped for RankProfileStandIn, so a portrait
    // tap records the id instead of building the real popup; the name and id are stored for
    // stopClient by hand, since useStandInLoader does not record them.
    std::filesystem::copy_file(std::string(CLIENT_TEST_LAYOUT_DIR) + "/ArenaViewEquipmentPopUp.ccbi",
                               roots.res() + "ArenaViewEquipmentPopUp.ccbi", ec);
    ASSERT_FALSE(ec) << ec.message();
    clienttest::useStandInLoader("ArenaViewEquipmentPopUp", CLayerTemplateLoader<RankProfileStandIn>::loader());
    m_standIns.push_back("ArenaViewEquipmentPopUp");
    m_standInIds.push_back(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP);
    Someone who;
    // Jobs 15 and 11 come from the appended job rows, so the own line can name both.
    who.jobs = {{1, 15}, {2, 11}};
    becomePlayer(who);
    drive("tap CMainFrame.onClickRankinglist; wait 0.5");
    auto* chooser = chooserOnHome();
    ASSERT_NE(chooser, nullptr);

    const struct {
        int index;
        int selfRank;
        // Places 1 to 500 show as the number, while 0 and 501 show "> 500"; lists 3 and 14 show
        // "--" whatever place comes.
        const char* place;
    } places[] = {{0, 0, "> 500"}, {1, 1, "1"},  {2, 500, "500"}, {0, 501, "> 500"},
                  {7, 3, "3"},     {3, 3, "--"}, {14, 0, "--"}};
    for (const auto& p : places) {
        SCOPED_TRACE(std::to_string(p.index) + " / " + std::to_string(p.selfRank));
        chooser->openRanking(static_cast<unsigned int>(p.index));
        auto* list = dynamic_cast<CRankinglistRankPage*>(chooser->getParent()->getChildren()->lastObject());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(overlayGone());
        EXPECT_EQ(textOf(list->getLvNameLabel()), "Lv.12 勇者一号[四象术士/血怒卫]");
        // The reply is pushed after the list opened empty from the automatic reply, and the loop
        // waits until its four rows are built.
        server.pushBody(90014, body(90014, rankReply(p.selfRank)));
        ASSERT_TRUE(runUntil([list] { return list->getRowCount() == 4; }, testsupport::kWaitSeconds));
        EXPECT_EQ(textOf(list->getRankLabel()), p.place);
        // List 2 is the honour list: it shows the honour node and the own honour 4321 instead of
        // fight 8765, and each row switches the same way.
        const bool honor = p.index == 2;
        EXPECT_EQ(list->getFightNode()->isVisible(), !honor);
        EXPECT_EQ(list->getHonorNode()->isVisible(), honor);
        EXPECT_EQ(textOf(honor ? list->getHonorLabel() : list->getPowerLabel()), honor ? "4321" : "8765");

        // Rows in the order received; medals follow the place, not the row.
        const struct {
            const char* name;
            const char* level;
            const char* medal;
            const char* power;
            const char* honor;
        } rows[] = {
            {"<font color=#ff0000>x[族][战士/法师]", "Lv.50", "img_180.png", "900", "70"},
            {"乙[族]", "Lv.51", "img_178.png", "990", "90"},
            {"骷髅", "Lv.52", "img_179.png", "950", "0"},
            {"丁[族]", "Lv.49", "", "800", "60"},
        };
        for (unsigned int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            CRankinglistRankContent* row = list->rowAt(i);
            ASSERT_NE(row, nullptr);
            std::string name = rows[i].name;
            if (i == 0) {
                // "[族]" is a bracket, one three-byte character and a bracket, 5 bytes in all,
                // replaced by the race's own name; the non-player row at index 2 has no such part.
                name.replace(name.find("[族]"), 5, "[" + ChineseTextView().roleRace(2) + "族]");
            } else if (i != 2) {
                name.replace(name.find("[族]"), 5, "[" + ChineseTextView().roleRace(1) + "族]");
            }
            EXPECT_EQ(textOf(row->getNameLabel()), name);
            EXPECT_EQ(textOf(row->getLevelLabel()), rows[i].level);
            EXPECT_EQ(row->getMedalFrame(), rows[i].medal);
            EXPECT_EQ(row->getMedal()->isVisible(), *rows[i].medal != '\0');
            EXPECT_EQ(row->getFightNode()->isVisible(), !honor);
            EXPECT_EQ(row->getHonorNode()->isVisible(), honor);
            if (honor) {
                EXPECT_EQ(textOf(row->getHonorLabel()), rows[i].honor);
            } else {
                EXPECT_EQ(textOf(row->getPowerLabel()), rows[i].power);
            }
        }
        // Each list is closed before the next openRanking, so lastObject finds the new page.
        list->onClickClose(nullptr, 0);
    }

    // A job the description table lacks goes by its label in the own line; an id known to
    // neither is left out.
    EXPECT_EQ(CRankinglistRankPage::ownLineText(10, "勇者", {{1, 13}, {2, 99}}), "Lv.10 勇者[擒拿]");
    EXPECT_EQ(CRankinglistRankPage::ownLineText(10, "勇者", {{1, 1}, {2, 13}}), "Lv.10 勇者[战士/擒拿]");
    EXPECT_EQ(CRankinglistRankPage::ownLineText(10, "勇者", {{1, 99}}), "Lv.10 勇者[]");

    // Portraits: a player's head, a monster's picture by the low 32 bits of the id; a tap on a
    // player opens the profile of its id, one on a non-player a toast.
    chooser->openRanking(0);
    auto* list = dynamic_cast<CRankinglistRankPage*>(chooser->getParent()->getChildren()->lastObject());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(overlayGone());
    server.pushBody(90014, body(90014, rankReply(7)));
    ASSERT_TRUE(runUntil([list] { return list->getRowCount() == 4; }, testsupport::kWaitSeconds));
    // A player's portrait follows the same head pattern as the account page; the non-player's uses
    // the low 32 bits of its id, 2.
    EXPECT_EQ(CRankinglistRankContent::portraitOf(list->rowAt(0)->getInfo()), "head_102.png");
    EXPECT_EQ(CRankinglistRankContent::portraitOf(list->rowAt(2)->getInfo()), "m_2.png");
    size_t at = mark();
    // Called straight on the non-player row: only a one-second toast comes, and no profile opens.
    list->rowAt(2)->onClickItemViewCallBack(list->rowAt(2)->getPortrait());
    EXPECT_EQ(toastsSince(at), "1 我是NPC，不可以点我！\n");
    EXPECT_TRUE(RankProfileStandIn::ids.empty());
    tapAt(centreOf(list->rowAt(1)->getPortrait()));
    runFor(0.2);
    // The tapped row is the second in arrival order, so the profile opens with that row's id,
    // 7002.
    EXPECT_EQ(RankProfileStandIn::ids, std::vector<long long>{7002});
    // An empty reply keeps the rows and still writes the place.
    server.pushBody(90014, body(90014, "selfRank: 12"));
    runFor(0.3);
    EXPECT_EQ(textOf(list->getRankLabel()), "12");
    list->onClickClose(nullptr, 0);
}

TEST_F(AccountSession, RankingListThatCannotBeBuiltLeavesTheChooserUsable)
{
    FakeGameServer server;
    enterWith(server);
    // A plain CCLayer stands in for the list page's layout, so the page cannot be built as its
    // class.
    standIn("RankingPopup", CCB_ID_RANKING_POPUP, CLayerTemplateLoader<CCLayer>::loader());
    drive("tap CMainFrame.onClickRankinglist; wait 0.5");
    auto* chooser = chooserOnHome();
    ASSERT_NE(chooser, nullptr);
    const size_t at = mark();
    // The failed build shows a two-second toast, sends no request and leaves the table taking
    // touches.
    chooser->openRanking(4);
    EXPECT_NE(since(at).find("toast_shown seconds=2 colour=0,255,0 text=暂未开放，敬请期待！"), std::string::npos)
        << since(at);
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 90013), 0);
    EXPECT_TRUE(chooser->getTable()->isTouchEnabled());
    // Closing the chooser hands the slot back.
    drive("tap CRankinglistPage.onClickClose; wait 0.2");
    EXPECT_EQ(chooserOnHome(), nullptr);
}
