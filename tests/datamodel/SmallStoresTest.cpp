/*
 * Checks the small per-player stores (guild, friends, mercenaries, festival icons, job points) by
 * feeding them hand-built server replies and reading back lookups, order and notifications. Each
 * test uses a fresh store instance. The fixture's observer records only contribution and
 * role-level notifications, so events() lists just those types in the order they were posted. An
 * empty list means no call posted either type. The reply builders encode their inputs in the
 * records, so a test can tell which of two records with the same id a store kept.
 */
#include "FestivalInfoData.h"
#include "FriendsData.h"
#include "GuildData.h"
#include "JobPointData.h"
#include "NotifyRecorder.h"
#include "PetData.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using testsupport::RecordingObserver;

namespace {

class SmallStores : public ::testing::Test {
protected:
    // Only these two types reach the log; any other notification a store posts never shows in
    // events().
    void SetUp() override { observer.listen({NOTIFY_CONTRIBUTION_CHANGED, NOTIFY_ROLE_LEVEL_CHANGED}); }
    // Reads the log at the moment of the call, so each check sees everything recorded since the
    // last clear.
    std::vector<int> events() const { return observer.log().types(); }

    RecordingObserver observer{"small"};
};

// Every field but the contribution is fixed, so guild tests vary only the value under test.
AllianceInfo guild(int contribute)
{
    AllianceInfo info;
    info.set_allianceid(42);
    info.set_level(1);
    info.set_name("g");
    info.set_peoplecount(1);
    info.set_maxcount(10);
    info.set_contribute(contribute);
    return info;
}

// Each name ends in "<id>-<leaveTime>", e.g. id 5 with leave time 20 gives a name ending "5-20",
// which lets a test tell duplicate records apart.
OPRelationGetInfoRet friendReply(const std::vector<std::pair<int64_t, int64_t>>& idsAndLeaveTimes)
{
    OPRelationGetInfoRet reply;
    for (const auto& [id, leaveTime] : idsAndLeaveTimes) {
        RelationInfo* info = reply.add_relationinfo();
        info->set_playerid(id);
        info->set_name("友" + std::to_string(id) + "-" + std::to_string(leaveTime));
        info->set_leavetime(leaveTime);
    }
    return reply;
}

// The ids of the index, in display order ("null" for an entry without a friend).
std::string friendOrder(const CFriendsData& store)
{
    std::string text;
    // The condition declares info and stops at the first null. A gap in the index therefore ends
    // the text there, and nothing past it is shown.
    for (int i = 0; const RelationInfo* info = store.getFriendInforFromIndex(i); ++i) {
        text += (text.empty() ? "" : ",") + std::to_string(info->playerid());
    }
    return text;
}

} // namespace

// Without own alliance info, both contribution calls change nothing and post nothing. The getter
// still returns a record whose contribute field is unset.
TEST_F(SmallStores, GuildContribution)
{
    CGuildData store;
    EXPECT_FALSE(store.hasOwnAllianceInfor());
    EXPECT_EQ(store.getApplyForCityId(), -1);
    store.increaseContributionForOwnAlliance(5);
    store.decreaseContributionForOwnAlliance(5);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(store.getOwnAllianceInfor()->has_contribute());

    store.setOwnAllianceInfor(guild(10));
    ASSERT_TRUE(store.hasOwnAllianceInfor());
    // Zero and negative amounts are ignored by both calls, so each pair leaves 10 in place and
    // posts nothing.
    for (int amount : {0, -3, INT_MIN}) {
        store.increaseContributionForOwnAlliance(amount);
        store.decreaseContributionForOwnAlliance(amount);
    }
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(store.getOwnAllianceInfor()->contribute(), 10);

    // 10 + 5 - 2 = 13, and each call that changes the value posts one contribution notification.
    store.increaseContributionForOwnAlliance(5);
    store.decreaseContributionForOwnAlliance(2);
    EXPECT_EQ(store.getOwnAllianceInfor()->contribute(), 13);
    EXPECT_EQ(events(), (std::vector<int>{NOTIFY_CONTRIBUTION_CHANGED, NOTIFY_CONTRIBUTION_CHANGED}));

    // 13 + INT_MAX is beyond int; the stored value stops at INT_MAX rather than wrapping.
    store.increaseContributionForOwnAlliance(INT_MAX);
    EXPECT_EQ(store.getOwnAllianceInfor()->contribute(), INT_MAX);
    // (INT_MIN + 1) - 5 is below int; the result stops at INT_MIN.
    store.setOwnAllianceInfor(guild(INT_MIN + 1));
    store.decreaseContributionForOwnAlliance(5);
    EXPECT_EQ(store.getOwnAllianceInfor()->contribute(), INT_MIN);
}

