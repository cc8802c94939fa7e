#ifndef ENGINE_TEXTURES_CCTEXTURECACHE_H
#define ENGINE_TEXTURES_CCTEXTURECACHE_H

#include "cocoa/CCObject.h"

#include <set>
#include <string>

namespace engine {

class CCDictionary;
class CCImage;
class CCTexture2D;

// The process-wide owner of textures loaded from files, one per full path. Main thread only.
class CCTextureCache : public CCObject {
public:
    CCTextureCache();
    ~CCTextureCache() override;

    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // Null for a name that does not resolve, an undecodable image or one larger than GL
    // allows. The cache owns what it returns.
    CCTexture2D* addImage(const char* path);
    CCTexture2D* addPVRImage(const char* path);
    CCTexture2D* addETCImage(const char* path);
    // With a key: cached under the key's full path. Without: a new texture the caller owns.
    CCTexture2D* addUIImage(CCImage* image, const char* key);
    CCTexture2D* textureForKey(const char* key);
    void removeTextureForKey(const char* key);

    // The loader a full path goes to, from its lower-cased spelling: "pvr", "pkm", or the
    // decoder kind "png", "jpg", "tiff", "webp", "unknown".
    static const char* loaderForPath(const std::string& fullPath);

private:
    CCTexture2D* addFileTexture(const char* path, bool (CCTexture2D::*init)(const char*));

    CCDictionary* m_pTextures;
    // Keys of UI images that named no file when stored (the sprites' white fallback): their
    // lookups skip probing every search folder again for a file that was not there.
    std::set<std::string> m_keysWithoutFile;
};

} // namespace engine

#endif
