// The common popups through the running application: the help page and the announcement from
// the packaged tree and the writable folder, touched through the real dispatcher; the server-wide
// marquee fed by the push handler over the virtual clock; the reward texts.
#include "ClientDriver.h"
#include "GameSession.h"
#include "TouchCountingLayer.h"

#include "Popups/CAnnouncementPage.h"
#include "Popups/CFullServiceAnnoucement.h"
#include "Popups/Help.h"
#include "Popups/ShowPlayerRewardEffect.h"
#include "SceneManager.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/NotificaitonCenter.h"
#include "Common/ResourceControl.h"
#include "CommonNetworkCenter.h"

#include "CommonProto.pb.h"
#include "Reward.pb.h"

#include "GLTest.h"
#include "TempRoots.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/CCTime.h"
#include "platform/linux/CCEGLView.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTextureCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

// Starts the marquee's counter where a test wants it.
struct MarqueeTestAccess {
    // Writes the marquee's private sequence counter directly, so a test can start numbering just
    // below INT32_MAX or just below zero without queuing billions of pushes first.
    static void setSequence(CFullServiceAnnoucement* page, int32_t value) { page->m_nSequence = value; }
};

namespace {

using clienttest::joinedTexts;
using testsupport::TouchCountingLayer;

// Counts the nodes of type T at and under node, depth first, the node itself included; a node
// whose children array is null counts as a leaf. For example, a scroll view whose container holds
// one label with two sprite children gives countOf<CCSprite> == 2.
template <typename T>
int countOf(CCNode* node)
{
    int n = dynamic_cast<T*>(node) != nullptr ? 1 : 0;
    for (unsigned int i = 0; node->getChildren() != nullptr && i < node->getChildren()->count(); ++i) {
        n += countOf<T>(static_cast<CCNode*>(node->getChildren()->objectAtIndex(i)));
    }
    return n;
}

// The running application on the packaged tree (without the launch page) and the virtual clock.
class CommonPopups : public clienttest::RunningClientTest {
protected:
    // Links each packaged help file one by one into the test's resource root rather than linking
    // the whole folder, so a test can delete one link (gift.txt) and the packaged file stays in
    // place for later tests.
    void prepareTree() override
    {
        // The help texts one link each, so that a test can take one away.
        std::error_code ec;
        std::filesystem::create_directories(roots.res() + "help", ec);
        for (const auto& entry : std::filesystem::directory_iterator(std::string(CLIENT_PACKAGED_DIR) + "/help")) {
            std::filesystem::create_symlink(entry.path(), roots.res() + "help/" + entry.path().filename().string(), ec);
            ASSERT_FALSE(ec) << ec.message();
        }
    }
    // One frame after launch lays out the scene, so each test starts from a drawn state.
    void afterLaunch() override { frame(); }

    // A member button of a page, found by its selector's target name in the layout.
    static extension::CCControlButton* buttonNamed(CCNode* page, const char* title)
    {
        // Matches on the button's normal-state title, not on any name in the layout. An empty
        // title matches only a button with no title at all, which is how the small close button is
        // found.
        auto* button = dynamic_cast<extension::CCControlButton*>(page);
        if (button != nullptr && title[0] == '\0' &&
            button->getTitleForState(extension::CONTROL_STATE_NORMAL) == nullptr) {
            return button;
        }
        if (button != nullptr && button->getTitleForState(extension::CONTROL_STATE_NORMAL) != nullptr &&
            std::string(title) == button->getTitleForState(extension::CONTROL_STATE_NORMAL)->getCString()) {
            return button;
        }
        // Searches depth first and returns the first match in child order, or null when no button
        // under page qualifies.
        for (unsigned int i = 0; page->getChildren() != nullptr && i < page->getChildren()->count(); ++i) {
            if (auto* found = buttonNamed(static_cast<CCNode*>(page->getChildren()->objectAtIndex(i)), title)) {
                return found;
            }
        }
        return nullptr;
    }

