/*
 * Checks CPlayerData's setters, snapshot copy and clear against both the values it stores and the
 * notifications it publishes on the process bus. Each row of the main table names an optional
 * prior action, the operation, the expected event numbers in order, and the decoded payload of the
 * last event carrying one. It also names a reader that turns the affected state into a string. An
 * EveryEvent observer is created only after the prior action, so its log holds what the operation
 * alone sends, and it unregisters when it goes out of scope. Separate tests check that handlers
 * already see new values, how copyFrom treats fields a snapshot lacks, and what clear keeps.
 */
#include "NotifyRecorder.h"
#include "Const.pb.h"
#include "PlayerData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using testsupport::RecordedNotify;
using testsupport::RecordingObserver;

namespace {

using Pairs = std::vector<std::pair<int, int>>;
using Action = std::function<void(CPlayerData&)>;
using Reader = std::function<std::string(const CPlayerData&)>;

// Takes int64_t so every getter, including bools and 64-bit amounts, prints through one overload.
std::string str(int64_t v)
{
    return std::to_string(v);
}

// Comma-joined with no trailing separator; an empty vector gives an empty string.
std::string list(const std::vector<int>& values)
{
    std::string text;
    for (int v : values) {
        text += (text.empty() ? "" : ",") + std::to_string(v);
    }
    return text;
}

// std::map iterates by key, so entries print in ascending id order whatever the insertion order,
// e.g. 304 and 101 print as "101:7,304:250".
std::string map(const std::map<int, int>& values)
{
    std::string text;
    for (const auto& e : values) {
        text += (text.empty() ? "" : ",") + std::to_string(e.first) + ":" + std::to_string(e.second);
    }
    return text;
}

// Listens to every number on the process bus, where the store publishes.
class EveryEvent : public RecordingObserver {
public:
    // Must be constructed after any setup the test does not want recorded; destroying it ends the
    // listening.
    EveryEvent() : RecordingObserver("p")
    {
        for (int n = 0; n <= NOTIFY_REFINE_GUIDE_1011; ++n) {
            listen(static_cast<NOTIFY_TYPE>(n));
        }
    }
    // Event numbers only, in arrival order.
    std::vector<int> types() const { return log().types(); }
};

// Fixed record: up amount 60, total 600, first-pay products 3 and 8; the flags decide only whether
// each card time is present, because presence, not value, picks the pay events.
PayInfo pay(bool month, bool super)
{
    PayInfo info;
    info.set_upamount(60);
    info.set_totalamount(600);
    info.add_firstproductids(3);
    info.add_firstproductids(8);
    if (month) {
        info.set_remainmonthcardtime(0); // present, even at zero
    }
    if (super) {
        // 1 << 40 is 1099511627776, past 32 bits, so reading it back shows the card time keeps all
        // 64 bits.
        info.set_remainsupertime(int64_t{1} << 40);
    }
    return info;
}

// Entries are added in the given order, duplicates included, so payload checks follow the input
// order.
AttrInfo attrs(const Pairs& entries)
{
    AttrInfo info;
    for (const auto& e : entries) {
        Attr* a = info.add_attribute();
        a->set_attrid(e.first);
        a->set_attrvalue(e.second);
    }
    return info;
}

// Readers reduce the touched state to one string so every row compares with a single EXPECT_EQ.
const Reader golden = [](const CPlayerData& p) { return str(p.getGolden()); };
const Reader silver = [](const CPlayerData& p) { return str(p.getSilver()); };
const Reader honor = [](const CPlayerData& p) { return str(p.getHonorValue()); };
const Reader festivals = [](const CPlayerData& p) { return list(*p.getFestivalList()); };
const Reader cards = [](const CPlayerData& p) {
    // Month card time, then the extreme card time that remainsupertime fills, e.g.
    // "0/1099511627776".
    return str(p.getPayRemainMonthCardTime()) + "/" + str(p.getPayRemainExtremeCardTime());
};

// prior may be null when the operation starts from a default player; read is null when the state
// has no getter.
struct PlayerCase {
    const char* name;
    Action prior;
    Action op;
    // Golden (5) and silver (4) are the two events that carry an old and new amount.
    std::vector<int> events;
    // Decoded payload of the last event that carries one: {old, new} for 4 and 5, the entries
    // for 11 and 13.
    Pairs payload;
    Reader read;
    std::string expected;
};

const int64_t kBig = 5000000000; // low 32 bits: 705032704

// Silver traces: increaseSilverBeyond32Bits stores 7 + kBig = 5000000007, whose low 32 bits are
// 705032711. increaseSilverClamped stops at INT64_MAX, whose low 32 bits read as -1.
// decreaseSilverClamped goes from -10 to INT64_MIN, whose low 32 bits are 0. Golden clamps the
// same way at INT_MAX and INT_MIN.
const PlayerCase kPlayerCases[] = {
    // Golden: set always sends, changes ignore amounts below 1 and stop at the field's range.
    {"setGoldenSame",
     [](CPlayerData& p) { p.setGolden(50); },
     [](CPlayerData& p) { p.setGolden(50); },
     {5},
     {{50, 50}},
     golden,
     "50"},
    {"setGolden",
     [](CPlayerData& p) { p.setGolden(50); },
     [](CPlayerData& p) { p.setGolden(70); },
     {5},
     {{50, 70}},
     golden,
     "70"},
    {"increaseGoldenZero",
     [](CPlayerData& p) { p.setGolden(50); },
     [](CPlayerData& p) { p.increaseGolden(0); },
     {},
     {},
     golden,
     "50"},
    {"increaseGoldenNegative",
     [](CPlayerData& p) { p.setGolden(50); },
     [](CPlayerData& p) { p.increaseGolden(-3); },
     {},
     {},
     golden,
     "50"},
    {"increaseGoldenOne",
     [](CPlayerData& p) { p.setGolden(50); },
     [](CPlayerData& p) { p.increaseGolden(1); },
     {5},
     {{50, 51}},
     golden,
     "51"},
    {"decreaseGoldenZero",
     [](CPlayerData& p) { p.setGolden(50); },
     [](CPlayerData& p) { p.decreaseGolden(0); },
     {},
     {},
     golden,
     "50"},
    {"decreaseGoldenBelowZero",
     [](CPlayerData& p) { p.setGolden(50); },
     [](CPlayerData& p) { p.decreaseGolden(80); },
     {5},
     {{50, -30}},
     golden,
     "-30"},
    {"increaseGoldenClamped",
     [](CPlayerData& p) { p.setGolden(50); },
     [](CPlayerData& p) { p.increaseGolden(INT_MAX); },
     {5},
     {{50, INT_MAX}},
     golden,
     str(INT_MAX)},
    {"decreaseGoldenClamped",
     [](CPlayerData& p) { p.setGolden(-10); },
     [](CPlayerData& p) { p.decreaseGolden(INT_MAX); },
     {5},
     {{-10, INT_MIN}},
     golden,
     str(INT_MIN)},
    // Silver: 64-bit amounts, the record holds their low 32 bits.
    {"increaseSilverOne", nullptr, [](CPlayerData& p) { p.increaseSilver(1); }, {4}, {{0, 1}}, silver, "1"},
    {"increaseSilverBeyond32Bits",
     [](CPlayerData& p) { p.increaseSilver(7); },
     [](CPlayerData& p) { p.increaseSilver(kBig); },
     {4},
     {{7, 705032711}},
     silver,
     str(kBig + 7)},
    {"decreaseSilverNegative",
     [](CPlayerData& p) { p.increaseSilver(9); },
     [](CPlayerData& p) { p.decreaseSilver(-5); },
     {},
     {},
     silver,
     "9"},
    {"decreaseSilverZero",
     [](CPlayerData& p) { p.increaseSilver(9); },
     [](CPlayerData& p) { p.decreaseSilver(0); },
     {},
     {},
     silver,
     "9"},
    {"decreaseSilverBelowZero",
     [](CPlayerData& p) { p.increaseSilver(3); },
     [](CPlayerData& p) { p.decreaseSilver(10); },
     {4},
     {{3, -7}},
     silver,
     "-7"},
    {"increaseSilverClamped",
     [](CPlayerData& p) { p.increaseSilver(10); },
     [](CPlayerData& p) { p.increaseSilver(INT64_MAX); },
     {4},
     {{10, -1}},
     silver,
     str(INT64_MAX)},
    {"decreaseSilverClamped",
     [](CPlayerData& p) { p.decreaseSilver(10); },
     [](CPlayerData& p) { p.decreaseSilver(INT64_MAX); },
     {4},
     {{-10, 0}},
     silver,
     str(INT64_MIN)},
    // Levels send only on a change.
    {"setVipLevelSame",
     [](CPlayerData& p) { p.setVipLevel(3); },
     [](CPlayerData& p) { p.setVipLevel(3); },
     {},
     {},
     [](const CPlayerData& p) { return str(p.getVipLevel()); },
     "3"},
    {"setVipLevel",
     [](CPlayerData& p) { p.setVipLevel(3); },
     [](CPlayerData& p) { p.setVipLevel(4); },
     {7},
     {},
     [](const CPlayerData& p) { return str(p.getVipLevel()); },
     "4"},
    {"setLevelSame",
     [](CPlayerData& p) { p.setLevel(12); },
     [](CPlayerData& p) { p.setLevel(12); },
     {},
     {},
     [](const CPlayerData& p) { return str(p.getLevel()); },
     "12"},
    {"setLevel",
     [](CPlayerData& p) { p.setLevel(12); },
     [](CPlayerData& p) { p.setLevel(11); },
     {6},
     {},
     [](const CPlayerData& p) { return str(p.getLevel()); },
     "11"},
    // Smelt value has no getter: the events and a clean sanitizer run are what show.
    {"increaseSmeltZero", nullptr, [](CPlayerData& p) { p.increaseSmeltValue(0); }, {}, {}, nullptr, ""},
    {"increaseSmelt", nullptr, [](CPlayerData& p) { p.increaseSmeltValue(4); }, {15}, {}, nullptr, ""},
    {"decreaseSmeltNegative", nullptr, [](CPlayerData& p) { p.decreaseSmeltValue(-1); }, {}, {}, nullptr, ""},
    {"smeltClamped",
     [](CPlayerData& p) { p.increaseSmeltValue(INT_MAX); },
     [](CPlayerData& p) {
         // From INT_MAX the increase cannot move the value yet still sends 15; the decreases then
         // reach 0, -INT_MAX and a third step past INT_MIN, each sending 15, hence four events.
         p.increaseSmeltValue(INT_MAX);
         p.decreaseSmeltValue(INT_MAX);
         p.decreaseSmeltValue(INT_MAX);
         p.decreaseSmeltValue(INT_MAX);
     },
     {15, 15, 15, 15},
     {},
     nullptr,
     ""},
    // Plain stores and "always" setters.
    {"setNameSame",
     [](CPlayerData& p) { p.setName("阿明"); },
     [](CPlayerData& p) { p.setName("阿明"); },
     {14},
     {},
     [](const CPlayerData& p) { return p.getName(); },
     "阿明"},
    {"setSignature",
     nullptr,
     [](CPlayerData& p) { p.setSignature("你好"); },
     {},
     {},
     [](const CPlayerData& p) { return p.getSignature(); },
     "你好"},
    {"setExperienceSame",
     [](CPlayerData& p) { p.setExperience(5); },
     [](CPlayerData& p) { p.setExperience(5); },
     {8},
     {},
     [](const CPlayerData& p) { return str(p.getExperience()); },
     "5"},
    {"setUpExperience",
     nullptr,
     [](CPlayerData& p) { p.setUpExperience(90); },
     {8},
     {},
     [](const CPlayerData& p) { return str(p.getUpExperience()); },
     "90"},
    {"setFight",
     nullptr,
     [](CPlayerData& p) { p.setFight(0); },
     {9},
     {},
     [](const CPlayerData& p) { return str(p.getFight()); },
     "0"},
    {"setBossCountForFight",
     nullptr,
     [](CPlayerData& p) { p.setBossCountForFight(2); },
     {17},
     {},
     [](const CPlayerData& p) { return str(p.getBossCountForFight()); },
     "2"},
    {"silentSetters",
     nullptr,
     [](CPlayerData& p) {
         p.setPocketSize(40);
         p.setMapId(7);
         p.setLastMapId(9);
         p.setBossCountForBuy(1);
         p.setOnLineStep(3);
         p.setFastFightTimes(4);
         p.setPlanGrow(1);
         p.setChargeRewardShow(false);
     },
     {},
     {},
     [](const CPlayerData& p) {
         // getChargeRewardShow widens to 0 or 1, so false ends the string with "0"; none of these
         // setters sends an event.
         return str(p.getPocketSize()) + " " + str(p.getMapId()) + " " + str(p.getLastMapId()) + " " +
                str(p.getBossCountForBuy()) + " " + str(p.getOnLineStep()) + " " + str(p.getFastFightTimes()) + " " +
                str(p.getPlanGrow()) + " " + str(p.getChargeRewardShow());
     },
     "40 7 9 1 3 4 1 0"},
    // Honor: no guard on the amount, but no overflow either.
    {"honorAdd",
     [](CPlayerData& p) { p.setHonorValue(10, true); },
     [](CPlayerData& p) { p.setHonorValue(5, true); },
     {36},
     {},
     honor,
     "15"},
    {"honorAddNegative",
     [](CPlayerData& p) { p.setHonorValue(10, true); },
     [](CPlayerData& p) { p.setHonorValue(-5, true); },
     {36},
     {},
     honor,
     "5"},
    {"honorSubtract",
     [](CPlayerData& p) { p.setHonorValue(10, true); },
     [](CPlayerData& p) { p.setHonorValue(13, false); },
     {36},
     {},
     honor,
     "-3"},
    {"honorZero", nullptr, [](CPlayerData& p) { p.setHonorValue(0, false); }, {36}, {}, honor, "0"},
    {"honorClamped",
     [](CPlayerData& p) { p.setHonorValue(10, true); },
     [](CPlayerData& p) { p.setHonorValue(INT_MAX, true); },
     {36},
     {},
     honor,
     str(INT_MAX)},
    {"honorSubtractMinClamped",
     nullptr,
     [](CPlayerData& p) { p.setHonorValue(INT_MIN, false); },
     {36},
     {},
     honor,
     str(INT_MAX)},
    // Festival list.
    {"festivalAddPresent",
     [](CPlayerData& p) { p.setFestivalList(3); },
     [](CPlayerData& p) { p.setFestivalList(3); },
     {},
     {},
     festivals,
     "3"},
    {"festivalAdd",
     [](CPlayerData& p) { p.setFestivalList(3); },
     [](CPlayerData& p) { p.setFestivalList(4); },
     {},
     {},
     festivals,
     "3,4"},
    {"festivalRemoveEveryCopy",
     [](CPlayerData& p) {
         // copyFrom plants the duplicates because setFestivalList adds an id only when absent
         // (festivalAddPresent); removeFestivalId must then drop all three 3s.
         PlayerInfo info;
         for (int id : {3, 4, 3, 3}) {
             info.add_festivalids(id);
         }
         p.copyFrom(info);
     },
     [](CPlayerData& p) { p.removeFestivalId(3); },
     {},
     {},
     festivals,
     "4"},
    {"festivalRemoveLast",
     [](CPlayerData& p) {
         // Removing the last element checks the end of the list, leaving "1,2".
         for (int id : {1, 2, 5}) {
             p.setFestivalList(id);
         }
     },
     [](CPlayerData& p) { p.removeFestivalId(5); },
     {},
     {},
     festivals,
     "1,2"},
    {"festivalRemoveAbsent",
     [](CPlayerData& p) { p.setFestivalList(1); },
     [](CPlayerData& p) { p.removeFestivalId(9); },
     {},
     {},
     festivals,
     "1"},
    // Pay information: presence of the card times, not their values, picks the events.
    {"payNeitherCard", nullptr, [](CPlayerData& p) { p.setPayInfo(pay(false, false)); }, {27, 27}, {}, cards, "0/0"},
    {"payMonthCardOnly", nullptr, [](CPlayerData& p) { p.setPayInfo(pay(true, false)); }, {26, 27}, {}, cards, "0/0"},
    {"paySuperCardOnly",
     nullptr,
     [](CPlayerData& p) { p.setPayInfo(pay(false, true)); },
     {27, 38},
     {},
     cards,
     "0/1099511627776"},
    {"payBothCards",
     nullptr,
     [](CPlayerData& p) { p.setPayInfo(pay(true, true)); },
     {26, 38},
     {},
     cards,
     "0/1099511627776"},
    {"payReplacesNotMerges",
     [](CPlayerData& p) { p.setPayInfo(pay(true, true)); },
     [](CPlayerData& p) { p.setPayInfo(PayInfo()); },
     {27, 27},
     {},
     [](const CPlayerData& p) {
         // An empty PayInfo replaces the earlier one: up amount 0, product 8 no longer counted as
         // first-paid, extreme card time 0.
         return str(p.getPayUpAmount()) + " " + str(p.getPayFirstPayFromProductID(8)) + " " +
                str(p.getPayRemainExtremeCardTime());
     },
     "0 0 0"},
    {"payGetters",
     nullptr,
     [](CPlayerData& p) { p.setPayInfo(pay(false, false)); },
     {27, 27},
     {},
     [](const CPlayerData& p) {
         // No separators between the three flags: products 3 and 8 give 1, product 5 gives 0, so
         // the tail reads "110".
         return str(p.getPayUpAmount()) + " " + str(p.getPayTotalAmount()) + " " +
                str(p.getPayFirstPayFromProductID(3)) + str(p.getPayFirstPayFromProductID(8)) +
                str(p.getPayFirstPayFromProductID(5));
     },
     "60 600 110"},
    // Attributes: 304 mirrors into the fight power; every entry is listed, changed or not.
    {"attrFightChanged",
     [](CPlayerData& p) { p.setFight(100); },
     [](CPlayerData& p) {
         // TOTAL_FIGHT_VALUE is 304; moving fight from 100 to 250 sends 9 before 11, the payload
         // lists the 11 entries in input order, and the map prints by id.
         p.changeAttr(attrs({{101, 7}, {TOTAL_FIGHT_VALUE, 250}}));
     },
     {9, 11},
     {{101, 7}, {304, 250}},
     [](const CPlayerData& p) { return str(p.getFight()) + " " + map(*p.getAttr()); },
     "250 101:7,304:250"},
    {"attrFightSame",
     [](CPlayerData& p) { p.setFight(250); },
     [](CPlayerData& p) {
         // Fight is already 250, so no 9 is sent, but 11 still lists every entry, the unchanged
         // 304 included.
         p.changeAttr(attrs({{TOTAL_FIGHT_VALUE, 250}, {1, 4}}));
     },
     {11},
     {{304, 250}, {1, 4}},
     [](const CPlayerData& p) { return str(p.getFight()) + " " + map(*p.getAttr()); },
     "250 1:4,304:250"},
    {"attrEmpty",
     [](CPlayerData& p) {
         // The empty update that follows sends nothing and keeps this entry rather than clearing
         // the map.
         p.changeAttr(attrs({{2, 2}}));
     },
     [](CPlayerData& p) { p.changeAttr(AttrInfo()); },
     {},
     {},
     [](const CPlayerData& p) { return map(*p.getAttr()); },
     "2:2"},
    {"attrSameIdTwice",
     nullptr,
     [](CPlayerData& p) {
         // Both id-5 entries reach the payload in order, while the stored map keeps the later
         // value 2.
         p.changeAttr(attrs({{5, 1}, {5, 2}}));
     },
     {11},
     {{5, 1}, {5, 2}},
     [](const CPlayerData& p) { return map(*p.getAttr()); },
     "5:2"},
    // Jobs: replaced whole, listed in type order.
    {"jobsReplaced",
     [](CPlayerData& p) {
         // Replaced whole: type 9 is gone afterwards.
         p.changeJob({{9, 9}});
     },
     [](CPlayerData& p) {
         // Given type 2 before type 1, the payload still lists type 1 first.
         p.changeJob({{2, 7}, {1, 3}});
     },
     {13},
     {{1, 3}, {2, 7}},
     [](const CPlayerData& p) { return map(*p.getJob()); },
     "1:3,2:7"},
    {"jobsEmptied",
     [](CPlayerData& p) {
         // Emptying the jobs afterwards sends no 13 and leaves the map empty.
         p.changeJob({{9, 9}});
     },
     [](CPlayerData& p) { p.changeJob({}); },
     {},
     {},
     [](const CPlayerData& p) { return map(*p.getJob()); },
     ""},
    {"jobsFromOwnMap",
     [](CPlayerData& p) {
         // The operation then passes the store's own map back in, so argument and target are the
         // same object; the result must still be "1:2" with one 13.
         p.changeJob({{1, 2}});
     },
     [](CPlayerData& p) { p.changeJob(*p.getJob()); },
     {13},
     {{1, 2}},
     [](const CPlayerData& p) { return map(*p.getJob()); },
     "1:2"},
};

// Only silver and golden events carry an old/new pair; any other event returns its entries list as
// is, possibly empty.
Pairs payloadOf(const RecordedNotify& e)
{
    if (e.type == NOTIFY_SILVER_CHANGED || e.type == NOTIFY_GOLDEN_CHANGED) {
        return {{e.oldAmount, e.newAmount}};
    }
    return e.entries;
}

} // namespace

