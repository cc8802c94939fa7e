/*
 * Drives CNotificationCenter through a table of scripted scenes. It checks who hears each
 * notification, in what order, and what the bus still holds afterwards. Each BusCase runs on a
 * fresh BusScene in three phases: setUp steps run first, then Script handlers are attached to
 * observers, then the run steps send and mark. Steps are closures over the scene, so the same
 * helpers work at top level and inside a handler during a dispatch, which is how rows nest sends,
 * registrations and removals. The shared log is compared as one string, and after each row the bus
 * must be idle with nothing pending. The remaining tests cover the payload pointer, the full
 * number range and the process-wide instance.
 */
#include "NotifyRecorder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using testsupport::NotifyLog;
using testsupport::RecordingObserver;

namespace {

// The three numbers the table uses; the log prints them as 5, 6 and 7, which is where entries like
// "a5" and "x6" come from.
const NOTIFY_TYPE N5 = NOTIFY_GOLDEN_CHANGED;
const NOTIFY_TYPE N6 = NOTIFY_LEVEL_CHANGED;
const NOTIFY_TYPE N7 = NOTIFY_VIP_LEVEL_CHANGED;

// A private bus with four named observers a, b, c and x on one log. The bus is declared first
// so that it outlives the observers, whose destructors unregister.
struct BusScene {
    CNotificationCenter bus;
    std::shared_ptr<NotifyLog> log = std::make_shared<NotifyLog>();
    // Held through unique_ptr so destroy can end one observer's life mid-run while its map slot
    // remains, empty.
    std::map<char, std::unique_ptr<RecordingObserver>> observers;

