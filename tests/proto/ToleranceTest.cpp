// What a parser does with bodies that do not match the schema exactly.
#include "ProtoTestSupport.h"

#include "Activity.pb.h"
#include "Battle.pb.h"
#include "BattleTeam.pb.h"
#include "Chat.pb.h"
#include "CityWar.pb.h"
#include "Email.pb.h"
#include "Equip.pb.h"
#include "Pet.pb.h"
#include "Player.pb.h"
#include "RelationShip.pb.h"
#include "Shop.pb.h"
#include "Skill.pb.h"
#include "pb/ParseBody.h"
#include "pb/ProtobufLog.h"

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

using prototest::bytesToHex;
using prototest::hexToBytes;

TEST(ProtoTolerance, UnknownFieldIsKeptAndWrittenBack)
{
    // The body carries one field that SkillInfo does not declare, placed between two known ones.
    const std::string body = hexToBytes("080710ac02"
                                        "1805"
                                        "2001");
    SkillInfo skill;
    // The undeclared field does not fail the parse; it goes into the unknown set.
    ASSERT_TRUE(skill.ParseFromString(body));
    EXPECT_EQ(skill.id(), 7);
    EXPECT_EQ(skill.baseid(), 300);
    EXPECT_TRUE(skill.ismain());
    // Because known fields are written first, the re-encoded body is not byte-identical to the
    // input when an unknown field arrived between known ones.
    ASSERT_EQ(skill.GetReflection()->GetUnknownFields(skill).field_count(), 1);
    // Known fields first, then the kept unknown one.
    EXPECT_EQ(bytesToHex(skill.SerializeAsString()), "080710ac0220011805");
}

TEST(ProtoTolerance, PackedFormAcceptedForUnpackedFields)
{
    SellEquip sell;
    // A repeated scalar declared unpacked still accepts the packed encoding.
    ASSERT_TRUE(sell.ParseFromString(hexToBytes("0a0305ac02")));
    ASSERT_EQ(sell.equipids_size(), 2);
    EXPECT_EQ(sell.equipids(0), 5);
    EXPECT_EQ(sell.equipids(1), 300);
    // Written back one tag per element.
    EXPECT_EQ(bytesToHex(sell.SerializeAsString()), "080508ac02");

    OPFightSetInfoRet settings;
    ASSERT_TRUE(settings.ParseFromString(hexToBytes("0a020103"
                                                    "0807")));
    // Packed and unpacked encodings may be mixed in one body: a packed run followed by one more
    // element gives three values in arrival order.
    ASSERT_EQ(settings.value_size(), 3);
    EXPECT_EQ(settings.value(0), 1);
    EXPECT_EQ(settings.value(1), 3);
    EXPECT_EQ(settings.value(2), 7);
}

TEST(ProtoTolerance, WrongWireTypeIsKeptAsUnknown)
{
    // install() hooks the error-line counter, which each test reads as a difference.
    CProtobufLog::install();
    // times written under field 1 as a varint: field 1 of this reply is a list of records.
    SmeltReflushRet refresh;
    const int before = CProtobufLog::errorLines();
    // A known field number with the wrong wire type is not an error in itself; the value goes to
    // the unknown set, and the only failure is the missing required times.
    EXPECT_FALSE(refresh.ParseFromString(hexToBytes("0803")));
    EXPECT_EQ(CProtobufLog::errorLines(), before + 1); // times is required and absent
    EXPECT_EQ(refresh.smeltequipinfo_size(), 0);
    EXPECT_FALSE(refresh.has_times());
    EXPECT_EQ(refresh.times(), 0);
    EXPECT_EQ(refresh.GetReflection()->GetUnknownFields(refresh).field_count(), 1);
    // The unknown field is written back unchanged, so the body passes through intact even though
    // nothing from it was read.
    EXPECT_EQ(bytesToHex(refresh.SerializePartialAsString()), "0803");

    // Attribute entries under field 1 instead of 5 give no values.
    OPGetPetCultivateInfoRet info;
    // The parse reports success with no attributes, so by its status alone this looks like a
    // genuinely empty list.
    EXPECT_TRUE(info.ParseFromString(hexToBytes("0a0408011014")));
    EXPECT_EQ(info.attribute_size(), 0);
}

