/*
 * Lets the player pick a bag piece to wear in one equipment part, either as a first wear or as a
 * replacement for the piece the opener says is worn. Layout loading binds four members and, in
 * onNodeLoaded, raises button priorities and copies the store's part list into m_candidates, which
 * must be filled before onEnter counts them. importData copies the opener's info, then onEnter
 * picks wear or change mode, shows that panel and the worn row, and builds the table once. The
 * table callbacks fill reused rows from m_candidates. The rows send the wear requests, and
 * doWithNetworkData hears both replies, updates the store, tells the opener and closes.
 */
#include "Equipment/CEquipmentSelectPopUp.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "DataCenter.h"

#include "Equip.pb.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The same list is registered in onEnter and withdrawn in onExit, so each registration is undone.
const int kReplies[] = {CEquipmentSelectPopUp::kWearReply, CEquipmentSelectPopUp::kPetWearReply};

// Status codes handed to the store's updataSource: the new piece becomes Worn or Pet, and the
// replaced piece goes back to Bag.
constexpr int kEquipmentSelectPopUpStatusBag = 0;
constexpr int kEquipmentSelectPopUpStatusWorn = 1;
constexpr int kEquipmentSelectPopUpStatusPet = 2;

EquipData* equipmentSelectPopUpEquipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

} // namespace

// On init failure the object is deleted and null is returned; on success it is autoreleased, so
// the caller must add or retain it.
CEquipmentSelectPopUp* CEquipmentSelectPopUp::create()
{
    auto* popup = new CEquipmentSelectPopUp();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

CEquipmentSelectPopUp::~CEquipmentSelectPopUp()
{
    // Each of these was retained when bound in onAssignCCBMemberVariable, and this is the matching
    // release.
    releaseLayoutMember(m_pccbBtnSmallClose);
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_scrolViewUP);
    releaseLayoutMember(m_scrolViewChange);
}

// ---- life cycle ----

void CEquipmentSelectPopUp::importData(void* data)
{
    // Null data keeps the info from an earlier import, and m_currentId is reset from it either
    // way.
    if (data != nullptr) {
        m_info = *static_cast<const EQUIP_SELECT_INFO*>(data);
    }
    m_currentId = m_info.equipId;
}

void CEquipmentSelectPopUp::onEnter()
{
    CCLayer::onEnter();
    // Once the layer is running this goes through registerWithTouchDispatcher below, so the
    // popup's targeted handler exists only while it is entered.
    setTouchEnabled(true);
    _view();
    registerPageReplies(kReplies, this);
}

void CEquipmentSelectPopUp::onExit()
{
    CCLayer::onExit();
    // The targeted delegate is not dropped by CCLayer here, so it is removed by hand; otherwise
    // the dispatcher would keep a pointer to a closed popup.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
}

void CEquipmentSelectPopUp::registerWithTouchDispatcher()
{
    // Lower priorities are served first, so the buttons and the list at -236 get touches before
    // this handler, which swallows everything else so nothing beneath the popup reacts.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentSelectPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // The handler returns true in every case, so touches inside the background are swallowed too;
    // only a touch outside it closes the popup.
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CEquipmentSelectPopUp::_close()
{
    leaveScene(this);
}

void CEquipmentSelectPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

// ---- panels and list ----

CCNode* CEquipmentSelectPopUp::_listPanel()
{
    // In wear mode the wear panel itself holds the list; in change mode the list panel sits under
    // the change panel and is null if either is missing.
    if (!m_bChange) {
        return getChildByTag(kWearPanelTag);
    }
    CCNode* change = getChildByTag(kChangePanelTag);
    return change != nullptr ? change->getChildByTag(kListPanelTag) : nullptr;
}

CEquipmentSelectContent* CEquipmentSelectPopUp::wornRow()
{
    CCNode* change = getChildByTag(kChangePanelTag);
    return change != nullptr ? dynamic_cast<CEquipmentSelectContent*>(change->getChildByTag(kWornRowTag)) : nullptr;
}

void CEquipmentSelectPopUp::_view()
{
    // For example, equipId 0 gives the wear panel and the wear placeholder, while 57 gives the
    // change panel with piece 57 shown above the list.
    m_bChange = m_currentId > 0;
    setVisibleIf(getChildByTag(m_bChange ? kChangePanelTag : kWearPanelTag), true);
    m_pListContainer = m_bChange ? m_scrolViewChange : m_scrolViewUP;
    if (m_bChange) {
        if (CEquipmentSelectContent* worn = wornRow()) {
            // The worn piece is already worn, so its row hides the wear button.
            setVisibleIf(worn->getChildByTag(CEquipmentSelectContent::kWearButtonTag), false);
            worn->setInfo(m_currentId);
        }
    }
    // The table's count comes from this snapshot; with no candidates no table is built and the
    // empty-list node stays as the layout left it.
    m_nRows = static_cast<int>(m_candidates.size());
    if (m_nRows > 0) {
        onCreate_cell();
    }
}

void CEquipmentSelectPopUp::onCreate_cell()
{
    // Entering again keeps the table built the first time.
    if (m_pTable != nullptr) {
        return;
    }
    CCNode* panel = _listPanel();
    // m_pTable stays null here, so a later onEnter tries again.
    if (panel == nullptr || m_pListContainer == nullptr) {
        CCLog("CEquipmentSelectPopUp: the layout has no list panel; no list");
        return;
    }
    if (m_nRows > 0) {
        setVisibleIf(panel->getChildByTag(kEmptyListTag), false);
    }
    // The list is sized from the placeholder but added to the panel, not to the placeholder.
    CCTableView* table = createEquipmentRowList(this, this, m_pListContainer, kButtonPriority);
    if (table == nullptr) {
        return;
    }
    m_pTable = table;
    panel->addChild(table);
}

unsigned int CEquipmentSelectPopUp::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_nRows);
}

