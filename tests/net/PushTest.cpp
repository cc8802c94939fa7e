/*
 * End-to-end tests of the push handler. Each test builds a protobuf message, serializes it and
 * sends it through the fixture's push or pushBody, so it reaches the handler by way of the fake
 * server and the network centre. The test then checks three things: the shared stores in
 * CDataCenter, the bus log (read back as a comma-joined list of event type numbers), and the
 * records kept by the recording host. Table-driven tests call resetModel before each case, because
 * the stores, the badge centre and the runtime info are process-wide singletons that keep state
 * between cases. One test cuts every body at every byte. It checks that a cut body acts like the
 * message made only of the records that end before the cut.
 */
#include "PushFixture.h"

#include "Attribute.pb.h"
#include "CommonProto.pb.h"
#include "Consume.pb.h"
#include "Pay.pb.h"
#include "Pet.pb.h"
#include "Player.pb.h"
#include "Reward.pb.h"

#include "BubbleCenter.h"
#include "Common/GameRuntimeInfor.h"

#include <google/protobuf/reflection.h>
#include <google/protobuf/stubs/logging.h>

#include <functional>

using namespace pushtest;
using namespace storefixtures;

namespace {

// Item kinds as written to RewardItem.itemtype and ConsumeItem.type. The tests below show that
// kind 3 lands in the props store, kind 4 in the equipment store, and kind 5 in neither.
constexpr int kTool = 3;
constexpr int kEquip = 4;
constexpr int kSkill = 5;

// Returns the new line so a caller can still override its kind or gem status, as the award and
// tool-reward tests do.
RewardItem* addTool(google::protobuf::RepeatedPtrField<RewardItem>* items, int64_t id, int baseId, int count)
{
    RewardItem* item = items->Add();
    item->set_id(id);
    item->set_baseid(baseId);
    item->set_itemtype(kTool);
    item->set_itemcount(count);
    return item;
}

// Count is always 1 and the full equipment record is attached. Tests clear that record, or its id,
// afterwards to check how the handler skips such lines.
RewardItem* addEquip(google::protobuf::RepeatedPtrField<RewardItem>* items, int64_t id, int baseId, int score)
{
    RewardItem* item = items->Add();
    item->set_id(id);
    item->set_baseid(baseId);
    item->set_itemtype(kEquip);
    item->set_itemcount(1);
    *item->mutable_equipinfo() = piece(id, baseId, score);
    return item;
}

// The itemid field is always 1. The count is set only when non-zero, so equipment and skill
// entries, which pass no count, leave the field absent rather than set to 0.
void addConsumed(OPConsumeInfo& info, int type, int64_t id, int count = 0)
{
    ConsumeItem* item = info.add_consumeitem();
    item->set_type(type);
    item->set_id(id);
    item->set_itemid(1);
    if (count != 0) {
        item->set_count(count);
    }
}

// Battles built here differ only in battletime, so the store's order and trimming can be read back
// as a list of times. mutable_battledata() marks the sub-message as present even though it stays
// empty.
BattleInfo battleAt(int time)
{
    BattleInfo battle;
    battle.set_battletype(1);
    battle.set_battleround(2);
    battle.set_battletime(time);
    battle.set_waittime(1);
    battle.mutable_battledata();
    battle.set_fightresult(1);
    return battle;
}

// Only the map id varies. Tests read mapid back to tell which report was stored or shown.
PushOfflineResult offline(int mapId)
{
    PushOfflineResult result;
    result.set_mapid(mapId);
    result.set_usetime(60);
    result.set_wintimes(3);
    result.set_losetimes(1);
    return result;
}

// Count and priority are fixed, so only the id and the content tell two marquee messages apart.
SyncMarqueeMsg marquee(int64_t id, const std::string& content)
{
    SyncMarqueeMsg message;
    message.set_id(id);
    message.set_count(2);
    message.set_content(content);
    message.set_priority(1);
    return message;
}

// Uses the partial serializer, so a message with unset fields still gives bytes. Tests compare
// payloads byte for byte against these bodies.
std::string bytesOf(const google::protobuf::MessageLite& message)
{
    std::string body;
    message.SerializePartialToString(&body);
    return body;
}

} // namespace

// Fixture alias, so that every end-to-end test shares one SetUp with a live centre, handler and
// observers.
class PushE2E : public PushTest {};

// ---------------------------------------------------------------------------------------------
// Registration

TEST(PushHandler, ListensToTheMarqueeEventForItsWholeLife)
{
    // Counts the bus registrations for the marquee event before, during and after one handler's
    // lifetime. This shows the constructor adds exactly one registration and the destructor
    // removes it again.
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    const size_t before = bus->recordCount(NOTIFY_FULL_SERVICE_ANNOUCEMENT);
    {
        CCommonNetworkCenter handler;
        EXPECT_EQ(bus->recordCount(NOTIFY_FULL_SERVICE_ANNOUCEMENT), before + 1);
        std::string body = "x";
        bus->notify(NOTIFY_FULL_SERVICE_ANNOUCEMENT, &body);
    }
    EXPECT_EQ(bus->recordCount(NOTIFY_FULL_SERVICE_ANNOUCEMENT), before);
    EXPECT_EQ(CCommonNetworkCenter::getInstance(), CCommonNetworkCenter::getInstance());
}

TEST(PushHandler, TheThirteenPushIdsInRegistrationOrder)
{
    // The order matters as well as the set: the array is compared element by element against
    // commandIds().
    const std::array<int, 13> expected = {10001, 10002, 10005, 10007, 10006, 10004, 10009,
                                          30010, 10010, 10011, 10008, 10012, 10013};
    EXPECT_EQ(CCommonNetworkCenter::commandIds(), expected);
}

TEST_F(PushE2E, NothingIsAppliedBeforeAttachingOrAfterDetaching)
{
    RewardInfo reward;
    reward.set_golden(50);
    // While detached, the award does not reach the handler, so golden stays 0. After attaching,
    // the same body adds 50. After detaching again, neither the award nor the error answer changes
    // anything. The single "5" event comes from the one award that was applied.
    handler.detachCommonCommands();
    push(10006, reward);
    EXPECT_EQ(data->getPlayerDataCenter()->getGolden(), 0);

    handler.attachCommonCommands();
    push(10006, reward);
    EXPECT_EQ(data->getPlayerDataCenter()->getGolden(), 50);

    handler.detachCommonCommands();
    push(10006, reward);
    OPErrorCodeInfo error;
    error.set_opcode(20009);
    error.set_errcode(7);
    push(10001, error);
    EXPECT_EQ(data->getPlayerDataCenter()->getGolden(), 50);
    EXPECT_TRUE(pushHost.calls.empty());
    EXPECT_EQ(events(), "5");
}

