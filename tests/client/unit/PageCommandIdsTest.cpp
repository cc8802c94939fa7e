// Every page's request and reply ids name the messages the page builds and reads, by the
// command catalogue: an id slipped to a neighbour whose message has the same fields (a claim
// reply for a delete reply) reaches the wrong handler and still parses.
#include "Account/CChangeRoleNamePopUp.h"
#include "Account/CChangeSignaturePopUp.h"
#include "Account/CRankinglistPage.h"
#include "Account/CRankinglistRankPage.h"
#include "Account/CSuggestion.h"
#include "Activities/ActivityExtremeCard.h"
#include "Activities/CActivitiesVIPPackage.h"
#include "Activities/CActivityFestival.h"
#include "Activities/CActivityGrownPlan.h"
#include "Activities/CActivityMonthCard.h"
#include "Activities/CActivityPayAward.h"
#include "Activities/CActivityPayInLimitTime.h"
#include "Activities/CActivitySignContinously.h"
#include "Activities/CActivityTurntable.h"
#include "Activities/CActivityVIP.h"
#include "Activities/CRegimentWarMember.h"
#include "Activities/CRegimentWarPage.h"
#include "Arena/CArenaContent.h"
#include "Arena/CArenaPage.h"
#include "Backpack/CBackpackPage.h"
#include "Backpack/CGemUpGrade.h"
#include "Backpack/GoodsInfoPopUp.h"
#include "BattlePage/BattleSetUpPopUp.h"
#include "BattlePage/BattleStatisticsPopUp.h"
#include "BattlePage/CBattlePage.h"
#include "CityWar/GuildWarApplyForJoinList.h"
#include "CityWar/GuildWarCityView.h"
#include "CityWar/GuildWarMemberMsg.h"
#include "CityWar/GuildWarSelectMember.h"
#include "Equipment/CEquipRefinePopUp.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentEnhancePopUp.h"
#include "Equipment/CEquipmentGobbleUpPopUp.h"
#include "Equipment/CEquipmentInheritPopUp.h"
#include "Equipment/CEquipmentSelectContent.h"
#include "Equipment/CEquipmentSelectPopUp.h"
#include "Equipment/CGemInlay.h"
#include "Forge/CBuildingEquipPopUp.h"
#include "Forge/CEquipmentRefinementPopUp.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "Friends/FriendCOPCenter.h"
#include "Friends/Friends.h"
#include "Friends/RecommendFriend.h"
#include "Friends/SearchFriend.h"
#include "Gifts/CCDKeyPopUp.h"
#include "Gifts/CGiftPopUp.h"
#include "Gifts/CHonorExchangePopup.h"
#include "Guild/CGuildEstablish.h"
#include "Guild/CGuildPage.h"
#include "Guild/CGuildRankingPopUp.h"
#include "Guild/CGuildRecommendPopup.h"
#include "Guild/CGuildSearchPopup.h"
#include "Guild/CGuildShopPopUp.h"
#include "Guild/GuildBossBattleRanking.h"
#include "Guild/GuildManagerMember.h"
#include "Guild/GuildMemberOperation.h"
#include "Guild/GuildSetFight.h"
#include "Guild/GuildSetNotice.h"
#include "Job/COccupationPage.h"
#include "Mail/MailContent.h"
#include "Mail/MailPopUp.h"
#include "Main/CMainFrame.h"
#include "Map/MapContent.h"
#include "Map/MapPage.h"
#include "Mercenary/CMercenaryEnhancePopUp.h"
#include "Mercenary/CMercenaryPage.h"
#include "Mercenary/CSkillPopup.h"
#include "Recharge/RechargeControl.h"
#include "Shop/CFairPage.h"
#include "Shop/CFairPage2.h"
#include "Shop/CFairPage3.h"
#include "Shop/CFairPage4.h"

#include "pb/CommandCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One expectation per id constant: its qualified name as text for messages and for matching
// scanned names, its compiled value, and the message type the catalogue must report for that
// value. Several constants carry the same message name, such as the activity pages asking with
// OPActivityGetInfo.
struct CommandPin {
    // Spelled as Class::kName, exactly as the header and source scans below build names, because
    // the second test compares the two as strings.
    const char* constant;
    // Read from the page header at compile time, so a changed value is checked against the
    // catalogue on the next build.
    int id;
    const char* message; // "" for a reply no page reads and the catalogue gives no type
};

// The # stringizes the same token that supplies the value, so the pinned name and value cannot
// drift apart, and a misspelt class or member fails to compile.
#define PIN(constant, message)                                                                                         \
    CommandPin                                                                                                         \
    {                                                                                                                  \
#constant, constant, message                                                                                   \
    }

