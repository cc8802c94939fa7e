/*
 * Runs the guild members popup. On entering it subscribes to the battle-page event and the list
 * and leave replies, builds the table in the list place holder, shows the guild's level and head
 * count, and asks for the member list. The list reply replaces m_members, sorted by role and then
 * leave time, and the table reloads from it. Touching a row opens the member operation popup,
 * whose kick and role results edit m_members in place. Leaving needs the confirm box's OK and, on
 * the leave reply, calls the host's exitGuild before the popup removes itself, and onExit undoes
 * each subscription.
 */
#include "Guild/GuildManagerMember.h"

#include "Guild/GuildMemberContent.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter registers and onExit withdraws this same array, so an id added here is covered by both.
const int kGuildManagerMemberReplies[] = {CGuildMangerMember::kListReply, CGuildMangerMember::kLeaveReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_BATTLE_PAGE_READY};

} // namespace

CGuildMangerMember* CGuildMangerMember::create()
{
    return createLayoutNode<CGuildMangerMember>();
}

CGuildMangerMember::~CGuildMangerMember()
{
    // Balances the retains taken when binding; the table is a child, not one of these, and is not
    // released here.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pccbPosList);
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pccbSmallClose);
    releaseLayoutMember(m_pccbExitGuild);
    releaseLayoutMember(m_pccbManage);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbPeopleAccount);
}

void CGuildMangerMember::importData(void* data)
{
    m_host = hostRefOf<CGuildMangerMemberDelegate>(data);
}

// ---- life cycle ----

void CGuildMangerMember::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The subscriptions come before the list request below, so its reply has a listener.
    registerPageEvents(kEvents, this);
    registerPageReplies(kGuildManagerMemberReplies, this);
    _createTableView();
    _fillAllianceInfor();
    AllianceExamineMember request;
    request.set_allianceid(ownGuild().allianceid());
    CNetworkCenter::getInstance()->send(kListRequest, &request, true, true);
}

void CGuildMangerMember::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageEvents(kEvents, this);
    withdrawPageReplies(kGuildManagerMemberReplies, this);
    CMessageBox::detachDelegate(this);
}

void CGuildMangerMember::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildMangerMember::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // A touch outside the background closes the popup; every touch is swallowed either way.
    if (touchOutsidePanel(pTouch, m_pBackGround)) {
        removeFromParentAndCleanup(true);
    }
    return true;
}

void CGuildMangerMember::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // The main scene went back to the battle page.
    if (type == NOTIFY_BATTLE_PAGE_READY) {
        removeFromParentAndCleanup(true);
    }
}

void CGuildMangerMember::_createTableView()
{
    // Builds the table once per popup and only when the list place holder was bound, so entering
    // again adds no second table.
    if (m_pTable != nullptr || m_pccbPosList == nullptr) {
        return;
    }
    // The table takes the place holder's size and position, and the popup serves as both its data
    // source and its delegate.
    m_pTable = CCTableView::create(this, m_pccbPosList->getContentSize());
    if (m_pTable == nullptr) {
        return;
    }
    m_pTable->setDirection(kCCScrollViewDirectionVertical);
    // Top-down fill puts index 0, the first sorted member, at the top.
    m_pTable->setVerticalFillOrder(kCCTableViewFillTopDown);
    m_pTable->setPosition(m_pccbPosList->getPosition());
    m_pTable->setDelegate(this);
    m_pTable->setTouchPriority(kControlPriority);
    addChild(m_pTable);
}

void CGuildMangerMember::_fillAllianceInfor()
{
    const AllianceInfo& own = ownGuild();
    setLabelString(m_pccbLevel, FormatString("%d", own.level()));
    _showPeopleCount();
    // Only roles 2 and 1 reveal the manage button that onNodeLoaded hid; for any other role it
    // stays hidden.
    if (own.role() == 2 || own.role() == 1) {
        setVisibleIf(m_pccbManage, true);
    }
}

