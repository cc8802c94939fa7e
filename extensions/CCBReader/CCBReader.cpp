/*
 * Reads a binary layout into a node tree: the "ibcc" magic, version and script flag, a table of
 * strings that later fields name by index, the timelines with their callback and sound channels,
 * then nested node records, each with its animated properties, its loader's properties, its
 * binding and its children. Every read goes through one byte cursor and a sticky malformed flag:
 * fail logs only the first fault, later reads give zero or empty, and each step checks the flag,
 * so a bad file yields null. Counts the file states are checked against the bytes left before
 * anything is made for them.
 */
#include "CCBReader/CCBReader.h"

#include "CCBReader/CCBBindingRecorder.h"

#include "CCBReader/CCBFileLoader.h"
#include "CCBReader/CCBRelativePositioning.h"
#include "CCBReader/CCBValue.h"
#include "CCBReader/CCNodeLoader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCDirector.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "support/data_support/ccCArray.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>

#include <sys/stat.h>

namespace engine {
namespace extension {

namespace {
// Smallest encodings of the records whose counts a file states.
constexpr long kMinStringBytes = 2;
// Six fields of at least one byte each: duration, name index, id, chained id and the two channel
// counts; so 60 bytes left admit at most 10 timelines.
constexpr long kMinSequenceBytes = 6;
// Time, name index and kind, one byte each at the least.
constexpr long kMinCallbackKeyframeBytes = 3;
// Time, file index, pitch, pan and gain, one byte each at the least.
constexpr long kMinSoundKeyframeBytes = 5;
// An Elias-gamma prefix longer than this cannot give a value in the int range.
constexpr int kMaxZeroRun = 32;

// Channel values are made in bulk: no autorelease pool, no formatting work buffer.
void appendString(CCArray* array, const std::string& text)
{
    // After the release the array's reference is the only one, so the string goes with the array.
    CCString* str = new CCString(text);
    array->addObject(str);
    str->release();
}

// "%f" text. Pitch, pan and gain are mostly whole numbers, which skip the formatter.
std::string printedFloat(float value)
{
    // Whole values print as the integer plus six zeros, matching "%f": 3.0f gives "3.000000". Zero
    // with its sign bit set would lose the sign through to_string, so it is spelled "-0". NaN
    // fails the floor test and infinities fail the bound, so both reach snprintf.
    if (value == std::floor(value) && std::fabs(value) < 1e9f) {
        const long long whole = static_cast<long long>(value);
        return (std::signbit(value) && whole == 0 ? "-0" : std::to_string(whole)) + ".000000";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
    return buf;
}

// A keyframe whose value is the array of the texts given, in order; the array retains them.
template <typename... Texts>
void appendKeyframe(CCBSequenceProperty* channel, float time, Texts*... texts)
{
    // Made with the count of texts; value and keyframe are each released once their holder has
    // retained them, so the channel's keyframe array ends up owning both.
    CCArray* value = new CCArray(static_cast<unsigned int>(sizeof...(texts)));
    (value->addObject(texts), ...);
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
    // Makes the owner arrays and a first animation manager.
    init();
}

CCBReader::CCBReader(CCNodeLoaderLibrary* pCCNodeLoaderLibrary, CCBMemberVariableAssigner* pCCBMemberVariableAssigner,
                     CCBSelectorResolver* pCCBSelectorResolver, CCNodeLoaderListener* pCCNodeLoaderListener)
    : m_pCCNodeLoaderLibrary(pCCNodeLoaderLibrary), m_pCCNodeLoaderListener(pCCNodeLoaderListener),
      m_pCCBMemberVariableAssigner(pCCBMemberVariableAssigner), m_pCCBSelectorResolver(pCCBSelectorResolver)
{
    // Only the library is retained; the assigner, resolver and listener are kept as raw pointers
    // and are not released here.
    if (m_pCCNodeLoaderLibrary != nullptr) {
        m_pCCNodeLoaderLibrary->retain();
    }
    init();
}

// A reader for an embedded layout: it starts with the parent's loaded sheets, root path, open-file
// list and node depth, so its nesting checks see the files and depth above it, and it points to
// the same count of embedded reads. Its own init gives it a fresh animation manager.
CCBReader::CCBReader(CCBReader* pCCBReader)
    : m_loadedSpriteSheets(pCCBReader->m_loadedSpriteSheets), m_ccbRootPath(pCCBReader->m_ccbRootPath),
      m_pCCNodeLoaderLibrary(pCCBReader->m_pCCNodeLoaderLibrary),
      m_pCCNodeLoaderListener(pCCBReader->m_pCCNodeLoaderListener),
      m_pCCBMemberVariableAssigner(pCCBReader->m_pCCBMemberVariableAssigner),
      m_pCCBSelectorResolver(pCCBReader->m_pCCBSelectorResolver), m_openFiles(pCCBReader->m_openFiles),
      m_nNodeDepth(pCCBReader->m_nNodeDepth), m_embeddedReads(pCCBReader->m_embeddedReads)
{
    if (m_pCCNodeLoaderLibrary != nullptr) {
        m_pCCNodeLoaderLibrary->retain();
    }
    init();
}

CCBReader::~CCBReader()
{
    // Slots stay null for cache entries no keyframe asked for.
    for (CCString* shared : m_sharedCachedStrings) {
        if (shared != nullptr) {
            shared->release();
        }
    }
    for (CCString* text : m_sharedTexts) {
        text->release();
    }
    for (CCString* text : m_unsharedTexts) {
        text->release();
    }
    delete m_pAnimatedProps;
    // The node and manager arrays are made only for a script-controlled read, hence the null
    // checks.
    CCArray* arrays[] = {m_pOwnerOutletNodes, m_pNodesWithAnimationManagers, m_pAnimationManagersForNodes,
                         m_pOwnerCallbackNodes, m_pOwnerCallbackControlEvents};
    for (CCArray* array : arrays) {
        if (array != nullptr) {
            array->release();
        }
    }
    if (m_pCCNodeLoaderLibrary != nullptr) {
        m_pCCNodeLoaderLibrary->release();
    }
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
    // The owner arrays are made once; each call replaces the animation manager.
    if (m_pOwnerOutletNodes == nullptr) {
        m_pOwnerOutletNodes = new CCArray();
        m_pOwnerCallbackNodes = new CCArray();
        m_pOwnerCallbackControlEvents = new CCArray();
    }
    CCBAnimationManager* manager = new CCBAnimationManager();
    setAnimationManager(manager);
    // After this release the reader holds the manager's only reference.
    manager->release();
    // Without a director (tools and tests without a window) there is no window size yet.
    if (CCDirector::hasSharedDirector()) {
        manager->setRootContainerSize(CCDirector::sharedDirector()->getWinSize());
    }
    return true;
}

void CCBReader::setAnimationManager(CCBAnimationManager* pAnimationManager)
{
    // Retained before the old one is released, so setting the current manager again does not free
    // it.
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
    // Cursor and flag restart with each data set; m_pBytes points into pData and is valid only
    // while it is held.
    m_pBytes = pData != nullptr ? pData->getBytes() : nullptr;
    m_nCurrentByte = 0;
    m_nCurrentBit = 0;
    m_bMalformed = false;
    // The cursor is an int.
    if (pData != nullptr && pData->getSize() > kCCBMaxFileBytes) {
        fail(0, "the data is larger than a layout can be");
    }
}

void CCBReader::fail(int offset, const char* what)
{
    // Only the first fault of a read is logged; the flag stays set until the next setData.
    if (!m_bMalformed) {
        CCLog("CCBReader: malformed layout at byte %d: %s", offset, what);
    }
    m_bMalformed = true;
}

long CCBReader::bytesLeft() const
{
    // A cursor at or past the end gives 0, never a negative count.
    if (m_pData == nullptr || m_nCurrentByte < 0) {
        return 0;
    }
    const long size = static_cast<long>(m_pData->getSize());
    return m_nCurrentByte < size ? size - m_nCurrentByte : 0;
}

bool CCBReader::hasBytes(long count)
{
    // Refuses quietly once malformed, so a bad file logs one line; otherwise a short read logs and
    // sets the flag.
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
    // Compared by division so count times minBytes cannot overflow: 1000 keyframes at 3 bytes need
    // 3000, and with 2000 left 2000 / 3 = 666 fails the check.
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
    // Bits are taken from the low end of each byte first; after the eighth the cursor moves to the
    // next byte.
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
    // A partly read byte is skipped whole, so the next field starts on a byte boundary.
    if (m_nCurrentBit != 0) {
        m_nCurrentBit = 0;
        m_nCurrentByte++;
    }
}

// Elias-gamma decoding: n zero bits, a one, then n value bits give v, the one followed by those
// bits. Unsigned results are v - 1; signed ones map odd v to (v - 1) / 2 and even v to -(v / 2).
// Example: the byte 0x06 read from bit 0 has one zero, the one at bit 1 and value bit 2 set, so v
// = 0b11 = 3: unsigned 2, signed 1.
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
        // Shifting out the bits already read leaves the unread ones; zero means the rest of the
        // byte belongs to the zero run.
        const unsigned rest = static_cast<unsigned>(m_pBytes[m_nCurrentByte]) >> m_nCurrentBit;
        if (rest == 0) {
            numBits += 8 - m_nCurrentBit;
            m_nCurrentBit = 0;
            m_nCurrentByte++;
        } else {
            // ctz counts the zeros below the first one; rest is nonzero here.
            const int zeros = __builtin_ctz(rest);
            numBits += zeros;
            // The terminating one is consumed too.
            m_nCurrentBit += zeros + 1;
            if (m_nCurrentBit == 8) {
                m_nCurrentBit = 0;
                m_nCurrentByte++;
            }
        }
        // Checked on each pass so an endless zero run is refused early. 32 zeros still give v up
        // to 2^33 - 1, enough for INT_MIN, which needs v = 2^32.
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
    // v starts as the terminating one and takes each value bit below it; 64 bits hold the at most
    // 33 this loop builds.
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
    // Every integer ends on a byte boundary.
    alignBits();

    if (!pSigned) {
        // v is at least 1 here, so v - 1 does not wrap.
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
    // Even v is negative: the most negative accepted is v / 2 = 2^31, which is INT_MIN; negating
    // in 64 bits keeps that from overflowing.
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
    // Moves one whole byte; a pending bit position is left as it is.
    return m_pBytes[m_nCurrentByte++];
}

bool CCBReader::readBool()
{
    return readByte() != 0;
}

float CCBReader::readFloat()
{
    // The first byte picks the encoding: 0 to 3 are the constants 0, 1, -1 and 0.5, 4 a
    // gamma-coded integer, any other value four raw bytes. 2.0 written as type 4 takes two bytes
    // instead of five.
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
        // memcpy reinterprets the bits without breaking aliasing rules.
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    }
}

std::string_view CCBReader::readUTF8View()
{
    // The length is two bytes, high byte first: 0x01 0x02 means 258 bytes.
    if (!hasBytes(2)) {
        return std::string_view();
    }
    const int b0 = readByte();
    const int b1 = readByte();
    const int length = b0 * 256 + b1;
    if (!hasBytes(length)) {
        return std::string_view();
    }
    // The view points into the data buffer and is valid only while m_pData holds it;
    // readStringCache copies its views out at once.
    const char* text = reinterpret_cast<const char*>(m_pBytes + m_nCurrentByte);
    m_nCurrentByte += length;
    // The text ends at its first zero byte, if any.
    return std::string_view(text, strnlen(text, static_cast<size_t>(length)));
}

std::string CCBReader::readUTF8()
{
    return std::string(readUTF8View());
}

std::string CCBReader::readCachedString()
{
    return std::string(cachedString());
}

// -1 with the flag set for a bad read or an index at or past the cache size; readInt(false) never
// returns a negative, so the size_t cast is exact.
int CCBReader::cachedStringIndex()
{
    const int start = m_nCurrentByte;
    const int index = readInt(false);
    if (m_bMalformed) {
        return -1;
    }
    if (static_cast<size_t>(index) >= m_stringCache.size()) {
        fail(start, "a string index past the string cache");
        return -1;
    }
    return index;
}

CCString* CCBReader::sharedCachedString(size_t index)
{
    // Slots follow the string cache's size and are filled on first use, one CCString per index for
    // every keyframe that names it; the reader holds these references until it is destroyed.
    if (m_sharedCachedStrings.size() < m_stringCache.size()) {
        m_sharedCachedStrings.resize(m_stringCache.size(), nullptr);
    }
    CCString*& shared = m_sharedCachedStrings[index];
    if (shared == nullptr) {
        shared = new CCString(std::string(cachedText(index)));
    }
    return shared;
}

CCString* CCBReader::sharedTextByKey(uint64_t key, const std::string& text)
{
    CCString* made = sharedText(text);
    // Only a shared text is found by its value again: past the shared few, each keyframe keeps
    // its own.
    constexpr size_t kMaxKeys = 32;
    // Past 32 keys new values are still found by their text in sharedText, only no longer by key.
    if ((m_unsharedTexts.empty() || m_unsharedTexts.back() != made) && m_textsByKey.size() < kMaxKeys) {
        m_textsByKey.emplace_back(key, made);
    }
    return made;
}

CCString* CCBReader::sharedFloatText(float value)
{
    // The key is the float's bit pattern, so 0.0 and -0.0 get different texts, as they print
    // differently.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const uint64_t key = bits;
    for (const auto& [known, text] : m_textsByKey) {
        if (known == key) {
            return text;
        }
    }
    return sharedTextByKey(key, printedFloat(value));
}

CCString* CCBReader::sharedIntText(int value)
{
    // Bit 32 marks an int key, so the int 1 and the float whose bits are 1 never share an entry.
    const uint64_t key = (uint64_t{1} << 32) | static_cast<std::uint32_t>(value);
    for (const auto& [known, text] : m_textsByKey) {
        if (known == key) {
            return text;
        }
    }
    return sharedTextByKey(key, std::to_string(value));
}

CCString* CCBReader::sharedText(const std::string& text)
{
    // A linear scan suffices: at most 16 texts are shared.
    for (CCString* shared : m_sharedTexts) {
        if (shared->m_sString == text) {
            return shared;
        }
    }
    // A file of ever new numbers shares nothing: past a few texts each keyframe has its own.
    constexpr size_t kMaxSharedTexts = 16;
    // Unshared texts are held by the reader too, so the destructor can release them.
    CCString* made = new CCString(text);
    (m_sharedTexts.size() < kMaxSharedTexts ? m_sharedTexts : m_unsharedTexts).push_back(made);
    return made;
}

std::string_view CCBReader::cachedString()
{
    const int index = cachedStringIndex();
    // An empty view stands for a bad index; the flag tells it apart from a cached empty string.
    return index < 0 ? std::string_view() : cachedText(static_cast<size_t>(index));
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
    // Any version other than the reader's own is refused with a warning, without the malformed
    // flag.
    if (version != kCCBVersion) {
        CCLog("WARNING! Incompatible ccbi file version (file: %d reader: %d)", version, kCCBVersion);
        return false;
    }

    // A nonzero byte marks a script-controlled layout, which changes later node records: a
    // controller name per record, and outlet lists instead of assignment.
    m_bJSControlled = readBool();
    if (m_bMalformed) {
        return false;
    }
    m_pAnimationManager->setJSControlled(m_bJSControlled);
    return true;
}

bool CCBReader::readStringCache()
{
    // Strings are kept as offset and length into one m_stringBytes buffer rather than one
    // std::string each; later fields name them by their index in file order.
    const int start = m_nCurrentByte;
    const int count = readInt(false);
    if (!checkCount(count, kMinStringBytes, start, "more strings than the data can hold")) {
        return false;
    }
    // Reserved only after checkCount, so a stated count cannot reserve more than the data could
    // fill.
    m_stringCache.reserve(m_stringCache.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        const std::string_view text = readUTF8View();
        if (m_bMalformed) {
            return false;
        }
        m_stringCache.push_back(
            CachedText{static_cast<uint32_t>(m_stringBytes.size()), static_cast<uint32_t>(text.size())});
        m_stringBytes.append(text);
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
    // Each timeline joins the manager before its fields are read; on a failure it stays there, but
    // the read returns null.
    CCArray* sequences = m_pAnimationManager->getSequences();
    for (int i = 0; i < count; i++) {
        CCBSequence* seq = new CCBSequence();
        sequences->addObject(seq);
        seq->release();

        seq->setDuration(readFloat());
        // A bad name index gives an empty name and sets the flag, which is checked after all four
        // fields.
        seq->setName(readCachedString().c_str());
        seq->setSequenceId(readInt(false));
        seq->setChainedSequenceId(readInt(true));
        if (m_bMalformed || !readCallbackKeyframesForSeq(seq) || !readSoundKeyframesForSeq(seq)) {
            return false;
        }
    }

    // Read after all timelines; readNodeGraphFromData skips autoplay when it is -1.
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
    // No callback keyframes: the timeline gets no callback channel at all.
    if (count == 0) {
        return true;
    }

    CCBSequenceProperty* channel = new CCBSequenceProperty();
    // The count fits in the bytes left: the keyframes' slots are made once.
    ccArrayEnsureExtraCapacity(channel->getKeyframes()->data, static_cast<unsigned int>(count));
    for (int i = 0; i < count; i++) {
        const float time = readFloat();
        const int name = cachedStringIndex();
        const int callbackType = readInt(false);
        // On a failed keyframe the half-built channel is released and never attached to the
        // timeline.
        if (m_bMalformed) {
            channel->release();
            return false;
        }

        // Each keyframe's value is [name, kind] as shared texts; for script-controlled files the
        // manager also gets "kind:name", e.g. "1:onDone" for kind 1 and name onDone.
        CCString* kind = sharedIntText(callbackType);
        CCString* callbackName = sharedCachedString(static_cast<size_t>(name));
        appendKeyframe(channel, time, callbackName, kind);
        if (m_bJSControlled) {
            appendString(m_pAnimationManager->getKeyframeCallbacks(), kind->m_sString + ":" + callbackName->m_sString);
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
    ccArrayEnsureExtraCapacity(channel->getKeyframes()->data, static_cast<unsigned int>(count));
    for (int i = 0; i < count; i++) {
        const float time = readFloat();
        const int soundFile = cachedStringIndex();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        if (m_bMalformed) {
            channel->release();
            return false;
        }

        // Values are [file, pitch, pan, gain], numbers as "%f" text: a pitch of 1 becomes
        // "1.000000".
        appendKeyframe(channel, time, sharedCachedString(static_cast<size_t>(soundFile)), sharedFloatText(pitch),
                       sharedFloatText(pan), sharedFloatText(gain));
    }
    seq->setSoundChannel(channel);
    channel->release();
    return true;
}

// The keyframe is autoreleased, so returning null after a fault lets the pool free it; the
// caller's array retains a good one.
CCBKeyframe* CCBReader::readKeyframe(int type)
{
    CCBKeyframe* keyframe = new CCBKeyframe();
    keyframe->autorelease();

    keyframe->setTime(readFloat());
    const int easingType = readInt(false);
    float easingOpt = 0.0f;
    // Only easing types 2 to 7 carry an option float; any other type, unknown ones included, reads
    // none.
    if (easingType >= CCB_EASING_IN && easingType <= CCB_EASING_ELASTIC_IN_OUT) {
        easingOpt = readFloat();
    }
    keyframe->setEasingType(easingType);
    keyframe->setEasingOpt(easingOpt);
    // Stops before the value, so nothing more is read after a fault.
    if (m_bMalformed) {
        return nullptr;
    }

    CCObject* value = nullptr;
    switch (type) {
    case kCCBPropTypePosition:
    case kCCBPropTypeScaleLock:
    // These three types are stored alike, as an array of x then y.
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
        // Frames are loaded only from well-read names, so a bad file never reaches the texture or
        // frame caches.
        if (!m_bMalformed) {
            value = loadSpriteFrame(sheet, file);
        }
        break;
    }
    default:
        // Other types carry no keyframe value.
        break;
    }
    // A value read past the end is dropped with its keyframe; a null value from a missing frame is
    // kept.
    if (m_bMalformed) {
        return nullptr;
    }
    keyframe->setValue(value);
    return keyframe;
}

CCSpriteFrame* CCBReader::loadSpriteFrame(const std::string& sheet, const std::string& file)
{
    // An empty frame name means no frame and is not an error.
    if (file.empty()) {
        return nullptr;
    }
    // These names may come from a downloaded layout.
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    if (!fileUtils->isPlainRelativeName(file) || (!sheet.empty() && !fileUtils->isPlainRelativeName(sheet))) {
        CCLog("CCBReader: sprite frame '%s' of sheet '%s' is not a plain relative name", file.c_str(), sheet.c_str());
        return nullptr;
    }

    // With no sheet the file is a whole image: its frame covers the full texture, e.g. a 64 x 32
    // image gives the rect (0, 0, 64, 32).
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
    // Each sheet is added to the shared frame cache once per reader, by full path; the frame is
    // then looked up by name in the whole shared cache, not only in this sheet.
    if (m_loadedSpriteSheets.find(sheetPath) == m_loadedSpriteSheets.end()) {
        frameCache->addSpriteFramesWithFile(sheetPath.c_str());
        m_loadedSpriteSheets.insert(sheetPath);
    }
    return frameCache->spriteFrameByName(file.c_str());
}

// Public entry to loadSpriteFrame, with the same name checks.
CCSpriteFrame* CCBReader::spriteFrameFor(const std::string& sheet, const std::string& file)
{
    return loadSpriteFrame(sheet, file);
}

float CCBReader::getResolutionScale()
{
    return getCCBResolutionScale();
}

void CCBReader::abandonRead()
{
    // Sets the flag without a log line; callers log their own reason first.
    m_bMalformed = true;
}

bool CCBReader::endsWith(const char* pString, const char* pEnding)
{
    const size_t length = std::strlen(pString);
    const size_t endingLength = std::strlen(pEnding);
    // Compared from the end: "menu.ccbi" ends with ".ccbi", and an ending longer than the string
    // never matches.
    return endingLength <= length && std::strcmp(pString + length - endingLength, pEnding) == 0;
}

std::string CCBReader::lastPathComponent(const char* pString)
{
    const std::string path(pString);
    // Only '/' separates: "ui/menu.ccbi" gives "menu.ccbi", and a name without one is returned
    // whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CCBReader::deletePathExtension(const char* pString)
{
    const std::string path(pString);
    // Cuts at the last dot: "ui/menu.ccbi" gives "ui/menu"; without a dot the path is returned
    // whole.
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

CCNode* CCBReader::readNodeGraphFromFile(const char* pCCBFileName, CCObject* pOwner)
{
    // Without a director the parent size is zero.
    const CCSize size =
        CCDirector::hasSharedDirector() ? CCDirector::sharedDirector()->getWinSize() : CCSize(0.0f, 0.0f);
    return readNodeGraphFromFile(pCCBFileName, pOwner, size);
}

namespace {

// Layout files read before, by full path, with the identity of the file they were read from:
// list rows read the same few layouts hundreds of times, and a stat costs a fraction of an open
// and a read. Only a file whose times are a while before its read is kept: a file written again
// within the same clock tick could not be told from the earlier one by its times. The change
// time counts too, as a modification time can be set back to any value.
struct KeptLayout {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
    // The table's own reference, released when the entry is dropped.
    CCData* data;
};

// When full the whole table is dropped, not one entry.
constexpr std::size_t kKeptLayouts = 64;
// A large downloaded layout must not stay in memory for the rest of the run.
constexpr unsigned long kKeptLayoutBytes = 256UL * 1024;
// Two seconds: a file modified or changed less than this before the read is not kept.
constexpr long long kSettledNanoseconds = 2000000000LL;

std::unordered_map<std::string, KeptLayout>& keptLayouts()
{
    // Allocated once and never freed, so no destructor runs for it at exit.
    static auto* kept = new std::unordered_map<std::string, KeptLayout>();
    return *kept;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameFile(const struct stat& st, const KeptLayout& kept)
{
    return st.st_dev == kept.device && st.st_ino == kept.inode && st.st_size == kept.size &&
           sameTime(st.st_mtim, kept.modified) && sameTime(st.st_ctim, kept.changed);
}

long long nanosecondsSince(const timespec& then, const timespec& now)
{
    // Negative when the file's time is after now, which settled counts as not settled.
    return (static_cast<long long>(now.tv_sec) - then.tv_sec) * 1000000000LL + (now.tv_nsec - then.tv_nsec);
}

bool settled(const struct stat& st)
{
    timespec now{};
    // With no clock nothing counts as settled, so nothing is kept.
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return false;
    }
    return nanosecondsSince(st.st_mtim, now) >= kSettledNanoseconds &&
           nanosecondsSince(st.st_ctim, now) >= kSettledNanoseconds;
}

void forgetKeptLayouts()
{
    // Each kept CCData loses the table's reference; callers holding one keep theirs.
    for (auto& entry : keptLayouts()) {
        entry.second.data->release();
    }
    keptLayouts().clear();
}

// The bytes of the layout at `path` (a reference for the caller), or null as getFileData gives
// it, `size` then set as getFileData sets it.
CCData* layoutData(CCFileUtils* fileUtils, const std::string& path, unsigned long& size)
{
    struct stat st {};
    // Only absolute paths to regular files are looked up or kept; any other path is read every
    // time.
    const bool known = !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    std::unordered_map<std::string, KeptLayout>& kept = keptLayouts();
    if (known) {
        const auto found = kept.find(path);
        if (found != kept.end()) {
            // Reused only when device, inode, size and both times all match, with a reference for
            // the caller; a mismatch drops the stale entry and the file is read anew.
            if (sameFile(st, found->second)) {
                found->second.data->retain();
                size = found->second.data->getSize();
                return found->second.data;
            }
            found->second.data->release();
            kept.erase(found);
        }
    }
    unsigned char* bytes = fileUtils->getFileData(path.c_str(), "rb", &size, kCCBMaxFileBytes);
    if (bytes == nullptr) {
        return nullptr;
    }
    auto* data = new CCData(bytes, size);
    // The file bytes are freed right after the CCData is built from them.
    delete[] bytes;
    // Kept only if the size read equals the size stat saw, is at most 256 KiB, and the file has
    // settled; the table then takes a reference of its own besides the caller's.
    if (known && static_cast<unsigned long>(st.st_size) == size && size <= kKeptLayoutBytes && settled(st)) {
        if (kept.size() >= kKeptLayouts) {
            forgetKeptLayouts();
        }
        data->retain();
        kept.emplace(path, KeptLayout{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, data});
    }
    return data;
}

} // namespace

CCNode* CCBReader::readNodeGraphFromFile(const char* pCCBFileName, CCObject* pOwner, const CCSize& parentSize)
{
    // A null or empty name gives null without a log line.
    if (pCCBFileName == nullptr || *pCCBFileName == '\0') {
        return nullptr;
    }
    std::string name = pCCBFileName;
    // The extension is added when missing: "menu" becomes "menu.ccbi".
    if (!endsWith(pCCBFileName, ".ccbi")) {
        name += ".ccbi";
    }
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    const std::string path = fileUtils->fullPathForFilename(name.c_str());
    unsigned long size = 0;
    CCData* data = layoutData(fileUtils, path, size);
    if (data == nullptr) {
        // Only a file past the size limit is logged here; other failures return null silently.
        if (size > kCCBMaxFileBytes) {
            CCLog("CCBReader: %s of %lu bytes is larger than a layout can be", name.c_str(), size);
        }
        return nullptr;
    }
    // The open-file list restarts with just this path, which embeddedLayoutPath checks nested
    // layouts against.
    m_openFiles.assign(1, path);
    CCNode* node = readNodeGraphFromData(data, pOwner, parentSize);
    // setData retained the data, so this release drops only the reference layoutData gave.
    data->release();
    return node;
}

CCNode* CCBReader::readNodeGraphFromData(CCData* pData, CCObject* pOwner, const CCSize& parentSize)
{
    // setData resets cursor and flag; the next line starts this top-level read's count of embedded
    // layouts at zero.
    setData(pData);
    *m_embeddedReads = 0;
    // Retained before the old owner is released, so reading again with the same owner does not
    // free it.
    if (pOwner != nullptr) {
        pOwner->retain();
    }
    if (m_pOwner != nullptr) {
        m_pOwner->release();
    }
    m_pOwner = pOwner;
    m_pAnimationManager->setRootContainerSize(parentSize);
    m_pAnimationManager->setOwner(m_pOwner);

    // Collects each file root's manager under the root's address during the read; they are handed
    // to their roots below.
    CCDictionary* animationManagers = CCDictionary::create();
    CCNode* root = readFileWithCleanUp(true, animationManagers);
    if (root == nullptr) {
        return nullptr;
    }
    // Autoplay runs only for files not controlled by script, and an id of -1 skips it.
    if (m_pAnimationManager->getAutoPlaySequenceId() != -1 && !m_bJSControlled) {
        m_pAnimationManager->runAnimationsForSequenceIdTweenDuration(m_pAnimationManager->getAutoPlaySequenceId(),
                                                                     0.0f);
    }
    if (m_bJSControlled && m_pNodesWithAnimationManagers == nullptr) {
        m_pNodesWithAnimationManagers = new CCArray();
        m_pAnimationManagersForNodes = new CCArray();
    }
    // cleanUpNodeGraph cleared every user object, so this loop sets each file root's manager
    // afresh; in script mode the two arrays pair each root with its manager by index.
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animationManagers, element)
    {
        // Keys are the addresses of file roots, all alive in the tree just read.
        auto* node = reinterpret_cast<CCNode*>(element->getIntKey());
        auto* manager = static_cast<CCBAnimationManager*>(element->getObject());
        node->setUserObject(manager);
        if (m_bJSControlled) {
            m_pNodesWithAnimationManagers->addObject(node);
            m_pAnimationManagersForNodes->addObject(manager);
        }
    }
    return root;
}

CCNode* CCBReader::readFileWithCleanUp(bool bCleanUp, CCDictionary* am)
{
    // The sections must come in this order; the first to fail ends the read with null.
    if (!readHeader() || !readStringCache() || !readSequences()) {
        return nullptr;
    }
    setAnimationManagers(am);
    CCNode* root = readNodeGraph(nullptr);
    if (root == nullptr || m_bMalformed) {
        return nullptr;
    }
    // This file's root joins the dictionary under its address only once its whole tree has read
    // well.
    m_pAnimationManagers->setObject(m_pAnimationManager, reinterpret_cast<intptr_t>(root));
    // With bCleanUp every node's user object is cleared, which readNodeGraphFromData relies on
    // before setting managers.
    if (bCleanUp) {
        cleanUpNodeGraph(root);
    }
    return root;
}

void CCBReader::cleanUpNodeGraph(CCNode* pNode)
{
    // Recursion depth follows the node depth, which readNodeGraph bounded.
    pNode->setUserObject(nullptr);
    CCObject* child = nullptr;
    CCARRAY_FOREACH(pNode->getChildren(), child)
    {
        cleanUpNodeGraph(static_cast<CCNode*>(child));
    }
}

// Returns the full path of a layout to embed, or an empty string when it must not be read: a path
// already open (a cycle), nesting at kCCBMaxFileDepth files, or kCCBMaxEmbeddedFiles embedded
// reads so far in this top-level read. Only a returned path counts toward that total.
std::string CCBReader::embeddedLayoutPath(const std::string& name)
{
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
    if (std::find(m_openFiles.begin(), m_openFiles.end(), path) != m_openFiles.end()) {
        CCLog("CCBReader: layout '%s' embeds itself, not read again", name.c_str());
        return std::string();
    }
    if (m_openFiles.size() >= static_cast<size_t>(kCCBMaxFileDepth)) {
        CCLog("CCBReader: layout '%s' nested deeper than %d files, not read", name.c_str(), kCCBMaxFileDepth);
        return std::string();
    }
    if (*m_embeddedReads >= kCCBMaxEmbeddedFiles) {
        CCLog("CCBReader: layout '%s' not read: %d embedded layouts read already", name.c_str(), kCCBMaxEmbeddedFiles);
        return std::string();
    }
    ++*m_embeddedReads;
    return path;
}

namespace {
// Holds the count of open node records for the span of one record.
class NodeDepthGuard {
public:
    // Counts in on construction and out on destruction, so every early return of readNodeGraph
    // undoes its step.
    explicit NodeDepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~NodeDepthGuard() { --m_depth; }
    NodeDepthGuard(const NodeDepthGuard&) = delete;
    NodeDepthGuard& operator=(const NodeDepthGuard&) = delete;

private:
    int& m_depth;
};
} // namespace

CCNode* CCBReader::readNodeGraph(CCNode* pParent)
{
    NodeDepthGuard depth(m_nNodeDepth);
    // Checked after the increment; the guard still unwinds the count on this return.
    if (m_nNodeDepth > kCCBMaxNodeDepth) {
        CCLog("CCBReader: node records nest deeper than %d", kCCBMaxNodeDepth);
        abandonRead();
        return nullptr;
    }

    // A record starts with the class name, then a controller name in script mode only, the member
    // kind, and the member name only for a nonzero kind.
    const std::string className = readCachedString();
    std::string controllerName;
    if (m_bJSControlled) {
        controllerName = readCachedString();
    }
    const int memberKind = readInt(false);
    std::string memberName;
    if (memberKind != 0) {
        memberName = readCachedString();
    }
    // Bad indexes leave empty names; the flag stops the read before a loader is looked up with
    // them.
    if (m_bMalformed) {
        return nullptr;
    }

    CCNodeLoader* loader =
        m_pCCNodeLoaderLibrary != nullptr ? m_pCCNodeLoaderLibrary->getCCNodeLoader(className.c_str()) : nullptr;
    if (loader == nullptr) {
        CCLog("no corresponding node loader for %s", className.c_str());
        abandonRead();
        return nullptr;
    }
    CCNode* node = loader->loadCCNode(pParent, this);
    if (node == nullptr) {
        CCLog("CCBReader: the loader of %s made no node", className.c_str());
        abandonRead();
        return nullptr;
    }

    // The first node loaded becomes the manager's root; in script mode its controller name becomes
    // the document's.
    if (m_pAnimationManager->getRootNode() == nullptr) {
        m_pAnimationManager->setRootNode(node);
        if (m_bJSControlled) {
            m_pAnimationManager->setDocumentControllerName(controllerName);
        }
    }

    // Each record has its own set, reachable through m_pAnimatedProps only while this node's
    // properties are parsed; children, read later, get their own.
    std::set<std::string> animatedProps;
    m_pAnimatedProps = &animatedProps;
    const bool animationsRead = readAnimatedProperties(node);
    // Properties are parsed only when the node's timelines read well, as they follow them in the
    // data.
    if (animationsRead) {
        loader->parseProperties(node, pParent, this);
    }
    m_pAnimatedProps = nullptr;
    if (!animationsRead || m_bMalformed) {
        return nullptr;
    }

    bool embeddedRoot = false;
    if (auto* placeholder = dynamic_cast<CCBFile*>(node)) {
        CCNode* embedded = placeholder->getCCBFileNode();
        // An embedded layout that could not be read leaves its placeholder as an empty node.
        if (embedded != nullptr) {
            // The embedded root takes the placeholder's position, rotation, scale and tag, is made
            // visible, then takes over its base values and timelines.
            embedded->setPosition(placeholder->getPosition());
            embedded->setRotation(placeholder->getRotation());
            embedded->setScaleX(placeholder->getScaleX());
            embedded->setScaleY(placeholder->getScaleY());
            embedded->setTag(placeholder->getTag());
            embedded->setVisible(true);
            m_pAnimationManager->moveAnimationsFromNode(placeholder, embedded);
            // A placeholder at the root of its file: the manager must own what stays in the tree.
            if (m_pAnimationManager->getRootNode() == placeholder) {
                m_pAnimationManager->setRootNode(embedded);
            }
            // Keeps the embedded root alive across the drop of its placeholder.
            embedded->retain();
            embedded->autorelease();
            // The placeholder lets go of the root, which lives on through its autorelease; the
            // placeholder itself is not returned, so it drops out of the graph.
            placeholder->setCCBFileNode(nullptr);
            node = embedded;
            embeddedRoot = true;
        }
    }

    // Binding and custom properties apply to the node that stays in the tree, the embedded root
    // when one replaced its placeholder.
    if (memberKind != 0) {
        bindMember(node, memberKind, memberName);
    }
    offerCustomProperties(node, loader);

    // Children are read depth first; a child that fails drops this whole subtree by returning
    // null.
    const int childCount = readInt(false);
    for (int i = 0; i < childCount && !m_bMalformed; i++) {
        CCNode* child = readNodeGraph(node);
        if (child == nullptr) {
            return nullptr;
        }
        node->addChild(child);
    }
    if (m_bMalformed) {
        return nullptr;
    }

    // An embedded root gets no onNodeLoaded from this record; any other node is told itself when
    // it implements the listener, else through the reader's listener if set.
    if (!embeddedRoot) {
        if (auto* listener = dynamic_cast<CCNodeLoaderListener*>(node)) {
            listener->onNodeLoaded(node, loader);
        } else if (m_pCCNodeLoaderListener != nullptr) {
            m_pCCNodeLoaderListener->onNodeLoaded(node, loader);
        }
    }
    return node;
}

// Layout: a timeline count, then per timeline its id and property count, then per property its
// name, type, keyframe count and keyframes. The result maps id to (name to property) and goes to
// the manager only when all of it read; a node with no timelines is not added. A later property or
// timeline with the same name or id replaces the earlier one.
bool CCBReader::readAnimatedProperties(CCNode* pNode)
{
    const int start = m_nCurrentByte;
    const int seqCount = readInt(false);
    // Each timeline entry takes at least two bytes.
    if (!checkCount(seqCount, 2, start, "more node timelines than the data can hold")) {
        return false;
    }
    if (seqCount == 0) {
        return true;
    }
    CCDictionary* seqs = CCDictionary::create();
    for (int i = 0; i < seqCount; i++) {
        const int seqId = readInt(false);
        const int propStart = m_nCurrentByte;
        const int propCount = readInt(false);
        // A property needs at least its name, type and keyframe count, one byte each.
        if (!checkCount(propCount, 3, propStart, "more animated properties than the data can hold")) {
            return false;
        }
        CCDictionary* seqNodeProps = CCDictionary::create();
        for (int j = 0; j < propCount; j++) {
            CCBSequenceProperty* seqProp = new CCBSequenceProperty();
            seqProp->autorelease();
            seqProp->setName(readCachedString().c_str());
            seqProp->setType(readInt(false));
            // Each animated name is noted for the loader's parse of this node.
            m_pAnimatedProps->insert(seqProp->getName());

            const int keyframeStart = m_nCurrentByte;
            const int keyframeCount = readInt(false);
            // A keyframe takes at least its time and easing type.
            if (!checkCount(keyframeCount, 2, keyframeStart, "more keyframes than the data can hold")) {
                return false;
            }
            for (int k = 0; k < keyframeCount; k++) {
                CCBKeyframe* keyframe = readKeyframe(seqProp->getType());
                if (keyframe == nullptr) {
                    return false;
                }
                seqProp->getKeyframes()->addObject(keyframe);
            }
            seqNodeProps->setObject(seqProp, seqProp->getName());
        }
        seqs->setObject(seqNodeProps, seqId);
    }
    if (m_bMalformed) {
        return false;
    }
    m_pAnimationManager->addNode(pNode, seqs);
    return true;
}

// Each nonzero kind is noted with an installed recorder first, even when the binding is then
// refused.
void CCBReader::bindMember(CCNode* pNode, int memberKind, const std::string& memberName)
{
    if (memberKind != 0) {
        CCBBindingRecorder::noteBinding(pNode, memberName);
    }
    // Script mode records names and nodes instead of assigning: kind 1 goes to the manager's
    // document outlets, any other kind to the reader's owner outlet lists.
    if (m_bJSControlled) {
        if (memberKind == 1 && pNode == m_pAnimationManager->getRootNode()) {
            // The root holds its manager: a manager holding the root would keep both alive forever.
            CCLog("CCBReader: the document root cannot be its own outlet '%s'; not recorded", memberName.c_str());
            return;
        }
        if (memberKind == 1) {
            m_pAnimationManager->addDocumentOutletName(memberName);
            m_pAnimationManager->addDocumentOutletNode(pNode);
        } else {
            addOwnerOutletName(memberName);
            addOwnerOutletNode(pNode);
        }
        return;
    }
    // Kind 1 targets the root, kind 2 the owner; any other kind, or a null target, assigns
    // nothing.
    CCObject* target = memberKind == 1   ? static_cast<CCObject*>(m_pAnimationManager->getRootNode())
                       : memberKind == 2 ? m_pOwner
                                         : nullptr;
    if (target == nullptr) {
        return;
    }
    bool assigned = false;
    // The target's own assigner is asked first, and the reader's assigner only when it did not
    // take the name.
    if (auto* assigner = dynamic_cast<CCBMemberVariableAssigner*>(target)) {
        assigned = assigner->onAssignCCBMemberVariable(target, memberName.c_str(), pNode);
    }
    if (!assigned && m_pCCBMemberVariableAssigner != nullptr) {
        m_pCCBMemberVariableAssigner->onAssignCCBMemberVariable(target, memberName.c_str(), pNode);
    }
}

void CCBReader::offerCustomProperties(CCNode* pNode, CCNodeLoader* loader)
{
    CCDictionary* custom = loader->getCustomProperties();
    auto* assigner = dynamic_cast<CCBMemberVariableAssigner*>(pNode);
    // Only a node that is itself an assigner is offered custom properties, and never in script
    // mode.
    if (custom->count() == 0 || m_bJSControlled || assigner == nullptr) {
        return;
    }
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(custom, element)
    {
        auto* value = static_cast<CCBValue*>(element->getObject());
        const char* name = element->getStrKey();
        // Each property goes to the node first, then to the reader's assigner when the node
        // declines it.
        if (!assigner->onAssignCCBCustomProperty(pNode, name, value) && m_pCCBMemberVariableAssigner != nullptr) {
            m_pCCBMemberVariableAssigner->onAssignCCBCustomProperty(pNode, name, value);
        }
    }
}

void CCBReader::addOwnerCallbackName(const std::string& name)
{
    // Names are kept as strings; getOwnerCallbackNames builds a CCArray from them on request.
    m_ownerCallbackNames.push_back(name);
}

void CCBReader::addOwnerCallbackNode(CCNode* node)
{
    m_pOwnerCallbackNodes->addObject(node);
}

void CCBReader::addOwnerCallbackControlEvents(unsigned int type)
{
    // The event mask is stored as a CCInteger so it fits in a CCArray.
    m_pOwnerCallbackControlEvents->addObject(CCInteger::create(static_cast<int>(type)));
}

void CCBReader::addDocumentCallbackName(const std::string& name)
{
    // Document callbacks go straight to the animation manager.
    m_pAnimationManager->addDocumentCallbackName(name);
}

void CCBReader::addDocumentCallbackNode(CCNode* node)
{
    m_pAnimationManager->addDocumentCallbackNode(node);
}

void CCBReader::addDocumentCallbackControlEvents(unsigned int eventType)
{
    m_pAnimationManager->addDocumentCallbackControlEvents(eventType);
}

void CCBReader::addOwnerOutletName(const std::string& name)
{
    m_ownerOutletNames.push_back(name);
}

void CCBReader::addOwnerOutletNode(CCNode* node)
{
    if (node != nullptr) {
        m_pOwnerOutletNodes->addObject(node);
    }
}

namespace {
// A fresh autoreleased array on each call; changing it leaves the reader's names as they are.
CCArray* stringArray(const std::vector<std::string>& names)
{
    CCArray* array = CCArray::create();
    for (const std::string& name : names) {
        appendString(array, name);
    }
    return array;
}
} // namespace

CCArray* CCBReader::getOwnerCallbackNames()
{
    return stringArray(m_ownerCallbackNames);
}

CCArray* CCBReader::getOwnerOutletNames()
{
    return stringArray(m_ownerOutletNames);
}

} // namespace extension
} // namespace engine
