/*
 * Shows the outcome of a city war fight: the popup copies an OPCityWarViewRet passed as page data,
 * writes both sides' names and their win or lose text in green or red, and lists each bout in a
 * table whose rows are CGuildWarResultContent cells. A row's look button pushes the replay page
 * for that bout's battle record and, for a city war battle, sets the replay's side names.
 * importData has to run before onEnter, because onEnter builds the table and the header labels
 * from the copied reply. The popup swallows touches under it, while its buttons and table take a
 * higher priority. It removes itself on close or when NOTIFY_BATTLE_PAGE_READY arrives.
 */
#include "CityWar/GuildWarResultPopUp.h"

#include "Friends/FriendRowView.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "Replay/BattleReplay.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// The one event the popup listens to, registered in onEnter and withdrawn in onExit.
const NOTIFY_TYPE kGuildWarResultPopUpEvents[] = {NOTIFY_BATTLE_PAGE_READY};
const ccColor3B kWinColour = {0, 255, 0};
const ccColor3B kLoseColour = {255, 0, 0};

// A label the layout did not bind stays null and is skipped rather than coloured.
void setLabelColour(CCLabelTTF* label, const ccColor3B& colour)
{
    if (label != nullptr) {
        label->setColor(colour);
    }
}

} // namespace

// Compares the strings exactly: with side "A" and winner "A" the result is "胜利" in green, and with
// winner "B" it is "失败" in red. A winner that matches neither side marks both sides as lost.
CityWarSideResult cityWarSideResult(const std::string& side, const std::string& winner)
{
    if (side == winner) {
        return {"胜利", kWinColour};
    }
    return {"失败", kLoseColour};
}

// ---- a bout ----

CGuildWarResultContent* CGuildWarResultContent::create()
{
    return createLayoutNode<CGuildWarResultContent>();
}

CGuildWarResultContent::~CGuildWarResultContent()
{
    releaseLayoutMember(m_pBtnLook);
    releaseLayoutMember(m_pFriendName);
    releaseLayoutMember(m_pEnemyName);
    releaseLayoutMember(m_pFriendResult);
    releaseLayoutMember(m_pEnemyResult);
    releaseLayoutMember(m_pRound);
}

void CGuildWarResultContent::onEnter()
{
    CCLayer::onEnter();
}

void CGuildWarResultContent::onExit()
{
    CCLayer::onExit();
}

// Claims every touch the dispatcher hands to the row.
bool CGuildWarResultContent::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return true;
}

// Side names are player-written: the labels' texts as they stand.
void CGuildWarResultContent::setFriendName(const std::string& name)
{
    setLabelString(m_pFriendName, name);
}

void CGuildWarResultContent::setEnemyName(const std::string& name)
{
    setLabelString(m_pEnemyName, name);
}

void CGuildWarResultContent::setLeftResult(const std::string& text)
{
    setLabelString(m_pFriendResult, text);
}

void CGuildWarResultContent::setRightResult(const std::string& text)
{
    setLabelString(m_pEnemyResult, text);
}

void CGuildWarResultContent::setLeftResultColor(const ccColor3B& colour)
{
    setLabelColour(m_pFriendResult, colour);
}

void CGuildWarResultContent::setRightResultColor(const ccColor3B& colour)
{
    setLabelColour(m_pEnemyResult, colour);
}

// The popup passes the row index plus one, so row 0 reads "第1场".
void CGuildWarResultContent::setRound(int round)
{
    setLabelString(m_pRound, FormatString("第%d场", round));
}

void CGuildWarResultContent::_onLook(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The replay copies the record while it is pushed.
    auto* replay = dynamic_cast<CBattleReplay*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_BATTLE_REPLAY, &m_battle, nullptr));
    // The replay page is pushed whatever the record's type; side names are set only when the
    // pushed page is a CBattleReplay and the record is a city war battle.
    if (replay == nullptr || m_battle.battletype() != kCityWarBattle) {
        return;
    }
    // An unbound name label gives the replay an empty name.
    replay->setLeftName(m_pFriendName != nullptr ? m_pFriendName->getString() : "");
    replay->setRightName(m_pEnemyName != nullptr ? m_pEnemyName->getString() : "");
}

