/*
 * Drives the hero equipment page. On enter it subscribes to three notifications, loads the hero
 * figure and runs a full refresh. The refresh fills the name, race, job, fight and main-attribute
 * labels, the attribute panel, the ten slots and the better-piece badges. Later changes arrive
 * through notifications and popup callbacks, which redraw only the affected slot or the attribute
 * values. Tree lookups walk child tags down from this layer and give null at any missing level.
 * onExit withdraws the subscriptions and drops the tracked popups.
 */
#include "Equipment/CEquipmentPage.h"

#include "CCBFactory.h"
#include "Equipment/AttributePanel.h"
#include "Equipment/EquipmentWearEffect.h"
#include "Equipment/WornPieceCell.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The notifications registered on enter and withdrawn on exit; both calls take this one array, so
// the two lists always match.
const NOTIFY_TYPE kEvents[] = {NOTIFY_ENTER_GAME, NOTIFY_ATTR_CHANGED, NOTIFY_BEST_EQUIP_BUBBLE};

// Status of a piece worn by the hero; myEquipView skips any worn piece with another status.
constexpr int kEquipmentPageStatusWorn = 1;

// The badge members by part, in part order.
const char* const kBadgeNames[CEquipmentPage::kPartCount] = {
    "bubble_helmet",  "bubble_ring",     "bubble_belt",  "bubble_cuirass", "bubble_weapon1",
    "bubble_weapon2", "bubble_legguard", "bubble_shoes", "bubble_glove",   "bubble_nacklace"};

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

EquipData* equipmentPageEquipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

// Looks a piece up in the static table by its base id; a null piece gives null without a table
// lookup, so callers can feed the result straight into a null check before slotOf.
const EQUIPMENT* equipmentPageBaseRowOf(const EquipInfo* piece)
{
    return piece != nullptr ? CResourceControl::getInstance()->getResEquipment()->getEquitment(piece->baseid())
                            : nullptr;
}

// Tolerates a null label, so a layout member that was never bound just leaves its text unset.
void setText(CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

} // namespace

// Two-step construction: a failed init deletes the page at once, and on success the caller gets an
// autoreleased page.
CEquipmentPage* CEquipmentPage::create()
{
    auto* page = new CEquipmentPage();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

CEquipmentPage::~CEquipmentPage()
{
    // Each bound member was retained when bound, so each is released here, the ten badges
    // included.
    releaseLayoutMember(m_layerView);
    releaseLayoutMember(m_pccbRoleBody);
    releaseLayoutMember(m_race);
    releaseLayoutMember(m_jobName);
    releaseLayoutMember(m_fright);
    releaseLayoutMember(m_mainAttr);
    for (CCSprite*& badge : m_pBubblePartList) {
        releaseLayoutMember(badge);
    }
}

// ---- life cycle ----

void CEquipmentPage::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch makes the engine call registerWithTouchDispatcher, which adds the targeted
    // delegate that onExit removes.
    setTouchEnabled(true);
    registerPageEvents(kEvents, this);
    if (m_pccbRoleBody != nullptr) {
        CPlayerData* me = player();
        // The figure name joins sex and race, e.g. sex 1 and race 3 give hero_103.png. The name
        // must pass the plain relative name check before it is loaded, and a failure only logs,
        // leaving the sprite as it was.
        const std::string figure = FormatString("hero_%d.png", me->getSex() * 100 + me->getRace());
        if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(figure) ||
            !m_pccbRoleBody->initWithFile(figure.c_str())) {
            CCLog("CEquipmentPage: hero figure %s cannot be shown", figure.c_str());
        }
    }
    _showMyInfor();
}

void CEquipmentPage::onExit()
{
    CCLayer::onExit();
    // Removes the targeted delegate added in registerWithTouchDispatcher, so the dispatcher keeps
    // no pointer to this page.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageEvents(kEvents, this);
    // A popup still open would report to this page after it is gone.
    m_popups.forget();
}

void CEquipmentPage::registerWithTouchDispatcher()
{
    // Swallowing is on, but ccTouchBegan always returns false, so the page never claims a touch
    // and swallowing never applies.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentPage::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return false;
}

