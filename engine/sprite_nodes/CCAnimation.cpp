/*
 * Holds animation frames and the animations built from them, with reference-counted ownership. A
 * frame retains its sprite frame and user-info dictionary through its setters. An animation
 * retains an array of frames and adds up their delay units when it is initialised; getDuration
 * multiplies that sum by the seconds per unit. Copying a frame copies its sprite frame and user
 * info, while copying an animation builds a new array over the same frame objects.
 */
#include "sprite_nodes/CCAnimation.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCZone.h"
#include "sprite_nodes/CCSpriteFrame.h"

namespace engine {

CCAnimationFrame::CCAnimationFrame() : m_pSpriteFrame(nullptr), m_fDelayUnits(0.0f), m_pUserInfo(nullptr) {}

CCAnimationFrame::~CCAnimationFrame()
{
    CC_SAFE_RELEASE(m_pSpriteFrame);
    CC_SAFE_RELEASE(m_pUserInfo);
}

// Always answers true; each setter retains the new object and releases the old, and a null sprite
// frame or user info is stored as null.
bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* frame)
{
    // The identity check keeps the release from freeing the object when it is set again; retaining
    // first covers that case too.
    if (m_pSpriteFrame != frame) {
        CC_SAFE_RETAIN(frame);
        CC_SAFE_RELEASE(m_pSpriteFrame);
        m_pSpriteFrame = frame;
    }
}

void CCAnimationFrame::setUserInfo(CCDictionary* userInfo)
{
    if (m_pUserInfo != userInfo) {
        CC_SAFE_RETAIN(userInfo);
        CC_SAFE_RELEASE(m_pUserInfo);
        m_pUserInfo = userInfo;
    }
}

CCObject* CCAnimationFrame::copyWithZone(CCZone* pZone)
{
    CCAnimationFrame* copy = nullptr;
    // A zone carrying an object fills that object instead of allocating a new frame.
    if (pZone != nullptr && pZone->m_pCopyObject != nullptr) {
        copy = static_cast<CCAnimationFrame*>(pZone->m_pCopyObject);
    } else {
        copy = new CCAnimationFrame();
    }
    // The copies are autoreleased, so the retain taken by initWithSpriteFrame becomes the frame's
    // only lasting reference to them.
    CCSpriteFrame* frameCopy =
        m_pSpriteFrame != nullptr ? static_cast<CCSpriteFrame*>(m_pSpriteFrame->copy()->autorelease()) : nullptr;
    CCDictionary* infoCopy =
        m_pUserInfo != nullptr ? static_cast<CCDictionary*>(m_pUserInfo->copy()->autorelease()) : nullptr;
    copy->initWithSpriteFrame(frameCopy, m_fDelayUnits, infoCopy);
    return copy;
}

CCAnimation::CCAnimation()
    : m_fTotalDelayUnits(0.0f), m_fDelayPerUnit(0.0f), m_pFrames(nullptr), m_bRestoreOriginalFrame(false), m_uLoops(0)
{}

CCAnimation::~CCAnimation()
{
    CC_SAFE_RELEASE(m_pFrames);
}

CCAnimation* CCAnimation::create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    CCAnimation* animation = new CCAnimation();
    animation->initWithAnimationFrames(arrayOfAnimationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool CCAnimation::initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    // A new array of the same frames: an array copy would copy every frame and its sprite frame.
    CCArray* frames =
        CCArray::createWithCapacity(arrayOfAnimationFrames != nullptr ? arrayOfAnimationFrames->count() : 1);
    if (arrayOfAnimationFrames != nullptr) {
        frames->addObjectsFromArray(arrayOfAnimationFrames);
    }
    setFrames(frames);
    CCObject* item = nullptr;
    // Items that are not CCAnimationFrame add nothing. For example, frames of 1, 2 and 1 units
    // give a total of 4; at 0.1 seconds per unit getDuration answers 0.4.
    CCARRAY_FOREACH(m_pFrames, item)
    {
        if (CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(item)) {
            m_fTotalDelayUnits += frame->getDelayUnits();
        }
    }
    return true;
}

void CCAnimation::setFrames(CCArray* frames)
{
    CC_SAFE_RETAIN(frames);
    CC_SAFE_RELEASE(m_pFrames);
    m_pFrames = frames;
}

CCObject* CCAnimation::copyWithZone(CCZone* pZone)
{
    CCAnimation* copy = nullptr;
    if (pZone != nullptr && pZone->m_pCopyObject != nullptr) {
        copy = static_cast<CCAnimation*>(pZone->m_pCopyObject);
    } else {
        copy = new CCAnimation();
    }
    // The copy shares the frame objects with this animation. The restore flag is set apart from
    // init because init does not take it.
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

} // namespace engine
