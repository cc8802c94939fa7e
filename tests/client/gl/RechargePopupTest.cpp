// The recharge and VIP popup and the festival bonus panel in the running application logged in
// to the in-process fake game server, over sample tables written for them: seven products (two
// of them named, 1 and 8, and the last one for VIP 7) and festivals of every bonus kind.
#include "GameSession.h"

#include "Frame/MessageBox.h"
#include "Main/CMainFrame.h"
#include "Recharge/CFestivalBuff.h"
#include "Recharge/CRechargeContent.h"
#include "Recharge/CRechargePopUp.h"
#include "Recharge/RechargeControl.h"
#include "SceneManager.h"

#include "Common/ResFesticalInfoConfig.h"
#include "Common/ResProduct.h"
#include "Common/ResVIP.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Pay.pb.h"

#include "Pixels.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichElement.h"
#include "RichControls/CCRichNode.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "touch_dispatcher/CCTouch.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using fakenet::FakeGameServer;

namespace {

CPlayerData* rechargePopupPlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Store ids 1, 2, 3, 5, 6, 8, 9 in table order; 1 and 8 are named, 9 waits for VIP 7.
const char* const kProducts = "id\tproductId\tpayAmount\tgold\tname\ticonid\r\n"
                              "1\t1\t2500\t250\t月卡\ticon_1\r\n"
                              "2\t2\t3000\t300\t300钻石\ticon_2\r\n"
                              "3\t3\t5000\t500\t500钻石\ticon_3\r\n"
                              "4\t5\t600\t60\t60钻石\ticon_1\r\n"
                              "5\t6\t19800\t1980\t1980钻石\ticon_2\r\n"
                              "6\t8\t6800\t680\t至尊卡\ticon_3\r\n"
                              "7\t9\t64800\t6480\t6480钻石\tno_such_icon\r\n";

// Bonus kinds 1 and 2 (7), 3 (8) and an unknown 4 (9).
const char* const kFestivals = "id\tname\tisPay\tstartTime\tendTime\tbuffPicture\tpicture\trewardInfo\r\n"
                               "7\t元宵\t1\t2026-02-01 00:00:00\t2026-02-15 23:59:59\tbuff_1.png\tf.png\t1_500|2_20\r\n"
                               "8\t端午\t1\t2026-06-01 00:00:00\t2026-06-05 23:59:59\tbuff_2.png\tf.png\t3_100\r\n"
                               "9\t七夕\t1\t2026-08-01 00:00:00\t2026-08-05 23:59:59\tbuff_3.png\tf.png\t4_1\r\n";

std::string rechargePopupReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One colour run of a rich label as laid out: its characters in UTF-8 and their colour.
struct ColourRun {
    std::string text;
    unsigned colour;
    bool operator==(const ColourRun& o) const { return text == o.text && colour == o.colour; }
};

std::ostream& operator<<(std::ostream& out, const ColourRun& run)
{
    return out << "(" << run.text << ", " << std::hex << run.colour << std::dec << ")";
}

// The colours as the layout holds them: alpha, blue, green, red from the high byte.
const unsigned kWhiteRun = 0xFFFFFFFFu;
const unsigned kOrangeRun = 0xFF00A5FFu;
const unsigned kGreenRun = 0xFF00FF00u;

void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void collectRuns(IRichElement* element, std::vector<ColourRun>& runs)
{
    if (auto* glyph = dynamic_cast<REleGlyph*>(element)) {
        const unsigned colour = glyph->getColor();
        if (runs.empty() || runs.back().colour != colour) {
            runs.push_back({"", colour});
        }
        appendUtf8(runs.back().text, glyph->getCharCode());
        return;
    }
    if (element_list_t* children = element->getChildren()) {
        for (IRichElement* child : *children) {
            collectRuns(child, runs);
        }
    }
}

// The label's text as coloured runs, read from its laid-out element tree.
std::vector<ColourRun> runsOf(CCHTMLLabel* label)
{
    std::vector<ColourRun> runs;
    if (label != nullptr && label->getRichNode() != nullptr) {
        for (IRichElement* root : label->getRichNode()->getRootElements()) {
            collectRuns(root, runs);
        }
    }
    return runs;
}

std::string labelText(CCNode* node)
{
    auto* label = dynamic_cast<CCLabelProtocol*>(node);
    return label != nullptr && label->getString() != nullptr ? label->getString() : "<none>";
}

void drawPopupFrame()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->pause();
    director->drawScene();
    director->resume();
}