    // The top of the first line against the top of the text frame, in world points.
    static float topGap(CCNode* area)
    {
        // Returns 1e9 when there is no scroll view or no label, so the callers' EXPECT_NEAR(...,
        // 0, 1) fails instead of passing on a missing frame.
        auto* view = dynamic_cast<extension::CCScrollView*>(area);
        if (view == nullptr) {
            ADD_FAILURE() << "the text frame is no scroll view";
            return 1e9f;
        }
        // Only the container's first child is read: the label that holds the whole text.
        CCNode* label = view->getContainer()->getChildren() != nullptr
                            ? static_cast<CCNode*>(view->getContainer()->getChildren()->objectAtIndex(0))
                            : nullptr;
        if (label == nullptr) {
            return 1e9f;
        }
        // Both tops go into world space before they are compared. A gap of 0 means the first line
        // sits flush with the frame top; text laid out from the frame's bottom gives a negative
        // gap of about the frame height minus the text height.
        const float labelTop = label->convertToWorldSpace(CCPoint(0, label->getContentSize().height)).y;
        const float frameTop = view->convertToWorldSpace(CCPoint(0, view->getViewSize().height)).y;
        return labelTop - frameTop;
    }

    static CHelp* openHelp(unsigned int topic)
    {
        // The topic travels to the page as the pushUI data pointer, widened through uintptr_t. The
        // cast yields null if the pushed node is not a CHelp.
        return dynamic_cast<CHelp*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE, reinterpret_cast<void*>(uintptr_t{topic})));
    }
    static CAnnouncementPage* openAnnouncement()
    {
        return dynamic_cast<CAnnouncementPage*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_ANNOUNCEMENT_PAGE, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE));
    }
    // The announcement page reads this file in the writable root each time it opens, so writing
    // here changes only later openings.
    void writeAnnouncement(const std::string& text) { roots.write(roots.writable() + "Common/announcement.txt", text); }
};

// Empty subclasses, so each group of tests reports under its own suite name with the same fixture.
class HelpPage : public CommonPopups {};
class AnnouncementPage : public CommonPopups {};
class Marquee : public CommonPopups {};
class RewardText : public CommonPopups {};
class FloatingText : public CommonPopups {};

} // namespace

// Topic → title and text; 19, 22 and any larger number keep the layout's title and show nothing.
TEST_F(HelpPage, TopicsPickTheirFileAndTitle)
{
    const struct {
        unsigned int topic;
        const char* title;
        const char* words; // "" for no text
    } cases[] = {
        {0, "帮助", "首页是冒险的起点"},
        {1, "礼包帮助", "完成任务即可领取礼包"},
        {11, "熔炉重铸与打造", "把不需要的装备放入熔炉熔炼"},
        {19, "帮助", ""},
        {21, "帮助", "把不需要的装备放入熔炉熔炼"},
        {22, "帮助", ""},
        {UINT_MAX, "帮助", ""},
    };
    // Each topic is opened, laid out by one frame, checked, and removed again, so the next case
    // starts with no help page in the scene.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        CHelp* page = openHelp(c.topic);
        ASSERT_NE(page, nullptr);
        frame();
        EXPECT_EQ(page->getZOrder(), ZORDER_INSCENSE_HELP);
        EXPECT_EQ(page->getTopic(), c.topic);
        ASSERT_NE(page->getTitle(), nullptr);
        EXPECT_EQ(std::string(page->getTitle()->getString()), c.title);
        // An empty expected text means the page must have no text area at all, not an empty one.
        if (c.words[0] == '\0') {
            EXPECT_EQ(page->getTextArea(), nullptr);
        } else {
            ASSERT_NE(page->getTextArea(), nullptr);
            EXPECT_EQ(page->getTextArea()->getParent(), page);
            EXPECT_NE(joinedTexts(page->getTextArea()).find(c.words), std::string::npos);
        }
        CScenseManager::getInstance()->removeUI(page);
    }
}