TEST_F(PushE2E, AttachingReplacesEarlierReceiversOfItsIdsOnly)
{
    // An earlier receiver takes 10006, which is one of the handler's ids, and also 10003 and
    // 140004, which are not. Attaching takes over only 10006, so the earlier receiver still gets
    // the other two, in the order they were sent.
    handler.detachCommonCommands();
    nettest::RecordingDelegate earlier;
    centre.registerDataDelegate(10006, &earlier);
    centre.registerDataDelegate(10003, &earlier);
    centre.registerDataDelegate(140004, &earlier);
    handler.attachCommonCommands();

    RewardInfo reward;
    reward.set_golden(5);
    push(10006, reward);
    pushBody(10003, bytesOf(reward));
    pushBody(140004, "chat");
    EXPECT_EQ(data->getPlayerDataCenter()->getGolden(), 5);
    ASSERT_EQ(earlier.received.size(), 2u);
    EXPECT_EQ(earlier.received[0].first, 10003);
    EXPECT_EQ(earlier.received[1].first, 140004);
    // The receiver is a local, so its two remaining registrations are removed before it goes out
    // of scope.
    centre.unregisterDataDelegate(10003);
    centre.unregisterDataDelegate(140004);
}

TEST_F(PushE2E, OtherIdsHandedToTheHandlerAreIgnored)
{
    RewardInfo reward;
    reward.set_golden(5);
    // Calls the handler directly, bypassing the centre. The list includes neighbours of real ids,
    // another module's id, 0 and -1; none of them may touch a store, the bus or the host.
    for (int id : {10003, 10000, 10014, 140004, 30009, 0, -1}) {
        handler.doWithNetworkData(id, bytesOf(reward));
    }
    EXPECT_EQ(data->getPlayerDataCenter()->getGolden(), 0);
    EXPECT_TRUE(log->events().empty());
    EXPECT_TRUE(pushHost.calls.empty());
}

// ---------------------------------------------------------------------------------------------
// 10001 error answer

TEST_F(PushE2E, ErrorAnswer)
{
    // Logs in and sends a request with its loading flag set, so the centre holds one pending
    // command and shows the overlay until an answer or error for 20009 arrives.
    centre.loginSuccess();
    OPHeart heart;
    heart.set_version(0);
    centre.send(20009, &heart, true, false);
    ASSERT_EQ(centre.getPendingCount(), 1u);
    ASSERT_EQ(centre.getLoadingCount(20009), 1);
    ASSERT_TRUE(host.overlayVisible);

    // An unknown negative code both ends the pending 20009 request and toasts a fallback text with
    // the code appended. The toast lasts 2 seconds and is white (255,255,255).
    OPErrorCodeInfo error;
    error.set_opcode(20009);
    error.set_errcode(-999);
    push(10001, error);
    EXPECT_EQ(centre.getPendingCount(), 0u);
    EXPECT_EQ(centre.getLoadingCount(20009), 0);
    EXPECT_EQ(centre.getLoadingEntries(), 0u);
    EXPECT_FALSE(host.overlayVisible);
    ASSERT_EQ(pushHost.toasts.size(), 1u);
    EXPECT_EQ(pushHost.toasts[0].text, "未知错误码。Code = -999");
    EXPECT_FLOAT_EQ(pushHost.toasts[0].seconds, 2.0f);
    EXPECT_EQ(pushHost.toasts[0].color.r, 255);
    EXPECT_EQ(pushHost.toasts[0].color.g, 255);
    EXPECT_EQ(pushHost.toasts[0].color.b, 255);

    // Code 0 still ends the request, silently.
    centre.send(20009, &heart, true, false);
    ASSERT_TRUE(host.overlayVisible);
    // With code 0 the request is cleared and the overlay hidden, but the toast count stays at 1
    // from the earlier push.
    error.set_errcode(0);
    push(10001, error);
    EXPECT_EQ(centre.getPendingCount(), 0u);
    EXPECT_FALSE(host.overlayVisible);
    EXPECT_EQ(pushHost.toasts.size(), 1u);
    EXPECT_TRUE(log->events().empty());
}

TEST_F(PushE2E, ErrorAnswerCases)
{
    centre.loginSuccess();
    OPHeart heart;
    heart.set_version(0);
    // One row per error shape. pendingAfter says whether the 20009 request survives, and toast is
    // the expected text, or null when none is expected.
    const struct {
        const char* name;
        bool hasCode;
        int opCode;
        int errCode;
        size_t pendingAfter;
        const char* toast; // null: none
    } cases[] = {
        {"code with a text", true, 20009, 7, 0, "金币不足"},
        {"code 1 with a text", true, 20009, 1, 0, "参数错误"},
        {"unknown positive code", true, 20009, 12345, 0, "未知错误码。Code = 12345"},
        {"errCode absent reads 0", false, 20009, 0, 0, nullptr},
        {"opCode with nothing pending", true, 20011, 7, 1, "金币不足"},
    };
    // In the last row, opcode 20011 matches nothing pending, so the 20009 request and its overlay
    // stay, yet the code's toast is still shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pushHost.clear();
        centre.send(20009, &heart, true, false);
        ASSERT_EQ(centre.getPendingCount(), 1u);
        OPErrorCodeInfo error;
        error.set_opcode(c.opCode);
        if (c.hasCode) {
            error.set_errcode(c.errCode);
        }
        push(10001, error);
        EXPECT_EQ(centre.getPendingCount(), c.pendingAfter);
        EXPECT_EQ(centre.getLoadingCount(20009), static_cast<int>(c.pendingAfter));
        EXPECT_EQ(host.overlayVisible, c.pendingAfter == 1);
        if (c.toast == nullptr) {
            EXPECT_TRUE(pushHost.toasts.empty());
        } else {
            ASSERT_EQ(pushHost.toasts.size(), 1u);
            EXPECT_EQ(pushHost.toasts[0].text, c.toast);
        }
        // Drops any request left over, so every row starts with exactly one pending command after
        // its own send.
        centre.removeCommand(20009);
    }
}

// ---------------------------------------------------------------------------------------------
// 10006 award

