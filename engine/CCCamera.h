#ifndef ENGINE_CCCAMERA_H
#define ENGINE_CCCAMERA_H

#include "cocoa/CCObject.h"
#include "kazmath/mat4.h"

namespace engine {

// A look-at view that a node multiplies into the model-view matrix while it draws.
// The matrix is rebuilt from eye, centre and up only when one of them changed.
class CCCamera : public CCObject {
public:
    CCCamera();
    ~CCCamera() override;

    // Back to the start values: eye (0, 0, epsilon), centre (0, 0, 0), up (0, 1, 0).
    void restore();
    // Rebuilds the matrix when dirty, then multiplies it onto the current matrix stack.
    void locate();

    void setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ);
    void setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ);
    void setUpXYZ(float fUpX, float fUpY, float fUpZ);
    void getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ) const;
    void getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ) const;
    void getUpXYZ(float* pUpX, float* pUpY, float* pUpZ) const;

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool bValue) { m_bDirty = bValue; }
    const kmMat4& getLookupMatrix() const { return m_lookupMatrix; }

    // The z of a fresh camera's eye: not 0, so the look-at direction exists.
    static float getZEye();

protected:
    float m_fEyeX;
    float m_fEyeY;
    float m_fEyeZ;
    float m_fCenterX;
    float m_fCenterY;
    float m_fCenterZ;
    float m_fUpX;
    float m_fUpY;
    float m_fUpZ;
    bool m_bDirty;
    kmMat4 m_lookupMatrix;
};

} // namespace engine

#endif
