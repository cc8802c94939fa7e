/*
 * Checks the layout binary format four ways against the same bytes: the engine's reader, the test
 * writer, the dumper's decoder and the files the build compiled from the description fixtures.
 * Primitive and string vectors go through the writer to hex and through a LayoutReaderHolder back
 * to values, with a trailing byte that shows where the cursor stopped. Malformed input must
 * produce one stderr line naming a byte offset and leave later reads returning zero values. Larger
 * cases assemble whole files by hand or through LayoutDocument count overrides to test the header,
 * the count limits and the string cache.
 */
#include "LayoutReaderTool.h"
#include "LayoutTestSupport.h"
#include "LayoutWriter.h"
#include "LayoutXml.h"

#include "EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>

using namespace engine::extension;
using namespace testsupport;

namespace {

class LayoutCodecTest : public EngineTest {};

// One primitive both ways: the writer's bytes, and what the reader makes of them.
struct Vector {
    const char* what;
    const char* hex;
    std::function<void(LayoutByteWriter&)> write; // null: the bytes are not what the writer makes
    // Returns double so integer and float reads compare against the one expected field without
    // separate vector types.
    std::function<double(CCBReader*)> read;
    double expected;
};

// readInt(false) reads the unsigned form and readInt(true) the signed one; the table shows they
// share codes, so "02" is both unsigned 1 and signed -1, and "06" both unsigned 2 and signed 1.
double readUnsigned(CCBReader* r)
{
    return r->readInt(false);
}
double readSigned(CCBReader* r)
{
    return r->readInt(true);
}
double readFloatValue(CCBReader* r)
{
    return r->readFloat();
}

std::string repeated(char c, size_t n)
{
    return std::string(n, c);
}

} // namespace

