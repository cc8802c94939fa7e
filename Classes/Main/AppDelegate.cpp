#include "AppDelegate.h"

#include "ClientExit.h"
#include "HandleException.h"

#include "Login/LoginNetworkControl.h"
#include "SceneHosts.h"
#include "SceneManager.h"

#include "Common/GameRuntimeInfor.h"
#include "Common/NotificaitonCenter.h"
#include "Common/ParserResFile.h"
#include "Common/Storage/UserDefaultManager.h"

#include "CCDirector.h"
#include "SimpleAudioEngine.h"
#include "dfont/dfont_manager.h"
#include "platform/CCCommon.h"
#include "platform/CCDevice.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <iterator>
#include <system_error>

using namespace engine;

const char* const AppDelegate::kPlatformId = "10007";
const char* const AppDelegate::kFontFile = "DroidSansFallback.ttf";
const char* const AppDelegate::kDeviceIdDefault = "not exist";

namespace {

AppDelegate::FontCopy g_lastFontCopy = AppDelegate::FontCopy::kNone;
bool g_launchPageBuilt = false;

enum class CopyResult { kCopied, kNoSource, kWriteFailed };

// A font copy started ahead of createFont. The future's destructor waits for the worker, so
// a run that ends before createFont does not leave it behind.
struct PendingFontCopy {
    std::string source;
    std::future<CopyResult> result;
};
PendingFontCopy g_pendingFontCopy;

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies `size` bytes of one open file into another: in the kernel where it can, else
// through a buffer.
bool copyContents(int in, int out, off_t size)
{
    off_t left = size;
    while (left > 0) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        left -= n;
    }
    if (left == 0) {
        return true;
    }
    // Nothing copied yet (no kernel copy between these files): start again by hand. A copy cut
    // midway fails instead, as a short write does.
    if (left != size || lseek(in, 0, SEEK_SET) != 0) {
        return false;
    }
    char buffer[64 * 1024];
    while (left > 0) {
        const ssize_t n = read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || n > left || !writeAll(out, buffer, static_cast<size_t>(n))) {
            return false;
        }
        left -= n;
    }
    return true;
}

// Copies a whole regular file to `destination` through "<destination>.part", checking every
// write and syncing before the rename: a cut copy would be kept by every later launch.
CopyResult copyWholeFile(const std::string& source, const std::string& destination)
{
    // A name the search paths did not find comes back as it was: never opened from the working folder.
    if (source.empty() || source[0] != '/') {
        return CopyResult::kNoSource;
    }
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return CopyResult::kNoSource;
    }
    struct stat info {};
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        close(in);
        return CopyResult::kNoSource;
    }
    const std::string temporary = destination + ".part";
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = out >= 0;
    if (ok) {
        ok = copyContents(in, out, info.st_size);
        ok = fsync(out) == 0 && ok;
        ok = close(out) == 0 && ok;
    }
    close(in);
    if (!ok || std::rename(temporary.c_str(), destination.c_str()) != 0) {
        std::remove(temporary.c_str());
        return CopyResult::kWriteFailed;
    }
    return CopyResult::kCopied;
}

void logFailedCopy(CopyResult result, const char* name)
{
    if (result == CopyResult::kNoSource) {
        CCLog("AppDelegate: %s not found; not copied", name);
    } else if (result == CopyResult::kWriteFailed) {
        CCLog("AppDelegate: could not copy %s to the writable folder", name);
    }
}

} // namespace

const std::vector<std::string>& AppDelegate::searchFolders()
{
    // The one list the table loader's start-up order uses too.
    static const std::vector<std::string> folders(std::begin(kResourceSearchFolders), std::end(kResourceSearchFolders));
    return folders;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    CHandleException::getInstance()->initException();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    CCDirector* director = CCDirector::sharedDirector();
    setAnimationInterval(1.0 / 60);
    director->setAnimationInterval(1.0 / 60);
    fixDesignResolutionSize();
    initSearchPaths();
    initPlatform();
    initDeviceInfo();
    createFont();
    initNetwork();
    g_launchPageBuilt = CScenseManager::getInstance()->pushUI(CCB_ID_LAUNCH_FRAME, ZORDER_INSCENSE_BASE,
                                                              SCENSE_NODE_TAG_LAUNCH) != nullptr;
    return true;
}

void AppDelegate::initNetwork()
{
    CNetworkCenter::getInstance()->setHost(CSceneNetworkCenterHost::sharedHost());
    CCommonNetworkCenter::getInstance()->setHost(CScenePushHost::sharedHost());
    // From here on the login control hears every status change of the connection.
    CLoginNetworkControl::getInstance();
}

void AppDelegate::fixDesignResolutionSize()
{
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    if (view == nullptr) {
        CCLog("AppDelegate: no GL view to size");
        return;
    }
    // The whole 640 x 960 design shows, letterboxed.
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);
}

