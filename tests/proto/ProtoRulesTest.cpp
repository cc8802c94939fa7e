/*
 * Checks the display and bookkeeping rules against small lookup tables built in the test. The
 * rules cover reward notation and RewardInfo turned into coloured lines, arena award markup, order
 * ids and payment tokens, task and member ordering, offline and countdown text, leading-number
 * reads, and the claim rules for coupon prizes, seven-day sign-in and festival rows. testLookups
 * supplies the item, equipment and colour callbacks that the notation, reward and award functions
 * consult. A default RuleLookups shows what those functions give without tables. Most tests are
 * tables of cases fed to one function and compared with its output.
 */
#include "pb/rules/ProtoRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

using engine::ccColor3B;
constexpr ccColor3B kWhite = engine::ccWHITE;
constexpr ccColor3B kMagenta = engine::ccMAGENTA;
// The colour equipmentColor gives for quality 4, seen on the equipment line of the reward display.
constexpr ccColor3B kPurple{218, 15, 211};
constexpr ccColor3B kOrange = engine::ccORANGE;
constexpr ccColor3B kYellow = engine::ccYELLOW;
// The colour every notation line carries unless a lookup picks another. This holds even for lines
// whose text is empty.
constexpr ccColor3B kRuleGreen = engine::ccGREEN;

// Compares the three channels one by one, giving EXPECT_TRUE a plain bool.
bool sameColour(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Tiny tables standing in for the configuration tables.
RuleLookups testLookups()
{
    // Items 9002, 500001 and 1501 and equipment 123 and 124 are known. Any other id yields
    // nullopt. The first equipment number appears after "Lv." and the last picks the colour
    // through equipmentColor: 123 has quality 5 and so shows orange.
    RuleLookups lookups;
    lookups.item = [](int id) -> std::optional<RuleItemRecord> {
        static const std::map<int, RuleItemRecord> items = {
            {9002, {"高级碎片", 11}}, {500001, {"红宝石", 2}}, {1501, {"经验药水", 12}}};
        auto it = items.find(id);
        return it == items.end() ? std::nullopt : std::optional<RuleItemRecord>(it->second);
    };
    lookups.equipment = [](int id) -> std::optional<RuleEquipmentRecord> {
        static const std::map<int, RuleEquipmentRecord> equipment = {{123, {20, "屠龙刀", 5}}, {124, {9, "布甲", 4}}};
        auto it = equipment.find(id);
        return it == equipment.end() ? std::nullopt : std::optional<RuleEquipmentRecord>(it->second);
    };
    // Returns the colour it is given except for ids 9001 and 9002. This is why item 9002 shows
    // magenta while 500001 stays green.
    lookups.equipChipColor = [](int id, const ccColor3B& colour) {
        if (id == 9001)
            return kWhite;
        if (id == 9002)
            return kMagenta;
        return colour;
    };
    // Maps quality to colour. Qualities 3 and above 5 fall to yellow.
    lookups.equipmentColor = [](int quality) {
        switch (quality) {
        case 1:
            return kWhite;
        case 2:
            return kRuleGreen;
        case 4:
            return kPurple;
        case 5:
            return kOrange;
        default:
            return kYellow;
        }
    };
    return lookups;
}

} // namespace

