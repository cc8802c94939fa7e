/*
 * Exercises CCDictionary and CCSet. For the dictionary it covers how string and integer keys are
 * stored and compared, insertion-ordered walks with CCDICT_FOREACH, replacement and removal with
 * their releases, removal during a walk, the fallback value of valueForKey, and deep copies. For
 * the set it covers member order and ownership. Recorders write their names to the shared log when
 * destroyed, so tests read release order and timing from the log and ownership from reference
 * counts. The keys helper turns a walk into one string, so each order check is a single
 * comparison.
 */
#include "EngineTest.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"

#include <string>

using namespace engine;
using testsupport::EngineTest;
using testsupport::Recorder;

namespace {

class DictionaryTest : public EngineTest {};

// Concatenates string keys in walk order. A null dictionary yields an empty string because the
// walk macro visits nothing.
std::string keys(CCDictionary* dict)
{
    std::string out;
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        out += el->getStrKey();
    }
    return out;
}

TEST_F(DictionaryTest, FreshDictionaryIsEmpty)
{
    CCDictionary* dict = CCDictionary::create();
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->objectForKey("a"), nullptr);
    EXPECT_EQ(dict->objectForKey(1L), nullptr);
    // The kind stays unknown until the first key decides between string and integer keys.
    EXPECT_EQ(dict->getDictType(), CCDictionary::kCCDictUnknown);
    dict->removeObjectForKey("a");
    EXPECT_EQ(keys(dict), "");
    EXPECT_EQ(keys(nullptr), "");
}

TEST_F(DictionaryTest, AnotherObjectMovesTheKeyToTheEndTheSameObjectChangesNothing)
{
    CCDictionary* dict = CCDictionary::create();
    auto* a = new Recorder(log, "old a");
    dict->setObject(a, "a");
    a->release(); // the dictionary is the only owner
    dict->setObject(Recorder::create(log, "b"), "b");
    dict->setObject(Recorder::create(log, "c"), "c");

    // Storing the object already held under a key keeps the key's place and takes no extra
    // reference.
    dict->setObject(a, "a");
    EXPECT_EQ(keys(dict), "abc");
    EXPECT_EQ(a->referenceCount(), 1u);

    auto* newA = new Recorder(log, "new a");
    // A different object under an existing key releases the old one, destroying it here, and moves
    // the key to the end of the walk order.
    dict->setObject(newA, "a");
    newA->release();
    EXPECT_EQ(keys(dict), "bca");
    EXPECT_EQ(dict->objectForKey("a"), newA);
    EXPECT_EQ(log->joined(), "old a");
    EXPECT_EQ(dict->count(), 3u);
}

TEST_F(DictionaryTest, RemovalReleasesOnceAndAbsentKeysDoNothing)
{
    CCDictionary* dict = CCDictionary::create();
    for (const char* k : {"a", "b", "c", "d"}) {
        auto* r = new Recorder(log, k);
        dict->setObject(r, k);
        r->release();
    }
    dict->removeObjectForKey("b");
    dict->removeObjectForKey("zz");
    EXPECT_EQ(log->joined(), "b");
    EXPECT_EQ(keys(dict), "acd");

    // Keys are given as CCString objects. The absent "x" is skipped, and a null array is ignored.
    CCArray* gone = CCArray::create(CCString::create("d"), CCString::create("x"), nullptr);
    dict->removeObjectsForKeys(gone);
    dict->removeObjectsForKeys(nullptr);
    EXPECT_EQ(log->joined(), "b,d");

    // The walk runs in insertion order, so breaking at once leaves the element for "a".
    CCDictElement* first = nullptr;
    CCDICT_FOREACH(dict, first)
    {
        break;
    }
    ASSERT_NE(first, nullptr);
    // The element is removed and its object released; a null element changes nothing.
    dict->removeObjectForElememt(first);
    dict->removeObjectForElememt(nullptr);
    EXPECT_EQ(log->joined(), "b,d,a");
    EXPECT_EQ(keys(dict), "c");
}

