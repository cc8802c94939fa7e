/*
 * Checks the property-list reader and writer through the shared file utilities and the free
 * functions `ccPlistReadDictionary`, `ccPlistWriteDictionary` and `ccShortestRealText`. Most tests
 * write a document into temporary roots, load it by a relative or absolute path, and compare what
 * comes back against the source. Every value read back is expected as a string, array or
 * dictionary. Dates, binary data and integer objects are expected to drop out. The tests also pin
 * failure results: the dictionary reader returns null, while the array reader returns an empty
 * array the caller still releases.
 */
#include "EngineTest.h"
#include "TempRoots.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCPlist.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

class PlistTest : public testsupport::EngineTest {
protected:
    testsupport::TempRoots roots;
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();

    // Wraps a fragment in the XML declaration, document type and `plist` element that a full
    // property-list file carries, so each test only spells out the body.
    std::string plist(const std::string& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
               body + "\n</plist>\n";
    }

    // Gives a placeholder text both for null and for any non-string object, because `dynamic_cast`
    // of a null pointer yields null. A dropped key therefore compares unequal to any real value
    // instead of crashing.
    std::string text(CCObject* object)
    {
        CCString* s = dynamic_cast<CCString*>(object);
        return s != nullptr ? s->getCString() : "<not a string>";
    }
};

TEST_F(PlistTest, ValueMapping)
{
    // Ten entries go in. The date and data entries are expected to vanish, leaving eight, and
    // every scalar comes back as a string. Leading and trailing spaces and the decoded `&amp;` in
    // the string are kept as written.
    roots.write("v.plist", plist("<dict>\n"
                                 "  <key>int</key><integer>3</integer>\n"
                                 "  <key>real</key><real>0.5</real>\n"
                                 "  <key>yes</key><true/>\n"
                                 "  <key>no</key><false/>\n"
                                 "  <key>when</key><date>2013-01-01T00:00:00Z</date>\n"
                                 "  <key>blob</key><data>AAEC</data>\n"
                                 "  <key>str</key><string>  spaced &amp; 中文 </string>\n"
                                 "  <key>whole</key><real>3.0</real>\n"
                                 "  <key>tenth</key><real>0.1</real>\n"
                                 "  <key>neg</key><integer>-42</integer>\n"
                                 "</dict>"));
    CCDictionary* dict = fu->createCCDictionaryWithContentsOfFile("v.plist");
    ASSERT_NE(dict, nullptr);

    // Row by row, the text each value became, then the `intValue` and `boolValue` read from it.
    // For example, "0.5" reads as integer 0 but as true, and the false element becomes "0", which
    // reads as 0 and false.
    const char* keys[] = {"int", "real", "yes", "no"};
    const int ints[] = {3, 0, 1, 0};
    const bool bools[] = {true, true, true, false};
    const char* texts[] = {"3", "0.5", "1", "0"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(text(dict->objectForKey(keys[i])), texts[i]);
        EXPECT_EQ(dict->valueForKey(keys[i])->intValue(), ints[i]);
        EXPECT_EQ(dict->valueForKey(keys[i])->boolValue(), bools[i]);
    }
    EXPECT_EQ(dict->objectForKey("when"), nullptr);
    EXPECT_EQ(dict->objectForKey("blob"), nullptr);
    EXPECT_EQ(text(dict->objectForKey("str")), "  spaced & 中文 ");
    // A whole-valued real is expected in its shortest text, so 3.0 reads "3" rather than "3.0".
    EXPECT_EQ(text(dict->objectForKey("whole")), "3");
    EXPECT_EQ(text(dict->objectForKey("tenth")), "0.1");
    EXPECT_EQ(text(dict->objectForKey("neg")), "-42");
    // Ten keys minus the two skipped kinds (date and data) gives eight.
    EXPECT_EQ(dict->count(), 8u);

    // Top-level keys keep document order.
    std::string order;
    CCDictElement* element = nullptr;
    // Iteration order is expected to match the file, and the dropped keys leave no gap in it.
    CCDICT_FOREACH(dict, element)
    {
        order += std::string(element->getStrKey()) + ",";
    }
    EXPECT_EQ(order, "int,real,yes,no,str,whole,tenth,neg,");
    dict->release();
}

