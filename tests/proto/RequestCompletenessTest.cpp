// Every request shape the senders build is complete; the same shape without any one of its
// required fields is not. Also checks the command catalogue against the generated pool.
#include "ProtoTestSupport.h"

#include "pb/CommandCatalogue.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// One request as a sender builds it: the id it travels under, the full type name in the generated
// pool, and its field values in protobuf text format.
struct RequestShape {
    int commandId;
    const char* type;
    const char* text;
};

// An id may appear more than once to cover alternative shapes (70003, 70015, 140001 and 210003
// each appear twice), and one type may serve two ids (OPPropsUse under 20015 and 40003). Each
// entry is checked on its own. An empty text, as for MailList, leaves every field unset.
const RequestShape kRequests[] = {
    {20001, "OPLogin", "puid: \"qx_1\" deviceId: \"dev\" platform: \"10007\" version: \"1.0.0\" model: \"pc\""},
    {20003, "OPPlayerCreate",
     "puid: \"qx_1\" name: \"勇者\" race: 2 sex: 2 deviceId: \"dev\" platform: \"10007\" version: \"1.0.0\" model: "
     "\"pc\""},
    {20005, "OPSign", "sign: \"你好\""},
    {20007, "OPPlayerGetInfo", "playerId: 8589934593"},
    {20009, "OPHeart", "version: 0"},
    {20011, "OPGetJobPointInfo", "version: 0"},
    {20013, "OPAddJobPoint", "jobPoint { job: 4 point: 3 }"},
    {20015, "OPPropsUse", "id: 0 count: 0"},
    {20017, "OPMsg", "msg: \"建议\" telphone: \"\""},
    {20019, "OPOnlineReward", "onlineStep: 30"},
    {20021, "OPPlayerChangeName", "name: \"新名\""},
    {30001, "OPFightBoss", "mapId: 3"},
    {30003, "OPBuyBossFightCount", "version: 0"},
    {30005, "OPFastFight", "version: 0"},
    {30007, "OPFightInfoSetUp", "value: 6 value: 7"},
    {30011, "OPChangeMapId", "mapId: 4"},
    {30013, "OPFightSign", "version: 0"},
    {30015, "OPFightSetInfo", "version: 0"},
    {30017, "OPSweepBoss", "mapId: 2"},
    {40001, "OPPropsInfo", "version: 1"},
    {40003, "OPPropsUse", "id: 77 count: 1 type: 1"},
    {50001, "OPPetInfo", "petId: 5"},
    {50005, "OPPetFight", "petId: 5 type: 2"},
    {50007, "OPPetCultivate", "petId: 5 type: 2"},
    {50009, "OPPetCultivateSave", "petId: 5 constitution: 0 strength: -3 dexerity: 2 endurance: 1"},
    {50011, "OPGetPetCultivateInfo", "petId: 5"},
    {50013, "OPPetCultivateCancle", "petId: 5"},
    {60001, "OPEquipInfoSync", "version: 1"},
    {60003, "PetWearEquip", "petId: 7 equipId: 12345"},
    {60005, "PetUnwearEquip", "petId: 7 equipId: 12345"},
    {60007, "WearEquip", "equipId: 12345"},
    {60009, "UnWearEquip", "equipId: 12345"},
    {60011, "StrengthenEquip", "equipId: 12345"},
    {60013, "WashEquip", "equipId: 12345"},
    {60015, "OpeningGem", "equipId: 12345"},
    {60017, "WearGem", "type: 1 equipId: 12345 pos: 2 gemItemId: 99"},
    {60019, "SellEquip", "equipIds: 5 equipIds: 300"},
    {60021, "OPGodlySmriti", "equipId: 1 targetEquipId: 2"},
    {60023, "OPGodlyDevour", "equipId: 1 targetEquipIds: 2 targetEquipIds: 3"},
    {60025, "SmeltEquip", "equipIds: 5"},
    {60027, "SmeltMakeEquipShow", "version: 0"},
    {60029, "SmeltReflush", "reflushType: 1"},
    {60031, "SmeltMakeEquip", "baseId: 3001"},
    {60033, "BuyPocket", "version: 0"},
    {70001, "OPShopInfo", "version: 0"},
    {70003, "OPShopBuyItem", "type: 1 id: \"17\""},
    {70003, "OPShopBuyItem", "type: 2 id: \"0\""},
    {70005, "OPShopBuyGolden", "type: 1"},
    {70007, "OPShopRefreshItem", "version: 1"},
    {70015, "OPShopLottery", "type: 1"},
    {70015, "OPShopLottery", "type: 3"},
    {80001, "OPSkillList", "version: 0 type: 3"},
    {80003, "OPChangeSkill", "skillIds: 5 skillIds: 9 type: 1"},
    {80005, "OPSetMainSkill", "skillId: 5 type: 1"},
    {90001, "OPArenaInfo", "version: 0"},
    {90003, "OPArenaRank", "version: 0"},
    {90005, "ArenaRefresh", "version: 0"},
    {90007, "ArenaBuyTimes", "version: 0"},
    {90009, "ArenaBattle", "rank: 5 monsterId: 0"},
    {90011, "HonorExchangeEquip", "equipId: 3001"},
    {90013, "RankInfo", "type: 3"},
    {100001, "MailList", ""},
    {100003, "MailReward", "mailId: 8589934593"},
    {100005, "MailDelete", "mailId: 8589934593"},
    {100007, "MailInfoShow", "mailId: 8589934593"},
    {100011, "OPMailViewBattleRecord", "mailId: 8589934593"},
    {110001, "OPTaskList", "version: 1"},
    {110003, "OPTaskReward", "taskId: 1001"},
    {120001, "AllianceList", "version: 1"},
    {120003, "AllianceJoin", "allianceId: 4294967296"},
    {120005, "AllianceSearch", "allianceId: 4294967296"},
    {120007, "AllianceCreate", "name: \"八个字的公会名称\""},
    {120009, "AllianceRankingList", "version: 1"},
    {120011, "AllianceSign", "allianceId: 1"},
    {120015, "AllianceConversion", "allianceId: 1 allianceItemsId: 4"},
    {120017, "AllianceExamineMember", "allianceId: 1"},
    {120019, "AllianceOut", "allianceId: 1"},
    {120021, "AllianceSetFight", "allianceId: 1 fight: 1500"},
    {120023, "AllianceNotice", "allianceId: 1 notice: \"公告\""},
    {120025, "AllianceShow", "version: 1"},
    {120031, "AllianceSetManage", "allianceId: 1 memberId: 8589934593 action: 2"},
    {120033, "AllianceKickout", "allianceId: 1 memberId: 8589934593"},
    {120035, "OPAllianceBossInfo", "allianceId: 1"},
    {120037, "OPAllianceBossOpenInfo", "allianceId: 1"},
    {120039, "OPAllianceBossOpen", "allianceId: 1"},
    {120041, "OPAllianceBossJoin", "allianceId: 1"},
    {120043, "OPAllianceBossInspire", "allianceId: 1"},
    {120045, "OPAllianceBossRankInfo", "allianceId: 1"},
    {140001, "OPSendChat", "chatMsg: \"你好\" chatType: 0"},
    {140001, "OPSendChat", "chatMsg: \"hi\" chatType: 4 targetPlayerId: 3000000000"},
    {150001, "OPTeamInfo", "version: 1"},
    {150003, "OPAddTeam", "version: 1"},
    {150005, "OPCreateTeam", "version: 1"},
    {150007, "OPMemberInfo", "version: 1"},
    {150009, "OPKillMember", "targetPplayerId: 12345"},
    {150011, "OPRefreshTeam", "version: 1"},
    {150013, "OPOutTeam", "version: 1"},
    {160001, "OPCdkReward", "cdk: \"ABC-123\""},
    {170001, "OPCreatePayment", "appOrderId: \"17000000001230\" productId: 60"},
    {170003, "OPPaymentResult",
     "appOrderId: \"17000000001230\" productId: 60 orderId: \"\" token: \"d41d8cd98f00b204e9800998ecf8427e\""},
    {180001, "OPActivityGetInfo", "type: 9"},
    {180003, "OPActivityRewards", "activityId: 101"},
    {180005, "OPBuyPlanGrow", "version: 0"},
    {180007, "OPSevenSignInfo", "version: 1"},
    {180009, "OPSevenSignRewards", "signDate: 3"},
    {180011, "OPFestivalInfo", "version: 1"},
    {180013, "OPFestivalRewards", "rewardId: 101"},
    {190001, "OPRelationGetInfo", "type: 1"},
    {190003, "OPRelationSearch", "playerId: 3000000000"},
    {190005, "OPRelationAdd", "playerId: 3000000000 type: 1"},
    {190007, "OPRelationAddConfirm", "playerId: 5 type: 1 action: 2"},
    {190009, "OPRelationConfirmGetInfo", "version: 1"},
    {190011, "OPRelationDelete", "playerId: 5 type: 1"},
    {190013, "OPRelationRecommend", "version: 1"},
    {190015, "OPRelationRecommendChange", "version: 1"},
    {200001, "OPEnterCityWar", "version: 1"},
    {200003, "OPCityGetInfo", "cityId: 3"},
    {200005, "OPCitySignGetInfo", "cityId: 3"},
    {200007, "OPCityWarSignUp", "cityId: 3"},
    {200009, "OPCityWarView", "cityId: 3"},
    {200011, "OPCityWarBattleGetInfo", "teamOrder: 1"},
    {200013, "OPCityWarBattleAutoSelect", "teamOrder: 2"},
    {200015, "OPCityWarGetMemberInfo", "version: 1"},
    {200017, "OPCityWarBattleSelect", "playerId: 8589934593 teamOrder: 3"},
    {200019, "OPCityWarKickOutMember", "teamOrder: 3 playerId: 8589934593"},
    {210001, "OPTurnTableGetInfo", "version: 1"},
    {210003, "OPTurnTableLottery", "type: 1"},
    {210003, "OPTurnTableLottery", "type: 3"},
};

} // namespace

