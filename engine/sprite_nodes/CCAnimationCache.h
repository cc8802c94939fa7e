#ifndef ENGINE_SPRITE_NODES_CCANIMATIONCACHE_H
#define ENGINE_SPRITE_NODES_CCANIMATIONCACHE_H

#include "cocoa/CCObject.h"

namespace engine {

class CCAnimation;
class CCDictionary;

// Animations by name, loaded from property-list files. Main thread only.
class CCAnimationCache : public CCObject {
public:
    CCAnimationCache();
    ~CCAnimationCache() override;

    static CCAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    bool init();

    // Replaces an animation already under the name.
    void addAnimation(CCAnimation* animation, const char* name);
    CCAnimation* animationByName(const char* name);

    void addAnimationsWithFile(const char* plist);
    // Sheet names listed by the file are taken against the plist's folder when it is given.
    void addAnimationsWithDictionary(CCDictionary* dictionary, const char* plist = nullptr);

    unsigned int animationCount();

private:
    void parseVersion1(CCDictionary* animations);
    void parseVersion2(CCDictionary* animations);

    CCDictionary* m_pAnimations;
};

} // namespace engine

#endif
