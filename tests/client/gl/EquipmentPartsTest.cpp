// The equipment pages' shared parts on the running application and the sample tables: the
// one-off effect layouts, the item icon cell (setters, taps through the real dispatcher, its
// frames read back), the detail sheet's markup and layout, the attribute-change texts, and the
// equipment row's fill and its wear requests to the fake game server.
#include "EquipmentFixtures.h"
#include "GameSession.h"

#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentSelectContent.h"
#include "Equipment/CItemView.h"
#include "Equipment/EquipmentWearEffect.h"
#include "ListFixtures.h"
#include "Replay/LoadLayerCCB.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"

#include "Equip.pb.h"
#include "Pet.pb.h"

#include "CCBFactory.h"
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "platform/CCFileUtils.h"
#include "RichControls/CCHTMLLabel.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <map>

using namespace engine;
using namespace engine::extension;
using clienttest::addAttr;
using clienttest::addSockets;
using clienttest::pieceOf;
using fakenet::FakeGameServer;

namespace {

CDataCenter* data()
{
    return CDataCenter::getInstance();
}

CCNode* scene()
{
    return CScenseManager::getInstance()->getScene();
}

struct Listener : CItemViewDelegate {
    void onClickItemViewCallBack(CItemView* cell) override { taps.push_back(cell); }
    std::vector<CItemView*> taps;
};

struct ChooseListener : CEquipmentSelectContent_Callback {
    void onChooseById(long long equipId, bool ticked) override { calls.emplace_back(equipId, ticked); }
    std::vector<std::pair<long long, bool>> calls;
};

// The running client with the sample tables loaded.
class EquipmentParts : public clienttest::RunningClientTest {
protected:
    void afterLaunch() override { CResourceControl::getInstance()->loadResource(); }

    static CItemView* newCell()
    {
        return dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
    }
    // The sprite frame a node shows, by the frame's name in the equipment sheet.
    static bool showsFrame(CCSprite* sprite, const char* name)
    {
        CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
        return sprite != nullptr && frame != nullptr && sprite->isFrameDisplayed(frame);
    }
};

class OneOffLayout : public EquipmentParts {};
class ItemView : public EquipmentParts {};
class DetailSheet : public EquipmentParts {};
class WearEffect : public EquipmentParts {};

} // namespace

// ---- the one-off loader ----

TEST_F(OneOffLayout, LoadsThroughItsOwnLibraryAndHandsOutAManagerThatLastsTheFrame)
{
    CCNodeLoaderLibrary* shared = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    CCNode* glow = nullptr;
    CCBAnimationManager* manager = nullptr;
    {
        CLoadLayerCCB<CCLayer> loader("ui-taozhuangtexiao");
        glow = loader.getNodeByCCB(&manager, nullptr);
    }
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(manager, nullptr);
    CCNode* plain = nullptr;
    {
        CLoadLayerCCB<CCLayer> loader("ui-12345");
        plain = loader.getNodeByCCB(nullptr, nullptr);
    }
    ASSERT_NE(plain, nullptr);
    glow->retain();
    plain->retain();
    EXPECT_EQ(shared->getCCNodeLoader("ui-12345"), nullptr);
    EXPECT_EQ(shared->getCCNodeLoader("ui-taozhuangtexiao"), nullptr);
    // The reader is gone; the manager is still good for the rest of the frame (the sanitizer
    // watches this call).
    manager->runAnimationsForSequenceNamed("suit8");
    ASSERT_NE(manager->getRunningSequence(), nullptr);
    EXPECT_STREQ(manager->getRunningSequence()->getName(), "suit8");
    // A page built by id afterwards still builds.
    CItemView* cell = newCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->getBorder(), nullptr);
    {
        // A missing layout gives null, not a crash.
        CLoadLayerCCB<CCLayer> loader("ui-no-such-effect");
        CCBAnimationManager* none = nullptr;
        EXPECT_EQ(loader.getNodeByCCB(&none, nullptr), nullptr);
        EXPECT_EQ(none, nullptr);
    }
    frame();
    // Neither layout ever entered a scene: their timelines' actions go with them here. Left to
    // the action manager, which holds each animated node while each node holds the manager, they
    // would outlive the director as a cycle.
    for (CCNode* layout : {glow, plain}) {
        layout->cleanup();
        layout->release();
    }
}

// ---- the cell ----

namespace {

struct CellFacts {
    int sockets = 0;
    std::vector<int> tags;
    std::vector<int> children; // children per socket
    std::vector<bool> gem;     // a tag-1 gem image per socket
    std::vector<float> xs;     // socket x
};

CellFacts socketsOf(CItemView* cell)
{
    CellFacts facts;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(cell->getGemNode()->getChildren(), child)
    {
        auto* socket = static_cast<CCNode*>(child);
        ++facts.sockets;
        facts.tags.push_back(socket->getTag());
        facts.children.push_back(static_cast<int>(socket->getChildrenCount()));
        facts.gem.push_back(socket->getChildByTag(CItemView::kGemImageTag) != nullptr);
        facts.xs.push_back(socket->getPositionX());
    }
    return facts;
}

int childrenTagged(CCNode* node, int tag)
{
    int n = 0;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        n += static_cast<CCNode*>(child)->getTag() == tag;
    }
    return n;
}

} // namespace