// The first number gives the kind by integer division by 10000, so 19999 reads as kind 1 like
// 10000, and -10000 reads as kind -1. A notation yields no line only when it is empty; "_" still
// gives a line with empty text.
TEST(ProtoRules, RewardNotation)
{
    struct Case {
        const char* notation;
        bool shown;
        const char* text;
        ccColor3B colour;
    };
    // Numbers are read from the leading digits of each piece and clamped. The 20-digit count shows
    // as 2147483647, and "12abc" reads 12. A piece that starts with a letter, or a kind below 1,
    // gives empty text.
    const Case cases[] = {
        {"10000_1002_500", true, "获得 500金币", kRuleGreen},
        {"19999_1004_7", true, "获得 7经验", kRuleGreen},
        {"10000_1001_3", true, "获得 3钻石", kRuleGreen},
        {"10000_1009_2", true, "获得 2次挑战Boss", kRuleGreen},
        {"10000_1003_5", true, "", kRuleGreen}, // an attribute without a text
        {"20000_1001_5", true, "", kRuleGreen}, // kind 2 is not shown
        {"30000_9002_4", true, "获得 高级碎片*4", kMagenta},
        {"30000_500001_2", true, "获得 红宝石*2", kRuleGreen},
        {"30000_777_1", true, "", kRuleGreen}, // no such item
        {"40000_123_9", true, "获得 Lv.20 屠龙刀", kOrange},
        {"40000_123", true, "获得 Lv.20 屠龙刀", kOrange},      // equipment reads no count
        {"40000_999_1", true, "", kRuleGreen},                  // no such equipment
        {"10000_1002_500_", true, "获得 500金币", kRuleGreen},  // a trailing separator adds no piece
        {" 10000_1002_12abc", true, "获得 12金币", kRuleGreen}, // leading digits only
        {"10000_1002_-5", true, "获得 -5金币", kRuleGreen},
        {"10000_1002_99999999999999999999", true, "获得 2147483647金币", kRuleGreen},
        {"-10000_1002_5", true, "", kRuleGreen},
        {"abc_1002_5", true, "", kRuleGreen},
        {"10000__5", true, "", kRuleGreen}, // an empty piece reads 0
        // Fewer numbers than the kind needs: an empty line, never a read past the end.
        {"10000", true, "", kRuleGreen},
        {"10000_1002", true, "", kRuleGreen},
        {"30000_9002", true, "", kRuleGreen},
        {"40000", true, "", kRuleGreen},
        {"_", true, "", kRuleGreen},
        {"", false, "", kRuleGreen},
    };
    const RuleLookups lookups = testLookups();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notation);
        const std::optional<RewardLine> line = readRewardNotation(c.notation, lookups);
        // The ASSERT stops all remaining cases at the first mismatch in whether a line is shown.
        ASSERT_EQ(line.has_value(), c.shown);
        if (line) {
            EXPECT_EQ(line->text, c.text);
            EXPECT_TRUE(sameColour(line->colour, c.colour));
        }
    }
}

// With no lookups, items and equipment give empty text, while a currency line needs no table and
// still shows.
TEST(ProtoRules, RewardNotationWithoutLookupsShowsEmptyLines)
{
    const RuleLookups none;
    EXPECT_EQ(readRewardNotation("30000_9002_4", none)->text, "");
    EXPECT_EQ(readRewardNotation("40000_123_1", none)->text, "");
    EXPECT_EQ(readRewardNotation("10000_1002_1", none)->text, "获得 1金币");
}

