/*
 * Tests of CNetworkComunication and of the reference-counted package pointer, run without the
 * centre. Most tests connect to a loopback peer (a fake game server, a listener or a raw peer) and
 * poll getNetworkStatus with waitUntil, since the link moves between statuses on its own thread.
 * They check the statuses a StatusLog observer records, the bytes that reached the peer, and what
 * getNetworkData hands back. The cases cover refused calls, reconnects from each accepted status,
 * partial writes, peer closes, frames dropped by a reconnect, descriptor cleanup, and a dying
 * thread racing a reconnect.
 */
#include "CentreHarness.h"
#include "FakeGameServer.h"
#include "Listeners.h"
#include "NetTestUtil.h"
#include "NetworkComunication.h"
#include "NetworkFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace nettest;

namespace {

// Globals so the destructor can count; atomic because copies of the pointer are made and dropped
// on four threads at once.
std::atomic<int> g_liveProbes{0};
std::atomic<int> g_deletedProbes{0};

// Package that counts its constructions and destructions, so the test can prove the shared object
// is deleted exactly once.
class ProbePackage : public CNetworkPackage {
public:
    ProbePackage() { ++g_liveProbes; }
    ~ProbePackage() override
    {
        --g_liveProbes;
        ++g_deletedProbes;
    }
};

// The receiver splits incoming bytes into chunks of at most kReceiveChunk, so the chunks are
// joined in order before being compared with what the peer sent.
std::string joinChunks(const NetworkPackageList& list)
{
    std::string out;
    for (const auto& p : list) {
        out += p->data();
    }
    return out;
}

} // namespace

TEST(NetConnection, PackagesAreFreedOnceAcrossThreads)
{
    // Reset because the counters outlive the test, for example when the test is repeated.
    g_liveProbes = 0;
    g_deletedProbes = 0;
    {
        CQIPtr<CNetworkPackage> shared(new ProbePackage());
        shared = shared; // self-assignment keeps the object
        // Setting the pointer it already holds must neither release nor double-count it: the live
        // count stays 1.
        shared.setPtr(shared.get());
        ASSERT_EQ(g_liveProbes.load(), 1);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // Each thread captures its own copy by value, so the object has several owners while 4
            // x 2000 copy-and-assign rounds hit the count concurrently.
            threads.emplace_back([shared] {
                for (int i = 0; i < 2000; ++i) {
                    CQIPtr<CNetworkPackage> copy = shared;
                    CQIPtr<CNetworkPackage> other;
                    other = copy;
                }
            });
        }
        for (auto& t : threads) {
            t.join();
        }
        // After the joins only `shared` owns the object.
        EXPECT_EQ(g_liveProbes.load(), 1);
    }
    EXPECT_EQ(g_liveProbes.load(), 0);
    // Leaving the scope drops the last reference; one deletion in total means no thread freed it
    // early or twice.
    EXPECT_EQ(g_deletedProbes.load(), 1);

    CNetworkPackage package;
    package.setData("abc", 3);
    package.appendData(nullptr, 5);
    package.appendData("\0d", 2);
    // A null source appends nothing, and an explicit length keeps the embedded NUL: 3 + 0 + 2
    // gives 5 bytes.
    EXPECT_EQ(package.data(), std::string("abc\0d", 5));
    package.setData(nullptr, 3);
    EXPECT_EQ(package.getDataSize(), 0);
}

TEST(NetConnection, RefusalsLeaveTheStatusAlone)
{
    // Connect with an empty host and reconnect from CLOSED are refused and the status stays
    // CLOSED. The observer is attached only afterwards, so the log holds just the accepted connect
    // and the disconnect's two steps.
    CNetworkComunication connection;
    EXPECT_TRUE(connection.getNetworkData().empty());
    EXPECT_FALSE(connection.connect("", 1000));
    EXPECT_EQ(connection.getNetworkStatus(), NETWORK_STATUS_CLOSED);
    EXPECT_FALSE(connection.reconnect());
    EXPECT_EQ(connection.getNetworkStatus(), NETWORK_STATUS_CLOSED);

    fakenet::Listener blackHole(fakenet::Listener::BlackHole);
    testsupport::StatusLog log;
    connection.setStatusObserver(log.observer());
    // The black-hole listener never lets the connect finish, so the link stays CONNECTING, and a
    // second connect or a reconnect is refused in that state.
    ASSERT_TRUE(connection.connect("127.0.0.1", blackHole.port()));
    EXPECT_EQ(connection.getNetworkStatus(), NETWORK_STATUS_CONNECTING);
    EXPECT_FALSE(connection.connect("127.0.0.1", blackHole.port()));
    EXPECT_FALSE(connection.reconnect());
    EXPECT_EQ(connection.getNetworkStatus(), NETWORK_STATUS_CONNECTING);
    connection.disconnect();
    EXPECT_EQ(connection.getNetworkStatus(), NETWORK_STATUS_CLOSED);
    EXPECT_EQ(log.statuses(), (std::vector<NETWORK_STATUS>{NETWORK_STATUS_CONNECTING, NETWORK_STATUS_DISCONNECTING,
                                                           NETWORK_STATUS_CLOSED}));
}

