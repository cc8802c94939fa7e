// The fake game server's script: the login scenario, player fields, `also`, `refuse` and
// reopening, the transcript's bodies in text format, and the lines it refuses.
#include "FakeGameServer.h"
#include "FakeScript.h"

#include "Equip.pb.h"
#include "Pet.pb.h"
#include "Player.pb.h"
#include "Props.pb.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using fakenet::FakeGameServer;
using fakenet::WireFrame;

namespace {

// One connection to the server: -1 when the connect is refused.
int connectTo(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends one frame and collects the frames that come back within the time, or until the
// server closes; `closed` tells which.
std::vector<WireFrame> exchange(int fd, int commandId, const std::string& body, bool* closed = nullptr,
                                int waitMs = 300)
{
    const std::string frame = fakenet::encodeFrame(static_cast<uint32_t>(commandId), body);
    EXPECT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    fakenet::FrameReader reader;
    std::vector<WireFrame> frames;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            gone = true;
            break;
        }
        reader.feed(buffer, static_cast<size_t>(n));
        WireFrame f;
        while (reader.next(f) == 1) {
            frames.push_back(f);
        }
    }
    if (closed != nullptr) {
        *closed = gone;
    }
    return frames;
}

void applyOk(FakeGameServer& server, const std::string& script)
{
    std::string error;
    ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
}

} // namespace

TEST(FakeScript, TheLoginScenarioAnswersEveryRequestOfTheChainWithWholeMessages)
{
    FakeGameServer server;
    applyOk(server,
            "scenario login level 15 status 1 version 1.2.3\nplayer name \"勇者 一号\"\nplayer onlineStep 30\n");
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    const struct {
        int request;
        int reply;
    } ids[] = {{20001, 20002}, {20003, 20004}, {20009, 20010}, {40001, 40002},
               {60001, 60002}, {20011, 20012}, {50001, 50002}};
    for (const auto& id : ids) {
        SCOPED_TRACE(id.request);
        auto frames = exchange(fd, id.request, std::string());
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(static_cast<int>(frames[0].commandId), id.reply);
        const std::string& body = frames[0].body;
        switch (id.reply) {
        case 20002: {
            OPLoginRet reply;
            ASSERT_TRUE(reply.ParseFromString(body)); // complete: every required field set
            EXPECT_EQ(reply.status(), 1);
            EXPECT_EQ(reply.version(), "1.2.3");
            EXPECT_EQ(reply.playerinfo().level(), 15);
            EXPECT_EQ(reply.playerinfo().name(), "勇者 一号");
            EXPECT_EQ(reply.playerinfo().onlinestep(), 30);
            break;
        }
        case 20004: {
            OPPlayerCreateRet reply;
            ASSERT_TRUE(reply.ParseFromString(body));
            EXPECT_EQ(reply.status(), 0);
            EXPECT_EQ(reply.playerinfo().level(), 15);
            break;
        }
        case 20010: {
            OPHeartRet reply;
            EXPECT_TRUE(reply.ParseFromString(body));
            break;
        }
        case 40002: {
            OPPropsInfoRet reply;
            EXPECT_TRUE(reply.ParseFromString(body));
            break;
        }
        case 60002: {
            OPEquipInfoRet reply;
            EXPECT_TRUE(reply.ParseFromString(body));
            break;
        }
        case 20012: {
            OPGetJobPointInfoRet reply;
            EXPECT_TRUE(reply.ParseFromString(body));
            break;
        }
        case 50002: {
            OPPetInfoRet reply;
            EXPECT_TRUE(reply.ParseFromString(body));
            break;
        }
        }
    }
    // Ids outside the scenario get nothing.
    EXPECT_TRUE(exchange(fd, 30001, std::string()).empty());
    ::close(fd);
}

