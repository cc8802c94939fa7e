// Parse and serialise costs of the protocol messages. Budgets: a 10004 push of five battle
// records (plus three copies of each, as the stores keep them) within 3 ms; a 500-piece
// equipment list within 5 ms; a city's ten battle records plus the result list's copy within
// 4 ms; a 100-member guild list with its member order within 0.3 ms; parseBody on the 64 KiB
// push at most 1.1 times ParseFromString; a 70002 shop reply of 30 goods and a 190002 friend
// list of 100 entries within 0.2 ms each.
#include "Activity.pb.h"
#include "Alliance.pb.h"
#include "BenchBattle.h"
#include "Battle.pb.h"
#include "Chat.pb.h"
#include "CityWar.pb.h"
#include "Equip.pb.h"
#include "RelationShip.pb.h"
#include "Shop.pb.h"
#include "pb/ParseBody.h"
#include "pb/ProtocolSchemas.h"
#include "pb/rules/ProtoRules.h"

#include <benchmark/benchmark.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Five records from makeBattle(0) to makeBattle(4), serialised as one push body.
std::string battlePushBody()
{
    OPBattleInfoSync push;
    for (int i = 0; i < 5; i++)
        *push.add_battleinfo() = makeBattle(i);
    return push.SerializeAsString();
}

// 500 pieces, each with four gem slots (the fourth slot's gem id is -1) and eight attribute lines.
// The piece ids start at 2^33, so they need more than 32 bits on the wire.
std::string equipmentListBody()
{
    OPEquipInfoRet reply;
    OPEquipInfoSync* list = reply.mutable_opequipinfosync();
    list->set_version(1);
    for (int i = 0; i < 500; i++) {
        EquipInfo* piece = list->add_equipinfos();
        piece->set_equipid((int64_t{1} << 33) + i);
        piece->set_baseid(10000 + i % 300);
        piece->set_strength(i % 18);
        piece->set_starlevel(i % 5);
        piece->set_starexp(i * 3);
        // The 114 goes on every fourth piece (i % 4 == 0); the other pieces get 0.
        piece->set_godlyattrid(i % 4 ? 0 : 114);
        for (int s = 0; s < 4; s++) {
            GemInfo* gem = piece->add_geminfos();
            gem->set_pos(s + 1);
            gem->set_gemitemid(s == 3 ? -1 : 500001 + s);
        }
        for (int a = 0; a < 8; a++) {
            EquipAttr* line = piece->add_attrinfos();
            line->set_attrgrade(a < 2 ? 1 : 2);
            line->mutable_attrdata()->set_attrid(101 + a);
            line->mutable_attrdata()->set_attrvalue(100 * a + i);
        }
        piece->set_status(i % 3);
        piece->set_score(1000 + i);
        piece->set_petid(i % 3 == 2 ? 5 : 0);
    }
    return reply.SerializeAsString();
}