    BusScene()
    {
        for (char name : {'a', 'b', 'c', 'x'}) {
            // One-character names keep log entries as name plus number, e.g. "c5".
            observers[name] = std::make_unique<RecordingObserver>(std::string(1, name), log, &bus);
        }
    }
    // at() throws on an unknown name, and after destroy the slot holds null, so no step may
    // address a destroyed observer again.
    RecordingObserver* get(char name) { return observers.at(name).get(); }
};

using Step = std::function<void(BusScene&)>;

Step reg(char who, NOTIFY_TYPE type)
{
    // Captures by value, because the step outlives this call and may run later inside a handler.
    return [=](BusScene& s) { s.get(who)->listen(type); };
}
Step unreg(char who, NOTIFY_TYPE type)
{
    return [=](BusScene& s) { s.get(who)->stop(type); };
}
Step send(NOTIFY_TYPE type)
{
    // Null payload: only who was called, and in what order, matters to the table.
    return [=](BusScene& s) { s.bus.notify(type, nullptr); };
}
// The observer unregisters nothing itself: its destructor does, as real observers' do.
Step destroy(char who)
{
    return [=](BusScene& s) { s.observers.at(who).reset(); };
}
Step expectPending(size_t count)
{
    // pendingCount() counts registrations made during a dispatch that have not taken effect yet;
    // rows check it from inside a handler, where a dispatch is running.
    return [=](BusScene& s) { EXPECT_EQ(s.bus.pendingCount(), count); };
}
Step mark(const char* text)
{
    // Writes a fake entry straight into the log, bypassing the bus, so the expected string shows
    // where one send ends and the next begins.
    return [=](BusScene& s) {
        testsupport::RecordedNotify marker;
        marker.observer = text;
        marker.type = NOTIFY_ENTER_BACKGROUND;
        s.log->add(marker);
    };
}

// Steps run inside `who`'s handler for the next event of `type`.
struct Script {
    char who;
    NOTIFY_TYPE type;
    std::vector<Step> steps;
};

struct BusCase {
    const char* name;
    std::vector<Step> setUp;
    std::vector<Script> scripts;
    std::vector<Step> run;
    const char* expected;
    // Records left per number afterwards (flagged ones included); 0 means no list.
    std::vector<std::pair<NOTIFY_TYPE, size_t>> records;
};

// Scripts are attached only after setUp, so setUp steps never trigger them, and a new scene per
// row keeps registrations from leaking between rows.
void runCase(const BusCase& c)
{
    SCOPED_TRACE(c.name);
    BusScene scene;
    for (const Step& step : c.setUp) {
        step(scene);
    }
    for (const Script& script : c.scripts) {
        // Copied so the handler owns its steps; the scene is captured by reference because it
        // outlives every dispatch in the row.
        std::vector<Step> steps = script.steps;
        scene.get(script.who)->onEvent(script.type, [&scene, steps](RecordingObserver&) {
            for (const Step& step : steps) {
                step(scene);
            }
        });
    }
    for (const Step& step : c.run) {
        step(scene);
    }
    // Marks carry number 0: the log reads "a5 b5 |0 a5".
    std::string log = scene.log->joined();
    // Only separators lose their 0: "in0" keeps it, which is why the SelfUnregister row expects
    // "a5 in0 b5".
    for (size_t at = log.find("|0"); at != std::string::npos; at = log.find("|0")) {
        log.replace(at, 2, "|");
    }
    EXPECT_EQ(log, c.expected);
    // Every row must end with no dispatch still marked running and no registration still waiting.
    EXPECT_FALSE(scene.bus.isDispatching());
    EXPECT_EQ(scene.bus.pendingCount(), 0u);
    for (const auto& expected : c.records) {
        // An expected count of 0 also asserts the list itself is gone, so this column tells an
        // emptied list from a missing one.
        EXPECT_EQ(scene.bus.recordCount(expected.first), expected.second) << "number " << expected.first;
        EXPECT_EQ(scene.bus.hasList(expected.first), expected.second != 0) << "number " << expected.first;
    }
}

const Step sep = mark("|");

// Each row reads: name, setUp, scripts (observer, number, steps for its handler), run, expected
// log, records. "a5 in0" shows an observer's entry is logged before its handler runs. Since
// scripts fire once, NestedSameNumberSelfUnregisterDeferredToTheOuterWalk traces as: outer a5, a's
// handler sends N5, the nested walk logs a5 b5 c5 with b unregistering itself, then the outer walk
// skips b and logs c5, giving "a5 a5 b5 c5 c5".
const BusCase kCases[] = {
    BusCase{"RegistrationOrder", {reg('c', N5), reg('a', N5), reg('b', N5)}, {}, {send(N5)}, "c5 a5 b5", {{N5, 3}}},
    BusCase{"TwiceRegisteredCalledOnce", {reg('a', N5), reg('a', N5)}, {}, {send(N5)}, "a5", {{N5, 1}}},
    BusCase{"NobodyObserves", {reg('a', N5)}, {}, {send(N6), send(N7)}, "", {{N5, 1}, {N6, 0}}},
    BusCase{"NullObserverIgnored",
            {[](BusScene& s) { s.bus.registerNotification(N5, nullptr); },
             [](BusScene& s) { s.bus.unregisterNotification(N5, nullptr); }},
            {},
            {send(N5)},
            "",
            {{N5, 0}}},
    BusCase{"UnregisterOutsideDispatchErasesAndKeepsTheEmptyList",
            {reg('a', N5), unreg('a', N5)},
            {},
            {[](BusScene& s) {
                 // Outside a dispatch the record goes at once but the empty list stays; the
                 // records column then expects the list gone after send(N5).
                 EXPECT_TRUE(s.bus.hasList(N5));
                 EXPECT_EQ(s.bus.recordCount(N5), 0u);
             },
             send(N5)},
            "",
            {{N5, 0}}},
    BusCase{"SelfUnregisterFinishesThenStops",
            {reg('a', N5), reg('b', N5)},
            {{'a', N5, {unreg('a', N5), mark("in")}}},
            {send(N5), sep, send(N5)},
            "a5 in0 b5 | b5",
            {{N5, 1}}},
    BusCase{"UnregisterLaterObserverSkipsIt",
            {reg('a', N5), reg('b', N5), reg('c', N5)},
            {{'a', N5, {unreg('b', N5)}}},
            {send(N5), sep, send(N5)},
            "a5 c5 | a5 c5",
            {{N5, 2}}},
    BusCase{"UnregisterEarlierObserverLeavesAFlaggedRecordUntilTheNextSweep",
            {reg('a', N5), reg('b', N5)},
            {{'b', N5, {unreg('a', N5)}}},
            {send(N5), [](BusScene& s) { EXPECT_EQ(s.bus.recordCount(N5), 2u); }, sep, send(N5)},
            "a5 b5 | b5",
            {{N5, 1}}},
    BusCase{"RegisteredDuringDispatchGetsTheNextEvent",
            {reg('a', N5), reg('b', N5)},
            {{'a', N5, {reg('c', N5), expectPending(1)}}},
            {send(N5), sep, send(N5)},
            "a5 b5 | a5 b5 c5",
            {{N5, 3}}},
    BusCase{"UnobservedNestedSendLeavesPendingUntilTheOuterEnds",
            {reg('a', N5)},
            {{'a', N5, {reg('c', N6), send(N7), expectPending(1), send(N6), expectPending(1)}}},
            {send(N5), sep, send(N6)},
            "a5 | c6",
            {{N6, 1}}},
    BusCase{"UnregisterOtherNumberFlagsUntilItsNextDispatch",
            {reg('a', N5), reg('b', N6), reg('c', N6)},
            {{'a', N5, {unreg('b', N6)}}},
            {send(N5), [](BusScene& s) { EXPECT_EQ(s.bus.recordCount(N6), 2u); }, sep, send(N6)},
            "a5 | c6",
            {{N6, 1}}},
    BusCase{"LastObserverSweptThenListReborn",
            {reg('a', N5)},
            {{'a', N5, {unreg('a', N5)}}},
            {send(N5), [](BusScene& s) { EXPECT_FALSE(s.bus.hasList(N5)); }, sep, reg('b', N5), send(N5)},
            "a5 | b5",
            {{N5, 1}}},
    // Nested dispatches: each would free a node an outer walk stands on if removals were
    // not held back until every walk has finished (ASan reports the fault).
    BusCase{"NestedOtherNumberUnregistersALaterOuterObserver",
            {reg('a', N5), reg('b', N5), reg('c', N5), reg('x', N6)},
            {{'a', N5, {send(N6)}}, {'x', N6, {unreg('c', N5)}}},
            {send(N5), sep, send(N5)},
            "a5 x6 b5 | a5 b5",
            {{N5, 2}, {N6, 1}}},
    BusCase{"UnregisterSelfAfterANestedDispatchEnded",
            {reg('a', N5), reg('b', N5), reg('x', N6)},
            {{'a', N5, {send(N6), unreg('a', N5)}}},
            {send(N5), sep, send(N5)},
            "a5 x6 b5 | b5",
            {{N5, 1}}},
    BusCase{"NestedSameNumberLeavesTheOuterNodeAlone",
            {reg('a', N5), reg('b', N5), reg('c', N5)},
            {{'a', N5, {unreg('a', N5), send(N5)}}},
            {send(N5), sep, send(N5)},
            "a5 b5 c5 b5 c5 | b5 c5",
            {{N5, 2}}},
    BusCase{"NestedSameNumberSelfUnregisterDeferredToTheOuterWalk",
            {reg('a', N5), reg('b', N5), reg('c', N5)},
            {{'a', N5, {send(N5)}}, {'b', N5, {unreg('b', N5)}}},
            {send(N5), sep, send(N5)},
            "a5 a5 b5 c5 c5 | a5 c5",
            {{N5, 2}}},
    BusCase{"NestedDispatchRegistrationsWaitForTheOutermost",
            {reg('a', N5), reg('b', N5), reg('x', N6)},
            {{'a', N5, {send(N6), expectPending(1)}}, {'x', N6, {reg('c', N5)}}},
            {send(N5), sep, send(N5)},
            "a5 x6 b5 | a5 b5 c5",
            {{N5, 3}}},
    // Registrations and removals of one observer in one dispatch.
    BusCase{"RegisterThenUnregisterInOneDispatch",
            {reg('a', N5), reg('b', N5)},
            {{'a', N5, {reg('c', N5), unreg('c', N5), expectPending(0), destroy('c')}}},
            {send(N5), sep, send(N5)},
            "a5 b5 | a5 b5",
            {{N5, 2}}},
    BusCase{"UnregisterThenRegisterAgainInOneDispatch",
            {reg('a', N5), reg('b', N5)},
            {{'a', N5, {unreg('b', N5), reg('b', N5)}}},
            {send(N5), sep, send(N5)},
            "a5 | a5 b5",
            {{N5, 2}}},
    BusCase{"TwoRegistrationsInOneDispatch",
            {reg('a', N5), reg('b', N5)},
            {{'a', N5, {reg('c', N5), reg('c', N5), expectPending(1)}}},
            {send(N5), sep, send(N5)},
            "a5 b5 | a5 b5 c5",
            {{N5, 3}}},
    BusCase{"FlaggedRecordDoesNotBlockRegisteringAgain",
            {reg('a', N6), reg('b', N5), reg('c', N5)},
            {{'a', N6, {unreg('b', N5)}}},
            {send(N6), reg('b', N5), sep, send(N5), sep, send(N5)},
            "a6 | c5 b5 | c5 b5",
            {{N5, 2}}},
    BusCase{"ObserverDestroysItselfInItsHandler",
            {reg('a', N5), reg('b', N5), reg('c', N5)},
            {{'b', N5, {destroy('b')}}},
            {send(N5), sep, send(N5)},
            "a5 b5 c5 | a5 c5",
            {{N5, 2}}},
    BusCase{"DestroyedWhileANestedDispatchOfItsNumberRuns",
            {reg('a', N5), reg('b', N5), reg('x', N6)},
            {{'a', N5, {send(N6)}}, {'x', N6, {destroy('b')}}},
            {send(N5), sep, send(N5)},
            "a5 x6 | a5",
            {{N5, 1}}},
};

} // namespace

