/*
 * Exercises the engine's object arrays: the growth rules of the raw ccArray and ccCArray stores,
 * not-found lookups, ordered removal and insertion, forward and reverse walks, creation from a
 * null-terminated argument list, and deep copies. Tests build named Recorder objects, put them in
 * arrays, and check order through the names helper. They check ownership through reference counts
 * and through the shared log, which records each recorder's name as it is destroyed. Value arrays
 * are checked only for size and capacity, while object arrays are also checked for the references
 * they take.
 */
#include "EngineTest.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCString.h"

#include <string>
#include <vector>

using namespace engine;
using testsupport::EngineTest;
using testsupport::Recorder;

namespace {

class ArrayTest : public EngineTest {
protected:
    // Builds n recorders named by consecutive letters, so index 0 is "a" and index 2 is "c". Each
    // one comes from Recorder::create, so it also holds an entry in the current autorelease pool.
    std::vector<Recorder*> makeRecorders(int n)
    {
        std::vector<Recorder*> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(Recorder::create(log, std::string(1, static_cast<char>('a' + i))));
        }
        return out;
    }
};

// Concatenates the element names in forward order; the unchecked cast means every element must be
// a Recorder.
std::string names(CCArray* array)
{
    std::string out;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(array, obj)
    {
        out += static_cast<Recorder*>(obj)->name();
    }
    return out;
}

// Object arrays double when an append or insert finds no free slot; value arrays double
// as soon as a store fills the last slot, so they always keep one free.
TEST_F(ArrayTest, GrowthOfObjectAndValueArrays)
{
    struct Case {
        bool values;
        unsigned int initial;
        int appends;
        unsigned int expected;
    };
    // Worked value case {true, 3, 7, 12}: the third store fills slot 3 of 3 and doubles capacity
    // to 6, the sixth fills slot 6 and doubles it to 12, and the seventh fits. The object case
    // {false, 3, 7, 12} doubles on the fourth append (3 to 6) and on the seventh (6 to 12). A
    // requested capacity of 0 still yields one slot.
    const Case cases[] = {
        {false, 0, 0, 1}, {false, 1, 1, 1}, {false, 2, 2, 2}, {false, 2, 3, 4}, {false, 3, 7, 12},
        {true, 0, 0, 1},  {true, 1, 1, 2},  {true, 2, 1, 2},  {true, 2, 2, 4},  {true, 3, 7, 12},
    };
    // A plain heap object starting at one reference. Object arrays retain it once per stored slot,
    // so its count rises to 1 plus the appends and must return to 1 once each array is emptied.
    CCObject* item = new CCObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.values ? "values" : "objects") << " capacity " << c.initial << " appends "
                                        << c.appends);
        // Insertion at the front must follow the same growth rule as appending.
        for (bool insertAtFront : {false, true}) {
            if (c.values) {
                ccCArray* arr = ccCArrayNew(c.initial);
                for (int i = 0; i < c.appends; ++i) {
                    if (insertAtFront) {
                        ccCArrayInsertValueAtIndex(arr, item, 0);
                    } else {
                        ccCArrayAppendValue(arr, item);
                    }
                }
                EXPECT_EQ(arr->num, static_cast<unsigned int>(c.appends));
                EXPECT_EQ(arr->max, c.expected);
                ccCArrayRemoveAllValues(arr);
                EXPECT_EQ(arr->max, c.expected); // never shrinks
                ccCArrayFree(arr);
            } else {
                ccArray* arr = ccArrayNew(c.initial);
                for (int i = 0; i < c.appends; ++i) {
                    if (insertAtFront) {
                        ccArrayInsertObjectAtIndex(arr, item, 0);
                    } else {
                        ccArrayAppendObjectWithResize(arr, item);
                    }
                }
                EXPECT_EQ(arr->num, static_cast<unsigned int>(c.appends));
                EXPECT_EQ(arr->max, c.expected);
                EXPECT_EQ(item->retainCount(), 1u + c.appends);
                ccArrayRemoveAllObjects(arr);
                EXPECT_EQ(arr->max, c.expected);
                ccArrayFree(arr);
                // ccArrayFree also clears the caller's pointer.
                EXPECT_EQ(arr, nullptr);
            }
        }
    }
    EXPECT_EQ(item->retainCount(), 1u);
    item->release();
}

TEST_F(ArrayTest, NotFoundIsAll32BitsSet)
{
    auto r = makeRecorders(2);
    CCArray* array = CCArray::create();
    // An absent object gives index 0xffffffff, not a signed -1 or the count.
    EXPECT_EQ(array->indexOfObject(r[0]), 0xffffffffu);
    EXPECT_FALSE(array->containsObject(r[0]));
    array->addObject(r[0]);
    EXPECT_EQ(array->indexOfObject(r[0]), 0u);
    EXPECT_EQ(array->indexOfObject(r[1]), 0xffffffffu);
    EXPECT_FALSE(array->containsObject(r[1]));

    // The plain value array reports the same not-found index.
    ccCArray* values = ccCArrayNew(1);
    EXPECT_EQ(ccCArrayGetIndexOfValue(values, r[0]), 0xffffffffu);
    EXPECT_FALSE(ccCArrayContainsValue(values, r[0]));
    ccCArrayFree(values);
}

