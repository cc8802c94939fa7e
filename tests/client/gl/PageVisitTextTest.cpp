// What a player reads on the pages reached from the home page, as a table of runs: each row logs
// in to the fake game server with one of the net fixtures (and a few lines of its own), drives
// the client from the home page with the driver's commands and checks what the page shows: the
// texts in the driver's `dump`, each label's drawn box inside the row, cell or bar it belongs to,
// and the pixels of a bar. Every row leaves its page's shot in the build's test artifacts.

#include "DriverLines.h"
#include "GameSession.h"
#include "SessionQueries.h"

#include "Account/CSuggestion.h"
#include "Activities/CActivityGrownPlan.h"
#include "Activities/CActivityGrownPlanContent.h"
#include "Arena/CArenaContent.h"
#include "Arena/CArenaPage.h"
#include "BattlePage/RecentSpeechListPopup.h"
#include "CityWar/GuildWarSelectMember.h"
#include "Equipment/CItemView.h"
#include "Friends/FriendListContent.h"
#include "Friends/Friends.h"
#include "Friends/RecommendFriend.h"
#include "Guild/CGuildPage.h"
#include "Guild/GuildManagerMember.h"
#include "Guild/GuildMemberContent.h"
#include "SceneManager.h"

#include "Common/GameRuntimeInfor.h"
#include "DataCenter.h"
#include "Login/LoginNetworkControl.h"

#include "FakeScript.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCEditBox;
using engine::extension::CCEditBoxImplLinux;
using engine::extension::CCScale9Sprite;
using fakenet::FakeGameServer;

namespace {

// One visit: the fixture script (tests/fixtures/net/SCRIPT.script) and lines added to it, the
// driver's commands from the home page, and what the page must show afterwards (CHECK gets the
// driver's lines of the whole visit).
struct TextVisitRow {
    const char* name;
    const char* script;
    const char* extra;
    const char* commands;
    void (*check)(const std::string& lines);
};

void PrintTo(const TextVisitRow& row, std::ostream* out)
{
    *out << row.name << " (" << row.script << ".script: " << row.commands << ")";
}

std::string pageVisitScript(const std::string& name)
{
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/net/" + name + ".script");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first node of class T anywhere in the scene: popups, and pages inside the home page.
template <typename T>
T* pageVisitFind()
{
    return clienttest::findIn<T>(CScenseManager::getInstance()->getScene());
}

// A node's drawn box (its bounding box in its parent) in world space.
CCRect pageVisitBox(CCNode* node)
{
    const CCRect box = node->boundingBox();
    CCNode* parent = node->getParent();
    if (parent == nullptr) {
        return box;
    }
    const CCPoint a = parent->convertToWorldSpace(box.origin);
    const CCPoint b = parent->convertToWorldSpace(CCPoint(box.getMaxX(), box.getMaxY()));
    return CCRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

std::string pageVisitRect(const CCRect& r)
{
    std::ostringstream text;
    text << "(" << r.getMinX() << ".." << r.getMaxX() << ", " << r.getMinY() << ".." << r.getMaxY() << ")";
    return text.str();
}

// LABEL's drawn box lies inside FRAME's (within half a point).
::testing::AssertionResult pageVisitInside(CCNode* label, CCNode* frame)
{
    if (label == nullptr || frame == nullptr) {
        return ::testing::AssertionFailure() << "no label or no frame";
    }
    const CCRect inner = pageVisitBox(label);
    const CCRect outer = pageVisitBox(frame);
    const float slack = 0.5f;
    if (inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
        inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack) {
        return ::testing::AssertionSuccess();
    }
    std::string text;
    if (auto* l = dynamic_cast<CCLabelTTF*>(label)) {
        text = l->getString();
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" drawn at " << pageVisitRect(inner) << ", outside "
                                         << pageVisitRect(outer);
}

// The frame a row draws under its texts: its first nine-slice child.
CCNode* pageVisitRowFrame(CCNode* row)
{
    CCArray* children = row != nullptr ? row->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* frame = dynamic_cast<CCScale9Sprite*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
            return frame;
        }
    }
    return nullptr;
}

// The first plain label under NODE that reads TEXT.
CCLabelTTF* pageVisitLabel(CCNode* node, const std::string& text)
{
    if (auto* label = dynamic_cast<CCLabelTTF*>(node)) {
        if (text == label->getString()) {
            return label;
        }
    }
    CCArray* children = node != nullptr ? node->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (CCLabelTTF* found = pageVisitLabel(static_cast<CCNode*>(children->objectAtIndex(i)), text)) {
            return found;
        }
    }
    return nullptr;
}

bool pageVisitHas(const std::string& lines, const std::string& text)
{
    return lines.find(text) != std::string::npos;
}

// The "node name=NAME ..." lines of the dumps among LINES.
std::vector<std::string> pageVisitNodes(const std::string& lines, const std::string& name)
{
    return clienttest::linesWith(lines, "node name=" + name + " ");
}

// ---- what each visit must show ----

// Each member's online state inside its row's frame: "离线1小时" no longer runs past the right
// edge, and a negative leave time from the server reads as online.
void pageVisitMemberStates(unsigned int rows, CGuildMemberContent* (*rowAt)(unsigned int))
{
    for (unsigned int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        CGuildMemberContent* row = rowAt(i);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(pageVisitInside(row->getStatusLabel(), pageVisitRowFrame(row)));
        EXPECT_TRUE(pageVisitInside(row->getNameLabel(), pageVisitRowFrame(row)));
    }
}

void pageVisitGuildMembers(const std::string& lines)
{
    auto* popup = pageVisitFind<CGuildMangerMember>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->getMembers().size(), 7u);
    pageVisitMemberStates(7, [](unsigned int i) { return pageVisitFind<CGuildMangerMember>()->rowAt(i); });
    // 孙八, sorted fourth, left -5 seconds ago.
    EXPECT_TRUE(pageVisitHas(
        lines, "node name=onlineStatus class=CCLabelTTF visible=1 row=3 colour=0,255,0 size=20 text=在线\n"))
        << lines;
    EXPECT_FALSE(pageVisitHas(lines, "离线-")) << lines;
    EXPECT_EQ(pageVisitNodes(lines, "onlineStatus").size(), 7u) << lines;
}

