#pragma once
// The running client logged in to the fake game server with the local channel paying through
// the loopback content server, for the recharge control's tests: one case after another in
// the same session, each with its own server lines, a fresh control and an empty `pay_order`.

#include "GameSession.h"

#include "Frame/MessageBox.h"
#include "Recharge/PayOrderTable.h"
#include "Recharge/RechargeControl.h"

#include "Channel/ChannelSdk.h"
#include "Channel/LocalChannelSdk.h"
#include "Channel/RootViewController.h"
#include "DataCenter.h"
#include "Pay.pb.h"

#include "ContentServer.h"
#include "FakeScript.h"
#include "HttpClient.h"

#include "CCScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace clienttest {

// Hears credited results; `order` is the place of its last call among the listeners sharing
// one counter.
struct RecordingRechargeListener : CRechargeControlDelegate {
    explicit RecordingRechargeListener(int* counter) : counter(counter) {}
    void processPayResult(const std::string& body) override
    {
        bodies.push_back(body);
        order = ++*counter;
    }
    std::vector<std::string> bodies;
    int order = 0;
    int* counter;
};

class RechargeSessionTest : public GameSessionTest {
protected:
    void SetUp() override
    {
        GameSessionTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        httptest::ContentServer::Options options;
        options.root = roots.base();
        options.lifetime = std::chrono::minutes(20);
        content.reset(new httptest::ContentServer(options));
        ASSERT_TRUE(content->ok()) << content->error();
        // The shared HTTP client of an earlier test has its dispatcher on that test's director.
        engine::extension::CCHttpClient* http = engine::extension::CCHttpClient::getInstance();
        engine::CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(engine::extension::CCHttpClient::dispatchResponseCallbacks), http, 0, false);
        CChannelSdk::install(new CLocalChannelSdk({"127.0.0.1", content->port(), "demo"}));
        CChannelSdk::sharedInstance()->setDelegate(RootViewController::getInstance());
        enterGame(server);
        vipBefore = player()->getVipLevel();
    }

    void TearDown() override
    {
        GameSessionTest::TearDown();
        CChannelSdk::install(nullptr);
        content.reset();
    }

    // A clean start: the server's lines beside the login scenario, no stored order, a fresh
    // control with `listener` registered, no boxes, and counts from here.
    void startCase(const std::vector<std::string>& lines)
    {
        std::string script = "scenario login\n";
        for (const std::string& line : lines) {
            script += line + "\n";
        }
        server.clearScript();
        server.resetRequestCounts();
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
        for (const auto& order : CPayOrderTable::loadAll()) {
            CPayOrderTable::remove(order.appOrderId);
        }
        // An answer is paired with the oldest request of its id that the link has not answered:
        // one an earlier case left unanswered would take this case's answers. A new link, as a
        // new session would have.
        CNetworkCenter* network = CNetworkCenter::getInstance();
        if (network->getUnansweredCount(CRechargeControl::kCreateRequest) +
                network->getUnansweredCount(CRechargeControl::kVerifyRequest) >
            0) {
            const int connections = server.connectionCount();
            server.closeCurrent();
            ASSERT_TRUE(runUntil(
                [&] {
                    return server.connectionCount() > connections && network->isLoggedIn() &&
                           sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr;
                },
                testsupport::kWaitSeconds, 0.05));
        }
        CRechargeControl::purgeSharedRechargeControl();
        CRechargeControl::getInstance()->registerDelegate(&listener);
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOADING);
        while (CMessageBox* box = inScene<CMessageBox>()) {
            CScenseManager::getInstance()->removeUI(box);
        }
        listener.bodies.clear();
        second.bodies.clear();
        calls = 0;
        content->clearLog();
        m_baseline.clear();
        for (const auto& f : server.frames()) {
            ++m_baseline[f.commandId];
        }
        std::fflush(m_out);
        m_outMark = m_outSize;
    }

    void endCase()
    {
        CRechargeControl::purgeSharedRechargeControl();
        content->setPayCode(0);
    }

    // Frames of the id since the case began.
    int framesOf(fakenet::FakeGameServer& from, int id) const
    {
        return GameSessionTest::framesOf(from, id) - (m_baseline.count(id) != 0 ? m_baseline.at(id) : 0);
    }

    // The n-th (from 1) request of the id since the case began, parsed.
    template <typename Message>
    Message request(int id, int n) const
    {
        Message message;
        int seen = -(m_baseline.count(id) != 0 ? m_baseline.at(id) : 0);
        for (const auto& f : server.frames()) {
            if (f.commandId == id && ++seen == n) {
                message.ParsePartialFromString(f.body);
                break;
            }
        }
        return message;
    }
    OPCreatePayment createRequest(int n) const { return request<OPCreatePayment>(170001, n); }
    OPPaymentResult verifyRequest(int n) const { return request<OPPaymentResult>(170003, n); }

    size_t payRequests() const
    {
        const auto logged = content->requests();
        return static_cast<size_t>(std::count_if(
            logged.begin(), logged.end(), [](const httptest::LoggedRequest& r) { return r.target == "/channel/pay"; }));
    }

    // Toast texts the driver reported since the case began, but the network centre's.
    std::vector<std::string> shownToasts()
    {
        std::fflush(m_out);
        std::vector<std::string> toasts;
        const std::string lines(m_outBuffer + m_outMark, m_outSize - m_outMark);
        size_t at = 0;
        const std::string marker = "toast_shown ";
        while ((at = lines.find(marker, at)) != std::string::npos) {
            const size_t text = lines.find(" text=", at);
            const size_t end = lines.find('\n', at);
            const std::string shown = lines.substr(text + 6, end - text - 6);
            // The network centre's own: a request the fake server leaves unanswered.
            if (shown.rfind("网络异常(", 0) != 0) {
                toasts.push_back(shown);
            }
            at = end;
        }
        return toasts;
    }

    // What the driver printed since the case began.
    std::string outputSinceCase()
    {
        std::fflush(m_out);
        return std::string(m_outBuffer + m_outMark, m_outSize - m_outMark);
    }

    // Requests of the id the driver saw go out since the case began.
    int sentCount(int id)
    {
        const std::string lines = outputSinceCase();
        const std::string marker = "send cmd=" + std::to_string(id) + " ";
        int n = 0;
        for (size_t at = lines.find(marker); at != std::string::npos; at = lines.find(marker, at + 1)) {
            ++n;
        }
        return n;
    }

    static bool hasText(engine::CCNode* node, const std::string& text)
    {
        std::vector<std::string> texts;
        ClientDriver::collectTexts(node, texts);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The texts of the message boxes in the scene but their titles and buttons.
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> out;
        engine::CCArray* children = CScenseManager::getInstance()->getScene()->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            auto* box = dynamic_cast<CMessageBox*>(static_cast<engine::CCNode*>(children->objectAtIndex(i)));
            if (box == nullptr) {
                continue;
            }
            std::vector<std::string> texts;
            ClientDriver::collectTexts(box, texts);
            for (const std::string& text : texts) {
                if (text.find("充值") != std::string::npos) {
                    out.push_back(text);
                }
            }
        }
        return out;
    }

    // Frames until `done`, bounded by wall time: the channel's answer crosses the loopback HTTP
    // server at the machine's pace, not the virtual clock's.
    bool runUntilAnswered(const std::function<bool()>& done, double wallSeconds = 60.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            frame();
        }
        return true;
    }

    void answerBox(const std::string& button) { drive("tap box:" + button); }

    // An order id as the client makes them: the 13-digit millisecond, then the player's id (the
    // signed-in player's by default). Stored orders of another player are not asked about.
    static std::string orderId(const std::string& millis, long long playerId = 0)
    {
        return millis + std::to_string(playerId != 0 ? playerId : player()->getPlayerId());
    }

    std::string database() const { return roots.writable() + CPayOrderTable::kDatabase; }
    static CPlayerData* player() { return CDataCenter::getInstance()->getPlayerDataCenter(); }

    fakenet::FakeGameServer server{std::chrono::minutes(20)};
    std::unique_ptr<httptest::ContentServer> content;
    int calls = 0;
    RecordingRechargeListener listener{&calls};
    RecordingRechargeListener second{&calls};
    int vipBefore = 0;

private:
    std::map<int, int> m_baseline;
    size_t m_outMark = 0;
};

} // namespace clienttest
