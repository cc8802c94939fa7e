#ifndef CLASSES_MAIN_APPDELEGATE_H
#define CLASSES_MAIN_APPDELEGATE_H

#include "platform/CCApplication.h"

#include <string>
#include <vector>

// The game's application: configures the engine (signal handlers, frame rate, design size,
// search paths, platform and device facts, dynamic fonts, the launch page) and reacts to background and
// foreground. The platform launcher gives the director its view before run(). Main thread only.
class AppDelegate : public engine::CCApplication {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Through the exit seam: a driven run records status 0 and ends; otherwise exits 0.
    void applicationExit() override;

    void fixDesignResolutionSize();
    void initSearchPaths();
    void initPlatform();
    void initDeviceInfo();
    void createFont();
    // The scene-backed hosts of the network centre and the push handler, and the login control.
    void initNetwork();
    // Copies a packaged file into the writable folder through a temporary file; every write
    // is checked, so a failed copy leaves no file. False when nothing was copied.
    bool _copyFileToWritableFolder(const char* name);

    // Starts the font copy on a worker thread, so that it runs while the platform sets GL up;
    // createFont waits for it before any font is opened. Call once, from the main thread, after
    // the resource root and the writable folder are set. Without it createFont copies in place.
    static void startFontCopy();

    // The sixteen folders of the search order, in that order.
    static const std::vector<std::string>& searchFolders();
    // The search order start-up sets: the writable folder and its sixteen folders, the sixteen
    // relative folders, then `current`.
    static std::vector<std::string> launchSearchPaths(const std::vector<std::string>& current);
    static const char* const kPlatformId;
    static const char* const kFontFile;
    static const char* const kDeviceIdDefault;
    static constexpr int kFontCount = 17;

    enum class FontCopy { kNone, kCopied, kKept, kFailed };
    static FontCopy lastFontCopy();
    static const char* fontCopyName(FontCopy copy);
    // Whether the last start-up's push of page 1 built a page.
    static bool launchPageBuilt();
};

#endif
