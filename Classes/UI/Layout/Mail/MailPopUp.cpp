/*
 * Implements the mail box popup. On loading it sends the list request. On entering it subscribes
 * to the mail replies and to the battle-page event, then builds a vertical table inside the holder
 * child. Each reply arrives in doWithNetworkData, which routes it to a handler; the handler
 * updates m_mails and the badge centre, then reloads the table. The table's data source reads
 * m_mails and builds a fresh CMailContent row for each visible index, passing this popup as the
 * row's callback. Requests for claim, delete and show use ids declared on CMailContent, and this
 * popup handles only their replies.
 */
#include "Mail/MailPopUp.h"

#include "CCBFactory.h"
#include "Friends/FriendRowView.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "Replay/BattleReplay.h"
#include "SceneManager.h"
#include "TableGridView.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// Registered in onEnter and withdrawn in onExit with this same array, so it must change together
// with doWithNetworkData's cases. kShowReply is registered so its acknowledgement reaches the
// switch's default branch.
const int kReplies[] = {CMailPopUp::kListReply, CMailPopUp::kRewardReply, CMailPopUp::kDeleteReply,
                        CMailPopUp::kShowReply, CMailPopUp::kBattleRecordReply};
// The only event watched; notifyEvent closes the popup when it arrives.
const NOTIFY_TYPE kEvents[] = {NOTIFY_BATTLE_PAGE_READY};

// Claim and delete replies: the listed mail a reply with result 1 names, else the end.
template <typename Reply>
std::vector<MailInfo>::iterator agreedMail(std::vector<MailInfo>& mails, const std::string& body)
{
    Reply reply;
    parseBody(reply, body);
    // Any result other than 1 yields end(), and the callers then leave m_mails untouched and only
    // reload.
    if (reply.result() != 1) {
        return mails.end();
    }
    // Matches the first listed mail with the reply's id; if ids repeat, only that first one is
    // found and erased.
    return std::find_if(mails.begin(), mails.end(),
                        [&reply](const MailInfo& mail) { return mail.mailid() == reply.mailid(); });
}

// True only when the id is listed and that mail is still of the new-mail type. E.g. old id 7 of
// type 2, new list holding id 7 as type 1: false, so id 7 leaves the badge list.
bool mailListHoldsNewMail(const std::vector<MailInfo>& mails, int64_t id)
{
    return std::any_of(mails.begin(), mails.end(), [id](const MailInfo& mail) {
        return mail.mailid() == id && mail.type() == CMailPopUp::kNewMailType;
    });
}

} // namespace

CMailPopUp* CMailPopUp::create()
{
    return createLayoutNode<CMailPopUp>();
}

// Drops the references taken for the three members bound in onAssignCCBMemberVariable; m_pTable is
// not released here because it is held only as a child of the holder node.
CMailPopUp::~CMailPopUp()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_layoutListView);
    releaseLayoutMember(m_scrolView);
}

// ---- life cycle ----

void CMailPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Subscriptions are taken on every enter and given back in onExit, so a popup that enters
    // again is registered once.
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    // Returns early once m_pTable exists, so entering again adds no second table.
    onCreate_cell();
}

void CMailPopUp::onExit()
{
    CCLayer::onExit();
    setTouchEnabled(false);
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
}

void CMailPopUp::registerWithTouchDispatcher()
{
    // Swallowing delegate at -229. The controls and table sit at -230, a lower value that is
    // served first, so they see touches before this catch-all.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CMailPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // The touch is swallowed whether or not it closes the popup.
    if (touchOutsidePanel(pTouch, m_pBackGround)) {
        onClose();
    }
    // Modal: nothing under the popup reacts.
    return true;
}

void CMailPopUp::onClose()
{
    // With cleanup the popup leaves its parent, and its onExit then withdraws the subscriptions.
    removeFromParentAndCleanup(true);
}

void CMailPopUp::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    onClose();
}

void CMailPopUp::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_BATTLE_PAGE_READY) {
        onClose();
    }
}

// ---- the table ----