TEST_F(ItemView, SocketsByListIndexAndOneSocketChanged)
{
    CItemView* cell = newCell();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->getGemNode(), nullptr);
    EquipInfo piece = pieceOf(1, 40);
    // Their own positions are out of order: the list index places them.
    addSockets(piece, {-1, 0, 0, 5004});
    piece.mutable_geminfos(0)->set_pos(4);
    cell->setGemStone(piece.geminfos());
    CellFacts facts = socketsOf(cell);
    ASSERT_EQ(facts.sockets, 4);
    EXPECT_EQ(facts.tags, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(facts.children, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(facts.gem, (std::vector<bool>{false, false, false, true}));
    const float gemX = cell->getGemNode()->getPositionX();
    const float width = 24.0f; // "icon_28.png"
    // A closed socket has no image and no width: it sits at the first place.
    EXPECT_FLOAT_EQ(facts.xs[0], gemX);
    EXPECT_FLOAT_EQ(facts.xs[1], gemX - 1 * width);
    EXPECT_FLOAT_EQ(facts.xs[2], gemX - 2 * width);
    EXPECT_FLOAT_EQ(facts.xs[3], gemX - 3 * width);
    CCNode* fourth = cell->getGemNode()->getChildByTag(4);
    ASSERT_NE(fourth, nullptr);
    auto* gemImage = dynamic_cast<CCSprite*>(fourth->getChildByTag(1));
    ASSERT_NE(gemImage, nullptr);
    EXPECT_TRUE(showsFrame(gemImage, "icon_32.png")); // yellow, childType 4
    EXPECT_EQ(gemImage->getAnchorPoint().x, 1.0f);
    EXPECT_EQ(gemImage->getAnchorPoint().y, 0.5f);

    // Socket 2: a gem goes on, a second one replaces it, then off again leaves the empty image.
    cell->setGemByPos(2, 5001);
    cell->setGemByPos(2, 5002);
    CCNode* second = cell->getGemNode()->getChildByTag(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(childrenTagged(second, 1), 1);
    EXPECT_TRUE(showsFrame(static_cast<CCSprite*>(second->getChildByTag(1)), "icon_30.png"));
    cell->setGemByPos(2, 0);
    EXPECT_EQ(second->getChildrenCount(), 1u);
    EXPECT_EQ(second->getChildByTag(1), nullptr);
    // Without a gem, 0 adds the empty image (socket 1 was closed and stays empty so far).
    cell->setGemByPos(1, 0);
    CCNode* first = cell->getGemNode()->getChildByTag(1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getChildrenCount(), 1u);
    EXPECT_TRUE(showsFrame(static_cast<CCSprite*>(first->getChildren()->objectAtIndex(0)), "icon_28.png"));
    // A negative id, a gem the tables lack and a socket that does not exist change nothing.
    cell->setGemByPos(3, -1);
    cell->setGemByPos(3, 424242);
    cell->setGemByPos(9, 5001);
    EXPECT_EQ(socketsOf(cell).children, (std::vector<int>{1, 1, 1, 2}));
    // Drawing them anew starts over.
    EquipInfo two = pieceOf(2, 40);
    addSockets(two, {0, 5003});
    cell->setGemStone(two.geminfos());
    EXPECT_EQ(socketsOf(cell).tags, (std::vector<int>{1, 2}));
}

TEST_F(ItemView, GlowsLabelsGrayAndQualities)
{
    CItemView* cell = newCell();
    ASSERT_NE(cell, nullptr);
    scene()->addChild(cell);

    cell->setGodlyAction();
    cell->setGodlyAction();
    EXPECT_EQ(cell->getGodlyNode()->getChildrenCount(), 1u);
    EXPECT_NE(cell->getGodlyNode()->getChildByTag(CItemView::kGlowTag), nullptr);
    cell->setGodlyActionStop();
    EXPECT_EQ(cell->getGodlyNode()->getChildrenCount(), 0u);

    // A suit row: its timeline runs on the glow.
    cell->setSuitAction(8);
    CCNode* glow = cell->getSuitNode()->getChildByTag(CItemView::kGlowTag);
    ASSERT_NE(glow, nullptr);
    auto* manager = dynamic_cast<CCBAnimationManager*>(glow->getUserObject());
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->getRunningSequence(), nullptr);
    EXPECT_STREQ(manager->getRunningSequence()->getName(), "suit8");
    cell->setSuitAction(7);
    EXPECT_EQ(cell->getSuitNode()->getChildrenCount(), 1u);
    glow = cell->getSuitNode()->getChildByTag(CItemView::kGlowTag);
    manager = static_cast<CCBAnimationManager*>(glow->getUserObject());
    ASSERT_NE(manager->getRunningSequence(), nullptr);
    EXPECT_STREQ(manager->getRunningSequence()->getName(), "suit7");
    // No suit row: the old glow goes and none comes.
    cell->setSuitAction(99);
    EXPECT_EQ(cell->getSuitNode()->getChildrenCount(), 0u);
    cell->setSuitActionStop();

    // Labels.
    cell->setStrengthLevel(0);
    EXPECT_EQ(textOf(cell->getLevelLabel()), "+0");
    cell->setItemCount(12);
    EXPECT_EQ(textOf(cell->getCountLabel()), "x12");
    cell->setName("Lv.20");
    EXPECT_EQ(textOf(cell->getNameLabel()), "Lv.20");
    cell->setSuitName("龙鳞套装");
    EXPECT_TRUE(cell->getSuitNameLabel()->isVisible());
    cell->setLevelView(false);
    EXPECT_FALSE(cell->getLevelLabel()->isVisible());

    // The gray state: false turns the name yellow, true leaves its colour.
    cell->setNameColor(ccc3(10, 20, 30));
    cell->setSkillGray(true);
    EXPECT_TRUE(cell->getSkillGrayOverlay()->isVisible());
    EXPECT_TRUE(cell->getStudyLabel()->isVisible());
    EXPECT_EQ(cell->getNameLabel()->getColor().r, 10);
    cell->setSkillGray(false);
    EXPECT_FALSE(cell->getSkillGrayOverlay()->isVisible());
    EXPECT_FALSE(cell->getStudyLabel()->isVisible());
    const ccColor3B yellow = cell->getNameLabel()->getColor();
    EXPECT_EQ(std::make_tuple(yellow.r, yellow.g, yellow.b), std::make_tuple(255, 255, 0));

    // Qualities 1 and 5 set both backgrounds; 0 and 6 change nothing.
    auto background = [&](CCControlState state) { return cell->getBorder()->getBackgroundSpriteForState(state); };
    cell->setBorder(5);
    CCScale9Sprite* orange = background(CONTROL_STATE_NORMAL);
    ASSERT_NE(orange, nullptr);
    EXPECT_NE(background(CONTROL_STATE_HIGHLIGHTED), orange);
    cell->setBorder(0);
    cell->setBorder(6);
    EXPECT_EQ(background(CONTROL_STATE_NORMAL), orange);
    cell->setBorder(1);
    EXPECT_NE(background(CONTROL_STATE_NORMAL), orange);

    // Icons by plain relative names only: an absolute path and a climb out of the search folders
    // are refused even when they reach a readable image.
    cell->setFrame("eq_40.png");
    EXPECT_TRUE(cell->getFrame()->isVisible());
    const std::string readable = CCFileUtils::sharedFileUtils()->fullPathForFilename("eq_40.png");
    ASSERT_EQ(readable.front(), '/');
    for (const std::string& refused :
         {std::string("../x.png"), std::string("/etc/passwd"), std::string("no_such_icon.png"), readable,
          std::string("../equip/eq_40.png"), std::string("../item/item_5001.png")}) {
        cell->setFrame("eq_40.png");
        cell->setFrame(refused.c_str());
        EXPECT_FALSE(cell->getFrame()->isVisible()) << refused;
    }
    runFor(0.5);
}

TEST_F(ItemView, ALayoutWithoutMembersKeepsEverySetterQuiet)
{
    // The cell built with no layout: every member is missing.
    CItemView* cell = CItemView::create();
    ASSERT_NE(cell, nullptr);
    EquipInfo piece = pieceOf(1, 40);
    addSockets(piece, {0, 5001});
    cell->setGemStone(piece.geminfos());
    cell->setGemByPos(1, 5001);
    cell->setBorder(3);
    cell->setFrame("eq_40.png");
    cell->setName("x");
    cell->setNameView(true);
    cell->setNameColor(ccRED);
    cell->setNameFontSize(20);
    cell->setSuitName("x");
    cell->setLevelView(true);
    cell->setStrengthLevel(3);
    cell->setCountView(true);
    cell->setItemCount(3);
    cell->setGodlyAction();
    cell->setGodlyActionStop();
    cell->setSuitAction(7);
    cell->setSuitActionStop();
    cell->setSkillGray(true);
    cell->setTouchPriority(-235);
    cell->_onClickListener(nullptr, CCControlEventTouchDown);
    cell->_onClickListener(nullptr, CCControlEventTouchDragInside);
    cell->_onClickListener(nullptr, CCControlEventTouchUpInside);
    EXPECT_EQ(cell->getChildrenCount(), 0u);
    EXPECT_EQ(cell->getFullSize().width, 0.0f);
    EXPECT_EQ(cell->getFullSizeOffsetPos().x, 0.0f);

    // The stored values need no layout.
    cell->setSkillIndex(7);
    cell->setId(1234567890123LL);
    cell->setBaseId(40);
    cell->setType(4);
    std::vector<REWARD_INFOR_D> pairs(2);
    cell->setEquipIsGod(pairs);
    EXPECT_EQ(std::make_tuple(cell->getSkillIndex(), cell->getId(), cell->getBaseId(), cell->getType()),
              std::make_tuple(7, 1234567890123LL, 40, 4));
    EXPECT_EQ(cell->getEquipIsGod().size(), 2u);

    // The packaged cell lines its frame up with its full area.
    CItemView* packaged = newCell();
    ASSERT_NE(packaged, nullptr);
    EXPECT_EQ(packaged->getFullSize().width, 120.0f);
    EXPECT_EQ(packaged->getFullSizeOffsetPos().x, 60.0f);
    EXPECT_EQ(packaged->getFullSizeOffsetPos().y, 80.0f);
}

TEST_F(ItemView, TapsThroughTheDispatcher)
{
    Listener listener;
    CItemView* cell = newCell();
    ASSERT_NE(cell, nullptr);
    cell->setDelegate(&listener);
    cell->setPosition(CCPoint(320, 480));
    scene()->addChild(cell);
    frame();
    const CCPoint inside = centreOf(cell->getBorder());

    // Down shows the highlight, up inside calls once.
    touch(0, inside);
    frame();
    EXPECT_TRUE(cell->getGray()->isVisible());
    touch(2, inside);
    frame();
    EXPECT_FALSE(cell->getGray()->isVisible());
    EXPECT_EQ(listener.taps, (std::vector<CItemView*>{cell}));

    // Up outside only hides the highlight.
    touch(0, inside);
    frame();
    touch(1, CCPoint(inside.x + 200, inside.y));
    frame();
    touch(2, CCPoint(inside.x + 200, inside.y));
    frame();
    EXPECT_FALSE(cell->getGray()->isVisible());
    EXPECT_EQ(listener.taps.size(), 1u);
    cell->removeFromParent();
}

TEST_F(ItemView, ADragOfItsTableIsNoTap)
{
    Listener listener;
    testsupport::RecordingTableSource source({200, 200, 200, 200, 200}, 640);
    CCTableView* table = CCTableView::create(&source, CCSize(640, 400));
    // The list sees the touch first and passes it on, as the lists that hold cells do.
    table->setTouchPriority(-240);
    table->setDelegate(&source);
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setPosition(CCPoint(0, 280));
    scene()->addChild(table);
    table->reloadData();
    CItemView* cell = newCell();
    ASSERT_NE(cell, nullptr);
    cell->setDelegate(&listener);
    cell->setTouchEventOwner(table);
    cell->setTouchPriority(-237);
    // In the middle of the list's visible rectangle.
    cell->setPosition(table->getContainer()->convertToNodeSpace(CCPoint(320, 480)));
    table->getContainer()->addChild(cell);
    frame();

    CCPoint at = centreOf(cell->getBorder());
    touch(0, at);
    frame();
    EXPECT_TRUE(cell->getGray()->isVisible());
    for (int i = 0; i < 4; ++i) {
        at.y += 15;
        touch(1, at);
        frame();
    }
    EXPECT_TRUE(table->isTouchMoved());
    EXPECT_FALSE(cell->getGray()->isVisible());
    EXPECT_FALSE(cell->getBorder()->isSelected());
    touch(2, at);
    frame();
    EXPECT_TRUE(listener.taps.empty());
    table->removeFromParent();
}

TEST_F(ItemView, BorderPixels)
{
    CItemView* orange = newCell();
    CItemView* white = newCell();
    ASSERT_NE(orange, nullptr);
    ASSERT_NE(white, nullptr);
    orange->setBorder(5);
    white->setBorder(1);
    orange->setPosition(CCPoint(200, 480));
    white->setPosition(CCPoint(440, 480));
    scene()->addChild(orange, 100);
    scene()->addChild(white, 100);
    frame();
    // The colours of "img_40.png" (ff8000) and "img_36.png" (ffffff) in the recipes, whose
    // pictures shade from the full colour at the top to 3/4 of it at the bottom: 7/8 of it in the
    // middle row.
    auto middle = [](int c) { return static_cast<uint8_t>(std::lround(c * 0.875)); };
    const std::pair<CItemView*, testsupport::RGBA> cases[] = {
        {orange, testsupport::RGBA{middle(0xff), middle(0x80), 0x00, 0xff}},
        {white, testsupport::RGBA{middle(0xff), middle(0xff), middle(0xff), 0xff}},
    };
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    const CCSize frameSize = view->getFrameSize();
    for (const auto& [cell, colour] : cases) {
        const CCPoint centre = centreOf(cell->getBorder());
        EXPECT_COLOR(static_cast<int>(centre.x * frameSize.width / win.width),
                     static_cast<int>(centre.y * frameSize.height / win.height), colour, 2);
    }
    orange->removeFromParent();
    white->removeFromParent();
}

// ---- the detail sheet ----

namespace {

std::string row(int height, const char* face, const char* colour, const std::string& text)
{
    return FormatString("<tr><td align=\"left\" height=\"%d\" width=\"100%%\"><font face=\"%s\" color=\"%s\">", height,
                        face, colour) +
           text + "</font></td></tr>";
}

std::string sheetOf(const EquipInfo& piece)
{
    std::map<int, EquipInfo> none;
    return equipmentSheetHtml(piece, data()->getPlayerDataCenter()->getPlayerId(), none);
}

} // namespace

TEST_F(DetailSheet, RingRowsInOrder)
{
    // A plain green piece of no suit (31) with one main and three secondary attributes.
    EquipInfo ring = pieceOf(1, 31);
    ring.set_score(321);
    addAttr(ring, 1, 107, 90);
    addAttr(ring, 2, 1, 5);
    addAttr(ring, 3, 2, 99); // another grade: not shown
    addAttr(ring, 2, 3, 6);
    addAttr(ring, 2, 105, 7);
    const std::string green = ColorToHtmlString(GetEquipmentColor(2));
    const std::string expected =
        "<table width=\"100%\">" + row(30, "Font_28", "#EDFB1E", "装备评分 321") +
        row(50, "Font_28", "#FFFFFF", "护甲 +90") + row(45, "Font_28", green.c_str(), "智力 +5") +
        row(45, "Font_28", green.c_str(), "体质 +6") + row(45, "Font_28", green.c_str(), "闪避 +7") + "</table>";
    EXPECT_EQ(sheetOf(ring), expected);
}

TEST_F(DetailSheet, WeaponOrder)
{
    struct Case {
        std::vector<std::pair<int, int>> mains;
        std::string text;
    };
    // Both damage ids share one label; the last of them decides, with the pair so far.
    const Case cases[] = {
        {{{101, 120}, {102, 180}}, "攻击力: 120 - 180"},
        {{{102, 180}, {101, 120}}, "攻击力: 120 - 180"},
        {{{101, 120}}, "攻击力: 120 - 0"},
        {{{101, 120}, {102, 180}, {107, 9}}, "护甲 +9"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EquipInfo weapon = pieceOf(1, 40);
        for (const auto& [id, value] : c.mains) {
            addAttr(weapon, 1, id, value);
        }
        EXPECT_NE(sheetOf(weapon).find(row(50, "Font_28", "#FFFFFF", c.text)), std::string::npos) << c.text;
    }
}

TEST_F(DetailSheet, ArtifactSuitAndGemRows)
{
    EquipInfo artifact = pieceOf(1, 42);
    artifact.set_godlyattrid(3);
    artifact.set_starlevel(3);
    addSockets(artifact, {-1, 0, 5002, 424242});
    // Worn by the hero: its suit (龙鳞套装, suit 7) counts the hero's pieces.
    artifact.set_status(1);
    clienttest::storePieces({artifact});
    const std::string html = sheetOf(artifact);
    EXPECT_NE(html.find(row(45, "Font_28", "#ff0000", "3星神器") + row(45, "Font_28", "#ff0000", "体质 +2.5%")),
              std::string::npos)
        << html;
    // One gem row: 5002 is a level-1 green gem of 敏捷 +12 in socket 3; the unknown gem is left out.
    EXPECT_NE(html.find(row(45, "Font_24", "#EDFB1E", "1级绿宝石  敏捷 +12") + "</table>"), std::string::npos) << html;
    EXPECT_EQ(html.find("宝石  "), html.rfind("宝石  "));
    // The suit rows of 龙鳞套装 come before the gems.
    EXPECT_LT(html.find("龙鳞套装"), html.find("1级绿宝石"));
    // A star level without a table row shows 0.0 percent.
    artifact.set_starlevel(9);
    EXPECT_NE(sheetOf(artifact).find("体质 +0.0%"), std::string::npos);
}

TEST_F(DetailSheet, LayoutWithTheGemRowAndRebuilt)
{
    EquipInfo piece = pieceOf(1, 40);
    addAttr(piece, 1, 101, 120);
    addAttr(piece, 1, 102, 180);
    addSockets(piece, {-1, 0, 5001});
    CCScrollView* view = CCScrollView::create(CCSize(300, 400));
    scene()->addChild(view);
    const std::string markup = sheetOf(piece);
    equipmentSheetView(view, markup, piece, 400);
    equipmentSheetView(view, markup, piece, 400);
    CCNode* container = view->getContainer();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(childrenTagged(container, 1), 1);
    CCNode* sheet = container->getChildByTag(1);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->getChildrenCount(), 2u);
    auto* label = dynamic_cast<CCHTMLLabel*>(sheet->getChildren()->objectAtIndex(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getString()), markup);
    EXPECT_FLOAT_EQ(label->getPositionY(), 84.0f);
    CCNode* gems = static_cast<CCNode*>(sheet->getChildren()->objectAtIndex(1));
    EXPECT_FLOAT_EQ(gems->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(gems->getPositionY(), 69.0f);
    // The closed socket shows nothing: a cell at index 1 (empty frame) and one at 2 (the gem).
    ASSERT_EQ(gems->getChildrenCount(), 2u);
    auto* empty = static_cast<CItemView*>(gems->getChildren()->objectAtIndex(0));
    auto* gem = static_cast<CItemView*>(gems->getChildren()->objectAtIndex(1));
    EXPECT_FLOAT_EQ(empty->getPositionX(), 1 * 84.0f * 1.4f);
    EXPECT_FLOAT_EQ(gem->getPositionX(), 2 * 84.0f * 1.4f);
    EXPECT_FALSE(empty->getFrame()->isVisible());
    EXPECT_TRUE(gem->getFrame()->isVisible());
    EXPECT_FALSE(gem->getNameLabel()->isVisible());
    EXPECT_FALSE(gem->getLevelLabel()->isVisible());
    // The top of the sheet shows.
    const float height = sheet->getContentSize().height;
    EXPECT_FLOAT_EQ(sheet->getContentSize().height, label->getContentSize().height + 84.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 400.0f - height);
    EXPECT_EQ(view->getTouchPriority(), -235);
    view->removeFromParent();
}

// ---- the attribute-change texts ----

namespace {

std::vector<std::string> shownLines(bool withColour = true)
{
    std::vector<std::string> lines;
    auto* burst =
        dynamic_cast<CTextOverLapped*>(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
    if (burst == nullptr) {
        return {"<none>"};
    }
    for (const TEXT_OL_INFOR& line : burst->lines()) {
        lines.push_back(
            withColour ? FormatString("%s|%d,%d,%d", line.text.c_str(), line.colour.r, line.colour.g, line.colour.b)
                       : line.text);
    }
    return lines;
}

} // namespace

TEST_F(WearEffect, DifferencesInTableOrder)
{
    CEquipmentWearEffect effect;
    HERO_ATTR diff;
    diff.values[HERO_ATTR::indexOf(114)] = 250;
    diff.values[HERO_ATTR::indexOf(1)] = -3;
    diff.values[HERO_ATTR::indexOf(304)] = 999; // the fight value never shows
    diff.values[HERO_ATTR::indexOf(206)] = -150;
    diff.values[HERO_ATTR::indexOf(302)] = 7;
    effect.showWearEffect(diff);
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"智力 -3|255,0,0", "攻击力 +2.5%|0,255,0", "暴击率 -1.5%|255,0,0",
                                                      "回合恢复生命 +7|0,255,0"}));

    // All zeros: an empty burst shows, and leaves the scene when the next burst comes.
    HERO_ATTR zeros;
    effect.showWearEffect(zeros);
    CCNode* empty = CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED);
    ASSERT_NE(empty, nullptr);
    empty->retain();
    EXPECT_EQ(shownLines(), std::vector<std::string>{});
    effect.showWearEffect(diff);
    EXPECT_EQ(empty->getParent(), nullptr);
    EXPECT_EQ(shownLines().size(), 4u);
    empty->release();
}

