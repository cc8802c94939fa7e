/*
 * Opens http and https addresses by starting xdg-open as a child process, unless a replacement
 * launcher has been set. openUrl checks the address with isOpenable, then calls the launcher or
 * spawnProgram. spawnProgram keeps each child's pid in a process-wide list and, before each new
 * start, reaps the children that have exited so they do not linger as zombies.
 */
#include "OpenUrl.h"

#include "platform/CCCommon.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace {

// Browsers started earlier, reaped without waiting on the next call.
std::vector<pid_t>& startedOpeners()
{
    static std::vector<pid_t> pids;
    return pids;
}

void reapFinishedOpeners()
{
    auto& pids = startedOpeners();
    for (size_t i = 0; i < pids.size();) {
        int status = 0;
        // waitpid returns 0 while the child runs; its pid once reaped, or -1, both end tracking.
        if (waitpid(pids[i], &status, WNOHANG) != 0) {
            pids.erase(pids.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

bool spawnProgram(const std::vector<std::string>& args)
{
    reapFinishedOpeners();
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& arg : args) {
        // The pointers borrow from args, which outlives posix_spawnp; the list ends with a null as
        // exec requires.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    startedOpeners().push_back(pid);
    return true;
}

COpenLinuxUrl::Launcher& launcher()
{
    static COpenLinuxUrl::Launcher current;
    return current;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

COpenUrl* COpenUrl::getInstance()
{
    static COpenUrl* instance = new COpenLinuxUrl();
    return instance;
}

void COpenUrl::openUrl(std::string /*url*/) {}

bool COpenLinuxUrl::isOpenable(const std::string& url)
{
    if (url.size() > kMaxUrlBytes) {
        return false;
    }
    const bool http = startsWith(url, "http://") && url.size() > 7;
    const bool https = startsWith(url, "https://") && url.size() > 8;
    if (!http && !https) {
        return false;
    }
    for (unsigned char c : url) {
        // Space, control bytes and DEL are refused; bytes above 0x7f pass.
        if (c <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

void COpenLinuxUrl::setLauncher(Launcher replacement)
{
    launcher() = std::move(replacement);
}

void COpenLinuxUrl::openUrl(std::string url)
{
    if (!isOpenable(url)) {
        engine::CCLog("openUrl: refused an address of %zu bytes (only http:// and https:// of at most %zu)", url.size(),
                      kMaxUrlBytes);
        return;
    }
    const std::vector<std::string> args = {"xdg-open", url};
    // True only means the program started; xdg-open's own exit status is not checked.
    const bool started = launcher() ? launcher()(args) : spawnProgram(args);
    if (!started) {
        engine::CCLog("openUrl: xdg-open could not start");
    }
}