// The texts of the message boxes in the scene.
std::vector<std::string> boxTexts()
{
    std::vector<std::string> out;
    CCArray* children = CScenseManager::getInstance()->getScene()->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* box = dynamic_cast<CMessageBox*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
            ClientDriver::collectTexts(box, out);
        }
    }
    return out;
}

void setPayInfo(int upAmount, const std::vector<int>& firstProductIds)
{
    PayInfo info;
    info.set_upamount(upAmount);
    for (int id : firstProductIds) {
        info.add_firstproductids(id);
    }
    rechargePopupPlayer()->setPayInfo(info);
}

void rechargePopupSetFestivals(const std::vector<int>& ids)
{
    const std::vector<int> held = *rechargePopupPlayer()->getFestivalList();
    for (int id : held) {
        rechargePopupPlayer()->removeFestivalId(id);
    }
    for (int id : ids) {
        rechargePopupPlayer()->setFestivalList(id);
    }
}

// The name among `names` of the frame the sprite shows, or "?".
std::string frameOf(CCSprite* sprite, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
        if (sprite != nullptr && frame != nullptr && sprite->isFrameDisplayed(frame)) {
            return name;
        }
    }
    return "?";
}

// Each about an order of its own: an answer naming no order, or an order already answered,
// credits nobody.
std::string paymentResult(int result, int vipLevel, int upAmount)
{
    static int s_order = 0;
    OPPaymentResultRet reply;
    reply.set_result(result);
    reply.set_apporderid("17000000000" + std::to_string(++s_order));
    reply.set_viplevel(vipLevel);
    reply.mutable_payinfo()->set_upamount(upAmount);
    std::string body;
    reply.SerializeToString(&body);
    return body;
}

} // namespace

// Logged in on the home page, with the product and festival tables of this file.
class RechargePopupTest : public clienttest::GameSessionTest {
protected:
    void prepareTree() override
    {
        GameSessionTest::prepareTree();
        if (HasFatalFailure()) {
            return;
        }
        const std::string packaged = std::string(CLIENT_PACKAGED_DIR) + "/configuration/";
        const std::string folder = roots.res() + "configuration";
        std::error_code ec;
        std::filesystem::remove(folder, ec);
        std::filesystem::create_directory(folder, ec);
        ASSERT_FALSE(ec) << ec.message();
        for (const auto& entry : std::filesystem::directory_iterator(packaged)) {
            const std::string name = entry.path().filename().string();
            roots.write(folder + "/" + name, name == "PayProductConfig.txt" ? std::string(kProducts)
                                             : name == "FestivalInfoConfig.txt"
                                                 ? std::string(kFestivals)
                                                 : rechargePopupReadFile(entry.path().string()));
        }
    }
    // The registry loads once a process: the two tables are read again here, and the packaged
    // ones again at the end for the tests after these.
    void afterLaunch() override
    {
        GameSessionTest::afterLaunch();
        reloadTables();
    }
    void stopClient() override
    {
        const std::string packaged = std::string(CLIENT_PACKAGED_DIR) + "/configuration/";
        for (const char* name : {"PayProductConfig.txt", "FestivalInfoConfig.txt"}) {
            roots.write(roots.res() + "configuration/" + name, rechargePopupReadFile(packaged + name));
        }
        reloadTables();
        rechargePopupSetFestivals({});
        GameSessionTest::stopClient();
    }
    static void reloadTables()
    {
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        CResourceControl* tables = CResourceControl::getInstance();
        EXPECT_TRUE(tables->getResProduct()->initRes());
        EXPECT_TRUE(tables->getResFestivalInfo()->initRes());
    }

    void SetUp() override
    {
        GameSessionTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        enterGame(server);
        // The battle page's first request holds the loading overlay, which takes every touch
        // meanwhile; on a loaded machine its answer can come after the login.
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, 30.0));
    }

    // The popup pushed as its openers do, with the view as data, and one frame drawn.
    CRechargePopUp* open(intptr_t view)
    {
        CCNode* node = CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(view));
        frame();
        return dynamic_cast<CRechargePopUp*>(node);
    }
    // A finger from `from` moved by dx over `seconds` (one move a frame), lifted there.
    void swipe(const CCPoint& from, float dx, double seconds)
    {
        touch(0, from);
        const double end = now() + seconds;
        while (now() < end) {
            frame();
            touch(1, CCPoint(from.x + dx * 0.5f, from.y));
        }
        touch(2, CCPoint(from.x + dx, from.y));
        frame();
    }

    // Finger `id` (the fixture's own touches are finger 0) at a design point: 0 down, 2 up.
    void finger(int id, int phase, const CCPoint& point)
    {
        const CCRect& area = view->getViewPortRect();
        float x = point.x * view->getScaleX() + area.origin.x;
        float y = (view->getDesignResolutionSize().height - point.y) * view->getScaleY() + area.origin.y;
        if (phase == 0) {
            view->handleTouchesBegin(1, &id, &x, &y);
        } else {
            view->handleTouchesEnd(1, &id, &x, &y);
        }
    }

    FakeGameServer server;
};