TEST_F(PlistTest, DatesAndDataLeaveArraysShorter)
{
    // The array holds six items. With the date and data removed, the integer moves up to index 1,
    // the nested array to 2 and the nested dictionary to 3.
    roots.write("a.plist", plist("<array><string>a</string><date>2013-01-01T00:00:00Z</date><integer>7</integer>"
                                 "<data>AAEC</data><array><true/></array><dict><key>k</key><string>v</string>"
                                 "</dict></array>"));
    CCArray* array = fu->createCCArrayWithContentsOfFile("a.plist");
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count(), 4u);
    EXPECT_EQ(text(array->objectAtIndex(0)), "a");
    EXPECT_EQ(text(array->objectAtIndex(1)), "7");
    CCArray* inner = dynamic_cast<CCArray*>(array->objectAtIndex(2));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(text(inner->objectAtIndex(0)), "1");
    CCDictionary* dict = dynamic_cast<CCDictionary*>(array->objectAtIndex(3));
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(text(dict->objectForKey("k")), "v");
    // Each value sits in its container with one reference.
    EXPECT_EQ(inner->retainCount(), 1u);
    // One release of the outer array is expected to free the nested containers too, since each is
    // held only by its parent.
    array->release();
}

TEST_F(PlistTest, UnreadableFiles)
{
    roots.write("array.plist", plist("<array><string>a</string></array>"));
    roots.write("bad.plist", "<plist><dict><key>a</key><string>x</dict>");
    roots.write("other.xml", "<root><dict/></root>");
    roots.write("empty.plist", "");
    // Each name is refused by the dictionary reader for a different reason: no file, an array
    // root, unbalanced tags, a root that is not a plist, and zero bytes.
    for (const char* name : {"missing.plist", "array.plist", "bad.plist", "other.xml", "empty.plist"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fu->createCCDictionaryWithContentsOfFile(name), nullptr);
    }
    // The array reader answers the same failures with an empty array rather than null, so the
    // caller still owns a reference and must release it.
    CCArray* array = fu->createCCArrayWithContentsOfFile("missing.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 0u);
    array->release();
    array = fu->createCCArrayWithContentsOfFile("bad.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 0u);
    array->release();
}

// A file nested far past any real one (the XML reader stops at its depth limit) is refused
// cleanly instead of recursing down the stack.
TEST_F(PlistTest, VeryDeepNestingIsRefused)
{
    // Each dictionary level adds 25 characters (18 opening and 7 closing), and each array level
    // 15. The reserves of 30 and 16 per level cover that, so the 100000-level strings never
    // reallocate while being built.
    const int depth = 100000;
    std::string dicts;
    std::string arrays;
    dicts.reserve(depth * 30);
    arrays.reserve(depth * 16);
    for (int i = 0; i < depth; ++i) {
        dicts += "<dict><key>k</key>";
        arrays += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        dicts += "</dict>";
        arrays += "</array>";
    }
    roots.write("deep_dict.plist", plist(dicts));
    roots.write("deep_array.plist", plist("<array>" + arrays + "</array>"));
    // The deep dictionary is refused with null, while the array reader again gives an empty array,
    // matching its other failure cases.
    EXPECT_EQ(fu->createCCDictionaryWithContentsOfFile("deep_dict.plist"), nullptr);
    CCArray* array = fu->createCCArrayWithContentsOfFile("deep_array.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 0u);
    array->release();
}

TEST_F(PlistTest, RoundTrip)
{
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("plain"), "s");
    dict->setObject(CCString::create("<&> \"quoted\" 中文"), "escaped <key>");
    // A `CCInteger` is not written out, so this key and the 9 in the list are expected to be
    // missing after the round trip.
    dict->setObject(CCInteger::create(5), "dropped");
    CCDictionary* nested = CCDictionary::create();
    nested->setObject(CCString::create("1"), "flag");
    dict->setObject(nested, "nested");
    CCArray* array = CCArray::create();
    array->addObject(CCString::create("x"));
    array->addObject(CCInteger::create(9));
    array->addObject(CCString::create("y"));
    dict->setObject(array, "list");

    std::string path = roots.writable() + "out.plist";
    // The writable root may not exist yet, and `writeToFile` is not relied on to create parent
    // folders.
    std::filesystem::create_directories(roots.writable());
    ASSERT_TRUE(fu->writeToFile(dict, path));

    CCDictionary* back = fu->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count(), 4u);
    EXPECT_EQ(text(back->objectForKey("s")), "plain");
    EXPECT_EQ(text(back->objectForKey("escaped <key>")), "<&> \"quoted\" 中文");
    EXPECT_EQ(back->objectForKey("dropped"), nullptr);
    CCDictionary* nestedBack = dynamic_cast<CCDictionary*>(back->objectForKey("nested"));
    ASSERT_NE(nestedBack, nullptr);
    EXPECT_EQ(text(nestedBack->objectForKey("flag")), "1");
    CCArray* listBack = dynamic_cast<CCArray*>(back->objectForKey("list"));
    ASSERT_NE(listBack, nullptr);
    // The list had three items and the integer was dropped, so "y" moves from index 2 to index 1.
    ASSERT_EQ(listBack->count(), 2u);
    EXPECT_EQ(text(listBack->objectAtIndex(1)), "y");
    back->release();

    // A null dictionary writes an empty one.
    ASSERT_TRUE(fu->writeToFile(nullptr, path));
    back = fu->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count(), 0u);
    back->release();
}

