/*
 * Keeps named sprite frames in one dictionary and alias-to-name strings in another, filled from
 * the property lists texture packers write. A file is parsed into a dictionary, its metadata picks
 * the format and the texture, and each entry under "frames" becomes a frame in pixel units. Names
 * already cached are skipped, so the first loaded wins. Plist names are remembered exactly as
 * given, so a second add of the same name does nothing until removeSpriteFramesFromFile forgets
 * it. init must run before any other call, since the constructor leaves all three containers null.
 */
#include "sprite_nodes/CCSpriteFrameCache.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCNS.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Created lazily by sharedSpriteFrameCache and dropped by purgeSharedSpriteFrameCache.
CCSpriteFrameCache* s_pSharedSpriteFrameCache = nullptr;

// The frame a dictionary entry of a given format describes; false for a format that defines none.
bool frameValues(CCDictionary* entry, int format, CCRect& rect, bool& rotated, CCPoint& offset, CCSize& original)
{
    // Reset first so that any format which does not set it reports an upright frame.
    rotated = false;
    switch (format) {
    case 0: {
        const float x = entry->valueForKey("x")->floatValue();
        const float y = entry->valueForKey("y")->floatValue();
        const float w = entry->valueForKey("width")->floatValue();
        const float h = entry->valueForKey("height")->floatValue();
        const float ox = entry->valueForKey("offsetX")->floatValue();
        const float oy = entry->valueForKey("offsetY")->floatValue();
        // Negative original sizes are taken as their magnitude; for example, originalWidth -64
        // gives 64.
        const int ow = std::abs(entry->valueForKey("originalWidth")->intValue());
        const int oh = std::abs(entry->valueForKey("originalHeight")->intValue());
        rect = CCRect(x, y, w, h);
        offset = CCPoint(ox, oy);
        original = CCSize(static_cast<float>(ow), static_cast<float>(oh));
        return true;
    }
    case 1:
    case 2:
        rect = CCRectFromString(entry->valueForKey("frame")->getCString());
        // Only format 2 knows rotation: a format-1 entry saying "rotated" is still upright.
        if (format == 2) {
            rotated = entry->valueForKey("rotated")->boolValue();
        }
        offset = CCPointFromString(entry->valueForKey("offset")->getCString());
        original = CCSizeFromString(entry->valueForKey("sourceSize")->getCString());
        return true;
    case 3: {
        const CCSize spriteSize = CCSizeFromString(entry->valueForKey("spriteSize")->getCString());
        const CCRect textureRect = CCRectFromString(entry->valueForKey("textureRect")->getCString());
        // The position comes from textureRect but the size from spriteSize.
        rect = CCRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
        rotated = entry->valueForKey("textureRotated")->boolValue();
        offset = CCPointFromString(entry->valueForKey("spriteOffset")->getCString());
        original = CCSizeFromString(entry->valueForKey("spriteSourceSize")->getCString());
        return true;
    }
    default:
        return false;
    }
}

int formatOf(CCDictionary* dictionary)
{
    CCDictionary* metadata = dynamic_cast<CCDictionary*>(dictionary->objectForKey("metadata"));
    // A file without metadata is read as format 0.
    return metadata != nullptr ? metadata->valueForKey("format")->intValue() : 0;
}

} // namespace

CCSpriteFrameCache::CCSpriteFrameCache()
    : m_pSpriteFrames(nullptr), m_pSpriteFramesAliases(nullptr), m_pLoadedFileNames(nullptr)
{}

CCSpriteFrameCache::~CCSpriteFrameCache()
{
    CC_SAFE_RELEASE(m_pSpriteFrames);
    CC_SAFE_RELEASE(m_pSpriteFramesAliases);
    delete m_pLoadedFileNames;
}

bool CCSpriteFrameCache::init()
{
    m_pSpriteFrames = new CCDictionary();
    m_pSpriteFramesAliases = new CCDictionary();
    m_pLoadedFileNames = new std::unordered_set<std::string>();
    return true;
}

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache()
{
    // The first call creates and initialises the instance; after a purge, the next call makes a
    // fresh, empty one.
    if (s_pSharedSpriteFrameCache == nullptr) {
        s_pSharedSpriteFrameCache = new CCSpriteFrameCache();
        s_pSharedSpriteFrameCache->init();
    }
    return s_pSharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    CC_SAFE_RELEASE_NULL(s_pSharedSpriteFrameCache);
}

