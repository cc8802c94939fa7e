/*
 * Writes a file so that readers see either the old contents or the whole new ones, and creates
 * folder chains. The data goes to a hidden mkstemp file beside the target. That file is written,
 * given its mode and synced, then renamed over the target. The folder is synced last, so the
 * rename itself persists.
 */
#include "platform/linux/CCAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

// Resumes after partial writes and EINTR; any other write error answers false.
bool writeAll(int fd, const char* data, size_t len)
{
    while (len > 0) {
        ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ccWriteFileAtomically(const std::string& path, const std::string& data, mode_t mode)
{
    if (path.empty() || path.back() == '/') {
        return false;
    }
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (folder.empty()) {
        folder = "/";
    }
    // Example: "/data/save.json" gives the template "/data/.save.json.XXXXXX"; the temporary file
    // sits in the target's folder, so rename stays on one filesystem.
    std::string tmpl = folder + (folder.back() == '/' ? "" : "/") + "." + name + ".XXXXXX";
    std::vector<char> tmpPath(tmpl.begin(), tmpl.end());
    tmpPath.push_back('\0');

    int fd = ::mkstemp(tmpPath.data());
    if (fd < 0) {
        return false;
    }
    // fchmod on the open descriptor sets the final mode before the rename makes the file visible
    // at path.
    bool ok = writeAll(fd, data.data(), data.size()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0) {
        ok = false;
    }
    if (ok && ::rename(tmpPath.data(), path.c_str()) != 0) {
        ok = false;
    }
    // Every failure after mkstemp removes the temporary file and leaves the target untouched.
    if (!ok) {
        ::unlink(tmpPath.data());
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool ccMakeFolders(const std::string& folder)
{
    if (folder.empty()) {
        return false;
    }
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Each pass takes the prefix before the next slash: "/a/b" tries "/a" then "/a/b"; "a/b"
        // tries "a" then "a/b".
        pos = folder.find('/', pos + 1);
        std::string part = folder.substr(0, pos);
        if (part.empty()) {
            continue;
        }
        // EEXIST passes so existing levels are accepted; the closing stat checks that the whole
        // path is a directory, since EEXIST also covers a plain file.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace engine
