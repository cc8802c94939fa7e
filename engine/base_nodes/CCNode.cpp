/*
 * Implements the scene-graph node: properties that shape its affine transform, a child list,
 * life-cycle calls, drawing, and links to the shared scheduler, action manager and script engine.
 * Each setter that changes the transform marks both cached matrices dirty, and
 * nodeToParentTransform rebuilds them on demand. Children stay unsorted until visit sorts them by
 * z-order and then arrival, and draws the negative ones, then the node, then the rest. onEnter and
 * onExit walk the tree and resume or pause the node's timers and actions, while cleanup removes
 * them. CCNodeRGBA adds colour and opacity state.
 */
#include "base_nodes/CCNode.h"

#include "CCCamera.h"
#include "effects/CCGrid.h"
#include "CCDirector.h"
#include "shaders/CCGLProgram.h"
#include "touch_dispatcher/CCTouch.h"
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "script_support/CCScriptSupport.h"
#include "support/component/CCComponent.h"
#include "support/component/CCComponentContainer.h"

#include <cmath>

namespace engine {

namespace {

// Handed out by addChild and reorderChild; visiting resets a node's own value to 0.
unsigned int s_globalOrderOfArrival = 1;

// Degrees to radians with the engine's single-precision factor.
constexpr float kDegreesToRadians = 0.017453292f;

// Reads the raw backing array without a bounds check; callers keep i below data->num.
CCNode* childAt(CCArray* children, unsigned int i)
{
    return static_cast<CCNode*>(children->data->arr[i]);
}

} // namespace

// The director must exist: its action manager and scheduler are retained here and released in the
// destructor. The script type is read once, and the component container is given this node.
CCNode::CCNode()
    : m_pChildren(nullptr), m_nZOrder(0), m_uOrderOfArrival(0), m_sTransform(CCAffineTransformIdentity),
      m_fVertexZ(0.0f), m_bVisible(true), m_bReorderChildDirty(false), m_bTransformDirty(true), m_bInverseDirty(true),
      m_pCamera(nullptr), m_pGrid(nullptr), m_bRunning(false), m_bAdditionalTransformDirty(false),
      m_bIgnoreAnchorPointForPosition(false), m_fRotationX(0.0f), m_fRotationY(0.0f), m_fScaleX(1.0f), m_fScaleY(1.0f),
      m_fSkewX(0.0f), m_fSkewY(0.0f), m_sAdditionalTransform(CCAffineTransformIdentity),
      m_sInverse(CCAffineTransformIdentity), m_pParent(nullptr), m_nTag(kCCNodeTagInvalid), m_pUserData(nullptr),
      m_pUserObject(nullptr), m_pShaderProgram(nullptr), m_eGLServerState(ccGLServerState(0)), m_pScheduler(nullptr),
      m_pActionManager(nullptr), m_nScriptHandler(0), m_nUpdateScriptHandler(0), m_eScriptType(kScriptTypeNone),
      m_pComponentContainer(nullptr)
{
    CCDirector* director = CCDirector::sharedDirector();
    m_pActionManager = director->getActionManager();
    m_pActionManager->retain();
    m_pScheduler = director->getScheduler();
    m_pScheduler->retain();

    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    m_eScriptType = engine != nullptr ? engine->getScriptType() : kScriptTypeNone;
    m_pComponentContainer = new CCComponentContainer(this);
}

namespace {
// Process-wide: one hook serves every node, and setting a new one replaces the old.
CCNode::DestroyHook g_destroyHook = nullptr;
} // namespace

void CCNode::setDestroyHook(DestroyHook hook)
{
    g_destroyHook = hook;
}

CCNode::~CCNode()
{
    // Runs first, while every member is still intact.
    if (g_destroyHook != nullptr) {
        g_destroyHook(this);
    }
    unregisterScriptHandler();
    // The update handler is held apart from the main script handler, so both are dropped.
    if (m_nUpdateScriptHandler != 0) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine != nullptr) {
            engine->removeScriptHandler(m_nUpdateScriptHandler);
        }
        m_nUpdateScriptHandler = 0;
    }

    // Components first: letting them go unschedules this node through its scheduler.
    if (m_pComponentContainer != nullptr) {
        m_pComponentContainer->removeAll();
        delete m_pComponentContainer;
        m_pComponentContainer = nullptr;
    }

    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pCamera);
    CC_SAFE_RELEASE(m_pGrid);
    CC_SAFE_RELEASE(m_pUserObject);
    CC_SAFE_RELEASE(m_pShaderProgram);

    // Children lose their parent pointer before the array goes, so none of them points at this
    // node afterwards.
    if (m_pChildren != nullptr) {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<CCNode*>(child)->setParent(nullptr);
        }
    }
    CC_SAFE_RELEASE(m_pChildren);
}

