/*
 * Tests how the layout reader turns SpriteFrame keyframes into sprite frames, reading image files
 * and sprite sheets from the resource root that the fixture fills with texture fixtures.
 * keyframes() encodes a default layout document followed by one SpriteFrame keyframe record per
 * (sheet, file) pair. Each test must call readBlocks() before pulling keyframes one at a time, in
 * the order they were written. An empty sheet cuts the frame from a whole image, and a reader
 * keeps a set of sheets it has loaded. A missing image or a name that is not a plain relative path
 * yields a keyframe with no value, and the read still goes on.
 */
#include "GLTest.h"
#include "LayoutTestSupport.h"
#include "LayoutWriter.h"
#include "TempRoots.h"
#include "TextureFixtures.h"

#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "platform/CCFileUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

class LayoutSpriteFrameKeyframeTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The images the tests name, such as a.png and quadrants.png, are written into the
        // resource directory held by roots, so each test reads them from there.
        writeTextureFixtures(roots.res());
    }

    // A file whose blocks are followed by SpriteFrame keyframes of these (sheet, file) pairs.
    static std::string keyframes(const std::vector<std::pair<std::string, std::string>>& frames)
    {
        // Every record has the SpriteFrame type, time 1.0 and easing 1, so the tests read them
        // back in order with readKeyframe(kCCBPropTypeSpriteFrame) and can check the time.
        std::vector<std::pair<unsigned, LayoutKeyframe>> records;
        for (const auto& [sheet, file] : frames) {
            LayoutKeyframe kf;
            kf.time = 1.0;
            kf.easing = 1;
            // The value is two string scalars, the sheet first and the file second; an empty sheet
            // means the file names a whole image.
            kf.value = {LayoutScalar::s(sheet), LayoutScalar::s(file)};
            records.emplace_back(kCCBPropTypeSpriteFrame, kf);
        }
        // The default document supplies the blocks that readBlocks() has to parse before any
        // keyframe can be read.
        return writeLayout(LayoutDocument{}, records);
    }

    TempRoots roots;
};

} // namespace

TEST_F(LayoutSpriteFrameKeyframeTest, WithoutASheetTheFrameCoversTheWholeImage)
{
    LayoutReaderHolder reader(keyframes({{"", "a.png"}, {"", "quadrants.png"}}));
    ASSERT_TRUE(reader.readBlocks());
    for (const char* name : {"a.png", "quadrants.png"}) {
        SCOPED_TRACE(name);
        CCBKeyframe* kf = reader->readKeyframe(kCCBPropTypeSpriteFrame);
        ASSERT_NE(kf, nullptr);
        EXPECT_FLOAT_EQ(kf->getTime(), 1.0f);
        CCSpriteFrame* frame = dynamic_cast<CCSpriteFrame*>(kf->getValue());
        ASSERT_NE(frame, nullptr);
        // The expected texture is looked up in the shared texture cache under the resolved full
        // path, so equality shows that the frame uses the texture cached under that key.
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->textureForKey(
            CCFileUtils::sharedFileUtils()->fullPathForFilename(name).c_str());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(frame->getTexture(), texture);
        // An origin of 0,0 and a size equal to the texture's content size mean the frame covers
        // the whole image.
        EXPECT_EQ(frame->getRect().origin.x, 0.0f);
        EXPECT_EQ(frame->getRect().origin.y, 0.0f);
        EXPECT_EQ(frame->getRect().size.width, texture->getContentSize().width);
        EXPECT_EQ(frame->getRect().size.height, texture->getContentSize().height);
    }
    // Checked after both reads, so neither image left the reader marked malformed.
    EXPECT_FALSE(reader->isMalformed());
}

TEST_F(LayoutSpriteFrameKeyframeTest, WithASheetTheSheetIsLoadedOncePerReader)
{
    // The same sheet and frame appear twice, so the second read can show whether the sheet is
    // loaded again.
    const std::string bytes = keyframes({{"sheets/sheet0.plist", "f0_a"}, {"sheets/sheet0.plist", "f0_a"}});
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();

    LayoutReaderHolder reader(bytes);
    ASSERT_TRUE(reader.readBlocks());
    CCBKeyframe* first = reader->readKeyframe(kCCBPropTypeSpriteFrame);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->getValue(), nullptr);
    EXPECT_EQ(first->getValue(), cache->spriteFrameByName("f0_a"));
    // The reader records the sheet path in its loaded-sheet set exactly once.
    EXPECT_EQ(reader->getLoadedSpriteSheet().count("sheets/sheet0.plist"), 1u);

    // Gone from the cache: this reader does not load the sheet again.
    cache->removeSpriteFramesFromFile("sheets/sheet0.plist");
    ASSERT_EQ(cache->spriteFrameByName("f0_a"), nullptr);
    // The path is still in this reader's loaded-sheet set, so it only looks f0_a up in the cache,
    // now empty for that name; the keyframe exists but its value is null.
    CCBKeyframe* second = reader->readKeyframe(kCCBPropTypeSpriteFrame);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getValue(), nullptr);

    // A new reader does.
    LayoutReaderHolder fresh(bytes);
    ASSERT_TRUE(fresh.readBlocks());
    // A new reader starts with an empty loaded-sheet set, so it loads the plist into the cache
    // again and finds the frame.
    CCBKeyframe* again = fresh->readKeyframe(kCCBPropTypeSpriteFrame);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getValue(), nullptr);
}

TEST_F(LayoutSpriteFrameKeyframeTest, MissingImagesAndUnsafeNamesGiveNoValue)
{
    struct Case {
        const char* sheet;
        const char* file;
        // True only for names with a ".." segment or an absolute path; missing files, unknown
        // frames and empty names give no value without that message.
        bool logsName;
    } cases[] = {
        {"", "missing.png", false},
        {"sheets/sheet0.plist", "no_such_frame", false},
        {"", "", false},
        {"", "../a.png", true},
        {"", "/etc/a.png", true},
        {"../sheets/sheet0.plist", "f0_a", true},
        {"sheets/../../x.plist", "f0_a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.file);
        // Each bad entry is followed by a valid a.png keyframe, so the test can show the reader
        // stays in step after a failure.
        LayoutReaderHolder reader(keyframes({{c.sheet, c.file}, {"", "a.png"}}));
        ASSERT_TRUE(reader.readBlocks());
        // Stderr is captured only around the first read, so any message belongs to the bad entry.
        testing::internal::CaptureStderr();
        CCBKeyframe* kf = reader->readKeyframe(kCCBPropTypeSpriteFrame);
        const std::string out = testing::internal::GetCapturedStderr();
        ASSERT_NE(kf, nullptr);
        EXPECT_EQ(kf->getValue(), nullptr);
        // Both ways are checked: the message must appear for unsafe names and must not appear for
        // merely missing ones.
        EXPECT_EQ(out.find("is not a plain relative name") != std::string::npos, c.logsName) << out;
        // The read goes on: the next keyframe has its frame.
        CCBKeyframe* next = reader->readKeyframe(kCCBPropTypeSpriteFrame);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next->getValue(), nullptr);
        EXPECT_FALSE(reader->isMalformed());
    }
}
