// The recent chat partners popup (page 116) logged in to the fake game server, pushed as the
// battle page pushes it: the grid by list, tabs and badges, touches on partners and outside the
// panel through the real dispatcher, a drag over a cell, the opener's record gone after the push,
// and a player-written name shown as it stands.

#include "GameSession.h"

#include "BattlePage/RecentSpeechListPopup.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "SceneManager.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCTableViewCell;
using fakenet::FakeGameServer;

namespace {

_RecentSpeechItemInfo partner(long long id, const std::string& name, bool unread = false)
{
    _RecentSpeechItemInfo item;
    item.playerId = id;
    item.race = static_cast<int>(id % 3) + 1;
    item.sex = 1;
    item.level = static_cast<int>(id % 100);
    item.hasNewMessage = unread;
    item.name = name;
    return item;
}

// Nine world partners, and three private ones of which the second has an unread message.
_RecentSpeechInfo speakers(int channel)
{
    _RecentSpeechInfo info;
    info.channel = channel;
    for (long long id = 901; id <= 909; ++id) {
        info.lists[0].push_back(partner(id, "世界" + std::to_string(id)));
    }
    info.lists[4] = {partner(801, "<font color=#ff0000>x"), partner(802, "私聊乙", true), partner(803, "私聊丙")};
    return info;
}

class ChosenPartner : public CRecentSpeechListPopupDelegate {
public:
    void onRecentSpeechPersonalChat(long long playerId, std::string name) override
    {
        chosen.emplace_back(playerId, std::move(name));
    }
    std::vector<std::pair<long long, std::string>> chosen;
};

} // namespace

class RecentSpeechSession : public clienttest::GameSessionTest {
protected:
    CRecentSpeechListPopup* open(const _RecentSpeechInfo& info)
    {
        auto* popup = dynamic_cast<CRecentSpeechListPopup*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_RECENT_SPEECH_LIST_POPUP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_RECENT_SPEECH,
            const_cast<_RecentSpeechInfo*>(&info), nullptr));
        EXPECT_NE(popup, nullptr);
        frame();
        return popup;
    }
    static CRecentSpeechListPopup* shown()
    {
        return dynamic_cast<CRecentSpeechListPopup*>(sceneChild(SCENSE_NODE_TAG_RECENT_SPEECH));
    }
    static void closeAll()
    {
        while (CRecentSpeechListPopup* popup = shown()) {
            popup->removeFromParentAndCleanup(true);
        }
        while (auto* profile = inScene<CArenaViewEquipmentPopUp>()) {
            profile->removeFromParentAndCleanup(true);
        }
    }
    // The middle of the grid place (column, row), filled or not.
    static CCPoint placeCentre(CRecentSpeechListPopup* popup, unsigned int column, unsigned int row)
    {
        CCTableViewCell* cell = popup->getGrid()->cellAtIndex(row * CRecentSpeechListPopup::kColumns + column);
        const CCSize size = popup->getCellSize();
        if (cell != nullptr) {
            return cell->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
        }
        return CCPoint();
    }
};

