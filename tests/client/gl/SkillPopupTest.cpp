// The skill popup and its skill rows, logged in to the in-process fake game server: the three
// sets over 80001 to 80006 on loopback TCP, ticks and head icons through the real touch
// dispatcher and the driver, and each row's rich line byte for byte.
#include "GameSession.h"

#include "Mercenary/CSkillContent.h"
#include "Mercenary/CSkillPopup.h"
#include "TSToast.h"

#include "Common/ResourceControl.h"

#include "Skill.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "sprite_nodes/CCSprite.h"

#include <initializer_list>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using fakenet::FakeGameServer;

namespace {

struct Learnt {
    long long id;
    int baseId;
    bool main = false;
};

// Base ids of the sample table: 101, 201, 203, 301 active; 202, 302 passive; 999 has no row.
OPSkillListRet listReply(std::initializer_list<Learnt> all, std::initializer_list<Learnt> worn)
{
    OPSkillListRet reply;
    for (const Learnt& s : all) {
        SkillInfo* info = reply.add_allskillinfo();
        info->set_id(s.id);
        info->set_baseid(s.baseId);
    }
    for (const Learnt& s : worn) {
        SkillInfo* info = reply.add_wearskillinfo();
        info->set_id(s.id);
        info->set_baseid(s.baseId);
        if (s.main) {
            info->set_ismain(true);
        }
    }
    return reply;
}

template <typename T>
T sentAs(const fakenet::ReceivedFrame& frame)
{
    T message;
    EXPECT_TRUE(message.ParseFromString(frame.body));
    return message;
}

class SkillPopupTestBase : public clienttest::GameSessionTest {
protected:
    CSkillPopup* open(void* data = nullptr)
    {
        auto* popup =
            dynamic_cast<CSkillPopup*>(CScenseManager::getInstance()->pushUIById(CCB_ID_SKILL_POPUP, data, nullptr));
        EXPECT_NE(popup, nullptr);
        frame();
        return popup;
    }
    // Waits for the nth 80001, checks its set and answers it.
    void answerList(int nth, int set, const OPSkillListRet& reply)
    {
        fakenet::ReceivedFrame sent;
        ASSERT_TRUE(server.waitForFrame(80001, testsupport::kWaitLimit, &sent, nth));
        const auto request = sentAs<OPSkillList>(sent);
        EXPECT_EQ(request.type(), set);
        EXPECT_EQ(request.version(), 0);
        server.push(80002, reply);
        runFor(0.3);
    }
    std::string lastToast()
    {
        auto* toast = dynamic_cast<TSToast*>(sceneChild(SCENSE_NODE_TAG_TOAST));
        return toast != nullptr ? textOf(toast->getLabel()) : "<none>";
    }
    static std::vector<bool> enabledRows(CSkillPopup* popup, unsigned int count)
    {
        std::vector<bool> out;
        for (unsigned int i = 0; i < count; ++i) {
            CSkillContent* row = popup->rowAt(i);
            out.push_back(row != nullptr && row->getChooseButton()->isEnabled());
        }
        return out;
    }
    static int iconCount(CSkillPopup* popup)
    {
        int n = 0;
        for (int i = 0; i < CSkillPopup::kHeadSlots; ++i) {
            n += popup->headIcon(i) != nullptr;
        }
        return n;
    }

    FakeGameServer server;
};

class SkillPopup : public SkillPopupTestBase {};
class SkillRow : public SkillPopupTestBase {};

struct RowListener : CSkillContent_Callback {
    void onChooseById(long long skillId, int row, bool chosen) override { calls.push_back({skillId, row, chosen}); }
    struct Call {
        long long id;
        int row;
        bool chosen;
        bool operator==(const Call& o) const { return id == o.id && row == o.row && chosen == o.chosen; }
    };
    std::vector<Call> calls;
};

} // namespace