TEST(ProtoRequests, EveryRequestShapeIsComplete)
{
    for (const RequestShape& shape : kRequests) {
        SCOPED_TRACE(shape.type);
        // ASSERT inside the loop ends the whole test at the first unresolvable type, so later
        // shapes go unchecked until that one is fixed.
        auto request = prototest::newMessage(shape.type);
        ASSERT_NE(request, nullptr);
        // Text parsing fails on a field name the type does not declare, so a shape that has
        // drifted from the schema stops here.
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(shape.text, request.get()));
        EXPECT_TRUE(request->IsInitialized()) << request->InitializationErrorString();
        // Ties each shape to the type the catalogue names for its id, so a shape listed under the
        // wrong id fails even when it is complete.
        EXPECT_EQ(messageTypeForCommand(shape.commandId), shape.type);

        // Without any one of its required fields the same request is incomplete.
        const google::protobuf::Descriptor* type = request->GetDescriptor();
        // A type with k required fields yields k partial copies, each missing exactly one of them.
        // Optional and repeated fields are never cleared here.
        for (int i = 0; i < type->field_count(); i++) {
            if (!type->field(i)->is_required())
                continue;
            // Each partial copy is a new instance filled by CopyFrom, so clearing a field never
            // disturbs request for the next iteration.
            auto partial = prototest::newMessage(shape.type);
            partial->CopyFrom(*request);
            partial->GetReflection()->ClearField(partial.get(), type->field(i));
            // The streamed name identifies which required field failed to make the copy
            // incomplete.
            EXPECT_FALSE(partial->IsInitialized()) << type->field(i)->name();
        }
    }
}

