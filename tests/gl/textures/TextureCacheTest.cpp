/*
 * Tests the texture cache: one texture for each resolved path, the choice of decoder by path, null
 * results that cache nothing, and textures made from CCImage objects with and without a key. Setup
 * writes the texture fixtures under the temporary root and takes the shared cache; search paths,
 * retain counts and purging of the shared cache are checked through the same object.
 */
#include "GLTest.h"
#include "ImageFixtures.h"
#include "TempRoots.h"
#include "TextureFixtures.h"

#include "CCConfiguration.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <string>

using namespace engine;
using namespace testsupport;

namespace {

class TextureCacheTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        writeTextureFixtures(roots.res());
        cache = CCTextureCache::sharedTextureCache();
    }

    TempRoots roots;
    CCTextureCache* cache = nullptr;
};

} // namespace

TEST_F(TextureCacheTest, OneTexturePerFullPath)
{
    // With cache as a search path, A.PNG resolves to the same file as cache/A.PNG and so to the
    // same cached texture.
    CCFileUtils::sharedFileUtils()->addSearchPath("cache");
    CCTexture2D* a = cache->addImage("cache/A.PNG");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache->addImage("A.PNG"), a);
    EXPECT_EQ(cache->textureForKey("A.PNG"), a);
    // addImage hands back the texture without giving the caller a reference.
    EXPECT_EQ(a->retainCount(), 1u); // the cache's one reference

    // The extra reference keeps a alive after the cache lets go of it, so the new texture can be
    // told apart from it.
    a->retain();
    cache->removeTextureForKey("cache/A.PNG");
    EXPECT_EQ(cache->textureForKey("cache/A.PNG"), nullptr);
    CCTexture2D* again = cache->addImage("A.PNG");
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, a);
    a->release();
    // A null key removes nothing, and adding a null path gives null.
    cache->removeTextureForKey(nullptr);
    EXPECT_EQ(cache->addImage(nullptr), nullptr);
}

TEST_F(TextureCacheTest, DispatchOnTheLowerCasedPath)
{
    struct Case {
        const char* path;
        const char* loader;
    } cases[] = {
        {"/r/X.PNG", "png"},         {"/r/a.png.jpg", "png"}, {"/r/a.JPEG", "jpg"},
        {"/r/a.tif", "tiff"},        {"/r/a.webp", "webp"},   {"/r/a.pvr.ccz", "pvr"},
        {"/r/set.pvr/a.png", "pvr"}, {"/r/a.pkm", "pkm"},     {"/r/a.bmp", "unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CCTextureCache::loaderForPath(c.path), c.loader) << c.path;
    }
    EXPECT_NE(cache->addImage("cache/A.PNG"), nullptr);
    EXPECT_NE(cache->addImage("cache/photo.jpg"), nullptr); // content decides
    EXPECT_NE(cache->addImage("cache/pic.png.jpg"), nullptr);
    // A WebP named .png.webp goes to the sniffing decoder, which knows no WebP.
    roots.write("cache/pic.png.webp", encodeWebp(solidImage(4, 4, 1, 2, 3), true));
    EXPECT_EQ(cache->addImage("cache/pic.png.webp"), nullptr);
    roots.write("cache/pic.webp", encodeWebp(solidImage(4, 4, 1, 2, 3), true));
    EXPECT_NE(cache->addImage("cache/pic.webp"), nullptr);
}

TEST_F(TextureCacheTest, FailuresGiveNullAndCacheNothing)
{
    const char* names[] = {"cache/missing.png", "cache/tex.pkm", "cache/truncated.png", "cache/huge_header.png",
                           "cache/a.pvr"};
    for (const char* name : names) {
        EXPECT_EQ(cache->addImage(name), nullptr) << name;
        // A failed load stores no entry, so the lookup by the same name also gives null.
        EXPECT_EQ(cache->textureForKey(name), nullptr) << name;
    }

    // One pixel wider than GL allows: null, not an empty texture that passes for a loaded one.
    const int maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(maxSize, 0);
    roots.write("cache/wide.png", encodePng(solidImage(static_cast<unsigned>(maxSize) + 1, 1, 9, 9, 9)));
    testing::internal::CaptureStderr();
    EXPECT_EQ(cache->addImage("cache/wide.png"), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cache->textureForKey("cache/wide.png"), nullptr);
    // The failure logs exactly one line, and that line names the file.
    EXPECT_NE(log.find("wide.png"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(TextureCacheTest, UiImagesWithAndWithoutKey)
{
    CCImage* image = new CCImage();
    RgbaImage src = solidImage(2, 2, 5, 6, 7);
    std::string bytes(src.pixels.begin(), src.pixels.end());
    // The raw bytes are a 2 by 2 image at 8 bits per component.
    ASSERT_TRUE(image->initWithImageData(&bytes[0], static_cast<int>(bytes.size()), kImageFormatRawData, 2, 2, 8));

    // Without a key the image is not cached: each call makes a new texture that only the caller
    // holds.
    CCTexture2D* first = cache->addUIImage(image, nullptr);
    CCTexture2D* second = cache->addUIImage(image, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->retainCount(), 1u); // the caller's
    first->release();
    second->release();

    CCTexture2D* keyed = cache->addUIImage(image, "ui_key");
    // With a key the texture is cached, and a second call with the same key returns it.
    EXPECT_EQ(cache->addUIImage(image, "ui_key"), keyed);
    EXPECT_EQ(cache->textureForKey("ui_key"), keyed);
    // Removed and added again, the key finds the new texture, then nothing once it is gone.
    cache->removeTextureForKey("ui_key");
    EXPECT_EQ(cache->textureForKey("ui_key"), nullptr);
    keyed = cache->addUIImage(image, "ui_key");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache->textureForKey("ui_key"), keyed);
    image->release();

    keyed->retain();
    const unsigned held = keyed->retainCount();
    // Purging drops the cache's reference, so the count falls by one and the extra reference keeps
    // the texture alive.
    CCTextureCache::purgeSharedTextureCache();
    EXPECT_EQ(keyed->retainCount(), held - 1);
    keyed->release();
    // The cache got after the purge does not know the key.
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey("ui_key"), nullptr);
}
