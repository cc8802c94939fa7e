/*
 * Tests how the reader turns timeline data into CCBSequence objects with callback and sound
 * channels, and how it decodes keyframes of each property type. Input comes from compiled fixtures
 * or from documents built with the LayoutDocument types and writeLayout, and is read through
 * LayoutReaderHolder. The strings, sequenceAt and keyframeAt helpers unpack the resulting CCArray
 * values. A callback keyframe's value is an array of two strings, a name and a number; a sound
 * keyframe's value has a file name and three numbers, each rounded to float and printed with %f.
 * Further tests check that texts shared inside one reader still read as each keyframe's own and
 * outlive the reader, and that a bad name index stops the read with a message giving the byte.
 */
#include "LayoutTestSupport.h"
#include "LayoutWriter.h"
#include "LayoutXml.h"

#include "CCBReader/CCBValue.h"
#include "EngineTest.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

class LayoutTimelinesTest : public EngineTest {};

// Flattens a CCArray of CCString items into std::strings in array order. Items are cast without a
// check, so callers pass only arrays of strings, such as callback and sound keyframe values.
std::vector<std::string> strings(CCObject* value)
{
    std::vector<std::string> out;
    CCArray* array = dynamic_cast<CCArray*>(value);
    CCObject* item = nullptr;
    CCARRAY_FOREACH(array, item)
    {
        out.push_back(static_cast<CCString*>(item)->getCString());
    }
    return out;
}

// Unchecked index into the manager's sequence list; callers assert the count first.
CCBSequence* sequenceAt(CCBAnimationManager* manager, unsigned i)
{
    return static_cast<CCBSequence*>(manager->getSequences()->objectAtIndex(i));
}

// Unchecked index into a channel's keyframes; callers assert the count first.
CCBKeyframe* keyframeAt(CCBSequenceProperty* channel, unsigned i)
{
    return static_cast<CCBKeyframe*>(channel->getKeyframes()->objectAtIndex(i));
}

} // namespace

// Both fixtures hold the same three timelines. The expected sequence data is identical; only the
// manager's keyframe callback list differs with script control.
TEST_F(LayoutTimelinesTest, ThreeTimelinesPlainAndScriptControlled)
{
    for (const char* fixture : {"timelines", "timelines_script"}) {
        SCOPED_TRACE(fixture);
        const bool script = std::string(fixture) == "timelines_script";
        LayoutReaderHolder reader(compiledLayoutFixture(fixture));
        ASSERT_TRUE(reader.readBlocks());
        EXPECT_EQ(reader->isJSControlled(), script);

        CCBAnimationManager* manager = reader->getAnimationManager();
        ASSERT_EQ(manager->getSequences()->count(), 3u);
        EXPECT_EQ(manager->getAutoPlaySequenceId(), 7);

        CCBSequence* hit = sequenceAt(manager, 0);
        EXPECT_STREQ(hit->getName(), "hit");
        EXPECT_EQ(hit->getSequenceId(), 3);
        // hit chains to -1, sound chains to hit (3), and idle chains to itself (7).
        EXPECT_EQ(hit->getChainedSequenceId(), -1);
        EXPECT_FLOAT_EQ(hit->getDuration(), 1.25f);
        ASSERT_NE(hit->getCallbackChannel(), nullptr);
        EXPECT_EQ(hit->getSoundChannel(), nullptr);
        ASSERT_EQ(hit->getCallbackChannel()->getKeyframes()->count(), 2u);
        CCBKeyframe* root = keyframeAt(hit->getCallbackChannel(), 0);
        EXPECT_FLOAT_EQ(root->getTime(), 0.5f);
        // A callback value is the name followed by its number as text.
        EXPECT_EQ(strings(root->getValue()), (std::vector<std::string>{"onHitRoot", "1"}));
        EXPECT_EQ(root->getEasingType(), 0);
        EXPECT_EQ(root->getEasingOpt(), 0.0f);
        CCBKeyframe* owner = keyframeAt(hit->getCallbackChannel(), 1);
        EXPECT_FLOAT_EQ(owner->getTime(), 1.0f);
        EXPECT_EQ(strings(owner->getValue()), (std::vector<std::string>{"onHitOwner", "2"}));

        CCBSequence* sound = sequenceAt(manager, 1);
        EXPECT_STREQ(sound->getName(), "sound");
        EXPECT_EQ(sound->getSequenceId(), 5);
        EXPECT_EQ(sound->getChainedSequenceId(), 3);
        EXPECT_EQ(sound->getCallbackChannel(), nullptr);
        ASSERT_NE(sound->getSoundChannel(), nullptr);
        ASSERT_EQ(sound->getSoundChannel()->getKeyframes()->count(), 1u);
        CCBKeyframe* effect = keyframeAt(sound->getSoundChannel(), 0);
        EXPECT_FLOAT_EQ(effect->getTime(), 0.25f);
        EXPECT_EQ(strings(effect->getValue()),
                  (std::vector<std::string>{"sound_effect_1.mp3", "1.500000", "-0.250000", "0.750000"}));

        CCBSequence* idle = sequenceAt(manager, 2);
        EXPECT_STREQ(idle->getName(), "idle");
        EXPECT_EQ(idle->getSequenceId(), 7);
        EXPECT_EQ(idle->getChainedSequenceId(), 7);
        EXPECT_EQ(idle->getDuration(), 0.0f);
        EXPECT_EQ(idle->getCallbackChannel(), nullptr);
        EXPECT_EQ(idle->getSoundChannel(), nullptr);

        EXPECT_EQ(strings(manager->getKeyframeCallbacks()),
                  script ? (std::vector<std::string>{"1:onHitRoot", "2:onHitOwner"}) : std::vector<std::string>{});

        // The cursor stands on the root record.
        EXPECT_EQ(reader->readCachedString(), "CCLayer");
    }
}