CCNode* CCNode::create()
{
    auto* pRet = new CCNode();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCNode::init()
{
    return true;
}

void CCNode::markTransformDirty()
{
    // The inverse is derived from the transform, so both go stale together.
    m_bTransformDirty = true;
    m_bInverseDirty = true;
}

// ---------------------------------------------------------------------------------------------
// Properties

void CCNode::setZOrder(int zOrder)
{
    // _setZOrder alone only stores the value; going through the parent also gives the child a new
    // arrival number and marks the siblings for sorting.
    _setZOrder(zOrder);
    if (m_pParent != nullptr) {
        m_pParent->reorderChild(this, zOrder);
    }
}

void CCNode::_setZOrder(int z)
{
    m_nZOrder = z;
}

int CCNode::getZOrder()
{
    return m_nZOrder;
}

void CCNode::setVertexZ(float vertexZ)
{
    m_fVertexZ = vertexZ;
}

float CCNode::getVertexZ()
{
    return m_fVertexZ;
}

void CCNode::setScaleX(float fScaleX)
{
    m_fScaleX = fScaleX;
    markTransformDirty();
}

float CCNode::getScaleX()
{
    return m_fScaleX;
}

void CCNode::setScaleY(float fScaleY)
{
    m_fScaleY = fScaleY;
    markTransformDirty();
}

float CCNode::getScaleY()
{
    return m_fScaleY;
}

void CCNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    markTransformDirty();
}

float CCNode::getScale()
{
    // Only the X scale is returned; when the axes differ, Y is not reported.
    return m_fScaleX;
}

void CCNode::setScale(float fScaleX, float fScaleY)
{
    m_fScaleX = fScaleX;
    m_fScaleY = fScaleY;
    markTransformDirty();
}

void CCNode::setPosition(const CCPoint& position)
{
    m_obPosition = position;
    markTransformDirty();
}

const CCPoint& CCNode::getPosition()
{
    return m_obPosition;
}

void CCNode::setPosition(float x, float y)
{
    setPosition(CCPoint(x, y));
}

void CCNode::getPosition(float* x, float* y)
{
    *x = m_obPosition.x;
    *y = m_obPosition.y;
}

void CCNode::setPositionX(float x)
{
    setPosition(CCPoint(x, m_obPosition.y));
}

float CCNode::getPositionX()
{
    return m_obPosition.x;
}

void CCNode::setPositionY(float y)
{
    setPosition(CCPoint(m_obPosition.x, y));
}

float CCNode::getPositionY()
{
    return m_obPosition.y;
}

void CCNode::setSkewX(float fSkewX)
{
    m_fSkewX = fSkewX;
    markTransformDirty();
}

float CCNode::getSkewX()
{
    return m_fSkewX;
}

void CCNode::setSkewY(float fSkewY)
{
    m_fSkewY = fSkewY;
    markTransformDirty();
}

float CCNode::getSkewY()
{
    return m_fSkewY;
}

void CCNode::setAnchorPoint(const CCPoint& anchorPoint)
{
    // Example: content 100x50 with anchor (0.5, 0.5) gives an anchor in points of (50, 25). An
    // unchanged anchor leaves the cache alone.
    if (!anchorPoint.equals(m_obAnchorPoint)) {
        m_obAnchorPoint = anchorPoint;
        m_obAnchorPointInPoints =
            CCPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
        markTransformDirty();
    }
}

const CCPoint& CCNode::getAnchorPoint()
{
    return m_obAnchorPoint;
}

const CCPoint& CCNode::getAnchorPointInPoints()
{
    return m_obAnchorPointInPoints;
}

void CCNode::setContentSize(const CCSize& contentSize)
{
    // Resizing keeps the relative anchor and scales the anchor in points to the new size.
    if (!contentSize.equals(m_obContentSize)) {
        m_obContentSize = contentSize;
        m_obAnchorPointInPoints =
            CCPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
        markTransformDirty();
    }
}

