/*
 * Resolves the resource, writable and cache folders for the Linux file utilities, and maps names
 * onto them. The three folder strings live in one process-wide struct behind a mutex. Setters pin
 * relative folders to the working folder when they are called. Getters fill an empty slot on first
 * use: the resource root from the executable's folder, and the writable and cache folders from XDG
 * variables or $HOME fallbacks, which are created on disk. Relative names resolve against the
 * resource root and must be regular files. Names starting with "/" or "~" are used after "~"
 * expansion and may name folders.
 */
#include "platform/linux/CCFileUtilsLinux.h"

#include "platform/linux/CCAtomicFile.h"
#include "platform/linux/CCPlist.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCCommon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#ifndef ENGINE_APP_FOLDER
#error "ENGINE_APP_FOLDER names the application's folder under the XDG data and cache homes"
#endif

namespace engine {

namespace {

// The folders are process-wide; a purge of the singleton keeps them.
struct Folders {
    std::mutex lock;
    std::string resourceRoot;
    std::string writable;
    std::string caches;
};

// Never destroyed: other static destructors may still ask for the folders at exit.
Folders& folders()
{
    static Folders* f = new Folders();
    return *f;
}

std::string withSlash(std::string folder)
{
    // An empty folder stays empty, so a slot set to "" still reads as unset and its getter picks
    // the default.
    if (!folder.empty() && folder.back() != '/') {
        folder += "/";
    }
    return folder;
}

// Folders given relative to the working folder are pinned when set: search paths treat
// relative entries as resource folders.
std::string pinnedFolder(const std::string& folder)
{
    // A "~" folder counts as absolute and is expanded only when used. If getcwd fails, the
    // relative folder is kept as given.
    if (folder.empty() || folder[0] == '/' || folder[0] == '~') {
        return withSlash(folder);
    }
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof(cwd)) == nullptr) {
        return withSlash(folder);
    }
    // With a working folder of /home/u/game, "assets" becomes "/home/u/game/assets/".
    return withSlash(std::string(cwd) + "/" + folder);
}

std::string executableFolder()
{
    char buffer[PATH_MAX + 1];
    // readlink writes no terminating NUL, so the string is built from the returned length.
    // "/opt/app/bin/run" gives "/opt/app/bin/", with the slash kept.
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) {
        return "./";
    }
    std::string path(buffer, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

// $VAR/<app>/ when VAR holds an absolute path, else $HOME/fallback/<app>/.
std::string xdgFolder(const char* variable, const char* homeFallback)
{
    const char* base = std::getenv(variable);
    std::string folder;
    // An unset or relative value falls back to $HOME, and an unset or empty HOME falls back to
    // /tmp. With XDG_DATA_HOME unset and HOME=/home/u, the result is
    // "/home/u/.local/share/<app>/".
    if (base != nullptr && base[0] == '/') {
        folder = withSlash(base);
    } else {
        const char* home = std::getenv("HOME");
        folder = withSlash(home != nullptr && home[0] != '\0' ? home : "/tmp");
        folder += homeFallback;
    }
    return folder + ENGINE_APP_FOLDER "/";
}

// The set folder, else the XDG default; made on first use.
std::string folderInUse(std::string& slot, const char* variable, const char* homeFallback)
{
    std::string folder;
    {
        // The lock covers only reading or filling the slot.
        std::lock_guard<std::mutex> guard(folders().lock);
        if (slot.empty()) {
            slot = xdgFolder(variable, homeFallback);
        }
        folder = slot;
    }
    // Folder creation runs on every call, outside the lock, and on the expanded path because a set
    // folder may begin with "~".
    ccMakeFolders(CCFileUtilsLinux::expandHome(folder));
    return folder;
}

bool hasEntry(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

CCFileUtils* CCFileUtils::sharedFileUtils()
{
    if (s_sharedFileUtils == nullptr) {
        s_sharedFileUtils = new CCFileUtilsLinux();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

CCFileUtilsLinux::CCFileUtilsLinux() = default;

CCFileUtilsLinux::~CCFileUtilsLinux() = default;

void CCFileUtilsLinux::setResourceRoot(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(folders().lock);
    folders().resourceRoot = pinnedFolder(folder);
}

std::string CCFileUtilsLinux::getResourceRoot()
{
    std::lock_guard<std::mutex> guard(folders().lock);
    if (folders().resourceRoot.empty()) {
        folders().resourceRoot = executableFolder();
    }
    return folders().resourceRoot;
}

void CCFileUtilsLinux::setWritableFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(folders().lock);
    folders().writable = pinnedFolder(folder);
}

void CCFileUtilsLinux::setCachesFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(folders().lock);
    folders().caches = pinnedFolder(folder);
}

std::string CCFileUtilsLinux::getCachesPath()
{
    return folderInUse(folders().caches, "XDG_CACHE_HOME", ".cache/");
}

std::string CCFileUtilsLinux::getWritablePath()
{
    return folderInUse(folders().writable, "XDG_DATA_HOME", ".local/share/");
}

std::string CCFileUtilsLinux::expandHome(const std::string& path)
{
    // Only a leading "~" is replaced. With HOME=/home/u, "~/x" gives "/home/u/x"; with HOME unset
    // it gives "/x".
    if (path.empty() || path[0] != '~') {
        return path;
    }
    const char* home = std::getenv("HOME");
    std::string expanded = home != nullptr ? home : "";
    return expanded + path.substr(1);
}

bool CCFileUtilsLinux::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && (strPath[0] == '/' || strPath[0] == '~');
}

bool CCFileUtilsLinux::isFileExist(const std::string& strFilePath)
{
    if (strFilePath.empty()) {
        return false;
    }
    if (isAbsolutePath(strFilePath)) {
        // A file or a folder.
        return hasEntry(expandHome(strFilePath));
    }
    // Relative: a regular file under the resource root, folder part and name kept apart.
    return isRegularFile(getResourceRoot() + strFilePath);
}

std::string CCFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename)
{
    // An empty result means not found. An absolute directory accepts any entry, while a relative
    // one is prefixed with the resource root and must be a regular file.
    if (isAbsolutePath(strDirectory)) {
        std::string path = strDirectory + strFilename;
        return hasEntry(expandHome(path)) ? path : std::string();
    }
    std::string path = getResourceRoot() + strDirectory + strFilename;
    return isRegularFile(path) ? path : std::string();
}