void CGuildMangerMember::_showPeopleCount()
{
    const AllianceInfo& own = ownGuild();
    // A count of 18 with a maximum of 30 shows "18/30".
    setLabelString(m_pccbPeopleAccount, FormatString("%d/%d", own.peoplecount(), own.maxcount()));
}

// ---- the list ----

bool CGuildMangerMember::sortMemberInfor(const MemberInfo& a, const MemberInfo& b)
{
    // Higher role first; equal roles go by the smaller leave time. Roles 0, 2 and 1 sort to 2, 1,
    // 0.
    if (a.role() != b.role()) {
        return a.role() > b.role();
    }
    return a.leavetime() < b.leavetime();
}

CCSize CGuildMangerMember::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CGuildMangerMember::cellSizeForTable(CCTableView* /*table*/)
{
    // Falls back to one row's size when the place holder was never bound.
    return m_pccbPosList != nullptr ? m_pccbPosList->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

unsigned int CGuildMangerMember::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_members.size());
}

CCTableViewCell* CGuildMangerMember::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    // An index past the list gets the emptied cell with no row in it.
    if (idx >= m_members.size()) {
        return cell;
    }
    auto* row = dynamic_cast<CGuildMemberContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_MEMBER_CONTENT, nullptr, nullptr));
    if (row != nullptr) {
        ++m_builtRows;
        row->setContent(m_members[idx]);
        cell->addChild(row);
    }
    return cell;
}

CGuildMemberContent* CGuildMangerMember::rowAt(unsigned int index) const
{
    // cellAtIndex gives null for an index with no live cell, such as one scrolled out of view, and
    // rowAt then returns null.
    CCTableViewCell* cell = m_pTable != nullptr ? m_pTable->cellAtIndex(index) : nullptr;
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    // The row is the cell's first child, as tableCellAtIndex adds it to an emptied cell.
    return dynamic_cast<CGuildMemberContent*>(static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0)));
}

void CGuildMangerMember::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* cell)
{
    if (cell != nullptr) {
        // The cell's index is the member's place in the sorted m_members.
        openOperation(cell->getIdx());
    }
}

void CGuildMangerMember::openOperation(unsigned int index)
{
    if (index >= m_members.size()) {
        return;
    }
    const MemberInfo& member = m_members[index];
    // The operation popup is told whether the chosen member is the player.
    const bool isSelf = member.memberid() == CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId();
    auto* popup = dynamic_cast<CGuildMemberOperation*>(pushGuildPopup(CCB_ID_GUILD_MEMBER_OPERATION, nullptr));
    if (popup != nullptr) {
        popup->setMemberInfor(ownGuild().role(), isSelf, &member, m_operationAnchor.ref());
    }
}

void CGuildMangerMember::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CGuildMangerMember::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- the operation popup's results ----

void CGuildMangerMember::kickMember(long long memberId)
{
    // Only the first member with the id is removed.
    auto found = std::find_if(m_members.begin(), m_members.end(),
                              [memberId](const MemberInfo& m) { return m.memberid() == memberId; });
    if (found != m_members.end()) {
        m_members.erase(found);
    }
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
    // The list's size, also after a kick of an id it did not hold: the server's count may be newer.
    ownGuild().set_peoplecount(static_cast<int>(m_members.size()));
    _showPeopleCount();
    if (CGuildMangerMemberDelegate* host = m_host.get()) {
        // The host is told after the record and the label have the new count.
        host->changeMemberAccount();
    }
}

void CGuildMangerMember::setSecondaryChair(long long memberId, bool make)
{
    auto found = std::find_if(m_members.begin(), m_members.end(),
                              [memberId](const MemberInfo& m) { return m.memberid() == memberId; });
    if (found != m_members.end()) {
        // Making gives role 1 and unmaking role 0; an id not in the list changes no role.
        found->set_role(make ? 1 : 0);
    }
    // Stable sort, so members with equal roles keep their current order; a member raised to role 1
    // moves ahead of every role-0 member.
    std::stable_sort(m_members.begin(), m_members.end(), sortMemberInfor);
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
}

