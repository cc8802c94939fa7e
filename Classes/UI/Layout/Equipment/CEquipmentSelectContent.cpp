/*
 * Fills one row of the equipment chooser. setInfo looks up a stored piece, draws its icon cell and
 * wearer line, then fills the panel with name, score, type, main attribute, up to four base stats
 * and the artifact lines. The chooser then sets the row's buttons, level limit and refine text
 * through the setters. The wear button sends a wear request for the hero, or for a pet when a pet
 * id is set; the choose button toggles a tick and reports it to the callback. onNodeLoaded records
 * label positions that _placeArtifactLines reuses. The two free functions build the vertical list
 * and hand out reusable rows.
 */
#include "Equipment/CEquipmentSelectContent.h"

#include "Equipment/CItemView.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/WornPieceCell.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "Network/NetworkCenter.h"

#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "label_nodes/CCLabelTTF.h"

#include <string>

using namespace engine;
using namespace engine::extension;

namespace {

// Attribute grades: grade 1 feeds the main line and grade 2 the base-stat lines.
constexpr int kPrimaryGrade = 1;
constexpr int kSecondaryGrade = 2;
// Panel label tags: 4 to 7 hold the base stats, 8 and 9 the artifact lines, 10 the type line.
constexpr int kNameLabel = 1;
constexpr int kScoreLabel = 2;
constexpr int kPrimaryLabel = 3;
constexpr int kFirstSecondaryLabel = 4;
constexpr int kSecondaryLabels = 4;
constexpr int kStarLabel = 8;
constexpr int kGodlyLabel = 9;
constexpr int kTypeLabel = 10;

// One cycle of the refine text loop: fade in, hold, fade out, then stay hidden, 4.4 seconds in
// all.
constexpr float kFadeInSeconds = 1.3f;
constexpr float kShownSeconds = 1.0f;
constexpr float kFadeOutSeconds = 1.5f;
constexpr float kHiddenSeconds = 0.6f;

} // namespace

CEquipmentSelectContent* CEquipmentSelectContent::create()
{
    return createLayoutNode<CEquipmentSelectContent>();
}

CEquipmentSelectContent::~CEquipmentSelectContent()
{
    // Releases the four members retained when bound.
    releaseLayoutMember(m_but_choose);
    releaseLayoutMember(m_overEquipLv);
    releaseLayoutMember(m_equipOwner);
    releaseLayoutMember(m_refineEquip);
}

void CEquipmentSelectContent::onEnter()
{
    CCNode::onEnter();
}

void CEquipmentSelectContent::importData(void* data)
{
    if (data != nullptr) {
        // Only the id is taken, with no lookup; the row is filled by setInfo.
        m_equipId = *static_cast<long long*>(data);
    }
}

CCLabelTTF* CEquipmentSelectContent::panelLabel(int tag)
{
    CCNode* panel = getChildByTag(kPanelTag);
    // Panel labels are direct children of the panel by tag; a child that is not a label gives
    // null.
    return panel != nullptr ? dynamic_cast<CCLabelTTF*>(panel->getChildByTag(tag)) : nullptr;
}

CCControlButton* CEquipmentSelectContent::getWearButton()
{
    return dynamic_cast<CCControlButton*>(getChildByTag(kWearButtonTag));
}

const EQUIPMENT* CEquipmentSelectContent::_baseRow() const
{
    // m_baseId is set only by a successful setInfo, and the level-limit and refine settings read
    // the row through it.
    return CResourceControl::getInstance()->getResEquipment()->getEquitment(m_baseId);
}

// ---- settings of the lists ----

void CEquipmentSelectContent::setInfo(long long equipId)
{
    // The id is kept even when the piece or its row is missing; the row then stays as it was last
    // drawn.
    m_equipId = equipId;
    const EquipInfo* piece = CDataCenter::getInstance()->getEquipDataCenter()->getByID(equipId);
    const EQUIPMENT* row =
        piece != nullptr ? CResourceControl::getInstance()->getResEquipment()->getEquitment(piece->baseid()) : nullptr;
    if (row == nullptr) {
        return;
    }
    m_baseId = piece->baseid();
    _initEquipView(*piece, *row);
    _initContent(*piece, *row);
}

