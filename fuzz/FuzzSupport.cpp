/*
 * Gives the fuzz targets a per-process scratch folder under /tmp, whole-file reads and writes, a
 * failure report that still reaches the log after standard error is closed, and a seed-writing
 * exit. scratchFolder creates the folder on first use and registers its removal at exit once. The
 * report descriptor is a copy of standard error taken during static initialisation, at descriptor
 * 3 or above and closed on exec.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace fuzzsupport {

namespace {

// Empty until the first scratchFolder call; later calls return this folder whatever name they
// pass.
std::string g_scratch;

// Standard error as the process found it: a run closes the target's own (the engine's log lines
// would drown the report), yet a failure's message must still reach the log.
const int g_reportFd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);

void removeScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_scratch, ignored);
}

} // namespace

const std::string& scratchFolder(const char* name)
{
    if (g_scratch.empty()) {
        std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_scratch = pattern;
        std::atexit(removeScratch);
    }
    return g_scratch;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path)
{
    // A missing file gives the stream no characters, so the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void fail(const char* target, const std::string& what)
{
    ::dprintf(g_reportFd >= 0 ? g_reportFd : STDERR_FILENO, "%s: %s\n", target, what.c_str());
    std::abort();
}

void writeSeedsIfAsked(int* argc, char*** argv, const std::function<bool(const std::string& dir)>& write)
{
    static const char kFlag[] = "--seeds=";
    // A null argc skips the scan, and only the first --seeds= argument counts; the prefix length
    // is sizeof kFlag - 1 = 8, leaving out the terminator.
    for (int i = 1; argc != nullptr && i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (std::strncmp(arg, kFlag, sizeof kFlag - 1) == 0) {
            const std::string dir = arg + sizeof kFlag - 1;
            std::filesystem::create_directories(dir);
            std::exit(write(dir) ? 0 : 1);
        }
    }
}

void writeSeed(const std::string& dir, const std::string& name, const std::string& bytes)
{
    writeFile(dir + "/" + name, bytes);
}

} // namespace fuzzsupport
