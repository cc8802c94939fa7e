/*
 * Runs the timed level-reward panel and its row types. CActivityPayInLimitTime sends a state
 * request on entry. The reply stores the claimed ids and the remaining seconds, starts a
 * one-second countdown into leftTime and shows the list. If no time is left, it opens an ended
 * message whose OK closes the panel instead. Each row is a CActivityLevelUpInLimitTimeContent,
 * filled from the resource table and the player's level; its button calls
 * activityLevelUp_ClickAward, which remembers the id and sends the claim. The claim reply records
 * the id, shows the rewards and may turn the open-server badge off.
 */
#include "Activities/CActivityPayInLimitTime.h"

#include "CCBFactory.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

#include <algorithm>

using namespace engine;
using namespace engine::extension;

namespace {

// The reply commands registered in onEnter and withdrawn in onExit; doWithNetworkData ignores
// anything else.
const int kReplies[] = {CActivityPayInLimitTime::kStateReply, CActivityPayInLimitTime::kClaimReply};
// The recharge popup's tab that _onClickPayment opens.
constexpr int kRechargeTab = 1;

CResActivity* activities()
{
    return CResourceControl::getInstance()->getResActivity();
}

// The level that each record's limit is compared with, both in rows and in the badge check.
int playerLevel()
{
    return CDataCenter::getInstance()->getPlayerDataCenter()->getLevel();
}

} // namespace

// ---- a level row ----

CActivityLevelUpInLimitTimeContent* CActivityLevelUpInLimitTimeContent::create()
{
    return createLayoutNode<CActivityLevelUpInLimitTimeContent>();
}

CActivityLevelUpInLimitTimeContent::~CActivityLevelUpInLimitTimeContent()
{
    // Releases the retain taken by each layout binding; m_pLevelLabel sits in posLevel's parent
    // and is not released here.
    releaseLayoutMember(m_pccbPosLevel);
    for (int k = 0; k < kRewardSlots; ++k) {
        releaseLayoutMember(m_pccbContent[k]);
        releaseLayoutMember(m_pccbContentSprite[k]);
        releaseLayoutMember(m_pccbContentDec[k]);
        releaseLayoutMember(m_pccbContentCount[k]);
    }
    releaseLayoutMember(m_pccbNeedLevel);
    releaseLayoutMember(m_pccbBtnGetAward);
}

void CActivityLevelUpInLimitTimeContent::setContent(const ACTIVITY_INFOR* record, bool canGet,
                                                    CActivityLevelUpInLimitTimeContentDelegate* listener)
{
    // The listener is kept even for a null record, which then leaves the row untouched.
    m_pListener = listener;
    if (record == nullptr) {
        return;
    }
    m_nRecordId = record->id;
    if (m_pLevelLabel != nullptr) {
        m_pLevelLabel->setString(FormatString("%d", record->limit).c_str());
    }
    // The need-level text is formatted with the record's limit.
    setLabelText(m_pccbNeedLevel, FormatString("玩家达到%d级即可", record->limit));
    // There are three outcomes. Reached and claimable leaves the button as laid out. Reached but
    // claimed marks it claimed. Below the level disables it whatever canGet says; for example,
    // level 30 against a limit of 40 disables it even when canGet is true.
    const bool reached = playerLevel() >= record->limit;
    if (!reached || !canGet) {
        if (reached) {
            markActivityClaimed(m_pccbBtnGetAward);
        } else if (m_pccbBtnGetAward != nullptr) {
            // Below its level the row keeps the layout's own disabled title.
            m_pccbBtnGetAward->setEnabled(false);
        }
    }
    // The rewards are filled last, whatever state the button ended in.
    _fillInfor(record);
}

void CActivityLevelUpInLimitTimeContent::_fillInfor(const ACTIVITY_INFOR* record)
{
    // At most kRewardSlots rewards are shown; any extra rewards in the record are left out, and
    // slots beyond the record's count stay hidden from onNodeLoaded.
    const size_t shown = std::min(record->rewardInfo.size(), static_cast<size_t>(kRewardSlots));
    for (size_t k = 0; k < shown; ++k) {
        const ActivityRewardLook look = activityRewardLook(record->rewardInfo[k]);
        // A piece of equipment counts one.
        const int count = look.showCount ? look.count : 1;
        setVisibleIf(m_pccbContent[k], true);
        setLabelText(m_pccbContentDec[k], look.name);
        showActivityRewardPicture(m_pccbContentSprite[k], look.picture);
        setLabelText(m_pccbContentCount[k], FormatString("x%d", count));
    }
}

void CActivityLevelUpInLimitTimeContent::_onClickGetAward(CCObject* sender, unsigned int /*event*/)
{
    if (m_pListener != nullptr) {
        // The panel stores this id as its single pending claim.
        m_pListener->activityLevelUp_ClickAward(m_nRecordId);
    }
    // At once, before the server answers: the claim's overlay covers the wait.
    markActivityClaimed(dynamic_cast<CCControlButton*>(sender));
}

