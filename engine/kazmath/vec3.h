#ifndef ENGINE_KAZMATH_VEC3_H
#define ENGINE_KAZMATH_VEC3_H

#include "kazmath/utility.h"

namespace engine {

struct kmMat4;

struct kmVec3 {
    kmScalar x;
    kmScalar y;
    kmScalar z;
};

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z);
kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn);
kmScalar kmVec3Length(const kmVec3* pIn);
// No test for length 0: the zero vector gives non-numbers.
kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn);
kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
// Transforms (x, y, z, 1) and divides by the resulting w (no test for w = 0).
kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM);

} // namespace engine

#endif