TEST_F(WearEffect, OnePieceForAnother)
{
    EquipInfo old = pieceOf(1, 40);
    addAttr(old, 1, 101, 100);
    addAttr(old, 2, 1, 5);
    addAttr(old, 2, 1, 8); // a later value of a replaced id counts
    addAttr(old, 2, 110, 3);
    EquipInfo fresh = pieceOf(2, 40);
    addAttr(fresh, 1, 101, 120);
    addAttr(fresh, 2, 110, 2);
    addAttr(fresh, 2, 110, 4); // summed
    addAttr(fresh, 2, 108, 50);
    addAttr(fresh, 2, 114, 300); // not a base value
    clienttest::storePieces({old, fresh});
    CEquipmentWearEffect effect;
    effect.showWearEffect(1, 2);
    EXPECT_EQ(shownLines(false), (std::vector<std::string>{"智力 -8", "血量 +50", "最小伤害 +20", "护甲穿透 +3"}));
    // An unknown old piece: the new one's values as gains.
    effect.showWearEffect(77, 2);
    EXPECT_EQ(shownLines(false), (std::vector<std::string>{"血量 +50", "最小伤害 +120", "护甲穿透 +6"}));
    effect.showWearEffect(2, 2);
    EXPECT_EQ(shownLines(false), std::vector<std::string>{});
}