void CCSpriteFrameCache::addSpriteFramesWithDictionary(CCDictionary* pobDictionary, CCTexture2D* pobTexture)
{
    if (pobDictionary == nullptr) {
        return;
    }
    // All entries sit in a nested "frames" dictionary; without it nothing is added.
    CCDictionary* frames = dynamic_cast<CCDictionary*>(pobDictionary->objectForKey("frames"));
    if (frames == nullptr) {
        return;
    }
    const int format = formatOf(pobDictionary);
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element)
    {
        CCDictionary* entry = dynamic_cast<CCDictionary*>(element->getObject());
        const std::string name = element->getStrKey();
        // Non-dictionary entries are skipped, and so are names already cached, so an existing
        // frame is never replaced.
        if (entry == nullptr || m_pSpriteFrames->objectForKey(name) != nullptr) {
            continue;
        }
        CCRect rect;
        bool rotated = false;
        CCPoint offset;
        CCSize original;
        if (!frameValues(entry, format, rect, rotated, offset, original)) {
            continue;
        }
        // Only format 3 lists aliases; each alias maps to the frame's name rather than to the
        // frame, and spriteFrameByName follows it.
        if (format == 3) {
            CCArray* aliases = dynamic_cast<CCArray*>(entry->objectForKey("aliases"));
            CCString* frameName = CCString::create(name);
            CCObject* item = nullptr;
            CCARRAY_FOREACH(aliases, item)
            {
                if (CCString* alias = dynamic_cast<CCString*>(item)) {
                    m_pSpriteFramesAliases->setObject(frameName, alias->getCString());
                }
            }
        }
        CCSpriteFrame* frame = new CCSpriteFrame();
        // Every format yields pixel values, hence the full pixel form of initWithTexture.
        frame->initWithTexture(pobTexture, rect, rotated, offset, original);
        m_pSpriteFrames->setObject(frame, name);
        // The dictionary now holds the frame, so the reference from new is dropped.
        frame->release();
    }
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist)
{
    // Whether a file is loaded is keyed on the name exactly as passed, not on its full path.
    if (pszPlist == nullptr || isFileLoaded(pszPlist)) {
        return;
    }
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    const std::string fullPath = fileUtils->fullPathForFilename(pszPlist);
    // Owned here: it is released on every path after this point.
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    if (dictionary == nullptr) {
        return;
    }

    std::string texturePath;
    CCDictionary* metadata = dynamic_cast<CCDictionary*>(dictionary->objectForKey("metadata"));
    const std::string textureName = metadata != nullptr ? metadata->valueForKey("textureFileName")->getCString() : "";
    if (!textureName.empty()) {
        // Sheets arrive from the content server: their texture stays a resource name.
        if (!fileUtils->isPlainRelativeName(textureName)) {
            CCLog("sprite frame cache: %s names texture \"%s\", not a relative resource name; refused", pszPlist,
                  textureName.c_str());
            dictionary->release();
            return;
        }
        // The texture name is resolved relative to the plist's location.
        texturePath = fileUtils->fullPathFromRelativeFile(textureName.c_str(), pszPlist);
    } else {
        // With no texture named, the plist's extension is replaced: "ui/icons.plist" gives
        // "ui/icons.png", and a name without a dot just gains ".png".
        texturePath = pszPlist;
        const std::string::size_type dot = texturePath.rfind('.');
        if (dot != std::string::npos) {
            texturePath.erase(dot);
        }
        texturePath += ".png";
    }

    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    // The file counts as loaded only when its texture loaded, so a failed load can be retried
    // later.
    if (texture != nullptr) {
        addSpriteFramesWithDictionary(dictionary, texture);
        m_pLoadedFileNames->insert(pszPlist);
    }
    dictionary->release();
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, CCTexture2D* pobTexture)
{
    if (plist == nullptr || isFileLoaded(plist)) {
        return;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    if (dictionary == nullptr) {
        return;
    }
    // Here the file is marked loaded whatever texture was passed in.
    addSpriteFramesWithDictionary(dictionary, pobTexture);
    m_pLoadedFileNames->insert(plist);
    dictionary->release();
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName)
{
    if (textureFileName == nullptr) {
        return;
    }
    // If the texture fails to load, the plist is not read at all.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureFileName);
    if (texture != nullptr) {
        addSpriteFramesWithFile(plist, texture);
    }
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(CCDictionary* dictionary)
{
    CCDictionary* frames =
        dictionary != nullptr ? dynamic_cast<CCDictionary*>(dictionary->objectForKey("frames")) : nullptr;
    if (frames == nullptr) {
        return;
    }
    // Keys are gathered first and removed afterwards, so the dictionary is not changed while it is
    // being iterated.
    CCArray* keys = CCArray::create();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element)
    {
        if (m_pSpriteFrames->objectForKey(element->getStrKey()) != nullptr) {
            keys->addObject(CCString::create(element->getStrKey()));
        }
    }
    m_pSpriteFrames->removeObjectsForKeys(keys);
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    if (plist == nullptr) {
        return;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    if (dictionary == nullptr) {
        return;
    }
    removeSpriteFramesFromDictionary(dictionary);
    // Forgetting the name lets a later addSpriteFramesWithFile load it again.
    m_pLoadedFileNames->erase(plist);
    dictionary->release();
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* pszName)
{
    if (pszName == nullptr) {
        return nullptr;
    }
    const std::string name = pszName;
    // A direct name wins over an alias with the same spelling.
    if (CCSpriteFrame* frame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(name))) {
        return frame;
    }
    CCString* target = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(name));
    if (target == nullptr) {
        return nullptr;
    }
    // An alias whose target frame has been removed gives null.
    return static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(target->getCString()));
}

std::string CCSpriteFrameCache::nameOfFrameShownBy(CCSprite* sprite)
{
    std::string found;
    if (sprite == nullptr) {
        return found;
    }
    CCDictElement* element = nullptr;
    // Every cached frame is tested, but the sprite is asked only when the name would beat the
    // current best. So with matches "walk_2" and "walk_1", the result is "walk_1" whatever the
    // iteration order.
    CCDICT_FOREACH(m_pSpriteFrames, element)
    {
        auto* frame = static_cast<CCSpriteFrame*>(element->getObject());
        const char* name = element->getStrKey();
        if ((found.empty() || found > name) && sprite->isFrameDisplayed(frame)) {
            found = name;
        }
    }
    return found;
}

bool CCSpriteFrameCache::isFileLoaded(const char* plist) const
{
    // A null name never counts as loaded.
    return plist != nullptr && m_pLoadedFileNames->count(plist) != 0;
}

unsigned int CCSpriteFrameCache::frameCount()
{
    // Counts frames only, not aliases.
    return m_pSpriteFrames->count();
}

} // namespace engine
