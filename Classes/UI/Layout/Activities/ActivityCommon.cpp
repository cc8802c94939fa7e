/*
 * Shared helpers for activity pages. Reward records are resolved by type, as player attribute,
 * item or equipment, against the resource tables. activityRewardLook is the single lookup that
 * icons, slots and list rows build on, and rewardLine does the same for the floating text burst.
 * List helpers place a table view over a layout placeholder, inside the placeholder's parent. Slot
 * helpers fill layout-bound slot members, which RewardSlotMembers binds by numbered names and
 * later releases.
 */
#include "Activities/ActivityCommon.h"

#include "CCBFactory.h"
#include "Equipment/CEquipmentShow.h"
#include "Equipment/CItemView.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "SceneManager.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResActivity.h"
#include "Common/ResEquipment.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "RichControls/CCHTMLLabel.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelBMFont.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <string>

using namespace engine;
using namespace engine::extension;

namespace {

const ccColor3B kGreen = {0, 255, 0};
const ccColor3B kRed = {255, 0, 0};

// Values of REWARD_INFOR::type that have words and looks; any other type shows nothing.
enum RewardKind {
    kPlayerAttribute = 1,
    kItem = 3,
    kEquipment = 4,
};

// The only attribute ids that have words and pictures; other attribute ids give an empty line and
// a default look.
const int kDiamonds = 1001;
const int kCoins = 1002;

// The words of one reward; may change `colour`, which carries over to the lines after it.
std::string rewardLine(const REWARD_INFOR& reward, ccColor3B& colour)
{
    CResourceControl* tables = CResourceControl::getInstance();
    // An unknown type, or an id missing from its table, yields an empty string; showActivityAward
    // still adds it as a line.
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
            // The new colour comes from GetEquipChipColor for this id, starting from the current
            // colour.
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
    // Without a delegate the close request goes nowhere.
    if (m_pDelegate != nullptr) {
        m_pDelegate->closeActivity(type);
    }
}

void showActivityAward(const std::vector<REWARD_INFOR>& rewards)
{
    CTextOverLapped* burst = CTextOverLapped::create();
    // An empty reward list still creates and displays the burst, with no lines in it.
    if (burst == nullptr) {
        return;
    }
    // One colour for the whole call: a chip or an artifact line tints the lines after it too.
    ccColor3B colour = kGreen;
    // Example: diamonds, then an item, then coins. The coin line keeps the item's colour instead
    // of going back to green.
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
    // A record missing from the table shows nothing.
    if (step != nullptr) {
        showActivityAward(step->rewardInfo);
    }
}

void showFestivalAward(int festivalItemId, int recordId)
{
    const FESTIVALREWARD* step =
        CResourceControl::getInstance()->getResFestivalReward()->getFestivalInforById(festivalItemId, recordId);
    // A record missing from the table shows nothing.
    if (step != nullptr) {
        showActivityAward(step->rewardInfo);
    }
}

// ---- Reward-list panels ----

namespace {

// A vertical list over `area` (its size as view size, its anchor point and position), rows top
// down, no table delegate, added to the area's parent. Null without an area or a parent.
CCTableView* createListOver(CCNode* area, CCTableViewDataSource* source)
{
    CCNode* parent = area != nullptr ? area->getParent() : nullptr;
    if (parent == nullptr) {
        return nullptr;
    }
    // The view size equals the area's content size, so the list covers exactly the placeholder.
    CCTableView* list = CCTableView::create(source, area->getContentSize());
    if (list == nullptr) {
        return nullptr;
    }
    list->setDirection(kCCScrollViewDirectionVertical);
    // Turning the fill order fills the rows.
    list->setVerticalFillOrder(kCCTableViewFillTopDown);
    list->setAnchorPoint(area->getAnchorPoint());
    list->setPosition(area->getPosition());
    parent->addChild(list);
    return list;
}

} // namespace

CCTableView* replaceActivityList(CCNode* area, CCTableViewDataSource* source, int priority)
{
    if (area != nullptr && area->getParent() != nullptr) {
        // Any earlier list with this tag under the same parent is removed first, so repeated calls
        // leave a single list. The area itself stays.
        area->getParent()->removeChildByTag(kActivityListTag, true);
    }
    CCTableView* list = createListOver(area, source);
    if (list == nullptr) {
        return nullptr;
    }
    // A priority of 0 keeps the table's default touch priority.
    if (priority != 0) {
        list->setTouchPriority(priority);
    }
    list->setTag(kActivityListTag);
    return list;
}

void showActivityList(CCTableView*& list, CCTableViewDataSource* source, CCNode* placeholder)
{
    // An existing list is only reloaded and stays where it is. The first call creates the list
    // into the caller's pointer, which stays null if the placeholder has no parent.
    if (list != nullptr) {
        list->reloadData();
        return;
    }
    list = createListOver(placeholder, source);
}

namespace {

void fillRewardIcon(CCNode* slot, const REWARD_INFOR& reward, CItemViewDelegate* listener, const RewardIconStyle& style)
{
    // Starts from the shared look and then forces the count to be shown.
    ActivityRewardLook look = activityRewardLook(reward);
    // These rows show the reward's count on every icon, equipment and unknown rewards included.
    look.count = reward.count;
    look.showCount = true;
    CItemView* icon = createActivityRewardIcon(look, kCCNodeTagInvalid, listener);
    if (icon == nullptr) {
        return;
    }
    if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(look.picture)) {
        // A reward the tables cannot name, or a refused name, shows no picture here.
        icon->setFrame("");
    }
    // Equipment found in the tables that has no artifact attributes gets an explicit empty
    // attribute list, unless style.godlyListOnlyWhenAny is set.
    if (reward.type == kEquipment && look.baseId != 0 && look.godly.empty() && !style.godlyListOnlyWhenAny) {
        std::vector<REWARD_INFOR_D> none;
        icon->setEquipIsGod(none);
    }
    icon->setType(reward.type);
    if (style.touchPriority != 0) {
        icon->setTouchPriority(style.touchPriority);
    }
    slot->addChild(icon);
    // The slot is made visible even if it was hidden, and the icon is centred after being added.
    slot->setVisible(true);
    icon->setPosition(CCPoint(slot->getContentSize().width / 2, slot->getContentSize().height / 2));
}

} // namespace

