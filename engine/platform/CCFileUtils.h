#ifndef ENGINE_PLATFORM_CCFILEUTILS_H
#define ENGINE_PLATFORM_CCFILEUTILS_H

#include "ccTypeInfo.h"
#include "platform/CCPlatformMacros.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class CCDictionary;
class CCArray;

// Turns file names into full paths through search paths x resolution folders, and reads files.
// The platform subclass decides existence, absolute paths, joining and the writable folder.
class CCFileUtils : public TypeInfo {
public:
    // Creates the platform subclass on first use.
    static CCFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    unsigned int getClassTypeInfo() override;
    virtual ~CCFileUtils();

    virtual void purgeCachedEntries();

    // No cap on what getFileData reads.
    static constexpr unsigned long kNoSizeCap = static_cast<unsigned long>(-1);

    // Whole file, resolved through the search paths. Caller frees with delete[]; no terminating
    // zero. Null with *pSize 0 on a miss; an empty file gives a non-null buffer and size 0. A
    // file larger than maxBytes is refused from its size alone, before any of it is read: null,
    // with *pSize holding that size so the caller can say why.
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize,
                                       unsigned long maxBytes = kNoSizeCap);
    // One entry of a zip archive; the archive path is used as given, the entry matched by exact case.
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);

    virtual std::string fullPathForFilename(const char* pszFileName);
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    virtual void setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict);
    // The relative file's folder followed by the (looked-up) name; lives until the pool drains.
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();

    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const char* path);
    virtual void removeSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();

    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& strFilePath) = 0;
    virtual bool isAbsolutePath(const std::string& strPath);
    // Not empty, not absolute, without a ".." segment and without a control character (a NUL
    // would cut the name short where the C library opens it).
    bool isPlainRelativeName(const std::string& name);

    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();

    virtual bool init();
    virtual std::string getNewFilename(const char* pszFileName);
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);

    // Property lists: a new dictionary (null on failure) or array (always, maybe empty), owned
    // by the caller; writeToFile answers whether the file was written.
    virtual CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename);
    virtual bool writeToFile(CCDictionary* dict, const std::string& fullPath);
    virtual CCArray* createCCArrayWithContentsOfFile(const std::string& filename);

protected:
    CCFileUtils();

    // The path as it is handed to the C library (the platform may expand a leading "~").
    virtual std::string getPathForOpening(const std::string& path);
    // Whether an opened file is a regular file: a folder opens too, with a bogus length.
    virtual bool isOpenedRegularFile(std::FILE* fp) = 0;

    std::string normaliseSearchPath(const std::string& path);

    CCDictionary* m_pNameLookup;
    std::vector<std::string> m_resolutionFolders;
    std::vector<std::string> m_searchFolders;
    std::string m_strRootPrefix;
    std::unordered_map<std::string, std::string> m_resolvedPaths;

    static CCFileUtils* s_sharedFileUtils;
    static bool s_bPopupNotify;
};

} // namespace engine

#endif
