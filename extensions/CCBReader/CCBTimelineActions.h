#ifndef EXTENSIONS_CCBREADER_CCBTIMELINEACTIONS_H
#define EXTENSIONS_CCBREADER_CCBTIMELINEACTIONS_H

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"

#include <functional>
#include <string>

namespace engine {

class CCSpriteFrame;

namespace extension {

// Turns the node's rotation to an angle by the difference as it comes: 350 to 10 runs
// backwards through 340 degrees, as the layout editor previews it.
class CCBRotateTo : public CCActionInterval {
public:
    static CCBRotateTo* create(float fDuration, float fAngle);
    bool initWithDuration(float fDuration, float fAngle);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pNode) override;
    void update(float time) override;

protected:
    // The rotation this action drives; the X and Y variants read and write theirs.
    virtual float currentAngle(CCNode* pNode);
    virtual void applyAngle(CCNode* pNode, float angle);

    float m_fStartAngle = 0.0f;
    float m_fDstAngle = 0.0f;
    float m_fDiffAngle = 0.0f;
};

class CCBRotateXTo : public CCBRotateTo {
public:
    static CCBRotateXTo* create(float fDuration, float fAngle);
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    float currentAngle(CCNode* pNode) override;
    void applyAngle(CCNode* pNode, float angle) override;
};

class CCBRotateYTo : public CCBRotateTo {
public:
    static CCBRotateYTo* create(float fDuration, float fAngle);
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    float currentAngle(CCNode* pNode) override;
    void applyAngle(CCNode* pNode, float angle) override;
};

// Shows a sprite frame on its target, which must be a sprite (others are left alone).
class CCBSetSpriteFrame : public CCActionInstant {
public:
    ~CCBSetSpriteFrame() override;
    static CCBSetSpriteFrame* create(CCSpriteFrame* pSpriteFrame);
    bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

private:
    CCSpriteFrame* m_pSpriteFrame = nullptr;
};

// Plays a sound file once as an effect. Pitch, pan and gain are kept but take no part.
class CCBSoundEffect : public CCActionInstant {
public:
    static CCBSoundEffect* actionWithSoundFile(const std::string& file, float pitch, float pan, float gain);
    bool initWithSoundFile(const std::string& file, float pitch, float pan, float gain);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

    const std::string& getSoundFile() const { return m_soundFile; }

private:
    std::string m_soundFile;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    float m_gain = 1.0f;
};

// The one door from timelines to the audio engine. Tests put a recorder here; an empty
// function puts the audio engine's playEffect back.
using CCBSoundPlayer = std::function<void(const char* file)>;
void setCCBSoundPlayer(CCBSoundPlayer player);
void playCCBSound(const char* file);

// Jumps: the inner action gets 0 before the start and 1 from the first update on.
class CCBEaseInstant : public CCActionEase {
public:
    static CCBEaseInstant* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float dt) override;
};

} // namespace extension
} // namespace engine

#endif
