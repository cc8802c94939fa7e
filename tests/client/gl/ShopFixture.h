#pragma once
// The shop's session fixture: logged in on the home page, the server answering the shop
// information with chosen offers; the offers' text, the shop opened by the home page's button,
// the requests the server got and the floating lines, box and toast on screen.

#include "GameSession.h"

#include "DriverScene.h"
#include "pb/MessageText.h"

#include "Frame/MessageBox.h"
#include "Main/CMainFrame.h"
#include "SceneManager.h"
#include "Shop/CFairPage.h"
#include "Shop/CFairPage3.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "FakeScript.h"
#include "GLTest.h"

#include "CCDirector.h"
#include "label_nodes/CCLabelTTF.h"
#include "GUI/CCControlExtension/CCControlButton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace shoptest {

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::TableGridView;
using fakenet::FakeGameServer;

inline CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// One entry of an offer; level < 0 leaves the optional field out.
struct Offer {
    std::string id;
    int itemId;
    int type;
    int count;
    int buyType;
    int price;
    int discount;
    int level;
};

inline std::string entryText(const char* field, const Offer& o)
{
    std::string text = FormatString("%s { id: \"%s\" itemId: %d itemType: %d itemCount: %d buyType: %d buyPrice: %d "
                                    "buyDiscont: %d",
                                    field, o.id.c_str(), o.itemId, o.type, o.count, o.buyType, o.price, o.discount);
    if (o.level >= 0) {
        text += FormatString(" level: %d", o.level);
    }
    return text + " } ";
}

inline std::string entriesText(const char* field, const std::vector<Offer>& offers)
{
    std::string text;
    for (const Offer& o : offers) {
        text += entryText(field, o);
    }
    return text;
}

// The coin purchase's and the coupon draw's shares of the shop information, as text.
struct ShopShares {
    std::string coins = "silver: 0 silverBuyGolden: 0 canBuyNums: 0";
    std::string coupons = "couponGold: 0 lotteryCoupon: 0 couponFreeDate: 0 couponCount: 0";
};

inline std::string shopInfoText(const std::vector<Offer>& offers, int refresh, int luck,
                                const ShopShares& shares = ShopShares())
{
    return entriesText("shopItems", offers) +
           FormatString("refreshGolen: %d %s luckValue: %d shopLotteryInfo { lotterySilver: 0 lotteryGold: 0 "
                        "lotteryGoldTen: 0 lotteryCoupon: 0 freeDate: 0 } shopCouponInfo { %s }",
                        refresh, shares.coins.c_str(), luck, shares.coupons.c_str());
}

// The shop information of the offers, as the server's text reads.
inline OPShopInfoRet shopInfo(const std::vector<Offer>& offers, int refresh, int luck)
{
    std::string body, error;
    EXPECT_TRUE(encodeMessageText(OPShopInfoRet::descriptor(), shopInfoText(offers, refresh, luck), body, error))
        << error;
    OPShopInfoRet info;
    info.ParseFromString(body);
    return info;
}

// The seven offers of the run's script: an artifact at 8, chips by five, gems, a suit piece, a
// plain piece, and a discount of 7.
inline const std::vector<Offer> kSeven = {
    {"s1", 1, 40000, 1, 1, 300, 8, 30},   {"s2", 9001, 30000, 5, 2, 1000, 0, -1}, {"s3", 5001, 30000, 1, 1, 50, 5, -1},
    {"s4", 5, 40000, 1, 2, 20000, 0, 35}, {"s5", 9004, 30000, 2, 1, 120, 1, -1},  {"s6", 30, 40000, 1, 2, 800, 0, 1},
    {"s7", 5003, 30000, 3, 1, 90, 7, -1},
};

inline std::vector<Offer> firstOffers(size_t n)
{
    std::vector<Offer> offers;
    for (size_t i = 0; i < n; ++i) {
        Offer o = kSeven[i % kSeven.size()];
        o.id = "o" + std::to_string(i);
        offers.push_back(o);
    }
    return offers;
}

inline std::string hex(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        out += FormatString("%s%02x", out.empty() ? "" : " ", c);
    }
    return out;
}

// A flat colour told by its channels' order, for pictures drawn with a soft gradient.
enum class Hue { Red, Orange, Violet, White, Other };

inline Hue hueAt(const CCPoint& at)
{
    const testsupport::RGBA p = testsupport::readPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    const int r = p.r, g = p.g, b = p.b;
    if (r > 150 && g > 150 && b > 150 && std::abs(r - g) < 20 && std::abs(g - b) < 20) {
        return Hue::White;
    }
    if (r > 120 && g < 60 && b < 60) {
        return Hue::Red;
    }
    if (r > 120 && g > 50 && g < r - 40 && b < 60) {
        return Hue::Orange;
    }
    if (b > 120 && r > 60 && g < 60) {
        return Hue::Violet;
    }
    return Hue::Other;
}

inline void drawFrame()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->pause();
    director->drawScene();
    director->resume();
}

