/*
 * Tests the shared CCFileUtils against files written into temporary folders by TempRoots. They
 * cover name lookup over search paths and resolution folders, the result cache, filename lookup
 * dictionaries, reads from the file system and from zip archives, name checks, and the Linux
 * writable and cache folders. Each test writes its files first, then sets the search lists, then
 * resolves or reads. The fixture's readData and makeZip helpers wrap getFileData and minizip.
 * Tests that change environment variables, the zip output cap or the popup flag put them back
 * before returning.
 */
#include "EngineTest.h"
#include "TempRoots.h"

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "support/zip_support/ZipUtils.h"

#include <minizip/zip.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Fixture shared by every test below; each test gets its own TempRoots and the shared CCFileUtils
// instance.
class FileUtilsTest : public testsupport::EngineTest {
protected:
    // Declared before fu, so it is constructed before sharedFileUtils is first called for the
    // test.
    testsupport::TempRoots roots;
    // Cached pointer to the singleton; a test that calls purgeFileUtils must fetch it again,
    // because the old instance is gone.
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();

    // Resolution through the search paths; a miss comes back as the name itself, which tests
    // compare against.
    std::string resolve(const std::string& name) { return fu->fullPathForFilename(name.c_str()); }

    std::string plist(const std::string& body)
    {
        // Wraps a body such as "<dict>...</dict>" in the plist XML header and root element the
        // dictionary loader expects.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
    }

