/*
 * Runs the friends page. On entry it builds two table views over the layout's place holder,
 * subscribes to its replies and events, and asks the server for the friend list. The friend table
 * counts and reads its rows from the friend store in the data center. The application table reads
 * m_applyList, the page's own copy of the last application reply. Each reply refills its source,
 * rewrites the shared count label and reloads its table. The tabs only swap visibility and button
 * pictures, then fetch their list again. An accept or refuse is answered by a fresh application
 * fetch, and every subscription is withdrawn on exit.
 */
#include "Friends/Friends.h"

#include "CCBFactory.h"
#include "Friends/FriendCOPCenter.h"
#include "Friends/FriendRowView.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// Subscribed together in onEnter and withdrawn together in onExit, so the two lists always match.
const int kFriendsReplies[] = {CFriends::kFriendListReply, CFriends::kApplyListReply, CFriends::kAnswerReply};
const NOTIFY_TYPE kFriendsEvents[] = {NOTIFY_ENTER_GAME, NOTIFY_FRIEND_COP, NOTIFY_FRIEND_BUBBLE};

// The friend store: the friend table counts and reads its rows here, and each friend-list reply is
// loaded into it.
CFriendsData* friends()
{
    return CDataCenter::getInstance()->getFriendsData();
}

// Both states of a tab take one picture.
void setTabPicture(CCControlButton* tab, const char* frame)
{
    if (tab == nullptr) {
        return;
    }
    // A sprite is made for each state. A frame missing from the cache is logged, and that state
    // keeps its old picture.
    for (CCControlState state : {CONTROL_STATE_NORMAL, CONTROL_STATE_HIGHLIGHTED}) {
        if (CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(frame)) {
            tab->setBackgroundSpriteForState(sprite, state);
        } else {
            CCLog("CFriends: no tab picture %s", frame);
        }
    }
}

} // namespace

CFriends* CFriends::create()
{
    // createLayoutNode is the friend that may call the private constructor.
    return createLayoutNode<CFriends>();
}

CFriends::~CFriends()
{
    // Only the layout-bound members are listed. The two tables are not, because _createTable made
    // them and added them under the place holder's parent.
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pccbMaxFriendCount);
    releaseLayoutMember(m_pccbBtnFriendList);
    releaseLayoutMember(m_pccbBtnApplyList);
    releaseLayoutMember(m_pFriendBubble);
}

// ---- life cycle ----

void CFriends::onEnter()
{
    // The base onEnter runs first. The tables then exist before any reply can reload them, and the
    // page always opens on the friends tab, even if it was left on the applications tab.
    CCLayer::onEnter();
    _createTable();
    setVisibleIf(m_pFriendTable, true);
    setVisibleIf(m_pApplyTable, false);
    _changeButtonStatus(true);
    // Subscribing comes before the request goes out, so its reply is caught.
    registerPageEvents(kFriendsEvents, this);
    registerPageReplies(kFriendsReplies, this);
    _sendRequestForFriendList();
    // Shows the stored count at once; the friend-list reply rewrites this label through
    // _setFriendCount.
    if (m_pccbMaxFriendCount != nullptr) {
        m_pccbMaxFriendCount->setString(FormatString("%d/30", friends()->getFriendCount()).c_str());
    }
    // Brings the badge in line with the current flag, since changes made while the page was off
    // the stage sent no event to it.
    checkNewFriend();
}

void CFriends::onExit()
{
    CCLayer::onExit();
    // After exit, no reply or event reaches this page.
    withdrawPageEvents(kFriendsEvents, this);
    withdrawPageReplies(kFriendsReplies, this);
}

void CFriends::_createTable()
{
    // Without a place holder attached to a parent there is nowhere to put the tables. Both stay
    // null, and every user of them checks for that.
    if (m_pccbPosTable == nullptr || m_pccbPosTable->getParent() == nullptr) {
        return;
    }
    // The loop runs over the members' addresses, so both tables get one setup and each is written
    // back in place.
    for (CCTableView** table : {&m_pFriendTable, &m_pApplyTable}) {
        if (*table != nullptr) {
            // Entering again: the store may have changed meanwhile.
            (*table)->reloadData();
            continue;
        }
        CCTableView* made = CCTableView::create(this, m_pccbPosTable->getContentSize());
        if (made == nullptr) {
            continue;
        }
        made->setDirection(kCCScrollViewDirectionVertical);
        // Row 0 sits at the top.
        made->setVerticalFillOrder(kCCTableViewFillTopDown);
        made->setPosition(m_pccbPosTable->getPosition());
        made->setDelegate(this);
        // Each table is added beside the place holder, with its position and size.
        m_pccbPosTable->getParent()->addChild(made);
        *table = made;
    }
}