// Types with no required field are complete when empty. Types with a required field are incomplete
// until that field is set explicitly, even to its zero value.
TEST(ProtoRequests, RequestsWithoutRequiredFieldsAreCompleteWhenEmpty)
{
    for (const char* type : {"SellEquip", "SmeltEquip", "OPFightInfoSetUp", "OPPetInfo", "OPAddJobPoint"}) {
        auto empty = prototest::newMessage(type);
        EXPECT_TRUE(empty->IsInitialized()) << type;
        // With nothing set and nothing required, the body is zero bytes long.
        EXPECT_EQ(empty->SerializeAsString(), "") << type;
    }
    // A default declared on the only field does not make the request complete.
    EXPECT_TRUE(prototest::newMessage("MailList")->IsInitialized());
    // Each of these is incomplete when freshly built, so it has at least one required field.
    // Several, such as OPHeart, appear in kRequests with "version: 0", which must therefore be
    // written even though it equals the default.
    for (const char* type :
         {"OPHeart", "OPGetJobPointInfo", "OPTaskList", "OPFastFight", "OPFightSign", "WearEquip", "OPArenaInfo",
          "OPTeamInfo", "OPOutTeam", "AllianceShow", "OPEnterCityWar", "OPChatMsg", "OPShopInfo", "OPShopRefreshItem"})
        EXPECT_FALSE(prototest::newMessage(type)->IsInitialized()) << type;
}

