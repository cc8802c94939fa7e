#include "EngineTest.h"

#include "cocoa/CCAutoreleasePool.h"

namespace testsupport {

void EngineTest::TearDown()
{
    engine::CCPoolManager::purgePoolManager();
}

} // namespace testsupport
