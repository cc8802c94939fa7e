/*
 * Shows the hired mercenaries as a row of portrait cells and, for the current one, its name, fight
 * value, fight or rest buttons, attribute values, worn equipment slots and skill. Entering the
 * scene and the login event each send an info request. The info reply is kept in m_reply: it picks
 * the current mercenary, highlights that cell, maps cell tags to mercenary ids in m_cellMap and
 * rebuilds the detail through yeomanAttribute. Taps either send a request (switch mercenary, fight
 * or rest) or open popups that report back through the callback methods, which redraw single
 * slots. Pushed attribute changes for the shown mercenary update the values and can play the wear
 * effect.
 */
#include "Mercenary/CMercenaryPage.h"

#include "CCBFactory.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/EquipmentWearEffect.h"
#include "Equipment/AttributePanel.h"
#include "Equipment/WornPieceCell.h"
#include "Equipment/WornPiecePopups.h"
#include "LayoutMember.h"
#include "Mercenary/CMercenaryEnhancePopUp.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// These are registered in onEnter and again on the login event, and withdrawn in onExit.
const int kMercenaryPageReplies[] = {CMercenaryPage::kFightReply, CMercenaryPage::kTrainingInfoReply,
                                     CMercenaryPage::kInfoReply};
// Login restarts the page's requests, and attribute pushes update the shown values; both arrive
// through notifyEvent.
const NOTIFY_TYPE kEvents[] = {NOTIFY_PET_ATTR_CHANGED, NOTIFY_ENTER_GAME};

constexpr int kStatusPet = 2;
constexpr int kFightValue = 304;
constexpr int kSkillBorder = 3;
// Hired mercenaries kept from one reply: more than the table can show is bad data.
constexpr int kMaxListed = 256;

// The badge members by part, cuirass to leg guard.
const char* const kBadgeNames[] = {"bubble1", "bubble2", "bubble3", "bubble4"};

EquipData* equipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

// A null piece, or a base id with no table row, gives null; callers use that to skip slot work.
const EQUIPMENT* baseRowOf(const EquipInfo* piece)
{
    return piece != nullptr ? CResourceControl::getInstance()->getResEquipment()->getEquitment(piece->baseid())
                            : nullptr;
}

void mercenaryPageSetText(CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

// This tolerates a null node, so chained lookups below need no separate checks.
CCLabelTTF* labelAt(CCNode* node, int tag)
{
    return node != nullptr ? dynamic_cast<CCLabelTTF*>(node->getChildByTag(tag)) : nullptr;
}

} // namespace

CMercenaryPage* CMercenaryPage::create()
{
    return createLayoutNode<CMercenaryPage>();
}

// Each bound member was retained when bound, including every badge in m_mapBubble, so each is
// released here.
CMercenaryPage::~CMercenaryPage()
{
    for (auto& entry : m_mapBubble) {
        releaseLayoutMember(entry.second);
    }
    releaseLayoutMember(m_fighting);
    releaseLayoutMember(m_resting);
    releaseLayoutMember(m_pccbPetFight);
    releaseLayoutMember(m_skillName);
    releaseLayoutMember(m_petSkillDec);
    releaseLayoutMember(m_skillIcon);
}

// ---- life cycle ----

void CMercenaryPage::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    registerPageReplies(kMercenaryPageReplies, this);
    registerPageEvents(kEvents, this);
    // The info reply fills this map with emplace, which never replaces an existing key, so the map
    // is emptied on each entry for fresh tags.
    m_cellMap.clear();
    // The fight label is made once and set at the layout node's anchor and position in the same
    // parent; onNodeLoaded hides the layout node, so this label shows the value in its place.
    if (m_pFightLabel == nullptr && m_pccbPetFight != nullptr && m_pccbPetFight->getParent() != nullptr) {
        m_pFightLabel = CCLabelBMFont::create("", kFightFont);
        if (m_pFightLabel != nullptr) {
            m_pFightLabel->setAnchorPoint(m_pccbPetFight->getAnchorPoint());
            m_pFightLabel->setPosition(m_pccbPetFight->getPosition());
            m_pccbPetFight->getParent()->addChild(m_pFightLabel);
        }
    }
    _initCommont();
}

void CMercenaryPage::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kMercenaryPageReplies, this);
    withdrawPageEvents(kEvents, this);
    m_popups.forget();
}

void CMercenaryPage::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CMercenaryPage::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // The touch is not claimed, so it goes on to the other delegates and the page does not block
    // them.
    return false;
}

