/*
 * Runs the forging popup, which stays hidden after onEnter until the server sends its offers. Each
 * reply passes through doWithNetworkData: the offers are stored by slot index, a copy of the
 * selected offer is kept, and _redraw then rebuilds the chip costs with the design icon, the title
 * with the attribute text, and the slot cells, in that order. Tapping a cell changes the selection
 * and redraws only the first two areas. The refresh and forge buttons either send at once or open
 * a confirmation, whose id onClickMessageBox matches before sending. Guide steps are checked on
 * entry and whenever the refine-guide event arrives.
 */
#include "Forge/CBuildingEquipPopUp.h"

#include "CGamePrompt.h"
#include "CRookieGuide.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/ForgePieceView.h"
#include "Forge/ForgeQuestion.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "EquipAttrView.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The reply ids registered in onEnter and withdrawn in onExit; the same array is used for both, so
// the two calls stay paired.
const int kReplies[] = {CBuildingEquipPopUp::kShowReply, CBuildingEquipPopUp::kRefreshReply,
                        CBuildingEquipPopUp::kForgeReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_REFINE_GUIDE_1010};

const ccColor3B kWhite = {255, 255, 255};
// The quality at which costs go beyond common chips. Rows of any other quality show and check
// common chips alone.
constexpr int kOrangeQuality = 5;
constexpr int kPrimaryGrade = 1;
constexpr int kSecondaryGrade = 2;
constexpr int kRowHeight = 35;
const char* const kRowFace = "Font_22";
const char* const kArtifactColour = "#ff0000";
constexpr float kTextWidth = 320.0f;
constexpr float kTextLineHeight = 25.0f;
// Below the text: a strip 84 high, its marker 15 below the strip's top at half scale.
constexpr float kStripHeight = 84.0f;
constexpr float kStripDrop = 15.0f;
constexpr float kStripScale = 0.5f;
// The share of the reference node's height used when placing the first scroll offset in
// _initAttrView.
constexpr float kFirstScrollShare = 0.45f;
constexpr int kGuideForging = 1008;
constexpr int kGuideBuild = 1011;

// A null parent, or a child under the tag that is not a label, gives null; every caller checks for
// that.
CCLabelTTF* labelIn(CCNode* parent, int tag)
{
    return parent != nullptr ? dynamic_cast<CCLabelTTF*>(parent->getChildByTag(tag)) : nullptr;
}

// May return null for a base id the tables do not hold; each caller tests the result before using
// the row.
const EQUIPMENT* rowOf(int baseId)
{
    return CResourceControl::getInstance()->getResEquipment()->getEquitment(baseId);
}

bool suitWeapon(const EQUIPMENT& row)
{
    return row.part == 5 || row.part == 6;
}

// One requirement line, red when the chips owned do not cover the need.
void showNeed(CCLabelTTF* label, const std::string& text, int needed, int owned)
{
    if (label == nullptr) {
        return;
    }
    label->setString(text.c_str());
    label->setColor(needed > owned ? ccRED : kWhite);
}

// Resets the text and colour together, so a line that was red for a shortage does not stay red
// when it is reused.
void clearLabel(CCLabelTTF* label)
{
    if (label != nullptr) {
        label->setString("");
        label->setColor(kWhite);
    }
}

// A fresh icon cell for a design: its row's frame, border, glows and level, the design's
// strength.
CItemView* designIcon(const SmeltEquipInfo& design, const EQUIPMENT& row)
{
    auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
    if (cell == nullptr) {
        return nullptr;
    }
    cell->setFrame(row.icon.c_str());
    cell->setBorder(row.quality);
    if (!row.godlyAttr.empty()) {
        cell->setGodlyAction();
    } else {
        cell->setGodlyActionStop();
    }
    if (row.isSuit != 0) {
        cell->setSuitAction(row.isSuit);
    } else {
        cell->setSuitActionStop();
    }
    cell->setName(FormatString("Lv.%d", row.level).c_str());
    cell->setStrengthLevel(design.strength());
    cell->setTouchPriority(CBuildingEquipPopUp::kButtonPriority);
    return cell;
}

// Removes the cell under the tag and shows the holder's placeholder children, tags 1 and 2. A null
// holder is ignored.
void clearHolder(CCNode* holder, int cellTag)
{
    if (holder == nullptr) {
        return;
    }
    holder->removeChildByTag(cellTag);
    setVisibleIf(holder->getChildByTag(1), true);
    setVisibleIf(holder->getChildByTag(2), true);
}

} // namespace

