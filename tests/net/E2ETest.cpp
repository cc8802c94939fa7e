/*
 * Drives the network centre (`centre`) end to end against the fixture's fake game server
 * (`server`). Each test scripts the server's replies first, then connects, registers data
 * delegates, sends, and pumps the client until a condition holds or a wait limit passes. Delivery
 * across write chunkings is checked with an order-sensitive digest of (id, body) pairs, and
 * outgoing requests by their exact header and body bytes, using the helpers in the anonymous
 * namespace. The other tests cover refusing incomplete requests, re-sending a flagged request
 * after a reconnect, cancelling a connect that never completes, a slow reader with a large frame
 * and a peer close, and feature replies read back through parseBody.
 */
#include "CentreFixture.h"
#include "Listeners.h"
#include "NetworkFrame.h"

#include "Activity.pb.h"
#include "Chat.pb.h"
#include "Equip.pb.h"
#include "Pet.pb.h"
#include "Player.pb.h"
#include "RelationShip.pb.h"
#include "Shop.pb.h"
#include "Task.pb.h"
#include "pb/ParseBody.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <sstream>

using namespace nettest;

namespace {

// One FNV-1a step per byte: xor the byte in, then multiply by the 64-bit FNV prime, wrapping
// modulo 2^64. Callers chain calls by passing the previous result as `h`, so the result depends on
// byte order across calls; a zero `size` returns `h` unchanged.
uint64_t fnv(uint64_t h, const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// Starts from the 64-bit FNV offset basis and folds in each frame's id, its body length as four
// bytes, then its body. Hashing the length keeps frame boundaries in the digest: with equal ids,
// bodies "ab","c" and "a","bc" give different digests, and so does any reordering; an empty body
// still adds its id and a zero length. The id is hashed in native byte order, which is enough
// because both digests are taken in this process.
uint64_t digestOf(const std::vector<std::pair<int, std::string>>& frames)
{
    uint64_t h = 1469598103934665603ull;
    for (const auto& f : frames) {
        uint32_t len = static_cast<uint32_t>(f.second.size());
        h = fnv(h, &f.first, sizeof(f.first));
        h = fnv(h, &len, sizeof(len));
        h = fnv(h, f.second.data(), f.second.size());
    }
    return h;
}

// Reads two characters per byte, so "ab12" becomes the bytes 0xab and 0x12. A trailing odd
// character is dropped by the `i + 1 < size` bound, and a pair that is not hex makes std::stoi
// throw std::invalid_argument.
std::string fromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Splits at newlines with getline, so a trailing newline adds no empty line; an empty needle
// matches every line.
std::vector<std::string> linesContaining(const std::string& text, const std::string& needle)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(needle) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

} // namespace

// Adds nothing to CentreTest: these tests use its members (centre, server, clock, host, statusLog
// and the pump, frames and probe helpers) under their own suite name.
class NetE2E : public CentreTest {};

// All 1000 frames are scripted as replies to the single trigger command 30000. Each chunking mode
// below fires the trigger once and must see the same 1000 frames, in the same order, as the
// server's digest.
TEST_F(NetE2E, ChunkingFuzz)
{
    constexpr int kFrames = 1000;
    constexpr int kTrigger = 30000;
    constexpr int kFirstId = 40001;
    std::vector<std::pair<int, std::string>> expected;
    uint64_t seed = 12345;
    for (int i = 0; i < kFrames; ++i) {
        // A 64-bit linear congruential step, so the fixed starting seed gives the same bodies on
        // every run.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // Every seventh frame is empty; the rest up to 300 bytes, arbitrary values.
        size_t len = (i % 7 == 0) ? 0 : static_cast<size_t>((seed >> 33) % 300);
        std::string body(len, '\0');
        for (size_t k = 0; k < len; ++k) {
            // Byte k mixes the seed shifted by k % 56 with k itself, so bytes differ within a body
            // and between frames.
            body[k] = static_cast<char>((seed >> (k % 56)) + k);
        }
        // Ids cycle over the 50 odd values 40001, 40003 … 40099: frames 0 and 50 both get 40001.
        int id = kFirstId + 2 * (i % 50);
        expected.emplace_back(id, body);
        // Queued in loop order; the digest check needs the client to dispatch them in this same
        // order.
        server.replyBody(kTrigger, id, body);
    }
    connectAndWait();

    std::vector<std::pair<int, std::string>> got;
    int empties = 0;
    RecordingDelegate sink;
    // Frames under kEmptyFrameId are only counted and must be empty. Every other frame goes into
    // `got`, including the empty scripted bodies of every seventh frame.
    sink.onData = [&](int id, const std::string& body) {
        if (id == fakenet::FakeGameServer::kEmptyFrameId) {
            EXPECT_TRUE(body.empty());
            ++empties;
        } else {
            got.emplace_back(id, body);
        }
    };
    // All 50 reply ids get the sink, so each scripted frame has a receiver.
    for (int i = 0; i < 50; ++i) {
        centre.registerDataDelegate(kFirstId + 2 * i, &sink);
    }
    centre.registerDataDelegate(fakenet::FakeGameServer::kEmptyFrameId, &sink);

    struct Mode {
        const char* name;
        fakenet::ChunkMode mode;
        uint32_t seed;
        bool emptyFrames;
        bool garbled;
    };
    // Each row sets the server's chunking mode and its seed. It also sets whether the server slips
    // zero-length frames between the scripted ones, and whether it garbles header magic and
    // reserved bytes. The client must deliver the same frames under every row.
    const Mode modes[] = {
        {"whole", fakenet::ChunkMode::Whole, 1, false, false},
        {"one byte per write", fakenet::ChunkMode::OneByte, 1, false, false},
        {"random seed 7", fakenet::ChunkMode::Random, 7, false, false},
        {"random seed 99991", fakenet::ChunkMode::Random, 99991, false, false},
        {"coalesced", fakenet::ChunkMode::Coalesce, 1, false, false},
        {"split header", fakenet::ChunkMode::SplitHeader, 1, false, false},
        {"zero-length frames between", fakenet::ChunkMode::Random, 3, true, false},
        {"bad magic and reserved bytes", fakenet::ChunkMode::Random, 5, false, true},
    };
    // Computed once, because the scripted frames are the same for every mode.
    const uint64_t serverDigest = digestOf(expected);
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        // Reset per mode, since the sink keeps appending across triggers.
        got.clear();
        empties = 0;
        // Set before the trigger goes out, so the whole burst of replies uses this mode.
        server.setChunking(mode.mode, mode.seed);
        server.setEmptyFrames(mode.emptyFrames);
        server.setGarbledHeaders(mode.garbled);
        NetProbeMessage trigger = probe(1);
        centre.send(kTrigger, &trigger, false, false);
        // ASSERT ends the test if 1000 frames do not arrive within 30 s; the remaining modes then
        // do not run.
        ASSERT_TRUE(pump([&] { return got.size() >= static_cast<size_t>(kFrames); }, 30s));
        // Two more frames give any extra or duplicated frame time to arrive, so the size check
        // below also catches over-delivery.
        frames(2);
        const uint64_t clientDigest = digestOf(got);
        std::printf("[%s] dispatched %zu/%d server digest %016llx client digest %016llx\n", mode.name, got.size(),
                    kFrames, static_cast<unsigned long long>(serverDigest),
                    static_cast<unsigned long long>(clientDigest));
        EXPECT_EQ(got.size(), static_cast<size_t>(kFrames));
        EXPECT_EQ(clientDigest, serverDigest);
        // With empty frames on, the test expects exactly one kEmptyFrameId frame per scripted
        // frame, 1000 in all; otherwise it expects none.
        EXPECT_EQ(empties, mode.emptyFrames ? kFrames : 0);
    }
}

