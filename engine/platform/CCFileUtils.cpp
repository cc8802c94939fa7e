/*
 * Resolves file names to full paths by trying every search folder with every resolution folder,
 * after an optional name replacement from a lookup dictionary. Hits are cached in m_resolvedPaths
 * by the requested name. The setters that replace search paths, resolution order or the lookup
 * clear that cache. init must run first to seed the root folder and the empty resolution. The
 * readers build on fullPathForFilename, and the platform subclass supplies existence checks, the
 * writable path and the regular-file test.
 */
#include "platform/CCFileUtils.h"

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "support/zip_support/ZipUtils.h"

#include <minizip/unzip.h>

#include <climits>
#include <cstdio>
#include <new>

namespace engine {

// The singleton; purgeFileUtils deletes it and resets it to null.
CCFileUtils* CCFileUtils::s_sharedFileUtils = nullptr;
bool CCFileUtils::s_bPopupNotify = true;

// Names from downloaded files (lookup replacements, texture and sheet names) are taken only
// when relative and staying below the search folder.
bool CCFileUtils::isPlainRelativeName(const std::string& name)
{
    if (name.empty() || isAbsolutePath(name)) {
        return false;
    }
    // Any control byte, NUL included, rejects the name.
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    // Splits at each '/' and rejects a segment exactly "..": "a/../b" fails, "a..b" and "..."
    // pass. The <= bound also checks the empty segment after a trailing slash before ending.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

void CCFileUtils::purgeFileUtils()
{
    CC_SAFE_DELETE(s_sharedFileUtils);
}

CCFileUtils::CCFileUtils() : m_pNameLookup(nullptr) {}

CCFileUtils::~CCFileUtils()
{
    CC_SAFE_RELEASE(m_pNameLookup);
}

unsigned int CCFileUtils::getClassTypeInfo()
{
    // The Linux subclass answers with this class's id too.
    return ccTypeInfoHash<CCFileUtils>();
}

bool CCFileUtils::init()
{
    // Root prefix as it stands when init runs, paired with no resolution folder.
    m_searchFolders.push_back(m_strRootPrefix);
    m_resolutionFolders.push_back("");
    return true;
}

void CCFileUtils::purgeCachedEntries()
{
    // Only the cache is dropped; search folders, resolutions and lookup stay.
    m_resolvedPaths.clear();
}

std::string CCFileUtils::getPathForOpening(const std::string& path)
{
    return path;
}

unsigned char* CCFileUtils::getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize,
                                        unsigned long maxBytes)
{
    unsigned long ignored = 0;
    // Redirecting a null pSize lets every path below write the size unconditionally.
    if (pSize == nullptr) {
        pSize = &ignored;
    }
    *pSize = 0;
    if (pszFileName == nullptr || pszMode == nullptr) {
        return nullptr;
    }
    std::string fullPath = getPathForOpening(fullPathForFilename(pszFileName));
    FILE* fp = std::fopen(fullPath.c_str(), pszMode);
    if (fp == nullptr) {
        return nullptr;
    }
    if (!isOpenedRegularFile(fp)) {
        std::fclose(fp);
        return nullptr;
    }
    // The file is read whole into its own buffer: a stream buffer would only be allocated,
    // filled by the seeks and thrown away.
    std::setvbuf(fp, nullptr, _IONBF, 0);
    // The length comes from seeking to the end; a failed seek or ftell means no data.
    long length = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0) {
        length = std::ftell(fp);
    }
    if (length < 0 || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return nullptr;
    }
    // The size check comes before any allocation, so an oversized file costs no memory.
    if (static_cast<unsigned long>(length) > maxBytes) {
        std::fclose(fp);
        *pSize = static_cast<unsigned long>(length);
        return nullptr;
    }
    // One byte for an empty file keeps the result non-null.
    unsigned char* buffer = new (std::nothrow) unsigned char[length == 0 ? 1 : static_cast<size_t>(length)];
    if (buffer == nullptr) {
        std::fclose(fp);
        return nullptr;
    }
    *pSize = std::fread(buffer, 1, static_cast<size_t>(length), fp);
    std::fclose(fp);
    return buffer;
}

