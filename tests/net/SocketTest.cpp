/*
 * Checks CSocket over loopback against fakenet listeners and peers: how failed, aborted and
 * repeated opens end, that a closed socket refuses every call, byte exchange and end of stream, a
 * full send buffer, writes after the peer has gone, and the per-thread last error. Each test opens
 * the socket to its own peer's port, then alternates socket calls with peer actions. It checks
 * each return value together with CSocket::getLastError(), read right after the call it describes.
 * Timing checks use steady-clock elapsed time with generous bounds.
 */
#include "Listeners.h"
#include "NetTestUtil.h"
#include "Socket.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

using namespace nettest;

namespace {
typedef std::chrono::steady_clock Clock;

struct OpenFailureCase {
    const char* name;
    std::function<int()> makePort; // returns the port; may keep a listener alive through state
    const char* host;
    int connectTimeoutMs;
    // Any one of these codes passes; the refused-connection row accepts both the connect and the
    // system code.
    std::vector<SOCKET_ERROR_CODE> accepted;
};
} // namespace

TEST(NetSocket, OpenFailuresReportTheirCause)
{
    fakenet::Listener blackHole(fakenet::Listener::BlackHole);
    const int closedPort = fakenet::closedLoopbackPort();
    // The empty host is expected to fail with the host code whatever the port; the closed port
    // fails at connect, and the black hole only when its 300 ms time-out expires.
    const OpenFailureCase cases[] = {
        {"empty host", [] { return 1; }, "", 1000, {SOCKET_ERROR_HOST}},
        {"nothing listens", [&] { return closedPort; }, "127.0.0.1", 1000, {SOCKET_ERROR_CONNECT, SOCKET_ERROR_SYSTEM}},
        {"never answers", [&] { return blackHole.port(); }, "127.0.0.1", 300, {SOCKET_ERROR_CONNECT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSocket socket;
        socket.setConnectTimeoutMs(c.connectTimeoutMs);
        // Counted before and compared after, so a failed open that left a descriptor behind fails
        // the test.
        int before = openDescriptorCount();
        auto start = Clock::now();
        EXPECT_FALSE(socket.open(c.host, c.makePort()));
        auto elapsed = Clock::now() - start;
        EXPECT_NE(std::find(c.accepted.begin(), c.accepted.end(), CSocket::getLastError()), c.accepted.end())
            << "error " << CSocket::getLastError();
        EXPECT_FALSE(socket.isOpen());
        EXPECT_EQ(openDescriptorCount(), before);
        // The bound allows 500 ms over each row's time-out: 1500 ms for the first two rows, 800 ms
        // for the black hole.
        EXPECT_LT(elapsed, std::chrono::milliseconds(c.connectTimeoutMs + 500));
    }
}

TEST(NetSocket, ConnectWaitEndsEarlyWhenAborted)
{
    fakenet::Listener blackHole(fakenet::Listener::BlackHole);
    CSocket socket;
    std::atomic<bool> abort{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(150ms);
        abort = true;
    });
    auto start = Clock::now();
    EXPECT_FALSE(socket.open("127.0.0.1", blackHole.port(), &abort));
    auto elapsed = Clock::now() - start;
    stopper.join();
    EXPECT_EQ(CSocket::getLastError(), SOCKET_ERROR_CONNECT);
    // The flag is set after 150 ms, so the open must not have returned before the abort; the 10 ms
    // below 150 allows for timer granularity.
    EXPECT_GE(elapsed, 140ms);
    // Early means well before the connect time-out; a tighter bound would measure the machine's load.
    EXPECT_LT(elapsed, std::chrono::milliseconds(CSocket::kDefaultConnectTimeoutMs / 2));
}

TEST(NetSocket, ClosedSocketRefusesEveryOperation)
{
    CSocket socket;
    socket.setSelectTimeout(5); // ignored while closed
    EXPECT_EQ(socket.getSelectTimeout(), 1);
    char byte = 0;
    EXPECT_EQ(socket.sendData(&byte, 1), -1);
    EXPECT_EQ(CSocket::getLastError(), SOCKET_ERROR_NOT_OPEN);
    EXPECT_EQ(socket.recvData(&byte, 1), -1);
    EXPECT_EQ(CSocket::getLastError(), SOCKET_ERROR_NOT_OPEN);
    // The select calls report 0 on a closed socket rather than an error code.
    EXPECT_EQ(socket.selectRead(), 0);
    EXPECT_EQ(socket.selectWrite(), 0);

    fakenet::LoopbackPeer peer;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    socket.close();
    EXPECT_EQ(socket.sendData(&byte, 1), -1);
    EXPECT_EQ(CSocket::getLastError(), SOCKET_ERROR_NOT_OPEN);
    EXPECT_EQ(socket.selectRead(), 0);
    EXPECT_EQ(socket.selectWrite(), 0);
}

TEST(NetSocket, ExchangesBytesAndSeesThePeerClose)
{
    fakenet::LoopbackPeer peer;
    CSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.waitAccepted(testsupport::kWaitLimit));
    EXPECT_EQ(socket.sendData("ping", 4), 4);
    ASSERT_TRUE(peer.waitForBytes(4, testsupport::kWaitLimit));
    EXPECT_EQ(peer.received(), "ping");

    // The explicit length keeps the leading NUL; built from the literal alone the string would end
    // at that byte and be empty.
    ASSERT_TRUE(peer.sendBytes(std::string("\0pong", 5)));
    EXPECT_EQ(socket.selectRead(), 1);
    char buffer[16];
    int n = socket.recvData(buffer, sizeof(buffer));
    ASSERT_EQ(n, 5);
    EXPECT_EQ(std::string(buffer, 5), std::string("\0pong", 5));

    // Nothing pending: a read would block.
    EXPECT_EQ(socket.recvData(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(CSocket::getLastError(), SOCKET_ERROR_WOULD_BLOCK);

    peer.closeConnection();
    // After the peer closes, selectRead still reports readable, and the read returns -1 with the
    // closed code, which tells end of stream apart from would-block.
    EXPECT_EQ(socket.selectRead(), 1);
    EXPECT_EQ(socket.recvData(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(CSocket::getLastError(), SOCKET_ERROR_CLOSED);
}

TEST(NetSocket, FullSendBufferWouldBlockThenBecomesWritable)
{
    fakenet::LoopbackPeer peer;
    peer.setReading(false);
    CSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.waitAccepted(testsupport::kWaitLimit));
    std::string block(65536, 'x');
    size_t sent = 0;
    bool blocked = false;
    // At most 2000 sends of 64 KiB, about 131 MB, before the test gives up on filling the buffers;
    // partial sends add their return value to sent.
    for (int i = 0; i < 2000 && !blocked; ++i) {
        int n = socket.sendData(block.data(), static_cast<int>(block.size()));
        if (n < 0) {
            ASSERT_EQ(CSocket::getLastError(), SOCKET_ERROR_WOULD_BLOCK);
            blocked = true;
        } else {
            sent += static_cast<size_t>(n);
        }
    }
    ASSERT_TRUE(blocked);
    peer.setReading(true);
    EXPECT_EQ(socket.selectWrite(), 2);
    EXPECT_TRUE(peer.waitForBytes(sent, testsupport::kWaitLimit));
}

TEST(NetSocket, WritingToAVanishedPeerRaisesNoSignal)
{
    // SIGPIPE is put back to its default action, which ends the process, so the test only survives
    // if sendData to a closed peer does not raise it; the old handler is restored at the end.
    auto previous = std::signal(SIGPIPE, SIG_DFL);
    {
        fakenet::LoopbackPeer peer;
        CSocket socket;
        ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
        ASSERT_TRUE(peer.waitAccepted(testsupport::kWaitLimit));
        peer.closeConnection();
        std::string data(4096, 'y');
        int failures = 0;
        // Early writes can still succeed until the peer's close reaches this side; the 1 ms pause
        // between tries gives it time, and the loop stops at the first failure, so failures ends
        // at 1 if any send failed within 200 tries.
        for (int i = 0; i < 200 && failures == 0; ++i) {
            if (socket.sendData(data.data(), static_cast<int>(data.size())) < 0) {
                ++failures;
            }
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(CSocket::getLastError(), SOCKET_ERROR_SYSTEM);
    }
    std::signal(SIGPIPE, previous);
}

TEST(NetSocket, OpeningAgainClosesTheOldConnection)
{
    fakenet::LoopbackPeer first;
    fakenet::LoopbackPeer second;
    CSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", first.port()));
    ASSERT_TRUE(first.waitAccepted(testsupport::kWaitLimit));
    ASSERT_TRUE(socket.open("127.0.0.1", second.port()));
    EXPECT_TRUE(waitUntil([&] { return first.peerClosed(); }, testsupport::kWaitLimit));
    EXPECT_TRUE(second.waitAccepted(testsupport::kWaitLimit));
}

TEST(NetSocket, LastErrorIsKeptPerThread)
{
    CSocket socket;
    char byte = 0;
    EXPECT_EQ(socket.recvData(&byte, 1), -1);
    ASSERT_EQ(CSocket::getLastError(), SOCKET_ERROR_NOT_OPEN);
    // A different thread sets the host code on its own socket; the main thread's not-open code
    // must survive, so the static getLastError reads a per-thread value.
    std::thread other([] {
        CSocket s;
        EXPECT_FALSE(s.open("", 1));
        EXPECT_EQ(CSocket::getLastError(), SOCKET_ERROR_HOST);
    });
    other.join();
    EXPECT_EQ(CSocket::getLastError(), SOCKET_ERROR_NOT_OPEN);
}