TEST_F(PushE2E, AwardEventOrder)
{
    // Seeds a known player before the award: golden 10, silver 100, level 10, honor 2, jobs {1:9,
    // 3:9}, role level 10, and guild contribution 40.
    CPlayerData* player = data->getPlayerDataCenter();
    player->setGolden(10);
    player->increaseSilver(100);
    player->setLevel(10);
    player->setVipLevel(1);
    player->setExperience(5);
    player->setUpExperience(50);
    player->setBossCountForFight(1);
    player->setHonorValue(2, true);
    player->changeJob({{1, 9}, {3, 9}});
    data->getJobPointData()->setRoleLv(10, true);
    joinGuild(40);
    // Clears the events produced by seeding, so only the award's events are compared.
    log->clear();

    RewardInfo reward;
    reward.set_golden(20);
    reward.set_silver(300);
    reward.set_level(13);
    reward.set_exp(7);
    reward.set_viplevel(2);
    reward.set_smeltvalue(4);
    reward.set_contribution(6);
    reward.set_bossfighttimes(3);
    addEquip(reward.mutable_showitems(), 11, kPurple1, 50);
    addTool(reward.mutable_showitems(), 12, kRed2, 2);
    reward.set_upexp(90);
    reward.set_jobpoint(5);
    reward.set_elite(6);
    JobType* job = reward.add_jobtype();
    job->set_type(1);
    job->set_job(100);
    job = reward.add_jobtype();
    job->set_type(2);
    job->set_job(200);
    reward.set_honor(8);
    push(10006, reward);

    // Fixes the order of the events one award produces. The spare job points are 3, the same as
    // the rise from level 10 to 13. The jobpoint field of 5 is not applied (see AwardCases).
    EXPECT_EQ(events(), "5,4,6,24,7,8,8,15,19,17,36,13,10,16");
    EXPECT_EQ(data->getJobPointData()->getSurPoint(), 3);
    // Some fields add and some replace. Golden 10+20=30, silver 100+300=400, honor 2+8=10,
    // contribution 40+6=46. Level, vip level, exp, upexp and boss count take the pushed values,
    // and the job map is replaced whole, so type 3 is gone.
    EXPECT_EQ(player->getGolden(), 30);
    EXPECT_EQ(player->getSilver(), 400);
    EXPECT_EQ(player->getLevel(), 13);
    EXPECT_EQ(player->getVipLevel(), 2);
    EXPECT_EQ(player->getExperience(), 7);
    EXPECT_EQ(player->getUpExperience(), 90);
    EXPECT_EQ(player->getBossCountForFight(), 3);
    EXPECT_EQ(player->getHonorValue(), 10);
    EXPECT_EQ(data->getGuildData()->getOwnAllianceInfor()->contribute(), 46);
    EXPECT_EQ(*player->getJob(), (std::map<int, int>{{1, 100}, {2, 200}}));
    ASSERT_NE(data->getEquipDataCenter()->getByID(11), nullptr);
    const PropsInfo* gem = data->getPropsDataCenter()->getByID(12);
    ASSERT_NE(gem, nullptr);
    // The gem keeps the pushed base id and count. Its level of 2 comes from the rule tables, since
    // the reward line carries no level.
    EXPECT_EQ(gem->propsid(), kRed2);
    EXPECT_EQ(gem->count(), 2);
    EXPECT_EQ(gem->level(), 2);
    // The award shows nothing by itself.
    EXPECT_TRUE(pushHost.calls.empty());
}