bool CMercenaryPage::claimsTouchAt(const CCPoint& /*location*/)
{
    return false;
}

void CMercenaryPage::_initCommont()
{
    OPPetInfo request;
    // This first request carries no mercenary id; the reply's fight mercenary or first listed one
    // becomes current.
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, true);
    // Badges use m_currentPet as it stands when called; on a first entry, before any reply, it is
    // still 0.
    checkBestEquip();
}

void CMercenaryPage::checkBestEquip()
{
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    for (int part = kFirstPart; part <= kLastPart; ++part) {
        setVisibleIf(badgeOf(part), badges->isHasMercenaryBestEquip(static_cast<int>(m_currentPet), part));
    }
}

// ---- the tree ----

CCNode* CMercenaryPage::portraitCell(int row)
{
    CCNode* panel = getChildByTag(kListPanelTag);
    // Rows are 1-based, so row 1 is the cell tagged kFirstCellTag.
    return panel != nullptr ? panel->getChildByTag(row - 1 + kFirstCellTag) : nullptr;
}

CCLabelTTF* CMercenaryPage::nameLine()
{
    return labelAt(getChildByTag(kInfoPanelTag), kNameLineTag);
}

CCLabelTTF* CMercenaryPage::valueLabel(int row)
{
    CCNode* values = getChildByTag(kValuesTag);
    // Row `row` of the values node holds its label under tag 1.
    return labelAt(values != nullptr ? values->getChildByTag(row) : nullptr, 1);
}

CCLabelTTF* CMercenaryPage::hpLabel()
{
    CCNode* info = getChildByTag(kInfoPanelTag);
    // The HP row and the label inside it share kHpRowTag.
    return labelAt(info != nullptr ? info->getChildByTag(kHpRowTag) : nullptr, kHpRowTag);
}

CCNode* CMercenaryPage::slotOf(int part)
{
    CCNode* slots = getChildByTag(kSlotsTag);
    // Parts outside kFirstPart..kLastPart give null; a slot's tag is its part.
    return slots != nullptr && part >= kFirstPart && part <= kLastPart ? slots->getChildByTag(part) : nullptr;
}

CItemView* CMercenaryPage::cellOf(int part)
{
    CCNode* slot = slotOf(part);
    return slot != nullptr ? dynamic_cast<CItemView*>(slot->getChildByTag(kCellTag)) : nullptr;
}

CCSprite* CMercenaryPage::badgeOf(int part) const
{
    auto it = m_mapBubble.find(part);
    return it != m_mapBubble.end() ? it->second : nullptr;
}

// ---- the shown mercenary ----

void CMercenaryPage::_petIconBG(int tag)
{
    CCNode* panel = getChildByTag(kListPanelTag);
    if (panel == nullptr) {
        return;
    }
    for (int i = 0; i < m_nPetCount; ++i) {
        CCNode* cell = panel->getChildByTag(i + kFirstCellTag);
        auto* button = cell != nullptr ? dynamic_cast<CCControlButton*>(cell->getChildByTag(kCellButtonTag)) : nullptr;
        if (button == nullptr) {
            continue;
        }
        // Only the cell whose tag matches gets kCurrentFrame; the others get kOtherFrame.
        const char* frame = i + kFirstCellTag == tag ? kCurrentFrame : kOtherFrame;
        // Both states get the same frame, so pressing a cell does not show the other frame.
        for (CCControlState state : {CONTROL_STATE_NORMAL, CONTROL_STATE_HIGHLIGHTED}) {
            if (CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName(frame)) {
                button->setBackgroundSpriteForState(background, state);
            }
        }
    }
}

void CMercenaryPage::resetView()
{
    // Role values are zeroed, each slot's cell is removed and its placeholder is shown again
    // before the new detail is drawn.
    m_attrView.attrRoleZero();
    for (int part = kFirstPart; part <= kLastPart; ++part) {
        CCNode* slot = slotOf(part);
        if (slot != nullptr && slot->getChildByTag(kCellTag) != nullptr) {
            slot->removeChildByTag(kCellTag);
            setVisibleIf(slot->getChildByTag(kPlaceholderTag), true);
        }
    }
}

