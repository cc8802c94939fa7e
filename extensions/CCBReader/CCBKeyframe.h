#ifndef EXTENSIONS_CCBREADER_CCBKEYFRAME_H
#define EXTENSIONS_CCBREADER_CCBKEYFRAME_H

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// Easing of the motion from a keyframe to the next; only 2 to 7 take an option.
enum {
    CCB_EASING_INSTANT = 0,
    CCB_EASING_LINEAR = 1,
    CCB_EASING_IN = 2,
    CCB_EASING_OUT = 3,
    CCB_EASING_IN_OUT = 4,
    CCB_EASING_ELASTIC_IN = 5,
    CCB_EASING_ELASTIC_OUT = 6,
    CCB_EASING_ELASTIC_IN_OUT = 7,
    CCB_EASING_BOUNCE_IN = 8,
    CCB_EASING_BOUNCE_OUT = 9,
    CCB_EASING_BOUNCE_IN_OUT = 10,
    CCB_EASING_BACK_IN = 11,
    CCB_EASING_BACK_OUT = 12,
    CCB_EASING_BACK_IN_OUT = 13,
};

// One keyframe; owns its value, which may be null.
class CCBKeyframe : public CCObject {
public:
    CCBKeyframe() = default;
    ~CCBKeyframe() override;
    CCBKeyframe(const CCBKeyframe&) = delete;
    CCBKeyframe& operator=(const CCBKeyframe&) = delete;

    CCObject* getValue() const { return m_pValue; }
    void setValue(CCObject* pValue);
    float getTime() const { return m_fTime; }
    void setTime(float fTime) { m_fTime = fTime; }
    int getEasingType() const { return m_nEasingType; }
    void setEasingType(int nEasingType) { m_nEasingType = nEasingType; }
    float getEasingOpt() const { return m_fEasingOpt; }
    void setEasingOpt(float fEasingOpt) { m_fEasingOpt = fEasingOpt; }

private:
    CCObject* m_pValue = nullptr;
    float m_fTime = 0.0f;
    int m_nEasingType = CCB_EASING_INSTANT;
    float m_fEasingOpt = 0.0f;
};

} // namespace extension
} // namespace engine

#endif
