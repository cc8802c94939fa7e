#ifndef ENGINE_COCOA_CCZONE_H
#define ENGINE_COCOA_CCZONE_H

#include "cocoa/CCObject.h"

namespace engine {

// The copy target: a copyWithZone that receives a zone with an object fills that object.
class CCZone {
public:
    explicit CCZone(CCObject* pObject = nullptr) : m_pCopyObject(pObject) {}
    CCObject* m_pCopyObject;
};

} // namespace engine

#endif
