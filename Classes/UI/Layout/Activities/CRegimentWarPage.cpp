/*
 * Shows the team war entrance from the server's team info and turns taps into join, leave and
 * create requests. updateInfor stores the info, and _updateInfor picks the visible buttons and
 * waiting panel; when time is positive it also starts a one-second scheduled tick that rewrites
 * the countdown from m_countdown until zero. The three replies are subscribed only between onEnter
 * and onExit. doWithNetworkData switches the controls directly on any reply that carries a
 * version, without fresh team info. Team creation goes through a confirmation box, and its dialog
 * id in m_createDialogId lets only that box's OK send the request.
 */
#include "Activities/CRegimentWarPage.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The reply commands subscribed in onEnter and withdrawn in onExit; doWithNetworkData acts on
// exactly these three.
const int kReplies[] = {CRegimentWarPage::kJoinReply, CRegimentWarPage::kLeaveReply, CRegimentWarPage::kCreateReply};
const ccColor3B kWhite = {255, 255, 255};

// The three team replies carry only `version`: its presence is what makes a reply count.
template <typename Reply>
bool carriesVersion(const std::string& body)
{
    Reply reply;
    parseBody(reply, body);
    return reply.has_version();
}

// Join, leave and create all send a message whose only field is version, set to 1 here.
template <typename Request>
void sendVersionRequest(int commandId)
{
    Request request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(commandId, &request, true, false);
}

} // namespace

// Goes through createLayoutNode, the friend allowed to call the private default constructor.
CRegimentWarPage* CRegimentWarPage::create()
{
    return createLayoutNode<CRegimentWarPage>();
}

// Each of the eight members bound in onAssignCCBMemberVariable is released here.
CRegimentWarPage::~CRegimentWarPage()
{
    releaseLayoutMember(m_pccbTitle);
    releaseLayoutMember(m_pccbTime);
    releaseLayoutMember(m_pccbTxtWait);
    releaseLayoutMember(m_pccbJoin);
    releaseLayoutMember(m_pccbCreateTeam);
    releaseLayoutMember(m_pccbCancelJoin);
    releaseLayoutMember(m_pccbManageTeam);
    releaseLayoutMember(m_pccbSpriteWait);
}

// ---- life cycle ----

void CRegimentWarPage::onEnter()
{
    CCLayer::onEnter();
    // Replies reach the page only while it is on stage.
    registerPageReplies(kReplies, this);
}

void CRegimentWarPage::onExit()
{
    CCLayer::onExit();
    // Besides the reply subscriptions, the page stops being a message box delegate on the way out.
    withdrawPageReplies(kReplies, this);
    CMessageBox::detachDelegate(this);
}

bool CRegimentWarPage::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Claims no touch, so touches go on to whatever lies below the page.
    return false;
}

// ---- the situation ----

void CRegimentWarPage::updateInfor(const OPTeamInfoRet& info)
{
    // A copy is kept because the countdown tick later lowers m_info's time in place.
    m_info = info;
    _updateInfor();
}

void CRegimentWarPage::_hideAll()
{
    // Hides every control that depends on the situation; the title and time labels are not touched
    // here.
    setVisibleIf(m_pccbTxtWait, false);
    setVisibleIf(m_pccbJoin, false);
    setVisibleIf(m_pccbCreateTeam, false);
    setVisibleIf(m_pccbCancelJoin, false);
    setVisibleIf(m_pccbManageTeam, false);
    setVisibleIf(m_pccbSpriteWait, false);
}

void CRegimentWarPage::_showWaiting(const char* text, CCNode* button)
{
    // Callers hide everything first, so the panel, its text and this one action button are all
    // that show.
    setVisibleIf(m_pccbSpriteWait, true);
    setVisibleIf(m_pccbTxtWait, true);
    setLabelText(m_pccbTxtWait, text);
    setVisibleIf(button, true);
}

