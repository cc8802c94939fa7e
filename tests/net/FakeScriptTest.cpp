// The fake game server's script: the login scenario, player fields, `also`, `refuse` and
// reopening, the transcript's bodies in text format, copies, and the lines it refuses; and the
// demo's script against the command catalogue.
#include "FakeGameServer.h"
#include "FakeScript.h"
#include "WaitLimit.h"

#include "pb/CommandCatalogue.h"
#include "pb/MessageText.h"

#include "Alliance.pb.h"
#include "Battle.pb.h"
#include "Chat.pb.h"
#include "CommonProto.pb.h"
#include "Equip.pb.h"
#include "Pet.pb.h"
#include "Player.pb.h"
#include "Props.pb.h"
#include "net_probe.pb.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <set>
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
    // The socket is closed on exec. Loopback and the port are set in network byte order through
    // htonl and htons.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // A blocking connect. On failure the descriptor is closed, so a refused attempt leaks nothing.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends one frame and collects the frames that come back: what the server answers once it has
// handled the frame, however long that takes, then what else comes within `waitMs` of the send
// (delayed answers, or a window for what must not come), or until the server closes; `closed`
// tells which.
std::vector<WireFrame> exchange(int fd, int commandId, const std::string& body, bool* closed = nullptr,
                                int waitMs = 300)
{
    // Built with encodeFrame, the same framing that FrameReader reads back below.
    const std::string frame = fakenet::encodeFrame(static_cast<uint32_t>(commandId), body);
    // The window starts before the send, so `waitMs` counts from the send, not from when the
    // server settles.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // With MSG_NOSIGNAL, writing to a connection the server has closed returns an error instead of
    // raising SIGPIPE.
    EXPECT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    // Waits up to kWaitLimit for the servers to finish handling what they received. A false result
    // fails the test, but reading still goes on.
    EXPECT_TRUE(FakeGameServer::settleAll(testsupport::kWaitLimit, false));
    fakenet::FrameReader reader;
    std::vector<WireFrame> frames;
    bool gone = false;
    while (!gone) {
        // The answers are in the socket already: only the rest of the window is waited out.
        pollfd p{fd, POLLIN, 0};
        // Polls for 20 ms at a time. The deadline is checked only when a poll finds nothing, so a
        // steady stream keeps the loop reading past it.
        if (::poll(&p, 1, 20) <= 0) {
            if (std::chrono::steady_clock::now() >= end) {
                break;
            }
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        // 0 is the server's orderly close and a negative value is an error; both end the loop with
        // `gone` set.
        if (n <= 0) {
            gone = true;
            break;
        }
        // The reader keeps partial frames between reads, and each next() returning 1 yields one
        // whole frame. A frame still partial when the loop ends is lost with the reader.
        reader.feed(buffer, static_cast<size_t>(n));
        WireFrame f;
        while (reader.next(f) == 1) {
            frames.push_back(f);
        }
    }
    // `closed` is optional; with nullptr the caller gets only the frames.
    if (closed != nullptr) {
        *closed = gone;
    }
    return frames;
}

void applyOk(FakeGameServer& server, const std::string& script)
{
    std::string error;
    // An ASSERT in a helper returns only from the helper. The calling test carries on with the
    // failure recorded.
    ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
}

} // namespace