// Delivery order, registration, removal and re-entrancy, each row on a fresh bus.
TEST(EventBus, ReentrancyTable)
{
    // SCOPED_TRACE in runCase names the failing row.
    for (const BusCase& c : kCases) {
        runCase(c);
    }
}

TEST(EventBus, PayloadPointerReachesEveryObserver)
{
    CNotificationCenter bus;
    auto log = std::make_shared<NotifyLog>();
    RecordingObserver a("a", log, &bus), b("b", log, &bus);
    a.listen(NOTIFY_ACTIVITY_BUBBLE);
    b.listen(NOTIFY_ACTIVITY_BUBBLE);
    // The pointer carries the integer 6; intptr_t gives the cast a pointer-sized integer, and each
    // observer must record 6 as its index.
    bus.notify(NOTIFY_ACTIVITY_BUBBLE, reinterpret_cast<void*>(intptr_t{6}));
    ASSERT_EQ(log->events().size(), 2u);
    EXPECT_EQ(log->events()[0].index, 6);
    EXPECT_EQ(log->events()[1].index, 6);
}

TEST(EventBus, EveryNumberIsDeliverable)
{
    CNotificationCenter bus;
    auto log = std::make_shared<NotifyLog>();
    RecordingObserver a("a", log, &bus);
    std::vector<int> expected;
    // Registers every number from 0 through NOTIFY_REFINE_GUIDE_1011, then sends them in the same
    // order, so the log must list 0 to 47 once each, including two names that share 32.
    for (int n = 0; n <= NOTIFY_REFINE_GUIDE_1011; ++n) {
        a.listen(static_cast<NOTIFY_TYPE>(n));
        expected.push_back(n);
    }
    for (int n = 0; n <= NOTIFY_REFINE_GUIDE_1011; ++n) {
        bus.notify(static_cast<NOTIFY_TYPE>(n), nullptr);
    }
    EXPECT_EQ(log->types(), expected);
    // Pins the enum values that the loop bounds and the event numbers used elsewhere depend on.
    EXPECT_EQ(NOTIFY_REFINE_GUIDE_1011, 47);
    EXPECT_EQ(NOTIFY_BATTLE_PAGE_READY, NOTIFY_PRIVATE_CHAT_OPENED);
    EXPECT_EQ(NOTIFY_PRIVATE_CHAT_OPENED, 32);
    EXPECT_EQ(NOTIFY_UNUSED_18, 18);
    EXPECT_EQ(NOTIFY_UNUSED_29, 29);
}

TEST(EventBus, ProcessBusIsOne)
{
    // Every call must return the same object.
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    EXPECT_EQ(bus, CNotificationCenter::getInstance());
    // Built without a bus, the observer listens on the process bus and keeps its own log;
    // NOTIFY_CHAT_MESSAGE logs as 40.
    RecordingObserver a("a");
    a.listen(NOTIFY_CHAT_MESSAGE);
    bus->notify(NOTIFY_CHAT_MESSAGE, nullptr);
    EXPECT_EQ(a.log().joined(), "a40");
}
