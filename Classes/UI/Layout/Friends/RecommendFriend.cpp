/*
 * Implements the recommendation popup and its rows. The popup is modal: it takes every touch
 * through its own targeted handler, while its table, its buttons and each row's buttons all use
 * kControlPriority. On entry it builds its table once, subscribes, and asks for recommendations.
 * The recommend and change replies both replace m_players and reload the table, which builds one
 * row per player from the layout factory. Each row keeps only the player id: its add button asks
 * the friend operation center to apply, its head opens the profile, and a matching applied event
 * hides its add button.
 */
#include "Friends/RecommendFriend.h"

#include "CCBFactory.h"
#include "Friends/FriendCOPCenter.h"
#include "Friends/FriendRowView.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// Both replies carry one shape and are handled alike.
const int kRecommendFriendReplies[] = {CRecommendFriend::kRecommendReply, CRecommendFriend::kChangeReply};
// The popup closes on this event.
const NOTIFY_TYPE kPopupEvents[] = {NOTIFY_BATTLE_PAGE_READY};
// Each row subscribes on its own, so only rows on the stage hear friend operations.
const NOTIFY_TYPE kRowEvents[] = {NOTIFY_FRIEND_COP};

} // namespace

// ---- a row ----

CRecommendFriendContent* CRecommendFriendContent::create()
{
    // Rows come only from here; the constructor is reached through createLayoutNode.
    return createLayoutNode<CRecommendFriendContent>();
}

CRecommendFriendContent::~CRecommendFriendContent()
{
    // Only the layout-bound views are listed.
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbSign);
    releaseLayoutMember(m_pccbFight);
    releaseLayoutMember(m_pccbBtnAdd);
    releaseLayoutMember(m_pccbBtnHead);
}

void CRecommendFriendContent::onEnter()
{
    CCLayer::onEnter();
    // Subscribes on entry and withdraws on exit, so a row dropped from its cell stops listening.
    registerPageEvents(kRowEvents, this);
}

void CRecommendFriendContent::onExit()
{
    CCLayer::onExit();
    withdrawPageEvents(kRowEvents, this);
}

void CRecommendFriendContent::setContent(const RelationInfo* player)
{
    if (player == nullptr) {
        return;
    }
    // Only the id is kept; the player's other fields are read during this call alone.
    m_playerId = player->playerid();
    // The signature shrinks at kRecommendSignWidth, which leaves room for the add button.
    fillRelationRow(*player, m_pccbHead, m_pccbLevel, m_pccbName, m_pccbSign, m_pccbFight, kRecommendSignWidth);
}

void CRecommendFriendContent::onClickAdd(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The popup does not touch its own list; the row learns of the result through
    // NOTIFY_FRIEND_COP.
    CFriendCOPCenter::getInstance()->applyForFriend(m_playerId);
}

void CRecommendFriendContent::onClickHead(CCObject* /*sender*/, unsigned int /*event*/)
{
    openPlayerProfile(m_playerId);
}

void CRecommendFriendContent::notifyEvent(NOTIFY_TYPE type, void* data)
{
    // The cast reads nothing; data is dereferenced only after the type is checked.
    const auto* infor = static_cast<const FRIEND_COP_INFOR*>(data);
    if (type == NOTIFY_FRIEND_COP && infor != nullptr && infor->kind == CFriendCOPCenter::kKindApplied &&
        infor->playerId == m_playerId) {
        // Only this row object hides its button. A reload builds new rows, whose add button is
        // shown as the layout has it.
        setVisibleIf(m_pccbBtnAdd, false);
    }
}

SEL_MenuHandler CRecommendFriendContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CRecommendFriendContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                            const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickAdd", cccontrol_selector(CRecommendFriendContent::onClickAdd)},
        {"onClickHead", cccontrol_selector(CRecommendFriendContent::onClickHead)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRecommendFriendContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRecommendFriendContent";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "spriteHead", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "sign", n, pNode, m_pccbSign) ||
           bindLayoutMember(page, "fight", n, pNode, m_pccbFight) ||
           bindLayoutMember(page, "btnAdd", n, pNode, m_pccbBtnAdd) ||
           bindLayoutMember(page, "btnHead", n, pNode, m_pccbBtnHead);
}

void CRecommendFriendContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Both buttons share the popup's control priority, so they are ranked by the same value as its
    // table.
    for (CCControlButton* button : {m_pccbBtnAdd, m_pccbBtnHead}) {
        if (button != nullptr) {
            button->setTouchPriority(CRecommendFriend::kControlPriority);
        }
    }
}

// ---- the popup ----

CRecommendFriend* CRecommendFriend::create()
{
    return createLayoutNode<CRecommendFriend>();
}

CRecommendFriend::~CRecommendFriend()
{
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pccbBtnSmallClose);
    releaseLayoutMember(m_pccbBtnChange);
}

