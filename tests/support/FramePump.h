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

} // namespace testsupport

#endif
