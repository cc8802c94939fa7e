/*
 * Shows the candidate ids as a vertical table of tickable rows and keeps its own copy of the
 * chosen set, taken in importData. The opener calls setEquipList, which stores the ids and builds
 * the table the first time or reloads it after that; tableCellAtIndex then sets whether each row
 * is ticked and whether it may be ticked. Every tick goes through onChooseById, which caps the set
 * at kMaxChosen, greys out or restores the other rows and forwards the change to the callback.
 * Closing, by the button or by a touch outside the background, calls the callback's onUpdate once
 * and leaves the scene.
 */
#include "Forge/CEquipmentnone.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The table stands a little above its area.
constexpr float kTableRaise = 9.0f;

} // namespace

CEquipmentnone* CEquipmentnone::create()
{
    return createLayoutNode<CEquipmentnone>();
}

// Layout members are released here because they were retained when bound.
CEquipmentnone::~CEquipmentnone()
{
    releaseLayoutMember(m_pccbBtnSmallClose);
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_scrolView);
}

void CEquipmentnone::importData(void* data)
{
    if (data != nullptr) {
        // Copies the opener's chosen map, so ticks change this copy and reach the opener only
        // through the callback.
        m_chosen = *static_cast<const std::map<long long, long long>*>(data);
    }
}

void CEquipmentnone::setEquipList(const std::vector<int64_t>& ids)
{
    // The ids are stored before _view, because the table calls numberOfCellsInTableView while it
    // builds.
    m_candidates = ids;
    _view();
}

// ---- life cycle ----

void CEquipmentnone::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

void CEquipmentnone::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CEquipmentnone::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentnone::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // With an empty list any touch closes; otherwise only a touch that begins outside the
    // background does. Every touch is swallowed.
    if (m_bEmpty || touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CEquipmentnone::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CEquipmentnone::_close()
{
    // Two touches in one frame reach a chooser that is already leaving: the opener hears once.
    if (m_bClosed) {
        return;
    }
    m_bClosed = true;
    if (m_pCallback != nullptr) {
        // The opener redraws its slots from its own list here, once per chooser.
        m_pCallback->onUpdate();
    }
    leaveScene(this);
}

// ---- the list ----

CCNode* CEquipmentnone::getHint()
{
    CCNode* panel = getChildByTag(kListPanelTag);
    return panel != nullptr ? panel->getChildByTag(kHintTag) : nullptr;
}

void CEquipmentnone::_view()
{
    // An empty list keeps the hint visible and marks the chooser so that the next touch closes it.
    if (!m_candidates.empty()) {
        setVisibleIf(getHint(), false);
    } else {
        m_bEmpty = true;
    }
    onCreate_cell();
}

void CEquipmentnone::onCreate_cell()
{
    CCNode* panel = getChildByTag(kListPanelTag);
    // Without the panel or the scroll view area there is nothing to size or hold the table, so no
    // list is shown.
    if (panel == nullptr || m_scrolView == nullptr) {
        CCLog("CEquipmentnone: the layout has no list panel; no list");
        return;
    }
    // A second list from the opener replaces the first.
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
        return;
    }
    // The table takes the scroll view's size and position as its area, is raised by kTableRaise
    // and fills bottom up.
    CCTableView* table = CCTableView::create(this, m_scrolView->getContentSize());
    if (table == nullptr) {
        return;
    }
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setPosition(m_scrolView->getPosition() + CCPoint(0.0f, kTableRaise));
    table->setDelegate(this);
    table->setVerticalFillOrder(kCCTableViewFillBottomUp);
    table->setTag(kTableTag);
    table->setBounceable(true);
    table->setTouchPriority(kListPriority);
    m_pTable = table;
    panel->addChild(table);
}

unsigned int CEquipmentnone::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_candidates.size());
}

