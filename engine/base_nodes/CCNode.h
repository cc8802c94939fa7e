#ifndef ENGINE_BASE_NODES_CCNODE_H
#define ENGINE_BASE_NODES_CCNODE_H

#include "CCProtocols.h"
#include "base_nodes/CCRGBAState.h"
#include "ccTypes.h"
#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCGeometry.h"

namespace engine {

class CCCamera;
class CCGridBase;
class CCGLProgram;
class CCTouch;
class CCScheduler;
class CCActionManager;
class CCAction;
class CCComponent;
class CCComponentContainer;

enum {
    // Tag of a node nobody tagged.
    kCCNodeTagInvalid = -1,
};

// The element of the scene graph: a transform around an anchor, a content size, ordered
// children, and pass-throughs to the director's scheduler and action manager.
class CCNode : public CCObject {
public:
    CCNode();
    ~CCNode() override;

    static CCNode* create();
    virtual bool init();

    // Called with every node as it is destroyed, while installed (null: none). Tools that keep
    // notes by node address forget them here. Main thread only.
    using DestroyHook = void (*)(CCNode* node);
    static void setDestroyHook(DestroyHook hook);

    // Drawing order among siblings.
    virtual void setZOrder(int zOrder);
    // Stores the z-order without asking the parent to re-sort.
    virtual void _setZOrder(int z);
    virtual int getZOrder();
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ();

    virtual void setScaleX(float fScaleX);
    virtual float getScaleX();
    virtual void setScaleY(float fScaleY);
    virtual float getScaleY();
    virtual void setScale(float scale);
    // Meaningful only when both scales are equal.
    virtual float getScale();
    virtual void setScale(float fScaleX, float fScaleY);

    virtual void setPosition(const CCPoint& position);
    virtual const CCPoint& getPosition();
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX();
    virtual void setPositionY(float y);
    virtual float getPositionY();

    virtual void setSkewX(float fSkewX);
    virtual float getSkewX();
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY();

    virtual void setAnchorPoint(const CCPoint& anchorPoint);
    virtual const CCPoint& getAnchorPoint();
    virtual const CCPoint& getAnchorPointInPoints();
    virtual void setContentSize(const CCSize& contentSize);
    virtual const CCSize& getContentSize() const;

    virtual void setVisible(bool visible);
    virtual bool isVisible();

    // Degrees, clockwise.
    virtual void setRotation(float fRotation);
    virtual float getRotation();
    virtual void setRotationX(float fRotaionX);
    virtual float getRotationX();
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY();

    virtual void setOrderOfArrival(unsigned int uOrderOfArrival);
    virtual unsigned int getOrderOfArrival();
    virtual void setGLServerState(ccGLServerState glServerState);
    virtual ccGLServerState getGLServerState();

    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition();

    // Children
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    virtual void addChild(CCNode* child, int zOrder, int tag);
    virtual CCNode* getChildByTag(int tag);
    virtual CCArray* getChildren();
    virtual unsigned int getChildrenCount() const;
    virtual void setParent(CCNode* parent);
    virtual CCNode* getParent();

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(CCNode* child);
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(CCNode* child, int zOrder);
    // A stable sort by z-order, then order of arrival; only when the children are unsorted.
    virtual void sortAllChildren();

    virtual int getTag() const;
    virtual void setTag(int nTag);
    virtual void* getUserData();
    virtual void setUserData(void* pUserData);
    virtual CCObject* getUserObject();
    virtual void setUserObject(CCObject* pUserObject);

    // Created on first use; owned by the node.
    // The program the node draws with; retained.
    virtual CCGLProgram* getShaderProgram();
    virtual void setShaderProgram(CCGLProgram* pShaderProgram);
    virtual CCCamera* getCamera();
    // While the grid is active it wraps the node's drawing. Retained.
    virtual CCGridBase* getGrid();
    virtual void setGrid(CCGridBase* pGrid);
    virtual bool isRunning();

    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() const { return m_nScriptHandler; }
    int getScriptType() const { return m_eScriptType; }

    // Life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Removes this node's actions and timers for good, and its children's.
    virtual void cleanup();

    virtual void draw();
    virtual void visit();
    // The content rectangle in the parent's space.
    virtual CCRect boundingBox();

    // Actions
    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCActionManager* getActionManager();
    CCAction* runAction(CCAction* action);
    void stopAllActions();
    void stopAction(CCAction* action);
    CCAction* getActionByTag(int tag);

    // Scheduling; timers of a node that is not running stay paused until it enters.
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler();
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void schedule(SEL_SCHEDULE selector, float interval);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void schedule(SEL_SCHEDULE selector);
    void unschedule(SEL_SCHEDULE selector);

    // Per-frame call of the scheduler: ticks the components.
    void update(float fDelta) override;

    // Transforms
    void transform();
    void transformAncestors();
    virtual void updateTransform();
    virtual CCAffineTransform nodeToParentTransform();
    virtual CCAffineTransform parentToNodeTransform();
    virtual CCAffineTransform nodeToWorldTransform();
    virtual CCAffineTransform worldToNodeTransform();
    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    // A touch's GL location in this node's space.
    CCPoint convertTouchToNodeSpace(CCTouch* touch);
    // Concatenated after the node's own transform in every recomputation until replaced.
    void setAdditionalTransform(const CCAffineTransform& additionalTransform);

    // Components
    virtual bool addComponent(CCComponent* pComponent);
    virtual bool removeComponent(const char* pName);
    virtual bool removeComponent(CCComponent* pComponent);
    virtual void removeAllComponents();

protected:
    void detachChild(CCNode* child, bool doCleanup);
    void childrenAlloc();
    void markTransformDirty();

    // What every visit reads comes first, so a frame touches few cache lines per node.
    CCArray* m_pChildren;
    int m_nZOrder;
    unsigned int m_uOrderOfArrival;
    CCAffineTransform m_sTransform;
    float m_fVertexZ;
    bool m_bVisible;
    bool m_bReorderChildDirty;
    bool m_bTransformDirty;
    bool m_bInverseDirty;
    CCCamera* m_pCamera;
    CCGridBase* m_pGrid;
    CCPoint m_obAnchorPointInPoints;
    bool m_bRunning;
    // Set by setAdditionalTransform; the additional transform then stays in every recomputation.
    bool m_bAdditionalTransformDirty;
    bool m_bIgnoreAnchorPointForPosition;

    float m_fRotationX;
    float m_fRotationY;
    float m_fScaleX;
    float m_fScaleY;
    CCPoint m_obPosition;
    float m_fSkewX;
    float m_fSkewY;
    CCPoint m_obAnchorPoint;
    CCSize m_obContentSize;
    CCAffineTransform m_sAdditionalTransform;
    CCAffineTransform m_sInverse;
    CCNode* m_pParent;
    int m_nTag;
    void* m_pUserData;
    CCObject* m_pUserObject;
    CCGLProgram* m_pShaderProgram;
    ccGLServerState m_eGLServerState;
    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    int m_nScriptHandler;
    int m_nUpdateScriptHandler;
    int m_eScriptType;
    CCComponentContainer* m_pComponentContainer;
};

// A node with a colour and an opacity that can cascade to its children.
class CCNodeRGBA : public CCNode, public CCRGBAProtocol, protected CCRGBAState {
public:
    CCNodeRGBA();
    ~CCNodeRGBA() override;

    static CCNodeRGBA* create();
    bool init() override;

    unsigned char getOpacity() override;
    unsigned char getDisplayedOpacity() override;
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;

    const ccColor3B& getColor() override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    // Plain nodes do not keep the flag.
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;
};

} // namespace engine

#endif
