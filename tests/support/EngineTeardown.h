#ifndef TESTS_SUPPORT_ENGINETEARDOWN_H
#define TESTS_SUPPORT_ENGINETEARDOWN_H

namespace engine {
class CCDirector;
}

namespace testsupport {

// Ends the director of this test: the steps added below run first, then its timers and updates
// are removed, so nodes that still hold the scheduler do not keep each other alive, then the
// director, the configuration, the pool manager and the matrix stacks are let go. The next use of
// the director makes a fresh one.
void tearDownEngine();

// A step every tearDownEngine runs first, while the director and its scene still live, in the
// order added: a test program above the engine adds its own (once, before the tests run), so that
// no state of its own outlives a test, whichever fixture the test used.
void addTeardownStep(void (*step)());

// Ends the current director, if any, keeping the configuration, and makes a fresh one: its
// init reads the configuration as it stands.
engine::CCDirector* freshDirector();

} // namespace testsupport

#endif
