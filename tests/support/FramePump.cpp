/*
 * Drives frames by hand: each frame ticks the scheduler and then drains the autorelease pool.
 */
#include "FramePump.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCAutoreleasePool.h"

#include <cmath>

namespace testsupport {

void pumpFrame(float dt)
{
    engine::CCDirector::sharedDirector()->getScheduler()->update(dt);
    engine::CCPoolManager::sharedPoolManager()->pop();
}

void pumpFrames(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) {
        pumpFrame(dt);
    }
}

void pumpFor(float seconds, float dt)
{
    // The count is rounded up. For example, 1.0 second at dt 0.3 gives 3.33, which becomes 4
    // frames, or 1.2 seconds.
    auto frames = static_cast<int>(std::ceil(seconds / dt));
    pumpFrames(frames, dt);
}

} // namespace testsupport