void fillRewardIcons(CCNode* const (&slots)[4], const std::vector<REWARD_INFOR>& rewards, CItemViewDelegate* listener,
                     const RewardIconStyle& style)
{
    // Only the first four rewards are shown; null slots are skipped and unused slots are left as
    // they are.
    for (size_t i = 0; i < rewards.size() && i < 4; ++i) {
        if (slots[i] != nullptr) {
            fillRewardIcon(slots[i], rewards[i], listener, style);
        }
    }
}

void openRewardEquipmentCard(CItemView* icon)
{
    // Only equipment icons open the card; taps on any other type are ignored.
    if (icon == nullptr || icon->getType() != kEquipment) {
        return;
    }
    // The base id travels as the pointer value itself.
    auto* card = dynamic_cast<CEquipmentShow*>(CCCBFactory::getInstance()->createCCB(
        CCB_ID_EQUIPMENT_SHOW, reinterpret_cast<void*>(static_cast<intptr_t>(icon->getBaseId())), nullptr));
    if (card == nullptr) {
        return;
    }
    // The icon's artifact attributes decide whether the card shows the artifact look.
    std::vector<REWARD_INFOR_D>& attributes = icon->getEquipIsGod();
    card->setEquipShowIsGod(!attributes.empty(), attributes);
    CScenseManager::getInstance()->pushUI(card, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

std::string stillNeededMarkup(const std::string& amount)
{
    // One full-width, left-aligned row: white text, then the amount in red with the larger face,
    // then white text again.
    return "<table width=\"100%\">"
           "<tr><td align=\"left\" height=\"20\" width=\"100%\"><font face=\"Font_20\" "
           "color=\"#FFFFFF\">还需要</font><font face=\"Font_22\" color=\"#FF0000\">" +
           amount + "</font><font face=\"Font_20\" color=\"#FFFFFF\">钻石</font></td></tr></table>";
}

void showStillNeeded(CCNode* holder, const std::string& markup, bool visible)
{
    if (holder == nullptr) {
        return;
    }
    // Each call adds a new label without removing earlier ones. With no position set, the label's
    // bottom-right corner sits at the holder's origin.
    if (CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), CCSize(0, 0), "default")) {
        label->setAnchorPoint(CCPoint(1, 0));
        holder->addChild(label);
    }
    // The visibility is applied even if the label could not be built.
    holder->setVisible(visible);
}

std::string activityCountdownText(int64_t seconds, bool twoDigitDays)
{
    // Negative times show as zero. Example: 90061 seconds is 1 day, 1 hour, 1 minute and 1 second;
    // with twoDigitDays the day shows as 01.
    if (seconds < 0) {
        seconds = 0;
    }
    const int64_t days = seconds / 86400;
    const int hours = static_cast<int>(seconds % 86400 / 3600);
    const int minutes = static_cast<int>(seconds % 3600 / 60);
    const int secs = static_cast<int>(seconds % 60);
    // PRId64 matches the 64-bit day count on every platform.
    return FormatString(twoDigitDays ? "%02" PRId64 "天%02d时%02d分%02d秒" : "%" PRId64 "天%02d时%02d分%02d秒", days,
                        hours, minutes, secs);
}