SEL_MenuHandler CGuildWarResultContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                       const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildWarResultContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onLook", cccontrol_selector(CGuildWarResultContent::_onLook)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildWarResultContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                       CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildWarResultContent";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "btn_look", n, pNode, m_pBtnLook) ||
           bindLayoutMember(page, "friend_name", n, pNode, m_pFriendName) ||
           bindLayoutMember(page, "enemy_name", n, pNode, m_pEnemyName) ||
           bindLayoutMember(page, "friendresult", n, pNode, m_pFriendResult) ||
           bindLayoutMember(page, "enemyresult", n, pNode, m_pEnemyResult) ||
           bindLayoutMember(page, "round", n, pNode, m_pRound);
}

void CGuildWarResultContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    if (m_pBtnLook != nullptr) {
        // Lifts the look button above the popup's swallowing touch layer, as the popup does with
        // its own buttons.
        m_pBtnLook->setTouchPriority(CGuildWarResultPopUp::kControlPriority);
    }
}

// ---- the popup ----

CGuildWarResultPopUp* CGuildWarResultPopUp::create()
{
    return createLayoutNode<CGuildWarResultPopUp>();
}

CGuildWarResultPopUp::~CGuildWarResultPopUp()
{
    releaseLayoutMember(m_pBtnClose);
    releaseLayoutMember(m_pBtnOK);
    releaseLayoutMember(m_pTableViewNode);
    releaseLayoutMember(m_pFriendName);
    releaseLayoutMember(m_pEnemyName);
    releaseLayoutMember(m_pFriendResult);
    releaseLayoutMember(m_pEnemyResult);
}

void CGuildWarResultPopUp::importData(void* data)
{
    // With null data m_reply keeps its default, so the list has no rows. The copy means the
    // caller's reply need not outlive this call.
    if (data != nullptr) {
        m_reply = *static_cast<const OPCityWarViewRet*>(data);
    }
}

void CGuildWarResultPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    registerPageEvents(kGuildWarResultPopUpEvents, this);
    // The table is built before the header labels are written; both read m_reply. A second onEnter
    // finds the table already built and only rewrites the labels.
    _createTableView();
    _initBaseInfoView();
}

void CGuildWarResultPopUp::onExit()
{
    CCLayer::onExit();
    withdrawPageEvents(kGuildWarResultPopUpEvents, this);
}

void CGuildWarResultPopUp::registerWithTouchDispatcher()
{
    // Registered as swallowing, so each touch this layer claims stops here.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildWarResultPopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Modal: nothing under the popup reacts.
    return true;
}

void CGuildWarResultPopUp::_createTableView()
{
    // The table is built once, and never when the layout has no list node.
    if (m_pTable != nullptr || m_pTableViewNode == nullptr) {
        return;
    }
    // The rows' size is that of a bout row as its layout gives it.
    if (CCNode* measure = CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_WAR_RESULT_CONTENT)) {
        m_rowSize = measure->getContentSize();
    }
    // The row count is fixed here; any later change to m_reply does not change the number of rows
    // the table shows.
    m_rowCount = m_reply.battlerecordinfo_size();
    // The table takes the list node's size and is added to that node as a child.
    m_pTable = CCTableView::create(this, m_pTableViewNode->getContentSize());
    if (m_pTable == nullptr) {
        return;
    }
    // Top-down fill places bout 1 at the top of the list.
    m_pTable->setVerticalFillOrder(kCCTableViewFillTopDown);
    m_pTable->setDirection(kCCScrollViewDirectionVertical);
    m_pTable->setDelegate(this);
    // Lets the list scroll and take touches ahead of the popup's swallowing layer.
    m_pTable->setTouchPriority(kControlPriority);
    m_pTableViewNode->addChild(m_pTable);
}

void CGuildWarResultPopUp::_initBaseInfoView()
{
    setFriendName(m_reply.leftname());
    setEnemyName(m_reply.rightname());
    const CityWarSideResult left = cityWarSideResult(m_reply.leftname(), m_reply.winername());
    const CityWarSideResult right = cityWarSideResult(m_reply.rightname(), m_reply.winername());
    setLeftResult(left.text);
    setLeftResultColor(left.colour);
    setRightResult(right.text);
    setRightResultColor(right.colour);
}

void CGuildWarResultPopUp::setFriendName(const std::string& name)
{
    setLabelString(m_pFriendName, name);
}