// The message each id carries, written from the game's command tables (not read from the
// catalogue or the pages).
const CommandPin kConstantPins[] = {
    // Account
    PIN(CChangeRoleNamePopUp::kRequest, "OPPlayerChangeName"),
    PIN(CChangeRoleNamePopUp::kReply, "OPPlayerChangeNameRet"),
    PIN(CChangeSignaturePopUp::kRequest, "OPSign"),
    PIN(CChangeSignaturePopUp::kReply, "OPSignRet"),
    PIN(CRankinglistPage::kRequest, "RankInfo"),
    PIN(CRankinglistRankPage::kReply, "RankInfoRet"),
    PIN(CSuggestion::kRequest, "OPMsg"),
    PIN(CSuggestion::kReply, "OPMsgRet"),
    // Activities
    PIN(ActivityExtremeCard::kInfoRequest, "OPActivityGetInfo"),
    PIN(ActivityExtremeCard::kInfoReply, "OPActivityGetInfoRet"),
    PIN(CActivitiesVIPPackage::kInfoRequest, "OPActivityGetInfo"),
    PIN(CActivitiesVIPPackage::kInfoReply, "OPActivityGetInfoRet"),
    PIN(CActivitiesVIPPackage::kBuyRequest, "OPActivityRewards"),
    PIN(CActivitiesVIPPackage::kBuyReply, "OPActivityRewardsRet"),
    PIN(CActivityFestival::kInfoRequest, "OPFestivalInfo"),
    PIN(CActivityFestival::kInfoReply, "OPFestivalInfoRet"),
    PIN(CActivityFestival::kClaimRequest, "OPFestivalRewards"),
    PIN(CActivityFestival::kClaimReply, "OPFestivalRewardsRet"),
    PIN(CActivityGrownPlan::kInfoRequest, "OPActivityGetInfo"),
    PIN(CActivityGrownPlan::kInfoReply, "OPActivityGetInfoRet"),
    PIN(CActivityGrownPlan::kClaimRequest, "OPActivityRewards"),
    PIN(CActivityGrownPlan::kClaimReply, "OPActivityRewardsRet"),
    PIN(CActivityGrownPlan::kBuyRequest, "OPBuyPlanGrow"),
    PIN(CActivityGrownPlan::kBuyReply, "OPBuyPlanGrowRet"),
    PIN(CActivityMonthCard::kInfoRequest, "OPActivityGetInfo"),
    PIN(CActivityMonthCard::kInfoReply, "OPActivityGetInfoRet"),
    PIN(CActivityMonthCard::kClaimRequest, "OPActivityRewards"),
    PIN(CActivityMonthCard::kClaimReply, "OPActivityRewardsRet"),
    PIN(CActivityPayAward::kInfoRequest, "OPActivityGetInfo"),
    PIN(CActivityPayAward::kInfoReply, "OPActivityGetInfoRet"),
    PIN(CActivityPayAward::kClaimRequest, "OPActivityRewards"),
    PIN(CActivityPayAward::kClaimReply, "OPActivityRewardsRet"),
    PIN(CActivityPayInLimitTime::kStateRequest, "OPActivityGetInfo"),
    PIN(CActivityPayInLimitTime::kStateReply, "OPActivityGetInfoRet"),
    PIN(CActivityPayInLimitTime::kClaimRequest, "OPActivityRewards"),
    PIN(CActivityPayInLimitTime::kClaimReply, "OPActivityRewardsRet"),
    PIN(CActivitySignContinously::kStateRequest, "OPSevenSignInfo"),
    PIN(CActivitySignContinously::kStateReply, "OPSevenSignInfoRet"),
    PIN(CActivitySignContinously::kClaimRequest, "OPSevenSignRewards"),
    PIN(CActivitySignContinously::kClaimReply, "OPSevenSignRewardsRet"),
    PIN(CActivityTurntable::kInfoRequest, "OPTurnTableGetInfo"),
    PIN(CActivityTurntable::kInfoReply, "OPTurnTableGetInfoRet"),
    PIN(CActivityTurntable::kLotteryRequest, "OPTurnTableLottery"),
    PIN(CActivityTurntable::kLotteryReply, "OPTurnTableLotteryRet"),
    PIN(CActivityVIP::kInfoRequest, "OPActivityGetInfo"),
    PIN(CActivityVIP::kInfoReply, "OPActivityGetInfoRet"),
    PIN(CActivityVIP::kClaimRequest, "OPActivityRewards"),
    PIN(CActivityVIP::kClaimReply, "OPActivityRewardsRet"),
    PIN(CRegimentWarMember::kListRequest, "OPMemberInfo"),
    PIN(CRegimentWarMember::kListReply, "OPMemberInfoRet"),
    PIN(CRegimentWarMember::kKickRequest, "OPKillMember"),
    PIN(CRegimentWarMember::kKickReply, "OPKillMemberRet"),
    PIN(CRegimentWarMember::kRefreshRequest, "OPRefreshTeam"),
    PIN(CRegimentWarMember::kRefreshReply, "OPMemberInfoRet"),
    PIN(CRegimentWarPage::kJoinRequest, "OPAddTeam"),
    PIN(CRegimentWarPage::kJoinReply, "OPAddTeamRet"),
    PIN(CRegimentWarPage::kCreateRequest, "OPCreateTeam"),
    PIN(CRegimentWarPage::kCreateReply, "OPCreateTeamRet"),
    PIN(CRegimentWarPage::kLeaveRequest, "OPOutTeam"),
    PIN(CRegimentWarPage::kLeaveReply, "OPOutTeamRet"),
    // Arena
    PIN(CArenaContent::kChallengeRequest, "ArenaBattle"),
    PIN(CArenaPage::kInfoRequest, "OPArenaInfo"),
    PIN(CArenaPage::kInfoReply, "OPArenaInfoRet"),
    PIN(CArenaPage::kRankRequest, "OPArenaRank"),
    PIN(CArenaPage::kRankReply, "ArenaRankRet"),
    PIN(CArenaPage::kRefreshRequest, "ArenaRefresh"),
    PIN(CArenaPage::kRefreshReply, "ArenaRefreshRet"),
    PIN(CArenaPage::kBuyRequest, "ArenaBuyTimes"),
    PIN(CArenaPage::kBuyReply, "ArenaBuyTimesRet"),
    // Backpack
    PIN(CBackpackPage::kSellRequest, "SellEquip"),
    PIN(CBackpackPage::kSellReply, "SellEquipRet"),
    PIN(CBackpackPage::kExpandRequest, "BuyPocket"),
    PIN(CBackpackPage::kExpandReply, "BuyPocketRet"),
    PIN(CGemUpGrade::kUseRequest, "OPPropsUse"),
    PIN(CGemUpGrade::kUseReply, "OPPropsUseRet"),
    PIN(CGoodsInfoPopUp::kUseRequest, "OPPropsUse"),
    PIN(CGoodsInfoPopUp::kUseReply, "OPPropsUseRet"),
    // BattlePage
    PIN(CBattleSetUpPopUp::kRequest, "OPFightInfoSetUp"),
    PIN(CBattleSetUpPopUp::kReply, "OPFightInfoSetUpRet"),
    PIN(CBattleStatisticsPopUp::kRequest, "OPFightSign"),
    PIN(CBattleStatisticsPopUp::kReply, "OPFightSignRet"),
    PIN(CBattlePage::kFightBossReply, "OPFightBossRet"),
    PIN(CBattlePage::kArenaBattleReply, "ArenaBattleRet"),
    PIN(CBattlePage::kFastFightRequest, "OPFastFight"),
    PIN(CBattlePage::kFastFightReply, "OPFastFightRet"),
    PIN(CBattlePage::kChangeMapReply, "OPChangeMapIdRet"),
    PIN(CBattlePage::kFightSetInfoRequest, "OPFightSetInfo"),
    PIN(CBattlePage::kFightSetInfoReply, "OPFightSetInfoRet"),
    PIN(CBattlePage::kChatRequest, "OPSendChat"),
    // The chat reply only clears the pending request; nothing reads its body.
    PIN(CBattlePage::kChatReply, ""),
    PIN(CBattlePage::kChatPush, "OPPushChatMsg"),
    // CityWar
    PIN(CGuildWarApplyForJoinList::kListRequest, "OPCitySignGetInfo"),
    PIN(CGuildWarApplyForJoinList::kListReply, "OPCitySignGetInfoRet"),
    PIN(CGuildWarCityView::kStateRequest, "OPCityGetInfo"),
    PIN(CGuildWarCityView::kStateReply, "OPCityGetInfoRet"),
    PIN(CGuildWarCityView::kSignUpRequest, "OPCityWarSignUp"),
    PIN(CGuildWarCityView::kSignUpReply, "OPCityWarSignUpRet"),
    PIN(CGuildWarCityView::kResultsRequest, "OPCityWarView"),
    PIN(CGuildWarCityView::kResultsReply, "OPCityWarViewRet"),
    PIN(CGuildWarMemberMsg::kGetInfoRequest, "OPCityWarBattleGetInfo"),
    PIN(CGuildWarMemberMsg::kGetInfoReply, "OPCityWarBattleGetInfoRet"),
    PIN(CGuildWarMemberMsg::kAutoSelectRequest, "OPCityWarBattleAutoSelect"),
    PIN(CGuildWarMemberMsg::kAutoSelectReply, "OPCityWarBattleAutoSelectRet"),
    PIN(CGuildWarMemberMsg::kSelectRequest, "OPCityWarBattleSelect"),
    PIN(CGuildWarMemberMsg::kSelectReply, "OPCityWarBattleSelectRet"),
    PIN(CGuildWarMemberMsg::kKickRequest, "OPCityWarKickOutMember"),
    PIN(CGuildWarMemberMsg::kKickReply, "OPCityWarKickOutMemberRet"),
    PIN(CGuildWarSelectMember::kMembersRequest, "OPCityWarGetMemberInfo"),
    PIN(CGuildWarSelectMember::kMembersReply, "OPCityWarGetMemberInfoRet"),
    // Equipment
    PIN(CEquipRefinePopUp::kWashRequest, "WashEquip"),
    PIN(CEquipRefinePopUp::kWashReply, "WashEquipRet"),
    PIN(CEquipmentCameoIncrustationPopUp::kUnwearRequest, "UnWearEquip"),
    PIN(CEquipmentCameoIncrustationPopUp::kUnwearReply, "UnWearEquipRet"),
    PIN(CEquipmentCameoIncrustationPopUp::kPetUnwearRequest, "PetUnwearEquip"),
    PIN(CEquipmentCameoIncrustationPopUp::kPetUnwearReply, "PetUnwearEquipRet"),
    PIN(CEquipmentEnhancePopUp::kStrengthenRequest, "StrengthenEquip"),
    PIN(CEquipmentEnhancePopUp::kStrengthenReply, "StrengthenEquipRet"),
    PIN(CEquipmentGobbleUpPopUp::kDevourRequest, "OPGodlyDevour"),
    PIN(CEquipmentGobbleUpPopUp::kDevourReply, "OPGodlyDevourRet"),
    PIN(CEquipmentInheritPopUp::kInheritRequest, "OPGodlySmriti"),
    PIN(CEquipmentInheritPopUp::kInheritReply, "OPGodlySmritiRet"),
    PIN(CEquipmentSelectContent::kWearRequest, "WearEquip"),
    PIN(CEquipmentSelectContent::kPetWearRequest, "PetWearEquip"),
    PIN(CEquipmentSelectPopUp::kWearReply, "WearEquipRet"),
    PIN(CEquipmentSelectPopUp::kPetWearReply, "PetWearEquipRet"),
    PIN(CGemInlay::kOpenRequest, "OpeningGem"),
    PIN(CGemInlay::kOpenReply, "OpeningGemRet"),
    PIN(CGemInlay::kWearRequest, "WearGem"),
    PIN(CGemInlay::kWearReply, "WearGemRet"),
    // Forge
    PIN(CBuildingEquipPopUp::kShowRequest, "SmeltMakeEquipShow"),
    PIN(CBuildingEquipPopUp::kShowReply, "SmeltMakeEquipShowRet"),
    PIN(CBuildingEquipPopUp::kRefreshRequest, "SmeltReflush"),
    PIN(CBuildingEquipPopUp::kRefreshReply, "SmeltReflushRet"),
    PIN(CBuildingEquipPopUp::kForgeRequest, "SmeltMakeEquip"),
    PIN(CBuildingEquipPopUp::kForgeReply, "SmeltMakeEquipRet"),
    PIN(CEquipmentRefinementPopUp::kSmeltRequest, "SmeltEquip"),
    PIN(CEquipmentRefinementPopUp::kSmeltReply, "SmeltEquipRet"),
    // Friends
    PIN(CArenaViewEquipmentPopUp::kRequest, "OPPlayerGetInfo"),
    PIN(CArenaViewEquipmentPopUp::kReply, "OPPlayerGetInfoRet"),
    PIN(CFriendCOPCenter::kApplyRequest, "OPRelationAdd"),
    PIN(CFriendCOPCenter::kApplyReply, "OPRelationAddRet"),
    PIN(CFriendCOPCenter::kDeleteRequest, "OPRelationDelete"),
    PIN(CFriendCOPCenter::kDeleteReply, "OPRelationDeleteRet"),
    PIN(CFriends::kFriendListRequest, "OPRelationGetInfo"),
    PIN(CFriends::kFriendListReply, "OPRelationGetInfoRet"),
    PIN(CFriends::kApplyListRequest, "OPRelationConfirmGetInfo"),
    PIN(CFriends::kApplyListReply, "OPRelationConfirmGetInfoRet"),
    PIN(CFriends::kAnswerRequest, "OPRelationAddConfirm"),
    PIN(CFriends::kAnswerReply, "OPRelationAddConfirmRet"),
    PIN(CRecommendFriend::kRecommendRequest, "OPRelationRecommend"),
    PIN(CRecommendFriend::kRecommendReply, "OPRelationRecommendRet"),
    PIN(CRecommendFriend::kChangeRequest, "OPRelationRecommendChange"),
    PIN(CRecommendFriend::kChangeReply, "OPRelationRecommendChangeRet"),
    PIN(CSearchFriend::kRequest, "OPRelationSearch"),
    PIN(CSearchFriend::kReply, "OPRelationSearchRet"),
    // Gifts
    PIN(CCDKeyPopUp::kRequest, "OPCdkReward"),
    PIN(CCDKeyPopUp::kReply, "OPCdkRewardRet"),
    PIN(CGiftPopUp::kListRequest, "OPTaskList"),
    PIN(CGiftPopUp::kListReply, "OPTaskListRet"),
    PIN(CGiftPopUp::kClaimRequest, "OPTaskReward"),
    PIN(CGiftPopUp::kClaimReply, "OPTaskRewardRet"),
    PIN(CHonorExchangePopup::kRequest, "HonorExchangeEquip"),
    PIN(CHonorExchangePopup::kReply, "HonorExchangeEquipRet"),
    // Guild
    PIN(CGuildEstablish::kRequest, "AllianceCreate"),
    PIN(CGuildEstablish::kReply, "AllianceCreateRet"),
    PIN(CGuildPage::kSignRequest, "AllianceSign"),
    PIN(CGuildPage::kSignReply, "AllianceSignRet"),
    PIN(CGuildPage::kBossInfoRequest, "OPAllianceBossInfo"),
    PIN(CGuildPage::kBossInfoReply, "OPAllianceBossInfoRet"),
    PIN(CGuildPage::kBossOpenInfoRequest, "OPAllianceBossOpenInfo"),
    PIN(CGuildPage::kBossOpenInfoReply, "OPAllianceBossOpenInfoRet"),
    PIN(CGuildPage::kBossOpenRequest, "OPAllianceBossOpen"),
    PIN(CGuildPage::kBossOpenReply, "OPAllianceBossOpenRet"),
    PIN(CGuildPage::kBossJoinRequest, "OPAllianceBossJoin"),
    PIN(CGuildPage::kBossJoinReply, "OPAllianceBossJoinRet"),
    PIN(CGuildPage::kBossInspireRequest, "OPAllianceBossInspire"),
    PIN(CGuildPage::kBossInspireReply, "OPAllianceBossInspireRet"),
    PIN(CGuildPage::kCityWarRequest, "OPEnterCityWar"),
    PIN(CGuildPage::kCityWarReply, "OPEnterCityWarRet"),
    PIN(CGuildRankingPopUp::kRequest, "AllianceRankingList"),
    PIN(CGuildRankingPopUp::kReply, "AllianceRankingListRet"),
    PIN(CGuildRecommendPopup::kListRequest, "AllianceList"),
    PIN(CGuildRecommendPopup::kListReply, "AllianceListRet"),
    PIN(CGuildRecommendPopup::kJoinRequest, "AllianceJoin"),
    PIN(CGuildRecommendPopup::kJoinReply, "AllianceJoinRet"),
    PIN(CGuildSearchPopup::kRequest, "AllianceSearch"),
    PIN(CGuildSearchPopup::kReply, "AllianceSearchRet"),
    PIN(CGuildShopPopUp::kRequest, "AllianceConversion"),
    PIN(CGuildShopPopUp::kReply, "AllianceConversionRet"),
    PIN(CGuildBossBattleRanking::kRequest, "OPAllianceBossRankInfo"),
    PIN(CGuildBossBattleRanking::kReply, "OPAllianceBossRankInfoRet"),
    PIN(CGuildMangerMember::kListRequest, "AllianceExamineMember"),
    PIN(CGuildMangerMember::kListReply, "AllianceExamineMemberRet"),
    PIN(CGuildMangerMember::kLeaveRequest, "AllianceOut"),
    PIN(CGuildMangerMember::kLeaveReply, "AllianceOutRet"),
    PIN(CGuildMemberOperation::kSetManageRequest, "AllianceSetManage"),
    PIN(CGuildMemberOperation::kSetManageReply, "AllianceSetManageRet"),
    PIN(CGuildMemberOperation::kKickRequest, "AllianceKickout"),
    PIN(CGuildMemberOperation::kKickReply, "AllianceKickoutRet"),
    PIN(CGuildSetFight::kRequest, "AllianceSetFight"),
    PIN(CGuildSetFight::kReply, "AllianceSetFightRet"),
    PIN(CGuildSetNotice::kRequest, "AllianceNotice"),
    PIN(CGuildSetNotice::kReply, "AllianceNoticeRet"),
    // Job
    PIN(COccupationPage::kSaveRequest, "OPAddJobPoint"),
    PIN(COccupationPage::kSaveReply, "OPAddJobPointRet"),
    PIN(COccupationPage::kWashDiamondRequest, "OPPropsUse"),
    PIN(COccupationPage::kWashDiamondReply, "OPPropsUseRet"),
    PIN(COccupationPage::kWashItemRequest, "OPPropsUse"),
    PIN(COccupationPage::kWashItemReply, "OPPropsUseRet"),
    // Mail
    PIN(CMailContent::kRewardRequest, "MailReward"),
    PIN(CMailContent::kDeleteRequest, "MailDelete"),
    PIN(CMailContent::kShowRequest, "MailInfoShow"),
    PIN(CMailContent::kBattleRecordRequest, "OPMailViewBattleRecord"),
    PIN(CMailPopUp::kListRequest, "MailList"),
    PIN(CMailPopUp::kListReply, "MailListRet"),
    PIN(CMailPopUp::kRewardReply, "MailRewardRet"),
    PIN(CMailPopUp::kDeleteReply, "MailDeleteRet"),
    PIN(CMailPopUp::kShowReply, "MailInfoShowRet"),
    PIN(CMailPopUp::kBattleRecordReply, "OPMailViewBattleRecordRet"),
    // Main
    PIN(CMainFrame::kShopInfoRequest, "OPShopInfo"),
    PIN(CMainFrame::kShopInfoReply, "OPShopInfoRet"),
    PIN(CMainFrame::kTeamInfoRequest, "OPTeamInfo"),
    PIN(CMainFrame::kTeamInfoReply, "OPTeamInfoRet"),
    PIN(CMainFrame::kGuildShowRequest, "AllianceShow"),
    PIN(CMainFrame::kGuildShowReply, "AllianceShowRet"),
    PIN(CMainFrame::kOnlineRewardRequest, "OPOnlineReward"),
    PIN(CMainFrame::kOnlineRewardReply, "OPOnlineRewardRet"),
    // Map
    PIN(CMapContent::kChangeMapRequest, "OPChangeMapId"),
    PIN(CMapContent::kFightBossRequest, "OPFightBoss"),
    PIN(CMapContent::kSweepBossRequest, "OPSweepBoss"),
    PIN(CMapPage::kBuyRequest, "OPBuyBossFightCount"),
    PIN(CMapPage::kBuyReply, "OPBuyBossFightCountRet"),
    PIN(CMapPage::kSweepReply, "OPSweepBossRet"),
    // Mercenary
    PIN(CMercenaryEnhancePopUp::kInfoRequest, "OPGetPetCultivateInfo"),
    PIN(CMercenaryEnhancePopUp::kInfoReply, "OPGetPetCultivateInfoRet"),
    PIN(CMercenaryEnhancePopUp::kTrainRequest, "OPPetCultivate"),
    PIN(CMercenaryEnhancePopUp::kTrainReply, "OPPetCultivateRet"),
    PIN(CMercenaryEnhancePopUp::kSaveRequest, "OPPetCultivateSave"),
    PIN(CMercenaryEnhancePopUp::kSaveReply, "OPPetCultivateSaveRet"),
    PIN(CMercenaryEnhancePopUp::kCancelRequest, "OPPetCultivateCancle"),
    PIN(CMercenaryEnhancePopUp::kCancelReply, "OPPetCultivateCancleRet"),
    PIN(CMercenaryPage::kInfoRequest, "OPPetInfo"),
    PIN(CMercenaryPage::kInfoReply, "OPPetInfoRet"),
    PIN(CMercenaryPage::kFightRequest, "OPPetFight"),
    PIN(CMercenaryPage::kFightReply, "OPPetFightRet"),
    PIN(CMercenaryPage::kTrainingInfoReply, "OPGetPetCultivateInfoRet"),
    PIN(CSkillPopup::kListRequest, "OPSkillList"),
    PIN(CSkillPopup::kListReply, "OPSkillListRet"),
    PIN(CSkillPopup::kSaveRequest, "OPChangeSkill"),
    PIN(CSkillPopup::kSaveReply, "OPChangeSkillRet"),
    PIN(CSkillPopup::kMainRequest, "OPSetMainSkill"),
    PIN(CSkillPopup::kMainReply, "OPSetMainSkillRet"),
    // Recharge
    PIN(CRechargeControl::kCreateRequest, "OPCreatePayment"),
    PIN(CRechargeControl::kCreateReply, "OPCreatePaymentRet"),
    PIN(CRechargeControl::kVerifyRequest, "OPPaymentResult"),
    PIN(CRechargeControl::kVerifyReply, "OPPaymentResultRet"),
    PIN(CRechargeControl::kResultPush, "OPPaymentResultRet"),
    // Shop
    PIN(CFairPage::kShopInfoReply, "OPShopInfoRet"),
    PIN(CFairPage2::kBuyRequest, "OPShopBuyGolden"),
    PIN(CFairPage2::kBuyReply, "OPShopBuyGoldenRet"),
    PIN(CFairPage3::kBuyRequest, "OPShopBuyItem"),
    PIN(CFairPage3::kBuyReply, "OPShopBuyItemRet"),
    PIN(CFairPage3::kRefreshRequest, "OPShopRefreshItem"),
    PIN(CFairPage3::kRefreshReply, "OPShopRefreshItemRet"),
    PIN(CFairPage4::kDrawRequest, "OPShopLottery"),
    PIN(CFairPage4::kDrawReply, "OPShopCouponLotteryRet"),
};

