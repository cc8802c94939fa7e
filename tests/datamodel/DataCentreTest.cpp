/*
 * Checks the data centre singleton: each sub-store getter returns the same object every call, and
 * clear empties most stores without sending any notification while keeping a few values.
 * EveryEvent listens to every number from 0 through NOTIFY_REFINE_GUIDE_1011, so any event sent by
 * clear lands in its log. fillEveryStore puts data into each store so the test can tell reset
 * values from kept ones.
 */
#include "DataCenter.h"
#include "NotifyRecorder.h"
#include "StoreFixtures.h"

#include <gtest/gtest.h>

#include <list>
#include <map>

using namespace storefixtures;
using testsupport::RecordingObserver;

namespace {

class EveryEvent : public RecordingObserver {
public:
    EveryEvent() : RecordingObserver("centre")
    {
        // The bound is inclusive, so NOTIFY_REFINE_GUIDE_1011 itself is listened to.
        for (int n = 0; n <= NOTIFY_REFINE_GUIDE_1011; ++n) {
            listen(static_cast<NOTIFY_TYPE>(n));
        }
    }
};

void fillEveryStore(CDataCenter* centre)
{
    PlayerInfo player;
    player.set_playerid(9);
    player.set_name("名字");
    player.set_level(30);
    player.set_golden(100);
    player.set_silver(2000);
    centre->getPlayerDataCenter()->copyFrom(player);

    // Piece 2 has wearing status 1, so only piece 1 counts in the bag size asserted below.
    centre->getEquipDataCenter()->addByList(std::list<EquipInfo>{piece(1, kPurple1, 5), piece(2, kWhite1, 1, 0, 1)});
    centre->getPropsDataCenter()->addByList({prop(1, kNormalA, 3), prop(2, kRed1, 1)});
    centre->getPropsDataCenter()->saveGemList();
    centre->getBattleDataCenter()->pushBattleInfo(BattleInfo());
    centre->getBattleDataCenter()->setBattleSetUp(3);

    AllianceInfo guild;
    guild.set_allianceid(5);
    guild.set_level(1);
    guild.set_name("g");
    guild.set_peoplecount(1);
    guild.set_maxcount(2);
    centre->getGuildData()->setOwnAllianceInfor(guild);
    centre->getGuildData()->setApplyForCityId(4);

    std::map<int, int> points{{1, 2}};
    centre->getJobPointData()->saveJobPoint(points);
    // Role level 30 is set before the surplus of 1; after clear the test expects a surplus of 30.
    centre->getJobPointData()->setRoleLv(30, true);
    centre->getJobPointData()->setSurPoint(1);

    OPPetInfoRet pets;
    pets.add_petid(77);
    pets.add_petbaseid(7);
    centre->getPetViewData()->savePetViewInfo(pets);

    OPRelationGetInfoRet friends;
    RelationInfo* friendInfo = friends.add_relationinfo();
    friendInfo->set_playerid(11);
    friendInfo->set_leavetime(0);
    centre->getFriendsData()->initFrom(friends);
}

} // namespace

TEST(DataCentre, OneInstanceAndFixedMembers)
{
    CDataCenter* centre = CDataCenter::getInstance();
    EXPECT_EQ(CDataCenter::getInstance(), centre);
    EXPECT_EQ(centre->getEquipDataCenter(), CDataCenter::getInstance()->getEquipDataCenter());
    EXPECT_NE(centre->getPlayerDataCenter(), nullptr);
    EXPECT_NE(centre->getBattleDataCenter(), nullptr);
    EXPECT_NE(centre->getGuildData(), nullptr);
    EXPECT_NE(centre->getPropsDataCenter(), nullptr);
    EXPECT_NE(centre->getJobPointData(), nullptr);
    EXPECT_NE(centre->getPetViewData(), nullptr);
    EXPECT_NE(centre->getFestivalData(), nullptr);
    EXPECT_NE(centre->getFriendsData(), nullptr);
    // The centre's text view gives the same attribute text as a freshly built ChineseTextView.
    EXPECT_EQ(centre->getChineseCenter()->equipAttribute(103), ChineseTextView().equipAttribute(103));
}

TEST(DataCentre, ClearKeeps)
{
    const LoadedStoreTables tables;
    CDataCenter* centre = CDataCenter::getInstance();
    fillEveryStore(centre);
    ASSERT_EQ(centre->getEquipDataCenter()->bag_size(), 1);
    ASSERT_EQ(centre->getPropsDataCenter()->bag_size(), 2);
    ASSERT_EQ(centre->getFriendsData()->getFriendCount(), 1);

    // Constructed after the fill, so only events sent by clear could reach it.
    EveryEvent observer;
    centre->clear();
    EXPECT_TRUE(observer.log().events().empty());

    EquipData* equip = centre->getEquipDataCenter();
    EXPECT_EQ(equip->getByID(1), nullptr);
    // Bag, mercenary and part lists are all empty.
    EXPECT_EQ(equip->bag_size() + equip->yeoman_size() + equip->part_size(), 0);
    PropsData* props = centre->getPropsDataCenter();
    EXPECT_EQ(props->getByID(1), nullptr);
    EXPECT_EQ(props->bag_size() + props->gem_size(), 0);
    EXPECT_EQ(centre->getBattleDataCenter()->battleInfoSize(), 0);
    EXPECT_EQ(centre->getFriendsData()->getFriendCount(), 0);
    EXPECT_EQ(centre->getFriendsData()->getFriendInforFromIndex(0), nullptr);
    EXPECT_TRUE(centre->getBattleDataCenter()->getBattleSetUp()->empty());

    CPlayerData* player = centre->getPlayerDataCenter();
    EXPECT_EQ(player->getLevel(), 0);
    EXPECT_EQ(player->getGolden(), 0);
    EXPECT_EQ(player->getSilver(), 0);
    // The name survives clear while level and currencies go to 0.
    EXPECT_EQ(player->getName(), "名字");

    EXPECT_FALSE(centre->getGuildData()->hasOwnAllianceInfor());
    // A cleared city choice reads -1, not 0.
    EXPECT_EQ(centre->getGuildData()->getApplyForCityId(), -1);
    EXPECT_TRUE(centre->getJobPointData()->getJobPointMap()->empty());
    EXPECT_EQ(centre->getJobPointData()->getSurPoint(), 30);
    // The pet mapping from 77 to base 7 is kept through clear.
    EXPECT_EQ(centre->getPetViewData()->getPetBaseID(77), 7);

    // A second clear changes nothing and is as quiet.
    centre->clear();
    EXPECT_TRUE(observer.log().events().empty());
    EXPECT_EQ(centre->getPetViewData()->getPetBaseID(77), 7);
}
