/*
 * Drives the month-card page. onEnter subscribes to the info and claim replies and to the
 * month-card event. It then sets the buy and claim buttons from the remaining card time, asks the
 * server about the claim when a card is held, and fills the slots from the first month-card
 * record. The info reply decides whether the claim button stays enabled; the claim reply disables
 * it, shows the award and hides the bubble. The buy and payment buttons both open the recharge
 * popup. _slotMembers builds RewardSlotMembers from the slot arrays for binding, filling, reading
 * and releasing.
 */
#include "Activities/CActivityMonthCard.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "BubbleCenter.h"
#include "Common/ResActivity.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Activity.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "pb/ParseBody.h"
#include "sprite_nodes/CCSprite.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter subscribes to these and onExit withdraws them.
const int kReplies[] = {CActivityMonthCard::kInfoReply, CActivityMonthCard::kClaimReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_MONTH_CARD};

// The recharge popup's recharge tab.
const intptr_t kRechargeTab = 1;

// Tolerates a button that the layout did not bind.
void setEnabledIf(CCControlButton* button, bool enabled)
{
    if (button != nullptr) {
        button->setEnabled(enabled);
    }
}

} // namespace

CActivityMonthCard* CActivityMonthCard::create()
{
    return createLayoutNode<CActivityMonthCard>();
}

CActivityMonthCard::~CActivityMonthCard()
{
    releaseLayoutMember(m_pBuyMonthCard);
    releaseLayoutMember(m_pChargeBut);
    // Releases the slot nodes retained when they were bound through _slotMembers().bind.
    _slotMembers().release();
}

RewardSlotMembers CActivityMonthCard::_slotMembers()
{
    // Built on each call from this page's slot arrays and kSlots.
    return RewardSlotMembers{m_pccbContent,    m_pccbViewContent,  m_pccbItemNode, m_pccbContentSprite,
                             m_pccbContentDec, m_pccbContentCount, kSlots};
}

// ---- life cycle ----

void CActivityMonthCard::onEnter()
{
    CCLayer::onEnter();
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    // ask = true: in this file, entering the page is the only place that sends the info request.
    _setButtons(true);
    _commont();
}

void CActivityMonthCard::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
}

void CActivityMonthCard::_setButtons(bool ask)
{
    // A non-zero remaining card time counts as holding a card: buy is disabled, and claim is
    // enabled until the info reply says otherwise.
    const bool holder = CDataCenter::getInstance()->getPlayerDataCenter()->getPayRemainMonthCardTime() != 0;
    setEnabledIf(m_pBuyMonthCard, !holder);
    setEnabledIf(m_pChargeBut, holder);
    if (holder && ask) {
        OPActivityGetInfo request;
        request.set_type(kActivityMonthCard);
        CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, true);
    }
}

void CActivityMonthCard::_commont()
{
    const ACTIVITY_INFOR* record =
        CResourceControl::getInstance()->getResActivity()->getActivityInforByIndex(kActivityMonthCard, 0);
    // Without a record, the slots stay as loaded and m_nRecordId stays 0.
    if (record == nullptr) {
        return;
    }
    m_nRecordId = record->id;
    // Equipment icons here take no taps.
    fillRewardSlots(_slotMembers().all(), record->rewardInfo, nullptr);
}

void CActivityMonthCard::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_MONTH_CARD) {
        // On a card change the buttons follow the new card time, but no info request is sent.
        _setButtons(false);
    }
}

void CActivityMonthCard::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

// ---- replies ----

void CActivityMonthCard::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kInfoReply) {
        OPActivityGetInfoRet reply;
        parseBody(reply, body);
        // The claim button stays enabled unless the reply's ismonthcard is 1: a value of 0 enables
        // it, and 1 disables it.
        setEnabledIf(m_pChargeBut, reply.ismonthcard() != 1);
    } else if (commandId == kClaimReply) {
        // Any reply is a claim: a refusal comes as the error push instead.
        setEnabledIf(m_pChargeBut, false);
        // Uses the record id set in _commont.
        showActivityAward(kActivityMonthCard, m_nRecordId);
        CBubbleCenter::getInstance()->setMonthCardVisible(false);
    }
}

// ---- buttons ----

void CActivityMonthCard::_onClickGetAward(CCObject* /*sender*/, unsigned int /*event*/)
{
    OPActivityRewards request;
    request.set_activityid(m_nRecordId);
    // Sends the id read in _commont. The button is disabled only when the claim reply arrives.
    CNetworkCenter::getInstance()->send(kClaimRequest, &request, true, false);
}

void CActivityMonthCard::_onClickPayment(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(kRechargeTab));
}

void CActivityMonthCard::_onClickBuyMonthCard(CCObject* sender, unsigned int event)
{
    // Buying a card leads to the same recharge popup as the payment button.
    _onClickPayment(sender, event);
}

void CActivityMonthCard::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _notifyCloseActivity(ACTIVITY_TYPE_MONTH_CARD);
    removeFromParentAndCleanup(true);
}

void CActivityMonthCard::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/) {}

// ---- layout ----

SEL_MenuHandler CActivityMonthCard::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityMonthCard::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CActivityMonthCard::_onClickClose)},
        {"onClickHelp", cccontrol_selector(CActivityMonthCard::_onClickHelp)},
        {"onClickPayment", cccontrol_selector(CActivityMonthCard::_onClickPayment)},
        {"onClickBuyMonthCard", cccontrol_selector(CActivityMonthCard::_onClickBuyMonthCard)},
        {"onClickGetAward", cccontrol_selector(CActivityMonthCard::_onClickGetAward)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityMonthCard::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityMonthCard";
    const char* n = pMemberVariableName;
    // The buttons bind first; any other name goes to the slot arrays, and the first match wins.
    return bindLayoutMember(page, "buyMonthCard", n, pNode, m_pBuyMonthCard) ||
           bindLayoutMember(page, "chargeBut", n, pNode, m_pChargeBut) || _slotMembers().bind(page, n, pNode);
}

void CActivityMonthCard::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