void CGuildMangerMember::completeGuildSetting()
{
    // completeGuildSetting is the call the administration popup makes on its host when closed; it
    // is passed on to this popup's own host.
    if (CGuildMangerMemberDelegate* host = m_host.get()) {
        host->completeGuildSetting();
    }
}

// ---- buttons and replies ----

void CGuildMangerMember::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGuildMangerMember::_onClickExitGuild(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The box reports to this popup through onClickMessageBox.
    CMessageBox* box =
        CMessageBox::createMessageBox(kLeaveQuestion, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // A box that failed to open leaves the id at 0, which onClickMessageBox refuses.
    m_leaveDialogId = box != nullptr ? box->getBoxDialogId() : 0;
}

void CGuildMangerMember::_onClickManage(CCObject* /*sender*/, unsigned int /*event*/)
{
    pushGuildPopupFor(CCB_ID_GUILD_ADMINISTRATION_POP_UP, m_settingAnchor);
}

void CGuildMangerMember::onClickMessageBox(unsigned long dialogId, int button)
{
    // Leaving is for good: only the leave box's own OK, once.
    if (dialogId == 0 || dialogId != m_leaveDialogId) {
        return;
    }
    // Cleared before the button check, so Cancel also ends this box's turn and a second click does
    // nothing.
    m_leaveDialogId = 0;
    if (button != CMessageBox::BUTTON_OK) {
        return;
    }
    AllianceOut request;
    request.set_allianceid(ownGuild().allianceid());
    // The leave itself happens only on the leave reply.
    CNetworkCenter::getInstance()->send(kLeaveRequest, &request, true, false);
}

void CGuildMangerMember::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kListReply) {
        AllianceExamineMemberRet reply;
        // A damaged body is logged and dropped, and the list stays as it was.
        if (parseBody(reply, body).status == BodyParse::Damaged) {
            CCLog("CGuildMangerMember: bad reply %d", commandId);
            return;
        }
        // The reply's members replace the whole list.
        m_members.assign(reply.memberinfos().begin(), reply.memberinfos().end());
        std::stable_sort(m_members.begin(), m_members.end(), sortMemberInfor);
        if (m_pTable != nullptr) {
            m_pTable->reloadData();
        }
        return;
    }
    if (commandId != kLeaveReply) {
        return;
    }
    AllianceOutRet reply;
    // A reply without a result changes nothing, and the popup stays open.
    if (parseBody(reply, body).status == BodyParse::Damaged || !reply.has_result()) {
        return;
    }
    // Kept alive over the host's call: the host replaces the page under this popup.
    retain();
    if (CGuildMangerMemberDelegate* host = m_host.get()) {
        host->exitGuild();
    }
    // The removal comes before the release, and the release may free the popup, so it is the last
    // step.
    removeFromParentAndCleanup(true);
    release();
}

// ---- layout ----

SEL_MenuHandler CGuildMangerMember::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildMangerMember::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // The three names the layout's buttons call, each tied to its handler.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildMangerMember::_onClickClose)},
        {"onClickExitGuild", cccontrol_selector(CGuildMangerMember::_onClickExitGuild)},
        {"onClickManage", cccontrol_selector(CGuildMangerMember::_onClickManage)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildMangerMember::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildMangerMember";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "background", n, pNode, m_pBackGround) ||
           bindLayoutMember(page, "posRankingList", n, pNode, m_pccbPosList) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbClose) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbSmallClose) ||
           bindLayoutMember(page, "btnExitGuild", n, pNode, m_pccbExitGuild) ||
           bindLayoutMember(page, "btnManage", n, pNode, m_pccbManage) ||
           bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "peopleAccount", n, pNode, m_pccbPeopleAccount);
}

void CGuildMangerMember::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Each bound button goes to kControlPriority, so its presses are served before the layer's own
    // handler.
    for (CCControlButton* button : {m_pccbClose, m_pccbSmallClose, m_pccbExitGuild, m_pccbManage}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
    // Hidden here until _fillAllianceInfor sees a role that may manage.
    setVisibleIf(m_pccbManage, false);
}
