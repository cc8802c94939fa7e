#include "CentreFixture.h"
#include "EngineTeardown.h"
#include "NetworkFrame.h"

#include "CCDirector.h"
#include "platform/CCApplication.h"

#include <algorithm>

using namespace nettest;

class NetCentre : public CentreTest {};

namespace {
const char* const kTimeoutFmt = "网络异常(%d)，请重新登录游戏。";
const char* const kRestored = "网络恢复，又可以愉快的玩耍了！";

std::string timeoutText(int id)
{
    char text[128];
    std::snprintf(text, sizeof(text), kTimeoutFmt, id);
    return text;
}
} // namespace

TEST_F(NetCentre, TimeoutsOnePerFrame)
{
    server.ignore(101).ignore(103).ignore(105);
    connectAndWait();
    centre.loginSuccess();
    RecordingDelegate d102, d104, d106;
    centre.registerDataDelegate(102, &d102);
    centre.registerDataDelegate(104, &d104);
    centre.registerDataDelegate(106, &d106);
    NetProbeMessage m = probe(1);
    centre.send(101, &m, true, false);
    centre.send(103, &m, true, false);
    centre.send(105, &m, false, false);
    ASSERT_EQ(centre.getPendingCount(), 3u);
    ASSERT_TRUE(server.waitForFrame(105, testsupport::kWaitLimit));

    clock.advance(15, 999999);
    frames(5);
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_EQ(centre.getPendingCount(), 3u);

    clock.advance(0, 1); // whole seconds now differ by 16
    host.toasts.clear();
    frames(3);
    ASSERT_EQ(host.toasts.size(), 3u);
    const int ids[] = {101, 103, 105};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host.toasts[i].text, timeoutText(ids[i]));
        EXPECT_FLOAT_EQ(host.toasts[i].seconds, 2.0f);
        EXPECT_EQ(host.toasts[i].color.r, 255);
        EXPECT_EQ(host.toasts[i].color.g, 255);
        EXPECT_EQ(host.toasts[i].color.b, 255);
        if (i > 0) {
            EXPECT_EQ(host.toasts[i].frame, host.toasts[i - 1].frame + 1);
        }
    }
    EXPECT_EQ(d102.failed, std::vector<int>{101});
    EXPECT_EQ(d104.failed, std::vector<int>{103});
    EXPECT_EQ(d106.failed, std::vector<int>{105});
    EXPECT_EQ(centre.getPendingCount(), 0u);
    EXPECT_EQ(centre.getLoadingEntries(), 0u);
    EXPECT_FALSE(host.overlayVisible);
}

TEST_F(NetCentre, SendOutsideConnectedDoesNothing)
{
    NetProbeMessage m = probe(3);
    centre.send(11, &m, true, true);
    EXPECT_EQ(host.showCalls, 0);
    EXPECT_EQ(centre.getLoadingEntries(), 0u);

    // An empty host changes nothing at all.
    centre.connect("", server.port());
    EXPECT_EQ(host.showCalls, 0);
    EXPECT_EQ(scheduler.scheduledCount(), 0u);
    EXPECT_TRUE(statusLog.statuses().empty());

    centre.connect("127.0.0.1", server.port());
    EXPECT_EQ(host.showCalls, 1);
    EXPECT_EQ(scheduler.scheduledCount(), 1u);
    centre.connect("127.0.0.1", server.port()); // already started
    EXPECT_EQ(host.showCalls, 1);
    centre.send(11, &m, true, true); // still connecting as far as the centre knows
    EXPECT_EQ(centre.getLoadingEntries(), 0u);

    ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_CONNECTED; }));
    EXPECT_TRUE(host.toasts.empty()) << "first connect shows no toast";
    EXPECT_EQ(server.frames().size(), 0u);
}

TEST_F(NetCentre, RequestsBeforeLoginAreNotRecorded)
{
    server.ignore(21).replyBody(23, 24, "r");
    connectAndWait();
    NetProbeMessage m = probe(5);
    centre.send(21, &m, false, true);
    centre.send(23, &m, true, false);
    EXPECT_EQ(centre.getPendingCount(), 0u);
    EXPECT_EQ(centre.getLoadingCount(23), 1);
    EXPECT_TRUE(host.overlayVisible);
    clock.advance(100);
    ASSERT_TRUE(pump([&] { return centre.getLoadingCount(23) == 0; }));
    EXPECT_FALSE(host.overlayVisible) << "the reply took back the overlay count";
    EXPECT_TRUE(host.toasts.empty());
}

