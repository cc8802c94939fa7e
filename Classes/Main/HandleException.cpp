#include "HandleException.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// An alternate stack big enough for the handler's few frames and buffers.
constexpr size_t kAltStackBytes = 64 * 1024;

// Prepared on the main thread before any handler can run; read only by the handler.
char g_crashFile[PATH_MAX];
char g_executable[PATH_MAX];
char g_codeArgument[16];
char g_alertOption[] = "--crash-alert";
char* g_alertArgv[4];
bool g_desktop = false;

size_t textLength(const char* text)
{
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

// Appends text at buffer[at], within size; returns the new end.
int append(char* buffer, int size, int at, const char* text)
{
    for (size_t i = 0; text[i] != '\0' && at < size - 1; ++i) {
        buffer[at++] = text[i];
    }
    buffer[at] = '\0';
    return at;
}

int appendNumber(char* buffer, int size, int at, int value)
{
    char digits[16];
    int n = 0;
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 15);
    if (value < 0 && at < size - 1) {
        buffer[at++] = '-';
    }
    while (n > 0 && at < size - 1) {
        buffer[at++] = digits[--n];
    }
    buffer[at] = '\0';
    return at;
}

void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n <= 0) {
            return;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// The default action back and the signal unblocked: a second one now ends the process.
void restoreDefault(int signal)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void dieOfSignal(int signal)
{
    restoreDefault(signal);
    raise(signal);
    // A signal whose default action is not to end the process (never one of ours).
    _exit(128 + signal);
}

} // namespace

const int CHandleException::kSignals[] = {SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV};
const int CHandleException::kSignalCount = static_cast<int>(sizeof(kSignals) / sizeof(kSignals[0]));

CHandleException* CHandleException::getInstance()
{
    static CHandleException* instance = new CHandleException();
    return instance;
}

bool CHandleException::initException()
{
    if (m_bInit) {
        return false;
    }
    // Kept for the process: the handlers may run at any time after this.
    static void* altStack = std::malloc(kAltStackBytes);
    if (altStack != nullptr) {
        stack_t stack;
        std::memset(&stack, 0, sizeof(stack));
        stack.ss_sp = altStack;
        stack.ss_size = kAltStackBytes;
        sigaltstack(&stack, nullptr);
    }
    // Made before any signal can arrive, so the handler never allocates.
    CHandleExceptionBridge::getInstance();
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &CHandleException::_dealWithException;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
    m_bInit = true;
    return true;
}

void CHandleException::_dealWithException(int signal, siginfo_t* /*info*/, void* /*context*/)
{
    CHandleExceptionBridge::getInstance()->dealWithException(signal);
}

CHandleExceptionBridge* CHandleExceptionBridge::getInstance()
{
    static CHandleExceptionBridge* instance = new CHandleExceptionLinuxBridge();
    return instance;
}

void CHandleExceptionBridge::dealWithException(int signal)
{
    dieOfSignal(signal);
}

const char* const CHandleExceptionLinuxBridge::kTitle = "游戏异常";
const char* const CHandleExceptionLinuxBridge::kButton = "确定";

int CHandleExceptionLinuxBridge::formatMessage(int signal, char* buffer, int size)
{
    if (size <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    int at = append(buffer, size, 0, "游戏遇到严重的问题(code = ");
    at = appendNumber(buffer, size, at, signal);
    at = append(buffer, size, at, ")\n您需要重新启动游戏。我们深表歉意！");
    return at;
}

void CHandleExceptionLinuxBridge::prepare(const char* writableFolder, const char* executable, bool desktop)
{
    g_crashFile[0] = '\0';
    int at = append(g_crashFile, sizeof(g_crashFile), 0, writableFolder != nullptr ? writableFolder : "");
    if (textLength(g_crashFile) + textLength("crash.txt") + 1 < sizeof(g_crashFile)) {
        append(g_crashFile, sizeof(g_crashFile), at, "crash.txt");
    } else {
        g_crashFile[0] = '\0';
    }
    g_executable[0] = '\0';
    if (executable != nullptr && textLength(executable) + 1 < sizeof(g_executable)) {
        append(g_executable, sizeof(g_executable), 0, executable);
    }
    g_alertArgv[0] = g_executable;
    g_alertArgv[1] = g_alertOption;
    g_alertArgv[2] = g_codeArgument;
    g_alertArgv[3] = nullptr;
    g_desktop = desktop;
}

void CHandleExceptionLinuxBridge::dealWithException(int signal)
{
    char text[512];
    int at = append(text, sizeof(text), 0, kTitle);
    at = append(text, sizeof(text), at, ": ");
    at += formatMessage(signal, text + at, static_cast<int>(sizeof(text)) - at);
    at = append(text, sizeof(text), at, "\n");
    writeAll(STDERR_FILENO, text, static_cast<size_t>(at));
    if (g_crashFile[0] != '\0') {
        const int fd = open(g_crashFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            writeAll(fd, text, static_cast<size_t>(at));
            close(fd);
        }
    }
    if (g_desktop && g_executable[0] != '\0') {
        appendNumber(g_codeArgument, sizeof(g_codeArgument), 0, signal);
        // The mask survives execve: the alert process must be able to die of this signal.
        restoreDefault(signal);
        execve(g_executable, g_alertArgv, environ);
        // The alert could not start: the text is out, so die as headless runs do.
    }
    dieOfSignal(signal);
}