// Parses the five-record push, then copies each record three times, giving 15 BattleInfo copies
// per iteration.
void BM_ParseBattlePushWithCopies(benchmark::State& state)
{
    const std::string body = battlePushBody();
    for (auto _ : state) {
        OPBattleInfoSync push;
        push.ParseFromString(body);
        // The battle store, the replay controller and the replay popup each keep a copy.
        std::vector<BattleInfo> copies;
        // Reserved up front so vector growth is not part of what is timed, only the parse and the
        // record copies.
        copies.reserve(static_cast<size_t>(push.battleinfo_size()) * 3);
        for (const BattleInfo& record : push.battleinfo())
            for (int c = 0; c < 3; c++)
                copies.push_back(record);
        benchmark::DoNotOptimize(copies.data());
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseBattlePushWithCopies)->Unit(benchmark::kMillisecond);

void BM_ParseEquipmentList(benchmark::State& state)
{
    const std::string body = equipmentListBody();
    for (auto _ : state) {
        OPEquipInfoRet reply;
        benchmark::DoNotOptimize(reply.ParseFromString(body));
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseEquipmentList)->Unit(benchmark::kMillisecond);

// The small requests of the golden vectors fixture, built from their text form.
std::vector<std::unique_ptr<google::protobuf::Message>> fixtureRequests()
{
    protocolSchemaFiles();
    std::vector<std::unique_ptr<google::protobuf::Message>> out;
    // Reads the fixture line by line. Blank lines and lines starting with '#' are skipped; the
    // first tab-separated cell is a message type name and the second is its text form.
    std::ifstream in(std::string(PROTOCOL_FIXTURE_DIR) + "/golden_vectors.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream cells(line);
        std::string type, text;
        std::getline(cells, type, '\t');
        std::getline(cells, text, '\t');
        const google::protobuf::Descriptor* d =
            google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(type);
        // Type names missing from the generated pool are skipped silently, as is text that fails
        // to parse. So the requests counter can be lower than the fixture's line count.
        if (!d)
            continue;
        std::unique_ptr<google::protobuf::Message> m(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
        google::protobuf::TextFormat::Parser parser;
        // Partial messages are accepted, so requests without their required fields still load.
        // They are serialised below with SerializePartialToString, which does not check required
        // fields either.
        parser.AllowPartialMessage(true);
        if (parser.ParseFromString(text, m.get()))
            out.push_back(std::move(m));
    }
    return out;
}

void BM_SerialiseSmallRequests(benchmark::State& state)
{
    const auto requests = fixtureRequests();
    // Reused for every request: each serialise call replaces its contents, so no allocation is
    // needed once it is big enough.
    std::string out;
    for (auto _ : state) {
        for (const auto& request : requests) {
            request->SerializePartialToString(&out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["requests"] = static_cast<double>(requests.size());
}
BENCHMARK(BM_SerialiseSmallRequests);

// A 64 KiB body behind a 12-byte header, serialised into one buffer and parsed back.
void BM_FrameAndParse64KiB(benchmark::State& state)
{
    OPBattleInfoSync push;
    // Adds records one at a time until the serialised size reaches at least 64 KiB. Each new
    // record is built from the current count, so the records differ.
    while (push.ByteSizeLong() < 64 * 1024)
        *push.add_battleinfo() = makeBattle(push.battleinfo_size());
    for (auto _ : state) {
        // Twelve zero bytes sit ahead of the body. AppendPartialToString writes after them, and
        // the parse starts at offset 12, so the body is copied into one buffer behind its header
        // as on the wire.
        std::string frame(12, '\0');
        push.AppendPartialToString(&frame);
        OPBattleInfoSync parsed;
        benchmark::DoNotOptimize(parsed.ParseFromArray(frame.data() + 12, static_cast<int>(frame.size() - 12)));
    }
    state.counters["body_bytes"] = static_cast<double>(push.ByteSizeLong());
}
BENCHMARK(BM_FrameAndParse64KiB);

// Both 64 KiB parse benchmarks take their body from here, so parseBody and ParseFromString are
// compared on identical bytes.
std::string pushBody64KiB()
{
    OPBattleInfoSync push;
    while (push.ByteSizeLong() < 64 * 1024)
        *push.add_battleinfo() = makeBattle(push.battleinfo_size());
    return push.SerializeAsString();
}

void BM_ParseFromString64KiB(benchmark::State& state)
{
    const std::string body = pushBody64KiB();
    for (auto _ : state) {
        OPBattleInfoSync parsed;
        benchmark::DoNotOptimize(parsed.ParseFromString(body));
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseFromString64KiB);

void BM_ParseBody64KiB(benchmark::State& state)
{
    const std::string body = pushBody64KiB();
    for (auto _ : state) {
        OPBattleInfoSync parsed;
        // Only ok() is kept, so the full parseBody path runs, but its result goes no further.
        benchmark::DoNotOptimize(parseBody(parsed, body).ok());
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseBody64KiB);

// Ten records, each a makeBattle record with battle type 5, and the left side named the winner.
// The timed part is the parse plus one whole copy of the reply.
void BM_ParseCityWarViewWithCopy(benchmark::State& state)
{
    OPCityWarViewRet view;
    view.set_leftname("青龙会");
    view.set_rightname("白虎堂");
    view.set_winername("青龙会");
    for (int i = 0; i < 10; i++) {
        BattleRecordInfo* record = view.add_battlerecordinfo();
        *record->mutable_battleinfo() = makeBattle(i);
        record->mutable_battleinfo()->set_battletype(5);
        record->set_leftname("左" + std::to_string(i));
        record->set_rightname("右" + std::to_string(i));
        record->set_winername(record->leftname());
    }
    const std::string body = view.SerializeAsString();
    for (auto _ : state) {
        OPCityWarViewRet reply;
        parseBody(reply, body);
        // The battle-result list keeps its own copy of the reply.
        OPCityWarViewRet kept(reply);
        benchmark::DoNotOptimize(kept.battlerecordinfo_size());
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseCityWarViewWithCopy)->Unit(benchmark::kMillisecond);

// 100 members: the first has role 2, the next three role 1 and the rest 0. Leave time is 0 on
// every third member, so the ordering sees ties in that field.
void BM_ParseGuildMembersAndOrder(benchmark::State& state)
{
    AllianceExamineMemberRet list;
    for (int i = 0; i < 100; i++) {
        MemberInfo* member = list.add_memberinfos();
        member->set_level(20 + i % 40);
        member->set_name("会员" + std::to_string(i));
        member->set_fight(10000 + i * 37);
        member->set_contribute(i * 11);
        member->set_role(i == 0 ? 2 : (i < 4 ? 1 : 0));
        member->set_memberid((int64_t{1} << 33) + i);
        member->set_race(1 + i % 3);
        member->set_sex(1 + i % 2);
        member->set_viplevel(i % 8);
        member->set_leavetime(i % 3 ? (i * 7919) % 200000 : 0);
    }
    const std::string body = list.SerializeAsString();
    for (auto _ : state) {
        AllianceExamineMemberRet reply;
        parseBody(reply, body);
        // The repeated field is copied into a vector first, because sortMemberList works on a
        // std::vector of members.
        std::vector<MemberInfo> members(reply.memberinfos().begin(), reply.memberinfos().end());
        sortMemberList(members);
        benchmark::DoNotOptimize(members.data());
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseGuildMembersAndOrder)->Unit(benchmark::kMicrosecond);

void BM_ParseShopInfo30Goods(benchmark::State& state)
{
    OPShopInfoRet shop;
    for (int i = 0; i < 30; i++) {
        ShopItemInfo* item = shop.add_shopitems();
        item->set_id(std::to_string(1000 + i));
        item->set_itemid(1501 + i);
        item->set_itemtype(i % 3 ? 30000 : 40000);
        item->set_itemcount(1 + i % 5);
        item->set_buytype(1 + i % 2);
        item->set_buyprice(20 + i * 7);
        item->set_buydiscont(i % 4 ? 0 : 8);
        item->set_level(i % 3 ? 0 : 10 + i);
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
    const std::string body = shop.SerializeAsString();
    for (auto _ : state) {
        OPShopInfoRet reply;
        parseBody(reply, body);
        // The item shop tab copies the goods list whole.
        std::vector<ShopItemInfo> goods(reply.shopitems().begin(), reply.shopitems().end());
        benchmark::DoNotOptimize(goods.data());
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseShopInfo30Goods)->Unit(benchmark::kMicrosecond);

void BM_ParseFriendList100(benchmark::State& state)
{
    OPRelationGetInfoRet list;
    for (int i = 0; i < 100; i++) {
        RelationInfo* row = list.add_relationinfo();
        row->set_playerid((int64_t{1} << 33) + i);
        row->set_name("好友" + std::to_string(i));
        row->set_level(20 + i % 40);
        row->set_job(1 + i % 6);
        row->set_fightvalue(10000 + i * 37);
        row->set_sign(i % 2 ? "" : "今天也要加油");
        row->set_leavetime(i % 3 ? (i * 7919) % 200000 : 0);
        row->set_race(1 + i % 3);
        row->set_sex(1 + i % 2);
        // The second job is set only on every fifth row (i % 5 == 0), so 20 of the 100 rows carry
        // the field and the rest omit it.
        if (i % 5 == 0)
            row->set_secjob(7);
    }
    const std::string body = list.SerializeAsString();
    for (auto _ : state) {
        OPRelationGetInfoRet reply;
        parseBody(reply, body);
        benchmark::DoNotOptimize(reply.relationinfo_size());
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseFriendList100)->Unit(benchmark::kMicrosecond);

// The requests of the shop, chat, activity, festival, friends and lucky-wheel pages, as sent.
void BM_SerialiseFriendsShopActivityRequests(benchmark::State& state)
{
    std::vector<std::unique_ptr<google::protobuf::Message>> requests;
    // Each request is allocated with new and handed straight to a unique_ptr, so the vector owns
    // all 13 requests and frees them on return.
    auto add = [&requests](google::protobuf::Message* message) { requests.emplace_back(message); };
    auto* shopInfo = new OPShopInfo;
    shopInfo->set_version(0);
    add(shopInfo);
    auto* buy = new OPShopBuyItem;
    buy->set_type(1);
    buy->set_id("1017");
    add(buy);
    auto* golden = new OPShopBuyGolden;
    golden->set_type(1);
    add(golden);
    auto* refresh = new OPShopRefreshItem;
    refresh->set_version(1);
    add(refresh);
    auto* draw = new OPShopLottery;
    draw->set_type(3);
    add(draw);
    auto* chat = new OPSendChat;
    chat->set_chatmsg("大家好，今天一起打Boss吗？");
    chat->set_chattype(4);
    chat->set_targetplayerid(int64_t{3000000000});
    add(chat);
    auto* activity = new OPActivityGetInfo;
    activity->set_type(1);
    add(activity);
    auto* claim = new OPActivityRewards;
    claim->set_activityid(101);
    add(claim);
    auto* sign = new OPSevenSignRewards;
    sign->set_signdate(3);
    add(sign);
    auto* festival = new OPFestivalRewards;
    festival->set_rewardid(101);
    add(festival);
    auto* confirm = new OPRelationAddConfirm;
    confirm->set_playerid(int64_t{3000000000});
    confirm->set_type(1);
    confirm->set_action(1);
    add(confirm);
    auto* friendsInfo = new OPRelationGetInfo;
    friendsInfo->set_type(1);
    add(friendsInfo);
    auto* spin = new OPTurnTableLottery;
    spin->set_type(3);
    add(spin);
    std::string out;
    for (auto _ : state) {
        for (const auto& request : requests) {
            // Full serialisation, not partial, since these requests are built by hand with their
            // fields set.
            request->SerializeToString(&out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["requests"] = static_cast<double>(requests.size());
    // kIsRate divides the count by elapsed time and kInvert flips the result. For example, 1000
    // iterations × 13 requests in 0.013 s reports 1 µs per request.
    state.counters["per_request"] = benchmark::Counter(static_cast<double>(state.iterations() * requests.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SerialiseFriendsShopActivityRequests);

} // namespace

BENCHMARK_MAIN();