bool CCFileUtilsLinux::isOpenedRegularFile(std::FILE* fp)
{
    struct stat st;
    return fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode);
}

std::string CCFileUtilsLinux::getPathForOpening(const std::string& path)
{
    if (isAbsolutePath(path)) {
        return expandHome(path);
    }
    // Relative names never open from the working folder: the resource root stands for it.
    return getResourceRoot() + path;
}

// Reads a property list found through the shared search paths; null when unreadable.
template <typename T>
T* readPlist(CCFileUtils* files, const std::string& filename, T* (*reader)(const unsigned char*, size_t))
{
    // The name is resolved through the shared instance's search paths, while `files` reads the
    // bytes, capped at kMaxPlistBytes.
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(filename.c_str());
    unsigned long size = 0;
    unsigned char* data = files->getFileData(fullPath.c_str(), "rb", &size, kMaxPlistBytes);
    // A null buffer with a reported size above the cap is the only failure logged.
    if (data == nullptr && size > kMaxPlistBytes) {
        CCLog("property list %s: %lu bytes, more than a property list may hold", filename.c_str(), size);
    }
    T* result = data != nullptr ? reader(data, size) : nullptr;
    // The reader is done with the raw bytes by now, so they are freed whether or not parsing
    // succeeded.
    delete[] data;
    return result;
}

CCDictionary* CCFileUtilsLinux::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    return readPlist(this, filename, ccPlistReadDictionary);
}

CCArray* CCFileUtilsLinux::createCCArrayWithContentsOfFile(const std::string& filename)
{
    CCArray* array = readPlist(this, filename, ccPlistReadArray);
    // An unreadable or unparsable array file yields an empty array, whereas the dictionary reader
    // returns null.
    return array != nullptr ? array : new CCArray();
}

bool CCFileUtilsLinux::writeToFile(CCDictionary* dict, const std::string& fullPath)
{
    // The path is expanded first, and the file is written with mode 0644.
    return ccWriteFileAtomically(expandHome(fullPath), ccPlistWriteDictionary(dict), 0644);
}

} // namespace engine
