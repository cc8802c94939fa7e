#ifndef ENGINE_PLATFORM_LINUX_CCDIRECTORCALLER_H
#define ENGINE_PLATFORM_LINUX_CCDIRECTORCALLER_H

namespace engine {

// The headless frame driver. It stands for the display's refresh: each refresh() is one
// display refresh, and every `interval`-th refresh since the driver was (re)armed calls
// doCaller(), which draws one frame. Who calls refresh() decides the time: tests and the probe
// step a replaced clock by one refresh period before each call; runRealTime() paces itself on
// the monotonic clock (there is no vsync).
class CCDirectorCaller {
public:
    static CCDirectorCaller* sharedDirectorCaller();
    // Disarms the driver and forgets it.
    static void destroy();
    // True while a driver exists.
    static bool exists();

    // (Re)arms with the current interval; the refresh count starts again.
    void startMainLoop();
    // interval <- the integer part of seconds x 60, at least 1; then re-arms.
    void setAnimationInterval(double seconds);
    // Makes the view's context current and runs the director's main loop.
    void doCaller();

    int getInterval() const { return m_interval; }
    void setInterval(int interval);
    bool isArmed() const { return m_armed; }

    // One display refresh. Returns true when it called doCaller().
    bool refresh();
    // Seconds per display refresh: 1/60 unless set.
    double getRefreshPeriod() const { return m_refreshPeriod; }
    void setRefreshPeriod(double seconds);
    // `refreshes` display refreshes, each at its due time on the monotonic clock. Returns the
    // number of frames drawn.
    long runRealTime(long refreshes);

private:
    CCDirectorCaller() = default;

    bool m_armed = false;
    int m_interval = 1;
    long m_refreshesSinceArmed = 0;
    double m_refreshPeriod = 1.0 / 60.0;
};

} // namespace engine

#endif