unsigned char* CCFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize)
{
    unsigned long ignored = 0;
    if (pSize == nullptr) {
        pSize = &ignored;
    }
    *pSize = 0;
    if (pszZipFilePath == nullptr || pszFileName == nullptr || *pszZipFilePath == '\0') {
        return nullptr;
    }
    unzFile zip = unzOpen(pszZipFilePath);
    if (zip == nullptr) {
        return nullptr;
    }

    unsigned char* buffer = nullptr;
    do {
        // The 1 asks for a case-sensitive name match.
        CC_BREAK_IF(unzLocateFile(zip, pszFileName, 1) != UNZ_OK);
        // Filled only because the info call takes a name buffer; the name is not used.
        char entryName[260];
        unz_file_info info;
        CC_BREAK_IF(unzGetCurrentFileInfo(zip, &info, entryName, sizeof(entryName), nullptr, 0, nullptr, 0) != UNZ_OK);
        CC_BREAK_IF(unzOpenCurrentFile(zip) != UNZ_OK);

        // The declared size comes from the archive: bounded before it is allocated.
        const size_t declared = info.uncompressed_size;
        if (declared > ZipUtils::getOutputCap()) {
            unzCloseCurrentFile(zip);
            break;
        }
        buffer = new (std::nothrow) unsigned char[declared == 0 ? 1 : declared];
        if (buffer == nullptr) {
            unzCloseCurrentFile(zip);
            break;
        }
        size_t total = 0;
        bool failed = false;
        while (total < declared) {
            size_t want = declared - total;
            // Reads run in chunks of at most INT_MAX because the read call returns an int count.
            if (want > static_cast<size_t>(INT_MAX)) {
                want = INT_MAX;
            }
            int n = unzReadCurrentFile(zip, buffer + total, static_cast<unsigned>(want));
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0) {
                // A short entry ends the loop; the size then reports the bytes actually read.
                break;
            }
            total += static_cast<size_t>(n);
        }
        // Closing checks the CRC once the whole entry has been read.
        if (unzCloseCurrentFile(zip) != UNZ_OK) {
            failed = true;
        }
        if (failed) {
            CC_SAFE_DELETE_ARRAY(buffer);
            break;
        }
        *pSize = total;
    } while (false);

    // Every break inside the do-while lands here, so the archive is closed on every path after it
    // opened.
    unzClose(zip);
    return buffer;
}

std::string CCFileUtils::getNewFilename(const char* pszFileName)
{
    std::string newName = pszFileName != nullptr ? pszFileName : "";
    if (m_pNameLookup != nullptr && pszFileName != nullptr) {
        CCString* replacement = dynamic_cast<CCString*>(m_pNameLookup->objectForKey(std::string(pszFileName)));
        // A replacement is taken only if it is a non-empty string and a plain relative name;
        // otherwise the name stays as given.
        if (replacement != nullptr && replacement->length() > 0 && isPlainRelativeName(replacement->getCString())) {
            newName = replacement->getCString();
        }
    }
    return newName;
}

std::string CCFileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    std::string file = filename;
    std::string filePath;
    size_t pos = filename.find_last_of('/');
    if (pos != std::string::npos) {
        filePath = filename.substr(0, pos + 1);
        file = filename.substr(pos + 1);
    }
    // The resolution folder goes after the name's own folders.
    std::string path = searchPath;
    path += filePath;
    path += resolutionDirectory;
    return getFullPathForDirectoryAndFilename(path, file);
}

std::string CCFileUtils::fullPathForFilename(const char* pszFileName)
{
    if (pszFileName == nullptr) {
        return "";
    }
    std::string strFileName = pszFileName;
    // Absolute names are returned without an existence check or caching.
    if (isAbsolutePath(strFileName)) {
        return strFileName;
    }
    auto cached = m_resolvedPaths.find(strFileName);
    if (cached != m_resolvedPaths.end()) {
        return cached->second;
    }

    std::string newFileName = getNewFilename(pszFileName);
    // Search folders are the outer loop, so the first folder with any resolution match wins over
    // later folders.
    for (const std::string& searchPath : m_searchFolders) {
        for (const std::string& resolution : m_resolutionFolders) {
            std::string fullPath = getPathForFilename(newFileName, resolution, searchPath);
            if (!fullPath.empty()) {
                // Cached by the requested name, not the looked-up one.
                m_resolvedPaths[strFileName] = fullPath;
                return fullPath;
            }
        }
    }
    // A miss is not cached: the file may appear later.
    return strFileName;
}

const char* CCFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile)
{
    std::string relativeFile = pszRelativeFile != nullptr ? pszRelativeFile : "";
    size_t slash = relativeFile.rfind('/');
    // Keeps the relative file's folder, trailing slash included; with no slash, only the name
    // remains. No search-path resolution is applied.
    std::string result = slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    result += getNewFilename(pszFilename);
    return CCString::create(result)->getCString();
}

void CCFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    bool sawEmpty = false;
    m_resolvedPaths.clear();
    m_resolutionFolders.clear();
    for (std::string resolution : searchResolutionsOrder) {
        if (resolution.empty()) {
            sawEmpty = true;
        } else if (resolution.back() != '/') {
            resolution += "/";
        }
        m_resolutionFolders.push_back(resolution);
    }
    if (!sawEmpty) {
        m_resolutionFolders.push_back("");
    }
}

void CCFileUtils::addSearchResolutionsOrder(const char* order)
{
    // Unlike the setter, no slash is added and the cache is kept, so names already resolved keep
    // their earlier path.
    m_resolutionFolders.push_back(order != nullptr ? order : "");
}

const std::vector<std::string>& CCFileUtils::getSearchResolutionsOrder()
{
    return m_resolutionFolders;
}

std::string CCFileUtils::normaliseSearchPath(const std::string& path)
{
    // A root of "/opt/game/" turns "assets" into "/opt/game/assets/"; an empty path becomes the
    // root itself.
    std::string result = isAbsolutePath(path) ? path : m_strRootPrefix + path;
    if (!result.empty() && result.back() != '/') {
        result += "/";
    }
    return result;
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    bool sawRoot = false;
    m_resolvedPaths.clear();
    m_searchFolders.clear();
    for (const std::string& path : searchPaths) {
        std::string folder = normaliseSearchPath(path);
        if (folder == m_strRootPrefix) {
            sawRoot = true;
        }
        m_searchFolders.push_back(folder);
    }
    // The root folder is appended last unless one of the given paths normalised to it.
    if (!sawRoot) {
        m_searchFolders.push_back(m_strRootPrefix);
    }
}

void CCFileUtils::addSearchPath(const char* path)
{
    // Appended after the root folder without clearing the cache.
    m_searchFolders.push_back(normaliseSearchPath(path != nullptr ? path : ""));
}

void CCFileUtils::removeSearchPath(const char* path)
{
    std::string folder = normaliseSearchPath(path != nullptr ? path : "");
    // Only the first matching folder is removed, and the cache is kept.
    for (auto it = m_searchFolders.begin(); it != m_searchFolders.end(); ++it) {
        if (*it == folder) {
            m_searchFolders.erase(it);
            return;
        }
    }
}

const std::vector<std::string>& CCFileUtils::getSearchPaths()
{
    return m_searchFolders;
}

void CCFileUtils::setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict)
{
    m_resolvedPaths.clear();
    // Retaining before releasing keeps a dictionary alive when it is passed again. Null clears the
    // lookup.
    CC_SAFE_RETAIN(pFilenameLookupDict);
    CC_SAFE_RELEASE(m_pNameLookup);
    m_pNameLookup = pFilenameLookupDict;
}

void CCFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename)
{
    if (filename == nullptr) {
        return;
    }
    std::string fullPath = fullPathForFilename(filename);
    // fullPathForFilename returns the name itself on a miss, so this is empty only for an empty
    // name.
    if (fullPath.empty()) {
        return;
    }
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(fullPath.c_str());
    if (dict == nullptr) {
        return;
    }
    // A file without metadata, or whose "filenames" is not a dictionary, changes nothing.
    CCDictionary* metadata = dynamic_cast<CCDictionary*>(dict->objectForKey(std::string("metadata")));
    // Only version 1 is accepted.
    if (metadata == nullptr || metadata->valueForKey("version")->intValue() != 1) {
        return;
    }
    CCObject* names = dict->objectForKey(std::string("filenames"));
    CCDictionary* namesDict = dynamic_cast<CCDictionary*>(names);
    // A missing "filenames" entry makes namesDict null, which clears the lookup.
    if (names != nullptr && namesDict == nullptr) {
        return;
    }
    setFilenameLookupDictionary(namesDict);
}

bool CCFileUtils::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '/';
}

std::string CCFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename)
{
    std::string ret = strDirectory + strFilename;
    // The empty string is the miss signal that fullPathForFilename tests.
    return isFileExist(ret) ? ret : std::string();
}

void CCFileUtils::setPopupNotify(bool bNotify)
{
    s_bPopupNotify = bNotify;
}

bool CCFileUtils::isPopupNotify()
{
    return s_bPopupNotify;
}

CCDictionary* CCFileUtils::createCCDictionaryWithContentsOfFile(const std::string& /*filename*/)
{
    // The base reads no property list; only a platform override can.
    return nullptr;
}

bool CCFileUtils::writeToFile(CCDictionary* /*dict*/, const std::string& /*fullPath*/)
{
    return false;
}

CCArray* CCFileUtils::createCCArrayWithContentsOfFile(const std::string& /*filename*/)
{
    return nullptr;
}

} // namespace engine