TEST(FakeScript, TheLoginScenarioAnswersEveryRequestOfTheChainWithWholeMessages)
{
    FakeGameServer server;
    // Options on the scenario line set the login reply's status, version and player level. Each
    // `player` line sets one more player field, and the quoted name keeps its space.
    applyOk(server,
            "scenario login level 15 status 1 version 1.2.3\nplayer name \"勇者 一号\"\nplayer onlineStep 30\n");
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    // The login chain: each request id and the reply id it must get.
    const struct {
        int request;
        int reply;
    } ids[] = {{20001, 20002}, {20003, 20004}, {20009, 20010}, {40001, 40002},
               {60001, 60002}, {20011, 20012}, {50001, 50002}};
    for (const auto& id : ids) {
        SCOPED_TRACE(id.request);
        // Empty request bodies: the scenario answers by id alone.
        auto frames = exchange(fd, id.request, std::string());
        // Exactly one frame within the 300 ms window.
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
            // The create reply carries the same player level as the login reply.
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
    // Reads the fixture script whole; two more lines are appended to it below.
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/net/login.script");
    std::stringstream text;
    text << in.rdbuf();
    FakeGameServer server;
    // `on 20011 reply 20012 0800` gives 20011 a hex body of its own in place of the scenario's
    // answer. `on 20009 also close` keeps the scenario's answer to 20009 and then closes the
    // connection.
    applyOk(server, text.str() + "on 20011 reply 20012 0800\non 20009 also close\n");
    int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    auto frames = exchange(fd, 20001, std::string());
    ASSERT_EQ(frames.size(), 1u);
    OPLoginRet login;
    ASSERT_TRUE(login.ParseFromString(frames[0].body));
    EXPECT_EQ(login.status(), 1);
    // The fixture's login reply has status 1, level 10, and no version set.
    EXPECT_EQ(login.playerinfo().level(), 10);
    EXPECT_FALSE(login.has_version());
    // Its own line, not the scenario's answer.
    frames = exchange(fd, 20011, std::string());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, std::string("\x08\x00", 2));
    // The scenario's answer, then the close.
    bool closed = false;
    // A 2 s window, so the close that follows the answer is seen.
    frames = exchange(fd, 20009, std::string("\x08\x00", 2), &closed, 2000);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].commandId, 20010u);
    EXPECT_TRUE(closed);
    ::close(fd);
}

TEST(FakeScript, RefuseClosesTheListenerUntilReopened)
{
    FakeGameServer server;
    // `refuse` on 20009 closes the connection without an answer and shuts the listener.
    applyOk(server, "scenario login\non 20009 refuse\n");
    int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    bool closed = false;
    // No frames come back, and the connection is closed.
    EXPECT_TRUE(exchange(fd, 20009, std::string("\x08\x00", 2), &closed, 2000).empty());
    EXPECT_TRUE(closed);
    ::close(fd);
    EXPECT_FALSE(server.listening());
    // With the listener shut, a new connect is refused and connectTo returns -1.
    EXPECT_EQ(connectTo(server.port()), -1);

    // The script is cleared, so the heartbeat below gets the plain 20010 answer rather than the
    // refuse line.
    server.clearScript();
    ASSERT_TRUE(server.reopen());
    EXPECT_TRUE(server.listening());
    const auto end = std::chrono::steady_clock::now() + testsupport::kWaitLimit;
    // Retries the connect until the reopened listener accepts or kWaitLimit passes; the empty loop
    // body makes it a busy retry.
    while ((fd = connectTo(server.port())) < 0 && std::chrono::steady_clock::now() < end) {
    }
    ASSERT_GE(fd, 0);
    auto frames = exchange(fd, 20009, std::string("\x08\x00", 2));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].commandId, 20010u);
    ::close(fd);
    // The server has counted both connections, the one before the refuse and the one after
    // reopening.
    EXPECT_TRUE(server.waitForConnections(2, testsupport::kWaitLimit));
}

