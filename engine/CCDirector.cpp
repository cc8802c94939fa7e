/*
 * Drives the frame loop: one lazily created director owns the scheduler, action manager, touch and
 * keypad dispatchers and accelerometer, switches scenes, sets the GL projection and draws the
 * running scene, a notification node, statistics labels and a letterbox border. The GL view
 * arrives through setOpenGLView, which also gathers the GPU facts and builds the labels and
 * projection; without a view no buffers are swapped. Each call of mainLoop runs drawScene, which
 * measures the time since the last frame, advances the scheduler unless paused, swaps in a pending
 * scene and draws. purgeDirector tears the shared caches down and releases the director, whose
 * destructor clears the shared pointer.
 */
#include "CCDirector.h"
#include "draw_nodes/CCDrawingPrimitives.h"

#include "CCConfiguration.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "label_nodes/CCLabelAtlas.h"
#include "label_nodes/CCLabelBMFont.h"
#include "kazmath/mat4.h"
#include "kazmath/vec3.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCAccelerometer.h"
#include "platform/CCApplication.h"
#include "platform/CCFileUtils.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "platform/CCEGLViewProtocol.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CCNotificationCenter.h"
#include "support/user_default/CCUserDefault.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

// Counts draws; showStats prints it and resets it to 0 each frame that stats are on.
unsigned long g_uNumberOfDraws = 0;

// The embedded statistics digits, drawn at build time.
extern const unsigned char cc_fps_images_png[];
extern const unsigned int cc_fps_images_len;

namespace {

// Cache key of the statistics digits texture, removed and added again whenever the labels are
// rebuilt.
constexpr const char* kFPSImagesKey = "cc_fps_images";
// The statistics texts are formatted into a buffer of this many characters.
constexpr std::size_t kFPSBufferSize = 10;

// The single director: set by sharedDirector and cleared by the destructor.
CCDirector* s_SharedDirector = nullptr;

// Used when "engine.fps" is not set: 60 frames give an animation interval of about 0.0167 s.
constexpr double kDefaultFPS = 60.0;
// While paused the frames go on at 4 a second.
constexpr double kPausedAnimationInterval = 1.0 / 4.0;

} // namespace