void CRegimentWarPage::_updateInfor()
{
    // Starting from all hidden lets each branch below show only its own controls.
    _hideAll();
    // A nonzero status means a match is running; otherwise isadd tells whether the player is in a
    // team and isleader whether as its leader.
    if (m_info.status()) {
        // A match runs: its round only; the countdown is left as it is.
        setLabelText(m_pccbTitle, "比赛进行中，请耐心等待！");
        if (m_pccbTime != nullptr) {
            // The round number takes the time label's text at the smaller round font; for example,
            // count 2 fills in round 2.
            m_pccbTime->setString(FormatString("正在进行第%d轮比赛", m_info.count()).c_str());
            m_pccbTime->setFontSize(kRoundFontSize);
        }
        return;
    }
    if (m_info.isadd()) {
        if (m_info.isleader()) {
            _showWaiting("你是队长，请管理你的队员", m_pccbManageTeam);
        } else {
            _showWaiting("耐心等待分配", m_pccbCancelJoin);
        }
    } else {
        setVisibleIf(m_pccbJoin, true);
        setVisibleIf(m_pccbCreateTeam, true);
    }
    // A positive time starts or restarts the countdown; zero or a negative time stops any running
    // tick.
    if (m_info.time() > 0) {
        // The end is anchored on the time of day, so later ticks measure the real time gone by.
        m_countdown.setSeconds(m_info.time());
        if (m_pccbTime != nullptr) {
            m_pccbTime->setFontSize(kCountdownFontSize);
        }
        // Draws the first value at once rather than a second later at the first tick.
        _calTime();
        // Unscheduling first keeps a repeated updateInfor from adding a second tick.
        unschedule(schedule_selector(CRegimentWarPage::_schUpdateTime));
        schedule(schedule_selector(CRegimentWarPage::_schUpdateTime), 1.0f);
        m_bCounting = true;
    } else {
        _stopCountdown();
    }
}

// Hours are not wrapped; 3725 gives h = 1, m = 62 - 60 = 2, s = 3725 - 120 - 3600 = 5, so "01 : 02
// : 05", and 90000 gives 25 hours.
std::string CRegimentWarPage::countdownText(int seconds)
{
    const int h = seconds / 3600;
    const int m = seconds / 60 - 60 * h;
    const int s = seconds - 60 * m - 3600 * h;
    return FormatString("%02d : %02d : %02d", h, m, s);
}

void CRegimentWarPage::_calTime()
{
    // Reads m_info.time(), which _schUpdateTime lowers tick by tick.
    setLabelText(m_pccbTime, countdownText(m_info.time()));
}

void CRegimentWarPage::_schUpdateTime(float /*dt*/)
{
    // What is left on the time of day: a stretch in the background (no frames) counts too, and
    // the stored time never grows.
    const int64_t left = m_countdown.remainingSeconds();
    // Example: with 100 stored, after three seconds in the background remainingSeconds gives 97,
    // the stored value becomes 97 and the text jumps straight there.
    if (left < m_info.time()) {
        m_info.set_time(static_cast<int32_t>(left));
    }
    _calTime();
    // Stops at zero or below; the label keeps the last text drawn.
    if (m_info.time() <= 0) {
        _stopCountdown();
    }
}

void CRegimentWarPage::_stopCountdown()
{
    unschedule(schedule_selector(CRegimentWarPage::_schUpdateTime));
    // m_bCounting follows whether the tick is scheduled, which isCounting reports.
    m_bCounting = false;
}

// ---- buttons ----

void CRegimentWarPage::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CRegimentWarPage::_onClickJoin(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Nothing changes on screen here; the view switches only when the join reply arrives carrying
    // a version.
    sendVersionRequest<OPAddTeam>(kJoinRequest);
}

void CRegimentWarPage::_onClickCancelJoin(CCObject* /*sender*/, unsigned int /*event*/)
{
    // As with joining, the view changes only on the leave reply.
    sendVersionRequest<OPOutTeam>(kLeaveRequest);
}

