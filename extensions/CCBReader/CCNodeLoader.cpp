/*
 * Reads the properties of one layout node from a CCBReader stream and applies them to the node.
 * parseProperties reads a regular count and an extra count, then calls parseProperty once per
 * property; parseProperty reads its type, name and platform byte, picks the target node, decodes
 * the value with a parsePropTypeX method and passes it to the matching onHandlePropTypeX handler.
 * Decoders of animatable kinds also register the raw value as the animation manager's base value
 * for that node and name. The base handlers set standard node fields or store the value in
 * m_pCustomProperties. Extra-property names are kept as a CCArray in the document root's user
 * object, and embedded layouts are read by a child CCBReader.
 */
#include "CCBReader/CCNodeLoader.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBBindingRecorder.h"
#include "CCBReader/CCBFileLoader.h"
#include "CCBReader/CCBRelativePositioning.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <cstring>
#include <memory>

namespace engine {
namespace extension {

namespace {
// Builds the three-element array [x, y, type] of CCBValue that position and scale-lock decoders
// register as the base value, keeping the raw relative type alongside the coordinates.
CCArray* baseValueArray(float x, float y, int type)
{
    CCArray* value = CCArray::create();
    value->addObject(CCBValue::create(x));
    value->addObject(CCBValue::create(y));
    value->addObject(CCBValue::create(type));
    return value;
}

// A null animated-property set means nothing in the current layout is animated, so the result is
// false rather than a lookup.
bool isAnimated(CCBReader* reader, const char* name)
{
    const std::set<std::string>* animated = reader->getAnimatedProperties();
    return animated != nullptr && animated->count(name) != 0;
}

// File names in layouts may come from downloads; null value and one line otherwise.
bool plainName(const std::string& name, const char* what)
{
    // Returns true only when the file utilities accept the name as plain and relative; any other
    // name is rejected with a single log line labelled by what.
    if (CCFileUtils::sharedFileUtils()->isPlainRelativeName(name)) {
        return true;
    }
    CCLog("CCBReader: %s '%s' is not a plain relative name", what, name.c_str());
    return false;
}

// Looks for name among the extra-property names recorded on an embedded layout's root; a missing
// user object, a user object that is not a CCArray, or entries that are not CCString all count as
// not declared.
bool isExtraDeclared(CCNode* embeddedRoot, const char* name)
{
    // The array is filled by parseProperty when this root was read as a document root with extra
    // properties.
    auto* names = dynamic_cast<CCArray*>(embeddedRoot->getUserObject());
    if (names == nullptr) {
        return false;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(names, obj)
    {
        auto* text = dynamic_cast<CCString*>(obj);
        if (text != nullptr && std::strcmp(text->getCString(), name) == 0) {
            return true;
        }
    }
    return false;
}
} // namespace

// The loader owns its custom-property dictionary from construction and releases it in the
// destructor.
CCNodeLoader::CCNodeLoader() : m_pCustomProperties(new CCDictionary()) {}

CCNodeLoader::~CCNodeLoader()
{
    m_pCustomProperties->release();
}

// Factory returning an autoreleased loader; the caller must retain it to keep it beyond the
// current autorelease pool.
CCNodeLoader* CCNodeLoader::loader()
{
    CCNodeLoader* loader = new CCNodeLoader();
    loader->autorelease();
    return loader;
}

CCDictionary* CCNodeLoader::getCustomProperties()
{
    return m_pCustomProperties;
}

// The dictionary is emptied each time a node is created, so it holds only custom properties set
// after the latest loadCCNode call.
CCNode* CCNodeLoader::loadCCNode(CCNode* pParent, CCBReader* pCCBReader)
{
    CCNode* node = createCCNode(pParent, pCCBReader);
    m_pCustomProperties->removeAllObjects();
    return node;
}

CCNode* CCNodeLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCNode::create();
}

void CCNodeLoader::parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader)
{
    // Both counts are read before the malformed check, so a truncated header stops here without
    // parsing any property.
    const int regularCount = pCCBReader->readInt(false);
    const int extraCount = pCCBReader->readInt(false);
    if (pCCBReader->isMalformed()) {
        return;
    }
    // Each property takes at least three bytes; the counts come from the file.
    const long total = static_cast<long>(regularCount) + extraCount;
    // The sum is taken in long, so adding the two counts from the file is not done in int.
    // Example: regularCount 3 and extraCount 2 give total 5; i values 0 to 2 are regular and 3 and
    // 4 are extra. A negative or zero total reads nothing.
    for (long i = 0; i < total && !pCCBReader->isMalformed(); i++) {
        // A false return means the stream is malformed or the type was unknown and the read was
        // abandoned, so no later property can be located reliably.
        if (!parseProperty(pNode, pParent, pCCBReader, i >= regularCount)) {
            return;
        }
    }
}

bool CCNodeLoader::parseProperty(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader, bool extra)
{
    // Type, name and platform are all read before checking for a malformed stream, so a failure in
    // any of the three ends this property.
    const int type = pCCBReader->readInt(false);
    const std::string propertyName = pCCBReader->readCachedString();
    const unsigned char platform = pCCBReader->readByte();
    if (pCCBReader->isMalformed()) {
        return false;
    }
    const char* name = propertyName.c_str();
    // Only platform values 0 and 1 are applied; a property with any other platform value is still
    // parsed so the stream stays aligned, but its handler is skipped.
    bool setProp = platform == 0 || platform == 1;

    CCNode* node = pNode;
    // An extra property on a placeholder whose embedded layout was loaded is redirected to that
    // layout's root.
    auto* placeholder = dynamic_cast<CCBFile*>(pNode);
    if (placeholder != nullptr && placeholder->getCCBFileNode() != nullptr && extra) {
        // Goes to the embedded root, and only when that layout declared the name.
        node = placeholder->getCCBFileNode();
        // Example: the embedded root declared "speed" only; an extra "speed" is applied to it,
        // while an extra "tint" is parsed and dropped.
        setProp = setProp && isExtraDeclared(node, name);
    } else if (placeholder == nullptr && extra && pNode == pCCBReader->getAnimationManager()->getRootNode()) {
        // When the document root itself carries extra properties, their names are recorded on its
        // user object, creating the array on first use; isExtraDeclared reads this list when the
        // layout is later embedded.
        auto* names = dynamic_cast<CCArray*>(pNode->getUserObject());
        if (names == nullptr) {
            names = CCArray::create();
            pNode->setUserObject(names);
        }
        names->addObject(CCString::create(propertyName));
    }

    // Every case calls its decoder whether or not setProp is true, because decoding consumes the
    // property's bytes from the reader; some decoders also change the node or animation base
    // values during that step.
    switch (type) {
    case kCCBPropTypePosition: {
        const CCPoint value = parsePropTypePosition(node, pParent, pCCBReader, name);
        if (setProp) {
            onHandlePropTypePosition(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypePoint: {
        const CCPoint value = parsePropTypePoint(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypePoint(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypePointLock: {
        const CCPoint value = parsePropTypePointLock(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypePointLock(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeSize: {
        const CCSize value = parsePropTypeSize(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeSize(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeScaleLock: {
        // The decoder returns an array made with new[], so unique_ptr<float[]> frees it after the
        // handler, which receives only a borrowed pointer.
        std::unique_ptr<float[]> value(parsePropTypeScaleLock(node, pParent, pCCBReader, name));
        if (setProp) {
            onHandlePropTypeScaleLock(node, pParent, name, value.get(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeFloat: {
        const float value = parsePropTypeFloat(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeFloat(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeDegrees: {
        const float value = parsePropTypeDegrees(node, pParent, pCCBReader, name);
        if (setProp) {
            onHandlePropTypeDegrees(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeFloatScale: {
        const float value = parsePropTypeFloatScale(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeFloatScale(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeInteger: {
        const int value = parsePropTypeInteger(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeInteger(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeIntegerLabeled: {
        const int value = parsePropTypeIntegerLabeled(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeIntegerLabeled(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeFloatVar: {
        std::unique_ptr<float[]> value(parsePropTypeFloatVar(node, pParent, pCCBReader));
        if (setProp) {
            onHandlePropTypeFloatVar(node, pParent, name, value.get(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeCheck: {
        const bool value = parsePropTypeCheck(node, pParent, pCCBReader, name);
        if (setProp) {
            onHandlePropTypeCheck(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeSpriteFrame: {
        CCSpriteFrame* value = parsePropTypeSpriteFrame(node, pParent, pCCBReader, name);
        if (setProp) {
            onHandlePropTypeSpriteFrame(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeAnimation: {
        CCAnimation* value = parsePropTypeAnimation(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeAnimation(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeTexture: {
        CCTexture2D* value = parsePropTypeTexture(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeTexture(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeByte: {
        const unsigned char value = parsePropTypeByte(node, pParent, pCCBReader, name);
        if (setProp) {
            onHandlePropTypeByte(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeColor3: {
        const ccColor3B value = parsePropTypeColor3(node, pParent, pCCBReader, name);
        if (setProp) {
            onHandlePropTypeColor3(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeColor4FVar: {
        std::unique_ptr<ccColor4F[]> value(parsePropTypeColor4FVar(node, pParent, pCCBReader));
        if (setProp) {
            onHandlePropTypeColor4FVar(node, pParent, name, value.get(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeFlip: {
        std::unique_ptr<bool[]> value(parsePropTypeFlip(node, pParent, pCCBReader));
        if (setProp) {
            onHandlePropTypeFlip(node, pParent, name, value.get(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeBlendmode: {
        const ccBlendFunc value = parsePropTypeBlendFunc(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeBlendFunc(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeFntFile: {
        const std::string value = parsePropTypeFntFile(node, pParent, pCCBReader);
        // The root path is joined before the plain-name check, so the check covers the full path
        // the handler receives.
        const std::string path = pCCBReader->getCCBRootPath() + value;
        if (setProp && !pCCBReader->isMalformed() && plainName(path, "font file")) {
            onHandlePropTypeFntFile(node, pParent, name, path.c_str(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeFontTTF: {
        const std::string value = parsePropTypeFontTTF(node, pParent, pCCBReader);
        // Unlike the font file, the TTF name is checked and passed without the root path.
        if (setProp && !pCCBReader->isMalformed() && plainName(value, "font")) {
            onHandlePropTypeFontTTF(node, pParent, name, value.c_str(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeString: {
        const std::string value = parsePropTypeString(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeString(node, pParent, name, value.c_str(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeText: {
        const std::string value = parsePropTypeText(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeText(node, pParent, name, value.c_str(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeBlock: {
        // A null BlockData, for an unresolved callback or a script-controlled read, is still
        // passed to the handler here.
        std::unique_ptr<BlockData> value(parsePropTypeBlock(node, pParent, pCCBReader));
        if (setProp) {
            onHandlePropTypeBlock(node, pParent, name, value.get(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeBlockCCControl: {
        std::unique_ptr<BlockCCControlData> value(parsePropTypeBlockCCControl(node, pParent, pCCBReader));
        // Here a null result is not passed on; the handler runs only with resolved callback data.
        if (setProp && value != nullptr) {
            onHandlePropTypeBlockCCControl(node, pParent, name, value.get(), pCCBReader);
        }
        break;
    }
    case kCCBPropTypeCCBFile: {
        CCNode* value = parsePropTypeCCBFile(node, pParent, pCCBReader);
        if (setProp) {
            onHandlePropTypeCCBFile(node, pParent, name, value, pCCBReader);
        }
        break;
    }
    case kCCBPropTypeFloatXY: {
        std::unique_ptr<float[]> value(parsePropTypeFloatXY(node, pParent, pCCBReader));
        if (setProp) {
            onHandlePropTypeFloatXY(node, pParent, name, value.get(), pCCBReader);
        }
        break;
    }
    // An unknown type has no known length, so the rest of the stream cannot be parsed; the read is
    // abandoned and false ends the property loop.
    default:
        CCLog("Unexpected property type: '%d'!\n", type);
        pCCBReader->abandonRead();
        return false;
    }
    // A decoder that ran past the data leaves the reader malformed, and that is reported here even
    // after a successful switch case.
    return !pCCBReader->isMalformed();
}

void CCNodeLoader::unexpectedProperty(const char* pPropertyName)
{
    CCLog("Unexpected property: '%s'!\n", pPropertyName);
}

// Reads x, y and a relative type, then converts them against the parent's container size.
CCPoint CCNodeLoader::parsePropTypePosition(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                            const char* pPropertyName)
{
    const float x = pCCBReader->readFloat();
    const float y = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    const CCSize containerSize = pCCBReader->getAnimationManager()->getContainerSize(pParent);
    const CCPoint position = getAbsolutePosition(CCPoint(x, y), type, containerSize, pPropertyName);
    // The position is set during decoding, so it takes effect even when parseProperty later skips
    // the handler.
    pNode->setPosition(position);
    if (isAnimated(pCCBReader, pPropertyName)) {
        // The base value keeps the raw x, y and type, not the converted position.
        pCCBReader->getAnimationManager()->setBaseValue(baseValueArray(x, y, type), pNode, pPropertyName);
    }
    return position;
}

CCPoint CCNodeLoader::parsePropTypePoint(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    const float x = pCCBReader->readFloat();
    const float y = pCCBReader->readFloat();
    return CCPoint(x, y);
}

CCPoint CCNodeLoader::parsePropTypePointLock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader)
{
    return parsePropTypePoint(pNode, pParent, pCCBReader);
}

// Converts a width and height by relative type against the parent's container size.
CCSize CCNodeLoader::parsePropTypeSize(CCNode* /*pNode*/, CCNode* pParent, CCBReader* pCCBReader)
{
    float width = pCCBReader->readFloat();
    float height = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    const CCSize container = pCCBReader->getAnimationManager()->getContainerSize(pParent);
    // The product is taken in single precision.
    auto percent = [](float whole, float value) { return wholePoints(whole * value / 100.0f); };
    // Example with a container 480 wide: type 1 with width 50 gives 480 * 50 / 100 = 24000 / 100 =
    // 240 before wholePoints; type 2 with width 30 gives 480 - 30 = 450.
    switch (type) {
    case 0:
        break;
    case 1:
        width = percent(container.width, width);
        height = percent(container.height, height);
        break;
    case 2:
        width = container.width - width;
        height = container.height - height;
        break;
    // Types 3 and 4 convert only one dimension as a percentage and leave the other raw.
    case 3:
        width = percent(container.width, width);
        break;
    case 4:
        height = percent(container.height, height);
        break;
    // Type 5 scales both dimensions by the global resolution scale; for example, 100 with a scale
    // of 2 becomes 200.
    case 5:
        width *= CCBReader::getResolutionScale();
        height *= CCBReader::getResolutionScale();
        break;
    // An unknown type only logs, and the raw width and height are returned unchanged.
    default:
        CCLog("Unknown CCB type.");
        break;
    }
    return CCSize(width, height);
}

// Returns a new[] pair of scales that the caller must free with delete[]; parseProperty wraps it
// in unique_ptr<float[]>.
float* CCNodeLoader::parsePropTypeScaleLock(CCNode* pNode, CCNode* /*pParent*/, CCBReader* pCCBReader,
                                            const char* pPropertyName)
{
    float x = pCCBReader->readFloat();
    float y = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    // The node gets its relative scale from the raw values during decoding, before any resolution
    // multiplication below.
    setRelativeScale(pNode, x, y, type, pPropertyName);
    if (isAnimated(pCCBReader, pPropertyName)) {
        pCCBReader->getAnimationManager()->setBaseValue(baseValueArray(x, y, type), pNode, pPropertyName);
    }
    // Only the returned pair is multiplied; with a resolution scale of 2, x 1.5 becomes 3.0 for
    // the handler while the base value still holds 1.5.
    if (type == kCCBScaleTypeMultiplyResolution) {
        x *= CCBReader::getResolutionScale();
        y *= CCBReader::getResolutionScale();
    }
    return new float[2]{x, y};
}

float CCNodeLoader::parsePropTypeFloat(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    return pCCBReader->readFloat();
}

// Registers the angle as a base value when the name is animated; the angle is returned unchanged.
float CCNodeLoader::parsePropTypeDegrees(CCNode* pNode, CCNode* /*pParent*/, CCBReader* pCCBReader,
                                         const char* pPropertyName)
{
    const float value = pCCBReader->readFloat();
    if (isAnimated(pCCBReader, pPropertyName)) {
        pCCBReader->getAnimationManager()->setBaseValue(CCBValue::create(value), pNode, pPropertyName);
    }
    return value;
}

// Reads a float and a scale type; only kCCBScaleTypeMultiplyResolution multiplies the value by the
// resolution scale, and every other type returns it as read.
float CCNodeLoader::parsePropTypeFloatScale(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    float value = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    if (type == kCCBScaleTypeMultiplyResolution) {
        value *= CCBReader::getResolutionScale();
    }
    return value;
}

// Integer and labelled integer read the same way; only their handlers differ.
int CCNodeLoader::parsePropTypeInteger(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    return pCCBReader->readInt(true);
}

int CCNodeLoader::parsePropTypeIntegerLabeled(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    return pCCBReader->readInt(true);
}

// Returns a new[] pair in the order value, variance; the caller frees it with delete[].
float* CCNodeLoader::parsePropTypeFloatVar(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    const float value = pCCBReader->readFloat();
    const float variance = pCCBReader->readFloat();
    return new float[2]{value, variance};
}

// Registers the boolean as a base value when the name is animated.
bool CCNodeLoader::parsePropTypeCheck(CCNode* pNode, CCNode* /*pParent*/, CCBReader* pCCBReader,
                                      const char* pPropertyName)
{
    const bool value = pCCBReader->readBool();
    if (isAnimated(pCCBReader, pPropertyName)) {
        pCCBReader->getAnimationManager()->setBaseValue(CCBValue::create(value), pNode, pPropertyName);
    }
    return value;
}

// The sheet and file names are read together so both are consumed even when the frame cannot be
// found.
CCSpriteFrame* CCNodeLoader::parsePropTypeSpriteFrame(CCNode* pNode, CCNode* /*pParent*/, CCBReader* pCCBReader,
                                                      const char* pPropertyName)
{
    const std::string sheet = pCCBReader->readCachedString();
    const std::string file = pCCBReader->readCachedString();
    if (pCCBReader->isMalformed()) {
        return nullptr;
    }
    // A null frame from spriteFrameFor is returned as is and never registered as a base value.
    CCSpriteFrame* frame = pCCBReader->spriteFrameFor(sheet, file);
    if (frame != nullptr && isAnimated(pCCBReader, pPropertyName)) {
        pCCBReader->getAnimationManager()->setBaseValue(frame, pNode, pPropertyName);
    }
    return frame;
}

// Reads a file name and an animation name, then loads the file into the shared animation cache and
// looks the animation up by name.
CCAnimation* CCNodeLoader::parsePropTypeAnimation(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    const std::string file = pCCBReader->getCCBRootPath() + pCCBReader->readCachedString();
    const std::string animation = pCCBReader->readCachedString();
    if (pCCBReader->isMalformed()) {
        return nullptr;
    }
    // Only the last path component of each is kept; for example, root "ui/" plus "anims/run.plist"
    // leaves "run.plist".
    const std::string fileName = CCBReader::lastPathComponent(file.c_str());
    const std::string animationName = CCBReader::lastPathComponent(animation.c_str());
    // An empty animation name, or a file name that is not plain, returns null without touching the
    // cache.
    if (animationName.empty() || !plainName(fileName, "animation file")) {
        return nullptr;
    }
    CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
    cache->addAnimationsWithFile(fileName.c_str());
    return cache->animationByName(animationName.c_str());
}

// The file name is joined to the root path; empty can occur only when both parts are empty.
CCTexture2D* CCNodeLoader::parsePropTypeTexture(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    const std::string file = pCCBReader->getCCBRootPath() + pCCBReader->readCachedString();
    if (pCCBReader->isMalformed() || file.empty() || !plainName(file, "texture")) {
        return nullptr;
    }
    // Loads through the shared texture cache, which may return null if the image cannot be loaded.
    return CCTextureCache::sharedTextureCache()->addImage(file.c_str());
}

unsigned char CCNodeLoader::parsePropTypeByte(CCNode* pNode, CCNode* /*pParent*/, CCBReader* pCCBReader,
                                              const char* pPropertyName)
{
    const unsigned char value = pCCBReader->readByte();
    if (isAnimated(pCCBReader, pPropertyName)) {
        pCCBReader->getAnimationManager()->setBaseValue(CCBValue::create(value), pNode, pPropertyName);
    }
    return value;
}

// Reads red, green and blue as three bytes, in that order.
ccColor3B CCNodeLoader::parsePropTypeColor3(CCNode* pNode, CCNode* /*pParent*/, CCBReader* pCCBReader,
                                            const char* pPropertyName)
{
    ccColor3B color;
    color.r = pCCBReader->readByte();
    color.g = pCCBReader->readByte();
    color.b = pCCBReader->readByte();
    if (isAnimated(pCCBReader, pPropertyName)) {
        // Colours are registered through ccColor3BWapper because the base value must be a
        // CCObject.
        pCCBReader->getAnimationManager()->setBaseValue(ccColor3BWapper::create(color), pNode, pPropertyName);
    }
    return color;
}

// Reads two colours of four floats each, in r, g, b, a order; the new[] array is freed by the
// caller with delete[].
ccColor4F* CCNodeLoader::parsePropTypeColor4FVar(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    auto* colors = new ccColor4F[2];
    for (int i = 0; i < 2; i++) {
        colors[i].r = pCCBReader->readFloat();
        colors[i].g = pCCBReader->readFloat();
        colors[i].b = pCCBReader->readFloat();
        colors[i].a = pCCBReader->readFloat();
    }
    return colors;
}

// Returns a new[] pair in the order x flip, y flip.
bool* CCNodeLoader::parsePropTypeFlip(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    const bool x = pCCBReader->readBool();
    const bool y = pCCBReader->readBool();
    return new bool[2]{x, y};
}

// Reads src and then dst as integers and stores them unsigned.
ccBlendFunc CCNodeLoader::parsePropTypeBlendFunc(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    ccBlendFunc blend;
    blend.src = static_cast<unsigned int>(pCCBReader->readInt(false));
    blend.dst = static_cast<unsigned int>(pCCBReader->readInt(false));
    return blend;
}

// The four string decoders only read one cached string; any path joining or name checking happens
// in parseProperty.
std::string CCNodeLoader::parsePropTypeFntFile(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    return pCCBReader->readCachedString();
}

std::string CCNodeLoader::parsePropTypeString(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    return pCCBReader->readCachedString();
}

std::string CCNodeLoader::parsePropTypeText(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    return pCCBReader->readCachedString();
}

std::string CCNodeLoader::parsePropTypeFontTTF(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    return pCCBReader->readCachedString();
}

namespace {
// The target of a callback of target kind 1 or 2; null for kind 0 or a missing target.
CCObject* callbackTarget(CCBReader* reader, int kind)
{
    // Kind 1 uses the document root from the animation manager, and kind 2 uses the reader's
    // owner, which may itself be null.
    if (kind == 1) {
        return reader->getAnimationManager()->getRootNode();
    }
    if (kind == 2) {
        return reader->getOwner();
    }
    return nullptr;
}

// Script-controlled reads only record the callback; the script binds it later.
void recordScriptCallback(CCBReader* reader, CCNode* node, int kind, const std::string& name, unsigned int events)
{
    if (kind == 1 && node == reader->getAnimationManager()->getRootNode()) {
        // The root holds its manager: a manager holding the root would keep both alive forever.
        CCLog("CCBReader: the document root cannot hold its own callback '%s'; not recorded", name.c_str());
        return;
    }
    // Kind 1 goes to the document lists and any other kind to the owner lists; node, name and
    // events are appended together, so index i matches across the three lists.
    if (kind == 1) {
        reader->addDocumentCallbackNode(node);
        reader->addDocumentCallbackName(name);
        reader->addDocumentCallbackControlEvents(events);
    } else {
        reader->addOwnerCallbackNode(node);
        reader->addOwnerCallbackName(name);
        reader->addOwnerCallbackControlEvents(events);
    }
}
} // namespace

// Reads a selector name and target kind and resolves them to a menu handler; the BlockData
// returned is allocated with new and owned by the caller.
BlockData* CCNodeLoader::parsePropTypeBlock(CCNode* pNode, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    const std::string selectorName = pCCBReader->readCachedString();
    const int targetKind = pCCBReader->readInt(false);
    // Kind 0 means no callback; the selector name is read before this check anyway so the stream
    // stays aligned.
    if (pCCBReader->isMalformed() || targetKind == 0) {
        return nullptr;
    }
    // Script-controlled reads record the callback with event mask 1 and never resolve a native
    // handler.
    if (pCCBReader->isJSControlled()) {
        recordScriptCallback(pCCBReader, pNode, targetKind, selectorName, 1);
        return nullptr;
    }
    // The binding is noted before the target and name checks, so it is noted even when no handler
    // is resolved.
    CCBBindingRecorder::noteBinding(pNode, selectorName);
    // Kinds other than 1 and 2 give a null target, so they return null here.
    CCObject* target = callbackTarget(pCCBReader, targetKind);
    if (target == nullptr || selectorName.empty()) {
        return nullptr;
    }
    SEL_MenuHandler handler = nullptr;
    // The target resolves its own selectors first; the reader's resolver is asked only if the
    // target is not a resolver or returned null.
    if (auto* resolver = dynamic_cast<CCBSelectorResolver*>(target)) {
        handler = resolver->onResolveCCBCCMenuItemSelector(target, selectorName.c_str());
    }
    if (handler == nullptr && pCCBReader->getCCBSelectorResolver() != nullptr) {
        handler = pCCBReader->getCCBSelectorResolver()->onResolveCCBCCMenuItemSelector(target, selectorName.c_str());
    }
    if (handler == nullptr) {
        return nullptr;
    }
    auto* block = new BlockData();
    block->mSELMenuHandler = handler;
    block->mTarget = target;
    return block;
}

// Like parsePropTypeBlock, but resolves a control handler and also carries the control-event mask.
BlockCCControlData* CCNodeLoader::parsePropTypeBlockCCControl(CCNode* pNode, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    const std::string selectorName = pCCBReader->readCachedString();
    const int targetKind = pCCBReader->readInt(false);
    // The event mask is read before the malformed and kind checks, so all three fields are
    // consumed in every case.
    const int controlEvents = pCCBReader->readInt(false);
    if (pCCBReader->isMalformed() || targetKind == 0) {
        return nullptr;
    }
    if (pCCBReader->isJSControlled()) {
        recordScriptCallback(pCCBReader, pNode, targetKind, selectorName, static_cast<unsigned int>(controlEvents));
        return nullptr;
    }
    CCBBindingRecorder::noteBinding(pNode, selectorName);
    CCObject* target = callbackTarget(pCCBReader, targetKind);
    if (target == nullptr || selectorName.empty()) {
        return nullptr;
    }
    SEL_CCControlHandler handler = nullptr;
    if (auto* resolver = dynamic_cast<CCBSelectorResolver*>(target)) {
        handler = resolver->onResolveCCBCCControlSelector(target, selectorName.c_str());
    }
    if (handler == nullptr && pCCBReader->getCCBSelectorResolver() != nullptr) {
        handler = pCCBReader->getCCBSelectorResolver()->onResolveCCBCCControlSelector(target, selectorName.c_str());
    }
    if (handler == nullptr) {
        return nullptr;
    }
    auto* block = new BlockCCControlData();
    block->mSELCCControlHandler = handler;
    block->mTarget = target;
    block->mControlEvents = static_cast<unsigned int>(controlEvents);
    return block;
}

// Loads an embedded layout with a child reader and returns its root node, or null on any failure.
CCNode* CCNodeLoader::parsePropTypeCCBFile(CCNode* /*pNode*/, CCNode* pParent, CCBReader* pCCBReader)
{
    const std::string name = pCCBReader->readCachedString();
    if (pCCBReader->isMalformed()) {
        return nullptr;
    }
    // The extension is replaced with .ccbi; for example, root "ui/" plus "hud.ccb" gives
    // "ui/hud.ccbi".
    const std::string fileName =
        CCBReader::deletePathExtension((pCCBReader->getCCBRootPath() + name).c_str()) + ".ccbi";
    if (!plainName(fileName, "embedded layout")) {
        return nullptr;
    }
    // An empty path from embeddedLayoutPath means the layout is not loaded.
    const std::string path = pCCBReader->embeddedLayoutPath(fileName);
    if (path.empty()) {
        return nullptr;
    }
    unsigned long size = 0;
    // The read is capped at kCCBMaxFileBytes; a null result ends the load with a log line.
    unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size, kCCBMaxFileBytes);
    if (bytes == nullptr) {
        CCLog("CCBReader: embedded layout '%s' cannot be read", fileName.c_str());
        return nullptr;
    }

    // The child reader is autoreleased, so it lives only until the current autorelease pool drains
    // unless something retains it.
    auto* child = new CCBReader(pCCBReader);
    child->autorelease();
    child->m_openFiles.push_back(path);
    // The child's root container takes the parent's container size, so relative positions and
    // sizes in the embedded layout resolve against the placeholder's parent.
    child->getAnimationManager()->setRootContainerSize(pCCBReader->getAnimationManager()->getContainerSize(pParent));
    CCData* data = new CCData(bytes, size);
    delete[] bytes;
    child->setData(data);
    data->release();
    // The child shares the parent's owner and takes its own retain on it.
    child->m_pOwner = pCCBReader->getOwner();
    if (child->m_pOwner != nullptr) {
        child->m_pOwner->retain();
    }
    child->getAnimationManager()->setOwner(child->m_pOwner);

    // The parent's animation managers are passed in, so the child's manager joins the same
    // collection.
    CCNode* root = child->readFileWithCleanUp(false, pCCBReader->getAnimationManagers());
    if (root == nullptr) {
        CCLog("CCBReader: embedded layout '%s' cannot be read", fileName.c_str());
        return nullptr;
    }
    CCBAnimationManager* manager = child->getAnimationManager();
    // An auto-play sequence id other than -1 starts immediately with a tween duration of 0.
    if (manager->getAutoPlaySequenceId() != -1) {
        manager->runAnimationsForSequenceIdTweenDuration(manager->getAutoPlaySequenceId(), 0.0f);
    }
    // When both readers are script-controlled and the parent has no owner, the child's owner
    // callbacks and outlets are copied into the parent's lists, pair by pair.
    if (child->isJSControlled() && pCCBReader->isJSControlled() && pCCBReader->getOwner() == nullptr) {
        CCArray* callbackNames = child->getOwnerCallbackNames();
        // The callback loop is bounded only by the name count and assumes the node list is at
        // least as long.
        for (unsigned int i = 0; i < callbackNames->count(); i++) {
            pCCBReader->addOwnerCallbackName(static_cast<CCString*>(callbackNames->objectAtIndex(i))->getCString());
            pCCBReader->addOwnerCallbackNode(static_cast<CCNode*>(child->getOwnerCallbackNodes()->objectAtIndex(i)));
        }
        CCArray* outletNames = child->getOwnerOutletNames();
        // The outlet loop is bounded by both the name count and the node count.
        for (unsigned int i = 0; i < outletNames->count() && i < child->getOwnerOutletNodes()->count(); i++) {
            pCCBReader->addOwnerOutletName(static_cast<CCString*>(outletNames->objectAtIndex(i))->getCString());
            pCCBReader->addOwnerOutletNode(static_cast<CCNode*>(child->getOwnerOutletNodes()->objectAtIndex(i)));
        }
    }
    return root;
}

// Returns a new[] pair in the order x, y, freed by the caller with delete[].
float* CCNodeLoader::parsePropTypeFloatXY(CCNode* /*pNode*/, CCNode* /*pParent*/, CCBReader* pCCBReader)
{
    const float x = pCCBReader->readFloat();
    const float y = pCCBReader->readFloat();
    return new float[2]{x, y};
}

// Base handlers: the properties every node has; any other name of Integer, Float, Check and
// String is a custom property, and any other name of the rest is unexpected.

void CCNodeLoader::onHandlePropTypePosition(CCNode* pNode, CCNode* /*pParent*/, const char* pPropertyName,
                                            CCPoint pPosition, CCBReader* /*pCCBReader*/)
{
    // The position was already set while decoding; this sets the same converted value again.
    if (std::strcmp(pPropertyName, "position") == 0) {
        pNode->setPosition(pPosition);
    } else {
        unexpectedProperty(pPropertyName);
    }
}

void CCNodeLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* /*pParent*/, const char* pPropertyName, CCPoint pPoint,
                                         CCBReader* /*pCCBReader*/)
{
    // "anchorPoint" is the only point property a base node accepts.
    if (std::strcmp(pPropertyName, "anchorPoint") == 0) {
        pNode->setAnchorPoint(pPoint);
    } else {
        unexpectedProperty(pPropertyName);
    }
}

// The base node has no point-lock property, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypePointLock(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                             CCPoint /*pPointLock*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* /*pParent*/, const char* pPropertyName, CCSize pSize,
                                        CCBReader* /*pCCBReader*/)
{
    // "contentSize" receives the size after the relative-type conversion in parsePropTypeSize.
    if (std::strcmp(pPropertyName, "contentSize") == 0) {
        pNode->setContentSize(pSize);
    } else {
        unexpectedProperty(pPropertyName);
    }
}

void CCNodeLoader::onHandlePropTypeScaleLock(CCNode* pNode, CCNode* /*pParent*/, const char* pPropertyName,
                                             float* pScaleLock, CCBReader* /*pCCBReader*/)
{
    // The pair comes from parsePropTypeScaleLock, already multiplied by the resolution scale when
    // its type asked for it.
    if (std::strcmp(pPropertyName, "scale") == 0) {
        pNode->setScaleX(pScaleLock[0]);
        pNode->setScaleY(pScaleLock[1]);
    } else {
        unexpectedProperty(pPropertyName);
    }
}

// Every float name becomes a custom property; a later property with the same name replaces the
// earlier entry.
void CCNodeLoader::onHandlePropTypeFloat(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                         float pFloat, CCBReader* /*pCCBReader*/)
{
    m_pCustomProperties->setObject(CCBValue::create(pFloat), pPropertyName);
}

void CCNodeLoader::onHandlePropTypeDegrees(CCNode* pNode, CCNode* /*pParent*/, const char* pPropertyName,
                                           float pDegrees, CCBReader* /*pCCBReader*/)
{
    // Three angle names are applied; any other degrees property is reported as unexpected.
    if (std::strcmp(pPropertyName, "rotation") == 0) {
        pNode->setRotation(pDegrees);
    } else if (std::strcmp(pPropertyName, "rotationX") == 0) {
        pNode->setRotationX(pDegrees);
    } else if (std::strcmp(pPropertyName, "rotationY") == 0) {
        pNode->setRotationY(pDegrees);
    } else {
        unexpectedProperty(pPropertyName);
    }
}

// The base node has no float-scale property, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypeFloatScale(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                              float /*pFloatScale*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// "tag" sets the node tag; any other integer name becomes a custom property.
void CCNodeLoader::onHandlePropTypeInteger(CCNode* pNode, CCNode* /*pParent*/, const char* pPropertyName, int pInteger,
                                           CCBReader* /*pCCBReader*/)
{
    if (std::strcmp(pPropertyName, "tag") == 0) {
        pNode->setTag(pInteger);
    } else {
        m_pCustomProperties->setObject(CCBValue::create(pInteger), pPropertyName);
    }
}

// The base node has no labelled-integer property, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypeIntegerLabeled(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                                  int /*pIntegerLabeled*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// The base node has no float-variance property, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypeFloatVar(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                            float* /*pFoatVar*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFloatXY(CCNode* pNode, CCNode* /*pParent*/, const char* pPropertyName,
                                           float* pFoatVar, CCBReader* /*pCCBReader*/)
{
    // "skew" applies the pair as x skew then y skew.
    if (std::strcmp(pPropertyName, "skew") == 0) {
        pNode->setSkewX(pFoatVar[0]);
        pNode->setSkewY(pFoatVar[1]);
    } else {
        unexpectedProperty(pPropertyName);
    }
}

// CCMenuItemLoader overrides this handler; at this level only the two node flags are applied and
// other names become custom properties.
void CCNodeLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* /*pParent*/, const char* pPropertyName, bool pCheck,
                                         CCBReader* /*pCCBReader*/)
{
    if (std::strcmp(pPropertyName, "visible") == 0) {
        pNode->setVisible(pCheck);
    } else if (std::strcmp(pPropertyName, "ignoreAnchorPointForPosition") == 0) {
        pNode->ignoreAnchorPointForPosition(pCheck);
    } else {
        m_pCustomProperties->setObject(CCBValue::create(pCheck), pPropertyName);
    }
}

// CCMenuItemImageLoader overrides this handler; the base node takes no sprite frame.
void CCNodeLoader::onHandlePropTypeSpriteFrame(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                               CCSpriteFrame* /*pCCSpriteFrame*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// The base node has no animation property, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypeAnimation(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                             CCAnimation* /*pCCAnimation*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// The base node has no texture property, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypeTexture(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                           CCTexture2D* /*pCCTexture2D*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// Byte properties are decoded for base values, but the base node applies none.
void CCNodeLoader::onHandlePropTypeByte(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                        unsigned char /*pByte*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// Colours are decoded for base values, but the base node applies none.
void CCNodeLoader::onHandlePropTypeColor3(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                          ccColor3B /*pCCColor3B*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// The base node has no four-float colour property, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypeColor4FVar(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                              ccColor4F* /*pCCColor4FVar*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// The base node has no flip property, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypeFlip(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                        bool* /*pFlip*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// The base node has no blend function, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypeBlendFunc(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                             ccBlendFunc /*pCCBlendFunc*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// Receives the root-joined, name-checked path, but the base node has no font file.
void CCNodeLoader::onHandlePropTypeFntFile(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                           const char* /*pFntFile*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// Every string name becomes a custom property; a later property with the same name replaces the
// earlier entry.
void CCNodeLoader::onHandlePropTypeString(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                          const char* pString, CCBReader* /*pCCBReader*/)
{
    m_pCustomProperties->setObject(CCBValue::create(pString), pPropertyName);
}

// The base node has no text property, so every name is reported as unexpected.
void CCNodeLoader::onHandlePropTypeText(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                        const char* /*pText*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// Receives the name-checked TTF name, but the base node has no font.
void CCNodeLoader::onHandlePropTypeFontTTF(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                           const char* /*pFontTTF*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// CCMenuItemLoader overrides this handler; here the BlockData, which may be null, is ignored.
void CCNodeLoader::onHandlePropTypeBlock(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                         BlockData* /*pBlockData*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// Reached only with non-null control data, because parseProperty skips a null result.
void CCNodeLoader::onHandlePropTypeBlockCCControl(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                                  BlockCCControlData* /*pBlockCCControlData*/,
                                                  CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

// The embedded root has already been loaded by parsePropTypeCCBFile; the base node does not accept
// it.
void CCNodeLoader::onHandlePropTypeCCBFile(CCNode* /*pNode*/, CCNode* /*pParent*/, const char* pPropertyName,
                                           CCNode* /*pCCBFileNode*/, CCBReader* /*pCCBReader*/)
{
    unexpectedProperty(pPropertyName);
}

} // namespace extension
} // namespace engine