void CMercenaryPage::yeomanAttribute()
{
    // The table row comes from the current cell's tag less two, not from the mercenary id; onTrain
    // passes the same value to the training popup.
    const Pet_Info* row = CResourceControl::getInstance()->getResPet()->getPetInfo(m_nCurrentCellTag - 2);
    if (row == nullptr) {
        CCLog("CMercenaryPage: mercenary %lld has no table row; the detail stays empty", m_currentPet);
        return;
    }
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    // Names go into plain labels, never read as markup.
    mercenaryPageSetText(nameLine(), FormatString("Lv.%d %s[%s族]", m_reply.level(), row->name.c_str(),
                                                  texts.roleRace(row->race).c_str()));
    if (m_pFightLabel != nullptr) {
        m_pFightLabel->setString(FormatString("%d", m_reply.fightvalue()).c_str());
    }
    // Any other status leaves both buttons as they were.
    if (m_reply.status() == kFighting || m_reply.status() == kResting) {
        _setbuttonView(m_reply.status() == kFighting);
    }
    // False writes the values without recording a change; only pushed attributes record changes
    // for the wear effect.
    _equipAttrView(false);
    _petEquipView();
    valueView();
    _mercenatySkillView(row->skillID);
}

void CMercenaryPage::_setbuttonView(bool fighting)
{
    setVisibleIf(m_fighting, fighting);
    setVisibleIf(m_resting, !fighting);
}

void CMercenaryPage::_equipAttrView(bool recordChange)
{
    for (const Attr& attr : m_reply.attribute()) {
        m_attrView.attributeValue(attr.attrid(), attr.attrvalue(), recordChange);
    }
}

void CMercenaryPage::_petEquipView()
{
    EquipData* store = equipStore();
    const int worn = store->yeoman_size();
    // Every piece worn by any mercenary is listed; only those with status kStatusPet and this
    // mercenary's id get a cell.
    for (int i = 0; i < worn; ++i) {
        const EquipInfo* piece = store->getByID(store->getByIndex_yeoman(i));
        if (piece == nullptr) {
            CCLog("CMercenaryPage: worn piece %d is not stored; the slots after it stay as they are", i);
            return;
        }
        if (piece->status() != kStatusPet || piece->petid() != m_currentPet) {
            continue;
        }
        if (auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
            _equipCellView(cell, piece);
        }
    }
}

void CMercenaryPage::valueView()
{
    // The copy is kept as a member for showAttributePanel. The lambda maps each row number to its
    // label through valueLabel.
    m_attrCopy = m_attrView.getRoleAttr();
    showAttributePanel(
        m_attrCopy, [this](int row) { return valueLabel(row); }, hpLabel());
}

void CMercenaryPage::_equipCellView(CItemView* cell, const EquipInfo* piece)
{
    const EQUIPMENT* row = baseRowOf(piece);
    // A piece with no table row, or whose part has no slot, gets no cell.
    CCNode* slot = row != nullptr ? slotOf(row->part) : nullptr;
    if (slot == nullptr) {
        return;
    }
    showWornPiece(cell, *piece, *row);
    cell->setDelegate(this);
    cell->setTag(kCellTag);
    cell->setId(piece->equipid());
    cell->setTouchPriority(kButtonPriority);
    const CCSize area = slot->getContentSize();
    cell->setPosition(CCPoint(area.width / 2, area.height / 2));
    setVisibleIf(slot->getChildByTag(kPlaceholderTag), false);
    setVisibleIf(slot->getChildByTag(kDecorationTag), false);
    // Any older cell is removed first, so a slot holds at most one cell under kCellTag.
    slot->removeChildByTag(kCellTag);
    slot->addChild(cell);
}

void CMercenaryPage::_mercenatySkillView(int skillBaseId)
{
    const Skill_Info* row = CResourceControl::getInstance()->getResSkill()->getSkillInfo(skillBaseId);
    if (row == nullptr) {
        return;
    }
    if (m_skillIcon != nullptr) {
        if (auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
            cell->setFrame(row->picture.c_str());
            cell->setBorder(kSkillBorder);
            cell->setNameView(false);
            cell->setLevelView(false);
            // The tag lets the next call remove this cell before it adds another, so the skill
            // icon keeps one cell.
            cell->setTag(kCellTag);
            cell->setTouchPriority(kButtonPriority);
            const CCSize area = m_skillIcon->getContentSize();
            cell->setPosition(CCPoint(area.width / 2, area.height / 2));
            m_skillIcon->removeChildByTag(kCellTag);
            m_skillIcon->addChild(cell);
        }
    }
    mercenaryPageSetText(m_skillName, FormatString("%s", row->name.c_str()));
    mercenaryPageSetText(m_petSkillDec, FormatString("%s", row->detailed.c_str()));
}

