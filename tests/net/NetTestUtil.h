/*
 * Helpers for network tests that count this process's open descriptors and poll a condition until
 * it holds or time runs out.
 */
#ifndef TESTS_NET_NETTESTUTIL_H
#define TESTS_NET_NETTESTUTIL_H

#include "WaitLimit.h"

#include <chrono>
#include <dirent.h>
#include <functional>
#include <thread>

namespace nettest {

using namespace std::chrono_literals;

inline int openDescriptorCount()
{
    // The count includes . and .. and the descriptor opendir itself holds, so it suits
    // before-and-after comparisons; it stays 0 if /proc/self/fd cannot be opened.
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) {
            ++count;
        }
        closedir(dir);
    }
    return count;
}

inline bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace nettest

#endif