TEST_F(HelpPage, MissingFileShortTextAndAnUpdatedCopy)
{
    // Deletes only the symlink made in prepareTree; the packaged gift help stays untouched.
    std::filesystem::remove(roots.res() + "help/gift.txt");
    CHelp* missing = openHelp(1);
    ASSERT_NE(missing, nullptr);
    frame();
    EXPECT_EQ(std::string(missing->getTitle()->getString()), "礼包帮助");
    EXPECT_EQ(missing->getTextArea(), nullptr);
    CScenseManager::getInstance()->removeUI(missing);

    // Short: the first line at the top of the frame, not at its bottom.
    CHelp* home = openHelp(0);
    frame();
    ASSERT_NE(home->getTextArea(), nullptr);
    EXPECT_NEAR(topGap(home->getTextArea()), 0.0f, 1.0f);
    CScenseManager::getInstance()->removeUI(home);

    // A download in the writable update folder shadows the packaged text.
    roots.write(roots.writable() + "Resource/help/home.txt", "<p>更新后的首页帮助</p>");
    // Drops the file utils' cached full-path lookups. Without this, the earlier lookup of home.txt
    // would still point at the packaged copy.
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    CHelp* updated = openHelp(0);
    ASSERT_NE(updated, nullptr);
    frame();
    EXPECT_NE(joinedTexts(updated->getTextArea()).find("更新后的首页帮助"), std::string::npos);
}

