/*
 * Shows one guild member, picks the kick and vice buttons by the player's own office, and acts on
 * that member after an OK/Cancel box. setMemberInfor must run first, because it stores the member
 * id and the host that every later step uses. Pressing OK sends a request. The popup then waits
 * for the matching reply, which it hears only while on stage. A reply that parses and carries a
 * result goes to the host, if the host is still alive, and then the popup closes. onExit undoes
 * the touch, reply and message-box hookups that onEnter and registration made.
 */
#include "Guild/GuildMemberOperation.h"

#include "Frame/Dialog.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "Common/CommonFunc.h"
#include "pb/ParseBody.h"

#include "Alliance.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// These are the reply ids subscribed in onEnter and withdrawn in onExit.
const int kReplies[] = {CGuildMemberOperation::kKickReply, CGuildMemberOperation::kSetManageReply};

// The id of the box just opened, 0 when none opened.
unsigned long askOkCancel(const char* question, CMessageBoxDelegate* delegate)
{
    CMessageBox* box =
        CMessageBox::createMessageBox(question, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, delegate, false);
    // The last dialog id is read right after creation, so it belongs to the box just opened.
    return box != nullptr ? CDialog::getDialogId() : 0;
}

} // namespace

CGuildMemberOperation* CGuildMemberOperation::create()
{
    return createLayoutNode<CGuildMemberOperation>();
}

CGuildMemberOperation::~CGuildMemberOperation()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pccbSetSecondary);
    releaseLayoutMember(m_pccbKick);
    releaseLayoutMember(m_pccbDetail);
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbJob);
    releaseLayoutMember(m_pccbFight);
    releaseLayoutMember(m_pccbContribution);
    releaseLayoutMember(m_pccbVIPLevel);
}

void CGuildMemberOperation::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Replies are heard only while the popup is on stage.
    registerPageReplies(kReplies, this);
}

void CGuildMemberOperation::onExit()
{
    CCLayer::onExit();
    // Removes the handler added in registerWithTouchDispatcher, so an off-stage popup no longer
    // takes touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
    // An answer from a box still open after the popup has left reaches nothing.
    CMessageBox::detachDelegate(this);
}

void CGuildMemberOperation::registerWithTouchDispatcher()
{
    // Priority -230 runs ahead of the members popup's -229. Swallowing keeps touches from reaching
    // that popup.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildMemberOperation::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchOutsidePanel(pTouch, m_pBackGround)) {
        removeFromParentAndCleanup(true);
    }
    // Every touch is claimed, inside the frame or out, so nothing underneath sees it.
    return true;
}

// ---- the member ----

void CGuildMemberOperation::setMemberInfor(int ownRole, bool isSelf, const MemberInfo* member,
                                           const CHostRef<CGuildMemberOperationDelegate>& delegate)
{
    // With no member, the delegate is not stored and m_memberId stays 0.
    if (member == nullptr) {
        return;
    }
    m_delegate = delegate;
    _chooseButtons(ownRole, isSelf, member->role());
    m_memberId = member->memberid();
    setLabelString(m_pccbLevel, FormatString("Lv.%d", member->level()));
    // Player-written: a plain label.
    setLabelString(m_pccbName, member->name());
    setLabelString(m_pccbJob, member->role() == 0 ? "普通会员" : guildRoleName(member->role(), ""));
    setLabelString(m_pccbFight, FormatString("%d", member->fight()));
    setLabelString(m_pccbContribution, FormatString("%d", member->contribute()));
    // The portrait file is sex * 100 + race: sex 1 and race 2 give "head_102.png".
    reloadSpriteFile(m_pccbHead, FormatString("head_%d.png", member->sex() * 100 + member->race()));
    setLabelString(m_pccbVIPLevel, FormatString("%d", member->viplevel()));
}

void CGuildMemberOperation::_chooseButtons(int ownRole, bool isSelf, int memberRole)
{
    // First matching case wins; the server still judges every kick.
    const bool detailsOnly = isSelf || (ownRole != 1 && ownRole != 2);
    // This branch covers the player's own row, or an office other than 1 or 2. Only details
    // remain, moved into the vice button's place.
    if (detailsOnly) {
        setVisibleIf(m_pccbKick, false);
        setVisibleIf(m_pccbSetSecondary, false);
        if (m_pccbDetail != nullptr && m_pccbSetSecondary != nullptr) {
            m_pccbDetail->setPosition(m_pccbSetSecondary->getPosition());
        }
        return;
    }
    setVisibleIf(m_pccbKick, true);
    // Office 1 can kick but has no vice button.
    if (ownRole == 1) {
        setVisibleIf(m_pccbSetSecondary, false);
        return;
    }
    setVisibleIf(m_pccbSetSecondary, true);
    // Office 2 also gets the vice button. A member of office 1 gets "撤销副会长" and action 2 later;
    // any other office gets "设置副会长" and action 1.
    m_bSetSecondary = memberRole != 1;
    if (m_pccbSetSecondary != nullptr) {
        m_pccbSetSecondary->setTitleForState(CCString::create(m_bSetSecondary ? "设置副会长" : "撤销副会长"),
                                             CONTROL_STATE_NORMAL);
    }
}