    // A zip archive written with minizip; method 0 stores, Z_DEFLATED compresses.
    std::string makeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries,
                        int method = Z_DEFLATED)
    {
        // The archive goes under base(), outside the resource root, so zip tests pass absolute
        // archive paths.
        std::string path = roots.base() + name;
        zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
        // EXPECT rather than ASSERT, because a helper returning a value cannot use ASSERT; a
        // failure is recorded and the test goes on.
        EXPECT_NE(zf, nullptr);
        for (const auto& entry : entries) {
            zip_fileinfo info = {};
            // Stored entries get compression level 0; deflated ones use zlib's default level.
            EXPECT_EQ(zipOpenNewFileInZip(zf, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                          method == 0 ? 0 : Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            // Each entry is opened, written in one call and closed before the next one is opened,
            // as minizip requires.
            EXPECT_EQ(zipWriteInFileInZip(zf, entry.second.data(), static_cast<unsigned>(entry.second.size())), ZIP_OK);
            EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
        }
        // The central directory is written only on zipClose, so the file is not a readable archive
        // until this returns.
        EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
        return path;
    }

    // Reads through getFileData and returns the bytes; null buffers give "<null>".
    std::string readData(const std::string& name, unsigned long* sizeOut = nullptr)
    {
        // Sentinel value, so the null branch can check that getFileData writes 0 to the size on
        // failure rather than leaving it untouched.
        unsigned long size = 12345;
        unsigned char* data = fu->getFileData(name.c_str(), "rb", &size);
        if (sizeOut != nullptr) {
            *sizeOut = size;
        }
        if (data == nullptr) {
            // A failed read must report size 0 as well as a null buffer.
            EXPECT_EQ(size, 0u);
            return "<null>";
        }
        // Built from the reported size rather than as a C string, because the buffer may hold NUL
        // bytes and need not be terminated.
        std::string bytes(reinterpret_cast<char*>(data), size);
        // The caller owns the buffer getFileData returns and frees it with delete[].
        delete[] data;
        return bytes;
    }
};

// One row of the lookup table: files are written, the lists are set, then request is resolved and
// compared.
struct LookupCase {
    const char* title;
    std::vector<std::string> searchPaths; // relative to the resource root
    // Empty search paths or resolutions leave the defaults in place rather than setting an empty
    // list.
    std::vector<std::string> resolutions;
    std::vector<std::string> files; // under the resource root
    std::string request;
    std::string expected; // under the resource root; empty: a miss
};

TEST_F(FileUtilsTest, LookupOrderOverSearchPathsAndResolutions)
{
    // Together, the rows pin the probe order. For each search path in turn, the name is tried with
    // each resolution folder inserted after the name's own folders, with the unadorned name last,
    // before the next search path. For example, with search path A, resolution hd and the request
    // ui/btn.png, A/ui/hd/btn.png is tried before A/hd/ui/btn.png and A/ui/btn.png. The bundle
    // root, being the trailing empty search path, comes after every listed path.
    const std::vector<LookupCase> cases = {
        {"default lists probe the name's own folder", {}, {}, {"a/b.png"}, "a/b.png", "a/b.png"},
        {"resolution folder goes after the name's folders",
         {"A"},
         {"hd"},
         {"A/ui/hd/btn.png", "A/hd/ui/btn.png", "A/ui/btn.png"},
         "ui/btn.png",
         "A/ui/hd/btn.png"},
        {"every resolution of the first path before the second path",
         {"A", "B"},
         {"hd", "sd"},
         {"A/sd/f.png", "B/hd/f.png"},
         "f.png",
         "A/sd/f.png"},
        {"unadorned name last within a search path", {"A"}, {"hd"}, {"A/f.png", "A/hd/f.png"}, "f.png", "A/hd/f.png"},
        {"a search path beats a resolution of a later one", {"A"}, {"hd"}, {"A/f.png", "hd/f.png"}, "f.png", "A/f.png"},
        {"the bundle root is searched last", {"A"}, {}, {"f.png", "A/f.png"}, "f.png", "A/f.png"},
        {"the bundle root still answers", {"A"}, {}, {"f.png"}, "f.png", "f.png"},
        {"a miss returns the name", {"A"}, {"hd"}, {"other.png"}, "f.png", ""},
        {"a folder is not a resource", {}, {}, {"dir/x.png"}, "dir", ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh TempRoots per row keeps one row's files from satisfying another row's lookup.
        testsupport::TempRoots caseRoots;
        CCFileUtils* utils = CCFileUtils::sharedFileUtils();
        for (const std::string& file : c.files) {
            caseRoots.write(file, "x");
        }
        if (!c.searchPaths.empty()) {
            utils->setSearchPaths(c.searchPaths);
        }
        if (!c.resolutions.empty()) {
            utils->setSearchResolutionsOrder(c.resolutions);
        }
        // A miss is expected to return the request unchanged; a hit is the absolute path under
        // this row's resource root.
        std::string expected = c.expected.empty() ? c.request : caseRoots.res() + c.expected;
        EXPECT_EQ(utils->fullPathForFilename(c.request.c_str()), expected);
    }
}

TEST_F(FileUtilsTest, SettersNormaliseTheLists)
{
    // Defaults are one empty entry in each list, so names are looked up directly under the
    // resource root.
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), std::vector<std::string>{""});

    std::string w = roots.writable() + "w";
    fu->setSearchPaths({w, "x"});
    // setSearchPaths gives every entry a trailing "/" and appends an empty entry when the caller
    // gave none, so the bundle root is still searched last.
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{w + "/", "x/", ""}));
    // An empty entry placed by the caller is not appended again.
    fu->setSearchPaths({"", "y/"});
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"", "y/"}));
    // An empty list falls back to the single empty entry.
    fu->setSearchPaths({});
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{""});

    fu->setSearchResolutionsOrder({"hd", "sd/"});
    // The resolution list follows the same rules: "hd" gains a "/", "sd/" is kept as is, and "" is
    // appended.
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", "sd/", ""}));
    fu->addSearchResolutionsOrder("ld");
    // addSearchResolutionsOrder appends the entry as given, with no "/" added and after the empty
    // entry.
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", "sd/", "", "ld"}));

    fu->addSearchPath("z");
    fu->addSearchPath("~/q");
    // addSearchPath appends with a trailing "/" and adds no empty entry; a leading "~" is kept as
    // is and not expanded.
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"", "z/", "~/q/"}));
    // Removing a path that is not in the list leaves it unchanged.
    fu->removeSearchPath("absent");
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"", "z/", "~/q/"}));
    // The removal matches "z" against the stored "z/", so callers need not add the slash.
    fu->removeSearchPath("z");
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"", "~/q/"}));

    // purgeFileUtils destroys the singleton; the next sharedFileUtils builds one with default
    // lists.
    CCFileUtils::purgeFileUtils();
    fu = CCFileUtils::sharedFileUtils();
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), std::vector<std::string>{""});
}