bool CEquipmentPage::claimsTouchAt(const CCPoint& /*location*/)
{
    return false;
}

// ---- the tree ----

CCNode* CEquipmentPage::slotOf(int part)
{
    // The path is hero node, then slots node, then the child tagged with the part number; a part
    // outside 1 to kPartCount gives null even when the slots exist.
    CCNode* hero = getChildByTag(kHeroTag);
    CCNode* slots = hero != nullptr ? hero->getChildByTag(kSlotsTag) : nullptr;
    return slots != nullptr && part >= 1 && part <= kPartCount ? slots->getChildByTag(part) : nullptr;
}

CItemView* CEquipmentPage::cellOf(int part)
{
    CCNode* slot = slotOf(part);
    // The cell is the slot child tagged kCellTag; the cast gives null if that child is some other
    // kind of node.
    return slot != nullptr ? dynamic_cast<CItemView*>(slot->getChildByTag(kCellTag)) : nullptr;
}

CCSprite* CEquipmentPage::badgeOf(int part) const
{
    // Parts count from 1 and the array from 0: part 1 reads entry 0, the first badge name in
    // kBadgeNames.
    return part >= 1 && part <= kPartCount ? m_pBubblePartList[part - 1] : nullptr;
}

CCLabelTTF* CEquipmentPage::valueLabel(int row)
{
    // Attribute rows sit under panel, values node and row tag, with the label inside; the HP line
    // is a direct child of the panel instead.
    CCNode* panel = getChildByTag(kPanelTag);
    CCNode* values = panel != nullptr ? panel->getChildByTag(kValuesTag) : nullptr;
    CCNode* line = values != nullptr ? values->getChildByTag(row) : nullptr;
    return line != nullptr ? dynamic_cast<CCLabelTTF*>(line->getChildByTag(kValueLabelTag)) : nullptr;
}

CCLabelTTF* CEquipmentPage::hpLabel()
{
    CCNode* panel = getChildByTag(kPanelTag);
    CCNode* line = panel != nullptr ? panel->getChildByTag(kHpRowTag) : nullptr;
    return line != nullptr ? dynamic_cast<CCLabelTTF*>(line->getChildByTag(kValueLabelTag)) : nullptr;
}

CCLabelTTF* CEquipmentPage::nameLabel()
{
    CCNode* hero = getChildByTag(kHeroTag);
    CCNode* row = hero != nullptr ? hero->getChildByTag(kNameRowTag) : nullptr;
    return row != nullptr ? dynamic_cast<CCLabelTTF*>(row->getChildByTag(kNameLabelTag)) : nullptr;
}

// ---- full refresh ----

void CEquipmentPage::_showMyInfor()
{
    // The worn count is read once and passed on. The order matters: values go into the attribute
    // view before valueView copies them out.
    const int worn = equipmentPageEquipStore()->yeoman_size();
    myAttribute();
    // false: a full refresh records no change set.
    _attrValue(false);
    valueView();
    myEquipView(worn);
    checkBestEquip();
}

void CEquipmentPage::myAttribute()
{
    CPlayerData* me = player();
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    // The player's own name goes into a plain label: shown as typed, never read as markup.
    setText(nameLabel(), FormatString("Lv.%d  %s", me->getLevel(), me->getName().c_str()));
    setText(m_race, FormatString("%s族", texts.roleRace(me->getRace()).c_str()));
    m_nFight = me->getFight();
    setText(m_fright, FormatString("战力： %d", m_nFight));

    // Job slot 1 fills the first job and any other key fills the second, so with several other
    // keys the last one iterated wins; a second job of 0 shows the first job's name alone.
    int first = 0;
    int second = 0;
    for (const auto& [slot, job] : *me->getJob()) {
        (slot == 1 ? first : second) = job;
    }
    setText(m_jobName, second == 0
                           ? texts.roleJob(first)
                           : FormatString("%s/%s", texts.roleJob(first).c_str(), texts.roleJob(second).c_str()));
    // The main attribute follows the first job only; with no description row the main-attribute
    // label keeps its previous text.
    const JobDes_Info* description = CResourceControl::getInstance()->getResJobDes()->getJobDesInfo(first);
    if (description == nullptr) {
        return;
    }
    // A main attribute id of 0 shows the fixed placeholder text instead of an attribute name.
    setText(m_mainAttr, description->mainAttr == 0 ? std::string("暂无") : texts.equipAttribute(description->mainAttr));
}