void CMailPopUp::onCreate_cell()
{
    CCNode* holder = getChildByTag(kTableHolderTag);
    // Needs the bound scroll view for size and position, and the child tagged kTableHolderTag to
    // hold the table. Without either, nothing is built, while m_mails still fills from replies.
    if (m_pTable != nullptr || m_scrolView == nullptr || holder == nullptr) {
        return;
    }
    CCTableView* table = CCTableView::create(this, m_scrolView->getContentSize());
    if (table == nullptr) {
        return;
    }
    table->setDirection(kCCScrollViewDirectionVertical);
    // Placed at the scroll view's position shifted by (10, 9), in the holder's space.
    table->setPosition(m_scrolView->getPosition() + CCPoint(10, 9));
    table->setDelegate(this);
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setTag(kTableTag);
    table->setBounceable(true);
    // At -230 the table gets touches before the popup's own -229 handler.
    table->setTouchPriority(kControlPriority);
    holder->addChild(table);
    m_pTable = table;
}

void CMailPopUp::_reload()
{
    // Reloading asks the data source again, so the rows reflect m_mails as it stands now.
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
}

unsigned int CMailPopUp::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_mails.size());
}

CCSize CMailPopUp::cellSizeForTable(CCTableView* /*table*/)
{
    // Falls back to one row's size when the scroll view was not bound.
    return m_scrolView != nullptr ? m_scrolView->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCSize CMailPopUp::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Every index gets the same fixed 525 by 165 size.
    return CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CMailPopUp::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A fresh row every time: rows are rebuilt, never refilled.
    CCTableViewCell* cell = emptiedTableCell(table);
    cell->setContentSize(CCSize(kRowWidth, kRowHeight));
    // An index past m_mails yields an empty cell of row size.
    if (idx >= m_mails.size()) {
        return cell;
    }
    // The layout must produce a CMailContent; any other result leaves the cell empty.
    auto* row =
        dynamic_cast<CMailContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_MAIL_CONTENT, nullptr, nullptr));
    if (row == nullptr) {
        return cell;
    }
    row->setTag(kRowTag);
    cell->addChild(row);
    // Filled after addChild, with this popup as the row's CMailContent_Callback.
    row->setInfor(m_mails[idx], this);
    return cell;
}

CMailContent* CMailPopUp::rowAt(unsigned int index) const
{
    // dynamic_cast also yields null when the node found there is not a CMailContent.
    return dynamic_cast<CMailContent*>(tableRowNode(m_pTable, index));
}

// Touching a row does nothing here; only the row's own buttons act.
void CMailPopUp::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CMailPopUp::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CMailPopUp::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- replies ----

void CMailPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    switch (commandId) {
    case kListReply:
        _onList(body);
        break;
    case kRewardReply:
        _onReward(body);
        break;
    case kDeleteReply:
        _onDelete(body);
        break;
    case kBattleRecordReply:
        _onBattleRecord(body);
        break;
    default:
        break; // 100008 only acknowledges a shown mail.
    }
}

void CMailPopUp::_onList(const std::string& body)
{
    MailListRet reply;
    // A damaged body is only logged, and whatever the reply holds still replaces the list below.
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CMailPopUp: bad mail list");
    }
    // The list replaces the one shown: a list asked again (the request is resent after a
    // reconnect) would otherwise show every mail twice.
    std::vector<MailInfo> mails(reply.mailinfos().begin(), reply.mailinfos().end());
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    bool newMail = false;
    // E.g. old rows hold ids 3 and 4 of type 2, and the new list holds 4 and 9 of type 2. Then 4
    // and 9 are added, 3 is removed in the loop below, and 4 stays.
    for (const MailInfo& mail : mails) {
        if (mail.type() == kNewMailType) {
            badges->addMailID(mail.mailid());
            newMail = true;
        }
    }
    if (newMail) {
        // New mails of the rows replaced that the list no longer holds leave the badge list, so
        // that claiming the listed ones can switch the badge off. Taken away after the adds: the
        // badge list empties only through the clear below.
        for (const MailInfo& old : m_mails) {
            if (old.type() == kNewMailType && !mailListHoldsNewMail(mails, old.mailid())) {
                badges->removeMailID(old.mailid());
            }
        }
    }
    m_mails = std::move(mails);
    // A list without new mails clears the badge list, but only while the bubble shows.
    if (!newMail && badges->isMailBubbleVisible()) {
        badges->clearMailID();
    }
    _reload();
}