// Checks the catalogue in both directions: every listed type resolves, ids are unique, every
// non-push odd id has a shape in kRequests, and every non-push even id has its odd predecessor
// listed.
TEST(ProtoCommandCatalogue, NamesResolveAndRequestsHaveShapes)
{
    std::set<int> ids;
    std::set<int> shaped;
    // Only ids are collected, so one shape is enough for an id even when the id has alternative
    // shapes.
    for (const RequestShape& shape : kRequests)
        shaped.insert(shape.commandId);
    for (const auto& entry : commandCatalogue()) {
        SCOPED_TRACE(entry.commandId);
        // std::set::insert reports false in .second for an id already seen, which flags duplicates
        // while still keeping one copy for the pairing pass below.
        EXPECT_TRUE(ids.insert(entry.commandId).second) << "listed twice";
        EXPECT_NE(prototest::newMessage(entry.messageType), nullptr) << entry.messageType;
        // Ids below 20000, plus 30010 and 140004, are treated as pushes and skipped by both the
        // shape check and the pairing check. For the rest, odd ids are requests and even ids are
        // replies, so 20009 is a request and 20010 would answer it.
        const bool push = entry.commandId < 20000 || entry.commandId == 30010 || entry.commandId == 140004;
        if (!push && entry.commandId % 2 == 1) {
            EXPECT_TRUE(shaped.count(entry.commandId)) << "request without a tested shape";
        }
    }
    // Every reply answers a listed request one below it.
    for (int id : ids) {
        // This push rule must stay identical to the one above, or an id could be skipped by one
        // pass and checked by the other.
        const bool push = id < 20000 || id == 30010 || id == 140004;
        if (!push && id % 2 == 0) {
            // Only checks that id - 1 is listed. It does not check that id - 1 is a request or
            // that the two types match.
            EXPECT_TRUE(ids.count(id - 1)) << id;
        }
    }
    EXPECT_EQ(messageTypeForCommand(20009), "OPHeart");
    EXPECT_EQ(messageTypeForCommand(60001), "OPEquipInfoSync");
    // An unlisted id gives an empty name rather than failing.
    EXPECT_EQ(messageTypeForCommand(12345), "");
    // Ids that the numbering would not predict.
    EXPECT_EQ(messageTypeForCommand(150012), "OPMemberInfoRet");
    EXPECT_EQ(messageTypeForCommand(100005), "MailDelete");
    EXPECT_EQ(messageTypeForCommand(100007), "MailInfoShow");
    // 150012 answers the slot after 150011, whose request is OPRefreshTeam, yet it carries
    // OPMemberInfoRet. 150013 is a request again.
    EXPECT_EQ(messageTypeForCommand(150013), "OPOutTeam");
    EXPECT_EQ(messageTypeForCommand(70015), "OPShopLottery");
    // 70015 and 70016 pair OPShopLottery with OPShopCouponLotteryRet, so a reply's name cannot be
    // formed by adding Ret to its request's name.
    EXPECT_EQ(messageTypeForCommand(70016), "OPShopCouponLotteryRet");
    // 140004 is one of the two ids the push rule exempts, and the request slot below it, 140003,
    // is in the unused list that follows.
    EXPECT_EQ(messageTypeForCommand(140004), "OPPushChatMsg");
    // These ids fall inside ranges that are otherwise in use and must stay unlisted; adding any of
    // them to the catalogue fails here.
    for (int unused : {100009, 100010, 120013, 120014, 120027, 120030, 150015, 200021, 70009, 70014, 70017, 140002,
                       140003, 180015, 190017, 210005})
        EXPECT_EQ(messageTypeForCommand(unused), "") << unused;
    // The pairs the client never sends travel under no id.
    for (const auto& entry : commandCatalogue())
        for (const char* never :
             {"OPMailViewTeam", "OPMailViewTeamRet", "AllianceChampionship", "AllianceChampionshipRet",
              "AllianceUpgrade", "AllianceUpgradeRet", "OPRefreshTeamRet", "OPChatMsg", "OPShopLotteryRet",
              "OPShopHolidayShow", "OPShopHolidayShowRet", "OPShopHolidayLottery", "OPShopHolidayLotteryRet",
              "OPShopCouponLottery"})
            EXPECT_STRNE(entry.messageType, never) << entry.commandId;
}
