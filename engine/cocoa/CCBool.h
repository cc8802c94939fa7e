/*
 * Declares CCBool, the bool form of the CCValueObject wrapper.
 */
#ifndef ENGINE_COCOA_CCBOOL_H
#define ENGINE_COCOA_CCBOOL_H

#include "cocoa/CCValueObject.h"

namespace engine {

class CCBool : public CCValueObject<bool, CCBool> {
public:
    using CCValueObject::CCValueObject;
};

} // namespace engine

#endif
