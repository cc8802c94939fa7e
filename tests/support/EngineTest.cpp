#include "EngineTest.h"

#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"

namespace testsupport {

void EngineTest::TearDown()
{
    engine::CCPoolManager::purgePoolManager();
    // The matrix stacks are process-wide: every test starts without them.
    engine::kmGLFreeAll();
}

} // namespace testsupport
