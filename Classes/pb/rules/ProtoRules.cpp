/*
 * Turns server replies and configuration notations into display data: reward lines, award markup,
 * task and member lists, sign-in and festival states, and countdown text. Table rows and colours
 * come through the caller's RuleLookups, and a missing callback leaves that line out or empty, or
 * keeps the default colour. Underscore notations are split into integers, and the first number
 * divided by 10000 picks the kind: 1 is a player attribute, 3 a tool, 4 equipment.
 */
#include "pb/rules/ProtoRules.h"

#include "Common/CommonFunc.h"
#include "Common/Encrypt/md5.h"
#include "Common/ParserResFile.h"

#include <algorithm>

namespace {

// Pieces between "_" separators: an empty text gives none, an empty piece between two
// separators counts, a separator at the very end adds none.
std::vector<int> readNumbers(const std::string& text)
{
    std::vector<int> numbers;
    std::string::size_type start = 0;
    while (start < text.size()) {
        // For "30001_2_" the pieces are 30001 and 2; for "1__2" the empty middle piece is parsed
        // too, giving three numbers.
        const std::string::size_type end = text.find('_', start);
        if (end == std::string::npos) {
            numbers.push_back(CParserResFile::parseInt(text.data() + start, text.data() + text.size()));
            break;
        }
        numbers.push_back(CParserResFile::parseInt(text.data() + start, text.data() + end));
        start = end + 1;
    }
    return numbers;
}

constexpr int kKindPlayerAttr = 1;
constexpr int kKindTool = 3;
constexpr int kKindEquip = 4;

} // namespace

std::optional<RewardLine> readRewardNotation(const std::string& notation, const RuleLookups& lookups)
{
    const std::vector<int> n = readNumbers(notation);
    if (n.empty())
        return std::nullopt;

    RewardLine line;
    // Integer division keeps the ten-thousands part: 30012 gives kind 3, a tool, and 40500 gives
    // kind 4, equipment.
    const int kind = n[0] / 10000;
    if (kind == kKindPlayerAttr) {
        if (n.size() < 3)
            return line;
        // Only attribute ids 1001, 1002, 1004 and 1009 fill the text with the amount; any other id
        // leaves it empty.
        switch (n[1]) {
        case 1001:
            line.text = FormatString("获得 %d钻石", n[2]);
            break;
        case 1002:
            line.text = FormatString("获得 %d金币", n[2]);
            break;
        case 1004:
            line.text = FormatString("获得 %d经验", n[2]);
            break;
        case 1009:
            line.text = FormatString("获得 %d次挑战Boss", n[2]);
            break;
        default:
            break;
        }
    } else if (kind == kKindTool) {
        if (n.size() < 3 || !lookups.item)
            return line;
        const std::optional<RuleItemRecord> item = lookups.item(n[1]);
        if (!item)
            return line;
        line.text = FormatString("获得 %s*%d", item->name.c_str(), n[2]);
        // Only tool lines go through equipChipColor, which may swap the default green for a chip
        // colour.
        if (lookups.equipChipColor)
            line.colour = lookups.equipChipColor(n[1], line.colour);
    } else if (kind == kKindEquip) {
        // Equipment needs only the id; a count, if one is given, is not shown.
        if (n.size() < 2 || !lookups.equipment)
            return line;
        const std::optional<RuleEquipmentRecord> equipment = lookups.equipment(n[1]);
        if (!equipment)
            return line;
        line.text = FormatString("获得 Lv.%d %s", equipment->level, equipment->name.c_str());
        if (lookups.equipmentColor)
            line.colour = lookups.equipmentColor(equipment->quality);
    }
    return line;
}

