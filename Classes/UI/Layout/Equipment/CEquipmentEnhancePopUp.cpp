/*
 * Shows one owned piece of equipment by its id and what strengthening it by one more level would
 * add and cost in coins and essence, and sends the strengthen request. The piece and its table row
 * are looked up again from the data store on every use. onEnter runs _refresh, which fills the
 * labels, the icon cell and both cost lines, and subscribes to the strengthen reply and to the
 * silver, props and enter-game events. Each event reruns only the part it affects. The reply
 * writes the new level into the store first and then updates the score, cell, cap mark and
 * callback from it, so all of them show the stored values.
 */
#include "Equipment/CEquipmentEnhancePopUp.h"

#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CItemView.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/ForgePieceView.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "Equip.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>
#include <optional>

using namespace engine;
using namespace engine::extension;

namespace {

// Subscribed in onEnter and withdrawn in onExit, so replies and events reach the popup only while
// it is in the scene.
const int kEnhanceReplies[] = {CEquipmentEnhancePopUp::kStrengthenReply};
const NOTIFY_TYPE kEnhanceEvents[] = {NOTIFY_SILVER_CHANGED, NOTIFY_PROPS_CHANGED, NOTIFY_ENTER_GAME};

constexpr int kSecondaryGrade = 2;
constexpr int kSecondaryRowHeight = 32;
// One pulse cycle grows for kPulseSeconds and shrinks for kPulseSeconds, so it lasts 0.6 s.
constexpr float kPulseSeconds = 0.3f;
constexpr float kPulseScale = 1.2f;

// Accepts null, so callers can pass layout members that the layout never bound.
void paintRed(CCLabelTTF* label)
{
    if (label != nullptr) {
        label->setColor(ccRED);
    }
}

} // namespace

CEquipmentEnhancePopUp* CEquipmentEnhancePopUp::create()
{
    return createLayoutNode<CEquipmentEnhancePopUp>();
}

// Stopping actions first ends the repeating pulse on the cap mark before that member is released.
// Each released member was retained when it was bound.
CEquipmentEnhancePopUp::~CEquipmentEnhancePopUp()
{
    stopAllActions();
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pccbConsumeCoin);
    releaseLayoutMember(m_consumeMainAttr);
    releaseLayoutMember(m_pccbConsumeJinghua);
    releaseLayoutMember(m_streng_but);
    releaseLayoutMember(m_mainAttr);
    releaseLayoutMember(m_equipName);
    releaseLayoutMember(m_equipType);
    releaseLayoutMember(m_strengthHightest);
}

void CEquipmentEnhancePopUp::importData(void* data)
{
    // A null pointer keeps the id already set, which is 0 for a fresh popup.
    if (data != nullptr) {
        m_equipId = *static_cast<const long long*>(data);
    }
}

// ---- costs ----

float CEquipmentEnhancePopUp::partRate(int part)
{
    // Parts without a listed rate give 0, which makes both costs collapse: the coin cost becomes 0
    // and the essence cost becomes 1.
    switch (part) {
    case 1: // helmet
    case 7: // leg guard
        return 0.6f;
    case 2:  // ring
    case 9:  // glove
    case 10: // necklace
        return 0.4f;
    case 3: // belt
    case 4: // cuirass
        return 0.7f;
    case 5: // main hand
        return 1.0f;
    case 6: // off hand
        return 0.8f;
    case 8: // shoes
        return 0.5f;
    default:
        return 0.0f;
    }
}

int CEquipmentEnhancePopUp::coinCost(const EquipInfo* piece, const EQUIPMENT* row)
{
    if (piece == nullptr || row == nullptr) {
        return 0;
    }
    // Single precision throughout, as the server counts.
    float cost = static_cast<float>((piece->strength() + 1) * 2000);
    cost *= partRate(row->part);
    cost *= static_cast<float>(row->quality);
    cost *= static_cast<float>(row->level);
    cost /= 5.0f;
    return static_cast<int>(cost);
}

