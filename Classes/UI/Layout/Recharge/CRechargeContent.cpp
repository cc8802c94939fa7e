/*
 * One product cell in the recharge grid. The popup sets its product id, name, price, icon and
 * delegate. onEnter re-checks the first-recharge mark against the player's data, and the buy
 * button hands the product id to the delegate. The delegate is only pointed to, never owned or
 * released. After load the buy button gets its own touch priority.
 */
#include "Recharge/CRechargeContent.h"

#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Products without a first-recharge offer.
bool hasNoFirstPayOffer(int productId)
{
    // The mark is never turned on for these two products.
    return productId == 1 || productId == 8;
}

} // namespace

CRechargeContent* CRechargeContent::create()
{
    return createLayoutNode<CRechargeContent>();
}

CRechargeContent::~CRechargeContent()
{
    releaseLayoutMember(m_pBtnBuy);
    releaseLayoutMember(m_favourableView);
    releaseLayoutMember(m_pName);
    releaseLayoutMember(m_pPrice);
    releaseLayoutMember(m_pIcon);
}

void CRechargeContent::onEnter()
{
    CCLayer::onEnter();
    // Each entry re-checks the mark, so the product id must be set before the cell enters the
    // scene.
    updateFistPayTip();
}

void CRechargeContent::setName(const char* name)
{
    // A null name leaves the label's layout text.
    if (m_pName != nullptr && name != nullptr) {
        m_pName->setString(name);
    }
}

void CRechargeContent::setPrice(int yuan)
{
    if (m_pPrice != nullptr) {
        // For example, 30 shows as "￥30".
        m_pPrice->setString(FormatString("￥%d", yuan).c_str());
    }
}

void CRechargeContent::setIcon(const char* frameName)
{
    // An empty or null name keeps the current icon rather than clearing it.
    if (m_pIcon == nullptr || frameName == nullptr || *frameName == '\0') {
        return;
    }
    // Re-initialises the existing sprite in place, keeping its position.
    if (!m_pIcon->initWithSpriteFrameName(frameName)) {
        CCLog("CRechargeContent: no sprite frame \"%s\"", frameName);
    }
}

void CRechargeContent::updateFistPayTip()
{
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();
    // Any early return leaves the mark as the layout had it.
    if (player == nullptr || m_favourableView == nullptr || hasNoFirstPayOffer(m_nProductId)) {
        return;
    }
    // The mark is only turned on here, never off, so a cell keeps it until rebuilt.
    if (!player->getPayFirstPayFromProductID(m_nProductId)) {
        m_favourableView->setVisible(true);
    }
}

void CRechargeContent::onBuy(CCObject* /*sender*/, unsigned int /*event*/)
{
    // With no delegate set, a tap does nothing.
    if (m_pDelegate != nullptr) {
        m_pDelegate->onClickCRechargeContentCallBack(m_nProductId);
    }
}

// ---- layout ----

SEL_MenuHandler CRechargeContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CRechargeContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // "onBuy" is the only control handler this cell offers.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onBuy", cccontrol_selector(CRechargeContent::onBuy)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRechargeContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRechargeContent";
    const char* n = pMemberVariableName;
    // The first matching name binds and stops the chain.
    return bindLayoutMember(page, "btn_buy", n, pNode, m_pBtnBuy) ||
           bindLayoutMember(page, "favourable", n, pNode, m_favourableView) ||
           bindLayoutMember(page, "name", n, pNode, m_pName) || bindLayoutMember(page, "price", n, pNode, m_pPrice) ||
           bindLayoutMember(page, "large_icon", n, pNode, m_pIcon);
}

void CRechargeContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    if (m_pBtnBuy != nullptr) {
        // -230 lets the button answer before handlers with a higher number.
        m_pBtnBuy->setTouchPriority(kControlPriority);
    }
}
