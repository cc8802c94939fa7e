/*
 * Implements the layer family. CCLayer routes touch, accelerometer and keypad input to itself and
 * to the script engine. CCLayerRGBA adds real and displayed colour and opacity. CCLayerColor draws
 * its content rectangle as one four-vertex quad with per-vertex colours, and CCLayerGradient fills
 * those colours from a start and end colour along a vector. Each enabled input source is attached
 * to the director's dispatchers only while the layer is running: setters act at once when
 * m_bRunning is set, otherwise onEnter and onExit do it. Colour and size changes rewrite the
 * vertex arrays that draw hands to GL.
 */
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include "CCDirector.h"
#include "cocoa/CCAffineTransform.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "ccMacros.h"
#include "platform/CCGL.h"
#include "script_support/CCScriptSupport.h"
#include "shaders/CCShaderCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cmath>

namespace engine {

namespace {

// Touch phases as the script engine numbers them.
enum { kScriptBegan = 0, kScriptMoved = 1, kScriptEnded = 2, kScriptCancelled = 3 };
// Keypad keys as the script engine numbers them.
enum { kScriptKeyBack = 1, kScriptKeyMenu = 2 };

// Callers check the result for null and then do nothing.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CCLayer

CCLayer::CCLayer()
    : m_bTouchEnabled(false), m_bAccelerometerEnabled(false), m_bKeypadEnabled(false),
      m_pScriptTouchHandlerEntry(nullptr), m_pScriptKeypadHandlerEntry(nullptr),
      m_pScriptAccelerateHandlerEntry(nullptr), m_nTouchPriority(0), m_eTouchMode(kCCTouchesAllAtOnce)
{
    // Positions then place the layer's origin, not its anchor point.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer()
{
    // Releases the references the register calls retained; the macro skips null entries.
    CC_SAFE_RELEASE(m_pScriptTouchHandlerEntry);
    CC_SAFE_RELEASE(m_pScriptKeypadHandlerEntry);
    CC_SAFE_RELEASE(m_pScriptAccelerateHandlerEntry);
}

CCLayer* CCLayer::create()
{
    auto* pRet = new CCLayer();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCLayer::init()
{
    CCDirector* director = CCDirector::sharedDirector();
    // Without a director the layer cannot take the window size, so init fails.
    if (director == nullptr) {
        return false;
    }
    // Touch and accelerometer flags are reset; the keypad flag keeps its value.
    setContentSize(director->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

void CCLayer::registerWithTouchDispatcher()
{
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    // A script touch handler overrides m_eTouchMode and m_nTouchPriority: its own multi-touch
    // flag, priority and swallowing decide the registration.
    if (m_pScriptTouchHandlerEntry != nullptr) {
        if (m_pScriptTouchHandlerEntry->isMultiTouches()) {
            dispatcher->addStandardDelegate(this, 0);
        } else {
            dispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                            m_pScriptTouchHandlerEntry->getSwallowsTouches());
        }
    } else if (m_eTouchMode == kCCTouchesOneByOne) {
        // One-by-one touches always swallow here.
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    } else {
        // All at once: the priority plays no part.
        dispatcher->addStandardDelegate(this, 0);
    }
}

void CCLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches)
{
    // Releases any earlier entry first. The new entry reaches the dispatcher only at the next
    // registerWithTouchDispatcher, when touch is enabled or the layer enters.
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry =
        CCTouchScriptHandlerEntry::create(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    m_pScriptTouchHandlerEntry->retain();
}

void CCLayer::unregisterScriptTouchHandler()
{
    CC_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry);
}

int CCLayer::executeScriptTouchHandler(int nEventType, CCTouch* pTouch)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    // Returns 0 without an engine, so ccTouchBegan then declines the touch.
    return engine != nullptr ? engine->executeLayerTouchEvent(this, nEventType, pTouch) : 0;
}

int CCLayer::executeScriptTouchesHandler(int nEventType, CCSet* pTouches)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    return engine != nullptr ? engine->executeLayerTouchesEvent(this, nEventType, pTouches) : 0;
}

bool CCLayer::isTouchEnabled()
{
    return m_bTouchEnabled;
}

void CCLayer::setTouchEnabled(bool enabled)
{
    if (m_bTouchEnabled == enabled) {
        return;
    }
    m_bTouchEnabled = enabled;
    // When not running the flag is only stored; onEnter and onExit attach and detach it.
    if (m_bRunning) {
        if (enabled) {
            registerWithTouchDispatcher();
        } else {
            CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        }
    }
}

void CCLayer::setTouchMode(ccTouchesMode mode)
{
    if (m_eTouchMode == mode) {
        return;
    }
    m_eTouchMode = mode;
    // Toggling re-registers with the new mode. It does nothing to the dispatcher when touch is
    // off, and only acts when the layer is running.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int CCLayer::getTouchMode()
{
    return m_eTouchMode;
}

void CCLayer::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority) {
        return;
    }
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int CCLayer::getTouchPriority()
{
    return m_nTouchPriority;
}

bool CCLayer::isAccelerometerEnabled()
{
    return m_bAccelerometerEnabled;
}

void CCLayer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == m_bAccelerometerEnabled) {
        return;
    }
    m_bAccelerometerEnabled = enabled;
    if (m_bRunning) {
        // Disabling clears the accelerometer's delegate whichever object it was set to.
        CCDirector::sharedDirector()->getAccelerometer()->setDelegate(enabled ? this : nullptr);
    }
}

