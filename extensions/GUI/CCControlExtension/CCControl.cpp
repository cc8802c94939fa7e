/*
 * Gives controls their shared state, touch registration, event dispatch and touch tests.
 * setEnabled, setSelected and setHighlighted each store a flag and then call the virtual
 * needsLayout, so a subclass redraws; setEnabled also sets the state. Handlers are CCInvocation
 * objects kept in a dictionary that maps one event bit to an array. The add methods fill those
 * arrays, the remove methods trim them, and sendActionsForControlEvents runs them. The touch
 * helpers compare a location with the bounding box in the parent's space, and claimsTouchAt adds
 * enabled, visibility and clipping checks.
 */
#include "GUI/CCControlExtension/CCControl.h"

#include "GUI/CCScrollView/CCScrollView.h"

#include "CCDirector.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace engine {
namespace extension {

// Releasing the table lets it drop its arrays and, with them, the invocations.
CCControl::~CCControl()
{
    CC_SAFE_RELEASE(m_pDispatchTable);
}

bool CCControl::init()
{
    // The plain layer's init: colour and opacity keep their defaults, white and 255.
    if (!CCLayer::init()) {
        return false;
    }
    // setEnabled(true) below sets the state to NORMAL as well.
    m_eState = CONTROL_STATE_NORMAL;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    // This is the priority registerWithTouchDispatcher uses, unless it is changed before
    // registration.
    setTouchPriority(1);
    // A repeated init drops the old table and every handler in it.
    CC_SAFE_RELEASE(m_pDispatchTable);
    m_pDispatchTable = new CCDictionary();
    return true;
}

void CCControl::onEnter()
{
    CCLayer::onEnter();
}

void CCControl::onExit()
{
    CCLayer::onExit();
}

void CCControl::registerWithTouchDispatcher()
{
    // Registered as a targeted delegate with this control's current touch priority, asking that
    // claimed touches be swallowed.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void CCControl::setOpacityModifyRGB(bool bOpacityModifyRGB)
{
    // The flag is stored first and then passed down to each child that is a CCRGBAProtocol. Other
    // children are skipped, and children added later do not get the flag from here.
    m_bIsOpacityModifyRGB = bOpacityModifyRGB;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(getChildren(), child)
    {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child)) {
            rgba->setOpacityModifyRGB(bOpacityModifyRGB);
        }
    }
}

bool CCControl::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

void CCControl::setEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    // Enabling always resets the state to NORMAL, even from HIGHLIGHTED.
    m_eState = bEnabled ? CONTROL_STATE_NORMAL : CONTROL_STATE_DISABLED;
    needsLayout();
}

bool CCControl::isEnabled()
{
    return m_bEnabled;
}

void CCControl::setSelected(bool bSelected)
{
    m_bSelected = bSelected;
    needsLayout();
}

bool CCControl::isSelected()
{
    return m_bSelected;
}

void CCControl::setHighlighted(bool bHighlighted)
{
    m_bHighlighted = bHighlighted;
    needsLayout();
}

bool CCControl::isHighlighted()
{
    return m_bHighlighted;
}

void CCControl::needsLayout() {}

void CCControl::sendActionsForControlEvents(CCControlEvent controlEvents)
{
    // Only bits 0 to 8 are checked, and higher bits are ignored. For example, a mask of 33
    // (TouchDown with TouchUpInside) runs the TouchDown handlers and then the TouchUpInside ones.
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const CCControlEvent bit = 1u << i;
        if ((controlEvents & bit) == 0) {
            continue;
        }
        // A handler may remove handlers or the control itself: walk a held copy.
        CCArray* list = CCArray::create();
        list->addObjectsFromArray(dispatchListforControlEvent(bit));
        // Held for the whole walk, so a handler that removes this control from the scene cannot
        // free it while its handlers are still running.
        retain();
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(list, obj)
        {
            static_cast<CCInvocation*>(obj)->invoke(this);
        }
        release();
    }
}

void CCControl::addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                    CCControlEvent controlEvents)
{
    // Each set bit gets its own invocation, so a mask with three bits adds three invocations.
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const CCControlEvent bit = 1u << i;
        if ((controlEvents & bit) != 0) {
            addTargetWithActionForControlEvent(target, action, bit);
        }
    }
}

