/*
 * Provides logging, assertion failure and wall-clock time for Linux. Each log line is formatted,
 * prefixed and written to standard error while a process-wide mutex is held, so lines from
 * different threads do not interleave. getTimeOfDay uses a clock function when one has been set,
 * and gettimeofday otherwise.
 */
#include "platform/CCCommon.h"
#include "platform/CCTime.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/time.h>
#include <unistd.h>

namespace engine {

namespace {
// A function-local static, so the mutex exists even for log calls made during static
// initialisation.
std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}

void writeAll(int fd, const char* data, size_t len)
{
    while (len > 0) {
        ssize_t n = ::write(fd, data, len);
        // Stops at the first error or zero-byte write, EINTR included, and drops the rest of the
        // line.
        if (n <= 0) {
            return;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
}
} // namespace

void CCLog(const char* pszFormat, ...)
{
    char message[kMaxLogLength + 1] = {0};
    va_list ap;
    va_start(ap, pszFormat);
    // Longer messages are cut to kMaxLogLength characters.
    vsnprintf(message, sizeof(message), pszFormat, ap);
    va_end(ap);

    std::string line;
    line.reserve(sizeof(message) + 16);
    line.append("Engine: ");
    line.append(message);
    line.push_back('\n');

    // Standard error, so that standard output carries only what a program prints on purpose
    // (the driver's lines, a benchmark's JSON).
    std::lock_guard<std::mutex> lock(logMutex());
    // Flushes buffered stdio text first, so earlier fprintf output lands before this raw write.
    fflush(stderr);
    writeAll(STDERR_FILENO, line.data(), line.size());
}

void ccAssertFailed(const char* cond, const char* msg, const char* file, int line)
{
    std::fprintf(stderr, "Assert failed: %s (%s) at %s:%d\n", msg ? msg : "", cond, file, line);
    std::fflush(stderr);
    // abort, not exit: atexit handlers and static destructors do not run.
    std::abort();
}

namespace {
CCTime::Clock s_clock = nullptr;
} // namespace

void CCTime::setClock(Clock clock)
{
    s_clock = clock;
}

int CCTime::getTimeOfDay(cc_timeval* tv, void* /*tz*/)
{
    // A set clock fully replaces gettimeofday; tz is ignored and the result is always 0.
    if (tv != nullptr && s_clock != nullptr) {
        s_clock(tv);
    } else if (tv != nullptr) {
        struct timeval now;
        gettimeofday(&now, nullptr);
        tv->tv_sec = static_cast<int64_t>(now.tv_sec);
        tv->tv_usec = static_cast<int32_t>(now.tv_usec);
    }
    return 0;
}

} // namespace engine
