/*
 * Builds, in code, keyframes, sequence properties and sequences of the kinds the reader makes, and
 * attaches them to an animation manager. Each builder autoreleases what it creates and hands it
 * straight to its container. Keyframes go into a property's keyframe array, sequences into the
 * manager's sequence array, and per-node property dictionaries into the manager's node map. A test
 * makes its values, wraps them in keyframe(), groups them with property() or channel(), and
 * attaches them with addSequence and animate.
 */
#include "TimelineModel.h"

#include "CCBReader/CCBReader.h"
#include "CCBReader/CCBValue.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"

#include <cstdint>
#include <cstdio>

using namespace engine;
using namespace engine::extension;

namespace testsupport {

CCObject* pairValue(float x, float y)
{
    CCArray* array = CCArray::create();
    array->addObject(CCBValue::create(x));
    array->addObject(CCBValue::create(y));
    return array;
}

CCObject* baseTriple(float x, float y, int type)
{
    CCArray* array = CCArray::create();
    array->addObject(CCBValue::create(x));
    array->addObject(CCBValue::create(y));
    array->addObject(CCBValue::create(type));
    return array;
}

CCObject* floatValue(float v)
{
    return CCBValue::create(v);
}

CCObject* byteValue(unsigned char v)
{
    return CCBValue::create(v);
}

CCObject* boolValue(bool v)
{
    return CCBValue::create(v);
}

CCObject* colourValue(unsigned char r, unsigned char g, unsigned char b)
{
    return ccColor3BWapper::create(ccc3(r, g, b));
}

CCBKeyframe* keyframe(float time, CCObject* value, int easing, float option)
{
    // Autoreleased at once, so the keyframe survives only if a container such as property() takes
    // it before the pool drains.
    auto* kf = new CCBKeyframe();
    kf->autorelease();
    kf->setTime(time);
    kf->setValue(value);
    kf->setEasingType(easing);
    kf->setEasingOpt(option);
    return kf;
}

CCBSequenceProperty* property(const char* name, int type, const std::vector<CCBKeyframe*>& keyframes)
{
    auto* prop = new CCBSequenceProperty();
    prop->autorelease();
    prop->setName(name);
    prop->setType(type);
    for (CCBKeyframe* kf : keyframes) {
        prop->getKeyframes()->addObject(kf);
    }
    return prop;
}

CCBKeyframe* callbackKeyframe(float time, const std::string& name, int targetKind)
{
    CCArray* value = CCArray::create();
    value->addObject(CCString::create(name));
    // The target kind is stored as decimal text, for example 2 becomes "2", because the channel
    // value is an array of strings.
    value->addObject(CCString::create(std::to_string(targetKind)));
    return keyframe(time, value, CCB_EASING_INSTANT);
}

CCBKeyframe* soundKeyframe(float time, const std::string& file)
{
    CCArray* value = CCArray::create();
    value->addObject(CCString::create(file));
    // The three numbers are printed with "%f" as "1.000000", "0.000000" and "1.000000". Each fits
    // easily in the 32-byte buffer.
    for (float number : {1.0f, 0.0f, 1.0f}) {
        char text[32];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(number));
        value->addObject(CCString::create(text));
    }
    return keyframe(time, value, CCB_EASING_INSTANT);
}

CCBSequenceProperty* channel(const std::vector<CCBKeyframe*>& keyframes)
{
    // A channel is a property with an empty name and type 0.
    return property("", 0, keyframes);
}

CCBSequence* addSequence(CCBAnimationManager* manager, int id, const char* name, float duration, int chainedId)
{
    auto* seq = new CCBSequence();
    seq->autorelease();
    seq->setSequenceId(id);
    seq->setName(name);
    seq->setDuration(duration);
    seq->setChainedSequenceId(chainedId);
    manager->getSequences()->addObject(seq);
    return seq;
}

void animate(CCBAnimationManager* manager, CCNode* node, int seqId, const std::vector<CCBSequenceProperty*>& properties)
{
    // The node's address, cast to long, is the lookup key. A node already present gets its
    // existing dictionary back, so its properties under other timelines stay.
    const long key = static_cast<long>(reinterpret_cast<std::intptr_t>(node));
    auto* seqs = static_cast<CCDictionary*>(manager->getNodeSequences()->objectForKey(key));
    if (seqs == nullptr) {
        seqs = CCDictionary::create();
        manager->addNode(node, seqs);
    }
    CCDictionary* props = CCDictionary::create();
    for (CCBSequenceProperty* prop : properties) {
        // Properties are keyed by name, so a later property with the same name replaces the
        // earlier one.
        props->setObject(prop, prop->getName());
    }
    // Replaces whatever the node had under this seqId.
    seqs->setObject(props, static_cast<long>(seqId));
}

} // namespace testsupport
