/*
 * Implements the headless frame driver as a lazily created singleton. startMainLoop and
 * setAnimationInterval arm it and restart its refresh count. refresh counts display refreshes and
 * draws on each interval-th one. runRealTime sleeps to absolute deadlines on the monotonic clock
 * and calls refresh and the tick callbacks. Because a frame can destroy the driver, runRealTime
 * checks the singleton after each sleep and each frame.
 */
#include "platform/linux/CCDirectorCaller.h"

#include "CCDirector.h"
#include "platform/CCApplication.h"
#include "platform/linux/CCEGLView.h"

#include <cerrno>
#include <ctime>

namespace engine {

namespace {
CCDirectorCaller* s_sharedDirectorCaller = nullptr;

// Example: 5 s 900000000 ns plus 0.25 s gives 5 s 1150000000 ns, carried to 6 s 150000000 ns.
void addSeconds(timespec& t, double seconds)
{
    const auto whole = static_cast<time_t>(seconds);
    t.tv_sec += whole;
    t.tv_nsec += static_cast<long>((seconds - static_cast<double>(whole)) * 1e9);
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}
} // namespace

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (s_sharedDirectorCaller == nullptr) {
        // Made on first use; after destroy() the next call makes a fresh, disarmed driver with
        // interval 1.
        s_sharedDirectorCaller = new CCDirectorCaller();
    }
    return s_sharedDirectorCaller;
}

void CCDirectorCaller::destroy()
{
    delete s_sharedDirectorCaller;
    s_sharedDirectorCaller = nullptr;
}

bool CCDirectorCaller::exists()
{
    return s_sharedDirectorCaller != nullptr;
}

void CCDirectorCaller::startMainLoop()
{
    m_armed = true;
    m_refreshesSinceArmed = 0;
}

void CCDirectorCaller::setAnimationInterval(double seconds)
{
    m_armed = false;
    // Truncates: 0.1 s gives 6, 0.05 s gives 3, 0.03 s gives 1 (from 1.8).
    m_interval = static_cast<int>(seconds * 60.0);
    // A rate above the display's would give 0, which no display link can serve.
    if (m_interval < 1) {
        m_interval = 1;
    }
    startMainLoop();
}

void CCDirectorCaller::setInterval(int interval)
{
    m_interval = interval < 1 ? 1 : interval;
}

void CCDirectorCaller::setRefreshPeriod(double seconds)
{
    if (seconds > 0.0) {
        m_refreshPeriod = seconds;
    }
}

void CCDirectorCaller::doCaller()
{
    CCDirector* director = CCDirector::sharedDirector();
    // Only a CCEGLView gets its context made current; any other view draws on whatever context is
    // current.
    if (auto* view = dynamic_cast<CCEGLView*>(director->getOpenGLView())) {
        view->makeCurrent();
    }
    director->mainLoop();
}

bool CCDirectorCaller::refresh()
{
    // The headless view's keyboard notifications arrive here, as from an event loop.
    if (CCDirector::hasSharedDirector()) {
        if (auto* view = dynamic_cast<CCEGLView*>(CCDirector::sharedDirector()->getOpenGLView())) {
            // Runs before the armed check, so notifications arrive even while frames are stopped.
            view->deliverKeyboardNotifications();
        }
    }
    if (!m_armed) {
        return false;
    }
    ++m_refreshesSinceArmed;
    // Example: interval 3 draws on the 3rd, 6th and 9th refresh after arming.
    if (m_refreshesSinceArmed % m_interval != 0) {
        return false;
    }
    doCaller();
    return true;
}

long CCDirectorCaller::runRealTime(long refreshes)
{
    long frames = 0;
    timespec due{};
    // Deadlines are absolute and step by the period from the start; a deadline already past
    // returns at once, so late refreshes catch up.
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (long i = 0; i < refreshes; ++i) {
        addSeconds(due, m_refreshPeriod);
        // Retries on signal interruption with the same absolute deadline.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
        // The frame may end the driver (the director's purge ends the view, which destroys it).
        CCDirectorCaller* self = s_sharedDirectorCaller;
        if (self != this) {
            break;
        }
        if (refresh()) {
            ++frames;
        }
        // A frame that destroyed this driver ends the loop before tick callbacks run or members
        // are used again.
        if (s_sharedDirectorCaller != this) {
            break;
        }
        CCApplication::runTickCallbacks();
    }
    return frames;
}

} // namespace engine