void CFriends::_changeButtonStatus(bool friendsTab)
{
    // The two tabs swap the pictures: true gives the friends tab btn_103 and the applications tab
    // btn_104, and false gives the reverse.
    setTabPicture(m_pccbBtnFriendList, friendsTab ? "btn_103.png" : "btn_104.png");
    setTabPicture(m_pccbBtnApplyList, friendsTab ? "btn_104.png" : "btn_103.png");
}

void CFriends::_sendRequestForFriendList()
{
    OPRelationGetInfo request;
    request.set_type(1);
    // The same request is sent on entry and on every click of the friends tab.
    CNetworkCenter::getInstance()->send(kFriendListRequest, &request, true, true);
}

void CFriends::_sendRequestForApplyList()
{
    OPRelationConfirmGetInfo request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kApplyListRequest, &request, true, true);
}

void CFriends::_setFriendCount()
{
    if (m_pccbMaxFriendCount != nullptr) {
        // One label serves both tabs, so each tab rewrites it when shown; with 3 friends, %d
        // becomes 3.
        m_pccbMaxFriendCount->setString(FormatString("好友列表: %d / 30", friends()->getFriendCount()).c_str());
    }
}

void CFriends::_setApplyCount()
{
    if (m_pccbMaxFriendCount != nullptr) {
        // Counts m_applyList as of the last application reply, not the server's current state.
        m_pccbMaxFriendCount->setString(FormatString("申请列表: %d", m_applyList.relationinfo_size()).c_str());
    }
}

void CFriends::_checkApplyFriendBubble()
{
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    // An empty list clears every id at once; otherwise each applicant's id is added. The badge
    // node itself changes only in checkNewFriend.
    if (m_applyList.relationinfo_size() == 0) {
        badges->clearFriendID();
        return;
    }
    for (const RelationInfo& applicant : m_applyList.relationinfo()) {
        badges->addFriendID(applicant.playerid());
    }
}

void CFriends::checkNewFriend()
{
    // A null badge is skipped by setVisibleIf.
    setVisibleIf(m_pFriendBubble, CBubbleCenter::getInstance()->isFriendBubbleVisible());
}

// ---- tabs and doors ----

void CFriends::onClickFriendList(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Shows the stored count at once, then fetches again; the reply rewrites the count and the
    // rows.
    setVisibleIf(m_pFriendTable, true);
    setVisibleIf(m_pApplyTable, false);
    _changeButtonStatus(true);
    _setFriendCount();
    _sendRequestForFriendList();
}

void CFriends::onClickApplyForFriend(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The label shows the last reply's count until the new application reply arrives.
    setVisibleIf(m_pFriendTable, false);
    setVisibleIf(m_pApplyTable, true);
    _changeButtonStatus(false);
    _setApplyCount();
    _sendRequestForApplyList();
}

void CFriends::onClickRecommendFriend(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Both popups are pushed with no argument.
    CScenseManager::getInstance()->pushUI(CCB_ID_FRIEND_RECOMMEND_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE,
                                          nullptr, nullptr);
}

void CFriends::onClickSearchFriend(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUI(CCB_ID_FRIEND_SEARCH_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE,
                                          nullptr, nullptr);
}

void CFriends::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CFriends::onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The main frame shows its main view again on the event, while the page is still in its slot.
    CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr);
    // Removal drops the parent's hold and runs onExit, which withdraws the subscriptions, so
    // nothing else in the method may follow it.
    removeFromParentAndCleanup(true);
}

void CFriends::friendAgreeOrRefuse(long long playerId, bool agree)
{
    // Nothing local changes here; the answer's reply leads to the refetch that removes the row.
    OPRelationAddConfirm request;
    request.set_playerid(playerId);
    request.set_type(1);
    // The action is 1 to accept and 2 to refuse.
    request.set_action(agree ? 1 : 2);
    CNetworkCenter::getInstance()->send(kAnswerRequest, &request, true, false);
}

// ---- replies and events ----

void CFriends::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kFriendListReply) {
        // A damaged list is used as far as it was read.
        OPRelationGetInfoRet reply;
        // A parse marked Damaged is only logged; what was read is still applied.
        if (parseBody(reply, body).status == BodyParse::Damaged) {
            CCLog("CFriends: bad reply %d", commandId);
        }
        // The store is loaded before the count and the table read it.
        friends()->initFrom(reply);
        _setFriendCount();
        if (m_pFriendTable != nullptr) {
            m_pFriendTable->reloadData();
        }
    } else if (commandId == kApplyListReply) {
        // Cleared first so that no entry of the earlier reply outlives this one, whatever
        // parseBody keeps from a damaged body.
        m_applyList.Clear();
        if (parseBody(m_applyList, body).status == BodyParse::Damaged) {
            CCLog("CFriends: bad reply %d", commandId);
        }
        _setApplyCount();
        // Badge ids follow the new list: an empty reply clears them all.
        _checkApplyFriendBubble();
        if (m_pApplyTable != nullptr) {
            m_pApplyTable->reloadData();
        }
    } else if (commandId == kAnswerReply) {
        // The refreshed list drops the answered application.
        _sendRequestForApplyList();
    }
}