void CGuildWarResultPopUp::setEnemyName(const std::string& name)
{
    setLabelString(m_pEnemyName, name);
}

void CGuildWarResultPopUp::setLeftResult(const std::string& text)
{
    setLabelString(m_pFriendResult, text);
}

void CGuildWarResultPopUp::setRightResult(const std::string& text)
{
    setLabelString(m_pEnemyResult, text);
}

void CGuildWarResultPopUp::setLeftResultColor(const ccColor3B& colour)
{
    setLabelColour(m_pFriendResult, colour);
}

void CGuildWarResultPopUp::setRightResultColor(const ccColor3B& colour)
{
    setLabelColour(m_pEnemyResult, colour);
}

void CGuildWarResultPopUp::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Both close buttons resolve to this handler.
    removeFromParentAndCleanup(true);
}

// The popup acts on no network command.
void CGuildWarResultPopUp::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

void CGuildWarResultPopUp::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // Every other event type is ignored.
    if (type == NOTIFY_BATTLE_PAGE_READY) {
        removeFromParentAndCleanup(true);
    }
}

unsigned int CGuildWarResultPopUp::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // Uses the count saved when the table was built; tableCellAtIndex checks each index against
    // the reply again.
    return static_cast<unsigned int>(m_rowCount);
}

CCSize CGuildWarResultPopUp::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return m_rowSize;
}

CCTableViewCell* CGuildWarResultPopUp::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    // Every path returns this cell; a row is added only for this popup's table and an index inside
    // the records, e.g. index 4 with four records gives an empty cell.
    if (table != m_pTable || idx >= static_cast<unsigned int>(m_reply.battlerecordinfo_size())) {
        return cell;
    }
    // A new row is built from the layout each time a cell is asked for.
    auto* row =
        dynamic_cast<CGuildWarResultContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_WAR_RESULT_CONTENT));
    if (row == nullptr) {
        return cell;
    }
    const BattleRecordInfo& bout = m_reply.battlerecordinfo(static_cast<int>(idx));
    row->setBattleInfo(bout.battleinfo());
    row->setFriendName(bout.leftname());
    row->setEnemyName(bout.rightname());
    const CityWarSideResult left = cityWarSideResult(bout.leftname(), bout.winername());
    const CityWarSideResult right = cityWarSideResult(bout.rightname(), bout.winername());
    row->setLeftResult(left.text);
    row->setLeftResultColor(left.colour);
    row->setRightResult(right.text);
    row->setRightResultColor(right.colour);
    // Rounds count from 1, so index 0 is shown as round 1.
    row->setRound(static_cast<int>(idx) + 1);
    cell->addChild(row);
    return cell;
}

CGuildWarResultContent* CGuildWarResultPopUp::rowAt(unsigned int index) const
{
    // Returns null when the node at that index is not a bout row.
    return dynamic_cast<CGuildWarResultContent*>(tableRowNode(m_pTable, index));
}

void CGuildWarResultPopUp::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CGuildWarResultPopUp::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CGuildWarResultPopUp::scrollViewDidZoom(CCScrollView* /*view*/) {}

SEL_MenuHandler CGuildWarResultPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                     const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildWarResultPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Layouts may name the close handler either way; both names close the popup.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildWarResultPopUp::_onClickClose)},
        {"onClose", cccontrol_selector(CGuildWarResultPopUp::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildWarResultPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildWarResultPopUp";
    const char* n = pMemberVariableName;
    // "btnClose" binds m_pBtnClose and "btn_close" binds m_pBtnOK; onNodeLoaded raises both.
    return bindLayoutMember(page, "btnClose", n, pNode, m_pBtnClose) ||
           bindLayoutMember(page, "btn_close", n, pNode, m_pBtnOK) ||
           bindLayoutMember(page, "list_node", n, pNode, m_pTableViewNode) ||
           bindLayoutMember(page, "friendname", n, pNode, m_pFriendName) ||
           bindLayoutMember(page, "enemyname", n, pNode, m_pEnemyName) ||
           bindLayoutMember(page, "left_result", n, pNode, m_pFriendResult) ||
           bindLayoutMember(page, "right_result", n, pNode, m_pEnemyResult);
}

void CGuildWarResultPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Raises both buttons above the popup's swallowing layer so their clicks reach them.
    for (CCControlButton* button : {m_pBtnClose, m_pBtnOK}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
