/*
 * Keeps up to kSlotCount bag pieces chosen for smelting, shows them as icons in numbered slot
 * nodes, sends them in one smelt request and shows what the reply yields. m_chosenList holds the
 * order, so piece i goes to slot i + 1, and m_chosenSet mirrors it for lookups. The address of the
 * set is handed to the chooser page, which reports each tick back through onChooseById and asks
 * for a redraw through onUpdate when it closes. Entering the scene fills the free slots. A smelt
 * reply drops the eaten pieces from the equipment store, clears both collections and fills the
 * slots again. The touch, reply and event registrations made in onEnter are withdrawn in onExit,
 * and the button handlers move the refine guide from step to step.
 */
#include "Forge/CEquipmentRefinementPopUp.h"

#include "CGamePrompt.h"
#include "CRookieGuide.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/EquipmentWearEffect.h"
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
#include "EquipListUtil.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <list>

using namespace engine;
using namespace engine::extension;

namespace {

// Reply ids and notification types this page listens to, from onEnter until onExit.
const int kEquipmentRefinementPopUpReplies[] = {CEquipmentRefinementPopUp::kSmeltReply};
const NOTIFY_TYPE kEquipmentRefinementPopUpEvents[] = {NOTIFY_EQUIP_CHANGED, NOTIFY_REFINE_GUIDE_1006,
                                                       NOTIFY_REFINE_GUIDE_1008};

const ccColor3B kEquipmentRefinementPopUpWhite = {255, 255, 255};
const ccColor3B kGreen = {0, 255, 0};

EquipData* equipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

const EQUIPMENT* equipmentRefinementPopUpRowOf(int baseId)
{
    return CResourceControl::getInstance()->getResEquipment()->getEquitment(baseId);
}

// True when any socket holds a gem item id above zero; a piece with no sockets counts as having no
// gem.
bool hasGem(const EquipInfo& piece)
{
    return std::any_of(piece.geminfos().begin(), piece.geminfos().end(),
                       [](const GemInfo& socket) { return socket.gemitemid() > 0; });
}

int refineStep()
{
    return CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide);
}

// Pushes the game prompt popup and, only if it is a CGamePrompt, shows the refine guide content
// for the given step.
void showRefinePrompt(int step)
{
    auto* prompt = dynamic_cast<CGamePrompt*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_GAME_PROMPT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
    if (prompt != nullptr) {
        prompt->setGuidContentView(CRookieGuide::kRefineGuide, step);
    }
}

} // namespace

CEquipmentRefinementPopUp* CEquipmentRefinementPopUp::create()
{
    return createLayoutNode<CEquipmentRefinementPopUp>();
}

// Layout members are retained when they are bound, so each one is released here.
CEquipmentRefinementPopUp::~CEquipmentRefinementPopUp()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_layerView);
    releaseLayoutMember(m_equipView);
    releaseLayoutMember(m_ccbBtnRefine);
    releaseLayoutMember(m_ccbBtnBuild);
}

// Copies the vector of candidate ids the opener passes; null leaves the list as it is until a
// NOTIFY_EQUIP_CHANGED event rebuilds it.
void CEquipmentRefinementPopUp::importData(void* data)
{
    if (data != nullptr) {
        m_candidates = *static_cast<const std::vector<int64_t>*>(data);
    }
}

// ---- life cycle ----

void CEquipmentRefinementPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    registerPageReplies(kEquipmentRefinementPopUpReplies, this);
    registerPageEvents(kEquipmentRefinementPopUpEvents, this);
    // The guide is checked with argument 0, so at step 1008 the pointer goes to the build button
    // instead of opening forging; the free slots are filled after that.
    _checkGuide(0);
    _onAutoChoose();
}

void CEquipmentRefinementPopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kEquipmentRefinementPopUpReplies, this);
    withdrawPageEvents(kEquipmentRefinementPopUpEvents, this);
    // Detaches this page as a message box delegate, so the orange confirmation no longer reports
    // to it.
    CMessageBox::detachDelegate(this);
}