CBuildingEquipPopUp* CBuildingEquipPopUp::create()
{
    return createLayoutNode<CBuildingEquipPopUp>();
}

// Each layout member was retained when it was bound, so each one is released here.
CBuildingEquipPopUp::~CBuildingEquipPopUp()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_timesttf);
    releaseLayoutMember(m_condition);
    releaseLayoutMember(m_condition02);
    releaseLayoutMember(m_condition03);
    releaseLayoutMember(m_equipType);
    releaseLayoutMember(m_secAttrNode);
    releaseLayoutMember(m_nSuperFresh);
    releaseLayoutMember(m_nBtnBuild);
    releaseLayoutMember(m_nEquipment);
    releaseLayoutMember(m_ScrollView);
    releaseLayoutMember(m_nodeContainer);
}

void CBuildingEquipPopUp::importData(void* data)
{
    // Null leaves m_guideFlag as it was, which is true by default. The pointer value 1 turns it
    // off, and any other value turns it on.
    if (data != nullptr) {
        m_guideFlag = reinterpret_cast<uintptr_t>(data) != 1;
    }
}

// ---- life cycle ----

void CBuildingEquipPopUp::onEnter()
{
    // The page stays invisible until the show reply arrives. The request is sent last, after
    // replies and events are registered, so the reply is received.
    CCLayer::onEnter();
    setTouchEnabled(true);
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    setVisible(false);
    _checkGuide();
    SmeltMakeEquipShow request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kShowRequest, &request, true, false);
}

void CBuildingEquipPopUp::onExit()
{
    // The touch delegate, the replies, the events and the message-box link are all removed.
    // Without this, a reply or a dialog answer arriving later would reach a popup that has left.
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
    CMessageBox::detachDelegate(this);
}

void CBuildingEquipPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CBuildingEquipPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // A touch that starts outside the background closes the popup. Every touch returns true and
    // the delegate was added to swallow, so nothing below receives touches while the popup is
    // open.
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CBuildingEquipPopUp::_close()
{
    leaveScene(this);
}

void CBuildingEquipPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CBuildingEquipPopUp::onHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CBuildingEquipPopUp::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_REFINE_GUIDE_1010) {
        _checkGuide();
    }
}

void CBuildingEquipPopUp::_checkGuide()
{
    // There are two guide cases. At step 1008, with the flag on, a prompt is pushed. At step 1011
    // the guide pointer is placed over the build button.
    const int step = CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide);
    if (step == kGuideForging && m_guideFlag) {
        auto* prompt = dynamic_cast<CGamePrompt*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_GAME_PROMPT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
        if (prompt != nullptr) {
            prompt->setGuidContentView(CRookieGuide::kRefineGuide, 1009);
        }
    } else if (step == kGuideBuild && m_nBtnBuild != nullptr && m_nBtnBuild->getParent() != nullptr) {
        // The button's position is in its parent's space. It goes through world space into this
        // layer's space, where the guide pointer is placed.
        const CCPoint at =
            convertToNodeSpace(m_nBtnBuild->getParent()->convertToWorldSpace(m_nBtnBuild->getPosition()));
        CRookieGuide::getInstance()->setGuidPos(at, this, 0);
    }
}

// ---- refreshing ----

void CBuildingEquipPopUp::onUpdataEquip(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The refresh type is stored now and sent only when the dialog is confirmed. The dialog text
    // depends on whether any free refresh is left.
    m_pendingRefresh.set_reflushtype(kCommonRefresh);
    const char* text = m_freeRefreshes >= 1 ? "刷新会重置所有打造位置，确定继续吗？"
                                            : "今日免费刷新已经用完，刷新一次需要花费20钻石，确定继续吗？";
    m_refreshDialogId = askForgeQuestion(text, this);
}

void CBuildingEquipPopUp::onSuperUpdateEquip(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Players under kSuperRefreshLevel get a toast and no dialog. At or above that level, the
    // dialog id and the suit refresh type are stored for onClickMessageBox.
    if (CDataCenter::getInstance()->getPlayerDataCenter()->getLevel() < kSuperRefreshLevel) {
        TSToast::showToast("等级达到30级，开启强化刷新", 1.0f, kWhite);
        return;
    }
    m_refreshDialogId = askForgeQuestion("强化刷新一定会刷出套装，需要花费200钻石，是否继续？", this);
    m_pendingRefresh.set_reflushtype(kSuitRefresh);
}