void CEquipmentPage::_attrValue(bool recordChange)
{
    // Feeds every player attribute into the view; with recordChange true the view also tracks what
    // changed, which getChangeAttr then reports.
    for (const auto& [id, value] : *player()->getAttr()) {
        m_attrView.attributeValue(id, value, recordChange);
    }
}

void CEquipmentPage::valueView()
{
    // The panel is filled from this copy, which is also what getShownAttr returns; the lambda
    // finds each row's label at fill time.
    m_attrCopy = m_attrView.getRoleAttr();
    showAttributePanel(
        m_attrCopy, [this](int row) { return valueLabel(row); }, hpLabel());
}

void CEquipmentPage::_updataMyAttr()
{
    // Clears the previous change set first, so the set read afterwards holds only this update.
    m_attrView.attrChangeZero();
    _attrValue(true);
    m_changeCopy = m_attrView.getChangeAttr();
    valueView();
}

// ---- slots ----

void CEquipmentPage::myEquipView(int wornCount)
{
    // A refresh shows the store as it is now: a piece no longer worn leaves its slot.
    for (int part = 1; part <= kPartCount; ++part) {
        if (CCNode* slot = slotOf(part)) {
            // Every slot is reset to its placeholder first, so a part with no worn piece ends up
            // empty.
            slot->removeChildByTag(kCellTag);
            setVisibleIf(slot->getChildByTag(kPlaceholderTag), true);
        }
    }
    EquipData* store = equipmentPageEquipStore();
    for (int i = 0; i < wornCount; ++i) {
        // Each worn index gives an id, which is looked up in the store. A missing piece ends the
        // fill early, and the slots of pieces after it keep the placeholder set above.
        const EquipInfo* piece = store->getByID(store->getByIndex_yeoman(i));
        if (piece == nullptr) {
            CCLog("CEquipmentPage: worn piece %d is not stored; the slots after it stay as they are", i);
            return;
        }
        // Pieces worn by mercenaries have no slot here.
        if (piece->status() != kEquipmentPageStatusWorn) {
            continue;
        }
        // A created node that is not an item view is skipped.
        if (auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
            _equipCellView(cell, piece);
        }
    }
}

void CEquipmentPage::_equipCellView(CItemView* cell, const EquipInfo* piece)
{
    // A piece with no table row, or with a part outside 1 to kPartCount, is not placed, and the
    // cell never joins the tree.
    const EQUIPMENT* row = equipmentPageBaseRowOf(piece);
    CCNode* slot = row != nullptr ? slotOf(row->part) : nullptr;
    if (slot == nullptr) {
        return;
    }
    showWornPiece(cell, *piece, *row);
    cell->setDelegate(this);
    CCNode* placeholder = slot->getChildByTag(kPlaceholderTag);
    if (placeholder != nullptr) {
        // The cell takes the placeholder's scale so it fills the same space.
        cell->setScale(placeholder->getScale());
    }
    cell->setTag(kCellTag);
    // onClickItemViewCallBack later finds the piece through this id.
    cell->setId(piece->equipid());
    const CCSize area = slot->getContentSize();
    cell->setPosition(CCPoint(area.width / 2, area.height / 2));

    // Marks the slot as filled by storing the integer 1 in its user-data pointer.
    slot->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    setVisibleIf(placeholder, false);
    setVisibleIf(slot->getChildByTag(kDecorationTag), false);
    // Removing any earlier cell before adding keeps at most one kCellTag child per slot, even when
    // one part is drawn twice.
    slot->removeChildByTag(kCellTag);
    slot->addChild(cell);
}

