#ifndef TESTS_STORAGE_STORAGEFOLDER_H
#define TESTS_STORAGE_STORAGEFOLDER_H

#include "EngineTest.h"
#include "TempRoots.h"

#include <optional>
#include <string>

// Fresh temporary roots per test; TEST_WRITABLE_ROOT names a writable folder to use and keep instead.
class StorageFolderTest : public testsupport::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a file in the writable folder.
    std::string pathOf(const std::string& name) const { return m_root + name; }

    std::optional<testsupport::TempRoots> m_roots;
    std::string m_root;
};

// File mode bits (e.g. 0600), or -1 when the file is missing.
int fileMode(const std::string& path);

#endif
