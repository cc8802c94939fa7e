#ifndef ENGINE_TOUCH_DISPATCHER_CCTOUCH_H
#define ENGINE_TOUCH_DISPATCHER_CCTOUCH_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

// One finger on the screen. Locations are in the view's space (points, y downwards).
class CCTouch : public CCObject {
public:
    CCTouch();
    ~CCTouch() override;

    // The previous location takes the current one; the first call also fixes the start.
    void setTouchInfo(int id, float x, float y);

    int getID() const { return m_nId; }
    CCPoint getLocationInView() const { return m_point; }
    CCPoint getPreviousLocationInView() const { return m_prevPoint; }
    CCPoint getStartLocationInView() const { return m_startPoint; }
    // The same in GL space, through the director's current projection.
    CCPoint getLocation() const;
    CCPoint getPreviousLocation() const;
    CCPoint getStartLocation() const;
    // The last move in GL space.
    CCPoint getDelta() const;

private:
    int m_nId;
    bool m_startPointCaptured;
    CCPoint m_startPoint;
    CCPoint m_point;
    CCPoint m_prevPoint;
};

// Passed through unchanged to every listener.
class CCEvent : public CCObject {
public:
    CCEvent() = default;
    ~CCEvent() override = default;
};

} // namespace engine

#endif
