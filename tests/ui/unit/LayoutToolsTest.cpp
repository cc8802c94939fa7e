/*
 * Checks the layout tool chain end to end: an XML description is parsed into a LayoutDocument,
 * written to bytes, read back and dumped to XML, and the bytes must match after each round trip.
 * Other tests run the built compiler and dumper executables (CCBC_PATH, CCBDUMP_PATH) in a scratch
 * folder and check their exit status and messages. The rest covers the float encoding choice,
 * description error messages, and the reader's refusal of malformed records.
 */
#include "LayoutReaderTool.h"
#include "LayoutTestSupport.h"
#include "LayoutWriter.h"
#include "LayoutXml.h"

#include "TempRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using namespace testsupport;

namespace {

// Quotes a path so that the shell command built for runCommand keeps a path containing spaces as
// one argument.
std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

} // namespace

TEST(LayoutToolsTest, EveryFixtureCompilesDumpsAndCompilesToTheSameBytes)
{
    const std::vector<std::string> names = layoutFixtureNames();
    // At least four fixtures are required, so the loop cannot pass with nothing to check on an
    // empty list.
    ASSERT_GE(names.size(), 4u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The library path: parse the fixture's XML description and write it to bytes, with no
        // command-line tool involved.
        const std::string bytes = writeLayout(parseLayoutXml(layoutFixtureDescription(name)));
        // What the build compiled with the CMake function is what the library writes.
        EXPECT_EQ(toHex(compiledLayoutFixture(name)), toHex(bytes));

        // Dump the bytes to XML and compile that XML again; equal hex shows the dump keeps
        // everything the writer encodes.
        const LayoutDocument dumped = readLayout(bytes);
        const std::string description = layoutToXml(dumped);
        EXPECT_EQ(toHex(writeLayout(parseLayoutXml(description))), toHex(bytes));
        // Dumping is stable too.
        EXPECT_EQ(layoutToXml(readLayout(writeLayout(parseLayoutXml(description)))), description);
    }
}

TEST(LayoutToolsTest, ToolsOnTheCommandLine)
{
    // TempRoots provides the scratch folder; base() is used as a prefix with file names appended
    // directly, so it ends in a separator.
    TempRoots roots;
    const std::string dir = roots.base();
    // Expected bytes of the compiled minimal fixture, compared as hex so that a mismatch prints
    // readably.
    const std::string hex = "696263630c0006000643434e6f64650003746167010201010102011c0200401501";

    // Compile the minimal fixture with the command-line compiler; on failure the captured tool
    // output is printed with the assertion.
    CommandResult compiled =
        runCommand(std::string(CCBC_PATH) + " " + quoted(std::string(LAYOUT_FIXTURE_DIR) + "/minimal.ccb.xml") +
                   " -o " + quoted(dir + "m.ccbi"));
    ASSERT_EQ(compiled.status, 0) << compiled.output;
    EXPECT_EQ(toHex(readBinaryFile(dir + "m.ccbi")), hex);

    // The dumper writes XML to standard output, which the shell redirects into m.xml.
    CommandResult dumped =
        runCommand(std::string(CCBDUMP_PATH) + " " + quoted(dir + "m.ccbi") + " > " + quoted(dir + "m.xml"));
    ASSERT_EQ(dumped.status, 0) << dumped.output;
    const std::string xml = readBinaryFile(dir + "m.xml");
    // Spot checks of the dump: the format version, the autoPlay attribute, the string cache
    // entries, the root node and its tag property.
    EXPECT_NE(xml.find("version=\"5\""), std::string::npos);
    EXPECT_NE(xml.find("autoPlay=\"-1\""), std::string::npos);
    EXPECT_NE(xml.find("<s>CCNode</s>"), std::string::npos);
    EXPECT_NE(xml.find("<s>tag</s>"), std::string::npos);
    EXPECT_NE(xml.find("<node class=\"CCNode\""), std::string::npos);
    EXPECT_NE(xml.find("<property type=\"Integer\" name=\"tag\" platform=\"0\" value=\"42\"/>"), std::string::npos);

    // Compiling the dumped XML must reproduce the first binary byte for byte.
    ASSERT_EQ(
        runCommand(std::string(CCBC_PATH) + " " + quoted(dir + "m.xml") + " -o " + quoted(dir + "m2.ccbi")).status, 0);
    EXPECT_EQ(readBinaryFile(dir + "m2.ccbi"), readBinaryFile(dir + "m.ccbi"));

    // A six-byte file that the dumper reads as version 6, newer than its reader's 5; the dumper
    // must exit with status 1 and print the version warning.
    roots.write(dir + "v6.ccbi", std::string("ibcc\x1c\x00", 6));
    CommandResult v6 = runCommand(std::string(CCBDUMP_PATH) + " " + quoted(dir + "v6.ccbi"));
    EXPECT_EQ(v6.status, 1);
    EXPECT_NE(v6.output.find("WARNING! Incompatible ccbi file version (file: 6 reader: 5)"), std::string::npos)
        << v6.output;

    // The first 18 bytes of a valid file: the reader must report the offset at which the data runs
    // out instead of reading past it.
    roots.write(dir + "cut.ccbi", readBinaryFile(dir + "m.ccbi").substr(0, 18));
    CommandResult cut = runCommand(std::string(CCBDUMP_PATH) + " " + quoted(dir + "cut.ccbi"));
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.output.find("the data ends at byte 18"), std::string::npos) << cut.output;

    // Names that leave the resource folders are refused both ways.
    LayoutDocument evil = parseLayoutXml(layoutFixtureDescription("minimal"));
    // The library writer accepts a texture name that climbs out with ../, so the bad binary can be
    // built; the dumper is the side that must refuse it and quote the name.
    evil.root->properties.push_back(layoutProperty("Texture", "texture", {LayoutScalar::s("../secret.png")}));
    roots.write(dir + "evil.ccbi", writeLayout(evil));
    CommandResult evilDump = runCommand(std::string(CCBDUMP_PATH) + " " + quoted(dir + "evil.ccbi"));
    EXPECT_EQ(evilDump.status, 1);
    EXPECT_NE(evilDump.output.find("'../secret.png'"), std::string::npos) << evilDump.output;

    std::string evilXml = readBinaryFile(dir + "m.xml");
    // Replacing zero characters inserts a SpriteFrame property with an absolute sheet path in
    // front of the first property of the dumped XML.
    evilXml.replace(evilXml.find("<property"), 0,
                    "<property type=\"SpriteFrame\" name=\"displayFrame\" sheet=\"/abs/sheet.plist\" file=\"f\"/>");
    roots.write(dir + "evil.xml", evilXml);
    CommandResult evilCompile =
        runCommand(std::string(CCBC_PATH) + " " + quoted(dir + "evil.xml") + " -o " + quoted(dir + "evil2.ccbi"));
    EXPECT_EQ(evilCompile.status, 1);
    EXPECT_NE(evilCompile.output.find("'/abs/sheet.plist'"), std::string::npos) << evilCompile.output;
    // A refused compile must leave no output file behind.
    EXPECT_FALSE(TempRoots::exists(dir + "evil2.ccbi"));
}