TEST(ProtoTolerance, EmptyBodyIntoRequiredFieldsFailsWithDefaults)
{
    CProtobufLog::install();
    OPLoginRet login;
    // Setting status first shows that parsing clears the message: the 4 is gone after an empty
    // body.
    login.set_status(4);
    const int before = CProtobufLog::errorLines();
    // An empty body is valid wire data; the failure comes only from absent required fields.
    EXPECT_FALSE(login.ParseFromString(std::string()));
    EXPECT_EQ(CProtobufLog::errorLines(), before + 1);
    EXPECT_FALSE(login.has_status());
    EXPECT_EQ(login.status(), 0);
    EXPECT_FALSE(login.has_playerinfo());
    EXPECT_EQ(login.version(), "0.0.1"); // declared default, still absent
    EXPECT_FALSE(login.has_version());
}

TEST(ProtoTolerance, MalformedBodyKeepsWhatWasReadBeforeTheFault)
{
    OPPetFight fight;
    // petId 5, then a length-delimited field 2 whose length runs past the end.
    EXPECT_FALSE(fight.ParseFromString(hexToBytes("0805"
                                                  "1205"
                                                  "01")));
    // Fields decoded before the truncated one remain set after a failed parse, so callers must
    // check the return value rather than infer success from the fields.
    EXPECT_EQ(fight.petid(), 5);
    EXPECT_FALSE(fight.has_type());
}

TEST(ProtoTolerance, UnsetSubMessageReadsAsDefaultInstance)
{
    OPLoginRet login;
    // An unset sub-message returns the shared default instance by reference, so chains of getters
    // read zeros and nothing reached this way is marked present.
    EXPECT_EQ(&login.playerinfo(), &PlayerInfo::default_instance());
    EXPECT_EQ(login.playerinfo().playerid(), 0);
    EXPECT_FALSE(login.playerinfo().payinfo().has_remainmonthcardtime());

    // The same holds for nested types and for chains two levels deep.
    BattleInfo::Action action;
    EXPECT_FALSE(action.has_active());
    EXPECT_EQ(action.active().pos(), 0);
    EXPECT_EQ(action.active().status(), 0);
    EXPECT_FALSE(action.active().has_effect());
    EXPECT_EQ(action.active().buffinfo_size(), 0);

    BattleInfo battle;
    EXPECT_EQ(battle.battledata().roleinfo_size(), 0);
    EXPECT_EQ(battle.award().coin(), 0);
    EXPECT_EQ(battle.award().drop().item_size(), 0);
}

TEST(ProtoTolerance, DeclaredDefaultDoesNotMarkFieldSet)
{
    OPHeart heart;
    EXPECT_EQ(heart.version(), 0);
    // The value reads 0 whether unset or set to 0; only presence differs, and only presence
    // completes the required field.
    EXPECT_FALSE(heart.has_version());
    EXPECT_FALSE(heart.IsInitialized());
    heart.set_version(0);
    EXPECT_TRUE(heart.IsInitialized());
    // Once set explicitly, the field is written even though its value equals the default.
    EXPECT_EQ(bytesToHex(heart.SerializeAsString()), "0800");

    OPLogin login;
    EXPECT_EQ(login.deviceid(), "0");
    EXPECT_EQ(login.version(), "0.0.1");
    login.set_puid("qx_1");
    // deviceid now differs from its declared "0" and is written. version stays unset and is not
    // written, although it reads as "0.0.1".
    login.set_deviceid("d");
    login.set_platform("10007");
    // Unset optional fields with declared defaults stay out of the body.
    EXPECT_EQ(bytesToHex(login.SerializeAsString()), "0a0471785f311201641a053130303037");
}

