/*
 * Maps page ids to layout names through one static table and builds pages from them. The first
 * getInstance registers in the shared loader library, under each row's name, whatever loader
 * getCCBLoader supplies for that id. createCCB then looks the name up again and reads the layout
 * with a fresh reader. When the root is a CCCBDelegate, it hands that root the caller's data and
 * then the reader's animation manager, which the delegate keeps retained until it is replaced or
 * the page is destroyed.
 */
#include "CCBFactory.h"

#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"

using namespace engine;
using namespace engine::extension;

namespace {
// A plain aggregate, so the table below is a constant array whose row count pageCount takes from
// its size.
struct CCBIdClassName {
    CCB_ID id;
    const char* name;
};

// The layout name of every page: the file (with ".ccbi"), the loader's name in the library
// and the class that the layout's root declares.
const CCBIdClassName g_CCBIdClassName[] = {
    {CCB_ID_LAUNCH_FRAME, "LaunchFrame"},
    {CCB_ID_LOGIN, "Login"},
    {CCB_ID_LOADING_ANI, "LoadingAni"},
    {CCB_ID_GENERAL_DECISION_POP_UP, "GeneralDecisionPopUp"},
    {CCB_ID_CHOICE_ROLE_PAGE, "ChoiceRolePage"},
    {CCB_ID_LOADING_FRAME_SEVER, "LoadingFrameSever"},
    {CCB_ID_LOADING_FRAME_SEVER_LIST, "LoadingFrameSeverList"},
    {CCB_ID_EQUIPMENT_PAGE, "EquipmentPage"},
    {CCB_ID_BACK_PACK_PAGE, "BackPackPage"},
    {CCB_ID_RECHARGE_POP_UP, "RechargePopUp"},
    {CCB_ID_RECHARGE_CONTENT, "RechargeContent"},
    {CCB_ID_MESSAGE_BOARD_POP_UP, "MessageBoardPopUp"},
    {CCB_ID_MAIL_POP_UP, "MailPopUp"},
    {CCB_ID_MAIL_CONTENT, "MailContent"},
    {CCB_ID_ANNOUNCEMENT_PAGE, "AnnouncementPage"},
    {CCB_ID_ACTIVITIES_PAGE, "ActivitiesPage"},
    {CCB_ID_ACTIVITIES_CONTENT, "ActivitiesContent"},
    {CCB_ID_ACTIVITIES_LIMITED_REBATE, "ActivitiesLimitedRebate"},
    {CCB_ID_ACTIVITIES_LIMITED_REBATE_CONTENT, "ActivitiesLimitedRebateContent"},
    {CCB_ID_ACTIVITIES_LIMITED_REBATE_FOR_OPEN_SERVER, "ActivitiesLimitedRebateForOpenServer"},
    {CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES, "ActivitiesSufficientIncentives"},
    {CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES_CONTENT, "ActivitiesSufficientIncentivesContent"},
    {CCB_ID_ACTIVITIES_GROWTH_PLAN, "ActivitiesGrowthPlan"},
    {CCB_ID_ACTIVITIES_GROWTH_PLAN_CONTENT, "ActivitiesGrowthPlanContent"},
    {CCB_ID_ACTIVITIES_VIP_WELFARE, "ActivitiesVIPWelfare"},
    {CCB_ID_ACTIVITIES_VIP_WELFARE_CONTENT, "ActivitiesVIPWelfareContent"},
    {CCB_ID_ACTIVITY_FESTIVAL, "ActivityFestival"},
    {CCB_ID_ACTIVITY_FESTIVAL_CONTENT, "ActivityFestivalContent"},
    {CCB_ID_ACTIVITIES_MONTHLY_WELFARE, "ActivitiesMonthlyWelfare"},
    {CCB_ID_ACTIVITIES_CONTINUOUS_LANDING_REWARD, "ActivitiesContinuousLandingReward"},
    {CCB_ID_ACTIVITIES_CONTINUOUS_LANDING_REWARD_CONTENT, "ActivitiesContinuousLandingRewardContent"},
    {CCB_ID_ACTIVITIES_VIP_PACKAGE, "ActivitiesVIPPackage"},
    {CCB_ID_ACTIVITIES_VIP_PACKAGE_CONTENT, "ActivitiesVIPPackageContent"},
    {CCB_ID_ACTIVITIES_TURNTABLE, "ActivitiesTurntable"},
    {CCB_ID_ACTIVITIES_TURNTABLE_CONTENT, "ActivitiesTurntableContent"},
    {CCB_ID_ACTIVITIES_SUPREME_WELFARE, "ActivitiesSupremeWelfare"},
    {CCB_ID_ACCOUNT, "Account"},
    {CCB_ID_SUGGESTION, "Suggestion"},
    {CCB_ID_ARENA_PAGE, "ArenaPage"},
    {CCB_ID_ARENA_CONTENT, "ArenaContent"},
    {CCB_ID_ARENA_RANKING_CONTENT, "ArenaRankingContent"},
    {CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, "ArenaViewEquipmentPopUp"},
    {CCB_ID_HONOR_EXCHANGE_POPUP, "HonorExchangePopup"},
    {CCB_ID_HONOR_EXCHANGE_CONTENT, "HonorExchangeContent"},
    {CCB_ID_GIFT_POP_UP, "GiftPopUp"},
    {CCB_ID_GIFT_CONTENT, "GiftContent"},
    {CCB_ID_CD_KEY_POP_UP, "CDKeyPopUp"},
    {CCB_ID_REGIMENT_WAR_PAGE, "RegimentWarPage"},
    {CCB_ID_REGIMENT_WAR_TEAM_PAGE, "RegimentWarTeamPage"},
    {CCB_ID_REGIMENT_WAR_TEAM_CONTENT, "RegimentWarTeamContent"},
    {CCB_ID_MAIN_SCENE, "MainScene"},
    {CCB_ID_MAIN_FRAME, "MainFrame"},
    {CCB_ID_MAIN_BOTTOM_BANNER, "MainBottomBanner"},
    {CCB_ID_BATTLE_PAGE, "BattlePage"},
    {CCB_ID_GUILD_PAGE, "GuildPage"},
    {CCB_ID_GUILD_RECOMMEND_POPUP, "GuildRecommendPopup"},
    {CCB_ID_GUILD_RECOMMEND_CONTENT, "GuildRecommendContent"},
    {CCB_ID_GUILD_SEARCH_POP_UP, "GuildSearchPopUp"},
    {CCB_ID_GUILD_ESTABLISH_POP_UP, "GuildEstablishPopUp"},
    {CCB_ID_GUILD_RANKING_POP_UP, "GuildRankingPopUp"},
    {CCB_ID_GUILD_RANKING_CONTENT, "GuildRankingContent"},
    {CCB_ID_GUILD_MEMBERS_POP_UP, "GuildMembersPopUp"},
    {CCB_ID_GUILD_MEMBER_CONTENT, "GuildMemberContent"},
    {CCB_ID_GUILD_MEMBER_OPERATION, "GuildMemberOperation"},
    {CCB_ID_GUILD_ADMINISTRATION_POP_UP, "GuildAdministrationPopUp"},
    {CCB_ID_GUILD_SET_RESTRICTION, "GuildSetRestriction"},
    {CCB_ID_GUILD_SET_ANNOUNCEMENT, "GuildSetAnnouncement"},
    {CCB_ID_GUILD_SHOP_POP_UP, "GuildShopPopUp"},
    {CCB_ID_GUILD_SHOP_CONTENT_ITEM, "GuildShopContentItem"},
    {CCB_ID_GUILD_BOSS_RANKING_POP_UP, "GuildBossRankingPopUp"},
    {CCB_ID_GUILD_BOSS_RANKING_CONTENT, "GuildBossRankingContent"},
    {CCB_ID_GUILD_WAR_MAP, "GuildWarMap"},
    {CCB_ID_GUILD_WAR_MAP_CONTENT, "GuildWarMapContent"},
    {CCB_ID_GUILD_WAR_MEMBER_SET_POPUP, "GuildWarMemberSetPopup"},
    {CCB_ID_GUILD_WAR_MEMBER_SET_CONTENT, "GuildWarMemberSetContent"},
    {CCB_ID_GUILD_MEMBERS_SELECT_POP_UP, "GuildMembersSelectPopUp"},
    {CCB_ID_GUILD_CITY_POPUP, "GuildCityPopup"},
    {CCB_ID_GUILD_WAR_APPLY_POP_UP, "GuildWarApplyPopUp"},
    {CCB_ID_GUILD_WAR_APPLY_CONTENT, "GuildWarApplyContent"},
    {CCB_ID_GUILD_WAR_RESULT_POP_UP, "GuildWarResultPopUp"},
    {CCB_ID_GUILD_WAR_RESULT_CONTENT, "GuildWarResultContent"},
    {CCB_ID_MERCENARY_PAGE, "MercenaryPage"},
    {CCB_ID_MERCENARY_ENHANCE_POP_UP, "MercenaryEnhancePopUp"},
    {CCB_ID_OCCUPATION_PAGE, "OccupationPage"},
    {CCB_ID_CHANGE_SIGNATURE_POP_UP, "ChangeSignaturePopUp"},
    {CCB_ID_CHANGE_ROLE_NAME_POP_UP, "ChangeRoleNamePopUp"},
    {CCB_ID_SKILL_POPUP, "SkillPopup"},
    {CCB_ID_OCCUPATION_SKILL_CONTENT, "OccupationSkillContent"},
    {CCB_ID_SKILL_CONTENT, "SkillContent"},
    {CCB_ID_OCCUPATION_CONTENT, "OccupationContent"},
    {CCB_ID_FAIR_PAGE, "FairPage"},
    {CCB_ID_FAIR_PAGE2, "FairPage2"},
    {CCB_ID_FAIR_PAGE3, "FairPage3"},
    {CCB_ID_FAIR_CONTENT_ITEM, "FairContentItem"},
    {CCB_ID_FAIR_PAGE4, "FairPage4"},
    {CCB_ID_DRAW_LIST, "DrawList"},
    {CCB_ID_SHOP_VIEW_IN_DETAIL, "ShopViewInDetail"},
    {CCB_ID_BATTLE_LEAD, "BattleLead"},
    {CCB_ID_BATTLE_LEAD_MERCENARY, "BattleLeadMercenary"},
    {CCB_ID_BATTLE_HIT_ANI, "BattleHitAni"},
    {CCB_ID_BATTLE_BOSS_ENEMY, "BattleBossEnemy"},
    {CCB_ID_BATTLE_COMMON_ENEMY, "BattleCommonEnemy"},
    {CCB_ID_BATTLE_SEARCH_TIME, "BattleSearchTime"},
    {CCB_ID_BATTLE_START_END_ANI, "BattleStartEndAni"},
    {CCB_ID_BATTLE_HIT_NUMBER, "BattleHitNumber"},
    {CCB_ID_BATTLE_CRITS_NUM, "BattleCritsNum"},
    {CCB_ID_BATTLE_DODGE_NUM, "BattleDodgeNum"},
    {CCB_ID_BATTLE_HEAL_NUM, "BattleHealNum"},
    {CCB_ID_BATTLE_TYPE_HINT_ANI, "BattleTypeHintAni"},
    {CCB_ID_BATTLE_SET_UP_POP_UP, "BattleSetUpPopUp"},
    {CCB_ID_BATTLE_STATISTICS_POP_UP, "BattleStatisticsPopUp"},
    {CCB_ID_BATTLE_ACCOUNT_POP_UP, "BattleAccountPopUp"},
    {CCB_ID_BATTLE_REPLAY, "BattleReplay"},
    {CCB_ID_MAP_PAGE, "MapPage"},
    {CCB_ID_MAP_CONTENT, "MapContent"},
    {CCB_ID_RECENT_SPEECH_LIST_POPUP, "RecentSpeechListPopup"},
    {CCB_ID_RECENT_SPEECH_LIST_ITEM, "RecentSpeechListItem"},
    {CCB_ID_OCCUPATION_SKILL_POPUP, "OccupationSkillPopup"},
    {CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, "EquipmentRefinementPopUp"},
    {CCB_ID_PERSONAL_INFORMATION_POP_UP, "PersonalInformationPopUp"},
    {CCB_ID_ITEM_VIEW, "ItemView"},
    {CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP, "EquipmentCameoIncrustationPopUp"},
    {CCB_ID_EQUIPMENT_SELECT_CONTENT, "EquipmentSelectContent"},
    {CCB_ID_EQUIPMENT_SELECT_POP_UP, "EquipmentSelectPopUp"},
    {CCB_ID_EQUIPMENT_ENHANCE_POP_UP, "EquipmentEnhancePopUp"},
    {CCB_ID_EQUIP_REFINE_POP_UP, "EquipRefinePopUp"},
    {CCB_ID_BACKPACK_BATCH_SELL_OUT_POP_UP, "BackpackBatchSellOutPopUp"},
    {CCB_ID_BACKPACK_EQUIP_FILTER_POP_UP, "BackpackEquipFilterPopUp"},
    {CCB_ID_EQUIPMENTNONE, "Equipmentnone"},
    {CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP, "EquipmentGobbleUpPopUp"},
    {CCB_ID_EQUIPMENT_INHERIT_POP_UP, "EquipmentInheritPopUp"},
    {CCB_ID_EQUIPMENT_ARITFACT_POP_UP, "EquipmentAritfactPopUp"},
    {CCB_ID_BUILDING_EQUIP_POP_UP, "BuildingEquipPopUp"},
    {CCB_ID_EQUIPMENT_SHOW, "EquipmentShow"},
    {CCB_ID_GEM_INLAY, "GemInlay"},
    {CCB_ID_GEM_FILTER, "GemFilter"},
    {CCB_ID_GEM_UP_GRADE, "GemUpGrade"},
    {CCB_ID_GOODS_INFO_POP_UP, "GoodsInfoPopUp"},
    {CCB_ID_UI_PANEL_BOARD, "ui_panel_board"},
    {CCB_ID_UI_BUTTEN, "ui-butten"},
    {CCB_ID_HELP, "Help"},
    {CCB_ID_FRIEND_POPUP, "FriendPopup"},
    {CCB_ID_FRIEND_LIST_CONTENT, "FriendListContent"},
    {CCB_ID_FRIEND_APPLY_CONTENT, "FriendApplyContent"},
    {CCB_ID_FRIEND_RECOMMEND_POP_UP, "FriendRecommendPopUp"},
    {CCB_ID_FRIEND_RECOMMEND_CONTENT, "FriendRecommendContent"},
    {CCB_ID_FRIEND_SEARCH_POP_UP, "FriendSearchPopUp"},
    {CCB_ID_GAME_PROMPT, "GamePrompt"},
    {CCB_ID_UI_BIRD, "ui-bird"},
    {CCB_ID_RANKING_SELECT_LIST_POPUP, "RankingSelectListPopup"},
    {CCB_ID_RANKING_SELECT_LIST_CONTENT, "RankingSelectListContent"},
    {CCB_ID_RANKING_POPUP, "RankingPopup"},
    {CCB_ID_RANKING_CONTENT, "RankingContent"},
    {CCB_ID_FULL_SERVICE_ANNOUCEMENT, "FullServiceAnnoucement"},
};
} // namespace

