#ifndef ENGINE_PLATFORM_LINUX_CCFILEUTILSLINUX_H
#define ENGINE_PLATFORM_LINUX_CCFILEUTILSLINUX_H

#include "platform/CCFileUtils.h"

#include <string>

namespace engine {

// File utilities on Linux. A read-only resource root stands for the application bundle:
// a relative folder and name resolve to the regular file root/folder/name.
class CCFileUtilsLinux : public CCFileUtils {
public:
    // Process-wide folders; they outlive purgeFileUtils. Each ends in "/" once set.
    // An empty root means the folder of the executable.
    static void setResourceRoot(const std::string& folder);
    static std::string getResourceRoot();
    // Empty means the XDG default ($XDG_DATA_HOME/<app>/, else ~/.local/share/<app>/).
    static void setWritableFolder(const std::string& folder);
    // Empty means the XDG default ($XDG_CACHE_HOME/<app>/, else ~/.cache/<app>/).
    static void setCachesFolder(const std::string& folder);
    // Created on first use; ends in "/".
    static std::string getCachesPath();

    // A leading "~" becomes $HOME.
    static std::string expandHome(const std::string& path);

    ~CCFileUtilsLinux() override;

    std::string getWritablePath() override;
    bool isFileExist(const std::string& strFilePath) override;
    bool isAbsolutePath(const std::string& strPath) override;
    std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                   const std::string& strFilename) override;

    CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename) override;
    bool writeToFile(CCDictionary* dict, const std::string& fullPath) override;
    CCArray* createCCArrayWithContentsOfFile(const std::string& filename) override;

protected:
    std::string getPathForOpening(const std::string& path) override;
    bool isOpenedRegularFile(std::FILE* fp) override;

private:
    friend class CCFileUtils;
    CCFileUtilsLinux();
};

} // namespace engine

#endif