std::vector<RewardLine> rewardDisplayLines(const RewardInfo& reward, const RuleLookups& lookups)
{
    std::vector<RewardLine> lines;
    // Every line starts green; only equipment lines may be recoloured below.
    auto add = [&lines](std::string text) { lines.push_back(RewardLine{std::move(text), engine::ccGREEN}); };

    // Amount fields are tested by presence, not value, so a field set to zero still gives a line,
    // and lines always come in this fixed order.
    if (reward.has_golden())
        add(FormatString("获得钻石 %d", reward.golden()));
    if (reward.has_silver())
        add(FormatString("获得金币 %lld", static_cast<long long>(reward.silver())));
    if (reward.has_level())
        add(FormatString("级别提升到 Lv.%d", reward.level()));
    if (reward.has_exp())
        add(FormatString("获得经验 %d", reward.exp()));
    if (reward.has_viplevel())
        add(FormatString("VIP级别提升到 Lv.%d", reward.viplevel()));
    if (reward.has_smeltvalue())
        add(FormatString("获得熔炼值 %d", reward.smeltvalue()));
    if (reward.has_contribution())
        add(FormatString("获得公会贡献值 %d", reward.contribution()));
    if (reward.has_bossfighttimes())
        add(FormatString("获得BOSS挑战次数 %d", reward.bossfighttimes()));
    if (reward.has_jobpoint())
        add(FormatString("获得职业点数 %d", reward.jobpoint()));
    if (reward.has_elite())
        add(FormatString("获得强化精华 %d", reward.elite()));
    if (reward.has_honor())
        add(FormatString("获得荣誉值 %d", reward.honor()));

    // Here itemtype is the kind itself, not divided by 10000 as in the notations; other kinds, or
    // ids the tables lack, add nothing.
    for (const RewardItem& item : reward.showitems()) {
        if (item.itemtype() == kKindTool && lookups.item) {
            if (const std::optional<RuleItemRecord> record = lookups.item(item.baseid()))
                add(FormatString("获得道具 %s*%d", record->name.c_str(), item.itemcount()));
        } else if (item.itemtype() == kKindEquip && lookups.equipment) {
            if (const std::optional<RuleEquipmentRecord> record = lookups.equipment(item.baseid())) {
                RewardLine line{FormatString("获得装备 %s", record->name.c_str()), engine::ccGREEN};
                if (lookups.equipmentColor)
                    line.colour = lookups.equipmentColor(record->quality);
                lines.push_back(std::move(line));
            }
        }
    }
    return lines;
}

std::string makeAppOrderId(const OrderClock& now, int64_t playerId)
{
    // Example: 5 s and 250000 µs give 5250 ms, and with player 42 the id reads "525042", with no
    // separator.
    const long long milliseconds = static_cast<long long>(now.seconds) * 1000 + now.microseconds / 1000;
    return FormatString("%lld%lld", milliseconds, static_cast<long long>(playerId));
}

std::string paymentToken(const std::string& key)
{
    return MD5(key).md5();
}

TaskListRebuild rebuildTaskList(const google::protobuf::RepeatedPtrField<TaskInfo>& taskInfos)
{
    TaskListRebuild result;
    result.tasks.reserve(static_cast<size_t>(taskInfos.size()));
    for (const TaskInfo& task : taskInfos) {
        result.tasks.push_back(task);
        // Status 1 counts as reached, and its id joins the badge list in the reply's order.
        if (task.status() == 1) {
            result.claimableIds.push_back(task.taskid());
            result.noneReached = false;
        }
    }
    // Higher statuses go first and equal ones keep reply order: statuses 0, 2, 1, 2 become 2, 2,
    // 1, 0, with the two 2s in arrival order.
    std::stable_sort(result.tasks.begin(), result.tasks.end(),
                     [](const TaskInfo& a, const TaskInfo& b) { return a.status() > b.status(); });
    return result;
}

