#ifndef ENGINE_PLATFORM_CCAPPLICATION_H
#define ENGINE_PLATFORM_CCAPPLICATION_H

#include "platform/CCApplicationProtocol.h"

#include <functional>

namespace engine {

// What the platform loop tells listeners about the application's life.
enum class ccApplicationEvent {
    kEnterBackground,
    kEnterForeground,
    kExit,
};

// The one application object. The game's delegate derives from it; run() lets the delegate
// set up the engine, then arms the frame driver.
class CCApplication {
public:
    // A second application object stops the process.
    CCApplication();
    virtual ~CCApplication();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The rate of the frame driver: seconds per frame, in whole display refreshes.
    virtual void setAnimationInterval(double interval);
    virtual ccLanguageType getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform();
    // Ends the process with status 0.
    virtual void applicationExit();

    // Calls applicationDidFinishLaunching and, when it answers true, arms the frame driver.
    // With a window view the desktop loop then runs until quit; headless it returns at once.
    // Returns 0.
    int run();

    // Stops the process when there is no application object.
    static CCApplication* sharedApplication();

    // The platform's life-cycle steps. Background: settings flushed, then the delegate, then
    // the listeners. Foreground: the delegate, then the listeners. Quit: settings flushed, the
    // listeners, then applicationExit().
    void enterBackground();
    void enterForeground();
    void quit();

    // Work the platform loop runs once per pass, after any frame (music refills and the like).
    // Ids are never 0 and never reused; removing inside a callback is safe.
    static int addTickCallback(std::function<void()> callback);
    static void removeTickCallback(int id);
    static void runTickCallbacks();

    // Listeners of the life-cycle steps above, called in the order they were added.
    static int addEventListener(std::function<void(ccApplicationEvent)> listener);
    static void removeEventListener(int id);
    static void notifyEventListeners(ccApplicationEvent event);

protected:
    static CCApplication* sm_pSharedApplication;
};

// The language code of a locale value ("zh_CN.UTF-8" -> zh) mapped to a ccLanguageType;
// anything unknown, empty or not made of letters gives English.
ccLanguageType ccLanguageFromLocale(const char* locale);

} // namespace engine

#endif