// Game requests as the pages build them. An incomplete one would abort inside the library if
// serialised: the centre refuses it with one log line and nothing on the wire. Complete ones
// arrive byte for byte, and the real reply clears the pending request.
TEST_F(NetE2E, RealRequestsIncompleteRefusedCompleteExact)
{
    // The only scripted reply is for the heartbeat, 20009 answered with 20010. The other complete
    // requests below get no answer and stay pending.
    OPHeartRet heartRet;
    heartRet.set_time(1700000000123);
    server.reply(20009, 20010, heartRet);
    connectAndWait();
    centre.loginSuccess();

    struct Incomplete {
        int commandId;
        std::shared_ptr<google::protobuf::Message> message;
        const char* missing;
    };
    auto heart = std::make_shared<OPHeart>(); // a declared default does not set the field
    auto login = std::make_shared<OPLogin>();
    login->set_puid("qx_1");
    login->set_platform("10007");
    auto save = std::make_shared<OPPetCultivateSave>();
    save->set_petid(5);
    save->set_constitution(0);
    save->set_dexerity(2);
    save->set_endurance(1);
    auto gem = std::make_shared<WearGem>();
    gem->set_equipid(12345);
    gem->set_pos(2);
    // `missing` is the field name that the refusal's log line must contain.
    const Incomplete incomplete[] = {
        {20009, heart, "version"},
        {20001, login, "deviceId"},
        {50009, save, "strength"},
        {60017, gem, "type"},
    };
    // Turned off so the centre logs and refuses instead of asserting; it is set back to true after
    // the loop.
    CNetworkCenter::setAssertOnIncompleteRequest(false);
    for (const Incomplete& c : incomplete) {
        SCOPED_TRACE(c.message->GetTypeName());
        // Captures stderr around this one send only, so the log holds just its refusal.
        testing::internal::CaptureStderr();
        centre.send(c.commandId, c.message.get(), true, true);
        const std::string log = testing::internal::GetCapturedStderr();
        // Exactly one stderr line may name the message type, and that line must name the missing
        // field.
        auto lines = linesContaining(log, c.message->GetTypeName());
        ASSERT_EQ(lines.size(), 1u) << log;
        EXPECT_NE(lines[0].find(c.missing), std::string::npos) << lines[0];
        // A refused request leaves no pending entry and no loading entry behind.
        EXPECT_EQ(centre.getPendingCount(), 0u);
        EXPECT_EQ(centre.getLoadingEntries(), 0u);
    }
    CNetworkCenter::setAssertOnIncompleteRequest(true);

    // Complete requests, with the bytes each must carry.
    OPPetCultivateSave fullSave(*save);
    // Setting strength, the field the refusal named, makes the copy of `save` complete.
    fullSave.set_strength(-3);
    SellEquip sell;
    sell.add_equipids(5);
    sell.add_equipids(300);
    OPHeart heartbeat;
    heartbeat.set_version(0);
    struct Complete {
        int commandId;
        google::protobuf::Message* message;
        const char* headerHex;
        const char* bodyHex;
    };
    // Each row holds the bytes the server must receive, in hex: a 12-byte header (24 hex digits)
    // and the body.
    const Complete complete[] = {
        {50009, &fullSave, "5d6b0000c359000000000013", "0805100018fdffffffffffffffff0120022801"},
        {60019, &sell, "5d6b0000ea73000000000005", "080508ac02"},
        {20009, &heartbeat, "5d6b00004e29000000000002", "0800"},
    };
    RecordingDelegate heartReplies;
    centre.registerDataDelegate(20010, &heartReplies);
    for (const Complete& c : complete) {
        // Sent in table order, which the frame-by-frame comparison below relies on.
        centre.send(c.commandId, c.message, true, false);
    }
    ASSERT_TRUE(server.waitForFrameCount(3, testsupport::kWaitLimit));
    ASSERT_TRUE(pump([&] { return !heartReplies.received.empty(); }));
    auto frames = server.frames();
    // Three frames in all: the four refused sends put nothing on the wire.
    ASSERT_EQ(frames.size(), 3u) << "nothing of the refused requests reached the server";
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(complete[i].commandId);
        EXPECT_EQ(frames[i].commandId, complete[i].commandId);
        EXPECT_EQ(frames[i].rawHeader, fromHex(complete[i].headerHex));
        EXPECT_EQ(frames[i].body, fromHex(complete[i].bodyHex));
    }
    OPHeartRet parsed;
    // The delegate receives the serialised OPHeartRet scripted at the top, unchanged.
    ASSERT_TRUE(parsed.ParseFromString(heartReplies.received[0].second));
    EXPECT_EQ(parsed.time(), 1700000000123);
    EXPECT_EQ(centre.getPendingCount(), 2u) << "the heartbeat's reply cleared it; the others wait";
    // getLoadingCount is kept per command id, and nothing is loading for 20009 once its reply has
    // come.
    EXPECT_EQ(centre.getLoadingCount(20009), 0);
}

