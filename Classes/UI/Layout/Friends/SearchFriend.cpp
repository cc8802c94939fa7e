/*
 * Runs the friend search popup. onEnter builds a numeric edit box over the layout's input frame
 * and subscribes to the search reply. editBoxReturn turns the typed text into m_playerId and shows
 * it on the label, and onClickSearch sends that id. The reply opens the found player's profile and
 * removes the popup. Touches are swallowed at -229 while the popup's buttons sit at -230, so only
 * those buttons react, and onExit undoes both the touch registration and the reply subscription.
 */
#include "Friends/SearchFriend.h"

#include "Friends/FriendRowView.h"
#include "Guild/CGuildSearchPopup.h"
#include "Guild/GuildInputBox.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TSToast.h"

#include "pb/ParseBody.h"

#include "RelationShip.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter registers and onExit withdraws this same array, so the two always match.
const int kSearchFriendReplies[] = {CSearchFriend::kReply};

const ccColor3B kSearchFriendWhite = {255, 255, 255};
const ccColor3B kInputColour = {255, 64, 255};

} // namespace

CSearchFriend* CSearchFriend::create()
{
    return createLayoutNode<CSearchFriend>();
}

CSearchFriend::~CSearchFriend()
{
    // The box is a child of another node, not of this object, so its delegate pointer is cleared
    // before this object goes away.
    if (m_pEditBox != nullptr) {
        m_pEditBox->setDelegate(nullptr);
    }
    releaseLayoutMember(m_pccbPosInput);
    releaseLayoutMember(m_pccbPlayerId);
    releaseLayoutMember(m_pccbBtnClose);
    releaseLayoutMember(m_pccbBtnCancel);
    releaseLayoutMember(m_pccbBtnSearch);
}

int64_t CSearchFriend::parsePlayerId(const std::string& text)
{
    // No player has an id at or below 0: such a number counts as nothing entered.
    const long long id = CGuildSearchPopup::parseGuildId(text);
    // For example, "-5" parses to -5 and becomes 0, so a search refuses it just like an empty box.
    return id > 0 ? id : 0;
}

// ---- life cycle ----

void CSearchFriend::onEnter()
{
    CCLayer::onEnter();
    // Turning touch on registers the delegate through registerWithTouchDispatcher below.
    setTouchEnabled(true);
    // The box is built only once; on a second onEnter the existing box is kept.
    if (m_pEditBox == nullptr && m_pccbPosInput != nullptr) {
        m_pEditBox = createGuildInputBox("CSearchFriend", m_pccbPosInput, m_pccbPosInput->getParent(), kInputColour,
                                         INPUT_MODE_NUMBERS, this, kControlPriority);
    }
    if (m_pccbPlayerId != nullptr) {
        // Z order 1 draws the label above siblings that keep the default order.
        m_pccbPlayerId->setZOrder(1);
    }
    registerPageReplies(kSearchFriendReplies, this);
}

void CSearchFriend::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kSearchFriendReplies, this);
}

void CSearchFriend::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CSearchFriend::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Claiming every touch, together with the swallowing registration, keeps touches from reaching
    // anything below the popup.
    return true;
}

// ---- typing ----

void CSearchFriend::editBoxEditingDidBegin(CCEditBox* /*editBox*/)
{
    // The label is hidden while the box is being typed in.
    setVisibleIf(m_pccbPlayerId, false);
}

void CSearchFriend::editBoxReturn(CCEditBox* editBox)
{
    const std::string text = editBox != nullptr && editBox->getText() != nullptr ? editBox->getText() : "";
    // For example, the text "abc" leaves m_playerId at 0 while the label still shows "abc", so a
    // later search shows the toast.
    m_playerId = text.empty() ? 0 : parsePlayerId(text);
    if (m_pccbPlayerId != nullptr) {
        m_pccbPlayerId->setString(text.empty() ? kHint : text.c_str());
        m_pccbPlayerId->setVisible(true);
    }
    // The label shows the id, not the box.
    if (editBox != nullptr) {
        editBox->setText("");
    }
}

// ---- searching ----

void CSearchFriend::onClickSearch(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Zero covers both an empty box and text that named no valid id.
    if (m_playerId == 0) {
        TSToast::showToast("请输入玩家ID", kToastSeconds, kSearchFriendWhite);
        return;
    }
    OPRelationSearch request;
    request.set_playerid(m_playerId);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CSearchFriend::onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CSearchFriend::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kReply) {
        return;
    }
    // The player's id is all that is used; the profile asks for the rest. A reply without a
    // player opens the profile of id 0, which the server refuses.
    OPRelationSearchRet reply;
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CSearchFriend: bad reply %d", commandId);
    }
    // removeFromParentAndCleanup may destroy this object, so it must be the last step.
    openPlayerProfile(reply.playerinfo().playerinfo().playerid());
    removeFromParentAndCleanup(true);
}

void CSearchFriend::notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) {}

// ---- layout ----

SEL_MenuHandler CSearchFriend::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CSearchFriend::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // The layout may ask for handlers on other targets, and those are not answered here.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CSearchFriend::onClickClose)},
        {"onClickSearch", cccontrol_selector(CSearchFriend::onClickSearch)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CSearchFriend::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CSearchFriend";
    const char* n = pMemberVariableName;
    // The chain stops at the first name that binds, and an unknown name returns false.
    return bindLayoutMember(page, "posInputId", n, pNode, m_pccbPosInput) ||
           bindLayoutMember(page, "playID", n, pNode, m_pccbPlayerId) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbBtnClose) ||
           bindLayoutMember(page, "btnCancel", n, pNode, m_pccbBtnCancel) ||
           bindLayoutMember(page, "btnSearch", n, pNode, m_pccbBtnSearch);
}

void CSearchFriend::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // At -230 the buttons take their touches before the layer's swallowing delegate at -229.
    for (CCControlButton* button : {m_pccbBtnClose, m_pccbBtnCancel, m_pccbBtnSearch}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
