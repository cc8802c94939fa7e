#ifndef CLASSES_MAIN_OPENURL_H
#define CLASSES_MAIN_OPENURL_H

#include <functional>
#include <string>
#include <vector>

// Opens an address in the desktop's browser. The base does nothing; getInstance() makes the
// Linux subclass on first use and keeps it. Main thread only.
class COpenUrl {
public:
    virtual ~COpenUrl() = default;
    static COpenUrl* getInstance();
    virtual void openUrl(std::string url);
};

// The Linux opener: `xdg-open URL`, started without a shell, the URL its only argument. The
// address comes from the content server, so only "http://" and "https://" addresses of at most
// kMaxUrlBytes without control characters or spaces are opened; others are logged and dropped.
class COpenLinuxUrl : public COpenUrl {
public:
    static constexpr size_t kMaxUrlBytes = 2048;
    // Starts program with args (args[0] is the program); true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& args)>;

    void openUrl(std::string url) override;

    static bool isOpenable(const std::string& url);
    // Replaces the launcher (tests record instead of starting a browser); empty restores
    // posix_spawnp.
    static void setLauncher(Launcher launcher);
};

#endif
