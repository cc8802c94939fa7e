/*
 * Squaring and degree-to-radian conversion, used by the vector and matrix code.
 */
#include "kazmath/utility.h"

namespace engine {

kmScalar kmSQR(kmScalar s)
{
    return s * s;
}

kmScalar kmDegreesToRadians(kmScalar degrees)
{
    return degrees * 0.017453f;
}

} // namespace engine
