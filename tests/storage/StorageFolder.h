#ifndef TESTS_STORAGE_STORAGEFOLDER_H
#define TESTS_STORAGE_STORAGEFOLDER_H

#include "EngineTest.h"

#include <string>

// A fresh writable folder per test; TEST_WRITABLE_ROOT names one to use and keep instead.
class StorageFolderTest : public testsupport::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a file in the writable folder.
    std::string pathOf(const std::string& name) const { return m_root + name; }

    std::string m_root;
    bool m_keep = false;
};

// File mode bits (e.g. 0600), or -1 when the file is missing.
int fileMode(const std::string& path);
bool writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

#endif
