#ifndef ENGINE_CCDIRECTOR_H
#define ENGINE_CCDIRECTOR_H

#include "ccTypeInfo.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "platform/CCTime.h"

namespace engine {

class CCScheduler;
class CCActionManager;
class CCTouchDispatcher;
class CCAccelerometer;
class CCKeypadDispatcher;
class CCArray;
class CCEGLViewProtocol;
class CCNode;
class CCScene;
class CCLabelAtlas;
class CCSpriteBatchNode;

typedef enum {
    // Orthographic over the window, z from -1024 to 1024.
    kCCDirectorProjection2D = 0,
    // 60° perspective that shows the plane z = 0 filling the window.
    kCCDirectorProjection3D = 1,
    // Left to the projection delegate.
    kCCDirectorProjectionCustom = 2,
    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
} ccDirectorProjection;

// Sets the projection when the director's projection is the custom one.
class CCDirectorDelegate {
public:
    virtual ~CCDirectorDelegate() = default;
    virtual void updateProjection() = 0;
};

// Draw calls since the statistics last showed them.
extern unsigned long g_uNumberOfDraws;

// The engine's singleton: owns the scheduler, the action manager, the touch dispatcher and the
// accelerometer, holds the GL view and the running scene, and draws one frame per mainLoop.
class CCDirector : public CCObject, public TypeInfo {
public:
    // Created (as the display-link director) and initialised on first use.
    static CCDirector* sharedDirector();
    // Whether a director exists now (sharedDirector would make one).
    static bool hasSharedDirector();

    ~CCDirector() override;

    virtual bool init();
    unsigned int getClassTypeInfo() override;

    virtual void setAnimationInterval(double dValue) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    double getAnimationInterval() const { return m_dAnimationInterval; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    bool isPaused() const { return m_bPaused; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    float getSecondsPerFrame() const { return m_fSecondsPerFrame; }
    float getFrameRate() const { return m_fFrameRate; }
    ccDirectorProjection getProjection() const { return m_eProjection; }
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }
    CCScene* getRunningScene() const { return m_pRunningScene; }
    CCScene* getNextScene() const { return m_pNextScene; }
    bool isPurgeRequested() const { return m_bPurgeInNextLoop; }

    CCEGLViewProtocol* getOpenGLView() const { return m_pobOpenGLView; }
    // Takes ownership of the view and destroys the one held before. Gathers the GPU facts,
    // takes the view's design size, sets the GL defaults and routes the view's touches to the
    // touch dispatcher. Nothing when it is the current view; null only lets the old view go.
    void setOpenGLView(CCEGLViewProtocol* pobOpenGLView);
    // Called by the view when its design resolution changes.
    void updateWinSizeFromView(const CCSize& designSize);

    void setGLDefaultValues();
    void setProjection(ccDirectorProjection kProjection);
    void setViewport();
    void setAlphaBlending(bool bOn);
    void setDepthTest(bool bOn);

    // The design size in points; (0, 0) until a view gives one.
    CCSize getWinSize() const;
    CCSize getWinSizeInPixels() const;
    CCSize getVisibleSize() const;
    CCPoint getVisibleOrigin() const;
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);
    // z of the eye under the 3D projection: the window height / 1.1566.
    float getZEye() const;

    // From the view's touch space (origin top-left, points) to GL space, and back.
    CCPoint convertToGL(const CCPoint& uiPoint);
    CCPoint convertToUI(const CCPoint& glPoint);

    // The scene enters at the next frame, after that frame's scheduler update.
    void runWithScene(CCScene* pScene);
    // The purge runs at the next mainLoop.
    void end();
    // Frames go on at 4 a second; the scheduler stands still.
    void pause();
    void resume();

    // One frame: see the frame order in the implementation.
    void drawScene();
    void purgeDirector();

