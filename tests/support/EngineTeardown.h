#ifndef TESTS_SUPPORT_ENGINETEARDOWN_H
#define TESTS_SUPPORT_ENGINETEARDOWN_H

namespace engine {
class CCDirector;
}

namespace testsupport {

// Ends the director of this test: its timers and updates are removed first, so nodes that still
// hold the scheduler do not keep each other alive, then the director, the configuration, the pool
// manager and the matrix stacks are let go. The next use of the director makes a fresh one.
void tearDownEngine();

// Ends the current director, if any, keeping the configuration, and makes a fresh one: its
// init reads the configuration as it stands.
engine::CCDirector* freshDirector();

} // namespace testsupport

#endif
