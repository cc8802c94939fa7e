/*
 * Holds what a layout reader recorded for a loaded node tree and plays its timelines. The recorded
 * data covers timelines, per-node keyframed properties and base values (both keyed by node
 * address), and document outlets and callbacks. Running a timeline stops each recorded node's
 * actions and sets every animated property to its first frame, either at once or as a tween. It
 * then chains eased actions between consecutive keyframes and restores unanimated properties from
 * their base values. On the root node it schedules channel actions and a completion call after
 * duration plus tween. Completion notifies the delegate and starts any chained timeline. Every
 * value is checked against its property name and node type before use.
 */
#include "CCBReader/CCBAnimationManager.h"

#include "CCBReader/CCBRelativePositioning.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCBValue.h"
#include "CCProtocols.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace engine {
namespace extension {

namespace {
// Turns a node's address into the integer key of the per-node dictionaries.
// runAnimationsForSequenceIdTweenDuration turns keys back into pointers and calls them, so every
// keyed node must still be alive.
long nodeKey(CCNode* node)
{
    return static_cast<long>(reinterpret_cast<std::intptr_t>(node));
}

// Releases and nulls the pointer, so releaseAll can run from both init and the destructor without
// releasing twice.
template <typename T>
void dropRef(T*& p)
{
    if (p != nullptr) {
        p->release();
        p = nullptr;
    }
}

// Does nothing when the source node has no entry. An entry already under the target key is
// replaced.
void moveEntry(CCDictionary* dict, CCNode* from, CCNode* to)
{
    CCObject* entry = dict->objectForKey(nodeKey(from));
    if (entry == nullptr) {
        return;
    }
    // The dictionary holds the only reference: keep the entry alive across the move.
    entry->retain();
    dict->removeObjectForKey(nodeKey(from));
    dict->setObject(entry, nodeKey(to));
    entry->release();
}

bool isFloat(CCObject* obj)
{
    auto* value = dynamic_cast<CCBValue*>(obj);
    return value != nullptr && value->getType() == kFloatValue;
}

// Unchecked cast: callers must have passed isFloat or valueFits first.
float floatOf(CCObject* obj)
{
    return static_cast<CCBValue*>(obj)->getFloatValue();
}

// An array whose first two items are float values: x, y of "position", "scale" and "skew".
bool isFloatPair(CCObject* obj)
{
    auto* array = dynamic_cast<CCArray*>(obj);
    return array != nullptr && array->count() >= 2 && isFloat(array->objectAtIndex(0)) &&
           isFloat(array->objectAtIndex(1));
}

// Unchecked like floatOf: only for values that passed isFloatPair.
CCPoint pairOf(CCObject* obj)
{
    auto* array = static_cast<CCArray*>(obj);
    return CCPoint(floatOf(array->objectAtIndex(0)), floatOf(array->objectAtIndex(1)));
}

bool isValueOfKind(CCObject* obj, int kind)
{
    auto* value = dynamic_cast<CCBValue*>(obj);
    return value != nullptr && value->getType() == kind;
}

// Both strings must be non-null.
bool isNamed(const char* name, const char* expected)
{
    return std::strcmp(name, expected) == 0;
}

// Item `index` of a channel keyframe's value as text; empty when it is not there.
std::string channelText(CCObject* value, unsigned int index)
{
    auto* array = dynamic_cast<CCArray*>(value);
    if (array == nullptr || index >= array->count()) {
        return std::string();
    }
    auto* text = dynamic_cast<CCString*>(array->objectAtIndex(index));
    return text != nullptr ? std::string(text->getCString()) : std::string();
}

// Missing, empty or non-numeric text gives 0. A leading number is taken as far as it parses, so
// "1.5x" gives 1.5.
float channelFloat(CCObject* value, unsigned int index)
{
    const std::string text = channelText(value, index);
    return text.empty() ? 0.0f : std::strtof(text.c_str(), nullptr);
}

// Null for an empty list, else one sequence of the list.
CCObject* sequenceOf(CCArray* actions)
{
    if (actions->count() == 0) {
        return nullptr;
    }
    return CCSequence::create(actions);
}
} // namespace

CCBAnimationManager::CCBAnimationManager()
{
    // Creates every container, so the other methods can use them straight after construction.
    init();
}

CCBAnimationManager::~CCBAnimationManager()
{
    // Releases all containers, then setDelegate(nullptr) drops the reference held on the
    // delegate's object side.
    releaseAll();
    setDelegate(nullptr);
}

void CCBAnimationManager::releaseAll()
{
    dropRef(m_pSequences);
    dropRef(m_pNodeSequences);
    dropRef(m_pBaseValues);
    dropRef(m_pDocumentOutletNames);
    dropRef(m_pDocumentOutletNodes);
    dropRef(m_pDocumentCallbackNames);
    dropRef(m_pDocumentCallbackNodes);
    dropRef(m_pDocumentCallbackControlEvents);
    dropRef(m_pKeyframeCallbacks);
    dropRef(m_pKeyframeCallFuncs);
}

// Can be called again to reset: the old containers are released before new empty ones replace
// them.
bool CCBAnimationManager::init()
{
    releaseAll();
    m_pSequences = new CCArray();
    m_pNodeSequences = new CCDictionary();
    m_pBaseValues = new CCDictionary();
    m_pDocumentOutletNames = new CCArray();
    m_pDocumentOutletNodes = new CCArray();
    m_pDocumentCallbackNames = new CCArray();
    m_pDocumentCallbackNodes = new CCArray();
    m_pDocumentCallbackControlEvents = new CCArray();
    m_pKeyframeCallbacks = new CCArray();
    m_pKeyframeCallFuncs = new CCDictionary();
    return true;
}

void CCBAnimationManager::setSequences(CCArray* seqs)
{
    // Retained before the old array is released, so passing the current array again keeps it
    // alive.
    if (seqs != nullptr) {
        seqs->retain();
    }
    dropRef(m_pSequences);
    m_pSequences = seqs;
}

// Linear search by name. The first match wins, and -1 is returned for a null name or no match.
int CCBAnimationManager::getSequenceId(const char* pSequenceName)
{
    if (pSequenceName == nullptr) {
        return -1;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pSequences, obj)
    {
        CCBSequence* seq = static_cast<CCBSequence*>(obj);
        if (std::strcmp(seq->getName(), pSequenceName) == 0) {
            return seq->getSequenceId();
        }
    }
    return -1;
}

// Linear search by id; null when no timeline has it.
CCBSequence* CCBAnimationManager::getSequence(int nSequenceId)
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pSequences, obj)
    {
        CCBSequence* seq = static_cast<CCBSequence*>(obj);
        if (seq->getSequenceId() == nSequenceId) {
            return seq;
        }
    }
    return nullptr;
}

