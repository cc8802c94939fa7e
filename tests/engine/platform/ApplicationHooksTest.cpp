/*
 * Tests CCApplication's static tick-callback list and the order of work in its life-cycle calls.
 * Tick callbacks run in the order they were added and may remove themselves or others during a
 * run; the ones removed here have already run, and drop out from the next run. enterBackground,
 * enterForeground and quit are checked for the order between the delegate overrides, which
 * LoggingApplication records in the log, and the static event listeners. User defaults are
 * expected on disk once the app enters the background.
 */
#include "EngineTest.h"

#include "platform/CCApplication.h"
#include "support/user_default/CCUserDefault.h"
#include "TempRoots.h"

#include <string>

using namespace engine;
using testsupport::EngineTest;
using testsupport::EventLog;

namespace {

class LoggingApplication : public CCApplication {
public:
    explicit LoggingApplication(std::shared_ptr<EventLog> log) : m_log(std::move(log)) {}
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override { m_log->add("delegate.background"); }
    void applicationWillEnterForeground() override { m_log->add("delegate.foreground"); }
    void applicationExit() override { m_log->add("delegate.exit"); }

private:
    std::shared_ptr<EventLog> m_log;
};

// Every enumerator has a case; "?" comes back only for a value outside them.
const char* nameOf(ccApplicationEvent event)
{
    switch (event) {
    case ccApplicationEvent::kEnterBackground:
        return "background";
    case ccApplicationEvent::kEnterForeground:
        return "foreground";
    case ccApplicationEvent::kExit:
        return "exit";
    }
    return "?";
}

class ApplicationHooksTest : public EngineTest {};

} // namespace

TEST_F(ApplicationHooksTest, TickCallbacksRunInOrderAndMayRemoveThemselves)
{
    int second = 0;
    const int first = CCApplication::addTickCallback([this] { log->add("first"); });
    // second is captured by reference and assigned when addTickCallback returns, before any run,
    // so the callback removes its own id.
    second = CCApplication::addTickCallback([this, &second] {
        log->add("second");
        CCApplication::removeTickCallback(second);
    });
    const int third = CCApplication::addTickCallback([this, first] {
        log->add("third");
        CCApplication::removeTickCallback(first);
    });
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    CCApplication::runTickCallbacks();
    // All three run on the first pass, even though second and first are removed during it.
    EXPECT_EQ(log->joined(), "first,second,third");
    log->clear();
    CCApplication::runTickCallbacks();
    EXPECT_EQ(log->joined(), "third");
    CCApplication::removeTickCallback(third);
    // Removing an id that was never handed out leaves the rest unchanged.
    CCApplication::removeTickCallback(12345);
    log->clear();
    CCApplication::runTickCallbacks();
    EXPECT_EQ(log->joined(), "");
}

TEST_F(ApplicationHooksTest, LifeCycleStepsFlushThenCallDelegateThenListeners)
{
    testsupport::TempRoots roots;
    LoggingApplication app(log);
    const int id = CCApplication::addEventListener([this](ccApplicationEvent e) { log->add(nameOf(e)); });
    CCUserDefault::sharedUserDefault()->setIntegerForKey("hook_probe", 7);
    app.enterBackground();
    // The value set above is on disk: a fresh object reads it back.
    testsupport::TempRoots::purgeAll();
    EXPECT_EQ(CCUserDefault::sharedUserDefault()->getIntegerForKey("hook_probe"), 7);
    app.enterForeground();
    app.quit();
    CCApplication::removeEventListener(id);
    // With the listener removed, only the delegate hears this event.
    app.enterForeground();
    // quit runs the listener before the delegate ("exit,delegate.exit"), which is the reverse of
    // the background and foreground order.
    EXPECT_EQ(log->joined(), "delegate.background,background,delegate.foreground,foreground,exit,delegate.exit,"
                             "delegate.foreground");
}