    CCNode* getNotificationNode() const { return m_pNotificationNode; }
    void setNotificationNode(CCNode* node);
    CCDirectorDelegate* getDelegate() const { return m_pProjectionDelegate; }
    void setDelegate(CCDirectorDelegate* pDelegate) { m_pProjectionDelegate = pDelegate; }

    // The letterbox border: tiles of the batch's image fill the bars around the design area,
    // drawn after the scene. Nothing when the view has no bars.
    void setEdgeSp(CCSpriteBatchNode* batch, int edgeType, bool horizontalStrip);
    void setEdgeSpEmpty();
    CCSpriteBatchNode* getEdgeBatch() const { return m_pEdgeBatch; }
    float getEdgeScaleX() const { return m_fEdgeScaleX; }
    float getEdgeScaleY() const { return m_fEdgeScaleY; }

    // The statistics labels: frames per second, seconds per frame, draw calls.
    CCLabelAtlas* getFPSLabel() const { return m_pFPSLabel; }
    CCLabelAtlas* getSPFLabel() const { return m_pSPFLabel; }
    CCLabelAtlas* getDrawsLabel() const { return m_pDrawsLabel; }

    virtual CCScheduler* getScheduler();
    virtual void setScheduler(CCScheduler* pScheduler);
    virtual CCActionManager* getActionManager();
    virtual void setActionManager(CCActionManager* pActionManager);
    virtual CCTouchDispatcher* getTouchDispatcher();
    virtual void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);
    virtual CCKeypadDispatcher* getKeypadDispatcher();
    virtual void setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher);
    virtual CCAccelerometer* getAccelerometer();
    virtual void setAccelerometer(CCAccelerometer* pAccelerometer);
    virtual float getDeltaTime();

protected:
    friend struct DirectorTestAccess;
    CCDirector();

    void calculateDeltaTime();
    // drawScene in its two halves: the frame's time, timers and scene switch; then its clear and drawing.
    void advanceFrame();
    void renderFrame();
    void runTimers();
    void drawFrame();
    void setNextScene();
    void showStats();
    void createStatsLabel();
    void calculateMPF();
    // Lets the owned view go: its touches stop, then it is destroyed.
    void destroyOpenGLView();

    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    CCTouchDispatcher* m_pTouchDispatcher;
    CCKeypadDispatcher* m_pKeypadDispatcher;
    CCAccelerometer* m_pAccelerometer;
    float m_fDeltaTime;
    bool m_bPurgeInNextLoop;
    // Owned: destroyed when replaced, at the purge and with the director.
    CCEGLViewProtocol* m_pobOpenGLView;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;
    bool m_bDisplayStats;
    float m_fAccumDt;
    float m_fFrameRate;
    bool m_bPaused;
    unsigned int m_uTotalFrames;
    unsigned int m_uFrames;
    float m_fSecondsPerFrame;
    CCScene* m_pRunningScene;
    CCScene* m_pNextScene;
    bool m_bSendCleanupToScene;
    CCArray* m_pobScenesStack;
    cc_timeval* m_pLastUpdate;
    ccDirectorProjection m_eProjection;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;
    char* m_pszFPS;
    CCLabelAtlas* m_pFPSLabel;
    CCLabelAtlas* m_pSPFLabel;
    CCLabelAtlas* m_pDrawsLabel;
    CCNode* m_pNotificationNode;
    CCDirectorDelegate* m_pProjectionDelegate;
    CCSpriteBatchNode* m_pEdgeBatch;
    CCSize m_obFrameSize;
    CCSize m_obDesignSize;
    float m_fEdgeScaleX;
    float m_fEdgeScaleY;
};

// The director the display link drives: mainLoop draws one frame and drains the pool.
class CCDisplayLinkDirector : public CCDirector {
public:
    CCDisplayLinkDirector() : m_bInvalid(false) {}

    void mainLoop() override;
    void setAnimationInterval(double dValue) override;
    void startAnimation() override;
    void stopAnimation() override;
    bool isInvalid() const { return m_bInvalid; }

protected:
    bool m_bInvalid;
};

} // namespace engine

#endif
