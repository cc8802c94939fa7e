#ifndef ENGINE_EFFECTS_CCGRABBER_H
#define ENGINE_EFFECTS_CCGRABBER_H

#include "cocoa/CCObject.h"

namespace engine {

class CCTexture2D;

// An off-screen frame buffer with a texture as its colour attachment: what is drawn between
// beforeRender and afterRender lands in the texture.
class CCGrabber : public CCObject {
public:
    CCGrabber();
    ~CCGrabber() override;

    // Attaches the texture; false (logged) when the GL cannot draw into it.
    bool grab(CCTexture2D* pTexture);
    // Binds the grabber's frame buffer and clears it to transparent; the binding and clear
    // colour found are given back by afterRender.
    void beforeRender(CCTexture2D* pTexture);
    void afterRender(CCTexture2D* pTexture);

    unsigned int getFBO() const { return m_FBO; }

protected:
    unsigned int m_FBO;
    int m_oldFBO;
    float m_oldClearColor[4];
};

} // namespace engine

#endif
