#ifndef TESTS_SUPPORT_TEMPROOTS_H
#define TESTS_SUPPORT_TEMPROOTS_H

#include <string>

namespace testsupport {

// A fresh temporary folder with resource, writable and cache roots, installed as the file
// utilities' folders. Construction and destruction purge the file utilities, the user
// defaults and the settings store, so nothing leaks between tests; the tree is removed.
class TempRoots {
public:
    TempRoots();
    ~TempRoots();
    TempRoots(const TempRoots&) = delete;
    TempRoots& operator=(const TempRoots&) = delete;

    // Each ends in "/".
    const std::string& base() const { return m_base; }
    const std::string& res() const { return m_res; }
    const std::string& writable() const { return m_writable; }
    const std::string& cache() const { return m_cache; }

    // Writes bytes to a path (folders made as needed); relative paths go under res().
    std::string write(const std::string& path, const std::string& bytes) const;
    static std::string read(const std::string& path);
    static bool exists(const std::string& path);

    // Links the build tree's packaged fonts (DroidSansFallback.ttf, DejaVuSans.ttf) into res().
    void installPackagedFonts() const;

    // Forgets every in-memory file and settings state, as a new process would.
    static void purgeAll();

private:
    std::string m_base;
    std::string m_res;
    std::string m_writable;
    std::string m_cache;
};

} // namespace testsupport

#endif
