/*
 * Tests the sprite frame cache and the animation cache against plist sheets written into a
 * temporary resource root before each test. Setup brings up GL, writes the texture fixtures and
 * takes the shared frame cache, so each test loads sheets with addSpriteFramesWithFile and then
 * looks frames up with spriteFrameByName. The animation fixture adds the shared animation cache on
 * top of the same setup: a format-2 animation file loads its own sheets into the frame cache,
 * while a format-1 file needs the frames to be loaded first. Both caches are shared singletons
 * reached through static accessors.
 */
#include "GLTest.h"
#include "ImageFixtures.h"
#include "Plist.h"
#include "TempRoots.h"
#include "TextureFixtures.h"

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <string>

using namespace engine;
using namespace testsupport;

namespace {

class SpriteFrameCacheTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The fixtures must be on disk before any sheet or texture is loaded, which is why this
        // follows the GL setup and comes before any test body.
        writeTextureFixtures(roots.res());
        // The cache is the process-wide singleton and the fixture does not own it, so nothing here
        // releases it.
        frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    }

    TempRoots roots;
    CCSpriteFrameCache* frames = nullptr;
};

// Each of the four components gets its own float check, so a failure names the component that
// differs instead of one whole-rectangle mismatch.
void expectRect(const CCRect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

} // namespace

TEST_F(SpriteFrameCacheTest, FrameFormatsZeroToThree)
{
    // x, y, w and h are the expected rectangle in pixels, ox and oy the offset, and sw and sh the
    // original untrimmed size.
    struct Case {
        const char* sheet;
        const char* frame;
        float x, y, w, h;
        bool rotated;
        float ox, oy, sw, sh;
    } cases[] = {
        // Absolute original sizes.
        {"sheets/sheet0.plist", "f0_a", 0, 0, 32, 16, false, 1, -2, 40, 20},
        // Format 1 knows no rotation.
        {"sheets/sheet1.plist", "f1_a", 0, 0, 64, 32, false, 0, 0, 64, 32},
        {"sheets/sheet2.plist", "f2_rot", 64, 0, 32, 64, true, 2, -3, 40, 70},
        {"sheets/sheet2.plist", "f2_trim", 0, 64, 30, 20, false, 1, 1, 32, 24},
        // The size comes from "spriteSize", not from "textureRect".
        {"sheets/sheet3.plist", "f3_a", 2, 4, 10, 20, false, 1, 2, 12, 24},
        {"sheets/sheet3.plist", "f3_b", 64, 64, 16, 16, true, 0, 0, 16, 16},
    };
    // Several cases share a sheet, and the repeated addSpriteFramesWithFile calls rely on a file
    // being loaded only once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        frames->addSpriteFramesWithFile(c.sheet);
        CCSpriteFrame* frame = frames->spriteFrameByName(c.frame);
        // A null frame ends the whole test at this point, not just this case.
        ASSERT_NE(frame, nullptr);
        expectRect(frame->getRectInPixels(), c.x, c.y, c.w, c.h);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_FLOAT_EQ(frame->getOffsetInPixels().x, c.ox);
        EXPECT_FLOAT_EQ(frame->getOffsetInPixels().y, c.oy);
        EXPECT_FLOAT_EQ(frame->getOriginalSizeInPixels().width, c.sw);
        EXPECT_FLOAT_EQ(frame->getOriginalSizeInPixels().height, c.sh);
        EXPECT_NE(frame->getTexture(), nullptr);
    }
    // Without metadata the texture is the plist's name with ".png".
    EXPECT_EQ(frames->spriteFrameByName("f0_a")->getTexture(),
              CCTextureCache::sharedTextureCache()->textureForKey("sheets/sheet0.png"));
    // Sheet 2 names its texture in metadata, and the key sheets/sheet.png shows that name taken
    // relative to the plist's directory.
    EXPECT_EQ(frames->spriteFrameByName("f2_rot")->getTexture(),
              CCTextureCache::sharedTextureCache()->textureForKey("sheets/sheet.png"));
    // An entry that gives no frame leaves its name unknown, so the lookup returns null.
    EXPECT_EQ(frames->spriteFrameByName("not_a_dict"), nullptr);
}

