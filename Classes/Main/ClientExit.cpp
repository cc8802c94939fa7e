#include "ClientExit.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool g_driven = false;
bool g_requested = false;
int g_status = 0;

} // namespace

void ClientExit::exitWith(int status)
{
    if (!g_driven) {
        std::fflush(stdout);
        std::exit(status);
    }
    if (!g_requested) {
        g_requested = true;
        g_status = status;
    }
}

void ClientExit::beginDrivenRun()
{
    g_driven = true;
    g_requested = false;
    g_status = 0;
}

void ClientExit::endDrivenRun()
{
    g_driven = false;
}

bool ClientExit::isRequested()
{
    return g_requested;
}

int ClientExit::status()
{
    return g_status;
}
