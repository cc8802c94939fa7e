/*
 * A look-at camera: eye, center and up vectors with a cached view matrix. Each setter marks the
 * camera dirty, and locate rebuilds the matrix only then, before it multiplies the matrix onto the
 * current GL matrix; clean calls reuse the cached one. restore sets the eye to (0, 0, getZEye()),
 * looking at the origin with up along +Y.
 */
#include "CCCamera.h"

#include "kazmath/GL/matrix.h"
#include "kazmath/vec3.h"

#include <cfloat>

namespace engine {

CCCamera::CCCamera()
{
    restore();
}

CCCamera::~CCCamera() = default;

float CCCamera::getZEye()
{
    // A tiny nonzero z keeps the restored eye apart from the center at the origin, so the look
    // direction is never zero length.
    return FLT_EPSILON;
}

void CCCamera::restore()
{
    m_fEyeX = m_fEyeY = 0.0f;
    m_fEyeZ = getZEye();
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;
    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;
    kmMat4Identity(&m_lookupMatrix);
    // restore stores identity and clears dirty, so after it locate multiplies by identity, not by
    // the look-at of the stored vectors, until a setter runs.
    m_bDirty = false;
}

void CCCamera::locate()
{
    if (m_bDirty) {
        kmVec3 eye;
        kmVec3 center;
        kmVec3 up;
        kmVec3Fill(&eye, m_fEyeX, m_fEyeY, m_fEyeZ);
        kmVec3Fill(&center, m_fCenterX, m_fCenterY, m_fCenterZ);
        kmVec3Fill(&up, m_fUpX, m_fUpY, m_fUpZ);
        kmMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
        m_bDirty = false;
    }
    // The multiply happens on every call, dirty or not; only the rebuild is skipped.
    kmGLMultMatrix(&m_lookupMatrix);
}

void CCCamera::setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ)
{
    m_fEyeX = fEyeX;
    m_fEyeY = fEyeY;
    m_fEyeZ = fEyeZ;
    m_bDirty = true;
}

void CCCamera::setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ)
{
    m_fCenterX = fCenterX;
    m_fCenterY = fCenterY;
    m_fCenterZ = fCenterZ;
    m_bDirty = true;
}

void CCCamera::setUpXYZ(float fUpX, float fUpY, float fUpZ)
{
    m_fUpX = fUpX;
    m_fUpY = fUpY;
    m_fUpZ = fUpZ;
    m_bDirty = true;
}

void CCCamera::getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ) const
{
    *pEyeX = m_fEyeX;
    *pEyeY = m_fEyeY;
    *pEyeZ = m_fEyeZ;
}

void CCCamera::getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ) const
{
    *pCenterX = m_fCenterX;
    *pCenterY = m_fCenterY;
    *pCenterZ = m_fCenterZ;
}

void CCCamera::getUpXYZ(float* pUpX, float* pUpY, float* pUpZ) const
{
    *pUpX = m_fUpX;
    *pUpY = m_fUpY;
    *pUpZ = m_fUpZ;
}

} // namespace engine