// ---- forging ----

std::string CBuildingEquipPopUp::shortageText(const EQUIPMENT& row, const int (&owned)[kChipKinds],
                                              const int (&needed)[kChipKinds])
{
    // Each kind is first marked short where its need is greater than its owned count. If no kind
    // is short, the result is an empty string.
    bool short_[kChipKinds];
    bool any = false;
    for (int kind = 0; kind < kChipKinds; ++kind) {
        short_[kind] = needed[kind] > owned[kind];
        any = any || short_[kind];
    }
    if (!any) {
        return std::string();
    }
    const bool common = short_[kCommon];
    const bool higher = short_[kHigher];
    const bool suit = short_[kSuit];
    const bool super = short_[kSuper];
    // Rows that are not orange check common chips only, matching _initComponent. Any shortage
    // therefore yields the common-chip text.
    if (row.quality != kOrangeQuality) {
        return "打造装备所需普通碎片不足";
    }
    // For orange rows that are not suits, the costs are common and higher chips. Both short gives
    // the combined text; otherwise the common text if common is short, else the higher text.
    if (row.isSuit <= 0) {
        if (common && higher) {
            return "打造装备所需普通碎片及高级碎片均不足";
        }
        return common ? "打造装备所需普通碎片不足" : "打造装备所高级碎片不足";
    }
    // Suit weapons also need super chips. The branches are ordered from three kinds short down to
    // one, and the first that matches wins. For example, if only higher and super are short, the
    // third branch returns.
    if (suitWeapon(row)) {
        if (higher && suit && super) {
            return "打造装备所需高级碎片、套装碎片以及至尊碎片均不足";
        }
        if (higher && suit) {
            return "打造装备所需高级碎片及套装碎片均不足";
        }
        if (higher && super) {
            return "打造装备所需高级碎片及至尊碎片均不足";
        }
        if (suit && super) {
            return "打造装备所需套装碎片及至尊碎片均不足";
        }
        if (higher) {
            return "打造装备所需高级不足";
        }
        if (suit) {
            return "打造装备所需套装碎片不足";
        }
        if (super) {
            return "打造装备所需至尊碎片不足";
        }
        // Short of common chips alone: a weapon needs them too.
        return "打造装备所需普通碎片不足";
    }
    if (higher && suit) {
        return "打造装备所高级碎片及套装碎片均不足";
    }
    return higher ? "打造装备所需高级碎片不足" : "打造装备所需套装碎片不足";
}

void CBuildingEquipPopUp::onBuikld(CCObject* /*sender*/, unsigned int /*event*/)
{
    // At guide step 1011, the build press ends the guide and marks it done before any forge check.
    // The guide closes even if the forge below is stopped by a shortage.
    if (CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide) == kGuideBuild) {
        auto* prompt = dynamic_cast<CGamePrompt*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_GAME_PROMPT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
        if (prompt != nullptr) {
            prompt->setGuidContentView(CRookieGuide::kRefineGuide, 1012);
        }
        CRookieGuide::getInstance()->removeRookieGuid(this);
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, CRookieGuide::kRefineGuideDone);
    }
    // Nothing offered, or a design the tables do not know: nothing to forge.
    const EQUIPMENT* row = _selectedRow();
    if (row == nullptr) {
        return;
    }
    // The shortage is judged from the counts _initComponent filled in for the current selection.
    const std::string shortage = shortageText(*row, m_owned, m_needed);
    if (!shortage.empty()) {
        TSToast::showToast(shortage, 1.0f, kWhite);
        return;
    }
    // Suit designs consume suit chips and need confirmation. The dialog id is kept so
    // onClickMessageBox can send the forge. Other designs are sent at once.
    if (row->isSuit > 0) {
        m_forgeDialogId = askForgeQuestion("打造该装备需要消耗套装碎片，确认打造该装备吗？", this);
        return;
    }
    _sendForge();
}

void CBuildingEquipPopUp::_sendForge()
{
    SmeltMakeEquip request;
    // Only the base id of the selected design is sent. The reply names the forged piece and the
    // slot's next design.
    request.set_baseid(m_selected.baseid());
    CNetworkCenter::getInstance()->send(kForgeRequest, &request, true, false);
}

