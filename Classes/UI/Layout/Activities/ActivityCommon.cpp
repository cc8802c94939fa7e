#include "Activities/ActivityCommon.h"

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "Guild/GuildPopups.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResActivity.h"
#include "Common/ResEquipment.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"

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

// ---- reward icons and claim buttons of the panels' rows ----

ActivityRewardLook activityRewardLook(const REWARD_INFOR& reward)
{
    ActivityRewardLook look;
    CResourceControl* tables = CResourceControl::getInstance();
    switch (reward.type) {
    case kPlayerAttribute:
        if (reward.id == kDiamonds) {
            look.picture = "2.png";
            look.name = "钻石";
            look.count = reward.count;
        } else if (reward.id == kCoins) {
            look.picture = "1.png";
            look.name = "金币";
            look.count = reward.count;
        }
        break;
    case kItem:
        if (const ITEM_INFOR* item = tables->getResItem()->getItem(reward.id)) {
            look.picture = item->picture;
            look.name = item->name;
            look.count = reward.count;
        }
        break;
    case kEquipment:
        if (const EQUIPMENT* equipment = tables->getResEquipment()->getEquitment(reward.id)) {
            look.picture = equipment->icon;
            look.name = FormatString("Lv.%d %s", equipment->level, equipment->name.c_str());
            look.count = reward.count;
            look.border = equipment->quality;
            look.baseId = equipment->id;
            look.suit = equipment->isSuit;
            look.godly = equipment->godlyAttr;
            look.showCount = false;
        }
        break;
    default:
        break;
    }
    return look;
}

CItemView* createActivityRewardIcon(const ActivityRewardLook& look, int tag, CItemViewDelegate* listener)
{
    auto* icon = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr));
    if (icon == nullptr) {
        return nullptr;
    }
    icon->setTag(tag);
    icon->setDelegate(listener);
    if (CCFileUtils::sharedFileUtils()->isPlainRelativeName(look.picture)) {
        icon->setFrame(look.picture.c_str());
    }
    icon->setBorder(look.border);
    if (!look.godly.empty()) {
        std::vector<REWARD_INFOR_D> godly = look.godly;
        icon->setEquipIsGod(godly);
        icon->setGodlyAction();
    }
    if (look.suit != 0) {
        icon->setSuitAction(look.suit);
    } else {
        icon->setSuitActionStop();
    }
    icon->setName(look.name.c_str());
    icon->setLevelView(false);
    icon->setCountView(look.showCount);
    icon->setItemCount(look.count);
    icon->setBaseId(look.baseId);
    return icon;
}

void showActivityRewardPicture(CCSprite* sprite, const std::string& picture)
{
    if (sprite == nullptr || !CCFileUtils::sharedFileUtils()->isPlainRelativeName(picture)) {
        return;
    }
    reloadSpriteFile(sprite, picture);
}

void markActivityClaimed(engine::extension::CCControlButton* button)
{
    if (button == nullptr) {
        return;
    }
    button->setTitleForState(CCString::create("已领取"), engine::extension::CONTROL_STATE_DISABLED);
    button->setEnabled(false);
}

void showActivityList(engine::extension::CCTableView*& list, engine::extension::CCTableViewDataSource* source,
                      CCNode* placeholder)
{
    if (list != nullptr) {
        list->reloadData();
        return;
    }
    if (placeholder == nullptr || placeholder->getParent() == nullptr) {
        return;
    }
    list = engine::extension::CCTableView::create(source, placeholder->getContentSize());
    if (list == nullptr) {
        return;
    }
    list->setDirection(engine::extension::kCCScrollViewDirectionVertical);
    list->setVerticalFillOrder(engine::extension::kCCTableViewFillTopDown);
    list->setAnchorPoint(placeholder->getAnchorPoint());
    list->setPosition(placeholder->getPosition());
    placeholder->getParent()->addChild(list);
}
