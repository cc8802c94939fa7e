/*
 * Builds a full-window menu layer whose menu-item children go through a single-touch
 * select-and-activate cycle. The menu registers as a targeted, swallowing delegate at the menu
 * priority. ccTouchBegan claims a touch only in the waiting state when an enabled, visible item
 * lies under it, then switches to tracking. ccTouchMoved moves the highlight as the finger crosses
 * items, ccTouchEnded activates the item still selected, and cancel or onExit unselects it and
 * returns to waiting. removeChild clears m_pSelectedItem when the selected item itself is removed.
 */
#include "menu_nodes/CCMenu.h"

#include "CCDirector.h"
#include "menu_nodes/CCMenuItem.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace engine {

CCMenu::CCMenu() : m_bEnabled(false), m_eState(kCCMenuStateWaiting), m_pSelectedItem(nullptr) {}

CCMenu::~CCMenu() = default;

CCMenu* CCMenu::create()
{
    return createWithArray(nullptr);
}

// The item list must end with nullptr; reading stops at the first null argument.
CCMenu* CCMenu::create(CCMenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    CCMenu* pRet = createWithItems(item, args);
    va_end(args);
    return pRet;
}

CCMenu* CCMenu::createWithItems(CCMenuItem* item, va_list args)
{
    // A null first item yields a null array and so an empty menu.
    CCArray* pArray = nullptr;
    if (item != nullptr) {
        pArray = CCArray::create(item, nullptr);
        CCMenuItem* i = va_arg(args, CCMenuItem*);
        while (i != nullptr) {
            pArray->addObject(i);
            i = va_arg(args, CCMenuItem*);
        }
    }
    return createWithArray(pArray);
}

CCMenu* CCMenu::createWithArray(CCArray* pArrayOfItems)
{
    auto* pRet = new CCMenu();
    if (pRet->initWithArray(pArrayOfItems)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCMenu::init()
{
    return initWithArray(nullptr);
}

bool CCMenu::initWithArray(CCArray* pArrayOfItems)
{
    if (!CCLayer::init()) {
        return false;
    }
    setTouchPriority(kCCMenuHandlerPriority);
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    // With the anchor ignored for position, the menu's origin sits at the window centre: in a
    // 480x320 window an item at (0,0) is drawn at (240,160).
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(s);
    setPosition(CCPoint(s.width / 2, s.height / 2));

    if (pArrayOfItems != nullptr) {
        // Children get z 0, 1, 2 and so on in array order; the cast assumes every entry is a menu
        // item.
        int z = 0;
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(pArrayOfItems, pObj)
        {
            addChild(static_cast<CCMenuItem*>(pObj), z);
            ++z;
        }
    }

    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenu::removeChild(CCNode* child, bool cleanup)
{
    if (m_pSelectedItem != nullptr && static_cast<CCNode*>(m_pSelectedItem) == child) {
        m_pSelectedItem = nullptr;
    }
    CCNode::removeChild(child, cleanup);
}

void CCMenu::onExit()
{
    // Clearing a held highlight here lets a re-entered menu start in the waiting state.
    if (m_eState == kCCMenuStateTrackingTouch) {
        if (m_pSelectedItem != nullptr) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kCCMenuStateWaiting;
    }
    CCLayer::onExit();
}

void CCMenu::registerWithTouchDispatcher()
{
    // The true argument swallows claimed touches, so lower-priority delegates do not receive them.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(event);
    // claimsTouchAt also checks state, enabled flag and ancestor visibility; returning false
    // leaves the state at waiting.
    if (!claimsTouchAt(touch->getLocation())) {
        return false;
    }
    m_pSelectedItem = itemForTouch(touch);
    if (m_pSelectedItem != nullptr) {
        m_eState = kCCMenuStateTrackingTouch;
        m_pSelectedItem->selected();
        return true;
    }
    return false;
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(event);
    // If the finger ended off every item, m_pSelectedItem is null and nothing is activated.
    if (m_pSelectedItem != nullptr) {
        m_pSelectedItem->unselected();
        m_pSelectedItem->activate();
    }
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(event);
    if (m_pSelectedItem != nullptr) {
        m_pSelectedItem->unselected();
    }
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(event);
    // Moving onto empty space leaves m_pSelectedItem null until another item is reached.
    CCMenuItem* currentItem = itemForTouch(touch);
    if (currentItem != m_pSelectedItem) {
        if (m_pSelectedItem != nullptr) {
            m_pSelectedItem->unselected();
        }
        m_pSelectedItem = currentItem;
        if (m_pSelectedItem != nullptr) {
            m_pSelectedItem->selected();
        }
    }
}

void CCMenu::setOpacityModifyRGB(bool bValue)
{
    // The flag is ignored; isOpacityModifyRGB always reports false.
    CC_UNUSED_PARAM(bValue);
}

bool CCMenu::isOpacityModifyRGB()
{
    return false;
}

bool CCMenu::isEnabled()
{
    return m_bEnabled;
}

void CCMenu::setEnabled(bool value)
{
    m_bEnabled = value;
}

bool CCMenu::claimsTouchAt(const CCPoint& location)
{
    if (m_eState != kCCMenuStateWaiting || !m_bVisible || !m_bEnabled) {
        return false;
    }
    // Any hidden ancestor hides the menu from touches too.
    for (CCNode* c = m_pParent; c != nullptr; c = c->getParent()) {
        if (!c->isVisible()) {
            return false;
        }
    }
    return itemAt(location) != nullptr;
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch)
{
    return itemAt(touch->getLocation());
}

CCMenuItem* CCMenu::itemAt(const CCPoint& touchLocation)
{
    if (m_pChildren == nullptr) {
        return nullptr;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        // Children that are not menu items, or are hidden or disabled, are skipped; the first
        // match in child order wins.
        auto* item = dynamic_cast<CCMenuItem*>(pObject);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The box is tested in the item's own space from (0,0): a 100x40 item hits local (30,10)
        // but misses (-1,10).
        const CCPoint local = item->convertToNodeSpace(touchLocation);
        CCRect r = item->rect();
        r.origin = CCPointZero;
        if (r.containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

} // namespace engine
