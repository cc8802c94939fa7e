/*
 * Implements the inheritance popup declared below, and keeps only ids, looking each piece up again
 * at every use. onEnter rebuilds the candidate list, draws the artifact's cell and the coin line,
 * and subscribes to the inherit reply and the equipment-changed event; onExit undoes each of
 * these. The chooser reports a pick through onCloseLayer, which records the target id, and then
 * onUpdate, which draws the target and prices it. onInherit sends both ids; the reply swaps the
 * two pieces' godly values in the store, redraws both holders and tells the callback.
 */
#include "Equipment/CEquipmentInheritPopUp.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/ForgePieceView.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "Equip.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The only reply and the only event this page listens to; onEnter registers them and onExit
// withdraws them as a pair, so a popup that is off the scene receives neither.
const int kInheritReplies[] = {CEquipmentInheritPopUp::kInheritReply};
const NOTIFY_TYPE kInheritEvents[] = {NOTIFY_EQUIP_CHANGED};

// Fetched from the data center at each use and never cached in the popup.
EquipData* equipmentInheritPopUpEquipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

// Tolerates null because a layout member stays null when the layout never binds it.
void setButtonEnabled(CCControlButton* button, bool enabled)
{
    if (button != nullptr) {
        button->setEnabled(enabled);
    }
}

} // namespace

CEquipmentInheritPopUp* CEquipmentInheritPopUp::create()
{
    return createLayoutNode<CEquipmentInheritPopUp>();
}

CEquipmentInheritPopUp::~CEquipmentInheritPopUp()
{
    // Drops the kept chooser exactly as onExit does, which covers a popup destroyed without first
    // leaving the scene.
    keepOpenedPopup<CEquipmentAritfactPopUp>(m_pChooser, nullptr);
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_decx);
    releaseLayoutMember(m_gold);
    releaseLayoutMember(m_InhertBut);
    releaseLayoutMember(m_InhertEquipBut);
}

void CEquipmentInheritPopUp::importData(void* data)
{
    // With null data the id keeps its previous value, which is 0 on a fresh popup.
    if (data != nullptr) {
        m_equipId = *static_cast<const long long*>(data);
    }
}

int CEquipmentInheritPopUp::inheritCost(const EquipInfo* target, const EQUIPMENT* row)
{
    if (target == nullptr || row == nullptr) {
        return 0;
    }
    // The target itself is only checked for null; the price comes from its row. Example: level 40,
    // quality 5 gives 40 × 500 × 5 = 100000 coins.
    return row->level * 500 * row->quality;
}

// ---- life cycle ----

void CEquipmentInheritPopUp::onEnter()
{
    CCLayer::onEnter();
    // Turning touch on while running makes the layer call registerWithTouchDispatcher, which adds
    // the targeted delegate at kTouchPriority.
    setTouchEnabled(true);
    _lookUp();
    _initEquipView();
    // No target is chosen yet, so the coin line shows "--" and the inherit button starts off.
    _valueTextView(false);
    registerPageReplies(kInheritReplies, this);
    registerPageEvents(kInheritEvents, this);
}

void CEquipmentInheritPopUp::onExit()
{
    CCLayer::onExit();
    // The targeted delegate was added by hand, so it is also removed by hand here.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kInheritReplies, this);
    withdrawPageEvents(kInheritEvents, this);
    keepOpenedPopup<CEquipmentAritfactPopUp>(m_pChooser, nullptr);
}

void CEquipmentInheritPopUp::registerWithTouchDispatcher()
{
    // Swallowing at -236 keeps touches from reaching the page beneath; buttons set to -237 are
    // asked first and still get their taps.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentInheritPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    // Every touch is claimed: one outside the background closes the popup, and one inside goes no
    // further.
    return true;
}

void CEquipmentInheritPopUp::_close()
{
    leaveScene(this);
}

void CEquipmentInheritPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CEquipmentInheritPopUp::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // Only the candidate list is rebuilt; the cells and the coin line keep their state until the
    // next redraw.
    if (type == NOTIFY_EQUIP_CHANGED) {
        _lookUp();
    }
}

// ---- content ----

void CEquipmentInheritPopUp::_lookUp()
{
    // The candidates: the store's part list, which the chooser lists in single mode.
    const EQUIPMENT* row = forgeRow(forgePiece(m_equipId));
    // Without a row for the artifact, the store's previous part list stays as it was.
    if (row != nullptr) {
        equipmentInheritPopUpEquipStore()->sreopScoreForInhertGodly(m_equipId, row->part);
    }
}

CItemView* CEquipmentInheritPopUp::holderCell(int holderTag)
{
    CCNode* holder = getChildByTag(holderTag);
    // Null when there is no holder, or when its kCellTag child is not an item view.
    return holder != nullptr ? dynamic_cast<CItemView*>(holder->getChildByTag(kCellTag)) : nullptr;
}