int CEquipmentEnhancePopUp::essenceCost(const EquipInfo* piece, const EQUIPMENT* row, int flag)
{
    if (piece == nullptr || row == nullptr) {
        return 0;
    }
    // The flag adds one level once a props event has come in. Example: strength 3, part 5, quality
    // 4, level 10 gives next 4, 6*4*10/5 = 48, plus 1 = 49. With flag 1, next is 5 and the cost is
    // 61.
    const int next = piece->strength() + flag + 1;
    // At the cap there is no next level, so the cost shows as 0. Strength 17 with flag 0 gives
    // next 18, which returns 0.
    if (next > kMaxStrength) {
        return 0;
    }
    // Double precision over the rate's single-precision value: 0.7 enters as 0.699999988, so a
    // whole result can fall just below and truncate one lower, as the server's does.
    double cost = 1.5 * next;
    cost *= static_cast<double>(partRate(row->part));
    cost *= row->quality;
    cost *= row->level;
    cost /= 5.0;
    cost += 1.0;
    return static_cast<int>(cost);
}

// ---- life cycle ----

void CEquipmentEnhancePopUp::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch makes the engine call registerWithTouchDispatcher. onExit removes the same
    // delegate.
    setTouchEnabled(true);
    _refresh();
    registerPageReplies(kEnhanceReplies, this);
    registerPageEvents(kEnhanceEvents, this);
}

void CEquipmentEnhancePopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kEnhanceReplies, this);
    withdrawPageEvents(kEnhanceEvents, this);
}

void CEquipmentEnhancePopUp::registerWithTouchDispatcher()
{
    // The delegate swallows touches, so layers under the popup get none while it is open. Its
    // buttons sit at kButtonPriority, one step earlier, and so still receive theirs.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentEnhancePopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // A touch that starts outside the background closes the popup. It returns true either way, so
    // the touch is always taken here.
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CEquipmentEnhancePopUp::_close()
{
    leaveScene(this);
}

void CEquipmentEnhancePopUp::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // Silver only changes the coin line. Props changes recount essence with the flag set. Entering
    // the game again rebuilds everything from the store.
    if (type == NOTIFY_SILVER_CHANGED) {
        _initStrengthPreview();
    } else if (type == NOTIFY_PROPS_CHANGED) {
        m_propsChanged = 1;
        _strengthJH();
    } else if (type == NOTIFY_ENTER_GAME) {
        _refresh();
    }
}

// ---- content ----

void CEquipmentEnhancePopUp::_refresh()
{
    // The order matters because both cost steps can disable the button. Nothing in the popup
    // enables it again.
    _initComponent();
    _initEquipView();
    _strengthJH();
    _initStrengthPreview();
}

void CEquipmentEnhancePopUp::_initComponent()
{
    const EquipInfo* piece = forgePiece(m_equipId);
    const EQUIPMENT* row = forgeRow(piece);
    CCNode* panel = getChildByTag(kInfoPanelTag);
    if (piece == nullptr || row == nullptr || panel == nullptr) {
        return;
    }
    // The quality colour is used for the name and for every secondary attribute row.
    const ccColor3B colour = GetEquipmentColor(row->quality);
    if (auto* name = dynamic_cast<CCLabelTTF*>(panel->getChildByTag(kNameTag))) {
        name->setString(FormatString("Lv.%d %s", row->level, row->name.c_str()).c_str());
        name->setColor(colour);
    }
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    if (m_equipType != nullptr) {
        m_equipType->setString(texts.equipType(row->type).c_str());
    }
    if (auto* score = dynamic_cast<CCLabelTTF*>(panel->getChildByTag(kScoreTag))) {
        score->setString(FormatString("装备评分 %d", piece->score()).c_str());
    }
    // Passing 0, 0 and false lets the helper build the main attribute text from the piece itself
    // rather than from reply values.
    _changeMainAttr(0, 0, false);

    const std::string quality = ColorToHtmlString(colour);
    std::string html = "<table width=\"100%\">";
    for (const EquipAttr& attr : piece->attrinfos()) {
        const int id = attr.attrdata().attrid();
        // Only grade-2 attributes with ids 1 to 4 get a row. Other attributes are left to the
        // artifact rows appended after them.
        if (attr.attrgrade() == kSecondaryGrade && id >= 1 && id <= 4) {
            appendSheetRow(html, kSecondaryRowHeight, "Font_24", quality,
                           FormatString("%s +%d", texts.equipAttribute(id).c_str(), attr.attrdata().attrvalue()));
        }
    }
    html += forgeArtifactRows(*piece);
    html += "</table>";
    showForgeAttrList(panel->getChildByTag(kListTag), html);

    // A piece already at the cap disables the button and shows the pulsing mark as soon as the
    // popup opens.
    if (piece->strength() >= kMaxStrength) {
        _showCap();
    }
}

