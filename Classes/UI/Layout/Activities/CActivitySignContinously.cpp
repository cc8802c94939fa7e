/*
 * Implements the continuous sign-in panel and its day rows. onEnter registers the panel for the
 * state and claim replies and sends a state request. The state reply replaces m_info and rebuilds
 * the table, and each cell gets a new row filled from the sign table with that day's state. A
 * row's claim button calls activitySignContinously, which stores the pending day and sends a
 * claim. The claim reply marks that row signed, records the day in m_info and shows its rewards.
 * When no day is left to claim, the reply also hides the sign bubble. onExit withdraws the reply
 * registration.
 */
#include "Activities/CActivitySignContinously.h"

#include "Equipment/CEquipmentShow.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "Shop/CShopViewInDetail.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResSignContinously.h"
#include "Common/ResourceControl.h"

#include "pb/ParseBody.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelBMFont.h"

#include <algorithm>
#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter registers this list and onExit withdraws the same list, so the panel receives both
// replies only while it is on stage.
const int kReplies[] = {CActivitySignContinously::kStateReply, CActivitySignContinously::kClaimReply};
// Half of one pulse cycle. The button scales to 1.1 in 0.3 s, then to 0.9 in 0.3 s, giving a 0.6 s
// loop.
constexpr float kPulseSeconds = 0.3f;
// Reward type values compared in onClickItemViewCallBack to pick an item detail popup or an
// equipment card.
constexpr int kItemReward = 3;
constexpr int kEquipmentReward = 4;

// Shared accessor for the sign-in table. It supplies the day count and each day's rewards.
CResSignContinously* signTable()
{
    return CResourceControl::getInstance()->getResSignContinously();
}

} // namespace

// ---- a day row ----

CActivitySignContinouslyContent* CActivitySignContinouslyContent::create()
{
    return createLayoutNode<CActivitySignContinouslyContent>();
}

// Releases the nodes bound in onAssignCCBMemberVariable. The day label made in _createDay is added
// to the marker's parent and is not among them.
CActivitySignContinouslyContent::~CActivitySignContinouslyContent()
{
    releaseLayoutMember(m_pccbPosDay);
    for (CCNode*& slot : m_pccbContent) {
        releaseLayoutMember(slot);
    }
    releaseLayoutMember(m_pccbBtnGetAward);
    releaseLayoutMember(m_pccbNodeGetAward);
}

void CActivitySignContinouslyContent::setContent(int day, const std::vector<REWARD_INFOR>* rewards, SIGN_STATE state,
                                                 CActivitySignContinouslyContentDelegate* listener)
{
    // A day the table gives no usable list for cannot be claimed: it keeps only its blank day.
    if (rewards == nullptr || rewards->empty() || rewards->size() > kRewardSlots) {
        return;
    }
    // Keeps its own copy of the rewards so a later icon tap can look them up by index.
    m_rewards = *rewards;
    m_nDay = day;
    if (m_pDayLabel != nullptr) {
        m_pDayLabel->setString(FormatString("%d", day).c_str());
    }
    m_pListener = listener;
    for (size_t k = 0; k < m_rewards.size(); ++k) {
        CCNode* slot = m_pccbContent[k];
        // Each icon is tagged with its slot index plus one, which onClickItemViewCallBack
        // reverses. For example, the third reward carries tag 3 and maps back to index 2.
        CItemView* icon = createActivityRewardIcon(activityRewardLook(m_rewards[k]), static_cast<int>(k) + 1, this);
        if (slot == nullptr || icon == nullptr) {
            continue;
        }
        // Places the icon's center at half its own size inside the slot. An 80x80 icon, for
        // example, is positioned at (40,40).
        icon->setPosition(CCPoint(icon->getContentSize().width / 2, icon->getContentSize().height / 2));
        slot->addChild(icon);
    }
    // Applied last, after the icons, so the button state matches the day once the row is filled.
    setSignState(state);
}