TEST_F(LayoutTimelinesTest, KeyframesOfEveryValuedType)
{
    LayoutDocument doc;
    doc.strings = {"", "unused"};
    // Builds one written keyframe. The option is passed even for easings that should not carry
    // one, so the tests can see it ignored.
    auto kf = [](double time, unsigned easing, double option, std::vector<LayoutScalar> value) {
        LayoutKeyframe k;
        k.time = time;
        k.easing = easing;
        k.option = option;
        k.value = std::move(value);
        return k;
    };
    const std::vector<std::pair<unsigned, LayoutKeyframe>> keyframes = {
        {kCCBPropTypePosition, kf(0.25, 1, 9.0, {LayoutScalar::f(10), LayoutScalar::f(-2.5)})},
        {kCCBPropTypeScaleLock, kf(0.5, 5, 0.3, {LayoutScalar::f(2), LayoutScalar::f(0.5)})},
        {kCCBPropTypeFloatXY, kf(1, 20, 0, {LayoutScalar::f(-1), LayoutScalar::f(3.75)})},
        {kCCBPropTypeDegrees, kf(1.5, 2, 2, {LayoutScalar::f(-90)})},
        {kCCBPropTypeCheck, kf(2, 0, 0, {LayoutScalar::b(true)})},
        {kCCBPropTypeByte, kf(2.5, 13, 0, {LayoutScalar::byte(200)})},
        {kCCBPropTypeColor3, kf(3, 7, 1.5, {LayoutScalar::byte(255), LayoutScalar::byte(128), LayoutScalar::byte(1)})},
        // Types with no keyframe value: nothing after the easing.
        {kCCBPropTypeSize, kf(3.5, 1, 0, {})},
        {kCCBPropTypeInteger, kf(4, 1, 0, {})},
    };
    // The nine keyframes are read after the blocks, in the order written, and the reading ends
    // exactly at the file's size.
    LayoutReaderHolder reader(writeLayout(doc, keyframes));
    ASSERT_TRUE(reader.readBlocks());

    // Unpacks an array of CCBValue numbers into floats for comparison.
    auto floats = [](CCObject* value) {
        std::vector<float> out;
        CCObject* item = nullptr;
        CCARRAY_FOREACH(dynamic_cast<CCArray*>(value), item)
        {
            out.push_back(static_cast<CCBValue*>(item)->getFloatValue());
        }
        return out;
    };

    // Each readKeyframe advances the cursor, so the types must be asked for in the order written.
    CCBKeyframe* position = reader->readKeyframe(kCCBPropTypePosition);
    ASSERT_NE(position, nullptr);
    EXPECT_FLOAT_EQ(position->getTime(), 0.25f);
    EXPECT_EQ(position->getEasingType(), CCB_EASING_LINEAR);
    // Easing 1 carries no option, whatever the writer was given.
    EXPECT_EQ(position->getEasingOpt(), 0.0f);
    EXPECT_EQ(floats(position->getValue()), (std::vector<float>{10.0f, -2.5f}));

    CCBKeyframe* scale = reader->readKeyframe(kCCBPropTypeScaleLock);
    ASSERT_NE(scale, nullptr);
    // Easing 5 maps to CCB_EASING_ELASTIC_IN and keeps its option of 0.3.
    EXPECT_EQ(scale->getEasingType(), CCB_EASING_ELASTIC_IN);
    EXPECT_FLOAT_EQ(scale->getEasingOpt(), 0.3f);
    EXPECT_EQ(floats(scale->getValue()), (std::vector<float>{2.0f, 0.5f}));

    // An easing type above 13 is read like one without option.
    CCBKeyframe* skew = reader->readKeyframe(kCCBPropTypeFloatXY);
    ASSERT_NE(skew, nullptr);
    EXPECT_EQ(skew->getEasingType(), 20);
    EXPECT_EQ(skew->getEasingOpt(), 0.0f);
    EXPECT_EQ(floats(skew->getValue()), (std::vector<float>{-1.0f, 3.75f}));

    CCBKeyframe* rotation = reader->readKeyframe(kCCBPropTypeDegrees);
    ASSERT_NE(rotation, nullptr);
    // Easing 2 maps to CCB_EASING_IN, which keeps its option of 2.
    EXPECT_EQ(rotation->getEasingType(), CCB_EASING_IN);
    EXPECT_FLOAT_EQ(rotation->getEasingOpt(), 2.0f);
    EXPECT_FLOAT_EQ(static_cast<CCBValue*>(rotation->getValue())->getFloatValue(), -90.0f);

    CCBKeyframe* visible = reader->readKeyframe(kCCBPropTypeCheck);
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(static_cast<CCBValue*>(visible->getValue())->getType(), kBoolValue);
    EXPECT_TRUE(static_cast<CCBValue*>(visible->getValue())->getBoolValue());

    CCBKeyframe* opacity = reader->readKeyframe(kCCBPropTypeByte);
    ASSERT_NE(opacity, nullptr);
    // Easing 13 maps to CCB_EASING_BACK_IN_OUT.
    EXPECT_EQ(opacity->getEasingType(), CCB_EASING_BACK_IN_OUT);
    EXPECT_EQ(static_cast<CCBValue*>(opacity->getValue())->getByteValue(), 200);

    CCBKeyframe* color = reader->readKeyframe(kCCBPropTypeColor3);
    ASSERT_NE(color, nullptr);
    // Easing 7 maps to CCB_EASING_ELASTIC_IN_OUT with option 1.5, and the color comes back as a
    // ccColor3BWapper.
    EXPECT_EQ(color->getEasingType(), CCB_EASING_ELASTIC_IN_OUT);
    EXPECT_FLOAT_EQ(color->getEasingOpt(), 1.5f);
    const ccColor3B rgb = static_cast<ccColor3BWapper*>(color->getValue())->getColor();
    EXPECT_EQ(rgb.r, 255);
    EXPECT_EQ(rgb.g, 128);
    EXPECT_EQ(rgb.b, 1);

    // Size and integer keyframes still give a keyframe, but with a null value.
    for (int type : {kCCBPropTypeSize, kCCBPropTypeInteger}) {
        CCBKeyframe* none = reader->readKeyframe(type);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->getValue(), nullptr);
    }
    EXPECT_FALSE(reader->isMalformed());
    // After all nine keyframes the cursor sits at the file's end, with nothing skipped or left
    // over.
    EXPECT_EQ(reader->getCurrentByte(), static_cast<int>(writeLayout(doc, keyframes).size()));

    // Past the end: no keyframe.
    EXPECT_EQ(reader->readKeyframe(kCCBPropTypeDegrees), nullptr);
    // A failed read marks the reader malformed as well as returning null.
    EXPECT_TRUE(reader->isMalformed());
}