TEST_F(NetE2E, ReconnectResendsFlagged)
{
    // An information request carries both flags, a player action the overlay alone.
    server.ignore(110001).ignore(60011);
    // Neither ignored id gets a reply, so both requests are still waiting when the connection
    // drops.
    connectAndWait();
    centre.loginSuccess();
    RecordingDelegate strengthenReplies;
    centre.registerDataDelegate(60012, &strengthenReplies);
    OPTaskList flagged;
    flagged.set_version(1);
    StrengthenEquip unflagged;
    unflagged.set_equipid(8589934593);
    // Only the request sent with both flags set is expected back after the reconnect.
    centre.send(110001, &flagged, true, true);
    centre.send(60011, &unflagged, true, false);
    fakenet::ReceivedFrame first;
    // Keeps the first connection's copy of 110001, to compare with the re-sent bytes.
    ASSERT_TRUE(server.waitForFrame(110001, testsupport::kWaitLimit, &first));
    ASSERT_TRUE(server.waitForFrame(60011, testsupport::kWaitLimit));

    server.closeCurrent();
    ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_LOST; }));
    // Ten seconds pass on the test clock before the reconnect. The timeout check at the end shows
    // that they do not count against the re-sent request.
    clock.advance(10);
    centre.reconnect();
    ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_CONNECTED; }));
    ASSERT_TRUE(server.waitForConnections(2, testsupport::kWaitLimit));
    centre.loginSuccess();
    // Only the flagged request survives the reconnect, and nothing is left loading.
    EXPECT_EQ(centre.getPendingCount(), 1u);
    EXPECT_EQ(centre.getLoadingEntries(), 0u);
    EXPECT_FALSE(host.overlayVisible);

    // A heartbeat sent after the re-login. Once the server has it, anything the centre re-sent
    // before it has arrived too.
    OPHeart marker;
    marker.set_version(0);
    centre.send(20009, &marker, false, false);
    ASSERT_TRUE(server.waitForFrame(20009, testsupport::kWaitLimit));
    // Frames of the second connection: the re-sent 110001 must come first, ahead of the marker.
    auto second = server.framesOf(2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].commandId, 110001);
    // Header and body together must be byte-identical to the first send.
    EXPECT_EQ(second[0].rawHeader + second[0].body, first.rawHeader + first.body);
    EXPECT_EQ(second[1].commandId, 20009);
    std::string wire1 = server.wireBytes(1);
    std::string wire2 = server.wireBytes(2);
    // The leading half of the first connection's bytes must also open the second connection's
    // bytes.
    EXPECT_EQ(wire2.substr(0, wire1.size() / 2), wire1.substr(0, wire1.size() / 2)) << "same frame bytes";

    int restored = 0;
    // Counts the toasts with exactly this text; the reconnect must show it once.
    for (const auto& t : host.toasts) {
        restored += t.text == "网络恢复，又可以愉快的玩耍了！" ? 1 : 0;
    }
    EXPECT_EQ(restored, 1);

    // The re-sent request got a fresh time: 15 s after the re-login nothing times out.
    clock.advance(15);
    frames(2);
    // If the timeout ran from the first send, 25 s would have passed at this point and a second
    // toast would already be up.
    EXPECT_EQ(host.toasts.size(), 1u);
    clock.advance(1);
    frames(1);
    EXPECT_EQ(host.toasts.size(), 2u);
    // The request that was not re-sent is dropped without any failure reaching its delegate.
    EXPECT_TRUE(strengthenReplies.failed.empty());
}