TEST(LayoutToolsTest, StringsWithControlCharactersAndWhiteSpaceSurviveADump)
{
    // Line breaks, a tab, a lone carriage return, other control characters, leading and trailing
    // spaces, XML special characters, the empty string and multibyte UTF-8 text.
    const std::vector<std::string> texts = {"\n",     "\t",        "\r",        "a\r\nb",
                                            " ",      "   ",       "\x01x\x1f", " lead",
                                            "trail ", "a&b<c>\"'", "",          "\xe4\xb8\xad\xe6\x96\x87"};
    LayoutDocument doc;
    // Unused entries of the list, and the same texts as attributes.
    doc.strings = {"CCNode", "unused \r"};
    LayoutSequence seq;
    seq.name = "\t";
    // A callback keyframe at 0.5 s whose name is a CR LF pair, with kind 1.
    seq.callbacks.push_back({0.5, "\r\n", 1});
    seq.sounds.push_back({0.0, " ", 1.0, 0.0, 1.0});
    doc.sequences.push_back(seq);
    LayoutNode root;
    root.className = "CCNode";
    root.memberKind = 1;
    root.memberName = "  ";
    // Each text is stored twice: as the value of a Text property, and as the name of an extra
    // String property, so names go through the same escaping as values.
    for (size_t i = 0; i < texts.size(); i++) {
        root.properties.push_back(layoutProperty("Text", "text" + std::to_string(i), {LayoutScalar::s(texts[i])}));
        root.extraProperties.push_back(layoutProperty("String", texts[i], {LayoutScalar::s("x" + texts[i])}));
    }
    doc.root = root;

    const std::string bytes = writeLayout(doc);
    const std::string description = layoutToXml(readLayout(bytes));
    // The writer's bytes are the reference; the description is printed when the round trip
    // differs.
    EXPECT_EQ(toHex(writeLayout(parseLayoutXml(description))), toHex(bytes)) << description;
    // The description stays plain XML text: no raw control character in it but line breaks.
    for (const char c : description) {
        // Any other control character must reach the dump in escaped form.
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << static_cast<int>(c);
    }
}