void CCLayer::setAccelerometerInterval(double interval)
{
    // The interval is not stored: it is dropped when the accelerometer is off or the layer is not
    // running.
    if (m_bAccelerometerEnabled && m_bRunning) {
        CCDirector::sharedDirector()->getAccelerometer()->setAccelerometerInterval(static_cast<float>(interval));
    }
}

void CCLayer::didAccelerate(CCAcceleration* pAccelerationValue)
{
    // Acceleration goes only to a script; without a script type it is dropped here.
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeAccelerometerEvent(this, pAccelerationValue);
        }
    }
}

bool CCLayer::isKeypadEnabled()
{
    return m_bKeypadEnabled;
}

void CCLayer::setKeypadEnabled(bool enabled)
{
    if (m_bKeypadEnabled == enabled) {
        return;
    }
    m_bKeypadEnabled = enabled;
    if (m_bRunning) {
        CCKeypadDispatcher* dispatcher = CCDirector::sharedDirector()->getKeypadDispatcher();
        if (enabled) {
            dispatcher->addDelegate(this);
        } else {
            dispatcher->removeDelegate(this);
        }
    }
}

void CCLayer::keyBackClicked()
{
    // The back key also reaches JavaScript layers that have no keypad handler entry; the menu key
    // needs the entry.
    if (m_pScriptKeypadHandlerEntry != nullptr || m_eScriptType == kScriptTypeJavascript) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeLayerKeypadEvent(this, kScriptKeyBack);
        }
    }
}

void CCLayer::keyMenuClicked()
{
    if (m_pScriptKeypadHandlerEntry != nullptr) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeLayerKeypadEvent(this, kScriptKeyMenu);
        }
    }
}

void CCLayer::onEnter()
{
    // Registered before the children enter, so a child registering at the same priority
    // comes after its layer.
    if (m_bTouchEnabled) {
        registerWithTouchDispatcher();
    }
    CCNode::onEnter();
    // Accelerometer and keypad attach after the children have entered.
    if (m_bAccelerometerEnabled) {
        CCDirector::sharedDirector()->getAccelerometer()->setDelegate(this);
    }
    if (m_bKeypadEnabled) {
        CCDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
    }
}

void CCLayer::onExit()
{
    CCDirector* director = CCDirector::sharedDirector();
    // Everything is detached before the children exit, in the reverse order of onEnter.
    if (m_bTouchEnabled) {
        director->getTouchDispatcher()->removeDelegate(this);
    }
    if (m_bAccelerometerEnabled) {
        director->getAccelerometer()->setDelegate(nullptr);
    }
    if (m_bKeypadEnabled) {
        director->getKeypadDispatcher()->removeDelegate(this);
    }
    CCNode::onExit();
}

