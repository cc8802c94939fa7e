/*
 * Builds the read-only item popup from its layout and runs it as a modal view. The layout reader
 * binds the named members and the close selector. onNodeLoaded then hides both sections and raises
 * the close buttons above the view's own touch priority. A caller may set the title, then calls
 * showDetail, which for an item shows the item section and fills its icon, name and description
 * from the item table. While on stage the view is a targeted touch delegate that swallows every
 * touch, and a touch outside the background panel removes it.
 */
#include "Shop/CShopViewInDetail.h"

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "LayoutMember.h"

#include "Common/ResItem.h"
#include "Common/ResourceControl.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

CShopViewInDetail* CShopViewInDetail::create()
{
    // On a failed init the page is deleted and null is returned; on success it is autoreleased, so
    // the caller must add it to a parent or retain it.
    auto* page = new CShopViewInDetail();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

CShopViewInDetail::~CShopViewInDetail()
{
    // Balances the retain each layout member got when bound; m_pItemIcon is not released here
    // because the parent of the icon mark owns it.
    releaseLayoutMember(m_pccbBackground);
    releaseLayoutMember(m_pccbTitle);
    releaseLayoutMember(m_pccbPosItem);
    releaseLayoutMember(m_pccbNodeEquip);
    releaseLayoutMember(m_pccbNodeItem);
    releaseLayoutMember(m_pccbNameEquip);
    releaseLayoutMember(m_pccbAttrEquip);
    releaseLayoutMember(m_pccbPartEquip);
    releaseLayoutMember(m_pccbTypeEquip);
    releaseLayoutMember(m_pccbGoldEquip);
    releaseLayoutMember(m_pccbNameItem);
    releaseLayoutMember(m_pccbDecItem);
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pccbSmallClose);
}

// ---- life cycle and touches ----

void CShopViewInDetail::onEnter()
{
    CCLayer::onEnter();
    // Enabling touches while entering makes the layer call registerWithTouchDispatcher, so the
    // view joins the dispatcher each time it enters.
    setTouchEnabled(true);
}

void CShopViewInDetail::onExit()
{
    CCLayer::onExit();
    // Drops the targeted registration made on enter, so a view that left the stage gets no more
    // touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CShopViewInDetail::registerWithTouchDispatcher()
{
    // Swallowing at -232 keeps every touch from lower-priority handlers beneath the popup; the
    // close buttons at -233 still see touches first.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CShopViewInDetail::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // With no panel on stage there is nothing to test against, so the touch is swallowed and the
    // view stays open.
    if (m_pccbBackground == nullptr || m_pccbBackground->getParent() == nullptr) {
        return true;
    }
    // boundingBox is in the parent's coordinates, so the touch is converted into the panel's
    // parent space, not the view's.
    const CCPoint at = m_pccbBackground->getParent()->convertTouchToNodeSpace(pTouch);
    if (!m_pccbBackground->boundingBox().containsPoint(at)) {
        // The dispatcher is still in this call when the view leaves.
        retain();
        removeFromParentAndCleanup(true);
        // Hands the extra reference to the autorelease pool, so the view is freed only after the
        // dispatcher has returned from this call.
        autorelease();
    }
    // True for touches inside and outside the panel alike, so the view claims every touch sequence
    // while open.
    return true;
}

bool CShopViewInDetail::claimsTouchAt(const CCPoint& /*location*/)
{
    return true;
}

void CShopViewInDetail::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

// ---- content ----

void CShopViewInDetail::setTitle(std::string title)
{
    // Without a bound "txtTitle" label the title is dropped.
    if (m_pccbTitle != nullptr) {
        m_pccbTitle->setString(title.c_str());
    }
}

void CShopViewInDetail::showDetail(int kind, int id)
{
    // Only kind 3 is handled; the equip section stays hidden as onNodeLoaded left it.
    if (kind != kItemKind) {
        return;
    }
    setVisibleIf(m_pccbNodeItem, true);
    _fillItemDetail(id);
}

void CShopViewInDetail::_fillItemDetail(int id)
{
    // An unknown id returns here, leaving the item section shown with the layout's own texts and
    // no new icon.
    const ITEM_INFOR* prop = CResourceControl::getInstance()->getResItem()->getItem(id);
    if (prop == nullptr) {
        return;
    }
    // The icon is placed in the mark's parent at the mark's anchor and position, so the mark must
    // already be on a parent.
    if (m_pccbPosItem != nullptr && m_pccbPosItem->getParent() != nullptr) {
        // A repeated showDetail first removes the previous icon so icons never stack.
        if (m_pItemIcon != nullptr) {
            m_pItemIcon->removeFromParentAndCleanup(true);
            m_pItemIcon = nullptr;
        }
        // If the factory's node is not a CItemView, no icon is added and m_pItemIcon stays null.
        if (auto* icon = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
            icon->setFrame(prop->picture.c_str());
            // Quality 0 falls back to border 1.
            icon->setBorder(prop->quality != 0 ? prop->quality : 1);
            icon->setNameView(false);
            icon->setLevelView(false);
            icon->setId(id);
            icon->setAnchorPoint(m_pccbPosItem->getAnchorPoint());
            icon->setPosition(m_pccbPosItem->getPosition());
            m_pccbPosItem->getParent()->addChild(icon);
            m_pItemIcon = icon;
        }
    }
    if (m_pccbNameItem != nullptr) {
        m_pccbNameItem->setString(prop->name.c_str());
    }
    if (m_pccbDecItem != nullptr) {
        m_pccbDecItem->setString(prop->description.c_str());
    }
}

// ---- layout ----

SEL_MenuHandler CShopViewInDetail::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CShopViewInDetail::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Both close buttons name "onClickClose" in the layout, so this single entry serves both.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CShopViewInDetail::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CShopViewInDetail::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // The || chain stops at the first binding that returns true and yields false when none does.
    const char* page = "CShopViewInDetail";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "background", n, pNode, m_pccbBackground) ||
           bindLayoutMember(page, "txtTitle", n, pNode, m_pccbTitle) ||
           bindLayoutMember(page, "posItem", n, pNode, m_pccbPosItem) ||
           bindLayoutMember(page, "nodeEquip", n, pNode, m_pccbNodeEquip) ||
           bindLayoutMember(page, "nodeItem", n, pNode, m_pccbNodeItem) ||
           bindLayoutMember(page, "nameEquip", n, pNode, m_pccbNameEquip) ||
           bindLayoutMember(page, "attrEquip", n, pNode, m_pccbAttrEquip) ||
           bindLayoutMember(page, "partEquip", n, pNode, m_pccbPartEquip) ||
           bindLayoutMember(page, "typeEquip", n, pNode, m_pccbTypeEquip) ||
           bindLayoutMember(page, "goldEquip", n, pNode, m_pccbGoldEquip) ||
           bindLayoutMember(page, "nameItem", n, pNode, m_pccbNameItem) ||
           bindLayoutMember(page, "decItem", n, pNode, m_pccbDecItem) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbClose) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbSmallClose);
}

void CShopViewInDetail::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Both sections start hidden; only showDetail for an item shows one.
    setVisibleIf(m_pccbNodeEquip, false);
    setVisibleIf(m_pccbNodeItem, false);
    if (m_pccbClose != nullptr) {
        // -233 ranks above the view's -232, so the buttons get their touches before the view's
        // swallowing handler.
        m_pccbClose->setTouchPriority(kButtonPriority);
    }
    if (m_pccbSmallClose != nullptr) {
        m_pccbSmallClose->setTouchPriority(kButtonPriority);
    }
}
