/*
 * Runs the draw tab. It shows the player's coupons, the diamond and coupon prices, the purchase
 * count against the VIP limit and a countdown to the next free draw, and it sends draw requests.
 * dataInfo and each accepted draw reply copy the draw state into m_couponInfo. _showPrizeInfor
 * then resets m_countdown, starts or stops the tick and rewrites the labels. A diamond or coupon
 * draw first needs the OK of a message box whose id is stored, while a due free draw goes out
 * directly. Draw replies are applied only when m_awaitedDraws.take succeeds.
 */
#include "Shop/CFairPage4.h"

#include "CCBFactory.h"
#include "Equipment/EquipmentWearEffect.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "Shop/FairTabs.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResVIP.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The one reply command and the one event the page subscribes to between onEnter and onExit.
const int kFairPage4Replies[] = {CFairPage4::kDrawReply};
const NOTIFY_TYPE kFairPage4Events[] = {NOTIFY_PROPS_CHANGED};

// White is used for toasts and green for a coupon win. Red and cyan mark artifact and suit
// equipment in _showDrawResult.
const ccColor3B kFairPage4White = {255, 255, 255};
const ccColor3B kFairPage4Green = {0, 255, 0};
const ccColor3B kRed = {255, 0, 0};
const ccColor3B kCyan = {0, 255, 255};

// Shown in the price label once the free draw is due, while the countdown label shows kZeroTime.
const char* const kFreeText = "免费购买一次";
const char* const kZeroTime = "00:00:00";

CPlayerData* fairPage4Player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// The diamond draws the player's VIP level allows; 0 without a row.
int drawLimit()
{
    return CResourceControl::getInstance()->getResVIP()->getBuyPrizeCount(fairPage4Player()->getVipLevel());
}

void fairPage4SetLabel(CCLabelTTF* label, const std::string& text)
{
    // A layout label may be unbound, and a null label is skipped.
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

} // namespace

CFairPage4* CFairPage4::create()
{
    return createLayoutNode<CFairPage4>();
}

CFairPage4::~CFairPage4()
{
    // All five labels were retained when bound in onAssignCCBMemberVariable.
    releaseLayoutMember(m_pccbPrizeAccount);
    releaseLayoutMember(m_pccbBetGolden);
    releaseLayoutMember(m_pccbBetPrize);
    releaseLayoutMember(m_pfreeTime);
    releaseLayoutMember(m_pccbBuyCount);
}

// ---- life cycle ----

void CFairPage4::onEnter()
{
    CCLayer::onEnter();
    // The coupon count is read before subscribing, so the label is current on entry even if no
    // props event follows.
    _showCouponsOwned();
    registerPageEvents(kFairPage4Events, this);
    registerPageReplies(kFairPage4Replies, this);
}

void CFairPage4::onExit()
{
    CCLayer::onExit();
    withdrawPageEvents(kFairPage4Events, this);
    withdrawPageReplies(kFairPage4Replies, this);
    // Detaches the page so that a box still open after exit no longer reports to it.
    CMessageBox::detachDelegate(this);
}

void CFairPage4::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_PROPS_CHANGED) {
        _showCouponsOwned();
    }
}

void CFairPage4::_showCouponsOwned()
{
    // The count is cached in m_couponsOwned, and _onClickBetPrize compares it with the coupon
    // price.
    m_couponsOwned = CDataCenter::getInstance()->getPropsDataCenter()->getCountByType(kCouponItemType);
    fairPage4SetLabel(m_pccbPrizeAccount, FormatString("拥有奖券 %d", m_couponsOwned));
}

// ---- the draw state ----

void CFairPage4::dataInfo(const ShopCouponInfo& info)
{
    m_couponInfo.Clear();
    m_couponInfo.CopyFrom(info);
    // The whole draw state has been replaced before the labels are redrawn.
    _showPrizeInfor();
}