void CCLayer::onEnterTransitionDidFinish()
{
    // Sets the delegate again once a transition ends, so this layer holds it even if another
    // object was set during the transition.
    if (m_bAccelerometerEnabled) {
        CCDirector::sharedDirector()->getAccelerometer()->setDelegate(this);
    }
    CCNode::onEnterTransitionDidFinish();
}

bool CCLayer::claimsTouchAt(const CCPoint& location)
{
    const CCSize size = getContentSize();
    // Maps the content rectangle into world space and tests the world point. Example: a 100x50
    // layer at (10,20), unscaled, covers (10,20) to (110,70), so (50,40) is claimed.
    return CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), nodeToWorldTransform())
        .containsPoint(location);
}

bool CCLayer::passesTouchesInside()
{
    // The base layer never passes touches inside.
    return false;
}

bool CCLayer::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    // Without a script the layer claims every targeted touch it is offered; with one, the handler
    // must return nonzero.
    if (m_eScriptType != kScriptTypeNone) {
        return executeScriptTouchHandler(kScriptBegan, pTouch) != 0;
    }
    return true;
}

void CCLayer::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchHandler(kScriptMoved, pTouch);
    }
}

void CCLayer::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchHandler(kScriptEnded, pTouch);
    }
}

void CCLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchHandler(kScriptCancelled, pTouch);
    }
}

void CCLayer::ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        // The whole touch set goes to the script in one call.
        executeScriptTouchesHandler(kScriptBegan, pTouches);
    }
}

void CCLayer::ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchesHandler(kScriptMoved, pTouches);
    }
}

void CCLayer::ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchesHandler(kScriptEnded, pTouches);
    }
}

void CCLayer::ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchesHandler(kScriptCancelled, pTouches);
    }
}

// ---------------------------------------------------------------------------------------------
// CCLayerRGBA

CCLayerRGBA::CCLayerRGBA() = default;

CCLayerRGBA::~CCLayerRGBA() = default;

CCLayerRGBA* CCLayerRGBA::create()
{
    auto* pRet = new CCLayerRGBA();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCLayerRGBA::init()
{
    if (!CCLayer::init()) {
        return false;
    }
    // A fresh RGBA layer is opaque white with no cascading.
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

unsigned char CCLayerRGBA::getOpacity()
{
    return _realOpacity;
}

unsigned char CCLayerRGBA::getDisplayedOpacity()
{
    return _displayedOpacity;
}

void CCLayerRGBA::setOpacity(unsigned char opacity)
{
    storeOpacity(this, m_pParent, opacity);
}

void CCLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    cascadeOpacity(parentOpacity, m_pChildren);
}

bool CCLayerRGBA::isCascadeOpacityEnabled()
{
    return _cascadeOpacityEnabled;
}

void CCLayerRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCLayerRGBA::getColor()
{
    return _realColor;
}

const ccColor3B& CCLayerRGBA::getDisplayedColor()
{
    return _displayedColor;
}

void CCLayerRGBA::setColor(const ccColor3B& color)
{
    storeColor(this, m_pParent, color);
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    cascadeColor(parentColor, m_pChildren);
}

bool CCLayerRGBA::isCascadeColorEnabled()
{
    return _cascadeColorEnabled;
}

void CCLayerRGBA::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    _cascadeColorEnabled = cascadeColorEnabled;
}

void CCLayerRGBA::setOpacityModifyRGB(bool bValue)
{
    // The value is ignored; isOpacityModifyRGB always reports false.
    CC_UNUSED_PARAM(bValue);
}

bool CCLayerRGBA::isOpacityModifyRGB()
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// CCLayerColor

CCLayerColor::CCLayerColor() : m_pSquareVertices{}, m_pSquareColors{}, m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

CCLayerColor::~CCLayerColor() = default;

