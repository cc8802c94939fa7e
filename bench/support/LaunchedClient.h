#pragma once
// The application in-process on the packaged tree for the benchmarks that time pages: launched
// once per process, on the headless GL view, with a fresh writable folder.
#include "AppController.h"
#include "AppDelegate.h"
#include "ClientConfig.h"
#include "SceneManager.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/EGLHeadlessContext.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchclient {

// A new empty folder under the system's temporary folder, with a trailing slash; empty on failure.
inline std::string freshFolder(const char* name)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(&pattern[0]) == nullptr) {
        return std::string();
    }
    return pattern + "/";
}

// The application on the packaged tree beside `clientPath` (game_client), launched once for every
// benchmark that needs it; null without headless GL.
inline AppDelegate* launchedApplication(const std::string& clientPath)
{
    static AppDelegate* application = nullptr;
    static bool tried = false;
    if (tried) {
        return application;
    }
    tried = true;
    const std::string writable = freshFolder("bench_client");
    engine::CCFileUtilsLinux::setResourceRoot(std::filesystem::path(clientPath).parent_path().string() + "/");
    engine::CCFileUtilsLinux::setWritableFolder(writable);
    if (engine::EGLHeadlessContext::shared() == nullptr) {
        return nullptr;
    }
    engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
    view->setFrameSize(engine::CCEGLView::kDefaultWidth, engine::CCEGLView::kDefaultHeight);
    view->makeCurrent();
    engine::CCDirector::sharedDirector()->setOpenGLView(view);
    application = new AppDelegate();
    AppController::launch(application, ClientConfig());
    return application;
}

// A quiet scene: the launch page and whatever it opened are gone.
inline void clearScene()
{
    CScenseManager::getInstance()->removeAllUIs();
    engine::CCDirector::sharedDirector()->mainLoop();
}

} // namespace benchclient