// ---- views ----

TEST_F(RechargePopupTest, RechargePopupViewsByDataAndTheMainFrameButton)
{
    rechargePopupPlayer()->setVipLevel(2);
    drive("tap CMainFrame.buttonGroupCol#12; wait 1");
    CRechargePopUp* popup = inScene<CRechargePopUp>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(labelText(popup->getTitle()), "充值");
    EXPECT_FALSE(popup->getRechargeButton()->isVisible());
    EXPECT_TRUE(popup->getVipButton()->isVisible());
    EXPECT_TRUE(popup->getChargeViewRoot()->isVisible());
    EXPECT_FALSE(popup->getVipViewRoot()->isVisible());
    EXPECT_EQ(labelText(popup->getCurLevel()), "2");
    EXPECT_EQ(labelText(popup->getNextLevel()), "3");
    // Modal: its own handler under its controls, swallowing.
    EXPECT_EQ(handlerOf(popup), std::make_pair(CRechargePopUp::kTouchPriority, true));
    EXPECT_EQ(popup->getGrid()->getTouchPriority(), CRechargePopUp::kControlPriority);
    EXPECT_EQ(popup->getGrid()->getZOrder(), -1);
    EXPECT_EQ(popup->getRechargeButton()->getTouchPriority(), CRechargePopUp::kControlPriority);

    // The VIP view starts at level 0 even after paging elsewhere.
    popup->onVipRight(nullptr, 0);
    popup->onChooseNextVIP(nullptr, 0);
    popup->onChooseNextVIP(nullptr, 0);
    EXPECT_EQ(labelText(popup->getVipPageTitle()), "VIP2等级特权");
    popup->onCharge(nullptr, 0);
    popup->onVipRight(nullptr, 0);
    EXPECT_EQ(popup->getVipPageIndex(), 0);
    EXPECT_EQ(labelText(popup->getVipPageTitle()), "VIP0等级特权");
    EXPECT_EQ(labelText(popup->getTitle()), "VIP");
    EXPECT_TRUE(popup->getRechargeButton()->isVisible());
    EXPECT_FALSE(popup->getVipButton()->isVisible());
    EXPECT_FALSE(popup->getChargeViewRoot()->isVisible());
    EXPECT_TRUE(popup->getVipViewRoot()->isVisible());
    // Another value changes nothing.
    popup->importData(reinterpret_cast<void*>(intptr_t{5}));
    EXPECT_EQ(labelText(popup->getTitle()), "VIP");
    EXPECT_TRUE(popup->getVipViewRoot()->isVisible());
    // Closing by the close button's real tap.
    drive("tap CRechargePopUp.onClose");
    EXPECT_EQ(inScene<CRechargePopUp>(), nullptr);

    CRechargePopUp* vip = open(RECHARGE_TAB_VIEW_VIP);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(labelText(vip->getTitle()), "VIP");
    EXPECT_TRUE(vip->getVipViewRoot()->isVisible());
    EXPECT_FALSE(vip->getChargeViewRoot()->isVisible());
}

// ---- the product grid ----

