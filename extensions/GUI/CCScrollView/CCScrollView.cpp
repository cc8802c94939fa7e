/*
 * A scrollable, pinch-zoomable viewport layer. Scrolling moves a container node, and the
 * container's position is the content offset, allowed between minContainerOffset and (0, 0).
 * Tracked touches drive it: one touch drags once past a small distance, two touches zoom around
 * their midpoint, and releasing a moved drag starts a per-frame glide that ends with an animated
 * settle back into bounds. visit clips the children to the view's screen rectangle with the GL
 * scissor, meeting any enclosing scissor and restoring it afterwards. The delegate hears
 * scrollViewDidScroll on offset changes and scrollViewDidZoom on zoom.
 */
#include "GUI/CCScrollView/CCScrollView.h"

#include "CCDirector.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCDevice.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCGL.h"
#include "support/CCPointExtension.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace extension {

namespace {

// Each glide frame multiplies the remaining step by this, so a 20-point release step falls to 1
// point or less after 59 frames.
constexpr float kScrollDeaccelRate = 0.95f;
// The glide stops once both step components are at most this many points.
constexpr float kScrollDeaccelDist = 1.0f;
constexpr float kBounceDuration = 0.15f;
// The bounce zone past each bound is this share of the view size.
constexpr float kInsetRatio = 0.2f;
// A finger must travel 7/160 inch before the content follows it.
constexpr float kMoveInch = 7.0f / 160.0f;
// A touch arriving while this many are tracked is refused.
constexpr unsigned int kMaxTouches = 3;

// Averages the view's x and y scales and divides by the device DPI; at scale 1 and 160 DPI, 7
// points gives exactly kMoveInch. Without an OpenGL view the factor is 1.
float convertDistanceFromPointToInch(float pointDis)
{
    CCEGLViewProtocol* glView = CCDirector::sharedDirector()->getOpenGLView();
    const float factor = glView != nullptr ? (glView->getScaleX() + glView->getScaleY()) / 2 : 1.0f;
    return pointDis * factor / static_cast<float>(CCDevice::getDPI());
}

// No bounds check: callers only ask for indices below the count they have just tested.
CCTouch* touchAt(CCArray* touches, unsigned int index)
{
    return static_cast<CCTouch*>(touches->objectAtIndex(index));
}

} // namespace

CCScrollView::CCScrollView() = default;

CCScrollView::~CCScrollView()
{
    // Releases the array that initWithViewSize allocated.
    if (m_pTouches != nullptr) {
        m_pTouches->release();
    }
}

