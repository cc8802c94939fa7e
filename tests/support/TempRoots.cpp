/*
 * Creates a unique temporary tree with res, writable and cache folders and installs them as the
 * file utilities' roots. Global file and settings state is purged when the tree is built and again
 * when it is torn down. Small helpers write, read and test files inside the tree.
 */
#include "TempRoots.h"

#include "platform/CCSettingsStore.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCTextRenderer.h"
#include "support/user_default/CCUserDefault.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

TempRoots::TempRoots()
{
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, null-terminated copy
    // of the path.
    std::string tmpl = (fs::temp_directory_path() / "engine-files-XXXXXX").string();
    std::vector<char> buffer(tmpl.begin(), tmpl.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        // On failure the object throws before any root is installed.
        throw std::runtime_error("mkdtemp failed");
    }
    m_base = std::string(buffer.data()) + "/";
    m_res = m_base + "res/";
    m_writable = m_base + "writable/";
    m_cache = m_base + "cache/";
    // Only res/ is created here; writable/ and cache/ are named but not created.
    fs::create_directories(m_res);

    // Purging before installing the new roots drops any paths cached from an earlier test.
    purgeAll();
    engine::CCFileUtilsLinux::setResourceRoot(m_res);
    engine::CCFileUtilsLinux::setWritableFolder(m_writable);
    engine::CCFileUtilsLinux::setCachesFolder(m_cache);
}

void TempRoots::installPackagedFonts() const
{
    for (const char* name : {"DroidSansFallback.ttf", "DejaVuSans.ttf"}) {
        // create_symlink throws if the link already exists, so calling this twice on the same
        // roots throws.
        fs::create_symlink(fs::path(PROJECT_PACKAGED_RESOURCES_DIR) / name, fs::path(m_res) / name);
    }
}

TempRoots::~TempRoots()
{
    // The state is purged before the roots are reset to empty, so nothing is kept that still
    // points into the tree.
    purgeAll();
    engine::CCFileUtilsLinux::setResourceRoot("");
    engine::CCFileUtilsLinux::setWritableFolder("");
    engine::CCFileUtilsLinux::setCachesFolder("");
    std::error_code ec;
    // Adding owner permissions to the base folder lets remove_all proceed if a test took them
    // away. Only the base folder itself is changed. The error-code forms keep the destructor from
    // throwing.
    fs::permissions(m_base, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_base, ec);
}

void TempRoots::purgeAll()
{
    engine::CCUserDefault::purgeSharedUserDefault();
    engine::CCSettingsStore::purge();
    engine::CCFileUtils::purgeFileUtils();
    engine::CCTextRenderer::purge();
}

std::string TempRoots::write(const std::string& path, const std::string& bytes) const
{
    // An absolute path is kept as given, and a relative one goes under res: "fonts/a.ttf" becomes
    // res + "fonts/a.ttf".
    std::string full = !path.empty() && path[0] == '/' ? path : m_res + path;
    fs::path parent = fs::path(full).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
    // trunc replaces any existing content.
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that fails to open also leaves the stream failed, so that case throws too.
    if (!out) {
        throw std::runtime_error("cannot write " + full);
    }
    return full;
}

// A missing file reads as empty text, which cannot be told apart from an empty file.
std::string TempRoots::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempRoots::exists(const std::string& path)
{
    std::error_code ec;
    // The error-code form returns false on an error rather than throwing.
    return fs::exists(path, ec);
}

} // namespace testsupport
