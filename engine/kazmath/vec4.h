/*
 * A plain four-component vector, plus its fill and matrix-transform helpers, declared over a
 * forward-declared matrix.
 */
#ifndef ENGINE_KAZMATH_VEC4_H
#define ENGINE_KAZMATH_VEC4_H

#include "kazmath/utility.h"

namespace engine {

struct kmMat4;

struct kmVec4 {
    kmScalar x;
    kmScalar y;
    kmScalar z;
    kmScalar w;
};

kmVec4* kmVec4Fill(kmVec4* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w);
// pOut = pM × pV.
kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM);

} // namespace engine

#endif
