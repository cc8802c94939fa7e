#ifndef TESTS_SUPPORT_WAITLIMIT_H
#define TESTS_SUPPORT_WAITLIMIT_H

#include <chrono>

namespace testsupport {

// How long a test waits for what another thread, a server or a child process brings about. Such
// a wait ends as soon as its condition holds, so the bound costs nothing when the test passes: it
// only has to outlast a loaded machine. A test that checks a time span uses the virtual clock.
constexpr std::chrono::seconds kWaitLimit{30};
// The same bound for frame loops on the virtual clock.
constexpr double kWaitSeconds = 30.0;

} // namespace testsupport

#endif
