#include "AppDelegate.h"

#include "ClientExit.h"
#include "HandleException.h"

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

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace engine;

const char* const AppDelegate::kPlatformId = "10007";
const char* const AppDelegate::kFontFile = "DroidSansFallback.ttf";
const char* const AppDelegate::kDeviceIdDefault = "not exist";

namespace {

AppDelegate::FontCopy g_lastFontCopy = AppDelegate::FontCopy::kNone;
bool g_launchPageBuilt = false;

} // namespace

const std::vector<std::string>& AppDelegate::searchFolders()
{
    static const std::vector<std::string> folders = {
        "data",
        "configuration/",
        "ccbResources/resources/ui",
        "ccbResources/resources/ui/images2.plist",
        "ccbResources/resources/ui/images.plist",
        "ccbResources/resources/monster",
        "ccbResources/resources/skill",
        "ccbResources/resources/other",
        "ccbResources/resources/hero",
        "ccbResources/resources/equip",
        "ccbResources/resources/item",
        "ccbResources/resources/map",
        "ccbResources/resources/background",
        "ccbResources/resources/font",
        "help",
        "music",
    };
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
    g_launchPageBuilt = CScenseManager::getInstance()->pushUI(CCB_ID_LAUNCH_FRAME, ZORDER_INSCENSE_BASE,
                                                              SCENSE_NODE_TAG_LAUNCH) != nullptr;
    return true;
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

void AppDelegate::initSearchPaths()
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->getSearchPaths();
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
    files->setSearchPaths(paths);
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

void AppDelegate::createFont()
{
    const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + kFontFile;
    if (CCFileUtils::sharedFileUtils()->isFileExist(path)) {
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
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(source.c_str(), "rb", &size);
    if (data == nullptr || size == 0) {
        delete[] data;
        CCLog("AppDelegate: %s not found; not copied", name);
        return false;
    }
    const std::string destination = CCFileUtils::sharedFileUtils()->getWritablePath() + name;
    const std::string temporary = destination + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok) {
        ok = std::fwrite(data, 1, size, file) == size;
        ok = std::fflush(file) == 0 && ok;
        ok = fsync(fileno(file)) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
    }
    delete[] data;
    // A cut copy would be kept by every later launch: only a whole file takes the name.
    if (!ok || std::rename(temporary.c_str(), destination.c_str()) != 0) {
        std::remove(temporary.c_str());
        CCLog("AppDelegate: could not copy %s to the writable folder", name);
        return false;
    }
    return true;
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
