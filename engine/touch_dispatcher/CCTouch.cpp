/*
 * Keeps a touch's raw positions in view space and converts them to GL space only when asked,
 * through the shared director's convertToGL. getDelta converts both points at call time, so the
 * move it reports follows whatever projection is current then.
 */
#include "touch_dispatcher/CCTouch.h"

#include "CCDirector.h"

namespace engine {

CCTouch::CCTouch() : m_nId(0), m_startPointCaptured(false) {}

CCTouch::~CCTouch() = default;

void CCTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    // Saved before the overwrite, so on the first call the previous point is whatever m_point held
    // from construction.
    m_prevPoint = m_point;
    m_point.x = x;
    m_point.y = y;
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

CCPoint CCTouch::getLocation() const
{
    return CCDirector::sharedDirector()->convertToGL(m_point);
}

CCPoint CCTouch::getPreviousLocation() const
{
    return CCDirector::sharedDirector()->convertToGL(m_prevPoint);
}

CCPoint CCTouch::getStartLocation() const
{
    return CCDirector::sharedDirector()->convertToGL(m_startPoint);
}

CCPoint CCTouch::getDelta() const
{
    const CCPoint location = getLocation();
    const CCPoint previous = getPreviousLocation();
    return CCPoint(location.x - previous.x, location.y - previous.y);
}

} // namespace engine
