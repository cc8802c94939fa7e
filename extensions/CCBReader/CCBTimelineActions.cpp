/*
 * Builds the timeline actions the layout reader plays: rotations that interpolate without
 * wrapping, an instant sprite-frame swap, a sound trigger routed through a replaceable player, and
 * an instant jump wrapped around another interval action. Each create allocates, initialises and
 * autoreleases through autoreleased, and each copyWithZone rebuilds the copy from the source's own
 * settings by calling the same init.
 */
#include "CCBReader/CCBTimelineActions.h"

#include "SimpleAudioEngine.h"
#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"

namespace engine {
namespace extension {

namespace {
// A function-local static, so the player is built on first use and shared by setCCBSoundPlayer and
// playCCBSound.
CCBSoundPlayer& soundPlayer()
{
    static CCBSoundPlayer player;
    return player;
}

template <typename T>
T* autoreleased(T* action, bool ok)
{
    // A failed init deletes the object and create returns nullptr; on success the caller gets an
    // autoreleased object and must retain it to keep it.
    if (!ok) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Rotations

CCBRotateTo* CCBRotateTo::create(float fDuration, float fAngle)
{
    auto* action = new CCBRotateTo();
    return autoreleased(action, action->initWithDuration(fDuration, fAngle));
}

bool CCBRotateTo::initWithDuration(float fDuration, float fAngle)
{
    if (!CCActionInterval::initWithDuration(fDuration)) {
        return false;
    }
    m_fDstAngle = fAngle;
    return true;
}

CCObject* CCBRotateTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCBRotateTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // The copy gets this action's duration and target angle; its start and difference angles are
    // recomputed when the copy starts.
    pCopy->initWithDuration(m_fDuration, m_fDstAngle);
    delete pNewZone;
    return pCopy;
}

void CCBRotateTo::startWithTarget(CCNode* pNode)
{
    CCActionInterval::startWithTarget(pNode);
    // The start angle is read when the action starts, not when it is created, so the same action
    // run on another node turns from that node's angle.
    m_fStartAngle = currentAngle(pNode);
    // No wrapping to the short way: from 350 to 10 the difference is -340, and at time 0.5 update
    // sets 180.
    m_fDiffAngle = m_fDstAngle - m_fStartAngle;
}

void CCBRotateTo::update(float time)
{
    // Skipped while no target is set.
    if (m_pTarget != nullptr) {
        applyAngle(m_pTarget, m_fStartAngle + m_fDiffAngle * time);
    }
}

float CCBRotateTo::currentAngle(CCNode* pNode)
{
    return pNode->getRotation();
}

void CCBRotateTo::applyAngle(CCNode* pNode, float angle)
{
    pNode->setRotation(angle);
}

// The X and Y variants reuse the base init, startWithTarget and update, and differ only in which
// rotation currentAngle and applyAngle touch.
CCBRotateXTo* CCBRotateXTo::create(float fDuration, float fAngle)
{
    auto* action = new CCBRotateXTo();
    return autoreleased(action, action->initWithDuration(fDuration, fAngle));
}

CCObject* CCBRotateXTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCBRotateXTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fDstAngle);
    delete pNewZone;
    return pCopy;
}

float CCBRotateXTo::currentAngle(CCNode* pNode)
{
    return pNode->getRotationX();
}

void CCBRotateXTo::applyAngle(CCNode* pNode, float angle)
{
    pNode->setRotationX(angle);
}

CCBRotateYTo* CCBRotateYTo::create(float fDuration, float fAngle)
{
    auto* action = new CCBRotateYTo();
    return autoreleased(action, action->initWithDuration(fDuration, fAngle));
}

CCObject* CCBRotateYTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCBRotateYTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fDstAngle);
    delete pNewZone;
    return pCopy;
}

float CCBRotateYTo::currentAngle(CCNode* pNode)
{
    return pNode->getRotationY();
}

void CCBRotateYTo::applyAngle(CCNode* pNode, float angle)
{
    pNode->setRotationY(angle);
}

// ---------------------------------------------------------------------------------------------
// Sprite frame

CCBSetSpriteFrame::~CCBSetSpriteFrame()
{
    CC_SAFE_RELEASE(m_pSpriteFrame);
}

CCBSetSpriteFrame* CCBSetSpriteFrame::create(CCSpriteFrame* pSpriteFrame)
{
    auto* action = new CCBSetSpriteFrame();
    return autoreleased(action, action->initWithSpriteFrame(pSpriteFrame));
}

bool CCBSetSpriteFrame::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    // Retain before release so that passing the frame held now does not free it in between.
    CC_SAFE_RETAIN(pSpriteFrame);
    CC_SAFE_RELEASE(m_pSpriteFrame);
    m_pSpriteFrame = pSpriteFrame;
    return true;
}

CCObject* CCBSetSpriteFrame::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCBSetSpriteFrame>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    pCopy->initWithSpriteFrame(m_pSpriteFrame);
    delete pNewZone;
    return pCopy;
}

void CCBSetSpriteFrame::update(float time)
{
    (void)time;
    // dynamic_cast lets a non-sprite target pass untouched; a null frame also leaves the sprite as
    // it was.
    auto* sprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (sprite != nullptr && m_pSpriteFrame != nullptr) {
        sprite->setDisplayFrame(m_pSpriteFrame);
    }
}

// ---------------------------------------------------------------------------------------------
// Sound

void setCCBSoundPlayer(CCBSoundPlayer player)
{
    soundPlayer() = std::move(player);
}

void playCCBSound(const char* file)
{
    // A non-empty player takes the file in place of the audio engine.
    if (soundPlayer()) {
        soundPlayer()(file);
        return;
    }
    audio::SimpleAudioEngine::sharedEngine()->playEffect(file);
}

CCBSoundEffect* CCBSoundEffect::actionWithSoundFile(const std::string& file, float pitch, float pan, float gain)
{
    auto* action = new CCBSoundEffect();
    return autoreleased(action, action->initWithSoundFile(file, pitch, pan, gain));
}

bool CCBSoundEffect::initWithSoundFile(const std::string& file, float pitch, float pan, float gain)
{
    m_soundFile = file;
    m_pitch = pitch;
    m_pan = pan;
    m_gain = gain;
    return true;
}

CCObject* CCBSoundEffect::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCBSoundEffect>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    pCopy->initWithSoundFile(m_soundFile, m_pitch, m_pan, m_gain);
    delete pNewZone;
    return pCopy;
}

void CCBSoundEffect::update(float time)
{
    (void)time;
    // Plays on every update call this action receives.
    playCCBSound(m_soundFile.c_str());
}

// ---------------------------------------------------------------------------------------------
// Instant easing

CCBEaseInstant* CCBEaseInstant::create(CCActionInterval* pAction)
{
    auto* action = new CCBEaseInstant();
    return autoreleased(action, action->initWithAction(pAction));
}

CCObject* CCBEaseInstant::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    auto* pCopy = actionCopyTarget<CCBEaseInstant>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // The inner action is copied too, so the copy never shares an inner action with this one; the
    // copy is released once handed to initWithAction, so this function keeps no reference of its
    // own.
    auto* inner = static_cast<CCActionInterval*>(m_pInner->copy());
    pCopy->initWithAction(inner);
    inner->release();
    delete pNewZone;
    return pCopy;
}

void CCBEaseInstant::update(float dt)
{
    // Any dt of 0 or more drives the inner action to its end at once, so dt 0.0 already gives 1;
    // only a negative dt gives 0.
    m_pInner->update(dt < 0.0f ? 0.0f : 1.0f);
}

} // namespace extension
} // namespace engine