void CRegimentWarPage::_onClickCreateTeam(CCObject* /*sender*/, unsigned int /*event*/)
{
    // A convenience only: the server charges and decides.
    if (CDataCenter::getInstance()->getPlayerDataCenter()->getGolden() < kCreatePrice) {
        // Below kCreatePrice the toast shows and no box opens.
        TSToast::showToast("你的钻石不足", 2.0f, kWhite);
        return;
    }
    CMessageBox* box = CMessageBox::createMessageBox("需要花费50钻石，继续么？",
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // The id lets onClickMessageBox recognise this box's answer; when no box was made it is 0,
    // which onClickMessageBox always rejects.
    m_createDialogId = box != nullptr ? box->getBoxDialogId() : 0;
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CRegimentWarPage::onClickMessageBox(unsigned long dialogId, int button)
{
    // Creation spends diamonds: only its own box's OK, once.
    if (dialogId == 0 || dialogId != m_createDialogId) {
        return;
    }
    // Cleared before anything is sent, so a repeated answer from the same box is ignored.
    m_createDialogId = 0;
    // Any other button only closes the matter with the id already cleared.
    if (button == CMessageBox::BUTTON_OK) {
        sendVersionRequest<OPCreateTeam>(kCreateRequest);
    }
}

void CRegimentWarPage::_onClickManage(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The popup goes under this page's parent one z-order above the page, so it covers it; without
    // a parent there is nowhere to add it.
    CCNode* parent = getParent();
    if (parent == nullptr) {
        return;
    }
    CCNode* popup = CCCBFactory::getInstance()->createCCB(CCB_ID_REGIMENT_WAR_TEAM_PAGE, nullptr, nullptr);
    if (popup != nullptr) {
        parent->addChild(popup, getZOrder() + 1);
    }
}

void CRegimentWarPage::_onHonorClicked(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUI(CCB_ID_HONOR_EXCHANGE_POPUP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

void CRegimentWarPage::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The main frame shows its main view again on the event, while the page is still in its slot.
    CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr);
    removeFromParentAndCleanup(true);
}

// ---- replies ----

void CRegimentWarPage::doWithNetworkData(int commandId, const std::string& body)
{
    // Replies change the controls only; m_info keeps the last updateInfor's values, and a reply
    // without version changes nothing.
    switch (commandId) {
    case kJoinReply:
        if (carriesVersion<OPAddTeamRet>(body)) {
            _hideAll();
            _showWaiting("耐心等待分配", m_pccbCancelJoin);
            // Once the player is in a team, the team fight bubble is hidden.
            CBubbleCenter::getInstance()->setTeamFightBubbleVisible(false);
        }
        break;
    case kLeaveReply:
        if (carriesVersion<OPOutTeamRet>(body)) {
            _hideAll();
            // Same controls as the not-in-team branch of _updateInfor.
            setVisibleIf(m_pccbJoin, true);
            setVisibleIf(m_pccbCreateTeam, true);
        }
        break;
    case kCreateReply:
        if (carriesVersion<OPCreateTeamRet>(body)) {
            _hideAll();
            _showWaiting("你是队长，请管理你的队员", m_pccbManageTeam);
            CBubbleCenter::getInstance()->setTeamFightBubbleVisible(false);
        }
        break;
    default:
        break;
    }
}

// ---- layout ----

SEL_MenuHandler CRegimentWarPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // No menu items: every button is a control, resolved below.
    return nullptr;
}

SEL_CCControlHandler CRegimentWarPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only handlers for this page's own layout are resolved.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHelp", cccontrol_selector(CRegimentWarPage::_onClickHelp)},
        {"onClickJoin", cccontrol_selector(CRegimentWarPage::_onClickJoin)},
        {"onClickCancelJoin", cccontrol_selector(CRegimentWarPage::_onClickCancelJoin)},
        {"onClickCreateTeam", cccontrol_selector(CRegimentWarPage::_onClickCreateTeam)},
        {"onClickManage", cccontrol_selector(CRegimentWarPage::_onClickManage)},
        {"onHonorClicked", cccontrol_selector(CRegimentWarPage::_onHonorClicked)},
        {"onClickClose", cccontrol_selector(CRegimentWarPage::_onClickClose)},
    };
    // Layout names map to handlers by string, so renaming one side alone leaves that button
    // unbound.
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRegimentWarPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRegimentWarPage";
    const char* n = pMemberVariableName;
    // Names are tried in turn; the first match binds the node and ends the chain, and false tells
    // the reader no member took it.
    return bindLayoutMember(page, "title", n, pNode, m_pccbTitle) ||
           bindLayoutMember(page, "time", n, pNode, m_pccbTime) ||
           bindLayoutMember(page, "txtWait", n, pNode, m_pccbTxtWait) ||
           bindLayoutMember(page, "btnJoin", n, pNode, m_pccbJoin) ||
           bindLayoutMember(page, "btnCancelJoin", n, pNode, m_pccbCancelJoin) ||
           bindLayoutMember(page, "btnCreateTeam", n, pNode, m_pccbCreateTeam) ||
           bindLayoutMember(page, "btnManage", n, pNode, m_pccbManageTeam) ||
           bindLayoutMember(page, "spriteWait", n, pNode, m_pccbSpriteWait);
}

// Nothing is built after loading.
void CRegimentWarPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