// A node's container is its parent. With no parent, as for the top of the tree, the stored root
// container size is used.
CCSize CCBAnimationManager::getContainerSize(CCNode* pNode)
{
    if (pNode != nullptr) {
        return pNode->getContentSize();
    }
    return m_rootContainerSize;
}

// The new object is retained before the old one is released, so setting the same delegate twice is
// harmless. A delegate that is not also a CCObject is stored without any reference held.
void CCBAnimationManager::setDelegate(CCBAnimationManagerDelegate* pDelegate)
{
    CCObject* newObject = dynamic_cast<CCObject*>(pDelegate);
    if (newObject != nullptr) {
        newObject->retain();
    }
    CCObject* oldObject = dynamic_cast<CCObject*>(m_pDelegate);
    if (oldObject != nullptr) {
        oldObject->release();
    }
    m_pDelegate = pDelegate;
}

// pSeq maps a timeline id to that node's property dictionary, as
// runAnimationsForSequenceIdTweenDuration reads it. A later call for the same node replaces the
// earlier map.
void CCBAnimationManager::addNode(CCNode* pNode, CCDictionary* pSeq)
{
    m_pNodeSequences->setObject(pSeq, nodeKey(pNode));
}

void CCBAnimationManager::setBaseValue(CCObject* pValue, CCNode* pNode, const char* pPropName)
{
    // The per-node dictionary is created on the first base value. A null property name is stored
    // under the empty key.
    CCDictionary* props = static_cast<CCDictionary*>(m_pBaseValues->objectForKey(nodeKey(pNode)));
    if (props == nullptr) {
        props = CCDictionary::create();
        m_pBaseValues->setObject(props, nodeKey(pNode));
    }
    props->setObject(pValue, pPropName != nullptr ? pPropName : "");
}