// First reply A (5, active), B (9, passive), C (2, active) and a skill without a display row, C
// worn: the list shows C, A, B; the row-less skill nowhere.
TEST_F(SkillPopup, FirstReplyListHeadsSaveAndMainSkill)
{
    enterGame(server);
    CSkillPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
    EXPECT_FALSE(popup->tabOf(3)->isEnabled());
    EXPECT_TRUE(popup->tabOf(1)->isEnabled());
    EXPECT_TRUE(popup->getTipHolder()->getChildByTag(3)->isVisible());
    EXPECT_FALSE(popup->getTipHolder()->getChildByTag(1)->isVisible());
    answerList(1, 3, listReply({{5, 201}, {9, 202}, {2, 301}, {40, 999}}, {{2, 301}}));
    EXPECT_EQ(popup->displayIds(), (std::vector<long long>{2, 5, 9}));
    EXPECT_EQ(popup->getGroup().allSkill.count(40), 0u);
    EXPECT_EQ(enabledRows(popup, 3), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(popup->rowAt(0)->isChosen());
    EXPECT_TRUE(popup->rowAt(0)->getTick()->isVisible());
    EXPECT_FALSE(popup->rowAt(1)->isChosen());
    EXPECT_EQ(iconCount(popup), 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(popup->headIcon(0)->getUserData()), 301);
    EXPECT_FALSE(popup->getEmptyLabel()->isVisible());
    EXPECT_FALSE(popup->getSaveButton()->isVisible());

    // A's tick: a second head icon and the save button; B's disabled tick does nothing.
    tapAt(centreOf(popup->rowAt(1)->getChooseButton()));
    tapAt(centreOf(popup->rowAt(2)->getChooseButton()));
    EXPECT_EQ(popup->getSelection(), (std::map<long long, int>{{2, 301}, {5, 201}}));
    EXPECT_EQ(iconCount(popup), 2);
    EXPECT_TRUE(popup->isChanged());
    EXPECT_TRUE(popup->getSaveButton()->isVisible());
    // Unsaved: a head icon asks to save first.
    tapAt(centreOf(popup->headIcon(1)->getBorder()));
    EXPECT_EQ(lastToast(), "请先保存技能。");
    EXPECT_EQ(framesOf(server, 80005), 0);

    drive("tap CSkillPopup.onSkillchange; wait 0.3");
    fakenet::ReceivedFrame sent;
    ASSERT_TRUE(server.waitForFrame(80003, testsupport::kWaitLimit, &sent));
    const auto save = sentAs<OPChangeSkill>(sent);
    EXPECT_EQ(std::vector<long long>(save.skillids().begin(), save.skillids().end()), (std::vector<long long>{2, 5}));
    EXPECT_EQ(save.type(), 3);
    server.push(80004, OPChangeSkillRet());
    runFor(0.3);
    EXPECT_FALSE(popup->isChanged());
    EXPECT_FALSE(popup->getSaveButton()->isVisible());
    EXPECT_EQ(popup->getGroup().groupPre[2].wearSkill.size(), 2u);

    // An empty head slot.
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_TOAST);
    tapAt(centreOf(clienttest::buttonTagged(popup->headSlot(3), 3)));
    EXPECT_EQ(lastToast(), "该技能未添加。");

    // The main skill: set when the server agrees, and the marker moves to the tapped slot.
    tapAt(centreOf(popup->headIcon(1)->getBorder()));
    ASSERT_TRUE(server.waitForFrame(80005, testsupport::kWaitLimit, &sent));
    const auto main = sentAs<OPSetMainSkill>(sent);
    EXPECT_EQ(main.skillid(), 5);
    EXPECT_EQ(main.type(), 3);
    runFor(0.2);
    EXPECT_EQ(popup->getGroup().groupPre[2].mainSkillId, 0);
    server.push(80006, OPSetMainSkillRet());
    runFor(0.3);
    EXPECT_EQ(popup->getGroup().groupPre[2].mainSkillId, 5);
    EXPECT_EQ(popup->getCurrentMain(), 5);
    EXPECT_TRUE(popup->headMarker(1)->isVisible());
    EXPECT_FALSE(popup->headMarker(0)->isVisible());
    // The current main skill's icon sends nothing.
    tapAt(centreOf(popup->headIcon(1)->getBorder()));
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 80005), 1);
}

