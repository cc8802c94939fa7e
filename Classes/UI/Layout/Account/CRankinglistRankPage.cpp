/*
 * Shows one ranking's list page: the page's title, the player's own line, and a table of ranking
 * rows filled from the server's reply. On each entry the page registers for the reply command and
 * fills the title list once. On its first entry only, it also writes the own line and builds the
 * table inside the list root. doWithNetworkData takes the reply, writes the player's own place,
 * stores the rows and reloads the table, which builds a fresh row for each cell. Closing reports
 * the ranking index through the base class, and then the page removes itself.
 */
#include "Account/CRankinglistRankPage.h"

#include "Account/CRankinglistRankContent.h"
#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "ChineseTextView.h"
#include "Common/CommonFunc.h"
#include "Common/ResJobDes.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The one reply command this page registers for in onEnter and withdraws in onExit.
const int kReplies[] = {CRankinglistRankPage::kReply};

// Supplies the level, name, jobs, fight, honor, sex and race used for the own line and the own
// place.
CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

} // namespace

CRankinglistRankPage* CRankinglistRankPage::create()
{
    return createLayoutNode<CRankinglistRankPage>();
}

CRankinglistRankPage::~CRankinglistRankPage()
{
    releaseLayoutMember(m_pTitle);
    releaseLayoutMember(m_pRolePortrait);
    releaseLayoutMember(m_pFightNode);
    releaseLayoutMember(m_pMyHonorNode);
    releaseLayoutMember(m_pLvName);
    releaseLayoutMember(m_pPower);
    releaseLayoutMember(m_pMyHonorValue);
    releaseLayoutMember(m_pRank);
    releaseLayoutMember(m_pAwardContentTTF);
    releaseLayoutMember(m_pTabArenaView);
    releaseLayoutMember(m_pRankListViewRoot);
    releaseLayoutMember(m_pRankFirTip);
    releaseLayoutMember(m_pCloseButton);
}

// ---- texts ----

std::string CRankinglistRankPage::titleOf(int index)
{
    // Three rankings have fixed titles. Job rankings take their title from the job label of index
    // + kJobOffset, and any index outside the job range gets an empty title.
    switch (index) {
    case 0:
        return "总战力排行";
    case 1:
        return "等级排行榜";
    case rankinglist::kHonorIndex:
        return "荣誉排行榜";
    default:
        break;
    }
    if (index < rankinglist::kFirstJobIndex || index >= rankinglist::kCount) {
        return std::string();
    }
    return FormatString("%s战力榜", ChineseTextView().roleJob(index + rankinglist::kJobOffset).c_str());
}

std::string CRankinglistRankPage::ownPlaceText(int index, int selfRank, const std::map<int, int>& jobs)
{
    // Rankings below kFirstJobIndex are ranked for everyone; a negative index counts as not
    // ranked.
    bool ranked = index >= 0 && index < rankinglist::kFirstJobIndex;
    if (index >= rankinglist::kFirstJobIndex && index < rankinglist::kCount) {
        // Only the first job is ranked on a job ranking.
        auto first = jobs.find(1);
        // With jobs {1: j}, index i is ranked only when j == i + kJobOffset; with no key 1, it
        // isn't ranked.
        ranked = first != jobs.end() && first->second == index + rankinglist::kJobOffset;
    }
    if (!ranked) {
        // Not ranked gives "--", whatever selfRank is.
        return "--";
    }
    // A selfRank of 0, or one past kLastPlace, shows the capped text instead of a number.
    if (selfRank == 0 || selfRank > kLastPlace) {
        return "> 500";
    }
    return FormatString("%d", selfRank);
}

std::string CRankinglistRankPage::ownLineText(int level, const std::string& name, const std::map<int, int>& jobs)
{
    // Level 30 and name "A" start the text as "Lv.30 A".
    std::string text = FormatString("Lv.%d %s", level, name.c_str());
    const CResJobDes* table = CResourceControl::getInstance()->getResJobDes();
    ChineseTextView labels;
    std::string names;
    // The map runs in ascending key order, so the type-1 job comes first and gets no separator;
    // each later job is prefixed with "/".
    for (const auto& [type, jobId] : jobs) {
        // A job the table does not know goes by its label, as the title names it; an id known
        // to neither is left out.
        const JobDes_Info* job = table->getJobDesInfo(jobId);
        const std::string name = job != nullptr ? job->job : labels.roleJob(jobId);
        if (name.empty()) {
            continue;
        }
        names += (type == 1 ? "" : "/") + name;
    }
    // The brackets are added even when no job name was found, giving "[]".
    return text + FormatString("[%s]", names.c_str());
}