CCObject* CCBAnimationManager::getBaseValue(CCNode* pNode, const char* pPropName)
{
    // A node whose record never set a base value has no dictionary at all.
    CCDictionary* props = static_cast<CCDictionary*>(m_pBaseValues->objectForKey(nodeKey(pNode)));
    if (props == nullptr || pPropName == nullptr) {
        return nullptr;
    }
    return props->objectForKey(std::string(pPropName));
}

// Rekeys both the base values and the timelines from one node to another, so a replacement node is
// animated in place of the original.
void CCBAnimationManager::moveAnimationsFromNode(CCNode* fromNode, CCNode* toNode)
{
    moveEntry(m_pBaseValues, fromNode, toNode);
    moveEntry(m_pNodeSequences, fromNode, toNode);
}

void CCBAnimationManager::addDocumentCallbackNode(CCNode* node)
{
    m_pDocumentCallbackNodes->addObject(node);
}

void CCBAnimationManager::addDocumentCallbackName(const std::string& name)
{
    m_pDocumentCallbackNames->addObject(CCString::create(name));
}

void CCBAnimationManager::addDocumentCallbackControlEvents(unsigned int eventType)
{
    m_pDocumentCallbackControlEvents->addObject(CCInteger::create(static_cast<int>(eventType)));
}

void CCBAnimationManager::addDocumentOutletNode(CCNode* node)
{
    m_pDocumentOutletNodes->addObject(node);
}

void CCBAnimationManager::addDocumentOutletName(const std::string& name)
{
    m_pDocumentOutletNames->addObject(CCString::create(name));
}

// ---------------------------------------------------------------------------------------------
// The player

void CCBAnimationManager::runAnimationsForSequenceNamed(const char* pName)
{
    // Runs with no tween, so the first frames are set at once.
    runAnimationsForSequenceNamedTweenDuration(pName, 0.0f);
}

void CCBAnimationManager::runAnimations(const char* pName)
{
    runAnimationsForSequenceNamedTweenDuration(pName, 0.0f);
}

void CCBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* pName, float fTweenDuration)
{
    const int seqId = getSequenceId(pName);
    // -1 is what getSequenceId returns for a null or unknown name.
    if (seqId == -1) {
        CCLog("CCBReader: no timeline named %s", pName != nullptr ? pName : "(null)");
        return;
    }
    runAnimationsForSequenceIdTweenDuration(seqId, fTweenDuration);
}