TEST_F(SpriteFrameCacheTest, OncePerFileFirstLoadedWinsAndAliases)
{
    frames->addSpriteFramesWithFile("sheets/sheet2.plist");
    // Sheet 2 contributes its two frames, f2_rot and f2_trim.
    EXPECT_EQ(frames->frameCount(), 2u);
    frames->addSpriteFramesWithFile("sheets/sheet3.plist");
    // Sheet 3 also names f2_trim, but the name already taken keeps sheet 2's frame, so the count
    // grows by two and aliases add nothing to it.
    EXPECT_EQ(frames->frameCount(), 4u); // f2_trim of sheet 2 stays
    EXPECT_FLOAT_EQ(frames->spriteFrameByName("f2_trim")->getRectInPixels().size.width, 30);
    CCSpriteFrame* kept = frames->spriteFrameByName("f3_a");
    // Reloading a file that is already loaded changes nothing, so the same frame object is still
    // returned.
    frames->addSpriteFramesWithFile("sheets/sheet3.plist");
    EXPECT_EQ(frames->spriteFrameByName("f3_a"), kept);
    EXPECT_TRUE(frames->isFileLoaded("sheets/sheet3.plist"));
    // Names are compared as spelled.
    EXPECT_FALSE(frames->isFileLoaded("sheets/./sheet3.plist"));

    // An alias resolves to the very frame object of the name it points at, not to a copy.
    EXPECT_EQ(frames->spriteFrameByName("alias_a"), kept);
    EXPECT_EQ(frames->spriteFrameByName("alias_b"), frames->spriteFrameByName("f3_b"));

    // Removal drops every name the file lists, its aliases and names it shares with sheet 2, while
    // sheet 2's other frame stays.
    frames->removeSpriteFramesFromFile("sheets/sheet3.plist");
    EXPECT_EQ(frames->spriteFrameByName("f3_a"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("alias_a"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("f2_trim"), nullptr); // named by sheet 3 too
    EXPECT_NE(frames->spriteFrameByName("f2_rot"), nullptr);
    EXPECT_FALSE(frames->isFileLoaded("sheets/sheet3.plist"));
}

TEST_F(SpriteFrameCacheTest, PointsFollowTheContentScaleFactor)
{
    // With a factor of 2, point values are the pixel values halved: the 64 by 32 pixel rectangle
    // reads as 32 by 16 points.
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    frames->addSpriteFramesWithFile("sheets/sheet1.plist");
    CCSpriteFrame* frame = frames->spriteFrameByName("f1_a");
    ASSERT_NE(frame, nullptr);
    expectRect(frame->getRect(), 0, 0, 32, 16);
    expectRect(frame->getRectInPixels(), 0, 0, 64, 32);
    EXPECT_FLOAT_EQ(frame->getOriginalSize().width, 32);

    // copy returns an object the caller holds and must release; it keeps the same texture and the
    // rectangle in both units.
    CCSpriteFrame* copy = static_cast<CCSpriteFrame*>(frame->copy());
    EXPECT_EQ(copy->getTexture(), frame->getTexture());
    expectRect(copy->getRect(), 0, 0, 32, 16);
    expectRect(copy->getRectInPixels(), 0, 0, 64, 32);
    EXPECT_FLOAT_EQ(copy->getOriginalSizeInPixels().height, 32);
    copy->release();
    // The director is shared, so the factor is set back to 1 for the tests that follow.
    CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
}

TEST_F(SpriteFrameCacheTest, UnreadableOrRefusedFilesChangeNothing)
{
    // Stderr is captured so the log lines of the two refused sheets can be counted.
    testing::internal::CaptureStderr();
    for (const char* plist : {"sheets/bad_texture.plist", "sheets/abs_texture.plist"}) {
        frames->addSpriteFramesWithFile(plist);
        EXPECT_FALSE(frames->isFileLoaded(plist)) << plist;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Exactly two lines means one message for each refused file and no extra output.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find("refused"), std::string::npos) << log;

    roots.write("sheets/not_a_plist.plist", "this is not XML");
    roots.write("sheets/no_png.plist", plistXml(pDict({{"frames", pDict({{"x", pDict({})}})}})));
    roots.write(
        "sheets/format7.plist",
        plistXml(pDict({{"frames", pDict({{"x", pDict({})}})},
                        {"metadata", pDict({{"format", pInt(7)}, {"textureFileName", pString("sheet.png")}})}})));
    // A missing file, text that is not a plist and a sheet whose texture cannot be found all leave
    // the file unmarked, and removing a file that never loaded is harmless.
    for (const char* plist : {"sheets/missing.plist", "sheets/not_a_plist.plist", "sheets/no_png.plist"}) {
        frames->addSpriteFramesWithFile(plist);
        frames->removeSpriteFramesFromFile(plist);
        EXPECT_FALSE(frames->isFileLoaded(plist)) << plist;
    }
    // A format number the cache does not know adds no frames, even though a texture file name is
    // given.
    frames->addSpriteFramesWithFile("sheets/format7.plist");
    EXPECT_EQ(frames->frameCount(), 0u);

    // The texture that was missing appears: the file loads on the next try.
    roots.write("sheets/no_png.png", encodePng(solidImage(4, 4, 1, 1, 1)));
    // Because the failed load left no_png unmarked, this retry is not skipped and now finds
    // no_png.png beside it.
    frames->addSpriteFramesWithFile("sheets/no_png.plist");
    EXPECT_TRUE(frames->isFileLoaded("sheets/no_png.plist"));
    EXPECT_NE(frames->spriteFrameByName("x"), nullptr);

    // A plist name without "." gets ".png" appended.
    roots.write("icons",
                plistXml(pDict({{"frames", pDict({{"icon", pDict({{"frame", pString("{{0,0},{2,2}}")}})}})}})));
    roots.write("icons.png", encodePng(solidImage(4, 4, 1, 1, 1)));
    // The texture looked for is icons.png, written beside the plist.
    frames->addSpriteFramesWithFile("icons");
    EXPECT_NE(frames->spriteFrameByName("icon"), nullptr);
}

TEST_F(SpriteFrameCacheTest, GivenTexturesAreUsedAsIs)
{
    // The texture cache keys this texture by its path, so the later lookup by the same name
    // returns this object.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("quadrants.png");
    // A texture passed in replaces whatever the sheet's own metadata names.
    frames->addSpriteFramesWithFile("sheets/sheet2.plist", texture);
    EXPECT_EQ(frames->spriteFrameByName("f2_rot")->getTexture(), texture);
    // A texture name goes through the texture cache, so it gives back the texture loaded above.
    frames->addSpriteFramesWithFile("sheets/sheet1.plist", "quadrants.png");
    EXPECT_EQ(frames->spriteFrameByName("f1_a")->getTexture(), texture);
    // When the named texture cannot be loaded, the sheet is not marked as loaded.
    frames->addSpriteFramesWithFile("sheets/sheet0.plist", "missing.png");
    EXPECT_FALSE(frames->isFileLoaded("sheets/sheet0.plist"));

    // A frame made from a file name goes through the texture cache.
    CCSpriteFrame* byName = new CCSpriteFrame();
    byName->initWithTextureFilename("quadrants.png", CCRect(0, 0, 4, 4), false, CCPointZero, CCSize(4, 4));
    EXPECT_EQ(byName->getTexture(), texture);
    byName->release();
}

namespace {

// The member initialiser runs when the fixture is constructed, before SetUp, and takes the shared
// animation cache next to the frame cache.
class AnimationCacheTest : public SpriteFrameCacheTest {
protected:
    CCAnimationCache* animations = CCAnimationCache::sharedAnimationCache();
};

} // namespace

TEST_F(AnimationCacheTest, FormatTwoLoadsItsSheetsAndKeepsEmptyAnimations)
{
    // A format-2 file lists the sheets it needs, and loading it loads those sheets into the frame
    // cache.
    animations->addAnimationsWithFile("sheets/anims2.plist");
    EXPECT_TRUE(frames->isFileLoaded("sheets/sheet2.plist"));
    EXPECT_TRUE(frames->isFileLoaded("sheets/sheet3.plist"));

    struct Case {
        const char* name;
        unsigned frames;
        float units, duration;
        unsigned loops;
        bool restore;
    } cases[] = {
        {"run", 2, 5.0f, 0.25f, 1, true},  // units 2 + 3 at 0.05 s; loops missing: 1
        {"idle", 0, 0.0f, 0.0f, 0, false}, // no known frame, loops "0"
        {"spin", 1, 1.0f, 0.5f, 3, false}, // a frame named by its alias
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCAnimation* animation = animations->animationByName(c.name);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->getFrames()->count(), c.frames);
        // Duration is total delay units times the delay per unit: 5 units at 0.05 s give 0.25 s,
        // and spin's 1 unit at 0.5 s gives 0.5 s.
        EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), c.units);
        EXPECT_NEAR(animation->getDuration(), c.duration, 1e-6);
        EXPECT_EQ(animation->getLoops(), c.loops);
        EXPECT_EQ(animation->getRestoreOriginalFrame(), c.restore);
    }
    CCAnimation* run = animations->animationByName("run");
    // The second frame of run points at f3_a and carries the user info dictionary given in the
    // file.
    CCAnimationFrame* second = static_cast<CCAnimationFrame*>(run->getFrames()->objectAtIndex(1));
    EXPECT_EQ(second->getSpriteFrame(), frames->spriteFrameByName("f3_a"));
    ASSERT_NE(second->getUserInfo(), nullptr);
    EXPECT_STREQ(second->getUserInfo()->valueForKey("event")->getCString(), "step");

    // Copies share the frames, not the array.
    CCAnimation* copy = static_cast<CCAnimation*>(run->copy());
    // The copy builds its own array but holds the same frame objects, and it keeps the restore
    // flag and the delay units.
    EXPECT_NE(copy->getFrames(), run->getFrames());
    EXPECT_EQ(copy->getFrames()->objectAtIndex(0), run->getFrames()->objectAtIndex(0));
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 5.0f);
    copy->release();
}

