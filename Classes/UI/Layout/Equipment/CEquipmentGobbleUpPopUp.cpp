/*
 * Devours other artifact pieces into one target artifact to raise its star level and experience,
 * and shows the level, the experience bar and the coin cost. The ids picked to be eaten live in
 * two containers that are kept in step: m_chosen for lookups and m_chosenList for order and slot
 * placement. Picks come from the chooser popup, through onCloseLayer and onUpdate, from auto-fill,
 * or from tapping a filled slot to drop it. Before each use the picks are checked against the
 * store to remove pieces that no longer exist. onOk sends the target id and the list. The reply
 * removes the eaten pieces, stores the target's new state, refreshes the text and shows any chips
 * or essence gained.
 */
#include "Equipment/CEquipmentGobbleUpPopUp.h"

#include "EquipListUtil.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/EquipmentWearEffect.h"
#include "Equipment/ForgePieceView.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <list>

using namespace engine;
using namespace engine::extension;

namespace {

// Subscribed in onEnter and withdrawn in onExit.
const int kGobbleReplies[] = {CEquipmentGobbleUpPopUp::kDevourReply};
const NOTIFY_TYPE kGobbleEvents[] = {NOTIFY_EQUIP_CHANGED, NOTIFY_ENTER_GAME};

void toast(const std::string& text)
{
    TSToast::showToast(text, 1.0f, ccc3(255, 255, 255));
}

long long coinsOwned()
{
    return CDataCenter::getInstance()->getPlayerDataCenter()->getSilver();
}

// The bag's artifacts other than `equipId`, without gems, in bag order.
std::vector<long long> artifactsFor(long long equipId)
{
    // The ids are converted from int64_t to the long long used by the popup's containers.
    const std::vector<int64_t> ids = EquipListUtil().save_artifactList_Util(equipId);
    return std::vector<long long>(ids.begin(), ids.end());
}

EquipData* equipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

} // namespace

CEquipmentGobbleUpPopUp* CEquipmentGobbleUpPopUp::create()
{
    return createLayoutNode<CEquipmentGobbleUpPopUp>();
}

CEquipmentGobbleUpPopUp::~CEquipmentGobbleUpPopUp()
{
    // Hands keepOpenedPopup a null chooser, the counterpart of the call in onChoose. onExit does
    // the same.
    keepOpenedPopup<CEquipmentAritfactPopUp>(m_pChooser, nullptr);
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_timerBg);
    releaseLayoutMember(m_lv);
    releaseLayoutMember(m_exp);
    releaseLayoutMember(m_gold);
    releaseLayoutMember(m_goldLv);
    releaseLayoutMember(m_goldUpBut);
    releaseLayoutMember(m_timer);
}

void CEquipmentGobbleUpPopUp::importData(void* data)
{
    if (data != nullptr) {
        m_equipId = *static_cast<const long long*>(data);
    }
}

int CEquipmentGobbleUpPopUp::devourCost(const EquipInfo* piece, const EQUIPMENT* row)
{
    // A missing piece or row, or a piece at the top star level, costs 0, which the text shows as
    // "--".
    if (piece == nullptr || row == nullptr || piece->starlevel() >= kMaxStarLevel) {
        return 0;
    }
    // Worked in 64 bits before narrowing. Example: star level 3, level 40 gives 3*5000 = 15000,
    // then 600000, and /10 = 60000 coins. Star level 0 costs 0.
    const long long cost = static_cast<long long>(piece->starlevel()) * 5000 * row->level / 10;
    return static_cast<int>(cost);
}

// ---- life cycle ----

void CEquipmentGobbleUpPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The bag list is read once here and again on equipment or login events. Choosing and
    // auto-fill use this copy.
    m_artifacts = artifactsFor(m_equipId);
    const EquipInfo* piece = forgePiece(m_equipId);
    // At the top level the button is disabled first. _initTextView then enables it only when the
    // cost is payable, and the cost there is 0, so it stays disabled.
    if (piece != nullptr && piece->starlevel() >= kMaxStarLevel) {
        _goldLvHighest();
    }
    _initEquipView();
    _initTextView(piece != nullptr ? piece->starlevel() : 0, piece != nullptr ? piece->starexp() : 0);
    registerPageReplies(kGobbleReplies, this);
    registerPageEvents(kGobbleEvents, this);
}

void CEquipmentGobbleUpPopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kGobbleReplies, this);
    withdrawPageEvents(kGobbleEvents, this);
    keepOpenedPopup<CEquipmentAritfactPopUp>(m_pChooser, nullptr);
}

void CEquipmentGobbleUpPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentGobbleUpPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CEquipmentGobbleUpPopUp::_close()
{
    leaveScene(this);
}

void CEquipmentGobbleUpPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CEquipmentGobbleUpPopUp::onmyView(CCObject* /*sender*/, unsigned int /*event*/) {}

void CEquipmentGobbleUpPopUp::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // Equipment changes only refresh the bag list. Only a new login also prunes and redraws the
    // chosen pieces.
    if (type != NOTIFY_EQUIP_CHANGED && type != NOTIFY_ENTER_GAME) {
        return;
    }
    m_artifacts = artifactsFor(m_equipId);
    // After a re-login a chosen piece may be gone: named in a devour it would have the whole
    // request refused.
    if (type == NOTIFY_ENTER_GAME && _dropVanished()) {
        _clearSlots();
        equipmentView();
    }
}

// ---- the artifact, its stars and the cost ----

CCProgressTimer* CEquipmentGobbleUpPopUp::getBar()
{
    // The progress timer that showForgeBar adds under kBarTag. It is null until the bar has been
    // shown.
    return dynamic_cast<CCProgressTimer*>(getChildByTag(kBarTag));
}

void CEquipmentGobbleUpPopUp::_initEquipView()
{
    const EquipInfo* piece = forgePiece(m_equipId);
    const EQUIPMENT* row = forgeRow(piece);
    CCNode* holder = getChildByTag(kArtifactHolderTag);
    // Nothing is drawn without a row or a holder.
    if (row == nullptr || holder == nullptr) {
        return;
    }
    CItemView* cell = forgePieceCell(*piece, *row);
    if (cell == nullptr) {
        return;
    }
    // Shown only: touching it does nothing.
    cell->setTouchPriority(kButtonPriority);
    placeForgeCell(holder, cell, kCellTag);
    // The cell is raised by its full-size offset so it sits in the holder like the layout's frame.
    cell->setPositionY(cell->getPositionY() + cell->getFullSizeOffsetPos().y);
}

void CEquipmentGobbleUpPopUp::_initTextView(int starLevel, int starExp)
{
    const EquipInfo* piece = forgePiece(m_equipId);
    if (m_lv != nullptr) {
        m_lv->setString(FormatString("Lv.%d", starLevel).c_str());
    }
    const int godly = piece != nullptr ? piece->godlyattrid() : 0;
    // The experience needed for the next level comes from the godly table, keyed by the piece's
    // godly attribute and the shown star level.
    const int needed = CResourceControl::getInstance()->getResGodly()->getGodlyInfoExp(godly, starLevel);
    int experience = starExp;
    if (starLevel >= kMaxStarLevel) {
        setVisibleIf(m_exp, false);
        // At the top level the numbers are hidden and the bar is not updated. The text still
        // becomes "0/needed".
        experience = 0;
    } else {
        // A level the table lacks shows an empty bar rather than a division by zero.
        CCProgressTimer* bar = showForgeBar(this, m_timer, kBarTag, needed != 0 ? experience * 100.0 / needed : 0.0);
        // The fill arrives after the layout's "%d/%d" over the same place: the text goes back on top.
        if (bar != nullptr && m_exp != nullptr && m_exp->getParent() == this) {
            reorderChild(m_exp, m_exp->getZOrder());
        }
    }
    if (m_exp != nullptr) {
        m_exp->setString(FormatString("%d/%d", experience, needed).c_str());
    }
    const int cost = devourCost(piece, forgeRow(piece));
    const long long coins = coinsOwned();
    if (m_gold != nullptr) {
        m_gold->setString(cost != 0 ? FormatString("金币: %d(当前拥有%lld)", cost, coins).c_str()
                                    : FormatString("金币: --(当前拥有%lld)", coins).c_str());
    }
    // A cost of 0 never counts as payable, so the button is off at star level 0, at the top level,
    // and when the piece is missing.
    const bool payable = cost != 0 && cost <= coins;
    if (m_gold != nullptr) {
        m_gold->setColor(payable ? ccWHITE : ccRED);
    }
    if (m_goldUpBut != nullptr) {
        m_goldUpBut->setEnabled(payable);
    }
}

