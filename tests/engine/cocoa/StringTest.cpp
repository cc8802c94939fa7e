/*
 * Checks CCString: numeric and boolean reads of its text, creation from raw bytes and from a
 * format, byte-wise comparison, copying and equality. The integer read stops at the first
 * non-digit as atoi does, and the float read is the double read narrowed. The boolean read is
 * false only for the empty text, "0" and "false".
 */
#include "EngineTest.h"

#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

#include <string>

using namespace engine;
using testsupport::EngineTest;

namespace {

class StringTest : public EngineTest {};

TEST_F(StringTest, Conversions)
{
    struct Case {
        const char* text;
        int i;
        float f;
        double d;
        bool b;
    };
    // "3.75" and "1e3" give 3 and 1 as integers because the read stops at "." and "e"; "FALSE",
    // "no" and "00" are true since they are not among the three false texts.
    const Case cases[] = {
        {"", 0, 0.0f, 0.0, false},      {"0", 0, 0.0f, 0.0, false},
        {"false", 0, 0.0f, 0.0, false}, {"FALSE", 0, 0.0f, 0.0, true},
        {"no", 0, 0.0f, 0.0, true},     {"1", 1, 1.0f, 1.0, true},
        {"00", 0, 0.0f, 0.0, true},     {"  -42xyz", -42, -42.0f, -42.0, true},
        {"3.75", 3, 3.75f, 3.75, true}, {"1e3", 1, 1000.0f, 1000.0, true},
        {"0.1", 0, 0.1f, 0.1, true},    {"abc", 0, 0.0f, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCString* s = CCString::create(c.text);
        EXPECT_EQ(s->intValue(), c.i);
        EXPECT_EQ(s->floatValue(), c.f); // narrowed from the double read
        EXPECT_EQ(s->doubleValue(), c.d);
        EXPECT_EQ(s->boolValue(), c.b);
    }
}

TEST_F(StringTest, CreateWithDataStopsAtTheFirstZeroByte)
{
    const unsigned char bytes[] = {'a', 0, 'b'};
    CCString* s = CCString::createWithData(bytes, sizeof(bytes));
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->getCString(), "a");
    EXPECT_EQ(s->length(), 1u);
    EXPECT_EQ(CCString::createWithData(nullptr, 3), nullptr);

    const unsigned char raw[] = {0xe4, 0xb8, 0xad}; // bytes, not characters
    EXPECT_EQ(CCString::createWithData(raw, sizeof(raw))->length(), 3u);
}

TEST_F(StringTest, CreateWithFormatCutsLongOutput)
{
    CCString* s = CCString::createWithFormat("%s-%d", "x", 7);
    EXPECT_STREQ(s->getCString(), "x-7");

    const std::string big(200000, 'z');
    CCString* cut = CCString::createWithFormat("%s", big.c_str());
    // Output past the limit is cut to 102399 bytes instead of failing, and the result still holds
    // one reference.
    EXPECT_EQ(cut->length(), 102399u);
    EXPECT_EQ(cut->retainCount(), 1u);
    // Both strings made in this test sit in the current pool, which assumes the fixture starts the
    // test with that pool empty.
    EXPECT_EQ(CCPoolManager::sharedPoolManager()->currentPool()->count(), 2u);
}

TEST_F(StringTest, CompareEqualityAndCopy)
{
    CCString* b = CCString::create("b");
    EXPECT_EQ(b->compare("b"), 0);
    EXPECT_EQ(b->compare("a"), 1);
    EXPECT_EQ(b->compare("bb"), -1);
    // Read unsigned, 0xff is above 'b', so "b" compares lower.
    EXPECT_EQ(b->compare("\xff"), -1); // bytes compare unsigned

    // copy() gives a new object with one reference that the test owns and releases at the end.
    CCString* copy = static_cast<CCString*>(b->copy());
    EXPECT_NE(copy, b);
    EXPECT_TRUE(b->isEqual(copy));
    EXPECT_EQ(copy->retainCount(), 1u);
    // Writing the public member shows the copy holds its own text rather than sharing the
    // original's.
    copy->m_sString = "c";
    EXPECT_FALSE(b->isEqual(copy));
    EXPECT_FALSE(b->isEqual(nullptr));
    EXPECT_FALSE(b->isEqual(CCInteger::create(0)));
    copy->release();
}

} // namespace