TEST_F(NetCentre, DispatchClearsTheOldestMatchingRequestOnly)
{
    server.ignore(201);
    connectAndWait();
    centre.loginSuccess();
    RecordingDelegate first, second, pushes;
    centre.registerDataDelegate(202, &first);
    centre.registerDataDelegate(202, &second); // replaces
    centre.registerDataDelegate(10001, &pushes);
    NetProbeMessage m = probe(7);
    centre.send(201, &m, true, false);
    clock.advance(10);
    centre.send(201, &m, true, false);
    ASSERT_TRUE(server.waitForFrame(201, testsupport::kWaitLimit, nullptr, 2));
    ASSERT_EQ(centre.getPendingCount(), 2u);
    ASSERT_EQ(centre.getLoadingCount(201), 2);

    server.pushBody(10001, "push");
    ASSERT_TRUE(pump([&] { return pushes.received.size() == 1; }));
    EXPECT_EQ(centre.getPendingCount(), 2u);

    server.pushBody(202, "reply");
    ASSERT_TRUE(pump([&] { return second.received.size() == 1; }));
    EXPECT_TRUE(first.received.empty());
    EXPECT_EQ(second.received[0], std::make_pair(202, std::string("reply")));
    EXPECT_EQ(centre.getPendingCount(), 1u);
    EXPECT_EQ(centre.getLoadingCount(201), 1);
    EXPECT_TRUE(host.overlayVisible);

    // The one left is the newer: it times out 10 s later than the first would have.
    clock.advance(6);
    frames(2);
    EXPECT_TRUE(host.toasts.empty());
    clock.advance(10);
    frames(1);
    EXPECT_EQ(host.toasts.size(), 1u);
    EXPECT_EQ(second.failed, std::vector<int>{201});

    centre.unregisterDataDelegate(202);
    server.pushBody(202, "late");
    server.pushBody(10001, "marker");
    ASSERT_TRUE(pump([&] { return pushes.received.size() == 2; }));
    EXPECT_EQ(second.received.size(), 1u);
}

// Replies name no request: each answer, or error answer, is paired with the oldest request of
// its id sent on this link and not yet answered. A timed-out request keeps its place, a repeat
// finds none, a new link forgets them all, and a request resent after the login takes its place
// on the new link.
TEST_F(NetCentre, EachAnswerBelongsToTheOldestUnansweredRequestOfItsLink)
{
    server.ignore(401).ignore(403);
    connectAndWait();
    centre.loginSuccess();
    RecordingDelegate replies;
    std::vector<unsigned long> answered;
    replies.onData = [&](int, const std::string&) { answered.push_back(centre.getAnsweredRequest()); };
    centre.registerDataDelegate(402, &replies);
    auto answer = [&](size_t count) {
        server.pushBody(402, "r");
        return pump([&] { return answered.size() == count; });
    };
    NetProbeMessage m = probe(1);

    const unsigned long first = centre.send(401, &m, true, false);
    const unsigned long second = centre.send(401, &m, true, false);
    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first);
    EXPECT_EQ(centre.getUnansweredCount(401), 2u);
    ASSERT_TRUE(server.waitForFrame(401, 5s, nullptr, 2));
    ASSERT_TRUE(answer(1));
    // The error answer of the second (the push handler's call).
    centre.removeCommand(401);
    EXPECT_EQ(centre.getUnansweredCount(401), 0u);
    EXPECT_EQ(centre.getLoadingCount(401), 0);

    const unsigned long timedOut = centre.send(401, &m, true, false);
    clock.advance(16);
    frames(2);
    ASSERT_EQ(replies.failed, std::vector<int>{401});
    EXPECT_EQ(centre.getPendingCount(), 0u);
    EXPECT_EQ(centre.getUnansweredCount(401), 1u);
    ASSERT_TRUE(answer(2));
    ASSERT_TRUE(answer(3)); // the same answer again
    EXPECT_EQ(answered, (std::vector<unsigned long>{first, timedOut, 0}));
    EXPECT_EQ(centre.getAnsweredRequest(), 0u) << "outside a dispatch";

    // A new link: the request sent without resend is never answered on it; the resent one is.
    centre.send(401, &m, false, false);
    const unsigned long resent = centre.send(401, &m, false, true);
    ASSERT_TRUE(server.waitForFrame(401, 5s, nullptr, 5));
    server.closeCurrent();
    ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_LOST; }));
    centre.reconnect();
    ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_CONNECTED; }));
    EXPECT_EQ(centre.getUnansweredCount(401), 0u);
    centre.loginSuccess();
    EXPECT_EQ(centre.getUnansweredCount(401), 1u);
    ASSERT_TRUE(answer(4));
    ASSERT_TRUE(answer(5));
    EXPECT_EQ(std::vector<unsigned long>(answered.begin() + 3, answered.end()),
              (std::vector<unsigned long>{resent, 0}));

    // An id the server never answers keeps only the newest.
    for (size_t i = 0; i < CNetworkCenter::kMaxUnanswered + 6; ++i) {
        centre.send(403, &m, false, false);
    }
    EXPECT_EQ(centre.getUnansweredCount(403), CNetworkCenter::kMaxUnanswered);
    centre.disconnect();
    EXPECT_EQ(centre.getUnansweredCount(403), 0u);
    EXPECT_EQ(centre.send(403, &m, false, false), 0u) << "nothing went out";
}

