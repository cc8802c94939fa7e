/*
 * Runs CCPrettyPrinter over scalar and container objects and compares the exact text it builds.
 * Scalars print bare, with floats and doubles at six decimals. Each container opens on a new line
 * indented by tabs equal to its level; arrays number entries with at least two digits,
 * dictionaries print "key: value", and nested containers go one level deeper. A printer keeps
 * adding to its text across visits until it is cleared.
 */
#include "EngineTest.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"

#include <cstdio>
#include <string>

using namespace engine;
using testsupport::EngineTest;

namespace {

class PrettyPrinterTest : public EngineTest {};

// The object picks the matching visit method through acceptVisitor; level sets the starting
// indentation of the text.
std::string print(CCObject* obj, int level = 0)
{
    CCPrettyPrinter printer(level);
    obj->acceptVisitor(printer);
    return printer.getResult();
}

TEST_F(PrettyPrinterTest, Scalars)
{
    EXPECT_EQ(print(CCBool::create(true)), "true");
    EXPECT_EQ(print(CCBool::create(false)), "false");
    EXPECT_EQ(print(CCInteger::create(-12)), "-12");
    EXPECT_EQ(print(CCFloat::create(1.5f)), "1.500000");
    EXPECT_EQ(print(CCDouble::create(0.25)), "0.250000");
    EXPECT_EQ(print(CCString::create("a\tb")), "a\tb");

    // A plain object has no printable value, so its address in %p form is expected; made with new,
    // it is released by the test itself.
    CCObject* plain = new CCObject();
    char address[32];
    std::snprintf(address, sizeof(address), "%p", static_cast<void*>(plain));
    EXPECT_EQ(print(plain), address);
    plain->release();
}

TEST_F(PrettyPrinterTest, Containers)
{
    EXPECT_EQ(print(CCArray::create()), "\n<array>\n\n</array>");
    EXPECT_EQ(print(CCArray::create(CCInteger::create(5), CCInteger::create(7), nullptr)),
              "\n<array>\n\t00: 5\n\t01: 7\n</array>");

    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("x"), "a");
    EXPECT_EQ(print(dict, 1), "\n\t<dict>\n\t\ta: x\n\t</dict>");

    CCSet* set = new CCSet();
    set->addObject(CCString::create("s"));
    // Unlike the array and dictionary text, the set's text ends with a newline.
    EXPECT_EQ(print(set), "\n<set>\n\ts\n</set>\n");
    set->release();

    CCDictionary* ints = CCDictionary::create();
    ints->setObject(CCBool::create(true), 3L);
    EXPECT_EQ(print(ints), "\n<dict>\n\t: true\n</dict>"); // integer keys print empty
}

TEST_F(PrettyPrinterTest, NestingAndWideIndexes)
{
    CCArray* inner = CCArray::create(CCString::create("i"), nullptr);
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(inner, "k");
    // A container value follows its "00: " or "k: " prefix on a fresh line, indented one tab
    // deeper than its parent.
    EXPECT_EQ(print(CCArray::create(dict, nullptr)),
              "\n<array>\n\t00: \n\t<dict>\n\t\tk: \n\t\t<array>\n\t\t\t00: i\n\t\t</array>\n\t</dict>\n</array>");

    CCArray* many = CCArray::create();
    for (int i = 0; i < 124; ++i) {
        many->addObject(CCInteger::create(i));
    }
    const std::string text = print(many);
    // Indexes are padded to two digits but never cut: 12 prints as "12", 123 as "123".
    EXPECT_NE(text.find("\t12: 12\n"), std::string::npos);
    EXPECT_NE(text.find("\t123: 123\n</array>"), std::string::npos);

    CCPrettyPrinter printer(0);
    CCInteger::create(1)->acceptVisitor(printer);
    CCInteger::create(2)->acceptVisitor(printer);
    // Two visits on one printer concatenate, "1" then "2".
    EXPECT_EQ(printer.getResult(), "12");
    printer.clear();
    EXPECT_EQ(printer.getResult(), "");
}

} // namespace