void CEquipmentPage::_UpdateMyEquip(bool wear, long long equipId)
{
    // The piece is looked up after the change, so its part is known for a take-off as well as a
    // wear. An id no longer in the store leaves every slot unchanged.
    const EquipInfo* piece = equipmentPageEquipStore()->getByID(equipId);
    const EQUIPMENT* row = equipmentPageBaseRowOf(piece);
    CCNode* slot = row != nullptr ? slotOf(row->part) : nullptr;
    if (slot == nullptr) {
        return;
    }
    slot->removeChildByTag(kCellTag);
    // Only wear with a positive id draws a new cell; any other case shows the placeholder.
    if (wear && equipId > 0) {
        if (auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
            _equipCellView(cell, piece);
        }
        return;
    }
    // The decoration stays hidden.
    setVisibleIf(slot->getChildByTag(kPlaceholderTag), true);
}

CItemView* CEquipmentPage::_cellOfPiece(long long equipId)
{
    const EQUIPMENT* row = equipmentPageBaseRowOf(equipmentPageEquipStore()->getByID(equipId));
    return row != nullptr ? cellOf(row->part) : nullptr;
}

// ---- badges ----

void CEquipmentPage::checkBestEquip()
{
    // Each badge is shown exactly when the bubble center still marks its part as having a better
    // piece.
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    for (int part = 1; part <= kPartCount; ++part) {
        setVisibleIf(badgeOf(part), badges->isHasPartOfLeadBestEquip(part));
    }
}

void CEquipmentPage::_hidePartOfEquipBubble(int part)
{
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    // Only a part the center still marks is cleared, both on screen and in the center's record.
    if (!badges->isHasPartOfLeadBestEquip(part)) {
        return;
    }
    setVisibleIf(badgeOf(part), false);
    badges->removePartOfLeadBestEquip(part);
}

void CEquipmentPage::checkLookAllPartEquip()
{
    // Any visible badge means some part is still unseen, so nothing is sent. Once all are hidden
    // the notification goes out, and this page, being subscribed, answers it with checkBestEquip.
    for (CCSprite* badge : m_pBubblePartList) {
        if (badge != nullptr && badge->isVisible()) {
            return;
        }
    }
    CNotificationCenter::getInstance()->notify(NOTIFY_BEST_EQUIP_BUBBLE, nullptr);
}

// ---- taps ----

void CEquipmentPage::onChoose(CCObject* sender, unsigned int /*event*/)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (button == nullptr || button->getParent() == nullptr) {
        return;
    }
    // The button's parent is the slot, whose tag is the part number; the part is remembered and
    // given to the store before the chooser opens.
    const int part = button->getParent()->getTag();
    m_nCurrentPart = part;
    equipmentPageEquipStore()->setBackListPart(part);
    EQUIP_SELECT_INFO record;
    auto* chooser = dynamic_cast<CEquipmentSelectPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_SELECT_POP_UP, &record, nullptr));
    if (chooser != nullptr) {
        chooser->setCallback(this);
        // Kept so onExit can drop the chooser and it stops reporting here.
        m_popups.keep(chooser);
    }
    // Opening the chooser counts as looking at the part, so its badge is cleared and the all-seen
    // check follows.
    _hidePartOfEquipBubble(part);
    checkLookAllPartEquip();
}

void CEquipmentPage::onClickItemViewCallBack(CItemView* cell)
{
    // The cell's id, set in _equipCellView, finds the piece. A piece gone from the store opens
    // nothing and leaves the badges alone.
    const EquipInfo* piece = equipmentPageEquipStore()->getByID(cell->getId());
    if (piece == nullptr) {
        return;
    }
    auto* popup = dynamic_cast<CEquipmentCameoIncrustationPopUp*>(CCCBFactory::getInstance()->createCCB(
        CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP, const_cast<EquipInfo*>(piece), nullptr));
    if (popup != nullptr) {
        popup->setCallback(this);
        CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        // Kept so onExit can drop the detail popup and it stops reporting here.
        m_popups.keep(popup);
    }
    // Viewing a worn piece also counts as looking at its part, so its badge is cleared.
    if (const EQUIPMENT* row = equipmentPageBaseRowOf(piece)) {
        _hidePartOfEquipBubble(row->part);
    }
    checkLookAllPartEquip();
}