void CFriends::notifyEvent(NOTIFY_TYPE type, void* data)
{
    switch (type) {
    case NOTIFY_FRIEND_COP: {
        // data is read as FRIEND_COP_INFOR only for this event. Friend operations of other kinds
        // leave the page as it is.
        const auto* infor = static_cast<const FRIEND_COP_INFOR*>(data);
        if (infor != nullptr && infor->kind == CFriendCOPCenter::kKindDeleted) {
            _setFriendCount();
            if (m_pFriendTable != nullptr) {
                m_pFriendTable->reloadData();
            }
        }
        break;
    }
    case NOTIFY_FRIEND_BUBBLE:
        // The badge follows the flag, whichever change sent the event: a new application sets
        // it, an empty application list clears it.
        checkNewFriend();
        break;
    case NOTIFY_ENTER_GAME:
        // The refetch happens only while the applications tab is showing; the friends tab waits
        // for its next click or entry.
        if (m_pApplyTable != nullptr && m_pApplyTable->isVisible()) {
            _sendRequestForApplyList();
        }
        break;
    default:
        break;
    }
}

// ---- the lists ----

unsigned int CFriends::numberOfCellsInTableView(CCTableView* table)
{
    // Tables are matched by their stored pointer, so a table still being created, before its
    // member is set, counts zero rows, and so does null.
    if (table == m_pFriendTable && table != nullptr) {
        return static_cast<unsigned int>(friends()->getFriendCount());
    }
    if (table == m_pApplyTable && table != nullptr) {
        return static_cast<unsigned int>(m_applyList.relationinfo_size());
    }
    return 0;
}

CCSize CFriends::cellSizeForTable(CCTableView* /*table*/)
{
    // Every row of both tables has one size.
    return CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CFriends::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A reused cell is emptied first, so each cell holds exactly one row, the child 0 that
    // tableRowNode returns.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) {
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    CCCBFactory* factory = CCCBFactory::getInstance();
    if (table == m_pFriendTable) {
        // The index goes to the store unchecked. If the store yields null, the new row stays
        // unfilled, because setContent ignores null.
        const RelationInfo* player = friends()->getFriendInforFromIndex(static_cast<int>(idx));
        if (auto* row = dynamic_cast<CFriendListContent*>(factory->createCCB(CCB_ID_FRIEND_LIST_CONTENT))) {
            row->setContent(player);
            cell->addChild(row);
        }
    } else if (table == m_pApplyTable && idx < static_cast<unsigned int>(m_applyList.relationinfo_size())) {
        if (auto* row = dynamic_cast<CApplyForFriendContent*>(factory->createCCB(CCB_ID_FRIEND_APPLY_CONTENT))) {
            // The row gets a pointer into m_applyList, which each application reply clears and
            // refills, along with the page itself as its answer delegate.
            row->setContent(&m_applyList.relationinfo(static_cast<int>(idx)), this);
            cell->addChild(row);
        }
    }
    return cell;
}

CCNode* CFriends::rowAt(CCTableView* table, unsigned int index) const
{
    return tableRowNode(table, index);
}

void CFriends::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CFriends::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CFriends::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- layout ----

SEL_MenuHandler CFriends::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // The layout wires no menu items here; every control resolves through the control selectors.
    return nullptr;
}

SEL_CCControlHandler CFriends::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors aimed at this page are resolved; any other target gets null.
    if (pTarget != this) {
        return nullptr;
    }
    // A function-local static, built on the first call; each entry maps a layout name to a
    // handler.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickFriendList", cccontrol_selector(CFriends::onClickFriendList)},
        {"onClickApplyForFriend", cccontrol_selector(CFriends::onClickApplyForFriend)},
        {"onClickRecommendFriend", cccontrol_selector(CFriends::onClickRecommendFriend)},
        {"onClickSearchFriend", cccontrol_selector(CFriends::onClickSearchFriend)},
        {"onClickHelp", cccontrol_selector(CFriends::onClickHelp)},
        {"onClickClose", cccontrol_selector(CFriends::onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CFriends::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CFriends";
    const char* n = pMemberVariableName;
    // The || chain stops at the first call that returns true, and the method returns false when
    // none does.
    return bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "txtFriendMax", n, pNode, m_pccbMaxFriendCount) ||
           bindLayoutMember(page, "btnFriendList", n, pNode, m_pccbBtnFriendList) ||
           bindLayoutMember(page, "btnApplyList", n, pNode, m_pccbBtnApplyList) ||
           bindLayoutMember(page, "friend_bubble", n, pNode, m_pFriendBubble);
}

void CFriends::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