TEST_F(LayoutCodecTest, PrimitiveVectorsBothWays)
{
    // Entries with a null writer are bytes the writer never emits and are checked on the read side
    // only: set high bits after a value, and a float type tag above 5.
    const Vector vectors[] = {
        {"unsigned 0", "01", [](LayoutByteWriter& w) { w.uint(0); }, readUnsigned, 0},
        {"unsigned 1", "02", [](LayoutByteWriter& w) { w.uint(1); }, readUnsigned, 1},
        {"unsigned 2", "06", [](LayoutByteWriter& w) { w.uint(2); }, readUnsigned, 2},
        {"unsigned 5", "0c", [](LayoutByteWriter& w) { w.uint(5); }, readUnsigned, 5},
        {"unsigned 100", "c014", [](LayoutByteWriter& w) { w.uint(100); }, readUnsigned, 100},
        {"unsigned INT_MAX", "0000008000000000", [](LayoutByteWriter& w) { w.uint(INT_MAX); }, readUnsigned, INT_MAX},
        {"signed 0", "01", [](LayoutByteWriter& w) { w.sint(0); }, readSigned, 0},
        {"signed -1", "02", [](LayoutByteWriter& w) { w.sint(-1); }, readSigned, -1},
        {"signed 1", "06", [](LayoutByteWriter& w) { w.sint(1); }, readSigned, 1},
        {"signed -2", "04", [](LayoutByteWriter& w) { w.sint(-2); }, readSigned, -2},
        {"signed 2", "14", [](LayoutByteWriter& w) { w.sint(2); }, readSigned, 2},
        {"signed 42", "4015", [](LayoutByteWriter& w) { w.sint(42); }, readSigned, 42},
        {"signed INT_MIN", "000000000100000000", [](LayoutByteWriter& w) { w.sint(INT_MIN); }, readSigned, INT_MIN},
        {"signed INT_MAX", "00000080ffffff7f", [](LayoutByteWriter& w) { w.sint(INT_MAX); }, readSigned, INT_MAX},
        // Unused high bits of the last byte are ignored.
        {"unsigned 0, high bits set", "ff", nullptr, readUnsigned, 0},
        {"unsigned 5, high bits set", "ec", nullptr, readUnsigned, 5},
        {"unsigned 100, high bits set", "c0f4", nullptr, readUnsigned, 100},
        {"version byte", "0c", nullptr, readUnsigned, 5},
        {"float 0", "00", [](LayoutByteWriter& w) { w.floatValue(0.0); }, readFloatValue, 0.0},
        {"float 1", "01", [](LayoutByteWriter& w) { w.floatValue(1.0); }, readFloatValue, 1.0},
        {"float -1", "02", [](LayoutByteWriter& w) { w.floatValue(-1.0); }, readFloatValue, -1.0},
        {"float 0.5", "03", [](LayoutByteWriter& w) { w.floatValue(0.5); }, readFloatValue, 0.5},
        {"float type 4, -1", "0402", [](LayoutByteWriter& w) { w.floatTyped(4, -1.0); }, readFloatValue, -1.0},
        {"float type 4, 42", "044015", [](LayoutByteWriter& w) { w.floatValue(42.0); }, readFloatValue, 42.0},
        {"float type 5, 1.5", "050000c03f", [](LayoutByteWriter& w) { w.floatValue(1.5); }, readFloatValue, 1.5},
        {"float type 5, -0.25", "05000080be", [](LayoutByteWriter& w) { w.floatValue(-0.25); }, readFloatValue, -0.25},
        {"float type above 5", "090000c03f", nullptr, readFloatValue, 1.5},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.what);
        const std::string bytes = fromHex(v.hex);
        if (v.write) {
            LayoutByteWriter w;
            v.write(w);
            // The writer's output must equal the listed hex exactly, compared as lowercase text
            // from toHex.
            EXPECT_EQ(toHex(w.bytes()), v.hex);
        }
        // A byte after the value: the next field starts right after it.
        LayoutReaderHolder reader(bytes + fromHex("06"));
        EXPECT_EQ(v.read(reader.get()), v.expected);
        // The cursor must sit on the first byte after the value at bit 0, even when the value
        // ended partway through a byte; the trailing "06" then reads as 2, as in the "unsigned 2"
        // vector.
        EXPECT_EQ(reader->getCurrentByte(), static_cast<int>(bytes.size()));
        EXPECT_EQ(reader->getCurrentBit(), 0);
        EXPECT_EQ(reader->readInt(false), 2);
        // Reading the trailing byte must not flag the reader, which shows no vector's read ran
        // into the byte after it.
        EXPECT_FALSE(reader->isMalformed());
    }
}

TEST_F(LayoutCodecTest, StringVectorsBothWays)
{
    // The 300-byte text needs the high byte of the two-byte length: 300 = 0x012c, written
    // big-endian as 01 2c ahead of the raw text.
    const std::string text300 = repeated('x', 300);
    // Each case: the text written, the exact bytes the writer must make, and what readUTF8
    // returns, which differs from the text only when it holds a zero byte.
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;
        std::string read;
    } cases[] = {
        {"empty", "", fromHex("0000"), ""},
        {"ascii", "tag", fromHex("0003746167"), "tag"},
        {"utf-8", "攻击", fromHex("0006e694bbe587bb"), "攻击"},
        {"300 bytes", text300, fromHex("012c") + text300, text300},
        // The text ends at its first zero byte; the length still counts every byte.
        {"zero inside", std::string("a\0b", 3), fromHex("0003610062"), "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutByteWriter w;
        w.utf8(c.text);
        EXPECT_EQ(toHex(w.bytes()), toHex(c.bytes));

        // The trailing "02" reads as 1, showing the cursor moved past every counted byte even when
        // the returned text stopped early at a zero.
        LayoutReaderHolder reader(c.bytes + fromHex("02"));
        EXPECT_EQ(reader->readUTF8(), c.read);
        EXPECT_EQ(reader->readInt(false), 1);
        EXPECT_FALSE(reader->isMalformed());
    }
}