// Resets own alliance, recommend list and city id together without posting a notification; -1
// stands for no city application, as on a fresh store.
TEST_F(SmallStores, GuildClear)
{
    CGuildData store;
    store.setOwnAllianceInfor(guild(1));
    *store.getRecommendAllianceList()->add_allianceinfos() = guild(2);
    store.setApplyForCityId(7);
    EXPECT_EQ(store.getApplyForCityId(), 7);
    store.clearApplyForCityId();
    EXPECT_EQ(store.getApplyForCityId(), -1);
    store.setApplyForCityId(8);
    store.clear();
    EXPECT_FALSE(store.hasOwnAllianceInfor());
    EXPECT_EQ(store.getRecommendAllianceList()->allianceinfos_size(), 0);
    EXPECT_EQ(store.getApplyForCityId(), -1);
    EXPECT_TRUE(events().empty());
}

TEST_F(SmallStores, MercenaryIds)
{
    struct Case {
        const char* name;
        std::vector<int64_t> ids;
        std::vector<int> baseIds;
        std::vector<std::pair<int64_t, int>> expected;
    };
    // Ids and base ids pair by position up to the shorter list. An id left unpaired, or never
    // sent, reads as 0. Cases run in order on one store, so the last case shows that a reply
    // replaces earlier ones.
    const Case cases[] = {
        {"pairs by position", {5, 6}, {50, 60}, {{5, 50}, {6, 60}, {7, 0}}},
        {"a repeated id keeps its first base id", {5, 5}, {50, 51}, {{5, 50}}},
        {"a shorter base-id list ends the pairing", {5, 6, 7}, {50}, {{5, 50}, {6, 0}, {7, 0}}},
        {"a shorter id list too", {5}, {50, 60}, {{5, 50}}},
        {"a new reply replaces the map", {8}, {80}, {{5, 0}, {8, 80}}},
    };
    CPetData store;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OPPetInfoRet reply;
        for (int64_t id : c.ids) {
            reply.add_petid(id);
        }
        for (int base : c.baseIds) {
            reply.add_petbaseid(base);
        }
        store.savePetViewInfo(reply);
        for (const auto& e : c.expected) {
            EXPECT_EQ(store.getPetBaseID(e.first), e.second) << e.first;
        }
    }
    // clear() leaves the mercenary map as it was: base id 8 from the last reply still reads 80.
    store.clear();
    EXPECT_EQ(store.getPetBaseID(8), 80);
}