void CEquipmentInheritPopUp::_initEquipView()
{
    const EquipInfo* piece = forgePiece(m_equipId);
    const EQUIPMENT* row = forgeRow(piece);
    if (row == nullptr) {
        return;
    }
    CItemView* cell = forgePieceCell(*piece, *row);
    if (cell == nullptr) {
        return;
    }
    // Shown only: touching it does nothing.
    cell->setTouchPriority(kButtonPriority);
    // m_mainHolderTag is never reassigned here, so it stays kMainHolderTag (1).
    placeForgeCell(getChildByTag(m_mainHolderTag), cell, kCellTag);
}

void CEquipmentInheritPopUp::equipmentView(long long equipId)
{
    const EquipInfo* piece = forgePiece(equipId);
    const EQUIPMENT* row = forgeRow(piece);
    if (row == nullptr) {
        return;
    }
    CItemView* cell = forgePieceCell(*piece, *row);
    if (cell == nullptr) {
        return;
    }
    // Unlike the artifact's cell, this one answers taps and carries its id, so
    // onClickItemViewCallBack can remove the target.
    cell->setDelegate(this);
    cell->setTouchPriority(kButtonPriority);
    cell->setId(equipId);
    placeForgeCell(getChildByTag(kTargetHolderTag), cell, kCellTag);
}

void CEquipmentInheritPopUp::_valueTextView(bool chosen)
{
    const EquipInfo* piece = forgePiece(m_equipId);
    if (piece != nullptr && piece->godlyattrid() > 0 && m_decx != nullptr) {
        // The bonus arrives in hundredths of a percent: 1250 prints as "+12.5%". Without a godly
        // attribute the label keeps its previous text.
        const int bonus = CResourceControl::getInstance()->getResGodly()->getGodlyInfoByGodlyid(piece->godlyattrid(),
                                                                                                piece->starlevel());
        m_decx->setString(
            FormatString("%s +%0.1f%%",
                         CDataCenter::getInstance()->getChineseCenter()->equipAttribute(piece->godlyattrid()).c_str(),
                         static_cast<float>(bonus) / 100.0)
                .c_str());
    }
    const EquipInfo* target = forgePiece(m_targetId);
    const int cost = inheritCost(target, forgeRow(target));
    const long long coins = CDataCenter::getInstance()->getPlayerDataCenter()->getSilver();
    // Example: a cost of 100000 against 80000 coins paints the line red and disables the button.
    // With nothing chosen it is red and off, whatever the balance.
    const bool payable = chosen && cost <= coins;
    if (m_gold != nullptr) {
        m_gold->setString(chosen ? FormatString("%d（当前拥有%lld)", cost, coins).c_str()
                                 : FormatString("--（当前拥有%lld)", coins).c_str());
        m_gold->setColor(payable ? ccWHITE : ccRED);
    }
    setButtonEnabled(m_InhertBut, payable);
}

// ---- choosing ----

void CEquipmentInheritPopUp::onChoose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The chooser lists the part list as it is when it opens.
    _lookUp();
    GODLY_LAYER layer;
    layer.equipId = m_equipId;
    layer.multi = false;
    // The chooser opens in single mode and is handed the current choice.
    layer.chosen = m_chosen;
    auto* chooser = dynamic_cast<CEquipmentAritfactPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_ARITFACT_POP_UP, &layer, nullptr));
    if (chooser == nullptr) {
        return;
    }
    chooser->setCallback(this);
    chooser->setView();
    keepOpenedPopup(m_pChooser, chooser);
}

void CEquipmentInheritPopUp::onCloseLayer(bool ticked, long long equipId)
{
    // Only the first tick is taken; while a target is set, further ticks are ignored.
    if (ticked) {
        if (m_targetId > 0) {
            return;
        }
        m_targetId = equipId;
        m_chosen[equipId] = equipId;
        return;
    }
    // Any untick clears the target, but it erases only the unticked id from m_chosen.
    m_targetId = 0;
    m_chosen.erase(equipId);
}

void CEquipmentInheritPopUp::onUpdate(long long equipId)
{
    // Draws m_targetId rather than the id that was passed; a zero id instead removes the target
    // cell and shows placeholder 2 in both holders.
    if (equipId != 0) {
        equipmentView(m_targetId);
        _valueTextView(true);
        return;
    }
    CCNode* target = getChildByTag(kTargetHolderTag);
    if (target != nullptr) {
        target->removeChildByTag(kCellTag);
        setVisibleIf(target->getChildByTag(2), true);
    }
    if (CCNode* main = getChildByTag(m_mainHolderTag)) {
        setVisibleIf(main->getChildByTag(2), true);
    }
}