// A late answer, or an answer the receiver knows to be a repeat, ends no other request: the
// newer request of the id keeps its pending record and its overlay, and times out on its own.
TEST_F(NetCentre, ALateOrRepeatedAnswerLeavesTheNewerRequestItsTimeOutAndOverlay)
{
    server.ignore(501);
    connectAndWait();
    centre.loginSuccess();
    RecordingDelegate replies;
    std::vector<unsigned long> answered;
    bool disown = false;
    replies.onData = [&](int, const std::string&) {
        answered.push_back(centre.getAnsweredRequest());
        if (disown) {
            centre.disownAnswer();
        }
    };
    centre.registerDataDelegate(502, &replies);
    NetProbeMessage m = probe(1);

    const unsigned long a = centre.send(501, &m, true, false);
    clock.advance(16);
    frames(1);
    ASSERT_EQ(replies.failed, std::vector<int>{501});
    EXPECT_FALSE(host.overlayVisible);

    clock.advance(5);
    const unsigned long b = centre.send(501, &m, true, false);
    ASSERT_TRUE(server.waitForFrame(501, testsupport::kWaitLimit, nullptr, 2));
    ASSERT_EQ(centre.getPendingCount(), 1u);
    server.pushBody(502, "late answer of a");
    ASSERT_TRUE(pump([&] { return answered.size() == 1; }));
    EXPECT_EQ(answered[0], a);
    EXPECT_EQ(centre.getPendingCount(), 1u) << "b's record stays";
    EXPECT_EQ(centre.getLoadingCount(501), 1);
    EXPECT_TRUE(host.overlayVisible) << "b's overlay stays";

    // A repeat the receiver disowns: b stays first in line, with its record and overlay.
    disown = true;
    server.pushBody(502, "a again");
    ASSERT_TRUE(pump([&] { return answered.size() == 2; }));
    disown = false;
    EXPECT_EQ(answered[1], b);
    EXPECT_EQ(centre.getUnansweredCount(501), 1u);
    EXPECT_EQ(centre.getPendingCount(), 1u);
    EXPECT_TRUE(host.overlayVisible);

    // b times out on its own, 16 s after it was sent.
    host.toasts.clear();
    clock.advance(15);
    frames(2);
    EXPECT_TRUE(host.toasts.empty());
    clock.advance(1);
    frames(1);
    ASSERT_EQ(host.toasts.size(), 1u);
    EXPECT_EQ(host.toasts[0].text, timeoutText(501));
    EXPECT_EQ(replies.failed, (std::vector<int>{501, 501}));
    EXPECT_EQ(centre.getPendingCount(), 0u);
    EXPECT_FALSE(host.overlayVisible);

    // Its own late answer is still paired with it.
    server.pushBody(502, "late answer of b");
    ASSERT_TRUE(pump([&] { return answered.size() == 3; }));
    EXPECT_EQ(answered[2], b);
    EXPECT_EQ(centre.getUnansweredCount(501), 0u);
}