TEST_F(DictionaryTest, RemovingDuringAWalkIsSafe)
{
    CCDictionary* dict = CCDictionary::create();
    for (const char* k : {"a", "b", "c", "d"}) {
        auto* r = new Recorder(log, k);
        dict->setObject(r, k);
        r->release();
    }
    std::string seen;
    CCDictElement* el = nullptr;
    // Removing the current element does not end the walk. Removing "c" before it is reached keeps
    // it from being visited, so only "a", "b" and "d" are seen.
    CCDICT_FOREACH(dict, el)
    {
        seen += el->getStrKey();
        if (seen == "a") {
            dict->removeObjectForElememt(el); // the entry being walked
            dict->removeObjectForKey("c");    // one still ahead
        }
    }
    EXPECT_EQ(seen, "abd");
    EXPECT_EQ(log->joined(), "a,c");
    EXPECT_EQ(keys(dict), "bd");
}

TEST_F(DictionaryTest, RemoveAllReleasesInInsertionOrderAndKeepsTheKind)
{
    CCDictionary* dict = CCDictionary::create();
    for (const char* k : {"a", "b", "c"}) {
        auto* r = new Recorder(log, k);
        dict->setObject(r, k);
        r->release();
    }
    // Release order here is insertion order, the opposite of CCArray::removeAllObjects. The
    // dictionary also keeps the string kind it had.
    dict->removeAllObjects();
    EXPECT_EQ(log->joined(), "a,b,c");
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->getDictType(), CCDictionary::kCCDictStr);

    // Mixing kinds is not supported; it still keeps the entry and the kind stays string.
    CCString* v = CCString::create("v");
    dict->setObject(v, 7L);
    EXPECT_EQ(dict->getDictType(), CCDictionary::kCCDictStr);
    // The integer-keyed entry is reachable only by its integer; the empty string finds nothing.
    EXPECT_EQ(dict->objectForKey(7L), v);
    EXPECT_EQ(dict->objectForKey(""), nullptr);
}

TEST_F(DictionaryTest, LongStringKeysKeepTheirLast256Characters)
{
    std::string key300;
    for (int i = 0; i < 300; ++i) {
        key300 += static_cast<char>('a' + i % 26);
    }
    // 300 characters minus the first 44 leaves the last 256, which is what the element stores as
    // its key.
    const std::string tail = key300.substr(44);
    CCDictionary* dict = CCDictionary::create();
    CCString* v = CCString::create("v");
    dict->setObject(v, key300);

    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        EXPECT_EQ(std::string(el->getStrKey()), tail);
        EXPECT_EQ(el->getIntKey(), 0);
    }
    // Lookup truncates the same way, so the full key and its tail reach one entry.
    EXPECT_EQ(dict->objectForKey(key300), v);
    EXPECT_EQ(dict->objectForKey(tail), v);
    dict->setObject(CCString::create("w"), key300); // the same entry, not a second one
    EXPECT_EQ(dict->count(), 1u);
    dict->removeObjectForKey(key300);
    EXPECT_EQ(dict->count(), 0u);

    // A key of exactly 256 characters is kept whole, so dropping one character no longer matches.
    const std::string key256(256, 'k');
    dict->setObject(v, key256);
    EXPECT_EQ(dict->objectForKey(key256), v);
    EXPECT_EQ(dict->objectForKey(key256.substr(1)), nullptr);
}

TEST_F(DictionaryTest, IntegerKeysKeepTheFullLongWidth)
{
    CCDictionary* dict = CCDictionary::create();
    const long low = 0x12345678L;
    const long high = 0x100000000L + low; // equal in the low 32 bits
    CCString* a = CCString::create("low");
    CCString* b = CCString::create("high");
    // Three distinct integer keys; the first one makes the dictionary integer-kind.
    dict->setObject(a, low);
    dict->setObject(b, high);
    dict->setObject(a, -1L);
    EXPECT_EQ(dict->getDictType(), CCDictionary::kCCDictInt);
    EXPECT_EQ(dict->count(), 3u);
    EXPECT_EQ(dict->objectForKey(low), a);
    EXPECT_EQ(dict->objectForKey(high), b);
    EXPECT_EQ(dict->objectForKey(-1L), a);

    std::vector<long> order;
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        order.push_back(el->getIntKey());
        // Integer elements report an empty string key, just as string elements report 0 from
        // getIntKey.
        EXPECT_STREQ(el->getStrKey(), "");
    }
    EXPECT_EQ(order, (std::vector<long>{low, high, -1L}));

    // Node addresses are the real-world integer keys.
    long address = reinterpret_cast<long>(a);
    dict->setObject(b, address);
    EXPECT_EQ(dict->objectForKey(address), b);
    // Removing high must leave low in place even though their low 32 bits match.
    dict->removeObjectForKey(high);
    EXPECT_EQ(dict->objectForKey(high), nullptr);
    EXPECT_EQ(dict->objectForKey(low), a);
}