// ---- slots ----

void CMercenaryPage::_UpdatePetEquip(bool wear, long long equipId)
{
    // The piece must still be in the store even on removal, since its table row gives the slot.
    const EquipInfo* piece = equipStore()->getByID(equipId);
    const EQUIPMENT* row = baseRowOf(piece);
    CCNode* slot = row != nullptr ? slotOf(row->part) : nullptr;
    if (slot == nullptr) {
        return;
    }
    slot->removeChildByTag(kCellTag);
    // Only wearing a positive id makes a new cell; removal, or an id of 0 or below, leaves the
    // slot empty with its placeholder shown.
    if (wear && equipId > 0) {
        if (auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
            _equipCellView(cell, piece);
        }
        return;
    }
    setVisibleIf(slot->getChildByTag(kPlaceholderTag), true);
}

CItemView* CMercenaryPage::_cellOfPiece(long long equipId)
{
    const EQUIPMENT* row = baseRowOf(equipStore()->getByID(equipId));
    return row != nullptr ? cellOf(row->part) : nullptr;
}

// ---- taps ----

void CMercenaryPage::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

// This is bound as "onNext" in the selector table but does nothing.
void CMercenaryPage::onNext(CCObject* /*sender*/, unsigned int /*event*/) {}

void CMercenaryPage::onHelper(CCObject* sender, unsigned int /*event*/)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (button == nullptr || button->getParent() == nullptr) {
        return;
    }
    // The button's parent cell tag is the key into m_cellMap.
    auto it = m_cellMap.find(button->getParent()->getTag());
    // Unmapped cells, ids of 0 or below, and the mercenary already shown send no request.
    if (it == m_cellMap.end() || it->second <= 0 || it->second == m_currentPet) {
        return;
    }
    m_currentPet = it->second;
    OPPetInfo request;
    request.set_petid(m_currentPet);
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, true);
}

void CMercenaryPage::onEuipment(CCObject* sender, unsigned int /*event*/)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (button == nullptr || button->getParent() == nullptr) {
        return;
    }
    // The button's parent is the slot, whose tag is the part as slotOf looks it up.
    equipStore()->setBackListPart(button->getParent()->getTag());
    EQUIP_SELECT_INFO record;
    record.petId = m_currentPet;
    auto* chooser = dynamic_cast<CEquipmentSelectPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_SELECT_POP_UP, &record, nullptr));
    if (chooser != nullptr) {
        chooser->setCallback(this);
        // The chooser reports back through setCallback; m_popups keeps it until onExit calls
        // forget.
        m_popups.keep(chooser);
    }
}

void CMercenaryPage::onTrain(CCObject* /*sender*/, unsigned int /*event*/)
{
    long long pet = m_currentPet;
    // The popup's importData reads the mercenary id through this pointer into its m_petId.
    auto* popup = dynamic_cast<CMercenaryEnhancePopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_MERCENARY_ENHANCE_POP_UP, &pet, nullptr));
    if (popup != nullptr) {
        popup->pet_InfoComponent(m_nCurrentCellTag - 2, m_reply.level());
    }
}

void CMercenaryPage::onRest(CCObject* /*sender*/, unsigned int /*event*/)
{
    OPPetFight request;
    request.set_petid(m_currentPet);
    // The current status is sent as the type; the fight reply brings the new status. The "onFight"
    // selector also lands here.
    request.set_type(m_reply.status());
    CNetworkCenter::getInstance()->send(kFightRequest, &request, true, false);
}

void CMercenaryPage::onClickItemViewCallBack(CItemView* cell)
{
    // The cell's id was set to the piece's equipid in _equipCellView.
    const EquipInfo* piece = equipStore()->getByID(cell->getId());
    if (piece == nullptr) {
        return;
    }
    auto* popup = dynamic_cast<CEquipmentCameoIncrustationPopUp*>(CCCBFactory::getInstance()->createCCB(
        CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP, const_cast<EquipInfo*>(piece), nullptr));
    if (popup == nullptr) {
        return;
    }
    popup->petIdData(m_currentPet);
    popup->setCallback(this);
    CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    m_popups.keep(popup);
}

// ---- replies, events and callbacks ----