TEST(LayoutToolsTest, FloatsTakeTheShortestTypeAndPrintExactly)
{
    // type is the code layoutFloatType must pick: 0, 1, -1 and 0.5 have their own codes, whole
    // numbers that fit an int32 take 4, and everything else, including -0, NaN, infinity and 2^31
    // itself, takes 5; -2^31 still fits and takes 4.
    struct Case {
        double value;
        unsigned type;
    } cases[] = {
        {0.0, 0},
        {-0.0, 5}, // keeps its sign
        {1.0, 1},
        {-1.0, 2},
        {0.5, 3},
        {7.0, 4},
        {-300.0, 4},
        {2147483520.0, 4}, // the largest float below 2^31
        {2147483648.0, 5},
        {-2147483648.0, 4},
        {1.5, 5},
        {0.1, 5},
        {std::numeric_limits<double>::quiet_NaN(), 5},
        {std::numeric_limits<double>::infinity(), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(layoutFloatType(c.value), c.type);
    }

    // The text printed for each float must parse back through strtof to the identical float,
    // including the smallest denormal, the largest finite float and a literal beyond float's exact
    // integers.
    for (float f : {0.1f, 1.0f / 3.0f, 1e-45f, 3.4028235e38f, -12.75f, 16777217.0f, 3.1415927f}) {
        const std::string text = layoutFloatText(f);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
    }
}

TEST(LayoutToolsTest, DescriptionErrorsNameTheLine)
{
    struct Case {
        const char* what;
        const char* xml;
        const char* message;
    } cases[] = {
        {"not xml", "<layout", "not a layout description"},
        {"wrong root", "<page/>", "root element is not <layout>"},
        {"no root node", "<layout/>", "no root <node>"},
        {"two root nodes", "<layout><node class=\"A\"/>\n<node class=\"B\"/></layout>",
         "line 2: <node>: a layout has one"},
        {"unknown type",
         "<layout><node class=\"A\">\n<property type=\"Integr\" name=\"tag\" value=\"1\"/></node></layout>",
         "line 2: <property>: unknown property type 'Integr'"},
        {"missing field",
         "<layout><node class=\"A\"><property type=\"Position\" name=\"p\" x=\"1\" y=\"2\"/></node></layout>",
         "the attribute 'positionType' is missing"},
        {"typo", "<layout><node class=\"A\" membr=\"1\"/></layout>", "unknown attribute 'membr'"},
        {"bad number", "<layout><node class=\"A\"><property type=\"Float\" name=\"f\" value=\"1.5x\"/></node></layout>",
         "'1.5x' in 'value' is not a number"},
        {"byte range", "<layout><node class=\"A\"><property type=\"Byte\" name=\"o\" value=\"256\"/></node></layout>",
         "'256' in 'value' is not an integer from 0 to 255"},
        {"int range",
         "<layout><node class=\"A\"><property type=\"Integer\" name=\"t\" value=\"2147483648\"/></node></layout>",
         "is not an integer from"},
        {"unknown element", "<layout><nod class=\"A\"/></layout>", "unknown element in <layout>"},
    };
    // Each description must throw a LayoutError whose message contains the expected fragment; a
    // parse that returns normally counts as a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseLayoutXml(c.xml);
            ADD_FAILURE() << "no error";
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    LayoutByteWriter w;
    // The byte writer refuses a 65536-byte string in its utf8 field.
    EXPECT_THROW(w.utf8(std::string(65536, 'x')), LayoutError);
}

TEST(LayoutToolsTest, DumperRefusesMalformedNodeRecords)
{
    // Writes the document, reads it back and returns the reader's error message, or an empty
    // string when reading succeeds.
    auto errorOf = [](const LayoutDocument& doc) -> std::string {
        try {
            readLayout(writeLayout(doc));
        } catch (const LayoutError& e) {
            return e.what();
        }
        return "";
    };
    const LayoutDocument minimal = parseLayoutXml(layoutFixtureDescription("minimal"));

    LayoutDocument unknownType = minimal;
    LayoutProperty odd;
    // 28 is a property type the reader does not know; the writer still emits it.
    odd.type = 28;
    odd.name = "tag";
    odd.value = {LayoutScalar::i(1)};
    unknownType.root->properties.push_back(odd);
    EXPECT_NE(errorOf(unknownType).find("Unexpected property type: '28'!"), std::string::npos);

    LayoutDocument pastCache = minimal;
    // A String value given as cache index 9, while the minimal fixture's string cache holds only 3
    // entries.
    pastCache.root->properties.push_back(layoutProperty("String", "text", {LayoutScalar::index(9)}));
    EXPECT_NE(errorOf(pastCache).find("string index 9 in value past the cache of 3 strings"), std::string::npos)
        << errorOf(pastCache);

    // Deep nesting is refused before the decoder's recursion can exhaust the stack.
    LayoutDocument deep = minimal;
    LayoutNode chain;
    chain.className = "CCNode";
    // Each pass moves the chain into a new parent and the parent back into chain, wrapping the
    // leaf kMaxLayoutNodeDepth + 1 times, so the tree is deeper than the limit.
    for (int i = 0; i < kMaxLayoutNodeDepth + 1; i++) {
        LayoutNode parent;
        parent.className = "CCNode";
        parent.children.push_back(std::move(chain));
        chain = std::move(parent);
    }
    deep.root = chain;
    EXPECT_NE(errorOf(deep).find("nested deeper than 256"), std::string::npos) << errorOf(deep);

    LayoutDocument badVersion = minimal;
    // Version 4 is older than the reader's 5; the whole message is compared, not a fragment.
    badVersion.version = 4;
    EXPECT_EQ(errorOf(badVersion), "WARNING! Incompatible ccbi file version (file: 4 reader: 5)");
    LayoutDocument badMagic = minimal;
    // The library's own magic is replaced, so the reader must complain about the magic.
    badMagic.magic = "ccbi";
    EXPECT_NE(errorOf(badMagic).find("magic"), std::string::npos);
}