// Available shows a pulsing button and hides the claimed marker. Signed shows the marker and hides
// the button. Not-yet shows the button but disables it.
void CActivitySignContinouslyContent::setSignState(SIGN_STATE state)
{
    switch (state) {
    case SIGN_STATE_AVAILABLE:
        setVisibleIf(m_pccbNodeGetAward, false);
        if (m_pccbBtnGetAward != nullptr) {
            m_pccbBtnGetAward->setVisible(true);
            // Stops any earlier pulse, found by its tag, before starting a new one, so repeated
            // calls do not stack scale actions.
            if (CCAction* running = m_pccbBtnGetAward->getActionByTag(kPulseTag)) {
                m_pccbBtnGetAward->stopAction(running);
            }
            CCAction* pulse = CCRepeatForever::create(CCSequence::create(
                CCScaleTo::create(kPulseSeconds, 1.1f), CCScaleTo::create(kPulseSeconds, 0.9f), nullptr));
            pulse->setTag(kPulseTag);
            m_pccbBtnGetAward->runAction(pulse);
        }
        break;
    case SIGN_STATE_SIGNED:
        setVisibleIf(m_pccbNodeGetAward, true);
        if (m_pccbBtnGetAward != nullptr) {
            // Removing every action also ends the pulse, so isPulsing turns false.
            m_pccbBtnGetAward->stopAllActions();
            m_pccbBtnGetAward->setVisible(false);
        }
        break;
    case SIGN_STATE_NOT_YET:
        setVisibleIf(m_pccbNodeGetAward, false);
        if (m_pccbBtnGetAward != nullptr) {
            m_pccbBtnGetAward->setVisible(true);
            m_pccbBtnGetAward->setEnabled(false);
        }
        break;
    }
}

bool CActivitySignContinouslyContent::isPulsing() const
{
    return m_pccbBtnGetAward != nullptr && m_pccbBtnGetAward->getActionByTag(kPulseTag) != nullptr;
}

// The pulse stops at once, but the row only switches to signed when the claim reply arrives.
void CActivitySignContinouslyContent::_onClickGetAward(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_pccbBtnGetAward != nullptr) {
        m_pccbBtnGetAward->stopAllActions();
    }
    if (m_pListener != nullptr) {
        m_pListener->activitySignContinously(m_nDay);
    }
}

void CActivitySignContinouslyContent::onClickItemViewCallBack(CItemView* cell)
{
    if (cell == nullptr) {
        return;
    }
    // Reverses the tag given in setContent. A tag of 0, or one beyond the stored list, is ignored.
    const int index = cell->getTag() - 1;
    if (index < 0 || index >= static_cast<int>(m_rewards.size())) {
        return;
    }
    const REWARD_INFOR& reward = m_rewards[static_cast<size_t>(index)];
    CScenseManager* scene = CScenseManager::getInstance();
    if (reward.type == kItemReward) {
        auto* detail = dynamic_cast<CShopViewInDetail*>(
            scene->pushUI(CCB_ID_SHOP_VIEW_IN_DETAIL, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE));
        if (detail != nullptr) {
            detail->setTitle("新手福利");
            detail->showDetail(kItemReward, reward.id);
        }
    } else if (reward.type == kEquipmentReward) {
        const EQUIPMENT* equipment = CResourceControl::getInstance()->getResEquipment()->getEquitment(reward.id);
        if (equipment == nullptr) {
            return;
        }
        // The base id travels as the pointer value itself.
        auto* card = dynamic_cast<CEquipmentShow*>(CCCBFactory::getInstance()->createCCB(
            CCB_ID_EQUIPMENT_SHOW, reinterpret_cast<void*>(static_cast<intptr_t>(equipment->id)), nullptr));
        if (card == nullptr) {
            return;
        }
        // The card is marked godly only when the equipment lists at least one godly attribute.
        std::vector<REWARD_INFOR_D> godly = equipment->godlyAttr;
        card->setEquipShowIsGod(!godly.empty(), godly);
        scene->pushUI(card, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    }
}

void CActivitySignContinouslyContent::notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) {}