void CEquipmentSelectContent::setButtonView(bool shown)
{
    // The wear button and the choose button always show as opposites.
    setVisibleIf(getChildByTag(kWearButtonTag), shown);
    setVisibleIf(m_but_choose, !shown);
}

void CEquipmentSelectContent::setChooseView(bool shown, bool ticked)
{
    // The tick state is stored even while hidden, so a later onChoose toggles from it.
    m_bTicked = ticked;
    setVisibleIf(m_but_choose, shown);
    if (shown && m_but_choose != nullptr) {
        setVisibleIf(m_but_choose->getChildByTag(kTickTag), ticked);
    }
}

void CEquipmentSelectContent::setIsMyEquip(bool mine)
{
    // false changes nothing, so a reused row already switched to the own view keeps it.
    if (!mine) {
        return;
    }
    setVisibleIf(getChildByTag(kOtherViewTag), false);
    setVisibleIf(getChildByTag(kOwnViewTag), true);
}

void CEquipmentSelectContent::setLvLimit(bool limited)
{
    // Each call first enables wearing and hides the warning, so a reused row drops an earlier
    // limit.
    CCControlButton* wear = getWearButton();
    setVisibleIf(m_overEquipLv, false);
    if (wear != nullptr) {
        wear->setEnabled(true);
    }
    const EQUIPMENT* row = _baseRow();
    if (!limited || row == nullptr) {
        return;
    }
    // Wearing is blocked only when the piece's level exceeds the player's by more than
    // kLevelLimitGap; a difference equal to the gap still allows it.
    if (row->level - CDataCenter::getInstance()->getPlayerDataCenter()->getLevel() > kLevelLimitGap) {
        setVisibleIf(m_overEquipLv, true);
        if (wear != nullptr) {
            wear->setEnabled(false);
        }
    }
}

void CEquipmentSelectContent::setRefineValue(bool shown)
{
    const EQUIPMENT* row = _baseRow();
    if (!shown || m_refineEquip == nullptr || row == nullptr) {
        return;
    }
    std::string text;
    // Quality 5 suit pieces list higher and suit chips, other quality 5 pieces common and higher
    // chips, and the rest common chips only; a negative configured value is logged but still
    // shown.
    if (row->quality == 5 && row->isSuit > 0) {
        text = FormatString("可提供%d 高级碎片及 %d 套装碎片", row->gainHigherChip, row->gainSuitChip);
        if (row->gainHigherChip < 0 || row->gainSuitChip < 0) {
            CCLog("CEquipmentSelectContent::Error,配置碎片值为负数");
        }
    } else if (row->quality == 5) {
        text = FormatString("可提供 %d 普通碎片及 %d 高级碎片", row->gainCommonChip, row->gainHigherChip);
        if (row->gainCommonChip < 0 || row->gainHigherChip < 0) {
            CCLog("CEquipmentSelectContent::Error,配置碎片值为负数");
        }
    } else {
        text = FormatString("可提供 %d 普通碎片", row->gainCommonChip);
        if (row->gainSuitChip < 0) {
            CCLog("CEquipmentSelectContent::Error,配置套装碎片值为负数:%d", row->gainSuitChip);
        }
    }
    m_refineEquip->setString(text.c_str());
    // A reused row starts its loop again rather than running a second one beside it.
    m_refineEquip->stopAllActions();
    m_refineEquip->runAction(CCRepeatForever::create(
        CCSequence::create(CCFadeIn::create(kFadeInSeconds), CCDelayTime::create(kShownSeconds),
                           CCFadeOut::create(kFadeOutSeconds), CCDelayTime::create(kHiddenSeconds), nullptr)));
    // Shown once the loop has started; a false argument leaves the label and any running loop as
    // they were.
    m_refineEquip->setVisible(true);
}

// ---- buttons ----

