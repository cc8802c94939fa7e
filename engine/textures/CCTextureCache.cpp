/*
 * Keeps textures loaded from files in a dictionary keyed by path, so each file is decoded once and
 * later requests get the stored texture. addImage resolves the name through CCFileUtils, checks
 * the dictionary, then picks a loader from the path's spelling. PVR and PKM files go to
 * addFileTexture with a CCTexture2D init member; other files are decoded into a CCImage first.
 * After storing, each add releases its own reference from new, so the dictionary holds the lasting
 * one. A single instance is created on first use and serves until purgeSharedTextureCache releases
 * it.
 */
#include "textures/CCTextureCache.h"

#include "CCConfiguration.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "textures/CCTexture2D.h"

#include <cctype>
#include <string>

namespace engine {

namespace {

// purgeSharedTextureCache sets this back to null, so the next sharedTextureCache call builds a
// fresh cache.
CCTextureCache* s_pSharedTextureCache = nullptr;

// A plain substring test: a match anywhere in the text counts, not only at its end.
bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

CCTextureCache::CCTextureCache() : m_pTextures(new CCDictionary()) {}

CCTextureCache::~CCTextureCache()
{
    CC_SAFE_RELEASE(m_pTextures);
}

CCTextureCache* CCTextureCache::sharedTextureCache()
{
    if (s_pSharedTextureCache == nullptr) {
        s_pSharedTextureCache = new CCTextureCache();
    }
    return s_pSharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache()
{
    CC_SAFE_RELEASE_NULL(s_pSharedTextureCache);
}

CCTexture2D* CCTextureCache::addImage(const char* path)
{
    if (path == nullptr) {
        return nullptr;
    }
    // An empty result means the name resolved to no file; returning here keeps the empty string
    // from ever becoming a key.
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (fullPath.empty()) {
        return nullptr;
    }
    // A hit returns the stored pointer without retaining it, so the dictionary stays its owner.
    if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullPath))) {
        return cached;
    }

    // PVR and PKM files are read by CCTexture2D itself and skip CCImage decoding; they receive the
    // full path, which addFileTexture also uses as the key.
    const std::string loader = loaderForPath(fullPath);
    if (loader == "pvr") {
        return addPVRImage(fullPath.c_str());
    }
    if (loader == "pkm") {
        return addETCImage(fullPath.c_str());
    }
    // With no recognised extension the kind stays unknown, and that is what initWithImageFile
    // receives.
    EImageFormat kind = kImageFormatUnknown;
    if (loader == "png") {
        kind = kImageFormatPng;
    } else if (loader == "jpg") {
        kind = kImageFormatJpg;
    } else if (loader == "tiff") {
        kind = kImageFormatTiff;
    } else if (loader == "webp") {
        kind = kImageFormatWebp;
    }

    CCImage* image = new CCImage();
    if (!image->initWithImageFile(fullPath.c_str(), kind)) {
        image->release();
        return nullptr;
    }
    CCTexture2D* texture = new CCTexture2D();
    CCTexture2D* result = nullptr;
    // setObject takes its own reference, so the release below leaves the texture alive with the
    // dictionary as its owner; on failure that release frees it and null is returned.
    if (texture->initWithImage(image)) {
        m_pTextures->setObject(texture, fullPath);
        result = texture;
    } else {
        // An empty texture would pass for a loaded one; callers already handle null.
        CCLog("texture cache: %s is %u x %u, over the GL maximum of %d; not loaded", fullPath.c_str(),
              static_cast<unsigned>(image->getWidth()), static_cast<unsigned>(image->getHeight()),
              CCConfiguration::sharedConfiguration()->getMaxTextureSize());
    }
    texture->release();
    image->release();
    return result;
}

const char* CCTextureCache::loaderForPath(const std::string& fullPath)
{
    // Lower-casing first makes "A.PNG" and "a.png" pick the same loader; the cast to unsigned char
    // keeps tolower defined for bytes above 127.
    std::string lower = fullPath;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Anywhere in the path, in this order: "x.png.jpg" is a PNG.
    if (contains(lower, ".pvr")) {
        return "pvr";
    }
    if (contains(lower, ".pkm")) {
        return "pkm";
    }
    if (contains(lower, ".png")) {
        return "png";
    }
    if (contains(lower, ".jpg") || contains(lower, ".jpeg")) {
        return "jpg";
    }
    // ".tif" is a substring of ".tiff", so the first test alone already matches both spellings.
    if (contains(lower, ".tif") || contains(lower, ".tiff")) {
        return "tiff";
    }
    if (contains(lower, ".webp")) {
        return "webp";
    }
    return "unknown";
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path)
{
    return addFileTexture(path, &CCTexture2D::initWithPVRFile);
}

CCTexture2D* CCTextureCache::addETCImage(const char* path)
{
    return addFileTexture(path, &CCTexture2D::initWithETCFile);
}

CCTexture2D* CCTextureCache::addFileTexture(const char* path, bool (CCTexture2D::*init)(const char*))
{
    if (path == nullptr) {
        return nullptr;
    }
    // Keyed by the path as given; addImage gives the full path.
    if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(path))) {
        return cached;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    CCTexture2D* texture = new CCTexture2D();
    // The chosen member, initWithPVRFile or initWithETCFile, is called through the pointer; on
    // failure the new texture is freed and nothing is stored.
    if (!(texture->*init)(fullPath.c_str())) {
        texture->release();
        return nullptr;
    }
    // Stored under the path as given; the release then leaves the dictionary as the only owner of
    // the returned pointer.
    m_pTextures->setObject(texture, path);
    texture->release();
    return texture;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key)
{
    // Without a key nothing is stored, and the caller receives the reference from new.
    if (key == nullptr) {
        CCTexture2D* texture = new CCTexture2D();
        texture->initWithImage(image);
        return texture;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(key);
    if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullPath))) {
        return cached;
    }
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithImage(image);
    m_pTextures->setObject(texture, fullPath);
    // When resolution returns the key unchanged, the key goes into m_keysWithoutFile for
    // textureForKey's direct lookup.
    if (fullPath == key) {
        m_keysWithoutFile.insert(fullPath);
    }
    // Autoreleased rather than released, so the caller can use it until the pool drains while the
    // dictionary keeps its own reference.
    texture->autorelease();
    return texture;
}

CCTexture2D* CCTextureCache::textureForKey(const char* key)
{
    if (key == nullptr) {
        return nullptr;
    }
    // For a recorded key the dictionary is tried with the key as is; if nothing is stored there,
    // the resolved path is tried as for any other key.
    if (m_keysWithoutFile.count(key) != 0) {
        if (auto* stored = static_cast<CCTexture2D*>(m_pTextures->objectForKey(std::string(key)))) {
            return stored;
        }
    }
    return static_cast<CCTexture2D*>(
        m_pTextures->objectForKey(CCFileUtils::sharedFileUtils()->fullPathForFilename(key)));
}

void CCTextureCache::removeTextureForKey(const char* key)
{
    if (key == nullptr) {
        return;
    }
    // The key is resolved as addImage resolves it, so the name given to addImage removes that
    // texture.
    m_pTextures->removeObjectForKey(CCFileUtils::sharedFileUtils()->fullPathForFilename(key));
}

} // namespace engine