TEST_F(SmallStores, FriendListOrder)
{
    // All cases follow one rule: a stable ascending sort on the leave time truncated to signed 32
    // bits. Online friends have 0, so they lead unless a truncated time is negative. 0xFFFFFFFF
    // becomes -1 and sorts first, while (1 << 32) + 500 becomes 500, which sorts after 100.
    const struct {
        const char* name;
        std::vector<std::pair<int64_t, int64_t>> reply;
        const char* order;
    } cases[] = {
        {"online first in reply order, then by leave time", {{1, 0}, {2, 300}, {3, 0}, {4, 120}}, "1,3,4,2"},
        {"equal leave times keep reply order", {{9, 60}, {8, 60}, {7, 0}}, "7,9,8"},
        // The index keeps the low 32 bits, compared as signed.
        {"only the low 32 bits count", {{1, (int64_t{1} << 32) + 500}, {2, 100}}, "2,1"},
        {"a low half with the top bit set sorts before online", {{1, 0}, {2, 0xFFFFFFFFLL}}, "2,1"},
        {"an empty reply empties the list", {}, ""},
    };
    CFriendsData store;
    // Seeding friends 50 and 51 lets each case check that initFrom replaces the list instead of
    // merging into it.
    store.initFrom(friendReply({{50, 0}, {51, 0}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.initFrom(friendReply(c.reply));
        EXPECT_EQ(friendOrder(store), c.order);
        // The count matches the reply size because no case repeats an id.
        EXPECT_EQ(store.getFriendCount(), static_cast<int>(c.reply.size()));
        EXPECT_FALSE(store.IsFriendExist(50));
    }
    EXPECT_TRUE(events().empty());
}

TEST_F(SmallStores, FriendLookupsAndDeletion)
{
    CFriendsData store;
    // Player 5 twice: the map keeps the later record, the index both entries.
    store.initFrom(friendReply({{5, 10}, {6, 0}, {5, 20}}));
    // The count comes from the map, so id 5 counts once. The index holds three entries sorted by
    // leave times 0, 10 and 20, giving 6,5,5.
    EXPECT_EQ(store.getFriendCount(), 2);
    EXPECT_EQ(friendOrder(store), "6,5,5");
    ASSERT_NE(store.getFriendInfor(5), nullptr);
    EXPECT_EQ(store.getFriendInfor(5)->name(), "友5-20");
    EXPECT_EQ(store.getFriendInfor(7), nullptr);
    // Negative indexes and indexes past the three entries return null.
    EXPECT_EQ(store.getFriendInforFromIndex(-1), nullptr);
    EXPECT_EQ(store.getFriendInforFromIndex(3), nullptr);
    EXPECT_EQ(store.getFriendInforFromIndex(INT_MIN), nullptr);

    // Deleting an id that is not a friend changes neither the count nor the order.
    store.delFriend(7);
    EXPECT_EQ(store.getFriendCount(), 2);
    EXPECT_EQ(friendOrder(store), "6,5,5");

    // The second entry of 5 stays in the index with no friend behind it.
    store.delFriend(5);
    EXPECT_FALSE(store.IsFriendExist(5));
    EXPECT_EQ(store.getFriendCount(), 1);
    // Index 0 still resolves to 6, but index 1 now returns null, so friendOrder gives just "6".
    ASSERT_NE(store.getFriendInforFromIndex(0), nullptr);
    EXPECT_EQ(store.getFriendInforFromIndex(0)->playerid(), 6);
    EXPECT_EQ(store.getFriendInforFromIndex(1), nullptr);
    // Deleting 5 a second time changes nothing.
    store.delFriend(5);
    EXPECT_EQ(store.getFriendInforFromIndex(1), nullptr);

    store.delFriend(6);
    EXPECT_EQ(store.getFriendCount(), 0);
    EXPECT_EQ(store.getFriendInforFromIndex(0), nullptr);

    store.initFrom(friendReply({{1, 0}, {2, 5}}));
    // clear() empties both the map and the index, and posts nothing.
    store.clear();
    EXPECT_EQ(store.getFriendCount(), 0);
    EXPECT_EQ(store.getFriendInforFromIndex(0), nullptr);
    EXPECT_TRUE(events().empty());
}

// Kinds 1 to 3 map to fixed icon file names. Every other kind, including 0 and negatives, gives
// empty strings for both icons.
TEST_F(SmallStores, FestivalIcons)
{
    const struct {
        int kind;
        const char* buff;
        const char* content;
    } cases[] = {
        {1, "img_845.png", "img_861.png"},
        {2, "img_843.png", "img_860.png"},
        {3, "img_844.png", "img_862.png"},
        {0, "", ""},
        {4, "", ""},
        {-1, "", ""},
    };
    CFestivalInfoData store;
    for (const auto& c : cases) {
        EXPECT_EQ(store._getFestivalInfoBuffIconPath(c.kind), c.buff) << c.kind;
        EXPECT_EQ(store._getFestivalInfoContentIconPath(c.kind), c.content) << c.kind;
    }
}

TEST_F(SmallStores, RoleLevelGains)
{
    struct Step {
        int level;
        bool noGain;
        int surplus;
    };
    // Trace from a surplus of 3. Level 10 is the first level, so nothing is added. 12 adds 2,
    // giving 5. 9 is lower and adds nothing. 15 with noGain only stores the level. 16 adds 1,
    // giving 6. 0 adds nothing, and 4 starts from a stored 0 again, so it adds nothing either.
    CJobPointData store;
    store.setSurPoint(3);
    // The first level never adds: the stored level is 0.
    const Step steps[] = {{10, false, 3}, {12, false, 5}, {9, false, 5}, {9, false, 5},
                          {15, true, 5},  {16, false, 6}, {0, false, 6}, {4, false, 6}};
    int sent = 0;
    for (const Step& s : steps) {
        // Every call posts exactly one role-level notification, whether or not points were added.
        store.setRoleLv(s.level, s.noGain);
        ++sent;
        EXPECT_EQ(store.getSurPoint(), s.surplus) << s.level;
        EXPECT_EQ(events().size(), static_cast<size_t>(sent));
    }
    // From a level far below, the gain stops at the int range.
    store.setRoleLv(INT_MIN + 1, true);
    store.setRoleLv(INT_MAX, false);
    EXPECT_EQ(store.getSurPoint(), INT_MAX);
}

TEST_F(SmallStores, JobPointClear)
{
    CJobPointData store;
    store.setRoleLv(20, true);
    store.setSurPoint(4);
    std::map<int, int> points{{1, 3}, {2, 5}};
    // The store keeps its own copy: adding key 9 to the local map leaves the stored size at 2.
    store.saveJobPoint(points);
    EXPECT_EQ(*store.getJobPointMap(), points);
    points[9] = 9;
    EXPECT_EQ(store.getJobPointMap()->size(), 2u);
    // Drops the notification from setRoleLv so the check after clear sees only what clear posts.
    observer.log().clear();

    store.clear();
    EXPECT_TRUE(store.getJobPointMap()->empty());
    // clear() empties the job points and sets the surplus to the current role level, 20, not to 0.
    EXPECT_EQ(store.getSurPoint(), 20);
    EXPECT_TRUE(events().empty());
    // The role level stayed: a rise counts from it.
    store.setRoleLv(21, false);
    EXPECT_EQ(store.getSurPoint(), 21);
}