void CFairPage4::_showPrizeInfor()
{
    // The end is kept on the time of day, so that time in the background counts. A time already
    // past counts as due, as the tick has it.
    int64_t seconds = m_couponInfo.couponfreedate() / 1000;
    // The server value is divided by 1000 and truncated, so 90500 becomes 90. A negative result is
    // clamped to 0 and treated as due.
    if (seconds < 0) {
        seconds = 0;
    }
    // m_countdown starts from these seconds, and remainingSeconds counts down from them.
    m_countdown.setSeconds(seconds);
    if (seconds != 0) {
        setVisibleIf(m_pfreeTime, true);
        // The tick starts over with the new end, so that its first text is N - 1 whenever the
        // draw state arrives.
        unschedule(schedule_selector(CFairPage4::_freeTimeSchedule));
        schedule(schedule_selector(CFairPage4::_freeTimeSchedule), kTickSeconds);
        // While the countdown runs, the price label shows the diamond cost. The free text appears
        // only once the countdown is at zero.
        fairPage4SetLabel(m_pccbBetGolden, FormatString("%d钻石", m_couponInfo.coupongold()));
    } else {
        // With nothing left, any running tick is stopped and the free state is shown at once.
        unschedule(schedule_selector(CFairPage4::_freeTimeSchedule));
        _showFreeState();
    }
    fairPage4SetLabel(m_pccbBetPrize, FormatString("%d奖券/次", m_couponInfo.lotterycoupon()));
    // For example, 2 purchases with a limit of 5 read 2/5. The limit is read from the VIP table on
    // every redraw.
    fairPage4SetLabel(m_pccbBuyCount, FormatString("购买次数: %d/%d", m_couponInfo.couponcount(), drawLimit()));
}

void CFairPage4::_showFreeState()
{
    fairPage4SetLabel(m_pfreeTime, kZeroTime);
    fairPage4SetLabel(m_pccbBetGolden, kFreeText);
}

void CFairPage4::_freeTimeSchedule(float /*dt*/)
{
    // A stored time of zero or less means there is no countdown, so the tick does nothing even if
    // it is still scheduled.
    if (m_couponInfo.couponfreedate() <= 0) {
        return;
    }
    const int64_t left = m_countdown.remainingSeconds();
    // Reaching zero stops the tick and switches to the free state, so the label ends on kZeroTime.
    if (left == 0) {
        unschedule(schedule_selector(CFairPage4::_freeTimeSchedule));
        _showFreeState();
        return;
    }
    // Hours are not capped: a countdown of more than 99 hours shows all its digits.
    const std::string hours = FormatString("%02lld", static_cast<long long>(left / 3600));
    const std::string minutes = FormatString("%02d", static_cast<int>(left % 3600 / 60));
    const std::string seconds = FormatString("%02d", static_cast<int>(left % 60));
    fairPage4SetLabel(m_pfreeTime, FormatString("%s:%s:%s", hours.c_str(), minutes.c_str(), seconds.c_str()));
}

bool CFairPage4::isTicking() const
{
    // Asks the director's scheduler whether _freeTimeSchedule is registered for this page.
    return CCDirector::sharedDirector()->getScheduler()->isScheduled(schedule_selector(CFairPage4::_freeTimeSchedule),
                                                                     this);
}

// ---- draws ----

void CFairPage4::_sendDraw(int type)
{
    OPShopLottery request;
    request.set_type(type);
    // The result of send goes to m_awaitedDraws.sent, and doWithNetworkData applies a reply only
    // when m_awaitedDraws.take succeeds.
    m_awaitedDraws.sent(CNetworkCenter::getInstance()->send(kDrawRequest, &request, true, false));
}

void CFairPage4::_onClickBetGold(CCObject* /*sender*/, unsigned int /*event*/)
{
    // A due free draw goes out at once, whatever the limit and the diamonds.
    if (m_countdown.remainingSeconds() <= 0) {
        _sendDraw(kCouponFree);
        return;
    }
    // A paid draw needs the purchase count below the VIP limit. With no VIP row the limit is 0, so
    // every paid draw is refused here.
    if (m_couponInfo.couponcount() >= drawLimit()) {
        TSToast::showToast("您的购买次数已经达到上限！", kToastSeconds, kFairPage4White);
        return;
    }
    // The locally held diamond balance is compared with the price before the box is opened.
    if (fairPage4Player()->getGolden() < m_couponInfo.coupongold()) {
        TSToast::showToast("您的钻石不足！", kToastSeconds, kFairPage4White);
        return;
    }
    CMessageBox* box =
        CMessageBox::createMessageBox("提示", FormatString("您需要花费%d钻石，确定继续么？", m_couponInfo.coupongold()),
                                      CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // A failed box stores 0, which onClickMessageBox ignores.
    m_goldDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CFairPage4::_onClickBetPrize(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The comparison uses the count cached by _showCouponsOwned, not a fresh read.
    if (m_couponsOwned < m_couponInfo.lotterycoupon()) {
        TSToast::showToast("您的奖券不够，无法兑换！", kToastSeconds, kFairPage4White);
        return;
    }
    CMessageBox* box = CMessageBox::createMessageBox(
        FormatString("您需要花费%d奖券执行兑换，确定继续么？", m_couponInfo.lotterycoupon()),
        CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    m_prizeDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CFairPage4::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only OK counts. The dialog id picks which paid draw to send, and an id matching neither
    // stored box sends nothing.
    if (button != CMessageBox::BUTTON_OK || dialogId == 0) {
        return;
    }
    if (dialogId == m_goldDialogId) {
        _sendDraw(kCouponGold);
    } else if (dialogId == m_prizeDialogId) {
        _sendDraw(kCouponLottery);
    }
}

void CFairPage4::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kDrawReply) {
        return;
    }
    // A draw is shown and stored once, for a request of this page, and only from a whole body.
    if (!m_awaitedDraws.take()) {
        return;
    }
    OPShopCouponLotteryRet reply;
    // A damaged body is logged and dropped, after the awaited draw has already been taken.
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CFairPage4: a damaged draw reply; ignored");
        return;
    }
    m_couponInfo.Clear();
    // The state is replaced and redrawn before the result popup appears, so the countdown and
    // counts already reflect this draw.
    m_couponInfo.CopyFrom(reply.shopcouponinfo());
    _showPrizeInfor();
    _showDrawResult(reply);
}