// Balances the retain taken by setAnimationManager; a page that never received a manager releases
// nothing.
CCCBDelegate::~CCCBDelegate()
{
    if (m_pAnimationManager != nullptr) {
        m_pAnimationManager->release();
    }
}

// The default ignores the pointer; a page that wants the caller's data overrides it, and createCCB
// passes null when the caller gave none.
void CCCBDelegate::importData(void* /*data*/) {}

// The new manager is retained before the old one is released, so passing the manager already held
// does not free it in between; null drops the current one.
void CCCBDelegate::setAnimationManager(CCBAnimationManager* manager)
{
    if (manager != nullptr) {
        manager->retain();
    }
    if (m_pAnimationManager != nullptr) {
        m_pAnimationManager->release();
    }
    m_pAnimationManager = manager;
}

// Created by the first getInstance and never deleted.
CCCBFactory* CCCBFactory::m_pCCBFactory = nullptr;

CCCBFactory* CCCBFactory::getInstance()
{
    if (m_pCCBFactory == nullptr) {
        m_pCCBFactory = new CCCBFactory();
    }
    return m_pCCBFactory;
}

// Building the instance is what registers the loaders, so createCCB, and classNameOf too, always
// run after registration.
CCCBFactory::CCCBFactory()
{
    _registCCBLoader();
}