TEST_F(FileUtilsTest, WritableCopyShadowsTheBundle)
{
    // The writable path is absolute, so this search path is used as is and takes priority over the
    // resource root.
    std::string update = fu->getWritablePath() + "update/";
    roots.write(update + "a.png", "new");
    roots.write("a.png", "old");
    fu->setSearchPaths({update});
    EXPECT_EQ(resolve("a.png"), update + "a.png");
    // getFileData resolves through the same search paths, so it reads the writable copy.
    EXPECT_EQ(readData("a.png"), "new");
}

TEST_F(FileUtilsTest, CacheRules)
{
    roots.write("f.png", "root");
    fu->setSearchPaths({"A"});
    // A/f.png does not exist yet, so the root copy is found, and this result is cached under the
    // name.
    EXPECT_EQ(resolve("f.png"), roots.res() + "f.png");

    // A hit survives changes that do not empty the cache.
    roots.write("A/f.png", "a");
    fu->addSearchPath("B");
    fu->addSearchResolutionsOrder("hd/");
    fu->removeSearchPath("B");
    // Adding and removing a search path and adding a resolution leave the cached root path in
    // place, even though A/f.png now exists.
    EXPECT_EQ(resolve("f.png"), roots.res() + "f.png");
    // Dropping the cache makes the next lookup probe again and find A/f.png first.
    fu->purgeCachedEntries();
    EXPECT_EQ(resolve("f.png"), roots.res() + "A/f.png");

    // A miss is never cached.
    EXPECT_EQ(resolve("g.png"), "g.png");
    // Written after the miss above; finding it on the next call shows that the miss left no cache
    // entry.
    roots.write("g.png", "g");
    EXPECT_EQ(resolve("g.png"), roots.res() + "g.png");

    // setSearchPaths and setSearchResolutionsOrder empty the cache.
    roots.write("C/g.png", "c");
    // Replacing the list flushes the cache, so the cached root path for g.png is not returned.
    fu->setSearchPaths({"C"});
    EXPECT_EQ(resolve("g.png"), roots.res() + "C/g.png");
    roots.write("C/hd/g.png", "chd");
    // Replacing the resolution order also flushes it, so the newly written hd copy wins.
    fu->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(resolve("g.png"), roots.res() + "C/hd/g.png");
}

TEST_F(FileUtilsTest, AbsoluteNamesAreReturnedUnchanged)
{
    // Absolute names are not checked for existence; a missing file still comes back as given.
    EXPECT_EQ(resolve("/no/such/file.png"), "/no/such/file.png");
    EXPECT_EQ(resolve("~/no/such/file.png"), "~/no/such/file.png");
    EXPECT_TRUE(fu->isAbsolutePath("/a"));
    // Any leading "~" counts as absolute, not only "~/".
    EXPECT_TRUE(fu->isAbsolutePath("~a"));
    EXPECT_FALSE(fu->isAbsolutePath("a/b"));
    // The empty name is not absolute.
    EXPECT_FALSE(fu->isAbsolutePath(""));
}

