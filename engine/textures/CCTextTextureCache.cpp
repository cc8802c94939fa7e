/*
 * Builds byte-string keys that capture everything a rendered text texture depends on, and keeps a
 * two-way map between those keys and live textures. keyFor appends the text, the font name, the
 * resolved font file path, each font definition field, the default alpha pixel format and the
 * content scale as raw bytes. find looks up a key, and add records a key-texture pair so that each
 * key and each texture sits in at most one pair. forget drops a texture's pair and is called from
 * the CCTexture2D destructor. Both maps live in one heap object that is never deleted.
 */
#include "textures/CCTextTextureCache.h"

#include "CCDirector.h"
#include "platform/CCFileUtils.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

struct Entries {
    std::unordered_map<std::string, CCTexture2D*> byKey;
    std::unordered_map<CCTexture2D*, std::string> byTexture;
};

Entries& entries()
{
    // Made on first use and never freed, so a forget call from a texture destroyed late in
    // shutdown still finds live maps.
    static Entries* e = new Entries();
    return *e;
}

// Appends the value's raw bytes in native order, so two floats give equal keys only when their bit
// patterns match; for example 0.0f and -0.0f give different keys.
template <typename T>
void put(std::string& key, const T& value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

void putString(std::string& key, const std::string& text)
{
    // Length first: no two (font, text) pairs give the same bytes.
    put(key, static_cast<std::uint64_t>(text.size()));
    key += text;
}

// The last path component without its extension, as the renderer names font files.
std::string bareFontName(const std::string& fontName)
{
    // Example: "fonts/Arial.ttf" gives "Arial". A name that is only an extension, such as ".ttf",
    // stays whole because of the dot > 0 check.
    std::string name = fontName;
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return name;
}

} // namespace

std::string CCTextTextureCache::keyFor(const char* text, const _ccFontDefinition& def)
{
    std::string key;
    key.reserve(96 + def.m_fontName.size() + (text != nullptr ? std::strlen(text) : 0));
    putString(key, text != nullptr ? text : "");
    putString(key, def.m_fontName);
    // The file the renderer tries first for that name, as the file utilities resolve it now: a
    // font that appears or moves later is another font.
    putString(key,
              CCFileUtils::sharedFileUtils()->fullPathForFilename((bareFontName(def.m_fontName) + ".ttf").c_str()));
    put(key, def.m_fontSize);
    put(key, static_cast<int>(def.m_alignment));
    put(key, static_cast<int>(def.m_vertAlignment));
    put(key, def.m_dimensions.width);
    put(key, def.m_dimensions.height);
    put(key, def.m_fontFillColor.r);
    put(key, def.m_fontFillColor.g);
    put(key, def.m_fontFillColor.b);
    put(key, def.m_shadow.m_shadowEnabled);
    put(key, def.m_shadow.m_shadowOffset.width);
    put(key, def.m_shadow.m_shadowOffset.height);
    put(key, def.m_shadow.m_shadowBlur);
    put(key, def.m_shadow.m_shadowOpacity);
    put(key, def.m_stroke.m_strokeEnabled);
    put(key, def.m_stroke.m_strokeColor.r);
    put(key, def.m_stroke.m_strokeColor.g);
    put(key, def.m_stroke.m_strokeColor.b);
    put(key, def.m_stroke.m_strokeSize);
    // The upload converts to the default format, and sizes read back through the scale.
    put(key, static_cast<int>(CCTexture2D::defaultAlphaPixelFormat()));
    put(key, CCDirector::sharedDirector()->getContentScaleFactor());
    return key;
}

CCTexture2D* CCTextTextureCache::find(const std::string& key)
{
    const auto found = entries().byKey.find(key);
    return found != entries().byKey.end() ? found->second : nullptr;
}

void CCTextTextureCache::add(const std::string& key, CCTexture2D* texture)
{
    if (texture == nullptr) {
        return;
    }
    Entries& e = entries();
    // The old pair for this key and the old pair for this texture are both removed first, so the
    // two maps stay exact inverses. Re-adding a key with a new texture, or a texture under a new
    // key, therefore leaves no stale entry pointing at either.
    const auto previous = e.byKey.find(key);
    if (previous != e.byKey.end()) {
        e.byTexture.erase(previous->second);
        e.byKey.erase(previous);
    }
    const auto old = e.byTexture.find(texture);
    if (old != e.byTexture.end()) {
        e.byKey.erase(old->second);
        e.byTexture.erase(old);
    }
    e.byKey.emplace(key, texture);
    e.byTexture.emplace(texture, key);
}

void CCTextTextureCache::forget(CCTexture2D* texture)
{
    Entries& e = entries();
    const auto found = e.byTexture.find(texture);
    if (found == e.byTexture.end()) {
        return;
    }
    // Erases through the stored key, so the key entry goes together with the texture entry.
    e.byKey.erase(found->second);
    e.byTexture.erase(found);
}

std::size_t CCTextTextureCache::size()
{
    return entries().byKey.size();
}

} // namespace engine