// (operation, argument, prior state) -> (events in order, payload, new value).
TEST(PlayerData, SetterTable)
{
    for (const PlayerCase& c : kPlayerCases) {
        SCOPED_TRACE(c.name);
        // A fresh player per row, so no state carries over.
        CPlayerData player;
        if (c.prior) {
            c.prior(player);
        }
        // Listening starts after prior, so prior's events are not counted.
        EveryEvent events;
        c.op(player);
        EXPECT_EQ(events.types(), c.events);
        Pairs payload;
        // When one operation sends several events, only the last one with a payload is compared,
        // e.g. the 11 list in attrFightChanged.
        for (const RecordedNotify& e : events.log().events()) {
            if (!e.isNull) {
                payload = payloadOf(e);
            }
        }
        EXPECT_EQ(payload, c.payload);
        // Rows without a getter rely on events alone.
        if (c.read) {
            EXPECT_EQ(c.read(player), c.expected);
        }
    }
}

TEST(PlayerData, ObserversSeeTheNewValueInsideTheirHandler)
{
    CPlayerData player;
    // Starting values: fight 100, golden 8, silver kBig.
    player.setFight(100);
    player.setGolden(8);
    player.increaseSilver(kBig);
    int fightSeen = 0;
    int goldenSeen = 0;
    int64_t silverSeen = 0;
    RecordingObserver observer("o");
    observer.listen({NOTIFY_ATTR_CHANGED, NOTIFY_GOLDEN_CHANGED, NOTIFY_SILVER_CHANGED});
    // Handlers read the store while the notification is delivered, so the expected values show
    // each field is updated before publishing.
    observer.onEvent(NOTIFY_ATTR_CHANGED, [&](RecordingObserver&) { fightSeen = player.getFight(); });
    observer.onEvent(NOTIFY_GOLDEN_CHANGED, [&](RecordingObserver&) { goldenSeen = player.getGolden(); });
    observer.onEvent(NOTIFY_SILVER_CHANGED, [&](RecordingObserver&) { silverSeen = player.getSilver(); });

    // Expected inside the handlers: fight 321, golden 8 - 3 = 5, silver kBig - 1.
    player.changeAttr(attrs({{101, 7}, {TOTAL_FIGHT_VALUE, 321}}));
    player.decreaseGolden(3);
    player.decreaseSilver(1);
    EXPECT_EQ(fightSeen, 321);
    EXPECT_EQ(goldenSeen, 5);
    EXPECT_EQ(silverSeen, kBig - 1);
}