void CEquipmentRefinementPopUp::registerWithTouchDispatcher()
{
    // Registers at -229 and swallows touches; buttons set to kButtonPriority (-230) in
    // onNodeLoaded are asked first, because lower values come first.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentRefinementPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Every touch is swallowed; one that begins outside the background also closes the page.
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CEquipmentRefinementPopUp::_close()
{
    leaveScene(this);
}

void CEquipmentRefinementPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CEquipmentRefinementPopUp::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // The candidate list is rebuilt from the equipment list util whenever equipment changes; the
    // chosen pieces and the slots are left as they are.
    if (type == NOTIFY_EQUIP_CHANGED) {
        EquipListUtil util;
        m_candidates = util.save_noArtifaceList_Util();
    } else if (type == NOTIFY_REFINE_GUIDE_1006) {
        _pointAt(m_ccbBtnRefine);
    } else if (type == NOTIFY_REFINE_GUIDE_1008) {
        _pointAt(m_ccbBtnBuild);
    }
}

// ---- choosing ----

std::vector<int64_t> CEquipmentRefinementPopUp::eligiblePieces()
{
    // Walks the bag by index and keeps a piece only when the store knows its id, its godly
    // attribute id is 0, no socket holds a gem and the resource table has a row for its base id;
    // bag order is kept.
    const EquipData* store = equipStore();
    std::vector<int64_t> ids;
    for (int i = 0; i < store->bag_size(); ++i) {
        const int64_t id = store->getByIndex_bag(i);
        const EquipInfo* piece = store->getByID(id);
        if (piece != nullptr && piece->godlyattrid() == 0 && !hasGem(*piece) &&
            equipmentRefinementPopUpRowOf(piece->baseid()) != nullptr) {
            ids.push_back(id);
        }
    }
    return ids;
}

void CEquipmentRefinementPopUp::_refineEquipList(long long equipId)
{
    // Adds the id to both the set and the ordered list; callers check the set first, so no id is
    // listed twice.
    m_chosenSet[equipId] = equipId;
    m_chosenList.push_back(equipId);
}

void CEquipmentRefinementPopUp::_onAutoChoose()
{
    // When the slots are already full there is nothing to add, so no toast and no redraw.
    if (static_cast<int>(m_chosenList.size()) >= kSlotCount) {
        return;
    }
    const std::vector<int64_t> eligible = eligiblePieces();
    if (eligible.empty()) {
        // Nothing in the bag qualifies; this also shows after a smelt that ate the last eligible
        // pieces.
        TSToast::showToast("当前背包没有符合条件的装备", 1.0f, kEquipmentRefinementPopUpWhite);
        return;
    }
    // The weakest first: the bag runs from the highest quality down.
    size_t count = m_chosenSet.size();
    // The count starts at the size of the chosen set, so with 2 chosen and 10 eligible the walk
    // adds at most 4 more, skipping ids already chosen.
    for (auto it = eligible.rbegin(); it != eligible.rend() && static_cast<int>(count) < kSlotCount; ++it) {
        if (m_chosenSet.count(*it) == 0) {
            _refineEquipList(*it);
            ++count;
        }
    }
    // Warns when any chosen piece, old or newly added, has a row level above the player's level
    // plus kAdvancedGap: at level 30 a level 41 piece warns and a level 40 piece does not.
    const int level = CDataCenter::getInstance()->getPlayerDataCenter()->getLevel();
    const bool advanced = std::any_of(m_chosenList.begin(), m_chosenList.end(), [level](long long id) {
        const EQUIPMENT* row = forgeRow(forgePiece(id));
        return row != nullptr && row->level > level + kAdvancedGap;
    });
    if (advanced) {
        TSToast::showToast("注意！！有高级装备！！", 3.0f, ccRED);
    }
    // Draws the list into slots 1 onward; slots past the end of the list are not touched here.
    _equipmentView();
}

void CEquipmentRefinementPopUp::onChooseById(long long equipId, bool chosen)
{
    // Adding here has no cap; the chooser refuses ticks past kMaxChosen before they reach this
    // method.
    if (chosen) {
        if (m_chosenSet.count(equipId) == 0) {
            _refineEquipList(equipId);
        }
        return;
    }
    // Removal takes the id out of both collections but does not redraw; the slots are redrawn when
    // the chooser closes and calls onUpdate.
    m_chosenSet.erase(equipId);
    auto it = std::find(m_chosenList.begin(), m_chosenList.end(), equipId);
    if (it != m_chosenList.end()) {
        m_chosenList.erase(it);
    }
}