TEST_F(RechargePopupTest, RechargePopupGridByVipLevel)
{
    struct Cell {
        int productId;
        const char* title;
        const char* price;
    };
    const Cell products[] = {{1, "月卡", "￥25"},  {2, "300", "￥30"},    {3, "500", "￥50"},  {5, "60", "￥6"},
                             {6, "1980", "￥198"}, {8, "至尊卡", "￥68"}, {9, "6480", "￥648"}};
    const struct {
        int vip;
        std::vector<int> firstBought;
        unsigned int filled;
    } cases[] = {
        {6, {}, 6},
        {7, {2, 5}, 7},
        {12, {1, 8, 3}, 7},
        {0, {2, 3, 5, 6, 9}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("vip " + std::to_string(c.vip));
        rechargePopupPlayer()->setVipLevel(c.vip);
        setPayInfo(0, c.firstBought);
        CRechargePopUp* popup = open(RECHARGE_TAB_VIEW_CHARGE);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->getGrid(), nullptr);
        EXPECT_EQ(popup->getGrid()->getNumberOfCellsX(), 3u);
        EXPECT_EQ(popup->getGrid()->getNumberOfCellsY(), 3u);
        unsigned int filled = 0;
        for (unsigned int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            CRechargeContent* cell = popup->cellAt(i);
            if (i >= c.filled) {
                EXPECT_EQ(cell, nullptr);
                continue;
            }
            ASSERT_NE(cell, nullptr);
            ++filled;
            const Cell& want = products[i];
            EXPECT_EQ(cell->getProductId(), want.productId);
            EXPECT_EQ(labelText(cell->getNameLabel()), want.title);
            EXPECT_EQ(labelText(cell->getPriceLabel()), want.price);
            const bool bought =
                std::find(c.firstBought.begin(), c.firstBought.end(), want.productId) != c.firstBought.end();
            const bool mark = want.productId != 1 && want.productId != 8 && !bought;
            EXPECT_EQ(cell->getFavourableView()->isVisible(), mark);
            EXPECT_EQ(cell->getBuyButton()->getTouchPriority(), CRechargePopUp::kControlPriority);
        }
        EXPECT_EQ(filled, c.filled);
        // The icons: the table's frame, or the layout's picture for a frame that does not exist.
        EXPECT_EQ(frameOf(popup->cellAt(0)->getIcon(), {"icon_1", "icon_2", "icon_3", "recharge_icon.png"}), "icon_1");
        EXPECT_EQ(frameOf(popup->cellAt(5)->getIcon(), {"icon_1", "icon_2", "icon_3", "recharge_icon.png"}), "icon_3");
        if (c.filled == 7) {
            EXPECT_EQ(frameOf(popup->cellAt(6)->getIcon(), {"icon_1", "recharge_icon.png"}), "recharge_icon.png");
        }
        // A mark the layout shows is never taken away.
        for (unsigned int i : {0u, 1u}) {
            popup->cellAt(i)->getFavourableView()->setVisible(true);
            popup->cellAt(i)->updateFistPayTip();
            EXPECT_TRUE(popup->cellAt(i)->getFavourableView()->isVisible());
        }
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(RechargePopupTest, RechargePopupBuyTapAsksTheProductsPrice)
{
    rechargePopupPlayer()->setVipLevel(1);
    CRechargePopUp* popup = open(RECHARGE_TAB_VIEW_CHARGE);
    ASSERT_NE(popup, nullptr);
    CRechargeContent* cell = popup->cellAt(3);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->getProductId(), 5);
    tapAt(centreOf(cell->getBuyButton()));
    runFor(0.2);
    const std::vector<std::string> texts = boxTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "你确定花费6元购买此商品吗?"), texts.end())
        << ::testing::PrintToString(texts);
}

// ---- progress and texts ----

