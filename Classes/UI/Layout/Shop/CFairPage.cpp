/*
 * Holds the shop frame: the content node's tabs, the coin, diamond and VIP readouts, and the help
 * and close buttons. The shop-info reply can come through importData or as network reply 70002;
 * either way it goes through _dispatchShopInfo to the item-shop tab, which is the only tab that
 * receives it here. While the frame is on stage it listens for four player events, and each
 * refreshes just the readout it affects. The VIP label is created on the first onEnter as a
 * sibling of the layout's VIP mark.
 */
#include "Shop/CFairPage.h"

#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "Shop/CFairPage3.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "Shop.pb.h"

#include "CCDirector.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The same array is registered in onEnter and withdrawn in onExit, so the two always match.
const NOTIFY_TYPE kEvents[] = {NOTIFY_ENTER_GAME, NOTIFY_SILVER_CHANGED, NOTIFY_GOLDEN_CHANGED,
                               NOTIFY_VIP_LEVEL_CHANGED};

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

void setLabel(CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

} // namespace

CFairPage* CFairPage::create()
{
    auto* page = new CFairPage();
    // Same pattern as the other layout nodes: a failed init deletes the object and returns null;
    // success autoreleases it.
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

CFairPage::~CFairPage()
{
    // m_pVipLevel is not released here, because its parent owns it.
    releaseLayoutMember(m_pccbContent);
    releaseLayoutMember(m_pccbSilver);
    releaseLayoutMember(m_pccbGold);
    releaseLayoutMember(m_pccbPosVIP);
}

// ---- life cycle ----

void CFairPage::onEnter()
{
    CCLayer::onEnter();
    // In the engine, enabling touch while the layer is running calls registerWithTouchDispatcher.
    setTouchEnabled(true);
    registerPageEvents(kEvents, this);
    // Creating the VIP label before filling it lets _fillVipLevel write into it on the first
    // entry.
    _createVIPLevel();
    _fillRoleInfor();
}

void CFairPage::onExit()
{
    CCLayer::onExit();
    // The targeted delegate is removed explicitly, matching the addTargetedDelegate call.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageEvents(kEvents, this);
}

void CFairPage::registerWithTouchDispatcher()
{
    // Registered as swallowing, but because ccTouchBegan always returns false, no touch is ever
    // swallowed.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CFairPage::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return false;
}

bool CFairPage::claimsTouchAt(const CCPoint& /*location*/)
{
    return false;
}

// ---- the tabs' data ----

void CFairPage::importData(void* data)
{
    // Null data leaves the tabs empty.
    if (data == nullptr) {
        return;
    }
    _dispatchShopInfo(*static_cast<const OPShopInfoRet*>(data));
}

void CFairPage::doWithNetworkData(int commandId, const std::string& body)
{
    // Every other command id is ignored.
    if (commandId != kShopInfoReply) {
        return;
    }
    OPShopInfoRet reply;
    parseBody(reply, body);
    _dispatchShopInfo(reply);
}

void CFairPage::_dispatchShopInfo(const OPShopInfoRet& info)
{
    // The coin purchase (tag 2) and the coupon draw (tag 3) take their shares here as their
    // pages arrive; a tab the layout lacks is skipped.
    _chapmanLayer(info);
}

CFairPage3* CFairPage::getItemShop() const
{
    // Null when there is no content node or when tag 1 under it is not an item shop.
    return m_pccbContent != nullptr ? dynamic_cast<CFairPage3*>(m_pccbContent->getChildByTag(kItemShopTag)) : nullptr;
}

void CFairPage::_chapmanLayer(const OPShopInfoRet& info)
{
    if (CFairPage3* shop = getItemShop()) {
        shop->dataInfo(info);
    }
}

// ---- currencies ----

void CFairPage::_createVIPLevel()
{
    // Nothing is created if a label already exists, the mark is unbound, or the mark has no
    // parent. This keeps repeated entries from adding a second label.
    if (m_pVipLevel != nullptr || m_pccbPosVIP == nullptr || m_pccbPosVIP->getParent() == nullptr) {
        return;
    }
    m_pVipLevel = CCLabelBMFont::create("", kVipFont);
    if (m_pVipLevel == nullptr) {
        return;
    }
    // The label takes the mark's anchor and position inside the same parent, so it sits where the
    // mark is. It starts empty until _fillVipLevel writes into it.
    m_pVipLevel->setAnchorPoint(m_pccbPosVIP->getAnchorPoint());
    m_pVipLevel->setPosition(m_pccbPosVIP->getPosition());
    m_pccbPosVIP->getParent()->addChild(m_pVipLevel);
}

void CFairPage::_fillRoleInfor()
{
    _fillSilver();
    _fillGold();
    _fillVipLevel();
}

void CFairPage::_fillSilver()
{
    // The coin count is widened to long long to match %lld.
    setLabel(m_pccbSilver, FormatString("%lld", static_cast<long long>(player()->getSilver())));
}

void CFairPage::_fillGold()
{
    // Unbound labels are skipped by setLabel.
    setLabel(m_pccbGold, FormatString("%d", player()->getGolden()));
}

void CFairPage::_fillVipLevel()
{
    // Until _createVIPLevel succeeds, VIP updates are dropped.
    if (m_pVipLevel != nullptr) {
        m_pVipLevel->setString(FormatString("%d", player()->getVipLevel()).c_str());
    }
}

void CFairPage::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    switch (type) {
    // Entering the game refreshes all three readouts; each of the other events refreshes only its
    // own readout.
    case NOTIFY_ENTER_GAME:
        _fillRoleInfor();
        break;
    case NOTIFY_SILVER_CHANGED:
        _fillSilver();
        break;
    case NOTIFY_GOLDEN_CHANGED:
        _fillGold();
        break;
    case NOTIFY_VIP_LEVEL_CHANGED:
        _fillVipLevel();
        break;
    default:
        break;
    }
}

// ---- buttons ----

void CFairPage::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CFairPage::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The main frame shows its main view again on the event, which must reach it while the
    // frame is still in its slot.
    CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr);
    // Removal with cleanup runs onExit, which drops the touch and event registrations.
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler CFairPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CFairPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Two buttons resolve, and only for this frame as target.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHelp", cccontrol_selector(CFairPage::_onClickHelp)},
        {"onClickClose", cccontrol_selector(CFairPage::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CFairPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CFairPage";
    const char* name = pMemberVariableName;
    // The || chain stops at the first name that binds.
    return bindLayoutMember(page, "content", name, pNode, m_pccbContent) ||
           bindLayoutMember(page, "silver", name, pNode, m_pccbSilver) ||
           bindLayoutMember(page, "gold", name, pNode, m_pccbGold) ||
           bindLayoutMember(page, "posVIP", name, pNode, m_pccbPosVIP);
}

void CFairPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The item shop is the tab shown first, whatever the layout shows.
    if (m_pccbContent == nullptr) {
        return;
    }
    // Tags 1, 2 and 3 under the content node; missing tabs are skipped by setVisibleIf.
    setVisibleIf(m_pccbContent->getChildByTag(kItemShopTag), true);
    setVisibleIf(m_pccbContent->getChildByTag(kCoinShopTag), false);
    setVisibleIf(m_pccbContent->getChildByTag(kDrawTag), false);
}
