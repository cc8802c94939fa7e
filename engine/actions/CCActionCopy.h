#ifndef ENGINE_ACTIONS_CCACTIONCOPY_H
#define ENGINE_ACTIONS_CCACTIONCOPY_H

#include "cocoa/CCZone.h"

namespace engine {

// The object a copyWithZone fills: the zone's, or a new T with a zone made for it, so that the
// base classes copy their fields into it. The caller deletes pNewZone afterwards.
template <typename T>
T* actionCopyTarget(CCZone*& pZone, CCZone*& pNewZone)
{
    if (pZone != nullptr && pZone->m_pCopyObject != nullptr) {
        return static_cast<T*>(pZone->m_pCopyObject);
    }
    T* pCopy = new T();
    pZone = pNewZone = new CCZone(pCopy);
    return pCopy;
}

} // namespace engine

#endif