// ---- life cycle ----

void CRankinglistRankPage::onEnter()
{
    CCLayer::onEnter();
    // Registered on each entry and withdrawn in onExit, so the page takes replies while it is on
    // stage.
    registerPageReplies(kReplies, this);
    if (m_titles.empty()) {
        // Each title entry keeps its own index i, which onClickClose reads back.
        for (int i = 0; i < rankinglist::kCount; ++i) {
            m_titles.push_back(RANKINGLISTPAGEINFO{i, titleOf(i)});
        }
    }
    // Enabling touch makes the layer register through registerWithTouchDispatcher.
    setTouchEnabled(true);
    // The own line and the table are built once. A later entry keeps them, since building them
    // again would add a second portrait and a second table.
    if (!m_bEntered) {
        m_bEntered = true;
        _initOwnLine();
        // getIndex is set through setIndex before the chooser adds the page; an index out of range
        // leaves the title as loaded.
        if (m_pTitle != nullptr && getIndex() >= 0 && getIndex() < rankinglist::kCount) {
            m_pTitle->setString(m_titles[static_cast<size_t>(getIndex())].title.c_str());
        }
        _initTable();
    }
}

void CRankinglistRankPage::onExit()
{
    CCLayer::onExit();
    // Takes off the targeted delegate added in registerWithTouchDispatcher.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
}

void CRankinglistRankPage::registerWithTouchDispatcher()
{
    // Priority -1 with swallowing on; since ccTouchBegan never claims a touch, nothing is
    // swallowed.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -1, true);
}

bool CRankinglistRankPage::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // The close button, the table and the portraits take their own touches.
    return false;
}

bool CRankinglistRankPage::claimsTouchAt(const CCPoint& /*location*/)
{
    return false;
}

void CRankinglistRankPage::_initOwnLine()
{
    CPlayerData* me = player();
    if (m_pLvName != nullptr) {
        // getJob is dereferenced, so the player data must hold a job map here and in
        // doWithNetworkData.
        m_pLvName->setString(ownLineText(me->getLevel(), me->getName(), *me->getJob()).c_str());
    }
    // The honor ranking swaps the fight node for the honor node and shows honor; every other
    // ranking shows fight power in the power label.
    if (getIndex() == rankinglist::kHonorIndex) {
        setVisibleIf(m_pFightNode, false);
        if (m_pMyHonorValue != nullptr) {
            m_pMyHonorValue->setString(FormatString("%d", me->getHonorValue()).c_str());
        }
        setVisibleIf(m_pMyHonorNode, true);
    } else if (m_pPower != nullptr) {
        m_pPower->setString(FormatString("%d", me->getFight()).c_str());
    }
    if (m_pRolePortrait != nullptr) {
        auto* portrait = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
        if (portrait != nullptr) {
            // Sex 1 and race 2 give "head_102.png", the same frame portraitOf gives a player row
            // with those values.
            portrait->setFrame(FormatString("head_%d%02d.png", me->getSex(), me->getRace()).c_str());
            portrait->setBorder(1);
            portrait->setNameView(false);
            portrait->setLevelView(false);
            const CCSize holder = m_pRolePortrait->getContentSize();
            portrait->setPosition(CCPoint(holder.width / 2.0f, holder.height / 2.0f));
            m_pRolePortrait->addChild(portrait);
        }
    }
}

CRankinglistRankContent* CRankinglistRankPage::_buildRow()
{
    auto* row = dynamic_cast<CRankinglistRankContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_RANKING_CONTENT, nullptr, nullptr));
    if (row != nullptr) {
        // m_nBuiltRows counts successful builds, including the measuring row.
        ++m_nBuiltRows;
    }
    return row;
}

void CRankinglistRankPage::_initTable()
{
    // One row is built only to read its size into m_rowSize, which every cell then reports. If
    // that row can't be built, m_rowSize keeps its prior value.
    if (CRankinglistRankContent* measure = _buildRow()) {
        m_rowSize = measure->getContentSize();
    }
    // Without the list root no table is made, and replies only store rows.
    if (m_pRankListViewRoot == nullptr) {
        return;
    }
    CCTableView* table = CCTableView::create(this, m_pRankListViewRoot->getContentSize());
    if (table == nullptr) {
        return;
    }
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setDelegate(this);
    // The table sits at the list root's origin and takes the root's content size.
    table->setPosition(CCPoint(0.0f, 0.0f));
    m_pRankListViewRoot->addChild(table);
    m_pTableView = table;
}

// ---- the reply ----

