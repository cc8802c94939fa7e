/*
 * Boxes an int as a value object whose behaviour all comes from CCValueObject.
 */
#ifndef ENGINE_COCOA_CCINTEGER_H
#define ENGINE_COCOA_CCINTEGER_H

#include "cocoa/CCValueObject.h"

namespace engine {

class CCInteger : public CCValueObject<int, CCInteger> {
public:
    using CCValueObject::CCValueObject;
};

} // namespace engine

#endif