// An error answer (the push handler's removeCommand) to a request that timed out ends that one
// only: the newer request of the id keeps its record and overlay, and the next answer is its own.
TEST_F(NetCentre, AnErrorAnswerToATimedOutRequestLeavesTheNewerOne)
{
    server.ignore(701);
    connectAndWait();
    centre.loginSuccess();
    RecordingDelegate replies;
    std::vector<unsigned long> answered;
    replies.onData = [&](int, const std::string&) { answered.push_back(centre.getAnsweredRequest()); };
    centre.registerDataDelegate(702, &replies);
    NetProbeMessage m = probe(3);
    centre.send(701, &m, true, false);
    clock.advance(16);
    frames(1);
    ASSERT_EQ(replies.failed, std::vector<int>{701});
    ASSERT_FALSE(host.overlayVisible);

    const unsigned long b = centre.send(701, &m, true, false);
    ASSERT_EQ(centre.getPendingCount(), 1u);
    centre.removeCommand(701);
    EXPECT_EQ(centre.getPendingCount(), 1u) << "b's record stays";
    EXPECT_EQ(centre.getLoadingCount(701), 1);
    EXPECT_TRUE(host.overlayVisible);
    EXPECT_EQ(centre.getUnansweredCount(701), 1u);

    server.pushBody(702, "b's answer");
    ASSERT_TRUE(pump([&] { return answered.size() == 1; }));
    EXPECT_EQ(answered[0], b);
    EXPECT_EQ(centre.getPendingCount(), 0u);
    EXPECT_FALSE(host.overlayVisible);
}

// The answered request's overlay goes before its receiver runs: a receiver that restarts the link
// keeps the overlay of the reconnect.
TEST_F(NetCentre, AReceiverThatReconnectsKeepsTheReconnectsOverlay)
{
    server.replyBody(801, 802, "r");
    connectAndWait();
    centre.loginSuccess();
    RecordingDelegate replies;
    replies.onData = [&](int, const std::string&) { centre.reconnect(); };
    centre.registerDataDelegate(802, &replies);
    NetProbeMessage m = probe(5);
    centre.send(801, &m, true, false);
    ASSERT_TRUE(pump([&] { return replies.received.size() == 1; }));
    EXPECT_EQ(centre.getStatus(), NETWORK_STATUS_RECONNECTING);
    EXPECT_TRUE(host.overlayVisible);
    EXPECT_EQ(centre.getPendingCount(), 0u);
    EXPECT_EQ(centre.getLoadingEntries(), 0u);
}

// The receiver of a time-out is told which request it was.
TEST_F(NetCentre, ATimeOutNamesItsRequest)
{
    server.ignore(601);
    connectAndWait();
    centre.loginSuccess();
    RecordingDelegate replies;
    std::vector<unsigned long> timedOut;
    replies.onFailed = [&](int) { timedOut.push_back(centre.getTimedOutRequest()); };
    centre.registerDataDelegate(602, &replies);
    NetProbeMessage m = probe(2);
    const unsigned long first = centre.send(601, &m, false, false);
    clock.advance(3);
    const unsigned long second = centre.send(601, &m, false, false);
    clock.advance(13);
    frames(1);
    clock.advance(3);
    frames(1);
    EXPECT_EQ(timedOut, (std::vector<unsigned long>{first, second}));
    EXPECT_EQ(centre.getTimedOutRequest(), 0u) << "outside a report";
}

TEST_F(NetCentre, WithdrawingADelegateLeavesItsSuccessor)
{
    connectAndWait();
    centre.loginSuccess();
    RecordingDelegate leaving, successor, pushes;
    centre.registerDataDelegate(10001, &pushes);
    // The page that leaves after its successor entered withdraws only itself.
    centre.registerDataDelegate(303, &leaving);
    centre.registerDataDelegate(303, &successor);
    centre.unregisterDataDelegate(303, &leaving);
    server.pushBody(303, "for the successor");
    ASSERT_TRUE(pump([&] { return successor.received.size() == 1; }));
    EXPECT_TRUE(leaving.received.empty());

    // Its own registration goes.
    centre.unregisterDataDelegate(303, &successor);
    server.pushBody(303, "late");
    server.pushBody(10001, "marker");
    ASSERT_TRUE(pump([&] { return pushes.received.size() == 1; }));
    EXPECT_EQ(successor.received.size(), 1u);
}