TEST(ProtoTolerance, RefreshBodyInTheOtherLayoutGivesAnEmptyMemberList)
{
    CProtobufLog::install();
    // The reply 150012 is read as OPMemberInfoRet; a body laid out as OPRefreshTeamRet puts
    // its members in field 1, where OPMemberInfoRet keeps the varint maxNum.
    OPRefreshTeamRet refresh;
    TeamMemberInfo* member = refresh.add_teammemberinfo();
    member->set_playerid(7);
    member->set_figthvalue(1500);
    member->set_name("队员");
    member->set_raceid(1);
    member->set_isleader(false);
    member->set_sex(2);
    const std::string body = refresh.SerializeAsString();

    OPMemberInfoRet members;
    const int before = CProtobufLog::errorLines();
    // Field 1 arrives with a wire type that does not match maxNum, so the members go to the
    // unknown set and the only failure logged is the missing maxNum.
    EXPECT_FALSE(members.ParseFromString(body));
    EXPECT_EQ(CProtobufLog::errorLines(), before + 1); // maxNum is required and absent
    EXPECT_EQ(members.teammemberinfo_size(), 0);
    EXPECT_FALSE(members.has_maxnum());
    EXPECT_EQ(members.maxnum(), 0);
    ASSERT_EQ(members.GetReflection()->GetUnknownFields(members).field_count(), 1);
    // Partial serialization reproduces the original body byte for byte, members included.
    EXPECT_EQ(members.SerializePartialAsString(), body);
}

TEST(ProtoTolerance, CityWarMemberKeepsTheUndeclaredFieldFive)
{
    CityWarMemberInfo member;
    member.set_playerid(3);
    member.set_figthvalue(900);
    member.set_name("甲");
    member.set_raceid(2);
    member.add_skillids(11);
    member.set_sex(1);
    std::string body = member.SerializeAsString();
    // Field 5 (varint 42) between raceId and skillIds.
    const std::string withFive = hexToBytes("0803108407"
                                            "1a03e794b2"
                                            "2002"
                                            "282a"
                                            "300b"
                                            "3801");
    CityWarMemberInfo parsed;
    // An undeclared field between known ones parses without error; the unknown set records its
    // number and its value.
    ASSERT_TRUE(parsed.ParseFromString(withFive));
    EXPECT_EQ(parsed.raceid(), 2);
    ASSERT_EQ(parsed.skillids_size(), 1);
    EXPECT_EQ(parsed.skillids(0), 11);
    const google::protobuf::UnknownFieldSet& unknown = parsed.GetReflection()->GetUnknownFields(parsed);
    ASSERT_EQ(unknown.field_count(), 1);
    EXPECT_EQ(unknown.field(0).number(), 5);
    EXPECT_EQ(unknown.field(0).varint(), 42u);
    // Written back after the known fields.
    EXPECT_EQ(bytesToHex(parsed.SerializeAsString()), bytesToHex(body) + "282a");
}

TEST(ProtoTolerance, PackedSkillIdsEqualTheUnpackedForm)
{
    // playerId 1, figthValue 2, name "a", raceId 1, then skillIds 3 and 4, then the rest.
    const std::string head = hexToBytes("080110021a01612001");
    TeamMemberInfo unpacked, packed;
    ASSERT_TRUE(unpacked.ParseFromString(head + hexToBytes("2801300330043801")));
    ASSERT_TRUE(packed.ParseFromString(head + hexToBytes("2801320203043801")));
    ASSERT_EQ(packed.skillids_size(), 2);
    EXPECT_EQ(packed.skillids(1), 4);
    // Packed and unpacked skillIds re-encode identically, and the output uses the unpacked form.
    EXPECT_EQ(packed.SerializeAsString(), unpacked.SerializeAsString());

    CityWarMemberInfo cityUnpacked, cityPacked;
    ASSERT_TRUE(cityUnpacked.ParseFromString(head + hexToBytes("300330043801")));
    ASSERT_TRUE(cityPacked.ParseFromString(head + hexToBytes("320203043801")));
    // CityWarMemberInfo also writes its skillIds unpacked, one tag per element.
    EXPECT_EQ(bytesToHex(cityPacked.SerializeAsString()), "080110021a01612001300330043801");
    EXPECT_EQ(cityPacked.SerializeAsString(), cityUnpacked.SerializeAsString());
}