TEST_F(LayoutCodecTest, BitsComeLeastSignificantFirstAndAlignToTheNextByte)
{
    // 0x05 is 101b and 0x80 sets only the top bit; bits come out lowest first, so the first byte
    // yields true, false, true.
    LayoutReaderHolder reader(fromHex("0580"));
    EXPECT_TRUE(reader->getBit());
    EXPECT_FALSE(reader->getBit());
    EXPECT_TRUE(reader->getBit());
    EXPECT_EQ(reader->getCurrentBit(), 3);
    // Skips the five unread bits of byte 0, landing on byte 1, bit 0.
    reader->alignBits();
    EXPECT_EQ(reader->getCurrentByte(), 1);
    EXPECT_EQ(reader->getCurrentBit(), 0);
    // Aligned already: no move.
    reader->alignBits();
    EXPECT_EQ(reader->getCurrentByte(), 1);
    for (int i = 0; i < 7; i++) {
        EXPECT_FALSE(reader->getBit());
    }
    EXPECT_TRUE(reader->getBit());
    // The eighth bit of byte 1 moves the cursor to byte 2, bit 0, already past both bytes of data.
    EXPECT_EQ(reader->getCurrentByte(), 2);
    EXPECT_EQ(reader->getCurrentBit(), 0);
    // A byte read at the end returns 0 and marks the reader malformed.
    EXPECT_EQ(reader->readByte(), 0);
    EXPECT_TRUE(reader->isMalformed());
}