void CEquipmentSelectContent::onEquipUp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // A pet id of 0 means the hero wears the piece; any other value sends the pet request carrying
    // that pet id.
    if (m_petId == 0) {
        WearEquip request;
        request.set_equipid(m_equipId);
        CNetworkCenter::getInstance()->send(kWearRequest, &request, true, false);
        return;
    }
    PetWearEquip request;
    request.set_petid(m_petId);
    request.set_equipid(m_equipId);
    CNetworkCenter::getInstance()->send(kPetWearRequest, &request, true, false);
}

void CEquipmentSelectContent::onChoose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The tick flips first, the callback gets the new state, then the tick mark follows it.
    m_bTicked = !m_bTicked;
    if (m_pCallback != nullptr) {
        m_pCallback->onChooseById(m_equipId, m_bTicked);
    }
    if (m_but_choose != nullptr) {
        setVisibleIf(m_but_choose->getChildByTag(kTickTag), m_bTicked);
    }
}

void CEquipmentSelectContent::onImg(CCObject* /*sender*/, unsigned int /*event*/) {}

// ---- the fill ----

void CEquipmentSelectContent::_initEquipView(const EquipInfo& piece, const EQUIPMENT& row)
{
    CCNode* area = getChildByTag(kIconAreaTag);
    CCNode* holder = area != nullptr ? area->getChildByTag(kIconHolderTag) : nullptr;
    if (holder == nullptr) {
        return;
    }
    // Any old icon cell goes before a new one is made, so a reused row holds at most one.
    holder->removeChildByTag(kIconCellTag);
    auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
    if (cell != nullptr) {
        showWornPiece(cell, piece, row);
        // The cell shares the priority of the row's buttons.
        cell->setTouchPriority(kButtonPriority);
        const CCSize size = area->getContentSize();
        cell->setPosition(CCPoint(size.width / 2, size.height / 2));
        cell->setTag(kIconCellTag);
    }
    // Area children 1 and 2 are hidden whether or not a cell was made.
    setVisibleIf(area->getChildByTag(1), false);
    setVisibleIf(area->getChildByTag(2), false);

    CCNode* wearerFrame = area->getChildByTag(kWearerFrameTag);
    // A status below 1 means not worn, so there is no wearer line. Status 1 names the hero; any
    // other status looks the pet up through its id and base id, and falls back to the generic name
    // when the pet table has no row.
    if (piece.status() < 1) {
        setVisibleIf(wearerFrame, false);
        setVisibleIf(m_equipOwner, false);
    } else {
        setVisibleIf(wearerFrame, true);
        std::string wearer = "主角";
        if (piece.status() != 1) {
            const int petBaseId = CDataCenter::getInstance()->getPetViewData()->getPetBaseID(piece.petid());
            const Pet_Info* pet = CResourceControl::getInstance()->getResPet()->getPetInfo(petBaseId);
            wearer = pet != nullptr ? pet->name : "佣兵";
        }
        if (m_equipOwner != nullptr) {
            m_equipOwner->setString(wearer.c_str());
            m_equipOwner->setVisible(true);
        }
    }
    // The cell joins the holder only after the wearer line is set.
    if (cell != nullptr) {
        holder->addChild(cell);
    }
}