// Reconnect is accepted both from CONNECTED and from LOST; each passes through RECONNECTING back
// to CONNECTED, and the server must see a second connection.
TEST(NetConnection, ReconnectIsAcceptedWhenConnectedOrLost)
{
    fakenet::FakeGameServer server;
    testsupport::StatusLog log;
    CNetworkComunication connection;
    connection.setStatusObserver(log.observer());
    ASSERT_TRUE(connection.connect("127.0.0.1", server.port()));
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; }, testsupport::kWaitLimit));
    ASSERT_TRUE(connection.reconnect());
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; }, testsupport::kWaitLimit));
    EXPECT_TRUE(server.waitForConnections(2, testsupport::kWaitLimit));

    server.closeCurrent();
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_LOST; }, testsupport::kWaitLimit));
    ASSERT_TRUE(connection.reconnect());
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; }, testsupport::kWaitLimit));
    connection.disconnect();
    // The thread told to stop wrote nothing of its own.
    EXPECT_EQ(log.statuses(), (std::vector<NETWORK_STATUS>{
                                  NETWORK_STATUS_CONNECTING, NETWORK_STATUS_CONNECTED, NETWORK_STATUS_RECONNECTING,
                                  NETWORK_STATUS_CONNECTED, NETWORK_STATUS_LOST, NETWORK_STATUS_RECONNECTING,
                                  NETWORK_STATUS_CONNECTED, NETWORK_STATUS_DISCONNECTING, NETWORK_STATUS_CLOSED}));
}

TEST(NetConnection, NothingListeningEndsLostWithoutASendThread)
{
    testsupport::StatusLog log;
    CNetworkComunication connection;
    connection.setStatusObserver(log.observer());
    // Connect only starts the attempt and returns true; the network thread then goes straight from
    // CONNECTING to LOST without reaching CONNECTED.
    ASSERT_TRUE(connection.connect("127.0.0.1", fakenet::closedLoopbackPort()));
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_LOST; }, testsupport::kWaitLimit));
    // A frame handed over while lost is dropped, not queued.
    connection.send(buildNetworkFrame(1, "x"));
    // The send while lost added no status to the log.
    EXPECT_EQ(log.statuses(), (std::vector<NETWORK_STATUS>{NETWORK_STATUS_CONNECTING, NETWORK_STATUS_LOST}));
}

TEST(NetConnection, BigFrameIsWrittenWholeThroughPartialWrites)
{
    fakenet::LoopbackPeer peer;
    // With the peer not reading, the socket buffers fill and the writer is forced into partial
    // writes.
    peer.setReading(false);
    CNetworkComunication connection;
    ASSERT_TRUE(connection.connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; }, testsupport::kWaitLimit));
    // 8u << 20 is 8 MiB. The pattern varies with both i and i >> 9, so bytes that are lost,
    // repeated or reordered make the comparison fail.
    std::string body(8u << 20, '\0');
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>(i * 131 + (i >> 9));
    }
    NetworkPackagePtr big = buildNetworkFrame(7, body);
    NetworkPackagePtr small = buildNetworkFrame(8, "after");
    connection.send(big);
    connection.send(small);
    std::this_thread::sleep_for(200ms);
    EXPECT_LT(peer.receivedSize(), big->data().size());
    // Half written and one queued: a test's frame loop would wait for the writer.
    EXPECT_TRUE(connection.hasUnsentFrames());
    peer.setReading(true);
    ASSERT_TRUE(peer.waitForBytes(big->data().size() + small->data().size(), testsupport::kWaitLimit));
    // Byte-for-byte equality shows the big frame went out whole and the small one only after it.
    EXPECT_TRUE(peer.received() == big->data() + small->data());
    EXPECT_TRUE(waitUntil([&] { return !connection.hasUnsentFrames(); }, testsupport::kWaitLimit));
    connection.disconnect();
}

TEST(NetConnection, PeerCloseTurnsLostAndKeepsEarlierChunks)
{
    fakenet::LoopbackPeer peer;
    CNetworkComunication connection;
    ASSERT_TRUE(connection.connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.waitAccepted(testsupport::kWaitLimit));
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; }, testsupport::kWaitLimit));
    std::string big(10000, 'q');
    // 10000 bytes are more than one receive chunk, so several chunks are expected.
    ASSERT_TRUE(peer.sendBytes(big));
    std::this_thread::sleep_for(50ms);
    auto closedAt = std::chrono::steady_clock::now();
    peer.closeConnection();
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_LOST; }, testsupport::kWaitLimit));
    // LOST must follow the close within 1.1 s.
    EXPECT_LT(std::chrono::steady_clock::now() - closedAt, 1100ms);
    NetworkPackageList chunks = connection.getNetworkData();
    for (const auto& c : chunks) {
        EXPECT_LE(c->getDataSize(), CNetworkComunication::kReceiveChunk);
        EXPECT_GT(c->getDataSize(), 0);
    }
    EXPECT_EQ(joinChunks(chunks), big);
    // getNetworkData drains the queue: a second call finds nothing.
    EXPECT_TRUE(connection.getNetworkData().empty());
}