TEST(FakeScript, TheTranscriptShowsBodiesAsText)
{
    // Declared before the server, which writes to them until it stops.
    std::mutex mutex;
    std::vector<std::string> lines;
    FakeGameServer server;
    // Each transcript line is appended under the mutex, because the server writes them while the
    // test thread runs.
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
    // Only the transcript is checked for these two exchanges, so the returned frames are ignored.
    exchange(fd, 20001, request.SerializeAsString());
    exchange(fd, 99999, "xy");
    ::close(fd);
    // Both received frames are recorded before the lines are read.
    ASSERT_TRUE(server.waitForFrameCount(2, testsupport::kWaitLimit));
    // Held while the lines are joined, so the server cannot append meanwhile.
    std::lock_guard<std::mutex> lock(mutex);
    std::string all;
    for (const auto& l : lines) {
        all += l + "\n";
    }
    // A received frame's line gives the command, the length (18 bytes, from 36 hex digits), the
    // hex body, and then the body as text of the catalogue's type for that id.
    EXPECT_NE(all.find("recv #1 cmd 20001 len 18 body 0a0671785f6162631201641a053130303037 text {puid: \"qx_abc\" "
                       "deviceId: \"d\" platform: \"10007\"}\n"),
              std::string::npos)
        << all;
    // The scenario's login reply is logged as sent, and its text opens with the status and player
    // fields.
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
        {"on 20009 also\n", "line 1: expected: on CMD [nth K | if FIELD VALUE] also ACTION"},
        {"on 20009 also also close\n", "line 1: expected: on CMD [nth K | if FIELD VALUE] also ACTION"},
        {"on 20009 refuse now\n", "line 1: expected: on CMD refuse with nothing after it"},
        {"on 20009 wave\n", "line 1: unknown action 'wave': expected reply, raw, delay"},
        {"# a comment\n\non 20009 delay 60001\n", "line 3: expected: on CMD delay MS (0 to 60000)"},
        // Qualifiers: K from 1; a field of the request's type and a value it can hold; one a line.
        {"on 30011 nth 0 close\n", "line 1: expected: on CMD nth K [also] ACTION, K from 1"},
        {"on 30011 nth x close\n", "line 1: expected: on CMD nth K [also] ACTION, K from 1"},
        {"on 30011 nth 1\n", "line 1: expected: on CMD nth K [also] ACTION, K from 1"},
        {"on 30011 nth 1 if mapId 3 close\n", "line 1: one qualifier a line"},
        {"on 30011 if mapId 3 nth 1 close\n", "line 1: one qualifier a line"},
        {"on 30011 if mapid 3 close\n", "line 1: expected: on CMD if FIELD VALUE [also] ACTION (no field mapid in "
                                        "OPChangeMapId)"},
        {"on 30011 if mapId x close\n", "line 1: expected: on CMD if FIELD VALUE [also] ACTION (x does not read"},
        {"on 30011 if mapId.x 3 close\n", "line 1: expected: on CMD if FIELD VALUE [also] ACTION (no field x in a"},
        {"on 99999 if mapId 3 close\n", "line 1: expected: on CMD if FIELD VALUE [also] ACTION (command 99999 has "
                                        "no message type)"},
        {"on 140001 if chatMsg \"a close\n", "line 1: a quoted string without its closing \""},
        // Bodies: hex, "-" or text of the frame's type, every required field set.
        {"on 30011 reply 30012 0x\n", "line 1: expected: on CMD reply ID BODY (BODY is HEX, - or text"},
        {"on 30011 reply 30012 text\n", "line 1: expected: on CMD reply ID BODY (expected text '...' after text)"},
        {"on 30011 reply 30012 text 'mapId: 1' x\n", "line 1: expected: on CMD reply ID BODY (words after BODY)"},
        // Copies: scalar fields of the request's and the reply's types, of one kind.
        {"on 30011 reply 30012 text 'mapId: 1' copy\n", "line 1: expected: on CMD reply ID BODY copy FROM>TO (FROM>TO "
                                                        "missing)"},
        {"on 30011 reply 30012 text 'mapId: 1' copy mapId\n", "line 1: expected: on CMD reply ID BODY copy FROM>TO "
                                                              "(expected copy FROM>TO)"},
        {"on 30011 reply 30012 text 'mapId: 1' copy mapId>nosuch\n", "line 1: expected: on CMD reply ID BODY copy "
                                                                     "FROM>TO (no single scalar field nosuch)"},
        {"on 170003 reply 170004 text 'result: 1' copy appOrderId>result\n", "line 1: expected: on CMD reply ID BODY "
                                                                             "copy FROM>TO (appOrderId and result hold "
                                                                             "different kinds of value)"},
        {"on 30011 reply 30012 text 'mapId: 1\n", "line 1: a text body runs from ' to the line's last '"},
        {"on 30011 reply 30012 text ''\n", "line 1: expected: on CMD reply ID BODY (frame 30012: incomplete "
                                           "OPChangeMapIdRet: missing mapId)"},
        {"on 30011 reply 30012 text 'mapId: \"one\"'\n", "line 1: expected: on CMD reply ID BODY (frame 30012: "
                                                         "cannot read the text as OPChangeMapIdRet"},
        {"on 30011 reply 99999 text 'a: 1'\n", "line 1: expected: on CMD reply ID BODY (frame 99999 has no message "
                                               "type: give its body in hex)"},
        {"accept push 10013 text 'id: 1'\n", "line 1: expected: accept push ID BODY (BODY: HEX, - or text '...'): "
                                             "frame 10013: incomplete"},
        {"at 3601 push 10013 -\n", "line 1: expected: at S push ID BODY, S from 0 to 3600"},
        {"at -1 push 10013 -\n", "line 1: expected: at S push ID BODY, S from 0 to 3600"},
        {"at 3 pull 10013 -\n", "line 1: expected: at S push ID BODY, S from 0 to 3600"},
        {"at 3 push 10013\n", "line 1: expected: at S push ID BODY, S from 0 to 3600"},
        {"at x push 10013 -\n", "line 1: expected: at S push ID BODY, S from 0 to 3600"},
        {"jump 3\n", "line 1: unknown directive 'jump'"},
    };
    // A fresh server for each case, so no case sees another case's lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeGameServer server;
        std::string error;
        EXPECT_FALSE(fakenet::applyScript(c.script, server, error));
        // rfind at position 0 is a prefix test: it returns 0 only when the error starts with the
        // expected text. Whatever follows, such as the cause after "player nosuch: ", is left
        // free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    FakeGameServer server;
    std::string error;
    // A single line of over 70000 bytes exceeds the 65536-byte limit and gives exactly this error.
    EXPECT_FALSE(fakenet::applyScript("on 20009 reply 20010 " + std::string(70000, 'a') + "\n", server, error));
    EXPECT_EQ(error, "line 1: longer than 65536 bytes");
}