CCSize CEquipmentnone::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CEquipmentnone::cellSizeForTable(CCTableView* /*table*/)
{
    return m_scrolView != nullptr ? m_scrolView->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CEquipmentnone::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A dequeued cell keeps its row node, found again by kRowTag, so a row is created only for a
    // new cell.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = new CCTableViewCell();
        cell->autorelease();
        cell->setContentSize(CCSize(kRowWidth, kRowHeight));
    }
    // An index past the end of the list maps to id -1, which is never ticked.
    const long long id = idx < m_candidates.size() ? m_candidates[idx] : -1;
    const bool ticked = m_chosen.count(id) != 0;
    // A row may be ticked when it is ticked already or the set has room; once kMaxChosen are
    // chosen, every other row shows a disabled box.
    const bool enabled = ticked || static_cast<int>(m_chosen.size()) < kMaxChosen;

    auto* row = dynamic_cast<CEquipmentSelectContent*>(cell->getChildByTag(kRowTag));
    if (row == nullptr) {
        row = dynamic_cast<CEquipmentSelectContent*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_SELECT_CONTENT, nullptr, nullptr));
        if (row == nullptr) {
            // If the row cannot be created the bare cell is still returned, since the table needs
            // a cell for every index.
            return cell;
        }
        cell->addChild(row);
    }
    row->setCallback(this);
    row->setButtonView(false);
    row->setChooseView(enabled, ticked);
    row->setScale(kRowScale);
    row->setInfo(id);
    row->setRefineValue(true);
    row->setTag(kRowTag);
    return cell;
}

CEquipmentSelectContent* CEquipmentnone::rowAt(unsigned int index) const
{
    if (m_pTable == nullptr) {
        return nullptr;
    }
    // cellAtIndex gives only the cells in use, so rows scrolled out of view are left alone and
    // take their state from the set when they are built again.
    CCTableViewCell* cell = m_pTable->cellAtIndex(index);
    return cell != nullptr ? dynamic_cast<CEquipmentSelectContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

void CEquipmentnone::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void CEquipmentnone::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CEquipmentnone::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- choices ----

void CEquipmentnone::_showOtherBoxes(bool shown)
{
    for (unsigned int i = 0; i < m_candidates.size(); ++i) {
        CEquipmentSelectContent* row = rowAt(i);
        if (row != nullptr && m_chosen.count(row->getEquipId()) == 0) {
            row->setChooseView(shown, false);
        }
    }
}

void CEquipmentnone::onChooseById(long long equipId, bool chosen)
{
    // Fullness is judged before the change: a tick when full is ignored and not forwarded, and an
    // untick when full reopens the other rows before the id leaves the set.
    const bool full = static_cast<int>(m_chosen.size()) >= kMaxChosen;
    if (chosen) {
        if (full) {
            return;
        }
        m_chosen[equipId] = equipId;
        // The tick that reaches the cap greys out every visible row that is not ticked.
        if (static_cast<int>(m_chosen.size()) >= kMaxChosen) {
            _showOtherBoxes(false);
        }
    } else {
        if (full) {
            _showOtherBoxes(true);
        }
        m_chosen.erase(equipId);
    }
    // The opener hears each accepted change and adds the id to, or drops it from, its own list.
    if (m_pCallback != nullptr) {
        m_pCallback->onChooseById(equipId, chosen);
    }
}

// ---- layout ----

SEL_MenuHandler CEquipmentnone::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentnone::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CEquipmentnone::onClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentnone::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentnone::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentnone";
    return bindLayoutMember(page, "btnSmallClose", pMemberVariableName, pNode, m_pccbBtnSmallClose) ||
           bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "scrolView", pMemberVariableName, pNode, m_scrolView);
}

bool CEquipmentnone::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                               CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipmentnone::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The small close button is given kListPriority, the same priority the table uses.
    if (m_pccbBtnSmallClose != nullptr) {
        m_pccbBtnSmallClose->setTouchPriority(kListPriority);
    }
    setButtonPrioritiesBelow(this, 1, kListPriority);
}