// ---- reward icons and claim buttons of the panels' rows ----

ActivityRewardLook activityRewardLook(const REWARD_INFOR& reward)
{
    // Fields that are never set keep the ActivityRewardLook defaults, so an unknown type or id
    // gives the default look.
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
            // Equipment hides its count by default; fillRewardIcon and fillRewardSlot turn it back
            // on.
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
    // Each call builds a fresh item view from the layout factory.
    auto* icon = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr));
    if (icon == nullptr) {
        return nullptr;
    }
    icon->setTag(tag);
    icon->setDelegate(listener);
    // Only a plain relative file name is used as a frame; otherwise the view keeps the frame the
    // layout gave it.
    if (CCFileUtils::sharedFileUtils()->isPlainRelativeName(look.picture)) {
        icon->setFrame(look.picture.c_str());
    }
    icon->setBorder(look.border);
    if (!look.godly.empty()) {
        // A local copy is passed because the look is const.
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
    // A null sprite or a name that is not plain leaves the current picture in place.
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
    // The disabled-state title is set before disabling, so the button shows it at once.
    button->setTitleForState(CCString::create("已领取"), engine::extension::CONTROL_STATE_DISABLED);
    button->setEnabled(false);
}

// ---- reward slots laid out in a row ----

namespace {

// Answers whether the slot is shown.
bool fillRewardSlot(const RewardSlot& slot, const REWARD_INFOR& reward, CItemViewDelegate* listener)
{
    const ActivityRewardLook look = activityRewardLook(reward);
    // Equipment goes into the item node as a full icon; every other type uses the picture, name
    // and count nodes.
    if (reward.type == kEquipment) {
        if (CResourceControl::getInstance()->getResEquipment()->getEquitment(reward.id) == nullptr) {
            // The icon needs the record's quality, suit and artifact looks.
            CCLog("reward slot: no equipment record %d; slot left hidden", reward.id);
            return false;
        }
        ActivityRewardLook shown = look;
        shown.count = reward.count;
        shown.showCount = true;
        // Without a listener the icon carries base id 0 and no equipment type.
        if (listener == nullptr) {
            shown.baseId = 0;
        }
        if (slot.itemNode != nullptr) {
            // A slot filled again holds one icon only.
            slot.itemNode->removeAllChildrenWithCleanup(true);
            if (CItemView* icon = createActivityRewardIcon(shown, kCCNodeTagInvalid, listener)) {
                if (listener != nullptr) {
                    icon->setType(kEquipment);
                }
                const CCSize holder = slot.itemNode->getContentSize();
                icon->setPosition(CCPoint(holder.width / 2, holder.height / 2));
                slot.itemNode->addChild(icon);
            }
        }
        // For equipment the picture-and-labels view is hidden and the icon holder is shown.
        setVisibleIf(slot.viewContent, false);
        setVisibleIf(slot.itemNode, true);
    } else {
        showActivityRewardPicture(slot.picture, look.picture);
        setVisibleIf(slot.picture, true);
        setLabelText(slot.name, look.name);
        // Example: a count of 5 shows as x5.
        setLabelText(slot.count, FormatString("x%d", reward.count));
        setVisibleIf(slot.viewContent, true);
        setVisibleIf(slot.itemNode, false);
    }
    setVisibleIf(slot.content, true);
    return true;
}

void showMoreRewards(const RewardSlot& slot, size_t notShown)
{
    // Turns the slot into a marker for the rewards left out: no picture, the shared label, and +N.
    setVisibleIf(slot.picture, false);
    setLabelText(slot.name, kActivityMoreRewards);
    setLabelText(slot.count, FormatString("+%zu", notShown));
    setVisibleIf(slot.viewContent, true);
    setVisibleIf(slot.itemNode, false);
    setVisibleIf(slot.content, true);
}

} // namespace

int fillRewardSlots(const std::vector<RewardSlot>& slots, const std::vector<REWARD_INFOR>& rewards,
                    CItemViewDelegate* listener)
{
    // On overflow the last slot becomes the marker. Example: 5 rewards over 4 slots put rewards 0
    // to 2 in slots 0 to 2, and slot 3 shows +2.
    const bool overflow = !slots.empty() && rewards.size() > slots.size();
    const size_t filled = overflow ? slots.size() - 1 : rewards.size();
    int shown = 0;
    for (size_t i = 0; i < filled; ++i) {
        // Only slots that fillRewardSlot reports as shown are counted, so a missing equipment
        // record lowers the total.
        shown += fillRewardSlot(slots[i], rewards[i], listener) ? 1 : 0;
    }
    if (overflow) {
        showMoreRewards(slots.back(), rewards.size() - filled);
        ++shown;
    }
    return shown;
}