CCSize CEquipmentSelectPopUp::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Matches the 530 by 265 cells that equipmentRowCell makes.
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CEquipmentSelectPopUp::cellSizeForTable(CCTableView* /*table*/)
{
    return m_scrolViewUP != nullptr ? m_scrolViewUP->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CEquipmentSelectPopUp::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CEquipmentSelectContent* row = nullptr;
    CCTableViewCell* cell = equipmentRowCell(table, row);
    // A null row means its layout could not be built; the bare cell is still returned so the table
    // has an entry.
    if (row == nullptr) {
        return cell;
    }
    // A recycled row keeps what its last fill set, so every setter that varies is called again on
    // each fill; the tag lets rowAt find the row.
    row->setCallback(this);
    row->setButtonView(true);
    row->setIsMyEquip(m_bChange);
    row->setPetId(m_info.petId);
    if (idx < m_candidates.size()) {
        row->setInfo(m_candidates[idx]);
    }
    row->setLvLimit(true);
    row->setTag(kRowTag);
    return cell;
}

CEquipmentSelectContent* CEquipmentSelectPopUp::rowAt(unsigned int index) const
{
    if (m_pTable == nullptr) {
        return nullptr;
    }
    // CCTableView gives a cell only for indexes currently on screen.
    CCTableViewCell* cell = m_pTable->cellAtIndex(index);
    return cell != nullptr ? dynamic_cast<CEquipmentSelectContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

// Cell touches do nothing; each row's wear button does the work.
void CEquipmentSelectPopUp::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void CEquipmentSelectPopUp::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CEquipmentSelectPopUp::scrollViewDidZoom(CCScrollView* /*view*/) {}

// Every row here shows its wear button, never its tick.
void CEquipmentSelectPopUp::onChooseById(long long /*equipId*/, bool /*ticked*/) {}

// ---- replies ----

void CEquipmentSelectPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    // worn stays 0 when the body does not parse, so the opener is not told, but the popup still
    // closes.
    long long worn = 0;
    if (commandId == kWearReply) {
        WearEquipRet reply;
        if (parseBody(reply, body).ok()) {
            // For example, wearing 57 in place of 12 marks 57 worn by the hero (pet id 0) and
            // returns 12 to the bag.
            equipmentSelectPopUpEquipStore()->updataSource(reply.equipid(), kEquipmentSelectPopUpStatusWorn,
                                                           reply.oldequipid(), kEquipmentSelectPopUpStatusBag, 0);
            worn = reply.equipid();
        }
    } else if (commandId == kPetWearReply) {
        // The reply's mercenary is not read: the piece goes to the one the chooser was opened for.
        PetWearEquipRet reply;
        if (parseBody(reply, body).ok()) {
            equipmentSelectPopUpEquipStore()->updataSource(reply.equipid(), kEquipmentSelectPopUpStatusPet,
                                                           reply.oldequipid(), kEquipmentSelectPopUpStatusBag,
                                                           m_info.petId);
            worn = reply.equipid();
        }
    }
    if (worn != 0 && m_pCallback != nullptr) {
        m_pCallback->onCloseLayer(true, worn);
    }
    _close();
}

// ---- layout ----

SEL_MenuHandler CEquipmentSelectPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentSelectPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only the popup's own onClose is resolved.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CEquipmentSelectPopUp::onClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentSelectPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentSelectPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentSelectPopUp";
    // The || chain stops at the first name that matches, and an unknown name returns false.
    return bindLayoutMember(page, "btnSmallClose", pMemberVariableName, pNode, m_pccbBtnSmallClose) ||
           bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "scrolViewUp", pMemberVariableName, pNode, m_scrolViewUP) ||
           bindLayoutMember(page, "scrolViewChange", pMemberVariableName, pNode, m_scrolViewChange);
}

bool CEquipmentSelectPopUp::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                      CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipmentSelectPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Only the close button and buttons that are direct children are raised to -236; buttons
    // nested deeper keep their layout priority.
    if (m_pccbBtnSmallClose != nullptr) {
        m_pccbBtnSmallClose->setTouchPriority(kButtonPriority);
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(getChildren(), child)
    {
        if (auto* button = dynamic_cast<CCControlButton*>(child)) {
            button->setTouchPriority(kButtonPriority);
        }
    }
    EquipData* store = equipmentSelectPopUpEquipStore();
    // Cleared first so that a second load does not add the candidates twice.
    m_candidates.clear();
    for (int i = 0; i < store->part_size(); ++i) {
        m_candidates.push_back(store->getByIndex_part(i));
    }
}