TEST(ProtoTolerance, MailResultWithoutResultReadsZero)
{
    CProtobufLog::install();
    MailRewardRet reward;
    ASSERT_TRUE(reward.ParseFromString(hexToBytes("1007"))); // mailId 7 only
    // The parse succeeds without result, so result is not required here and reads 0 when absent.
    EXPECT_FALSE(reward.has_result());
    EXPECT_EQ(reward.result(), 0);
    EXPECT_EQ(reward.mailid(), 7);

    MailDeleteRet removal;
    ASSERT_TRUE(removal.ParseFromString(hexToBytes("0801"
                                                   "1009")));
    EXPECT_EQ(removal.result(), 1);
    EXPECT_EQ(removal.mailid(), 9);

    // Without the required mailId the reply reads as naming mail 0.
    const int before = CProtobufLog::errorLines();
    EXPECT_FALSE(removal.ParseFromString(hexToBytes("0801")));
    EXPECT_EQ(CProtobufLog::errorLines(), before + 1);
    // Parsing clears removal first, so the earlier mailId 9 does not survive into the failed
    // parse.
    EXPECT_EQ(removal.mailid(), 0);
    EXPECT_EQ(removal.result(), 1);
}

TEST(ProtoTolerance, BattleRecordWithoutBattleFailsAndKeepsTheNames)
{
    CProtobufLog::install();
    BattleRecordInfo record;
    record.set_leftname("左");
    record.set_winername("左");
    // Partial serialization writes the body without checking that the required battleInfo is set.
    const std::string body = record.SerializePartialAsString();
    BattleRecordInfo parsed;
    const int before = CProtobufLog::errorLines();
    EXPECT_FALSE(parsed.ParseFromString(body));
    EXPECT_EQ(CProtobufLog::errorLines(), before + 1);
    EXPECT_EQ(parsed.leftname(), "左");
    EXPECT_EQ(parsed.winername(), "左");
    EXPECT_FALSE(parsed.has_battleinfo());

    // The list that holds it fails too and still holds what was read.
    OPCityWarViewRet view;
    *view.add_battlerecordinfo() = record;
    view.set_leftname("甲");
    OPCityWarViewRet viewParsed;
    // A required field missing inside a repeated entry fails the outer parse, yet the entry and
    // the outer name are still read.
    EXPECT_FALSE(viewParsed.ParseFromString(view.SerializePartialAsString()));
    ASSERT_EQ(viewParsed.battlerecordinfo_size(), 1);
    EXPECT_EQ(viewParsed.battlerecordinfo(0).leftname(), "左");
    EXPECT_EQ(viewParsed.leftname(), "甲");
}