namespace {

// The slot (from 0) that a layout name of `prefix` and a number from 1 to `slots` names, as
// "content3" names slot 2 of "content"; -1 for any other name.
int rewardSlotIndex(const char* name, const char* prefix, int slots)
{
    // Example: with 4 slots, content3 gives 2, while content0, content05, content5 and a bare
    // "content" all give -1.
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0) {
        return -1;
    }
    const char* digits = name + length;
    int number = 0;
    for (const char* d = digits; *d != '\0'; ++d) {
        // Stops as soon as the number passes the slot count, so a long run of digits cannot grow
        // past the int range.
        if (*d < '0' || *d > '9' || number > slots) {
            return -1;
        }
        number = number * 10 + (*d - '0');
    }
    if (*digits == '\0' || *digits == '0' || number < 1 || number > slots) {
        return -1;
    }
    return number - 1;
}

template <typename T>
bool bindSlot(const char* page, const char* name, const char* prefix, CCNode* node, T** members, int slots)
{
    const int i = rewardSlotIndex(name, prefix, slots);
    // Binds members[i] only for a valid index; the layout name is passed in both name positions
    // because the index check has already picked the member.
    return i >= 0 && bindLayoutMember(page, name, name, node, members[i]);
}

} // namespace

RewardSlot RewardSlotMembers::at(int i) const
{
    RewardSlot slot;
    // An index out of range gives a slot with every member at its default.
    if (i < 0 || i >= slots) {
        return slot;
    }
    slot.content = content[i];
    slot.viewContent = viewContent[i];
    slot.itemNode = itemNode[i];
    slot.picture = picture[i];
    slot.name = name[i];
    slot.count = count[i];
    return slot;
}

std::vector<RewardSlot> RewardSlotMembers::all() const
{
    std::vector<RewardSlot> shown;
    shown.reserve(static_cast<size_t>(slots));
    // One slot per index, in order, including members that were never bound.
    for (int i = 0; i < slots; ++i) {
        shown.push_back(at(i));
    }
    return shown;
}

bool RewardSlotMembers::bind(const char* page, const char* member, CCNode* node) const
{
    // The first match wins. A name such as contentSprite2 fails the "content" check because its
    // tail is not all digits, and then binds as a picture.
    return bindSlot(page, member, "content", node, content, slots) ||
           bindSlot(page, member, "viewContent", node, viewContent, slots) ||
           bindSlot(page, member, "itemNode", node, itemNode, slots) ||
           bindSlot(page, member, "contentSprite", node, picture, slots) ||
           bindSlot(page, member, "contentDec", node, name, slots) ||
           bindSlot(page, member, "contentCount", node, count, slots);
}

void RewardSlotMembers::release() const
{
    // Releases all six member arrays for every index up to slots.
    for (int i = 0; i < slots; ++i) {
        releaseLayoutMember(content[i]);
        releaseLayoutMember(viewContent[i]);
        releaseLayoutMember(itemNode[i]);
        releaseLayoutMember(picture[i]);
        releaseLayoutMember(name[i]);
        releaseLayoutMember(count[i]);
    }
}

std::string playerVipText()
{
    // The VIP level as a plain number.
    return FormatString("%d", CDataCenter::getInstance()->getPlayerDataCenter()->getVipLevel());
}

CCLabelBMFont* createPlayerVipLabel(CCNode* place)
{
    // Placed as a sibling of the place node, with its anchor and position; returns null when the
    // place has no parent.
    CCNode* parent = place != nullptr ? place->getParent() : nullptr;
    if (parent == nullptr) {
        return nullptr;
    }
    CCLabelBMFont* label = CCLabelBMFont::create(playerVipText().c_str(), "wenzi.fnt");
    if (label == nullptr) {
        return nullptr;
    }
    label->setAnchorPoint(place->getAnchorPoint());
    label->setPosition(place->getPosition());
    parent->addChild(label);
    return label;
}

CCLabelBMFont* createRowVipLabel(CCNode* place)
{
    if (place == nullptr) {
        return nullptr;
    }
    // Starts empty inside the place node at the default position, so a row can set the text later.
    CCLabelBMFont* label = CCLabelBMFont::create("", "wenzi.fnt");
    if (label != nullptr) {
        label->setAnchorPoint(place->getAnchorPoint());
        place->addChild(label);
    }
    return label;
}