void CEquipmentGobbleUpPopUp::_goldLvHighest()
{
    // Shows the top-level mark. The button stays disabled until the popup is built again.
    setVisibleIf(m_goldLv, true);
    if (m_goldUpBut != nullptr) {
        m_goldUpBut->setEnabled(false);
    }
}

// ---- the slots ----

CCNode* CEquipmentGobbleUpPopUp::getSlot(int slot)
{
    CCNode* slots = getChildByTag(kSlotsTag);
    // Slots are the children of the slots container, tagged 1 to kSlots, and each filled slot
    // holds its cell as kCellTag.
    return slots != nullptr ? slots->getChildByTag(slot) : nullptr;
}

CItemView* CEquipmentGobbleUpPopUp::slotCell(int slot)
{
    CCNode* node = getSlot(slot);
    return node != nullptr ? dynamic_cast<CItemView*>(node->getChildByTag(kCellTag)) : nullptr;
}

void CEquipmentGobbleUpPopUp::_clearSlot(CCNode* slot)
{
    if (slot == nullptr) {
        return;
    }
    if (CCNode* cell = slot->getChildByTag(kCellTag)) {
        // The cell may be the one whose tap is being answered: it lives to the frame's end.
        leaveScene(cell);
    }
    // Shows the slot's children tagged 1 and 2 again once its cell is gone.
    setVisibleIf(slot->getChildByTag(1), true);
    setVisibleIf(slot->getChildByTag(2), true);
}

void CEquipmentGobbleUpPopUp::_clearSlots()
{
    for (int slot = 1; slot <= kSlots; ++slot) {
        _clearSlot(getSlot(slot));
    }
}

bool CEquipmentGobbleUpPopUp::_dropVanished()
{
    EquipData* store = equipStore();
    // Both containers are pruned of ids the store no longer finds. Example: a list of a, b, c with
    // b gone leaves a, c and returns true.
    const size_t before = m_chosenList.size();
    m_chosenList.erase(std::remove_if(m_chosenList.begin(), m_chosenList.end(),
                                      [store](long long id) { return !store->searchEuiq(id); }),
                       m_chosenList.end());
    for (auto it = m_chosen.begin(); it != m_chosen.end();) {
        it = store->searchEuiq(it->first) ? std::next(it) : m_chosen.erase(it);
    }
    // Only the list's size is compared, since the map holds the same ids.
    return m_chosenList.size() != before;
}

void CEquipmentGobbleUpPopUp::equipmentView()
{
    // A shorter list no longer reaches its last slots: they would keep a piece not owned.
    if (_dropVanished()) {
        _clearSlots();
    }
    // Slot i+1 shows the list's i-th id. Slots past the list's end are left alone, so callers
    // clear all slots first when the list may have shrunk.
    for (size_t i = 0; i < m_chosenList.size() && i < static_cast<size_t>(kSlots); ++i) {
        CCNode* slot = getSlot(static_cast<int>(i) + 1);
        _clearSlot(slot);
        const EquipInfo* piece = forgePiece(m_chosenList[i]);
        const EQUIPMENT* row = forgeRow(piece);
        if (slot == nullptr || row == nullptr) {
            continue;
        }
        CItemView* cell = forgePieceCell(*piece, *row);
        if (cell == nullptr) {
            continue;
        }
        // Each cell carries its piece id and reports taps to this popup, which drops that pick
        // through onClickItemViewCallBack.
        cell->setGodlyAction();
        cell->setDelegate(this);
        cell->setTouchPriority(kButtonPriority);
        cell->setId(piece->equipid());
        placeForgeCell(slot, cell, kCellTag);
    }
}