void CCBAnimationManager::runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration)
{
    // Looked up first: without a timeline there is no duration to wait for.
    CCBSequence* seq = getSequence(nSeqId);
    if (seq == nullptr) {
        CCLog("CCBReader: no timeline with id %d", nSeqId);
        return;
    }
    if (m_pRootNode == nullptr) {
        CCLog("CCBReader: no root node to run timeline %s on", seq->getName());
        return;
    }

    // The completion call and the channel actions of an earlier run live on the root node, so
    // stopping it cancels them before they can fire for the wrong timeline.
    m_pRootNode->stopAllActions();

    CCDictElement* nodeElement = nullptr;
    CCDICT_FOREACH(m_pNodeSequences, nodeElement)
    {
        auto* node = reinterpret_cast<CCNode*>(static_cast<std::intptr_t>(nodeElement->getIntKey()));
        // Clears tweens left by an earlier timeline before new ones start.
        node->stopAllActions();

        // Names of every property this timeline lists, including those that fail propertyFits, so
        // the base-value pass below leaves them alone.
        std::set<std::string> animated;
        auto* seqs = static_cast<CCDictionary*>(nodeElement->getObject());
        // A node with no entry for this timeline gets only the base-value restore.
        auto* props = dynamic_cast<CCDictionary*>(seqs->objectForKey(nSeqId));
        if (props != nullptr) {
            CCDictElement* propElement = nullptr;
            CCDICT_FOREACH(props, propElement)
            {
                auto* seqProp = dynamic_cast<CCBSequenceProperty*>(propElement->getObject());
                if (seqProp == nullptr) {
                    continue;
                }
                animated.insert(propElement->getStrKey());
                if (!propertyFits(node, seqProp)) {
                    continue;
                }
                // The first frame is set at once, or tweened over fTweenDuration. runAction then
                // delays the keyframe chain by the first keyframe's time plus the same tween, so
                // the chain starts where the tween ends.
                setFirstFrame(node, seqProp, fTweenDuration);
                runAction(node, seqProp, fTweenDuration);
            }
        }

        // Put back what another timeline may have changed.
        auto* bases = dynamic_cast<CCDictionary*>(m_pBaseValues->objectForKey(nodeElement->getIntKey()));
        if (bases == nullptr) {
            continue;
        }
        CCDictElement* baseElement = nullptr;
        CCDICT_FOREACH(bases, baseElement)
        {
            const char* name = baseElement->getStrKey();
            CCObject* value = baseElement->getObject();
            if (animated.count(name) != 0 || value == nullptr) {
                continue;
            }
            if (!valueFits(name, node, value)) {
                CCLog("CCBReader: base value of %s does not fit its node", name);
                continue;
            }
            // The result is discarded: the call only logs when the base value lacks its type
            // entry.
            if (isNamed(name, "position") || isNamed(name, "scale")) {
                baseValueType(node, name, false);
            }
            setAnimatedProperty(name, node, value, fTweenDuration);
        }
    }

    // For example, a 2 s timeline run with a 0.5 s tween calls sequenceCompleted after 2.5 s.
    CCFiniteTimeAction* completion = CCSequence::createWithTwoActions(
        CCDelayTime::create(seq->getDuration() + fTweenDuration),
        CCCallFunc::create(this, callfunc_selector(CCBAnimationManager::sequenceCompleted)));
    m_pRootNode->runAction(completion);

    // The channels count from this call, not from the end of the tween.
    if (seq->getCallbackChannel() != nullptr) {
        if (CCObject* action = actionForCallbackChannel(seq->getCallbackChannel())) {
            m_pRootNode->runAction(static_cast<CCAction*>(action));
        }
    }
    if (seq->getSoundChannel() != nullptr) {
        if (CCObject* action = actionForSoundChannel(seq->getSoundChannel())) {
            m_pRootNode->runAction(static_cast<CCAction*>(action));
        }
    }

    // Set last; sequenceCompleted reads it to name the finished timeline and find its chained one.
    m_pRunningSequence = seq;
}

