/*
 * Collects test event listeners in a function-local static list. In main, after InitGoogleTest has
 * set up the default result printer, it appends them to Google Test's listener list, so they run
 * after that printer.
 */
#include "TestListeners.h"

#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

namespace {

std::vector<::testing::TestEventListener*>& waitingListeners()
{
    static std::vector<::testing::TestEventListener*> listeners;
    return listeners;
}

} // namespace

void appendAfterPrinter(::testing::TestEventListener* listener)
{
    waitingListeners().push_back(listener);
}

void takeListenersAfterPrinter(::testing::TestEventListeners& into)
{
    for (::testing::TestEventListener* listener : waitingListeners()) {
        into.Append(listener);
    }
    // Emptied after the hand-over, because Google Test's listener list now owns the appended
    // listeners.
    waitingListeners().clear();
}

} // namespace testsupport

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::takeListenersAfterPrinter(::testing::UnitTest::GetInstance()->listeners());
    return RUN_ALL_TESTS();
}
