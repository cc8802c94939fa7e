#ifndef ENGINE_PLATFORM_CCEGLVIEWPROTOCOL_H
#define ENGINE_PLATFORM_CCEGLVIEWPROTOCOL_H

#include "cocoa/CCGeometry.h"

namespace engine {

class EGLTouchDelegate;

enum ResolutionPolicy {
    // x and y scale independently so the design fills the frame.
    kResolutionStretchBoth = 0,
    // The larger scale: the design fills the frame, cropped on one axis.
    kResolutionCropToFill = 1,
    // The smaller scale: the whole design shows, with bars on one axis.
    kResolutionFitInside = 2,
    // The scale of the heights; the design width follows the frame.
    kResolutionMatchHeight = 3,
    // The scale of the widths; the design height follows the frame.
    kResolutionMatchWidth = 4,
    kResolutionUnKnown = 5,
};

// Most touches tracked at once.
constexpr int CC_MAX_TOUCHES = 5;

// The platform-neutral half of the GL view: maps the design resolution onto the frame,
// converts viewport and scissor rectangles from points to pixels, and turns platform touches
// into CCTouch sets for the touch dispatcher.
class CCEGLViewProtocol {
public:
    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool bOpen) = 0;

    virtual const CCSize& getFrameSize() const;
    // Sets the frame and the design size.
    virtual void setFrameSize(float width, float height);
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;
    // A zero width or height changes nothing.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const CCSize& getDesignResolutionSize() const;
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate);
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual CCRect getScissorRect();
    virtual void setViewName(const char* pszViewName);
    const char* getViewName() const { return m_szName; }

    // Locations in frame pixels, y down from the top of the view.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    const CCRect& getViewPortRect() const { return m_obDesignArea; }
    float getScaleX() const { return m_fPointScaleX; }
    float getScaleY() const { return m_fPointScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

private:
    enum class TouchPhase { End, Cancel };
    void getSetOfTouchesEndOrCancel(TouchPhase phase, int num, int ids[], float xs[], float ys[]);

protected:
    EGLTouchDelegate* m_pTouchTarget;
    // Frame size in pixels.
    CCSize m_obScreenSize;
    // Design resolution in points.
    CCSize m_obDesignSize;
    // Where the design area lies on the frame, in pixels.
    CCRect m_obDesignArea;
    char m_szName[50];
    // Pixels per design point.
    float m_fPointScaleX;
    float m_fPointScaleY;
    ResolutionPolicy m_eResolutionPolicy;
};

} // namespace engine

#endif
