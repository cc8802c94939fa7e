// The home page's guild, team-war and shop buttons through the running application logged in to
// the in-process fake game server: each request with its overlay and resend flags as the driver
// prints them, each reply answered by the server and the page it opens in the page slot, the pages
// that do not exist yet stood in for by recording layers read from layouts written here.
#include "GameSession.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "Main/CMainFrame.h"

#include "DataCenter.h"
#include "Network/NetworkCenter.h"

#include "Alliance.pb.h"
#include "BattleTeam.pb.h"
#include "Shop.pb.h"

#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCNodeLoader;
using fakenet::FakeGameServer;
using fakenet::ServerAction;

namespace {

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// A page stand-in: a plain layer that keeps what its page data held.
class RecordingPage : public CCLayer, public CCCBDelegate {
public:
    void importData(void* data) override
    {
        // Only the shop page is handed data: the reply, alive for this call alone.
        if (const auto* shop = static_cast<const OPShopInfoRet*>(data)) {
            shopSilver = shop->silver();
            shopCoupons = shop->shopcouponinfo().couponcount();
        }
        gotData = data != nullptr;
    }
    bool gotData = false;
    int shopSilver = -1;
    int shopCoupons = -1;
};

template <int Page>
class StandInPage : public RecordingPage {
public:
    static StandInPage* create() { return createLayoutNode<StandInPage>(); }
};

template <int Page>
CCNodeLoader* standInLoader()
{
    return CLayerTemplateLoader<StandInPage<Page>>::loader();
}

struct PageLayout {
    const char* name;
    CCB_ID id;
    CCNodeLoader* (*loader)();
};

const PageLayout kPages[] = {
    {"GuildPage", CCB_ID_GUILD_PAGE, &standInLoader<CCB_ID_GUILD_PAGE>},
    {"GuildRecommendPopup", CCB_ID_GUILD_RECOMMEND_POPUP, &standInLoader<CCB_ID_GUILD_RECOMMEND_POPUP>},
    {"RegimentWarPage", CCB_ID_REGIMENT_WAR_PAGE, &standInLoader<CCB_ID_REGIMENT_WAR_PAGE>},
    {"FairPage", CCB_ID_FAIR_PAGE, &standInLoader<CCB_ID_FAIR_PAGE>},
};

OPShopInfoRet shopReply()
{
    OPShopInfoRet reply;
    reply.set_refreshgolen(20);
    reply.set_silver(777);
    reply.set_silverbuygolden(5);
    reply.set_canbuynums(3);
    reply.set_luckvalue(0);
    ShopLotteryInfo* lottery = reply.mutable_shoplotteryinfo();
    lottery->set_lotterysilver(0);
    lottery->set_lotterygold(0);
    lottery->set_lotterygoldten(0);
    lottery->set_lotterycoupon(0);
    lottery->set_freedate(0);
    ShopCouponInfo* coupons = reply.mutable_shopcouponinfo();
    coupons->set_coupongold(0);
    coupons->set_lotterycoupon(0);
    coupons->set_couponfreedate(0);
    coupons->set_couponcount(4);
    return reply;
}

// Logged in on the home page with the pages the three buttons open stood in for.
class HomeReplies : public clienttest::GameSessionTest {
protected:
    void prepareTree() override
    {
        GameSessionTest::prepareTree();
        for (const PageLayout& page : kPages) {
            standInPage(page.name, page.loader());
        }
    }
    void stopClient() override
    {
        GameSessionTest::stopClient();
        for (const PageLayout& page : kPages) {
            clienttest::restorePageLoader(page.name, page.id);
        }
    }

    static CMainFrame* homePage() { return clienttest::runningHomePage(); }
    static CCNode* pageSlot() { return homePage()->getMember("layerView"); }
    static CCNode* mainView() { return homePage()->getMember("mainView"); }
    static RecordingPage* shownPage(int id) { return dynamic_cast<RecordingPage*>(pageSlot()->getChildByTag(id)); }

    // Taps the home page's button of `tag`; the lines the driver printed meanwhile.
    std::string tapHomeButton(int tag)
    {
        CCControlButton* button = clienttest::buttonTagged(homePage(), tag);
        EXPECT_NE(button, nullptr) << tag;
        std::fflush(m_out);
        const size_t mark = m_outSize;
        if (button != nullptr) {
            tapAt(centreOf(button));
        }
        std::fflush(m_out);
        return std::string(m_outBuffer + mark, m_outSize - mark);
    }
    // Back to the home page's own view, the slot emptied.
    void backHome()
    {
        pageSlot()->removeAllChildren();
        mainView()->setVisible(true);
        frame();
    }
};

} // namespace

