#ifndef CLASSES_PB_RULES_PROTORULES_H
#define CLASSES_PB_RULES_PROTORULES_H

#include "Activity.pb.h"
#include "Alliance.pb.h"
#include "Reward.pb.h"
#include "Shop.pb.h"
#include "Task.pb.h"
#include "ccTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The columns of the item table these rules read.
struct RuleItemRecord {
    std::string name;
    int type = 0;
};

// The fields of an equipment table record these rules read.
struct RuleEquipmentRecord {
    int level = 0;
    std::string name;
    int quality = 0;
};

// Table lookups and colour helpers, supplied by the caller (the configuration tables).
struct RuleLookups {
    // Item table row by id; nothing when the table has none.
    std::function<std::optional<RuleItemRecord>(int id)> item;
    // Equipment table record by id; nothing when the table has none.
    std::function<std::optional<RuleEquipmentRecord>(int id)> equipment;
    // Colour of an equipment-chip item; the given default for other ids.
    std::function<engine::ccColor3B(int id, const engine::ccColor3B& defaultColour)> equipChipColor;
    // Display colour of an equipment quality.
    std::function<engine::ccColor3B(int quality)> equipmentColor;
};

// One line of floating text.
struct RewardLine {
    std::string text;
    engine::ccColor3B colour = engine::ccGREEN;
    bool operator==(const RewardLine& o) const
    {
        return text == o.text && colour.r == o.colour.r && colour.g == o.colour.g && colour.b == o.colour.b;
    }
};

// Reads a reward in the notation "kind_id_count": nothing when the text holds no number,
// otherwise one line, whose text is empty when the reward is not shown (unknown kind,
// attribute, item or equipment, or fewer numbers than the kind needs).
std::optional<RewardLine> readRewardNotation(const std::string& notation, const RuleLookups& lookups);

// The display lines of a reward: one per set amount field, then one per shown item.
std::vector<RewardLine> rewardDisplayLines(const RewardInfo& reward, const RuleLookups& lookups);

// Wall-clock time as seconds and microseconds since 1970-01-01 00:00 UTC.
struct OrderClock {
    int64_t seconds = 0;
    int64_t microseconds = 0;
};

// The client-made order id: the time in milliseconds, then the player id, both in decimal.
std::string makeAppOrderId(const OrderClock& now, int64_t playerId);

// The payment verification token: the MD5 hex digest of the order's key bytes.
std::string paymentToken(const std::string& key);

// The gift task list rebuilt from a list or claim reply.
struct TaskListRebuild {
    // Every task, stably sorted by status, higher values first.
    std::vector<TaskInfo> tasks;
    // Ids of the tasks with status 1, in arrival order, for the gift badge.
    std::vector<int> claimableIds;
    // No task had status 1: the caller clears a showing gift badge.
    bool noneReached = true;
};

TaskListRebuild rebuildTaskList(const google::protobuf::RepeatedPtrField<TaskInfo>& taskInfos);

// The arena reward text ("kind_id_count" entries between "|") as rich-text markup: one name
// run and one count run per shown currency or item, in a paragraph when any entry held a number.
std::string parseAwardInfo(const std::string& award, const RuleLookups& lookups);

// Member row order: higher office first, then the shorter time offline (signed); a strict
// order, for a stable sort that keeps equal members in arrival order.
bool sortMemberInfor(const MemberInfo& a, const MemberInfo& b);

// Stable sort of a member list by sortMemberInfor.
void sortMemberList(std::vector<MemberInfo>& members);

// The online state of a guild member or a friend from leaveTime (seconds offline): "在线" at 0,
// otherwise the first non-zero of days, hours and minutes, else the seconds. A negative time is
// no time offline: it reads "在线", as 0 does.
std::string memberOnlineText(int64_t leaveTime);

// How full a bar of part over whole is, in percent: 0 when the whole is 0 or less, clamped to 0..100.
double progressPercent(int64_t part, int64_t whole);

// Numbers typed into edit boxes (a guild id, a join fight limit): leading blanks and a sign
// allowed, reading stops at the first other character, no digits reads 0; a digit run beyond
// the type's range clamps to its end.
int64_t readLeadingInt64(const std::string& text);
int32_t readLeadingInt32(const std::string& text);

// The prize of a coupon draw reply (70016).
enum class CouponPrizeKind {
    Equipment, // equipInfo: the piece joins the player's equipment
    Chips,     // chipInfo: chips of one kind
    Coupon,    // neither: one coupon
};

struct CouponPrize {
    CouponPrizeKind kind = CouponPrizeKind::Coupon;
    // Point into the reply, which must outlive them; null for the other kinds.
    const EquipInfo* equipment = nullptr;
    const EquipChipInfo* chips = nullptr;
};

// Equipment when the reply carries it (chips are then not looked at), else chips when it
// carries them, else one coupon.
CouponPrize couponPrize(const OPShopCouponLotteryRet& reply);

// The state of one seven-day sign-in day.
enum SIGN_STATE {
    SIGN_STATE_AVAILABLE = 0, // claimable
    SIGN_STATE_SIGNED = 1,    // claimed
    SIGN_STATE_NOT_YET = 2,   // locked
};

// Claimed when the day is in hasSevenSignDate; otherwise locked when it is above signDate;
// otherwise claimable.
SIGN_STATE sevenSignDayState(const OPSevenSignInfoRet& reply, int day);

// The claimed reward row ids of every festival entry of a reply, as one list in arrival order.
std::vector<int32_t> festivalClaimedIds(const OPFestivalInfoRet& reply);

// A festival reward row can be claimed when its id is not claimed and the amount reaches its
// limit (compared as signed 64-bit numbers).
bool festivalRowClaimable(const std::vector<int32_t>& claimedIds, int64_t addAmount, int32_t rowId, int32_t limit);

// A lucky-wheel countdown in seconds as "HH:MM:SS", each part at least two digits (hours may
// have more); "00:00:00" at 0 or below.
std::string wheelClockText(int64_t seconds);

#endif
