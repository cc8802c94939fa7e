// The switch from page number to page loader. It sees every page class, so it lives in a
// library of its own above the page libraries; the factory and the pages only declare it.
#include "CCBGlobalDefine.h"

#include "Account/CAccount.h"
#include "Account/CChangeRoleNamePopUp.h"
#include "Account/CChangeSignaturePopUp.h"
#include "Account/CPersonalInformationPopUp.h"
#include "Account/CRankinglistContent.h"
#include "Account/CRankinglistPage.h"
#include "Account/CRankinglistRankContent.h"
#include "Account/CRankinglistRankPage.h"
#include "Account/CSuggestion.h"
#include "Activities/CActivitiesPage.h"
#include "Activities/CActivityPayInLimitTime.h"
#include "Activities/CActivitySignContinously.h"
#include "Activities/CActivityContent.h"
#include "Activities/CMessageBoardPopUp.h"
#include "Activities/ActivityExtremeCard.h"
#include "Activities/CActivityFestival.h"
#include "Activities/CActivityFestivalContent.h"
#include "Activities/CActivityGrownPlan.h"
#include "Activities/CActivityGrownPlanContent.h"
#include "Activities/CActivityPayAward.h"
#include "Activities/CActivityPayAwardContent.h"
#include "Activities/CRegimentWarMember.h"
#include "Activities/CRegimentWarPage.h"
#include "Battle/BattleCritsNum.h"
#include "Battle/BattleDodgeNum.h"
#include "Battle/BattleHealNum.h"
#include "Battle/BattleLeadMercenary.h"
#include "Battle/BattleTypeHintAni.h"
#include "Battle/CBattleBossEnemy.h"
#include "Battle/CBattleCommonEnemy.h"
#include "Battle/CBattleHitAni.h"
#include "Battle/CBattleHitNumber.h"
#include "Battle/CBattleLead.h"
#include "Battle/CBattleSearchTime.h"
#include "Battle/CBattleStartEndAni.h"
#include "BattlePage/BattleAccountPopUp.h"
#include "BattlePage/BattleSetUpPopUp.h"
#include "BattlePage/BattleStatisticsPopUp.h"
#include "BattlePage/CBattlePage.h"
#include "Backpack/CBackpackBatchSellOutPopUp.h"
#include "Backpack/CBackpackEquipFilterPopUp.h"
#include "Backpack/CBackpackPage.h"
#include "Backpack/CGemUpGrade.h"
#include "Backpack/GoodsInfoPopUp.h"
#include "CGamePrompt.h"
#include "Equipment/CEquipRefinePopUp.h"
#include "Equipment/CEquipmentAritfactPopUp.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentEnhancePopUp.h"
#include "Equipment/CEquipmentGobbleUpPopUp.h"
#include "Equipment/CEquipmentInheritPopUp.h"
#include "Equipment/CEquipmentPage.h"
#include "Equipment/CEquipmentSelectContent.h"
#include "Equipment/CEquipmentSelectPopUp.h"
#include "Equipment/CEquipmentShow.h"
#include "Equipment/CGemFilter.h"
#include "Equipment/CGemInlay.h"
#include "Equipment/CItemView.h"
#include "Forge/CBuildingEquipPopUp.h"
#include "Forge/CEquipmentRefinementPopUp.h"
#include "Forge/CEquipmentnone.h"
#include "Frame/Loading.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "Friends/FriendListContent.h"
#include "Friends/Friends.h"
#include "Friends/RecommendFriend.h"
#include "Friends/SearchFriend.h"
#include "Gifts/CCDKeyPopUp.h"
#include "Gifts/CGiftContent.h"
#include "Gifts/CGiftPopUp.h"
#include "Gifts/CHonorExchangeContent.h"
#include "Gifts/CHonorExchangePopup.h"
#include "Guild/CGuildEstablish.h"
#include "Guild/CGuildPage.h"
#include "Guild/CGuildRankingContent.h"
#include "Guild/CGuildRankingPopUp.h"
#include "Guild/CGuildRecommendContent.h"
#include "Guild/CGuildRecommendPopup.h"
#include "Guild/CGuildSearchPopup.h"
#include "Guild/CGuildShopPopUp.h"
#include "Guild/GuildBossBattleRanking.h"
#include "Guild/GuildBossBattleRankingContent.h"
#include "Guild/GuildManager.h"
#include "Guild/GuildManagerMember.h"
#include "Guild/GuildMemberContent.h"
#include "Guild/GuildMemberOperation.h"
#include "Guild/GuildSetFight.h"
#include "Guild/GuildSetNotice.h"
#include "Guild/GuildShopContent.h"
#include "Frame/MessageBox.h"
#include "Job/COccupationContent.h"
#include "Job/COccupationPage.h"
#include "Job/COccupationSkillContent.h"
#include "Job/COccupationSkillPopup.h"
#include "Launch/LaunchFrame.h"
#include "Login/CreateCharacter.h"
#include "Login/LoadingFrameServer.h"
#include "Login/LoadingFrameServerItem.h"
#include "Login/Login.h"
#include "Main/CMainBottomBanner.h"
#include "Main/CMainFrame.h"
#include "Main/CMainScene.h"
#include "Map/MapContent.h"
#include "Map/MapPage.h"
#include "Mercenary/CMercenaryEnhancePopUp.h"
#include "Mercenary/CMercenaryPage.h"
#include "Mercenary/CSkillContent.h"
#include "Mercenary/CSkillPopup.h"
#include "Recharge/CFestivalBuff.h"
#include "Recharge/CRechargeContent.h"
#include "Recharge/CRechargePopUp.h"
#include "Replay/BattleReplay.h"
#include "Shop/CDrawList.h"
#include "Shop/CFairContentItem.h"
#include "Shop/CFairPage.h"
#include "Shop/CFairPage2.h"
#include "Shop/CFairPage3.h"
#include "Shop/CFairPage4.h"
#include "Shop/CShopViewInDetail.h"
#include "TSToast.h"

