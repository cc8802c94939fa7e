#ifndef EXTENSIONS_CCBREADER_CCBREADER_H
#define EXTENSIONS_CCBREADER_CCBREADER_H

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBKeyframe.h"
#include "CCBReader/CCBSequence.h"
#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCData.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCGeometry.h"

#include <climits>
#include <memory>
#include "cocoa/CCObject.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class CCNode;
class CCSpriteFrame;

namespace extension {

class CCNodeLoader;
class CCNodeLoaderLibrary;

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
// Layouts may be downloads: node records nest at most this deep (the read recurses), and
// embedded layouts at most this many files deep.
constexpr int kCCBMaxNodeDepth = 256;
constexpr int kCCBMaxFileDepth = 16;
// Embedded layouts read in one top-level read: without a bound, sixteen files that each embed
// the next a few times would be read a few to the sixteenth power times.
constexpr int kCCBMaxEmbeddedFiles = 1024;
// The read cursor is an int: a longer file is refused before it is read.
constexpr unsigned long kCCBMaxFileBytes = static_cast<unsigned long>(INT_MAX);

// Reads one layout file front to back with one cursor (byte, bit). Layout files also come
// from the download folder, so every read checks the bytes left first: the first malformed
// field logs one line with its byte offset, and every later read answers 0 or empty.
//
// As a whole: turns a layout file into a node tree through the loaders of a loader library,
// binds named nodes and callbacks, and hands every file root its animation manager.
class CCBReader : public CCObject {
public:
    // A reader of the codec alone: no loader library.
    CCBReader();
    // The library is retained; the other three are fallbacks, not retained, and may be null.
    CCBReader(CCNodeLoaderLibrary* pCCNodeLoaderLibrary, CCBMemberVariableAssigner* pCCBMemberVariableAssigner,
              CCBSelectorResolver* pCCBSelectorResolver, CCNodeLoaderListener* pCCNodeLoaderListener);
    // The reader of an embedded layout: shares the parent's library, fallbacks, root path,
    // loaded sheets and chain of open files.
    explicit CCBReader(CCBReader* pCCBReader);
    ~CCBReader() override;
    CCBReader(const CCBReader&) = delete;
    CCBReader& operator=(const CCBReader&) = delete;

    // Makes the collection arrays and a new animation manager sized to the window.
    bool init();

    // Null for a null or empty name, a missing file, or content the reader rejects.
    CCNode* readNodeGraphFromFile(const char* pCCBFileName, CCObject* pOwner = nullptr);
    CCNode* readNodeGraphFromFile(const char* pCCBFileName, CCObject* pOwner, const CCSize& parentSize);
    CCNode* readNodeGraphFromData(CCData* pData, CCObject* pOwner, const CCSize& parentSize);
    CCNode* readFileWithCleanUp(bool bCleanUp, CCDictionary* am);
    void cleanUpNodeGraph(CCNode* pNode);

    CCDictionary* getAnimationManagers() const { return m_pAnimationManagers; }
    void setAnimationManagers(CCDictionary* x) { m_pAnimationManagers = x; }
    CCBSelectorResolver* getCCBSelectorResolver() const { return m_pCCBSelectorResolver; }
    CCBMemberVariableAssigner* getCCBMemberVariableAssigner() const { return m_pCCBMemberVariableAssigner; }
    CCNodeLoaderListener* getCCNodeLoaderListener() const { return m_pCCNodeLoaderListener; }
    CCNodeLoaderLibrary* getCCNodeLoaderLibrary() const { return m_pCCNodeLoaderLibrary; }
    // Names of the animated properties of the node being read; null between node records.
    std::set<std::string>* getAnimatedProperties() const { return m_pAnimatedProps; }

    static float getResolutionScale();

    // Script-controlled layouts collect what they would otherwise bind.
    void addOwnerCallbackName(const std::string& name);
    void addOwnerCallbackNode(CCNode* node);
    void addOwnerCallbackControlEvents(unsigned int type);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(CCNode* node);
    void addDocumentCallbackControlEvents(unsigned int eventType);
    void addOwnerOutletName(const std::string& name);
    void addOwnerOutletNode(CCNode* node);
    CCArray* getOwnerCallbackNames();
    CCArray* getOwnerCallbackNodes() const { return m_pOwnerCallbackNodes; }
    CCArray* getOwnerCallbackControlEvents() const { return m_pOwnerCallbackControlEvents; }
    CCArray* getOwnerOutletNames();
    CCArray* getOwnerOutletNodes() const { return m_pOwnerOutletNodes; }
    CCArray* getNodesWithAnimationManagers() const { return m_pNodesWithAnimationManagers; }
    CCArray* getAnimationManagersForNodes() const { return m_pAnimationManagersForNodes; }

    bool endsWith(const char* pString, const char* pEnding);
    static std::string lastPathComponent(const char* pString);
    static std::string deletePathExtension(const char* pString);

