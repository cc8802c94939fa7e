#ifndef ENGINE_TEXTURES_CCTEXTTEXTURECACHE_H
#define ENGINE_TEXTURES_CCTEXTTEXTURECACHE_H

#include "textures/CCTexture2D.h"

#include <cstddef>
#include <string>

namespace engine {

// Rendered texts by what was rendered: labels that show the same text the same way (rows of a
// list with the same button titles, counts and captions) share one texture instead of each
// rendering and uploading its own. The cache holds no reference: a texture leaves it when it is
// freed, so it never keeps a texture alive that no label shows. Main thread only.
class CCTextTextureCache {
public:
    // Everything the rendered pixels and the texture's format depend on, the text included.
    static std::string keyFor(const char* text, const _ccFontDefinition& def);

    // The live texture rendered for `key`, or null.
    static CCTexture2D* find(const std::string& key);
    // Records `texture` as the one rendered for `key`; it must not be changed afterwards.
    static void add(const std::string& key, CCTexture2D* texture);
    // Called by a texture being freed.
    static void forget(CCTexture2D* texture);

    static std::size_t size();
};

} // namespace engine

#endif