// The common popups.
#include "Popups/CAnnouncementPage.h"
#include "Popups/CFullServiceAnnoucement.h"
#include "Popups/Help.h"

#include "layers_scenes_transitions_nodes/CCLayer.h"

using engine::extension::CCNodeLoader;

// Returns the loader for a page id, or null. The factory calls it for each table row and registers
// every non-null result under that row's layout name, so the name from the table, not the class
// name, is what ties a layout file to the class chosen here.
CCNodeLoader* getCCBLoader(CCB_ID id)
{
    // There is no default label: an id that matches no case falls through to the final return.
    switch (id) {
    case CCB_ID_UI_BIRD:
        // "ui-bird" is read as a plain engine::CCLayer, with no page class of this program behind
        // that layout.
        return CLayerTemplateLoader<engine::CCLayer>::loader();
    case CCB_ID_BATTLE_LEAD:
        // Registered as "BattleLead", so createCCB(CCB_ID_BATTLE_LEAD) reads that layout and gets
        // a CBattleLead from the layer loader.
        return CLayerTemplateLoader<CBattleLead>::loader();
    case CCB_ID_BATTLE_LEAD_MERCENARY:
        return CLayerTemplateLoader<CBattleLeadMercenary>::loader();
    case CCB_ID_BATTLE_HIT_ANI:
        // From here to CCB_ID_BATTLE_TYPE_HINT_ANI the battle effects use the node loader, except
        // the two enemy kinds.
        return CNodeTemplateLoader<CBattleHitAni>::loader();
    case CCB_ID_BATTLE_BOSS_ENEMY:
        // Both enemy kinds use the layer loader, unlike the battle effects around them.
        return CLayerTemplateLoader<CBattleBossEnemy>::loader();
    case CCB_ID_BATTLE_COMMON_ENEMY:
        return CLayerTemplateLoader<CBattleCommonEnemy>::loader();
    case CCB_ID_BATTLE_SEARCH_TIME:
        return CNodeTemplateLoader<CBattleSearchTime>::loader();
    case CCB_ID_BATTLE_START_END_ANI:
        return CNodeTemplateLoader<CBattleStartEndAni>::loader();
    case CCB_ID_BATTLE_HIT_NUMBER:
        return CNodeTemplateLoader<CBattleHitNumber>::loader();
    case CCB_ID_BATTLE_CRITS_NUM:
        return CNodeTemplateLoader<CBattleCritsNum>::loader();
    case CCB_ID_BATTLE_DODGE_NUM:
        return CNodeTemplateLoader<CBattleDodgeNum>::loader();
    case CCB_ID_BATTLE_HEAL_NUM:
        return CNodeTemplateLoader<CBattleHealNum>::loader();
    case CCB_ID_BATTLE_TYPE_HINT_ANI:
        return CNodeTemplateLoader<CBattleTypeHintAni>::loader();
    case CCB_ID_LOADING_ANI:
        // "LoadingAni" builds a CLoading; here the class name does not follow the layout name.
        return CLayerTemplateLoader<CLoading>::loader();
    case CCB_ID_GENERAL_DECISION_POP_UP:
        // "GeneralDecisionPopUp" builds a CMessageBox.
        return CLayerTemplateLoader<CMessageBox>::loader();
    case CCB_ID_UI_PANEL_BOARD:
        // "ui_panel_board" builds a TSToast through the node loader; it is one of only two
        // node-loader ids outside the battle effects above.
        return CNodeTemplateLoader<TSToast>::loader();
    case CCB_ID_LAUNCH_FRAME:
        return CLayerTemplateLoader<LaunchFrame>::loader();
    case CCB_ID_LOGIN:
        return CLayerTemplateLoader<Login>::loader();
    case CCB_ID_CHOICE_ROLE_PAGE:
        // "ChoiceRolePage" builds a CCreateCharacter.
        return CLayerTemplateLoader<CCreateCharacter>::loader();
    case CCB_ID_LOADING_FRAME_SEVER:
        // These class names can change freely, because only the table's layout names,
        // "LoadingFrameSever" and "LoadingFrameSeverList", are registered and read.
        return CLayerTemplateLoader<CLoadingFrameServer>::loader();
    case CCB_ID_LOADING_FRAME_SEVER_LIST:
        return CLayerTemplateLoader<CLoadingFrameServerItem>::loader();
    case CCB_ID_MAIN_SCENE:
        return CLayerTemplateLoader<CMainScene>::loader();
    case CCB_ID_MAIN_FRAME:
        return CLayerTemplateLoader<CMainFrame>::loader();
    case CCB_ID_MAIN_BOTTOM_BANNER:
        return CLayerTemplateLoader<CMainBottomBanner>::loader();
    case CCB_ID_GAME_PROMPT:
        return CLayerTemplateLoader<CGamePrompt>::loader();
    // A layer read by the node loader: its layout's touch switches are not applied.
    case CCB_ID_BATTLE_SET_UP_POP_UP:
        return CNodeTemplateLoader<CBattleSetUpPopUp>::loader();
    case CCB_ID_BATTLE_STATISTICS_POP_UP:
        return CLayerTemplateLoader<CBattleStatisticsPopUp>::loader();
    case CCB_ID_BATTLE_ACCOUNT_POP_UP:
        return CLayerTemplateLoader<CBattleAccountPopUp>::loader();
    case CCB_ID_BATTLE_PAGE:
        return CLayerTemplateLoader<CBattlePage>::loader();
    case CCB_ID_BATTLE_REPLAY:
        return CLayerTemplateLoader<CBattleReplay>::loader();
    // The common popups.
    case CCB_ID_ANNOUNCEMENT_PAGE:
        return CLayerTemplateLoader<CAnnouncementPage>::loader();
    case CCB_ID_HELP:
        // "Help" builds a CHelp.
        return CLayerTemplateLoader<CHelp>::loader();
    case CCB_ID_FULL_SERVICE_ANNOUCEMENT:
        return CLayerTemplateLoader<CFullServiceAnnoucement>::loader();
    // The world map.
    case CCB_ID_MAP_PAGE:
        return CLayerTemplateLoader<CMapPage>::loader();
    case CCB_ID_MAP_CONTENT:
        return CLayerTemplateLoader<CMapContent>::loader();
    // The equipment pages' icon cell and equipment row.
    case CCB_ID_ITEM_VIEW:
        return CLayerTemplateLoader<CItemView>::loader();
    case CCB_ID_EQUIPMENT_SELECT_CONTENT:
        return CLayerTemplateLoader<CEquipmentSelectContent>::loader();
    case CCB_ID_EQUIPMENT_SHOW:
        return CLayerTemplateLoader<CEquipmentShow>::loader();
    case CCB_ID_EQUIPMENT_SELECT_POP_UP:
        return CLayerTemplateLoader<CEquipmentSelectPopUp>::loader();
    case CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP:
        return CLayerTemplateLoader<CEquipmentCameoIncrustationPopUp>::loader();
    case CCB_ID_EQUIPMENT_PAGE:
        return CLayerTemplateLoader<CEquipmentPage>::loader();
    // The forging popups over the detail popup and the gem chooser.
    case CCB_ID_EQUIPMENT_ENHANCE_POP_UP:
        return CLayerTemplateLoader<CEquipmentEnhancePopUp>::loader();
    case CCB_ID_EQUIP_REFINE_POP_UP:
        return CLayerTemplateLoader<CEquipRefinePopUp>::loader();
    case CCB_ID_GEM_INLAY:
        return CLayerTemplateLoader<CGemInlay>::loader();
    case CCB_ID_GEM_FILTER:
        return CLayerTemplateLoader<CGemFilter>::loader();
    // The artifact devour and inheritance popups and the artifact chooser.
    case CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP:
        return CLayerTemplateLoader<CEquipmentGobbleUpPopUp>::loader();
    case CCB_ID_EQUIPMENT_INHERIT_POP_UP:
        return CLayerTemplateLoader<CEquipmentInheritPopUp>::loader();
    case CCB_ID_EQUIPMENT_ARITFACT_POP_UP:
        return CLayerTemplateLoader<CEquipmentAritfactPopUp>::loader();
    // The backpack, its batch sale and filter, the goods information popup and the gem upgrade.
    case CCB_ID_BACK_PACK_PAGE:
        return CLayerTemplateLoader<CBackpackPage>::loader();
    case CCB_ID_BACKPACK_BATCH_SELL_OUT_POP_UP:
        return CLayerTemplateLoader<CBackpackBatchSellOutPopUp>::loader();
    case CCB_ID_BACKPACK_EQUIP_FILTER_POP_UP:
        return CLayerTemplateLoader<CBackpackEquipFilterPopUp>::loader();
    case CCB_ID_GEM_UP_GRADE:
        return CLayerTemplateLoader<CGemUpGrade>::loader();
    case CCB_ID_GOODS_INFO_POP_UP:
        return CLayerTemplateLoader<CGoodsInfoPopUp>::loader();
    // The activities menu and its rows; the message board.
    case CCB_ID_ACTIVITIES_PAGE:
        return CLayerTemplateLoader<CActivitiesPage>::loader();
    case CCB_ID_ACTIVITIES_CONTENT:
        // "ActivitiesContent" builds a CActivityContent.
        return CLayerTemplateLoader<CActivityContent>::loader();
    case CCB_ID_MESSAGE_BOARD_POP_UP:
        return CLayerTemplateLoader<CMessageBoardPopUp>::loader();
    // The pay-driven activity panels and their rows.
    case CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES:
        // In this group layout and class names differ: "ActivitiesSufficientIncentives" builds
        // CActivityPayAward, "ActivitiesGrowthPlan" builds CActivityGrownPlan, and
        // "ActivitiesSupremeWelfare" builds ActivityExtremeCard.
        return CLayerTemplateLoader<CActivityPayAward>::loader();
    case CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES_CONTENT:
        return CLayerTemplateLoader<CActivityPayAwardContent>::loader();
    case CCB_ID_ACTIVITIES_GROWTH_PLAN:
        return CLayerTemplateLoader<CActivityGrownPlan>::loader();
    case CCB_ID_ACTIVITIES_GROWTH_PLAN_CONTENT:
        return CLayerTemplateLoader<CActivityGrownPlanContent>::loader();
    case CCB_ID_ACTIVITY_FESTIVAL:
        return CLayerTemplateLoader<CActivityFestival>::loader();
    case CCB_ID_ACTIVITY_FESTIVAL_CONTENT:
        return CLayerTemplateLoader<CActivityFestivalContent>::loader();
    case CCB_ID_ACTIVITIES_SUPREME_WELFARE:
        return CLayerTemplateLoader<ActivityExtremeCard>::loader();
    // The shop frame, the item shop, its cell and the item detail view.
    case CCB_ID_FAIR_PAGE:
        return CLayerTemplateLoader<CFairPage>::loader();
    case CCB_ID_FAIR_PAGE3:
        // The order of cases does not follow the table: FairPage3 sits here, while FairPage2 and
        // FairPage4 come further down. Lookup goes by case label, so the order has no effect.
        return CLayerTemplateLoader<CFairPage3>::loader();
    case CCB_ID_FAIR_CONTENT_ITEM:
        return CLayerTemplateLoader<CFairContentItem>::loader();
    case CCB_ID_SHOP_VIEW_IN_DETAIL:
        return CLayerTemplateLoader<CShopViewInDetail>::loader();
    // The coin purchase, the coupon draw and its prize list.
    case CCB_ID_FAIR_PAGE2:
        return CLayerTemplateLoader<CFairPage2>::loader();
    case CCB_ID_FAIR_PAGE4:
        return CLayerTemplateLoader<CFairPage4>::loader();
    case CCB_ID_DRAW_LIST:
        return CLayerTemplateLoader<CDrawList>::loader();
    // Gifts and exchanges.
    case CCB_ID_HONOR_EXCHANGE_POPUP:
        return CLayerTemplateLoader<CHonorExchangePopup>::loader();
    case CCB_ID_HONOR_EXCHANGE_CONTENT:
        return CLayerTemplateLoader<CHonorExchangeContent>::loader();
    case CCB_ID_GIFT_POP_UP:
        return CLayerTemplateLoader<CGiftPopUp>::loader();
    case CCB_ID_GIFT_CONTENT:
        return CLayerTemplateLoader<CGiftContent>::loader();
    case CCB_ID_CD_KEY_POP_UP:
        return CLayerTemplateLoader<CCDKeyPopUp>::loader();
    // The recharge and VIP popup, its product cell, and the home page's festival bonus panel.
    case CCB_ID_RECHARGE_POP_UP:
        return CLayerTemplateLoader<CRechargePopUp>::loader();
    case CCB_ID_RECHARGE_CONTENT:
        return CLayerTemplateLoader<CRechargeContent>::loader();
    case CCB_ID_UI_BUTTEN:
        // "ui-butten" builds a CFestivalBuff through the layer loader.
        return CLayerTemplateLoader<CFestivalBuff>::loader();
    // The mercenary page, its training popup, the skill popup and its rows.
    case CCB_ID_MERCENARY_PAGE:
        return CLayerTemplateLoader<CMercenaryPage>::loader();
    case CCB_ID_MERCENARY_ENHANCE_POP_UP:
        return CLayerTemplateLoader<CMercenaryEnhancePopUp>::loader();
    case CCB_ID_SKILL_POPUP:
        return CLayerTemplateLoader<CSkillPopup>::loader();
    case CCB_ID_SKILL_CONTENT:
        return CLayerTemplateLoader<CSkillContent>::loader();
    // The guild home: the guild page, the recommendation list and its rows, search and creation.
    case CCB_ID_GUILD_PAGE:
        // The guild ids in this group all have loaders; the guild war ids further down return
        // null.
        return CLayerTemplateLoader<CGuildPage>::loader();
    case CCB_ID_GUILD_RECOMMEND_POPUP:
        return CLayerTemplateLoader<CGuildRecommendPopup>::loader();
    case CCB_ID_GUILD_RECOMMEND_CONTENT:
        return CLayerTemplateLoader<CGuildRecommendContent>::loader();
    case CCB_ID_GUILD_SEARCH_POP_UP:
        return CLayerTemplateLoader<CGuildSearchPopup>::loader();
    case CCB_ID_GUILD_ESTABLISH_POP_UP:
        return CLayerTemplateLoader<CGuildEstablish>::loader();
    case CCB_ID_GUILD_RANKING_POP_UP:
        return CLayerTemplateLoader<CGuildRankingPopUp>::loader();
    case CCB_ID_GUILD_RANKING_CONTENT:
        return CLayerTemplateLoader<CGuildRankingContent>::loader();
    case CCB_ID_GUILD_MEMBERS_POP_UP:
        // "GuildMembersPopUp" builds CGuildMangerMember, while "GuildAdministrationPopUp" below
        // builds CGuildManger.
        return CLayerTemplateLoader<CGuildMangerMember>::loader();
    case CCB_ID_GUILD_MEMBER_CONTENT:
        return CLayerTemplateLoader<CGuildMemberContent>::loader();
    case CCB_ID_GUILD_MEMBER_OPERATION:
        return CLayerTemplateLoader<CGuildMemberOperation>::loader();
    case CCB_ID_GUILD_ADMINISTRATION_POP_UP:
        return CLayerTemplateLoader<CGuildManger>::loader();
    case CCB_ID_GUILD_SET_RESTRICTION:
        // The restriction and announcement layouts build CGuildSetFight and CGuildSetNotice.
        return CLayerTemplateLoader<CGuildSetFight>::loader();
    case CCB_ID_GUILD_SET_ANNOUNCEMENT:
        return CLayerTemplateLoader<CGuildSetNotice>::loader();
    case CCB_ID_GUILD_SHOP_POP_UP:
        return CLayerTemplateLoader<CGuildShopPopUp>::loader();
    case CCB_ID_GUILD_SHOP_CONTENT_ITEM:
        // "GuildShopContentItem" builds CGuildShopContent; the two boss ranking ids below build
        // the CGuildBossBattleRanking classes.
        return CLayerTemplateLoader<CGuildShopContent>::loader();
    case CCB_ID_GUILD_BOSS_RANKING_POP_UP:
        return CLayerTemplateLoader<CGuildBossBattleRanking>::loader();
    case CCB_ID_GUILD_BOSS_RANKING_CONTENT:
        return CLayerTemplateLoader<CGuildBossBattleRankingContent>::loader();
    // Forging and smelting: the smelting popup, its chooser and the forging popup.
    case CCB_ID_EQUIPMENT_REFINEMENT_POP_UP:
        return CLayerTemplateLoader<CEquipmentRefinementPopUp>::loader();
    case CCB_ID_EQUIPMENTNONE:
        // "Equipmentnone" builds CEquipmentnone; it is listed here with forging rather than with
        // the equipment pages.
        return CLayerTemplateLoader<CEquipmentnone>::loader();
    case CCB_ID_BUILDING_EQUIP_POP_UP:
        return CLayerTemplateLoader<CBuildingEquipPopUp>::loader();
    // The job page, its job tree, the job skill popup and its cards.
    case CCB_ID_OCCUPATION_PAGE:
        return CLayerTemplateLoader<COccupationPage>::loader();
    case CCB_ID_OCCUPATION_SKILL_CONTENT:
        return CLayerTemplateLoader<COccupationSkillContent>::loader();
    case CCB_ID_OCCUPATION_CONTENT:
        return CLayerTemplateLoader<COccupationContent>::loader();
    case CCB_ID_OCCUPATION_SKILL_POPUP:
        return CLayerTemplateLoader<COccupationSkillPopup>::loader();
    // The player's own pages and the rankings.
    case CCB_ID_ACCOUNT:
        return CLayerTemplateLoader<CAccount>::loader();
    case CCB_ID_SUGGESTION:
        return CLayerTemplateLoader<CSuggestion>::loader();
    case CCB_ID_CHANGE_SIGNATURE_POP_UP:
        return CLayerTemplateLoader<CChangeSignaturePopUp>::loader();
    case CCB_ID_CHANGE_ROLE_NAME_POP_UP:
        return CLayerTemplateLoader<CChangeRoleNamePopUp>::loader();
    case CCB_ID_PERSONAL_INFORMATION_POP_UP:
        return CLayerTemplateLoader<CPersonalInformationPopUp>::loader();
    case CCB_ID_RANKING_SELECT_LIST_POPUP:
        // "RankingSelectListPopup" and its content build CRankinglistPage and CRankinglistContent;
        // "RankingPopup" and "RankingContent" build the CRankinglistRank classes.
        return CLayerTemplateLoader<CRankinglistPage>::loader();
    case CCB_ID_RANKING_SELECT_LIST_CONTENT:
        return CLayerTemplateLoader<CRankinglistContent>::loader();
    case CCB_ID_RANKING_POPUP:
        return CLayerTemplateLoader<CRankinglistRankPage>::loader();
    case CCB_ID_RANKING_CONTENT:
        return CLayerTemplateLoader<CRankinglistRankContent>::loader();
    // Friends: the profile popup, the friends page and its rows, recommendation and search.
    case CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP:
        // CArenaViewEquipmentPopUp has a loader, while the three arena ids at the end of the
        // switch return null.
        return CLayerTemplateLoader<CArenaViewEquipmentPopUp>::loader();
    case CCB_ID_FRIEND_POPUP:
        // "FriendPopup" builds CFriends, and "FriendApplyContent" below builds
        // CApplyForFriendContent.
        return CLayerTemplateLoader<CFriends>::loader();
    case CCB_ID_FRIEND_LIST_CONTENT:
        return CLayerTemplateLoader<CFriendListContent>::loader();
    case CCB_ID_FRIEND_APPLY_CONTENT:
        return CLayerTemplateLoader<CApplyForFriendContent>::loader();
    case CCB_ID_FRIEND_RECOMMEND_POP_UP:
        return CLayerTemplateLoader<CRecommendFriend>::loader();
    case CCB_ID_FRIEND_RECOMMEND_CONTENT:
        return CLayerTemplateLoader<CRecommendFriendContent>::loader();
    case CCB_ID_FRIEND_SEARCH_POP_UP:
        return CLayerTemplateLoader<CSearchFriend>::loader();
    // The regiment war page and its team popup, the seven-day sign-in and the limited-time rebate.
    case CCB_ID_REGIMENT_WAR_PAGE:
        return CLayerTemplateLoader<CRegimentWarPage>::loader();
    case CCB_ID_REGIMENT_WAR_TEAM_PAGE:
        // "RegimentWarTeamPage" builds CRegimentWarMember, and its content builds
        // CRegimentWarMemberContent.
        return CLayerTemplateLoader<CRegimentWarMember>::loader();
    case CCB_ID_REGIMENT_WAR_TEAM_CONTENT:
        return CLayerTemplateLoader<CRegimentWarMemberContent>::loader();
    case CCB_ID_ACTIVITIES_CONTINUOUS_LANDING_REWARD:
        // The continuous landing reward layouts build the CActivitySignContinously classes.
        return CLayerTemplateLoader<CActivitySignContinously>::loader();
    case CCB_ID_ACTIVITIES_CONTINUOUS_LANDING_REWARD_CONTENT:
        return CLayerTemplateLoader<CActivitySignContinouslyContent>::loader();
    case CCB_ID_ACTIVITIES_LIMITED_REBATE:
        // The limited rebate layouts build the CActivityPayInLimitTime classes.
        return CLayerTemplateLoader<CActivityPayInLimitTime>::loader();
    case CCB_ID_ACTIVITIES_LIMITED_REBATE_CONTENT:
        return CLayerTemplateLoader<CActivityPayInLimitTimeContent>::loader();
    case CCB_ID_ACTIVITIES_LIMITED_REBATE_FOR_OPEN_SERVER:
        // "ActivitiesLimitedRebateForOpenServer" builds a CActivityLevelUpInLimitTimeContent.
        return CLayerTemplateLoader<CActivityLevelUpInLimitTimeContent>::loader();
    // Each page's case arrives with its page class: page class and loader kind as noted.
    case CCB_ID_MAIL_POP_UP:                    // CMailPopUp, layer
    case CCB_ID_MAIL_CONTENT:                   // CMailContent, layer
    case CCB_ID_ACTIVITIES_VIP_WELFARE:         // CActivityVIP, layer
    case CCB_ID_ACTIVITIES_VIP_WELFARE_CONTENT: // CActivityVIPContent, layer
    case CCB_ID_ACTIVITIES_MONTHLY_WELFARE:     // CActivityMonthCard, layer
    case CCB_ID_ACTIVITIES_VIP_PACKAGE:         // CActivitiesVIPPackage, layer
    case CCB_ID_ACTIVITIES_VIP_PACKAGE_CONTENT: // CActivitiesVIPWelfareContent, layer
    case CCB_ID_ACTIVITIES_TURNTABLE:           // CActivityTurntable, layer
    case CCB_ID_ACTIVITIES_TURNTABLE_CONTENT:   // CActivityTurntableContent, layer
    case CCB_ID_ARENA_PAGE:                     // CArenaPage, layer
    case CCB_ID_ARENA_CONTENT:                  // CArenaContent, layer
    case CCB_ID_ARENA_RANKING_CONTENT:          // CArenaRankingContent, layer
    case CCB_ID_GUILD_WAR_MAP:                  // CGuildWarMap, layer
    case CCB_ID_GUILD_WAR_MAP_CONTENT:          // CGuildWarMapContent, layer
    case CCB_ID_GUILD_WAR_MEMBER_SET_POPUP:     // CGuildWarMemberMsg, layer
    case CCB_ID_GUILD_WAR_MEMBER_SET_CONTENT:   // CGuildWarMemeberMsgContent, layer
    case CCB_ID_GUILD_MEMBERS_SELECT_POP_UP:    // CGuildWarSelectMember, layer
    case CCB_ID_GUILD_CITY_POPUP:               // CGuildWarCityView, layer
    case CCB_ID_GUILD_WAR_APPLY_POP_UP:         // CGuildWarApplyForJoinList, layer
    case CCB_ID_GUILD_WAR_APPLY_CONTENT:        // CGuildWarApplyForJoinListContent, layer
    case CCB_ID_GUILD_WAR_RESULT_POP_UP:        // CGuildWarResultPopUp, layer
    case CCB_ID_GUILD_WAR_RESULT_CONTENT:       // CGuildWarResultContent, layer
    case CCB_ID_RECENT_SPEECH_LIST_POPUP:       // CRecentSpeechListPopup, layer
    case CCB_ID_RECENT_SPEECH_LIST_ITEM:        // CRecentSpeechListItem, layer
        // The factory skips a null result at registration, whether it comes from here or from the
        // final return.
        return nullptr;
    }
    // Reached only by an id that matches no case; it returns null just like the cases above.
    return nullptr;
}
