#ifndef ENGINE_KAZMATH_MAT4_H
#define ENGINE_KAZMATH_MAT4_H

#include "kazmath/utility.h"

namespace engine {

struct kmVec3;

// Column-major: element (row r, column c) is mat[4·c + r]; the translation is in 12, 13, 14.
struct kmMat4 {
    kmScalar mat[16];
};

kmMat4* kmMat4Identity(kmMat4* pOut);
// pOut and pIn must differ.
kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn);
// pOut = pM1 × pM2; pOut may be either factor.
kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2);
kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z);
// Null, with pOut untouched, when pM is singular.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM);
// fovY in degrees. Null, with pOut untouched, on a zero depth range, angle or aspect.
kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect, kmScalar zNear, kmScalar zFar);
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right, kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal);
kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp);

} // namespace engine

#endif