TEST_F(SkillPopup, FifthPickSetSwitchesAndEmptySave)
{
    enterGame(server);
    CSkillPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    // Actives 5, 2, 12, 14, 16, 18 and passives 9, 7 in this order; set 3 with 14 worn, main.
    answerList(1, 3,
               listReply({{5, 201}, {9, 202}, {2, 301}, {12, 101}, {7, 302}, {14, 203}, {16, 101}, {18, 201}},
                         {{14, 203, true}}));
    EXPECT_EQ(popup->displayIds(), (std::vector<long long>{14, 5, 2, 12, 16, 18, 9, 7}));
    EXPECT_EQ(popup->getCurrentMain(), 14);
    EXPECT_TRUE(popup->headMarker(0)->isVisible());
    // Four more picks make five: every other active row is disabled, passives stay disabled.
    drive("tap CSkillPopup@1.onChoose; tap CSkillPopup@2.onChoose; tap CSkillPopup@3.onChoose; "
          "tap CSkillPopup@4.onChoose; tap CSkillPopup@5.onChoose");
    EXPECT_EQ(popup->getSelection().size(), 5u);
    ASSERT_NE(popup->rowAt(5), nullptr);
    EXPECT_FALSE(popup->rowAt(5)->getChooseButton()->isEnabled());
    EXPECT_EQ(iconCount(popup), 5);
    // A sixth pick is ignored.
    popup->onChooseById(18, 5, true);
    EXPECT_EQ(popup->getSelection().count(18), 0u);
    // Taking one of five out enables them again; a skill of the set stays ticked and enabled.
    drive("tap CSkillPopup@4.onChoose");
    EXPECT_TRUE(popup->rowAt(5)->getChooseButton()->isEnabled());
    EXPECT_TRUE(popup->rowAt(4)->getChooseButton()->isEnabled());
    EXPECT_FALSE(popup->rowAt(4)->isChosen());
    EXPECT_EQ(popup->getSelection().size(), 4u);

    // Set 1 the first time asks for it; back to set 3 asks nothing and shows the set as saved,
    // the list now in ascending skill id.
    drive("tap CSkillPopup.btn_tab_att");
    EXPECT_EQ(popup->getCurrentSet(), 1);
    EXPECT_FALSE(popup->tabOf(1)->isEnabled());
    EXPECT_TRUE(popup->tabOf(3)->isEnabled());
    EXPECT_TRUE(popup->getTipHolder()->getChildByTag(1)->isVisible());
    EXPECT_EQ(iconCount(popup), 0);
    answerList(2, 1, listReply({{99, 101}}, {{12, 101}}));
    EXPECT_EQ(popup->getGroup().allSkill.count(99), 0u);
    EXPECT_EQ(popup->displayIds(), (std::vector<long long>{12, 5, 2, 14, 16, 18, 9, 7}));
    EXPECT_EQ(popup->getSelection(), (std::map<long long, int>{{12, 101}}));
    drive("tap CSkillPopup.btn_tab_VY");
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 80001), 2);
    EXPECT_EQ(popup->displayIds(), (std::vector<long long>{14, 2, 5, 12, 16, 18, 7, 9}));
    EXPECT_EQ(popup->getSelection(), (std::map<long long, int>{{14, 203}}));
    EXPECT_EQ(popup->getCurrentMain(), 14);

    // The set emptied and saved: 80003 without a skill id.
    drive("tap CSkillPopup@0.onChoose; tap CSkillPopup.onSkillchange; wait 0.3");
    fakenet::ReceivedFrame sent;
    ASSERT_TRUE(server.waitForFrame(80003, testsupport::kWaitLimit, &sent));
    const auto save = sentAs<OPChangeSkill>(sent);
    EXPECT_EQ(save.skillids_size(), 0);
    EXPECT_EQ(save.type(), 3);
}