bool CCBAnimationManager::propertyFits(CCNode* pNode, CCBSequenceProperty* pSeqProp)
{
    // A property is used only if all its keyframes fit the node, or, when it has none, if its base
    // value (when present) fits. One bad keyframe skips the whole property.
    const char* name = pSeqProp->getName();
    CCArray* keyframes = pSeqProp->getKeyframes();
    if (keyframes->count() == 0) {
        CCObject* base = getBaseValue(pNode, name);
        if (base != nullptr && !valueFits(name, pNode, base)) {
            CCLog("CCBReader: base value of %s does not fit its node", name);
            return false;
        }
        return true;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(keyframes, obj)
    {
        auto* keyframe = dynamic_cast<CCBKeyframe*>(obj);
        if (keyframe == nullptr || keyframe->getValue() == nullptr || !valueFits(name, pNode, keyframe->getValue())) {
            CCLog("CCBReader: a keyframe of %s has no value that fits its node", name);
            return false;
        }
    }
    // Logs only, when position or scale has no stored type and type 0 will be used.
    if (isNamed(name, "position") || isNamed(name, "scale")) {
        baseValueType(pNode, name, false);
    }
    return true;
}

// Checks the value's shape for each property name. For opacity and color it also requires a node
// that is a CCRGBAProtocol, and for displayFrame a CCSprite. That makes the casts in
// setAnimatedProperty and getAction valid.
bool CCBAnimationManager::valueFits(const char* pPropName, CCNode* pNode, CCObject* pValue)
{
    if (pValue == nullptr) {
        return false;
    }
    if (isNamed(pPropName, "position") || isNamed(pPropName, "scale") || isNamed(pPropName, "skew")) {
        return isFloatPair(pValue);
    }
    if (isNamed(pPropName, "rotation") || isNamed(pPropName, "rotationX") || isNamed(pPropName, "rotationY")) {
        return isFloat(pValue);
    }
    if (isNamed(pPropName, "opacity")) {
        return isValueOfKind(pValue, kUnsignedCharValue) && dynamic_cast<CCRGBAProtocol*>(pNode) != nullptr;
    }
    if (isNamed(pPropName, "color")) {
        return dynamic_cast<ccColor3BWapper*>(pValue) != nullptr && dynamic_cast<CCRGBAProtocol*>(pNode) != nullptr;
    }
    if (isNamed(pPropName, "visible")) {
        return isValueOfKind(pValue, kBoolValue);
    }
    if (isNamed(pPropName, "displayFrame")) {
        return dynamic_cast<CCSpriteFrame*>(pValue) != nullptr && dynamic_cast<CCSprite*>(pNode) != nullptr;
    }
    // Other names are refused by name further on, with their own messages.
    return true;
}

// Expects a base value [x, y, type] with an integer third item and returns that type. Anything
// else gives 0. quiet suppresses the log.
int CCBAnimationManager::baseValueType(CCNode* pNode, const char* pPropName, bool quiet)
{
    auto* base = dynamic_cast<CCArray*>(getBaseValue(pNode, pPropName));
    if (base == nullptr || base->count() != 3 || !isValueOfKind(base->objectAtIndex(2), kIntValue)) {
        if (!quiet) {
            CCLog("CCBReader: base value of %s is not [x, y, type]; type 0 is used", pPropName);
        }
        return 0;
    }
    return static_cast<CCBValue*>(base->objectAtIndex(2))->getIntValue();
}

// Uses the first keyframe's value, or the base value when there are no keyframes. A missing value
// is logged by setAnimatedProperty.
void CCBAnimationManager::setFirstFrame(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration)
{
    CCArray* keyframes = pSeqProp->getKeyframes();
    CCObject* value = nullptr;
    if (keyframes->count() > 0) {
        value = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(0))->getValue();
    } else {
        value = getBaseValue(pNode, pSeqProp->getName());
    }
    setAnimatedProperty(pSeqProp->getName(), pNode, value, fTweenDuration);
}