void CEquipmentInheritPopUp::onClickItemViewCallBack(CItemView* cell)
{
    if (cell == nullptr) {
        return;
    }
    const long long id = cell->getId();
    // Only a cell that still sits in a holder is removed, and that holder's placeholders 1 and 2
    // come back.
    if (CCNode* holder = cell->getParent()) {
        // The cell is the one whose tap is being answered: it lives to the frame's end.
        leaveScene(cell);
        setVisibleIf(holder->getChildByTag(1), true);
        setVisibleIf(holder->getChildByTag(2), true);
    }
    // Counts as an untick of that id, so the target is cleared and the coin line returns to "--"
    // with the button off.
    onCloseLayer(false, id);
    _valueTextView(false);
}

// ---- inheriting ----

void CEquipmentInheritPopUp::onInherit(CCObject* /*sender*/, unsigned int /*event*/)
{
    // A target sold or eaten since it was chosen is no target: the server would refuse it.
    if (m_targetId == 0 || forgePiece(m_targetId) == nullptr) {
        TSToast::showToast("未添加要传承的装备", 1.0f, ccc3(255, 255, 255));
        return;
    }
    // The request carries the artifact's id and the target's id.
    OPGodlySmriti request;
    request.set_equipid(m_equipId);
    request.set_targetequipid(m_targetId);
    CNetworkCenter::getInstance()->send(kInheritRequest, &request, true, false);
}

void CEquipmentInheritPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kInheritReply) {
        return;
    }
    // Both buttons go off before the body is parsed, so even an unreadable reply ends inheriting
    // on this page.
    setButtonEnabled(m_InhertBut, false);
    setButtonEnabled(m_InhertEquipBut, false);
    // The reply itself says the attribute moved; its version is not used.
    OPGodlySmritiRet reply;
    // A parse failure is only logged; the swap below still runs.
    if (!parseBody(reply, body).ok()) {
        CCLog("CEquipmentInheritPopUp: reply %d not read; the swap goes on", commandId);
    }
    // Both pieces as the store holds them now: a piece it no longer holds has nothing to swap.
    const EquipInfo* main = forgePiece(m_equipId);
    const EquipInfo* target = forgePiece(m_targetId);
    if (main != nullptr && target != nullptr) {
        // Copies of both records taken before the store changes them. Example: main star 10, godly
        // 7 and target star 3, godly 0 become main 3/0 and target 10/7.
        const EquipInfo mainNow = *main;
        const EquipInfo targetNow = *target;
        equipmentInheritPopUpEquipStore()->updateGodlyByID(m_equipId, targetNow.starlevel(), targetNow.starexp(),
                                                           targetNow.godlyattrid(), m_targetId, mainNow.starlevel(),
                                                           mainNow.starexp(), mainNow.godlyattrid());
    }
    _UpdataEquip();
    if (m_pCallback != nullptr) {
        const EquipInfo* after = forgePiece(m_equipId);
        // In the example above the artifact ends with godly 0, so the callback receives false.
        m_pCallback->onUpdataInherit(m_equipId, after != nullptr && after->godlyattrid() != 0);
    }
}

void CEquipmentInheritPopUp::_UpdataEquip()
{
    // Both holders are emptied and their placeholders hidden before the cells are redrawn from the
    // store's new values.
    for (int tag : {m_mainHolderTag, kTargetHolderTag}) {
        if (CCNode* holder = getChildByTag(tag)) {
            holder->removeChildByTag(kCellTag);
            setVisibleIf(holder->getChildByTag(1), false);
            setVisibleIf(holder->getChildByTag(2), false);
        }
    }
    _lookUp();
    _initEquipView();
    equipmentView(m_targetId);
    // Passing false shows "--" and keeps inherit off, even though m_targetId is still set.
    _valueTextView(false);
}

void CEquipmentInheritPopUp::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

// ---- layout ----

SEL_MenuHandler CEquipmentInheritPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                       const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentInheritPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // A control whose target is another object gets no handler from this page.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onInherit", cccontrol_selector(CEquipmentInheritPopUp::onInherit)},
        {"onChoose", cccontrol_selector(CEquipmentInheritPopUp::onChoose)},
        {"onClose", cccontrol_selector(CEquipmentInheritPopUp::onClose)},
        {"onClickHelp", cccontrol_selector(CEquipmentInheritPopUp::onClickHelp)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentInheritPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/,
                                                                     const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentInheritPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                       CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentInheritPopUp";
    const char* name = pMemberVariableName;
    // The || chain stops at the first name that matches, so each node binds to at most one member.
    return bindLayoutMember(page, "background", name, pNode, m_pBackGround) ||
           bindLayoutMember(page, "decx", name, pNode, m_decx) || bindLayoutMember(page, "gold", name, pNode, m_gold) ||
           bindLayoutMember(page, "InhertBut", name, pNode, m_InhertBut) ||
           bindLayoutMember(page, "InhertEquipBut", name, pNode, m_InhertEquipBut);
}

bool CEquipmentInheritPopUp::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                       CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipmentInheritPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Sets the buttons under this node to kButtonPriority, one step ahead of the popup's own
    // swallowing priority.
    setButtonPrioritiesBelow(this, 2, kButtonPriority);
}
