#ifndef ENGINE_CCDIRECTOR_H
#define ENGINE_CCDIRECTOR_H

#include "ccTypeInfo.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCScheduler;
class CCActionManager;
class CCTouchDispatcher;

typedef enum {
    // Orthographic over the window, z from -1024 to 1024.
    kCCDirectorProjection2D = 0,
    // 60° perspective that shows the plane z = 0 filling the window.
    kCCDirectorProjection3D = 1,
    // Left to the projection delegate.
    kCCDirectorProjectionCustom = 2,
    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
} ccDirectorProjection;

// The engine's singleton: owns the scheduler, the action manager and the touch dispatcher,
// and keeps the frame settings it reads from the configuration.
class CCDirector : public CCObject, public TypeInfo {
public:
    // Created and initialised on first use.
    static CCDirector* sharedDirector();

    ~CCDirector() override;

    virtual bool init();
    unsigned int getClassTypeInfo() override;

    double getAnimationInterval() const { return m_dAnimationInterval; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    bool isPaused() const { return m_bPaused; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    ccDirectorProjection getProjection() const { return m_eProjection; }
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }

    // The design size in points; (0, 0) until a view gives one.
    CCSize getWinSize() const;
    CCSize getWinSizeInPixels() const;
    float getContentScaleFactor() const { return m_fContentScaleFactor; }

    virtual CCScheduler* getScheduler();
    virtual void setScheduler(CCScheduler* pScheduler);
    virtual CCActionManager* getActionManager();
    virtual void setActionManager(CCActionManager* pActionManager);
    virtual CCTouchDispatcher* getTouchDispatcher();
    virtual void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);
    virtual float getDeltaTime();

protected:
    CCDirector();

    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    CCTouchDispatcher* m_pTouchDispatcher;
    float m_fDeltaTime;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;
    bool m_bDisplayStats;
    bool m_bPaused;
    unsigned int m_uTotalFrames;
    bool m_bSendCleanupToScene;
    ccDirectorProjection m_eProjection;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;
};

} // namespace engine

#endif
