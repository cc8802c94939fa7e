#ifndef TESTS_SUPPORT_ENGINETEST_H
#define TESTS_SUPPORT_ENGINETEST_H

#include "Recorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// Base fixture: a fresh event log per test, and no director, pool or matrix-stack state carried
// into the next test.
class EngineTest : public ::testing::Test {
protected:
    void TearDown() override;

    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
};

} // namespace testsupport

#endif
