// Late, repeated, stray and damaged answers to requests that cost money, through the running
// application logged in to the in-process fake game server: a shop purchase, a coin purchase, a
// coupon draw, a lucky-wheel spin and an arena purchase, each answered twice (the script's `nth`
// and `delay`), after its page was closed and opened again (that page asking again, answered or
// refused, before the late answer comes), with nothing asked, and with a damaged body. Only the
// first answer to a request of the page on screen may show or store anything.
#include "ShopFixture.h"

#include "Activities/CActivityTurntable.h"
#include "Arena/CArenaPage.h"
#include "CCBFactory.h"
#include "Shop/CFairPage2.h"
#include "Shop/CFairPage4.h"

#include "DataCenter.h"
#include "pb/MessageText.h"

#include "Activity.pb.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A namespace of its own: the test sources are compiled in batches, and the shop's helpers must
// not meet the other files' names.
namespace paidreplies {

using namespace engine;
using namespace shoptest;

std::string textBody(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

std::string hexWord(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        out += FormatString("%02x", c);
    }
    return out;
}

// One page whose request costs money.
struct PaidPage {
    const char* name;
    int request;
    int reply;
    // The reply's body for the case numbered N (each case shows and stores values of its own).
    std::function<std::string(int)> good;
    std::function<void()> open;
    std::function<void()> ask;
    std::function<void()> close;
    // What the page and the stores show that a reply changes.
    std::function<std::string()> state;
    // The state after the first answer of case N, and the floating lines that answer shows.
    std::function<std::string(int)> answered;
    int lines;
};

enum class Answer {
    Twice,   // the script answers one request twice, the second a moment later with other values
    Late,    // answered after its time-out, once the page was closed and opened again
    Reasked, // as Late, the page opened again having asked too; its own answer follows
    Refused, // as Reasked, the page's own request refused; then a stray answer
    Unasked, // nothing was asked
    Damaged, // a body cut short
};

class PaidReplies : public ShopTest {
protected:
    // The server's refusal of a request (its id and an error code).
    static constexpr int kErrorAnswer = 10001;

    void afterLaunch() override
    {
        ShopTest::afterLaunch();
        CResourceControl::getInstance()->getResTurnTable()->initRes();
    }