// Inside the panel nothing happens and nothing reaches below; outside or a close button closes.
TEST_F(HelpPage, TouchesOutsideCloseInsideAreSwallowed)
{
    const struct {
        const char* name;
        std::function<CCPoint(CHelp*)> where;
        bool closes;
    } cases[] = {
        {"inside the panel", [](CHelp* p) { return centreOf(p->getBackGround()); }, false},
        {"outside the panel", [](CHelp*) { return CCPoint(20, 20); }, true},
        {"the close button", [](CHelp* p) { return centreOf(buttonNamed(p, "关闭")); }, true},
        {"the small close button", [](CHelp* p) { return centreOf(buttonNamed(p, "")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A touch-counting layer at popup z-order sits under the help page. Its began count must
        // stay 0 in every case, including the ones that close the page, so every touch is
        // swallowed.
        TouchCountingLayer* below = TouchCountingLayer::create();
        CScenseManager::getInstance()->pushUI(below, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        CHelp* page = openHelp(0);
        frame();
        // The point is computed only after the frame, once the page's layout is final.
        const CCPoint at = c.where(page);
        tapAt(at);
        EXPECT_EQ(inScene<CHelp>() != nullptr, !c.closes);
        EXPECT_EQ(below->began, 0);
        CScenseManager::getInstance()->removeUI(below);
        // A page still open after an inside tap is removed here, so the next case opens a fresh
        // one.
        if (CHelp* left = inScene<CHelp>()) {
            CScenseManager::getInstance()->removeUI(left);
        }
    }
}

TEST_F(AnnouncementPage, ReadsTheFileAtEachOpening)
{
    // None yet: the frame and buttons, no text, and it still closes.
    CAnnouncementPage* none = openAnnouncement();
    ASSERT_NE(none, nullptr);
    frame();
    EXPECT_EQ(none->getZOrder(), ZORDER_INSCENSE_POPUP);
    EXPECT_EQ(none->getTextArea(), nullptr);
    // Even with no announcement file, the close button still removes the page.
    tapAt(centreOf(buttonNamed(none, "关闭")));
    EXPECT_EQ(inScene<CAnnouncementPage>(), nullptr);

    writeAnnouncement("<p>第一版公告</p>");
    CAnnouncementPage* first = openAnnouncement();
    frame();
    ASSERT_NE(first->getTextArea(), nullptr);
    EXPECT_NE(joinedTexts(first->getTextArea()).find("第一版公告"), std::string::npos);
    // Over the frame, in its parent; the short text starts at the top.
    EXPECT_EQ(first->getTextArea()->getParent(), first);
    EXPECT_NEAR(topGap(first->getTextArea()), 0.0f, 1.0f);
    // A new download shows at the next opening, not in the open page.
    writeAnnouncement("<p>第二版公告</p>");
    // The rewrite plus a frame must leave the open page's text as it was: the file is read only
    // when the page opens.
    frame();
    EXPECT_EQ(joinedTexts(first->getTextArea()).find("第二版公告"), std::string::npos);
    // A tap near the corner lands outside the panel and closes the page.
    tapAt(CCPoint(10, 10));
    EXPECT_EQ(inScene<CAnnouncementPage>(), nullptr);
    CAnnouncementPage* second = openAnnouncement();
    ASSERT_NE(second, nullptr);
    frame();
    EXPECT_NE(joinedTexts(second->getTextArea()).find("第二版公告"), std::string::npos);
}

TEST_F(AnnouncementPage, TouchesOutsideCloseInsideAreSwallowed)
{
    writeAnnouncement("<p>公告</p>");
    const struct {
        const char* name;
        std::function<CCPoint(CAnnouncementPage*)> where;
        bool closes;
    } cases[] = {
        {"inside the panel", [](CAnnouncementPage* p) { return centreOf(p->getBackGround()); }, false},
        {"outside the panel", [](CAnnouncementPage*) { return CCPoint(620, 940); }, true},
        {"the close button", [](CAnnouncementPage* p) { return centreOf(buttonNamed(p, "关闭")); }, true},
        {"the small close button", [](CAnnouncementPage* p) { return centreOf(buttonNamed(p, "")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TouchCountingLayer* below = TouchCountingLayer::create();
        // Here the counting layer sits at base z-order, under the popup layer, unlike in the help
        // test.
        CScenseManager::getInstance()->pushUI(below, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE);
        CAnnouncementPage* page = openAnnouncement();
        frame();
        tapAt(c.where(page));
        EXPECT_EQ(inScene<CAnnouncementPage>() != nullptr, !c.closes);
        EXPECT_EQ(below->began, 0);
        CScenseManager::getInstance()->removeUI(below);
        if (CAnnouncementPage* left = inScene<CAnnouncementPage>()) {
            CScenseManager::getInstance()->removeUI(left);
        }
    }
}

// Server-written markup: names that climb out of the tree load nothing; an oversized text shows
// nothing. Real files wait where the climbing names would lead.
TEST_F(AnnouncementPage, UnsafeMarkupLoadsNothingOutsideTheTree)
{
    // The copy errors are collected into ec and not checked; the files only need to exist if a
    // climbing name were followed.
    std::error_code ec;
    std::filesystem::copy_file(std::string(CLIENT_PACKAGED_DIR) + "/ccbResources/resources/ui/race_007.png",
                               roots.res() + "ccbResources/x.png", ec);
    std::filesystem::copy_file(std::string(CLIENT_PACKAGED_DIR) + "/ccbResources/resources/ui/ui-bird.ccbi",
                               roots.res() + "ccbResources/resources/x.ccbi", ec);
    // The same words without the names, for the count of nodes.
    writeAnnouncement("<p>前文后文</p>");
    CAnnouncementPage* plain = openAnnouncement();
    frame();
    ASSERT_NE(plain->getTextArea(), nullptr);
    // Counts from the same words without markup are the baseline. The unsafe markup must add no
    // sprite and no layer on top of them.
    const int plainSprites = countOf<CCSprite>(plain->getTextArea());
    const int plainLayers = countOf<CCLayer>(plain->getTextArea());
    CScenseManager::getInstance()->removeUI(plain);

    writeAnnouncement("<p>前文<img src=\"../../x.png\"/><ccb src=\"../x.ccbi\"/>后文</p>");
    CAnnouncementPage* page = openAnnouncement();
    frame();
    ASSERT_NE(page->getTextArea(), nullptr);
    const std::string shown = joinedTexts(page->getTextArea());
    EXPECT_NE(shown.find("前文"), std::string::npos);
    EXPECT_NE(shown.find("后文"), std::string::npos);
    EXPECT_EQ(countOf<CCSprite>(page->getTextArea()), plainSprites);
    // Checks under the planted file's full path that no texture was ever loaded from it.
    const std::string planted =
        CCFileUtils::sharedFileUtils()->fullPathForFilename((roots.res() + "ccbResources/x.png").c_str());
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(planted.c_str()), nullptr) << planted;
    EXPECT_EQ(countOf<CCLayer>(page->getTextArea()), plainLayers);
    CScenseManager::getInstance()->removeUI(page);

    std::string big;
    // Repeats a 22-byte paragraph (3 bytes of opening tag, 5 three-byte characters, 4 bytes of
    // closing tag) until at least 70 KiB. That takes 3259 paragraphs, 71698 bytes.
    while (big.size() < 70 * 1024) {
        big += "<p>很长的公告</p>";
    }
    writeAnnouncement(big);
    CAnnouncementPage* large = openAnnouncement();
    ASSERT_NE(large, nullptr);
    frame();
    // Either no text area or a text area whose first label has zero height counts as showing
    // nothing. The page must still close through its button.
    if (CCNode* area = large->getTextArea()) {
        auto* view = static_cast<extension::CCScrollView*>(area);
        CCArray* labels = view->getContainer()->getChildren();
        ASSERT_NE(labels, nullptr);
        EXPECT_EQ(static_cast<CCNode*>(labels->objectAtIndex(0))->getContentSize().height, 0.0f);
    }
    tapAt(centreOf(buttonNamed(large, "关闭")));
    EXPECT_EQ(inScene<CAnnouncementPage>(), nullptr);
}

namespace {

// One scripted push: at is seconds from the case's start, id names the message, count is the
// number of passes, and priority 1 marks an urgent one.
struct Push {
    double at; // seconds after the start
    int64_t id;
    int count;
    const char* content;
    int priority;
};

// Builds the serialized SyncMarqueeMsg body that the tests hand to doWithNetworkData under command
// 10013.
std::string marqueeBody(const Push& p)
{
    SyncMarqueeMsg message;
    message.set_id(p.id);
    message.set_count(p.count);
    message.set_content(p.content);
    message.set_priority(p.priority);
    std::string body;
    message.SerializeToString(&body);
    return body;
}

// The marquee is found by its scene tag; null means no marquee is in the scene.
CFullServiceAnnoucement* marquee()
{
    return dynamic_cast<CFullServiceAnnoucement*>(
        CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_MARQUEE));
}

} // namespace

// Push scripts over the virtual clock → the order of the texts on screen and when the marquee
// leaves the scene (in passes of the labels' own lengths).
TEST_F(Marquee, PushScriptsGiveOrderAndEnd)
{
    const struct {
        const char* name;
        std::vector<Push> pushes;
        std::vector<std::string> order;
        // Removal at `offset` seconds plus `passes` passes of one one-character label.
        double offset;
        double passes;
    } cases[] = {
        {"one, once", {{0, 1, 1, "<p>甲</p>", 0}}, {"甲"}, 0, 1},
        {"one, three times", {{0, 1, 3, "<p>甲</p>", 0}}, {"甲", "甲", "甲"}, 0, 3},
        {"A twice, B once while A scrolls",
         {{0, 1, 2, "<p>甲</p>", 0}, {2, 2, 1, "<p>乙</p>", 0}},
         {"甲", "乙", "甲"},
         0,
         3},
        // A's cut pass is not counted: U, then A twice.
        {"an urgent one cuts in",
         {{0, 1, 2, "<p>甲</p>", 0}, {2, 3, 1, "<p>急</p>", 1}},
         {"甲", "急", "甲", "甲"},
         2,
         3},
        {"a known id changes nothing", {{0, 1, 1, "<p>甲</p>", 0}, {2, 1, 5, "<p>乙</p>", 1}}, {"甲"}, 0, 1},
        {"count 0 drops everything",
         {{0, 1, 3, "<p>甲</p>", 0}, {0, 2, 3, "<p>乙</p>", 0}, {2, 9, 0, "", 0}},
         {"甲"},
         2,
         0},
        {"count 0 on no marquee", {{0, 9, 0, "<p>甲</p>", 0}}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears any marquee left by the previous case before the clock start is taken.
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_MARQUEE);
        const double start = now();
        size_t next = 0;
        std::vector<std::string> order;
        CCNode* lastLabel = nullptr;
        double removedAt = -1;
        float width = 0;
        // At most 60 virtual seconds per case. A marquee that never leaves keeps removedAt at -1,
        // which the final check rejects.
        while (now() - start < 60) {
            // Delivers every push that is due by now, several in one frame if they share a time.
            while (next < c.pushes.size() && now() - start >= c.pushes[next].at) {
                CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, marqueeBody(c.pushes[next]));
                ++next;
            }
            CFullServiceAnnoucement* page = marquee();
            // The end is recorded only after every push has been delivered, so a scene without a
            // marquee before a later push does not end the case. With "count 0 on no marquee",
            // this makes removedAt 0.
            if (page == nullptr && next == c.pushes.size()) {
                removedAt = now() - start;
                break;
            }
            // The newest label is the anchor's last child. A label counts as new when its address
            // differs from the one held last frame.
            CCArray* labels = page != nullptr ? page->getAnchor()->getChildren() : nullptr;
            CCNode* label = labels != nullptr && labels->count() > 0
                                ? static_cast<CCNode*>(labels->objectAtIndex(labels->count() - 1))
                                : nullptr;
            if (label != nullptr && label != lastLabel) {
                // The joined text minus its final byte is what gets compared with the expected
                // order.
                order.push_back(joinedTexts(label).substr(0, joinedTexts(label).size() - 1));
                // The width of the first one-character label is taken as the unit for all pass
                // times.
                if (width == 0 && order.back() == "甲") {
                    width = label->getContentSize().width;
                }
            }
            // Held, so that a new label is never taken for the old one at its address.
            if (label != nullptr) {
                label->retain();
            }
            if (lastLabel != nullptr) {
                lastLabel->release();
            }
            lastLabel = label;
            frame();
        }
        if (lastLabel != nullptr) {
            lastLabel->release();
        }
        EXPECT_EQ(order, c.order);
        // One pass runs from the anchor at the right edge until the label's right end has crossed
        // x 0, at 80 points a second. For example, a 24-point label gives (24 + 640) / 80 = 8.3 s,
        // so three passes after a 2 s offset end at 26.9 s.
        const double pass = (width + 640.0) / 80.0;
        // Any case that expects passes must have seen a first-text label to measure.
        EXPECT_TRUE(c.passes == 0 || width > 0.0f);
        EXPECT_NEAR(removedAt, c.offset + c.passes * pass, 0.1) << "pass " << pass;
    }
}

// 80 points per second to the left, from the anchor at the right edge; hidden while the login
// page is in the scene.
TEST_F(Marquee, ScrollsEightyPointsASecondAndWaitsForTheLogin)
{
    CCLayer* login = CCLayer::create();
    // The login page is in the scene before the push, so the marquee starts hidden.
    CScenseManager::getInstance()->pushUI(login, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_LOGIN);
    // The push creates the marquee at once; no frame runs before it is looked up.
    CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, marqueeBody({0, 1, 1, "<p>测试公告</p>", 0}));
    CFullServiceAnnoucement* page = marquee();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getZOrder(), ZORDER_INSCENSE_TOP);
    EXPECT_FLOAT_EQ(page->getAnchor()->convertToWorldSpace(CCPoint(0, 0)).x, 640.0f);
    ASSERT_EQ(page->getAnchor()->getChildrenCount(), 1u);
    CCNode* label = static_cast<CCNode*>(page->getAnchor()->getChildren()->objectAtIndex(0));
    // The label starts at the anchor's origin. After 1 s it sits near -80, and one more second
    // moves it about 80 further.
    runFor(1.0);
    const float x1 = label->getPositionX();
    runFor(1.0);
    const float x2 = label->getPositionX();
    EXPECT_NEAR(x1 - x2, 80.0f, 1.5f);
    EXPECT_NEAR(x1, -80.0f, 2.5f);
    EXPECT_FALSE(page->isVisible());
    CScenseManager::getInstance()->removeUI(login);
    // One frame after the login page leaves is enough for the marquee to show.
    frame();
    EXPECT_TRUE(page->isVisible());
}

// A text wider than the screen: one pushed while it crosses waits until it has left, so two
// labels never share the strip.
TEST_F(Marquee, AWideTextIsNotOverlappedByTheNext)
{
    std::string wide = "<p>";
    for (int i = 0; i < 30; ++i) {
        wide += "宽";
    }
    wide += "</p>";
    CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, marqueeBody({0, 1, 1, wide.c_str(), 0}));
    CFullServiceAnnoucement* page = marquee();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getAnchor()->getChildrenCount(), 1u);
    CCNode* first = static_cast<CCNode*>(page->getAnchor()->getChildren()->objectAtIndex(0));
    const float width = first->getContentSize().width;
    ASSERT_GT(width, 640.0f);
    // After two seconds the wide text is still crossing when the second push arrives.
    runFor(2.0);
    CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, marqueeBody({0, 2, 1, "<p>乙</p>", 0}));
    unsigned int most = 0;
    // The time the wide label needs to clear the screen. The loop watches until one second after
    // that, or until the marquee is gone, and records the most labels seen at once.
    const double crossed = (width + 640.0) / 80.0;
    while (now() < crossed + 1.0 && marquee() != nullptr) {
        most = std::max(most, page->getAnchor()->getChildrenCount());
        frame();
    }
    EXPECT_EQ(most, 1u);
    // The second took over when the first had left.
    ASSERT_NE(marquee(), nullptr);
    ASSERT_EQ(page->getAnchor()->getChildrenCount(), 1u);
    EXPECT_NE(joinedTexts(page->getAnchor()).find("乙"), std::string::npos);
}

