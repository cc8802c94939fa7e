/*
 * Tests the Linux crash handling that CHandleException::initException sets up: each fatal signal
 * writes an alert to standard error and to crash.txt, then the process ends by that same signal.
 * Every case runs in a forked child through runChild, because the signals kill the process, and
 * the parent checks the exit status and the captured stderr. CHandleExceptionLinuxBridge::prepare
 * supplies the crash folder, an alert program and a desktop flag before init. Other tests cover
 * the alternate signal stack, SIGPIPE, SIGTERM as a quit request and a second init.
 */
#include "Main/ClientSignals.h"
#include "Main/HandleException.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct ChildResult {
    int status = 0;
    std::string stderrText;
};

// Runs body in a child whose stderr is captured; body ends the child itself.
template <typename Body>
ChildResult runChild(Body body)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        body();
        // If body returns instead of ending the child itself, exit status 99 shows that in the
        // result.
        _exit(99);
    }
    // The parent closes its copy of the write end so that read returns 0 once the child exits;
    // with it open the loop would never end.
    close(fds[1]);
    ChildResult result;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) {
        result.stderrText.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    waitpid(pid, &result.status, 0);
    return result;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CrashSignals : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/client_crash_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = std::string(pattern) + "/";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string m_folder;
};

} // namespace

TEST_F(CrashSignals, EachFatalSignalDiesOfItselfWithTheAlertText)
{
    // The code in each message is the Linux signal number, e.g. SIGSEGV is 11, giving "(code =
    // 11)".
    const struct {
        int signal;
        const char* code;
    } cases[] = {
        {SIGILL, "(code = 4)"}, {SIGABRT, "(code = 6)"},  {SIGBUS, "(code = 7)"},
        {SIGFPE, "(code = 8)"}, {SIGSEGV, "(code = 11)"},
    };
    for (const auto& c : cases) {
        // crash.txt is removed each round so the later check reads only this signal's report.
        std::filesystem::remove(m_folder + "crash.txt");
        const std::string folder = m_folder;
        const ChildResult result = runChild([&] {
            CHandleExceptionLinuxBridge::prepare(folder.c_str(), "", false);
            CHandleException::getInstance()->initException();
            raise(c.signal);
        });
        SCOPED_TRACE(c.code);
        // The child must have been killed by a signal rather than exiting, and WTERMSIG must equal
        // the raised signal.
        ASSERT_TRUE(WIFSIGNALED(result.status)) << result.status;
        EXPECT_EQ(WTERMSIG(result.status), c.signal);
        EXPECT_NE(result.stderrText.find(std::string("游戏遇到严重的问题") + c.code), std::string::npos)
            << result.stderrText;
        EXPECT_NE(result.stderrText.find("您需要重新启动游戏。我们深表歉意！"), std::string::npos);
        const std::string crash = readFile(m_folder + "crash.txt");
        EXPECT_NE(crash.find(c.code), std::string::npos) << crash;
    }
}

