#ifndef CLASSES_MAIN_APPCONTROLLER_H
#define CLASSES_MAIN_APPCONTROLLER_H

#include "ClientConfig.h"

class AppDelegate;

// The platform side of start-up and of the life cycle, between the launcher (which has made
// the view) and the engine's application. Main thread only.
class AppController {
public:
    // Channel SDK set-up, the reminders reset, then the engine's application run. Returns what
    // run() returns.
    static int launch(AppDelegate* application, const ClientConfig& config);

    // The channel SDK's set-up calls, in the order the game makes them.
    static void initSDK(const ClientConfig& config);

    // Focus lost and gained: the director pauses and resumes.
    static void applicationWillResignActive();
    static void applicationDidBecomeActive();

    // Background and quit schedule the daily reminder, foreground resets the reminders; added
    // once as listeners of the application's life-cycle steps.
    static void listenToLifeCycle();
    static void stopListening();

    // After the last frame, before `main` returns its status: the game server connection and
    // the HTTP worker are stopped and joined, the director ends (scenes leave, caches and the
    // view go), then the audio engine closes. No thread of ours is left for the static
    // destructors to race.
    static void shutdown();
};

#endif