void CActivitySignContinouslyContent::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

void CActivitySignContinouslyContent::_createDay()
{
    // Runs only once, and only when the marker exists and already has a parent to hold the label.
    if (m_pDayLabel != nullptr || m_pccbPosDay == nullptr || m_pccbPosDay->getParent() == nullptr) {
        return;
    }
    m_pDayLabel = CCLabelBMFont::create("", "wenzi.fnt");
    if (m_pDayLabel == nullptr) {
        CCLog("CActivitySignContinouslyContent: no day font wenzi.fnt");
        return;
    }
    // Copying the marker's anchor and position puts the label exactly over the marker, as a
    // sibling of it.
    m_pDayLabel->setAnchorPoint(m_pccbPosDay->getAnchorPoint());
    m_pDayLabel->setPosition(m_pccbPosDay->getPosition());
    m_pccbPosDay->getParent()->addChild(m_pDayLabel);
}

SEL_MenuHandler CActivitySignContinouslyContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                                const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivitySignContinouslyContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                                    const char* pSelectorName)
{
    // Answers only for this row's own selectors; other targets get null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickGetAward", cccontrol_selector(CActivitySignContinouslyContent::_onClickGetAward)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivitySignContinouslyContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                                CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivitySignContinouslyContent";
    const char* n = pMemberVariableName;
    static const char* const kSlotNames[kRewardSlots] = {"content1", "content2", "content3", "content4"};
    // Matches the four slot names first, then the remaining members. An unknown name returns
    // false.
    for (int k = 0; k < kRewardSlots; ++k) {
        if (bindLayoutMember(page, kSlotNames[k], n, pNode, m_pccbContent[k])) {
            return true;
        }
    }
    return bindLayoutMember(page, "posDay", n, pNode, m_pccbPosDay) ||
           bindLayoutMember(page, "btnGetAward", n, pNode, m_pccbBtnGetAward) ||
           bindLayoutMember(page, "nodeGetAward", n, pNode, m_pccbNodeGetAward);
}

void CActivitySignContinouslyContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs after all members are bound. It creates the day label and hides the button and marker
    // until setSignState picks one.
    _createDay();
    setVisibleIf(m_pccbBtnGetAward, false);
    setVisibleIf(m_pccbNodeGetAward, false);
}

// ---- the panel ----

CActivitySignContinously* CActivitySignContinously::create()
{
    return createLayoutNode<CActivitySignContinously>();
}

CActivitySignContinously::~CActivitySignContinously()
{
    // Only the table marker is bound on the panel, so it is the only node released here.
    releaseLayoutMember(m_pccbPosTable);
}

void CActivitySignContinously::importData(void* data)
{
    // The opener passes its CActivityDelegate through the untyped data pointer.
    setDelegate(static_cast<CActivityDelegate*>(data));
}

void CActivitySignContinously::onEnter()
{
    CCLayer::onEnter();
    // Registers for the replies before the request goes out, so the state reply cannot arrive
    // unheard.
    registerPageReplies(kReplies, this);
    OPSevenSignInfo request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kStateRequest, &request, true, true);
}

void CActivitySignContinously::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
}

SIGN_STATE CActivitySignContinously::_getSignState(int day) const
{
    return sevenSignDayState(m_info, day);
}

bool CActivitySignContinously::_isRewadAvailable() const
{
    // Days run from 1 to the server's signdate. A signdate of 0 or less finds nothing and returns
    // false.
    for (int day = 1; day <= m_info.signdate(); ++day) {
        if (_getSignState(day) == SIGN_STATE_AVAILABLE) {
            return true;
        }
    }
    return false;
}