void CEquipmentEnhancePopUp::_showCap()
{
    if (m_streng_but != nullptr) {
        m_streng_but->setEnabled(false);
    }
    if (m_strengthHightest == nullptr) {
        return;
    }
    // Once: a second reply or refresh at the cap keeps the one pulse going.
    if (CCAction* running = m_strengthHightest->getActionByTag(kPulseTag)) {
        m_strengthHightest->stopAction(running);
    }
    // Resetting the scale makes the new cycle start from rest rather than from wherever the
    // stopped one was.
    m_strengthHightest->setScale(1.0f);
    CCAction* pulse = CCRepeatForever::create(CCSequence::create(CCScaleTo::create(kPulseSeconds, kPulseScale),
                                                                 CCScaleTo::create(kPulseSeconds, 1.0f), nullptr));
    pulse->setTag(kPulseTag);
    m_strengthHightest->runAction(pulse);
    m_strengthHightest->setVisible(true);
}

void CEquipmentEnhancePopUp::_changeMainAttr(int minValue, int maxValue, bool useGiven)
{
    const EquipInfo* piece = forgePiece(m_equipId);
    if (piece == nullptr || m_mainAttr == nullptr) {
        return;
    }
    const std::string text = forgeMainAttrText(*piece, minValue, maxValue, useGiven);
    // An empty text leaves the label as it was.
    if (!text.empty()) {
        m_mainAttr->setString(text.c_str());
    }
}

void CEquipmentEnhancePopUp::_initEquipView()
{
    const EquipInfo* piece = forgePiece(m_equipId);
    const EQUIPMENT* row = forgeRow(piece);
    if (piece == nullptr || row == nullptr) {
        return;
    }
    CCNode* holder = getChildByTag(kIconHolderTag);
    if (holder != nullptr) {
        // The old cell is removed first so that a refresh replaces it instead of stacking a second
        // one.
        holder->removeChildByTag(kCellTag);
        if (CItemView* cell = forgePieceCell(*piece, *row)) {
            cell->setTouchPriority(kButtonPriority);
            placeForgeCell(holder, cell, kCellTag);
        }
    }
    if (m_equipName != nullptr) {
        m_equipName->setString(CDataCenter::getInstance()->getChineseCenter()->equipName(row->part).c_str());
    }
}

CItemView* CEquipmentEnhancePopUp::getCell()
{
    CCNode* holder = getChildByTag(kIconHolderTag);
    // Returns null when either the holder or its cell is missing, so callers must check.
    return holder != nullptr ? dynamic_cast<CItemView*>(holder->getChildByTag(kCellTag)) : nullptr;
}

void CEquipmentEnhancePopUp::_strengthJH()
{
    const EquipInfo* piece = forgePiece(m_equipId);
    // The flag counts an extra level. Example: with need 49, holding 30 turns the line red and
    // disables the button, and holding 0 does the same even when need is 0 at the cap.
    const int need = essenceCost(piece, forgeRow(piece), m_propsChanged);
    const int have = CDataCenter::getInstance()->getPropsDataCenter()->getCountByType(kEssenceType);
    if (have < need || have == 0) {
        paintRed(m_pccbConsumeJinghua);
        if (m_streng_but != nullptr) {
            m_streng_but->setEnabled(false);
        }
    }
    if (m_pccbConsumeJinghua != nullptr) {
        m_pccbConsumeJinghua->setString(FormatString("%d（当前拥有%d)", need, have).c_str());
    }
}

void CEquipmentEnhancePopUp::_initStrengthPreview()
{
    const EquipInfo* piece = forgePiece(m_equipId);
    const EQUIPMENT* row = forgeRow(piece);
    if (m_consumeMainAttr != nullptr) {
        // The row stores the gain in hundredths of a percent point: 250 shows as 2.5, and a
        // missing row shows 0.0.
        const double gain = row != nullptr ? row->strengthAdd / 100.0 : 0.0;
        // The percent sign is passed in as an argument so the format string needs no escaped %%.
        m_consumeMainAttr->setString(FormatString("主属性 +%0.1f%s", gain, "%").c_str());
    }
    const int cost = coinCost(piece, row);
    const long long have = CDataCenter::getInstance()->getPlayerDataCenter()->getSilver();
    // The cost is widened to compare with the 64-bit silver amount. Holding no silver always
    // counts as unable to pay, even when the cost is 0.
    if (static_cast<long long>(cost) > have || have == 0) {
        paintRed(m_pccbConsumeCoin);
        if (m_streng_but != nullptr) {
            m_streng_but->setEnabled(false);
        }
    }
    if (m_pccbConsumeCoin != nullptr) {
        m_pccbConsumeCoin->setString(FormatString("%d（当前拥有%lld)", cost, have).c_str());
    }
}