CCLayerColor* CCLayerColor::create()
{
    auto* pRet = new CCLayerColor();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color)
{
    auto* pRet = new CCLayerColor();
    if (pRet->initWithColor(color)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, float width, float height)
{
    auto* pRet = new CCLayerColor();
    if (pRet->initWithColor(color, width, height)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCLayerColor::init()
{
    // Transparent black over the whole window.
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(ccc4(0, 0, 0, 0), s.width, s.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, float width, float height)
{
    if (CCLayer::init()) {
        // Straight-alpha blending fits updateColor, which never multiplies RGB by alpha.
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

        _displayedColor.r = _realColor.r = color.r;
        _displayedColor.g = _realColor.g = color.g;
        _displayedColor.b = _realColor.b = color.b;
        _displayedOpacity = _realOpacity = color.a;

        // Zeroed first because setContentSize writes only the width and height coordinates and
        // leaves the zero ones alone.
        for (ccPosition2F& vertex : m_pSquareVertices) {
            vertex.x = 0.0f;
            vertex.y = 0.0f;
        }
        updateColor();
        setContentSize(CCSize(width, height));
        setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    }
    return true;
}

bool CCLayerColor::initWithColor(const ccColor4B& color)
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    initWithColor(color, s.width, s.height);
    return true;
}

void CCLayerColor::setContentSize(const CCSize& size)
{
    // Vertices are 0 (0,0), 1 (w,0), 2 (0,h), 3 (w,h), so the strip's triangles 0-1-2 and 1-2-3
    // cover the rectangle; 200x100 gives (200,0), (0,100) and (200,100).
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    CCNode::setContentSize(size);
}

void CCLayerColor::updateColor()
{
    for (ccColor4F& colour : m_pSquareColors) {
        // Example: colour (255,128,0) at opacity 128 gives about (1, 0.502, 0, 0.502) at every
        // corner.
        colour.r = _displayedColor.r / 255.0f;
        colour.g = _displayedColor.g / 255.0f;
        colour.b = _displayedColor.b / 255.0f;
        colour.a = _displayedOpacity / 255.0f;
    }
}

void CCLayerColor::draw()
{
    CC_NODE_DRAW_SETUP();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);
    // Both attributes read straight from the member arrays; their order must match the four-vertex
    // strip.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
}

void CCLayerColor::setColor(const ccColor3B& color)
{
    // The base stores the colour, then the vertex colours are rebuilt from the displayed values.
    CCLayerRGBA::setColor(color);
    updateColor();
}

void CCLayerColor::setOpacity(unsigned char opacity)
{
    CCLayerRGBA::setOpacity(opacity);
    updateColor();
}

ccBlendFunc CCLayerColor::getBlendFunc()
{
    return m_tBlendFunc;
}

void CCLayerColor::setBlendFunc(ccBlendFunc blendFunc)
{
    m_tBlendFunc = blendFunc;
}

// ---------------------------------------------------------------------------------------------
// CCLayerGradient

CCLayerGradient::CCLayerGradient()
    : m_endColor(ccWHITE), m_cStartOpacity(255), m_cEndOpacity(255), m_AlongVector(0.0f, 0.0f),
      m_bCompressedInterpolation(false)
{}

CCLayerGradient::~CCLayerGradient() = default;

CCLayerGradient* CCLayerGradient::create()
{
    auto* pRet = new CCLayerGradient();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end)
{
    auto* pRet = new CCLayerGradient();
    if (pRet->initWithColor(start, end)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    auto* pRet = new CCLayerGradient();
    if (pRet->initWithColor(start, end, v)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCLayerGradient::init()
{
    // Opaque black at both ends.
    return initWithColor(ccc4(0, 0, 0, 255), ccc4(0, 0, 0, 255));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end)
{
    // The default vector (0,-1) puts the start colour at the top and the end colour at the bottom.
    return initWithColor(start, end, CCPoint(0.0f, -1.0f));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    // Set before the base init because that init calls updateColor, which reads these values.
    m_endColor.r = end.r;
    m_endColor.g = end.g;
    m_endColor.b = end.b;
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;
    // Every init turns compression on, whatever the constructor set.
    m_bCompressedInterpolation = true;
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // The start colour goes in with alpha 255, so the layer opacity starts full; the start alpha
    // is kept in m_cStartOpacity and scaled by the displayed opacity in updateColor.
    CCLayerColor::initWithColor(ccc4(start.r, start.g, start.b, 255), s.width, s.height);
    return true;
}

void CCLayerGradient::updateColor()
{
    // Fills the corners with the flat displayed colour, which stays when the vector is zero.
    CCLayerColor::updateColor();

    const float h = std::sqrt(m_AlongVector.x * m_AlongVector.x + m_AlongVector.y * m_AlongVector.y);
    if (h == 0.0f) {
        return;
    }
    const float c = std::sqrt(2.0f);
    CCPoint u(m_AlongVector.x / h, m_AlongVector.y / h);

    // Stretched so that the gradient reaches the corners rather than stopping inside them.
    if (m_bCompressedInterpolation) {
        // Scales u so that |u.x|+|u.y| equals sqrt(2). For (0,-1): h2 = 1 and u becomes
        // (0,-1.414); uncompressed, the corners would get weights 0.146 and 0.854 instead of 0 and
        // 1.
        const float h2 = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = CCPoint(u.x * h2 * c, u.y * h2 * c);
    }

    // Example: start opacity 200 with displayed opacity 128 gives a start alpha of about 0.394.
    const float opacityf = _displayedOpacity / 255.0f;
    const ccColor4F S = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                         m_cStartOpacity * opacityf / 255.0f};
    const ccColor4F E = {m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                         m_cEndOpacity * opacityf / 255.0f};

    const float twoC = 2.828427f;
    // Weight of the start colour per vertex. For u = (0,-1.414): vertices 0 and 1 (bottom) get 0,
    // so the end colour, and vertices 2 and 3 (top) get 1, so the start colour.
    const float f[4] = {(c + u.x + u.y) / twoC, (c - u.x + u.y) / twoC, (c + u.x - u.y) / twoC, (c - u.x - u.y) / twoC};
    for (int i = 0; i < 4; ++i) {
        // Linear blend from the end colour (weight 0) to the start colour (weight 1).
        m_pSquareColors[i].r = E.r + (S.r - E.r) * f[i];
        m_pSquareColors[i].g = E.g + (S.g - E.g) * f[i];
        m_pSquareColors[i].b = E.b + (S.b - E.b) * f[i];
        m_pSquareColors[i].a = E.a + (S.a - E.a) * f[i];
    }
}

const ccColor3B& CCLayerGradient::getStartColor()
{
    // The start colour is the layer's real colour, so setStartColor goes through setColor.
    return _realColor;
}

void CCLayerGradient::setStartColor(const ccColor3B& color)
{
    setColor(color);
}

const ccColor3B& CCLayerGradient::getEndColor()
{
    return m_endColor;
}

void CCLayerGradient::setEndColor(const ccColor3B& color)
{
    m_endColor = color;
    // Each gradient setter rebuilds the corner colours at once.
    updateColor();
}

unsigned char CCLayerGradient::getStartOpacity()
{
    return m_cStartOpacity;
}

void CCLayerGradient::setStartOpacity(unsigned char opacity)
{
    m_cStartOpacity = opacity;
    updateColor();
}

unsigned char CCLayerGradient::getEndOpacity()
{
    return m_cEndOpacity;
}

void CCLayerGradient::setEndOpacity(unsigned char opacity)
{
    m_cEndOpacity = opacity;
    updateColor();
}

const CCPoint& CCLayerGradient::getVector()
{
    return m_AlongVector;
}

void CCLayerGradient::setVector(const CCPoint& vector)
{
    m_AlongVector = vector;
    updateColor();
}

void CCLayerGradient::setCompressedInterpolation(bool compress)
{
    m_bCompressedInterpolation = compress;
    updateColor();
}

bool CCLayerGradient::isCompressedInterpolation()
{
    return m_bCompressedInterpolation;
}

} // namespace engine