namespace {

// A script's answer to one request on a fresh connection: the frames that came back.
std::vector<WireFrame> answerTo(FakeGameServer& server, int id, const std::string& body, int fd = -1)
{
    // Without a descriptor, the helper opens its own connection and closes it after the exchange;
    // a given descriptor is used and left open.
    const bool own = fd < 0;
    if (own) {
        fd = connectTo(server.port());
    }
    // Uses exchange's default 300 ms window.
    std::vector<WireFrame> frames = exchange(fd, id, body);
    if (own) {
        ::close(fd);
    }
    return frames;
}

// Waits for the next frame on the connection (at most `limit`); false when none came.
bool nextFrame(int fd, std::chrono::milliseconds limit, WireFrame& frame)
{
    // A fresh reader for each call, so it holds only bytes of this frame.
    fakenet::FrameReader reader;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Polls for 5 ms at a time until `limit` passes.
        if (::poll(&p, 1, 5) <= 0) {
            continue;
        }
        // One byte at a time: nothing of a later frame is read and lost.
        char byte = 0;
        // 0 (closed) or an error ends the wait with false.
        if (::recv(fd, &byte, 1, 0) != 1) {
            return false;
        }
        reader.feed(&byte, 1);
        if (reader.next(frame) == 1) {
            return true;
        }
    }
    return false;
}

std::string bodyOf(const google::protobuf::MessageLite& message)
{
    // Partial serialisation, so a message with required fields unset can still be sent as a body.
    return message.SerializePartialAsString();
}

} // namespace

TEST(FakeScript, ATextBodyIsTheFramesMessageEncodedAsWireToolDoes)
{
    // home.script's 20020 line, written as text; a # inside the text is text.
    FakeGameServer server;
    // In the first line, the trailing # after the closing quote starts a comment. In the second
    // line, the # inside the text is part of the content.
    applyOk(server, "on 20019 reply 20020 text 'onlineStepRet: 5 reward: \"10000_1002_500\"'  # the chest\n"
                    "on 20021 reply 10013 text 'id: 1 count: 1 content: \"勇士#1\" priority: 0' # a marquee\n");
    std::vector<WireFrame> frames = answerTo(server, 20019, std::string());
    ASSERT_EQ(frames.size(), 1u);
    std::string expected;
    // The expected bytes, given in hex and compared whole; fromHex reports false when it cannot
    // read them.
    ASSERT_TRUE(fakenet::fromHex("08051a0e31303030305f313030325f353030", expected));
    EXPECT_EQ(frames[0].body, expected);
    frames = answerTo(server, 20021, std::string());
    ASSERT_EQ(frames.size(), 1u);
    SyncMarqueeMsg marquee;
    // Parsed back, the marquee still has the # in its content.
    ASSERT_TRUE(marquee.ParseFromString(frames[0].body));
    EXPECT_EQ(marquee.content(), "勇士#1");
}

