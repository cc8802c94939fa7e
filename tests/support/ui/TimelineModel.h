#ifndef TESTS_SUPPORT_UI_TIMELINEMODEL_H
#define TESTS_SUPPORT_UI_TIMELINEMODEL_H

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBKeyframe.h"
#include "CCBReader/CCBSequence.h"
#include "CCBReader/CCBSequenceProperty.h"

#include <string>
#include <vector>

namespace engine {
class CCNode;
}

namespace testsupport {

// Timelines built in code, shaped as the layout reader builds them from a file. Every object
// is autoreleased and handed to its container at once.

// Keyframe values of the kinds the reader makes.
engine::CCObject* pairValue(float x, float y);            // position, scale, skew
engine::CCObject* baseTriple(float x, float y, int type); // base value of position and scale
engine::CCObject* floatValue(float v);                    // rotations
engine::CCObject* byteValue(unsigned char v);             // opacity
engine::CCObject* boolValue(bool v);                      // visible
engine::CCObject* colourValue(unsigned char r, unsigned char g, unsigned char b);

engine::extension::CCBKeyframe* keyframe(float time, engine::CCObject* value,
                                         int easing = engine::extension::CCB_EASING_LINEAR, float option = 0.0f);
engine::extension::CCBSequenceProperty* property(const char* name, int type,
                                                 const std::vector<engine::extension::CCBKeyframe*>& keyframes);

// A channel keyframe: callback (name, target kind) or sound (file, pitch, pan, gain).
engine::extension::CCBKeyframe* callbackKeyframe(float time, const std::string& name, int targetKind);
engine::extension::CCBKeyframe* soundKeyframe(float time, const std::string& file);
engine::extension::CCBSequenceProperty* channel(const std::vector<engine::extension::CCBKeyframe*>& keyframes);

// Appends a timeline to the manager.
engine::extension::CCBSequence* addSequence(engine::extension::CCBAnimationManager* manager, int id, const char* name,
                                            float duration, int chainedId = -1);

// Adds the properties under timeline `seqId` of the node, keeping what the node had for others.
void animate(engine::extension::CCBAnimationManager* manager, engine::CCNode* node, int seqId,
             const std::vector<engine::extension::CCBSequenceProperty*>& properties);

} // namespace testsupport

#endif
