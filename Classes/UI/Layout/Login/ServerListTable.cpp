/*
 * Builds a two-column scrolling grid of server entries and relays every touch both to the grid and
 * to each entry it shows. create runs init and then _initTable, which copies the servers into
 * m_vServers before the grid is created and reloaded, because the data-source callbacks read that
 * vector. The grid asks tableCellAtIndex for cells by column and row, and each cell holds one
 * entry tagged kEntryTag, which entryAt finds again when touches are forwarded. The distance
 * between the began and ended points, converted to inches, decides whether the entries see an end
 * or a cancel.
 */
#include "Login/ServerListTable.h"

#include "CCBFactory.h"

#include "CCDirector.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "platform/CCDevice.h"
#include "platform/CCEGLViewProtocol.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cmath>

using namespace engine;
using namespace engine::extension;

// Returns an autoreleased list, or null when either init step fails; a failed object is deleted at
// once rather than autoreleased.
CServerListTable* CServerListTable::create(SERVERLIST_TYPE type, CCSize size, CLoadingFrameServerItemDelegate* delegate)
{
    auto* list = new CServerListTable();
    if (!list->init() || !list->_initTable(type, size, delegate)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

bool CServerListTable::_initTable(SERVERLIST_TYPE type, CCSize size, CLoadingFrameServerItemDelegate* delegate)
{
    m_size = size;
    m_pItemDelegate = delegate;
    // Must come before the grid is built, since reloadData calls numberOfCellsYInGridView and
    // tableCellAtIndex, which both read m_vServers.
    _initServerInfor(type);
    m_pGridView = TableGridView::create(this, size);
    if (m_pGridView == nullptr) {
        return false;
    }
    m_pGridView->setDirection(kCCScrollViewDirectionVertical);
    m_pGridView->setVerticalFillOrder(kCCTableViewFillTopDown);
    m_pGridView->setBounceable(true);
    m_pGridView->reloadData();
    addChild(m_pGridView);
    return true;
}

void CServerListTable::_initServerInfor(SERVERLIST_TYPE type)
{
    CGameRuntimeInfor* facts = CGameRuntimeInfor::getInstance();
    m_vServers.clear();
    if (type == SERVERLIST_TYPE_RECENT) {
        // Ids no longer listed are already left out here.
        m_vServers = facts->getLoginServerList();
        return;
    }
    const auto* servers = facts->getServerList();
    // The full list is walked from its last element to its first, so the last element fills the
    // top-left cell under the top-down fill order.
    for (auto it = servers->rbegin(); it != servers->rend(); ++it) {
        m_vServers.push_back(it->second);
    }
}

void CServerListTable::onEnter()
{
    CCLayer::onEnter();
    // Enabling touches on a running layer registers it through registerWithTouchDispatcher below.
    setTouchEnabled(true);
}

void CServerListTable::registerWithTouchDispatcher()
{
    // Registered without swallowing, so the list sees each touch before delegates with a larger
    // priority value and leaves it for them as well.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

CLoadingFrameServerItem* CServerListTable::entryAt(unsigned int index)
{
    CCTableViewCell* cell = m_pGridView != nullptr ? m_pGridView->cellAtIndex(index) : nullptr;
    return cell != nullptr ? dynamic_cast<CLoadingFrameServerItem*>(cell->getChildByTag(kEntryTag)) : nullptr;
}

void CServerListTable::_forwardToEntries(Phase phase, CCTouch* pTouch, CCEvent* pEvent)
{
    // An entry's answer may remove the chooser with this list: keep it alive for the loop.
    retain();
    // The loop runs over every server position; positions the grid has no cell for return null and
    // are skipped.
    for (unsigned int i = 0; i < m_vServers.size() && isRunning(); ++i) {
        CLoadingFrameServerItem* entry = entryAt(i);
        if (entry == nullptr) {
            continue;
        }
        switch (phase) {
        case Phase::Began:
            entry->ccTouchBegan(pTouch, pEvent);
            break;
        case Phase::Moved:
            entry->ccTouchMoved(pTouch, pEvent);
            break;
        case Phase::Ended:
            entry->ccTouchEnded(pTouch, pEvent);
            break;
        case Phase::Cancelled:
            entry->ccTouchCancelled(pTouch, pEvent);
            break;
        }
    }
    // Balances the retain above; this release may free the list, so nothing may touch members
    // after it.
    release();
}

bool CServerListTable::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_pGridView != nullptr) {
        m_pGridView->ccTouchBegan(pTouch, pEvent);
    }
    _forwardToEntries(Phase::Began, pTouch, pEvent);
    // Stored in node space for ccTouchEnded's drag test.
    m_beganPoint = convertTouchToNodeSpace(pTouch);
    // Claiming the touch is what makes the moved, ended and cancelled calls arrive here.
    return true;
}

void CServerListTable::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_pGridView != nullptr) {
        m_pGridView->ccTouchMoved(pTouch, pEvent);
    }
    _forwardToEntries(Phase::Moved, pTouch, pEvent);
}

