#include "EngineTest.h"

#include "cocoa/CCAutoreleasePool.h"

#include "script_support/CCScriptSupport.h"
#include "support/CCNotificationCenter.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class ScriptSupportTest : public EngineTest {};

TEST_F(ScriptSupportTest, NoEngineAndTouchEntriesNumberedInOrder)
{
    EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
    EXPECT_EQ(CCScriptEngineManager::sharedManager(), CCScriptEngineManager::sharedManager());

    CCTouchScriptHandlerEntry* first = CCTouchScriptHandlerEntry::create(11, true, -128, false);
    CCTouchScriptHandlerEntry* second = CCTouchScriptHandlerEntry::create(0, false, 5, true);
    EXPECT_GE(first->getEntryId(), 1);
    EXPECT_EQ(second->getEntryId(), first->getEntryId() + 1);
    EXPECT_EQ(first->getHandler(), 11);
    EXPECT_TRUE(first->isMultiTouches());
    EXPECT_EQ(first->getPriority(), -128);
    EXPECT_FALSE(first->getSwallowsTouches());
    EXPECT_FALSE(second->isMultiTouches());
    EXPECT_TRUE(second->getSwallowsTouches());
    EXPECT_EQ(first->retainCount(), 1u);

    // With no script engine there is nothing to tell; the pool drains the entries safely.
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(CCPoolManager::sharedPoolManager()->currentPool()->count(), 0u);

    // Nothing creates the shared notification centre, so the purge finds nothing, twice.
    CCNotificationCenter::purgeNotificationCenter();
    CCNotificationCenter::purgeNotificationCenter();
    EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}

} // namespace
