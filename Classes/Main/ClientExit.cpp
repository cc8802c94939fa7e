/*
 * Keeps the first exit status requested until reset; later calls to exitWith change nothing, so
 * status reports that first one.
 */
#include "ClientExit.h"

namespace {

bool g_requested = false;
int g_status = 0;

} // namespace

void ClientExit::exitWith(int status)
{
    if (!g_requested) {
        g_requested = true;
        g_status = status;
    }
}

void ClientExit::reset()
{
    g_requested = false;
    g_status = 0;
}

bool ClientExit::isRequested()
{
    return g_requested;
}

int ClientExit::status()
{
    return g_status;
}