// ---- actions ----

void CGuildMemberOperation::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGuildMemberOperation::_onClickKick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Stores 0 when the box failed to open, so no answer can match it.
    m_lKickDialogId = askOkCancel(kKickQuestion, this);
}

void CGuildMemberOperation::_onClickSetSecondary(CCObject* /*sender*/, unsigned int /*event*/)
{
    m_lSecondaryDialogId = askOkCancel(m_bSetSecondary ? kMakeQuestion : kRevokeQuestion, this);
}

void CGuildMemberOperation::_onClickDetail(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The profile popup copies the id at once.
    long long memberId = m_memberId;
    pushGuildPopup(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, &memberId);
    // The popup closes once the profile popup has been pushed.
    removeFromParentAndCleanup(true);
}

void CGuildMemberOperation::_onHelp(CCObject* /*sender*/, unsigned int /*event*/) {}

void CGuildMemberOperation::onClickMessageBox(unsigned long dialogId, int button)
{
    // A box that never opened keeps the id 0, which no answer carries.
    if (dialogId == 0 || button != CMessageBox::BUTTON_OK) {
        return;
    }
    // The guild id is read at answer time, not when the popup opened.
    const long long guildId = ownGuild().allianceid();
    if (dialogId == m_lKickDialogId) {
        AllianceKickout request;
        request.set_allianceid(guildId);
        request.set_memberid(m_memberId);
        CNetworkCenter::getInstance()->send(kKickRequest, &request, true, false);
    } else if (dialogId == m_lSecondaryDialogId) {
        AllianceSetManage request;
        request.set_allianceid(guildId);
        request.set_memberid(m_memberId);
        // The action comes from the flag _chooseButtons set: 1 makes a vice leader, 2 revokes one.
        request.set_action(m_bSetSecondary ? 1 : 2);
        CNetworkCenter::getInstance()->send(kSetManageRequest, &request, true, false);
    }
}

void CGuildMemberOperation::doWithNetworkData(int commandId, const std::string& body)
{
    bool done = false;
    if (commandId == kKickReply) {
        AllianceKickoutRet reply;
        // A reply counts as done when its body is not Damaged and it has a result field, whatever
        // that field holds.
        done = parseBody(reply, body).status != BodyParse::Damaged && reply.has_result();
    } else if (commandId == kSetManageReply) {
        AllianceSetManageRet reply;
        done = parseBody(reply, body).status != BodyParse::Damaged && reply.has_result();
    }
    CGuildMemberOperationDelegate* host = m_delegate.get();
    // Without a result, or with the members popup gone, nothing changes and the popup stays.
    if (!done || host == nullptr) {
        return;
    }
    if (commandId == kKickReply) {
        host->kickMember(m_memberId);
    } else {
        // The host gets the same make flag that chose the question and the request.
        host->setSecondaryChair(m_memberId, m_bSetSecondary);
    }
    // The popup closes only after a done reply reached a live host.
    removeFromParentAndCleanup(true);
}

// ---- layout ----

void CGuildMemberOperation::adjustChildrenTouchPriority(CCNode* node, int depth, int priority)
{
    // Recursion stops at a null node or when depth reaches 0.
    if (node == nullptr || depth <= 0) {
        return;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        auto* each = static_cast<CCNode*>(child);
        // A button takes the priority and its own children are skipped. Other nodes are searched
        // one level deeper. With depth 3, buttons down to great-grandchildren are reached.
        if (auto* button = dynamic_cast<CCControlButton*>(each)) {
            button->setTouchPriority(priority);
        } else {
            adjustChildrenTouchPriority(each, depth - 1, priority);
        }
    }
}

SEL_MenuHandler CGuildMemberOperation::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildMemberOperation::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Maps the layout's handler names to this popup's click methods.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildMemberOperation::_onClickClose)},
        {"onClickKick", cccontrol_selector(CGuildMemberOperation::_onClickKick)},
        {"onClickSetSecondary", cccontrol_selector(CGuildMemberOperation::_onClickSetSecondary)},
        {"onClickDetail", cccontrol_selector(CGuildMemberOperation::_onClickDetail)},
        {"onHelp", cccontrol_selector(CGuildMemberOperation::_onHelp)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildMemberOperation::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildMemberOperation";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "background", n, pNode, m_pBackGround) ||
           bindLayoutMember(page, "btnSetSecondary", n, pNode, m_pccbSetSecondary) ||
           bindLayoutMember(page, "btnKick", n, pNode, m_pccbKick) ||
           bindLayoutMember(page, "btnDetail", n, pNode, m_pccbDetail) ||
           bindLayoutMember(page, "head", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) || bindLayoutMember(page, "job", n, pNode, m_pccbJob) ||
           bindLayoutMember(page, "fight", n, pNode, m_pccbFight) ||
           bindLayoutMember(page, "contribution", n, pNode, m_pccbContribution) ||
           bindLayoutMember(page, "viplevel", n, pNode, m_pccbVIPLevel);
}

void CGuildMemberOperation::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // At -231 the buttons are asked before the popup's own -230 handler, which would otherwise
    // swallow their taps.
    adjustChildrenTouchPriority(this, kButtonDepth, kControlPriority);
}
