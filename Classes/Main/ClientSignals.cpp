/*
 * Sets how the process reacts to signals: SIGPIPE is ignored, while SIGINT and SIGTERM only store
 * their number in a sig_atomic_t flag that callers poll. The handler does nothing else, so all
 * quit work happens in ordinary code.
 */
#include "ClientSignals.h"

#include <csignal>
#include <cstring>

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;

void onQuitRequest(int signal)
{
    // A later signal overwrites the earlier number, so quitRequestSignal reports the last one
    // received.
    g_quitSignal = signal;
}

} // namespace

void ignoreBrokenPipe()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

void installQuitRequestHandlers()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &onQuitRequest;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool isQuitRequested()
{
    return g_quitSignal != 0;
}

int quitRequestSignal()
{
    return g_quitSignal;
}