TEST_F(WearEffect, ChipLines)
{
    CEquipmentWearEffect effect;
    CTextOverLapped* burst = CTextOverLapped::create();
    for (int id : {9001, 9002, 9003, 9004, 5001}) {
        effect.showChipText(burst, id, 3);
    }
    effect.showChipText(nullptr, 9001, 3);
    std::vector<std::string> lines;
    for (const TEXT_OL_INFOR& line : burst->lines()) {
        lines.push_back(FormatString("%s|%d,%d,%d", line.text.c_str(), line.colour.r, line.colour.g, line.colour.b));
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"获得3块普通碎片|255,255,255", "获得3块高级碎片|255,0,255",
                                        "获得3块套装碎片|102,255,255", "获得3块至尊碎片|255,127,0", "|255,255,255"}));
    // Queued only: nothing on the scene.
    EXPECT_EQ(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TEXT_OVERLAPPED), nullptr);
}

// ---- the equipment row ----

namespace {

class EquipRow : public clienttest::GameSessionTest {
protected:
    static CEquipmentSelectContent* newRow()
    {
        return dynamic_cast<CEquipmentSelectContent*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_SELECT_CONTENT));
    }
    static std::string label(CEquipmentSelectContent* row, int tag)
    {
        CCLabelTTF* l = row->panelLabel(tag);
        return l == nullptr ? "<none>" : l->isVisible() ? l->getString() : "<hidden>";
    }
    static void mercenary(long long petId, int baseId)
    {
        OPPetInfoRet reply;
        reply.add_petid(petId);
        reply.add_petbaseid(baseId);
        reply.set_fightvalue(0);
        reply.set_level(1);
        reply.set_status(0);
        data()->getPetViewData()->savePetViewInfo(reply);
    }
};

} // namespace