TEST_F(RechargePopupTest, RechargePopupNextLevelTextAndProgress)
{
    // The sample VIP table: levels 0 to 15, payRmb (from a level to the next) = 100 × (level + 1),
    // 0 at the top; the bar's parent is 320 wide.
    const struct {
        int level;
        int upAmount;
        std::vector<ColourRun> text;
        bool rootShown;
        float barWidth; // 0: hidden
    } cases[] = {
        // Half of the 300 from VIP 2 to VIP 3.
        {2,
         150,
         {{"再充值", kWhiteRun}, {"15钻石", kOrangeRun}, {"即可成为", kWhiteRun}, {"VIP3", kOrangeRun}},
         true,
         160.0f},
        {1,
         50,
         {{"再充值", kWhiteRun}, {"15钻石", kOrangeRun}, {"即可成为", kWhiteRun}, {"VIP2", kOrangeRun}},
         true,
         80.0f},
        {1,
         0,
         {{"再充值", kWhiteRun}, {"20钻石", kOrangeRun}, {"即可成为", kWhiteRun}, {"VIP2", kOrangeRun}},
         true,
         0.0f},
        // Past the threshold before the server's level push: nothing left to pay, the bar full.
        {1,
         220,
         {{"再充值", kWhiteRun}, {"0钻石", kOrangeRun}, {"即可成为", kWhiteRun}, {"VIP2", kOrangeRun}},
         true,
         320.0f},
        // Just short of it: the last diamond's tenths are not shown.
        {1,
         195,
         {{"再充值", kWhiteRun}, {"0钻石", kOrangeRun}, {"即可成为", kWhiteRun}, {"VIP2", kOrangeRun}},
         true,
         312.0f},
        // A hostile amount: no overflow, the whole way shown, no bar.
        {2,
         std::numeric_limits<int>::min(),
         {{"再充值", kWhiteRun}, {"214748394钻石", kOrangeRun}, {"即可成为", kWhiteRun}, {"VIP3", kOrangeRun}},
         true,
         0.0f},
        // A VIP 0 player has the whole first step to pay.
        {0,
         0,
         {{"再充值", kWhiteRun}, {"10钻石", kOrangeRun}, {"即可成为", kWhiteRun}, {"VIP1", kOrangeRun}},
         true,
         0.0f},
        {0,
         30,
         {{"再充值", kWhiteRun}, {"7钻石", kOrangeRun}, {"即可成为", kWhiteRun}, {"VIP1", kOrangeRun}},
         true,
         96.0f},
        {15, 700, {{"你已经是最高等级VIP15", kWhiteRun}}, false, 0.0f},
        // No record for the level.
        {20, 0, {}, true, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " up " + std::to_string(c.upAmount));
        rechargePopupPlayer()->setVipLevel(c.level);
        setPayInfo(c.upAmount, {});
        CRechargePopUp* popup = open(RECHARGE_TAB_VIEW_CHARGE);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(runsOf(popup->getNextLevelLabel()), c.text);
        EXPECT_EQ(popup->getProgressbarRoot()->isVisible(), c.rootShown);
        EXPECT_EQ(labelText(popup->getCurLevel()), std::to_string(c.level));
        EXPECT_EQ(labelText(popup->getNextLevel()), std::to_string(c.level + 1));
        CCScale9Sprite* bar = popup->getMoneybar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isVisible(), c.barWidth > 0.0f);
        if (c.barWidth > 0.0f) {
            EXPECT_FLOAT_EQ(bar->getPreferredSize().width, c.barWidth);
            EXPECT_FLOAT_EQ(bar->getPreferredSize().height, bar->getParent()->getContentSize().height);
        }
        popup->removeFromParentAndCleanup(true);
    }
}

// A table whose level below the top has a step of 0 shows no bar rather than a division by zero.
TEST_F(RechargePopupTest, RechargePopupZeroStepShowsNoBar)
{
    const std::string path = roots.res() + "configuration/VipConfig.txt";
    const std::string sample = rechargePopupReadFile(path);
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] {
        roots.write(path, sample);
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        EXPECT_TRUE(CResourceControl::getInstance()->getResVIP()->initRes());
    }};
    roots.write(path, "id\tpayRmb\n0\t0\n1\t200\n2\t0\n");
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    ASSERT_TRUE(CResourceControl::getInstance()->getResVIP()->initRes());
    rechargePopupPlayer()->setVipLevel(0);
    setPayInfo(30, {});
    CRechargePopUp* popup = open(RECHARGE_TAB_VIEW_CHARGE);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(runsOf(popup->getNextLevelLabel()),
              (std::vector<ColourRun>{
                  {"再充值", kWhiteRun}, {"0钻石", kOrangeRun}, {"即可成为", kWhiteRun}, {"VIP1", kOrangeRun}}));
    EXPECT_TRUE(popup->getProgressbarRoot()->isVisible());
    EXPECT_FALSE(popup->getMoneybar()->isVisible());
    popup->removeFromParentAndCleanup(true);
}