TEST_F(HomeReplies, GuildAndTeamWarRepliesOpenTheirPages)
{
    FakeGameServer server;
    AllianceShowRet inGuild;
    AllianceInfo* guild = inGuild.mutable_allianceinfo();
    guild->set_allianceid(4321);
    guild->set_level(3);
    guild->set_name("龙骑士");
    guild->set_peoplecount(12);
    guild->set_maxcount(30);
    // The first guild request is answered as for a player in no guild, the second as in one.
    server.onNth(120025, 1, ServerAction{ServerAction::Reply, 120026, AllianceShowRet().SerializeAsString(), 0, {}});
    server.onNth(120025, 2, ServerAction{ServerAction::Reply, 120026, inGuild.SerializeAsString(), 0, {}});
    OPTeamInfoRet team;
    team.set_status(true);
    team.set_time(600);
    server.reply(150001, 150002, team);
    enterGame(server);
    ASSERT_NE(homePage(), nullptr);
    player()->setLevel(12);
    player()->setFight(1500);
    CNetworkCenter* network = CNetworkCenter::getInstance();

    const struct {
        const char* what;
        int tag;
        int request;
        int page;
        bool ownGuild;
    } cases[] = {
        {"no guild: the recommendation list", 7, 120025, CCB_ID_GUILD_RECOMMEND_POPUP, false},
        {"a guild: the guild page", 7, 120025, CCB_ID_GUILD_PAGE, true},
        {"team war", 6, 150001, CCB_ID_REGIMENT_WAR_PAGE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = framesOf(server, c.request);
        const std::string sent = tapHomeButton(c.tag);
        // Sent with the loading overlay and again after a re-login.
        EXPECT_NE(sent.find("send cmd=" + std::to_string(c.request) + " overlay=1 resend=1 text {version: 1}"),
                  std::string::npos)
            << sent;
        ASSERT_TRUE(runUntil([&] { return shownPage(c.page) != nullptr; }, testsupport::kWaitSeconds));
        EXPECT_EQ(framesOf(server, c.request), before + 1);
        EXPECT_EQ(pageSlot()->getChildrenCount(), 1u);
        EXPECT_FALSE(mainView()->isVisible());
        EXPECT_FALSE(shownPage(c.page)->gotData);
        EXPECT_EQ(network->getLoadingCount(c.request), 0);
        CGuildData* guilds = CDataCenter::getInstance()->getGuildData();
        EXPECT_EQ(guilds->hasOwnAllianceInfor(), c.ownGuild);
        if (c.ownGuild) {
            EXPECT_EQ(guilds->getOwnAllianceInfor()->allianceid(), 4321);
            EXPECT_EQ(guilds->getOwnAllianceInfor()->name(), "龙骑士");
        }
        backHome();
    }
}

TEST_F(HomeReplies, TheShopRequestHoldsTheOverlayAndIsSentAgainAfterAReconnect)
{
    FakeGameServer server;
    // The first shop request loses the connection before any answer; the client logs in again.
    server.onNth(70001, 1, ServerAction{ServerAction::Close, 0, std::string(), 0, {}});
    server.reply(70001, 70002, shopReply());
    enterGame(server);
    ASSERT_NE(homePage(), nullptr);
    CNetworkCenter* network = CNetworkCenter::getInstance();

    const std::string sent = tapHomeButton(4);
    EXPECT_NE(sent.find("send cmd=70001 overlay=1 resend=1 text {version: 0}"), std::string::npos) << sent;
    fakenet::ReceivedFrame first;
    ASSERT_TRUE(server.waitForFrame(70001, testsupport::kWaitLimit, &first));
    EXPECT_EQ(network->getLoadingCount(70001), 1);

    // Logged in again on a second connection, the same request goes out once more and its
    // answer opens the shop.
    fakenet::ReceivedFrame again;
    ASSERT_TRUE(runUntil([&] { return server.waitForFrame(70001, std::chrono::milliseconds(0), &again, 2); },
                         testsupport::kWaitSeconds));
    EXPECT_EQ(again.connection, 2);
    EXPECT_EQ(again.body, first.body);
    ASSERT_TRUE(runUntil([&] { return shownPage(CCB_ID_FAIR_PAGE) != nullptr; }, testsupport::kWaitSeconds));
    RecordingPage* shop = shownPage(CCB_ID_FAIR_PAGE);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->gotData);
    EXPECT_EQ(shop->shopSilver, 777);
    EXPECT_EQ(shop->shopCoupons, 4);
    EXPECT_EQ(pageSlot()->getChildrenCount(), 1u);
    EXPECT_FALSE(mainView()->isVisible());
    EXPECT_EQ(network->getLoadingCount(70001), 0);
    EXPECT_EQ(framesOf(server, 70001), 2);
}
