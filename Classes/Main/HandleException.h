#ifndef CLASSES_MAIN_HANDLEEXCEPTION_H
#define CLASSES_MAIN_HANDLEEXCEPTION_H

#include <csignal>

// The fatal signals of the client: SIGILL, SIGABRT, SIGBUS, SIGFPE and SIGSEGV. SIGPIPE is
// ignored from the first line of main (a peer closing a socket is no crash) and SIGTERM is the
// ordinary stop request; neither has a handler here.
class CHandleException {
public:
    virtual ~CHandleException() = default;

    // Made on first use and kept for the process.
    static CHandleException* getInstance();

    // Installs the handlers once, on an alternate stack (a stack overflow still reaches them).
    // True when this call installed them; a second call installs nothing.
    bool initException();
    bool isInit() const { return m_bInit; }

    // Runs on the thread that received the signal: async-signal-safe calls only.
    static void _dealWithException(int signal, siginfo_t* info, void* context);

    static const int kSignals[];
    static const int kSignalCount;

private:
    bool m_bInit = false;
};

// What a caught fatal signal does. The base ends the process at once with the signal's default
// action; getInstance() makes the Linux subclass. Overrides run inside the signal handler and may
// only make async-signal-safe calls.
class CHandleExceptionBridge {
public:
    virtual ~CHandleExceptionBridge() = default;
    static CHandleExceptionBridge* getInstance();
    virtual void dealWithException(int signal);
};

// The Linux bridge. Everything the handler needs (the crash file's path, the alert's command
// line) is prepared by prepare() on the main thread; the handler writes the alert text to
// stderr and to crash.txt, then either replaces the process with the client's alert mode
// (`--crash-alert N`, desktop runs) or restores the default action and raises the signal again,
// so the exit status names the signal.
class CHandleExceptionLinuxBridge : public CHandleExceptionBridge {
public:
    // writableFolder ends in "/"; an empty executable means no alert process.
    static void prepare(const char* writableFolder, const char* executable, bool desktop);
    void dealWithException(int signal) override;

    // The alert's texts, as the alert process shows them.
    static const char* const kTitle;
    static const char* const kButton;
    // "游戏遇到严重的问题(code = N)\n您需要重新启动游戏。我们深表歉意！" into buffer; the length
    // written (async-signal-safe).
    static int formatMessage(int signal, char* buffer, int size);
};

#endif