void CMercenaryPage::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kInfoReply) {
        OPPetInfoRet reply;
        // A reply that fails to parse changes nothing, and the last good reply stays in m_reply.
        if (!parseBody(reply, body).ok()) {
            CCLog("CMercenaryPage: bad reply %d", commandId);
            return;
        }
        if (reply.petid_size() > kMaxListed) {
            CCLog("CMercenaryPage: %d mercenaries listed; the reply is dropped", reply.petid_size());
            return;
        }
        // The reply is kept for later reads of level, status and attributes, by onTrain and by the
        // fight reply.
        m_reply.Swap(&reply);
        m_nPetCount = m_reply.petid_size();
        // The current mercenary is chosen in this order: the fighting one; otherwise the one
        // already shown; otherwise the first listed. Example: list {11, 12}, fightpetid 0 and
        // m_currentPet 0 give 11.
        if (m_reply.has_fightpetid() && m_reply.fightpetid() != 0) {
            m_currentPet = m_reply.fightpetid();
        } else if (m_currentPet == 0 && m_nPetCount > 0) {
            m_currentPet = m_reply.petid(0);
        }
        // m_nPetCount serves as the not-found value when the current id is not in the list.
        int index = m_nPetCount;
        for (int i = 0; i < m_nPetCount; ++i) {
            if (m_reply.petid(i) == m_currentPet) {
                index = i;
                break;
            }
        }
        m_nCurrentCellTag = index + kFirstCellTag;
        _petIconBG(m_nCurrentCellTag);
        resetView();
        CCNode* panel = getChildByTag(kListPanelTag);
        for (int i = 0; i < m_nPetCount; ++i) {
            CCNode* cell = panel != nullptr ? panel->getChildByTag(i + kFirstCellTag) : nullptr;
            if (cell != nullptr) {
                setVisibleIf(cell->getChildByTag(3), false);
                setVisibleIf(cell->getChildByTag(4), false);
            }
            // Cell tag kFirstCellTag + i maps to the i-th listed id, which onHelper reads back.
            m_cellMap.emplace(i + kFirstCellTag, m_reply.petid(i));
        }
        // A current mercenary the list does not name has no cell: the cell after the list is
        // another mercenary's, so the detail stays empty.
        if (index == m_nPetCount) {
            CCLog("CMercenaryPage: mercenary %lld is not listed; the detail stays empty", m_currentPet);
            return;
        }
        yeomanAttribute();
    } else if (commandId == kFightReply) {
        OPPetFightRet reply;
        // The parse result is not checked; a reply without a status is ignored.
        parseBody(reply, body);
        if (!reply.has_status()) {
            return;
        }
        // The status is stored in m_reply so the next onRest sends it.
        m_reply.set_status(reply.status());
        if (reply.status() == kFighting || reply.status() == kResting) {
            _setbuttonView(reply.status() == kFighting);
        }
    }
    // 50012 belongs to the training popup; here it changes nothing.
}

void CMercenaryPage::notifyEvent(NOTIFY_TYPE type, void* data)
{
    if (type == NOTIFY_ENTER_GAME) {
        // The login chain took 50002 back for itself: without it again, this page's request
        // would answer the chain a second time.
        registerPageReplies(kMercenaryPageReplies, this);
        _initCommont();
    } else if (type == NOTIFY_PET_ATTR_CHANGED && data != nullptr) {
        _onPetAttrPushed(*static_cast<const pushPetAttribute*>(data));
    }
}

void CMercenaryPage::_onPetAttrPushed(const pushPetAttribute& push)
{
    // Another mercenary's values must not land on the one shown.
    if (push.has_petid() && push.petid() != m_currentPet) {
        // A push without a mercenary id applies to the one shown.
        return;
    }
    // Earlier changes are cleared, so the change set holds only this push. True records each
    // change for the wear effect.
    m_attrView.attrChangeZero();
    for (const Attr& attr : push.attribute()) {
        m_attrView.attributeValue(attr.attrid(), attr.attrvalue(), true);
        // The fight value comes in the same list under kFightValue and also updates the fight
        // label.
        if (attr.attrid() == kFightValue && m_pFightLabel != nullptr) {
            m_pFightLabel->setString(FormatString("%d", attr.attrvalue()).c_str());
        }
    }
    valueView();
    // The changes are read after valueView; the effect plays only while onTextView has not set
    // m_bTextView.
    m_changeCopy = m_attrView.getChangeAttr();
    if (!m_bTextView) {
        CEquipmentWearEffect().showWearEffect(m_changeCopy);
    }
}

