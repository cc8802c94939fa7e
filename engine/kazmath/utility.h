#ifndef ENGINE_KAZMATH_UTILITY_H
#define ENGINE_KAZMATH_UTILITY_H

namespace engine {

typedef float kmScalar;

kmScalar kmSQR(kmScalar s);
// degrees × 0.017453: the single-precision constant the drawing code was tuned with.
kmScalar kmDegreesToRadians(kmScalar degrees);

} // namespace engine

#endif