void pageVisitMemberChooser(const std::string& lines)
{
    auto* chooser = pageVisitFind<CGuildWarSelectMember>();
    ASSERT_NE(chooser, nullptr);
    pageVisitMemberStates(3, [](unsigned int i) { return pageVisitFind<CGuildWarSelectMember>()->rowAt(i); });
    EXPECT_TRUE(pageVisitHas(lines, "row=1 colour=255,0,0 size=20 text=离线1小时\n")) << lines;
}

// The phone input's hint inside the input.
void pageVisitSuggestionHint(const std::string& /*lines*/)
{
    auto* popup = pageVisitFind<CSuggestion>();
    ASSERT_NE(popup, nullptr);
    CCEditBox* phone = popup->getPhoneBox();
    ASSERT_NE(phone, nullptr);
    auto* impl = dynamic_cast<CCEditBoxImplLinux*>(phone->getEditBoxImpl());
    ASSERT_NE(impl, nullptr);
    CCLabelTTF* hint = impl->getPlaceholderLabel();
    ASSERT_NE(hint, nullptr);
    EXPECT_STREQ(hint->getString(), "请输入您的电话号码");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(pageVisitInside(hint, phone));
}

// The first opponent's long name ends before the row's "排名" caption.
void pageVisitArenaName(const std::string& /*lines*/)
{
    auto* page = pageVisitFind<CArenaPage>();
    ASSERT_NE(page, nullptr);
    auto* row = dynamic_cast<CArenaContent*>(page->rowAt(page->getArenaTable(), 0));
    ASSERT_NE(row, nullptr);
    CCLabelTTF* name = row->getNameLabel();
    CCLabelTTF* caption = pageVisitLabel(row, "排名");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(std::string(name->getString()), "<font color=#ff0000>x[魔族][影锋客/幽踪侠]");
    EXPECT_LT(pageVisitBox(name).getMaxX(), pageVisitBox(caption).getMinX() - 4.0f)
        << pageVisitRect(pageVisitBox(name)) << " runs into " << pageVisitRect(pageVisitBox(caption));
}