TEST_F(SkillPopup, NewSkillTipAndNoSkills)
{
    enterGame(server);
    CSkillPopup* plain = open();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->getNewSkillTip()->isVisible());
    answerList(1, 3, listReply({}, {}));
    EXPECT_TRUE(plain->getEmptyLabel()->isVisible());
    EXPECT_EQ(plain->numberOfCellsInTableView(plain->getTable()), 0u);
    plain->removeFromParent();
    frame();

    int learnt = 1;
    CSkillPopup* popup = open(&learnt);
    ASSERT_NE(popup, nullptr);
    CCLabelTTF* tip = popup->getNewSkillTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    runFor(0.3, 0.05);
    EXPECT_GT(tip->getScale(), 1.1f);
    runFor(0.3, 0.05);
    EXPECT_NEAR(tip->getScale(), 1.0f, 0.05f);
    EXPECT_GT(tip->getOpacity(), 0);
    runFor(1.4, 0.05);
    EXPECT_EQ(tip->getOpacity(), 0);
    // Five pulses of 0.6 s: the scale ends where it began.
    runFor(1.5, 0.05);
    EXPECT_NEAR(tip->getScale(), 1.0f, 0.01f);
}

// ---- the row ----

TEST_F(SkillRow, MarkupByKindAndTicks)
{
    enterGame(server);
    struct Case {
        int baseId;
        bool passive;
        const char* markup;
    };
    const Case cases[] = {
        {202, true,
         "<table width=\"100%\"><tr><td align=\"left\" height=\"20\" width=\"100%\">"
         "<font face=\"Font_22\" color=\"#00CCFF\">被动    </font><font face=\"Font_20\" color=\"#66CC00\">战士</font>"
         "<font face=\"Font_22\" color=\"#FF0000\"> 12 </font><font face=\"Font_20\" color=\"#FFFFFF\">级开启</font>"
         "</td></tr></table>"},
        {301, false,
         "<table width=\"100%\"><tr><td align=\"left\" height=\"20\" width=\"100%\">"
         "<font face=\"Font_22\" color=\"#FFFF00\">主动    </font><font face=\"Font_20\" color=\"#66CC00\">智者</font>"
         "<font face=\"Font_22\" color=\"#FF0000\"> 12 </font><font face=\"Font_20\" color=\"#FFFFFF\">级开启</font>"
         "</td></tr></table>"},
    };
    RowListener listener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseId);
        auto* row = dynamic_cast<CSkillContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_SKILL_CONTENT));
        ASSERT_NE(row, nullptr);
        row->setPosition(CCPoint(50, 400));
        CScenseManager::getInstance()->getScene()->addChild(row);
        row->setCallback(&listener);
        row->setButtonView(true, false);
        row->setInfo(70, c.baseId, 3);
        EXPECT_EQ(row->getMarkup(), c.markup);
        EXPECT_EQ(row->getLevelLine()->getChildrenCount(), 1u);
        EXPECT_EQ(row->getActiveBackground()->isVisible(), !c.passive);
        EXPECT_EQ(row->getPassiveBackground()->isVisible(), c.passive);
        EXPECT_EQ(textOf(row->getNameLabel()), c.passive ? "法力护盾" : "穿云箭");
        CCNode* holder = row->getChildByTag(CSkillContent::kIconHolderTag);
        ASSERT_NE(holder, nullptr);
        EXPECT_NE(holder->getChildByTag(CSkillContent::kIconCellTag), nullptr);
        EXPECT_FALSE(holder->getChildByTag(1)->isVisible());
        EXPECT_EQ(row->getChooseButton()->getTouchPriority(), CSkillContent::kButtonPriority);

        // Enabled: each tap toggles and reports; disabled: taps do nothing, the tick stays.
        listener.calls.clear();
        tapAt(centreOf(row->getChooseButton()));
        tapAt(centreOf(row->getChooseButton()));
        EXPECT_EQ(listener.calls, (std::vector<RowListener::Call>{{70, 3, true}, {70, 3, false}}));
        tapAt(centreOf(row->getChooseButton()));
        row->setButtonView(false, false);
        tapAt(centreOf(row->getChooseButton()));
        EXPECT_EQ(listener.calls.size(), 3u);
        EXPECT_TRUE(row->isChosen());
        EXPECT_TRUE(row->getTick()->isVisible());
        row->removeFromParent();
    }
    // A skill without a display row: an empty row.
    auto* empty = dynamic_cast<CSkillContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_SKILL_CONTENT));
    ASSERT_NE(empty, nullptr);
    empty->setInfo(71, 999, 0);
    EXPECT_EQ(empty->getMarkup(), "");
    EXPECT_EQ(textOf(empty->getNameLabel()), "");
    EXPECT_EQ(empty->getSkillId(), 71);
}