// Each sound number is rounded to float before %f. For example, 123456789 becomes
// 123456792.000000, 1e-7 prints as 0.000000, and -0.0 keeps its sign.
TEST_F(LayoutTimelinesTest, SoundValuesArePrintedAsPercentF)
{
    const double values[] = {1.0, 0.0, -0.0, -2.0, 0.5, 1e-7, 123456789.0, 3e9, -1e30};
    LayoutDocument doc;
    LayoutSequence seq;
    seq.name = "s";
    // Three values per sound keyframe, so the nine values make three keyframes.
    for (size_t i = 0; i + 2 < std::size(values); i += 3) {
        seq.sounds.push_back({0.0, "a.mp3", values[i], values[i + 1], values[i + 2]});
    }
    doc.sequences.push_back(seq);
    LayoutReaderHolder reader(writeLayout(doc));
    ASSERT_TRUE(reader.readBlocks());
    CCBSequenceProperty* channel =
        static_cast<CCBSequence*>(reader->getAnimationManager()->getSequences()->objectAtIndex(0))->getSoundChannel();
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->getKeyframes()->count(), std::size(values) / 3);
    for (size_t i = 0; i < std::size(values); i++) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(static_cast<float>(values[i])));
        // Index i % 3 + 1 skips the file name at index 0 of each value.
        EXPECT_EQ(strings(keyframeAt(channel, static_cast<unsigned>(i / 3))->getValue())[i % 3 + 1], expected);
    }
}