TEST_F(NetCentre, ReturningToForegroundRestartsTimeouts)
{
    server.ignore(31);
    connectAndWait();
    centre.loginSuccess();
    NetProbeMessage m = probe(9);
    centre.send(31, &m, false, false);
    clock.advance(14);
    frames(1);
    centre.notifyEvent(NOTIFY_ENTER_BACKGROUND, nullptr); // ignored
    centre.notifyEvent(NOTIFY_ENTER_FOREGROUND, nullptr);
    clock.advance(14);
    frames(2);
    EXPECT_TRUE(host.toasts.empty());
    clock.advance(2);
    frames(1);
    ASSERT_EQ(host.toasts.size(), 1u);
    EXPECT_EQ(host.toasts[0].text, timeoutText(31));
}

// The centre joins the process bus when it is built: the application's foreground event
// reaches it without anyone wiring it.
TEST_F(NetCentre, ForegroundThroughTheBusRestartsTimeouts)
{
    server.ignore(32);
    connectAndWait();
    centre.loginSuccess();
    NetProbeMessage m = probe(4);
    centre.send(32, &m, false, false);
    clock.advance(10);
    frames(1);
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_FOREGROUND, nullptr);
    clock.advance(15);
    frames(2);
    EXPECT_TRUE(host.toasts.empty()) << "25 s after sending, 15 s after returning";
    EXPECT_EQ(centre.getPendingCount(), 1u);
    clock.advance(1);
    frames(1);
    ASSERT_EQ(host.toasts.size(), 1u);
    EXPECT_EQ(host.toasts[0].text, timeoutText(32));
}

TEST_F(NetCentre, ForegroundReachesNoDestroyedCentre)
{
    auto* gone = new CNetworkCenter();
    delete gone;
    // A centre that stayed registered would be called here after its destruction.
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_FOREGROUND, nullptr);
    EXPECT_EQ(centre.getPendingCount(), 0u);
}

TEST_F(NetCentre, StatusChangesReachTheControllerAndTheOverlay)
{
    connectAndWait();
    // CONNECTING may be over before the first check runs.
    ASSERT_FALSE(host.statuses.empty());
    EXPECT_EQ(host.statuses.back(), NETWORK_STATUS_CONNECTED);
    const size_t seen = host.statuses.size();
    // Arrival at CONNECTED empties the counts but leaves the overlay from connect.
    EXPECT_TRUE(host.overlayVisible);
    EXPECT_EQ(host.hideCalls, 0);
    NetProbeMessage m = probe(2);
    centre.send(51, &m, true, false);
    EXPECT_EQ(centre.getLoadingCount(51), 1);

    server.pushBody(777, "before-close");
    server.closeCurrent();
    RecordingDelegate d;
    centre.registerDataDelegate(777, &d);
    ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_LOST; }));
    EXPECT_FALSE(host.overlayVisible);
    EXPECT_EQ(d.received.size(), 1u) << "what arrived before the loss is still dispatched";
    EXPECT_EQ(scheduler.scheduledCount(), 1u) << "only the status check stays scheduled";

    centre.reconnect();
    EXPECT_TRUE(host.overlayVisible);
    EXPECT_EQ(centre.getStatus(), NETWORK_STATUS_RECONNECTING);
    ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_CONNECTED; }));
    ASSERT_EQ(host.toasts.size(), 1u);
    EXPECT_EQ(host.toasts[0].text, kRestored);
    EXPECT_FLOAT_EQ(host.toasts[0].seconds, 1.0f);
    EXPECT_EQ(centre.getLoadingEntries(), 0u);

    centre.disconnect();
    EXPECT_FALSE(host.overlayVisible);
    EXPECT_EQ(centre.getStatus(), NETWORK_STATUS_CLOSED);
    EXPECT_EQ(scheduler.scheduledCount(), 0u);
    // RECONNECTING and CLOSED came from the centre's own calls: not reported.
    EXPECT_EQ(std::vector<NETWORK_STATUS>(host.statuses.begin() + static_cast<long>(seen), host.statuses.end()),
              (std::vector<NETWORK_STATUS>{NETWORK_STATUS_LOST, NETWORK_STATUS_CONNECTED}));

    // After disconnect the next connect counts as a first one again.
    connectAndWait();
    EXPECT_EQ(host.toasts.size(), 1u);
}