const CCSize& CCNode::getContentSize() const
{
    return m_obContentSize;
}

void CCNode::setVisible(bool visible)
{
    // Only visit reads this; the transform is untouched.
    m_bVisible = visible;
}

bool CCNode::isVisible()
{
    return m_bVisible;
}

void CCNode::setRotation(float fRotation)
{
    // Sets both axes; getRotation returns X only.
    m_fRotationX = m_fRotationY = fRotation;
    markTransformDirty();
}

float CCNode::getRotation()
{
    return m_fRotationX;
}

void CCNode::setRotationX(float fRotationX)
{
    m_fRotationX = fRotationX;
    markTransformDirty();
}

float CCNode::getRotationX()
{
    return m_fRotationX;
}

void CCNode::setRotationY(float fRotationY)
{
    m_fRotationY = fRotationY;
    markTransformDirty();
}

float CCNode::getRotationY()
{
    return m_fRotationY;
}

void CCNode::setOrderOfArrival(unsigned int uOrderOfArrival)
{
    m_uOrderOfArrival = uOrderOfArrival;
}

unsigned int CCNode::getOrderOfArrival()
{
    return m_uOrderOfArrival;
}

void CCNode::setGLServerState(ccGLServerState glServerState)
{
    m_eGLServerState = glServerState;
}

ccGLServerState CCNode::getGLServerState()
{
    return m_eGLServerState;
}

void CCNode::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore != m_bIgnoreAnchorPointForPosition) {
        m_bIgnoreAnchorPointForPosition = ignore;
        markTransformDirty();
    }
}

bool CCNode::isIgnoreAnchorPointForPosition()
{
    return m_bIgnoreAnchorPointForPosition;
}

int CCNode::getTag() const
{
    return m_nTag;
}

void CCNode::setTag(int nTag)
{
    m_nTag = nTag;
}

void* CCNode::getUserData()
{
    return m_pUserData;
}

void CCNode::setUserData(void* pUserData)
{
    m_pUserData = pUserData;
}

CCObject* CCNode::getUserObject()
{
    return m_pUserObject;
}

void CCNode::setUserObject(CCObject* pUserObject)
{
    // Retaining before releasing keeps the object alive when it is set again.
    CC_SAFE_RETAIN(pUserObject);
    CC_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = pUserObject;
}

CCGLProgram* CCNode::getShaderProgram()
{
    return m_pShaderProgram;
}

void CCNode::setShaderProgram(CCGLProgram* pShaderProgram)
{
    CC_SAFE_RETAIN(pShaderProgram);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = pShaderProgram;
}

CCGridBase* CCNode::getGrid()
{
    return m_pGrid;
}

void CCNode::setGrid(CCGridBase* pGrid)
{
    CC_SAFE_RETAIN(pGrid);
    CC_SAFE_RELEASE(m_pGrid);
    m_pGrid = pGrid;
}

CCCamera* CCNode::getCamera()
{
    // Made on first request and kept until the destructor; transform only uses a camera that
    // already exists.
    if (m_pCamera == nullptr) {
        m_pCamera = new CCCamera();
    }
    return m_pCamera;
}

bool CCNode::isRunning()
{
    return m_bRunning;
}

void CCNode::registerScriptHandler(int handler)
{
    // A previous handler is removed from the script engine before the new one is stored.
    unregisterScriptHandler();
    m_nScriptHandler = handler;
}

void CCNode::unregisterScriptHandler()
{
    if (m_nScriptHandler != 0) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine != nullptr) {
            engine->removeScriptHandler(m_nScriptHandler);
        }
        m_nScriptHandler = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Children

void CCNode::childrenAlloc()
{
    // Made on the first addChild and retained until the destructor.
    m_pChildren = CCArray::createWithCapacity(4);
    m_pChildren->retain();
}