TEST(ProtoTolerance, ListRepliesWithoutEntriesAreEmptyBodies)
{
    CProtobufLog::install();
    const int before = CProtobufLog::errorLines();
    for (const char* type :
         {"OPRelationGetInfoRet", "OPRelationConfirmGetInfoRet", "OPRelationRecommendRet",
          "OPRelationRecommendChangeRet", "OPFestivalInfoRet", "OPActivityGetInfoRet", "OPFestivalRewardsRet",
          "OPActivityRewardsRet", "OPBuyPlanGrowRet", "OPSevenSignRewardsRet"}) {
        SCOPED_TRACE(type);
        auto empty = prototest::newMessage(type);
        // Each type is complete when empty, so it has no top-level required field, and an empty
        // body parses without any logged error.
        EXPECT_TRUE(empty->IsInitialized());
        EXPECT_EQ(empty->SerializeAsString(), "");
        auto parsed = prototest::newMessage(type);
        EXPECT_TRUE(parsed->ParseFromString(std::string()));
    }
    // The whole loop adds no error lines.
    EXPECT_EQ(CProtobufLog::errorLines(), before);

    OPFestivalRewardsRet claim;
    ASSERT_TRUE(claim.ParseFromString(std::string()));
    EXPECT_FALSE(claim.has_result());
    EXPECT_EQ(claim.result(), 0); // a failed claim

    // Lists empty, every required field there: complete.
    OPShopInfoRet shop;
    shop.set_refreshgolen(50);
    shop.set_silver(10000);
    shop.set_silverbuygolden(20);
    shop.set_canbuynums(3);
    shop.set_luckvalue(0);
    ShopLotteryInfo* lottery = shop.mutable_shoplotteryinfo();
    lottery->set_lotterysilver(1);
    lottery->set_lotterygold(2);
    lottery->set_lotterygoldten(3);
    lottery->set_lotterycoupon(4);
    lottery->set_freedate(5);
    ShopCouponInfo* coupon = shop.mutable_shopcouponinfo();
    coupon->set_coupongold(100);
    coupon->set_lotterycoupon(1);
    coupon->set_couponfreedate(0);
    coupon->set_couponcount(0);
    OPShopInfoRet shopParsed;
    // Repeated fields never make a message incomplete: with both sub-messages complete and
    // shopItems empty, the parse succeeds.
    EXPECT_TRUE(shopParsed.ParseFromString(shop.SerializeAsString()));
    EXPECT_EQ(shopParsed.shopitems_size(), 0);

    OPShopBuyItemRet bought;
    bought.set_luckvalue(7);
    // luckValue alone completes a buy reply, and these four fields complete a wheel reply.
    EXPECT_TRUE(bought.IsInitialized());
    OPTurnTableGetInfoRet wheel;
    wheel.set_myrank(1);
    wheel.set_nextfreelotterytime(0);
    wheel.set_activityovertime(86400);
    wheel.set_score(0);
    EXPECT_TRUE(wheel.IsInitialized());
}

TEST(ProtoTolerance, ChatPushNeedsVipLevelButNotSexOrRace)
{
    CProtobufLog::install();
    OPPushChatMsg line;
    line.set_type(4);
    // An id beyond the int32 range checks that 64-bit ids survive a round trip.
    line.set_playerid(int64_t{3000000000});
    line.set_name("路人");
    line.set_level(30);
    line.set_chatmsg("你好");
    line.set_viplevel(0);
    OPPushChatMsg parsed;
    ASSERT_TRUE(parsed.ParseFromString(line.SerializeAsString()));
    // Sex and race are optional: a line without them parses and both read 0.
    EXPECT_FALSE(parsed.has_sex());
    EXPECT_FALSE(parsed.has_race());
    EXPECT_EQ(parsed.sex(), 0);
    EXPECT_EQ(parsed.race(), 0);
    EXPECT_EQ(parsed.playerid(), int64_t{3000000000});

    line.clear_viplevel();
    const int before = CProtobufLog::errorLines();
    // Without the required vipLevel, the parse fails with one logged error, but the remaining
    // fields are read.
    EXPECT_FALSE(parsed.ParseFromString(line.SerializePartialAsString()));
    EXPECT_EQ(CProtobufLog::errorLines(), before + 1);
    EXPECT_EQ(parsed.viplevel(), 0);
    EXPECT_EQ(parsed.chatmsg(), "你好"); // the line is still usable
}