// Logged in on the home page; the server answers the shop information with `offers`.
class ShopTest : public clienttest::GameSessionTest {
protected:
    void prepareTree() override
    {
        GameSessionTest::prepareTree();
        if (HasFatalFailure()) {
            return;
        }
        // A prop of quality 0 (the column left empty): its icon takes the white border.
        namespace fs = std::filesystem;
        const std::string tables = roots.res() + "configuration";
        std::error_code ec;
        fs::remove(tables, ec);
        fs::copy(std::string(CLIENT_PACKAGED_DIR) + "/configuration", tables, fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        std::ofstream items(tables + "/ItemConfig.txt", std::ios::app);
        // A downloaded table may name a picture outside the search folders: refused.
        items << "6002\t碎石\t一块碎石\t../../configuration/item_5001.png\t2\t0\t0\t0\t0\t\t\t0\t\t0\t0\t0\t0\t0\t2\n";
        items << "6001\t无色石\t一块无色的石头\titem_5001.png\t2\t0\t0\t0\t0\t\t\t0\t\t0\t0\t0\t0\t0\t\n";
    }

    void afterLaunch() override
    {
        GameSessionTest::afterLaunch();
        // The tables load once per process: an earlier test may have read them without the row.
        ASSERT_TRUE(CResourceControl::getInstance()->getResItem()->initRes());
        ASSERT_NE(CResourceControl::getInstance()->getResItem()->getItem(6001), nullptr);
    }

    void stopClient() override
    {
        if (CCNode* lines = sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED)) {
            lines->removeFromParentAndCleanup(true);
        }
        GameSessionTest::stopClient();
    }

    void serve(FakeGameServer& server, const std::string& script)
    {
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
    }
    void serveShop(FakeGameServer& server, const std::vector<Offer>& offers, int refresh = 20, int luck = 35,
                   const ShopShares& shares = ShopShares())
    {
        serve(server, "on 70001 reply 70002 text '" + shopInfoText(offers, refresh, luck, shares) + "'\n");
    }

    static CMainFrame* homePage() { return clienttest::runningHomePage(); }
    static CCNode* pageSlot() { return homePage()->getMember("layerView"); }
    static CCNode* mainView() { return homePage()->getMember("mainView"); }
    static CFairPage* shownShop() { return dynamic_cast<CFairPage*>(pageSlot()->getChildByTag(CCB_ID_FAIR_PAGE)); }

    // Waits until no loading overlay takes the touches.
    // Taps the home page's shop button and waits for the frame in the page slot.
    CFairPage* openShop()
    {
        CCControlButton* button = clienttest::buttonTagged(homePage(), 4);
        EXPECT_NE(button, nullptr);
        if (button == nullptr) {
            return nullptr;
        }
        // The login chain's last overlay takes every touch until its reply.
        EXPECT_TRUE(overlayGone());
        tapAt(centreOf(button));
        const bool shown = runUntil([] { return shownShop() != nullptr; }, testsupport::kWaitSeconds);
        EXPECT_TRUE(shown) << printed();
        runFor(0.1);
        return shownShop();
    }
    CFairPage3* openItemShop()
    {
        CFairPage* fair = openShop();
        return fair != nullptr ? fair->getItemShop() : nullptr;
    }

    // Everything the driver printed so far (send, floating and page lines).
    std::string printed()
    {
        std::fflush(m_out);
        return std::string(m_outBuffer, m_outSize);
    }
    // The bodies the server got for `id`, in order.
    static std::vector<std::string> bodiesOf(FakeGameServer& server, int id)
    {
        std::vector<std::string> bodies;
        for (const auto& f : server.frames()) {
            if (f.commandId == id) {
                bodies.push_back(f.body);
            }
        }
        return bodies;
    }
    bool waitForBodies(FakeGameServer& server, int id, size_t n)
    {
        return runUntil([&] { return bodiesOf(server, id).size() >= n; }, testsupport::kWaitSeconds);
    }
    static CTextOverLapped* shownLines()
    {
        return dynamic_cast<CTextOverLapped*>(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED));
    }
    static void dropLines()
    {
        if (CCNode* lines = sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED)) {
            lines->removeFromParentAndCleanup(true);
        }
    }
    static CMessageBox* shownBox() { return inScene<CMessageBox>(); }
    // The grid's places that hold an item cell, scrolling the grid over every row.
    int filledPlaces(CFairPage3* shop)
    {
        TableGridView* grid = shop->getGridView();
        if (grid == nullptr) {
            ADD_FAILURE() << "the shop has no grid";
            return 0;
        }
        int filled = 0;
        const unsigned int places = grid->getNumberOfCells();
        for (unsigned int i = 0; i < places; ++i) {
            DriverList list;
            list.view = grid;
            list.table = grid;
            list.scrollToShow(i);
            frame();
            filled += shop->itemCellAt(i) != nullptr;
        }
        return filled;
    }
};

} // namespace shoptest