void CEquipmentGobbleUpPopUp::onClickItemViewCallBack(CItemView* cell)
{
    if (cell == nullptr) {
        return;
    }
    // The id is read before the slot is cleared. The other picks stay in their slots until the
    // next equipmentView moves them up.
    const long long id = cell->getId();
    _clearSlot(cell->getParent());
    onCloseLayer(false, id);
}

// ---- choosing ----

void CEquipmentGobbleUpPopUp::onChoose(CCObject* /*sender*/, unsigned int /*event*/)
{
    GODLY_LAYER layer;
    layer.equipId = m_equipId;
    layer.multi = true;
    // The chooser gets a copy of the picks to show as ticked. It reports each tick to onCloseLayer
    // and then asks for a redraw through onUpdate.
    layer.chosen = m_chosen;
    auto* chooser = dynamic_cast<CEquipmentAritfactPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_ARITFACT_POP_UP, &layer, nullptr));
    // If the chooser cannot be pushed, nothing changes and no chooser is kept.
    if (chooser == nullptr) {
        return;
    }
    chooser->setCallback(this);
    chooser->setEquipList(m_artifacts);
    chooser->setView();
    keepOpenedPopup(m_pChooser, chooser);
}

void CEquipmentGobbleUpPopUp::onCloseLayer(bool ticked, long long equipId)
{
    // An untick removes the id from both containers and works even when the popup is full.
    if (!ticked) {
        m_chosen.erase(equipId);
        m_chosenList.erase(std::remove(m_chosenList.begin(), m_chosenList.end(), equipId), m_chosenList.end());
        return;
    }
    // A repeated tick, or any tick once kSlots pieces are chosen, is ignored, so the two
    // containers never differ and never hold more than kSlots.
    if (m_chosen.count(equipId) != 0 || static_cast<int>(m_chosenList.size()) >= kSlots) {
        return;
    }
    m_chosen[equipId] = equipId;
    m_chosenList.push_back(equipId);
}

void CEquipmentGobbleUpPopUp::onUpdate(long long /*equipId*/)
{
    // Every slot is cleared first so that picks removed in the chooser leave empty slots rather
    // than stale cells.
    _clearSlots();
    equipmentView();
}

void CEquipmentGobbleUpPopUp::onAutoGoble(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (static_cast<int>(m_chosenList.size()) >= kSlots) {
        return;
    }
    // Picks come from the end of the bag list. The target and pieces already chosen are skipped,
    // and filling stops at kSlots. If every other piece is already chosen, nothing is added and
    // the slots are just redrawn.
    if (m_artifacts.empty() || (m_artifacts.size() == 1 && m_artifacts.front() == m_equipId)) {
        toast("当前背包没有神器装备");
        return;
    }
    for (auto it = m_artifacts.rbegin(); it != m_artifacts.rend(); ++it) {
        if (*it == m_equipId || m_chosen.count(*it) != 0) {
            continue;
        }
        m_chosen[*it] = *it;
        m_chosenList.push_back(*it);
        if (static_cast<int>(m_chosenList.size()) >= kSlots) {
            break;
        }
    }
    equipmentView();
}

// ---- devouring ----

void CEquipmentGobbleUpPopUp::onOk(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Pruning first keeps a piece that has left the store out of the request.
    if (_dropVanished()) {
        _clearSlots();
        equipmentView();
    }
    if (m_chosenList.empty()) {
        toast("未添加吞噬装备");
        return;
    }
    const EquipInfo* piece = forgePiece(m_equipId);
    // The check uses the current coins, so the button is disabled here too when silver has dropped
    // since the text was drawn.
    if (coinsOwned() < devourCost(piece, forgeRow(piece))) {
        toast("金币不足");
        if (m_goldUpBut != nullptr) {
            m_goldUpBut->setEnabled(false);
        }
        return;
    }
    OPGodlyDevour request;
    request.set_equipid(m_equipId);
    // Ids are sent in the order they were picked, which is also the slot order.
    for (long long id : m_chosenList) {
        request.add_targetequipids(id);
    }
    CNetworkCenter::getInstance()->send(kDevourRequest, &request, true, false);
}

void CEquipmentGobbleUpPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kDevourReply) {
        return;
    }
    // The reply says the pieces were eaten, whatever its body holds.
    const std::list<int64_t> eaten(m_chosenList.begin(), m_chosenList.end());
    _clearSlots();
    m_chosen.clear();
    m_chosenList.clear();
    equipStore()->removeByID(eaten);
    OPGodlyDevourRet reply;
    if (!parseBody(reply, body).ok()) {
        return;
    }
    // The target's new state is stored before it is read back, so the cap check uses the devoured
    // result.
    equipStore()->updateByID(reply.equipinfo().equipid(), reply.equipinfo());
    const EquipInfo* piece = forgePiece(m_equipId);
    if (piece != nullptr && piece->starlevel() >= kMaxStarLevel) {
        _goldLvHighest();
    }
    // The text is drawn from the reply's star level and experience. It reads the cost from the
    // store, which was updated just above.
    _initTextView(reply.equipinfo().starlevel(), reply.equipinfo().starexp());
    if (m_pCallback != nullptr) {
        m_pCallback->onUpdata(reply.equipinfo());
    }
    // The gains popup is shown only when the reply lists chips or an essence count.
    if (reply.chipinfo_size() == 0 && !reply.has_strengthitemcount()) {
        return;
    }
    CTextOverLapped* lines = CTextOverLapped::create();
    CEquipmentWearEffect effect;
    for (const EquipChipInfo& chip : reply.chipinfo()) {
        effect.showChipText(lines, chip.type(), chip.count());
    }
    if (reply.has_strengthitemcount()) {
        lines->addText(FormatString("获得%d强化精华", reply.strengthitemcount()), ccWHITE);
    }
    // Each chip gives one line through the wear effect, and the essence count gives one white
    // line.
    lines->display(true);
}

void CEquipmentGobbleUpPopUp::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

// ---- layout ----

SEL_MenuHandler CEquipmentGobbleUpPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentGobbleUpPopUp::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                            const char* pSelectorName)
{
    // Only this popup's six handler names resolve. Any other name gives null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onChoose", cccontrol_selector(CEquipmentGobbleUpPopUp::onChoose)},
        {"onClickHelp", cccontrol_selector(CEquipmentGobbleUpPopUp::onClickHelp)},
        {"onClose", cccontrol_selector(CEquipmentGobbleUpPopUp::onClose)},
        {"onmyView", cccontrol_selector(CEquipmentGobbleUpPopUp::onmyView)},
        {"onOk", cccontrol_selector(CEquipmentGobbleUpPopUp::onOk)},
        {"onAutoGoble", cccontrol_selector(CEquipmentGobbleUpPopUp::onAutoGoble)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentGobbleUpPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentGobbleUpPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentGobbleUpPopUp";
    const char* name = pMemberVariableName;
    // The chain stops at the first name that binds. An unknown name gives false.
    return bindLayoutMember(page, "background", name, pNode, m_pBackGround) ||
           bindLayoutMember(page, "timerBg", name, pNode, m_timerBg) ||
           bindLayoutMember(page, "lv", name, pNode, m_lv) || bindLayoutMember(page, "exp", name, pNode, m_exp) ||
           bindLayoutMember(page, "gold", name, pNode, m_gold) ||
           bindLayoutMember(page, "timer", name, pNode, m_timer) ||
           bindLayoutMember(page, "goldLv", name, pNode, m_goldLv) ||
           bindLayoutMember(page, "goldUpBut", name, pNode, m_goldUpBut);
}

bool CEquipmentGobbleUpPopUp::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                        CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipmentGobbleUpPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Moves the buttons ahead of the popup's swallowing touch delegate so taps on them still
    // arrive.
    setButtonPrioritiesBelow(this, 3, kButtonPriority);
}