void CBuildingEquipPopUp::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only button 1 acts. Both stored ids start at 0, so a dialog id of 0 could match a dialog
    // that was never asked for; it is ignored.
    if (button != 1 || dialogId == 0) {
        return;
    }
    if (dialogId == m_refreshDialogId) {
        CNetworkCenter::getInstance()->send(kRefreshRequest, &m_pendingRefresh, true, false);
    } else if (dialogId == m_forgeDialogId) {
        _sendForge();
    }
}

// ---- replies ----

void CBuildingEquipPopUp::_takeOffers(int times, const google::protobuf::RepeatedPtrField<SmeltEquipInfo>& offers)
{
    // The free count shown is also the count onUpdataEquip tests when choosing the dialog text.
    m_freeRefreshes = times;
    if (m_timesttf != nullptr) {
        m_timesttf->setString(FormatString("%d", times).c_str());
    }
    // Offers are keyed 0 to n-1 by their position in the reply. The selection becomes the copy at
    // key 0, or an empty design with base id 0 when the reply has no offers.
    m_offers.clear();
    for (int i = 0; i < offers.size(); ++i) {
        m_offers[i] = offers.Get(i);
    }
    // Without offers nothing is selected.
    auto first = m_offers.find(0);
    m_selected = first != m_offers.end() ? first->second : SmeltEquipInfo();
}

void CBuildingEquipPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kShowReply) {
        SmeltMakeEquipShowRet reply;
        if (parseBody(reply, body).ok()) {
            _takeOffers(reply.times(), reply.smeltequipinfo());
            setVisible(true);
        }
    } else if (commandId == kRefreshReply) {
        // A refresh resets the selected slot to 0 before parsing, to match the selection
        // _takeOffers moves to slot 0.
        m_selectedSlot = 0;
        SmeltReflushRet reply;
        if (parseBody(reply, body).ok()) {
            _takeOffers(reply.times(), reply.smeltequipinfo());
        }
    } else if (commandId == kForgeReply) {
        SmeltMakeEquipRet reply;
        if (parseBody(reply, body).ok()) {
            // The forged slot takes the next design from the reply, and that design becomes the
            // selection. The forged piece is added to the equipment data by its id.
            m_offers[m_selectedSlot] = reply.smeltequipinfo();
            m_selected = reply.smeltequipinfo();
            const EquipInfo& forged = reply.equipinfo();
            CDataCenter::getInstance()->getEquipDataCenter()->addByID(forged.equipid(), forged);
            if (const EQUIPMENT* row = rowOf(forged.baseid())) {
                CTextOverLapped* texts = CTextOverLapped::create();
                if (texts != nullptr) {
                    // The success text is red when the forged piece has an artifact attribute (id
                    // 1 or more); otherwise it takes the quality colour of its row.
                    const ccColor3B colour = forged.godlyattrid() >= 1 ? ccRED : GetEquipmentColor(row->quality);
                    texts->addText(FormatString("成功打造 Lv.%d %s", row->level, row->name.c_str()), colour);
                    texts->display(true);
                }
            }
        }
    }
    // Every reply ends in a redraw, including ids that match none of the branches.
    _redraw();
}

void CBuildingEquipPopUp::_redraw()
{
    // The order is costs and icon, then title and text, then slot cells. Each step reads the
    // selection that the reply set.
    _initComponent();
    _initAttrView();
    _initItemsView();
}

// ---- drawing ----

const EQUIPMENT* CBuildingEquipPopUp::_selectedRow() const
{
    // Base id 0 means nothing is selected, so no table lookup is made.
    return m_selected.baseid() != 0 ? rowOf(m_selected.baseid()) : nullptr;
}

CCLabelTTF* CBuildingEquipPopUp::conditionLabel(int line) const
{
    switch (line) {
    case 1:
        return m_condition;
    case 2:
        return m_condition02;
    case 3:
        return m_condition03;
    default:
        return nullptr;
    }
}

CItemView* CBuildingEquipPopUp::designCell()
{
    CCNode* holder = getChildByTag(kIconHolderTag);
    return holder != nullptr ? dynamic_cast<CItemView*>(holder->getChildByTag(kCellTag)) : nullptr;
}