CCScrollView* CCScrollView::create()
{
    // A failed init deletes the object; otherwise it is handed to the autorelease pool.
    auto* view = new CCScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

CCScrollView* CCScrollView::create(CCSize size, CCNode* container)
{
    auto* view = new CCScrollView();
    if (!view->initWithViewSize(size, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool CCScrollView::init()
{
    return initWithViewSize(CCSize(200, 200), nullptr);
}

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCLayer::init()) {
        return false;
    }
    // Without a given container, a plain layer anchored at its bottom-left corner takes its place,
    // so its position is the offset of its lower-left corner.
    m_pContainer = container;
    if (m_pContainer == nullptr) {
        m_pContainer = CCLayer::create();
        m_pContainer->ignoreAnchorPointForPosition(false);
        m_pContainer->setAnchorPoint(CCPoint(0, 0));
    }
    setViewSize(size);
    // setTouchEnabled checks m_pTouches for null, so it is safe to call before the array is made.
    // The array is made only once, so a second init keeps it.
    setTouchEnabled(true);
    if (m_pTouches == nullptr) {
        m_pTouches = new CCArray();
        m_pTouches->init();
    }
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kCCScrollViewDirectionBoth;
    m_pContainer->setPosition(CCPoint(0, 0));
    m_fTouchLength = 0.0f;
    // Goes through this class's addChild, which sees the container and adds it to the layer
    // itself.
    addChild(m_pContainer);
    m_fMinScale = m_fMaxScale = 1.0f;
    return true;
}

void CCScrollView::registerWithTouchDispatcher()
{
    // Targeted, and not swallowing, so other handlers still receive the same touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

void CCScrollView::setTouchEnabled(bool e)
{
    CCLayer::setTouchEnabled(e);
    // Turning touches off drops the drag state and every tracked touch, so later events for those
    // touches fail the containsObject checks and are ignored.
    if (!e) {
        m_bDragging = false;
        m_bTouchMoved = false;
        if (m_pTouches != nullptr) {
            m_pTouches->removeAllObjects();
        }
    }
}

void CCScrollView::setViewSize(CCSize size)
{
    m_tViewSize = size;
    // Calls the base version on purpose: this class's setContentSize resizes the container, not
    // the view.
    CCNode::setContentSize(size);
}

void CCScrollView::setContainer(CCNode* pContainer)
{
    if (pContainer == nullptr) {
        return;
    }
    // Removes the old container along with anything else attached to the view. A null container is
    // ignored.
    removeAllChildrenWithCleanup(true);
    m_pContainer = pContainer;
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(CCPoint(0, 0));
    addChild(m_pContainer);
    setViewSize(m_tViewSize);
}

void CCScrollView::setContentSize(const CCSize& size)
{
    if (m_pContainer == nullptr) {
        return;
    }
    // The content size is the container's size. The bounce zone depends on it, so it is recomputed
    // here.
    m_pContainer->setContentSize(size);
    updateInset();
}

const CCSize& CCScrollView::getContentSize() const
{
    return m_pContainer->getContentSize();
}

void CCScrollView::addChild(CCNode* child, int zOrder, int tag)
{
    // Every child gets a bottom-left anchor. Children other than the container go inside the
    // container, so they scroll and zoom with it.
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(CCPoint(0, 0));
    if (child == m_pContainer) {
        CCLayer::addChild(child, zOrder, tag);
    } else {
        m_pContainer->addChild(child, zOrder, tag);
    }
}

void CCScrollView::addChild(CCNode* child, int zOrder)
{
    addChild(child, zOrder, child->getTag());
}

void CCScrollView::addChild(CCNode* child)
{
    addChild(child, child->getZOrder(), child->getTag());
}

// The lowest offset that still keeps the scaled content's far edge at the view's edge. For a
// 200x200 view and 500x300 content at scale 1, it is (-300, -100); content smaller than the view
// gives a positive value, above the (0, 0) maximum.
CCPoint CCScrollView::minContainerOffset()
{
    const CCSize& content = m_pContainer->getContentSize();
    return CCPoint(m_tViewSize.width - content.width * m_pContainer->getScaleX(),
                   m_tViewSize.height - content.height * m_pContainer->getScaleY());
}

CCPoint CCScrollView::maxContainerOffset()
{
    return CCPoint(0, 0);
}

CCPoint CCScrollView::getContentOffset()
{
    return m_pContainer->getPosition();
}

void CCScrollView::setContentOffset(CCPoint offset, bool animated)
{
    // The animated path moves to the offset as given, without the clamp below.
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // Only a non-bounceable view clamps; a bounceable one may sit past its bounds until
    // relocateContainer pulls it back.
    if (!m_bBounceable) {
        const CCPoint minOffset = minContainerOffset();
        const CCPoint maxOffset = maxContainerOffset();
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    m_pContainer->setPosition(offset);
    if (m_pDelegate != nullptr) {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

void CCScrollView::setContentOffsetInDuration(CCPoint offset, float dt)
{
    // The move is followed by stoppedAnimatedScroll. Meanwhile performedAnimatedScroll runs every
    // frame, so the delegate hears each step of the animation.
    CCFiniteTimeAction* scroll = CCMoveTo::create(dt, offset);
    CCFiniteTimeAction* expire = CCCallFuncN::create(this, callfuncN_selector(CCScrollView::stoppedAnimatedScroll));
    m_pContainer->runAction(CCSequence::createWithTwoActions(scroll, expire));
    schedule(schedule_selector(CCScrollView::performedAnimatedScroll));
}

void CCScrollView::performedAnimatedScroll(float /*dt*/)
{
    // A drag that begins mid-animation stops these per-frame delegate calls.
    if (m_bDragging) {
        unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate != nullptr) {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

void CCScrollView::stoppedAnimatedScroll(CCNode* /*node*/)
{
    unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
    if (m_pDelegate != nullptr) {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

void CCScrollView::updateInset()
{
    if (m_pContainer == nullptr) {
        return;
    }
    // With a 200x200 view and 500x300 content, the zone is (40, 40), the max inset (40, 40) and
    // the min inset (-340, -140). The glide halts once it reaches either inset.
    const CCPoint zone(m_tViewSize.width * kInsetRatio, m_tViewSize.height * kInsetRatio);
    const CCPoint maxOffset = maxContainerOffset();
    const CCPoint minOffset = minContainerOffset();
    m_fMaxInset = CCPoint(maxOffset.x + zone.x, maxOffset.y + zone.y);
    m_fMinInset = CCPoint(minOffset.x - zone.x, minOffset.y - zone.y);
}

float CCScrollView::getZoomScale()
{
    return m_pContainer->getScale();
}

void CCScrollView::setZoomScale(float s)
{
    // Compares the unclamped request, so asking for a value outside the range still goes through
    // the clamp below.
    if (m_pContainer->getScale() == s) {
        return;
    }
    // Both candidates are in the view's own space; the pinch midpoint as much as the centre.
    const CCPoint local =
        m_fTouchLength == 0.0f ? CCPoint(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f) : m_tTouchPoint;
    // Keeps the chosen point fixed on screen. It is mapped into container space before scaling and
    // back to world space after, and the container is shifted by the difference.
    const CCPoint center = convertToWorldSpace(local);
    const CCPoint oldCenter = m_pContainer->convertToNodeSpace(center);
    // init sets both limits to 1, so with those values every request clamps to scale 1.
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, s)));
    const CCPoint newCenter = m_pContainer->convertToWorldSpace(oldCenter);
    const CCPoint offset(center.x - newCenter.x, center.y - newCenter.y);
    if (m_pDelegate != nullptr) {
        m_pDelegate->scrollViewDidZoom(this);
    }
    const CCPoint position = m_pContainer->getPosition();
    // The delegate hears the zoom first, then the scroll from this offset change.
    setContentOffset(CCPoint(position.x + offset.x, position.y + offset.y), false);
}

void CCScrollView::relocateContainer(bool animated)
{
    const CCPoint minOffset = minContainerOffset();
    const CCPoint maxOffset = maxContainerOffset();
    const CCPoint oldPoint = m_pContainer->getPosition();
    float newX = oldPoint.x;
    float newY = oldPoint.y;
    // Only axes the direction allows are clamped. No call is made when nothing changed, so the
    // delegate hears nothing then.
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionHorizontal) {
        newX = std::min(std::max(newX, minOffset.x), maxOffset.x);
    }
    // The other way round on purpose: content shorter than the view settles at its top edge.
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionVertical) {
        // With a 200-tall view and 100-tall content, min.y is 100 and max.y is 0. The result is
        // 100, which puts the content's top at the view's top; the x clamp instead gives 0, the
        // left edge.
        newY = std::max(std::min(newY, maxOffset.y), minOffset.y);
    }
    if (newX != oldPoint.x || newY != oldPoint.y) {
        setContentOffset(CCPoint(newX, newY), animated);
    }
}

void CCScrollView::deaccelerateScrolling(float /*dt*/)
{
    if (m_bDragging) {
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        return;
    }
    // Moves the container directly by the last release step, then passes the same position to
    // setContentOffset, which clamps it when not bounceable and tells the delegate.
    const CCPoint position = m_pContainer->getPosition();
    m_pContainer->setPosition(CCPoint(position.x + m_tScrollDistance.x, position.y + m_tScrollDistance.y));

    CCPoint maxInset;
    CCPoint minInset;
    if (m_bBounceable) {
        maxInset = m_fMaxInset;
        minInset = m_fMinInset;
    } else {
        maxInset = maxContainerOffset();
        minInset = minContainerOffset();
    }
    const float newX = m_pContainer->getPosition().x;
    const float newY = m_pContainer->getPosition().y;
    // Per frame, not per second: the step does not look at the elapsed time.
    m_tScrollDistance = CCPoint(m_tScrollDistance.x * kScrollDeaccelRate, m_tScrollDistance.y * kScrollDeaccelRate);
    setContentOffset(CCPoint(newX, newY), false);

    const bool slow =
        std::fabs(m_tScrollDistance.x) <= kScrollDeaccelDist && std::fabs(m_tScrollDistance.y) <= kScrollDeaccelDist;
    // Without bouncing, the insets are the bounds themselves, so a glide that reaches offset 0
    // stops at once.
    const bool pastX = newX >= maxInset.x || newX <= minInset.x;
    const bool pastY = newY >= maxInset.y || newY <= minInset.y;
    // An axis the direction does not scroll cannot end the glide.
    bool atBound = false;
    if (m_eDirection == kCCScrollViewDirectionHorizontal) {
        atBound = pastX;
    } else if (m_eDirection == kCCScrollViewDirectionVertical) {
        atBound = pastY;
    } else {
        atBound = pastX || pastY;
    }
    if (slow || atBound) {
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        // Ending, whether slowed down or at an inset, settles the content back into bounds with a
        // kBounceDuration move.
        relocateContainer(true);
    }
}

CCRect CCScrollView::getViewRect()
{
    CCPoint screenPos = convertToWorldSpace(CCPoint(0, 0));
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    // Multiplies the scales up the parent chain to get the view's size on screen.
    for (CCNode* p = m_pParent; p != nullptr; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A negative scale mirrors the view, so the origin moves to the other edge. For width 200 and
    // scale -1, x moves 200 to the left and the width stays 200.
    if (scaleX < 0.0f) {
        screenPos.x += m_tViewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        screenPos.y += m_tViewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return CCRect(screenPos.x, screenPos.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
}

void CCScrollView::beforeDraw()
{
    if (!m_bClippingToBounds) {
        return;
    }
    // Reset on every draw; afterDraw reads it to choose between restoring the parent's scissor and
    // turning scissoring off.
    m_bScissorRestored = false;
    const CCRect frame = getViewRect();
    CCEGLViewProtocol* glView = CCDirector::sharedDirector()->getOpenGLView();
    if (glView == nullptr) {
        return;
    }
    if (glView->isScissorEnabled()) {
        m_bScissorRestored = true;
        m_tParentScissorRect = glView->getScissorRect();
        // Only the overlap with the enclosing scissor is used. When the two do not meet, the
        // parent's scissor is left as it is.
        if (frame.intersectsRect(m_tParentScissorRect)) {
            const float x = std::max(frame.getMinX(), m_tParentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), m_tParentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), m_tParentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), m_tParentScissorRect.getMaxY());
            glView->setScissorInPoints(x, y, xx - x, yy - y);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        glView->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void CCScrollView::afterDraw()
{
    if (!m_bClippingToBounds) {
        return;
    }
    CCEGLViewProtocol* glView = CCDirector::sharedDirector()->getOpenGLView();
    if (m_bScissorRestored) {
        if (glView != nullptr) {
            glView->setScissorInPoints(m_tParentScissorRect.origin.x, m_tParentScissorRect.origin.y,
                                       m_tParentScissorRect.size.width, m_tParentScissorRect.size.height);
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void CCScrollView::visit()
{
    if (!isVisible()) {
        return;
    }
    kmGLPushMatrix();
    // An active grid is retained for the whole visit and released after its afterDraw.
    CCGridBase* grid = m_pGrid != nullptr && m_pGrid->isActive() ? m_pGrid : nullptr;
    if (grid != nullptr) {
        grid->retain();
        grid->beforeDraw();
        transformAncestors();
    }
    transform();
    beforeDraw();
    // The first loop stops at the first child with a non-negative z order, so it relies on the
    // children being in z order. Children below zero draw before this node and the rest after, all
    // inside the scissor.
    if (m_pChildren != nullptr && m_pChildren->data->num > 0) {
        ccArray* arrayData = m_pChildren->data;
        unsigned int i = 0;
        for (; i < arrayData->num; ++i) {
            auto* child = static_cast<CCNode*>(arrayData->arr[i]);
            if (child == nullptr || child->getZOrder() >= 0) {
                break;
            }
            child->visit();
        }
        draw();
        for (; i < arrayData->num; ++i) {
            auto* child = static_cast<CCNode*>(arrayData->arr[i]);
            if (child != nullptr) {
                child->visit();
            }
        }
    } else {
        draw();
    }
    afterDraw();
    if (grid != nullptr) {
        grid->afterDraw(this);
        grid->release();
    }
    kmGLPopMatrix();
}

bool CCScrollView::ccTouchBegan(CCTouch* touch, CCEvent* /*event*/)
{
    if (!isVisible()) {
        return false;
    }
    const CCRect frame = getViewRect();
    // Refused when hidden, when 3 touches are already tracked, once a drag has moved, or when the
    // touch lies outside the view on screen.
    if (m_pTouches->count() >= kMaxTouches || m_bTouchMoved || !frame.containsPoint(touch->getLocation())) {
        return false;
    }
    if (!m_pTouches->containsObject(touch)) {
        m_pTouches->addObject(touch);
    }
    // The first touch starts a drag from its point and clears any glide step. The second finger
    // switches to zooming: the midpoint is kept in the view's space and the length in the
    // container's space. A third touch is only tracked.
    if (m_pTouches->count() == 1) {
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        m_bDragging = true;
        m_tScrollDistance = CCPoint(0, 0);
        m_fTouchLength = 0.0f;
    } else if (m_pTouches->count() == 2) {
        const CCPoint a = convertTouchToNodeSpace(touchAt(m_pTouches, 0));
        const CCPoint b = convertTouchToNodeSpace(touchAt(m_pTouches, 1));
        m_tTouchPoint = CCPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
        m_fTouchLength = ccpDistance(m_pContainer->convertTouchToNodeSpace(touchAt(m_pTouches, 0)),
                                     m_pContainer->convertTouchToNodeSpace(touchAt(m_pTouches, 1)));
        m_bDragging = false;
    }
    return true;
}

void CCScrollView::ccTouchMoved(CCTouch* touch, CCEvent* /*event*/)
{
    if (!isVisible() || !m_pTouches->containsObject(touch)) {
        return;
    }
    // Single-finger drags need m_bDragging. After a pinch, a remaining finger does not scroll
    // until every touch is lifted.
    if (m_pTouches->count() == 1 && m_bDragging) {
        const CCRect frame = getViewRect();
        const CCPoint newPoint = convertTouchToNodeSpace(touchAt(m_pTouches, 0));
        CCPoint moveDistance(newPoint.x - m_tTouchPoint.x, newPoint.y - m_tTouchPoint.y);
        float dis = 0.0f;
        // The threshold distance is measured along the scrolling axis only, or along the straight
        // line when both axes scroll.
        if (m_eDirection == kCCScrollViewDirectionVertical) {
            dis = moveDistance.y;
        } else if (m_eDirection == kCCScrollViewDirectionHorizontal) {
            dis = moveDistance.x;
        } else {
            dis = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);
        }
        if (!m_bTouchMoved && std::fabs(convertDistanceFromPointToInch(dis)) < kMoveInch) {
            return;
        }
        // The content must not jump by the distance the threshold swallowed.
        if (!m_bTouchMoved) {
            // The first move past the threshold only sets the new reference point.
            moveDistance = CCPoint(0, 0);
        }
        m_tTouchPoint = newPoint;
        m_bTouchMoved = true;
        // Moves made while the finger is outside the view update the reference point but leave the
        // content still.
        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            if (m_eDirection == kCCScrollViewDirectionVertical) {
                moveDistance = CCPoint(0, moveDistance.y);
            } else if (m_eDirection == kCCScrollViewDirectionHorizontal) {
                moveDistance = CCPoint(moveDistance.x, 0);
            }
            // The last move's delta becomes the glide's starting step on release.
            m_tScrollDistance = moveDistance;
            const CCPoint position = m_pContainer->getPosition();
            setContentOffset(CCPoint(position.x + moveDistance.x, position.y + moveDistance.y), false);
        }
    } else if (m_pTouches->count() == 2 && !m_bDragging) {
        // Both lengths are in container space, so multiplying by the current scale cancels the
        // zoom already applied. For example, fingers going from 100 to 200 points apart at scale 1
        // give 2; at scale 2 the same fingers measure 100, which again gives 2.
        const float len = ccpDistance(m_pContainer->convertTouchToNodeSpace(touchAt(m_pTouches, 0)),
                                      m_pContainer->convertTouchToNodeSpace(touchAt(m_pTouches, 1)));
        // Fingers that started on one point have no length to divide by: ask for the largest
        // scale, which the clamp turns into the allowed one (never a NaN).
        const float scale =
            m_fTouchLength > 0.0f ? getZoomScale() * len / m_fTouchLength : std::numeric_limits<float>::infinity();
        setZoomScale(scale);
    }
}

void CCScrollView::ccTouchEnded(CCTouch* touch, CCEvent* /*event*/)
{
    if (!isVisible() || !m_pTouches->containsObject(touch)) {
        return;
    }
    // Only a moved single-finger drag glides on release; lifting one finger of a pinch does not.
    if (m_pTouches->count() == 1 && m_bTouchMoved) {
        schedule(schedule_selector(CCScrollView::deaccelerateScrolling));
    }
    m_pTouches->removeObject(touch);
    // Drag state clears only once every tracked touch is gone.
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

void CCScrollView::ccTouchCancelled(CCTouch* touch, CCEvent* /*event*/)
{
    if (!isVisible() || !m_pTouches->containsObject(touch)) {
        return;
    }
    // A cancelled touch never starts a glide.
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

} // namespace extension
} // namespace engine