void CCBAnimationManager::setAnimatedProperty(const char* pPropName, CCNode* pNode, CCObject* pValue,
                                              float fTweenDuration)
{
    if (pValue == nullptr || !valueFits(pPropName, pNode, pValue)) {
        CCLog("CCBReader: value of %s does not fit its node", pPropName);
        return;
    }
    // With a tween, the value becomes a linear keyframe at time fTweenDuration. getAction with no
    // start keyframe then gives an action lasting exactly the tween, e.g. a CCMoveTo over 0.3 s
    // for a 0.3 s tween.
    if (fTweenDuration > 0.0f) {
        auto* keyframe = new CCBKeyframe();
        keyframe->autorelease();
        keyframe->setValue(pValue);
        keyframe->setTime(fTweenDuration);
        keyframe->setEasingType(CCB_EASING_LINEAR);
        if (CCActionInterval* tween = getAction(nullptr, keyframe, pPropName, pNode)) {
            pNode->runAction(tween);
        }
        return;
    }

    if (isNamed(pPropName, "position")) {
        const int type = baseValueType(pNode, pPropName, true);
        const CCSize container = getContainerSize(pNode->getParent());
        // The stored position type decides how the pair is converted against the parent's content
        // size.
        pNode->setPosition(getAbsolutePosition(pairOf(pValue), type, container, pPropName));
    } else if (isNamed(pPropName, "scale")) {
        const int type = baseValueType(pNode, pPropName, true);
        const CCPoint scale = pairOf(pValue);
        setRelativeScale(pNode, scale.x, scale.y, type, pPropName);
    } else if (isNamed(pPropName, "skew")) {
        const CCPoint skew = pairOf(pValue);
        pNode->setSkewX(skew.x);
        pNode->setSkewY(skew.y);
    } else if (isNamed(pPropName, "rotation")) {
        pNode->setRotation(floatOf(pValue));
    } else if (isNamed(pPropName, "rotationX")) {
        pNode->setRotationX(floatOf(pValue));
    } else if (isNamed(pPropName, "rotationY")) {
        pNode->setRotationY(floatOf(pValue));
    } else if (isNamed(pPropName, "opacity")) {
        dynamic_cast<CCRGBAProtocol*>(pNode)->setOpacity(static_cast<CCBValue*>(pValue)->getByteValue());
    } else if (isNamed(pPropName, "displayFrame")) {
        static_cast<CCSprite*>(pNode)->setDisplayFrame(static_cast<CCSpriteFrame*>(pValue));
    } else if (isNamed(pPropName, "color")) {
        dynamic_cast<CCRGBAProtocol*>(pNode)->setColor(static_cast<ccColor3BWapper*>(pValue)->getColor());
    } else if (isNamed(pPropName, "visible")) {
        pNode->setVisible(static_cast<CCBValue*>(pValue)->getBoolValue());
    } else {
        CCLog("unsupported property name is %s", pPropName);
    }
}

CCActionInterval* CCBAnimationManager::getAction(CCBKeyframe* pKeyframe0, CCBKeyframe* pKeyframe1,
                                                 const char* pPropName, CCNode* pNode)
{
    // Time from the previous keyframe. For keyframes at 1.0 and 1.5 the duration is 0.5. With no
    // start keyframe it is the end keyframe's own time.
    const float duration = pKeyframe1->getTime() - (pKeyframe0 != nullptr ? pKeyframe0->getTime() : 0.0f);
    CCObject* value = pKeyframe1->getValue();
    if (!valueFits(pPropName, pNode, value)) {
        CCLog("CCBReader: value of %s does not fit its node", pPropName);
        return nullptr;
    }

    if (isNamed(pPropName, "rotationX")) {
        return CCBRotateXTo::create(duration, floatOf(value));
    }
    if (isNamed(pPropName, "rotationY")) {
        return CCBRotateYTo::create(duration, floatOf(value));
    }
    if (isNamed(pPropName, "rotation")) {
        return CCBRotateTo::create(duration, floatOf(value));
    }
    if (isNamed(pPropName, "opacity")) {
        return CCFadeTo::create(duration, static_cast<CCBValue*>(value)->getByteValue());
    }
    if (isNamed(pPropName, "color")) {
        const ccColor3B c = static_cast<ccColor3BWapper*>(value)->getColor();
        return CCTintTo::create(duration, c.r, c.g, c.b);
    }
    if (isNamed(pPropName, "visible")) {
        CCFiniteTimeAction* toggle = static_cast<CCBValue*>(value)->getBoolValue()
                                         ? static_cast<CCFiniteTimeAction*>(CCShow::create())
                                         : static_cast<CCFiniteTimeAction*>(CCHide::create());
        // The switch happens at the end of the segment, after the full delay.
        return CCSequence::createWithTwoActions(CCDelayTime::create(duration), toggle);
    }
    if (isNamed(pPropName, "displayFrame")) {
        return CCSequence::createWithTwoActions(CCDelayTime::create(duration),
                                                CCBSetSpriteFrame::create(static_cast<CCSpriteFrame*>(value)));
    }
    if (isNamed(pPropName, "position")) {
        const int type = baseValueType(pNode, pPropName, true);
        const CCSize container = getContainerSize(pNode->getParent());
        return CCMoveTo::create(duration, getAbsolutePosition(pairOf(value), type, container, pPropName));
    }
    if (isNamed(pPropName, "scale")) {
        const int type = baseValueType(pNode, pPropName, true);
        CCPoint scale = pairOf(value);
        // Only this scale type is multiplied here. For example, 2 with a resolution scale of 2
        // becomes 4.
        if (type == kCCBScaleTypeMultiplyResolution) {
            const float resolution = getCCBResolutionScale();
            scale.x *= resolution;
            scale.y *= resolution;
        }
        return CCScaleTo::create(duration, scale.x, scale.y);
    }
    if (isNamed(pPropName, "skew")) {
        const CCPoint skew = pairOf(value);
        return CCSkewTo::create(duration, skew.x, skew.y);
    }
    CCLog("CCBReader: Failed to create animation for property: %s", pPropName);
    return nullptr;
}

