/*
 * Drives the SAX parser with a delegate that turns each start, end and text callback into one line
 * of text, so whole event sequences can be compared as string vectors. The fixture's `parse`
 * initialises a parser for UTF-8, attaches the logger, and parses a memory buffer. It also checks
 * that every callback received the parser itself as its context, and keeps the attribute-array
 * lengths for later assertions. The tests pin which XML nodes raise events, how text and entities
 * arrive, and what the parser reports for malformed input or for files.
 */
#include "EngineTest.h"
#include "TempRoots.h"

#include "platform/CCSAXParser.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Logs every event as one line; attributes as [name=value ...] with the array length seen.
class EventLogger : public CCSAXDelegator {
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        contexts.push_back(ctx);
        std::string line = std::string("start ") + name + " [";
        size_t count = 0;
        while (atts[count] != nullptr) {
            // Names sit at even indexes and values at odd ones, so a name gets a leading space
            // (except the first) and a value gets "=". For `x="1"` this gives "x=1".
            line += std::string(count % 2 == 0 ? (count > 0 ? " " : "") : "=") + atts[count];
            ++count;
        }
        // The count includes the closing null entry, so an element with no attributes records 1
        // and one attribute records 3.
        attributeEntries.push_back(count + 1);
        events.push_back(line + "]");
    }
    void endElement(void* ctx, const char* name) override
    {
        contexts.push_back(ctx);
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override
    {
        contexts.push_back(ctx);
        // The logged text is read up to its terminator, while `len` is logged separately, so the
        // expected lines check that both agree.
        events.push_back("text '" + std::string(s) + "' " + std::to_string(len));
    }

    std::vector<std::string> events;
    std::vector<size_t> attributeEntries;
    std::vector<void*> contexts;
};

class SAXParserTest : public testsupport::EngineTest {
protected:
    std::vector<std::string> parse(const std::string& xml, bool* result = nullptr)
    {
        CCSAXParser parser;
        EXPECT_TRUE(parser.init("UTF-8"));
        EventLogger logger;
        parser.setDelegator(&logger);
        bool ok = parser.parse(xml.data(), static_cast<unsigned>(xml.size()));
        if (result != nullptr) {
            *result = ok;
        }
        // Every callback must pass the parser's own address as its context, whatever the event.
        for (void* ctx : logger.contexts) {
            EXPECT_EQ(ctx, &parser);
        }
        lastEntries = logger.attributeEntries;
        return logger.events;
    }

    std::vector<size_t> lastEntries;
};

using Events = std::vector<std::string>;

TEST_F(SAXParserTest, EventOrder)
{
    EXPECT_EQ(parse("<a x=\"1\"><b/>hi</a>"), (Events{"start a [x=1]", "start b []", "end b", "text 'hi' 2", "end a"}));
    // Element `a` carries one name/value pair (3 entries with the null), and `b` carries none (1
    // entry).
    EXPECT_EQ(lastEntries, (std::vector<size_t>{3, 1}));
}

TEST_F(SAXParserTest, AttributesAlternateAndEndInNull)
{
    EXPECT_EQ(parse("<e one=\"1\" two=\"&lt;2&gt;\" three=\"3\"/>"),
              (Events{"start e [one=1 two=<2> three=3]", "end e"}));
    EXPECT_EQ(lastEntries, std::vector<size_t>{7});
}

TEST_F(SAXParserTest, NodesWithoutEvents)
{
    EXPECT_EQ(parse("<?xml version=\"1.0\"?><!DOCTYPE a><a><!-- note --></a>"), (Events{"start a []", "end a"}));
    EXPECT_EQ(parse("<a></a>"), (Events{"start a []", "end a"}));
}

TEST_F(SAXParserTest, TextIsKeptWithEntitiesAndBytes)
{
    // The length counts bytes, not characters: the entities decode to single characters before
    // counting, and the two ideographs take three UTF-8 bytes each, giving 6.
    EXPECT_EQ(parse("<a>  x  y &amp; &lt;z&gt; </a>"), (Events{"start a []", "text '  x  y & <z> ' 13", "end a"}));
    EXPECT_EQ(parse("<a>你好</a>"), (Events{"start a []", "text '你好' 6", "end a"}));
}

// The markup readers rely on these two behaviours of the XML library.
TEST_F(SAXParserTest, WhitespaceBeforeATagIsDropped)
{
    // Whitespace directly before `<b/>` raises no text event. Text that contains other characters
    // keeps its leading newline and spaces, giving 8 bytes.
    EXPECT_EQ(parse("<a>\n  <b/>\n  tail <c/></a>"),
              (Events{"start a []", "start b []", "end b", "text '\n  tail ' 8", "start c []", "end c", "end a"}));
}

TEST_F(SAXParserTest, MalformedContentIsDiscardedBeforeTheVisit)
{
    bool result = false;
    // No event at all is expected for malformed input, yet `parse` still reports true.
    EXPECT_EQ(parse("<a><b>text</a>", &result), Events{});
    EXPECT_TRUE(result);
    EXPECT_EQ(parse("<a>unclosed", &result), Events{});
    EXPECT_TRUE(result);
}

TEST_F(SAXParserTest, ParseFile)
{
    testsupport::TempRoots roots;
    roots.write("maps/m.xml", "<map w=\"2\">t</map>");
    roots.write("empty.xml", "");
    CCSAXParser parser;
    EventLogger logger;
    parser.setDelegator(&logger);
    // Without `init`, a path is read through the file utilities. A missing file, an empty file and
    // a folder each give false and raise no event.
    EXPECT_TRUE(parser.parse("maps/m.xml"));
    EXPECT_EQ(logger.events, (Events{"start map [w=2]", "text 't' 1", "end map"}));
    logger.events.clear();
    EXPECT_FALSE(parser.parse("missing.xml"));
    EXPECT_FALSE(parser.parse("empty.xml"));
    EXPECT_FALSE(parser.parse("maps"));
    EXPECT_TRUE(logger.events.empty());
}

} // namespace
