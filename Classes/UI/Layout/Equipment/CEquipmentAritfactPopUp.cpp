/*
 * Lets the player choose equipment for an artifact: importData copies the opener's GODLY_LAYER,
 * setEquipList stores the candidates, and setView sets the maximum, fills the artifact's own row
 * and builds the table. The table's data source reads m_offered for the ids and m_chosen for the
 * ticks. onChooseById keeps m_chosen and the visible rows' ticks in step, reporting each accepted
 * change. _close reports the smallest chosen id and leaves the scene. m_chosen, m_maximum and
 * m_nRows are the state these paths share.
 */
#include "Equipment/CEquipmentAritfactPopUp.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"

#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>

using namespace engine;
using namespace engine::extension;

namespace {

// The artifact's row shows no wear button.
constexpr int kRowWearButtonTag = CEquipmentSelectContent::kWearButtonTag;

} // namespace

// The constructor is private, so this friend template is the only way to build the chooser.
CEquipmentAritfactPopUp* CEquipmentAritfactPopUp::create()
{
    return createLayoutNode<CEquipmentAritfactPopUp>();
}

// m_pTable is not released: it is kept only as a child of the list holder, which owns it.
CEquipmentAritfactPopUp::~CEquipmentAritfactPopUp()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_scrolView);
}

// ---- life cycle ----

void CEquipmentAritfactPopUp::importData(void* data)
{
    // Without data the defaults stand: multi-select, id 0, nothing chosen.
    if (data == nullptr) {
        return;
    }
    // The opener's struct is copied field by field and not kept.
    const auto& layer = *static_cast<const GODLY_LAYER*>(data);
    m_equipId = layer.equipId;
    m_bMulti = layer.multi;
    m_chosen = layer.chosen;
}

void CEquipmentAritfactPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

void CEquipmentAritfactPopUp::onExit()
{
    CCLayer::onExit();
    // The targeted delegate added in registerWithTouchDispatcher must be taken out by hand, or the
    // dispatcher would keep pointing at a popup that has left.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CEquipmentAritfactPopUp::registerWithTouchDispatcher()
{
    // Swallowing at -237 stops every layer behind the popup from getting the touch. The buttons at
    // -238 come before it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentAritfactPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    // Returns true for touches inside too, so nothing behind the panel reacts while the chooser is
    // open.
    return true;
}

void CEquipmentAritfactPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CEquipmentAritfactPopUp::_close()
{
    // A second close (the button and a touch outside in one frame) reports nothing more.
    if (getParent() == nullptr) {
        return;
    }
    if (m_pCallback != nullptr) {
        // m_chosen is an ordered map, so begin() is the smallest id: with {7, 3} chosen the opener
        // hears 3.
        m_pCallback->onUpdate(m_chosen.empty() ? 0 : m_chosen.begin()->first);
    }
    leaveScene(this);
}

// ---- the list ----

void CEquipmentAritfactPopUp::setEquipList(const std::vector<long long>& ids)
{
    // The artifact among its own candidates would be offered to itself.
    m_offered.clear();
    // Keeps the order and any duplicates: {5, 9, 9} with artifact 5 becomes {9, 9}.
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(m_offered),
                 [this](long long id) { return id != m_equipId; });
}

CEquipmentSelectContent* CEquipmentAritfactPopUp::artifactRow()
{
    CCNode* upper = getChildByTag(kUpperPanelTag);
    return upper != nullptr ? dynamic_cast<CEquipmentSelectContent*>(upper->getChildByTag(kArtifactRowTag)) : nullptr;
}

void CEquipmentAritfactPopUp::setView()
{
    // With id 0 the panel keeps the visibility the layout gave it.
    if (m_equipId > 0) {
        setVisibleIf(getChildByTag(kUpperPanelTag), true);
    }
    if (m_bMulti) {
        // Multi-select keeps whatever setEquipList stored; if setEquipList was not called, the
        // list is empty.
        m_maximum = kMultiMaximum;
    } else {
        m_maximum = 1;
        // Single mode replaces the list with a snapshot of the store's part list. Later store
        // changes do not reach the rows.
        EquipData* store = CDataCenter::getInstance()->getEquipDataCenter();
        m_offered.clear();
        for (int i = 0; i < store->part_size(); ++i) {
            m_offered.push_back(store->getByIndex_part(i));
        }
    }
    // The row count is fixed here; numberOfCellsInTableView reads this value, not the list's
    // current size.
    m_nRows = static_cast<int>(m_offered.size());
    if (CEquipmentSelectContent* row = artifactRow()) {
        setVisibleIf(row->getChildByTag(kRowWearButtonTag), false);
        row->setInfo(m_equipId);
    }
    // With no rows no table is built and the hint stays visible.
    if (m_nRows > 0) {
        onCreate_cell();
    }
}