// Nine partners fill rows of four, four and one; the grid's geometry, priorities and texts; the
// tabs by chat type; the badge only on the private tab.
TEST_F(RecentSpeechSession, GridTabsAndBadgesPerChatType)
{
    FakeGameServer server;
    enterGame(server);
    const struct {
        int channel;
        unsigned int rows;
        std::vector<long long> ids; // in grid order
        bool worldEnabled;
        bool privateEnabled;
        std::vector<bool> badges;
    } cases[] = {
        {0, 3, {901, 902, 903, 904, 905, 906, 907, 908, 909}, false, true, std::vector<bool>(9, false)},
        {4, 1, {801, 802, 803}, true, false, {false, true, false}},
        {7, 0, {}, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        const _RecentSpeechInfo info = speakers(c.channel);
        CRecentSpeechListPopup* popup = open(info);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(handlerOf(popup), std::make_pair(CRecentSpeechListPopup::kTouchPriority, true));
        ASSERT_NE(popup->getGrid(), nullptr);
        EXPECT_EQ(popup->getGrid()->getTouchPriority(), CRecentSpeechListPopup::kControlPriority);
        CCNode* root = namedNode(popup, "portrait_gridview_root");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(popup->getCellSize().width, root->getContentSize().width / 4);
        EXPECT_EQ(popup->getCellSize().height, 160.0f);
        EXPECT_EQ(popup->getGrid()->getNumberOfCellsY(), c.rows);
        for (CCControlButton* tab : {popup->getWorldTab(), popup->getPersonalTab()}) {
            EXPECT_EQ(tab->getTouchPriority(), CRecentSpeechListPopup::kControlPriority);
        }
        EXPECT_EQ(popup->getWorldTab()->isEnabled(), c.worldEnabled);
        EXPECT_EQ(popup->getPersonalTab()->isEnabled(), c.privateEnabled);
        const auto list = info.lists.find(c.channel);
        for (unsigned int i = 0; i < c.rows * 4; ++i) {
            SCOPED_TRACE(i);
            CRecentSpeechListItem* item = popup->itemAt(i % 4, i / 4);
            if (i >= c.ids.size()) {
                EXPECT_EQ(item, nullptr);
                continue;
            }
            ASSERT_NE(item, nullptr);
            const _RecentSpeechItemInfo& entry = list->second[i];
            EXPECT_EQ(item->getPlayerId(), c.ids[i]);
            // Player-written names show character for character.
            EXPECT_EQ(item->getName(), entry.name);
            EXPECT_EQ(textOf(item->getLevelLabel()), "Lv." + std::to_string(entry.level));
            EXPECT_EQ(item->getNewMsgBubble()->isVisible(), c.badges[i]);
        }
        closeAll();
    }
}

// The tab buttons switch the list the grid shows.
TEST_F(RecentSpeechSession, TabButtonsSwitchTheList)
{
    FakeGameServer server;
    enterGame(server);
    const _RecentSpeechInfo info = speakers(0);
    CRecentSpeechListPopup* popup = open(info);
    ASSERT_NE(popup, nullptr);
    drive("tap CRecentSpeechListPopup.btn_tab_personal");
    EXPECT_EQ(popup->getChatType(), 4);
    EXPECT_TRUE(popup->getWorldTab()->isEnabled());
    EXPECT_FALSE(popup->getPersonalTab()->isEnabled());
    EXPECT_EQ(popup->getGrid()->getNumberOfCellsY(), 1u);
    ASSERT_NE(popup->itemAt(1, 0), nullptr);
    EXPECT_TRUE(popup->itemAt(1, 0)->getNewMsgBubble()->isVisible());
    drive("tap CRecentSpeechListPopup.btn_tab_world");
    EXPECT_EQ(popup->getChatType(), 0);
    EXPECT_EQ(popup->getGrid()->getNumberOfCellsY(), 3u);
    EXPECT_FALSE(popup->getWorldTab()->isEnabled());
    closeAll();
}

// Touches through the dispatcher: a private partner goes to the delegate (while there is one) and
// the popup closes; a world partner opens the profile over the popup; empty places do nothing.
TEST_F(RecentSpeechSession, TouchesOnPartners)
{
    FakeGameServer server;
    enterGame(server);
    ChosenPartner delegate;
    {
        const _RecentSpeechInfo info = speakers(4);
        CRecentSpeechListPopup* popup = open(info);
        ASSERT_NE(popup, nullptr);
        popup->setDelegate(&delegate);
        tapAt(placeCentre(popup, 0, 0));
        frame();
        ASSERT_EQ(delegate.chosen.size(), 1u);
        EXPECT_EQ(delegate.chosen[0], std::make_pair(801LL, std::string("<font color=#ff0000>x")));
        EXPECT_EQ(shown(), nullptr);
    }
    {
        // Without a delegate the choice only closes the popup.
        const _RecentSpeechInfo info = speakers(4);
        CRecentSpeechListPopup* popup = open(info);
        ASSERT_NE(popup, nullptr);
        tapAt(placeCentre(popup, 1, 0));
        frame();
        EXPECT_EQ(delegate.chosen.size(), 1u);
        EXPECT_EQ(shown(), nullptr);
    }
    {
        const _RecentSpeechInfo info = speakers(0);
        CRecentSpeechListPopup* popup = open(info);
        ASSERT_NE(popup, nullptr);
        popup->setDelegate(&delegate);
        // The last row's three empty places.
        for (unsigned int column = 1; column < 4; ++column) {
            const CCPoint at = placeCentre(popup, column, 2);
            if (at.equals(CCPoint())) {
                continue; // not on screen: nothing to touch
            }
            tapAt(at);
            EXPECT_EQ(shown(), popup);
            EXPECT_EQ(inScene<CArenaViewEquipmentPopUp>(), nullptr);
        }
        const int before = framesOf(server, CArenaViewEquipmentPopUp::kRequest);
        tapAt(placeCentre(popup, 2, 0));
        auto* profile = inScene<CArenaViewEquipmentPopUp>();
        ASSERT_NE(profile, nullptr);
        EXPECT_TRUE(runUntil([&] { return framesOf(server, CArenaViewEquipmentPopUp::kRequest) > before; },
                             testsupport::kWaitSeconds));
        EXPECT_EQ(shown(), popup);
        EXPECT_EQ(delegate.chosen.size(), 1u);
        closeAll();
    }
}

// A touch ending outside the panel closes the popup; one beginning outside and ending inside does
// not; a drag that scrolls the grid over a border button leaves the button unpressed.
TEST_F(RecentSpeechSession, OutsideTouchesAndDrags)
{
    FakeGameServer server;
    enterGame(server);
    const _RecentSpeechInfo info = speakers(0);
    CRecentSpeechListPopup* popup = open(info);
    ASSERT_NE(popup, nullptr);
    CCNode* panel = namedNode(popup, "background");
    ASSERT_NE(panel, nullptr);
    const CCRect box = panel->boundingBox();
    const float middle = (box.getMinX() + box.getMaxX()) / 2;
    const CCPoint outside(middle, box.getMinY() - 20);
    const CCPoint inside(middle, box.getMaxY() - 40);

    touch(0, outside);
    frame();
    touch(2, inside);
    frame();
    EXPECT_EQ(shown(), popup);

    CRecentSpeechListItem* item = popup->itemAt(0, 1);
    ASSERT_NE(item, nullptr);
    CCControlButton* border = item->getBorder();
    ASSERT_NE(border, nullptr);
    const CCPoint start = placeCentre(popup, 0, 1);
    touch(0, start);
    frame();
    for (int step = 1; step <= 6; ++step) {
        touch(1, CCPoint(start.x, start.y + 8.0f * step));
        frame();
    }
    EXPECT_FALSE(border->isHighlighted());
    EXPECT_FALSE(border->isSelected());
    touch(2, CCPoint(start.x, start.y + 48.0f));
    frame();
    EXPECT_EQ(inScene<CArenaViewEquipmentPopUp>(), nullptr);
    EXPECT_EQ(shown(), popup);

    touch(0, inside);
    frame();
    touch(2, outside);
    frame();
    EXPECT_EQ(shown(), nullptr);
}

// The popup keeps its own copy: the opener's record freed after the push changes nothing.
TEST_F(RecentSpeechSession, TheOpenersRecordMayGoAfterThePush)
{
    FakeGameServer server;
    enterGame(server);
    auto info = std::make_unique<_RecentSpeechInfo>(speakers(4));
    CRecentSpeechListPopup* popup = open(*info);
    ASSERT_NE(popup, nullptr);
    info->lists[4].clear();
    info.reset();
    drive("tap CRecentSpeechListPopup.btn_tab_world; tap CRecentSpeechListPopup.btn_tab_personal");
    ASSERT_NE(popup->itemAt(2, 0), nullptr);
    EXPECT_EQ(popup->itemAt(2, 0)->getName(), "私聊丙");
    closeAll();
}
