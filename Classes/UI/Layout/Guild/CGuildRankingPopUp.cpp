/*
 * Shows the guild ranking as a modal popup fed by one network round trip. onEnter registers for
 * the reply, builds the table once over the layout's list placeholder, and sends request 120009.
 * doWithNetworkData parses reply 120010 into a temporary and swaps it into the static
 * m_listRanking, which every instance shares. The table data-source methods read that static list,
 * so a reopened popup shows the earlier ranking until the new reply swaps in. Touch handling is
 * what makes it modal: the popup swallows every touch at priority -229, while the table and close
 * buttons sit at -230 so they still receive touches first.
 */
#include "Guild/CGuildRankingPopUp.h"

#include "CCBFactory.h"
#include "Guild/CGuildRankingContent.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// One array feeds both registerPageReplies and withdrawPageReplies, so the two always cover the
// same reply ids.
const int kGuildRankingPopUpReplies[] = {CGuildRankingPopUp::kReply};

} // namespace

// The storage is static and shared by all instances, and it outlives each popup.
AllianceRankingListRet CGuildRankingPopUp::m_listRanking;

CGuildRankingPopUp* CGuildRankingPopUp::create()
{
    return createLayoutNode<CGuildRankingPopUp>();
}

CGuildRankingPopUp::~CGuildRankingPopUp()
{
    releaseLayoutMember(m_pccbPosList);
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pccbSmallClose);
}

void CGuildRankingPopUp::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch is what leads the engine to call registerWithTouchDispatcher below.
    setTouchEnabled(true);
    registerPageReplies(kGuildRankingPopUpReplies, this);
    // The table is built only on the first entry. Later entries reuse it, and a layout without the
    // placeholder gets no table, though replies still update the list.
    if (m_pTable == nullptr && m_pccbPosList != nullptr) {
        m_pTable = CCTableView::create(this, m_pccbPosList->getContentSize());
        if (m_pTable != nullptr) {
            m_pTable->setDirection(kCCScrollViewDirectionVertical);
            m_pTable->setVerticalFillOrder(kCCTableViewFillTopDown);
            m_pTable->setPosition(m_pccbPosList->getPosition());
            // Priority -230 is handled before the popup's own swallowing delegate at -229, so the
            // list can still scroll.
            m_pTable->setTouchPriority(kControlPriority);
            addChild(m_pTable);
        }
    }
    AllianceRankingList request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, true);
}

void CGuildRankingPopUp::onExit()
{
    CCLayer::onExit();
    // Removes the targeted delegate that registerWithTouchDispatcher added.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kGuildRankingPopUpReplies, this);
}

void CGuildRankingPopUp::registerWithTouchDispatcher()
{
    // The final true makes this a swallowing delegate, so touches claimed here go no further.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildRankingPopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Claiming every touch blocks the pages below while the popup is open.
    return true;
}

void CGuildRankingPopUp::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Removal triggers onExit, which withdraws the reply subscriptions.
    removeFromParentAndCleanup(true);
}

void CGuildRankingPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kReply) {
        return;
    }
    AllianceRankingListRet reply;
    // Parsing into a local object means a damaged body never touches the shared list.
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        // The earlier ranking stays on show.
        CCLog("CGuildRankingPopUp: bad reply %d", commandId);
        return;
    }
    m_listRanking.Clear();
    // Swap exchanges the contents without copying. The old list ends up in reply and is destroyed
    // at return.
    m_listRanking.Swap(&reply);
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
}

// ---- the table ----

CCSize CGuildRankingPopUp::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Every row is 553 by 45, whatever its index.
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CGuildRankingPopUp::cellSizeForTable(CCTableView* /*table*/)
{
    return m_pccbPosList != nullptr ? m_pccbPosList->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

unsigned int CGuildRankingPopUp::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // Before the first reply of the process this is 0, so the table is empty.
    return static_cast<unsigned int>(m_listRanking.rankingallianceinfos_size());
}

CCTableViewCell* CGuildRankingPopUp::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    // An index past the list gets the cell back with no row in it.
    if (idx >= numberOfCellsInTableView(table)) {
        return cell;
    }
    // A new row is built from the layout factory for each cell. If the factory returns another
    // type, the cast yields null and the cell stays empty.
    auto* row = dynamic_cast<CGuildRankingContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_RANKING_CONTENT, nullptr, nullptr));
    if (row != nullptr) {
        // Counts every row ever built. builtRows() reports the count.
        ++m_builtRows;
        // Rank is 1-based in the server's order, so idx 3 shows rank 4 with the fourth entry.
        row->setContent(static_cast<int>(idx) + 1, m_listRanking.rankingallianceinfos(static_cast<int>(idx)));
        cell->addChild(row);
    }
    return cell;
}

CGuildRankingContent* CGuildRankingPopUp::rowAt(unsigned int index) const
{
    CCTableViewCell* cell = m_pTable != nullptr ? m_pTable->cellAtIndex(index) : nullptr;
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    // tableCellAtIndex adds at most one child to a cell, so the first child is the row.
    return dynamic_cast<CGuildRankingContent*>(static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0)));
}

// ---- layout ----

SEL_MenuHandler CGuildRankingPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildRankingPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildRankingPopUp::_onClickClose)},
    };
    // Only onClickClose is resolved, so any close button wired to that name removes the popup.
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildRankingPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildRankingPopUp";
    const char* n = pMemberVariableName;
    // The || chain binds at most one member per call and returns false for unknown names.
    return bindLayoutMember(page, "posRankingList", n, pNode, m_pccbPosList) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbClose) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbSmallClose);
}

void CGuildRankingPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // A button the layout lacks is skipped.
    for (CCControlButton* button : {m_pccbClose, m_pccbSmallClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