TEST_F(NetCentre, ReceiverMayChangeEverythingInsideItsCallback)
{
    connectAndWait();
    RecordingDelegate a, b, stopper;
    a.onData = [&](int, const std::string&) {
        centre.unregisterDataDelegate(61);
        centre.registerDataDelegate(61, &b);
        NetProbeMessage m = probe(4);
        centre.send(70, &m, false, false);
    };
    stopper.onData = [&](int, const std::string&) { centre.disconnect(); };
    centre.registerDataDelegate(61, &a);
    centre.registerDataDelegate(62, &stopper);
    server.setChunking(fakenet::ChunkMode::Coalesce);
    server.replyBody(99, 61, "1").replyBody(99, 61, "2").replyBody(99, 62, "stop").replyBody(99, 61, "3");
    NetProbeMessage m = probe(0);
    centre.send(99, &m, false, false);
    ASSERT_TRUE(pump([&] { return !stopper.received.empty(); }));
    EXPECT_EQ(a.received.size(), 1u);
    EXPECT_EQ(b.received.size(), 1u) << "frames after the disconnect are not dispatched";
    EXPECT_EQ(centre.getStatus(), NETWORK_STATUS_CLOSED);
    frames(3);
    EXPECT_EQ(b.received.size(), 1u);
}

TEST_F(NetCentre, ImpossibleFrameLengthDropsTheLink)
{
    connectAndWait();
    RecordingDelegate d;
    centre.registerDataDelegate(81, &d);
    std::string bad("\x5D\x6B\x00\x00\x00\x51\x00\x00\xFF\xFF\xFF\xF0", 12);
    server.pushBody(81, "ok");
    server.sendRaw(bad + std::string(64, 'x'));
    ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_LOST; }));
    EXPECT_EQ(d.received.size(), 1u);
}

namespace {

// One frame of the director: its scheduler ticks only while it is not paused.
void directorFrame()
{
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    if (!director->isPaused()) {
        director->getScheduler()->update(1.0f / 60.0f);
    }
}

bool directorFramesUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    return waitUntil(
        [&] {
            directorFrame();
            return pred();
        },
        timeout);
}

// The application the director's pause talks to; the test itself is the frame driver.
class FramelessApplication : public engine::CCApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void setAnimationInterval(double interval) override { (void)interval; }
};

bool contains(const std::vector<NETWORK_STATUS>& statuses, NETWORK_STATUS status)
{
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

} // namespace

// A centre wired to nothing but a host runs from the director's frames. While the director is
// paused nothing drains the received bytes: a peer that keeps sending ends the link at the
// queue's bound instead of growing the client's memory.
TEST(NetCentreDirector, PausedDirectorBoundsTheReceiveQueueAndLosesTheLink)
{
    FramelessApplication application;
    fakenet::FakeGameServer server;
    testsupport::HostRecorder host;
    testsupport::StatusLog statusLog;
    RecordingDelegate d;
    {
        CNetworkCenter centre;
        centre.setHost(&host);
        centre.setConnectionStatusObserver(statusLog.observer());
        centre.registerDataDelegate(501, &d);
        centre.connect("127.0.0.1", server.port());
        ASSERT_TRUE(directorFramesUntil([&] { return centre.getStatus() == NETWORK_STATUS_CONNECTED; }, 30s));

        engine::CCDirector::sharedDirector()->pause();
        // Two frames fit under the bound; the third crosses it.
        const size_t bodySize = CNetworkComunication::kMaxQueuedReceiveBytes * 3 / 8;
        const std::string body(bodySize, 'x');
        for (int i = 0; i < 3; ++i) {
            server.pushBody(501, body);
        }
        // About 32 MiB through the sanitizers: generous on a loaded machine, and over as soon as it holds.
        ASSERT_TRUE(waitUntil([&] { return contains(statusLog.statuses(), NETWORK_STATUS_LOST); }, 120s));
        for (int i = 0; i < 5; ++i) {
            directorFrame();
        }
        EXPECT_EQ(centre.getStatus(), NETWORK_STATUS_CONNECTED) << "nothing runs while paused";
        EXPECT_TRUE(d.received.empty());

        engine::CCDirector::sharedDirector()->resume();
        ASSERT_TRUE(directorFramesUntil([&] { return centre.getStatus() == NETWORK_STATUS_LOST; }, 60s));
        ASSERT_EQ(d.received.size(), 2u) << "the frames queued before the bound are still delivered";
        EXPECT_EQ(d.received[1].second.size(), bodySize);
        EXPECT_EQ(host.statuses.back(), NETWORK_STATUS_LOST);
        centre.disconnect();
    }
    testsupport::tearDownEngine();
}