TEST_F(FileUtilsTest, LookupDictionaryFile)
{
    roots.write("new.png", "n");
    roots.write("old.png", "o");
    // Maps old.png to new.png plus replacements that are absolute, start with "~", or step out of
    // or back up through a folder. The dots.png value has ".." only inside a file name.
    roots.write("v1.plist", plist("<dict><key>metadata</key><dict><key>version</key><integer>1</integer></dict>"
                                  "<key>filenames</key><dict><key>old.png</key><string>new.png</string>"
                                  "<key>up.png</key><string>../outside.png</string>"
                                  "<key>abs.png</key><string>/etc/passwd</string>"
                                  "<key>home.png</key><string>~/x.png</string>"
                                  "<key>mid.png</key><string>x/../new.png</string>"
                                  "<key>dots.png</key><string>x/new..png</string></dict></dict>"));
    roots.write("v2.plist", plist("<dict><key>metadata</key><dict><key>version</key><integer>2</integer></dict>"
                                  "<key>filenames</key><dict><key>old.png</key><string>v2.png</string>"
                                  "</dict></dict>"));
    roots.write("none.plist", plist("<dict><key>metadata</key><dict><key>version</key><integer>1</integer>"
                                    "</dict></dict>"));
    roots.write("nometa.plist", plist("<dict><key>filenames</key><dict/></dict>"));

    // Loading the dictionary makes resolve apply the replacement before the search.
    fu->loadFilenameLookupDictionaryFromFile("v1.plist");
    EXPECT_EQ(resolve("old.png"), roots.res() + "new.png");
    // Replacements that leave the search folder are ignored.
    EXPECT_EQ(fu->getNewFilename("up.png"), "up.png");
    EXPECT_EQ(fu->getNewFilename("abs.png"), "abs.png");
    EXPECT_EQ(fu->getNewFilename("home.png"), "home.png");
    EXPECT_EQ(fu->getNewFilename("mid.png"), "mid.png");
    // ".." inside a name, as in "new..png", is not a parent step, so this replacement is kept.
    EXPECT_EQ(fu->getNewFilename("dots.png"), "x/new..png");
    // The replacement is applied before joining with the relative file's folder.
    EXPECT_STREQ(fu->fullPathFromRelativeFile("old.png", "dir/sub/file.plist"), "dir/sub/new.png");

    // A dictionary whose version is not 1, one with no metadata, and a missing file each leave the
    // loaded v1 mappings in place, as the next check shows.
    fu->loadFilenameLookupDictionaryFromFile("v2.plist");
    fu->loadFilenameLookupDictionaryFromFile("nometa.plist");
    fu->loadFilenameLookupDictionaryFromFile("missing.plist");
    EXPECT_EQ(fu->getNewFilename("old.png"), "new.png");

    // Version 1 with no filenames entry is accepted and drops the earlier mappings, so old.png
    // maps to itself again.
    fu->loadFilenameLookupDictionaryFromFile("none.plist");
    EXPECT_EQ(fu->getNewFilename("old.png"), "old.png");
    EXPECT_EQ(resolve("old.png"), roots.res() + "old.png");
}

TEST_F(FileUtilsTest, FullPathFromRelativeFile)
{
    // The last component of the relative file is replaced by the name, e.g. "dir/sub/file.plist"
    // with "b.png" gives "dir/sub/b.png".
    EXPECT_STREQ(fu->fullPathFromRelativeFile("b.png", "dir/sub/file.plist"), "dir/sub/b.png");
    // With no folder in the relative file, the name comes back alone.
    EXPECT_STREQ(fu->fullPathFromRelativeFile("b.png", "file.plist"), "b.png");
    EXPECT_STREQ(fu->fullPathFromRelativeFile("b.png", "/abs/file.plist"), "/abs/b.png");
}