void CEquipmentRefinementPopUp::onUpdate()
{
    // Every slot is cleared first because the list may have shrunk, and _equipmentView only
    // rewrites slots that still have a piece.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        _clearSlot(slot);
    }
    _equipmentView();
}

void CEquipmentRefinementPopUp::onClickItemViewCallBack(CItemView* cell)
{
    if (cell == nullptr) {
        return;
    }
    const long long id = cell->getId();
    // A cell that is already detached has no parent; in that case only the choice is dropped.
    if (CCNode* slot = cell->getParent()) {
        // The cell is still in its own tap: it lives to the end of the frame.
        cell->retain();
        slot->removeChild(cell, true);
        cell->autorelease();
        // The slot's children tagged 1 and 2 are shown again once the icon is gone, the same as in
        // _clearSlot.
        setVisibleIf(slot->getChildByTag(1), true);
        setVisibleIf(slot->getChildByTag(2), true);
    }
    onChooseById(id, false);
}

void CEquipmentRefinementPopUp::onChoose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The address of the chosen set is handed to the chooser, whose importData copies such a map;
    // the callback is set before the list, so rows built by setEquipList already report to this
    // page.
    auto* chooser = dynamic_cast<CEquipmentnone*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENTNONE, &m_chosenSet, nullptr));
    if (chooser != nullptr) {
        chooser->setCallback(this);
        chooser->setEquipList(m_candidates);
    }
}

void CEquipmentRefinementPopUp::onAutoChoose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _onAutoChoose();
}

// ---- slots ----

CItemView* CEquipmentRefinementPopUp::slotCell(int slot) const
{
    // Slot nodes are tagged 1 to kSlotCount under the equip view; the icon is the slot's child
    // tagged kCellTag.
    CCNode* holder = m_equipView != nullptr ? m_equipView->getChildByTag(slot) : nullptr;
    return holder != nullptr ? dynamic_cast<CItemView*>(holder->getChildByTag(kCellTag)) : nullptr;
}

void CEquipmentRefinementPopUp::_equipmentView()
{
    if (m_equipView == nullptr) {
        return;
    }
    // Piece i of the list goes to slot i + 1; entries past kSlotCount are not drawn.
    for (size_t i = 0; i < m_chosenList.size() && static_cast<int>(i) < kSlotCount; ++i) {
        CCNode* slot = m_equipView->getChildByTag(static_cast<int>(i) + 1);
        if (slot == nullptr) {
            continue;
        }
        // The old icon is removed first, so a redraw never stacks two icons in one slot.
        slot->removeChildByTag(kCellTag);
        const EquipInfo* piece = forgePiece(m_chosenList[i]);
        // A piece missing from the store stops the loop, leaving this slot and every later one
        // without an icon.
        if (piece == nullptr) {
            break;
        }
        const EQUIPMENT* row = forgeRow(piece);
        CItemView* cell = row != nullptr ? forgePieceCell(*piece, *row) : nullptr;
        if (cell == nullptr) {
            continue;
        }
        cell->setDelegate(this);
        cell->setTouchPriority(kButtonPriority);
        // The cell carries the equipment id, so a tap in onClickItemViewCallBack can be mapped
        // back to its chosen entry.
        cell->setId(piece->equipid());
        placeForgeCell(slot, cell, kCellTag);
    }
}

void CEquipmentRefinementPopUp::_clearSlot(int slot)
{
    CCNode* holder = m_equipView != nullptr ? m_equipView->getChildByTag(slot) : nullptr;
    if (holder == nullptr) {
        return;
    }
    holder->removeChildByTag(kCellTag);
    setVisibleIf(holder->getChildByTag(1), true);
    setVisibleIf(holder->getChildByTag(2), true);
}

void CEquipmentRefinementPopUp::_recoverView()
{
    // With nothing chosen the slots are left as they are.
    if (m_chosenList.empty()) {
        return;
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        _clearSlot(slot);
    }
}

// ---- smelting ----

void CEquipmentRefinementPopUp::onFirement(CCObject* /*sender*/, unsigned int /*event*/)
{
    _onFirement();
}

