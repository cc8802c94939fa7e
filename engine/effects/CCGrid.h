#ifndef ENGINE_EFFECTS_CCGRID_H
#define ENGINE_EFFECTS_CCGRID_H

#include "CCDirector.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCGrabber;
class CCNode;
class CCTexture2D;

// The drawing hooks of a grid effect. While active, a node's visit runs between beforeDraw and
// afterDraw: the node draws into the grid's texture, then the grid draws that texture through
// blit(). The engine has no concrete grid kind; one fills the texture and grabber and
// implements blit.
class CCGridBase : public CCObject {
public:
    CCGridBase();
    ~CCGridBase() override;

    bool isActive() const { return m_bActive; }
    virtual void setActive(bool bActive) { m_bActive = bActive; }

    // Retains the texture; the grabber is owned. False when the grabber cannot draw into it.
    bool initWithTexture(CCTexture2D* pTexture);
    CCTexture2D* getTexture() const { return m_pTexture; }
    CCGrabber* getGrabber() const { return m_pGrabber; }

    // Viewport over the window in pixels, orthographic projection, identity model-view.
    void set2DProjection();
    void beforeDraw();
    void afterDraw(CCNode* pTarget);
    // Draws the grid with its texture bound.
    virtual void blit() = 0;

protected:
    bool m_bActive;
    CCTexture2D* m_pTexture;
    CCGrabber* m_pGrabber;
    ccDirectorProjection m_directorProjection;
};

} // namespace engine

#endif