TEST(PlayerData, SnapshotReplacesAndKeepsWhatItLacks)
{
    CPlayerData player;
    // Name, signature and pay info are absent from the first snapshot and must survive it.
    player.setName("旧名");
    player.setSignature("旧签名");
    player.setPayInfo(pay(true, true));
    player.changeJob({{7, 7}});
    player.changeAttr(attrs({{9, 9}}));
    player.setFestivalList(99);

    PlayerInfo info;
    // 1 << 40 checks the player id keeps all 64 bits.
    info.set_playerid(int64_t{1} << 40);
    info.set_golden(11);
    info.set_silver(kBig);
    info.set_viplevel(2);
    info.set_race(3);
    info.set_sex(1);
    info.set_level(30);
    info.set_exp(31);
    info.set_upexp(32);
    info.set_fight(33);
    info.set_pocketsize(34);
    info.set_mapid(35);
    info.set_maxmapid(36);
    info.set_fightbosscount(37);
    info.set_bossbuycount(38);
    info.set_onlinestep(39);
    info.set_fastfighttimes(40);
    info.set_isplangrow(1);
    info.set_sevensignisend(2);
    info.set_currenthonor(41);
    info.set_relationship(5);
    // Type 1 appears twice; the later job 5 wins, giving "1:5,3:4".
    for (auto job : {std::make_pair(1, 2), std::make_pair(3, 4), std::make_pair(1, 5)}) {
        JobType* j = info.add_jobtype();
        j->set_type(job.first);
        j->set_job(job.second);
    }
    // Festival ids keep duplicates and order, and replace the earlier 99.
    for (int id : {6, 6, 2}) {
        info.add_festivalids(id);
    }
    // The single attribute replaces the earlier 9:9 rather than merging with it.
    Attr* a = info.add_baseatrr();
    a->set_attrid(101);
    a->set_attrvalue(50);

    {
        EveryEvent events;
        player.copyFrom(info); // no name, no signature, no pay information
        // A snapshot without pay info publishes nothing.
        EXPECT_TRUE(events.types().empty());
    }
    EXPECT_EQ(player.getPlayerId(), int64_t{1} << 40);
    EXPECT_EQ(player.getGolden(), 11);
    EXPECT_EQ(player.getSilver(), kBig);
    EXPECT_EQ(player.getVipLevel(), 2);
    EXPECT_EQ(player.getSignature(), "旧签名");
    EXPECT_EQ(player.getName(), "旧名");
    EXPECT_EQ(player.getRace(), 3);
    EXPECT_EQ(player.getSex(), 1);
    EXPECT_EQ(map(*player.getJob()), "1:5,3:4");
    EXPECT_EQ(player.getLevel(), 30);
    EXPECT_EQ(player.getExperience(), 31);
    EXPECT_EQ(player.getUpExperience(), 32);
    EXPECT_EQ(player.getFight(), 33);
    EXPECT_EQ(player.getPocketSize(), 34);
    EXPECT_EQ(map(*player.getAttr()), "101:50");
    EXPECT_EQ(player.getMapId(), 35);
    EXPECT_EQ(player.getLastMapId(), 36);
    EXPECT_EQ(player.getBossCountForFight(), 37);
    EXPECT_EQ(player.getBossCountForBuy(), 38);
    EXPECT_EQ(player.getOnLineStep(), 39);
    // Still the card time from the earlier setPayInfo, since the snapshot carried none.
    EXPECT_EQ(player.getPayRemainExtremeCardTime(), int64_t{1} << 40);
    EXPECT_EQ(player.getFastFightTimes(), 40);
    EXPECT_EQ(player.getPlanGrow(), 1);
    // sevensignisend 2 counts as ended; 0 clears it, as the second copy shows.
    EXPECT_TRUE(player.IsSignContinouslyEnd());
    EXPECT_EQ(list(*player.getFestivalList()), "6,6,2");
    EXPECT_EQ(player.getHonorValue(), 41);

    // The second snapshot carries a name, an empty but present signature, and a pay record without
    // cards.
    info.set_name("新名");
    info.set_signature("");
    *info.mutable_payinfo() = pay(false, false);
    info.set_sevensignisend(0);
    {
        EveryEvent events;
        player.copyFrom(info);
        // Only the pay record sends events: 27 twice, as setPayInfo does when neither card is
        // present.
        EXPECT_EQ(events.types(), (std::vector<int>{27, 27}));
    }
    EXPECT_EQ(player.getName(), "新名");
    EXPECT_EQ(player.getSignature(), ""); // present though empty
    EXPECT_EQ(player.getPayRemainExtremeCardTime(), 0);
    EXPECT_EQ(player.getPayUpAmount(), 60);
    EXPECT_FALSE(player.IsSignContinouslyEnd());
}