TEST(FakeScript, TheFixtureIsTheDefaultScenarioAndOnLinesTakeTheirIdsOver)
{
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/net/login.script");
    std::stringstream text;
    text << in.rdbuf();
    FakeGameServer server;
    applyOk(server, text.str() + "on 20011 reply 20012 0800\non 20009 also close\n");
    int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    auto frames = exchange(fd, 20001, std::string());
    ASSERT_EQ(frames.size(), 1u);
    OPLoginRet login;
    ASSERT_TRUE(login.ParseFromString(frames[0].body));
    EXPECT_EQ(login.status(), 1);
    EXPECT_EQ(login.playerinfo().level(), 10);
    EXPECT_FALSE(login.has_version());
    // Its own line, not the scenario's answer.
    frames = exchange(fd, 20011, std::string());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, std::string("\x08\x00", 2));
    // The scenario's answer, then the close.
    bool closed = false;
    frames = exchange(fd, 20009, std::string("\x08\x00", 2), &closed, 2000);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].commandId, 20010u);
    EXPECT_TRUE(closed);
    ::close(fd);
}

TEST(FakeScript, RefuseClosesTheListenerUntilReopened)
{
    FakeGameServer server;
    applyOk(server, "scenario login\non 20009 refuse\n");
    int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    bool closed = false;
    EXPECT_TRUE(exchange(fd, 20009, std::string("\x08\x00", 2), &closed, 2000).empty());
    EXPECT_TRUE(closed);
    ::close(fd);
    EXPECT_FALSE(server.listening());
    EXPECT_EQ(connectTo(server.port()), -1);

    server.clearScript();
    ASSERT_TRUE(server.reopen());
    EXPECT_TRUE(server.listening());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((fd = connectTo(server.port())) < 0 && std::chrono::steady_clock::now() < end) {
    }
    ASSERT_GE(fd, 0);
    auto frames = exchange(fd, 20009, std::string("\x08\x00", 2));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].commandId, 20010u);
    ::close(fd);
    EXPECT_TRUE(server.waitForConnections(2, std::chrono::seconds(1)));
}

TEST(FakeScript, TheTranscriptShowsBodiesAsText)
{
    // Declared before the server, which writes to them until it stops.
    std::mutex mutex;
    std::vector<std::string> lines;
    FakeGameServer server;
    server.setTranscript([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    applyOk(server, "scenario login\non 30001 reply 30002 0102\n");
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    OPLogin request;
    request.set_puid("qx_abc");
    request.set_deviceid("d");
    request.set_platform("10007");
    exchange(fd, 20001, request.SerializeAsString());
    exchange(fd, 99999, "xy");
    ::close(fd);
    ASSERT_TRUE(server.waitForFrameCount(2, std::chrono::seconds(1)));
    std::lock_guard<std::mutex> lock(mutex);
    std::string all;
    for (const auto& l : lines) {
        all += l + "\n";
    }
    EXPECT_NE(all.find("recv #1 cmd 20001 len 18 body 0a0671785f6162631201641a053130303037 text {puid: \"qx_abc\" "
                       "deviceId: \"d\" platform: \"10007\"}\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("send #1 cmd 20002 len "), std::string::npos) << all;
    EXPECT_NE(all.find(" text {status: 1 playerInfo { playerId: 10001 "), std::string::npos) << all;
    // An id the catalogue does not know keeps its hex only.
    EXPECT_NE(all.find("recv #1 cmd 99999 len 2 body 7879\n"), std::string::npos) << all;
}

TEST(FakeScript, BadLoginLinesAreNamed)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"scenario logon\n", "line 1: expected: scenario login"},
        {"scenario login level\n", "line 1: expected: scenario login"},
        {"scenario login level x\n", "line 1: expected: scenario login"},
        {"scenario login colour 3\n", "line 1: expected: scenario login"},
        {"scenario login\nplayer nosuch 1\n", "line 2: player nosuch: "},
        {"scenario login\nplayer level \"ten\"\n", "line 2: player level: "},
        {"scenario login\nplayer name\n", "line 2: expected: player FIELD VALUE"},
        {"player name \"a\"\n", "player lines need a `scenario login` line"},
        {"on 20009 also\n", "line 1: expected: on CMD also ACTION"},
        {"on 20009 also also close\n", "line 1: expected: on CMD also ACTION"},
        {"on 20009 refuse now\n", "line 1: unknown action"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeGameServer server;
        std::string error;
        EXPECT_FALSE(fakenet::applyScript(c.script, server, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}
