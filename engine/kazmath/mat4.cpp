/*
 * 4×4 matrix routines on column-major storage: element (row, col) lives at mat[row + 4·col], so
 * the translation sits at indices 12 to 14. Each routine writes pOut and returns it. Multiply and
 * Inverse compute into a temporary first, so pOut may be one of the inputs. Inverse and the
 * perspective builder return nullptr on degenerate input.
 */
#include "kazmath/mat4.h"

#include "kazmath/vec3.h"
#include "platform/CCPlatformMacros.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

namespace {

inline float& at(kmMat4& m, int row, int col)
{
    return m.mat[row + 4 * col];
}

// Gauss-Jordan elimination with full pivoting on a 4×4 system with the identity as
// right-hand side. On success `a` holds the inverse.
bool gaussj(kmMat4& a, kmMat4& b)
{
    int indxc[4];
    int indxr[4];
    int ipiv[4] = {0, 0, 0, 0};
    const int n = 4;

    for (int i = 0; i < n; ++i) {
        float big = 0.0f;
        int irow = 0;
        int icol = 0;
        for (int j = 0; j < n; ++j) {
            // ipiv marks indices already used as pivots; each search takes the largest remaining
            // magnitude.
            if (ipiv[j] == 1) {
                continue;
            }
            for (int k = 0; k < n; ++k) {
                // A later candidate of equal size wins.
                if (ipiv[k] == 0 && std::fabs(at(a, j, k)) >= big) {
                    big = std::fabs(at(a, j, k));
                    irow = j;
                    icol = k;
                }
            }
        }
        ++ipiv[icol];
        // Swapping rows puts the pivot on the diagonal; indxr and indxc record the swap so the
        // column order can be restored at the end.
        if (irow != icol) {
            for (int l = 0; l < n; ++l) {
                std::swap(at(a, irow, l), at(a, icol, l));
                std::swap(at(b, irow, l), at(b, icol, l));
            }
        }
        indxr[i] = irow;
        indxc[i] = icol;
        // Only an exact zero pivot counts as singular.
        if (at(a, icol, icol) == 0.0f) {
            return false;
        }
        const float pivinv = 1.0f / at(a, icol, icol);
        // Setting the slot to 1 before scaling leaves 1/pivot there, which builds the inverse in
        // place: a 1×1 matrix holding 4 ends as 0.25.
        at(a, icol, icol) = 1.0f;
        for (int l = 0; l < n; ++l) {
            at(a, icol, l) *= pivinv;
            at(b, icol, l) *= pivinv;
        }
        for (int ll = 0; ll < n; ++ll) {
            if (ll == icol) {
                continue;
            }
            const float dum = at(a, ll, icol);
            // Zeroing first leaves −dum times the scaled pivot-row entry in that slot, the
            // inverse's value for it.
            at(a, ll, icol) = 0.0f;
            for (int l = 0; l < n; ++l) {
                at(a, ll, l) -= at(a, icol, l) * dum;
                at(b, ll, l) -= at(b, icol, l) * dum;
            }
        }
    }
    // Undoes the column permutation in the reverse order of the swaps.
    for (int l = n - 1; l >= 0; --l) {
        if (indxr[l] != indxc[l]) {
            for (int k = 0; k < n; ++k) {
                std::swap(at(a, k, indxr[l]), at(a, k, indxc[l]));
            }
        }
    }
    return true;
}

} // namespace

kmMat4* kmMat4Identity(kmMat4* pOut)
{
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn)
{
    CCAssert(pOut != pIn, "You have tried to self-assign!!");
    std::memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
    return pOut;
}

kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2)
{
    const float* m1 = pM1->mat;
    const float* m2 = pM2->mat;
    float mat[16];
    // Column c of the product: the left factor's columns weighted by column c of the right one.
    for (int c = 0; c < 4; ++c) {
        const float b0 = m2[4 * c + 0];
        const float b1 = m2[4 * c + 1];
        const float b2 = m2[4 * c + 2];
        const float b3 = m2[4 * c + 3];
        for (int r = 0; r < 4; ++r) {
            mat[4 * c + r] = m1[r] * b0 + m1[4 + r] * b1 + m1[8 + r] * b2 + m1[12 + r] * b3;
        }
    }
    // Copied out last, so pOut may equal pM1, as kmGLMultMatrix passes the stack top for both.
    std::memcpy(pOut->mat, mat, sizeof(mat));
    return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM)
{
    // Works on copies, so pOut may equal pM and is left untouched when the matrix is singular.
    kmMat4 inv = *pM;
    kmMat4 tmp;
    kmMat4Identity(&tmp);
    if (!gaussj(inv, tmp)) {
        return nullptr;
    }
    *pOut = inv;
    return pOut;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect, kmScalar zNear, kmScalar zFar)
{
    // Half the vertical field of view in radians; fovY 90 gives 45°, a cotangent of 1, so mat[0]
    // is 1 / aspect.
    const kmScalar r = kmDegreesToRadians(fovY / 2);
    const kmScalar deltaZ = zFar - zNear;
    const double s = std::sin(static_cast<double>(r));

    // A zero depth range, zero angle or zero aspect would divide by zero; pOut is left untouched.
    if (deltaZ == 0 || static_cast<float>(s) == 0 || aspect == 0) {
        return nullptr;
    }

    const kmScalar cotangent = static_cast<float>(std::cos(static_cast<double>(r)) / s);

    kmMat4Identity(pOut);
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    pOut->mat[10] = -(zFar + zNear) / deltaZ;
    pOut->mat[11] = -1;
    pOut->mat[14] = -2 * zNear * zFar / deltaZ;
    pOut->mat[15] = 0;
    return pOut;
}

kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right, kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal)
{
    // For 0..960, mat[0] is 2/960 and tx is −1, so x = 960 maps to 1.
    const kmScalar tx = -((right + left) / (right - left));
    const kmScalar ty = -((top + bottom) / (top - bottom));
    const kmScalar tz = -((farVal + nearVal) / (farVal - nearVal));

    kmMat4Identity(pOut);
    pOut->mat[0] = 2 / (right - left);
    pOut->mat[5] = 2 / (top - bottom);
    pOut->mat[10] = -2 / (farVal - nearVal);
    pOut->mat[12] = tx;
    pOut->mat[13] = ty;
    pOut->mat[14] = tz;
    return pOut;
}

kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp)
{
    kmVec3 f;
    kmVec3 up;
    kmVec3 s;
    kmVec3 u;

    // f points from the eye to the centre, s = f × up points to the side, and u = s × f.
    kmVec3Subtract(&f, pCenter, pEye);
    kmVec3Normalize(&f, &f);

    kmVec3Assign(&up, pUp);
    kmVec3Normalize(&up, &up);

    kmVec3Cross(&s, &f, &up);
    kmVec3Normalize(&s, &s);

    kmVec3Cross(&u, &s, &f);
    kmVec3Normalize(&s, &s);

    kmMat4 view;
    kmMat4Identity(&view);
    // s, u and −f fill the first three rows; multiplying by the translation by −eye then puts the
    // eye at the origin.
    view.mat[0] = s.x;
    view.mat[4] = s.y;
    view.mat[8] = s.z;

    view.mat[1] = u.x;
    view.mat[5] = u.y;
    view.mat[9] = u.z;

    view.mat[2] = -f.x;
    view.mat[6] = -f.y;
    view.mat[10] = -f.z;

    kmMat4 translate;
    kmMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
    kmMat4Multiply(pOut, &view, &translate);
    return pOut;
}

} // namespace engine