TEST_F(NetE2E, DisconnectWhileConnectingBlackHole)
{
    fakenet::Listener blackHole(fakenet::Listener::BlackHole);
    // Counted before the connect; an equal count at the end means the cancelled connect's socket
    // was closed.
    const int before = openDescriptorCount();
    centre.connect("127.0.0.1", blackHole.port());
    // A few frames in, the connect to the black-hole listener has still not completed.
    frames(3);
    EXPECT_EQ(centre.getStatus(), NETWORK_STATUS_CONNECTING);
    // Leaves the connect in progress for a while before cancelling it.
    std::this_thread::sleep_for(150ms);
    auto start = std::chrono::steady_clock::now();
    centre.disconnect();
    auto took = std::chrono::steady_clock::now() - start;
    // disconnect must return within 500 ms rather than wait on the pending connect.
    EXPECT_LT(took, 500ms);
    EXPECT_EQ(centre.getStatus(), NETWORK_STATUS_CLOSED);
    // Exactly these three statuses, in this order, for a connect that never finished.
    EXPECT_EQ(statusLog.statuses(), (std::vector<NETWORK_STATUS>{NETWORK_STATUS_CONNECTING,
                                                                 NETWORK_STATUS_DISCONNECTING, NETWORK_STATUS_CLOSED}));
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST_F(NetE2E, PeerCloseAndBigFrame)
{
    // The server stops reading once it has command 600, so later frames stay unread until
    // resumeReading.
    server.stopReading(600);
    connectAndWait();
    RecordingDelegate pushes;
    centre.registerDataDelegate(10003, &pushes);
    NetProbeMessage start = probe(1);
    centre.send(600, &start, false, false);
    ASSERT_TRUE(server.waitForFrame(600, testsupport::kWaitLimit));

    // 8 MiB (8 << 20 bytes) of index-derived bytes, so a dropped or misplaced chunk changes the
    // content.
    std::string payload(8u << 20, '\0');
    for (size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    NetProbeMessage big = probe(2, payload);
    centre.send(602, &big, false, false);
    std::this_thread::sleep_for(300ms);
    // 300 ms later, the server still holds only the first frame.
    EXPECT_EQ(server.frames().size(), 1u) << "the slow reader has not taken the big frame yet";
    server.resumeReading();
    fakenet::ReceivedFrame arrived;
    ASSERT_TRUE(server.waitForFrame(602, testsupport::kWaitLimit, &arrived));
    NetProbeMessage parsed;
    ASSERT_TRUE(parsed.ParseFromString(arrived.body));
    EXPECT_EQ(parsed.value(), 2);
    // Compared inside EXPECT_TRUE, so a failure does not print two 8 MiB strings.
    EXPECT_TRUE(parsed.payload() == payload);

    // Earlier chunks still dispatch after the peer is gone, and writing meanwhile is harmless.
    auto previous = std::signal(SIGPIPE, SIG_DFL);
    for (int i = 0; i < 3; ++i) {
        // Three pushes that the client must still dispatch, although the server closes right
        // after.
        server.pushBody(10003, "p" + std::to_string(i));
    }
    ASSERT_TRUE(server.waitForFrame(602, testsupport::kWaitLimit));
    server.closeCurrent();
    // Waits until the server side is closed before making the late sends.
    ASSERT_TRUE(waitUntil([&] { return !server.connectionOpen(); }, testsupport::kWaitLimit));
    auto closedAt = std::chrono::steady_clock::now();
    // Two 100000-byte sends to the closed peer. They must neither raise SIGPIPE nor keep LOST from
    // being reported.
    NetProbeMessage late = probe(3, std::string(100000, 'l'));
    centre.send(604, &late, false, false);
    centre.send(606, &late, false, false);
    ASSERT_TRUE(waitUntil(
        [&] {
            auto s = statusLog.statuses();
            return !s.empty() && s.back() == NETWORK_STATUS_LOST;
        },
        testsupport::kWaitLimit));
    // LOST must be reported within 1.1 s of the close.
    EXPECT_LT(std::chrono::steady_clock::now() - closedAt, 1100ms);
    // statusLog has seen LOST; the centre's own status must agree once the client is pumped.
    ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_LOST; }));
    std::signal(SIGPIPE, previous);
    // All three pushes were dispatched in order, the last being "p2".
    ASSERT_EQ(pushes.received.size(), 3u);
    EXPECT_EQ(pushes.received[2].second, "p2");
}