void CFairPage4::_showDrawResult(const OPShopCouponLotteryRet& reply)
{
    CTextOverLapped* lines = CTextOverLapped::create();
    if (lines == nullptr) {
        return;
    }
    // The reply carries equipment, a chip, or neither; a reply with neither is shown as one coupon
    // won.
    if (reply.has_equipinfo()) {
        const EquipInfo& piece = reply.equipinfo();
        // The new piece is stored under its equip id before display, whether or not its base
        // record is found.
        CDataCenter::getInstance()->getEquipDataCenter()->addByID(piece.equipid(), piece);
        if (const EQUIPMENT* record =
                CResourceControl::getInstance()->getResEquipment()->getEquitment(piece.baseid())) {
            // A suit piece shows cyan even when it is an artifact too.
            ccColor3B colour = GetEquipmentColor(record->quality);
            if (piece.godlyattrid() >= 1) {
                colour = kRed;
            }
            if (record->isSuit != 0) {
                colour = kCyan;
            }
            lines->addText(FormatString("获得 Lv.%d %s", record->level, record->name.c_str()), colour);
        }
    } else if (reply.has_chipinfo()) {
        CEquipmentWearEffect effect;
        // CEquipmentWearEffect writes the chip text into the same popup.
        effect.showChipText(lines, reply.chipinfo().type(), reply.chipinfo().count());
    } else {
        lines->addText("获得 1个奖券", kFairPage4Green);
    }
    lines->display(true);
}

void CFairPage4::_onClickArtifactList(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The value travels as the pointer itself; the list does not read it.
    CScenseManager::getInstance()->pushUI(CCB_ID_DRAW_LIST, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<intptr_t>(kPrizeListData)), nullptr);
}

// ---- tabs ----

void CFairPage4::_onChapmanTag(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Both other tabs are reached through fairtabs, using its own tag constants.
    fairtabs::showTab(this, fairtabs::kItemShopTag);
}

void CFairPage4::_onClickBuyMoney(CCObject* /*sender*/, unsigned int /*event*/)
{
    fairtabs::showTab(this, fairtabs::kCoinShopTag);
}

// This tab is the one shown.
void CFairPage4::_onClickBetTag(CCObject* /*sender*/, unsigned int /*event*/) {}

// ---- layout ----

SEL_MenuHandler CFairPage4::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // No menu items are bound for this layout; its buttons are resolved as control selectors.
    return nullptr;
}

SEL_CCControlHandler CFairPage4::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Six layout names map to handlers; onBetTag is this page's own tab and does nothing.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onChapmanTag", cccontrol_selector(CFairPage4::_onChapmanTag)},
        {"onbuyTag", cccontrol_selector(CFairPage4::_onClickBuyMoney)},
        {"onBetTag", cccontrol_selector(CFairPage4::_onClickBetTag)},
        {"onClickBetGold", cccontrol_selector(CFairPage4::_onClickBetGold)},
        {"onClickBetPrize", cccontrol_selector(CFairPage4::_onClickBetPrize)},
        {"onClickArtifactList", cccontrol_selector(CFairPage4::_onClickArtifactList)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CFairPage4::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CFairPage4";
    const char* name = pMemberVariableName;
    // Each bind call tries one layout name, and || stops at the first match. False reports a name
    // that is not one of this page's members.
    return bindLayoutMember(page, "txtPrizeAccount", name, pNode, m_pccbPrizeAccount) ||
           bindLayoutMember(page, "betGolden", name, pNode, m_pccbBetGolden) ||
           bindLayoutMember(page, "betPrize", name, pNode, m_pccbBetPrize) ||
           bindLayoutMember(page, "freeTime", name, pNode, m_pfreeTime) ||
           bindLayoutMember(page, "buyCount", name, pNode, m_pccbBuyCount);
}

// Nothing runs on load; the labels get their text in onEnter and dataInfo.
void CFairPage4::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