TEST_F(LayoutCodecTest, MalformedPrimitivesFailAtTheirOffsetWithOneLogLine)
{
    LayoutByteWriter huge;
    // INT_MAX + 1 is one past the largest unsigned value the reader accepts.
    huge.uint(static_cast<unsigned long long>(INT_MAX) + 1);
    LayoutByteWriter tooLong;
    // gamma writes the raw code of 2^33, whose leading zero run is longer than 32 bits.
    tooLong.gamma(1ull << 33);
    LayoutByteWriter belowMin;
    // One below INT_MIN, written through the signed form.
    belowMin.sint(static_cast<long long>(INT_MIN) - 1);
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(CCBReader*)> read;
        int offset;
    } cases[] = {
        {"no bytes", "", [](CCBReader* r) { r->readInt(false); }, 0},
        {"zero run longer than 32 bits", fromHex("01") + tooLong.bytes(),
         [](CCBReader* r) {
             // A valid first byte moves the bad integer to start at offset 1, which the log line
             // must name.
             r->readByte();
             r->readInt(false);
         },
         1},
        {"unsigned past INT_MAX", huge.bytes(), [](CCBReader* r) { r->readInt(false); }, 0},
        {"signed below INT_MIN", belowMin.bytes(), [](CCBReader* r) { r->readInt(true); }, 0},
        {"integer cut", fromHex("00"), [](CCBReader* r) { r->readInt(false); }, 1},
        {"float type 5 cut", fromHex("050000c0"), [](CCBReader* r) { r->readFloat(); }, 1},
        {"float type 4 cut", fromHex("04"), [](CCBReader* r) { r->readFloat(); }, 1},
        {"string length cut", fromHex("00"), [](CCBReader* r) { r->readUTF8(); }, 0},
        {"string text cut", fromHex("000561"), [](CCBReader* r) { r->readUTF8(); }, 2},
        {"cached string past the cache", fromHex("01"), [](CCBReader* r) { r->readCachedString(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's bytes alone, with no trailing byte, so a cut field meets the real end of the
        // data.
        LayoutReaderHolder reader(c.bytes);
        testing::internal::CaptureStderr();
        // Offsets follow each field: in "string text cut" the length 0005 takes bytes 0 and 1 and
        // the text starts at 2 with one byte present, so byte 2 is named; in "float type 5 cut"
        // the type is byte 0 and its payload starts at 1.
        c.read(reader.get());
        // Later reads answer nothing and say nothing more.
        EXPECT_EQ(reader->readInt(false), 0);
        EXPECT_EQ(reader->readFloat(), 0.0f);
        EXPECT_EQ(reader->readUTF8(), "");
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(reader->isMalformed());
        // Only the prefix is fixed; the reason after it differs from case to case.
        const std::string prefix = "Engine: CCBReader: malformed layout at byte " + std::to_string(c.offset) + ": ";
        EXPECT_EQ(out.compare(0, prefix.size(), prefix), 0) << out;
        // Exactly one newline: the first failure logs and the later reads stay silent.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

// The hand-assembled file: every byte from the format's tables.
TEST_F(LayoutCodecTest, HandAssembledFileReadsWritesDumpsAndCompiles)
{
    // Built piece by piece from strings so the zero bytes and two-byte lengths stay exact; the hex
    // text and the 33-byte size checked below pin the result.
    std::string file;
    file += "ibcc";          // magic
    file += '\x0c';          // version 5: gamma code of 6 = 110b: zeros 0 0, then 1 1 0
    file += '\x00';          // not script-controlled
    file += '\x06';          // 2 strings
    file += fromHex("0006"); // length 6, big-endian
    file += "CCNode";
    file += fromHex("0003");
    file += "tag";
    file += '\x01';          // no timelines
    file += '\x02';          // auto-play -1 (zig-zag 2)
    file += '\x01';          // class: string 0
    file += '\x01';          // member kind 0, so no member name
    file += '\x01';          // no animated timelines
    file += '\x02';          // 1 regular property
    file += '\x01';          // no extra properties
    file += '\x1c';          // property type 6 (Integer): gamma of 7 = 111b
    file += '\x02';          // name: string 1
    file += '\x00';          // platform 0
    file += fromHex("4015"); // 42: zig-zag 85 = 1010101b, six zeros first
    file += '\x01';          // no children
    const std::string hex = "696263630c0006000643434e6f64650003746167010201010102011c0200401501";
    ASSERT_EQ(toHex(file), hex);
    ASSERT_EQ(file.size(), 33u);

    // The reader's blocks, then the root record field by field.
    LayoutReaderHolder reader(file);
    ASSERT_TRUE(reader->readHeader());
    EXPECT_FALSE(reader->isJSControlled());
    ASSERT_TRUE(reader->readStringCache());
    ASSERT_TRUE(reader->readSequences());
    // With no timelines the manager holds no sequences, and the auto-play id reads back as -1.
    EXPECT_EQ(reader->getAnimationManager()->getSequences()->count(), 0u);
    EXPECT_EQ(reader->getAnimationManager()->getAutoPlaySequenceId(), -1);
    EXPECT_EQ(reader->readCachedString(), "CCNode");
    // After the class name come member kind 0, no animated timelines, one regular property and no
    // extra ones, read in file order.
    EXPECT_EQ(reader->readInt(false), 0);
    EXPECT_EQ(reader->readInt(false), 0);
    EXPECT_EQ(reader->readInt(false), 1);
    EXPECT_EQ(reader->readInt(false), 0);
    EXPECT_EQ(reader->readInt(false), kCCBPropTypeInteger);
    EXPECT_EQ(reader->readCachedString(), "tag");
    // The platform is one whole byte, not a gamma code, so it is read with readByte.
    EXPECT_EQ(reader->readByte(), 0);
    EXPECT_EQ(reader->readInt(true), 42);
    EXPECT_EQ(reader->readInt(false), 0);
    // Cursor 33 equals the file size: the fields above consumed every byte.
    EXPECT_EQ(reader->getCurrentByte(), 33);
    EXPECT_FALSE(reader->isMalformed());

    // The writer from a document, and the compiler from the description.
    LayoutDocument doc;
    // Only the class and the one Integer property are set and doc.strings stays empty, so the
    // writer itself must build the cache of "CCNode" and "tag" to match the hand-made bytes.
    LayoutNode root;
    root.className = "CCNode";
    root.properties.push_back(layoutProperty("Integer", "tag", {LayoutScalar::i(42)}));
    doc.root = root;
    EXPECT_EQ(toHex(writeLayout(doc)), hex);
    // The same hex must also come from parsing the "minimal" description fixture and from the file
    // the build compiled from it, so writer, parser and compiler agree on one layout.
    EXPECT_EQ(toHex(writeLayout(parseLayoutXml(layoutFixtureDescription("minimal")))), hex);
    EXPECT_EQ(toHex(compiledLayoutFixture("minimal")), hex);

    // The dumper's decoder.
    const LayoutDocument dumped = readLayout(file);
    EXPECT_EQ(dumped.version, 5u);
    EXPECT_FALSE(dumped.scriptControlled);
    EXPECT_EQ(dumped.strings, (std::vector<std::string>{"CCNode", "tag"}));
    EXPECT_TRUE(dumped.sequences.empty());
    EXPECT_EQ(dumped.autoPlay, -1);
    ASSERT_TRUE(dumped.root.has_value());
    EXPECT_EQ(dumped.root->className, "CCNode");
    EXPECT_EQ(dumped.root->memberKind, 0u);
    ASSERT_EQ(dumped.root->properties.size(), 1u);
    // 6 is the Integer property type named by the hand-assembled type byte.
    EXPECT_EQ(dumped.root->properties[0].type, 6u);
    EXPECT_EQ(dumped.root->properties[0].name, "tag");
    EXPECT_EQ(dumped.root->properties[0].platform, 0u);
    ASSERT_EQ(dumped.root->properties[0].value.size(), 1u);
    EXPECT_EQ(dumped.root->properties[0].value[0].number, 42);
    EXPECT_TRUE(dumped.root->children.empty());
}

TEST_F(LayoutCodecTest, HeaderFailures)
{
    // Each case: bytes readHeader must reject and the exact stderr it writes; a wrong magic or too
    // few bytes for the magic writes nothing, a version mismatch warns with both versions, and
    // data ending after a valid magic logs the end offset.
    struct Case {
        const char* what;
        std::string bytes;
        std::string log;
    } cases[] = {
        {"wrong magic", "ibcd" + fromHex("0c00"), ""},
        {"magic read as text the other way round", "ccbi" + fromHex("0c00"), ""},
        {"version 4", "ibcc" + fromHex("1400"),
         "Engine: WARNING! Incompatible ccbi file version (file: 4 reader: 5)\n"},
        {"version 6", "ibcc" + fromHex("1c00"),
         "Engine: WARNING! Incompatible ccbi file version (file: 6 reader: 5)\n"},
        {"empty data", "", ""},
        {"3 bytes", "ibc", ""},
        {"magic only", "ibcc", "Engine: CCBReader: malformed layout at byte 4: the data ends inside a field\n"},
        {"no flag", "ibcc" + fromHex("0c"),
         "Engine: CCBReader: malformed layout at byte 5: the data ends inside a field\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutReaderHolder reader(c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(reader->readHeader());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
    }

    // No data at all.
    CCBReader* bare = new CCBReader();
    // With no data set, both byte and bit positions report -1.
    EXPECT_EQ(bare->getCurrentByte(), -1);
    EXPECT_EQ(bare->getCurrentBit(), -1);
    EXPECT_FALSE(bare->readHeader());
    bare->release();

    // The flag: any non-zero byte is true and reaches the animation manager.
    LayoutReaderHolder script("ibcc" + fromHex("0c07"));
    // Flag byte 07 is non-zero, so both the reader and its animation manager report script
    // control.
    ASSERT_TRUE(script->readHeader());
    EXPECT_TRUE(script->isJSControlled());
    EXPECT_TRUE(script->getAnimationManager()->isJSControlled());
}

TEST_F(LayoutCodecTest, CountsAreCheckedAgainstTheBytesLeftBeforeAnythingIsMade)
{
    LayoutDocument doc;
    doc.strings = {"a", "b"};
    // The override makes the writer announce a billion strings while writing two, so the file
    // stays under 40 bytes.
    doc.stringCountOverride = 1000000000;
    const std::string manyStrings = writeLayout(doc);
    ASSERT_LT(manyStrings.size(), 40u);

    LayoutReaderHolder reader(manyStrings);
    ASSERT_TRUE(reader->readHeader());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader->readStringCache());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Engine: CCBReader: malformed layout at byte 6: more strings than the data can hold\n");

    LayoutDocument seqDoc;
    seqDoc.sequences.resize(1);
    // INT_MAX timelines announced with one written; readBlocks must fail and leave the manager
    // with no sequences at all.
    seqDoc.sequenceCountOverride = INT_MAX;
    LayoutReaderHolder seqReader(writeLayout(seqDoc));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(seqReader.readBlocks());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("more timelines than the data can hold"), std::string::npos);
    EXPECT_EQ(seqReader->getAnimationManager()->getSequences()->count(), 0u);

    // Exactly as many records as the bytes can hold is fine: 2 empty strings in 4 bytes.
    LayoutReaderHolder tight("ibcc" + fromHex("0c 00 06 0000 0000"));
    // Each empty string still takes two length bytes, so 2 strings in the 4 bytes left hit the
    // limit exactly and pass.
    ASSERT_TRUE(tight->readHeader());
    EXPECT_TRUE(tight->readStringCache());
}

namespace {

// A fresh data buffer for the reader; the reader holds the only reference.
void setLayoutCodecReaderBytes(CCBReader* reader, const std::string& bytes)
{
    auto* data = new CCData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Swaps the buffer the reader works on while keeping its string cache, which lets the next
    // test read indexes from bytes unrelated to the file.
    reader->setData(data);
    data->release();
}

} // namespace

// The string cache keeps its texts in a buffer of the reader's own: they still read after the
// data they came from is gone, and a cache cut short by the end of the data keeps only its whole
// texts.
TEST_F(LayoutCodecTest, CachedStringsOutliveTheirDataAndStopAtADamagedOne)
{
    LayoutDocument doc;
    // A long text, an empty one, multibyte UTF-8, and one with a zero byte, which the cache keeps
    // only up to the zero, as the "z" read below shows.
    doc.strings = {"CCNode", "a text longer than a short string's own room", "", "攻击", std::string("z\0y", 3)};
    LayoutReaderHolder reader(writeLayout(doc));
    ASSERT_TRUE(reader->readHeader());
    ASSERT_TRUE(reader->readStringCache());
    // The file's data freed; the indexes come from another buffer.
    LayoutByteWriter indexes;
    // Out of order with index 1 repeated, so each entry must be found by index, not taken in
    // sequence.
    for (unsigned index : {1u, 0u, 3u, 2u, 4u, 1u}) {
        indexes.uint(index);
    }
    // After this the file's buffer is gone; the reads below succeed only if the cache holds copies
    // of the texts.
    setLayoutCodecReaderBytes(reader.get(), indexes.bytes());
    for (const char* expected : {"a text longer than a short string's own room", "CCNode", "攻击", "", "z",
                                 "a text longer than a short string's own room"}) {
        EXPECT_EQ(reader->readCachedString(), expected);
    }
    EXPECT_FALSE(reader->isMalformed());

    // Two texts announced, the second running past the end: the read fails at it and the cache
    // holds the first alone.
    LayoutReaderHolder damaged("ibcc" + fromHex("0c 00 06 0002 6162 0005 6364"));
    ASSERT_TRUE(damaged->readHeader());
    testing::internal::CaptureStderr();
    // Offsets: magic 0 to 3, version 4, flag 5, count 6, first length 7 and 8, "ab" 9 and 10,
    // second length 11 and 12, so the cut text starts at byte 13, the offset logged.
    EXPECT_FALSE(damaged->readStringCache());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Engine: CCBReader: malformed layout at byte 13: the data ends inside a field\n");
    LayoutByteWriter two;
    two.uint(0);
    two.uint(1);
    // uint(0) and uint(1) take one byte each, so the second index starts at byte 1, the offset the
    // failing lookup reports.
    setLayoutCodecReaderBytes(damaged.get(), two.bytes());
    EXPECT_EQ(damaged->readCachedString(), "ab");
    testing::internal::CaptureStderr();
    // Index 1 is past the one-entry cache: the read returns empty text and logs one line.
    EXPECT_EQ(damaged->readCachedString(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Engine: CCBReader: malformed layout at byte 1: a string index past the string cache\n");
}