// Keyframe texts are made once per reader and shared: every keyframe still holds its own name
// and numbers, across two timelines, for names of every cache entry and for more distinct
// numbers than are shared; the texts outlive the reader.
TEST_F(LayoutTimelinesTest, SharedKeyframeTextsReadAsTheirOwn)
{
    LayoutDocument doc;
    // The six names name_0..name_5 fill the string cache.
    for (int i = 0; i < 6; i++) {
        doc.strings.push_back("name_" + std::to_string(i));
    }
    struct Sound {
        std::string file;
        double pitch, pan, gain;
    };
    std::vector<Sound> sounds;
    for (int k = 0; k < 40; k++) {
        // Repeated numbers, then a run of numbers each new.
        const double pitch = k < 20 ? 1.0 + (k % 3) * 0.5 : 2.0 + k * 0.25;
        // File cycles through the six names, pan alternates 0 and -1, and gain is always 1.
        sounds.push_back({"name_" + std::to_string(k % 6), pitch, k % 2 == 0 ? 0.0 : -1.0, 1.0});
    }
    for (int s = 0; s < 2; s++) {
        LayoutSequence seq;
        seq.id = static_cast<unsigned>(s);
        // Timelines are named name_5 and name_4.
        seq.name = "name_" + std::to_string(5 - s);
        for (int k = 0; k < 40; k++) {
            // The second timeline is rotated by 7, so equal positions carry different entries; for
            // s = 1, k = 35, at = 2.
            const int at = (k + s * 7) % 40;
            // The callback kind alternates 1 and 2 with at.
            seq.callbacks.push_back({k * 0.1, "name_" + std::to_string(at % 6), static_cast<unsigned>(1 + at % 2)});
            const Sound& sound = sounds[static_cast<size_t>(at)];
            seq.sounds.push_back({k * 0.1, sound.file, sound.pitch, sound.pan, sound.gain});
        }
        doc.sequences.push_back(seq);
    }
    // Formats a number the same way the tests expect sound values: float rounding, then %f.
    auto printed = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(static_cast<float>(v)));
        return std::string(text);
    };
    CCArray* sequences = nullptr;
    {
        LayoutReaderHolder reader(writeLayout(doc));
        ASSERT_TRUE(reader.readBlocks());
        sequences = reader->getAnimationManager()->getSequences();
        sequences->retain();
    }
    ASSERT_EQ(sequences->count(), 2u);
    for (unsigned s = 0; s < 2; s++) {
        CCBSequence* seq = static_cast<CCBSequence*>(sequences->objectAtIndex(s));
        EXPECT_STREQ(seq->getName(), ("name_" + std::to_string(5 - s)).c_str());
        ASSERT_EQ(seq->getCallbackChannel()->getKeyframes()->count(), 40u);
        ASSERT_EQ(seq->getSoundChannel()->getKeyframes()->count(), 40u);
        for (unsigned k = 0; k < 40; k++) {
            const int at = static_cast<int>(k + s * 7) % 40;
            const std::vector<std::string> callback = {"name_" + std::to_string(at % 6), std::to_string(1 + at % 2)};
            EXPECT_EQ(strings(keyframeAt(seq->getCallbackChannel(), k)->getValue()), callback) << s << " " << k;
            const Sound& sound = sounds[static_cast<size_t>(at)];
            const std::vector<std::string> expected = {sound.file, printed(sound.pitch), printed(sound.pan),
                                                       printed(sound.gain)};
            EXPECT_EQ(strings(keyframeAt(seq->getSoundChannel(), k)->getValue()), expected) << s << " " << k;
        }
    }
    // Balances the retain taken while the reader was alive.
    sequences->release();
}