// Found by fuzz_plist: a carriage return came back as a line feed, since readers normalise line
// ends in text.
TEST_F(PlistTest, CarriageReturnsSurviveAWriteAndARead)
{
    const std::vector<std::string> texts = {"a\rb", "\r", "\r\n", "x\r\r\ny\r", "\n\t\r中"};
    CCDictionary* dict = CCDictionary::create();
    for (size_t i = 0; i < texts.size(); ++i) {
        // The same text is also folded into each key, so carriage returns and the line-feed pairs
        // must survive in key elements as well as in string values.
        dict->setObject(CCString::create(texts[i]), "k" + std::to_string(i) + texts[i]);
    }
    const std::string written = ccPlistWriteDictionary(dict);
    CCDictionary* back = ccPlistReadDictionary(reinterpret_cast<const unsigned char*>(written.data()), written.size());
    ASSERT_NE(back, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(text(back->objectForKey("k" + std::to_string(i) + texts[i])), texts[i]) << i;
    }
    // Writing the read-back dictionary must reproduce the first output byte for byte, so the
    // writer's escaping and order are stable across a read.
    EXPECT_EQ(ccPlistWriteDictionary(back), written);
    back->release();
}

TEST_F(PlistTest, IntegerKeysCollapseToOneEmptyKey)
{
    CCDictionary* dict = CCDictionary::create();
    // These keys are integers, not strings, which is why the writer has no text to put in their
    // key elements.
    dict->setObject(CCString::create("a"), 1);
    dict->setObject(CCString::create("b"), 2);
    std::string path = roots.base() + "int.plist";
    ASSERT_TRUE(fu->writeToFile(dict, path));
    std::string file = testsupport::TempRoots::read(path);
    // `find` and `rfind` agree only when the empty key element occurs at most once. The read-back
    // below then shows the file carries a single entry whose value is "b".
    EXPECT_EQ(file.find("<key></key>"), file.rfind("<key></key>")) << file;
    CCDictionary* back = fu->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count(), 1u);
    EXPECT_EQ(text(back->objectForKey("")), "b");
    back->release();
}

TEST_F(PlistTest, FailedWritesReportFalseAndKeepTheOldFile)
{
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("v"), "k");

    // The parent is a regular file: fails even for root.
    std::string blocker = roots.write(roots.base() + "blocker", "not a folder");
    EXPECT_FALSE(fu->writeToFile(dict, blocker + "/out.plist"));
    EXPECT_EQ(testsupport::TempRoots::read(blocker), "not a folder");

    // The target is a non-empty folder: the rename fails and no temporary file stays behind.
    std::string folder = roots.base() + "target/";
    roots.write(folder + "keep.txt", "kept");
    // The target path names an existing non-empty folder, so the final rename onto it fails and
    // the folder's content stays untouched.
    EXPECT_FALSE(fu->writeToFile(dict, roots.base() + "target"));
    EXPECT_EQ(testsupport::TempRoots::read(folder + "keep.txt"), "kept");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(roots.base())) {
        (void)entry;
        ++entries;
    }
    // Three entries means the failed writes left no temporary file in the base folder.
    EXPECT_EQ(entries, 3) << "res, blocker and target only";

    // A good write replaces the old file as a whole.
    std::string path = roots.write(roots.base() + "old.plist", "old contents");
    // The old text is not a plist, so reading "v" back shows the file was replaced whole rather
    // than patched.
    ASSERT_TRUE(fu->writeToFile(dict, path));
    CCDictionary* back = fu->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(text(back->objectForKey("k")), "v");
    back->release();
}

// `ccShortestRealText` gives the shortest text that parses back to the same double. One third has
// no short exact form, so it is checked by parsing the text with `strtod` instead of comparing
// strings.
TEST(PlistRealText, ShortestTextReadsBackTheSameValue)
{
    EXPECT_EQ(ccShortestRealText(0.5), "0.5");
    EXPECT_EQ(ccShortestRealText(3.0), "3");
    EXPECT_EQ(ccShortestRealText(0.1), "0.1");
    EXPECT_EQ(ccShortestRealText(-2.25), "-2.25");
    EXPECT_EQ(ccShortestRealText(1e21), "1e+21");
    double third = 1.0 / 3.0;
    EXPECT_EQ(std::strtod(ccShortestRealText(third).c_str(), nullptr), third);
}

} // namespace
