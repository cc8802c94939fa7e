/*
 * Runs the coin-purchase tab: it shows the coins per purchase, their diamond price, the purchases
 * left, and the player's daily VIP allowance. dataInfo seeds the three numbers from the shop reply
 * and fills the labels. A buy tap sends request 70005 and records it in m_awaitedPurchases. While
 * the page is on stage it listens for reply 70006. An awaited, intact reply floats the coins
 * gained, replaces the three numbers and refills the labels. The two tab buttons hand over to the
 * other tabs through fairtabs.
 */
#include "Shop/CFairPage2.h"

#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "Shop/FairTabs.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResVIP.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "Shop.pb.h"

#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Only the buy reply is subscribed, from onEnter until onExit.
const int kFairPage2Replies[] = {CFairPage2::kBuyReply};

const ccColor3B kWhite = {255, 255, 255};
const ccColor3B kGreen = {0, 255, 0};

void fairPage2SetLabel(CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

} // namespace

CFairPage2* CFairPage2::create()
{
    // createLayoutNode is a friend and reaches the private constructor.
    return createLayoutNode<CFairPage2>();
}

CFairPage2::~CFairPage2()
{
    // Releases the four labels that the layout bound and retained.
    releaseLayoutMember(m_pccbVipBuyCount);
    releaseLayoutMember(m_pccbSilver);
    releaseLayoutMember(m_pccbPrice);
    releaseLayoutMember(m_pccbRemaindCount);
}

// ---- life cycle ----

void CFairPage2::onEnter()
{
    CCLayer::onEnter();
    registerPageReplies(kFairPage2Replies, this);
}

void CFairPage2::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kFairPage2Replies, this);
}

// ---- the offer ----

void CFairPage2::dataInfo(const OPShopInfoRet& info)
{
    // Stores the numbers only; the labels are filled from them just after.
    m_silver = info.silver();
    m_silverBuyGolden = info.silverbuygolden();
    m_canBuyNums = info.canbuynums();
    _fillInfor();
}

void CFairPage2::_fillInfor()
{
    // The VIP level and its daily allowance are read fresh on every fill, not stored.
    const int vip = CDataCenter::getInstance()->getPlayerDataCenter()->getVipLevel();
    const int daily = CResourceControl::getInstance()->getResVIP()->getBuySilverCount(vip);
    fairPage2SetLabel(m_pccbVipBuyCount, FormatString("您当前等级为VIP%d，每天可以购买%d次", vip, daily));
    fairPage2SetLabel(m_pccbSilver, FormatString("金币：%d", m_silver));
    fairPage2SetLabel(m_pccbPrice, FormatString("售价：%d钻石", m_silverBuyGolden));
    fairPage2SetLabel(m_pccbRemaindCount, FormatString("剩余购买次数：%d", m_canBuyNums));
}

void CFairPage2::_onClickBuy(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The server charges the diamonds: no confirmation and no diamond check here.
    if (m_canBuyNums <= 0) {
        TSToast::showToast("剩余购买次数不足", kToastSeconds, kWhite);
        return;
    }
    OPShopBuyGolden request;
    request.set_type(kBuyType);
    // Recording the send lets doWithNetworkData accept exactly one reply per request sent.
    m_awaitedPurchases.sent(CNetworkCenter::getInstance()->send(kBuyRequest, &request, true, false));
}

void CFairPage2::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kBuyReply) {
        return;
    }
    // A purchase is shown once, for a request of this page, and only from a whole body.
    if (!m_awaitedPurchases.take()) {
        return;
    }
    OPShopBuyGoldenRet reply;
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CFairPage2: a damaged purchase reply; ignored");
        return;
    }
    // The line tells what the purchase just made gave: the amount before the reply.
    if (CTextOverLapped* lines = CTextOverLapped::create()) {
        // Uses m_silver before it is overwritten. If the offer stood at 1000 and the reply brings
        // 1200, the line reads 1000.
        lines->addText(FormatString("获得金币: %d", m_silver), kGreen);
        lines->display(true);
    }
    m_silver = reply.silver();
    m_silverBuyGolden = reply.silverbuygolden();
    // The reply's buysilvercount becomes the purchases left.
    m_canBuyNums = reply.buysilvercount();
    _fillInfor();
}

// ---- tabs ----

void CFairPage2::_onChapmanTag(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The chapman button shows the item shop; the bet button shows the draw tab.
    fairtabs::showTab(this, fairtabs::kItemShopTag);
}

void CFairPage2::_onClickBetTag(CCObject* /*sender*/, unsigned int /*event*/)
{
    fairtabs::showTab(this, fairtabs::kDrawTag);
}

// ---- layout ----

SEL_MenuHandler CFairPage2::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CFairPage2::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // The layout name onBetTag maps to _onClickBetTag.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onChapmanTag", cccontrol_selector(CFairPage2::_onChapmanTag)},
        {"onBetTag", cccontrol_selector(CFairPage2::_onClickBetTag)},
        {"onClickBuy", cccontrol_selector(CFairPage2::_onClickBuy)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CFairPage2::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CFairPage2";
    const char* name = pMemberVariableName;
    return bindLayoutMember(page, "vipBuyCount", name, pNode, m_pccbVipBuyCount) ||
           bindLayoutMember(page, "silver", name, pNode, m_pccbSilver) ||
           bindLayoutMember(page, "prize", name, pNode, m_pccbPrice) ||
           bindLayoutMember(page, "remaindCount", name, pNode, m_pccbRemaindCount);
}

void CFairPage2::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