CCActionInterval* CCBAnimationManager::getEaseAction(CCActionInterval* pAction, int nEasingType, float fEasingOpt)
{
    // "visible" and "displayFrame" are a delay and a switch: easing would bend the delay.
    if (pAction == nullptr || dynamic_cast<CCSequence*>(pAction) != nullptr) {
        return pAction;
    }
    switch (nEasingType) {
    case CCB_EASING_LINEAR:
        return pAction;
    case CCB_EASING_INSTANT:
        return CCBEaseInstant::create(pAction);
    case CCB_EASING_IN:
        return CCEaseIn::create(pAction, fEasingOpt);
    case CCB_EASING_OUT:
        return CCEaseOut::create(pAction, fEasingOpt);
    case CCB_EASING_IN_OUT:
        return CCEaseInOut::create(pAction, fEasingOpt);
    case CCB_EASING_ELASTIC_IN:
        return CCEaseElasticIn::create(pAction, fEasingOpt);
    case CCB_EASING_ELASTIC_OUT:
        return CCEaseElasticOut::create(pAction, fEasingOpt);
    case CCB_EASING_ELASTIC_IN_OUT:
        return CCEaseElasticInOut::create(pAction, fEasingOpt);
    case CCB_EASING_BOUNCE_IN:
        return CCEaseBounceIn::create(pAction);
    case CCB_EASING_BOUNCE_OUT:
        return CCEaseBounceOut::create(pAction);
    case CCB_EASING_BOUNCE_IN_OUT:
        return CCEaseBounceInOut::create(pAction);
    case CCB_EASING_BACK_IN:
        return CCEaseBackIn::create(pAction);
    case CCB_EASING_BACK_OUT:
        return CCEaseBackOut::create(pAction);
    case CCB_EASING_BACK_IN_OUT:
        return CCEaseBackInOut::create(pAction);
    // An unknown easing type leaves the action uneased.
    default:
        CCLog("CCBReader: Unkown easing type %d", nEasingType);
        return pAction;
    }
}

void CCBAnimationManager::runAction(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration)
{
    CCArray* keyframes = pSeqProp->getKeyframes();
    const unsigned int count = keyframes->count();
    // With fewer than two keyframes there is nothing to interpolate; the first frame is already
    // set.
    if (count < 2) {
        return;
    }
    // Room for one leading delay plus count - 1 segments.
    CCArray* actions = CCArray::createWithCapacity(count + 1);
    // For example, a first keyframe at 0.5 s with a 0.2 s tween gives a 0.7 s delay.
    const float start = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(0))->getTime() + fTweenDuration;
    if (start > 0.0f) {
        actions->addObject(CCDelayTime::create(start));
    }
    bool moves = false;
    for (unsigned int i = 0; i + 1 < count; ++i) {
        auto* from = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(i));
        auto* to = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(i + 1));
        CCActionInterval* action = getAction(from, to, pSeqProp->getName(), pNode);
        if (action == nullptr) {
            continue;
        }
        // The easing of a segment is taken from its start keyframe.
        actions->addObject(getEaseAction(action, from->getEasingType(), from->getEasingOpt()));
        moves = true;
    }
    // When getAction refuses every segment, nothing runs, not even the delay.
    if (!moves) {
        return;
    }
    pNode->runAction(CCSequence::create(actions));
}