CCDirector* CCDirector::sharedDirector()
{
    // Always a CCDisplayLinkDirector, created and initialised on the first call.
    if (s_SharedDirector == nullptr) {
        s_SharedDirector = new CCDisplayLinkDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

bool CCDirector::hasSharedDirector()
{
    return s_SharedDirector != nullptr;
}

CCDirector::CCDirector()
    : m_pScheduler(nullptr), m_pActionManager(nullptr), m_pTouchDispatcher(nullptr), m_pKeypadDispatcher(nullptr),
      m_pAccelerometer(nullptr), m_fDeltaTime(0.0f), m_bPurgeInNextLoop(false), m_pobOpenGLView(nullptr),
      m_dAnimationInterval(0.0), m_dOldAnimationInterval(0.0), m_bDisplayStats(false), m_fAccumDt(0.0f),
      m_fFrameRate(0.0f), m_bPaused(false), m_uTotalFrames(0), m_uFrames(0), m_fSecondsPerFrame(0.0f),
      m_pRunningScene(nullptr), m_pNextScene(nullptr), m_bSendCleanupToScene(false), m_pobScenesStack(nullptr),
      m_pLastUpdate(nullptr), m_eProjection(kCCDirectorProjectionDefault), m_fContentScaleFactor(1.0f),
      m_pszFPS(nullptr), m_pFPSLabel(nullptr), m_pSPFLabel(nullptr), m_pDrawsLabel(nullptr),
      m_pNotificationNode(nullptr), m_pProjectionDelegate(nullptr), m_pEdgeBatch(nullptr), m_fEdgeScaleX(0.0f),
      m_fEdgeScaleY(0.0f)
{}

bool CCDirector::init()
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    // The interval is the reciprocal of the configured rate: "engine.fps" 30 gives 1/30 ≈ 0.0333
    // s; the saved copy is what resume returns to.
    m_dAnimationInterval = 1.0 / conf->getNumber("engine.fps", kDefaultFPS);
    m_dOldAnimationInterval = m_dAnimationInterval;
    m_bDisplayStats = conf->getBool("engine.display_fps", false);

    // Only "2d" and "custom" are matched; any other text, like a missing key, selects 3D.
    const char* projection = conf->getCString("engine.gl.projection", "3d");
    if (std::strcmp(projection, "2d") == 0) {
        m_eProjection = kCCDirectorProjection2D;
    } else if (std::strcmp(projection, "custom") == 0) {
        m_eProjection = kCCDirectorProjectionCustom;
    } else {
        m_eProjection = kCCDirectorProjection3D;
    }

    // Only "rgba4444" and "rgba5551" are matched; anything else gives RGBA8888.
    const char* pixelFormat = conf->getCString("engine.texture.pixel_format_for_png", "rgba8888");
    if (std::strcmp(pixelFormat, "rgba4444") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    } else if (std::strcmp(pixelFormat, "rgba5551") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB5A1);
    } else {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    }
    CCTexture2D::PVRImagesHavePremultipliedAlpha(conf->getBool("engine.texture.pvrv2_has_alpha_premultiplied", false));

    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;
    m_pobScenesStack = new CCArray();
    m_pobScenesStack->init();

    // The statistics texts are formatted here before each label update; it starts as an empty
    // string.
    m_pszFPS = new char[kFPSBufferSize];
    m_pszFPS[0] = '\0';
    m_pFPSLabel = nullptr;
    m_pSPFLabel = nullptr;
    m_pDrawsLabel = nullptr;

    // startAnimation stamps the real time here; until then a delta would be measured from zero.
    m_pLastUpdate = new cc_timeval();
    m_pLastUpdate->tv_sec = 0;
    m_pLastUpdate->tv_usec = 0;

    m_fDeltaTime = 0.0f;
    m_bPurgeInNextLoop = false;
    m_bPaused = false;
    m_uTotalFrames = 0;
    m_uFrames = 0;
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_fSecondsPerFrame = 0.0f;
    m_bSendCleanupToScene = false;
    m_obWinSizeInPoints = CCSizeZero;
    m_fContentScaleFactor = 1.0f;
    m_pobOpenGLView = nullptr;

    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions advance before any other per-frame work.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);

    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();

    m_pKeypadDispatcher = new CCKeypadDispatcher();

    m_pAccelerometer = new CCAccelerometer();

    // Pairs with the pop in the destructor; mainLoop also pops after every drawn frame.
    CCPoolManager::sharedPoolManager()->push();
    return true;
}

CCDirector::~CCDirector()
{
    CC_SAFE_RELEASE(m_pFPSLabel);
    CC_SAFE_RELEASE(m_pSPFLabel);
    CC_SAFE_RELEASE(m_pDrawsLabel);
    CC_SAFE_RELEASE(m_pRunningScene);
    CC_SAFE_RELEASE(m_pNotificationNode);
    CC_SAFE_RELEASE(m_pobScenesStack);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    // The accelerometer is deleted rather than released: the director owns it outright, as in
    // setAccelerometer.
    CC_SAFE_DELETE(m_pAccelerometer);

    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::purgePoolManager();

    CC_SAFE_DELETE(m_pLastUpdate);
    delete[] m_pszFPS;
    m_pszFPS = nullptr;
    CC_SAFE_RELEASE(m_pEdgeBatch);
    // This also deletes the view.
    destroyOpenGLView();

    // Lets sharedDirector build a new director once this one is gone.
    s_SharedDirector = nullptr;
}

unsigned int CCDirector::getClassTypeInfo()
{
    return ccTypeInfoHash<CCDirector>();
}

void CCDirector::setOpenGLView(CCEGLViewProtocol* pobOpenGLView)
{
    // Handing in the current view changes nothing; a different one first destroys the old view,
    // and null then leaves the director with none.
    if (m_pobOpenGLView == pobOpenGLView) {
        return;
    }
    destroyOpenGLView();
    if (pobOpenGLView == nullptr) {
        return;
    }
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    // The GPU facts are read on each new view; gatherGPUInfo needs a current GL context.
    conf->gatherGPUInfo();
    conf->dumpInfo();

    m_pobOpenGLView = pobOpenGLView;

    // The window size in points is the view's design resolution; the labels and projection below
    // are built from it, so it is set first.
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
    // Touches flow from the view into the director's dispatcher, which is then switched on to
    // deliver them.
    m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
    m_pTouchDispatcher->setDispatchEvents(true);
}

