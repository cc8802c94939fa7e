/*
 * Boxes a float as a value object; CCValueObject supplies all of its behaviour.
 */
#ifndef ENGINE_COCOA_CCFLOAT_H
#define ENGINE_COCOA_CCFLOAT_H

#include "cocoa/CCValueObject.h"

namespace engine {

class CCFloat : public CCValueObject<float, CCFloat> {
public:
    using CCValueObject::CCValueObject;
};

} // namespace engine

#endif
