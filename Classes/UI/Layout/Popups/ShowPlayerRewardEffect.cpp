/*
 * Turns a reward bundle into one CTextOverLapped group of floating lines and displays it.
 * _showCommonEffect adds a green line for each counter field present in the reward.
 * _showItemEffect then adds lines for shown items found in the resource tables. The group is shown
 * only after both passes, so all lines appear together.
 */
#include "Popups/ShowPlayerRewardEffect.h"

#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include "Reward.pb.h"

#include <string>

using namespace engine;

namespace {

const ccColor3B kGreen = {0, 255, 0};

// Every line of a counter is its words followed by the number ("%d" at the end).
std::string line(const char* words, int value)
{
    // For example, words followed by 50 gives the words with "50" appended.
    return words + std::to_string(value);
}

} // namespace

void CShowPlayerRewardEffect::showWearEffect(const RewardInfo& info)
{
    // If the group cannot be made, the reward shows nothing.
    CTextOverLapped* group = CTextOverLapped::create();
    if (group == nullptr) {
        return;
    }
    _showCommonEffect(group, info);
    _showItemEffect(group, info);
    group->display(true);
}

void CShowPlayerRewardEffect::_showCommonEffect(CTextOverLapped* group, const RewardInfo& info)
{
    // Presence decides, not value, so a field present as 0 still gets its line.
    if (info.has_golden()) {
        group->addText(line("获得钻石 ", info.golden()), kGreen);
    }
    if (info.has_silver()) {
        // Silver goes through long long rather than through `line`, whose parameter is int.
        group->addText("获得金币 " + std::to_string(static_cast<long long>(info.silver())), kGreen);
    }
    if (info.has_level()) {
        group->addText(line("级别提升到 Lv.", info.level()), kGreen);
    }
    if (info.has_exp()) {
        group->addText(line("获得经验 ", info.exp()), kGreen);
    }
    if (info.has_viplevel()) {
        group->addText(line("VIP级别提升到 Lv.", info.viplevel()), kGreen);
    }
    if (info.has_smeltvalue()) {
        group->addText(line("获得熔炼值 ", info.smeltvalue()), kGreen);
    }
    if (info.has_contribution()) {
        group->addText(line("获得公会贡献值 ", info.contribution()), kGreen);
    }
    if (info.has_bossfighttimes()) {
        group->addText(line("获得BOSS挑战次数 ", info.bossfighttimes()), kGreen);
    }
    if (info.has_jobpoint()) {
        group->addText(line("获得职业点数 ", info.jobpoint()), kGreen);
    }
    if (info.has_elite()) {
        group->addText(line("获得强化精华 ", info.elite()), kGreen);
    }
    if (info.has_honor()) {
        group->addText(line("获得荣誉值 ", info.honor()), kGreen);
    }
}

void CShowPlayerRewardEffect::_showItemEffect(CTextOverLapped* group, const RewardInfo& info)
{
    CResourceControl* tables = CResourceControl::getInstance();
    for (const RewardItem& item : info.showitems()) {
        // Type 3 is looked up in the item table and type 4 in the equipment table. Other types,
        // and ids missing from their table, add no line.
        if (item.itemtype() == 3) {
            if (const ITEM_INFOR* found = tables->getResItem()->getItem(item.baseid())) {
                // Built as the item's name, "*", then the count.
                group->addText("获得道具 " + found->name + "*" + std::to_string(item.itemcount()), kGreen);
            }
        } else if (item.itemtype() == 4) {
            if (const EQUIPMENT* found = tables->getResEquipment()->getEquitment(item.baseid())) {
                // The colour comes from the piece's quality, not the green used elsewhere.
                group->addText("获得装备 " + found->name, GetEquipmentColor(found->quality));
            }
        }
    }
}