// ---- actions and the reply ----

void CEquipmentEnhancePopUp::onStrengthen(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Only the id is sent. The result comes back as kStrengthenReply through doWithNetworkData
    // while the popup is subscribed.
    StrengthenEquip request;
    request.set_equipid(m_equipId);
    CNetworkCenter::getInstance()->send(kStrengthenRequest, &request, true, false);
}

void CEquipmentEnhancePopUp::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CEquipmentEnhancePopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CEquipmentEnhancePopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kStrengthenReply) {
        return;
    }
    StrengthenEquipRet reply;
    // A body that fails to parse changes nothing, on screen or in the store.
    if (!parseBody(reply, body).ok()) {
        return;
    }
    _changeMainAttr(reply.minvalue(), reply.maxvalue(), true);
    // The answer's score is the piece's new one: kept in the store, so that this popup, the
    // detail under it and the lists show it rather than the score from before.
    const std::optional<int> score = reply.has_score() ? std::optional<int>(reply.score()) : std::nullopt;
    // This runs before the piece is read below, so the score, cell level and cap check use the
    // level and score just stored.
    CDataCenter::getInstance()->getEquipDataCenter()->change_strengLv(m_equipId, reply.minvalue(), reply.maxvalue(),
                                                                      score);
    const EquipInfo* piece = forgePiece(m_equipId);
    if (piece == nullptr) {
        return;
    }
    CCNode* panel = getChildByTag(kInfoPanelTag);
    if (auto* shown = dynamic_cast<CCLabelTTF*>(panel != nullptr ? panel->getChildByTag(kScoreTag) : nullptr)) {
        shown->setString(FormatString("装备评分 %d", piece->score()).c_str());
    }
    if (CItemView* cell = getCell()) {
        cell->setStrengthLevel(piece->strength());
    }
    if (piece->strength() >= kMaxStrength) {
        _showCap();
    }
    if (m_pCallback != nullptr) {
        // The callback takes the maximum before the minimum, the reverse of the order used with
        // the store and _changeMainAttr.
        m_pCallback->onStrengById(m_equipId, reply.maxvalue(), reply.minvalue());
    }
}

// ---- layout ----

SEL_MenuHandler CEquipmentEnhancePopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                       const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentEnhancePopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this popup's own handlers resolve, and only the three names listed. Any other name
    // gives null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onStrengthen", cccontrol_selector(CEquipmentEnhancePopUp::onStrengthen)},
        {"onClickHelp", cccontrol_selector(CEquipmentEnhancePopUp::onClickHelp)},
        {"onClose", cccontrol_selector(CEquipmentEnhancePopUp::onClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentEnhancePopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/,
                                                                     const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentEnhancePopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                       CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentEnhancePopUp";
    // The chain stops at the first name that binds. An unknown name gives false.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "consumeCoin", pMemberVariableName, pNode, m_pccbConsumeCoin) ||
           bindLayoutMember(page, "consumeMainAttr", pMemberVariableName, pNode, m_consumeMainAttr) ||
           bindLayoutMember(page, "consumeJinghua", pMemberVariableName, pNode, m_pccbConsumeJinghua) ||
           bindLayoutMember(page, "streng_but", pMemberVariableName, pNode, m_streng_but) ||
           bindLayoutMember(page, "mainAttr", pMemberVariableName, pNode, m_mainAttr) ||
           bindLayoutMember(page, "equipName", pMemberVariableName, pNode, m_equipName) ||
           bindLayoutMember(page, "equipType", pMemberVariableName, pNode, m_equipType) ||
           bindLayoutMember(page, "strengthHightest", pMemberVariableName, pNode, m_strengthHightest);
}

bool CEquipmentEnhancePopUp::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                       CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipmentEnhancePopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Buttons get kButtonPriority, which is ahead of the popup's own swallowing touch delegate, so
    // taps on them are not lost.
    setButtonPrioritiesBelow(this, 1, kButtonPriority);
}
