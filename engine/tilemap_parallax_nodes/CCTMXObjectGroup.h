#ifndef ENGINE_TILEMAP_PARALLAX_NODES_CCTMXOBJECTGROUP_H
#define ENGINE_TILEMAP_PARALLAX_NODES_CCTMXOBJECTGROUP_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

#include <string>

namespace engine {

class CCArray;
class CCDictionary;

// An object group of a tile map: its objects are dictionaries of texts ("name", "type",
// "width", "height", "gid", "x", "y", and "points" for polygons).
class CCTMXObjectGroup : public CCObject {
public:
    CCTMXObjectGroup();
    ~CCTMXObjectGroup() override;

    virtual const CCPoint& getPositionOffset() { return m_tPositionOffset; }
    virtual void setPositionOffset(const CCPoint& offset) { m_tPositionOffset = offset; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);
    virtual CCArray* getObjects() { return m_pObjects; }
    virtual void setObjects(CCArray* objects);

    const char* getGroupName() const { return m_sGroupName.c_str(); }
    void setGroupName(const char* name) { m_sGroupName = name; }

private:
    CCPoint m_tPositionOffset;
    CCDictionary* m_pProperties;
    CCArray* m_pObjects;
    std::string m_sGroupName;
};

} // namespace engine

#endif