TEST(NetConnection, ReconnectDropsFramesNotYetWritten)
{
    fakenet::FakeGameServer server;
    // Once frame 1 has arrived the server stops reading, so the six 2 MiB frames back up in the
    // socket buffers and the send queue.
    server.stopReading(1);
    CNetworkComunication connection;
    ASSERT_TRUE(connection.connect("127.0.0.1", server.port()));
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; }, testsupport::kWaitLimit));
    connection.send(buildNetworkFrame(1, ""));
    ASSERT_TRUE(server.waitForFrame(1, testsupport::kWaitLimit));
    // These fill the socket buffers; some stay queued.
    for (int i = 0; i < 6; ++i) {
        connection.send(buildNetworkFrame(2, std::string(2u << 20, 'z')));
    }
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(connection.reconnect());
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; }, testsupport::kWaitLimit));
    // The server drains what reached connection #1, sees its end and takes #2.
    server.resumeReading();
    ASSERT_TRUE(server.waitForConnections(2, testsupport::kWaitLimit));
    connection.send(buildNetworkFrame(3, "fresh"));
    ASSERT_TRUE(server.waitForFrame(3, testsupport::kWaitLimit));
    auto second = server.framesOf(2);
    // The second connection received only frame 3, so frames queued for the first link were
    // dropped rather than written on the new one.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].commandId, 3);
    connection.disconnect();
}

TEST(NetConnection, DisconnectLeavesNoDescriptorBehind)
{
    fakenet::FakeGameServer server;
    // Each connect and disconnect round must return the process to this descriptor count.
    int before = openDescriptorCount();
    {
        CNetworkComunication connection;
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(connection.connect("127.0.0.1", server.port()));
            ASSERT_TRUE(waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; },
                                  testsupport::kWaitLimit));
            connection.send(buildNetworkFrame(5, "x"));
            // round + 1 because frames with id 5 add up across the rounds' connections.
            ASSERT_TRUE(server.waitForFrame(5, testsupport::kWaitLimit, nullptr, round + 1));
            connection.disconnect();
            EXPECT_EQ(openDescriptorCount(), before);
        }
        // Destroying a lost connection collects its thread too.
        ASSERT_TRUE(connection.connect("127.0.0.1", server.port()));
        ASSERT_TRUE(waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; },
                              testsupport::kWaitLimit));
        // Leaving the link LOST before the scope ends checks that destruction alone closes its
        // socket and collects its thread.
        server.closeCurrent();
        ASSERT_TRUE(
            waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_LOST; }, testsupport::kWaitLimit));
    }
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(NetConnection, LinkDyingDuringReconnectLeavesTheReconnectStatus)
{
    fakenet::FakeGameServer server;
    CNetworkComunication connection;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> lostReported{false};
    std::atomic<bool> reconnectStarted{false};
    // Holds the dying network thread between reporting LOST and storing it, until the main
    // thread has begun its reconnect.
    connection.setStatusObserver([&](NETWORK_STATUS status) {
        // Only the first LOST from the network thread blocks. It waits until the main thread
        // starts its reconnect, then sleeps 50 ms so the reconnect runs while the old thread has
        // yet to store LOST.
        if (status == NETWORK_STATUS_LOST && std::this_thread::get_id() != mainThread && !lostReported.exchange(true)) {
            waitUntil([&] { return reconnectStarted.load(); }, testsupport::kWaitLimit);
            std::this_thread::sleep_for(50ms);
        }
    });
    ASSERT_TRUE(connection.connect("127.0.0.1", server.port()));
    ASSERT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; }, testsupport::kWaitLimit));
    server.closeCurrent();
    ASSERT_TRUE(waitUntil([&] { return lostReported.load(); }, testsupport::kWaitLimit));
    // Releases the blocked network thread; the reconnect below then overlaps its late store.
    reconnectStarted = true;
    ASSERT_TRUE(connection.reconnect());
    // The old thread's LOST came first; it must not land on top of the restart.
    EXPECT_NE(connection.getNetworkStatus(), NETWORK_STATUS_LOST);
    EXPECT_TRUE(
        waitUntil([&] { return connection.getNetworkStatus() == NETWORK_STATUS_CONNECTED; }, testsupport::kWaitLimit));
    EXPECT_TRUE(server.waitForConnections(2, testsupport::kWaitLimit));
    connection.disconnect();
}