// Rows ignore network data and notifications; the panel handles the state and claim replies.
void CActivityLevelUpInLimitTimeContent::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

void CActivityLevelUpInLimitTimeContent::notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) {}

void CActivityLevelUpInLimitTimeContent::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

SEL_MenuHandler CActivityLevelUpInLimitTimeContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                                   const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityLevelUpInLimitTimeContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                                       const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickGetAward", cccontrol_selector(CActivityLevelUpInLimitTimeContent::_onClickGetAward)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityLevelUpInLimitTimeContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                                   CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityLevelUpInLimitTimeContent";
    const char* n = pMemberVariableName;
    // Names are built per slot from k + 1, so "contentSprite2" binds m_pccbContentSprite[1] and
    // "content1" binds m_pccbContent[0].
    for (int k = 0; k < kRewardSlots; ++k) {
        const std::string slot = std::to_string(k + 1);
        if (bindLayoutMember(page, ("content" + slot).c_str(), n, pNode, m_pccbContent[k]) ||
            bindLayoutMember(page, ("contentSprite" + slot).c_str(), n, pNode, m_pccbContentSprite[k]) ||
            bindLayoutMember(page, ("contentDec" + slot).c_str(), n, pNode, m_pccbContentDec[k]) ||
            bindLayoutMember(page, ("contentCount" + slot).c_str(), n, pNode, m_pccbContentCount[k])) {
            return true;
        }
    }
    // These names are only tried once no slot name has matched.
    return bindLayoutMember(page, "posLevel", n, pNode, m_pccbPosLevel) ||
           bindLayoutMember(page, "needLevel", n, pNode, m_pccbNeedLevel) ||
           bindLayoutMember(page, "btnGetAward", n, pNode, m_pccbBtnGetAward);
}

void CActivityLevelUpInLimitTimeContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Every slot starts hidden; _fillInfor shows only as many as the record has rewards.
    for (CCNode* slot : m_pccbContent) {
        setVisibleIf(slot, false);
    }
    // The label is added once. A second load, a missing posLevel or a posLevel without a parent
    // skips it.
    if (m_pLevelLabel != nullptr || m_pccbPosLevel == nullptr || m_pccbPosLevel->getParent() == nullptr) {
        return;
    }
    m_pLevelLabel = CCLabelBMFont::create("", "wenzi.fnt");
    if (m_pLevelLabel == nullptr) {
        CCLog("CActivityLevelUpInLimitTimeContent: no level font wenzi.fnt");
        return;
    }
    // The label copies posLevel's anchor and position and joins the same parent, so it sits
    // exactly where posLevel is.
    m_pLevelLabel->setAnchorPoint(m_pccbPosLevel->getAnchorPoint());
    m_pLevelLabel->setPosition(m_pccbPosLevel->getPosition());
    m_pccbPosLevel->getParent()->addChild(m_pLevelLabel);
}

// ---- the two-slot rebate row ----

CActivityPayInLimitTimeContent* CActivityPayInLimitTimeContent::create()
{
    return createLayoutNode<CActivityPayInLimitTimeContent>();
}

CActivityPayInLimitTimeContent::~CActivityPayInLimitTimeContent()
{
    // Releases the retain each binding took.
    releaseLayoutMember(m_pccbPosDay);
    releaseLayoutMember(m_pccbContent1);
    releaseLayoutMember(m_pccbContent2);
    releaseLayoutMember(m_pccbContentSprite1);
    releaseLayoutMember(m_pccbContentSprite2);
    releaseLayoutMember(m_pccbContentAward1);
    releaseLayoutMember(m_pccbContentAward2);
    releaseLayoutMember(m_pccbNeedGolden);
}

// This row type binds and hides its layout members and reacts to nothing else.
void CActivityPayInLimitTimeContent::_onClickGetAward(CCObject* /*sender*/, unsigned int /*event*/) {}

void CActivityPayInLimitTimeContent::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

void CActivityPayInLimitTimeContent::notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) {}

void CActivityPayInLimitTimeContent::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

SEL_MenuHandler CActivityPayInLimitTimeContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                               const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityPayInLimitTimeContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                                   const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickGetAward", cccontrol_selector(CActivityPayInLimitTimeContent::_onClickGetAward)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityPayInLimitTimeContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                               CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityPayInLimitTimeContent";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "posDay", n, pNode, m_pccbPosDay) ||
           bindLayoutMember(page, "content1", n, pNode, m_pccbContent1) ||
           bindLayoutMember(page, "content2", n, pNode, m_pccbContent2) ||
           bindLayoutMember(page, "contentSprite1", n, pNode, m_pccbContentSprite1) ||
           bindLayoutMember(page, "contentSprite2", n, pNode, m_pccbContentSprite2) ||
           bindLayoutMember(page, "contentAward1", n, pNode, m_pccbContentAward1) ||
           bindLayoutMember(page, "contentAward2", n, pNode, m_pccbContentAward2) ||
           bindLayoutMember(page, "needGolden", n, pNode, m_pccbNeedGolden);
}

void CActivityPayInLimitTimeContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Both slots start hidden, and no code here shows them again.
    setVisibleIf(m_pccbContent1, false);
    setVisibleIf(m_pccbContent2, false);
}

// ---- the panel ----

CActivityPayInLimitTime* CActivityPayInLimitTime::create()
{
    return createLayoutNode<CActivityPayInLimitTime>();
}

CActivityPayInLimitTime::~CActivityPayInLimitTime()
{
    // Balances the retains from onAssignCCBMemberVariable.
    releaseLayoutMember(m_pccbLeftTime);
    releaseLayoutMember(m_pccbPosTable);
}

void CActivityPayInLimitTime::onEnter()
{
    CCLayer::onEnter();
    // Replies are registered before the state request is sent, so its reply finds the panel
    // subscribed.
    registerPageReplies(kReplies, this);
    OPActivityGetInfo request;
    // The same type the resource table is read with, so claimed ids and rows refer to one set of
    // records.
    request.set_type(kActivityType);
    CNetworkCenter::getInstance()->send(kStateRequest, &request, true, true);
}

void CActivityPayInLimitTime::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    CMessageBox::detachDelegate(this);
}

// Each part is padded to at least two digits. For example, 90061 seconds is 1 day (86400), 1 hour
// (3600), 1 minute (60) and 1 second, and every field shows 01.
std::string CActivityPayInLimitTime::leftTimeText(int64_t seconds)
{
    const int days = static_cast<int>(seconds / 86400);
    const int hours = static_cast<int>(seconds % 86400 / 3600);
    const int minutes = static_cast<int>(seconds % 3600 / 60);
    const int secs = static_cast<int>(seconds % 60);
    return FormatString("%s天%s小时%s分%s秒", FormatString("%02d", days).c_str(), FormatString("%02d", hours).c_str(),
                        FormatString("%02d", minutes).c_str(), FormatString("%02d", secs).c_str());
}

bool CActivityPayInLimitTime::_isActivityGot(int activityId) const
{
    // A linear search in the stored info's claimed ids, which the claim reply also extends.
    const auto& claimed = m_info.activityids();
    return std::find(claimed.begin(), claimed.end(), activityId) != claimed.end();
}

bool CActivityPayInLimitTime::_isRewardAvailable() const
{
    // A record is open when it is unclaimed and its limit is at or below the player's level, the
    // same test the row uses for its button.
    const int level = playerLevel();
    const int count = activities()->getActivityCount(kActivityType);
    for (int i = 0; i < count; ++i) {
        const ACTIVITY_INFOR* record = activities()->getActivityInforByIndex(kActivityType, i);
        if (record != nullptr && !_isActivityGot(record->id) && record->limit <= level) {
            return true;
        }
    }
    return false;
}

void CActivityPayInLimitTime::_fillLeftTime(float /*dt*/)
{
    // What is left on the time of day: a stretch in the background (no frames) counts too, and
    // the stored time never grows.
    const int64_t left = m_countdown.remainingSeconds();
    // For example, with 100 stored and the clock reading 97 after three seconds in the background,
    // the stored value becomes 97. A reading above the stored value is ignored.
    if (left < m_info.lasttime()) {
        m_info.set_lasttime(left);
    }
    // At zero the countdown stops and the label shows all zeros; m_bCounting becoming false tells
    // the state reply not to schedule.
    if (m_info.lasttime() <= 0) {
        m_info.set_lasttime(0);
        _stopCountdown();
    }
    setLabelText(m_pccbLeftTime, leftTimeText(m_info.lasttime()));
}

void CActivityPayInLimitTime::_stopCountdown()
{
    // m_bCounting follows whether _fillLeftTime is scheduled.
    unschedule(schedule_selector(CActivityPayInLimitTime::_fillLeftTime));
    m_bCounting = false;
}

