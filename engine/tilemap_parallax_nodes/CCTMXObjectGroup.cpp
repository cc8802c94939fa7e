/*
 * Reference-counted holder for one object group. The constructor owns a fresh dictionary and a
 * retained array, each setter retains the new value before releasing the old, and the destructor
 * releases both.
 */
#include "tilemap_parallax_nodes/CCTMXObjectGroup.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCPlatformMacros.h"

namespace engine {

CCTMXObjectGroup::CCTMXObjectGroup()
    : m_tPositionOffset(0.0f, 0.0f), m_pProperties(new CCDictionary()), m_pObjects(CCArray::create())
{
    m_pObjects->retain();
}

CCTMXObjectGroup::~CCTMXObjectGroup()
{
    CC_SAFE_RELEASE(m_pObjects);
    CC_SAFE_RELEASE(m_pProperties);
}

void CCTMXObjectGroup::setProperties(CCDictionary* properties)
{
    CC_SAFE_RETAIN(properties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

void CCTMXObjectGroup::setObjects(CCArray* objects)
{
    CC_SAFE_RETAIN(objects);
    CC_SAFE_RELEASE(m_pObjects);
    m_pObjects = objects;
}

} // namespace engine