TEST(FakeScript, IfMatchesAFieldOfTheRequestAsTheTranscriptWritesIt)
{
    // Per request: "yes" from the qualified line when it matches, else the plain line's "no".
    const struct {
        const char* name;
        int id;
        const char* condition;
        std::string body;
        bool matches;
    } cases[] = {
        {"number", 30011, "mapId 1001", bodyOf([] {
             OPChangeMapId m;
             m.set_mapid(1001);
             return m;
         }()),
         true},
        {"another number", 30011, "mapId 1001", bodyOf([] {
             OPChangeMapId m;
             m.set_mapid(1002);
             return m;
         }()),
         false},
        {"the same number written otherwise", 30011, "mapId 0x3e9", bodyOf([] {
             OPChangeMapId m;
             m.set_mapid(1001);
             return m;
         }()),
         true},
        {"UTF-8 text", 140001, "chatMsg \"你好\"", bodyOf([] {
             OPSendChat m;
             m.set_chatmsg("你好");
             m.set_chattype(0);
             return m;
         }()),
         true},
        {"other text", 140001, "chatMsg \"你好\"", bodyOf([] {
             OPSendChat m;
             m.set_chatmsg("你好吗");
             m.set_chattype(0);
             return m;
         }()),
         false},
        {"unset reads as the default", 140001, "targetPlayerId 0", bodyOf([] {
             OPSendChat m;
             m.set_chatmsg("a");
             m.set_chattype(4);
             return m;
         }()),
         true},
        {"an empty body reads as defaults", 30011, "mapId 0", std::string(), true},
        {"any element of a repeated field", 60019, "equipIds 7", std::string("\x08\x05\x08\x07\x08\x09", 6), true},
        {"no element", 60019, "equipIds 6", std::string("\x08\x05\x08\x07", 4), false},
        {"an unreadable body never", 60019, "equipIds 5", std::string("\x08\x05\x08", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGameServer server;
        const std::string id = std::to_string(c.id);
        // Two lines per case: the `if` line replies with id 1 and the plain line with id 2, both
        // with the empty body `-`.
        applyOk(server, "on " + id + " if " + c.condition + " reply 1 -\non " + id + " reply 2 -\n");
        const std::vector<WireFrame> frames = answerTo(server, c.id, c.body);
        ASSERT_EQ(frames.size(), 1u);
        // Reply id 1 when the condition matches the request body, otherwise 2.
        EXPECT_EQ(frames[0].commandId, c.matches ? 1u : 2u);
    }

    // Enum names and dotted fields, on a type of the test's own.
    NetProbeFields fields;
    fields.set_colour(NetProbeFields::GREEN);
    fields.mutable_inner()->set_value(7);
    fields.add_items()->set_value(3);
    fields.add_items()->set_value(4);
    fields.add_ids(1);
    // Serialised once; every probe is matched against these same bytes.
    const std::string body = fields.SerializeAsString();
    const struct {
        const char* field;
        const char* value;
        bool matches;
    } probes[] = {
        {"colour", "GREEN", true},   {"colour", "RED", false},    {"colour", "1", true},
        {"inner.value", "7", true},  {"inner.value", "8", false}, {"items.value", "4", true},
        {"items.value", "5", false}, {"text", "\"\"", true},      {"ids", "1", true},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(std::string(p.field) + " " + p.value);
        // FieldCondition is used directly here, without a server. init resolves the field path
        // against the descriptor and reads the value; matches() then reads the serialised body.
        fakenet::FieldCondition condition;
        std::string error;
        ASSERT_TRUE(condition.init(NetProbeFields::descriptor(), p.field, p.value, error)) << error;
        EXPECT_EQ(condition.matches(body), p.matches);
    }
    fakenet::FieldCondition condition;
    std::string error;
    // "BLUE" is refused at init, as is naming the message field `inner` itself.
    EXPECT_FALSE(condition.init(NetProbeFields::descriptor(), "colour", "BLUE", error));
    EXPECT_FALSE(condition.init(NetProbeFields::descriptor(), "inner", "7", error));
    // `error` holds the message from the last init.
    EXPECT_EQ(error, "inner is a message: name a field in it");
}

TEST(FakeScript, NthAnswersOneRequestOfItsIdAndTheRestFallBack)
{
    FakeGameServer server;
    // The second heartbeat gets reply 1 instead of the scenario's answer. 30011 has a plain line
    // plus two lines for its third request.
    applyOk(server, "scenario login\n"
                    "on 20009 nth 2 reply 1 -\n"
                    "on 30011 reply 2 -\n"
                    "on 30011 nth 3 reply 3 -\n"
                    "on 30011 nth 3 also reply 4 -\n");
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    std::vector<int> heart;
    for (int i = 0; i < 3; ++i) {
        // Three heartbeats on one connection.
        const auto frames = exchange(fd, 20009, std::string("\x08\x00", 2));
        ASSERT_EQ(frames.size(), 1u);
        heart.push_back(static_cast<int>(frames[0].commandId));
    }
    // The first and third fall to the scenario, the second is the qualified line's.
    EXPECT_EQ(heart, (std::vector<int>{20010, 1, 20010}));
    ::close(fd);
    // Counted over the server's life, across connections: the third request of 30011 runs its
    // two qualified lines in script order (the scenario has no answer for 30011).
    std::vector<std::vector<int>> map;
    for (int i = 0; i < 4; ++i) {
        std::vector<int> ids;
        // A new connection each time, while the count of 30011 requests carries over.
        for (const auto& f : answerTo(server, 30011, std::string("\x08\x01", 2))) {
            ids.push_back(static_cast<int>(f.commandId));
        }
        map.push_back(ids);
    }
    // The plain line answers every request of 30011 except the third.
    EXPECT_EQ(map, (std::vector<std::vector<int>>{{2}, {2}, {3, 4}, {2}}));
}

TEST(FakeScript, AtPushesSecondsAfterTheLoginChainOncePerConnection)
{
    FakeGameServer server;
    // `at 0.4` takes fractional seconds. The push's text body keeps its markup and non-ASCII
    // characters as written.
    applyOk(server, "scenario login\n"
                    "at 0.4 push 10013 text 'id: 1 count: 2 content: \"<p>#1 测试</p>\" priority: 0'\n");
    // Two connections; the push is expected once on each.
    for (int connection = 1; connection <= 2; ++connection) {
        SCOPED_TRACE(connection);
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        // Before the chain's last request nothing is pushed.
        auto frames = exchange(fd, 40001, std::string("\x08\x01", 2), nullptr, 600);
        ASSERT_EQ(frames.size(), 1u);
        // Timed just before the chain's last request goes out.
        const auto asked = std::chrono::steady_clock::now();
        // A 100 ms window, shorter than 0.4 s, which leaves the push for nextFrame.
        frames = exchange(fd, 20011, std::string("\x08\x01", 2), nullptr, 100);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].commandId, 20012u);
        WireFrame pushed;
        ASSERT_TRUE(nextFrame(fd, testsupport::kWaitLimit, pushed));
        const auto arrived = std::chrono::steady_clock::now();
        EXPECT_EQ(pushed.commandId, 10013u);
        SyncMarqueeMsg push;
        ASSERT_TRUE(push.ParseFromString(pushed.body));
        EXPECT_EQ(push.content(), "<p>#1 测试</p>");
        // The push comes at least 400 ms after the request, with a second of slack on top.
        EXPECT_GE(arrived - asked, std::chrono::milliseconds(400));
        EXPECT_LT(arrived - asked, std::chrono::milliseconds(1400));
        // A second answer to 20011 on the same connection pushes nothing more.
        frames = exchange(fd, 20011, std::string("\x08\x01", 2), nullptr, 700);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].commandId, 20012u);
        ::close(fd);
        // Waits for the server to count this connection before the next one opens; the result is
        // not checked.
        server.waitForConnections(connection, testsupport::kWaitLimit);
    }
}