void CCDirector::destroyOpenGLView()
{
    if (m_pobOpenGLView == nullptr) {
        return;
    }
    // A view must not route touches into this director after it is gone.
    m_pobOpenGLView->setTouchDelegate(nullptr);
    // The field is cleared before the delete, so it never points at a deleted view.
    CCEGLViewProtocol* view = m_pobOpenGLView;
    m_pobOpenGLView = nullptr;
    delete view;
}

// For a changed design size: rebuilds the labels and the projection from the new size.
void CCDirector::updateWinSizeFromView(const CCSize& designSize)
{
    m_obWinSizeInPoints = designSize;
    createStatsLabel();
    setGLDefaultValues();
}

void CCDirector::setGLDefaultValues()
{
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void CCDirector::setAlphaBlending(bool bOn)
{
    if (bOn) {
        ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
    } else {
        // Off means GL_ONE, GL_ZERO: the source colour replaces what lies below.
        ccGLBlendFunc(GL_ONE, GL_ZERO);
    }
}

void CCDirector::setDepthTest(bool bOn)
{
    if (bOn) {
        // Depth is cleared to the far value 1, and LEQUAL lets a fragment at equal depth pass, so
        // a later draw at the same depth still shows.
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

float CCDirector::getZEye() const
{
    // A window 640 high gives an eye distance of about 553.3; setProjection puts the 3D eye there
    // and the far plane at twice it.
    return m_obWinSizeInPoints.height / 1.1566f;
}

void CCDirector::setProjection(ccDirectorProjection kProjection)
{
    const CCSize size = m_obWinSizeInPoints;

    // The viewport is set for every kind, the custom one too.
    setViewport();

    switch (kProjection) {
    case kCCDirectorProjection2D: {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 orthoMatrix;
        // Origin at the bottom-left, one unit per point, depth from -1024 to 1024.
        kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1024, 1024);
        kmGLMultMatrix(&orthoMatrix);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        break;
    }
    case kCCDirectorProjection3D: {
        const float zeye = getZEye();
        kmMat4 matrixPerspective;
        kmMat4 matrixLookup;

        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        // Field of view 60 degrees; a 480x320 window gives aspect 1.5, zeye about 276.7 and a far
        // plane at about 553.3.
        kmMat4PerspectiveProjection(&matrixPerspective, 60, size.width / size.height, 0.1f, zeye * 2);
        kmGLMultMatrix(&matrixPerspective);

        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        kmVec3 eye;
        kmVec3 center;
        kmVec3 up;
        // The eye sits above the window centre and looks straight down the z axis, e.g. from (240,
        // 160, 276.7) towards (240, 160, 0).
        kmVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
        kmVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
        kmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
        kmMat4LookAt(&matrixLookup, &eye, &center, &up);
        kmGLMultMatrix(&matrixLookup);
        break;
    }
    case kCCDirectorProjectionCustom:
        // Without a delegate the custom case leaves both matrix stacks untouched, yet the kind is
        // still recorded below.
        if (m_pProjectionDelegate != nullptr) {
            m_pProjectionDelegate->updateProjection();
        }
        break;
    }

    m_eProjection = kProjection;
    ccSetProjectionMatrixDirty();
}

void CCDirector::setViewport()
{
    if (m_pobOpenGLView != nullptr) {
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
    }
}

CCSize CCDirector::getWinSize() const
{
    return m_obWinSizeInPoints;
}

CCSize CCDirector::getWinSizeInPixels() const
{
    // Example: 480x320 points at scale 2 give 960x640 pixels.
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize() const
{
    // Without a view the visible size, like the origin below, reads as zero.
    if (m_pobOpenGLView != nullptr) {
        return m_pobOpenGLView->getVisibleSize();
    }
    return CCSizeZero;
}

CCPoint CCDirector::getVisibleOrigin() const
{
    if (m_pobOpenGLView != nullptr) {
        return m_pobOpenGLView->getVisibleOrigin();
    }
    return CCPointZero;
}

void CCDirector::setContentScaleFactor(float scaleFactor)
{
    // The labels are rebuilt only when the factor really changes.
    if (scaleFactor != m_fContentScaleFactor) {
        m_fContentScaleFactor = scaleFactor;
        createStatsLabel();
    }
}

namespace {
// Projection x model-view from the top of the matrix stacks.
kmMat4 currentTransform()
{
    kmMat4 transform;
    kmMat4 projection;
    kmMat4 modelview;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
    kmMat4Multiply(&transform, &projection, &modelview);
    return transform;
}
} // namespace

CCPoint CCDirector::convertToGL(const CCPoint& uiPoint)
{
    // Unprojects a screen point (origin top-left, y down) onto the plane z = 0 of the current
    // matrices.
    const kmMat4 transform = currentTransform();

    kmMat4 transformInv;
    kmMat4Inverse(&transformInv, &transform);

    // The depth of the plane z = 0 in clip space.
    const kmScalar zClip = transform.mat[14] / transform.mat[15];

    // Screen points are taken against the design resolution when a view exists, else against the
    // window size.
    const CCSize glSize = m_pobOpenGLView != nullptr ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    // Maps the point into clip space with y flipped: in a 480x320 design, (0, 0) gives (-1, 1) and
    // (240, 160) gives (0, 0).
    kmVec3 clipCoord = {2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip};

    kmVec3 glCoord;
    // The inverse transform gives the world point; its z is dropped.
    kmVec3TransformCoord(&glCoord, &clipCoord, &transformInv);
    return CCPoint(glCoord.x, glCoord.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& glPoint)
{
    const kmMat4 transform = currentTransform();

    kmVec3 clipCoord;
    kmVec3 glCoord = {glPoint.x, glPoint.y, 0.0f};
    // Projects the world point on z = 0 to clip space; the line below maps -1..1 onto the screen
    // with y flipped, so clip (0, 0) in 480x320 gives (240, 160).
    kmVec3TransformCoord(&clipCoord, &glCoord, &transform);

    const CCSize glSize = m_pobOpenGLView != nullptr ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    return CCPoint(glSize.width * (clipCoord.x * 0.5f + 0.5f), glSize.height * (-clipCoord.y * 0.5f + 0.5f));
}

void CCDirector::runWithScene(CCScene* pScene)
{
    m_bSendCleanupToScene = false;
    // The scene is stacked and waits as the next scene; it becomes the running one at the next
    // drawScene or advanceFrame.
    m_pobScenesStack->addObject(pScene);
    m_pNextScene = pScene;
    startAnimation();
}

void CCDirector::end()
{
    // Only a flag: mainLoop purges the director at its next call, outside the current frame.
    m_bPurgeInNextLoop = true;
}

void CCDirector::pause()
{
    if (m_bPaused) {
        return;
    }
    // The current interval is saved so resume can restore it; frames go on at the slow rate while
    // runTimers holds the scheduler still.
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    m_bPaused = true;
}

void CCDirector::resume()
{
    if (!m_bPaused) {
        return;
    }
    setAnimationInterval(m_dOldAnimationInterval);
    // Restamping the last update keeps the paused span out of the next delta.
    CCTime::getTimeOfDay(m_pLastUpdate, nullptr);
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

void CCDirector::calculateDeltaTime()
{
    cc_timeval now;
    CCTime::getTimeOfDay(&now, nullptr);

    // Example: last update at 10 s 900000 µs and now at 11 s 100000 µs give 1 + (-800000 /
    // 1000000) = 0.2 s; the negative microsecond part borrows from the seconds.
    m_fDeltaTime = static_cast<float>(now.tv_sec - m_pLastUpdate->tv_sec) +
                   static_cast<float>(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
    // A clock that went back gives no negative time; a long stall is passed on whole.
    if (m_fDeltaTime < 0.0f) {
        m_fDeltaTime = 0.0f;
    }
    *m_pLastUpdate = now;
}

void CCDirector::drawScene()
{
    // Order per frame: timers, clear, scene switch, then drawing and the buffer swap.
    runTimers();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // After the clear and after the update, so a new scene enters once the timers have run.
    if (m_pNextScene != nullptr) {
        setNextScene();
    }

    drawFrame();
}

void CCDirector::advanceFrame()
{
    // advanceFrame followed by renderFrame does the work of drawScene, with the clear moved after
    // the scene switch.
    runTimers();
    if (m_pNextScene != nullptr) {
        setNextScene();
    }
}

void CCDirector::renderFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawFrame();
}

void CCDirector::runTimers()
{
    calculateDeltaTime();

    // While paused the delta is still measured and stored, but the scheduler, and the action
    // manager scheduled on it, do not advance.
    if (!m_bPaused) {
        m_pScheduler->update(m_fDeltaTime);
    }
}

void CCDirector::drawFrame()
{
    // Pushes the current matrix so whatever the nodes leave on it is dropped by the pop below.
    kmGLPushMatrix();

    if (m_pRunningScene != nullptr) {
        m_pRunningScene->visit();
    }
    if (m_pNotificationNode != nullptr) {
        m_pNotificationNode->visit();
    }
    // Stats draw after the scene and the notification node, so they appear on top of them.
    if (m_bDisplayStats) {
        showStats();
    }
    if (m_pEdgeBatch != nullptr && m_pobOpenGLView != nullptr) {
        // The whole frame is the viewport of the border; then the view's letterboxed one returns.
        glViewport(0, 0, static_cast<GLsizei>(m_obDesignSize.width * m_fEdgeScaleX),
                   static_cast<GLsizei>(m_obDesignSize.height * m_fEdgeScaleY));
        m_pEdgeBatch->visit();
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obDesignSize.width, m_obDesignSize.height);
    }

    kmGLPopMatrix();

    // Counted for every drawn frame, stats or not.
    m_uTotalFrames++;

    if (m_pobOpenGLView != nullptr) {
        m_pobOpenGLView->swapBuffers();
    }
    if (m_bDisplayStats) {
        // Runs after the swap, so it times from the start of runTimers to the end of the swap; the
        // next frame's showStats prints it.
        calculateMPF();
    }
}

void CCDirector::setNextScene()
{
    // No transition scenes exist in this engine: every switch is a plain one.
    if (m_pRunningScene != nullptr) {
        // The old scene leaves first: exit callbacks, then cleanup only if m_bSendCleanupToScene
        // is set, then its reference is dropped.
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene) {
            m_pRunningScene->cleanup();
        }
    }
    if (m_pRunningScene != nullptr) {
        m_pRunningScene->release();
    }
    // The director takes its own reference to the new scene before calling its enter callbacks.
    m_pRunningScene = m_pNextScene;
    m_pNextScene->retain();
    m_pNextScene = nullptr;

    m_pRunningScene->onEnter();
    m_pRunningScene->onEnterTransitionDidFinish();
}

void CCDirector::showStats()
{
    // Frames and time add up every frame; the texts are refreshed only once more than half a
    // second has gathered.
    m_uFrames++;
    m_fAccumDt += m_fDeltaTime;
    if (m_pFPSLabel != nullptr && m_pSPFLabel != nullptr && m_pDrawsLabel != nullptr) {
        if (m_fAccumDt > 0.5f) {
            // Bounded by the buffer: a long stall or a huge draw count gives a cut text.
            std::snprintf(m_pszFPS, kFPSBufferSize, "%.3f", m_fSecondsPerFrame);
            // This seconds-per-frame figure is the one calculateMPF measured at the end of the
            // previous frame.
            m_pSPFLabel->setString(m_pszFPS);

            // Example: 31 frames over 0.516 s give 31 / 0.516 ≈ 60.1 frames a second.
            m_fFrameRate = static_cast<float>(m_uFrames) / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0.0f;
            std::snprintf(m_pszFPS, kFPSBufferSize, "%.1f", m_fFrameRate);
            m_pFPSLabel->setString(m_pszFPS);

            // Width 4: 7 draws give "   7".
            std::snprintf(m_pszFPS, kFPSBufferSize, "%4lu", g_uNumberOfDraws);
            m_pDrawsLabel->setString(m_pszFPS);
        }
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
    // Reset each frame that stats are shown, so the counter holds the draws of a single frame.
    g_uNumberOfDraws = 0;
}

void CCDirector::createStatsLabel()
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // Old labels are dropped only if all three exist, together with their texture and the file
    // cache entries, so the digits load anew.
    if (m_pFPSLabel != nullptr && m_pSPFLabel != nullptr && m_pDrawsLabel != nullptr) {
        CC_SAFE_RELEASE_NULL(m_pFPSLabel);
        CC_SAFE_RELEASE_NULL(m_pSPFLabel);
        CC_SAFE_RELEASE_NULL(m_pDrawsLabel);
        cache->removeTextureForKey(kFPSImagesKey);
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    }

    const CCTexture2DPixelFormat currentFormat = CCTexture2D::defaultAlphaPixelFormat();
    // The digits texture is built as RGBA4444; the caller's default format is restored at the end
    // whether or not the image loaded.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    auto* image = new CCImage();
    CCTexture2D* texture = nullptr;
    // If the embedded image does not load, no labels are made and showStats draws none.
    if (image->initWithImageData(const_cast<unsigned char*>(cc_fps_images_png), static_cast<int>(cc_fps_images_len))) {
        texture = cache->addUIImage(image, kFPSImagesKey);
    }
    image->release();

    if (texture != nullptr) {
        const float designHeight =
            m_pobOpenGLView != nullptr ? m_pobOpenGLView->getDesignResolutionSize().height : m_obWinSizeInPoints.height;
        // Labels scale with the design height against 320: a 640-high design gives factor 2.
        const float factor = designHeight / 320.0f;
        const CCPoint origin = getVisibleOrigin();
        auto makeLabel = [texture, factor](const char* text, float lift, const CCPoint& at) {
            auto* label = new CCLabelAtlas();
            label->setIgnoreContentScaleFactor(true);
            // Each character cell of the atlas is 12 by 32, the first one holding '.'.
            label->initWithString(text, texture, 12, 32, '.');
            label->setScale(factor);
            label->setPosition(CCPoint(at.x, at.y + lift * factor));
            return label;
        };
        // Stacked from the visible origin: FPS at the bottom, seconds per frame 17 above and the
        // draw count 34 above, both times the factor; factor 2 makes the lifts 34 and 68.
        m_pFPSLabel = makeLabel("00.0", 0.0f, origin);
        m_pSPFLabel = makeLabel("0.000", 17.0f, origin);
        m_pDrawsLabel = makeLabel("000", 34.0f, origin);
    }
    CCTexture2D::setDefaultAlphaPixelFormat(currentFormat);
}

void CCDirector::calculateMPF()
{
    cc_timeval now;
    CCTime::getTimeOfDay(&now, nullptr);
    // Seconds since m_pLastUpdate, which runTimers set at the start of the frame.
    m_fSecondsPerFrame = static_cast<float>(now.tv_sec - m_pLastUpdate->tv_sec) +
                         static_cast<float>(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
}

void CCDirector::setNotificationNode(CCNode* node)
{
    // Retain before release, so passing the node already held keeps it alive; null clears the
    // node.
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
}

void CCDirector::setEdgeSp(CCSpriteBatchNode* batch, int edgeType, bool horizontalStrip)
{
    CCEGLViewProtocol* view = m_pobOpenGLView;
    // Fills the letterbox bars outside the viewport with tiles of the batch's texture, which
    // drawFrame draws in a viewport over the whole frame.
    if (view == nullptr || batch == nullptr) {
        return;
    }
    const CCRect viewport = view->getViewPortRect();
    const int oX = static_cast<int>(viewport.origin.x);
    const int oY = static_cast<int>(viewport.origin.y);
    // A viewport at (0, 0) has no bars to fill, so nothing changes, not even a border set earlier.
    if (oX == 0 && oY == 0) {
        return;
    }

    m_obFrameSize = view->getFrameSize();
    m_obDesignSize = view->getDesignResolutionSize();
    // The larger frame-to-design ratio; drawFrame multiplies the design size by it, e.g. a
    // 1024x768 frame over a 480x320 design gives max(2.133, 2.4) = 2.4 and a 1152x768 viewport.
    m_fEdgeScaleX = m_fEdgeScaleY =
        std::max(m_obFrameSize.width / m_obDesignSize.width, m_obFrameSize.height / m_obDesignSize.height);

    batch->retain();
    CC_SAFE_RELEASE(m_pEdgeBatch);
    m_pEdgeBatch = batch;

    // A batch whose image did not load has nothing to tile with and draws nothing.
    CCTexture2D* texture = batch->getTexture();
    if (texture == nullptr) {
        return;
    }
    // The tile size is the unscaled content size of one sprite showing the whole texture.
    const CCSize tileSize = CCSprite::createWithTexture(texture)->getContentSize();
    const int tileW = static_cast<int>(tileSize.width);
    const int tileH = static_cast<int>(tileSize.height);
    if (tileW <= 0 || tileH <= 0) {
        return;
    }
    // From screen points to the border's drawing space.
    const float inv =
        std::min(m_obDesignSize.width / m_obFrameSize.width, m_obDesignSize.height / m_obFrameSize.height);

    // A horizontal viewport offset means bars left and right; otherwise the bars lie above and
    // below.
    const bool vertical = oX != 0;
    // A tile is turned 90 degrees when its strip runs across the bar: a horizontal strip in a side
    // bar, or a vertical one in a top or bottom bar.
    const bool rotated = vertical ? horizontalStrip : !horizontalStrip;
    float k = 0.0f;
    float n = 0.0f;
    if (vertical) {
        // k scales a tile so its side across the bar equals the bar's width, and n tiles cover the
        // frame along the bar; side bars 80 wide with an unrotated 40x100 tile give k = 2 and, for
        // a 768-high frame, n = ceil(768 / 200) = 4.
        k = static_cast<float>(oX) / static_cast<float>(rotated ? tileH : tileW);
        n = std::ceil(m_obFrameSize.height / ((rotated ? tileW : tileH) * k));
    } else {
        k = static_cast<float>(oY) / static_cast<float>(rotated ? tileW : tileH);
        n = std::ceil(m_obFrameSize.width / ((rotated ? tileH : tileW) * k));
    }
    const int count = static_cast<int>(n);

    // Side 0 is the bar at the origin, side 1 the bar past the viewport's far edge; no tiles are
    // made when the count is below 1.
    for (int side = 0; side < 2 && count >= 1; ++side) {
        const float x = side == 0 ? static_cast<float>(oX) : oX + viewport.size.width;
        const float y = side == 0 ? static_cast<float>(oY) : oY + viewport.size.height;
        float a = 0.0f;
        float b = 0.0f;
        for (int i = 0; i < count; ++i) {
            CCSprite* tile = CCSprite::createWithTexture(texture);
            // inv turns screen points into the border's drawing space: a 1024x768 frame over a
            // 480x320 design gives min(0.469, 0.417) ≈ 0.417.
            tile->setScale(inv * k);
            bool flipX = false;
            bool flipY = false;
            // edgeType picks the mirroring: 3 and 4 flip X on one side each in unrotated side bars
            // and rotated top or bottom bars, 1 and 2 flip Y on one side each in the other two
            // layouts, and 2 also flips X on side 0 of unrotated top or bottom bars; other values
            // flip nothing.
            if (vertical && !rotated) {
                // Side 0 anchors at its right edge so it grows leftwards from the viewport; side 1
                // anchors at its left edge and grows to the right.
                tile->setAnchorPoint(side == 0 ? CCPoint(1.0f, 0.0f) : CCPoint(0.0f, 0.0f));
                tile->setPosition(CCPoint(inv * x, inv * k * a));
                flipX = (edgeType == 3 && side == 0) || (edgeType == 4 && side == 1);
            } else if (vertical) {
                tile->setAnchorPoint(side == 0 ? CCPoint(1.0f, 0.0f) : CCPoint(0.0f, 0.0f));
                tile->setRotation(-90.0f);
                tile->setPosition(side == 0 ? CCPoint(inv * x, inv * k * (b + tileW))
                                            : CCPoint(inv * x + inv * k * tileH, inv * k * b));
                flipY = (edgeType == 1 && side == 0) || (edgeType == 2 && side == 1);
            } else if (!rotated) {
                // Top and bottom bars: side 0 hangs below y = oY from its top edge, side 1 stands
                // on the viewport's top edge.
                tile->setAnchorPoint(side == 0 ? CCPoint(0.0f, 1.0f) : CCPoint(0.0f, 0.0f));
                tile->setPosition(CCPoint(inv * k * b, inv * y));
                flipY = (edgeType == 1 && side == 1) || (edgeType == 2 && side == 0);
                flipX = edgeType == 2 && side == 0;
            } else {
                tile->setAnchorPoint(side == 0 ? CCPoint(0.0f, 1.0f) : CCPoint(0.0f, 0.0f));
                tile->setRotation(90.0f);
                tile->setPosition(side == 0 ? CCPoint(inv * k * (tileH + a), inv * y)
                                            : CCPoint(inv * k * a, inv * y + inv * k * tileW));
                flipX = (edgeType == 3 && side == 1) || (edgeType == 4 && side == 0);
            }
            tile->setFlipX(flipX);
            tile->setFlipY(flipY);
            batch->addChild(tile);
            // a and b are the distance along the bar in unscaled tile heights and widths; each
            // layout uses the one that lies along the bar.
            a += static_cast<float>(tileH);
            b += static_cast<float>(tileW);
        }
    }
}

void CCDirector::setEdgeSpEmpty()
{
    // drawFrame then skips the border; the viewport is left as the view set it.
    CC_SAFE_RELEASE_NULL(m_pEdgeBatch);
}

void CCDirector::purgeDirector()
{
    // Timers and touch delegates go first, so none of them reaches the scene being torn down.
    m_pScheduler->unscheduleAll();
    m_pTouchDispatcher->removeAllDelegates();

    if (m_pRunningScene != nullptr) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        // Unlike a plain scene switch, cleanup always runs here.
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();

    // Marks the animation invalid, so mainLoop draws nothing from here on.
    stopAnimation();

    CC_SAFE_RELEASE_NULL(m_pFPSLabel);
    CC_SAFE_RELEASE_NULL(m_pSPFLabel);
    CC_SAFE_RELEASE_NULL(m_pDrawsLabel);

    CCLabelBMFont::purgeCachedData();
    ccDrawFree();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    CCShaderCache::purgeSharedShaderCache();
    CCFileUtils::purgeFileUtils();
    // A later sharedConfiguration builds a new configuration with no GPU facts until a view is
    // set.
    CCConfiguration::purgeConfiguration();
    CCUserDefault::purgeSharedUserDefault();
    CCNotificationCenter::purgeNotificationCenter();

    ccGLInvalidateStateCache();

    if (m_pobOpenGLView != nullptr) {
        m_pobOpenGLView->end();
    }
    destroyOpenGLView();

    // Drops the director's own reference; once the destructor runs it clears s_SharedDirector, so
    // sharedDirector then builds a new director.
    release();
}

CCScheduler* CCDirector::getScheduler()
{
    return m_pScheduler;
}

void CCDirector::setScheduler(CCScheduler* pScheduler)
{
    // Setting the object already held does nothing; a new one is retained before the old is
    // released, and null leaves none. The action manager and touch dispatcher setters keep the
    // same rule.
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

CCKeypadDispatcher* CCDirector::getKeypadDispatcher()
{
    return m_pKeypadDispatcher;
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher)
{
    // Retain first: handing in the one already held keeps it alive.
    CC_SAFE_RETAIN(pKeypadDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = pKeypadDispatcher;
}

CCAccelerometer* CCDirector::getAccelerometer()
{
    return m_pAccelerometer;
}

void CCDirector::setAccelerometer(CCAccelerometer* pAccelerometer)
{
    // Owned outright: the old accelerometer is deleted, not released, and the director takes over
    // the new pointer.
    if (m_pAccelerometer != pAccelerometer) {
        CC_SAFE_DELETE(m_pAccelerometer);
        m_pAccelerometer = pAccelerometer;
    }
}

float CCDirector::getDeltaTime()
{
    // Seconds between the last two runTimers calls, or 0 from resume until the next runTimers.
    return m_fDeltaTime;
}

void CCDisplayLinkDirector::startAnimation()
{
    // Restamps the last update so the first delta after a start leaves out the time spent stopped.
    CCTime::getTimeOfDay(m_pLastUpdate, nullptr);
    m_bInvalid = false;
    CCApplication::sharedApplication()->setAnimationInterval(m_dAnimationInterval);
}

void CCDisplayLinkDirector::stopAnimation()
{
    m_bInvalid = true;
}

void CCDisplayLinkDirector::setAnimationInterval(double dValue)
{
    m_dAnimationInterval = dValue;
    // A stopped director only records the value; the next startAnimation passes it on.
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void CCDisplayLinkDirector::mainLoop()
{
    // The purge takes the place of a frame: nothing is drawn in that call.
    if (m_bPurgeInNextLoop) {
        m_bPurgeInNextLoop = false;
        purgeDirector();
    } else if (!m_bInvalid) {
        drawScene();
        // The pool manager is popped after every drawn frame, but not after a purge or while
        // stopped.
        CCPoolManager::sharedPoolManager()->pop();
    }
}

} // namespace engine