CItemView* CBuildingEquipPopUp::slotCell(int slot) const
{
    // Slot holders are the children of m_nEquipment tagged slot + 1. For example, slot 0 is in the
    // holder tagged 1.
    CCNode* holder = m_nEquipment != nullptr ? m_nEquipment->getChildByTag(slot + 1) : nullptr;
    return holder != nullptr ? dynamic_cast<CItemView*>(holder->getChildByTag(kCellTag)) : nullptr;
}

void CBuildingEquipPopUp::_clearComponent()
{
    // Counts are zeroed first, so when nothing is selected the build check sees no needs and no
    // stale costs remain.
    for (int kind = 0; kind < kChipKinds; ++kind) {
        m_owned[kind] = 0;
        m_needed[kind] = 0;
    }
    clearLabel(m_condition);
    clearLabel(m_condition02);
    clearLabel(m_condition03);
    if (m_equipType != nullptr) {
        m_equipType->setString("");
    }
    clearHolder(getChildByTag(kIconHolderTag), kCellTag);
}

void CBuildingEquipPopUp::_initComponent()
{
    // Everything is cleared first, so an empty selection or an unknown row leaves the labels blank
    // and the icon holder showing its placeholders.
    _clearComponent();
    const EQUIPMENT* row = _selectedRow();
    if (row == nullptr) {
        return;
    }
    if (m_equipType != nullptr) {
        m_equipType->setString(CDataCenter::getInstance()->getChineseCenter()->equipType(row->type).c_str());
    }
    const PropsData* props = CDataCenter::getInstance()->getPropsDataCenter();
    for (int kind = 0; kind < kChipKinds; ++kind) {
        // Chip kind k is read from props of type kChipType with child type k + 1. For example,
        // kSuit (2) reads child type 3. Props that are missing count as 0.
        const PropsInfo* chips = props->getByType(kChipType, kind + 1);
        m_owned[kind] = chips != nullptr ? chips->count() : 0;
    }
    m_needed[kCommon] = row->makeNeedCommon;
    m_needed[kHigher] = row->makeNeedHigher;
    m_needed[kSuit] = row->makeNeedSuit;
    m_needed[kSuper] = row->makeNeedSuper;

    // There are three layouts. Non-orange rows show the common line. Orange rows that are not
    // suits show the common and higher lines. Suit rows show higher and suit, plus super on the
    // third line only for suit weapons.
    if (row->quality != kOrangeQuality) {
        showNeed(m_condition, FormatString("打造所需普通碎片%d(当前拥有%d)", m_needed[kCommon], m_owned[kCommon]),
                 m_needed[kCommon], m_owned[kCommon]);
    } else if (row->isSuit <= 0) {
        showNeed(m_condition, FormatString("打造所需普通碎片%d(当前拥有%d)", m_needed[kCommon], m_owned[kCommon]),
                 m_needed[kCommon], m_owned[kCommon]);
        showNeed(m_condition02, FormatString("打造所需要高级碎片%d(当前拥有%d)", m_needed[kHigher], m_owned[kHigher]),
                 m_needed[kHigher], m_owned[kHigher]);
    } else {
        showNeed(m_condition, FormatString("打造所需高级碎片%d(当前拥有%d)", m_needed[kHigher], m_owned[kHigher]),
                 m_needed[kHigher], m_owned[kHigher]);
        showNeed(m_condition02, FormatString("打造所需套装碎片%d(当前拥有%d)", m_needed[kSuit], m_owned[kSuit]),
                 m_needed[kSuit], m_owned[kSuit]);
        if (suitWeapon(*row)) {
            showNeed(m_condition03, FormatString("打造所需至尊碎片%d(当前拥有%d)", m_needed[kSuper], m_owned[kSuper]),
                     m_needed[kSuper], m_owned[kSuper]);
        }
    }

    // The icon is rebuilt on every call. placeForgeCell takes the new cell in place of the one
    // under kCellTag.
    CCNode* holder = getChildByTag(kIconHolderTag);
    if (holder != nullptr) {
        placeForgeCell(holder, designIcon(m_selected, *row), kCellTag);
    }
}