void CCControl::addTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                   CCControlEvent controlEvent)
{
    // Each call appends a new invocation even for a pair already present, so a pair added twice
    // runs twice.
    dispatchListforControlEvent(controlEvent)->addObject(CCInvocation::create(target, action, controlEvent));
}

void CCControl::removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                       CCControlEvent controlEvents)
{
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const CCControlEvent bit = 1u << i;
        if ((controlEvents & bit) != 0) {
            removeTargetWithActionForControlEvent(target, action, bit);
        }
    }
}

void CCControl::removeTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                      CCControlEvent controlEvent)
{
    CCArray* list = dispatchListforControlEvent(controlEvent);
    // Both null clears the whole list for this event.
    if (target == nullptr && action == nullptr) {
        list->removeAllObjects();
        return;
    }
    // The walk goes from the end, so removing an entry does not shift ones not yet checked. With
    // [A, B, C], removing B at index 1 leaves A still to be checked at index 0.
    for (unsigned int i = list->count(); i > 0; --i) {
        auto* invocation = static_cast<CCInvocation*>(list->objectAtIndex(i - 1));
        const bool targetMatches = target == nullptr || invocation->getTarget() == target;
        const bool actionMatches = action == nullptr || invocation->getAction() == action;
        if (targetMatches && actionMatches) {
            list->removeObjectAtIndex(i - 1);
        }
    }
}

CCArray* CCControl::dispatchListforControlEvent(CCControlEvent controlEvent)
{
    // The table is made here if init has not run yet, and the destructor releases it.
    if (m_pDispatchTable == nullptr) {
        m_pDispatchTable = new CCDictionary();
    }
    auto* list = static_cast<CCArray*>(m_pDispatchTable->objectForKey(static_cast<long>(controlEvent)));
    if (list == nullptr) {
        // A new list is kept by the table, so later calls return the same array.
        list = CCArray::createWithCapacity(1);
        m_pDispatchTable->setObject(list, static_cast<long>(controlEvent));
    }
    return list;
}

CCPoint CCControl::getTouchLocation(CCTouch* touch)
{
    // The location is in this control's own node space, unlike isTouchInside, which compares in
    // the parent's space.
    return convertToNodeSpace(touch->getLocation());
}

bool CCControl::isTouchInside(CCTouch* touch)
{
    // boundingBox is in the parent's space, so the touch is converted there. Without a parent, the
    // location is used as it is.
    CCNode* parent = getParent();
    const CCPoint location =
        parent != nullptr ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return boundingBox().containsPoint(location);
}

namespace {

// A control in a row that a clipping list has scrolled half out of view is not drawn past the
// list's edge, so a touch there belongs to what is drawn there.
bool clippedAt(CCNode* control, const CCPoint& location)
{
    // Every ancestor is checked, so a list several levels up still clips. Any clipping list whose
    // view rect misses the location is enough.
    for (CCNode* parent = control->getParent(); parent != nullptr; parent = parent->getParent()) {
        auto* list = dynamic_cast<CCScrollView*>(parent);
        if (list != nullptr && list->isClippingToBounds() && !list->getViewRect().containsPoint(location)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool CCControl::claimsTouchAt(const CCPoint& location)
{
    CCNode* parent = getParent();
    // The location itself, unconverted, is what clippedAt compares with the view rects.
    const CCPoint local = parent != nullptr ? parent->convertToNodeSpace(location) : location;
    // The checks are left to right with short-circuit evaluation, so the ancestor walks run only
    // when the box test passes and the control is enabled and visible.
    return boundingBox().containsPoint(local) && isEnabled() && isVisible() && hasVisibleParents() &&
           !clippedAt(this, location);
}

bool CCControl::hasVisibleParents()
{
    // The walk stops at the first hidden ancestor, and a control with no parent counts as visible.
    for (CCNode* parent = getParent(); parent != nullptr; parent = parent->getParent()) {
        if (!parent->isVisible()) {
            return false;
        }
    }
    return true;
}

} // namespace extension
} // namespace engine
