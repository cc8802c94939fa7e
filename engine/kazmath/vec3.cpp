/*
 * Three-component vector arithmetic: filling, copying, length, normalising, cross product,
 * subtraction, and mapping a point through a 4×4 matrix. The point mapping goes through the
 * four-component transform with w set to 1 and then divides by the resulting w.
 */
#include "kazmath/vec3.h"

#include "kazmath/mat4.h"
#include "kazmath/vec4.h"

#include <cmath>

namespace engine {

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn)
{
    // Copying onto itself changes nothing, so the copy is skipped.
    if (pOut == pIn) {
        return pOut;
    }
    pOut->x = pIn->x;
    pOut->y = pIn->y;
    pOut->z = pIn->z;
    return pOut;
}

kmScalar kmVec3Length(const kmVec3* pIn)
{
    return sqrtf(kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z));
}

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn)
{
    // The reciprocal is taken once and then multiplied into each component.
    const kmScalar l = 1.0f / kmVec3Length(pIn);
    // The result goes into a temporary first, so pOut may be the same vector as pIn.
    kmVec3 v;
    v.x = pIn->x * l;
    v.y = pIn->y * l;
    v.z = pIn->z * l;
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    // Every component reads both inputs, so the result goes into a temporary. This lets pOut be
    // either input.
    kmVec3 v;
    v.x = (pV1->y * pV2->z) - (pV1->z * pV2->y);
    v.y = (pV1->z * pV2->x) - (pV1->x * pV2->z);
    v.z = (pV1->x * pV2->y) - (pV1->y * pV2->x);
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    // Each component reads only its own inputs, so pOut may alias either input without a
    // temporary.
    pOut->x = pV1->x - pV2->x;
    pOut->y = pV1->y - pV2->y;
    pOut->z = pV1->z - pV2->z;
    return pOut;
}

kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    kmVec4 in;
    kmVec4 out;
    kmVec4Fill(&in, pV->x, pV->y, pV->z, 1.0f);
    kmVec4Transform(&out, &in, pM);
    // Dividing by w gives the projected point. With an affine matrix w stays 1, so the point comes
    // back unchanged apart from the transform.
    pOut->x = out.x / out.w;
    pOut->y = out.y / out.w;
    pOut->z = out.z / out.w;
    return pOut;
}

} // namespace engine