void CMercenaryPage::onCloseLayer(bool wear, long long equipId)
{
    // The popup reports whether a piece was put on or taken off; only that slot is redrawn.
    _UpdatePetEquip(wear, equipId);
}

void CMercenaryPage::onStrengById(long long equipId, int /*maxValue*/, int /*minValue*/)
{
    const EquipInfo* piece = equipStore()->getByID(equipId);
    CItemView* cell = _cellOfPiece(equipId);
    if (piece != nullptr && cell != nullptr) {
        // Only the strength level shown on the slot's cell is updated, taken from the stored
        // piece.
        cell->setStrengthLevel(piece->strength());
    }
}

void CMercenaryPage::onInhertLayer(bool godly, const EquipInfo* piece)
{
    const EQUIPMENT* row = baseRowOf(piece);
    // The cell is found through the piece's part, so a piece with no table row or no slot changes
    // nothing.
    CItemView* cell = row != nullptr ? cellOf(row->part) : nullptr;
    if (cell == nullptr) {
        return;
    }
    showInheritedGlows(cell, godly, *row);
}

void CMercenaryPage::onGemInfo(long long equipId, int pos, int gemItemId)
{
    // A piece with no cell on the page is ignored.
    if (CItemView* cell = _cellOfPiece(equipId)) {
        cell->setGemByPos(pos, gemItemId);
    }
}

void CMercenaryPage::onTextView(bool flag)
{
    // While set, _onPetAttrPushed skips the wear effect.
    m_bTextView = flag;
}

// ---- layout ----

SEL_MenuHandler CMercenaryPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CMercenaryPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHelp", cccontrol_selector(CMercenaryPage::onClickHelp)},
        {"onNext", cccontrol_selector(CMercenaryPage::onNext)},
        {"onHelper", cccontrol_selector(CMercenaryPage::onHelper)},
        {"onEuipment", cccontrol_selector(CMercenaryPage::onEuipment)},
        {"onTrain", cccontrol_selector(CMercenaryPage::onTrain)},
        {"onRest", cccontrol_selector(CMercenaryPage::onRest)},
        {"onFight", cccontrol_selector(CMercenaryPage::onRest)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CMercenaryPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CMercenaryPage";
    for (int part = kFirstPart; part <= kLastPart; ++part) {
        // operator[] creates an entry for each part as the loop runs, so badgeOf can find a key
        // whose value is still null.
        if (bindLayoutMember(page, kBadgeNames[part - kFirstPart], pMemberVariableName, pNode, m_mapBubble[part])) {
            return true;
        }
    }
    // The || stops at the first name that binds, so each node fills at most one member.
    return bindLayoutMember(page, "fighting", pMemberVariableName, pNode, m_fighting) ||
           bindLayoutMember(page, "resting", pMemberVariableName, pNode, m_resting) ||
           bindLayoutMember(page, "petFright", pMemberVariableName, pNode, m_pccbPetFight) ||
           bindLayoutMember(page, "skillName", pMemberVariableName, pNode, m_skillName) ||
           bindLayoutMember(page, "petSkillDec", pMemberVariableName, pNode, m_petSkillDec) ||
           bindLayoutMember(page, "skillIcon", pMemberVariableName, pNode, m_skillIcon);
}

void CMercenaryPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    setButtonPrioritiesBelow(this, 3, kButtonPriority);
    const CResPet* pets = CResourceControl::getInstance()->getResPet();
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // Table row i+1 fills the portrait in cell i+1. Cells with no row or no sprite are skipped.
    for (int i = 0; i < pets->getPetmapSize(); ++i) {
        const Pet_Info* row = pets->getPetInfo(i + 1);
        CCNode* cell = portraitCell(i + 1);
        auto* portrait = cell != nullptr ? dynamic_cast<CCSprite*>(cell->getChildByTag(kPortraitTag)) : nullptr;
        if (row == nullptr || portrait == nullptr) {
            continue;
        }
        // A picture name that is not plain relative, or that fails to load, is only logged, and
        // the sprite keeps its layout image.
        if (!files->isPlainRelativeName(row->picture) || !portrait->initWithFile(row->picture.c_str())) {
            CCLog("CMercenaryPage: portrait %s cannot be shown", row->picture.c_str());
        }
    }
    // The layout's fight node stays hidden, because onEnter places m_pFightLabel where it stands.
    setVisibleIf(m_pccbPetFight, false);
}