// The first friend's name, race and jobs inside the row's frame.
void pageVisitFirstFriend(const std::string& /*lines*/)
{
    auto* page = pageVisitFind<CFriends>();
    ASSERT_NE(page, nullptr);
    auto* row = dynamic_cast<CFriendListContent*>(page->rowAt(page->getFriendTable(), 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::string(row->getNameLabel()->getString()), "<font color=#ff0000>x[人族][法师/弓手]");
    EXPECT_TRUE(pageVisitInside(row->getNameLabel(), pageVisitRowFrame(row)));
}

// LABEL's drawn box runs into none of ROW's visible control buttons (its head's among them).
::testing::AssertionResult pageVisitClearOfButtons(CCNode* label, CCNode* row)
{
    if (label == nullptr || row == nullptr) {
        return ::testing::AssertionFailure() << "no label or no row";
    }
    const CCRect text = pageVisitBox(label);
    std::vector<CCNode*> todo = {row};
    while (!todo.empty()) {
        CCNode* node = todo.back();
        todo.pop_back();
        if (auto* button = dynamic_cast<CCControlButton*>(node)) {
            if (button->isVisible() && pageVisitBox(button).intersectsRect(text)) {
                return ::testing::AssertionFailure() << "drawn at " << pageVisitRect(text) << ", over the button at "
                                                     << pageVisitRect(pageVisitBox(button));
            }
        }
        CCArray* children = node->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            todo.push_back(static_cast<CCNode*>(children->objectAtIndex(i)));
        }
    }
    return ::testing::AssertionSuccess();
}

// The signatures of tests/fixtures/net/friend_signs.script, as long as the client lets one be.
const char* const kPageVisitSignature = "一二三四五六七八九十一二三四五六七八九十";
const char* const kPageVisitWideSignature = "WWWWWWWWWWWWWWWWWWWW";

// Friends whose leave time is below 0 read online, in green; the long signatures stay inside
// the friend rows' frame and clear of the application rows' and recommendation rows' buttons.
void pageVisitFriendSignsAndStates(const std::string& lines)
{
    auto* page = pageVisitFind<CFriends>();
    ASSERT_NE(page, nullptr);
    for (unsigned int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* row = dynamic_cast<CFriendListContent*>(page->rowAt(page->getFriendTable(), i));
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->getStatusLabel()->getString(), "在线");
        const ccColor3B colour = row->getStatusLabel()->getColor();
        EXPECT_TRUE(colour.r == 0 && colour.g == 255 && colour.b == 0);
        EXPECT_TRUE(pageVisitInside(row->getSignLabel(), pageVisitRowFrame(row)));
    }
    EXPECT_FALSE(pageVisitHas(lines, "离线-")) << lines;
    const std::vector<std::string> states = pageVisitNodes(lines, "status");
    EXPECT_EQ(states.size(), 2u) << lines;
    for (const std::string& state : states) {
        EXPECT_NE(state.find(" colour=0,255,0 size=20 text=在线"), std::string::npos) << state;
    }

    auto* recommend = pageVisitFind<CRecommendFriend>();
    ASSERT_NE(recommend, nullptr);
    for (unsigned int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CCNode* apply = page->rowAt(page->getApplyTable(), i);
        CCNode* offered = recommend->rowAt(i);
        ASSERT_NE(apply, nullptr);
        ASSERT_NE(offered, nullptr);
        for (CCNode* row : {apply, offered}) {
            CCLabelTTF* sign = pageVisitLabel(row, kPageVisitSignature);
            if (sign == nullptr) {
                sign = pageVisitLabel(row, kPageVisitWideSignature);
            }
            ASSERT_NE(sign, nullptr);
            EXPECT_TRUE(pageVisitClearOfButtons(sign, row));
            EXPECT_TRUE(pageVisitInside(sign, pageVisitRowFrame(row)));
        }
    }
}

// "6000/10000" on a visible bar: the label inside the bar's frame, and a track drawn where the
// 60 % fill ends, so that the label's end does not stand on the bare panel.
void pageVisitBossBar(const std::string& lines)
{
    auto* page = pageVisitFind<CGuildPage>();
    ASSERT_NE(page, nullptr);
    CCLabelTTF* label = page->getBossBloodLabel();
    CCScale9Sprite* frame = page->getBossBloodFrame();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(std::string(label->getString()), "6000/10000");
    EXPECT_TRUE(pageVisitInside(label, frame));
    EXPECT_TRUE(pageVisitHas(lines, "text=6000/10000\n")) << lines;
    const CCRect bar = pageVisitBox(frame);
    const CCRect text = pageVisitBox(label);
    // The track right of the fill and of the label.
    const int y = static_cast<int>((bar.getMinY() + bar.getMaxY()) / 2);
    for (float share : {0.75f, 0.9f}) {
        const float x = bar.getMinX() + bar.size.width * share;
        ASSERT_GT(x, text.getMaxX() + 2.0f) << share;
        EXPECT_COLOR(static_cast<int>(x), y, (testsupport::RGBA{32, 32, 32, 255}), 12);
    }
    // The fill itself is still red up to 60 %.
    const testsupport::RGBA fill = testsupport::readPixel(static_cast<int>(bar.getMinX() + bar.size.width * 0.1f), y);
    EXPECT_TRUE(fill.r > 150 && fill.g < 60 && fill.b < 60) << fill.str();
}