TEST(PlayerData, ClearZeroesCountersAndKeepsTheRest)
{
    CPlayerData player;
    // Default before any copy.
    EXPECT_TRUE(player.getChargeRewardShow());
    PlayerInfo info;
    info.set_playerid(5);
    info.set_golden(6);
    info.set_silver(7);
    info.set_viplevel(8);
    info.set_race(1);
    info.set_sex(1);
    info.set_name("名");
    info.set_signature("签");
    info.set_level(9);
    info.set_exp(10);
    info.set_upexp(11);
    info.set_fight(12);
    info.set_pocketsize(13);
    info.set_mapid(14);
    info.set_maxmapid(15);
    info.set_fightbosscount(16);
    info.set_bossbuycount(17);
    info.set_onlinestep(18);
    info.set_fastfighttimes(19);
    info.set_isplangrow(1);
    info.set_sevensignisend(1);
    info.set_currenthonor(20);
    info.add_festivalids(4);
    JobType* job = info.add_jobtype();
    job->set_type(1);
    job->set_job(2);
    Attr* attr = info.add_baseatrr();
    attr->set_attrid(3);
    attr->set_attrvalue(4);
    *info.mutable_payinfo() = pay(true, true);
    // Every field is filled and the flag is turned off, so the test can see that clear leaves it
    // false.
    player.copyFrom(info);
    player.setChargeRewardShow(false);

    EveryEvent events;
    // clear publishes nothing.
    player.clear();
    EXPECT_TRUE(events.types().empty());
    // Widened to int64_t so 32- and 64-bit getters share one vector; the index in the failure
    // message names the getter by position.
    const std::vector<int64_t> zeroed = {player.getPlayerId(),
                                         player.getGolden(),
                                         player.getSilver(),
                                         player.getVipLevel(),
                                         player.getRace(),
                                         player.getSex(),
                                         player.getLevel(),
                                         player.getExperience(),
                                         player.getUpExperience(),
                                         player.getFight(),
                                         player.getPocketSize(),
                                         player.getMapId(),
                                         player.getLastMapId(),
                                         player.getBossCountForFight(),
                                         player.getBossCountForBuy(),
                                         player.getOnLineStep(),
                                         player.getFastFightTimes(),
                                         player.getHonorValue()};
    for (size_t i = 0; i < zeroed.size(); ++i) {
        EXPECT_EQ(zeroed[i], 0) << "getter " << i;
    }
    // The sign flag set from sevensignisend 1 is reset as well.
    EXPECT_FALSE(player.IsSignContinouslyEnd());
    // Name, signature, jobs, attributes, pay record, plan grow, festivals and the charge flag all
    // survive clear.
    EXPECT_EQ(player.getName(), "名");
    EXPECT_EQ(player.getSignature(), "签");
    EXPECT_EQ(map(*player.getJob()), "1:2");
    EXPECT_EQ(map(*player.getAttr()), "3:4");
    EXPECT_EQ(player.getPayRemainExtremeCardTime(), int64_t{1} << 40);
    EXPECT_EQ(player.getPlanGrow(), 1);
    EXPECT_EQ(list(*player.getFestivalList()), "4");
    EXPECT_FALSE(player.getChargeRewardShow());
}