// At most 64 waiting; the sequence numbers wrap past the top of the range and skip 0.
TEST_F(Marquee, BoundedQueueAndWrappingSequence)
{
    // The first push creates the marquee; pushes 2 to 70 follow, 69 more in all.
    CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, marqueeBody({0, 1, 1, "<p>甲</p>", 0}));
    CFullServiceAnnoucement* page = marquee();
    ASSERT_NE(page, nullptr);
    for (int64_t id = 2; id <= 70; ++id) {
        CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, marqueeBody({0, id, 1, "<p>乙</p>", 0}));
    }
    EXPECT_EQ(page->queue().size(), CFullServiceAnnoucement::kMaxQueued);
    // With the queue at its limit and id 64 at its back, none of ids 65 to 70 sits at the back.
    EXPECT_EQ(page->queue().back().message.id(), 64);

    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_MARQUEE);
    // A new marquee after removal numbers its first message 1.
    CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, marqueeBody({0, 1, 1, "<p>甲</p>", 0}));
    page = marquee();
    // Each new message takes the counter plus one, wrapping. From INT32_MAX - 1 the next two get
    // INT32_MAX, then INT32_MIN. From -2 they get -1, then 1, because 0 is skipped.
    MarqueeTestAccess::setSequence(page, INT32_MAX - 1);
    std::vector<int32_t> numbers;
    for (int64_t id = 2; id <= 3; ++id) {
        CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, marqueeBody({0, id, 1, "<p>乙</p>", 0}));
    }
    MarqueeTestAccess::setSequence(page, -2);
    for (int64_t id = 4; id <= 5; ++id) {
        CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, marqueeBody({0, id, 1, "<p>乙</p>", 0}));
    }
    for (const ANNOUCEMENT& a : page->queue()) {
        numbers.push_back(a.sequence);
    }
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, INT32_MAX, INT32_MIN, -1, 1}));
}