// A chat partner whose line carried no race: a head picture of its own, and the long name
// inside the cell's frame.
void pageVisitRecentContact(const std::string& /*lines*/)
{
    auto* popup = dynamic_cast<CRecentSpeechListPopup*>(
        CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_RECENT_SPEECH));
    ASSERT_NE(popup, nullptr);
    CRecentSpeechListItem* item = popup->itemAt(0, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getName(), "</font><img src=\"../../x.png\"/>");
    CCLabelTTF* name = pageVisitLabel(item, item->getName());
    EXPECT_TRUE(pageVisitInside(name, item->getBorder()));
    CCSprite* icon = item->getIcon();
    ASSERT_NE(icon, nullptr);
    CCTexture2D* head = CCTextureCache::sharedTextureCache()->addImage("head_100.png");
    ASSERT_NE(head, nullptr) << "no head_100.png in the packaged tree";
    EXPECT_EQ(icon->getTexture(), head);
}

// After 强化 the detail under the popup shows the score the server answered.
void pageVisitStrengthenedScore(const std::string& lines)
{
    const EquipInfo* weapon = CDataCenter::getInstance()->getEquipDataCenter()->getByID(2001);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->score(), 950);
    EXPECT_EQ(weapon->strength(), 1);
    // The last dump is of the detail popup after the strengthening popup closed.
    const size_t last = lines.rfind("top_page=");
    ASSERT_NE(last, std::string::npos) << lines;
    const std::string detail = lines.substr(last);
    EXPECT_TRUE(pageVisitHas(detail, "top_page=CEquipmentCameoIncrustationPopUp")) << detail;
    EXPECT_TRUE(pageVisitHas(lines, "装备评分 950")) << lines;
    EXPECT_FALSE(pageVisitHas(lines, "装备评分 900攻击力: 210 - 320")) << lines;
}

// Every reward of every growth-plan row has a name and a picture (the level-30 row too).
void pageVisitGrowthPlanIcons(const std::string& /*lines*/)
{
    auto* panel = pageVisitFind<CActivityGrownPlan>();
    ASSERT_NE(panel, nullptr);
    int shown = 0;
    for (unsigned int i = 0; i < 3; ++i) {
        CActivityGrownPlanContent* row = panel->rowAt(i);
        ASSERT_NE(row, nullptr) << i;
        for (int slot = 0; slot < 4; ++slot) {
            CCNode* holder = row->getSlot(slot);
            auto* icon = holder != nullptr && holder->isVisible() ? clienttest::findIn<CItemView>(holder) : nullptr;
            if (icon == nullptr) {
                continue;
            }
            ++shown;
            SCOPED_TRACE(::testing::Message() << "row " << i << " slot " << slot);
            EXPECT_FALSE(std::string(icon->getNameLabel()->getString()).empty());
            EXPECT_NE(icon->getFrame()->getTexture(), nullptr);
        }
    }
    EXPECT_EQ(shown, 6);
}

void pageVisitGiftBossTitle(const std::string& lines)
{
    EXPECT_TRUE(pageVisitHas(lines, "node name=title class=CCLabelTTF visible=1 row=1 colour=255,255,255 size=24 "
                                    "text=击败野狼Boss奖励\n"))
        << lines;
}

void pageVisitReportButton(const std::string& lines)
{
    EXPECT_TRUE(pageVisitHas(lines, "top_page=CBattleAccountPopUp tag=8\n")) << lines;
    EXPECT_TRUE(pageVisitHas(lines, "=确定\n")) << lines;
}