TEST_F(EquipRow, PrimaryAndSecondaryLines)
{
    FakeGameServer server;
    enterGame(server);
    struct Case {
        std::vector<std::tuple<int, int, int>> attrs; // grade, id, value
        std::string primary;
        std::vector<std::string> secondary; // labels 4 to 7
    };
    const std::string layoutText; // the layout's text of label 3
    const Case cases[] = {
        {{{1, 101, 120}, {1, 102, 180}}, "攻击力: 120 - 180", {}},
        {{{1, 102, 180}, {1, 101, 120}}, "攻击力: 120 - 180", {}},
        {{{1, 107, 90}, {1, 101, 120}, {1, 102, 180}}, "护甲 +90", {}},
        {{{1, 101, 120}}, layoutText, {}},
        {{{1, 107, 90}, {2, 3, 6}, {2, 105, 7}, {2, 1, 5}}, "护甲 +90", {"体质 +6", "智力 +5"}},
        // More than four: the first four.
        {{{2, 1, 1}, {2, 2, 2}, {2, 3, 3}, {2, 4, 4}, {2, 1, 5}},
         "<hidden>",
         {"智力 +1", "敏捷 +2", "体质 +3", "力量 +4"}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        EquipInfo piece = pieceOf(100 + static_cast<long long>(i), 41);
        piece.set_score(77);
        for (const auto& [grade, id, value] : c.attrs) {
            addAttr(piece, grade, id, value);
        }
        clienttest::storePieces({piece});
        CEquipmentSelectContent* row = newRow(); // a fresh row: the layout's text shows through
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row, nullptr);
        row->setInfo(piece.equipid());
        SCOPED_TRACE(i);
        EXPECT_EQ(label(row, 1), "Lv.20 玄铁胸甲");
        EXPECT_EQ(label(row, 2), "装备评分 77");
        EXPECT_EQ(label(row, 10), "重甲   胸甲");
        EXPECT_EQ(label(row, 3), c.primary);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(label(row, 4 + k), k < static_cast<int>(c.secondary.size()) ? c.secondary[k] : "<hidden>");
        }
        const ccColor3B purple = GetEquipmentColor(4);
        EXPECT_EQ(row->panelLabel(1)->getColor().r, purple.r);
        if (!c.secondary.empty()) {
            EXPECT_EQ(row->panelLabel(4)->getColor().b, purple.b);
        }
        EXPECT_EQ(label(row, 8), "<hidden>");
    }
}

