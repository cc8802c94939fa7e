/*
 * Each storage test runs on fresh temporary roots: SetUp records the writable path the file
 * utilities report, or uses TEST_WRITABLE_ROOT when that variable names a folder.
 */
#include "StorageFolder.h"

#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <cstdlib>
#include <sys/stat.h>

void StorageFolderTest::SetUp()
{
    // The roots come first because building them purges state and installs their own writable
    // folder, which the variable below then replaces.
    m_roots.emplace();
    const char* kept = std::getenv("TEST_WRITABLE_ROOT");
    // An empty variable counts as unset.
    if (kept != nullptr && *kept != '\0') {
        engine::CCFileUtilsLinux::setWritableFolder(kept);
    }
    m_root = engine::CCFileUtils::sharedFileUtils()->getWritablePath();
}

void StorageFolderTest::TearDown()
{
    // Purges the settings state and removes the temporary tree; a kept folder stays.
    m_roots.reset();
    EngineTest::TearDown();
}

int fileMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return -1;
    }
    // The mask keeps the permission, setuid, setgid and sticky bits, so a plain file written as
    // 0600 compares equal to 0600.
    return static_cast<int>(st.st_mode & 07777);
}