void CEquipmentPage::onMoreAttribute(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUIById(CCB_ID_PERSONAL_INFORMATION_POP_UP, nullptr, nullptr);
}

void CEquipmentPage::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

// ---- events and callbacks ----

void CEquipmentPage::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

// Enter-game redraws everything, the badge notification only re-reads the badges, and an attribute
// change refreshes the values. Unless text view is on, an attribute change also plays the wear
// effect with the change set just read.
void CEquipmentPage::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_ENTER_GAME) {
        _showMyInfor();
    } else if (type == NOTIFY_BEST_EQUIP_BUBBLE) {
        checkBestEquip();
    } else if (type == NOTIFY_ATTR_CHANGED) {
        _updataMyAttr();
        if (!m_bTextView) {
            CEquipmentWearEffect().showWearEffect(m_changeCopy);
        }
    }
}

void CEquipmentPage::onCloseLayer(bool wear, long long equipId)
{
    // Only the slot of that piece is redrawn here.
    _UpdateMyEquip(wear, equipId);
}

void CEquipmentPage::onRefineById(long long /*equipId*/, std::map<int, int>& /*attrs*/)
{
    // Only the values are refreshed; no slot is redrawn and the refined map is not read.
    _updataMyAttr();
}

void CEquipmentPage::onStrengById(long long equipId, int /*maxValue*/, int /*minValue*/)
{
    const EquipInfo* piece = equipmentPageEquipStore()->getByID(equipId);
    CItemView* cell = _cellOfPiece(equipId);
    if (piece != nullptr && cell != nullptr) {
        // The level comes from the store rather than the arguments, so the cell shows the stored
        // strength.
        cell->setStrengthLevel(piece->strength());
    }
}

void CEquipmentPage::onInhertLayer(bool godly, const EquipInfo* piece)
{
    const EQUIPMENT* row = equipmentPageBaseRowOf(piece);
    CItemView* cell = row != nullptr ? cellOf(row->part) : nullptr;
    if (cell == nullptr) {
        return;
    }
    // The glows follow the piece's table row; a piece not in the table, or whose slot holds no
    // cell, changes nothing.
    showInheritedGlows(cell, godly, *row);
}

void CEquipmentPage::onGemInfo(long long equipId, int pos, int gemItemId)
{
    if (CItemView* cell = _cellOfPiece(equipId)) {
        cell->setGemByPos(pos, gemItemId);
    }
}

void CEquipmentPage::onTextView(bool flag)
{
    // While the flag is set, notifyEvent skips the wear effect on attribute changes.
    m_bTextView = flag;
}

// ---- layout ----

SEL_MenuHandler CEquipmentPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors aimed at this page resolve; the layout's help name maps to _onClickHelp.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onMoreAttribute", cccontrol_selector(CEquipmentPage::onMoreAttribute)},
        {"onChoose", cccontrol_selector(CEquipmentPage::onChoose)},
        {"onClickHelp", cccontrol_selector(CEquipmentPage::_onClickHelp)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentPage::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentPage";
    // Badges are tried first, by name in part order, so entry i gets the badge of part i + 1.
    for (int i = 0; i < kPartCount; ++i) {
        if (bindLayoutMember(page, kBadgeNames[i], pMemberVariableName, pNode, m_pBubblePartList[i])) {
            return true;
        }
    }
    // The chain stops at the first name that matches; an unknown name returns false.
    return bindLayoutMember(page, "layerView", pMemberVariableName, pNode, m_layerView) ||
           bindLayoutMember(page, "roleBody", pMemberVariableName, pNode, m_pccbRoleBody) ||
           bindLayoutMember(page, "race", pMemberVariableName, pNode, m_race) ||
           bindLayoutMember(page, "jobName", pMemberVariableName, pNode, m_jobName) ||
           bindLayoutMember(page, "fright", pMemberVariableName, pNode, m_fright) ||
           bindLayoutMember(page, "mainAttr", pMemberVariableName, pNode, m_mainAttr);
}

bool CEquipmentPage::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                               CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipmentPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