void CEquipmentAritfactPopUp::onCreate_cell()
{
    // A second setView keeps the table built the first time.
    if (m_pTable != nullptr) {
        // reloadData asks the data source again, so it picks up the m_nRows that setView just set.
        m_pTable->reloadData();
        return;
    }
    CCNode* upper = getChildByTag(kUpperPanelTag);
    CCNode* holder = upper != nullptr ? upper->getChildByTag(kListHolderTag) : nullptr;
    if (holder == nullptr || m_scrolView == nullptr) {
        CCLog("CEquipmentAritfactPopUp: the layout has no list holder; no list");
        return;
    }
    if (m_nRows > 0) {
        setVisibleIf(holder->getChildByTag(kHintTag), false);
    }
    CCTableView* table = createEquipmentRowList(this, this, m_scrolView, kButtonPriority);
    // A failed creation leaves m_pTable null, so the next call tries again.
    if (table == nullptr) {
        return;
    }
    m_pTable = table;
    holder->addChild(table);
}

unsigned int CEquipmentAritfactPopUp::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_nRows);
}

CCSize CEquipmentAritfactPopUp::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CEquipmentAritfactPopUp::cellSizeForTable(CCTableView* /*table*/)
{
    return m_scrolView != nullptr ? m_scrolView->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CEquipmentAritfactPopUp::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CEquipmentSelectContent* row = nullptr;
    CCTableViewCell* cell = equipmentRowCell(table, row);
    if (row == nullptr) {
        return cell;
    }
    // An index past the list shows id 0 rather than reading out of range.
    const long long id = idx < m_offered.size() ? m_offered[idx] : 0;
    const bool ticked = m_chosen.count(id) != 0;
    // A tick is offered to a row that is already ticked or while there is still room. With a
    // maximum of 6 and 6 chosen, only the six ticked rows show a tick.
    const bool shown = ticked || static_cast<int>(m_chosen.size()) < m_maximum;
    row->setCallback(this);
    row->setButtonView(false);
    row->setIsMyEquip(true);
    row->setChooseView(shown, ticked);
    row->setInfo(id);
    return cell;
}

CEquipmentSelectContent* CEquipmentAritfactPopUp::rowAt(unsigned int index) const
{
    if (m_pTable == nullptr) {
        return nullptr;
    }
    CCTableViewCell* cell = m_pTable->cellAtIndex(index);
    // cellAtIndex gives null for rows scrolled off screen.
    return cell != nullptr ? dynamic_cast<CEquipmentSelectContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

void CEquipmentAritfactPopUp::_eachRow(const std::function<void(CEquipmentSelectContent&)>& visit)
{
    if (m_pTable == nullptr) {
        return;
    }
    // The rows on screen; the others are filled afresh as they scroll in.
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pTable->getContainer()->getChildren(), child)
    {
        auto* cell = static_cast<CCNode*>(child);
        if (auto* row = dynamic_cast<CEquipmentSelectContent*>(cell->getChildByTag(kRowTag))) {
            visit(*row);
        }
    }
}

void CEquipmentAritfactPopUp::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void CEquipmentAritfactPopUp::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CEquipmentAritfactPopUp::scrollViewDidZoom(CCScrollView* /*view*/) {}

void CEquipmentAritfactPopUp::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

// ---- choices ----

void CEquipmentAritfactPopUp::onChooseById(long long equipId, bool ticked)
{
    // When the choice is full the request is refused and not reported. For example, in single mode
    // with {4} chosen, ticking 9 clears row 9's tick and leaves m_chosen as it was.
    if (ticked && static_cast<int>(m_chosen.size()) >= m_maximum) {
        // The row ticked itself before asking: it goes back, and its tick with it.
        _eachRow([equipId](CEquipmentSelectContent& row) {
            if (row.getEquipId() == equipId) {
                row.setChooseView(false, false);
            }
        });
        return;
    }
    if (ticked) {
        m_chosen[equipId] = equipId;
        // If this tick fills the choice, the ticks of the unchosen rows on screen are hidden.
        _isChooseView(false);
    } else {
        // This must run before the erase, because _isChooseView only acts while the choice is
        // full. With 6 of 6 chosen, unticking one sees 6 and shows the other ticks again; after
        // the erase it would see 5 and do nothing.
        _isChooseView(true);
        m_chosen.erase(equipId);
    }
    if (m_pCallback != nullptr) {
        m_pCallback->onCloseLayer(ticked, equipId);
    }
}

void CEquipmentAritfactPopUp::_isChooseView(bool shown)
{
    // Below the maximum the other rows are left as they are.
    if (static_cast<int>(m_chosen.size()) < m_maximum) {
        return;
    }
    _eachRow([this, shown](CEquipmentSelectContent& row) {
        // Chosen rows keep their ticks, and only unchosen rows change.
        if (m_chosen.count(row.getEquipId()) == 0) {
            row.setChooseView(shown, false);
        }
    });
}

// ---- layout ----

SEL_MenuHandler CEquipmentAritfactPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentAritfactPopUp::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                            const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CEquipmentAritfactPopUp::onClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentAritfactPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentAritfactPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentAritfactPopUp";
    // The first name that matches binds its member, and the rest are not tried.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "scrolViewChange", pMemberVariableName, pNode, m_scrolView);
}

bool CEquipmentAritfactPopUp::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                        CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipmentAritfactPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs once the layout has loaded, when its buttons exist to be given kButtonPriority.
    setButtonPrioritiesBelow(this, 1, kButtonPriority);
}