void CEquipmentSelectContent::_initContent(const EquipInfo& piece, const EQUIPMENT& row)
{
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    // Every label is hidden first, so a reused row shows only what this piece fills.
    for (int tag = 1; tag <= kLabelCount; ++tag) {
        setVisibleIf(panelLabel(tag), false);
    }
    // The quality colour tints the name and the base-stat lines.
    const ccColor3B colour = GetEquipmentColor(row.quality);
    if (CCLabelTTF* name = panelLabel(kNameLabel)) {
        name->setString(FormatString("Lv.%d %s", row.level, row.name.c_str()).c_str());
        name->setColor(colour);
        name->setVisible(true);
    }
    if (CCLabelTTF* score = panelLabel(kScoreLabel)) {
        score->setString(FormatString("装备评分 %d", piece.score()).c_str());
        score->setVisible(true);
    }
    if (CCLabelTTF* kind = panelLabel(kTypeLabel)) {
        kind->setString(
            FormatString("%s   %s", texts.equipType(row.type).c_str(), texts.equipName(row.part).c_str()).c_str());
        kind->setVisible(true);
    }

    // The first non-damage main attribute, or the damage pair once both are in, under the label
    // of the second of them; a lone damage value leaves the layout's text.
    CCLabelTTF* primary = panelLabel(kPrimaryLabel);
    int minimum = 0;
    int maximum = 0;
    int damage = 0;
    for (const EquipAttr& attr : piece.attrinfos()) {
        if (attr.attrgrade() != kPrimaryGrade) {
            continue;
        }
        setVisibleIf(primary, true);
        const int id = attr.attrdata().attrid();
        const int value = attr.attrdata().attrvalue();
        const std::string label = texts.equipAttribute(id);
        std::string text;
        // Ids 101 and 102 are the two ends of a damage range, and the first to arrive waits for
        // its partner; e.g. 101 = 30 then 102 = 45 write "label: 30 - 45". Without the partner,
        // the label keeps the layout text but is still made visible.
        if (id == 101 || id == 102) {
            (id == 101 ? minimum : maximum) = value;
            if (++damage < 2) {
                continue;
            }
            text = FormatString("%s: %d - %d", label.c_str(), minimum, maximum);
        } else {
            text = FormatString("%s +%d", label.c_str(), value);
        }
        if (primary != nullptr) {
            primary->setString(text.c_str());
        }
        // Only one main line is written: the loop ends at the first finished text.
        break;
    }

    // Base stats only, the first four of them: labels past 7 are the artifact and type lines.
    int secondary = 0;
    for (const EquipAttr& attr : piece.attrinfos()) {
        const int id = attr.attrdata().attrid();
        // Only grade 2 ids 1 to 4 count, and only the first four of them fill labels 4 to 7; e.g.
        // three such stats fill 4, 5 and 6 and leave 7 hidden.
        if (attr.attrgrade() != kSecondaryGrade || id < 1 || id > 4 || secondary >= kSecondaryLabels) {
            continue;
        }
        if (CCLabelTTF* line = panelLabel(kFirstSecondaryLabel + secondary)) {
            line->setString(
                FormatString("%s +%d", texts.equipAttribute(id).c_str(), attr.attrdata().attrvalue()).c_str());
            line->setColor(colour);
            line->setVisible(true);
        }
        ++secondary;
    }

    // A godly id of 0 or less ends the fill, so the artifact labels stay hidden and are not moved.
    if (piece.godlyattrid() <= 0) {
        return;
    }
    CCLabelTTF* star = panelLabel(kStarLabel);
    CCLabelTTF* godly = panelLabel(kGodlyLabel);
    if (star != nullptr) {
        star->setString(FormatString("%d星神器", piece.starlevel()).c_str());
        star->setVisible(true);
    }
    if (godly != nullptr) {
        // The table value is in hundredths of a percent, so 250 shows as +2.5%.
        const int bonus = CResourceControl::getInstance()->getResGodly()->getGodlyInfoByGodlyid(piece.godlyattrid(),
                                                                                                piece.starlevel());
        godly->setString(FormatString("%s +%0.1f%%", texts.equipAttribute(piece.godlyattrid()).c_str(),
                                      static_cast<float>(bonus) / 100.0)
                             .c_str());
        godly->setVisible(true);
    }
    // Placed after the base stats, once their count is known.
    _placeArtifactLines(secondary);
}

void CEquipmentSelectContent::_placeArtifactLines(int secondaryLines)
{
    CCLabelTTF* star = panelLabel(kStarLabel);
    CCLabelTTF* godly = panelLabel(kGodlyLabel);
    // The artifact lines move up into the places the secondary lines leave free.
    int starPlace = kStarLabel;
    int godlyPlace = kGodlyLabel;
    // No base stats: star moves to place 4 and godly to 6. One or two: star to 6 and godly to 8.
    // Three or four keep places 8 and 9.
    if (secondaryLines == 0) {
        starPlace = kFirstSecondaryLabel;
        godlyPlace = kFirstSecondaryLabel + 2;
    } else if (secondaryLines <= 2) {
        starPlace = kFirstSecondaryLabel + 2;
        godlyPlace = kStarLabel;
    }
    if (star != nullptr) {
        // The places are the positions taken in onNodeLoaded, so a label moved in one fill returns
        // to its own place in a later one.
        star->setPosition(m_layoutPlaces[starPlace]);
    }
    if (godly != nullptr) {
        godly->setPosition(m_layoutPlaces[godlyPlace]);
    }
}