TEST_F(DictionaryTest, ValueForKeyIsNeverNull)
{
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("12"), "n");
    dict->setObject(CCArray::create(), "list");
    EXPECT_STREQ(dict->valueForKey("n")->getCString(), "12");
    for (const char* key : {"missing", "list"}) {
        // A missing key and a non-string value both give an empty string object rather than null,
        // so the result can be read without a check.
        const CCString* s = dict->valueForKey(key);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->length(), 0u);
        EXPECT_EQ(s->intValue(), 0);
        EXPECT_FALSE(s->boolValue());
    }
}

TEST_F(DictionaryTest, CopyHoldsCopiesInTheSameOrder)
{
    CCDictionary* dict = CCDictionary::create();
    CCString* x = CCString::create("x");
    dict->setObject(x, "b");
    dict->setObject(CCString::create("y"), "a");
    // createWithDictionary copies each value, keeps the walk order b then a, and keeps the string
    // kind.
    CCDictionary* copy = CCDictionary::createWithDictionary(dict);
    EXPECT_EQ(keys(copy), "ba");
    EXPECT_EQ(copy->getDictType(), CCDictionary::kCCDictStr);
    CCObject* xCopy = copy->objectForKey("b");
    ASSERT_NE(xCopy, nullptr);
    EXPECT_NE(xCopy, x);
    EXPECT_TRUE(xCopy->isEqual(x));
    // The copy is the only owner of its value, while x keeps its creation reference plus the
    // source's.
    EXPECT_EQ(xCopy->retainCount(), 1u);
    EXPECT_EQ(x->retainCount(), 2u);

    CCDictionary* ints = new CCDictionary();
    ints->setObject(x, 5L);
    // copy returns an owned dictionary, so both it and the source made with new are released here.
    // Integer keys carry over as well.
    CCDictionary* intsCopy = static_cast<CCDictionary*>(ints->copy());
    EXPECT_TRUE(intsCopy->objectForKey(5L)->isEqual(x));
    intsCopy->release();
    ints->release();
}

class SetTest : public EngineTest {};

TEST_F(SetTest, MembersAreHeldOnceInAddressOrder)
{
    auto* a = Recorder::create(log, "a");
    auto* b = Recorder::create(log, "b");
    auto* c = Recorder::create(log, "c");
    // c, a, b, a again, then null are added. The duplicate and the null are ignored, and each
    // member is retained once.
    CCSet* set = new CCSet();
    for (CCObject* obj : {static_cast<CCObject*>(c), static_cast<CCObject*>(a), static_cast<CCObject*>(b),
                          static_cast<CCObject*>(a), static_cast<CCObject*>(nullptr)}) {
        set->addObject(obj);
    }
    EXPECT_EQ(set->count(), 3);
    EXPECT_EQ(a->referenceCount(), 2u);

    CCObject* previous = nullptr;
    int walked = 0;
    for (CCSetIterator it = set->begin(); it != set->end(); ++it, ++walked) {
        // Walk order follows member addresses, not insertion order; the first comparison is
        // against null.
        EXPECT_LT(previous, *it);
        previous = *it;
    }
    EXPECT_EQ(walked, 3);

    auto* stranger = Recorder::create(log, "stranger");
    // Removing a non-member neither changes the count nor releases the object.
    set->removeObject(stranger);
    EXPECT_EQ(set->count(), 3);
    EXPECT_EQ(stranger->referenceCount(), 1u);

    set->removeObject(b);
    EXPECT_FALSE(set->containsObject(b));
    EXPECT_EQ(b->referenceCount(), 1u);

    // mutableCopy shares the members and retains each one, so a rises to 3 until the copy is
    // released.
    CCSet* copy = set->mutableCopy();
    EXPECT_EQ(copy->count(), 2);
    EXPECT_TRUE(copy->containsObject(a));
    EXPECT_EQ(a->referenceCount(), 3u);
    copy->release();
    // Releasing the set, which began with one reference from new, drops its references. a and c
    // fall back to the single reference left from creation.
    set->release();
    EXPECT_EQ(a->referenceCount(), 1u);
    EXPECT_EQ(c->referenceCount(), 1u);
}

} // namespace