// The runs. The home page's buttons: row #1 the account, #2 the arena, #3 the gifts; column #7
// the guild, #11 the activities (the growth plan is its row 3).
const TextVisitRow kTextVisitRows[] = {
    // Guild members: online states of every row, a negative leave time.
    {"GuildMemberStates", "guild_members", "",
     "tap CMainFrame.buttonGroupCol#7; wait 3; tap CGuildPage.onClickMember; wait 3; dump", pageVisitGuildMembers},
    // The city war's member chooser shows the same rows.
    {"MemberChooserStates", "citywar_lineup", "", "open 76; wait 2; dump", pageVisitMemberChooser},
    {"SuggestionPhoneHint", "account", "",
     "tap CMainFrame.buttonGroupRow#1; wait 1; tap CAccount.onClickSuggestion; wait 1; dump", pageVisitSuggestionHint},
    {"ArenaNameBeforeRank", "arena", "", "tap CMainFrame.buttonGroupRow#2; wait 3; dump", pageVisitArenaName},
    {"FirstFriendName", "friends", "", "tap CMainFrame.onClickFriend; wait 3; dump", pageVisitFirstFriend},
    // The friend list, the applications and the recommendations of the same two players.
    {"FriendSignsAndStates", "friend_signs", "",
     "tap CMainFrame.onClickFriend; wait 3; dump; tap CFriends.onClickApplyForFriend; wait 3; "
     "tap CFriends.onClickRecommendFriend; wait 3",
     pageVisitFriendSignsAndStates},
    {"GuildBossBar", "guild_boss", "", "tap CMainFrame.buttonGroupCol#7; wait 3; dump", pageVisitBossBar},
    // A world line whose sender has no race, pushed with each heartbeat.
    {"RecentContact", "battle_chat", "",
     "tap CMainScene.btnBattle; wait 30; tap CBattlePage.onSwitchWorldChatClick; wait 1; "
     "tap CBattlePage.onRecentSpeechClick; wait 2; dump",
     pageVisitRecentContact},
    // The worn weapon 2001 (score 900) strengthened; the answer carries 950.
    {"StrengthenedScore", "forge", "",
     "tap CMainScene.btnEquip; wait 3; tap CEquipmentPage.layerView#3#5#3; wait 2; "
     "tap CEquipmentCameoIncrustationPopUp.onStrenge; wait 1; tap CEquipmentEnhancePopUp.onStrengthen; wait 2; dump; "
     "tap CEquipmentEnhancePopUp.onClose; wait 1; dump",
     pageVisitStrengthenedScore},
    {"GrowthPlanIcons", "activities", "",
     "tap CMainFrame.buttonGroupCol#11; wait 2; tap CActivitiesPage@3; wait 2; dump", pageVisitGrowthPlanIcons},
    {"GiftBossTaskTitle", "gifts", "", "tap CMainFrame.buttonGroupRow#3; wait 2; dump", pageVisitGiftBossTitle},
    {"BattleReportButton", "home", "", "open 112; wait 1; dump", pageVisitReportButton},
};

} // namespace

class PageVisitText : public clienttest::GameSessionTest, public ::testing::WithParamInterface<TextVisitRow> {
protected:
    void stopClient() override
    {
        GameSessionTest::stopClient();
        CDataCenter::getInstance()->getGuildData()->clear();
    }

    // Logs in to SERVER with SCRIPT's scenario (its level and player lines kept).
    void enterWith(FakeGameServer& server, const std::string& script)
    {
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
        logInTo(server);
    }
};

TEST_P(PageVisitText, Shows)
{
    const TextVisitRow& row = GetParam();
    FakeGameServer server;
    enterWith(server, pageVisitScript(row.script) + "\n" + row.extra);
    if (HasFatalFailure()) {
        return;
    }
    std::string lines = drive(row.commands);
    ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, 30.0));
    frame();
    row.check(lines);
    std::error_code ec;
    std::filesystem::create_directories(testsupport::testArtifactsDir(), ec);
    const std::string shot = testsupport::testArtifactsDir() + "/page_visit_" + row.name + ".png";
    lines = drive("shot " + shot);
    EXPECT_TRUE(pageVisitHas(lines, " ok\n")) << lines;
}

INSTANTIATE_TEST_SUITE_P(, PageVisitText, ::testing::ValuesIn(kTextVisitRows),
                         [](const ::testing::TestParamInfo<TextVisitRow>& info) { return info.param.name; });