TEST_F(FileUtilsTest, GetFileData)
{
    roots.write("empty.txt", "");
    unsigned long size = 99;
    // An empty file still yields a non-null buffer with size 0, which must be freed; only a failed
    // read gives null.
    unsigned char* data = fu->getFileData("empty.txt", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;

    EXPECT_EQ(readData("missing.txt"), "<null>");

    // 2 MiB whose bytes follow i * 7 + 3 modulo 256, so a dropped, repeated or shifted chunk would
    // change the contents.
    std::string big(2 * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 7 + 3);
    }
    roots.write("big.bin", big);
    EXPECT_EQ(readData("big.bin"), big);
    // The absolute path reaches the same file without using the search paths.
    EXPECT_EQ(readData(roots.res() + "big.bin"), big);

    // Folders open on Linux but are not files.
    roots.write("dir/inner.txt", "x");
    EXPECT_EQ(readData("dir"), "<null>");
    EXPECT_EQ(readData(roots.res() + "dir"), "<null>");
    // The root folder is refused like any other folder.
    EXPECT_EQ(readData("/"), "<null>");

    // "~" stands for $HOME where a path is opened.
    const char* oldHome = std::getenv("HOME");
    // An unset HOME is saved as the empty string.
    std::string savedHome = oldHome != nullptr ? oldHome : "";
    // HOME is pointed at base() so that "~/home.txt" names a file this test wrote.
    setenv("HOME", roots.base().c_str(), 1);
    roots.write(roots.base() + "home.txt", "at home");
    EXPECT_EQ(readData("~/home.txt"), "at home");
    EXPECT_TRUE(fu->isFileExist("~/home.txt"));
    // Puts HOME back so later tests see the original value.
    setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(FileUtilsTest, ASizeCapRefusesLargerFilesAndNamesTheirSize)
{
    roots.write("ten.bin", "0123456789");
    unsigned long size = 0;
    // A file exactly the size of the cap is read in full.
    unsigned char* data = fu->getFileData("ten.bin", "rb", &size, 10);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "0123456789");
    delete[] data;

    // One byte over the cap gives null, and the size output reports the file's real length, 10,
    // rather than 0.
    EXPECT_EQ(fu->getFileData("ten.bin", "rb", &size, 9), nullptr);
    EXPECT_EQ(size, 10u);
    // A missing file under a cap reports size 0, so callers can tell a missing file from one that
    // is too large.
    EXPECT_EQ(fu->getFileData("missing.bin", "rb", &size, 9), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(FileUtilsTest, PlainRelativeNames)
{
    // The expected rules: a plain name is non-empty and not absolute, has no ".." component
    // (trailing "ui/.." included), and holds no NUL or control byte, including DEL (0x7f). The NUL
    // cases give an explicit length, because the const char* constructor would stop at the NUL.
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"a.png", true},
        {"ui/图片.png", true},
        {"a..b/c", true},
        {"", false},
        {"/etc/passwd", false},
        {"../a.png", false},
        {"ui/../../a.png", false},
        {"ui/..", false},
        {std::string("a.png\0.txt", 10), false},
        {std::string("\0", 1), false},
        {"a\nb.png", false},
        {"a\tb.png", false},
        {"a\rb.png", false},
        {"a\x1b[2Jb.png", false},
        {"a\x7f.png", false},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the control and NUL bytes, so a failure names the case readably.
        EXPECT_EQ(fu->isPlainRelativeName(c.name), c.plain) << testing::PrintToString(c.name);
    }
}

