#ifndef ENGINE_LAYERS_SCENES_TRANSITIONS_NODES_CCLAYER_H
#define ENGINE_LAYERS_SCENES_TRANSITIONS_NODES_CCLAYER_H

#include "CCProtocols.h"
#include "base_nodes/CCNode.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"
#include "platform/CCAccelerometer.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"

namespace engine {

class CCTouchScriptHandlerEntry;
class CCScriptHandlerEntry;

typedef enum {
    // A standard delegate: sets of touches, priority 0.
    kCCTouchesAllAtOnce = 0,
    // A targeted delegate that swallows what it claims.
    kCCTouchesOneByOne = 1,
} ccTouchesMode;

// A node that takes input while it is running: touches, the accelerometer and the keypad keys.
class CCLayer : public CCNode, public CCTouchDelegate, public CCAccelerometerDelegate, public CCKeypadDelegate {
public:
    CCLayer();
    ~CCLayer() override;

    static CCLayer* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;
    void didAccelerate(CCAcceleration* pAccelerationValue) override;

    virtual void registerWithTouchDispatcher();
    virtual void registerScriptTouchHandler(int nHandler, bool bIsMultiTouches = false, int nPriority = 0,
                                            bool bSwallowsTouches = false);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled();
    virtual void setTouchEnabled(bool value);
    virtual void setTouchMode(ccTouchesMode mode);
    virtual int getTouchMode();
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();
    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool value);
    virtual void setAccelerometerInterval(double interval);
    // While running, a keypad-enabled layer is one of the keypad dispatcher's delegates.
    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool value);
    void keyBackClicked() override;
    void keyMenuClicked() override;
    // Whether ccTouchBegan would claim a touch beginning at `location` (world space), for tools
    // that ask without touching (a test driver's reach check): inside the layer's box here. A
    // layer that claims otherwise answers as its ccTouchBegan decides.
    virtual bool claimsTouchAt(const CCPoint& location);
    // Whether the touches this layer claims reach the controls inside it through the layer (a
    // list that hands each touch on to its entries): false here.
    virtual bool passesTouchesInside();

    CCTouchScriptHandlerEntry* getScriptTouchHandlerEntry() const { return m_pScriptTouchHandlerEntry; }

protected:
    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;
    CCTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry;
    CCScriptHandlerEntry* m_pScriptKeypadHandlerEntry;
    CCScriptHandlerEntry* m_pScriptAccelerateHandlerEntry;

private:
    int executeScriptTouchHandler(int nEventType, CCTouch* pTouch);
    int executeScriptTouchesHandler(int nEventType, CCSet* pTouches);

    int m_nTouchPriority;
    ccTouchesMode m_eTouchMode;
};

// A layer with its own colour and opacity, cascading to its children when asked.
class CCLayerRGBA : public CCLayer, public CCRGBAProtocol, protected CCRGBAState {
public:
    CCLayerRGBA();
    ~CCLayerRGBA() override;

    static CCLayerRGBA* create();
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

    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;
};

// Fills its content rectangle with one colour.
class CCLayerColor : public CCLayerRGBA, public CCBlendProtocol {
public:
    CCLayerColor();
    ~CCLayerColor() override;

    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color);
    static CCLayerColor* create(const ccColor4B& color, float width, float height);

    bool init() override;
    void setContentSize(const CCSize& size) override;
    void draw() override;
    void setColor(const ccColor3B& color) override;
    void setOpacity(unsigned char opacity) override;

    virtual bool initWithColor(const ccColor4B& color, float width, float height);
    virtual bool initWithColor(const ccColor4B& color);
    ccBlendFunc getBlendFunc() override;
    void setBlendFunc(ccBlendFunc blendFunc) override;

    // The four corner colours, in the order of the vertices.
    const ccColor4F* getSquareColors() const { return m_pSquareColors; }
    const ccPosition2F* getSquareVertices() const { return m_pSquareVertices; }

protected:
    virtual void updateColor();

    ccPosition2F m_pSquareVertices[4];
    ccColor4F m_pSquareColors[4];
    ccBlendFunc m_tBlendFunc;
};

// Fills its content rectangle with a two-colour gradient along a vector.
class CCLayerGradient : public CCLayerColor {
public:
    CCLayerGradient();
    ~CCLayerGradient() override;

    static CCLayerGradient* create();
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end);
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);

    bool init() override;
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end);
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);
    using CCLayerColor::initWithColor;

    virtual const ccColor3B& getStartColor();
    virtual void setStartColor(const ccColor3B& color);
    virtual const ccColor3B& getEndColor();
    virtual void setEndColor(const ccColor3B& color);
    virtual unsigned char getStartOpacity();
    virtual void setStartOpacity(unsigned char opacity);
    virtual unsigned char getEndOpacity();
    virtual void setEndOpacity(unsigned char opacity);
    virtual const CCPoint& getVector();
    virtual void setVector(const CCPoint& vector);
    virtual void setCompressedInterpolation(bool compress);
    virtual bool isCompressedInterpolation();

protected:
    void updateColor() override;

    ccColor3B m_endColor;
    unsigned char m_cStartOpacity;
    unsigned char m_cEndOpacity;
    CCPoint m_AlongVector;
    bool m_bCompressedInterpolation;
};

} // namespace engine

#endif
