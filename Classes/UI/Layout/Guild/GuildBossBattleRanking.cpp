/*
 * Shows the own guild's boss-battle damage ranking and keeps it refreshed while open. onEnter
 * builds the table once from the posTable placeholder, subscribes to the reply and sends a first
 * request with the overlay flag set. Each reply replaces the stored ranking, reloads the table,
 * fills in the player's own rank and damage, and schedules _funcUpdateRankingInfor, which sends
 * requests without the overlay every kRefreshSeconds. onExit unschedules that timer and withdraws
 * the reply subscription, so polling stops as soon as the popup leaves the screen. Touches are
 * swallowed at kTouchPriority, with the buttons and the table one step ahead.
 */
#include "Guild/GuildBossBattleRanking.h"

#include "CCBFactory.h"
#include "Guild/GuildBossBattleRankingContent.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

const int kReplies[] = {CGuildBossBattleRanking::kReply};

} // namespace

CGuildBossBattleRanking* CGuildBossBattleRanking::create()
{
    return createLayoutNode<CGuildBossBattleRanking>();
}

CGuildBossBattleRanking::~CGuildBossBattleRanking()
{
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pccbBtnClose);
    releaseLayoutMember(m_pccbBtnSmallClose);
    releaseLayoutMember(m_pccbRanking);
    releaseLayoutMember(m_pccbHurtValue);
}

void CGuildBossBattleRanking::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Subscribes before sending, so the handler is listening when the first reply comes.
    registerPageReplies(kReplies, this);
    // Built once; a later onEnter reuses the table. Without the placeholder no table exists and
    // replies only fill the labels.
    if (m_pTable == nullptr && m_pccbPosTable != nullptr) {
        m_pTable = CCTableView::create(this, m_pccbPosTable->getContentSize());
        if (m_pTable != nullptr) {
            m_pTable->setDirection(kCCScrollViewDirectionVertical);
            m_pTable->setVerticalFillOrder(kCCTableViewFillTopDown);
            m_pTable->setPosition(m_pccbPosTable->getPosition());
            m_pTable->setTouchPriority(kControlPriority);
            addChild(m_pTable);
        }
    }
    // Only this first request shows the overlay; the timer-driven ones pass false.
    _sendRequest(true);
}

void CGuildBossBattleRanking::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
    // Stops the refresh timer, which otherwise keeps sending requests after the popup has left the
    // screen.
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(CGuildBossBattleRanking::_funcUpdateRankingInfor), this);
}

void CGuildBossBattleRanking::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildBossBattleRanking::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return true;
}

void CGuildBossBattleRanking::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGuildBossBattleRanking::_sendRequest(bool overlay)
{
    OPAllianceBossRankInfo request;
    request.set_allianceid(ownGuild().allianceid());
    // Asks for the ranking of the guild named in the stored own-guild record.
    CNetworkCenter::getInstance()->send(kRequest, &request, overlay, true);
}

void CGuildBossBattleRanking::_funcUpdateRankingInfor(float /*dt*/)
{
    _sendRequest(false);
}

// True from the first reply until onExit, since only the reply handler schedules the timer.
bool CGuildBossBattleRanking::isRefreshing() const
{
    return CCDirector::sharedDirector()->getScheduler()->isScheduled(
        schedule_selector(CGuildBossBattleRanking::_funcUpdateRankingInfor), this);
}

void CGuildBossBattleRanking::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kReply) {
        return;
    }
    OPAllianceBossRankInfoRet reply;
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CGuildBossBattleRanking: bad reply %d", commandId);
        return;
    }
    // Swap moves the parsed reply in; Clear first empties the old ranking, which then ends up in
    // the discarded local.
    m_ranking.Clear();
    m_ranking.Swap(&reply);
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
    // Runs after every reply, so the labels follow the newest ranking.
    _fillMyInfor();
    // Scheduling a running selector again only sets its interval.
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(CGuildBossBattleRanking::_funcUpdateRankingInfor), this, kRefreshSeconds, false);
}

void CGuildBossBattleRanking::_fillMyInfor()
{
    // The rank is the 1-based position in the reply's order: a player at index 0 shows 1, at index
    // 4 shows 5. If the player is absent, both labels keep their previous text.
    const long long me = CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId();
    for (int i = 0; i < m_ranking.ranks_size(); ++i) {
        if (m_ranking.ranks(i).playerid() == me) {
            setLabelString(m_pccbRanking, FormatString("%d", i + 1));
            setLabelString(m_pccbHurtValue, FormatString("%d", m_ranking.ranks(i).damage()));
            return;
        }
    }
}

// ---- the table ----

CCSize CGuildBossBattleRanking::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Every row has the same fixed size, whatever its index.
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CGuildBossBattleRanking::cellSizeForTable(CCTableView* /*table*/)
{
    // Falls back to the fixed row size when the placeholder is missing.
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

unsigned int CGuildBossBattleRanking::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_ranking.ranks_size());
}

CCTableViewCell* CGuildBossBattleRanking::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    // An index past the stored ranks gets an empty cell rather than null.
    if (idx >= numberOfCellsInTableView(table)) {
        return cell;
    }
    auto* row = dynamic_cast<CGuildBossBattleRankingContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_BOSS_RANKING_CONTENT, nullptr, nullptr));
    if (row != nullptr) {
        // Fills the row page from the rank entry at the same index.
        row->setContent(m_ranking.ranks(static_cast<int>(idx)));
        cell->addChild(row);
    }
    return cell;
}

CGuildBossBattleRankingContent* CGuildBossBattleRanking::rowAt(unsigned int index) const
{
    // Null while the table is not built or the row is off screen; the row page is the cell's first
    // child.
    CCTableViewCell* cell = m_pTable != nullptr ? m_pTable->cellAtIndex(index) : nullptr;
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<CGuildBossBattleRankingContent*>(static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0)));
}

// ---- layout ----

SEL_MenuHandler CGuildBossBattleRanking::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildBossBattleRanking::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                            const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildBossBattleRanking::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildBossBattleRanking::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildBossBattleRanking";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbBtnClose) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbBtnSmallClose) ||
           bindLayoutMember(page, "ranking", n, pNode, m_pccbRanking) ||
           bindLayoutMember(page, "hurtValue", n, pNode, m_pccbHurtValue);
}

void CGuildBossBattleRanking::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Both close buttons sit at kControlPriority, ahead of the popup's swallowing priority, so
    // they still receive touches.
    for (CCControlButton* button : {m_pccbBtnClose, m_pccbBtnSmallClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