TEST_F(EquipRow, ArtifactLinesWearerIconAndLevelLimit)
{
    FakeGameServer server;
    enterGame(server);
    mercenary(7, 1);
    EquipInfo bare = pieceOf(1, 42);
    bare.set_godlyattrid(3);
    bare.set_starlevel(3);
    bare.set_strength(4);
    bare.set_status(1);
    EquipInfo two = bare;
    two.set_equipid(2);
    two.set_status(2);
    two.set_petid(7);
    addAttr(two, 2, 1, 5);
    addAttr(two, 2, 2, 6);
    EquipInfo four = bare;
    four.set_equipid(3);
    four.set_status(2);
    four.set_petid(8); // no such mercenary
    for (int id = 1; id <= 4; ++id) {
        addAttr(four, 2, id, id);
    }
    EquipInfo bag = pieceOf(4, 40);
    clienttest::storePieces({bare, two, four, bag});

    CEquipmentSelectContent* row = newRow();
    ASSERT_NE(row, nullptr);
    auto placeOf = [&](int tag) { return row->panelLabel(tag)->getPosition(); };
    const CCPoint places[] = {CCPoint(),  placeOf(1), placeOf(2), placeOf(3), placeOf(4),
                              placeOf(5), placeOf(6), placeOf(7), placeOf(8), placeOf(9)};
    struct Case {
        long long id;
        int starPlace;
        int godlyPlace;
        const char* wearer;
    };
    // A row reused from the k = 0 fill: the layout places count, not where the last fill put them.
    const Case cases[] = {{1, 4, 6, "主角"}, {2, 6, 8, "小狼"}, {3, 8, 9, "佣兵"}, {1, 4, 6, "主角"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        row->setInfo(c.id);
        EXPECT_EQ(label(row, 8), "3星神器");
        EXPECT_EQ(label(row, 9), "体质 +2.5%");
        EXPECT_TRUE(placeOf(8).equals(places[c.starPlace]));
        EXPECT_TRUE(placeOf(9).equals(places[c.godlyPlace]));
        EXPECT_EQ(textOf(row->getOwnerLabel()), c.wearer);
        EXPECT_TRUE(row->getOwnerLabel()->isVisible());
    }

    // The icon: one cell under tag 100 with the glows, the level, the placeholders hidden.
    CCNode* area = row->getChildByTag(CEquipmentSelectContent::kIconAreaTag);
    ASSERT_NE(area, nullptr);
    CCNode* holder = area->getChildByTag(CEquipmentSelectContent::kIconHolderTag);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* cell = dynamic_cast<CItemView*>(holder->getChildByTag(100));
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->getGodlyNode()->getChildByTag(CItemView::kGlowTag), nullptr);
    EXPECT_NE(cell->getSuitNode()->getChildByTag(CItemView::kGlowTag), nullptr);
    EXPECT_EQ(textOf(cell->getNameLabel()), "Lv.35");
    EXPECT_EQ(textOf(cell->getLevelLabel()), "+4");
    EXPECT_EQ(cell->getBorder()->getTouchPriority(), -237);
    EXPECT_FALSE(area->getChildByTag(1)->isVisible());
    EXPECT_FALSE(area->getChildByTag(2)->isVisible());
    EXPECT_TRUE(area->getChildByTag(4)->isVisible());

    // In the bag: no wearer; an id not stored keeps the view.
    row->setInfo(4);
    EXPECT_FALSE(row->getOwnerLabel()->isVisible());
    EXPECT_FALSE(area->getChildByTag(4)->isVisible());
    EXPECT_EQ(label(row, 1), "Lv.20 破军长刀");
    row->setInfo(999);
    EXPECT_EQ(label(row, 1), "Lv.20 破军长刀");

    // Level 20 against hero levels 10 and 9.
    row->setInfo(4);
    data()->getPlayerDataCenter()->setLevel(10);
    row->setLvLimit(true);
    EXPECT_FALSE(row->getLevelLimitMark()->isVisible());
    EXPECT_TRUE(row->getWearButton()->isEnabled());
    data()->getPlayerDataCenter()->setLevel(9);
    row->setLvLimit(true);
    EXPECT_TRUE(row->getLevelLimitMark()->isVisible());
    EXPECT_FALSE(row->getWearButton()->isEnabled());
    row->setLvLimit(false);
    EXPECT_FALSE(row->getLevelLimitMark()->isVisible());
    EXPECT_TRUE(row->getWearButton()->isEnabled());
}

