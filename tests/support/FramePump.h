#ifndef TESTS_SUPPORT_FRAMEPUMP_H
#define TESTS_SUPPORT_FRAMEPUMP_H

namespace testsupport {

// One frame without GL, in the order of the real frame loop: the director's scheduler ticks
// (actions, node updates, timers), then the current autorelease pool drains.
void pumpFrame(float dt);

// `frames` frames of `dt` each.
void pumpFrames(int frames, float dt);

// Frames of `dt` until at least `seconds` have passed (counted in whole frames).
void pumpFor(float seconds, float dt);

// Ends the director of this test: its timers and updates are removed first, so nodes that still
// hold the scheduler do not keep each other alive, then the director, the configuration, the pool
// manager and the matrix stacks are let go. The next use of the director makes a fresh one.
void tearDownEngine();

} // namespace testsupport

#endif
