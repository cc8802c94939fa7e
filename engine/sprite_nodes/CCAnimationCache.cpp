/*
 * Keeps named animations in a dictionary behind a shared instance that is created on first use,
 * and fills it from property-list dictionaries. addAnimationsWithFile resolves and loads a file,
 * then hands the dictionary to addAnimationsWithDictionary. That method first loads the listed
 * sprite sheets into the shared sprite frame cache and then picks parseVersion1 or parseVersion2
 * by the format number. Both parsers look up frames by name in that cache, so the sheets must be
 * loaded before parsing, and both store finished animations through addAnimation.
 */
#include "sprite_nodes/CCAnimationCache.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <string>

namespace engine {

namespace {

CCAnimationCache* s_pSharedAnimationCache = nullptr;

} // namespace

CCAnimationCache::CCAnimationCache() : m_pAnimations(nullptr) {}

CCAnimationCache::~CCAnimationCache()
{
    CC_SAFE_RELEASE(m_pAnimations);
}

bool CCAnimationCache::init()
{
    m_pAnimations = new CCDictionary();
    return true;
}

CCAnimationCache* CCAnimationCache::sharedAnimationCache()
{
    // The first call creates and initialises the instance; after purgeSharedAnimationCache the
    // next call builds a fresh, empty one.
    if (s_pSharedAnimationCache == nullptr) {
        s_pSharedAnimationCache = new CCAnimationCache();
        s_pSharedAnimationCache->init();
    }
    return s_pSharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache()
{
    // Releases the shared cache and sets the pointer to null, so later callers never reach the
    // freed instance.
    CC_SAFE_RELEASE_NULL(s_pSharedAnimationCache);
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name)
{
    // A null animation or null name is ignored without touching the dictionary.
    if (animation == nullptr || name == nullptr) {
        return;
    }
    m_pAnimations->setObject(animation, name);
}

CCAnimation* CCAnimationCache::animationByName(const char* name)
{
    // A null name answers null; a name with no entry answers whatever objectForKey gives for a
    // missing key.
    if (name == nullptr) {
        return nullptr;
    }
    return static_cast<CCAnimation*>(m_pAnimations->objectForKey(name));
}

unsigned int CCAnimationCache::animationCount()
{
    return m_pAnimations->count();
}

void CCAnimationCache::parseVersion1(CCDictionary* animations)
{
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictElement* element = nullptr;
    // In format 1 each animation is a dictionary with a "frames" array of sprite frame names and a
    // "delay" in seconds.
    CCDICT_FOREACH(animations, element)
    {
        CCDictionary* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        CCArray* frameNames =
            animationDict != nullptr ? dynamic_cast<CCArray*>(animationDict->objectForKey("frames")) : nullptr;
        // Entries that are not dictionaries, or that have no frames array, are skipped.
        if (frameNames == nullptr) {
            continue;
        }
        const float delay = animationDict->valueForKey("delay")->floatValue();
        CCArray* frames = CCArray::createWithCapacity(frameNames->count());
        CCObject* item = nullptr;
        CCARRAY_FOREACH(frameNames, item)
        {
            CCString* frameName = dynamic_cast<CCString*>(item);
            CCSpriteFrame* spriteFrame =
                frameName != nullptr ? frameCache->spriteFrameByName(frameName->getCString()) : nullptr;
            // Names missing from the sprite frame cache are dropped. Each kept frame lasts one
            // unit, so "delay" becomes the seconds per unit.
            if (spriteFrame == nullptr) {
                continue;
            }
            CCAnimationFrame* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
            frames->addObject(frame);
            // The array now holds the frame, so this release leaves the array as its only owner.
            frame->release();
        }
        // An animation whose names all failed to resolve is not added.
        if (frames->count() == 0) {
            continue;
        }
        // Format 1 always plays once. create answers an autoreleased animation, which the
        // dictionary keeps.
        addAnimation(CCAnimation::create(frames, delay, 1), element->getStrKey());
    }
}

void CCAnimationCache::parseVersion2(CCDictionary* animations)
{
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element)
    {
        CCDictionary* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        if (animationDict == nullptr) {
            continue;
        }
        const CCString* loopsText = animationDict->valueForKey("loops");
        // A missing "loops" key gives 1 loop; any text present is read as an integer, so "0" gives
        // 0.
        const unsigned int loops = loopsText->length() == 0 ? 1u : static_cast<unsigned int>(loopsText->intValue());
        const bool restoreOriginalFrame = animationDict->valueForKey("restoreOriginalFrame")->boolValue();
        CCArray* frameEntries = dynamic_cast<CCArray*>(animationDict->objectForKey("frames"));
        if (frameEntries == nullptr) {
            continue;
        }
        CCArray* frames = CCArray::createWithCapacity(frameEntries->count());
        CCObject* item = nullptr;
        CCARRAY_FOREACH(frameEntries, item)
        {
            CCDictionary* entry = dynamic_cast<CCDictionary*>(item);
            if (entry == nullptr) {
                continue;
            }
            // Each format 2 frame names its sprite frame, its delay units and an optional
            // "notification" dictionary, which becomes the frame's user info.
            CCSpriteFrame* spriteFrame = frameCache->spriteFrameByName(entry->valueForKey("spriteframe")->getCString());
            if (spriteFrame == nullptr) {
                continue;
            }
            const float delayUnits = entry->valueForKey("delayUnits")->floatValue();
            CCDictionary* userInfo = dynamic_cast<CCDictionary*>(entry->objectForKey("notification"));
            CCAnimationFrame* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
            frames->addObject(frame);
            frame->release();
        }
        // Unlike format 1, the animation is added even when none of its frames resolved, and then
        // it is empty.
        const float delayPerUnit = animationDict->valueForKey("delayPerUnit")->floatValue();
        CCAnimation* animation = new CCAnimation();
        animation->initWithAnimationFrames(frames, delayPerUnit, loops);
        animation->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(animation, element->getStrKey());
        // Balances the new above; the cache dictionary keeps the animation alive.
        animation->release();
    }
}

void CCAnimationCache::addAnimationsWithDictionary(CCDictionary* dictionary, const char* plist)
{
    if (dictionary == nullptr) {
        return;
    }
    CCDictionary* animations = dynamic_cast<CCDictionary*>(dictionary->objectForKey("animations"));
    if (animations == nullptr) {
        return;
    }
    // A file with no "properties" dictionary is read as format 1.
    int version = 1;
    CCDictionary* properties = dynamic_cast<CCDictionary*>(dictionary->objectForKey("properties"));
    if (properties != nullptr) {
        version = properties->valueForKey("format")->intValue();
        CCArray* sheets = dynamic_cast<CCArray*>(properties->objectForKey("spritesheets"));
        CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
        CCObject* item = nullptr;
        CCARRAY_FOREACH(sheets, item)
        {
            CCString* sheet = dynamic_cast<CCString*>(item);
            if (sheet == nullptr) {
                continue;
            }
            // Animation files arrive from the content server: their sheets stay resource names.
            if (!fileUtils->isPlainRelativeName(sheet->getCString())) {
                CCLog("animation cache: sheet \"%s\" is not a relative resource name; refused", sheet->getCString());
                continue;
            }
            // With a plist path the sheet is resolved next to that file; without one the name is
            // used as given.
            const std::string name = plist != nullptr ? fileUtils->fullPathFromRelativeFile(sheet->getCString(), plist)
                                                      : sheet->getCString();
            CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(name.c_str());
        }
    }
    // Any format other than 1 or 2 adds no animations, though the sheets listed above have already
    // been loaded.
    switch (version) {
    case 1:
        parseVersion1(animations);
        break;
    case 2:
        parseVersion2(animations);
        break;
    default:
        break;
    }
}

void CCAnimationCache::addAnimationsWithFile(const char* plist)
{
    if (plist == nullptr) {
        return;
    }
    // The original relative name, not the resolved path, is passed on so that sheet names resolve
    // against the plist's own folder.
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFile(fullPath.c_str());
    // If the file fails to load, the dictionary is null and addAnimationsWithDictionary returns
    // without doing anything.
    addAnimationsWithDictionary(dictionary, plist);
}

} // namespace engine
