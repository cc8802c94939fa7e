#ifndef EXTENSIONS_GUI_CCSCROLLVIEW_CCSCROLLVIEW_H
#define EXTENSIONS_GUI_CCSCROLLVIEW_CCSCROLLVIEW_H

#include "cocoa/CCArray.h"
#include "cocoa/CCGeometry.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
namespace extension {

// Any other value (a layout may carry one) scrolls freely on both axes and is never pulled back.
using CCScrollViewDirection = int;
constexpr CCScrollViewDirection kCCScrollViewDirectionNone = -1;
constexpr CCScrollViewDirection kCCScrollViewDirectionHorizontal = 0;
constexpr CCScrollViewDirection kCCScrollViewDirectionVertical = 1;
constexpr CCScrollViewDirection kCCScrollViewDirectionBoth = 2;

class CCScrollView;

class CCScrollViewDelegate {
public:
    virtual ~CCScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(CCScrollView* view) = 0;
    virtual void scrollViewDidZoom(CCScrollView* view) = 0;
};

// A window of fixed size (the view size) onto one child, the container, which moves under the
// finger: drag, inertia after release, a bounce zone past the ends with an animated pull-back,
// pinch zoom within [min scale, max scale], and scissor clipping to the window.
class CCScrollView : public CCLayer {
public:
    CCScrollView();
    ~CCScrollView() override;

    static CCScrollView* create();
    // A null container gets an empty layer.
    static CCScrollView* create(CCSize size, CCNode* container = nullptr);

    bool init() override;
    virtual bool initWithViewSize(CCSize size, CCNode* container = nullptr);

    void setContentOffset(CCPoint offset, bool animated = false);
    CCPoint getContentOffset();
    // Moves the container to `offset` in `dt` seconds, reporting every frame and once at the end.
    void setContentOffsetInDuration(CCPoint offset, float dt);

    void setZoomScale(float s);
    float getZoomScale();

    CCPoint minContainerOffset();
    CCPoint maxContainerOffset();
    // Limits of the bounce zone, which stop inertia: the offsets widened by a fifth of the view.
    void updateInset();

    CCSize getViewSize() const { return m_tViewSize; }
    void setViewSize(CCSize size);
    CCNode* getContainer() { return m_pContainer; }
    // Replaces every child; the insets are left as they were (callers run updateInset).
    void setContainer(CCNode* pContainer);

    virtual void setDirection(CCScrollViewDirection eDirection) { m_eDirection = eDirection; }
    CCScrollViewDirection getDirection() const { return m_eDirection; }
    // Not owned, not retained.
    CCScrollViewDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(CCScrollViewDelegate* pDelegate) { m_pDelegate = pDelegate; }
    bool isBounceable() const { return m_bBounceable; }
    void setBounceable(bool bBounceable) { m_bBounceable = bBounceable; }
    bool isClippingToBounds() const { return m_bClippingToBounds; }
    void setClippingToBounds(bool bClippingToBounds) { m_bClippingToBounds = bClippingToBounds; }
    bool isDragging() const { return m_bDragging; }
    // True once the held finger has passed the drag threshold, until every finger is up.
    bool isTouchMoved() const { return m_bTouchMoved; }
    float getMinScale() const { return m_fMinScale; }
    float getMaxScale() const { return m_fMaxScale; }
    // The touches claimed now (at most three).
    unsigned int getTouchCount() const { return m_pTouches->count(); }
    // The last step applied: the inertia velocity in points per frame.
    CCPoint getScrollDistance() const { return m_tScrollDistance; }

    // The window in world space, scales of every ancestor included.
    CCRect getViewRect();

    void setContentSize(const CCSize& size) override;
    const CCSize& getContentSize() const override;

    void addChild(CCNode* child, int zOrder, int tag) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child) override;
    void visit() override;

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
    // Targeted, swallowing off: the touches it claims still reach other handlers.
    void registerWithTouchDispatcher() override;
    // Turning touch off also ends the gesture under way.
    void setTouchEnabled(bool e) override;

protected:
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(CCNode* node);
    void beforeDraw();
    void afterDraw();

    CCScrollViewDelegate* m_pDelegate = nullptr;
    CCScrollViewDirection m_eDirection = kCCScrollViewDirectionBoth;
    bool m_bDragging = false;
    CCNode* m_pContainer = nullptr;
    bool m_bTouchMoved = false;
    CCPoint m_fMaxInset;
    CCPoint m_fMinInset;
    bool m_bBounceable = true;
    bool m_bClippingToBounds = true;
    CCPoint m_tScrollDistance;
    CCPoint m_tTouchPoint;
    float m_fTouchLength = 0.0f;
    // Owned.
    CCArray* m_pTouches = nullptr;
    CCSize m_tViewSize;
    float m_fMinScale = 1.0f;
    float m_fMaxScale = 1.0f;
    CCRect m_tParentScissorRect;
    bool m_bScissorRestored = false;
};

} // namespace extension
} // namespace engine

#endif