TEST_F(EquipRow, ChipLinesTickAndButtons)
{
    FakeGameServer server;
    enterGame(server);
    clienttest::storePieces({pieceOf(1, 42), pieceOf(2, 40), pieceOf(3, 41)});
    CEquipmentSelectContent* row = newRow();
    ASSERT_NE(row, nullptr);
    row->setRefineValue(true); // nothing shown yet: no piece
    const std::pair<long long, const char*> chips[] = {
        {1, "可提供4 高级碎片及 2 套装碎片"},
        {2, "可提供 5 普通碎片及 4 高级碎片"},
        {3, "可提供 5 普通碎片"},
    };
    for (const auto& [id, text] : chips) {
        row->setInfo(id);
        row->setRefineValue(true);
        EXPECT_EQ(textOf(row->getRefineLabel()), text);
        EXPECT_TRUE(row->getRefineLabel()->isVisible());
    }
    // The loop: in over 1.3 s, shown 1.0 s, out over 1.5 s, hidden 0.6 s, again.
    scene()->addChild(row);
    CCLabelTTF* chip = row->getRefineLabel();
    ASSERT_NE(chip, nullptr);
    runFor(1.3);
    EXPECT_GE(chip->getOpacity(), 250);
    runFor(1.0 + 1.5);
    EXPECT_LE(chip->getOpacity(), 5);
    runFor(0.6 + 1.3);
    EXPECT_GE(chip->getOpacity(), 250);
    // Not shown: nothing changes.
    chip->setString("x");
    row->setRefineValue(false);
    EXPECT_EQ(textOf(chip), "x");

    // Buttons and the tick, as the three lists set them.
    row->setButtonView(false);
    EXPECT_FALSE(row->getWearButton()->isVisible());
    EXPECT_TRUE(row->getChooseFrame()->isVisible());
    row->setButtonView(true);
    EXPECT_TRUE(row->getWearButton()->isVisible());
    EXPECT_FALSE(row->getChooseFrame()->isVisible());
    ChooseListener listener;
    row->setCallback(&listener);
    row->setChooseView(true, false);
    EXPECT_FALSE(row->getChooseFrame()->getChildByTag(2)->isVisible());
    tapAt(centreOf(namedNode(row, "onChoose")));
    EXPECT_TRUE(row->getChooseFrame()->getChildByTag(2)->isVisible());
    tapAt(centreOf(namedNode(row, "onChoose")));
    EXPECT_EQ(listener.calls, (std::vector<std::pair<long long, bool>>{{3, true}, {3, false}}));
    row->setIsMyEquip(false);
    EXPECT_TRUE(row->getChildByTag(1)->isVisible());
    row->setIsMyEquip(true);
    EXPECT_FALSE(row->getChildByTag(1)->isVisible());
    EXPECT_TRUE(row->getChildByTag(2)->isVisible());
    // Every button of the row and its children at -237.
    EXPECT_EQ(row->getWearButton()->getTouchPriority(), -237);
    row->removeFromParent();
}