#undef PIN

// The trailing slash lets callers append a relative path such as "Mail/MailPopUp.h" directly.
const std::string kLayoutFolder = std::string(PROJECT_SOURCE_DIR) + "/Classes/UI/Layout/";

// Reads in binary mode, so line endings stay as stored; a file that cannot be opened gives an
// empty string, which the scans treat as a file with nothing in it.
std::string pageCommandIdsReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page sources, as paths relative to the layout folder ("Mail/MailPopUp.h").
std::vector<std::string> pageSources(const std::string& extension)
{
    std::vector<std::string> files;
    // Throws if the layout folder does not exist, so a wrong PROJECT_SOURCE_DIR fails the test
    // rather than scanning nothing.
    for (const auto& entry : fs::recursive_directory_iterator(kLayoutFolder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            // generic_string uses forward slashes on every platform, so names compare equal to
            // entries such as "Login/LoginNetworkControl.cpp" in notPages.
            files.push_back(fs::relative(entry.path(), kLayoutFolder).generic_string());
        }
    }
    return files;
}

// "Class::kName" of every id constant in a header: the class is the last one opened above it.
std::set<std::string> constantsDeclaredIn(const std::string& text)
{
    // A line starting in column zero with class or struct and a name, and holding no semicolon: a
    // definition opening, not a forward declaration like "class CFoo;". Indented nested types do
    // not match, so they never replace the owner.
    static const std::regex classLine(R"(^(?:class|struct) (\w+)\b[^;]*$)");
    // Finds, anywhere on the line, a constexpr int whose name starts with k and contains Request,
    // Reply or Push, followed by "= "; leading static or indentation does not matter. A constant
    // written with another type or brace initialisation is not collected.
    static const std::regex constantLine(R"(constexpr int (k\w*(?:Request|Reply|Push)\w*) = )");
    std::set<std::string> names;
    std::istringstream lines(text);
    std::string line;
    // The class opened most recently; empty before the first class line, so a constant above every
    // class is recorded as "::kName" and then reported as unpinned.
    std::string owner;
    std::smatch match;
    while (std::getline(lines, line)) {
        // The class test runs first, so a line that both opens a class and declares a constant
        // only updates the owner.
        if (std::regex_search(line, match, classLine)) {
            owner = match[1];
        } else if (std::regex_search(line, match, constantLine)) {
            names.insert(owner + "::" + match[1].str());
        }
    }
    return names;
}

