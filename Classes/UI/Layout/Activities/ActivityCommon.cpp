#include "Activities/ActivityCommon.h"

#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResActivity.h"
#include "Common/ResEquipment.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"

#include <string>

using namespace engine;

namespace {

const ccColor3B kGreen = {0, 255, 0};
const ccColor3B kRed = {255, 0, 0};

enum RewardKind {
    kPlayerAttribute = 1,
    kItem = 3,
    kEquipment = 4,
};

const int kDiamonds = 1001;
const int kCoins = 1002;

// The words of one reward; may change `colour`, which carries over to the lines after it.
std::string rewardLine(const REWARD_INFOR& reward, ccColor3B& colour)
{
    CResourceControl* tables = CResourceControl::getInstance();
    switch (reward.type) {
    case kPlayerAttribute:
        if (reward.id == kDiamonds) {
            return FormatString("获得 %d钻石", reward.count);
        }
        if (reward.id == kCoins) {
            return FormatString("获得 %d金币", reward.count);
        }
        return std::string();
    case kItem:
        if (const ITEM_INFOR* item = tables->getResItem()->getItem(reward.id)) {
            colour = GetEquipChipColor(reward.id, colour);
            return FormatString("获得 %s*%d", item->name.c_str(), reward.count);
        }
        return std::string();
    case kEquipment:
        if (const EQUIPMENT* equipment = tables->getResEquipment()->getEquitment(reward.id)) {
            if (!equipment->godlyAttr.empty()) {
                colour = kRed;
            }
            return FormatString("获得 Lv.%d %s", equipment->level, equipment->name.c_str());
        }
        return std::string();
    default:
        return std::string();
    }
}

} // namespace

void CActivityBase::_notifyCloseActivity(ACTIVITY_TYPE type)
{
    if (m_pDelegate != nullptr) {
        m_pDelegate->closeActivity(type);
    }
}

void showActivityAward(const std::vector<REWARD_INFOR>& rewards)
{
    CTextOverLapped* burst = CTextOverLapped::create();
    if (burst == nullptr) {
        return;
    }
    // One colour for the whole call: a chip or an artifact line tints the lines after it too.
    ccColor3B colour = kGreen;
    for (const REWARD_INFOR& reward : rewards) {
        const std::string text = rewardLine(reward, colour);
        burst->addText(text, colour);
    }
    burst->display(true);
}

void showActivityAward(int activityType, int recordId)
{
    const ACTIVITY_INFOR* step =
        CResourceControl::getInstance()->getResActivity()->getActivityInforById(activityType, recordId);
    if (step != nullptr) {
        showActivityAward(step->rewardInfo);
    }
}

void showFestivalAward(int festivalItemId, int recordId)
{
    const FESTIVALREWARD* step =
        CResourceControl::getInstance()->getResFestivalReward()->getFestivalInforById(festivalItemId, recordId);
    if (step != nullptr) {
        showActivityAward(step->rewardInfo);
    }
}