// Lines follow a fixed order of fields, whatever order they were set in. A field set to 0, like
// golden, still gives a line, while an empty RewardInfo gives none. silver above 32 bits prints in
// full.
TEST(ProtoRules, RewardDisplayLinesInFieldOrder)
{
    RewardInfo reward;
    // Set in an order other than the display order.
    reward.set_honor(-3);
    reward.set_elite(6);
    reward.set_jobpoint(2);
    reward.set_bossfighttimes(1);
    reward.set_contribution(40);
    reward.set_smeltvalue(30);
    reward.set_viplevel(4);
    reward.set_exp(700);
    reward.set_level(12);
    reward.set_silver(5000000000LL);
    reward.set_golden(0);
    reward.set_upexp(9999);           // never shown
    reward.add_jobtype()->set_job(3); // never shown
    // Among showitems, type 3 shows the item name and count, and type 4 shows the equipment name
    // in its quality colour. The unknown id 42 and the type 5 entry give no line, so 13 lines are
    // expected.
    auto* prop = reward.add_showitems();
    prop->set_itemtype(3);
    prop->set_baseid(1501);
    prop->set_itemcount(2);
    auto* piece = reward.add_showitems();
    piece->set_itemtype(4);
    piece->set_baseid(124);
    auto* unknownProp = reward.add_showitems();
    unknownProp->set_itemtype(3);
    unknownProp->set_baseid(42);
    auto* skill = reward.add_showitems();
    skill->set_itemtype(5);
    skill->set_baseid(1501);

    const std::vector<RewardLine> expected = {
        {"获得钻石 0", kRuleGreen},        {"获得金币 5000000000", kRuleGreen}, {"级别提升到 Lv.12", kRuleGreen},
        {"获得经验 700", kRuleGreen},      {"VIP级别提升到 Lv.4", kRuleGreen},  {"获得熔炼值 30", kRuleGreen},
        {"获得公会贡献值 40", kRuleGreen}, {"获得BOSS挑战次数 1", kRuleGreen},  {"获得职业点数 2", kRuleGreen},
        {"获得强化精华 6", kRuleGreen},    {"获得荣誉值 -3", kRuleGreen},       {"获得道具 经验药水*2", kRuleGreen},
        {"获得装备 布甲", kPurple},
    };
    const std::vector<RewardLine> lines = rewardDisplayLines(reward, testLookups());
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
        EXPECT_TRUE(sameColour(lines[i].colour, expected[i].colour)) << i;
    }
}

TEST(ProtoRules, RewardDisplayOfAnEmptyRewardIsEmpty)
{
    EXPECT_TRUE(rewardDisplayLines(RewardInfo(), testLookups()).empty());
    // Diamonds come before items, and an item count of 1 is still shown as "*1".
    RewardInfo diamondsAndProp;
    diamondsAndProp.set_golden(100);
    auto* prop = diamondsAndProp.add_showitems();
    prop->set_itemtype(3);
    prop->set_baseid(500001);
    prop->set_itemcount(1);
    const auto lines = rewardDisplayLines(diamondsAndProp, testLookups());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "获得钻石 100");
    EXPECT_EQ(lines[1].text, "获得道具 红宝石*1");
}

