/*
 * Declares interval actions for a node's position, rotation, skew, scale, opacity and colour. Each
 * stores its goal on init, reads the node's current value in startWithTarget and writes start plus
 * delta times time in update, so the fields split into goal, start and delta. CCMoveTo reuses
 * CCMoveBy's update and only replaces the delta at each start.
 */
#ifndef ENGINE_ACTIONS_CCACTIONPROPERTY_H
#define ENGINE_ACTIONS_CCACTIONPROPERTY_H

#include "actions/CCActionInterval.h"
#include "cocoa/CCGeometry.h"
#include "ccTypes.h"

namespace engine {

// Moves by a delta. Additive: whatever else moved the node since the last step is kept.
class CCMoveBy : public CCActionInterval {
public:
    static CCMoveBy* create(float duration, const CCPoint& deltaPosition);
    bool initWithDuration(float duration, const CCPoint& deltaPosition);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
    void update(float time) override;

protected:
    // Offset applied over the whole run; CCMoveTo overwrites it on every start.
    CCPoint m_positionDelta;
    // The point the move counts from; any outside move between steps shifts it.
    CCPoint m_startPosition;
    // The position written by the last step, or read at start; it is compared with the node's
    // position to find outside moves.
    CCPoint m_previousPosition;
};

// Moves to a position: the delta is taken at each start.
class CCMoveTo : public CCMoveBy {
public:
    static CCMoveTo* create(float duration, const CCPoint& position);
    bool initWithDuration(float duration, const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

protected:
    // The goal in the parent's coordinates; the delta is derived from it at start.
    CCPoint m_endPosition;
};

// Turns the shorter way to an angle (degrees) on both rotation axes.
class CCRotateTo : public CCActionInterval {
public:
    // The argument is stored as the goal angle for both axes.
    static CCRotateTo* create(float duration, float deltaAngle);
    static CCRotateTo* create(float duration, float deltaAngleX, float deltaAngleY);
    virtual bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    // Goal as given; the start is reduced by 360 and the difference is corrected once toward the
    // shorter way.
    float m_fDstAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fDiffAngleX = 0.0f;
    float m_fDstAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
    float m_fDiffAngleY = 0.0f;
};

// Turns by an angle (degrees) on each rotation axis.
class CCRotateBy : public CCActionInterval {
public:
    static CCRotateBy* create(float duration, float deltaAngle);
    static CCRotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
    void update(float time) override;

protected:
    // The turn for each axis over the full duration; reverse negates it.
    float m_fAngleX = 0.0f;
    // The node's rotation at start, not reduced.
    float m_fStartAngleX = 0.0f;
    float m_fAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
};

// Skews to two angles the shorter way.
class CCSkewTo : public CCActionInterval {
public:
    static CCSkewTo* create(float duration, float sx, float sy);
    virtual bool initWithDuration(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    // Start values are reduced at start, X by 180 and Y by 360.
    float m_fStartSkewX = 0.0f;
    float m_fStartSkewY = 0.0f;
    float m_fEndSkewX = 0.0f;
    float m_fEndSkewY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

// Scales both axes to fixed goals; the deltas are fixed when the action starts, so other scale
// changes during the run are overwritten.
class CCScaleTo : public CCActionInterval {
public:
    static CCScaleTo* create(float duration, float s);
    static CCScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fStartScaleX = 0.0f;
    float m_fStartScaleY = 0.0f;
    float m_fEndScaleX = 0.0f;
    float m_fEndScaleY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

// Opacity 0 to 255, whatever it was.
class CCFadeIn : public CCActionInterval {
public:
    static CCFadeIn* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
    void update(float time) override;
};

// Opacity 255 to 0, whatever it was.
class CCFadeOut : public CCActionInterval {
public:
    static CCFadeOut* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
    void update(float time) override;
};

// Fades from the node's opacity at start to a fixed value; on targets without colour support it
// does nothing.
class CCFadeTo : public CCActionInterval {
public:
    static CCFadeTo* create(float duration, unsigned char opacity);
    bool initWithDuration(float duration, unsigned char opacity);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    unsigned char m_toOpacity = 0;
    // Left unchanged when the target at start has no colour support.
    unsigned char m_fromOpacity = 0;
};

// Tints each channel from the start colour to a fixed colour; every step is truncated to a byte.
class CCTintTo : public CCActionInterval {
public:
    static CCTintTo* create(float duration, unsigned char red, unsigned char green, unsigned char blue);
    bool initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    ccColor3B m_to = {0, 0, 0};
    ccColor3B m_from = {0, 0, 0};
};

} // namespace engine

#endif