void CRecommendFriend::onEnter()
{
    CCLayer::onEnter();
    // Touch handling starts here, and it goes through registerWithTouchDispatcher.
    setTouchEnabled(true);
    // The table is made on the first entry only and reused after that. It stays null if the place
    // holder is missing or detached.
    if (m_pTable == nullptr && m_pccbPosTable != nullptr && m_pccbPosTable->getParent() != nullptr) {
        m_pTable = CCTableView::create(this, m_pccbPosTable->getContentSize());
        if (m_pTable != nullptr) {
            m_pTable->setDirection(kCCScrollViewDirectionVertical);
            m_pTable->setPosition(m_pccbPosTable->getPosition());
            m_pTable->setDelegate(this);
            m_pTable->setVerticalFillOrder(kCCTableViewFillTopDown);
            // No bounce at the ends of the list.
            m_pTable->setBounceable(false);
            // The table uses the same priority as the buttons and rows.
            m_pTable->setTouchPriority(kControlPriority);
            m_pccbPosTable->getParent()->addChild(m_pTable);
        }
    }
    registerPageReplies(kRecommendFriendReplies, this);
    registerPageEvents(kPopupEvents, this);
    OPRelationRecommend request;
    request.set_version(1);
    // The request is sent on each entry; its reply fills and reloads the table.
    CNetworkCenter::getInstance()->send(kRecommendRequest, &request, true, true);
}

void CRecommendFriend::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kRecommendFriendReplies, this);
    withdrawPageEvents(kPopupEvents, this);
}

void CRecommendFriend::registerWithTouchDispatcher()
{
    // The final true swallows every touch this handler claims.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CRecommendFriend::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Modal: nothing under the popup reacts.
    return true;
}

void CRecommendFriend::onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Removal runs onExit, which withdraws the popup's subscriptions.
    removeFromParentAndCleanup(true);
}

void CRecommendFriend::onClickChange(CCObject* /*sender*/, unsigned int /*event*/)
{
    OPRelationRecommendChange request;
    request.set_version(1);
    // Its reply goes through the same path as the first recommendation.
    CNetworkCenter::getInstance()->send(kChangeRequest, &request, true, true);
}

void CRecommendFriend::doWithNetworkData(int commandId, const std::string& body)
{
    // Only the two recommendation replies are handled.
    if (commandId != kRecommendReply && commandId != kChangeReply) {
        return;
    }
    // Both replies have one shape; a damaged one is used as far as it was read.
    OPRelationRecommendRet reply;
    // A Damaged parse is only logged; what was read is still used.
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CRecommendFriend: bad reply %d", commandId);
    }
    // The earlier players are replaced wholesale; rows read an entry only inside setContent.
    m_players.assign(reply.relationinfo().begin(), reply.relationinfo().end());
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
}

void CRecommendFriend::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_BATTLE_PAGE_READY) {
        // A battle page getting ready closes the popup.
        removeFromParentAndCleanup(true);
    }
}

unsigned int CRecommendFriend::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // One row per player of the last reply; zero before any reply.
    return static_cast<unsigned int>(m_players.size());
}

CCSize CRecommendFriend::cellSizeForTable(CCTableView* /*table*/)
{
    return CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CRecommendFriend::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A reused cell is emptied first, so it holds one row at child 0.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) {
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    // An index past the players returns the cell empty.
    if (idx >= m_players.size()) {
        return cell;
    }
    if (auto* row = dynamic_cast<CRecommendFriendContent*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_FRIEND_RECOMMEND_CONTENT))) {
        row->setContent(&m_players[idx]);
        cell->addChild(row);
    }
    return cell;
}

CRecommendFriendContent* CRecommendFriend::rowAt(unsigned int index) const
{
    // Null when the row is off screen or is not a recommendation row.
    return dynamic_cast<CRecommendFriendContent*>(tableRowNode(m_pTable, index));
}

void CRecommendFriend::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CRecommendFriend::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CRecommendFriend::scrollViewDidZoom(CCScrollView* /*view*/) {}

SEL_MenuHandler CRecommendFriend::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CRecommendFriend::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors aimed at the popup itself resolve here.
    if (pTarget != this) {
        return nullptr;
    }
    // A function-local static, built on the first call.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CRecommendFriend::onClickClose)},
        {"onClickChange", cccontrol_selector(CRecommendFriend::onClickChange)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRecommendFriend::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRecommendFriend";
    const char* n = pMemberVariableName;
    // The || chain stops at the first call that returns true; the method returns false if none
    // does.
    return bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbBtnSmallClose) ||
           bindLayoutMember(page, "btnChange", n, pNode, m_pccbBtnChange);
}

void CRecommendFriend::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Both buttons share the table's priority.
    for (CCControlButton* button : {m_pccbBtnChange, m_pccbBtnSmallClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
