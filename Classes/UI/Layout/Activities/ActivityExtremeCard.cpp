/*
 * Runs the supreme card panel. On entering, it subscribes to the info reply and to the card and
 * payment events; if the player data shows no card time, it enables buying and stops there.
 * Otherwise it disables buying, hides the countdown label shrunk to kHiddenScale and asks the
 * server for the card's info. A reply with time left sets the wall-clock countdown, starts a
 * one-second tick and pops the label to full size. Each tick rewrites the stored time and the
 * label until it reaches zero, which stops the tick and enables buying.
 */
#include "Activities/ActivityExtremeCard.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "DataCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelTTF.h"
#include "pb/ParseBody.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// These subscriptions are made in onEnter and withdrawn in onExit, so the panel hears replies and
// events only while it is in the scene.
const int kReplies[] = {ActivityExtremeCard::kInfoReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_SUPER_CARD, NOTIFY_PAY_INFO_CHANGED};

// The recharge popup's recharge tab.
const intptr_t kRechargeTab = 1;

// This is the card time the player data holds. onEnter treats 0 as no card and any other value as
// a card to count down.
int64_t cardTime()
{
    return CDataCenter::getInstance()->getPlayerDataCenter()->getPayRemainExtremeCardTime();
}

} // namespace

ActivityExtremeCard* ActivityExtremeCard::create()
{
    return createLayoutNode<ActivityExtremeCard>();
}

// Releases the four members that onAssignCCBMemberVariable bound through bindLayoutMember.
ActivityExtremeCard::~ActivityExtremeCard()
{
    releaseLayoutMember(m_pButtonHelp);
    releaseLayoutMember(m_pButtonBuyExtremeCard);
    releaseLayoutMember(m_pButtonClose);
    releaseLayoutMember(m_pccbTime);
}

// ---- life cycle ----

void ActivityExtremeCard::onEnter()
{
    CCLayer::onEnter();
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    // With no card there is nothing to count, so no request is sent and the label stays as the
    // layout made it.
    if (cardTime() == 0) {
        _setBuyEnabled(true);
        return;
    }
    _setBuyEnabled(false);
    // The label is hidden and shrunk so that a reply with time left can pop it in with the scale
    // action.
    if (m_pccbTime != nullptr) {
        m_pccbTime->setVisible(false);
        m_pccbTime->setScale(kHiddenScale);
    }
    _sendInfo();
}

void ActivityExtremeCard::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
}

void ActivityExtremeCard::_sendInfo()
{
    OPActivityGetInfo request;
    request.set_type(kActivitySuperCard);
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, true);
}

void ActivityExtremeCard::_setBuyEnabled(bool enabled)
{
    if (m_pButtonBuyExtremeCard != nullptr) {
        m_pButtonBuyExtremeCard->setEnabled(enabled);
    }
}

bool ActivityExtremeCard::ccTouchBegan(CCTouch* /*touch*/, CCEvent* /*event*/)
{
    // Claims every touch it is asked to begin.
    return true;
}

void ActivityExtremeCard::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_SUPER_CARD) {
        // A card bought or run out: buying is enabled exactly when the player data holds no time.
        _setBuyEnabled(cardTime() <= 0);
    } else if (type == NOTIFY_PAY_INFO_CHANGED) {
        // A change of payment info asks the server for the card time again.
        _sendInfo();
    }
}

// ---- the countdown ----

void ActivityExtremeCard::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kInfoReply) {
        return;
    }
    m_cardInfo.Clear();
    parseBody(m_cardInfo, body);
    // A reply without time left changes nothing: the label stays hidden, and the button stays as
    // onEnter or the last event set it.
    if (m_cardInfo.lasttime() <= 0) {
        return;
    }
    m_remain.setMilliseconds(m_cardInfo.lasttime());
    if (m_pccbTime == nullptr) {
        return;
    }
    m_pccbTime->setFontSize(kTimeFontSize);
    // Scheduling again only renews the interval.
    schedule(schedule_selector(ActivityExtremeCard::_schUpdateTime), 1.0f);
    m_pccbTime->setVisible(true);
    m_pccbTime->runAction(CCScaleTo::create(kPopSeconds, 1.0f));
}

void ActivityExtremeCard::_schUpdateTime(float /*dt*/)
{
    // Whole seconds left on the wall clock, rounded up as a count of ticks would show them.
    const int64_t left = m_remain.remainingSeconds() * 1000;
    // The value is stored back into the reply so that _calTime and getLastTime read it. For
    // example, 90061 seconds left stores 90061000 and shows 01天01时01分01秒.
    m_cardInfo.set_lasttime(left);
    _calTime();
    if (left == 0) {
        unschedule(schedule_selector(ActivityExtremeCard::_schUpdateTime));
        _setBuyEnabled(true);
    }
}

void ActivityExtremeCard::_calTime()
{
    if (m_pccbTime != nullptr) {
        m_pccbTime->setString(activityCountdownText(m_cardInfo.lasttime() / 1000, true).c_str());
    }
}

// ---- buttons ----

void ActivityExtremeCard::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<intptr_t>(kHelpTopic)));
}

void ActivityExtremeCard::_onClickBuyExtremeCard(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The tab travels as the pointer value itself.
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(kRechargeTab));
}

void ActivityExtremeCard::_onClickBuyExtremeCardAtOnce(CCObject* sender, unsigned int event)
{
    _onClickBuyExtremeCard(sender, event);
}

void ActivityExtremeCard::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The opener is told first, while the panel is still in its parent.
    _notifyCloseActivity(ACTIVITY_TYPE_EXTREME_CARD);
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler ActivityExtremeCard::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler ActivityExtremeCard::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // onClickBuyExtremeCard and onClickPayment both lead to the recharge popup.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHelp", cccontrol_selector(ActivityExtremeCard::_onClickHelp)},
        {"onClickBuyExtremeCard", cccontrol_selector(ActivityExtremeCard::_onClickBuyExtremeCard)},
        {"onClickPayment", cccontrol_selector(ActivityExtremeCard::_onClickBuyExtremeCardAtOnce)},
        {"onClickClose", cccontrol_selector(ActivityExtremeCard::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool ActivityExtremeCard::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "ActivityExtremeCard";
    const char* n = pMemberVariableName;
    // The layout names the buy button buyMonthCard. The chain answers true once one of the four
    // names binds.
    return bindLayoutMember(page, "btnHelp", n, pNode, m_pButtonHelp) ||
           bindLayoutMember(page, "buyMonthCard", n, pNode, m_pButtonBuyExtremeCard) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pButtonClose) ||
           bindLayoutMember(page, "time", n, pNode, m_pccbTime);
}

void ActivityExtremeCard::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
