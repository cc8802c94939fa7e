#include "CCDirector.h"

#include "CCConfiguration.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCAutoreleasePool.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstring>


namespace engine {

namespace {

CCDirector* s_SharedDirector = nullptr;

constexpr double kDefaultFPS = 60.0;

} // namespace

CCDirector* CCDirector::sharedDirector()
{
    if (s_SharedDirector == nullptr) {
        s_SharedDirector = new CCDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

CCDirector::CCDirector()
    : m_pScheduler(nullptr), m_pActionManager(nullptr), m_pTouchDispatcher(nullptr), m_fDeltaTime(0.0f),
      m_dAnimationInterval(0.0), m_dOldAnimationInterval(0.0), m_bDisplayStats(false), m_bPaused(false),
      m_uTotalFrames(0), m_bSendCleanupToScene(false), m_eProjection(kCCDirectorProjectionDefault),
      m_fContentScaleFactor(1.0f)
{
}

bool CCDirector::init()
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    m_dAnimationInterval = 1.0 / conf->getNumber("engine.fps", kDefaultFPS);
    m_dOldAnimationInterval = m_dAnimationInterval;
    m_bDisplayStats = conf->getBool("engine.display_fps", false);

    const char* projection = conf->getCString("engine.gl.projection", "3d");
    if (std::strcmp(projection, "2d") == 0) {
        m_eProjection = kCCDirectorProjection2D;
    } else if (std::strcmp(projection, "custom") == 0) {
        m_eProjection = kCCDirectorProjectionCustom;
    } else {
        m_eProjection = kCCDirectorProjection3D;
    }

    m_fDeltaTime = 0.0f;
    m_bPaused = false;
    m_uTotalFrames = 0;
    m_bSendCleanupToScene = false;
    m_obWinSizeInPoints = CCSizeZero;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions advance before any other per-frame work.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);

    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();

    CCPoolManager::sharedPoolManager()->push();
    return true;
}

CCDirector::~CCDirector()
{
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pTouchDispatcher);

    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::purgePoolManager();

    s_SharedDirector = nullptr;
}

unsigned int CCDirector::getClassTypeInfo()
{
    return ccTypeInfoHash<CCDirector>();
}

CCSize CCDirector::getWinSize() const
{
    return m_obWinSizeInPoints;
}

CCSize CCDirector::getWinSizeInPixels() const
{
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCScheduler* CCDirector::getScheduler()
{
    return m_pScheduler;
}

void CCDirector::setScheduler(CCScheduler* pScheduler)
{
    if (m_pScheduler != pScheduler) {
        CC_SAFE_RETAIN(pScheduler);
        CC_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = pScheduler;
    }
}

CCActionManager* CCDirector::getActionManager()
{
    return m_pActionManager;
}

void CCDirector::setActionManager(CCActionManager* pActionManager)
{
    if (m_pActionManager != pActionManager) {
        CC_SAFE_RETAIN(pActionManager);
        CC_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = pActionManager;
    }
}

CCTouchDispatcher* CCDirector::getTouchDispatcher()
{
    return m_pTouchDispatcher;
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher)
{
    if (m_pTouchDispatcher != pTouchDispatcher) {
        CC_SAFE_RETAIN(pTouchDispatcher);
        CC_SAFE_RELEASE(m_pTouchDispatcher);
        m_pTouchDispatcher = pTouchDispatcher;
    }
}

float CCDirector::getDeltaTime()
{
    return m_fDeltaTime;
}

} // namespace engine