std::string CBuildingEquipPopUp::designMarkup(const SmeltEquipInfo& design, const EQUIPMENT& row)
{
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    std::string html = "<table width=\"100%\">";
    // A piece carrying only the design's attributes is built so forgeMainAttrText can render the
    // main line.
    EquipInfo asPiece;
    *asPiece.mutable_attrinfos() = design.attrinfos();
    appendSheetRow(html, kRowHeight, kRowFace, "#FFFFFF", forgeMainAttrText(asPiece, 0, 0, false));
    const std::string quality = ColorToHtmlString(GetEquipmentColor(row.quality));
    // Secondary-grade attributes follow in the row's quality colour, one row per attribute, each
    // as name and value.
    for (const EquipAttr& attr : design.attrinfos()) {
        if (attr.attrgrade() == kSecondaryGrade) {
            appendSheetRow(html, kRowHeight, kRowFace, quality,
                           FormatString("%s +%d", texts.equipAttribute(attr.attrdata().attrid()).c_str(),
                                        attr.attrdata().attrvalue()));
        }
    }
    if (design.godlyattrid() >= 1) {
        appendSheetRow(html, kRowHeight, kRowFace, kArtifactColour, FormatString("%d星神器", design.starlevel()));
        // The bonus is stored in hundredths of a percent and shown with one decimal. For example,
        // 250 becomes +2.5%.
        const int bonus = CResourceControl::getInstance()->getResGodly()->getGodlyInfoByGodlyid(design.godlyattrid(),
                                                                                                design.starlevel());
        appendSheetRow(html, kRowHeight, kRowFace, kArtifactColour,
                       FormatString("%s +%0.1f%%", texts.equipAttribute(design.godlyattrid()).c_str(),
                                    static_cast<double>(bonus) / 100.0));
    }
    // Suit rows append the suit's attribute rows through EquipAttrView before the table is closed.
    if (row.isSuit >= 1) {
        EquipAttrView suits;
        suits.suitAttrView(design.baseid(), -1, html, true);
    }
    html += "</table>";
    return html;
}

void CBuildingEquipPopUp::_initAttrView()
{
    const EQUIPMENT* row = _selectedRow();
    CCNode* title = getChildByTag(kTitlePanelTag);
    // With no row, the name and score are blanked and the old text holder is removed, so no
    // description of a former selection stays.
    if (row == nullptr) {
        clearLabel(labelIn(title, kNameTag));
        clearLabel(labelIn(title, kScoreTag));
        if (m_ScrollView != nullptr) {
            m_ScrollView->getContainer()->removeChildByTag(kTextHolderTag);
        }
        return;
    }
    if (CCLabelTTF* name = labelIn(title, kNameTag)) {
        name->setColor(GetEquipmentColor(row->quality));
        name->setString(FormatString("Lv%d %s", row->level, row->name.c_str()).c_str());
    }
    if (CCLabelTTF* score = labelIn(title, kScoreTag)) {
        score->setString(FormatString("装备评分 %d", m_selected.score()).c_str());
    }
    if (m_ScrollView == nullptr) {
        return;
    }
    // The previous holder is removed before a new one is built, so repeated selections do not
    // stack text.
    m_ScrollView->getContainer()->removeChildByTag(kTextHolderTag);
    const std::string markup = designMarkup(m_selected, *row);
    CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), CCSize(kTextWidth, kTextLineHeight), "default");
    const CCSize text = label != nullptr ? label->getContentSize() : CCSize(0.0f, 0.0f);
    CCNode* holder = CCNode::create();
    holder->setTag(kTextHolderTag);
    holder->setAnchorPoint(CCPoint(0.0f, 1.0f));
    if (label != nullptr) {
        // The label sits on top of the strip: its y is the strip height, and the holder is as tall
        // as the text plus 84.
        label->setPositionY(kStripHeight);
        holder->addChild(label);
    }
    CCNode* strip = CCNode::create();
    strip->setContentSize(CCSize(kStripHeight, kStripHeight));
    strip->setScale(kStripScale);
    strip->setPositionY(kStripHeight - kStripDrop);
    holder->addChild(strip);
    holder->setContentSize(CCSize(text.width, text.height + kStripHeight));

    CCNode* reference = getChildByTag(kScrollReferenceTag);
    const float referenceHeight = reference != nullptr ? reference->getContentSize().height : 0.0f;
    m_ScrollView->setDirection(kCCScrollViewDirectionVertical);
    m_ScrollView->setContentSize(holder->getContentSize());
    // The first offset lines the content up against the reference height. For example, with a
    // reference of 400 and text 300 high, the holder is 384 high and the offset y is 180 − 384 =
    // −204.
    m_ScrollView->setContentOffset(CCPoint(0.0f, kFirstScrollShare * referenceHeight - holder->getContentSize().height),
                                   false);
    m_ScrollView->setTouchPriority(kScrollPriority);
    m_ScrollView->addChild(holder);
}