TEST_F(EquipRow, WearRequests)
{
    FakeGameServer server;
    enterGame(server);
    clienttest::storePieces({pieceOf(41, 41)});
    CEquipmentSelectContent* row = newRow();
    ASSERT_NE(row, nullptr);
    row->setInfo(41);
    row->setButtonView(true);
    row->setPosition(CCPoint(0, 300));
    scene()->addChild(row, 50);
    frame();
    struct Case {
        long long petId;
        int command;
    };
    for (const Case& c : {Case{0, 60007}, Case{7, 60003}}) {
        row->setPetId(c.petId);
        tapAt(centreOf(row->getWearButton()));
        // Sent with the loading overlay up.
        ASSERT_NE(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
        EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(c.command), 1);
        fakenet::ReceivedFrame sent;
        ASSERT_TRUE(server.waitForFrame(c.command, testsupport::kWaitLimit, &sent));
        if (c.command == 60007) {
            WearEquip request;
            ASSERT_TRUE(request.ParseFromString(sent.body));
            EXPECT_EQ(request.equipid(), 41);
        } else {
            PetWearEquip request;
            ASSERT_TRUE(request.ParseFromString(sent.body));
            EXPECT_EQ(request.petid(), 7);
            EXPECT_EQ(request.equipid(), 41);
            // petId is written before equipId.
            EXPECT_EQ(static_cast<unsigned char>(sent.body[0]) >> 3, 1);
        }
        // The chooser's reply (not the row's) takes the overlay down.
        if (c.command == 60007) {
            WearEquipRet reply;
            reply.set_equipid(41);
            server.push(60008, reply);
        } else {
            PetWearEquipRet reply;
            reply.set_petid(7);
            reply.set_equipid(41);
            server.push(60004, reply);
        }
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, testsupport::kWaitSeconds));
    }
    EXPECT_EQ(framesOf(server, 60007), 1);
    EXPECT_EQ(framesOf(server, 60003), 1);
    row->removeFromParent();
}
