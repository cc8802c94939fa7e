/*
 * Tests the shared director: its default state, the order of work in one pumped frame, the
 * draining of autoreleased objects, and the retain and release rules of its scheduler and action
 * manager setters. It also checks that releasing the director frees what it owns, so the next
 * sharedDirector call builds a fresh one with defaults. Frames are driven by
 * testsupport::pumpFrame, and results are read from the fixture's event log. Recording objects
 * append to that log, and a Recorder logs its own name when it is destroyed.
 */
#include "EngineTest.h"
#include "FramePump.h"
#include "RecordingAction.h"
#include "RecordingNode.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCAutoreleasePool.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <typeinfo>

using namespace engine;
using testsupport::EngineTest;
using testsupport::RecordingNode;

namespace {

using DirectorTest = EngineTest;

} // namespace

TEST_F(DirectorTest, DirectorDefaults)
{
    CCDirector* director = CCDirector::sharedDirector();
    EXPECT_EQ(director, CCDirector::sharedDirector());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), 1);
    EXPECT_FALSE(director->isPaused());
    EXPECT_FALSE(director->isSendCleanupToScene());
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_TRUE(director->getWinSize().equals(CCSizeZero));
    EXPECT_TRUE(director->getWinSizeInPixels().equals(CCSizeZero));
    EXPECT_NE(director->getScheduler(), nullptr);
    EXPECT_NE(director->getActionManager(), nullptr);
    ASSERT_NE(director->getTouchDispatcher(), nullptr);
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(director->getClassTypeInfo(), getHashCodeByString(typeid(CCDirector).name()));
    // The first pool is the director's.
    EXPECT_NE(CCPoolManager::sharedPoolManager()->currentPool(), nullptr);
}

TEST_F(DirectorTest, DirectorActionsRunBeforeOtherUpdates)
{
    // Retained so the pool drain at the end of the pumped frame does not free the node while the
    // test still uses it.
    RecordingNode* n = RecordingNode::create(log, "n");
    n->retain();
    n->onEnter();
    n->scheduleUpdateWithPriority(-1);
    n->runAction(testsupport::RecordingAction::create(log, "act"));
    // Setup may already have logged lines; clearing keeps only the frame's own output.
    log->clear();

    testsupport::pumpFrame(1.0f / 60);
    // The action's step must come first and the node's update last, even though the update has the
    // early priority -1.
    ASSERT_GE(log->lines().size(), 3u);
    EXPECT_EQ(log->lines()[0], "act:step");
    EXPECT_EQ(log->lines().back(), "n:update");

    // Undoes the setup in reverse order, so nothing stays scheduled or running on the node before
    // its last reference goes.
    n->cleanup();
    n->onExit();
    n->release();
}

TEST_F(DirectorTest, DirectorAutoreleasedObjectDrainsAtTheNextFrame)
{
    // Creates the director first so its autorelease pool exists. The Recorder then goes into that
    // pool and logs only when the next frame drains it.
    CCDirector::sharedDirector();
    testsupport::Recorder::create(log, "temp");
    EXPECT_TRUE(log->lines().empty());
    testsupport::pumpFrame(1.0f / 60);
    EXPECT_EQ(log->joined(), "temp");
}

TEST_F(DirectorTest, DirectorSettersRetainTheNewAndReleaseTheOld)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCScheduler* old = director->getScheduler();
    old->retain();
    // One reference is the director's and one is the test's. Setting the same scheduler again must
    // leave the count at 2, not drop it to 1 or raise it to 3.
    EXPECT_EQ(old->retainCount(), 2u);
    director->setScheduler(old);
    EXPECT_EQ(old->retainCount(), 2u);

    auto* replacement = new CCScheduler();
    director->setScheduler(replacement);
    EXPECT_EQ(director->getScheduler(), replacement);
    // new gives a count of 1 and the director's retain makes 2. The old scheduler drops back to
    // the test's single reference.
    EXPECT_EQ(replacement->retainCount(), 2u);
    EXPECT_EQ(old->retainCount(), 1u);
    replacement->release();
    // Clears anything still scheduled on the old scheduler before its last release frees it.
    old->unscheduleAll();
    old->release();

    auto* manager = new CCActionManager();
    CCActionManager* oldManager = director->getActionManager();
    oldManager->retain();
    director->setActionManager(manager);
    EXPECT_EQ(manager->retainCount(), 2u);
    // Setting the same manager twice keeps the count at 2.
    director->setActionManager(manager);
    EXPECT_EQ(manager->retainCount(), 2u);
    manager->release();
    oldManager->release();
}

TEST_F(DirectorTest, DirectorTeardownReleasesWhatItOwnsAndDrainsThePool)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCScheduler* scheduler = director->getScheduler();
    scheduler->retain();
    testsupport::Recorder::create(log, "pooled");

    director->getScheduler()->unscheduleAll();
    // Releasing the director drops its scheduler reference, leaving only the test's, and drains
    // its pool, which destroys the Recorder.
    director->release();
    EXPECT_EQ(scheduler->retainCount(), 1u);
    EXPECT_EQ(log->joined(), "pooled");
    scheduler->release();

    // A fresh director is built on demand, with a new scheduler and the default 1/60 s interval.
    CCDirector* fresh = CCDirector::sharedDirector();
    EXPECT_NE(fresh->getScheduler(), nullptr);
    EXPECT_DOUBLE_EQ(fresh->getAnimationInterval(), 1.0 / 60);
}