std::vector<std::string> AppDelegate::launchSearchPaths(const std::vector<std::string>& current)
{
    std::vector<std::string> paths = current;
    const std::vector<std::string>& folders = searchFolders();
    // Each inserted at the front, last first: the list then reads in the folders' order.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        paths.insert(paths.begin(), *it);
    }
    const std::string writable = GetResourceWritableFolder();
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        paths.insert(paths.begin(), writable + *it);
    }
    paths.insert(paths.begin(), writable);
    return paths;
}

void AppDelegate::initSearchPaths()
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    files->setSearchPaths(launchSearchPaths(files->getSearchPaths()));
}

void AppDelegate::initPlatform()
{
    CGameRuntimeInfor::getInstance()->setPlatform(kPlatformId);
}

void AppDelegate::initDeviceInfo()
{
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();
    std::string id = settings->getValue(USER_KEY_DEVICE_ID, kDeviceIdDefault);
    if (id == kDeviceIdDefault) {
        id = CCDevice::getUniqueID();
        settings->setValue(USER_KEY_DEVICE_ID, id);
    }
    CGameRuntimeInfor::getInstance()->setDeviceId(id);
    CGameRuntimeInfor::getInstance()->setDeviceModel(CCDevice::getMODEL());
}

void AppDelegate::startFontCopy()
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string destination = files->getWritablePath() + kFontFile;
    if (g_pendingFontCopy.result.valid() || files->isFileExist(destination)) {
        return;
    }
    // The source is the one createFont will find: looked up under the order start-up sets,
    // which is then taken back until start-up sets it.
    const std::vector<std::string> current = files->getSearchPaths();
    files->setSearchPaths(launchSearchPaths(current));
    g_pendingFontCopy.source = files->fullPathForFilename(kFontFile);
    files->setSearchPaths(current);
    try {
        g_pendingFontCopy.result = std::async(std::launch::async, copyWholeFile, g_pendingFontCopy.source, destination);
    } catch (const std::system_error&) {
        // No thread to be had: createFont copies in place.
    }
}

void AppDelegate::createFont()
{
    const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + kFontFile;
    if (g_pendingFontCopy.result.valid()) {
        const CopyResult early = g_pendingFontCopy.result.get();
        if (g_pendingFontCopy.source == CCFileUtils::sharedFileUtils()->fullPathForFilename(kFontFile)) {
            logFailedCopy(early, kFontFile);
            g_lastFontCopy = early == CopyResult::kCopied ? FontCopy::kCopied : FontCopy::kFailed;
        } else {
            // The order changed since the copy began: copy from the file it now names, and keep
            // nothing of the other when that fails.
            if (!_copyFileToWritableFolder(kFontFile)) {
                std::remove(path.c_str());
                g_lastFontCopy = FontCopy::kFailed;
            } else {
                g_lastFontCopy = FontCopy::kCopied;
            }
        }
    } else if (CCFileUtils::sharedFileUtils()->isFileExist(path)) {
        g_lastFontCopy = FontCopy::kKept;
    } else {
        g_lastFontCopy = _copyFileToWritableFolder(kFontFile) ? FontCopy::kCopied : FontCopy::kFailed;
    }
    dfont::FontFactory* fonts = dfont::FontFactory::instance();
    for (int size = 18; size <= 50; size += 2) {
        char alias[24];
        std::snprintf(alias, sizeof(alias), "Font_%d", size);
        fonts->create_font(alias, path.c_str(), 0xFFFFFFFF, size, dfont::FONT_STYLE_NORMAL, 1.0f, 0xFF000000, 0,
                           static_cast<int>(dfont_default_ppi));
    }
}

bool AppDelegate::_copyFileToWritableFolder(const char* name)
{
    const std::string source = CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
    const std::string destination = CCFileUtils::sharedFileUtils()->getWritablePath() + name;
    const CopyResult result = copyWholeFile(source, destination);
    logFailedCopy(result, name);
    return result == CopyResult::kCopied;
}

void AppDelegate::applicationDidEnterBackground()
{
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_BACKGROUND, nullptr);
    CCDirector::sharedDirector()->stopAnimation();
    if (CUserDefaultManager::getInstance()->getValue(USER_KEY_MUSIC, true)) {
        audio::SimpleAudioEngine::sharedEngine()->pauseBackgroundMusic();
    }
}

void AppDelegate::applicationWillEnterForeground()
{
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_FOREGROUND, nullptr);
    CCDirector::sharedDirector()->startAnimation();
    if (CUserDefaultManager::getInstance()->getValue(USER_KEY_MUSIC, true)) {
        audio::SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic();
    } else {
        audio::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic();
        CUserDefaultManager::getInstance()->setValue(USER_KEY_MUSIC, false);
    }
}

void AppDelegate::applicationExit()
{
    ClientExit::exitWith(0);
}

AppDelegate::FontCopy AppDelegate::lastFontCopy()
{
    return g_lastFontCopy;
}

const char* AppDelegate::fontCopyName(FontCopy copy)
{
    switch (copy) {
    case FontCopy::kCopied:
        return "copied";
    case FontCopy::kKept:
        return "kept";
    case FontCopy::kFailed:
        return "failed";
    case FontCopy::kNone:
        break;
    }
    return "none";
}

bool AppDelegate::launchPageBuilt()
{
    return g_launchPageBuilt;
}