void CEquipmentRefinementPopUp::_onFirement()
{
    // At guide step 1006 a tap on smelt moves the guide to 1007 and shows the 1007 prompt, then
    // the smelt goes on.
    if (refineStep() == 1006) {
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, 1007);
        CRookieGuide::getInstance()->removeRookieGuid(this);
        _checkGuide(0);
    }
    if (m_chosenList.empty()) {
        TSToast::showToast("未添加熔炼装备", 1.0f, kEquipmentRefinementPopUpWhite);
        return;
    }
    bool orange = false;
    // A copy is walked because onChooseById erases from m_chosenList inside the loop.
    const std::vector<long long> listed = m_chosenList;
    int slot = 1;
    for (long long id : listed) {
        const EquipInfo* piece = forgePiece(id);
        if (piece == nullptr) {
            // An id the store no longer knows is dropped from the choice and its slot is cleared.
            onChooseById(id, false);
            _clearSlot(slot);
        } else if (const EQUIPMENT* row = forgeRow(piece)) {
            orange = orange || row->quality == kOrangeQuality;
        }
        ++slot;
    }
    // If every chosen piece had left the store, nothing is sent and a toast asks for a new choice.
    if (m_chosenList.empty()) {
        TSToast::showToast("因网络问题装备已熔炼，请重新选择装备！", 2.0f, kEquipmentRefinementPopUpWhite);
        return;
    }
    if (orange) {
        // Any piece of quality kOrangeQuality asks for confirmation first; onClickMessageBox then
        // sends the smelt, matched by the stored dialog id.
        m_confirmDialogId = askForgeQuestion("熔炼装备中有橙色装备，是否继续？", this);
        return;
    }
    _refineEquipSure();
}

void CEquipmentRefinementPopUp::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only button 1 of the stored dialog sends the smelt; an id of 0 means no question was asked.
    if (dialogId == m_confirmDialogId && m_confirmDialogId != 0 && button == 1) {
        _refineEquipSure();
    }
}

void CEquipmentRefinementPopUp::_refineEquipSure()
{
    SmeltEquip request;
    // The ids go into the request in list order, one per entry.
    for (long long id : m_chosenList) {
        request.add_equipids(id);
    }
    CNetworkCenter::getInstance()->send(kSmeltRequest, &request, true, false);
}

void CEquipmentRefinementPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kSmeltReply) {
        return;
    }
    // The pieces are gone on the server whatever the body holds.
    const std::list<int64_t> eaten(m_chosenList.begin(), m_chosenList.end());
    // The eaten pieces leave the store and the slots are cleared before the collections are
    // emptied, because _recoverView does nothing on an empty list.
    equipStore()->removeByID(eaten);
    _recoverView();
    m_chosenList.clear();
    m_chosenSet.clear();

    SmeltEquipRet reply;
    // Chips, gained equipment and reward lines are applied only when the body parses; the
    // auto-choose that follows runs either way and refills the slots from what is left in the bag.
    if (parseBody(reply, body).ok()) {
        m_chips.assign(reply.chipinfo().begin(), reply.chipinfo().end());
        equipStore()->addByList(reply.equipinfos());
        _showRewardFromSmelt(reply);
    }
    _onAutoChoose();
}

bool CEquipmentRefinementPopUp::addSmeltLines(CTextOverLapped* texts, const SmeltEquipRet& reply)
{
    // Lines are counted before and after, so the answer says whether this reply added any, not
    // whether texts already held some.
    const size_t before = texts->lines().size();
    CEquipmentWearEffect effect;
    for (const EquipChipInfo& chip : reply.chipinfo()) {
        effect.showChipText(texts, chip.type(), chip.count());
    }
    // Essence gets a line only when its count is at least 1.
    if (reply.strengthitemcount() >= 1) {
        texts->addText(FormatString("获得 %d点强化精华", reply.strengthitemcount()), kGreen);
    }
    for (const EquipInfo& gained : reply.equipinfos()) {
        const EQUIPMENT* row = equipmentRefinementPopUpRowOf(gained.baseid());
        if (row == nullptr) {
            continue;
        }
        // A gained piece with a godly attribute is shown in red and the others in the colour of
        // their quality; pieces without a resource row get no line.
        const ccColor3B colour = gained.godlyattrid() != 0 ? ccRED : GetEquipmentColor(row->quality);
        texts->addText(FormatString("获得 Lv.%d %s", row->level, row->name.c_str()), colour);
    }
    return texts->lines().size() > before;
}

