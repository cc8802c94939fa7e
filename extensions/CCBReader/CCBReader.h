#ifndef EXTENSIONS_CCBREADER_CCBREADER_H
#define EXTENSIONS_CCBREADER_CCBREADER_H

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBKeyframe.h"
#include "CCBReader/CCBSequence.h"
#include "CCBReader/CCData.h"
#include "cocoa/CCObject.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

class CCSpriteFrame;

namespace extension {

// Property type ids of layout files; they select how a value is coded.
enum {
    kCCBPropTypePosition = 0,
    kCCBPropTypeSize = 1,
    kCCBPropTypePoint = 2,
    kCCBPropTypePointLock = 3,
    kCCBPropTypeScaleLock = 4,
    kCCBPropTypeDegrees = 5,
    kCCBPropTypeInteger = 6,
    kCCBPropTypeFloat = 7,
    kCCBPropTypeFloatVar = 8,
    kCCBPropTypeCheck = 9,
    kCCBPropTypeSpriteFrame = 10,
    kCCBPropTypeTexture = 11,
    kCCBPropTypeByte = 12,
    kCCBPropTypeColor3 = 13,
    kCCBPropTypeColor4FVar = 14,
    kCCBPropTypeFlip = 15,
    kCCBPropTypeBlendmode = 16,
    kCCBPropTypeFntFile = 17,
    kCCBPropTypeText = 18,
    kCCBPropTypeFontTTF = 19,
    kCCBPropTypeIntegerLabeled = 20,
    kCCBPropTypeBlock = 21,
    kCCBPropTypeAnimation = 22,
    kCCBPropTypeCCBFile = 23,
    kCCBPropTypeString = 24,
    kCCBPropTypeBlockCCControl = 25,
    kCCBPropTypeFloatScale = 26,
    kCCBPropTypeFloatXY = 27,
};

// The version this reader reads, stored as the single byte 0x0C.
constexpr int kCCBVersion = 5;

// Reads one layout file front to back with one cursor (byte, bit). Layout files also come
// from the download folder, so every read checks the bytes left first: the first malformed
// field logs one line with its byte offset, and every later read answers 0 or empty.
class CCBReader : public CCObject {
public:
    CCBReader();
    ~CCBReader() override;
    CCBReader(const CCBReader&) = delete;
    CCBReader& operator=(const CCBReader&) = delete;

    // Makes the empty animation manager.
    bool init();

    // Keeps the data and puts the cursor at byte 0, bit 0; forgets an earlier failure.
    void setData(CCData* pData);

    // Primitives; each advances the cursor past what it read.
    bool getBit();
    void alignBits();
    int readInt(bool pSigned);
    unsigned char readByte();
    bool readBool();
    float readFloat();
    std::string readUTF8();
    std::string readCachedString();

    // Blocks 1 to 3 of a file; false ends the read.
    bool readHeader();
    bool readStringCache();
    bool readSequences();
    bool readCallbackKeyframesForSeq(CCBSequence* seq);
    bool readSoundKeyframesForSeq(CCBSequence* seq);
    // A new autoreleased keyframe, or null when the data is malformed.
    CCBKeyframe* readKeyframe(int type);

    CCBAnimationManager* getAnimationManager() const { return m_pAnimationManager; }
    void setAnimationManager(CCBAnimationManager* pAnimationManager);
    bool isJSControlled() const { return m_bJSControlled; }
    const std::string& getCCBRootPath() const { return m_ccbRootPath; }
    std::set<std::string>& getLoadedSpriteSheet() { return m_loadedSpriteSheets; }
    CCObject* getOwner() const { return m_pOwner; }

    // -1 until data is set.
    int getCurrentByte() const { return m_nCurrentByte; }
    int getCurrentBit() const { return m_nCurrentBit; }
    // True once a field was malformed or the data ended inside one.
    bool isMalformed() const { return m_bMalformed; }

private:
    // Logs the first malformed field only.
    void fail(int offset, const char* what);
    bool hasBytes(long count);
    long bytesLeft() const;
    // A count of records of at least `minBytes` each must fit in the bytes left.
    bool checkCount(int count, long minBytes, int offset, const char* what);
    // readCachedString without the copy; empty when malformed.
    const std::string& cachedString();
    CCSpriteFrame* loadSpriteFrame(const std::string& sheet, const std::string& file);

    CCData* m_pData = nullptr;
    unsigned char* m_pBytes = nullptr;
    int m_nCurrentByte = -1;
    int m_nCurrentBit = -1;
    std::vector<std::string> m_stringCache;
    std::set<std::string> m_loadedSpriteSheets;
    CCObject* m_pOwner = nullptr;
    CCBAnimationManager* m_pAnimationManager = nullptr;
    std::string m_ccbRootPath;
    bool m_bJSControlled = false;
    bool m_bMalformed = false;
};

} // namespace extension
} // namespace engine

#endif
