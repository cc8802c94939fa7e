/*
 * Drives frames for a windowed run. Each pass sends SDL events to the application's life-cycle
 * hooks or to the window view, then delivers keyboard notifications. It draws through the director
 * caller when the pacer says a frame is due, runs the tick callbacks, and sleeps until the next
 * due time or an event. The clock and the wait are replaced together through setClock; each run
 * resets the frame count and the background flag.
 */
#include "platform/linux/CCDesktopLoop.h"

#include "CCDirector.h"
#include "platform/CCApplication.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"

#include <SDL.h>

#include <cmath>
#include <ctime>
#include <utility>

namespace engine {

namespace {

// Empty functions mean the real monotonic clock and SDL's event wait are used.
std::function<double()> s_now;
std::function<void(double)> s_wait;
long s_frames = 0;
bool s_background = false;

double monotonicSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void waitForEvents(double seconds)
{
    if (s_wait) {
        s_wait(seconds);
        return;
    }
    // Due now or already late: no wait, and the next pass polls again.
    if (seconds <= 0.0) {
        return;
    }
    // Rounded up: waking early would only spin.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0)));
}

CCEGLView* windowView()
{
    if (!CCDirector::hasSharedDirector()) {
        return nullptr;
    }
    auto* view = dynamic_cast<CCEGLView*>(CCDirector::sharedDirector()->getOpenGLView());
    return view != nullptr && view->isWindow() ? view : nullptr;
}

// Answers false once the loop should end.
bool dispatch(CCApplication* application, const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        application->quit();
        return false;
    }
    if (event.type == SDL_WINDOWEVENT) {
        // The flag makes minimise and restore edge-triggered: repeated minimised events call
        // enterBackground once.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !s_background) {
            s_background = true;
            application->enterBackground();
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_RESTORED && s_background) {
            s_background = false;
            application->enterForeground();
            return true;
        }
    }
    // Every other event, including resize and focus window events, goes to the window view if one
    // exists.
    if (CCEGLView* view = windowView()) {
        view->handleEvent(event);
    }
    return true;
}

} // namespace

// Example with period 1/60: next 1.0 and now 1.005 give a frame and next 1.0167; after a stall to
// now 1.1 the grid step to 1.0334 is still past, so next becomes 1.1167.
bool CCFramePacer::due(double now, double period)
{
    if (now < m_next) {
        return false;
    }
    m_next += period;
    if (m_next <= now) {
        m_next = now + period;
    }
    return true;
}

void CCDesktopLoop::setClock(std::function<double()> now, std::function<void(double)> wait)
{
    s_now = std::move(now);
    s_wait = std::move(wait);
}

double CCDesktopLoop::now()
{
    return s_now ? s_now() : monotonicSeconds();
}

long CCDesktopLoop::frameCount()
{
    return s_frames;
}

bool CCDesktopLoop::isInBackground()
{
    return s_background;
}

int CCDesktopLoop::run(CCApplication* application)
{
    // Reset per run so frameCount and isInBackground describe only this run.
    s_frames = 0;
    s_background = false;
    CCFramePacer pacer;
    pacer.reset(now());
    bool running = true;
    while (running) {
        SDL_Event event;
        while (running && SDL_PollEvent(&event) != 0) {
            running = dispatch(application, event);
        }
        if (!running) {
            break;
        }
        if (CCEGLView* view = windowView()) {
            view->deliverKeyboardNotifications();
        }
        // Interval 1 when no driver exists; interval 2 gives a period of 1/30 s.
        const int interval = CCDirectorCaller::exists() ? CCDirectorCaller::sharedDirectorCaller()->getInterval() : 1;
        const double period = static_cast<double>(interval) / 60.0;
        if (pacer.due(now(), period)) {
            ++s_frames;
            // A stopped director only returns early from its main loop; events go on.
            if (CCDirectorCaller::exists() && CCDirectorCaller::sharedDirectorCaller()->isArmed()) {
                CCDirectorCaller::sharedDirectorCaller()->doCaller();
            }
        }
        CCApplication::runTickCallbacks();
        // Negative when already late, and waitForEvents then returns at once.
        waitForEvents(pacer.next() - now());
    }
    return 0;
}

} // namespace engine