TEST(ProtoTolerance, FriendRowNeedsNineFieldsNotSecJob)
{
    CProtobufLog::install();
    RelationInfo row;
    row.set_playerid(int64_t{1} << 40);
    row.set_name("好友");
    row.set_level(12);
    row.set_job(3);
    row.set_fightvalue(4500);
    row.set_sign("");
    row.set_leavetime(0);
    row.set_race(2);
    row.set_sex(1);
    // The nine fields set here are enough to make the row complete; secJob is not needed.
    EXPECT_TRUE(row.IsInitialized());

    OPRelationGetInfoRet list;
    *list.add_relationinfo() = row;
    // sign is cleared only after the first copy is added, so only entry 1 lacks a required field.
    row.clear_sign();
    *list.add_relationinfo() = row;
    OPRelationGetInfoRet parsed;
    const int before = CProtobufLog::errorLines();
    // One incomplete entry fails the whole list parse.
    EXPECT_FALSE(parsed.ParseFromString(list.SerializePartialAsString()));
    EXPECT_EQ(CProtobufLog::errorLines(), before + 1);
    ASSERT_EQ(parsed.relationinfo_size(), 2); // the reader still uses both entries
    EXPECT_EQ(parsed.relationinfo(1).playerid(), int64_t{1} << 40);
    EXPECT_FALSE(parsed.relationinfo(1).has_sign());
    EXPECT_FALSE(parsed.relationinfo(0).has_secjob());
}

TEST(ProtoTolerance, ShopReplyWithoutDrawStateFailsYetReads)
{
    CProtobufLog::install();
    OPShopInfoRet shop;
    shop.set_refreshgolen(50);
    shop.set_silver(10000);
    shop.set_silverbuygolden(20);
    shop.set_canbuynums(3);
    shop.set_luckvalue(42);
    ShopCouponInfo* coupon = shop.mutable_shopcouponinfo();
    coupon->set_coupongold(100);
    coupon->set_lotterycoupon(1);
    coupon->set_couponfreedate(5000);
    coupon->set_couponcount(2);
    OPShopInfoRet parsed;
    const int before = CProtobufLog::errorLines();
    // Without the required shopLotteryInfo the parse fails with one error, yet every other field,
    // including the nested coupon state, is read.
    EXPECT_FALSE(parsed.ParseFromString(shop.SerializePartialAsString()));
    EXPECT_EQ(CProtobufLog::errorLines(), before + 1);
    EXPECT_EQ(parsed.luckvalue(), 42);
    EXPECT_EQ(parsed.shopcouponinfo().couponfreedate(), 5000);
    EXPECT_FALSE(parsed.has_shoplotteryinfo());
    EXPECT_EQ(&parsed.shoplotteryinfo(), &ShopLotteryInfo::default_instance());

    // A draw reply without its state gives the default state, all four fields 0.
    OPShopCouponLotteryRet draw;
    // An empty body fails because the state sub-message is required; its getters still read 0
    // through the default instance.
    EXPECT_FALSE(draw.ParseFromString(std::string()));
    EXPECT_EQ(draw.shopcouponinfo().coupongold(), 0);
    EXPECT_EQ(draw.shopcouponinfo().lotterycoupon(), 0);
    EXPECT_EQ(draw.shopcouponinfo().couponfreedate(), 0);
    EXPECT_EQ(draw.shopcouponinfo().couponcount(), 0);
}