TEST_F(AnimationCacheTest, FormatOneNeedsKnownFrames)
{
    // Sheet 2 is loaded first, because format 1 only finds frames that are already in the frame
    // cache.
    frames->addSpriteFramesWithFile("sheets/sheet2.plist");
    animations->addAnimationsWithFile("sheets/anims1.plist");
    CCAnimation* walk = animations->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames()->count(), 2u);
    // Two units over 0.2 s means a delay of 0.1 s per unit.
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 2.0f);
    EXPECT_NEAR(walk->getDuration(), 0.2f, 1e-6);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    // In format 1 an animation none of whose frames is known is not added, unlike format 2's empty
    // idle.
    EXPECT_EQ(animations->animationByName("ghost"), nullptr);

    CCAnimation* other = CCAnimation::create(CCArray::create(), 1.0f, 1);
    // Adding under a name that is already taken replaces the animation stored there.
    animations->addAnimation(other, "walk");
    EXPECT_EQ(animations->animationByName("walk"), other);
}

TEST_F(AnimationCacheTest, OddFilesAddNothingOrOnlyWhatTheyMay)
{
    animations->addAnimationsWithFile("sheets/missing.plist");
    // A file without a format adds no animation, but the sheets it lists are still loaded.
    animations->addAnimationsWithFile("sheets/anims_noformat.plist");
    EXPECT_EQ(animations->animationCount(), 0u);
    // Its sheets are still loaded before the format is looked at.
    EXPECT_TRUE(frames->isFileLoaded("sheets/sheet2.plist"));

    testing::internal::CaptureStderr();
    // The sheet evil.plist named by this file is refused with a logged message and not loaded.
    animations->addAnimationsWithFile("sheets/anims_bad.plist");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
    EXPECT_FALSE(frames->isFileLoaded("evil.plist"));
    // The animation x is still added, with no frames, because its sheet was refused.
    ASSERT_NE(animations->animationByName("x"), nullptr);
    EXPECT_EQ(animations->animationByName("x")->getFrames()->count(), 0u);
}
