/*
 * Four-component vectors and their product with a column-major 4×4 matrix.
 */
#include "kazmath/vec4.h"

#include "kazmath/mat4.h"

namespace engine {

kmVec4* kmVec4Fill(kmVec4* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM)
{
    const float* m = pM->mat;
    // A temporary holds the result, so pOut may be pV. The w term picks up m[12..14], the
    // translation.
    kmVec4 r;
    r.x = pV->x * m[0] + pV->y * m[4] + pV->z * m[8] + pV->w * m[12];
    r.y = pV->x * m[1] + pV->y * m[5] + pV->z * m[9] + pV->w * m[13];
    r.z = pV->x * m[2] + pV->y * m[6] + pV->z * m[10] + pV->w * m[14];
    r.w = pV->x * m[3] + pV->y * m[7] + pV->z * m[11] + pV->w * m[15];
    *pOut = r;
    return pOut;
}

} // namespace engine