void CCCBFactory::_registCCBLoader()
{
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    // Rows are visited in table order; an id for which getCCBLoader returns null leaves its name
    // unregistered by the factory.
    for (const CCBIdClassName& row : g_CCBIdClassName) {
        CCNodeLoader* loader = getCCBLoader(row.id);
        if (loader != nullptr) {
            library->registerCCNodeLoader(row.name, loader);
        }
    }
}

std::string CCCBFactory::_getClassName(CCB_ID id)
{
    // Linear search returning the first matching row: CCB_ID_LOGIN gives "Login", and an id absent
    // from the table gives an empty string.
    for (const CCBIdClassName& row : g_CCBIdClassName) {
        if (row.id == id) {
            return row.name;
        }
    }
    return std::string();
}

CCNode* CCCBFactory::createCCB(CCB_ID id, void* data, CCObject* owner)
{
    // A reader per call, so a page that builds another page while it loads does not disturb the
    // outer read.
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary(), nullptr, nullptr, nullptr);
    CCNode* node = nullptr;
    const std::string name = _getClassName(id);
    // With no table row nothing is read: node stays null, nothing is handed over, and the reader
    // is still released below.
    if (!name.empty()) {
        node = reader->readNodeGraphFromFile(name.c_str(), owner);
    }
    // Null when the read failed or the root is not a CCCBDelegate; the data goes in first and the
    // manager second, the order the delegate documents.
    if (auto* page = dynamic_cast<CCCBDelegate*>(node)) {
        page->importData(data);
        // The delegate retains the manager here, so it stays with the page after the reader is
        // released below.
        page->setAnimationManager(reader->getAnimationManager());
    }
    // Ends the reference taken by new; the node is returned whether or not the read succeeded.
    reader->release();
    return node;
}

int CCCBFactory::pageCount()
{
    // The row count is fixed at compile time from the array size.
    return static_cast<int>(sizeof(g_CCBIdClassName) / sizeof(g_CCBIdClassName[0]));
}

CCB_ID CCCBFactory::pageIdAt(int row)
{
    // The array is indexed directly, so row must lie in [0, pageCount()).
    return g_CCBIdClassName[row].id;
}

std::string CCCBFactory::classNameOf(CCB_ID id)
{
    // Goes through getInstance, so even a plain name lookup builds the factory and registers every
    // loader on first use.
    return getInstance()->_getClassName(id);
}
