#pragma once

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

} // namespace clienttest
