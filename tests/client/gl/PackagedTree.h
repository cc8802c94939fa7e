#pragma once

#include "CCBGlobalDefine.h"

#include "CCBReader/CCNodeLoaderLibrary.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace clienttest {

// Links the client's packaged layouts, sheets and fonts under RES, one link per file, leaving out
// the launch page's layout: a test that looks at the scene would otherwise find the launch page
// running its download chain against no content server. False with ERROR set on a failure.
inline bool linkPackagedTreeWithoutLaunch(const std::string& packagedDir, const std::string& res,
                                          std::error_code& error)
{
    namespace fs = std::filesystem;
    const fs::path from = packagedDir + "/ccbResources";
    const fs::path to = res + "ccbResources";
    for (const auto& entry : fs::recursive_directory_iterator(from, error)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(target, error);
        } else if (entry.path().filename() != "LaunchFrame.ccbi") {
            fs::create_symlink(entry.path(), target, error);
        }
        if (error) {
            return false;
        }
    }
    return !error;
}

// Puts a stand-in page class under a layout's loader name for one test; the library keeps the
// first loader of a name, so the one there goes first.
inline void useStandInLoader(const char* name, engine::extension::CCNodeLoader* standIn)
{
    auto* library = engine::extension::CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    library->unregisterCCNodeLoader(name);
    library->registerCCNodeLoader(name, standIn);
}

// Puts the game's own loader of page `id` back under `name`, for the tests that follow.
inline void restorePageLoader(const char* name, CCB_ID id)
{
    auto* library = engine::extension::CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    library->unregisterCCNodeLoader(name);
    library->registerCCNodeLoader(name, getCCBLoader(id));
}

} // namespace clienttest
