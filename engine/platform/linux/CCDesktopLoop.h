#ifndef ENGINE_PLATFORM_LINUX_CCDESKTOPLOOP_H
#define ENGINE_PLATFORM_LINUX_CCDESKTOPLOOP_H

#include <functional>

namespace engine {

class CCApplication;

// When the next frame is due. Frames keep to a grid of `period` seconds; a frame later than
// one whole period moves the grid on from its own time, so a stall is never made up by a
// burst of frames.
class CCFramePacer {
public:
    // The first frame is due at `now`.
    void reset(double now) { m_next = now; }
    // True when a frame is due at `now`; the schedule then moves on.
    bool due(double now, double period);
    double next() const { return m_next; }

private:
    double m_next = 0.0;
};

// The desktop frame loop behind CCApplication::run when the shared view is a window: events,
// then a frame at each due time on the monotonic clock (the director's interval / 60 s), then
// the per-tick callbacks, then a wait for the next event or frame. Minimise, restore and quit
// run the application's life-cycle steps. Main thread only.
class CCDesktopLoop {
public:
    // Runs until SDL_QUIT; returns 0.
    static int run(CCApplication* application);

    // Replaces the monotonic clock (seconds) and the wait for events (seconds at most); empty
    // functions restore the real ones.
    static void setClock(std::function<double()> now, std::function<void(double)> wait);
    static double now();

    // Frame times the loop has reached (the director may have drawn fewer) since run began.
    static long frameCount();
    // True between a minimise and the next restore.
    static bool isInBackground();
};

} // namespace engine

#endif