TEST_F(RechargePopupTest, RechargePopupNextLevelColoursReadBack)
{
    rechargePopupPlayer()->setVipLevel(2);
    setPayInfo(150, {});
    CRechargePopUp* popup = open(RECHARGE_TAB_VIEW_CHARGE);
    ASSERT_NE(popup, nullptr);
    CCHTMLLabel* label = popup->getNextLevelLabel();
    ASSERT_NE(label, nullptr);
    // In the placeholder's place: its parent, position, anchor, text-box width and font size.
    auto* holder = dynamic_cast<CCLabelTTF*>(namedNode(popup, "next_level_gold"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(label->getParent(), holder->getParent());
    EXPECT_TRUE(label->getPosition().equals(holder->getPosition()));
    EXPECT_TRUE(label->getAnchorPoint().equals(holder->getAnchorPoint()));
    EXPECT_EQ(label->getPreferredSize().w, static_cast<short>(holder->getDimensions().width));
    EXPECT_EQ(label->getPreferredSize().h, static_cast<short>(holder->getFontSize()));
    frame();
    drawPopupFrame();
    const CCSize size = label->getContentSize();
    const CCPoint low = label->convertToWorldSpace(CCPoint(0, 0));
    const CCPoint high = label->convertToWorldSpace(CCPoint(size.width, size.height));
    ASSERT_GT(high.x - low.x, 100.0f);
    // Each column of the label as the colour it shows, left to right: 'o' orange (#FFA500),
    // 'w' white, '.' neither; then runs of one colour, gaps between glyphs dropped.
    std::string columns;
    int orange = 0;
    for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x) {
        char shown = '.';
        for (int y = static_cast<int>(low.y); y <= static_cast<int>(high.y); ++y) {
            const testsupport::RGBA p = testsupport::readPixel(x, y);
            if (p.near({255, 165, 0, 255}, 40)) {
                shown = 'o';
                ++orange;
            } else if (shown == '.' && p.r > 215 && p.g > 215 && p.b > 215) {
                shown = 'w';
            }
        }
        if (shown != '.' && (columns.empty() || columns.back() != shown)) {
            columns += shown;
        }
    }
    EXPECT_GT(orange, 40);
    // "再充值" white, "15钻石" orange, "即可成为" white, "VIP3" orange.
    EXPECT_EQ(columns, "wowo");
}

TEST_F(RechargePopupTest, RechargePopupPrivilegePageOfLevel3)
{
    CRechargePopUp* popup = open(RECHARGE_TAB_VIEW_VIP);
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 3; ++i) {
        popup->onChooseNextVIP(nullptr, 0);
    }
    EXPECT_EQ(labelText(popup->getVipPageTitle()), "VIP3等级特权");
    // Level 3: fast 6, boss 8, coins 13, coupons 5, inspires 1, auto yes, sweep no, growth no,
    // backpack 15; the steps of levels 0, 1 and 2 below it: 10 + 20 + 30 diamonds.
    const std::vector<ColourRun> want = {
        {"累计充值", kWhiteRun},
        {"60钻石", kGreenRun},
        // The first row's words follow the closing words in the same colour: one run.
        {"即可以享受该特权每天可以购买快速战斗 ", kWhiteRun},
        {"6", kGreenRun},
        {"每天可以购买挑战BOSS次数 ", kWhiteRun},
        {"8", kGreenRun},
        {"每天可以购买金币次数 ", kWhiteRun},
        {"13", kGreenRun},
        {"每天可以购买奖券次数 ", kWhiteRun},
        {"5", kGreenRun},
        {"每天可以鼓舞次数 ", kWhiteRun},
        {"1", kGreenRun},
        {"是否可以自动参战 ", kWhiteRun},
        {"是", kGreenRun},
        {"是否可以扫荡BOSS ", kWhiteRun},
        {"否", kGreenRun},
        {"是否有成长计划 ", kWhiteRun},
        {"否", kGreenRun},
        {"可以扩充背包次数上限 ", kWhiteRun},
        {"15", kGreenRun},
    };
    EXPECT_EQ(runsOf(popup->getPrivilegeLabel()), want);
    const std::string markup = popup->getPrivilegeLabel()->getString();
    EXPECT_NE(
        markup.find("</p><p><br></br><br></br><font face = \"Font_24\" color = \"#FFFFFF\">每天可以购买快速战斗 "),
        std::string::npos)
        << markup;
    // Placed at the scroll view's top-left in the VIP root, as wide as its view, 24 high.
    CCHTMLLabel* label = popup->getPrivilegeLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), popup->getVipViewRoot());
    EXPECT_TRUE(label->getAnchorPoint().equals(CCPoint(0, 1)));
    auto* scroll = dynamic_cast<CCScrollView*>(namedNode(popup, "scroll_vip_content"));
    ASSERT_NE(scroll, nullptr);
    const CCSize view = scroll->getViewSize();
    EXPECT_TRUE(label->getPosition().equals(CCPoint(scroll->getPositionX(), scroll->getPositionY() + view.height)))
        << label->getPositionX() << "," << label->getPositionY();
    EXPECT_EQ(label->getPreferredSize().w, static_cast<short>(view.width));
    EXPECT_EQ(label->getPreferredSize().h, 24);
}

// ---- paging ----