    // Counts the frames SERVER sends, by command; the server goes before the fixture.
    void watchSends(FakeGameServer& server)
    {
        server.setTranscript([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_sentMutex);
            m_sent.push_back(line);
        });
    }
    int sentFrames(int command)
    {
        std::lock_guard<std::mutex> lock(m_sentMutex);
        int n = 0;
        for (const std::string& line : m_sent) {
            n +=
                line.rfind("send #", 0) == 0 && line.find(" cmd " + std::to_string(command) + " ") != std::string::npos;
        }
        return n;
    }
    // Frames for a fifth of a second of real time: bytes written to the loopback are read and
    // dispatched meanwhile.
    void settle()
    {
        const auto start = std::chrono::steady_clock::now();
        runUntil([&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200); }, 30.0);
    }

    int floatingLines() { return countOf(printed(), "floating colour="); }
    static int countOf(const std::string& text, const std::string& word)
    {
        int n = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            ++n;
        }
        return n;
    }
    bool overlayGoneWithin(double seconds)
    {
        return runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, seconds, 0.1);
    }
    static CCNode* slot() { return homePage()->getMember("layerView"); }
    static CActivityTurntable* wheel()
    {
        CCArray* children = slot()->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* panel = dynamic_cast<CActivityTurntable*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
                return panel;
            }
        }
        return nullptr;
    }
    static CArenaPage* arena() { return dynamic_cast<CArenaPage*>(slot()->getChildByTag(CCB_ID_ARENA_PAGE)); }
    static EquipData* bag() { return CDataCenter::getInstance()->getEquipDataCenter(); }
    static CFairPage2* coinShop()
    {
        CFairPage* fair = shownShop();
        return fair != nullptr ? fair->getCoinShop() : nullptr;
    }
    void tapNamed(CCNode* page, const char* name)
    {
        CCNode* node = page != nullptr ? namedNode(page, name) : nullptr;
        ASSERT_NE(node, nullptr) << name;
        tapAt(centreOf(node));
        frame();
    }

    // Opens PAGE, asks (request NTH of its kind) and answers as ANSWER says; what the page and the
    // stores show afterwards, the floating lines and the boxes checked.
    void answerOnce(FakeGameServer& server, const PaidPage& page, Answer answer, int number, int nth)
    {
        const std::string good = page.good(number);
        page.open();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(overlayGone());
        const std::string before = page.state();
        const int lines = floatingLines();
        const int replies = sentFrames(page.reply);
        if (answer != Answer::Unasked) {
            page.ask();
            ASSERT_TRUE(waitForBodies(server, page.request, static_cast<size_t>(nth)));
        }
        std::string expected = before;
        int shownLines = 0;
        switch (answer) {
        case Answer::Twice:
            ASSERT_TRUE(runUntil([&] { return sentFrames(page.reply) == replies + 2; }, 30.0));
            settle();
            expected = page.answered(number);
            shownLines = page.lines;
            break;
        case Answer::Late:
            // Past the time-out; the page closed and opened again before the answer comes.
            ASSERT_TRUE(overlayGoneWithin(20.0));
            page.close();
            page.open();
            ASSERT_TRUE(overlayGone());
            expected = page.state();
            server.pushBody(page.reply, good);
            settle();
            break;
        case Answer::Reasked:
        case Answer::Refused: {
            // The first request's answer comes after its time-out, once the page was closed, opened
            // again and asked again; the link answers in the order asked, so the first answer is
            // the closed page's, and only the second is this page's.
            ASSERT_TRUE(overlayGoneWithin(20.0));
            page.close();
            page.open();
            ASSERT_TRUE(overlayGone());
            expected = page.state();
            page.ask();
            ASSERT_TRUE(waitForBodies(server, page.request, static_cast<size_t>(nth + 1)));
            // The first request's answer, with values of its own.
            server.pushBody(page.reply, page.good(number + 100));
            settle();
            if (answer == Answer::Reasked) {
                server.pushBody(page.reply, good);
                expected = page.answered(number);
                shownLines = page.lines;
                ASSERT_TRUE(runUntil([&] { return page.state() == expected; }, 30.0)) << page.state();
            } else {
                server.pushBody(kErrorAnswer,
                                textBody(kErrorAnswer, FormatString("opCode: %d errCode: 1", page.request)));
                settle();
                // The refused request took its answer: this one answers nothing asked.
                server.pushBody(page.reply, good);
            }
            settle();
            break;
        }
        case Answer::Unasked:
            server.pushBody(page.reply, good);
            settle();
            break;
        case Answer::Damaged:
            ASSERT_TRUE(runUntil([&] { return sentFrames(page.reply) == replies + 1; }, 30.0));
            settle();
            break;
        }
        EXPECT_EQ(page.state(), expected);
        EXPECT_EQ(floatingLines() - lines, shownLines);
        EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    }

    std::mutex m_sentMutex;
    std::vector<std::string> m_sent;
};

