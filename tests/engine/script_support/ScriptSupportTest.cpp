/*
 * Checks that touch script handler entries, created one after another with differing arguments,
 * get consecutive entry ids.
 */
#include "EngineTest.h"

#include "script_support/CCScriptSupport.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class ScriptSupportTest : public EngineTest {};

// Entry ids are handed out one after another, across kinds of entry.
TEST_F(ScriptSupportTest, EntryIdsIncreaseByOne)
{
    CCTouchScriptHandlerEntry* first = CCTouchScriptHandlerEntry::create(11, true, -128, false);
    CCTouchScriptHandlerEntry* second = CCTouchScriptHandlerEntry::create(0, false, 5, true);
    CCTouchScriptHandlerEntry* third = CCTouchScriptHandlerEntry::create(3, false, 0, false);
    // Entries made earlier in the process may have used up ids, so only the lower bound of 1 is
    // checked for the first.
    EXPECT_GE(first->getEntryId(), 1);
    EXPECT_EQ(second->getEntryId(), first->getEntryId() + 1);
    EXPECT_EQ(third->getEntryId(), second->getEntryId() + 1);
}

} // namespace
