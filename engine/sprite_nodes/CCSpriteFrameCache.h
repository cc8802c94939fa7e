#ifndef ENGINE_SPRITE_NODES_CCSPRITEFRAMECACHE_H
#define ENGINE_SPRITE_NODES_CCSPRITEFRAMECACHE_H

#include "cocoa/CCObject.h"

#include <string>
#include <unordered_set>

namespace engine {

class CCDictionary;
class CCSprite;
class CCSpriteFrame;
class CCTexture2D;

// Sprite frames by name (and alias), loaded from the property lists texture packers write.
// A frame file is read once; the frame of a name loaded first stays. Main thread only.
class CCSpriteFrameCache : public CCObject {
public:
    CCSpriteFrameCache();
    ~CCSpriteFrameCache() override;

    static CCSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    bool init();

    // The texture is named by the file's metadata, or is the plist's name with ".png".
    void addSpriteFramesWithFile(const char* pszPlist);
    void addSpriteFramesWithFile(const char* plist, CCTexture2D* pobTexture);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithDictionary(CCDictionary* pobDictionary, CCTexture2D* pobTexture);

    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(CCDictionary* dictionary);

    // The frame of that name or alias; null otherwise.
    CCSpriteFrame* spriteFrameByName(const char* pszName);

    // The name of a cached frame the sprite shows (the first in name order when several
    // match); empty when it shows none of them. For tools that describe a scene.
    std::string nameOfFrameShownBy(CCSprite* sprite);

    bool isFileLoaded(const char* plist) const;
    unsigned int frameCount();

private:
    CCDictionary* m_pSpriteFrames;
    CCDictionary* m_pSpriteFramesAliases;
    std::unordered_set<std::string>* m_pLoadedFileNames;
};

} // namespace engine

#endif