// Builds one sequence of delays and calls at the channel's keyframe times. Keyframes at 0.5 and
// 1.25 give delay 0.5, call, delay 0.75, call. Item 0 of a value is the callback name. Item 1
// picks the target: 1 is the root node, 2 is the owner, and anything else is skipped.
CCObject* CCBAnimationManager::actionForCallbackChannel(CCBSequenceProperty* channel)
{
    CCArray* actions = CCArray::create();
    float lastTime = 0.0f;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(channel->getKeyframes(), obj)
    {
        auto* keyframe = static_cast<CCBKeyframe*>(obj);
        // The gap is measured before any skip, so a skipped keyframe keeps later ones on schedule.
        const float gap = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (gap > 0.0f) {
            actions->addObject(CCDelayTime::create(gap));
        }
        const std::string name = channelText(keyframe->getValue(), 0);
        const int kind = static_cast<int>(std::strtol(channelText(keyframe->getValue(), 1).c_str(), nullptr, 10));

        if (m_bJSControlled) {
            const std::string key = std::to_string(kind) + ":" + name;
            // Stored calls are keyed "kind:name", e.g. "1:onHit".
            auto* call = dynamic_cast<CCAction*>(m_pKeyframeCallFuncs->objectForKey(key));
            if (call != nullptr) {
                // A copy, so the stored action is never run itself. The copy comes back retained,
                // and it is released once the array holds it.
                CCObject* copy = call->copy();
                actions->addObject(copy);
                copy->release();
            }
            continue;
        }

        CCObject* target = kind == 1 ? static_cast<CCObject*>(m_pRootNode) : kind == 2 ? m_pOwner : nullptr;
        auto* resolver = dynamic_cast<CCBSelectorResolver*>(target);
        if (resolver == nullptr || name.empty()) {
            continue;
        }
        SEL_CallFuncN selector = resolver->onResolveCCBCCCallFuncSelector(target, name.c_str());
        if (selector != nullptr) {
            actions->addObject(CCCallFuncN::create(target, selector));
        }
    }
    return sequenceOf(actions);
}

// Like the callback channel, with gaps as delays. Item 0 is the sound file, and items 1 to 3 are
// read as numbers, 0 when absent.
CCObject* CCBAnimationManager::actionForSoundChannel(CCBSequenceProperty* channel)
{
    CCArray* actions = CCArray::create();
    float lastTime = 0.0f;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(channel->getKeyframes(), obj)
    {
        auto* keyframe = static_cast<CCBKeyframe*>(obj);
        const float gap = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (gap > 0.0f) {
            actions->addObject(CCDelayTime::create(gap));
        }
        CCObject* value = keyframe->getValue();
        const std::string file = channelText(value, 0);
        // Layouts may be downloads: a sound name stays inside the resource folders.
        if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(file)) {
            CCLog("CCBReader: sound keyframe skipped, not a plain relative name: %s", file.c_str());
            continue;
        }
        actions->addObject(CCBSoundEffect::actionWithSoundFile(file, channelFloat(value, 1), channelFloat(value, 2),
                                                               channelFloat(value, 3)));
    }
    return sequenceOf(actions);
}

void CCBAnimationManager::sequenceCompleted()
{
    if (m_pRunningSequence == nullptr) {
        return;
    }
    // Name and chained id are copied, and the running timeline is cleared, before the delegate
    // runs. A delegate that starts another timeline therefore does not have its new one cleared.
    const std::string name = m_pRunningSequence->getName();
    const int nextSeqId = m_pRunningSequence->getChainedSequenceId();
    m_pRunningSequence = nullptr;

    if (name != m_lastCompletedSequenceName) {
        m_lastCompletedSequenceName = name;
    }
    if (m_pDelegate != nullptr) {
        m_pDelegate->onSequenceCompleted(name.c_str());
    }
    // -1 means no chained timeline; a chained one starts with no tween.
    if (nextSeqId != -1) {
        runAnimationsForSequenceIdTweenDuration(nextSeqId, 0.0f);
    }
}

} // namespace extension
} // namespace engine