void CRankinglistRankPage::doWithNetworkData(int commandId, const std::string& body)
{
    // Other commands are ignored.
    if (commandId != kReply) {
        return;
    }
    RankInfoRet reply;
    if (!parseBody(reply, body).ok()) {
        CCLog("CRankinglistRankPage: bad reply %d", commandId);
    }
    if (m_pRank != nullptr) {
        // The own place comes from the reply's selfrank and the player's current jobs.
        m_pRank->setString(ownPlaceText(getIndex(), reply.selfrank(), *player()->getJob()).c_str());
    }
    m_nRowCount = reply.rankinfo_size();
    // An empty reply keeps the old rows and doesn't reload. Because m_nRowCount is now 0,
    // numberOfCellsInTableView reports no cells at the next reload.
    if (m_nRowCount >= 1) {
        m_rows.assign(reply.rankinfo().begin(), reply.rankinfo().end());
        if (m_pTableView != nullptr) {
            m_pTableView->reloadData();
        }
    }
}

// ---- the list ----

unsigned int CRankinglistRankPage::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // The smaller of the stored rows and the last reply's count: 20 stored rows with a count of 0
    // give 0 cells.
    return static_cast<unsigned int>(
        m_rows.size() < static_cast<size_t>(m_nRowCount) ? m_rows.size() : static_cast<size_t>(m_nRowCount));
}

CCSize CRankinglistRankPage::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Every row has the size measured from the first built row.
    return m_rowSize;
}

CCTableViewCell* CRankinglistRankPage::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A reused cell is emptied so its old row is dropped before a new one is built.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) {
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    if (idx >= m_rows.size()) {
        return cell;
    }
    // Each shown cell builds a fresh row, which adds to m_nBuiltRows; the honor flag follows the
    // page's index.
    if (CRankinglistRankContent* row = _buildRow()) {
        row->setInfo(m_rows[idx], getIndex() == rankinglist::kHonorIndex);
        cell->addChild(row);
    }
    return cell;
}

CRankinglistRankContent* CRankinglistRankPage::rowAt(unsigned int idx) const
{
    // Reads back the row of a cell the table currently holds, or null when the table holds no cell
    // at idx or that cell is empty.
    CCTableViewCell* cell = m_pTableView != nullptr ? m_pTableView->cellAtIndex(idx) : nullptr;
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    // The row is the cell's first child, since tableCellAtIndex adds only one.
    return dynamic_cast<CRankinglistRankContent*>(static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0)));
}

void CRankinglistRankPage::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void CRankinglistRankPage::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CRankinglistRankPage::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- closing ----

void CRankinglistRankPage::onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    int index = getIndex();
    // Title entries were stored with index i, so the mapped value equals getIndex; an out-of-range
    // index is passed on unchanged.
    if (index >= 0 && index < static_cast<int>(m_titles.size())) {
        index = m_titles[static_cast<size_t>(index)].index;
    }
    // The closing is reported before removal, while the page is still in its parent.
    _notifyCloseRankinglist(index);
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler CRankinglistRankPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                     const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CRankinglistRankPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Only "onClose" resolves, to onClickClose.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CRankinglistRankPage::onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRankinglistRankPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRankinglistRankPage";
    const char* n = pMemberVariableName;
    // Layout names map to members here, for example "m_pccbTitle" to m_pTitle and "rank_list_node"
    // to m_pRankListViewRoot; the chain stops at the first match.
    return bindLayoutMember(page, "m_pccbTitle", n, pNode, m_pTitle) ||
           bindLayoutMember(page, "role_portrait", n, pNode, m_pRolePortrait) ||
           bindLayoutMember(page, "fightNode", n, pNode, m_pFightNode) ||
           bindLayoutMember(page, "myHonorNode", n, pNode, m_pMyHonorNode) ||
           bindLayoutMember(page, "lv_name", n, pNode, m_pLvName) ||
           bindLayoutMember(page, "power", n, pNode, m_pPower) ||
           bindLayoutMember(page, "myHonorValue", n, pNode, m_pMyHonorValue) ||
           bindLayoutMember(page, "rank", n, pNode, m_pRank) ||
           bindLayoutMember(page, "award_content", n, pNode, m_pAwardContentTTF) ||
           bindLayoutMember(page, "tabhost_rank_view", n, pNode, m_pTabArenaView) ||
           bindLayoutMember(page, "rank_list_node", n, pNode, m_pRankListViewRoot) ||
           bindLayoutMember(page, "label_rank_fir_tip", n, pNode, m_pRankFirTip) ||
           bindLayoutMember(page, "btn_onClickClose", n, pNode, m_pCloseButton);
}

void CRankinglistRankPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
