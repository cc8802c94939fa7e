#include "EngineTest.h"

#include "cocoa/CCAutoreleasePool.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::Recorder;

namespace {

class PoolTest : public EngineTest {};

TEST_F(PoolTest, DrainReleasesInReverseOrderOfAutorelease)
{
    CCPoolManager::sharedPoolManager()->push();
    Recorder::create(log, "a");
    Recorder::create(log, "b");
    Recorder::create(log, "c");
    EXPECT_TRUE(log->lines().empty());
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(log->joined(), "c,b,a");
}

TEST_F(PoolTest, ObjectIdsIncreaseByOne)
{
    auto* a = new Recorder(log, "a");
    auto* b = new Recorder(log, "b");
    EXPECT_EQ(b->m_uID, a->m_uID + 1);
    a->release();
    b->release();
    EXPECT_EQ(log->joined(), "a,b");
}

} // namespace