TEST(ProtoTolerance, UnknownFieldInsideAGoodsEntryIsKeptAndWrittenBack)
{
    ShopItemInfo item;
    item.set_id("17");
    item.set_itemid(1501);
    item.set_itemtype(30000);
    item.set_itemcount(2);
    item.set_buytype(1);
    item.set_buyprice(20);
    item.set_buydiscont(8);
    EXPECT_TRUE(item.IsInitialized()); // level and isAdd may be left out
    EXPECT_EQ(item.level(), 0);
    // Reference bytes from the library, which the re-encoded entry must match before its unknown
    // field.
    const std::string known = item.SerializeAsString();
    // Field 12 (varint 9) between buyType and buyPrice.
    const std::string entry = hexToBytes("0a023137" // id "17"
                                         "10dd0b"   // itemId 1501
                                         "18b0ea01" // itemType 30000
                                         "2002"
                                         "2801"
                                         "6009" // unknown field 12
                                         "3014"
                                         "3808");
    OPShopRefreshItemRet refresh;
    // The entry's length is written as a single byte, which holds only lengths up to 127. The
    // bytes after the entry set refreshgolen, checked below.
    const std::string body = hexToBytes("0a") + std::string(1, static_cast<char>(entry.size())) + entry + "\x10\x32";
    ASSERT_TRUE(refresh.ParseFromString(body));
    ASSERT_EQ(refresh.shopitems_size(), 1);
    const ShopItemInfo& parsed = refresh.shopitems(0);
    EXPECT_EQ(parsed.buyprice(), 20);
    const google::protobuf::UnknownFieldSet& unknown = parsed.GetReflection()->GetUnknownFields(parsed);
    ASSERT_EQ(unknown.field_count(), 1);
    EXPECT_EQ(unknown.field(0).number(), 12);
    // Unknown fields are kept on the nested entry that held them, so they are written back inside
    // that entry after its known fields.
    EXPECT_EQ(bytesToHex(parsed.SerializeAsString()), bytesToHex(known) + "6009");
    EXPECT_EQ(refresh.refreshgolen(), 50);
}

TEST(ProtoTolerance, CutSignInBodyKeepsOnlyWholeDays)
{
    // The reply 180008 cut inside its second day number.
    const std::string body = hexToBytes("080108");
    OPSevenSignInfoRet library;
    EXPECT_FALSE(library.ParseFromString(body));
    ASSERT_EQ(library.hassevensigndate_size(), 2); // this runtime adds a day the server never sent
    EXPECT_EQ(library.hassevensigndate(1), 0);

    OPSevenSignInfoRet ours;
    // parseBody reports Damaged and keeps only the whole element, leaving signdate unset. The
    // library parser, by contrast, kept an element that was only partly read.
    EXPECT_EQ(parseBody(ours, body).status, BodyParse::Damaged);
    ASSERT_EQ(ours.hassevensigndate_size(), 1);
    EXPECT_EQ(ours.hassevensigndate(0), 1);
    EXPECT_FALSE(ours.has_signdate());
}

TEST(ProtoTolerance, LongIdsPassThroughUnchanged)
{
    // Each id lies beyond the int32 range, the last one near the top of int64, so any narrowing of
    // an id would show up here.
    const int64_t ids[] = {int64_t{2147483648}, int64_t{3000000000}, (int64_t{1} << 62) + 7};
    for (int64_t id : ids) {
        SCOPED_TRACE(id);
        OPRelationAdd add;
        add.set_playerid(id);
        add.set_type(1);
        OPRelationAdd addParsed;
        ASSERT_TRUE(addParsed.ParseFromString(add.SerializeAsString()));
        EXPECT_EQ(addParsed.playerid(), id);

        OPSendChat chat;
        chat.set_chatmsg("hi");
        chat.set_chattype(4);
        chat.set_targetplayerid(id);
        OPSendChat chatParsed;
        ASSERT_TRUE(chatParsed.ParseFromString(chat.SerializeAsString()));
        EXPECT_EQ(chatParsed.targetplayerid(), id);

        OPRelationSearchRet found;
        found.mutable_playerinfo()->mutable_playerinfo()->set_playerid(id);
        OPRelationSearchRet foundParsed;
        // The partial parse does not require the fields the nested player info leaves unset here;
        // only the id is read back and checked.
        foundParsed.ParsePartialFromString(found.SerializePartialAsString());
        EXPECT_EQ(foundParsed.playerinfo().playerinfo().playerid(), id);
    }
}
