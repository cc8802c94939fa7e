#ifndef TESTS_SUPPORT_TESTLISTENERS_H
#define TESTS_SUPPORT_TESTLISTENERS_H

#include <gtest/gtest.h>

namespace testsupport {

// Hands a listener to the test program's main, which appends it once the flags have chosen the
// result printer: the listener hears each event after the printer has shown it. Call it before
// main runs (from a static initializer); main owns the listener from then on.
void appendAfterPrinter(::testing::TestEventListener* listener);

// The listeners handed over so far, for main.
void takeListenersAfterPrinter(::testing::TestEventListeners& into);

} // namespace testsupport

#endif