void CCNode::addChild(CCNode* child)
{
    CCAssert(child != nullptr, "Argument must be non-nil");
    // Keeps the child's own z-order and tag.
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder)
{
    CCAssert(child != nullptr, "Argument must be non-nil");
    addChild(child, zOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder, int tag)
{
    CCAssert(child != nullptr, "Argument must be non-nil");
    // A node in two child lists would be released twice.
    CCAssert(child->m_pParent == nullptr, "child already added. It can't be added again");

    if (m_pChildren == nullptr) {
        childrenAlloc();
    }
    // Sorting waits for the next visit.
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->_setZOrder(zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    // Arrival numbers break z-order ties: of two z 0 children added as 5 and 6, the 5 sorts first
    // and draws first.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // A running parent brings the child in at once; otherwise the child enters with the parent's
    // onEnter.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

CCNode* CCNode::getChildByTag(int tag)
{
    if (m_pChildren == nullptr) {
        return nullptr;
    }
    // Linear search in current order; with duplicate tags the first found wins, and a node with no
    // children gives null.
    for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
        CCNode* child = childAt(m_pChildren, i);
        if (child != nullptr && child->m_nTag == tag) {
            return child;
        }
    }
    return nullptr;
}

CCArray* CCNode::getChildren()
{
    return m_pChildren;
}

unsigned int CCNode::getChildrenCount() const
{
    return m_pChildren != nullptr ? m_pChildren->count() : 0;
}

void CCNode::setParent(CCNode* parent)
{
    m_pParent = parent;
}

CCNode* CCNode::getParent()
{
    return m_pParent;
}

void CCNode::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void CCNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent != nullptr) {
        m_pParent->removeChild(this, cleanup);
    }
}

void CCNode::removeChild(CCNode* child)
{
    removeChild(child, true);
}

void CCNode::removeChild(CCNode* child, bool cleanup)
{
    if (m_pChildren == nullptr) {
        return;
    }
    // A node that is not a child is ignored.
    if (m_pChildren->containsObject(child)) {
        detachChild(child, cleanup);
    }
}

void CCNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void CCNode::removeChildByTag(int tag, bool cleanup)
{
    CCNode* child = getChildByTag(tag);
    if (child != nullptr) {
        removeChild(child, cleanup);
    }
}

void CCNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void CCNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pChildren == nullptr || m_pChildren->count() == 0) {
        return;
    }
    // Each child exits if running, is cleaned up if asked and loses its parent, and only then is
    // the array emptied in one step.
    for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
        CCNode* child = childAt(m_pChildren, i);
        if (child == nullptr) {
            continue;
        }
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->setParent(nullptr);
    }
    m_pChildren->removeAllObjects();
}

void CCNode::detachChild(CCNode* child, bool doCleanup)
{
    // Exit calls come before cleanup and detaching, so the child still has its parent while it
    // leaves; removal from the array comes last, after every call on the child.
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
}

void CCNode::reorderChild(CCNode* child, int zOrder)
{
    CCAssert(child != nullptr, "Child must be non-nil");
    m_bReorderChildDirty = true;
    // A fresh arrival number places a reordered child after its siblings of equal z-order.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void CCNode::sortAllChildren()
{
    if (!m_bReorderChildDirty) {
        return;
    }
    // Insertion sort on the raw array, keyed by z-order and then arrival; it is stable and quick
    // when only a few children moved. Example: z [0, -1, 0] with arrivals [3, 4, 5] becomes [-1
    // (4), 0 (3), 0 (5)].
    int length = static_cast<int>(m_pChildren->data->num);
    CCObject** x = m_pChildren->data->arr;
    for (int i = 1; i < length; ++i) {
        CCObject* tempObject = x[i];
        auto* tempItem = static_cast<CCNode*>(tempObject);
        int j = i - 1;
        while (j >= 0) {
            auto* item = static_cast<CCNode*>(x[j]);
            bool before =
                tempItem->m_nZOrder < item->m_nZOrder ||
                (tempItem->m_nZOrder == item->m_nZOrder && tempItem->m_uOrderOfArrival < item->m_uOrderOfArrival);
            if (!before) {
                break;
            }
            x[j + 1] = x[j];
            --j;
        }
        x[j + 1] = tempObject;
    }
    m_bReorderChildDirty = false;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void CCNode::onEnter()
{
    m_bRunning = true;
    if (m_pChildren != nullptr) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            CCNode* child = childAt(m_pChildren, i);
            // Children already running are skipped, so none enters twice.
            if (child != nullptr && !child->isRunning()) {
                child->onEnter();
            }
        }
    }
    // Resuming here starts timers and actions that were queued paused while the node was off
    // stage, such as those from runAction or schedule.
    m_pScheduler->resumeTarget(this);
    m_pActionManager->resumeTarget(this);
}

void CCNode::onEnterTransitionDidFinish()
{
    if (m_pChildren != nullptr) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            childAt(m_pChildren, i)->onEnterTransitionDidFinish();
        }
    }
}

