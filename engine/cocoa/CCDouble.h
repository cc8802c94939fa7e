/*
 * Boxes a double as a value object; all of its behaviour comes from CCValueObject.
 */
#ifndef ENGINE_COCOA_CCDOUBLE_H
#define ENGINE_COCOA_CCDOUBLE_H

#include "cocoa/CCValueObject.h"

namespace engine {

class CCDouble : public CCValueObject<double, CCDouble> {
public:
    using CCValueObject::CCValueObject;
};

} // namespace engine

#endif
