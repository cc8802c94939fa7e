/*
 * Shows the ranking chooser as a vertical table of picture cells and opens a ranking's list when a
 * cell is tapped. On entry the entry list is filled once and the table is built over the layout's
 * placeholder; the table then asks this page for cell counts, sizes and cells. A tap sends the
 * ranking request, adds the list popup beside the chooser and turns the table's touches off, and
 * closeRankinglist turns them back on. The close button posts a page-closed notice and then
 * removes the page.
 */
#include "Account/CRankinglistPage.h"

#include "Account/CRankinglistContent.h"
#include "CCBFactory.h"
#include "LayoutMember.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"

#include "Arena.pb.h"

#include "GUI/CCScrollView/CCTableViewCell.h"

using namespace engine;
using namespace engine::extension;

CRankinglistPage* CRankinglistPage::create()
{
    return createLayoutNode<CRankinglistPage>();
}

CRankinglistPage::~CRankinglistPage()
{
    releaseLayoutMember(m_pccbPosTable);
}

// ---- life cycle ----

void CRankinglistPage::onEnter()
{
    CCLayer::onEnter();
    if (m_entries.empty()) {
        for (int i = 0; i < rankinglist::kCount; ++i) {
            // Entry i gets index i and frame 480 + i, so entry 0 shows "img_480.png" and entry 2
            // shows "img_482.png"; the empty check keeps a second onEnter from adding them again.
            m_entries.push_back(RANKINGLISTINFOR{i, FormatString("img_%d.png", 480 + i)});
        }
    }
    // Called on each entry; _createTable returns at once when the table already exists.
    _createTable();
}

void CRankinglistPage::onExit()
{
    CCLayer::onExit();
}

void CRankinglistPage::_createTable()
{
    // The table takes the placeholder's size, anchor and position and becomes its sibling, so it
    // needs a bound placeholder that already has a parent; an existing table is kept as is.
    if (m_pTable != nullptr || m_pccbPosTable == nullptr || m_pccbPosTable->getParent() == nullptr) {
        return;
    }
    CCTableView* table = CCTableView::create(this, m_pccbPosTable->getContentSize());
    if (table == nullptr) {
        return;
    }
    table->setDelegate(this);
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setAnchorPoint(m_pccbPosTable->getAnchorPoint());
    table->setPosition(m_pccbPosTable->getPosition());
    // The parent holds the table; m_pTable is a plain pointer to it and is not retained here.
    m_pccbPosTable->getParent()->addChild(table);
    m_pTable = table;
}

// ---- the list ----

unsigned int CRankinglistPage::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_entries.size());
}

CCSize CRankinglistPage::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Every cell reports the same fixed size, whatever its index.
    return CCSize(kCellWidth, kCellHeight);
}

CCSize CRankinglistPage::cellSizeForTable(CCTableView* /*table*/)
{
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : CCSize(kCellWidth, kCellHeight);
}

CCTableViewCell* CRankinglistPage::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A reused cell is emptied first so its old content doesn't stay under the new one.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) {
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    auto* content = dynamic_cast<CRankinglistContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_RANKING_SELECT_LIST_CONTENT, nullptr, nullptr));
    // On a failed build, or an index past the entries, the cell goes back empty.
    if (content == nullptr || idx >= m_entries.size()) {
        return cell;
    }
    content->setContent(m_entries[idx].icon);
    const float width = m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize().width : kCellWidth;
    // Centers the content across the placeholder's width: a 540-wide placeholder with 500-wide
    // content puts it at x = 20.
    content->setPosition(CCPoint((width - content->getContentSize().width) / 2.0f, 0.0f));
    content->setTag(kCellContentTag);
    cell->addChild(content);
    return cell;
}

void CRankinglistPage::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* cell)
{
    if (cell != nullptr) {
        openRanking(cell->getIdx());
    }
}

void CRankinglistPage::openRanking(unsigned int index)
{
    // Indices past the entries do nothing.
    if (index >= m_entries.size()) {
        return;
    }
    auto* list =
        dynamic_cast<CRankinglistBase*>(CCCBFactory::getInstance()->createCCB(CCB_ID_RANKING_POPUP, nullptr, nullptr));
    if (list == nullptr) {
        // When the popup can't be built, the player sees the not-open toast for kNotOpenSeconds
        // and no request is sent.
        TSToast::showToast(kNotOpen, kNotOpenSeconds, ccc3(0, 255, 0));
        return;
    }
    const int rankingIndex = m_entries[index].index;
    list->setIndex(rankingIndex);
    RankInfo request;
    // The request's type is one above the ranking index: entry 0 asks for type 1, entry 3 for type
    // 4.
    request.set_type(rankingIndex + 1);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
    // The popup reports back through the anchor rather than through a raw this pointer.
    list->setDelegate(m_anchor.ref());
    if (getParent() != nullptr) {
        // The popup joins the chooser's parent, so it lies over the chooser rather than inside it;
        // with no parent, the popup is built and the request sent but nothing is shown.
        getParent()->addChild(list);
    }
    if (m_pTable != nullptr) {
        // Cells stay untouchable until closeRankinglist turns touches back on.
        m_pTable->setTouchEnabled(false);
    }
}

void CRankinglistPage::closeRankinglist(RANKINGLIST_TYPE /*type*/)
{
    if (m_pTable != nullptr) {
        m_pTable->setTouchEnabled(true);
    }
}

namespace {

void scaleChildren(CCTableViewCell* cell, float scale)
{
    CCObject* child = nullptr;
    CCARRAY_FOREACH(cell->getChildren(), child)
    {
        // Each child is scaled; in these cells that is the one content node tableCellAtIndex
        // added.
        static_cast<CCNode*>(child)->setScale(scale);
    }
}

} // namespace

void CRankinglistPage::tableCellHighlight(CCTableView* /*table*/, CCTableViewCell* cell)
{
    if (cell != nullptr) {
        // A pressed cell grows to kHighlightScale, 1.1 times; unhighlight sets it back to 1.
        scaleChildren(cell, kHighlightScale);
    }
}

void CRankinglistPage::tableCellUnhighlight(CCTableView* /*table*/, CCTableViewCell* cell)
{
    if (cell != nullptr) {
        scaleChildren(cell, 1.0f);
    }
}

void CRankinglistPage::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CRankinglistPage::scrollViewDidZoom(CCScrollView* /*view*/) {}

void CRankinglistPage::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

void CRankinglistPage::notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) {}

// ---- closing ----

void CRankinglistPage::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The notice goes out before removal, while the page is still attached.
    CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr);
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler CRankinglistPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CRankinglistPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Only "onClickClose" maps, to _onClickClose; any other name finds no match in this table.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CRankinglistPage::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRankinglistPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // The only bound member is the placeholder that _createTable measures and places the table by.
    return bindLayoutMember("CRankinglistPage", "posTable", pMemberVariableName, pNode, m_pccbPosTable);
}

void CRankinglistPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
