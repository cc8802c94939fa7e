/*
 * Maps each command id to the name of the message type its frame body holds. The table is built
 * once and never changes. Lookups scan it in order.
 */
#include "CommandCatalogue.h"

namespace testsupport {

// Returns a reference to a function-local static, so it stays valid for the whole program; callers
// can iterate it but cannot change it.
const std::vector<CommandEntry>& commandCatalogue()
{
    // Each id appears once, but some names repeat. OPPropsUse is listed under both 20015 and
    // 40003, and OPPaymentResultRet under both 10012 and 170004, so a lookup from name to id would
    // be ambiguous. Entries are grouped by area, not sorted: 30010 sits with the pushes ahead of
    // 20001. Some ids are absent, such as 10003, 30009, 50003 and 50004, and have no entry. The
    // static is built on the first call, and C++11 makes that first build happen only once even if
    // two threads call at the same time.
    static const std::vector<CommandEntry> entries = {
        // Server pushes.
        {10001, "OPErrorCodeInfo"},
        {10002, "PushKillPlayer"},
        {10004, "OPBattleInfoSync"},
        {10005, "OPConsumeInfo"},
        {10006, "RewardInfo"},
        {10007, "AttrInfo"},
        {10008, "pushPetAttribute"},
        {10009, "SyncCommonData"},
        {10010, "OPPlayerToolReward"},
        {10011, "SyncRedSignInfo"},
        {10012, "OPPaymentResultRet"},
        {10013, "SyncMarqueeMsg"},
        {30010, "PushOfflineResult"},
        // Player.
        {20001, "OPLogin"},
        {20002, "OPLoginRet"},
        {20003, "OPPlayerCreate"},
        {20004, "OPPlayerCreateRet"},
        {20005, "OPSign"},
        {20006, "OPSignRet"},
        {20007, "OPPlayerGetInfo"},
        {20008, "OPPlayerGetInfoRet"},
        {20009, "OPHeart"},
        {20010, "OPHeartRet"},
        {20011, "OPGetJobPointInfo"},
        {20012, "OPGetJobPointInfoRet"},
        {20013, "OPAddJobPoint"},
        {20014, "OPAddJobPointRet"},
        {20015, "OPPropsUse"},
        {20016, "OPPropsUseRet"},
        {20017, "OPMsg"},
        {20018, "OPMsgRet"},
        {20019, "OPOnlineReward"},
        {20020, "OPOnlineRewardRet"},
        {20021, "OPPlayerChangeName"},
        {20022, "OPPlayerChangeNameRet"},
        // Idle battle, bosses and fight settings.
        {30001, "OPFightBoss"},
        {30002, "OPFightBossRet"},
        {30003, "OPBuyBossFightCount"},
        {30004, "OPBuyBossFightCountRet"},
        {30005, "OPFastFight"},
        {30006, "OPFastFightRet"},
        {30007, "OPFightInfoSetUp"},
        {30008, "OPFightInfoSetUpRet"},
        {30011, "OPChangeMapId"},
        {30012, "OPChangeMapIdRet"},
        {30013, "OPFightSign"},
        {30014, "OPFightSignRet"},
        {30015, "OPFightSetInfo"},
        {30016, "OPFightSetInfoRet"},
        {30017, "OPSweepBoss"},
        {30018, "OPSweepBossRet"},
        // Props.
        {40001, "OPPropsInfo"},
        {40002, "OPPropsInfoRet"},
        {40003, "OPPropsUse"},
        {40004, "OPPropsUseRet"},
        // Mercenaries.
        {50001, "OPPetInfo"},
        {50002, "OPPetInfoRet"},
        {50005, "OPPetFight"},
        {50006, "OPPetFightRet"},
        {50007, "OPPetCultivate"},
        {50008, "OPPetCultivateRet"},
        {50009, "OPPetCultivateSave"},
        {50010, "OPPetCultivateSaveRet"},
        {50011, "OPGetPetCultivateInfo"},
        {50012, "OPGetPetCultivateInfoRet"},
        {50013, "OPPetCultivateCancle"},
        {50014, "OPPetCultivateCancleRet"},
        // Equipment, forging and gems.
        {60001, "OPEquipInfoSync"},
        {60002, "OPEquipInfoRet"},
        {60003, "PetWearEquip"},
        {60004, "PetWearEquipRet"},
        {60005, "PetUnwearEquip"},
        {60006, "PetUnwearEquipRet"},
        {60007, "WearEquip"},
        {60008, "WearEquipRet"},
        {60009, "UnWearEquip"},
        {60010, "UnWearEquipRet"},
        {60011, "StrengthenEquip"},
        {60012, "StrengthenEquipRet"},
        {60013, "WashEquip"},
        {60014, "WashEquipRet"},
        {60015, "OpeningGem"},
        {60016, "OpeningGemRet"},
        {60017, "WearGem"},
        {60018, "WearGemRet"},
        {60019, "SellEquip"},
        {60020, "SellEquipRet"},
        {60021, "OPGodlySmriti"},
        {60022, "OPGodlySmritiRet"},
        {60023, "OPGodlyDevour"},
        {60024, "OPGodlyDevourRet"},
        {60025, "SmeltEquip"},
        {60026, "SmeltEquipRet"},
        {60027, "SmeltMakeEquipShow"},
        {60028, "SmeltMakeEquipShowRet"},
        {60029, "SmeltReflush"},
        {60030, "SmeltReflushRet"},
        {60031, "SmeltMakeEquip"},
        {60032, "SmeltMakeEquipRet"},
        {60033, "BuyPocket"},
        {60034, "BuyPocketRet"},
        // Skills.
        {80001, "OPSkillList"},
        {80002, "OPSkillListRet"},
        {80003, "OPChangeSkill"},
        {80004, "OPChangeSkillRet"},
        {80005, "OPSetMainSkill"},
        {80006, "OPSetMainSkillRet"},
        // Tasks.
        {110001, "OPTaskList"},
        {110002, "OPTaskListRet"},
        {110003, "OPTaskReward"},
        {110004, "OPTaskRewardRet"},
        // CD-key rewards.
        {160001, "OPCdkReward"},
        {160002, "OPCdkRewardRet"},
        // Payment.
        {170001, "OPCreatePayment"},
        {170002, "OPCreatePaymentRet"},
        {170003, "OPPaymentResult"},
        {170004, "OPPaymentResultRet"},
    };
    // Every call after the first returns the same table.
    return entries;
}

// The name is copied into a std::string, so the result does not depend on the table's lifetime.
std::string messageTypeForCommand(int commandId)
{
    // The scan is linear over about a hundred entries and returns the first match, so if an id
    // were ever listed twice, the earlier entry would win.
    for (const CommandEntry& entry : commandCatalogue())
        if (entry.commandId == commandId)
            return entry.messageType;
    // An unknown id, such as 50003, returns the empty string rather than failing.
    return std::string();
}

} // namespace testsupport
