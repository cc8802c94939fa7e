#include "StorageFolder.h"

#include "Common/Storage/WritableFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

void StorageFolderTest::SetUp()
{
    const char* kept = std::getenv("TEST_WRITABLE_ROOT");
    if (kept != nullptr && *kept != '\0') {
        m_keep = true;
        m_root = kept;
        std::filesystem::create_directories(m_root);
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "storage_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    if (m_root.back() != '/') {
        m_root += '/';
    }
    setStorageWritablePath(m_root);
}

void StorageFolderTest::TearDown()
{
    if (!m_keep && !m_root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    EngineTest::TearDown();
}

int fileMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return -1;
    }
    return static_cast<int>(st.st_mode & 07777);
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
