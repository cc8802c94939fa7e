#include "EngineTest.h"

#include "EngineTeardown.h"

namespace testsupport {

void EngineTest::TearDown()
{
    // No director, pool or matrix-stack state is carried into the next test.
    tearDownEngine();
}

} // namespace testsupport