void CEquipmentRefinementPopUp::_showRewardFromSmelt(const SmeltEquipRet& reply)
{
    CTextOverLapped* texts = CTextOverLapped::create();
    // A smelt that yields no line leaves no empty burst on the scene.
    if (texts != nullptr && addSmeltLines(texts, reply)) {
        texts->display(true);
    }
}

// ---- forging and help ----

void CEquipmentRefinementPopUp::onGetEquiment(CCObject* /*sender*/, unsigned int /*event*/)
{
    // At step 1008 the forge button ends the pointer and calls _checkGuide(1009); the step is
    // still 1008 at that point, so the non-zero argument opens forging.
    if (refineStep() == 1008) {
        CRookieGuide::getInstance()->removeRookieGuid(this);
        _checkGuide(1009);
        return;
    }
    _openForging();
}

void CEquipmentRefinementPopUp::_openForging()
{
    CScenseManager::getInstance()->pushUIById(CCB_ID_BUILDING_EQUIP_POP_UP, nullptr, nullptr);
}

void CEquipmentRefinementPopUp::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

// ---- the refine guide ----

void CEquipmentRefinementPopUp::_pointAt(CCNode* button)
{
    // A button that is not bound, or not in the tree, gives no position.
    if (button == nullptr || button->getParent() == nullptr) {
        return;
    }
    // The button's position is in its parent's space; it goes out to world space and back into
    // this layer's space for the guide pointer.
    const CCPoint at = convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition()));
    CRookieGuide::getInstance()->setGuidPos(at, this, 0);
}

void CEquipmentRefinementPopUp::_checkGuide(int arg)
{
    // The switch reads the stored step, not arg; arg only decides, at step 1008, between opening
    // forging and pointing at the build button.
    switch (refineStep()) {
    case 1000:
        showRefinePrompt(1001);
        break;
    case 1006:
        _pointAt(m_ccbBtnRefine);
        break;
    case 1007:
        showRefinePrompt(1007);
        break;
    case 1008:
        if (arg != 0) {
            _openForging();
        } else {
            _pointAt(m_ccbBtnBuild);
        }
        break;
    case 1009:
        _openForging();
        break;
    default:
        break;
    }
}

// ---- layout ----

SEL_MenuHandler CEquipmentRefinementPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                          const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentRefinementPopUp::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                              const char* pSelectorName)
{
    // Handlers are resolved only for this page's own node, by name, from the six button handlers
    // listed below.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CEquipmentRefinementPopUp::onClose)},
        {"onClickHelp", cccontrol_selector(CEquipmentRefinementPopUp::onClickHelp)},
        {"onGetEquiment", cccontrol_selector(CEquipmentRefinementPopUp::onGetEquiment)},
        {"onChoose", cccontrol_selector(CEquipmentRefinementPopUp::onChoose)},
        {"onFirement", cccontrol_selector(CEquipmentRefinementPopUp::onFirement)},
        {"onAutoChoose", cccontrol_selector(CEquipmentRefinementPopUp::onAutoChoose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentRefinementPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentRefinementPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                          CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentRefinementPopUp";
    // The || chain stops at the first name that matches, so each layout node binds at most one
    // member.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "layerView", pMemberVariableName, pNode, m_layerView) ||
           bindLayoutMember(page, "equipView", pMemberVariableName, pNode, m_equipView) ||
           bindLayoutMember(page, "btn_refine", pMemberVariableName, pNode, m_ccbBtnRefine) ||
           bindLayoutMember(page, "btn_build", pMemberVariableName, pNode, m_ccbBtnBuild);
}

bool CEquipmentRefinementPopUp::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                          CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipmentRefinementPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Buttons are moved to kButtonPriority, ahead of the layer's own -229, so they get touches
    // before this layer swallows them.
    setButtonPrioritiesBelow(this, 3, kButtonPriority);
}