TEST(FakeScript, AtFollowsFiftyThousandOneFromLevelFifteen)
{
    FakeGameServer server;
    applyOk(server, "scenario login\nplayer level 15\nat 0 push 10013 -\n");
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    // At level 15, 20011 gets only its reply, with no push within 300 ms.
    auto frames = exchange(fd, 20011, std::string("\x08\x01", 2), nullptr, 300);
    ASSERT_EQ(frames.size(), 1u);
    // With level 15, 50001 ends the chain: its reply comes, then the `at 0` push.
    frames = exchange(fd, 50001, std::string("\x08\x01", 2), nullptr, 300);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].commandId, 10013u);
    ::close(fd);
}

TEST(FakeScript, CopyPutsARequestFieldIntoTheReplyDownThroughItsSubMessages)
{
    FakeGameServer server;
    // Three copies: the request's mapId over the text's mapId 1, a name into a sub-message the
    // text has, and an id into a sub-message the empty body lacks.
    applyOk(server, "on 30011 reply 30012 text 'mapId: 1' copy mapId>mapId\n"
                    "on 120007 reply 120008 text 'allianceInfo { allianceId: 1005 level: 1 name: \"\" peopleCount: 1 "
                    "maxCount: 20 }' copy name>allianceInfo.name\n"
                    "on 120005 reply 120006 - copy allianceId>allianceInfo.allianceId\n");
    OPChangeMapId map;
    map.set_mapid(1003);
    std::vector<WireFrame> frames = answerTo(server, 30011, bodyOf(map));
    ASSERT_EQ(frames.size(), 1u);
    OPChangeMapIdRet moved;
    ASSERT_TRUE(moved.ParseFromString(frames[0].body));
    // 1003 replaces the text's 1.
    EXPECT_EQ(moved.mapid(), 1003);

    // Into a sub-message the body has: its other fields stay.
    AllianceCreate create;
    create.set_name("龙 之队");
    frames = answerTo(server, 120007, bodyOf(create));
    ASSERT_EQ(frames.size(), 1u);
    AllianceCreateRet created;
    ASSERT_TRUE(created.ParseFromString(frames[0].body));
    EXPECT_EQ(created.allianceinfo().name(), "龙 之队");
    EXPECT_EQ(created.allianceinfo().allianceid(), 1005);
    EXPECT_EQ(created.allianceinfo().maxcount(), 20);

    // Into one the body lacks: it is made.
    AllianceSearch search;
    // 1234567890123 needs 64 bits.
    search.set_allianceid(1234567890123LL);
    frames = answerTo(server, 120005, bodyOf(search));
    ASSERT_EQ(frames.size(), 1u);
    AllianceSearchRet found;
    // Parsed partially, since the body was written as `-` and holds only what the copy put in.
    ASSERT_TRUE(found.ParsePartialFromString(frames[0].body));
    ASSERT_TRUE(found.has_allianceinfo());
    EXPECT_EQ(found.allianceinfo().allianceid(), 1234567890123LL);

    // A request without the field leaves the body as written.
    frames = answerTo(server, 120005, std::string());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].body.empty());

    // TO names a scalar at the end of single sub-messages.
    const struct {
        const char* line;
        const char* error;
    } bad[] = {
        {"on 120007 reply 120008 - copy name>allianceInfo\n", "(no single scalar field allianceInfo)"},
        {"on 120007 reply 120008 - copy name>allianceInfo.nosuch\n", "(no single scalar field allianceInfo.nosuch)"},
        {"on 120001 reply 120002 - copy version>allianceInfos.level\n",
         "(no single message field allianceInfos in allianceInfos.level)"},
        {"on 120007 reply 120008 - copy name>allianceInfo.name.x\n",
         "(no single message field name in allianceInfo.name.x)"},
        {"on 120007 reply 120008 - copy name>allianceInfo.level\n", "(name and allianceInfo.level hold different"},
    };
    // Each bad TO path is refused by applyScript, and its cause may appear anywhere in the error.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.line);
        FakeGameServer refused;
        std::string error;
        EXPECT_FALSE(fakenet::applyScript(c.line, refused, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

namespace {

// The ids the client sends: the odd ids of the catalogue, less the server's pushes (below 20000,
// and 30010 and 140004, which are even anyway).
std::vector<int> catalogueRequests()
{
    std::vector<int> ids;
    for (const CommandEntry& entry : commandCatalogue()) {
        // For example, 20001 is kept, while 20002 and 10013 are not.
        if (entry.commandId > 20000 && entry.commandId % 2 == 1) {
            ids.push_back(entry.commandId);
        }
    }
    return ids;
}

} // namespace

// The demo's game server (resources/demo/game.script, what scripts/main.sh runs) answers every
// request of the command catalogue under its reply id with a whole message of the reply's type,
// the first time and again, even a request whose fields are all at their defaults (one that no
// `if` line takes): a page left without an answer turns its loading overlay until the request
// times out in "网络异常".
TEST(DemoScript, AnswersEveryRequestOfTheCatalogueWithAWholeReply)
{
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/resources/demo/game.script");
    // ASSERT stops the test if the script cannot be opened.
    ASSERT_TRUE(in) << "resources/demo/game.script";
    std::stringstream text;
    text << in.rdbuf();
    FakeGameServer server(std::chrono::minutes(10));
    applyOk(server, text.str());
    const std::vector<int> requests = catalogueRequests();
    // The catalogue is expected to hold at least 100 request ids.
    ASSERT_GE(requests.size(), 100u);
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    // Every request twice, all sent at once; then the replies are read as they come, between
    // the pushes (consumptions, rewards, the idle fight, the timed ones).
    std::string frames;
    // Two rounds of every request with empty bodies, all concatenated and sent in one write.
    for (int round = 0; round < 2; ++round) {
        for (int id : requests) {
            frames += fakenet::encodeFrame(static_cast<uint32_t>(id), std::string());
        }
    }
    // A short send fails the test, because all the frames must go out in this one call.
    ASSERT_EQ(::send(fd, frames.data(), frames.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frames.size()));
    const std::set<int> asked(requests.begin(), requests.end());
    std::map<int, int> answers;
    size_t complete = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    WireFrame reply;
    // Reads until every request has two answers, or until 30 s pass.
    while (complete < requests.size() && std::chrono::steady_clock::now() < end) {
        // A frame counts as an answer when its id minus one is a request id. Pushes are skipped,
        // and so are waits of 1 s that bring no frame.
        if (!nextFrame(fd, std::chrono::milliseconds(1000), reply) ||
            !asked.count(static_cast<int>(reply.commandId) - 1)) {
            continue;
        }
        const int id = static_cast<int>(reply.commandId) - 1;
        // `complete` rises only on a request's second answer, so a third answer does not count
        // again.
        if (++answers[id] == 2) {
            ++complete;
        }
        // Looks up the reply's type in the catalogue. ParseFromString needs every required field,
        // so a partial reply fails the check.
        const google::protobuf::Descriptor* type = messageTypeOfCommand(id + 1);
        if (type == nullptr) {
            continue; // 140002: its arrival is all the client reads.
        }
        std::unique_ptr<google::protobuf::Message> message = newMessageOf(type);
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->ParseFromString(reply.body)) << "reply " << id + 1 << " is no whole " << type->name();
    }
    ::close(fd);
    std::vector<int> unanswered;
    for (int id : requests) {
        // Requests with fewer than two answers are listed in the failure message.
        if (answers[id] < 2) {
            unanswered.push_back(id);
        }
    }
    EXPECT_TRUE(unanswered.empty()) << "unanswered: " << testing::PrintToString(unanswered);
}