TEST_F(ArrayTest, RemovalKeepsOrderAndHonoursTheReleaseFlag)
{
    auto r = makeRecorders(4);
    CCArray* array = CCArray::create(r[0], r[1], r[2], r[3], nullptr);
    ASSERT_NE(array, nullptr);
    // One reference from creation plus one from the array.
    EXPECT_EQ(r[1]->referenceCount(), 2u);

    // Passing false detaches the element without releasing it, so the count stays at 2 and the
    // test drops the array's former reference itself.
    array->removeObjectAtIndex(1, false);
    EXPECT_EQ(names(array), "acd");
    EXPECT_EQ(r[1]->referenceCount(), 2u);
    r[1]->release();

    // Passing true makes the array release its reference, leaving only the one owed to the pool.
    array->removeObjectAtIndex(0, true);
    EXPECT_EQ(names(array), "cd");
    EXPECT_EQ(r[0]->referenceCount(), 1u);

    array->removeObject(r[3], true);
    EXPECT_EQ(names(array), "c");
    array->removeObject(r[3], true); // absent: nothing
    EXPECT_EQ(r[3]->referenceCount(), 1u);

    array->insertObject(r[0], 0);
    array->insertObject(r[3], 2); // index equal to count appends
    EXPECT_EQ(names(array), "acd");
    EXPECT_EQ(array->lastObject(), r[3]);
}

TEST_F(ArrayTest, RemoveAllReleasesFromTheLastToTheFirst)
{
    CCArray* array = CCArray::create();
    // The array becomes each recorder's only owner, so removing an element destroys it at once and
    // the log records the destruction order.
    for (const char* name : {"a", "b", "c"}) {
        auto* r = new Recorder(log, name);
        array->addObject(r);
        r->release();
    }
    array->removeAllObjects();
    EXPECT_EQ(log->joined(), "c,b,a");
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(array->lastObject(), nullptr);
}

TEST_F(ArrayTest, WalksInBothDirections)
{
    const struct {
        int count;
        std::string forward;
        std::string backward;
    } cases[] = {{0, "", ""}, {1, "a", "a"}, {3, "abc", "cba"}};
    for (const auto& c : cases) {
        CCArray* array = CCArray::create();
        for (Recorder* r : makeRecorders(c.count)) {
            array->addObject(r);
        }
        std::string backward;
        CCObject* obj = nullptr;
        CCARRAY_FOREACH_REVERSE(array, obj)
        {
            backward += static_cast<Recorder*>(obj)->name();
        }
        EXPECT_EQ(names(array), c.forward) << c.count;
        EXPECT_EQ(backward, c.backward) << c.count;
    }
}

TEST_F(ArrayTest, CreateWithNullFirstIsNull)
{
    auto r = makeRecorders(2);
    // A null first argument ends the list at once, so nothing is stored and no array is returned.
    EXPECT_EQ(CCArray::create(static_cast<CCObject*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(CCPoolManager::sharedPoolManager()->currentPool()->count(), 2u); // no dead entry left

    CCArray* array = CCArray::create(r[0], r[1], nullptr);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(r[0]->referenceCount(), 2u);
    EXPECT_EQ(r[1]->referenceCount(), 2u);
}

TEST_F(ArrayTest, CopyHoldsCopiesAndLeavesTheSourceAlone)
{
    CCString* a = CCString::create("a");
    CCString* b = CCString::create("b");
    CCArray* source = CCArray::create(a, b, nullptr);
    // createWithArray stores a copy of each element instead of retaining it. The source's strings
    // therefore keep two references each: one from creation and one from the source.
    CCArray* copy = CCArray::createWithArray(source);
    ASSERT_EQ(copy->count(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
        EXPECT_NE(copy->objectAtIndex(i), source->objectAtIndex(i));
        EXPECT_TRUE(copy->objectAtIndex(i)->isEqual(source->objectAtIndex(i)));
        EXPECT_EQ(copy->objectAtIndex(i)->retainCount(), 1u); // the copy holds the only reference
    }
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(b->retainCount(), 2u);

    // An element that cannot be copied is left out, not stored as null.
    auto* plain = new CCObject();
    source->addObject(plain);
    plain->release();
    // copy returns an owned array, hence the release. The plain CCObject cannot be copied, so only
    // the two strings appear.
    CCArray* partial = static_cast<CCArray*>(source->copy());
    EXPECT_EQ(partial->count(), 2u);
    partial->release();
}

} // namespace