// The id is the seconds, then the microseconds divided by 1000 as three zero-padded digits, then
// the player id. For example, {1, 1000} and player 5 give "1" + "001" + "5" = "10015". A player id
// above 2^53 keeps every digit.
TEST(ProtoRules, AppOrderId)
{
    struct Case {
        OrderClock clock;
        int64_t playerId;
        const char* expected;
    };
    const Case cases[] = {
        {{1700000000, 123456}, 0, "17000000001230"},
        {{1700000000, 999999}, 123456789012LL, "1700000000999123456789012"},
        {{1700000000, 999}, 7, "17000000000007"}, // under a millisecond adds nothing
        {{1, 1000}, 5, "10015"},
        {{4102444800LL, 0}, 9007199254740993LL, "41024448000009007199254740993"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeAppOrderId(c.clock, c.playerId), c.expected);
    // The same millisecond and player give the same id.
    EXPECT_EQ(makeAppOrderId({1700000000, 123000}, 9), makeAppOrderId({1700000000, 123999}, 9));
}

// The token is always 32 characters. An embedded NUL is hashed along with the rest, so the input
// is read by its length and not as a C string.
TEST(ProtoRules, PaymentToken)
{
    EXPECT_EQ(paymentToken(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(paymentToken("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(paymentToken(std::string("k\0y", 3)).size(), 32u);
    EXPECT_NE(paymentToken(std::string("k\0y", 3)), paymentToken("k"));
}

// Tasks are ordered by status from high to low: 3 and 2 come before 1, and 1 before 0. Only status
// 1 is claimable. In every case here noneReached is true exactly when claimableIds is empty.
TEST(ProtoRules, RebuildTaskList)
{
    struct Case {
        std::vector<std::pair<int, int>> arrived; // task id, status
        std::vector<int> shownOrder;
        std::vector<int> claimable;
        bool noneReached;
    };
    // Tasks of equal status keep their arrival order: 40 of them in a mixed order, more than an
    // unstable sort keeps in place.
    Case many{{}, {}, {}, false};
    std::vector<int> shownFirst;
    std::vector<int> shownLast;
    for (int i = 0; i < 40; ++i) {
        // Since 17 and 40 share no factor, the ids 1000..1039 each appear once, in a scrambled
        // order. Every third task (14 of them) has status 1.
        const int id = 1000 + (i * 17) % 40;
        const int status = (i % 3 == 0) ? 1 : 0;
        many.arrived.push_back({id, status});
        (status == 1 ? shownFirst : shownLast).push_back(id);
        if (status == 1) {
            many.claimable.push_back(id);
        }
    }
    // Expected order: status-1 tasks in arrival order, then the rest in arrival order, which is
    // what a stable ordering gives.
    many.shownOrder = shownFirst;
    many.shownOrder.insert(many.shownOrder.end(), shownLast.begin(), shownLast.end());
    const Case cases[] = {
        {{{11, 0}, {12, 1}, {13, 0}, {14, 1}}, {12, 14, 11, 13}, {12, 14}, false},
        {{{21, 1}, {22, 2}}, {22, 21}, {21}, false}, // 2 sorts before 1, yet is not claimable
        {{{31, 0}, {32, 0}, {33, 3}}, {33, 31, 32}, {}, true},
        {{}, {}, {}, true},
        many,
    };
    for (const Case& c : cases) {
        OPTaskListRet reply;
        for (const auto& task : c.arrived) {
            TaskInfo* info = reply.add_taskinfos();
            info->set_taskid(task.first);
            info->set_status(task.second);
        }
        const TaskListRebuild rebuilt = rebuildTaskList(reply.taskinfos());
        std::vector<int> order;
        for (const TaskInfo& task : rebuilt.tasks)
            order.push_back(task.taskid());
        EXPECT_EQ(order, c.shownOrder);
        EXPECT_EQ(rebuilt.claimableIds, c.claimable);
        EXPECT_EQ(rebuilt.noneReached, c.noneReached);
    }
}

namespace {

// Expected markup for one award: the name in one font run and "x" plus the count in another, each
// ending in a space.
std::string awardRuns(const std::string& name, int count)
{
    return "<font face=\"Font_20\" color=\"#00FCFF\">" + name + " </font><font face=\"Font_20\" color=\"#FEFB00\">x" +
           std::to_string(count) + " </font>";
}

} // namespace

// Awards are separated by '|', and each needs exactly three numbers: kind, id and count. Unlike
// reward notation, empty pieces between underscores are skipped, so "10000__1002_5" reads 10000,
// 1002, 5. The wrapping <p> appears only when some piece holds a token: "|" and "_|__" give an
// empty string, while "abc" gives "<p></p>".
TEST(ProtoRules, ArenaAwardMarkup)
{
    struct Case {
        const char* award;
        std::string markup;
    };
    const Case cases[] = {
        {"10000_1001_50|30000_1501_2", "<p>" + awardRuns("钻石", 50) + awardRuns("经验药水", 2) + "</p>"},
        {"10000_1002_5|19999_1011_3", "<p>" + awardRuns("金币", 5) + awardRuns("荣誉值", 3) + "</p>"},
        {"10000_1004_7", "<p>" + awardRuns("", 7) + "</p>"},          // another currency: no name, still shown
        {"||10000__1002_5||", "<p>" + awardRuns("金币", 5) + "</p>"}, // empty pieces skipped, not read as 0
        {" 10000_ +1002_12abc", "<p>" + awardRuns("金币", 12) + "</p>"},
        {"10000_1002_99999999999", "<p>" + awardRuns("金币", 2147483647) + "</p>"},
        {"10000_1001", "<p></p>"},     // two numbers: kept, not shown
        {"10000_1001_5_6", "<p></p>"}, // four numbers
        {"abc", "<p></p>"},            // a token without digits counts as 0
        {"30000_777_1", "<p></p>"},    // an item the table lacks
        {"40000_123_1", "<p></p>"},    // equipment is not shown here
        {"-10000_1001_1", "<p></p>"},  // kind -1
        {"20000_1001_1|", "<p></p>"},
        {"|", ""},
        {"_|__", ""},
        {"", ""},
    };
    const RuleLookups lookups = testLookups();
    for (const Case& c : cases)
        EXPECT_EQ(parseAwardInfo(c.award, lookups), c.markup) << c.award;
    // Spelled out in full, so the exact markup is pinned without relying on awardRuns.
    EXPECT_EQ(parseAwardInfo("10000_1001_50", lookups),
              "<p><font face=\"Font_20\" color=\"#00FCFF\">钻石 </font><font face=\"Font_20\" "
              "color=\"#FEFB00\">x50 </font></p>");
    // Without an item table, items show nothing.
    EXPECT_EQ(parseAwardInfo("30000_1501_2", RuleLookups()), "<p></p>");
}

namespace {

// Builds a member with only the three fields the ordering reads.
MemberInfo member(int64_t id, int role, int64_t leaveTime)
{
    MemberInfo m;
    m.set_memberid(id);
    m.set_role(role);
    m.set_leavetime(leaveTime);
    return m;
}

std::vector<int64_t> idsOf(const std::vector<MemberInfo>& members)
{
    std::vector<int64_t> ids;
    for (const MemberInfo& m : members)
        ids.push_back(m.memberid());
    return ids;
}

} // namespace

// Members are ordered by role from high to low, then by leave time from low to high, as signed
// 64-bit values. For example, roles 0, 2, 1, 0 with times 30, 500, 0, 0 give 2, 3, 4, 1.
TEST(ProtoRules, MemberOrder)
{
    std::vector<MemberInfo> members = {member(1, 0, 30), member(2, 2, 500), member(3, 1, 0), member(4, 0, 0)};
    sortMemberList(members);
    EXPECT_EQ(idsOf(members), (std::vector<int64_t>{2, 3, 4, 1}));

    // Signed 64-bit times: a negative time comes before 0, one above 2^32 after a small one.
    members = {member(1, 0, int64_t{1} << 33), member(2, 0, 5), member(3, 0, -1), member(4, 0, 0)};
    sortMemberList(members);
    EXPECT_EQ(idsOf(members), (std::vector<int64_t>{3, 4, 2, 1}));

    // More equal keys than an insertion-sorted run holds keep arrival order.
    members.clear();
    std::vector<int64_t> expected;
    // 40 members alternate between roles 0 and 1 with the same time. Role-1 members (odd ids) must
    // come first, each group in arrival order.
    for (int64_t id = 100; id < 140; id++)
        members.push_back(member(id, id % 2 ? 1 : 0, 60));
    for (int64_t id = 101; id < 140; id += 2)
        expected.push_back(id);
    for (int64_t id = 100; id < 140; id += 2)
        expected.push_back(id);
    sortMemberList(members);
    EXPECT_EQ(idsOf(members), expected);
    // Equal keys compare false, as a strict ordering requires.
    EXPECT_FALSE(sortMemberInfor(member(1, 0, 0), member(2, 0, 0)));
}

// Time 0 or below reads as online. Otherwise the largest unit fitting under the next one is used,
// truncated: 3599 gives 59 minutes and 90061 gives 1 day. INT64_MAX / 86400 = 106751991167300
// days.
TEST(ProtoRules, MemberOnlineText)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "在线"},
        {59, "离线59秒"},
        {60, "离线1分钟"},
        {3599, "离线59分钟"},
        {3600, "离线1小时"},
        {86399, "离线23小时"},
        {90061, "离线1天"},
        {2 * 86400 + 5, "离线2天"},
        {INT64_MAX, "离线106751991167300天"},
        {-1, "在线"},
        {-3600, "在线"},
        {INT64_MIN, "在线"}, // a negative time is bad input, taken as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(memberOnlineText(c.first), c.second) << c.first;
}

// The result is part / whole * 100 clamped to 0..100, so 1500/1000 gives 100 and -5/100 gives 0. A
// whole of 0 or below gives 0. EXPECT_DOUBLE_EQ allows a few units of rounding, so 1/3 matches
// 100.0 / 3.0.
TEST(ProtoRules, ProgressPercent)
{
    struct Case {
        int64_t part;
        int64_t whole;
        double percent;
    };
    const Case cases[] = {
        {250, 1000, 25.0},   {0, 1000, 0.0}, {1000, 1000, 100.0},
        {1, 3, 100.0 / 3.0}, {5, 0, 0.0},    {5, -3, 0.0}, // no whole: an empty bar
        {1500, 1000, 100.0}, {-5, 100, 0.0}, {INT32_MAX, INT32_MAX, 100.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(progressPercent(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
}

// Leading whitespace and a sign are taken, then digits up to the first non-digit. A space between
// sign and digits gives 0, as does text without leading digits. Overflow clamps to the type's
// limit.
TEST(ProtoRules, LeadingNumbersOfTypedText)
{
    const std::pair<const char*, int64_t> ids[] = {
        {"12345", 12345},
        {"  -42abc", -42},
        {"+7", 7},
        {"\t9", 9},
        {"1 2", 1},
        {"- 5", 0},
        {"abc", 0},
        {"", 0},
        {"4294967296", int64_t{1} << 32},
        {"9223372036854775807", INT64_MAX},
        {"99999999999999999999999", INT64_MAX},
        {"-99999999999999999999999", INT64_MIN},
    };
    for (const auto& c : ids)
        EXPECT_EQ(readLeadingInt64(c.first), c.second) << c.first;

    // The same rules at 32 bits: 2147483648 clamps to INT32_MAX, and "x1500" reads 0.
    const std::pair<const char*, int32_t> limits[] = {
        {"1500", 1500},
        {"1500战力", 1500},
        {"0", 0},
        {"", 0},
        {"x1500", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999", INT32_MAX},
    };
    for (const auto& c : limits)
        EXPECT_EQ(readLeadingInt32(c.first), c.second) << c.first;
}

// Equipment is chosen before chips, and chips before a plain coupon. The prize holds pointers into
// the reply, so it is usable only while that reply lives.
TEST(ProtoRules, CouponPrizeOrder)
{
    EquipInfo equipment;
    // An equipment id above 32 bits, to show the record is pointed to and not narrowed.
    equipment.set_equipid(int64_t{1} << 40);
    equipment.set_baseid(3001);
    EquipChipInfo chips;
    chips.set_type(9002);
    chips.set_count(5);

    struct Case {
        const char* what;
        bool withEquipment;
        bool withChips;
        CouponPrizeKind kind;
    };
    const Case cases[] = {
        {"both: the equipment, chips not looked at", true, true, CouponPrizeKind::Equipment},
        {"equipment only", true, false, CouponPrizeKind::Equipment},
        {"chips only", false, true, CouponPrizeKind::Chips},
        {"neither: one coupon", false, false, CouponPrizeKind::Coupon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OPShopCouponLotteryRet reply;
        if (c.withEquipment)
            *reply.mutable_equipinfo() = equipment;
        if (c.withChips)
            *reply.mutable_chipinfo() = chips;
        const CouponPrize prize = couponPrize(reply);
        EXPECT_EQ(prize.kind, c.kind);
        EXPECT_EQ(prize.equipment, c.kind == CouponPrizeKind::Equipment ? &reply.equipinfo() : nullptr);
        EXPECT_EQ(prize.chips, c.kind == CouponPrizeKind::Chips ? &reply.chipinfo() : nullptr);
    }
    // A present but empty record still counts as present.
    OPShopCouponLotteryRet emptyChips;
    // mutable_chipinfo marks the record present without setting any field in it.
    emptyChips.mutable_chipinfo();
    EXPECT_EQ(couponPrize(emptyChips).kind, CouponPrizeKind::Chips);
}

// A claimed day is SIGNED. A day up to signDate is AVAILABLE, and a later day is NOT_YET. For
// example, claimed {1} with signDate 3 makes day 2 available and day 7 locked.
TEST(ProtoRules, SevenSignDayStates)
{
    struct Case {
        std::vector<int> claimed;
        bool hasSignDate;
        int signDate;
        int day;
        SIGN_STATE state;
    };
    const Case cases[] = {
        {{1, 2}, true, 3, 1, SIGN_STATE_SIGNED},
        {{1, 2}, true, 3, 3, SIGN_STATE_AVAILABLE},
        {{1, 2}, true, 3, 4, SIGN_STATE_NOT_YET},
        {{1}, true, 3, 2, SIGN_STATE_AVAILABLE},
        {{1}, true, 3, 7, SIGN_STATE_NOT_YET},
        // Membership is tested first: a claimed day above signDate is claimed, not locked.
        {{5}, true, 3, 5, SIGN_STATE_SIGNED},
        // Without signDate every day not claimed is locked.
        {{1}, false, 0, 1, SIGN_STATE_SIGNED},
        {{1}, false, 0, 2, SIGN_STATE_NOT_YET},
        {{}, true, 7, 7, SIGN_STATE_AVAILABLE},
    };
    for (const Case& c : cases) {
        OPSevenSignInfoRet reply;
        for (int d : c.claimed)
            reply.add_hassevensigndate(d);
        if (c.hasSignDate)
            reply.set_signdate(c.signDate);
        EXPECT_EQ(sevenSignDayState(reply, c.day), c.state) << "day " << c.day << " signDate " << c.signDate;
    }
}

// Claimed ids are gathered from every festival entry in order. A row is claimable when its id is
// not among them and addAmount is at least the limit, compared at 64 bits.
TEST(ProtoRules, FestivalRowClaimable)
{
    OPFestivalInfoRet reply;
    FestivalInfo* first = reply.add_festivalinfos();
    first->set_festivalid(3);
    first->add_rewardid(101);
    first->add_rewardid(102);
    FestivalInfo* second = reply.add_festivalinfos();
    second->set_festivalid(4);
    second->add_rewardid(201);
    const std::vector<int32_t> claimed = festivalClaimedIds(reply);
    EXPECT_EQ(claimed, (std::vector<int32_t>{101, 102, 201}));

    struct Case {
        int64_t addAmount;
        int32_t rowId;
        int32_t limit;
        bool claimable;
    };
    const Case cases[] = {
        {400, 103, 1000, false},
        {999, 103, 1000, false},
        {1000, 103, 1000, true},
        {5000, 103, 1000, true},
        {5000, 101, 1000, false}, // claimed
        {5000, 201, 1000, false}, // claimed in the other entry
        {0, 103, 0, true},
        {-5, 103, -10, true},
        {-10, 103, -5, false},
        // Wider than 32 bits: truncating the amount would read 0 and refuse the row.
        {int64_t{1} << 32, 103, 1, true},
        {int64_t{INT32_MAX} + 1, 103, INT32_MAX, true},
        {int64_t{INT32_MAX} - 1, 103, INT32_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(festivalRowClaimable(claimed, c.addAmount, c.rowId, c.limit), c.claimable)
            << c.addAmount << " row " << c.rowId << " limit " << c.limit;
}

// Hours do not wrap at 24, so 432000 seconds shows as 120:00:00. Times of 0 or below show as
// zeros.
TEST(ProtoRules, WheelClockText)
{
    const std::pair<int64_t, const char*> cases[] = {
        {3725, "01:02:05"},
        {3724, "01:02:04"},
        {0, "00:00:00"},
        {-5, "00:00:00"},
        {INT64_MIN, "00:00:00"},
        {59, "00:00:59"},
        {60, "00:01:00"},
        {3600, "01:00:00"},
        {86399, "23:59:59"},
        {432000, "120:00:00"},
        {INT64_MAX, "2562047788015215:30:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wheelClockText(c.first), c.second) << c.first;
}
