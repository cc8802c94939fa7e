#include "CCBReader/CCBReader.h"

#include "CCBReader/CCBValue.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {
namespace extension {

namespace {
// Smallest encodings of the records whose counts a file states.
constexpr long kMinStringBytes = 2;
constexpr long kMinSequenceBytes = 6;
constexpr long kMinCallbackKeyframeBytes = 3;
constexpr long kMinSoundKeyframeBytes = 5;
// An Elias-gamma prefix longer than this cannot give a value in the int range.
constexpr int kMaxZeroRun = 32;

// Channel values are made in bulk: no autorelease pool, no formatting work buffer.
void appendString(CCArray* array, const std::string& text)
{
    CCString* str = new CCString(text);
    array->addObject(str);
    str->release();
}

// "%f" text. Pitch, pan and gain are mostly whole numbers, which skip the formatter.
std::string printedFloat(float value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e9f) {
        const long long whole = static_cast<long long>(value);
        return (std::signbit(value) && whole == 0 ? "-0" : std::to_string(whole)) + ".000000";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
    return buf;
}

// The texts are taken by reference: each is copied once, into its CCString.
template <typename... Texts>
void appendKeyframe(CCBSequenceProperty* channel, float time, const Texts&... texts)
{
    CCArray* value = new CCArray(static_cast<unsigned int>(sizeof...(texts)));
    (appendString(value, texts), ...);
    CCBKeyframe* keyframe = new CCBKeyframe();
    keyframe->setTime(time);
    keyframe->setValue(value);
    value->release();
    channel->getKeyframes()->addObject(keyframe);
    keyframe->release();
}
} // namespace

CCBReader::CCBReader()
{
    init();
}

CCBReader::~CCBReader()
{
    if (m_pData != nullptr) {
        m_pData->release();
    }
    if (m_pAnimationManager != nullptr) {
        m_pAnimationManager->release();
    }
    if (m_pOwner != nullptr) {
        m_pOwner->release();
    }
}

bool CCBReader::init()
{
    CCBAnimationManager* manager = new CCBAnimationManager();
    setAnimationManager(manager);
    manager->release();
    return true;
}

void CCBReader::setAnimationManager(CCBAnimationManager* pAnimationManager)
{
    if (pAnimationManager != nullptr) {
        pAnimationManager->retain();
    }
    if (m_pAnimationManager != nullptr) {
        m_pAnimationManager->release();
    }
    m_pAnimationManager = pAnimationManager;
}

void CCBReader::setData(CCData* pData)
{
    if (pData != nullptr) {
        pData->retain();
    }
    if (m_pData != nullptr) {
        m_pData->release();
    }
    m_pData = pData;
    m_pBytes = pData != nullptr ? pData->getBytes() : nullptr;
    m_nCurrentByte = 0;
    m_nCurrentBit = 0;
    m_bMalformed = false;
    // The cursor is an int.
    if (pData != nullptr && pData->getSize() > static_cast<unsigned long>(INT_MAX)) {
        fail(0, "the data is larger than a layout can be");
    }
}

void CCBReader::fail(int offset, const char* what)
{
    if (!m_bMalformed) {
        CCLog("CCBReader: malformed layout at byte %d: %s", offset, what);
    }
    m_bMalformed = true;
}

long CCBReader::bytesLeft() const
{
    if (m_pData == nullptr || m_nCurrentByte < 0) {
        return 0;
    }
    const long size = static_cast<long>(m_pData->getSize());
    return m_nCurrentByte < size ? size - m_nCurrentByte : 0;
}

bool CCBReader::hasBytes(long count)
{
    if (m_bMalformed) {
        return false;
    }
    if (bytesLeft() < count) {
        fail(m_nCurrentByte, "the data ends inside a field");
        return false;
    }
    return true;
}

bool CCBReader::checkCount(int count, long minBytes, int offset, const char* what)
{
    if (m_bMalformed) {
        return false;
    }
    if (count < 0 || count > bytesLeft() / minBytes) {
        fail(offset, what);
        return false;
    }
    return true;
}

bool CCBReader::getBit()
{
    if (!hasBytes(1)) {
        return false;
    }
    const bool bit = (m_pBytes[m_nCurrentByte] & (1u << m_nCurrentBit)) != 0;
    m_nCurrentBit++;
    if (m_nCurrentBit >= 8) {
        m_nCurrentBit = 0;
        m_nCurrentByte++;
    }
    return bit;
}

void CCBReader::alignBits()
{
    if (m_nCurrentBit != 0) {
        m_nCurrentBit = 0;
        m_nCurrentByte++;
    }
}

int CCBReader::readInt(bool pSigned)
{
    if (m_bMalformed) {
        return 0;
    }
    if (m_pData == nullptr || m_nCurrentByte < 0) {
        fail(0, "no data");
        return 0;
    }
    const int start = m_nCurrentByte;
    const long size = static_cast<long>(m_pData->getSize());

    // The zero run, a byte at a time where it can.
    int numBits = 0;
    for (;;) {
        if (m_nCurrentByte >= size) {
            fail(m_nCurrentByte, "the data ends inside a field");
            return 0;
        }
        const unsigned rest = static_cast<unsigned>(m_pBytes[m_nCurrentByte]) >> m_nCurrentBit;
        if (rest == 0) {
            numBits += 8 - m_nCurrentBit;
            m_nCurrentBit = 0;
            m_nCurrentByte++;
        } else {
            const int zeros = __builtin_ctz(rest);
            numBits += zeros;
            // The terminating one is consumed too.
            m_nCurrentBit += zeros + 1;
            if (m_nCurrentBit == 8) {
                m_nCurrentBit = 0;
                m_nCurrentByte++;
            }
        }
        if (numBits > kMaxZeroRun) {
            fail(start, "an integer longer than 32 bits");
            return 0;
        }
        if (rest != 0) {
            break;
        }
    }

    // As many value bits as zeros, most significant first.
    std::uint64_t v = 1;
    for (int a = 0; a < numBits; a++) {
        if (m_nCurrentByte >= size) {
            fail(m_nCurrentByte, "the data ends inside a field");
            return 0;
        }
        v = (v << 1) | ((m_pBytes[m_nCurrentByte] >> m_nCurrentBit) & 1u);
        if (++m_nCurrentBit == 8) {
            m_nCurrentBit = 0;
            m_nCurrentByte++;
        }
    }
    alignBits();

    if (!pSigned) {
        if (v - 1 > static_cast<std::uint64_t>(INT_MAX)) {
            fail(start, "an integer outside the int range");
            return 0;
        }
        return static_cast<int>(v - 1);
    }
    if ((v & 1u) != 0) {
        if ((v - 1) / 2 > static_cast<std::uint64_t>(INT_MAX)) {
            fail(start, "an integer outside the int range");
            return 0;
        }
        return static_cast<int>((v - 1) / 2);
    }
    if (v / 2 > std::uint64_t{1} << 31) {
        fail(start, "an integer outside the int range");
        return 0;
    }
    return static_cast<int>(-static_cast<std::int64_t>(v / 2));
}

unsigned char CCBReader::readByte()
{
    if (!hasBytes(1)) {
        return 0;
    }
    return m_pBytes[m_nCurrentByte++];
}

bool CCBReader::readBool()
{
    return readByte() != 0;
}

float CCBReader::readFloat()
{
    const unsigned char type = readByte();
    if (m_bMalformed) {
        return 0.0f;
    }
    switch (type) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return static_cast<float>(readInt(true));
    default: {
        if (!hasBytes(4)) {
            return 0.0f;
        }
        // Little-endian whatever the host.
        const unsigned char* p = m_pBytes + m_nCurrentByte;
        const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        m_nCurrentByte += 4;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    }
}

std::string CCBReader::readUTF8()
{
    if (!hasBytes(2)) {
        return std::string();
    }
    const int b0 = readByte();
    const int b1 = readByte();
    const int length = b0 * 256 + b1;
    if (!hasBytes(length)) {
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(m_pBytes + m_nCurrentByte);
    m_nCurrentByte += length;
    // The text ends at its first zero byte, if any.
    return std::string(text, strnlen(text, static_cast<size_t>(length)));
}

std::string CCBReader::readCachedString()
{
    return cachedString();
}

const std::string& CCBReader::cachedString()
{
    static const std::string none;
    const int start = m_nCurrentByte;
    const int index = readInt(false);
    if (m_bMalformed) {
        return none;
    }
    if (static_cast<size_t>(index) >= m_stringCache.size()) {
        fail(start, "a string index past the string cache");
        return none;
    }
    return m_stringCache[static_cast<size_t>(index)];
}

bool CCBReader::readHeader()
{
    // No data, or not even the magic: no layout, and nothing to say.
    if (m_pData == nullptr || m_pData->getSize() < 4 || m_nCurrentByte != 0) {
        return false;
    }
    if (std::memcmp(m_pBytes, "ibcc", 4) != 0) {
        return false;
    }
    m_nCurrentByte += 4;

    const int version = readInt(false);
    if (m_bMalformed) {
        return false;
    }
    if (version != kCCBVersion) {
        CCLog("WARNING! Incompatible ccbi file version (file: %d reader: %d)", version, kCCBVersion);
        return false;
    }

    m_bJSControlled = readBool();
    if (m_bMalformed) {
        return false;
    }
    m_pAnimationManager->setJSControlled(m_bJSControlled);
    return true;
}

bool CCBReader::readStringCache()
{
    const int start = m_nCurrentByte;
    const int count = readInt(false);
    if (!checkCount(count, kMinStringBytes, start, "more strings than the data can hold")) {
        return false;
    }
    m_stringCache.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        m_stringCache.push_back(readUTF8());
        if (m_bMalformed) {
            return false;
        }
    }
    return true;
}

bool CCBReader::readSequences()
{
    const int start = m_nCurrentByte;
    const int count = readInt(false);
    if (!checkCount(count, kMinSequenceBytes, start, "more timelines than the data can hold")) {
        return false;
    }
    CCArray* sequences = m_pAnimationManager->getSequences();
    for (int i = 0; i < count; i++) {
        CCBSequence* seq = new CCBSequence();
        sequences->addObject(seq);
        seq->release();

        seq->setDuration(readFloat());
        seq->setName(readCachedString().c_str());
        seq->setSequenceId(readInt(false));
        seq->setChainedSequenceId(readInt(true));
        if (m_bMalformed || !readCallbackKeyframesForSeq(seq) || !readSoundKeyframesForSeq(seq)) {
            return false;
        }
    }

    const int autoPlay = readInt(true);
    if (m_bMalformed) {
        return false;
    }
    m_pAnimationManager->setAutoPlaySequenceId(autoPlay);
    return true;
}

bool CCBReader::readCallbackKeyframesForSeq(CCBSequence* seq)
{
    const int start = m_nCurrentByte;
    const int count = readInt(false);
    if (!checkCount(count, kMinCallbackKeyframeBytes, start, "more callback keyframes than the data can hold")) {
        return false;
    }
    if (count == 0) {
        return true;
    }

    CCBSequenceProperty* channel = new CCBSequenceProperty();
    for (int i = 0; i < count; i++) {
        const float time = readFloat();
        const std::string& callbackName = cachedString();
        const int callbackType = readInt(false);
        if (m_bMalformed) {
            channel->release();
            return false;
        }

        const std::string kind = std::to_string(callbackType);
        appendKeyframe(channel, time, callbackName, kind);
        if (m_bJSControlled) {
            appendString(m_pAnimationManager->getKeyframeCallbacks(), kind + ":" + callbackName);
        }
    }
    seq->setCallbackChannel(channel);
    channel->release();
    return true;
}

bool CCBReader::readSoundKeyframesForSeq(CCBSequence* seq)
{
    const int start = m_nCurrentByte;
    const int count = readInt(false);
    if (!checkCount(count, kMinSoundKeyframeBytes, start, "more sound keyframes than the data can hold")) {
        return false;
    }
    if (count == 0) {
        return true;
    }

    CCBSequenceProperty* channel = new CCBSequenceProperty();
    for (int i = 0; i < count; i++) {
        const float time = readFloat();
        const std::string& soundFile = cachedString();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        if (m_bMalformed) {
            channel->release();
            return false;
        }

        appendKeyframe(channel, time, soundFile, printedFloat(pitch), printedFloat(pan), printedFloat(gain));
    }
    seq->setSoundChannel(channel);
    channel->release();
    return true;
}

CCBKeyframe* CCBReader::readKeyframe(int type)
{
    CCBKeyframe* keyframe = new CCBKeyframe();
    keyframe->autorelease();

    keyframe->setTime(readFloat());
    const int easingType = readInt(false);
    float easingOpt = 0.0f;
    if (easingType >= CCB_EASING_IN && easingType <= CCB_EASING_ELASTIC_IN_OUT) {
        easingOpt = readFloat();
    }
    keyframe->setEasingType(easingType);
    keyframe->setEasingOpt(easingOpt);
    if (m_bMalformed) {
        return nullptr;
    }

    CCObject* value = nullptr;
    switch (type) {
    case kCCBPropTypePosition:
    case kCCBPropTypeScaleLock:
    case kCCBPropTypeFloatXY: {
        const float x = readFloat();
        const float y = readFloat();
        CCArray* xy = CCArray::create();
        xy->addObject(CCBValue::create(x));
        xy->addObject(CCBValue::create(y));
        value = xy;
        break;
    }
    case kCCBPropTypeDegrees:
        value = CCBValue::create(readFloat());
        break;
    case kCCBPropTypeCheck:
        value = CCBValue::create(readBool());
        break;
    case kCCBPropTypeByte:
        value = CCBValue::create(readByte());
        break;
    case kCCBPropTypeColor3: {
        ccColor3B color;
        color.r = readByte();
        color.g = readByte();
        color.b = readByte();
        value = ccColor3BWapper::create(color);
        break;
    }
    case kCCBPropTypeSpriteFrame: {
        const std::string sheet = readCachedString();
        const std::string file = readCachedString();
        if (!m_bMalformed) {
            value = loadSpriteFrame(sheet, file);
        }
        break;
    }
    default:
        // Other types carry no keyframe value.
        break;
    }
    if (m_bMalformed) {
        return nullptr;
    }
    keyframe->setValue(value);
    return keyframe;
}

CCSpriteFrame* CCBReader::loadSpriteFrame(const std::string& sheet, const std::string& file)
{
    if (file.empty()) {
        return nullptr;
    }
    // These names may come from a downloaded layout.
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    if (!fileUtils->isPlainRelativeName(file) || (!sheet.empty() && !fileUtils->isPlainRelativeName(sheet))) {
        CCLog("CCBReader: sprite frame '%s' of sheet '%s' is not a plain relative name", file.c_str(), sheet.c_str());
        return nullptr;
    }

    if (sheet.empty()) {
        const std::string path = m_ccbRootPath + file;
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
        if (texture == nullptr) {
            return nullptr;
        }
        const CCSize size = texture->getContentSize();
        return CCSpriteFrame::createWithTexture(texture, CCRect(0.0f, 0.0f, size.width, size.height));
    }

    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    const std::string sheetPath = m_ccbRootPath + sheet;
    if (m_loadedSpriteSheets.find(sheetPath) == m_loadedSpriteSheets.end()) {
        frameCache->addSpriteFramesWithFile(sheetPath.c_str());
        m_loadedSpriteSheets.insert(sheetPath);
    }
    return frameCache->spriteFrameByName(file.c_str());
}

} // namespace extension
} // namespace engine