// Requests of the shop, friends, lucky wheel and chat go out byte for byte; the scripted
// replies and the chat push are read back by their receivers through parseBody.
TEST_F(NetE2E, ShopFriendsChatWheelExchange)
{
    // Three shop items with differing values: item 2 has another item type, and only item 0 has a
    // discount.
    OPShopInfoRet shop;
    for (int i = 0; i < 3; ++i) {
        ShopItemInfo* item = shop.add_shopitems();
        item->set_id(std::to_string(100 + i));
        item->set_itemid(1501 + i);
        item->set_itemtype(i == 2 ? 40000 : 30000);
        item->set_itemcount(1 + i);
        item->set_buytype(1 + i % 2);
        item->set_buyprice(20 * (i + 1));
        item->set_buydiscont(i == 0 ? 8 : 0);
    }
    shop.set_refreshgolen(50);
    shop.set_silver(10000);
    shop.set_silverbuygolden(20);
    shop.set_canbuynums(3);
    shop.set_luckvalue(42);
    ShopLotteryInfo* lottery = shop.mutable_shoplotteryinfo();
    lottery->set_lotterysilver(1);
    lottery->set_lotterygold(2);
    lottery->set_lotterygoldten(3);
    lottery->set_lotterycoupon(4);
    lottery->set_freedate(0);
    ShopCouponInfo* coupon = shop.mutable_shopcouponinfo();
    coupon->set_coupongold(100);
    coupon->set_lotterycoupon(1);
    coupon->set_couponfreedate(5000);
    coupon->set_couponcount(0);

    OPRelationGetInfoRet friends;
    // 3000000000 does not fit in 32 bits, so it checks 64-bit player ids end to end.
    const int64_t playerIds[] = {7, int64_t{3000000000}, 12};
    for (int64_t id : playerIds) {
        RelationInfo* row = friends.add_relationinfo();
        row->set_playerid(id);
        row->set_name("好友" + std::to_string(id));
        row->set_level(20);
        row->set_job(1);
        row->set_fightvalue(900);
        row->set_sign("");
        // Only player 7 has a leavetime of 0.
        row->set_leavetime(id == 7 ? 0 : 3600);
        row->set_race(2);
        row->set_sex(1);
    }

    OPTurnTableLotteryRet spin;
    TurnTableRankInfo* top = spin.add_turntablerankinfo();
    top->set_rank(1);
    top->set_name("abc");
    top->set_score(900);
    spin.set_myrank(5);
    spin.add_turntablebaseid(7);
    spin.set_nextfreelotterytime(600);
    spin.set_activityovertime(86400);
    spin.set_score(130);

    OPPushChatMsg line;
    line.set_type(0);
    line.set_playerid(int64_t{3000000000});
    line.set_name("路人");
    line.set_level(30);
    line.set_chatmsg("hello");
    line.set_viplevel(2);

    // Each request id gets one scripted reply, sent under its reply id.
    server.reply(70001, 70002, shop);
    server.reply(190001, 190002, friends);
    server.reply(210003, 210004, spin);
    // The push goes out before the empty reply to the chat request.
    server.reply(140001, 140004, line);
    // The chat request's own reply has an empty body.
    server.replyBody(140001, 140002, std::string());
    connectAndWait();
    centre.loginSuccess();

    std::vector<int> order;
    OPShopInfoRet shopRead;
    OPRelationGetInfoRet friendsRead;
    OPTurnTableLotteryRet spinRead;
    OPPushChatMsg lineRead;
    // Stays at -1 unless the push arrives, so a push that never came fails the check below.
    int chatLoadingAtPush = -1;
    size_t pendingAtPush = 0;
    RecordingDelegate receiver;
    // Records the dispatch order and parses each body into its typed message through parseBody.
    receiver.onData = [&](int id, const std::string& body) {
        order.push_back(id);
        switch (id) {
        case 70002:
            EXPECT_TRUE(parseBody(shopRead, body).ok());
            break;
        case 190002:
            EXPECT_TRUE(parseBody(friendsRead, body).ok());
            break;
        case 210004:
            EXPECT_TRUE(parseBody(spinRead, body).ok());
            break;
        case 140004:
            EXPECT_TRUE(parseBody(lineRead, body).ok());
            // A snapshot taken while the push is dispatched, before the chat reply arrives.
            chatLoadingAtPush = centre.getLoadingCount(140001);
            pendingAtPush = centre.getPendingCount();
            break;
        default:
            break;
        }
    };
    for (int id : {70002, 190002, 210004, 140002, 140004}) {
        centre.registerDataDelegate(id, &receiver);
    }

    OPShopInfo shopRequest;
    shopRequest.set_version(0);
    OPRelationGetInfo friendsRequest;
    friendsRequest.set_type(1);
    OPTurnTableLottery spinRequest;
    spinRequest.set_type(3);
    // The first two requests set both flags; the wheel request sets only the first, as the chat
    // request below does.
    centre.send(70001, &shopRequest, true, true);
    centre.send(190001, &friendsRequest, true, true);
    centre.send(210003, &spinRequest, true, false);
    // The three replies arrive before the chat request goes out, so order[3] and order[4] belong
    // to the chat.
    ASSERT_TRUE(pump([&] { return order.size() >= 3; }));

    OPSendChat chat;
    chat.set_chatmsg("hi");
    chat.set_chattype(0);
    centre.send(140001, &chat, true, false);
    ASSERT_TRUE(pump([&] { return order.size() >= 5; }));
    // Two more frames let any leftover frame arrive before the counts are checked.
    frames(2);

    const struct {
        int commandId;
        const char* bodyHex;
    } sent[] = {{70001, "0800"}, {190001, "0801"}, {210003, "0803"}, {140001, "0a0268691000"}};
    auto arrived = server.frames();
    // Four frames, one per request.
    ASSERT_EQ(arrived.size(), 4u);
    for (size_t i = 0; i < arrived.size(); ++i) {
        SCOPED_TRACE(sent[i].commandId);
        EXPECT_EQ(arrived[i].commandId, sent[i].commandId);
        EXPECT_EQ(arrived[i].body, fromHex(sent[i].bodyHex));
    }

    ASSERT_EQ(shopRead.shopitems_size(), 3);
    EXPECT_EQ(shopRead.shopitems(2).id(), "102");
    EXPECT_EQ(shopRead.luckvalue(), 42);
    // 5000 / 1000 is 5 in integer division.
    EXPECT_EQ(shopRead.shopcouponinfo().couponfreedate() / 1000, 5) << "free draw in whole seconds";

    ASSERT_EQ(friendsRead.relationinfo_size(), 3);
    // The 64-bit id, and the name built from it, survive the round trip.
    EXPECT_EQ(friendsRead.relationinfo(1).playerid(), int64_t{3000000000});
    EXPECT_EQ(friendsRead.relationinfo(1).name(), "好友3000000000");

    EXPECT_EQ(spinRead.myrank(), 5);
    ASSERT_EQ(spinRead.turntablebaseid_size(), 1);
    EXPECT_EQ(spinRead.turntablebaseid(0), 7);
    EXPECT_EQ(spinRead.nextfreelotterytime(), 600);
    EXPECT_EQ(spinRead.activityovertime(), 86400);
    EXPECT_EQ(spinRead.score(), 130);
    ASSERT_EQ(spinRead.turntablerankinfo_size(), 1);
    EXPECT_EQ(spinRead.turntablerankinfo(0).name(), "abc");

    // The push reached its receiver while the chat request still waited; the reply cleared it.
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[3], 140004);
    EXPECT_EQ(order[4], 140002);
    // At the push, the chat request still counted one loading entry.
    EXPECT_EQ(chatLoadingAtPush, 1);
    EXPECT_EQ(pendingAtPush, 1u); // the chat request, the others being answered
    EXPECT_EQ(lineRead.playerid(), int64_t{3000000000});
    EXPECT_EQ(lineRead.chatmsg(), "hello");
    EXPECT_EQ(lineRead.viplevel(), 2);
    // The empty 140002 reply cleared the chat request's loading and pending entries.
    EXPECT_EQ(centre.getLoadingCount(140001), 0);
    EXPECT_EQ(centre.getPendingCount(), 0u);
    EXPECT_EQ(centre.getLoadingEntries(), 0u);
}