// Sound numbers and callback kinds are found again by their value: a kind equal to a number's
// bits, and numbers of other bits that print alike or apart, each read as its own text.
TEST_F(LayoutTimelinesTest, KeyframeTextsFoundByValueNeverMixKinds)
{
    // oneBits is the bit pattern of 1.0f read as an integer. As a callback kind, it would collide
    // with pitch 1.0 if texts were looked up by raw bits.
    const float one = 1.0f;
    std::uint32_t oneBits = 0;
    std::memcpy(&oneBits, &one, sizeof oneBits);
    LayoutDocument doc;
    LayoutSequence first;
    first.name = "a";
    first.callbacks = {LayoutCallbackKeyframe{0, "cb", 0}};
    // A gain of 1e-7 prints as 0.000000 like 0.0, although its bits differ.
    first.sounds = {LayoutSoundKeyframe{0, "a.mp3", 1.0, 0.0, 1e-7}};
    LayoutSequence second;
    second.id = 1;
    second.name = "b";
    second.callbacks = {LayoutCallbackKeyframe{0, "cb", oneBits}};
    // A pan of -0.0 equals 0.0 as a float but must print as -0.000000, apart from the 0.0 pitch.
    second.sounds = {LayoutSoundKeyframe{0, "a.mp3", 0.0, -0.0, 1.0}};
    doc.sequences = {first, second};
    LayoutReaderHolder reader(writeLayout(doc));
    ASSERT_TRUE(reader.readBlocks());
    CCArray* sequences = reader->getAnimationManager()->getSequences();
    ASSERT_EQ(sequences->count(), 2u);
    auto* a = static_cast<CCBSequence*>(sequences->objectAtIndex(0));
    auto* b = static_cast<CCBSequence*>(sequences->objectAtIndex(1));
    EXPECT_EQ(strings(keyframeAt(a->getCallbackChannel(), 0)->getValue()), (std::vector<std::string>{"cb", "0"}));
    EXPECT_EQ(strings(keyframeAt(a->getSoundChannel(), 0)->getValue()),
              (std::vector<std::string>{"a.mp3", "1.000000", "0.000000", "0.000000"}));
    EXPECT_EQ(strings(keyframeAt(b->getCallbackChannel(), 0)->getValue()),
              (std::vector<std::string>{"cb", std::to_string(oneBits)}));
    EXPECT_EQ(strings(keyframeAt(b->getSoundChannel(), 0)->getValue()),
              (std::vector<std::string>{"a.mp3", "0.000000", "-0.000000", "1.000000"}));
}

TEST_F(LayoutTimelinesTest, BadChannelDataEndsTheRead)
{
    LayoutDocument doc;
    LayoutSequence seq;
    seq.name = "s";
    seq.callbacks.push_back({0.5, "cb", 1});
    doc.sequences.push_back(seq);
    const std::string good = writeLayout(doc);

    // The callback name as an index past the cache.
    LayoutReaderHolder ok(good);
    ASSERT_TRUE(ok.readBlocks());

    std::string bad = good;
    // Strings "s" (0) and "cb" (1); the callback's name index is the byte after its time.
    // One callback keyframe: time 0.5 (type 3), then name index 1 (0x02).
    const size_t found = bad.find(fromHex("020302"));
    ASSERT_NE(found, std::string::npos);
    // found + 2 is the pattern's last byte, the name index.
    const size_t at = found + 2;
    bad[at] = '\x1c'; // index 6
    LayoutReaderHolder reader(bad);
    // Stderr is captured to read the reader's error message.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.readBlocks());
    const std::string out = testing::internal::GetCapturedStderr();
    // The message names the exact offset of the corrupted byte.
    EXPECT_NE(out.find("at byte " + std::to_string(at) + ": a string index past the string cache"), std::string::npos)
        << out;
}