void CActivityPayInLimitTime::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kStateReply) {
        OPActivityGetInfoRet info;
        parseBody(info, body);
        // The whole info is replaced, including any ids added locally by earlier claim replies.
        m_info = info;
        // Any running countdown stops first, so a repeated state reply restarts the countdown
        // rather than stacking it.
        _stopCountdown();
        if (m_info.has_lasttime() && m_info.lasttime() > 0) {
            // The first step runs at once and takes its second off then.
            m_countdown.setSeconds(m_info.lasttime() - 1);
            m_bCounting = true;
            _fillLeftTime(0);
            // If the first call already reached zero, for example a lasttime of 1 whose clock
            // starts at 0, nothing is scheduled.
            if (m_bCounting) {
                schedule(schedule_selector(CActivityPayInLimitTime::_fillLeftTime), 1.0f);
            }
            // The list is shown only while time remains.
            showActivityList(m_pTable, this, m_pccbPosTable);
        } else {
            CMessageBox* box =
                CMessageBox::createMessageBox("提示", "活动已经结束", CMessageBox::BUTTON_OK, this, false);
            if (box != nullptr) {
                box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
            }
            // The id is read right after the box is created, so onClickMessageBox can tell this
            // box's OK apart; 0 means no box was made.
            m_lEndedDialogId = box != nullptr ? CDialog::getDialogId() : 0;
        }
        return;
    }
    if (commandId != kClaimReply) {
        return;
    }
    // Any claim reply is the pending record's success; its body is not read.
    m_info.add_activityids(m_nPendingId);
    showActivityAward(kActivityType, m_nPendingId);
    if (!_isRewardAvailable()) {
        // The badge is only switched off here, never on.
        CBubbleCenter::getInstance()->setOpenServerVisible(false);
    }
}

void CActivityPayInLimitTime::activityLevelUp_ClickAward(int activityId)
{
    // Only one pending id is kept; the claim reply reads it back.
    m_nPendingId = activityId;
    OPActivityRewards request;
    request.set_activityid(activityId);
    CNetworkCenter::getInstance()->send(kClaimRequest, &request, true, false);
}

void CActivityPayInLimitTime::notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) {}

void CActivityPayInLimitTime::onClickMessageBox(unsigned long dialogId, int button)
{
    // A stored id of 0 never matches, so a box that failed to open cannot close the panel.
    if (dialogId != 0 && dialogId == m_lEndedDialogId && button == CMessageBox::BUTTON_OK) {
        // Closes the same way as the close button.
        _onClickClose(nullptr, 0);
    }
}

void CActivityPayInLimitTime::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _notifyCloseActivity(ACTIVITY_TYPE_PAY_IN_LIMIT_TIME);
    removeFromParentAndCleanup(true);
}

void CActivityPayInLimitTime::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/) {}

void CActivityPayInLimitTime::_onClickPayment(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The tab travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_RECHARGE_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<intptr_t>(kRechargeTab)), nullptr);
}

// ---- the list ----

CCSize CActivityPayInLimitTime::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int idx)
{
    // The first row has its own height; every row shares the width.
    return CCSize(kRowWidth, idx == 0 ? kFirstRowHeight : kRowHeight);
}

unsigned int CActivityPayInLimitTime::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // Clamped at zero so that a negative count cannot wrap to a huge unsigned value.
    return static_cast<unsigned int>(std::max(0, activities()->getActivityCount(kActivityType)));
}

CCTableViewCell* CActivityPayInLimitTime::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    auto* row = dynamic_cast<CActivityLevelUpInLimitTimeContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_LIMITED_REBATE_FOR_OPEN_SERVER, nullptr, nullptr));
    if (row == nullptr) {
        return cell;
    }
    const ACTIVITY_INFOR* record = activities()->getActivityInforByIndex(kActivityType, static_cast<int>(idx));
    // canGet is false both for a null record and for one already claimed.
    row->setContent(record, record != nullptr && !_isActivityGot(record->id), this);
    row->setPosition(CCPoint(0, 0));
    cell->addChild(row);
    return cell;
}

CActivityLevelUpInLimitTimeContent* CActivityPayInLimitTime::rowAt(unsigned int index) const
{
    CCTableViewCell* cell = m_pTable != nullptr ? m_pTable->cellAtIndex(index) : nullptr;
    // The row is taken as the cell's first child, the one tableCellAtIndex added.
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<CActivityLevelUpInLimitTimeContent*>(
        static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0)));
}

// ---- layout ----

SEL_MenuHandler CActivityPayInLimitTime::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityPayInLimitTime::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                            const char* pSelectorName)
{
    // Only this node's own buttons are resolved; any other target gets null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CActivityPayInLimitTime::_onClickClose)},
        {"onClickHelp", cccontrol_selector(CActivityPayInLimitTime::_onClickHelp)},
        {"onClickPayment", cccontrol_selector(CActivityPayInLimitTime::_onClickPayment)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityPayInLimitTime::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityPayInLimitTime";
    const char* n = pMemberVariableName;
    // The bindings are tried in turn; false means the name is neither leftTime nor posTable.
    return bindLayoutMember(page, "leftTime", n, pNode, m_pccbLeftTime) ||
           bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable);
}

void CActivityPayInLimitTime::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