void CBuildingEquipPopUp::_initItemsView()
{
    if (m_nEquipment == nullptr) {
        return;
    }
    // Holders past the offers (or every one, with none) show their placeholders.
    CCObject* child = nullptr;
    // Holders whose tag minus one is not an offer key are cleared. A holder tagged 0 maps to −1,
    // which is never a key.
    CCARRAY_FOREACH(m_nEquipment->getChildren(), child)
    {
        auto* holder = static_cast<CCNode*>(child);
        if (m_offers.count(holder->getTag() - 1) == 0) {
            clearHolder(holder, kCellTag);
        }
    }
    for (const auto& offer : m_offers) {
        CCNode* holder = m_nEquipment->getChildByTag(offer.first + 1);
        if (holder == nullptr) {
            continue;
        }
        holder->removeChildByTag(kCellTag);
        // A design the tables do not know is left out.
        const EQUIPMENT* row = rowOf(offer.second.baseid());
        CItemView* cell = row != nullptr ? designIcon(offer.second, *row) : nullptr;
        if (cell == nullptr) {
            clearHolder(holder, kCellTag);
            continue;
        }
        // The slot index travels in the cell's user data, and onClickItemViewCallBack reads it
        // back to find the offer.
        cell->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(offer.first)));
        cell->setDelegate(this);
        placeForgeCell(holder, cell, kCellTag);
    }
}

void CBuildingEquipPopUp::onClickItemViewCallBack(CItemView* cell)
{
    CCLog("CBuildingEquipPopUp::Item call back");
    if (cell == nullptr) {
        return;
    }
    // An index with no offer keeps the current selection, but the costs and text are still
    // redrawn. The slot cells are not rebuilt, since they have not changed.
    const int index = static_cast<int>(reinterpret_cast<intptr_t>(cell->getUserData()));
    auto it = m_offers.find(index);
    if (it != m_offers.end()) {
        m_selectedSlot = index;
        m_selected = it->second;
    }
    _initComponent();
    _initAttrView();
}

// ---- layout ----

SEL_MenuHandler CBuildingEquipPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBuildingEquipPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this popup's own targets resolve. The names map the layout's button names to handlers,
    // so onClickSuperFlush runs onSuperUpdateEquip.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onUpdataEquip", cccontrol_selector(CBuildingEquipPopUp::onUpdataEquip)},
        {"onBuikld", cccontrol_selector(CBuildingEquipPopUp::onBuikld)},
        {"onHelp", cccontrol_selector(CBuildingEquipPopUp::onHelp)},
        {"onClose", cccontrol_selector(CBuildingEquipPopUp::onClose)},
        {"onClickSuperFlush", cccontrol_selector(CBuildingEquipPopUp::onSuperUpdateEquip)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CBuildingEquipPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CBuildingEquipPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBuildingEquipPopUp";
    // The bindings stop at the first name that matches. Each bound node is retained and later
    // released in the destructor.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "times", pMemberVariableName, pNode, m_timesttf) ||
           bindLayoutMember(page, "condition", pMemberVariableName, pNode, m_condition) ||
           bindLayoutMember(page, "condition_02", pMemberVariableName, pNode, m_condition02) ||
           bindLayoutMember(page, "condition_03", pMemberVariableName, pNode, m_condition03) ||
           bindLayoutMember(page, "equipType", pMemberVariableName, pNode, m_equipType) ||
           bindLayoutMember(page, "secAttrNode", pMemberVariableName, pNode, m_secAttrNode) ||
           bindLayoutMember(page, "button_superRefresh", pMemberVariableName, pNode, m_nSuperFresh) ||
           bindLayoutMember(page, "btn_build", pMemberVariableName, pNode, m_nBtnBuild) ||
           bindLayoutMember(page, "node_Equipments", pMemberVariableName, pNode, m_nEquipment) ||
           bindLayoutMember(page, "scrollView", pMemberVariableName, pNode, m_ScrollView) ||
           bindLayoutMember(page, "node_container", pMemberVariableName, pNode, m_nodeContainer);
}

bool CBuildingEquipPopUp::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                    CCBValue* /*pCCBValue*/)
{
    return false;
}

void CBuildingEquipPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs once the layout has loaded, setting the button touch priorities to kButtonPriority.
    setButtonPrioritiesBelow(this, 3, kButtonPriority);
}