TEST_F(RechargePopupTest, RechargePopupPagingWraps)
{
    CRechargePopUp* popup = open(RECHARGE_TAB_VIEW_VIP);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->getVipPageCount(), 16);
    const struct {
        int from;
        bool next;
        int to;
    } cases[] = {{15, true, 0}, {0, false, 15}, {3, true, 4}, {4, false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        while (popup->getVipPageIndex() != c.from) {
            popup->onChooseNextVIP(nullptr, 0);
        }
        if (c.next) {
            popup->onChooseNextVIP(nullptr, 0);
        } else {
            popup->onChoosePreVIP(nullptr, 0);
        }
        EXPECT_EQ(popup->getVipPageIndex(), c.to);
        EXPECT_EQ(labelText(popup->getVipPageTitle()), "VIP" + std::to_string(c.to) + "等级特权");
        ASSERT_FALSE(runsOf(popup->getPrivilegeLabel()).empty());
    }
    // The arrows by real taps.
    drive("tap CRechargePopUp.onChooseNextVIP; tap CRechargePopUp.onChooseNextVIP; tap CRechargePopUp.onChoosePreVIP");
    EXPECT_EQ(popup->getVipPageIndex(), 4);
}

TEST_F(RechargePopupTest, RechargePopupSwipePages)
{
    CRechargePopUp* popup = open(RECHARGE_TAB_VIEW_VIP);
    ASSERT_NE(popup, nullptr);
    const auto toPage = [&](int index) {
        while (popup->getVipPageIndex() != index) {
            popup->onChooseNextVIP(nullptr, 0);
        }
    };
    // The popup's own handler, given points a quarter point off the boundary: the engine's
    // projection moves a touch's location by a small fraction. 39.75 points cut toward zero is
    // 39, short of the 40 needed; the window is the scheduler's 0.5 s.
    const struct {
        float dx;
        double seconds;
        int change;
    } cases[] = {{-40.25f, 0.3, +1}, {40.25f, 0.3, -1},  {-39.75f, 0.3, 0}, {39.75f, 0.3, 0},
                 {-40.25f, 0.6, 0},  {-100.0f, 0.2, +1}, {250.0f, 0.45, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + " in " + std::to_string(c.seconds));
        toPage(5);
        CCTouch one;
        one.setTouchInfo(0, 300.0f, 500.0f);
        EXPECT_TRUE(popup->ccTouchBegan(&one, nullptr));
        runFor(c.seconds);
        one.setTouchInfo(0, 300.0f + c.dx, 500.0f);
        popup->ccTouchEnded(&one, nullptr);
        EXPECT_EQ(popup->getVipPageIndex(), 5 + c.change);
        EXPECT_FALSE(popup->isSwipeArmed());
    }

    // Through the dispatcher on the title, which lies outside the buttons and the scroll view.
    const CCPoint at = centreOf(popup->getTitle());
    toPage(5);
    swipe(at, -100, 0.2);
    EXPECT_EQ(popup->getVipPageIndex(), 6);
    swipe(at, 100, 0.7);
    EXPECT_EQ(popup->getVipPageIndex(), 6);
    // A second finger while the first is armed is claimed and pages nothing; the first still does.
    touch(0, at);
    frame();
    finger(1, 0, CCPoint(at.x + 200, at.y));
    frame();
    finger(1, 2, CCPoint(at.x - 200, at.y));
    frame();
    EXPECT_EQ(popup->getVipPageIndex(), 6);
    EXPECT_TRUE(popup->isSwipeArmed());
    touch(2, CCPoint(at.x - 60, at.y));
    frame();
    EXPECT_EQ(popup->getVipPageIndex(), 7);
}

// ---- credited payments ----

TEST_F(RechargePopupTest, RechargePopupRefreshesOnCreditedResults)
{
    rechargePopupPlayer()->setVipLevel(6);
    setPayInfo(0, {});
    CRechargeControl* control = CRechargeControl::getInstance();
    const size_t listeners = control->getDelegateCount();
    CRechargePopUp* popup = open(RECHARGE_TAB_VIEW_CHARGE);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(control->getDelegateCount(), listeners + 1);
    const std::vector<ColourRun> before = runsOf(popup->getNextLevelLabel());
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[1].text, "70钻石");
    EXPECT_FALSE(popup->getMoneybar()->isVisible());
    // A rebuilt cell may come back at the freed one's address: the grid is told rebuilt by its
    // count of built cells. Six products show below VIP 7.
    const int built = popup->getBuiltCellCount();
    EXPECT_EQ(built, 6);
    EXPECT_EQ(popup->cellAt(6), nullptr);

    // Result 3 below VIP 7: credited, but nothing shown changes.
    control->processPayResult(paymentResult(3, 6, 350));
    frame();
    EXPECT_EQ(rechargePopupPlayer()->getPayUpAmount(), 350);
    EXPECT_EQ(runsOf(popup->getNextLevelLabel()), before);
    EXPECT_EQ(popup->getBuiltCellCount(), built);
    EXPECT_FALSE(popup->getMoneybar()->isVisible());

    // Result 1: grid, text and bar again.
    control->processPayResult(paymentResult(1, 6, 350));
    frame();
    const std::vector<ColourRun> after = runsOf(popup->getNextLevelLabel());
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[1].text, "35钻石");
    EXPECT_TRUE(popup->getMoneybar()->isVisible());
    EXPECT_FLOAT_EQ(popup->getMoneybar()->getPreferredSize().width, 160.0f);
    EXPECT_EQ(popup->getBuiltCellCount(), 2 * built);
    EXPECT_EQ(popup->cellAt(6), nullptr);

    // Result 3 reaching VIP 7: the grid alone, now with the seventh product.
    control->processPayResult(paymentResult(3, 7, 0));
    frame();
    EXPECT_EQ(runsOf(popup->getNextLevelLabel()), after);
    EXPECT_EQ(popup->getBuiltCellCount(), 3 * built + 1);
    ASSERT_NE(popup->cellAt(6), nullptr);
    EXPECT_EQ(popup->cellAt(6)->getProductId(), 9);

    // Out of the scene it no longer listens.
    popup->removeFromParentAndCleanup(true);
    EXPECT_EQ(control->getDelegateCount(), listeners);
    control->processPayResult(paymentResult(1, 8, 0));
    frame();
    EXPECT_EQ(rechargePopupPlayer()->getVipLevel(), 8);
}

