#ifndef TESTS_CONFIG_TEMPTABLES_H
#define TESTS_CONFIG_TEMPTABLES_H

#include "TempRoots.h"

#include <string>

// Temporary packaged and writable trees with the start-up search paths set, into which a test
// writes table files byte for byte. Every write forgets the resolved names, since the file
// utilities would otherwise keep answering with an earlier file.
class TempTables {
public:
    TempTables();

    // <res>configuration/<name>
    std::string writePackaged(const std::string& name, const std::string& bytes) const;
    // <writable>Resource/<relative>
    std::string writeDownloaded(const std::string& relative, const std::string& bytes) const;
    // A file anywhere below the temporary folder (relative to its base).
    std::string writeLoose(const std::string& relative, const std::string& bytes) const;

    const testsupport::TempRoots& roots() const { return m_roots; }

private:
    std::string written(const std::string& path, const std::string& bytes) const;

    testsupport::TempRoots m_roots;
};

#endif