// Strips spaces, tabs and line breaks at both ends; an empty or all-blank text gives an empty
// string, since both finds return npos. Example: "  CMailPopUp::kListReply\n" becomes
// "CMailPopUp::kListReply".
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The entries of every reply table a source hands to registerPageReplies.
std::vector<std::string> replyTableEntries(const std::string& text)
{
    // Captures the first argument of each registerPageReplies call when it is a bare identifier
    // followed by a comma; table names go into a set, so a table registered twice is read once.
    static const std::regex use(R"(registerPageReplies\(\s*(\w+)\s*,)");
    std::set<std::string> tables;
    for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
        tables.insert((*it)[1]);
    }
    std::vector<std::string> entries;
    for (const std::string& table : tables) {
        // The table name came from \w+, so it needs no escaping. The body is everything up to the
        // first closing brace, and the unanchored search also finds "static const int NAME[] = {".
        const std::regex definition("int " + table + R"(\[\]\s*=\s*\{([^}]*)\})");
        std::smatch match;
        if (!std::regex_search(text, match, definition)) {
            // A table registered but not defined in this file becomes a placeholder entry that is
            // not a qualified name, so the caller reports it instead of silently skipping it.
            entries.push_back("<table " + table + " not found>");
            continue;
        }
        std::istringstream list(match[1].str());
        std::string entry;
        // Items are split on commas and trimmed; the caller then requires each item to be exactly
        // a pinned Class::kName.
        while (std::getline(list, entry, ',')) {
            entries.push_back(trimmed(entry));
        }
    }
    return entries;
}