TEST_F(CrashSignals, HandlersRunOnAnAlternateStack)
{
    // A stack overflow leaves no room on the faulting stack: the handler needs its own.
    const ChildResult probe = runChild([] {
        CHandleException::getInstance()->initException();
        stack_t current{};
        sigaltstack(nullptr, &current);
        struct sigaction action {};
        sigaction(SIGSEGV, nullptr, &action);
        // The probe passes only when an alternate stack is enabled with at least 16384 bytes and
        // the SIGSEGV handler is installed with both SA_ONSTACK and SA_SIGINFO.
        const bool onStack = (action.sa_flags & SA_ONSTACK) != 0 && (action.sa_flags & SA_SIGINFO) != 0;
        _exit((current.ss_flags & SS_DISABLE) == 0 && current.ss_size >= 16384 && onStack ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(probe.status));
    EXPECT_EQ(WEXITSTATUS(probe.status), 0);
}

TEST_F(CrashSignals, AWriteToAClosedPipeLeavesTheClientAlive)
{
    const ChildResult result = runChild([] {
        // The child passes only if write then fails with EPIPE rather than the process dying by
        // SIGPIPE, and no crash text may appear on stderr.
        ignoreBrokenPipe();
        CHandleException::getInstance()->initException();
        int fds[2];
        if (pipe(fds) != 0) {
            _exit(2);
        }
        close(fds[0]);
        const ssize_t n = write(fds[1], "x", 1);
        _exit(n < 0 && errno == EPIPE ? 0 : 3);
    });
    ASSERT_TRUE(WIFEXITED(result.status)) << result.status;
    EXPECT_EQ(WEXITSTATUS(result.status), 0);
    EXPECT_EQ(result.stderrText.find("游戏异常"), std::string::npos);
}

TEST_F(CrashSignals, TermIsAQuitRequestNotACrash)
{
    const ChildResult result = runChild([] {
        CHandleException::getInstance()->initException();
        installQuitRequestHandlers();
        // raise runs the handler before it returns; the handler only records the request, so
        // execution goes on to the poll below.
        raise(SIGTERM);
        // The frame loop's poll.
        _exit(isQuitRequested() && quitRequestSignal() == SIGTERM ? 0 : 4);
    });
    ASSERT_TRUE(WIFEXITED(result.status)) << result.status;
    EXPECT_EQ(WEXITSTATUS(result.status), 0);
    EXPECT_EQ(result.stderrText.find("游戏异常"), std::string::npos);
}

TEST_F(CrashSignals, ASecondInitInstallsNothing)
{
    const ChildResult result = runChild([] {
        if (!CHandleException::getInstance()->initException()) {
            _exit(5);
        }
        // Someone else's handler after ours: a second init must leave it.
        struct sigaction other {};
        // SIG_IGN is set after the first init so the second init, which must return false, can be
        // seen not to overwrite it.
        other.sa_handler = SIG_IGN;
        sigaction(SIGFPE, &other, nullptr);
        if (CHandleException::getInstance()->initException()) {
            _exit(6);
        }
        struct sigaction now {};
        sigaction(SIGFPE, nullptr, &now);
        _exit(now.sa_handler == SIG_IGN ? 0 : 7);
    });
    ASSERT_TRUE(WIFEXITED(result.status)) << result.status;
    EXPECT_EQ(WEXITSTATUS(result.status), 0);
}

TEST_F(CrashSignals, DesktopRunsReplaceTheProcessWithTheAlert)
{
    // A stand-in for the client's alert mode: records its arguments, then dies as the alert does.
    const std::string script = m_folder + "alert.sh";
    {
        std::ofstream out(script);
        // The script writes its first two arguments to argv.txt and then kills its own shell with
        // SIGBUS.
        out << "#!/bin/sh\necho \"$1 $2\" > \"" << m_folder << "argv.txt\"\nkill -BUS $$\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string folder = m_folder;
    const ChildResult result = runChild([&] {
        CHandleExceptionLinuxBridge::prepare(folder.c_str(), script.c_str(), true);
        CHandleException::getInstance()->initException();
        raise(SIGBUS);
    });
    // The handler must have passed the script --crash-alert and the signal number, SIGBUS being 7,
    // and the alert text must also have reached stderr.
    EXPECT_EQ(readFile(m_folder + "argv.txt"), "--crash-alert 7\n");
    ASSERT_TRUE(WIFSIGNALED(result.status)) << result.status;
    EXPECT_EQ(WTERMSIG(result.status), SIGBUS);
    EXPECT_NE(result.stderrText.find("(code = 7)"), std::string::npos);
}

TEST(CrashAlertText, FormatsTheCodeIntoTheMessage)
{
    char buffer[256];
    const int n = CHandleExceptionLinuxBridge::formatMessage(11, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)),
              "游戏遇到严重的问题(code = 11)\n您需要重新启动游戏。我们深表歉意！");
    char tiny[8];
    // With an 8-byte buffer the message is cut to 7 bytes plus a terminating NUL, and the returned
    // count is the 7 bytes written, not the full message length.
    const int cut = CHandleExceptionLinuxBridge::formatMessage(11, tiny, sizeof(tiny));
    EXPECT_EQ(cut, 7);
    EXPECT_EQ(tiny[7], '\0');
}