void CActivitySignContinously::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kStateReply) {
        // Clearing before parsing keeps days from an older reply from lingering, such as claimed
        // dates now gone.
        m_info.Clear();
        parseBody(m_info, body);
        showActivityList(m_pTable, this, m_pccbPosTable);
        return;
    }
    if (commandId != kClaimReply) {
        return;
    }
    // Any claim reply is the pending day's success; its body is not read.
    if (m_pTable != nullptr && m_nPendingDay >= 1) {
        if (CCTableViewCell* cell = m_pTable->cellAtIndex(static_cast<unsigned int>(m_nPendingDay - 1))) {
            if (auto* row = dynamic_cast<CActivitySignContinouslyContent*>(cell->getChildByTag(kRowTag))) {
                row->setSignState(SIGN_STATE_SIGNED);
            }
        }
    }
    // Records the day locally, so _getSignState and _isRewadAvailable count it as claimed without
    // a new state request.
    m_info.add_hassevensigndate(m_nPendingDay);
    const std::vector<REWARD_INFOR>* rewards = signTable()->getRewardInfor(m_nPendingDay);
    // With no table entry for the day, no award is shown and the bubble is left as it was.
    if (rewards == nullptr) {
        return;
    }
    showActivityAward(*rewards);
    if (!_isRewadAvailable()) {
        CBubbleCenter::getInstance()->setSignBubbleVisible(false);
        CNotificationCenter::getInstance()->notify(NOTIFY_SIGN_BUBBLE, nullptr);
    }
}

void CActivitySignContinously::activitySignContinously(int day)
{
    // A second click before the reply overwrites this, and the reply is then credited to the later
    // day.
    m_nPendingDay = day;
    OPSevenSignRewards request;
    request.set_signdate(day);
    CNetworkCenter::getInstance()->send(kClaimRequest, &request, true, false);
}

void CActivitySignContinously::notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) {}

void CActivitySignContinously::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

void CActivitySignContinously::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Tells the delegate first, then removes and cleans up this layer.
    _notifyCloseActivity(ACTIVITY_TYPE_SIGN_CONTINOUSLY);
    removeFromParentAndCleanup(true);
}

// ---- the list ----

CCSize CActivitySignContinously::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int idx)
{
    // Index 0 is 148 tall, and every other row is 160.
    return CCSize(kRowWidth, idx == 0 ? kFirstRowHeight : kRowHeight);
}

unsigned int CActivitySignContinously::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // A negative count from the table is clamped to zero rows.
    return static_cast<unsigned int>(std::max(0, signTable()->getSignCount()));
}

CCTableViewCell* CActivitySignContinously::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // The cell is emptied and given a new row each time, so a reused cell never keeps an old day's
    // icons.
    CCTableViewCell* cell = emptiedTableCell(table);
    auto* row = dynamic_cast<CActivitySignContinouslyContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_CONTINUOUS_LANDING_REWARD_CONTENT, nullptr, nullptr));
    if (row == nullptr) {
        return cell;
    }
    const int day = static_cast<int>(idx) + 1;
    row->setContent(day, signTable()->getRewardInfor(day), _getSignState(day), this);
    // The tag is how rowAt and the claim reply find the row inside its cell.
    row->setTag(kRowTag);
    row->setPosition(CCPoint(0, 0));
    cell->addChild(row);
    return cell;
}

CActivitySignContinouslyContent* CActivitySignContinously::rowAt(unsigned int index) const
{
    // Null when there is no table or the cell is not currently on screen.
    CCTableViewCell* cell = m_pTable != nullptr ? m_pTable->cellAtIndex(index) : nullptr;
    return cell != nullptr ? dynamic_cast<CActivitySignContinouslyContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

// ---- layout ----

SEL_MenuHandler CActivitySignContinously::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                         const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivitySignContinously::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                             const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CActivitySignContinously::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivitySignContinously::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                         CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // The table marker is the only member the panel binds.
    return bindLayoutMember("CActivitySignContinously", "posTable", pMemberVariableName, pNode, m_pccbPosTable);
}

void CActivitySignContinously::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
