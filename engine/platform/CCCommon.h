#ifndef ENGINE_PLATFORM_CCCOMMON_H
#define ENGINE_PLATFORM_CCCOMMON_H

#include "platform/CCPlatformMacros.h"

namespace engine {

// Largest number of message characters one log line carries.
constexpr int kMaxLogLength = 16 * 1024 - 1;

// Prints "Engine: ", the formatted message (at most kMaxLogLength characters) and a line feed
// to standard output. Safe from any thread: the line is written with one call under a lock.
void CCLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine

#endif