void CServerListTable::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_pGridView != nullptr) {
        m_pGridView->ccTouchEnded(pTouch, pEvent);
    }
    const CCPoint end = convertTouchToNodeSpace(pTouch);
    const float points = std::hypot(end.x - m_beganPoint.x, end.y - m_beganPoint.y);
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    const float scale = view != nullptr ? (view->getScaleX() + view->getScaleY()) / 2.0f : 1.0f;
    const int dpi = CCDevice::getDPI();
    // Example: 10 points at scale 2 on a 320 dpi screen is 20/320 = 0.0625 inch, at least 0.04375,
    // so the entries are cancelled; 5 points gives 0.03125 and they end. With no dpi reported,
    // inches stays 0 and every touch ends.
    const float inches = dpi > 0 ? points * scale / static_cast<float>(dpi) : 0.0f;
    _forwardToEntries(inches >= kDragInches ? Phase::Cancelled : Phase::Ended, pTouch, pEvent);
}

void CServerListTable::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_pGridView != nullptr) {
        m_pGridView->ccTouchCancelled(pTouch, pEvent);
    }
    _forwardToEntries(Phase::Cancelled, pTouch, pEvent);
}

CCSize CServerListTable::tableCellSizeForIndex(TableGridView* /*view*/, unsigned int /*x*/, unsigned int /*y*/)
{
    // Each cell is half the list's width, one per column.
    return CCSize(m_size.width / 2, kCellHeight);
}

CCTableViewCell* CServerListTable::tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y)
{
    // Cells are numbered row by row: column 1 of row 2 is 1 + 2*2 = 5. With an odd count the last
    // row's right cell is past the end and gets null.
    const unsigned long long index = static_cast<unsigned long long>(x) + kColumns * static_cast<unsigned long long>(y);
    if (index >= m_vServers.size()) {
        return nullptr;
    }
    CCTableViewCell* cell = view->dequeueCell();
    if (cell != nullptr) {
        // A reused cell still holds the entry of its previous server, so it is emptied first.
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    auto* entry = dynamic_cast<CLoadingFrameServerItem*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_LOADING_FRAME_SEVER_LIST, nullptr, nullptr));
    if (entry == nullptr) {
        // An entry that could not be built leaves an empty cell, which is still returned.
        return cell;
    }
    GAME_SEVER_INFOR server = m_vServers[index];
    entry->setServerInfor(server, m_pItemDelegate);
    const CCSize size = tableCellSizeForIndex(view, x, y);
    entry->setAnchorPoint(CCPoint(0.5f, 0.5f));
    entry->setPosition(CCPoint(size.width / 2, size.height / 2));
    entry->setTag(kEntryTag);
    cell->addChild(entry);
    return cell;
}

unsigned int CServerListTable::numberOfCellsXInGridView(TableGridView* /*view*/)
{
    return kColumns;
}

unsigned int CServerListTable::numberOfCellsYInGridView(TableGridView* /*view*/)
{
    const auto count = static_cast<unsigned int>(m_vServers.size());
    // Rows round up: 5 servers give 2 + 1 = 3 rows.
    return count / 2 + count % 2;
}