void CMailPopUp::_onReward(const std::string& body)
{
    auto mail = agreedMail<MailRewardRet>(m_mails, body);
    if (mail != m_mails.end()) {
        // The effect is built before erase, while the iterator is still valid.
        _showRewardEffect(*mail);
        // The id is copied first because erase destroys the MailInfo.
        const int64_t id = mail->mailid();
        m_mails.erase(mail);
        // Claimed mails leave the badge list, so the badge can switch off once the last listed one
        // is claimed.
        CBubbleCenter::getInstance()->removeMailID(id);
    }
    _reload();
}

void CMailPopUp::_onDelete(const std::string& body)
{
    auto mail = agreedMail<MailDeleteRet>(m_mails, body);
    if (mail != m_mails.end()) {
        m_mails.erase(mail);
    }
    _reload();
}

void CMailPopUp::_onBattleRecord(const std::string& body)
{
    OPMailViewBattleRecordRet reply;
    parseBody(reply, body);
    // Without a record, no replay page is pushed.
    if (reply.battleinfo_size() == 0) {
        CCLog("CMailPopUp: battle report without a battle record; nothing to replay");
        return;
    }
    // Only the first record is used. Its address is valid only during pushUIById, since the copy
    // lives on this stack.
    BattleInfo battle = reply.battleinfo(0);
    auto* replay =
        dynamic_cast<CBattleReplay*>(CScenseManager::getInstance()->pushUIById(CCB_ID_BATTLE_REPLAY, &battle, nullptr));
    // Side names are set only for battle type 5 and only when the pushed page is a CBattleReplay.
    if (replay != nullptr && battle.battletype() == kNamedBattleType) {
        replay->setLeftName(reply.leftname());
        replay->setRightName(reply.rightname());
    }
}

void CMailPopUp::_showRewardEffect(const MailInfo& mail)
{
    // A mail without the reward field shows nothing; a present but empty reward string still
    // reaches mailRewardLines.
    if (!mail.has_reward()) {
        return;
    }
    CTextOverLapped* lines = CTextOverLapped::create();
    if (lines == nullptr) {
        return;
    }
    // Each line's text is moved out of the temporary vector, which lives until the loop ends.
    for (TEXT_OL_INFOR& line : mailRewardLines(mail.reward())) {
        lines->addText(std::move(line.text), line.colour);
    }
    lines->display(true);
}

// ---- layout ----

SEL_MenuHandler CMailPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CMailPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this popup's own "onClose" resolves; other targets and names give null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CMailPopUp::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CMailPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CMailPopUp";
    const char* n = pMemberVariableName;
    // Stops at the first name that matches; unknown names and other targets return false.
    return bindLayoutMember(page, "background", n, pNode, m_pBackGround) ||
           bindLayoutMember(page, "layoutListView", n, pNode, m_layoutListView) ||
           bindLayoutMember(page, "scrolView", n, pNode, m_scrolView);
}

void CMailPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    CCObject* child = nullptr;
    // Each direct child button gets -230, so it is served before the popup's swallowing -229
    // handler.
    CCARRAY_FOREACH(getChildren(), child)
    {
        if (auto* button = dynamic_cast<CCControlButton*>(child)) {
            button->setTouchPriority(kControlPriority);
        }
    }
    // Sent while the popup is built: the table is made on entering, before the reply's frame.
    MailList request;
    // Each build of the popup sends one list request; its reply replaces m_mails wholesale in
    // _onList.
    CNetworkCenter::getInstance()->send(kListRequest, &request, true, true);
}