// ---- layout ----

SEL_MenuHandler CEquipmentSelectContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentSelectContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                            const char* pSelectorName)
{
    // Three button names resolve, and only for this row.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onEquipUp", cccontrol_selector(CEquipmentSelectContent::onEquipUp)},
        {"onChoose", cccontrol_selector(CEquipmentSelectContent::onChoose)},
        {"onImg", cccontrol_selector(CEquipmentSelectContent::onImg)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CEquipmentSelectContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentSelectContent";
    const char* name = pMemberVariableName;
    // The chain stops at the first matching name; an unknown name returns false.
    return bindLayoutMember(page, "but_choose", name, pNode, m_but_choose) ||
           bindLayoutMember(page, "overEquipLv", name, pNode, m_overEquipLv) ||
           bindLayoutMember(page, "equipOwner", name, pNode, m_equipOwner) ||
           bindLayoutMember(page, "refineEquip", name, pNode, m_refineEquip);
}

void CEquipmentSelectContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Served before the chooser's table (-236) and its popup (-235).
    setButtonPrioritiesBelow(this, 2, kButtonPriority);
    // Records the layout positions of labels 4 to kLabelCount before any fill moves them; a
    // missing label leaves its place unset.
    for (int tag = kFirstSecondaryLabel; tag <= kLabelCount; ++tag) {
        if (CCLabelTTF* label = panelLabel(tag)) {
            m_layoutPlaces[tag] = label->getPosition();
        }
    }
}

// ---- lists of rows ----

namespace {

constexpr float kListInsetX = 10.0f;
constexpr float kListInsetY = 9.0f;
constexpr float kRowCellWidth = 530.0f;
constexpr float kRowCellHeight = 265.0f;
constexpr int kListTag = 100;
constexpr int kRowTag = 100;

} // namespace

CCTableView* createEquipmentRowList(CCTableViewDataSource* source, CCTableViewDelegate* delegate, CCNode* area,
                                    int priority)
{
    // The table takes the area's size; a null area or a failed creation gives null.
    CCTableView* table = area != nullptr ? CCTableView::create(source, area->getContentSize()) : nullptr;
    if (table == nullptr) {
        return nullptr;
    }
    table->setDirection(kCCScrollViewDirectionVertical);
    // The table sits at the area's position, moved by the two insets.
    table->setPosition(area->getPosition() + CCPoint(kListInsetX, kListInsetY));
    table->setDelegate(delegate);
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setTag(kListTag);
    table->setBounceable(true);
    // The caller's priority decides whether the list or the rows' buttons are served first.
    table->setTouchPriority(priority);
    return table;
}

CCTableViewCell* equipmentRowCell(CCTableView* table, CEquipmentSelectContent*& row)
{
    // Reuses a cell the table has let go. A new cell is autoreleased and sized to the fixed row
    // size.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = new CCTableViewCell();
        cell->autorelease();
        cell->setContentSize(CCSize(kRowCellWidth, kRowCellHeight));
    }
    // The row is found on the cell by tag, so a reused cell keeps its row and only a fresh cell
    // gets one. row ends null when creation fails, and the cell is returned either way.
    row = dynamic_cast<CEquipmentSelectContent*>(cell->getChildByTag(kRowTag));
    if (row == nullptr) {
        row = dynamic_cast<CEquipmentSelectContent*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_SELECT_CONTENT, nullptr, nullptr));
        if (row != nullptr) {
            row->setTag(kRowTag);
            cell->addChild(row);
        }
    }
    return cell;
}