TEST_F(FileUtilsTest, GetFileDataFromZip)
{
    std::string stored(3000, 's');
    // Three entries: a deflated text in a folder, an empty entry, and 3000 bytes used later
    // against the output cap.
    std::string zip = makeZip("a.zip", {{"Data/Hello.txt", "hello zip"}, {"empty", ""}, {"big", stored}});

    unsigned long size = 0;
    unsigned char* data = fu->getFileDataFromZip(zip.c_str(), "Data/Hello.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "hello zip");
    delete[] data;

    data = fu->getFileDataFromZip(zip.c_str(), "empty", &size);
    // An empty entry yields a non-null buffer of size 0, as getFileData does for an empty file.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;

    size = 7;
    // Entry names are matched case-sensitively; a failed lookup resets the size from 7 to 0.
    EXPECT_EQ(fu->getFileDataFromZip(zip.c_str(), "data/hello.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // A missing archive, an empty path, a null path and a null entry name all give null.
    EXPECT_EQ(fu->getFileDataFromZip((roots.base() + "none.zip").c_str(), "big", &size), nullptr);
    EXPECT_EQ(fu->getFileDataFromZip("", "big", &size), nullptr);
    EXPECT_EQ(fu->getFileDataFromZip(nullptr, "big", &size), nullptr);
    EXPECT_EQ(fu->getFileDataFromZip(zip.c_str(), nullptr, &size), nullptr);

    // The archive path is not resolved through the search paths.
    roots.write("res.zip", testsupport::TempRoots::read(zip));
    // A copy of the archive under the resource root is not found by its relative name.
    EXPECT_EQ(fu->getFileDataFromZip("res.zip", "big", &size), nullptr);

    // A declared size past the output cap is refused before allocating.
    ZipUtils::setOutputCap(2999);
    // The entry declares 3000 bytes and the cap is 2999, so the entry is refused and the size is
    // reported as 0.
    EXPECT_EQ(fu->getFileDataFromZip(zip.c_str(), "big", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // The cap is shared state, so the default goes back before the test ends.
    ZipUtils::setOutputCap(ZipUtils::kDefaultOutputCap);
}

TEST_F(FileUtilsTest, DamagedZipEntryGivesNull)
{
    // Method 0 stores the bytes uncompressed, so the text appears verbatim in the archive and can
    // be found and altered.
    std::string zip = makeZip("stored.zip", {{"e.txt", "abcdefghijklmnopqrstuvwxyz"}}, 0);
    std::string bytes = testsupport::TempRoots::read(zip);
    size_t at = bytes.find("abcdefghijklmnopqrstuvwxyz");
    ASSERT_NE(at, std::string::npos);
    // Changes one content byte while the headers stay intact, so the archive still opens and the
    // entry still looks up.
    bytes[at + 3] = 'X';
    roots.write(zip, bytes);
    unsigned long size = 5;
    // The altered entry must come back as null with size 0, not as the changed bytes.
    EXPECT_EQ(fu->getFileDataFromZip(zip.c_str(), "e.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(FileUtilsTest, IsFileExist)
{
    roots.write("top.png", "x");
    roots.write("sub/inner.png", "x");
    // The empty name does not exist.
    EXPECT_FALSE(fu->isFileExist(""));
    EXPECT_TRUE(fu->isFileExist("top.png"));
    EXPECT_TRUE(fu->isFileExist("sub/inner.png"));
    // Lookup does not search subfolders: a file only in sub/ is not found by its bare name.
    EXPECT_FALSE(fu->isFileExist("inner.png"));
    // A folder given by relative name does not count as an existing file.
    EXPECT_FALSE(fu->isFileExist("sub"));
    // The same folder given by absolute path does count as existing.
    EXPECT_TRUE(fu->isFileExist(roots.res() + "sub"));
    EXPECT_TRUE(fu->isFileExist(roots.res() + "top.png"));
    EXPECT_FALSE(fu->isFileExist(roots.res() + "nothing"));
}

TEST_F(FileUtilsTest, WritableAndCacheFolders)
{
    std::string writable = fu->getWritablePath();
    // The fixture's roots supply the writable and cache folders, so tests never touch the user's
    // real folders.
    EXPECT_EQ(writable, roots.writable());
    struct stat st;
    ASSERT_EQ(stat(writable.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(CCFileUtilsLinux::getCachesPath(), roots.cache());
    EXPECT_TRUE(testsupport::TempRoots::exists(roots.cache()));

    // Records whether the variable was set as well as its value, so restore can unset a variable
    // that was absent rather than set it to "".
    auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return std::pair<bool, std::string>(value != nullptr, value != nullptr ? value : "");
    };
    auto restore = [](const char* name, const std::pair<bool, std::string>& value) {
        if (value.first) {
            setenv(name, value.second.c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    auto home = saved("HOME"), data = saved("XDG_DATA_HOME"), cache = saved("XDG_CACHE_HOME");

    // Clearing the set folders makes both paths fall back to the environment.
    CCFileUtilsLinux::setWritableFolder("");
    CCFileUtilsLinux::setCachesFolder("");
    setenv("XDG_DATA_HOME", (roots.base() + "xdgdata").c_str(), 1);
    setenv("XDG_CACHE_HOME", (roots.base() + "xdgcache").c_str(), 1);
    // XDG_DATA_HOME and XDG_CACHE_HOME are each used with ENGINE_APP_FOLDER and a trailing "/"
    // appended.
    EXPECT_EQ(fu->getWritablePath(), roots.base() + "xdgdata/" ENGINE_APP_FOLDER "/");
    EXPECT_EQ(CCFileUtilsLinux::getCachesPath(), roots.base() + "xdgcache/" ENGINE_APP_FOLDER "/");
    // The writable folder is created, not only named.
    EXPECT_TRUE(testsupport::TempRoots::exists(roots.base() + "xdgdata/" ENGINE_APP_FOLDER));

    CCFileUtilsLinux::setWritableFolder("");
    CCFileUtilsLinux::setCachesFolder("");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", (roots.base() + "home").c_str(), 1);
    // With no XDG variables, HOME/.local/share and HOME/.cache are used instead.
    EXPECT_EQ(fu->getWritablePath(), roots.base() + "home/.local/share/" ENGINE_APP_FOLDER "/");
    EXPECT_EQ(CCFileUtilsLinux::getCachesPath(), roots.base() + "home/.cache/" ENGINE_APP_FOLDER "/");

    // A set folder gets its "/" and is made on first use.
    CCFileUtilsLinux::setWritableFolder(roots.base() + "set/deep");
    EXPECT_EQ(fu->getWritablePath(), roots.base() + "set/deep/");
    EXPECT_TRUE(testsupport::TempRoots::exists(roots.base() + "set/deep"));

    restore("HOME", home);
    restore("XDG_DATA_HOME", data);
    restore("XDG_CACHE_HOME", cache);
}

TEST_F(FileUtilsTest, TypeIdPopupFlagAndPurge)
{
    // The type id is the hash of the CCFileUtils type name, not of the Linux class name.
    EXPECT_EQ(fu->getClassTypeInfo(), getHashCodeByString(typeid(CCFileUtils).name()));
    EXPECT_NE(fu->getClassTypeInfo(), getHashCodeByString(typeid(CCFileUtilsLinux).name()));
    // Popup notification starts on; the test turns it back on so later tests see the default.
    EXPECT_TRUE(fu->isPopupNotify());
    fu->setPopupNotify(false);
    EXPECT_FALSE(fu->isPopupNotify());
    fu->setPopupNotify(true);

    roots.write("p.png", "x");
    fu->setSearchPaths({"A"});
    resolve("p.png");
    // Purging after a cached lookup and a custom search list must leave nothing behind in the new
    // instance.
    CCFileUtils::purgeFileUtils();
    CCFileUtils* fresh = CCFileUtils::sharedFileUtils();
    EXPECT_EQ(fresh->getSearchPaths(), std::vector<std::string>{""});
}

TEST_F(FileUtilsTest, FileBasedCreators)
{
    roots.write("text.bin", std::string("ab\0cd", 5));
    CCString* text = CCString::createWithContentsOfFile("text.bin");
    ASSERT_NE(text, nullptr);
    // The string stops at the first NUL, so "ab\0cd" reads as "ab".
    EXPECT_STREQ(text->getCString(), "ab");
    EXPECT_EQ(CCString::createWithContentsOfFile("missing.txt"), nullptr);

    roots.write("d.plist", plist("<dict><key>k</key><string>v</string></dict>"));
    // The thread-safe creator hands back one reference owned by the caller, released below.
    CCDictionary* owned = CCDictionary::createWithContentsOfFileThreadSafe("d.plist");
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->retainCount(), 1u);
    EXPECT_STREQ(owned->valueForKey("k")->getCString(), "v");
    owned->release();

    // This creator's result is not released here, unlike the thread-safe one above.
    CCDictionary* pooled = CCDictionary::createWithContentsOfFile("d.plist");
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->count(), 1u);
    // Missing files give null from both creators.
    EXPECT_EQ(CCDictionary::createWithContentsOfFile("missing.plist"), nullptr);
}

} // namespace