void CCNode::onExitTransitionDidStart()
{
    if (m_pChildren != nullptr) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            childAt(m_pChildren, i)->onExitTransitionDidStart();
        }
    }
}

void CCNode::onExit()
{
    // Paused before the children leave, the reverse of onEnter's order.
    m_pScheduler->pauseTarget(this);
    m_pActionManager->pauseTarget(this);
    m_bRunning = false;
    if (m_pChildren != nullptr) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            childAt(m_pChildren, i)->onExit();
        }
    }
}

void CCNode::cleanup()
{
    // Unlike onExit, this removes actions and schedules rather than pausing them, down the whole
    // subtree.
    stopAllActions();
    m_pScheduler->unscheduleAllForTarget(this);
    if (m_pChildren != nullptr) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            childAt(m_pChildren, i)->cleanup();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CCNode::draw() {}

void CCNode::visit()
{
    // An invisible node skips its whole subtree, including sorting.
    if (!m_bVisible) {
        return;
    }
    // The matrix pushed here is popped at the end, so this node's transform reaches only itself
    // and its children.
    kmGLPushMatrix();
    // Held for the whole visit: a child may replace the node's grid while it draws.
    CCGridBase* grid = m_pGrid != nullptr && m_pGrid->isActive() ? m_pGrid : nullptr;
    if (grid != nullptr) {
        grid->retain();
        grid->beforeDraw();
    }
    transform();

    if (m_pChildren != nullptr && m_pChildren->data->num > 0) {
        // Sorted first, so the children with negative z-order form a prefix of the array.
        sortAllChildren();
        ccArray* arrayData = m_pChildren->data;
        unsigned int i = 0;
        // Children with negative z-order draw behind the node.
        for (; i < arrayData->num; ++i) {
            auto* child = static_cast<CCNode*>(arrayData->arr[i]);
            if (child == nullptr || child->m_nZOrder >= 0) {
                break;
            }
            child->visit();
        }
        // The node draws between its negative and non-negative children; a null entry ends the
        // first loop early and is skipped in the second.
        draw();
        for (; i < arrayData->num; ++i) {
            auto* child = static_cast<CCNode*>(arrayData->arr[i]);
            if (child != nullptr) {
                child->visit();
            }
        }
    } else {
        draw();
    }

    // A sibling added or reordered later draws after this one at equal z-order.
    m_uOrderOfArrival = 0;
    if (grid != nullptr) {
        // afterDraw runs once the children are drawn, and the release matches the retain above.
        grid->afterDraw(this);
        grid->release();
    }
    kmGLPopMatrix();
}

CCRect CCNode::boundingBox()
{
    // Example: content 100x50 scaled by 2 at position (10, 10) with a zero anchor gives a 200x100
    // box at (10, 10) in the parent's space.
    CCRect rect(0.0f, 0.0f, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

// ---------------------------------------------------------------------------------------------
// Actions

void CCNode::setActionManager(CCActionManager* actionManager)
{
    if (actionManager != m_pActionManager) {
        // Actions are stopped on the old manager first, since the new one does not hold them.
        stopAllActions();
        CC_SAFE_RETAIN(actionManager);
        CC_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = actionManager;
    }
}

CCActionManager* CCNode::getActionManager()
{
    return m_pActionManager;
}

CCAction* CCNode::runAction(CCAction* action)
{
    CCAssert(action != nullptr, "Argument must be non-nil");
    // Added paused while the node is not running; onEnter resumes it.
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void CCNode::stopAllActions()
{
    m_pActionManager->removeAllActionsFromTarget(this);
}

void CCNode::stopAction(CCAction* action)
{
    m_pActionManager->removeAction(action);
}

CCAction* CCNode::getActionByTag(int tag)
{
    // The tag is cast to unsigned, so a negative tag is looked up as a large value.
    return m_pActionManager->getActionByTag(static_cast<unsigned int>(tag), this);
}

// ---------------------------------------------------------------------------------------------
// Scheduling

void CCNode::setScheduler(CCScheduler* scheduler)
{
    if (scheduler != m_pScheduler) {
        // Selectors on the old scheduler are removed before the swap; they are not moved to the
        // new one.
        m_pScheduler->unscheduleAllForTarget(this);
        CC_SAFE_RETAIN(scheduler);
        CC_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = scheduler;
    }
}

CCScheduler* CCNode::getScheduler()
{
    return m_pScheduler;
}

void CCNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void CCNode::scheduleUpdateWithPriority(int priority)
{
    // Scheduled paused while the node is off stage.
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void CCNode::unscheduleUpdate()
{
    m_pScheduler->unscheduleUpdateForTarget(this);
    // A script update handler is dropped along with the native update.
    if (m_nUpdateScriptHandler != 0) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine != nullptr) {
            engine->removeScriptHandler(m_nUpdateScriptHandler);
        }
        m_nUpdateScriptHandler = 0;
    }
}

void CCNode::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f, kRepeatForever, 0.0f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    CCAssert(selector != nullptr, "Argument must be non-nil");
    // Scheduled paused while the node is not running and resumed in onEnter.
    m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void CCNode::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    schedule(selector, 0.0f, 0, delay);
}

void CCNode::unschedule(SEL_SCHEDULE selector)
{
    // A null selector is ignored.
    if (selector == nullptr) {
        return;
    }
    m_pScheduler->unscheduleSelector(selector, this);
}

void CCNode::update(float fDelta)
{
    // Components are visited only when there are some.
    if (!m_pComponentContainer->isEmpty()) {
        m_pComponentContainer->visit(fDelta);
    }
}

// ---------------------------------------------------------------------------------------------
// Transforms

CCAffineTransform CCNode::nodeToParentTransform()
{
    // Cached: with clean flags the last matrix is returned untouched.
    if (!m_bTransformDirty) {
        return m_sTransform;
    }

    float x = m_obPosition.x;
    float y = m_obPosition.y;
    // Adding the anchor here cancels the anchor shift below, so with scale 1 and no rotation the
    // position places the content's bottom-left corner.
    if (m_bIgnoreAnchorPointForPosition) {
        x += m_obAnchorPointInPoints.x;
        y += m_obAnchorPointInPoints.y;
    }

    float cx = 1.0f;
    float sx = 0.0f;
    float cy = 1.0f;
    float sy = 0.0f;
    if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
        // Negated so positive degrees turn clockwise; X and Y rotations give separate sines and
        // cosines, and equal values make a plain rotation.
        float radiansX = -m_fRotationX * kDegreesToRadians;
        float radiansY = -m_fRotationY * kDegreesToRadians;
        cx = std::cos(radiansX);
        sx = std::sin(radiansX);
        cy = std::cos(radiansY);
        sy = std::sin(radiansY);
    }

    bool needsSkewMatrix = (m_fSkewX != 0.0f || m_fSkewY != 0.0f);
    bool hasAnchor = !m_obAnchorPointInPoints.equals(CCPointZero);

    // Without skew the anchor folds into the translation.
    if (!needsSkewMatrix && hasAnchor) {
        // Example: no rotation, scale 2, anchor (50, 25) and position (100, 100) give a
        // translation of (0, 50), so the anchor lands on (100, 100).
        x += cy * -m_obAnchorPointInPoints.x * m_fScaleX + -sx * -m_obAnchorPointInPoints.y * m_fScaleY;
        y += sy * -m_obAnchorPointInPoints.x * m_fScaleX + cx * -m_obAnchorPointInPoints.y * m_fScaleY;
    }

    m_sTransform = __CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

    if (needsSkewMatrix) {
        // Skew comes before rotation and scale, and the anchor offset is then taken off in local
        // space; the order of these concatenations decides the result.
        CCAffineTransform skewMatrix = __CCAffineTransformMake(
            1.0f, std::tan(m_fSkewY * kDegreesToRadians), std::tan(m_fSkewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
        m_sTransform = CCAffineTransformConcat(skewMatrix, m_sTransform);
        if (hasAnchor) {
            m_sTransform =
                CCAffineTransformTranslate(m_sTransform, -m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
        }
    }

    // Kept on every recomputation, so moving the node later does not drop it.
    if (m_bAdditionalTransformDirty) {
        m_sTransform = CCAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
    }

    m_bTransformDirty = false;
    return m_sTransform;
}

CCAffineTransform CCNode::parentToNodeTransform()
{
    if (m_bInverseDirty) {
        // Built from nodeToParentTransform, which may rebuild first.
        m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

CCAffineTransform CCNode::nodeToWorldTransform()
{
    CCAffineTransform t = nodeToParentTransform();
    // Walks up to the root, each parent adding its own cached matrix; the walk itself is not
    // cached, so each call repeats it.
    for (CCNode* p = m_pParent; p != nullptr; p = p->getParent()) {
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

CCAffineTransform CCNode::worldToNodeTransform()
{
    // Inverted again on every call.
    return CCAffineTransformInvert(nodeToWorldTransform());
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint)
{
    return __CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint)
{
    return __CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

void CCNode::setAdditionalTransform(const CCAffineTransform& additionalTransform)
{
    m_sAdditionalTransform = additionalTransform;
    m_bAdditionalTransformDirty = true;
    // The inverse follows the transform, or conversions to node space would go stale.
    markTransformDirty();
}

void CCNode::transform()
{
    kmMat4 transform4x4;
    CCAffineTransform tmpAffine = nodeToParentTransform();
    CGAffineToGL(&tmpAffine, transform4x4.mat);
    // mat[14] is the z translation of the column-major matrix, so vertex Z moves the node in
    // depth.
    transform4x4.mat[14] = m_fVertexZ;
    kmGLMultAffineMatrix(&transform4x4);

    // The camera is used only when it already exists and no active grid is present; it works about
    // the anchor by translating there and back.
    if (m_pCamera != nullptr && !(m_pGrid != nullptr && m_pGrid->isActive())) {
        bool translate = !m_obAnchorPointInPoints.equals(CCPointZero);
        if (translate) {
            kmGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0.0f);
        }
        m_pCamera->locate();
        if (translate) {
            kmGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0.0f);
        }
    }
}

void CCNode::transformAncestors()
{
    // Root first, so the matrices stack from the top of the tree down to this node's parent.
    if (m_pParent != nullptr) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void CCNode::updateTransform()
{
    // Only passes the call down; nodes with their own geometry do the work.
    if (m_pChildren != nullptr) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            childAt(m_pChildren, i)->updateTransform();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Components

bool CCNode::addComponent(CCComponent* pComponent)
{
    return m_pComponentContainer->add(pComponent);
}

bool CCNode::removeComponent(const char* pName)
{
    return m_pComponentContainer->remove(pName);
}

bool CCNode::removeComponent(CCComponent* pComponent)
{
    return m_pComponentContainer->remove(pComponent);
}

void CCNode::removeAllComponents()
{
    m_pComponentContainer->removeAll();
}

// ---------------------------------------------------------------------------------------------
// CCNodeRGBA

CCNodeRGBA::CCNodeRGBA() = default;

CCNodeRGBA::~CCNodeRGBA() = default;

CCNodeRGBA* CCNodeRGBA::create()
{
    auto* pRet = new CCNodeRGBA();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCNodeRGBA::init()
{
    if (CCNode::init()) {
        // Starts fully opaque and white, with cascading off.
        _displayedOpacity = _realOpacity = 255;
        _displayedColor = _realColor = ccWHITE;
        _cascadeOpacityEnabled = _cascadeColorEnabled = false;
        return true;
    }
    return false;
}

unsigned char CCNodeRGBA::getOpacity()
{
    return _realOpacity;
}

unsigned char CCNodeRGBA::getDisplayedOpacity()
{
    return _displayedOpacity;
}

void CCNodeRGBA::setOpacity(unsigned char opacity)
{
    storeOpacity(this, m_pParent, opacity);
}

void CCNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    cascadeOpacity(parentOpacity, m_pChildren);
}

bool CCNodeRGBA::isCascadeOpacityEnabled()
{
    return _cascadeOpacityEnabled;
}

void CCNodeRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCNodeRGBA::getColor()
{
    return _realColor;
}

const ccColor3B& CCNodeRGBA::getDisplayedColor()
{
    return _displayedColor;
}

void CCNodeRGBA::setColor(const ccColor3B& color)
{
    storeColor(this, m_pParent, color);
}

void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    cascadeColor(parentColor, m_pChildren);
}

bool CCNodeRGBA::isCascadeColorEnabled()
{
    return _cascadeColorEnabled;
}

void CCNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    _cascadeColorEnabled = cascadeColorEnabled;
}

void CCNodeRGBA::setOpacityModifyRGB(bool bValue)
{
    // The base has no scaled colour to manage, so the request is dropped and isOpacityModifyRGB
    // answers false.
    CC_UNUSED_PARAM(bValue);
}

bool CCNodeRGBA::isOpacityModifyRGB()
{
    return false;
}

} // namespace engine
