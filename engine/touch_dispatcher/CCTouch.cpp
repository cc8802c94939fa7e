#include "touch_dispatcher/CCTouch.h"

namespace engine {

CCTouch::CCTouch()
    : m_nId(0)
    , m_startPointCaptured(false)
{
}

CCTouch::~CCTouch() = default;

void CCTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    m_prevPoint = m_point;
    m_point.x = x;
    m_point.y = y;
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

} // namespace engine