// ---- the festival panel ----

// The same session and tables, named for the panel.
class FestivalPanel : public RechargePopupTest {};

TEST_F(FestivalPanel, ByFestivalList)
{
    const std::initializer_list<const char*> titles = {"buff_1.png", "buff_2.png", "buff_3.png", "festival_title.png"};
    const std::initializer_list<const char*> icons = {"img_843.png", "img_844.png", "img_845.png", "festival_icon.png"};
    const struct {
        std::vector<int> festivals;
        bool one;
        bool two;
        const char* title;
        const char* content1;
        const char* content2;
        const char* content3;
    } cases[] = {
        {{7}, false, true, "buff_1.png", "festival_icon.png", "img_845.png", "img_843.png"},
        {{8}, true, false, "buff_2.png", "img_844.png", "festival_icon.png", "festival_icon.png"},
        {{7, 8}, true, true, "buff_2.png", "img_844.png", "img_845.png", "img_843.png"},
        {{8, 7}, true, true, "buff_1.png", "img_844.png", "img_845.png", "img_843.png"},
        {{10001}, false, false, "festival_title.png", "festival_icon.png", "festival_icon.png", "festival_icon.png"},
        {{99, 8, 10000}, true, false, "buff_2.png", "img_844.png", "festival_icon.png", "festival_icon.png"},
        {{9}, true, false, "buff_3.png", "festival_icon.png", "festival_icon.png", "festival_icon.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.festivals));
        rechargePopupSetFestivals(c.festivals);
        auto* panel =
            dynamic_cast<CFestivalBuff*>(CCCBFactory::getInstance()->createCCB(CCB_ID_UI_BUTTEN, nullptr, nullptr));
        ASSERT_NE(panel, nullptr);
        panel->setContent();
        EXPECT_EQ(panel->getContent1Group()->isVisible(), c.one);
        EXPECT_EQ(panel->getContent2Group()->isVisible(), c.two);
        EXPECT_EQ(frameOf(panel->getTitle(), titles), c.title);
        EXPECT_EQ(frameOf(panel->getContent1(), icons), c.content1);
        EXPECT_EQ(frameOf(panel->getContent2(), icons), c.content2);
        EXPECT_EQ(frameOf(panel->getContent3(), icons), c.content3);
    }
}

TEST_F(FestivalPanel, BuiltAndFilledByTheMainFrame)
{
    CMainFrame* home = homePage();
    ASSERT_NE(home, nullptr);
    CCNode* holder = namedNode(home, "festivalBuff");
    ASSERT_NE(holder, nullptr);

    rechargePopupSetFestivals({10001});
    home->festivalStart();
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_FALSE(holder->isVisible());

    rechargePopupSetFestivals({10001, 7});
    home->festivalStart();
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* panel = dynamic_cast<CFestivalBuff*>(holder->getChildren()->objectAtIndex(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(holder->isVisible());
    EXPECT_TRUE(panel->getContent2Group()->isVisible());
    EXPECT_EQ(frameOf(panel->getContent2(), {"img_845.png"}), "img_845.png");
    EXPECT_EQ(frameOf(panel->getTitle(), {"buff_1.png"}), "buff_1.png");
}
