/*
 * Routes touches on a rich node's text to registered handlers. The layout feeds touchable elements
 * in through append and drops them through reset. ccTouchBegan claims the first enabled touchable
 * under a point that also lies inside the compositor's text box. Moves and releases of a claimed
 * touch are then reported to every handler through notify. The layer is registered with the touch
 * dispatcher only between onEnter and onExit. m_current carries the claim from began to ended or
 * cancelled, and reset clears it together with the touchable list.
 */
#include "RichControls/CCRichOverlay.h"

#include "RichControls/CCRichElement.h"

#include "CCDirector.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>

namespace engine {
namespace extension {

CCRichOverlay* CCRichOverlay::create()
{
    // Two-phase construction: a failed init deletes the new layer and returns null, while success
    // hands it to the autorelease pool, so the caller must retain it or add it as a child to keep
    // it.
    auto* overlay = new CCRichOverlay;
    if (!overlay->init()) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

CCRichOverlay::~CCRichOverlay()
{
    // Only the handlers are owned; touchables belong to the rich node's element tree and are not
    // freed here.
    for (auto& entry : m_listeners) {
        delete entry.second;
    }
}

bool CCRichOverlay::init()
{
    if (!CCLayer::init()) {
        return false;
    }
    // One-by-one mode gives each touch its own began, moved and ended calls; the targeted delegate
    // itself is registered in onEnter.
    setTouchMode(kCCTouchesOneByOne);
    return true;
}

void CCRichOverlay::onEnter()
{
    CCLayer::onEnter();
    // Priority 0 with swallowing off: a touch claimed here still reaches other targeted delegates.
    // The registration must be undone in onExit, or the dispatcher keeps a pointer to this layer.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

void CCRichOverlay::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CCRichOverlay::append(IRichElement* element)
{
    // Elements that are not touchables pass through without being recorded.
    if (auto* touchable = dynamic_cast<REleHTMLTouchable*>(element)) {
        m_touchables.push_back(touchable);
    }
}

void CCRichOverlay::reset()
{
    // Removes child nodes with cleanup and forgets every touchable and any claimed touch;
    // registered listeners survive a reset.
    removeAllChildrenWithCleanup(true);
    m_touchables.clear();
    m_current = nullptr;
}

void CCRichOverlay::registerListener(void* key, IRichEventHandler* handler)
{
    if (handler == nullptr) {
        return;
    }
    // emplace leaves an existing entry untouched, so a second handler under a used key is neither
    // stored nor deleted.
    m_listeners.emplace(key, handler);
}

void CCRichOverlay::removeListener(void* key)
{
    auto it = m_listeners.find(key);
    if (it == m_listeners.end()) {
        return;
    }
    // An unknown key is ignored; a known key's handler is deleted before its entry is erased.
    delete it->second;
    m_listeners.erase(it);
}

IRichNode* CCRichOverlay::getContainer()
{
    // Null when there is no parent or the parent is not a rich node.
    return dynamic_cast<IRichNode*>(getParent());
}

bool CCRichOverlay::insideText(const CCPoint& point)
{
    IRichNode* container = getContainer();
    IRichCompositor* compositor = container != nullptr ? container->getCompositor() : nullptr;
    if (compositor == nullptr) {
        return false;
    }
    const RRect* rect = compositor->getRect();
    // The compositor's rect hangs down from its top-left corner, so the bottom edge is y minus h.
    // Example: pos (10, 50) and size (100, 30) give a box from y 20 to 50; a point at (60, 40) is
    // inside and one at (60, 55) is not.
    const CCRect box(rect->pos.x, static_cast<float>(rect->pos.y) - rect->size.h, rect->size.w, rect->size.h);
    return box.containsPoint(point);
}

bool CCRichOverlay::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // Cleared first, so a touch outside the text or on no touchable leaves no claim behind from an
    // earlier gesture.
    m_current = nullptr;
    const CCPoint point = convertTouchToNodeSpace(touch);
    if (!insideText(point)) {
        return false;
    }
    // Where touchables overlap, the first in layout order wins; returning false declines the
    // touch, so its moves and release are not delivered here.
    for (REleHTMLTouchable* touchable : m_touchables) {
        if (touchable->isEnabled() && touchable->isLocationInside(point)) {
            m_current = touchable;
            return true;
        }
    }
    return false;
}

void CCRichOverlay::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (m_current == nullptr || m_listeners.empty()) {
        return;
    }
    // The location passed to handlers comes straight from the touch, unlike the node-space point
    // that was used for hit-testing.
    const CCPoint location = touch->getLocation();
    const CCPoint delta = touch->getDelta();
    REleHTMLTouchable* current = m_current;
    notify(current, [&](IRichEventHandler* handler) {
        handler->onMoved(getContainer(), current, current->getID(), location, delta);
    });
}

void CCRichOverlay::notify(REleHTMLTouchable* current, const std::function<void(IRichEventHandler*)>& call)
{
    // A handler may set a new text (the element goes) or remove listeners: walk a copy of the keys
    // and stop once the element is no longer part of the layout.
    std::vector<void*> keys;
    for (const auto& entry : m_listeners) {
        keys.push_back(entry.first);
    }
    for (void* key : keys) {
        if (std::find(m_touchables.begin(), m_touchables.end(), current) == m_touchables.end()) {
            return;
        }
        // Each key is looked up again, so a listener removed by an earlier handler in the same
        // walk is skipped.
        auto it = m_listeners.find(key);
        if (it != m_listeners.end()) {
            call(it->second);
        }
    }
}

void CCRichOverlay::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    REleHTMLTouchable* current = m_current;
    // The claim is cleared before either early return, so every gesture starts without one.
    m_current = nullptr;
    if (current == nullptr) {
        return;
    }
    // A click needs the release to land inside the same touchable; dragging off it and releasing
    // reports nothing.
    if (!current->isLocationInside(convertTouchToNodeSpace(touch))) {
        return;
    }
    notify(current, [&](IRichEventHandler* handler) { handler->onClick(getContainer(), current, current->getID()); });
}

void CCRichOverlay::ccTouchCancelled(CCTouch*, CCEvent*)
{
    m_current = nullptr;
}

} // namespace extension
} // namespace engine