int64_t readLeadingInt64(const std::string& text)
{
    // strtoll clamps a long digit run to the range (atoll would be undefined there).
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

int32_t readLeadingInt32(const std::string& text)
{
    // Reading as long long and then clamping gives the int32 ends: "3000000000" reads as
    // INT32_MAX.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

namespace {

// Splits at the separator, skipping empty pieces.
std::vector<std::string> splitSkippingEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    // The <= bound lets a trailing separator close the last piece; the empty remainder is then
    // skipped like any empty piece, so "a||b|" gives a and b.
    while (start <= text.size()) {
        std::string::size_type end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string awardRuns(const std::string& name, int count)
{
    // The name run and the count run each carry a fixed face and colour, and each ends with a
    // space.
    return FormatString("<font face=\"Font_20\" color=\"#00FCFF\">%s </font>"
                        "<font face=\"Font_20\" color=\"#FEFB00\">x%d </font>",
                        name.c_str(), count);
}

const char* currencyName(int id)
{
    switch (id) {
    case 1001:
        return "钻石";
    case 1002:
        return "金币";
    case 1011:
        return "荣誉值";
    default:
        // An unknown currency id gives an empty name, so the run still shows the count.
        return "";
    }
}

} // namespace

std::string parseAwardInfo(const std::string& award, const RuleLookups& lookups)
{
    std::vector<std::vector<int>> entries;
    // Empty entries and empty tokens are dropped before reading, so "|1_1001_5||" still yields one
    // entry of three numbers.
    for (const std::string& entry : splitSkippingEmpty(award, '|')) {
        std::vector<int> numbers;
        for (const std::string& token : splitSkippingEmpty(entry, '_'))
            numbers.push_back(readLeadingInt32(token));
        if (!numbers.empty())
            entries.push_back(std::move(numbers));
    }
    // An award with no numbers gives an empty string, not an empty paragraph; entries that hold
    // numbers but not exactly three still give "<p></p>".
    if (entries.empty())
        return std::string();

    std::string markup = "<p>";
    for (const std::vector<int>& n : entries) {
        if (n.size() != 3)
            continue;
        const int kind = n[0] / 10000;
        if (kind == kKindPlayerAttr) {
            markup += awardRuns(currencyName(n[1]), n[2]);
        } else if (kind == kKindTool && lookups.item) {
            if (const std::optional<RuleItemRecord> item = lookups.item(n[1]))
                markup += awardRuns(item->name, n[2]);
        }
    }
    markup += "</p>";
    return markup;
}

bool sortMemberInfor(const MemberInfo& a, const MemberInfo& b)
{
    if (a.role() != b.role())
        return a.role() > b.role();
    // Both comparisons are strict, so members with equal role and leavetime compare false both
    // ways, as stable_sort requires.
    return a.leavetime() < b.leavetime();
}

void sortMemberList(std::vector<MemberInfo>& members)
{
    std::stable_sort(members.begin(), members.end(), sortMemberInfor);
}

std::string memberOnlineText(int64_t leaveTime)
{
    // A server's negative time is bad input, taken as 0: never "离线-5秒".
    if (leaveTime <= 0)
        return "在线";
    // Example: 90061 s is 1 day, 1 hour, 1 minute and 1 second, and only the day count is shown;
    // 3599 s shows 59 minutes.
    const long long days = leaveTime / 86400;
    const long long hours = (leaveTime % 86400) / 3600;
    const long long minutes = (leaveTime % 3600) / 60;
    const long long seconds = leaveTime % 60;
    if (days != 0)
        return FormatString("离线%lld天", days);
    if (hours != 0)
        return FormatString("离线%lld小时", hours);
    if (minutes != 0)
        return FormatString("离线%lld分钟", minutes);
    return FormatString("离线%lld秒", seconds);
}

double progressPercent(int64_t part, int64_t whole)
{
    // A whole of 0 or below would divide by zero or flip the sign, so it reads 0.
    if (whole <= 0)
        return 0.0;
    const double percent = static_cast<double>(part) / static_cast<double>(whole) * 100.0;
    // A part above the whole, such as 150 of 100, clamps to 100; a negative part clamps to 0.
    return std::clamp(percent, 0.0, 100.0);
}

CouponPrize couponPrize(const OPShopCouponLotteryRet& reply)
{
    CouponPrize prize;
    if (reply.has_equipinfo()) {
        prize.kind = CouponPrizeKind::Equipment;
        prize.equipment = &reply.equipinfo();
    } else if (reply.has_chipinfo()) {
        prize.kind = CouponPrizeKind::Chips;
        prize.chips = &reply.chipinfo();
    }
    return prize;
}

SIGN_STATE sevenSignDayState(const OPSevenSignInfoRet& reply, int day)
{
    const auto& claimed = reply.hassevensigndate();
    // A claimed day counts as signed even above signDate. With signDate 3, a claimed day 2 is
    // signed, an unclaimed day 3 is available and day 4 is locked.
    if (std::find(claimed.begin(), claimed.end(), day) != claimed.end())
        return SIGN_STATE_SIGNED;
    if (day > reply.signdate())
        return SIGN_STATE_NOT_YET;
    return SIGN_STATE_AVAILABLE;
}

std::vector<int32_t> festivalClaimedIds(const OPFestivalInfoRet& reply)
{
    std::vector<int32_t> ids;
    for (const FestivalInfo& festival : reply.festivalinfos())
        ids.insert(ids.end(), festival.rewardid().begin(), festival.rewardid().end());
    return ids;
}

bool festivalRowClaimable(const std::vector<int32_t>& claimedIds, int64_t addAmount, int32_t rowId, int32_t limit)
{
    if (std::find(claimedIds.begin(), claimedIds.end(), rowId) != claimedIds.end())
        return false;
    // Example: with claimed ids {5}, row 6 with amount 100 and limit 100 is claimable; row 5 is
    // not, at any amount.
    return addAmount >= static_cast<int64_t>(limit);
}

std::string wheelClockText(int64_t seconds)
{
    if (seconds <= 0)
        return "00:00:00";
    // Hours do not wrap at 24: 90061 s gives "25:01:01".
    const long long hours = seconds / 3600;
    const long long minutes = seconds % 3600 / 60;
    const long long rest = seconds % 60;
    return FormatString("%s:%s:%s", FormatString("%02lld", hours).c_str(), FormatString("%02lld", minutes).c_str(),
                        FormatString("%02lld", rest).c_str());
}