    // For the embedded-layout property: the resolved path of a layout that may be opened from
    // this read (not already open in it, not too deep), or empty after one log line.
    std::string embeddedLayoutPath(const std::string& name);
    // Ends the read of the file: every later read answers 0 or empty, and the result is null.
    void abandonRead();
    // A sprite frame from a sheet (or the whole image when the sheet is empty); null when the
    // names are not plain relative names or nothing loads.
    CCSpriteFrame* spriteFrameFor(const std::string& sheet, const std::string& file);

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
    // The embedded-layout property sets up the child reader of a nested file.
    friend class CCNodeLoader;

    // Logs the first malformed field only.
    void fail(int offset, const char* what);
    bool hasBytes(long count);
    long bytesLeft() const;
    // A count of records of at least `minBytes` each must fit in the bytes left.
    bool checkCount(int count, long minBytes, int offset, const char* what);
    // readCachedString without the copy; empty when malformed. Valid until the cache grows.
    std::string_view cachedString();
    // Cached string `index` (below the cache's size).
    std::string_view cachedText(size_t index) const
    {
        const CachedText& text = m_stringCache[index];
        return std::string_view(m_stringBytes.data() + text.offset, text.length);
    }
    // readUTF8 without the copy: a view of the data, empty when malformed.
    std::string_view readUTF8View();
    // The index of the next cached string; -1 when malformed.
    int cachedStringIndex();
    // Keyframe values are read-only texts, and a layout's timelines repeat a few names and
    // numbers many times: each is made once per reader and shared by the keyframes holding it.
    CCString* sharedCachedString(size_t index);
    CCString* sharedText(const std::string& text);
    // sharedText of a sound keyframe's number (as "%f") or a callback kind (as "%d"), found by
    // its value among those made before without printing it again.
    CCString* sharedFloatText(float value);
    CCString* sharedIntText(int value);
    CCString* sharedTextByKey(uint64_t key, const std::string& text);
    CCSpriteFrame* loadSpriteFrame(const std::string& sheet, const std::string& file);
    // One node record; null ends the read of the file.
    CCNode* readNodeGraph(CCNode* pParent);
    bool readAnimatedProperties(CCNode* pNode);
    void bindMember(CCNode* pNode, int memberKind, const std::string& memberName);
    void offerCustomProperties(CCNode* pNode, CCNodeLoader* loader);

    CCData* m_pData = nullptr;
    unsigned char* m_pBytes = nullptr;
    int m_nCurrentByte = -1;
    int m_nCurrentBit = -1;
    // The string cache: the texts back to back in one buffer of the reader's own (a later
    // setData may free the data they were read from), and where each one lies in it.
    struct CachedText {
        uint32_t offset;
        uint32_t length;
    };
    std::string m_stringBytes;
    std::vector<CachedText> m_stringCache;
    // Made on first use, index for index with m_stringCache; held until the reader goes.
    std::vector<CCString*> m_sharedCachedStrings;
    // A few short texts (keyframe kinds and numbers), in the order first used; past them each
    // text is its keyframe's own, held here as well until the reader goes.
    std::vector<CCString*> m_sharedTexts;
    std::vector<CCString*> m_unsharedTexts;
    // Shared texts by the value they print (the kind of value in the high half).
    std::vector<std::pair<uint64_t, CCString*>> m_textsByKey;
    std::set<std::string> m_loadedSpriteSheets;
    CCObject* m_pOwner = nullptr;
    CCBAnimationManager* m_pAnimationManager = nullptr;
    std::string m_ccbRootPath;
    bool m_bJSControlled = false;
    bool m_bMalformed = false;

    // Not retained: shared by a file and every file nested in it.
    CCDictionary* m_pAnimationManagers = nullptr;
    std::set<std::string>* m_pAnimatedProps = nullptr;
    CCNodeLoaderLibrary* m_pCCNodeLoaderLibrary = nullptr;
    CCNodeLoaderListener* m_pCCNodeLoaderListener = nullptr;
    CCBMemberVariableAssigner* m_pCCBMemberVariableAssigner = nullptr;
    CCBSelectorResolver* m_pCCBSelectorResolver = nullptr;
    std::vector<std::string> m_ownerOutletNames;
    CCArray* m_pOwnerOutletNodes = nullptr;
    CCArray* m_pNodesWithAnimationManagers = nullptr;
    CCArray* m_pAnimationManagersForNodes = nullptr;
    std::vector<std::string> m_ownerCallbackNames;
    CCArray* m_pOwnerCallbackNodes = nullptr;
    CCArray* m_pOwnerCallbackControlEvents = nullptr;
    // Resolved paths of the layouts open in this top-level read, outermost first.
    std::vector<std::string> m_openFiles;
    // Node records open in this top-level read, embedded files included.
    int m_nNodeDepth = 0;
    // Embedded layouts read so far in this top-level read, shared with the nested readers.
    std::shared_ptr<int> m_embeddedReads = std::make_shared<int>(0);
};

} // namespace extension
} // namespace engine

#endif