// One id handed to the network centre: the text of the argument and the class whose member
// function makes the call (the owner of an unqualified constant).
struct PageCommandIdUse {
    // The class of the nearest member-function definition above the call; empty when the call
    // comes before every definition.
    std::string owner;
    // The first argument as written, without surrounding spaces, for example "kInfoRequest",
    // "CArenaPage::kInfoRequest", "1024" or a variable name.
    std::string id;
};

// Every send, registration and withdrawal in a source, with its first argument.
std::vector<PageCommandIdUse> pageCommandIdUses(const std::string& text)
{
    // Matches send, registerDataDelegate or unregisterDataDelegate followed by a first argument
    // with no comma or parenthesis, ended by a comma or a closing parenthesis; the lazy +? lets
    // \s* drop trailing spaces. The leading \b keeps resend( from matching, while obj.send( and
    // obj->send( still do. A call whose first argument contains parentheses, such as a cast, does
    // not match at all.
    static const std::regex call(R"(\b(?:send|registerDataDelegate|unregisterDataDelegate)\(\s*([^,()]+?)\s*[,)])");
    // A member function's definition starts its line: the class that owns what follows.
    static const std::regex definition(R"(^[A-Za-z].*\b(\w+)::~?\w+\()");
    // Filled in file order, so offsets ascend; the lookup below relies on that.
    std::vector<std::pair<size_t, std::string>> owners; // where each definition starts, its class
    size_t offset = 0;
    std::istringstream lines(text);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, definition)) {
            owners.emplace_back(offset, match[1]);
        }
        // Adds one for the newline getline removed, so offsets match positions in text; in a CRLF
        // file the \r stays in line and is counted by its size.
        offset += line.size() + 1;
    }
    std::vector<PageCommandIdUse> uses;
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        // The match starts at the call name itself, because \b takes no width.
        const size_t at = static_cast<size_t>(it->position(0));
        std::string owner;
        // Keeps the last definition starting at or before the call, which, with ascending offsets,
        // is the nearest one above. Example: CA defined at offset 0 and CB at 500; a call at 620
        // gets CB, a call at 300 gets CA.
        for (const auto& entry : owners) {
            if (entry.first <= at) {
                owner = entry.second;
            }
        }
        uses.push_back({owner, (*it)[1]});
    }
    return uses;
}

} // namespace