// Present fields → green lines in their order; items green, equipment in its quality's colour.
TEST_F(RewardText, FieldsAndItemsGiveLinesAndColours)
{
    // Loads the item and equipment tables that the expected lines and colours are built from.
    CResourceControl::getInstance()->loadResource();
    const ITEM_INFOR* item = CResourceControl::getInstance()->getResItem()->getItem(9001);
    const EQUIPMENT* equipment = CResourceControl::getInstance()->getResEquipment()->getEquitment(1);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(equipment, nullptr);
    const ccColor3B green = {0, 255, 0};
    // Parses a text-format RewardInfo; a parse failure is reported against the text.
    auto reward = [](const char* text) {
        RewardInfo info;
        EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &info)) << text;
        return info;
    };
    const struct {
        const char* name;
        RewardInfo info;
        std::vector<std::string> lines;
    } cases[] = {
        {"diamonds and coins", reward("golden: 50 silver: 1000"), {"获得钻石 50", "获得金币 1000"}},
        {"zero still shows", reward("exp: 0"), {"获得经验 0"}},
        {"coins past 32 bits", reward("silver: 8589934592"), {"获得金币 8589934592"}},
        {"empty", reward(""), {}},
        {"every counter in order",
         reward("honor: 11 elite: 10 jobPoint: 9 bossFightTimes: 8 contribution: 7 smeltValue: 6 vipLevel: 5 exp: 4 "
                "level: 3 upExp: 99"),
         {"级别提升到 Lv.3", "获得经验 4", "VIP级别提升到 Lv.5", "获得熔炼值 6", "获得公会贡献值 7",
          "获得BOSS挑战次数 8", "获得职业点数 9", "获得强化精华 10", "获得荣誉值 11"}},
        {"items and equipment",
         reward(
             "showItems { id: 1 baseId: 9001 itemType: 3 itemCount: 2 } showItems { id: 2 baseId: 9001 itemType: 3 "
             "itemCount: 5 } showItems { id: 3 baseId: 1 itemType: 4 itemCount: 1 } showItems { id: 4 baseId: 424242 "
             "itemType: 3 itemCount: 1 } showItems { id: 5 baseId: 9001 itemType: 7 itemCount: 1 }"),
         {"获得道具 " + item->name + "*2", "获得道具 " + item->name + "*5", "获得装备 " + equipment->name}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CShowPlayerRewardEffect effect;
        // Shows the reward as a CTextOverLapped group, tagged under the scene manager.
        effect.showWearEffect(c.info);
        auto* group = dynamic_cast<CTextOverLapped*>(
            CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getZOrder(), ZORDER_INSCENSE_TOP);
        std::vector<std::string> lines;
        for (const TEXT_OL_INFOR& line : group->lines()) {
            lines.push_back(line.text);
            // Lines starting with the equipment prefix must carry the equipment quality's colour;
            // every other line must be green.
            const bool isEquipment = line.text.rfind("获得装备", 0) == 0;
            const ccColor3B want = isEquipment ? GetEquipmentColor(equipment->quality) : green;
            EXPECT_TRUE(line.colour.r == want.r && line.colour.g == want.g && line.colour.b == want.b) << line.text;
        }
        EXPECT_EQ(lines, c.lines);
        // One group at a time.
        EXPECT_EQ(CScenseManager::getInstance()->getChildrenByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED).size(), 1u);
    }
    // Quality 5 is orange, not green: the colour check above tells them apart.
    EXPECT_EQ(equipment->quality, 5);
}

