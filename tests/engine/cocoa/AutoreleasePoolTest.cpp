#include "EngineTest.h"

#include "cocoa/CCAutoreleasePool.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;
using testsupport::EngineTest;
using testsupport::Recorder;

namespace {

// The very first object of the process, made before any test runs (no other static
// initialiser of this program makes engine objects).
const unsigned int s_firstObjectId = [] {
    CCObject* first = new CCObject();
    unsigned int id = first->m_uID;
    first->release();
    return id;
}();

class PoolTest : public EngineTest {
protected:
    CCPoolManager* manager() { return CCPoolManager::sharedPoolManager(); }
};

TEST_F(PoolTest, ObjectIdsStartAtOneAndIncreaseByOne)
{
    EXPECT_EQ(s_firstObjectId, 1u);
    auto* a = new Recorder(log, "a");
    auto* b = new Recorder(log, "b");
    EXPECT_EQ(b->m_uID, a->m_uID + 1);
    a->release();
    EXPECT_EQ(log->joined(), "a");
    b->release();
    EXPECT_EQ(log->joined(), "a,b");
}

// Each autorelease hands one reference to the pool; the drain gives them all back.
TEST_F(PoolTest, AutoreleaseCountsAcrossADrain)
{
    struct Case {
        unsigned int extraRetains;
        unsigned int autoreleases;
        bool destroyed;
        unsigned int countAfter;
    };
    const Case cases[] = {
        {0, 1, true, 0},  // a created object nobody kept
        {1, 2, true, 0},  // retained once, autoreleased twice
        {2, 2, false, 1}, // count 3, autoreleased twice
        {1, 1, false, 1}, // the usual kept object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "retains " << c.extraRetains << ", autoreleases " << c.autoreleases);
        log->clear();
        manager()->push();
        auto* obj = new Recorder(log, "obj");
        for (unsigned int i = 0; i < c.extraRetains; ++i) {
            obj->retain();
        }
        for (unsigned int i = 0; i < c.autoreleases; ++i) {
            obj->autorelease();
        }
        EXPECT_EQ(obj->referenceCount(), 1 + c.extraRetains);
        EXPECT_EQ(obj->autoreleaseCount(), c.autoreleases);
        EXPECT_EQ(manager()->currentPool()->count(), c.autoreleases);

        manager()->pop();
        EXPECT_EQ(log->lines().size(), c.destroyed ? 1u : 0u);
        if (!c.destroyed) {
            EXPECT_EQ(obj->referenceCount(), c.countAfter);
            EXPECT_EQ(obj->autoreleaseCount(), 0u);
            while (obj->referenceCount() > 1) {
                obj->release();
            }
            obj->release();
        }
        CCPoolManager::purgePoolManager();
    }
}

TEST_F(PoolTest, DrainReleasesInReverseOrderOfAutorelease)
{
    manager()->push();
    Recorder::create(log, "a");
    auto* b = Recorder::create(log, "b");
    Recorder::create(log, "c");
    b->retain();
    b->autorelease(); // entries a, b, c, b
    EXPECT_TRUE(log->lines().empty());
    manager()->pop();
    // b's later entry only takes its extra reference; its first entry destroys it after c.
    EXPECT_EQ(log->joined(), "c,b,a");
}

TEST_F(PoolTest, PopOnOnePoolClearsItAndKeepsItCurrent)
{
    manager()->push();
    CCAutoreleasePool* pool = manager()->currentPool();
    Recorder::create(log, "a");
    manager()->pop();
    EXPECT_EQ(log->joined(), "a");
    EXPECT_EQ(manager()->currentPool(), pool);
    EXPECT_EQ(manager()->poolCount(), 1u);
    EXPECT_EQ(pool->count(), 0u);

    // The kept pool takes the next frame's objects.
    Recorder::create(log, "b");
    EXPECT_EQ(pool->count(), 1u);
    manager()->pop();
    EXPECT_EQ(log->joined(), "a,b");
}

TEST_F(PoolTest, PopOnTwoPoolsDrainsAndDropsTheTopOne)
{
    manager()->push();
    CCAutoreleasePool* lower = manager()->currentPool();
    Recorder::create(log, "lower");
    manager()->push();
    CCAutoreleasePool* upper = manager()->currentPool();
    ASSERT_NE(upper, lower);
    Recorder::create(log, "upper");

    upper->retain(); // keep the dropped pool observable
    manager()->pop();
    EXPECT_EQ(log->joined(), "upper");
    EXPECT_EQ(manager()->currentPool(), lower);
    EXPECT_EQ(manager()->poolCount(), 1u);
    EXPECT_EQ(upper->retainCount(), 1u); // the stack no longer holds it
    upper->release();

    manager()->pop();
    EXPECT_EQ(log->joined(), "upper,lower");
}

TEST_F(PoolTest, PopWithoutAnyPoolDoesNothing)
{
    EXPECT_EQ(manager()->currentPool(), nullptr);
    manager()->pop();
    EXPECT_EQ(manager()->currentPool(), nullptr);
    EXPECT_EQ(manager()->poolCount(), 0u);
}

TEST_F(PoolTest, AutoreleaseBeforeAnyPushCreatesTheFirstPool)
{
    ASSERT_EQ(manager()->currentPool(), nullptr);
    Recorder::create(log, "a");
    ASSERT_NE(manager()->currentPool(), nullptr);
    EXPECT_EQ(manager()->poolCount(), 1u);
    EXPECT_EQ(manager()->currentPool()->count(), 1u);
    manager()->pop();
    EXPECT_EQ(log->joined(), "a");
}

TEST_F(PoolTest, DirectDeleteOfAPooledObjectLeavesThePool)
{
    manager()->push();
    Recorder::create(log, "keep");
    auto* doomed = Recorder::create(log, "doomed");
    doomed->retain();
    doomed->autorelease(); // two entries
    EXPECT_EQ(manager()->currentPool()->count(), 3u);

    delete doomed;
    EXPECT_EQ(log->joined(), "doomed");
    EXPECT_EQ(manager()->currentPool()->count(), 1u);

    manager()->pop(); // would touch the deleted object if an entry were left
    EXPECT_EQ(log->joined(), "doomed,keep");
}

TEST_F(PoolTest, PurgeDrainsEveryPoolBottomFirst)
{
    manager()->push();
    Recorder::create(log, "bottom");
    manager()->push();
    Recorder::create(log, "top");
    CCPoolManager::purgePoolManager();
    EXPECT_EQ(log->joined(), "bottom,top");
    EXPECT_EQ(manager()->currentPool(), nullptr); // a fresh manager
}

TEST_F(PoolTest, CopyOfAClassThatCannotCopyIsNull)
{
    auto* obj = new Recorder(log, "a");
    EXPECT_EQ(obj->copy(), nullptr);
    EXPECT_EQ(obj->referenceCount(), 1u);
    obj->release();
}

TEST_F(PoolTest, ConcurrentRetainReleaseKeepsTheCountExactAndDestroysOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 100000;
    auto* obj = new Recorder(log, "shared");
    for (int i = 0; i < kThreads; ++i) {
        obj->retain(); // one reference per thread
    }

    std::atomic<bool> go{false};
    auto churn = [&](bool dropOwn) {
        while (!go.load()) {
            std::this_thread::yield();
        }
        for (int i = 0; i < kRounds; ++i) {
            obj->retain();
            obj->release();
        }
        if (dropOwn) {
            obj->release();
        }
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(churn, false);
    }
    go = true;
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(obj->referenceCount(), 1u + kThreads);

    // Now every thread drops its own reference while the others still churn; the main
    // thread's reference goes too, so whichever release is last destroys the object.
    go = false;
    threads.clear();
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(churn, true);
    }
    go = true;
    obj->release();
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(log->joined(), "shared");
}

} // namespace