// Each row starts from an empty model. The rows pin which award fields raise no event: zero or
// negative amounts, jobpoint, elite, contribution without a guild, and unknown kinds. They also
// pin how lines without a table row or record are treated.
TEST_F(PushE2E, AwardCases)
{
    const struct {
        const char* name;
        std::function<void(RewardInfo&)> build;
        const char* events;
        std::function<void(CDataCenter*)> check;
    } cases[] = {
        {"no field set", [](RewardInfo&) {}, "", [](CDataCenter*) {}},
        {"zero and negative amounts",
         [](RewardInfo& r) {
             r.set_golden(0);
             r.set_silver(-5);
             r.set_smeltvalue(0);
             r.set_contribution(-1);
         },
         "", [](CDataCenter* d) { EXPECT_EQ(d->getPlayerDataCenter()->getSilver(), 0); }},
        {"honor is added whatever its sign", [](RewardInfo& r) { r.set_honor(-4); }, "36",
         [](CDataCenter* d) { EXPECT_EQ(d->getPlayerDataCenter()->getHonorValue(), -4); }},
        {"level equal to the stored one", [](RewardInfo& r) { r.set_level(0); }, "24", [](CDataCenter*) {}},
        {"level rise from an unknown role level grants nothing", [](RewardInfo& r) { r.set_level(13); }, "6,24",
         [](CDataCenter* d) { EXPECT_EQ(d->getJobPointData()->getSurPoint(), 0); }},
        {"job point and elite are not applied",
         [](RewardInfo& r) {
             r.set_jobpoint(9);
             r.set_elite(9);
         },
         "", [](CDataCenter* d) { EXPECT_EQ(d->getJobPointData()->getSurPoint(), 0); }},
        {"contribution without a guild", [](RewardInfo& r) { r.set_contribution(5); }, "", [](CDataCenter*) {}},
        {"later job entry of one type wins",
         [](RewardInfo& r) {
             // Two entries for type 1: the later one (11) wins, so the job map holds one value per
             // type.
             for (auto [type, job] : {std::pair{1, 10}, std::pair{1, 11}, std::pair{2, 20}}) {
                 JobType* entry = r.add_jobtype();
                 entry->set_type(type);
                 entry->set_job(job);
             }
         },
         "13",
         [](CDataCenter* d) {
             EXPECT_EQ(*d->getPlayerDataCenter()->getJob(), (std::map<int, int>{{1, 11}, {2, 20}}));
         }},
        {"items of kinds 1, 2 and 5 only",
         [](RewardInfo& r) {
             for (int kind : {1, 2, 5}) {
                 addTool(r.mutable_showitems(), 20 + kind, kNormalA, 1)->set_itemtype(kind);
             }
         },
         "",
         [](CDataCenter* d) {
             for (int64_t id : {21, 22, 25}) {
                 EXPECT_EQ(d->getPropsDataCenter()->getByID(id), nullptr);
                 EXPECT_EQ(d->getEquipDataCenter()->getByID(id), nullptr);
             }
         }},
        {"prop without a table row, and a gem without a gemstone row",
         [](RewardInfo& r) {
             // Row ids 30 to 33 cover a base id with no item row, a gem with no gemstone row, a
             // gem with a row, and a plain prop carrying gemstatus 5. Only the gem with a row gets
             // a level (3), and the pushed status is not kept.
             addTool(r.mutable_showitems(), 30, kNoItemRow, 4);
             addTool(r.mutable_showitems(), 31, kGemChild3, 1);
             addTool(r.mutable_showitems(), 32, kGreen3Gem, 1);
             addTool(r.mutable_showitems(), 33, kNormalA, 1)->set_gemstatus(5);
         },
         "16",
         [](CDataCenter* d) {
             EXPECT_EQ(d->getPropsDataCenter()->getByID(30)->level(), 0);
             EXPECT_EQ(d->getPropsDataCenter()->getByID(31)->level(), 0);
             EXPECT_EQ(d->getPropsDataCenter()->getByID(32)->level(), 3);
             EXPECT_EQ(d->getPropsDataCenter()->getByID(33)->status(), 0);
         }},
        {"equipment without its record is skipped",
         [](RewardInfo& r) {
             // A line whose record was cleared is not stored, not even under id 0. Its sibling 41
             // is stored, so the equipment event fires once.
             addEquip(r.mutable_showitems(), 40, kBlue1, 5)->clear_equipinfo();
             addEquip(r.mutable_showitems(), 41, kBlue3, 5);
         },
         "10",
         [](CDataCenter* d) {
             EXPECT_EQ(d->getEquipDataCenter()->getByID(0), nullptr);
             EXPECT_EQ(d->getEquipDataCenter()->getByID(40), nullptr);
             EXPECT_NE(d->getEquipDataCenter()->getByID(41), nullptr);
         }},
        {"only equipment without a record",
         [](RewardInfo& r) { addEquip(r.mutable_showitems(), 40, kBlue1, 5)->clear_equipinfo(); }, "",
         [](CDataCenter* d) { EXPECT_EQ(d->getEquipDataCenter()->getByID(0), nullptr); }},
        {"equipment records without an id are skipped too",
         [](RewardInfo& r) {
             // A record whose equipid is absent and one whose equipid is 0 are both skipped, and
             // neither ends up stored at id 0.
             addEquip(r.mutable_showitems(), 42, kBlue1, 5)->mutable_equipinfo()->clear_equipid();
             addEquip(r.mutable_showitems(), 43, kBlue1, 5)->mutable_equipinfo()->set_equipid(0);
         },
         "", [](CDataCenter* d) { EXPECT_EQ(d->getEquipDataCenter()->getByID(0), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        RewardInfo reward;
        c.build(reward);
        push(10006, reward);
        EXPECT_EQ(events(), c.events);
        c.check(data);
        EXPECT_TRUE(pushHost.calls.empty());
    }
}

TEST_F(PushE2E, AwardPropAlreadyHeldGainsItsCountAndKeepsTheRest)
{
    // Holds a stack at id 12 with count 3, level 7, status 1 and lucky 9.
    PropsInfo held = prop(12, kRed2, 3, 7);
    held.set_status(1);
    held.set_lucky(9);
    data->getPropsDataCenter()->addByList({held});
    RewardInfo reward;
    // The pushed line names a different base id. Only its count is added (3+2=5); the held base
    // id, level, status and lucky stay as they were.
    addTool(reward.mutable_showitems(), 12, kRed1, 2);
    push(10006, reward);
    const PropsInfo* stack = data->getPropsDataCenter()->getByID(12);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->count(), 5);
    EXPECT_EQ(stack->propsid(), kRed2);
    EXPECT_EQ(stack->level(), 7);
    EXPECT_EQ(stack->status(), 1);
    EXPECT_EQ(stack->lucky(), 9);
}

// ---------------------------------------------------------------------------------------------
// 10005 consumption

TEST_F(PushE2E, ConsumptionCases)
{
    // Every row starts with golden 100, silver 2^34, guild contribution 10, prop stacks 1 and 2
    // holding 5 each, and equipment pieces 3 and 4. removedIds is checked only against the
    // equipment event.
    const struct {
        const char* name;
        std::function<void(OPConsumeInfo&)> build;
        const char* events;
        const char* removedIds; // of the equipment event, when there is one
        std::function<void(CDataCenter*)> check;
    } cases[] = {
        {"currencies only",
         [](OPConsumeInfo& c) {
             c.mutable_attrinfo()->set_golden(3);
             // Coin 2^33 is above the 32-bit range. The check expects 2^34-2^33, so the whole
             // 64-bit amount is subtracted.
             c.mutable_attrinfo()->set_coin(int64_t{1} << 33);
             c.mutable_attrinfo()->set_smeltvalue(2);
             c.mutable_attrinfo()->set_contribution(4);
             c.mutable_attrinfo()->set_jobpoint(1);
         },
         "5,4,15,19", "",
         [](CDataCenter* d) {
             EXPECT_EQ(d->getPlayerDataCenter()->getGolden(), 97);
             EXPECT_EQ(d->getPlayerDataCenter()->getSilver(), (int64_t{1} << 34) - (int64_t{1} << 33));
             // Contribution is taken away: 10-4=6. The jobpoint spent leaves the spare points at 0
             // and adds no event.
             EXPECT_EQ(d->getGuildData()->getOwnAllianceInfor()->contribute(), 6);
             EXPECT_EQ(d->getJobPointData()->getSurPoint(), 0);
         }},
        {"zero and negative amounts",
         [](OPConsumeInfo& c) {
             c.mutable_attrinfo()->set_golden(0);
             c.mutable_attrinfo()->set_coin(-1);
             c.mutable_attrinfo()->set_smeltvalue(0);
             c.mutable_attrinfo()->set_contribution(0);
         },
         "", "", [](CDataCenter* d) { EXPECT_EQ(d->getPlayerDataCenter()->getGolden(), 100); }},
        {"more diamonds than held are still taken", [](OPConsumeInfo& c) { c.mutable_attrinfo()->set_golden(150); },
         "5", "", [](CDataCenter* d) { EXPECT_EQ(d->getPlayerDataCenter()->getGolden(), -50); }},
        {"a stack spent to 0 goes, a gem stack stays at 0",
         [](OPConsumeInfo& c) {
             // Both stacks are spent from 5 to 0. Plain stack 1 is removed, while gem stack 2
             // stays in the store with count 0.
             addConsumed(c, kTool, 1, 5);
             addConsumed(c, kTool, 2, 5);
         },
         "16", "",
         [](CDataCenter* d) {
             EXPECT_EQ(d->getPropsDataCenter()->getByID(1), nullptr);
             ASSERT_NE(d->getPropsDataCenter()->getByID(2), nullptr);
             EXPECT_EQ(d->getPropsDataCenter()->getByID(2)->count(), 0);
         }},
        {"three entries of one stack: each counts, in one change",
         [](OPConsumeInfo& c) {
             // The three lines are applied one by one under a single props event: stack 1 goes
             // 5-1-3=1 and stack 2 goes 5-1=4.
             addConsumed(c, kTool, 1, 1);
             addConsumed(c, kTool, 2, 1);
             addConsumed(c, kTool, 1, 3);
         },
         "16", "",
         [](CDataCenter* d) {
             EXPECT_EQ(d->getPropsDataCenter()->getByID(1)->count(), 1);
             EXPECT_EQ(d->getPropsDataCenter()->getByID(2)->count(), 4);
         }},
        {"two entries spending a stack between them",
         [](OPConsumeInfo& c) {
             addConsumed(c, kTool, 1, 2);
             addConsumed(c, kTool, 1, 3);
         },
         "16", "", [](CDataCenter* d) { EXPECT_EQ(d->getPropsDataCenter()->getByID(1), nullptr); }},
        {"a stack not held", [](OPConsumeInfo& c) { addConsumed(c, kTool, 50, 1); }, "16", "",
         [](CDataCenter* d) { EXPECT_EQ(d->getPropsDataCenter()->getByID(50), nullptr); }},
        {"equipment, one piece not held",
         [](OPConsumeInfo& c) {
             // Piece 60 is not held, yet the removal event lists both ids in push order. Piece 4
             // is untouched.
             addConsumed(c, kEquip, 3);
             addConsumed(c, kEquip, 60);
         },
         "10", "3,60",
         [](CDataCenter* d) {
             EXPECT_EQ(d->getEquipDataCenter()->getByID(3), nullptr);
             EXPECT_NE(d->getEquipDataCenter()->getByID(4), nullptr);
         }},
        {"skills only",
         [](OPConsumeInfo& c) {
             // Skill lines touch neither store, even when their ids match a held piece (3) or
             // stack (1), and they raise no event.
             addConsumed(c, kSkill, 3);
             addConsumed(c, kSkill, 1);
         },
         "", "",
         [](CDataCenter* d) {
             EXPECT_NE(d->getEquipDataCenter()->getByID(3), nullptr);
             EXPECT_NE(d->getPropsDataCenter()->getByID(1), nullptr);
         }},
        // Every kind present is applied, whatever the last entry's kind.
        {"mixed, last entry a skill",
         [](OPConsumeInfo& c) {
             addConsumed(c, kEquip, 4);
             addConsumed(c, kTool, 1, 2);
             addConsumed(c, kSkill, 3);
         },
         "10,16", "4",
         [](CDataCenter* d) {
             EXPECT_EQ(d->getEquipDataCenter()->getByID(4), nullptr);
             EXPECT_NE(d->getEquipDataCenter()->getByID(3), nullptr);
             EXPECT_EQ(d->getPropsDataCenter()->getByID(1)->count(), 3);
         }},
        {"mixed, last entry a prop",
         [](OPConsumeInfo& c) {
             addConsumed(c, kEquip, 4);
             addConsumed(c, kTool, 1, 2);
         },
         "10,16", "4", [](CDataCenter* d) { EXPECT_EQ(d->getEquipDataCenter()->getByID(4), nullptr); }},
        {"unknown kinds are skipped",
         [](OPConsumeInfo& c) {
             // Kinds 1, 2 and 0 are neither equipment nor props, so the matching stack and piece
             // stay unchanged.
             addConsumed(c, 1, 1, 1);
             addConsumed(c, 2, 3);
             addConsumed(c, 0, 4);
         },
         "", "",
         [](CDataCenter* d) {
             EXPECT_EQ(d->getPropsDataCenter()->getByID(1)->count(), 5);
             EXPECT_NE(d->getEquipDataCenter()->getByID(4), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        // Seeded after resetModel, so the golden and silver set here are the start amounts of
        // every row.
        data->getPlayerDataCenter()->setGolden(100);
        data->getPlayerDataCenter()->increaseSilver(int64_t{1} << 34);
        joinGuild(10);
        data->getPropsDataCenter()->addByList({prop(1, kNormalA, 5), prop(2, kRed1, 5)});
        data->getEquipDataCenter()->addByList(std::list<EquipInfo>{piece(3, kWhite1, 1), piece(4, kGreen1, 2)});
        log->clear();

        OPConsumeInfo consume;
        c.build(consume);
        push(10005, consume);
        EXPECT_EQ(events(), c.events);
        // Every equipment event from a consumption must be a removal, listing the ids given in the
        // row.
        for (const auto& event : log->events()) {
            if (event.type == NOTIFY_EQUIP_CHANGED) {
                EXPECT_FALSE(event.added);
                EXPECT_EQ(joinIds(event.ids), c.removedIds);
            }
        }
        c.check(data);
    }
}

// ---------------------------------------------------------------------------------------------
// 10004 battles and 30010 offline results

TEST_F(PushE2E, BattleAndOffline)
{
    // Twelve battles with times 1 to 12. The store keeps the last seven, in order, and no event is
    // raised.
    OPBattleInfoSync sync;
    for (int time = 1; time <= 12; ++time) {
        *sync.add_battleinfo() = battleAt(time);
    }
    push(10004, sync);
    std::vector<int> times;
    for (const BattleInfo& battle : data->getBattleDataCenter()->getAllBattleInfo()) {
        times.push_back(battle.battletime());
    }
    EXPECT_EQ(times, (std::vector<int>{6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(log->events().empty());

    // Before the game is entered the result waits in the store; a later one replaces it.
    push(30010, offline(5));
    // Before the game is entered, the second result replaces the first and nothing reaches the
    // host.
    push(30010, offline(6));
    EXPECT_EQ(data->getBattleDataCenter()->getBattleOfflineData()->mapid(), 6);
    EXPECT_TRUE(pushHost.calls.empty());

    // Once in game, a result opens page 112 and hands the built node and the result to the host
    // report. The stored result stays at map 6.
    CGameRuntimeInfor::getInstance()->enterGame(true);
    push(30010, offline(7));
    ASSERT_EQ(pushHost.pushed.size(), 1u);
    EXPECT_EQ(pushHost.pushed[0].pageId, 112);
    EXPECT_EQ(pushHost.pushed[0].zOrder, 5);
    EXPECT_EQ(pushHost.pushed[0].tag, 8);
    ASSERT_EQ(pushHost.reports.size(), 1u);
    EXPECT_EQ(pushHost.reports[0].popup, pushHost.nodes[0]);
    EXPECT_EQ(pushHost.reports[0].result.mapid(), 7);
    EXPECT_EQ(pushHost.reports[0].result.wintimes(), 3);
    EXPECT_EQ(data->getBattleDataCenter()->getBattleOfflineData()->mapid(), 6);

    // A report whose popup cannot be built is kept for the next entry, as before the game.
    pushHost.buildPages = false;
    push(30010, offline(8));
    EXPECT_EQ(pushHost.pushed.size(), 2u);
    EXPECT_EQ(pushHost.reports.size(), 1u);
    EXPECT_EQ(data->getBattleDataCenter()->getBattleOfflineData()->mapid(), 8);
}

// ---------------------------------------------------------------------------------------------
// 10013 marquee

TEST_F(PushE2E, Marquee)
{
    // The host's pushUI records tag 42 as a scene child. The second marquee then finds that tag
    // present and opens no second page, which is why pushed has one entry.
    const SyncMarqueeMsg first = marquee(1, "<font color='#ff0000'>公告</font>");
    const SyncMarqueeMsg second = marquee(2, "第二条");
    push(10013, first);
    push(10013, second);

    ASSERT_EQ(pushHost.pushed.size(), 1u);
    EXPECT_EQ(pushHost.pushed[0].pageId, 154);
    EXPECT_EQ(pushHost.pushed[0].zOrder, 6);
    EXPECT_EQ(pushHost.pushed[0].tag, 42);
    // The popup is built but left hidden, and each message still raises one event carrying the
    // received bytes unchanged.
    EXPECT_FALSE(pushHost.nodes[0]->isVisible());
    EXPECT_EQ(events(), "37,37");
    ASSERT_EQ(payloads.marqueeBodies.size(), 2u);
    EXPECT_EQ(payloads.marqueeBodies[0], bytesOf(first));
    EXPECT_EQ(payloads.marqueeBodies[1], bytesOf(second));
}

TEST_F(PushE2E, MarqueeWithoutAPopupStillPublishes)
{
    // With no node built, no tag is recorded, so each marquee tries pushUI again. A one-byte body
    // and an empty body are both published as they came.
    pushHost.buildPages = false;
    pushBody(10013, "\x08");
    pushBody(10013, std::string());
    EXPECT_EQ(pushHost.pushed.size(), 2u);
    EXPECT_EQ(events(), "37,37");
    EXPECT_EQ(payloads.marqueeBodies, (std::vector<std::string>{"\x08", ""}));
}

// ---------------------------------------------------------------------------------------------
// The smaller pushes

TEST_F(PushE2E, KickAttributesMapsPropsAndPayment)
{
    // The kick raises only the kicked-out event, with a null payload, whatever the type.
    PushKillPlayer kick;
    kick.set_type(2);
    push(10002, kick);
    ASSERT_EQ(log->events().size(), 1u);
    EXPECT_EQ(log->events()[0].type, NOTIFY_KICKED_OUT);
    EXPECT_TRUE(log->events()[0].isNull);

    log->clear();
    AttrInfo attrs;
    // Attribute id 101 appears twice. The event payload keeps all three entries in push order, and
    // fight power is taken from id 304 (1600).
    for (auto [id, value] : {std::pair{101, 5}, std::pair{304, 1600}, std::pair{101, 6}}) {
        Attr* attr = attrs.add_attribute();
        attr->set_attrid(id);
        attr->set_attrvalue(value);
    }
    push(10007, attrs);
    EXPECT_EQ(events(), "9,11");
    EXPECT_EQ(data->getPlayerDataCenter()->getFight(), 1600);
    EXPECT_EQ(log->events()[1].entries, (std::vector<std::pair<int, int>>{{101, 5}, {304, 1600}, {101, 6}}));

    log->clear();
    pushPetAttribute pet;
    // The pet event payload is compared through ShortDebugString against the pushed message.
    pet.set_petid(88);
    *pet.add_attribute() = attrs.attribute(0);
    push(10008, pet);
    EXPECT_EQ(events(), "12");
    EXPECT_EQ(payloads.petAttributes, (std::vector<std::string>{pet.ShortDebugString()}));

    log->clear();
    SyncCommonData map;
    map.set_maxmapid(30);
    // A max map id alone updates the last map id silently. A map id alone sets the current map,
    // keeps the last one at 30, and raises event 21.
    push(10009, map);
    EXPECT_EQ(data->getPlayerDataCenter()->getLastMapId(), 30);
    EXPECT_TRUE(log->events().empty());
    map.clear_maxmapid();
    map.set_mapid(12);
    push(10009, map);
    EXPECT_EQ(data->getPlayerDataCenter()->getMapId(), 12);
    EXPECT_EQ(data->getPlayerDataCenter()->getLastMapId(), 30);
    EXPECT_EQ(events(), "21");

    OPPaymentResultRet pay;
    pay.set_result(1);
    pay.set_apporderid("order-1");
    // A trailing byte is appended to the payment body. The host must receive the bytes exactly as
    // sent, trailing byte included.
    pushBody(10012, bytesOf(pay) + std::string("\xff", 1));
    EXPECT_EQ(pushHost.payBodies, (std::vector<std::string>{bytesOf(pay) + std::string("\xff", 1)}));
}

TEST_F(PushE2E, ToolReward)
{
    // Stack 1 starts at 5. Two reward lines add to it in turn, 5+2+40=47, under a single props
    // event.
    data->getPropsDataCenter()->addByList({prop(1, kNormalA, 5)});
    log->clear();
    OPPlayerToolReward reward;
    addTool(reward.mutable_rewarditems(), 1, kNormalA, 2);
    addTool(reward.mutable_rewarditems(), 1, kNormalA, 40);
    addTool(reward.mutable_rewarditems(), 2, kGreen2Gem, 1)->set_gemstatus(3);
    // Even with its kind set to equipment, this line becomes prop stack 3 with count 4, so this
    // push treats every line as a prop.
    addTool(reward.mutable_rewarditems(), 3, kNormalB, 4)->set_itemtype(kEquip);
    push(10010, reward);
    EXPECT_EQ(events(), "16");
    PropsData* props = data->getPropsDataCenter();
    // Both lines of stack 1 count.
    EXPECT_EQ(props->getByID(1)->count(), 47);
    ASSERT_NE(props->getByID(2), nullptr);
    EXPECT_EQ(props->getByID(2)->level(), 2);
    ASSERT_NE(props->getByID(3), nullptr);
    EXPECT_EQ(props->getByID(3)->count(), 4);

    log->clear();
    // An empty tool reward raises no event.
    push(10010, OPPlayerToolReward());
    EXPECT_TRUE(log->events().empty());
}

TEST_F(PushE2E, WithoutAHostTheStoresStillChange)
{
    // With no host, the error toast, the offline report, the marquee popup and the payment
    // hand-off are all skipped. The marquee event, the award and the stored offline result still
    // happen, even in game.
    handler.setHost(nullptr);
    CGameRuntimeInfor::getInstance()->enterGame(true);
    OPErrorCodeInfo error;
    error.set_opcode(20009);
    error.set_errcode(7);
    push(10001, error);
    push(30010, offline(3));
    push(10013, marquee(1, "x"));
    pushBody(10012, "\x08\x01");
    RewardInfo reward;
    reward.set_golden(9);
    push(10006, reward);
    EXPECT_EQ(events(), "37,5");
    EXPECT_TRUE(pushHost.calls.empty());
    EXPECT_EQ(data->getPlayerDataCenter()->getGolden(), 9);
    EXPECT_EQ(data->getBattleDataCenter()->getBattleOfflineData()->mapid(), 3);
}

// ---------------------------------------------------------------------------------------------
// Bodies cut at every byte

namespace {

// Each top-level record of the message in wire order (a repeated field gives one per
// element), as the byte offset where it ends and the whole message holding the records up to
// it. A body cut anywhere must act exactly as the message of the records that end before the cut.
std::vector<std::pair<size_t, std::string>> recordPrefixes(const google::protobuf::Message& full)
{
    // Fields come from ListFields, which lists the set fields in field-number order. For each
    // field, and each count of its elements, the loop copies the full message, clears every
    // later-numbered field, drops trailing elements and serializes the result. The first entry is
    // the empty message at offset 0, and the last is the full message (asserted by the caller).
    // Each entry must also be a byte prefix of the full body, which the caller checks.
    const google::protobuf::Reflection* reflection = full.GetReflection();
    std::vector<const google::protobuf::FieldDescriptor*> fields;
    reflection->ListFields(full, &fields);
    std::vector<std::pair<size_t, std::string>> prefixes{{0, std::string()}};
    std::unique_ptr<google::protobuf::Message> partial(full.New());
    for (const google::protobuf::FieldDescriptor* field : fields) {
        const int count = field->is_repeated() ? reflection->FieldSize(full, field) : 1;
        for (int taken = 1; taken <= count; ++taken) {
            partial->CopyFrom(full);
            for (const google::protobuf::FieldDescriptor* later : fields) {
                if (later->number() > field->number()) {
                    partial->GetReflection()->ClearField(partial.get(), later);
                }
            }
            for (int extra = count - taken; extra > 0; --extra) {
                partial->GetReflection()->RemoveLast(partial.get(), field);
            }
            std::string bytes;
            partial->SerializePartialToString(&bytes);
            prefixes.emplace_back(bytes.size(), bytes);
        }
    }
    return prefixes;
}

// One command and a fully populated message to cut. The message is held through the reflective
// base type, so messages of every type fit in one list.
struct CutCase {
    int commandId;
    std::shared_ptr<google::protobuf::Message> message;
    // The marquee and payment bodies travel on as they came.
    bool passedOn = false;
};

// Copies a concrete message into a shared pointer of the base type, for storage in CutCase.
template <typename T>
std::shared_ptr<google::protobuf::Message> share(const T& message)
{
    return std::make_shared<T>(message);
}

// One message per handled command, each with as many fields set as the tests above use. Silver
// 2^40 and honor -8 make the wider and negative varints span several bytes, so cuts fall inside
// them too.
std::vector<CutCase> cutCases()
{
    OPErrorCodeInfo error;
    error.set_opcode(20009);
    error.set_errcode(7);
    PushKillPlayer kick;
    kick.set_type(1);
    OPBattleInfoSync battles;
    *battles.add_battleinfo() = battleAt(1);
    *battles.add_battleinfo() = battleAt(2);
    OPConsumeInfo consume;
    consume.mutable_attrinfo()->set_golden(3);
    consume.mutable_attrinfo()->set_coin(300);
    addConsumed(consume, kEquip, 3);
    addConsumed(consume, kTool, 1, 2);
    addConsumed(consume, kSkill, 4);
    RewardInfo reward;
    reward.set_golden(20);
    reward.set_silver(int64_t{1} << 40);
    reward.set_level(13);
    reward.set_exp(7);
    reward.set_viplevel(2);
    reward.set_smeltvalue(4);
    reward.set_contribution(6);
    reward.set_bossfighttimes(3);
    addEquip(reward.mutable_showitems(), 11, kPurple1, 50);
    addTool(reward.mutable_showitems(), 12, kRed2, 2);
    reward.set_upexp(90);
    JobType* job = reward.add_jobtype();
    job->set_type(1);
    job->set_job(100);
    reward.set_honor(-8);
    AttrInfo attrs;
    for (auto [id, value] : {std::pair{101, 5}, std::pair{304, 1600}}) {
        Attr* attr = attrs.add_attribute();
        attr->set_attrid(id);
        attr->set_attrvalue(value);
    }
    pushPetAttribute pet;
    pet.set_petid(88);
    *pet.add_attribute() = attrs.attribute(0);
    SyncCommonData map;
    map.set_maxmapid(30);
    map.set_mapid(12);
    OPPlayerToolReward tools;
    addTool(tools.mutable_rewarditems(), 1, kNormalA, 2);
    addTool(tools.mutable_rewarditems(), 5, kRed1, 1)->set_gemstatus(1);
    SyncRedSignInfo sign;
    sign.set_type(2);
    OPPaymentResultRet pay;
    pay.set_result(1);
    pay.set_golden(60);
    pay.set_apporderid("order");

    return {
        {10001, share(error)},      {10002, share(kick)},      {10004, share(battles)},
        {10005, share(consume)},    {10006, share(reward)},    {10007, share(attrs)},
        {10008, share(pet)},        {10009, share(map)},       {10010, share(tools)},
        {10011, share(sign)},       {10012, share(pay), true}, {10013, share(marquee(3, "公告")), true},
        {30010, share(offline(4))},
    };
}

} // namespace

TEST_F(PushE2E, BodiesCutAtEveryByteApplyTheRecordsBeforeTheCut)
{
    // Returns the model to one fixed state before each run. removeCommand drops any request a
    // previous error push left pending. Entering the game makes offline results reach the host.
    auto seed = [this] {
        resetModel();
        centre.removeCommand(20009);
        CGameRuntimeInfor::getInstance()->enterGame(true);
        data->getPlayerDataCenter()->setGolden(100);
        data->getPlayerDataCenter()->setLevel(10);
        data->getJobPointData()->setRoleLv(10, true);
        joinGuild(10);
        data->getPropsDataCenter()->addByList({prop(1, kNormalA, 5)});
        data->getEquipDataCenter()->addByList(std::list<EquipInfo>{piece(3, kWhite1, 1)});
        log->clear();
    };
    // Renders everything a push can change as one text: store contents, events, host calls, toast
    // texts and report contents. Payment and marquee bodies appear only by their size.
    auto outcome = [this] {
        std::string text = modelSnapshot() + "\nevents " + events() + "\nhost";
        for (const std::string& call : pushHost.calls) {
            text += " " + call;
        }
        for (const auto& toast : pushHost.toasts) {
            text += " [" + toast.text + "]";
        }
        for (const std::string& body : pushHost.payBodies) {
            text += " pay " + std::to_string(body.size());
        }
        for (const auto& report : pushHost.reports) {
            text += " report " + report.result.ShortDebugString();
        }
        for (const std::string& body : payloads.marqueeBodies) {
            text += " marquee " + std::to_string(body.size());
        }
        for (const std::string& pet : payloads.petAttributes) {
            text += " pet " + pet;
        }
        return text;
    };

    // Every cut body logs its fault; hundreds of lines would bury a failure.
    google::protobuf::LogSilencer quiet;
    // Logged in so that error answers act on the centre.
    centre.loginSuccess();
    for (const CutCase& c : cutCases()) {
        std::string full;
        c.message->SerializePartialToString(&full);
        const auto prefixes = recordPrefixes(*c.message);
        ASSERT_EQ(prefixes.back().second, full);
        // Cuts run from 0 bytes to the full body. For messages that are not passed on, the
        // expected body is the longest record prefix ending at or before the cut. For example,
        // with records ending at 4 and 10 bytes, a cut at 7 expects the 4-byte message. Marquee
        // and payment bodies expect the raw cut itself.
        for (size_t cut = 0; cut <= full.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << c.commandId << " cut at " << cut << " of " << full.size());
            std::string expectedBody = full.substr(0, cut);
            if (!c.passedOn) {
                for (const auto& prefix : prefixes) {
                    ASSERT_EQ(full.compare(0, prefix.first, prefix.second), 0) << "not a prefix";
                    if (prefix.first <= cut) {
                        expectedBody = prefix.second;
                    }
                }
            }
            // The expectation is computed by handing the chosen body straight to the handler. Both
            // runs start from seed(), so the two outcome texts are comparable.
            seed();
            handler.doWithNetworkData(c.commandId, expectedBody);
            const std::string expected = outcome();

            seed();
            // The real run sends the raw cut bytes through the fake server.
            pushBody(c.commandId, full.substr(0, cut));
            EXPECT_EQ(outcome(), expected);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// 10011 badges, and the badge centre behind the equipment store

namespace {

// Like events(), but each activity-bubble event also shows its index, since several badge types
// share that one event type.
std::string badgeEvents(const testsupport::NotifyLog& log)
{
    std::string text;
    for (const auto& e : log.events()) {
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(e.type));
        if (e.type == NOTIFY_ACTIVITY_BUBBLE) {
            text += ":" + std::to_string(e.index);
        }
    }
    return text;
}

} // namespace

// Each row sets the fight power, pushes one badge type and checks the event text. It also checks
// either the one flag that type turns on, or, when the row has no flag, that every flag is still
// off.
TEST_F(PushE2E, BadgeTypes)
{
    using Flag = std::function<bool(const CBubbleCenter*)>;
    const Flag none;
    const struct {
        int type;
        int fight;
        const char* events;
        Flag flag; // the badge it switches on, when the centre can tell
    } cases[] = {
        {1, 0, "23", [](const CBubbleCenter* b) { return b->isGiftBubbleVisible(); }},
        {2, 0, "22", [](const CBubbleCenter* b) { return b->isMailBubbleVisible(); }},
        {3, 1499, "", [](const CBubbleCenter* b) { return !b->isTeamFightBubbleVisible(); }},
        {3, 1500, "", [](const CBubbleCenter* b) { return b->isTeamFightBubbleVisible(); }},
        {4, 0, "", [](const CBubbleCenter* b) { return b->isSignBubbleVisible(); }},
        {1001, 0, "33:0", [](const CBubbleCenter* b) { return b->isOpenServerVisible(); }},
        {1002, 0, "33:1", [](const CBubbleCenter* b) { return b->isPayVisible(); }},
        {1003, 0, "33:3", [](const CBubbleCenter* b) { return b->isPlanVisible(); }},
        {1004, 0, "33:5", [](const CBubbleCenter* b) { return b->isVIPVisible(); }},
        {1005, 0, "33:6", [](const CBubbleCenter* b) { return b->isFestival(); }},
        {1006, 0, "33:7", [](const CBubbleCenter* b) { return b->isMonthCardVisible(); }},
        {1007, 0, "33:4", [](const CBubbleCenter* b) { return b->isVIPGrowVisible(); }},
        {1008, 0, "33:2", [](const CBubbleCenter* b) { return b->isRoundWheelVisible(); }},
        {2001, 0, "30", [](const CBubbleCenter* b) { return b->isSociatyBubbleVisible(); }},
        {3000, 0, "", none},
        {3001, 0, "", none},
        {4001, 0, "34", [](const CBubbleCenter* b) { return b->isFriendBubbleVisible(); }},
        {1000, 0, "", none},
        {2000, 0, "", none},
        {4000, 0, "", none},
        {5, 99999, "", none},
        {-1, 99999, "", none},
    };
    // Every flag of the centre, to show that the types that change nothing leave them all off.
    auto anyFlag = [](const CBubbleCenter* b) {
        // Every flag getter of the centre, joined with OR, so a type that changes nothing must
        // leave them all false.
        return b->isGiftBubbleVisible() || b->isMailBubbleVisible() || b->isTeamFightBubbleVisible() ||
               b->isSignBubbleVisible() || b->isOpenServerVisible() || b->isPayVisible() || b->isPlanVisible() ||
               b->isVIPVisible() || b->isFestival() || b->isMonthCardVisible() || b->isVIPGrowVisible() ||
               b->isRoundWheelVisible() || b->isSociatyBubbleVisible() || b->isFriendBubbleVisible();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at fight " << c.fight);
        // Dropping the shared centre gives each row a badge centre with every flag off.
        CBubbleCenter::purgeSharedBubbleCenter();
        resetModel();
        data->getPlayerDataCenter()->setFight(c.fight);
        log->clear();
        SyncRedSignInfo sign;
        sign.set_type(c.type);
        push(10011, sign);
        EXPECT_EQ(badgeEvents(*log), c.events);
        // Types 3 at 1499 and 4 change a flag but raise no event. Types 1001 to 1008 map to
        // activity indexes that do not follow the type order; for example, 1008 gives index 2.
        const CBubbleCenter* badges = CBubbleCenter::getInstance();
        if (c.flag) {
            EXPECT_TRUE(c.flag(badges));
        } else {
            EXPECT_FALSE(anyFlag(badges));
        }
    }
}

TEST_F(PushE2E, BadgesAndConsumption)
{
    // Worn: a white part-1 piece; in the bag: a white part-7 piece, before the centre listens.
    EquipInfo worn = piece(1, kWhite1, 10, 0, 1);
    // Both pieces and the prop are stored before startListener, so their adds raise nothing that
    // the centre hears.
    data->getEquipDataCenter()->addByList(std::list<EquipInfo>{worn, piece(2, kWhite7, 5)});
    data->getPropsDataCenter()->addByList({prop(5, kNormalA, 3)});
    CBubbleCenter::getInstance()->startListener();
    log->clear();

    // A better part-1 piece into the bag.
    RewardInfo reward;
    addEquip(reward.mutable_showitems(), 3, kPurple1, 40);
    // The better part-1 piece raises the equipment event and then event 20. The centre then flags
    // part 1 and stores one seen key, made from the piece id, the fixture's account id and the
    // base id.
    push(10006, reward);
    EXPECT_EQ(events(), "10,20");
    EXPECT_TRUE(CBubbleCenter::getInstance()->isHasPartOfLeadBestEquip(1));
    EXPECT_EQ(storedSeenKeys(), (std::vector<std::string>{"3_qx_1024_" + std::to_string(kPurple1)}));

    // Team fights open at 1500 fight power.
    log->clear();
    // The same type-3 push is sent at 1499 and at 1500 fight power, and the team-fight flag turns
    // on only at 1500. Both events are logged after the clear, across the setFight calls and the
    // two pushes.
    data->getPlayerDataCenter()->setFight(1499);
    SyncRedSignInfo sign;
    sign.set_type(3);
    push(10011, sign);
    EXPECT_FALSE(CBubbleCenter::getInstance()->isTeamFightBubbleVisible());
    data->getPlayerDataCenter()->setFight(1500);
    push(10011, sign);
    EXPECT_TRUE(CBubbleCenter::getInstance()->isTeamFightBubbleVisible());
    EXPECT_EQ(events(), "9,9");

    // The bag piece that is no candidate, a prop and a skill spent at once.
    log->clear();
    OPConsumeInfo consume;
    // Spends the non-candidate bag piece, one unit of prop 5 (3 to 2) and a skill. The equipment
    // and props events follow, but event 20 does not, and the part-1 flag stays on.
    addConsumed(consume, kEquip, 2);
    addConsumed(consume, kTool, 5, 1);
    addConsumed(consume, kSkill, 3);
    push(10005, consume);
    EXPECT_EQ(events(), "10,16");
    EXPECT_EQ(joinIds(log->events()[0].ids), "2");
    EXPECT_EQ(data->getEquipDataCenter()->getByID(2), nullptr);
    EXPECT_NE(data->getEquipDataCenter()->getByID(3), nullptr);
    EXPECT_EQ(data->getPropsDataCenter()->getByID(5)->count(), 2);
    EXPECT_TRUE(CBubbleCenter::getInstance()->isHasPartOfLeadBestEquip(1));

    // Spending the candidate takes its badge away.
    log->clear();
    OPConsumeInfo spendCandidate;
    // Spending candidate piece 3 raises event 20 after the removal, and no lead-best-equipment
    // flag remains.
    addConsumed(spendCandidate, kEquip, 3);
    push(10005, spendCandidate);
    EXPECT_EQ(events(), "10,20");
    EXPECT_FALSE(CBubbleCenter::getInstance()->isHasLeadBestEquip());
}