// Compares each pinned message with what the catalogue reports for the id; the stream prints the
// constant and its value, so a failure names the page member to correct.
TEST(PageCommandIds, NameTheCatalogueMessages)
{
    for (const CommandPin& pin : kConstantPins) {
        EXPECT_EQ(messageTypeForCommand(pin.id), pin.message) << pin.constant << " = " << pin.id;
    }
}

// A constant or a reply table added to a page without a pin fails here, and so does an id
// written as a number where the pages send, register or withdraw one.
TEST(PageCommandIds, EveryConstantAndReplyTableIsPinned)
{
    // A set, so count gives 0 or 1 below even if a constant were pinned twice.
    std::set<std::string> pinned;
    for (const CommandPin& pin : kConstantPins) {
        pinned.insert(pin.constant);
    }
    std::set<std::string> declared;
    // Two headers declaring the same Class::kName both check against the one pin, and declared
    // keeps the name once.
    for (const std::string& header : pageSources(".h")) {
        for (const std::string& name : constantsDeclaredIn(pageCommandIdsReadFile(kLayoutFolder + header))) {
            declared.insert(name);
            EXPECT_EQ(pinned.count(name), 1u) << name << " (" << header << ") has no pin";
        }
    }
    // PIN already fails to compile if a constant is gone, so this fires when the constant exists
    // but the scan misses it: a header outside the layout folder or a declaration constantLine
    // does not match.
    for (const std::string& name : pinned) {
        EXPECT_EQ(declared.count(name), 1u) << name << " is pinned but no page header declares it";
    }
    // Without this floor, a scan that finds no headers passes the per-header check vacuously;
    // ASSERT stops the test here, so the source checks do not run on a broken scan.
    ASSERT_GT(declared.size(), 200u) << "the scan of " << kLayoutFolder << " found too few constants";

    // Must match the whole argument, so "this->kX" and "Outer::Inner::kX" are not taken as
    // qualified.
    static const std::regex qualified(R"(^\w+::k\w+$)");
    // A bare constant, k then an upper-case letter, as written inside the class's own member
    // functions; it is checked under the owner pageCommandIdUses found.
    static const std::regex unqualified(R"(^k[A-Z]\w*$)");
    // A numeric literal, optionally signed, parenthesised, hexadecimal or with integer suffixes:
    // "1024", "0x400", "(1024)", "-1" and "1024u" all match.
    static const std::regex number(R"(^[-+(]*(?:0[xX])?[0-9][0-9a-fA-FxXuUlL]*\)*$)");
    // The login chain keeps its ids to itself; every session test logs in through it.
    const std::set<std::string> notPages = {"Login/LoginNetworkControl.cpp"};
    // Counted only to check that the scan ran: files holding reply table entries, and calls seen
    // outside notPages.
    size_t tables = 0;
    size_t uses = 0;
    for (const std::string& source : pageSources(".cpp")) {
        const std::string text = pageCommandIdsReadFile(kLayoutFolder + source);
        const std::vector<std::string> entries = replyTableEntries(text);
        // The bool adds one per file with any entry, not one per table.
        tables += !entries.empty();
        for (const std::string& entry : entries) {
            EXPECT_TRUE(std::regex_match(entry, qualified) && pinned.count(entry) == 1)
                << source << ": reply table entry " << entry << " is not a pinned constant";
        }
        // The skip comes after the reply-table check, so the login file's tables are still held to
        // pinned constants; only its sends and registrations are exempt.
        if (notPages.count(source) != 0) {
            continue;
        }
        for (const PageCommandIdUse& use : pageCommandIdUses(text)) {
            ++uses;
            // Numbers are tested first, then qualified names, then bare k names; an argument
            // matching none, such as a member variable, falls through unchecked.
            if (std::regex_match(use.id, number)) {
                ADD_FAILURE() << source << ": the id " << use.id << " is written as a number";
            } else if (std::regex_match(use.id, qualified)) {
                EXPECT_EQ(pinned.count(use.id), 1u) << source << ": " << use.id << " has no pin";
            } else if (std::regex_match(use.id, unqualified)) {
                // A call before any definition has an empty owner and yields "::kName", which has
                // no pin and fails.
                EXPECT_EQ(pinned.count(use.owner + "::" + use.id), 1u)
                    << source << ": " << use.id << " (of " << use.owner << ") has no pin";
            }
            // Anything else is a variable that carries one of the constants above.
        }
    }
    // These floors catch patterns that stop matching the sources: more than 50 files with reply
    // tables and more than 100 calls are required.
    EXPECT_GT(tables, 50u) << "the scan found too few reply tables";
    EXPECT_GT(uses, 100u) << "the scan found too few sends and registrations";
}