TEST_F(PaidReplies, OnlyTheFirstAnswerToARequestOfThePageOnScreenCounts)
{
    FakeGameServer server;
    watchSends(server);
    ShopShares shares;
    shares.coins = "silver: 10000 silverBuyGolden: 10 canBuyNums: 1";
    shares.coupons = "couponGold: 50 lotteryCoupon: 5 couponFreeDate: 0 couponCount: 1";
    serveShop(server, kSeven, 20, 35, shares);
    serve(server, "on 90001 reply 90002 text 'remainTime: 0 fightCount: 3 myRank: 7'\n"
                  "on 210001 reply 210002 text 'myRank: 3 nextFreeLotteryTime: 0 activityOverTime: 432001 "
                  "score: 10'\n");
    enterGame(server);
    player()->setPocketSize(50);
    player()->setFight(3000);
    bag()->clear();

    const PaidPage pages[] = {
        {"shop purchase", CFairPage3::kBuyRequest, CFairPage3::kBuyReply,
         [](int n) {
             return textBody(70004, entriesText("shopItems", firstOffers(2)) +
                                        entriesText("shopItemsRet", {{"b2", 9001, 30000, 5, 2, 1000, 0, -1}}) +
                                        FormatString("luckValue: %d", 40 + n));
         },
         [&] { ASSERT_NE(openItemShop(), nullptr); }, [&] { drive("tap CFairPage3.onBuyAll"); },
         [&] { drive("tap CFairPage.onClickClose"); },
         [&] {
             CFairPage* fair = shownShop();
             CFairPage3* shop = fair != nullptr ? fair->getItemShop() : nullptr;
             return shop == nullptr
                        ? std::string("none")
                        : FormatString("offer %d luck %d", shop->getShopItems().size(), shop->getLuckValue());
         },
         [](int n) { return FormatString("offer 2 luck %d", 40 + n); }, 1},
        {"coin purchase", CFairPage2::kBuyRequest, CFairPage2::kBuyReply,
         [](int n) {
             return textBody(CFairPage2::kBuyReply,
                             FormatString("buySilverCount: 1 silver: %d silverBuyGolden: 12", 12000 + n));
         },
         [&] {
             CFairPage* fair = openShop();
             ASSERT_NE(fair, nullptr);
             tapNamed(fair->getItemShop(), "onbuyTag");
             ASSERT_TRUE(coinShop() != nullptr && coinShop()->isVisible());
         },
         [&] { tapNamed(coinShop(), "onClickBuy"); }, [&] { drive("tap CFairPage.onClickClose"); },
         [&] {
             CFairPage2* coins = coinShop();
             return coins == nullptr ? std::string("none")
                                     : FormatString("coins %d price %d left %d", coins->getSilver(),
                                                    coins->getSilverBuyGolden(), coins->getCanBuyNums());
         },
         [](int n) { return FormatString("coins %d price 12 left 1", 12000 + n); }, 1},
        {"coupon draw", CFairPage4::kDrawRequest, CFairPage4::kDrawReply,
         [](int n) {
             return textBody(70016, FormatString("equipInfo { equipId: %d baseId: 31 strength: 0 starLevel: 0 "
                                                 "starExp: 0 godlyAttrId: 0 status: 0 score: 0 petId: 0 } "
                                                 "shopCouponInfo { couponGold: 50 lotteryCoupon: 5 couponFreeDate: "
                                                 "0 couponCount: %d }",
                                                 880000 + n, 10 + n));
         },
         [&] {
             ASSERT_NE(openShop(), nullptr);
             drive("tap CFairPage3.onBetTag");
         },
         [&] { drive("tap CFairPage4.onClickBetGold"); }, [&] { drive("tap CFairPage.onClickClose"); },
         [&] {
             CFairPage* fair = shownShop();
             CFairPage4* draw = fair != nullptr ? fair->getDraw() : nullptr;
             return draw == nullptr
                        ? std::string("none")
                        : FormatString("draws %d bag %d", draw->getCouponInfo().couponcount(), bag()->bag_size());
         },
         // The bag is emptied before each case.
         [](int n) { return FormatString("draws %d bag 1", 10 + n); }, 1},
        {"wheel spin", 210003, 210004,
         [](int n) {
             return textBody(210004, FormatString("myRank: 2 nextFreeLotteryTime: 5 activityOverTime: 432001 "
                                                  "score: %d turnTableBaseId: 5",
                                                  40 + n));
         },
         [&] {
             auto* panel = dynamic_cast<CActivityTurntable*>(
                 CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_TURNTABLE, nullptr, nullptr));
             ASSERT_NE(panel, nullptr);
             slot()->addChild(panel);
             ASSERT_TRUE(runUntil([&] { return panel->getFreeButton()->isEnabled(); }, testsupport::kWaitSeconds));
         },
         [&] { tapAt(centreOf(wheel()->getFreeButton())); },
         [&] {
             if (CActivityTurntable* panel = wheel()) {
                 if (panel->_getWheelRuning()) {
                     panel->onSkipClick(nullptr, 0);
                 }
                 panel->removeFromParentAndCleanup(true);
             }
             frame();
         },
         [&] {
             CActivityTurntable* panel = wheel();
             return panel == nullptr
                        ? std::string("none")
                        : "score " + textOf(panel->getScoreLabel()) + " rank " + textOf(panel->getRankLabel()) +
                              (panel->_getWheelRuning() || panel->getRewardLayer()->isVisible() ? " spun" : "");
         },
         [](int n) { return FormatString("score %d rank 2 spun", 40 + n); }, 0},
        {"arena purchase", CArenaPage::kBuyRequest, CArenaPage::kBuyReply,
         [](int n) { return textBody(90008, FormatString("count: %d", 4 + n)); },
         [&] {
             drive("open 39");
             ASSERT_TRUE(runUntil([] { return arena() != nullptr && textOf(arena()->getRemainTimesLabel()) == "3"; },
                                  testsupport::kWaitSeconds));
         },
         [&] { drive("tap CArenaPage.onBuyTimesClick; tap box:ok"); }, [&] { drive("tap CArenaPage.onClickClose"); },
         [&] { return arena() == nullptr ? std::string("none") : "left " + textOf(arena()->getRemainTimesLabel()); },
         [](int n) { return FormatString("left %d", 4 + n); }, 0},
    };

    const struct {
        const char* what;
        Answer answer;
    } answers[] = {
        {"answered twice", Answer::Twice},
        {"answered late, after the page opened again asked again", Answer::Reasked},
        {"answered late, after the page opened again was refused", Answer::Refused},
        {"answered late, to the page opened again", Answer::Late},
        {"an answer to nothing asked", Answer::Unasked},
        {"a damaged answer", Answer::Damaged},
    };
    for (const PaidPage& page : pages) {
        int asked = 0;
        for (size_t n = 0; n < sizeof(answers) / sizeof(answers[0]); ++n) {
            SCOPED_TRACE(std::string(page.name) + ": " + answers[n].what);
            const int number = static_cast<int>(n) + 1;
            const std::string good = page.good(number);
            const Answer answer = answers[n].answer;
            const int nth = answer == Answer::Unasked ? 0 : ++asked;
            const std::string on = FormatString("on %d nth %d ", page.request, nth);
            // The second request of the page opened again.
            const std::string again = FormatString("on %d nth %d ", page.request, nth + 1);
            const std::string reply = FormatString("reply %d ", page.reply);
            if (answer == Answer::Twice) {
                // The second answer carries values of its own: a page that took it would show them.
                const std::string second = page.good(number + 200);
                serve(server,
                      on + reply + hexWord(good) + "\n" + on + "delay 300\n" + on + reply + hexWord(second) + "\n");
            } else if (answer == Answer::Late) {
                serve(server, on + "ignore\n");
            } else if (answer == Answer::Reasked || answer == Answer::Refused) {
                serve(server, on + "ignore\n" + again + "ignore\n");
                ++asked;
            } else if (answer == Answer::Damaged) {
                serve(server, on + reply + hexWord(good.substr(0, good.size() - 1)) + "\n");
            }

            bag()->clear();
            // The page's log read back; written out again, failures' lines with it.
            testing::internal::CaptureStderr();
            answerOnce(server, page, answer, number, nth);
            const std::string log = testing::internal::GetCapturedStderr();
            std::fputs(log.c_str(), stderr);
            if (HasFatalFailure()) {
                return;
            }
            if (answer == Answer::Damaged) {
                EXPECT_NE(log.find(" reply; ignored"), std::string::npos) << log;
            }
            page.close();
            dropLines();
            runFor(0.2);
        }
    }
}

} // namespace paidreplies