// The reward texts on the running client's frames, 60 a second: a burst of n lines leaves
// 0.5 × n + 0.7 s after it shows, on the frame it is due (a frame late used to be the least).
TEST_F(FloatingText, RewardLinesLeaveOnTimeAtSixtyFramesASecond)
{
    const struct {
        const char* reward;
        size_t lines;
    } cases[] = {{"silver: 10", 1}, {"golden: 5 silver: 10", 2}, {"golden: 5 silver: 10 exp: 3", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        RewardInfo info;
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(c.reward, &info));
        CShowPlayerRewardEffect effect;
        effect.showWearEffect(info);
        auto* group = dynamic_cast<CTextOverLapped*>(
            CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->lines().size(), c.lines);
        // Held, so the group can still be read after the scene removes it.
        group->retain();
        const double shown = now();
        // Steps 1/60 s frames until the group leaves its parent, giving up after 5 s.
        while (group->getParent() != nullptr && now() - shown < 5.0) {
            frame(1.0 / 60.0);
        }
        const double gone = now() - shown;
        group->release();
        // For three lines the group must leave at 0.5 × 3 + 0.7 = 2.2 s. The tolerance of half a
        // frame rejects a departure even one frame late.
        EXPECT_NEAR(gone, 0.5 * static_cast<double>(c.lines) + 0.7, 0.5 / 60.0);
    }
}
