/*
 * Checks CCTouchDispatcher's order of delivery, claiming, swallowing and deferred registration,
 * plus the retain counts it keeps. Harness owns a dispatcher, five touches with ids 0–4, and named
 * Listener delegates created on first use. Each Listener logs every callback into a shared
 * EventLog, and each scenario compares the joined log with an expected string. A Listener's hook
 * runs inside its own callback, so scenarios can add or remove delegates mid-dispatch. Separate
 * tests cover set copying, retain counts, destroying the dispatcher, and CCTouch locations.
 */
#include "EngineTest.h"

#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace engine;
using testsupport::EngineTest;
using testsupport::EventLog;

namespace {

const char* const kPhaseNames[] = {"began", "moved", "ended", "cancelled"};

// Sorts the ids so the log does not depend on set order: touches 2 and 1 log as "[1,2]".
std::string idsOf(CCSet* set)
{
    std::vector<int> ids;
    for (CCSetIterator it = set->begin(); it != set->end(); ++it) {
        ids.push_back(static_cast<CCTouch*>(*it)->getID());
    }
    std::sort(ids.begin(), ids.end());
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(ids[i]);
    }
    return out + "]";
}

// A listener that logs every call: "a.began0" for a targeted call with touch 0,
// "a.Began[0,1]" for a standard call with that set.
class Listener : public CCObject, public CCTouchDelegate {
public:
    Listener(std::shared_ptr<EventLog> log, std::string name) : m_log(std::move(log)), m_name(std::move(name)) {}

    // The answer is fixed before the hook runs, so a hook changes only later answers.
    bool ccTouchBegan(CCTouch* t, CCEvent*) override
    {
        const bool answer = claim;
        one(0, t);
        return answer;
    }
    void ccTouchMoved(CCTouch* t, CCEvent*) override { one(1, t); }
    void ccTouchEnded(CCTouch* t, CCEvent*) override { one(2, t); }
    void ccTouchCancelled(CCTouch* t, CCEvent*) override { one(3, t); }
    void ccTouchesBegan(CCSet* s, CCEvent*) override { many(0, s); }
    void ccTouchesMoved(CCSet* s, CCEvent*) override { many(1, s); }
    void ccTouchesEnded(CCSet* s, CCEvent*) override { many(2, s); }
    void ccTouchesCancelled(CCSet* s, CCEvent*) override { many(3, s); }

    // The value ccTouchBegan returns, deciding whether a targeted handler claims the touch.
    bool claim = false;
    // Runs inside every call, after it was logged.
    std::function<void(int phase)> hook;
    // Only the addresses are recorded and compared; the sets are not retained.
    std::vector<CCSet*> setsSeen;

private:
    void one(int phase, CCTouch* t)
    {
        m_log->add(m_name + "." + kPhaseNames[phase] + std::to_string(t->getID()));
        run(phase);
    }
    void many(int phase, CCSet* s)
    {
        std::string p = kPhaseNames[phase];
        // Capitalizes the phase so standard calls log "Began" and targeted calls "began", keeping
        // the two kinds apart in one log.
        p[0] = static_cast<char>(p[0] - 'a' + 'A');
        m_log->add(m_name + "." + p + idsOf(s));
        setsSeen.push_back(s);
        run(phase);
    }

    // A copy, so a hook may replace or clear itself.
    void run(int phase)
    {
        auto current = hook;
        if (current) {
            current(phase);
        }
    }

    std::shared_ptr<EventLog> m_log;
    std::string m_name;
};

// A dispatcher, five touches and named listeners, all released at the end.
class Harness {
public:
    explicit Harness(std::shared_ptr<EventLog> log) : m_log(std::move(log))
    {
        // The dispatcher is initialized before any delegate is added.
        dispatcher->init();
        for (CCTouch*& t : touches) {
            t = new CCTouch();
        }
        // A set walks its members by address: ids in address order make that order the id order.
        std::sort(std::begin(touches), std::end(touches), std::less<CCTouch*>());
        for (int i = 0; i < 5; ++i) {
            // Touch i gets id i at view position (10·i, 5).
            touches[i]->setTouchInfo(i, 10.0f * static_cast<float>(i), 5.0f);
        }
    }
    ~Harness()
    {
        // The dispatcher goes first. Then each listener and touch is released once for the new
        // that made it.
        dispatcher->release();
        for (auto& entry : m_listeners) {
            entry.second->release();
        }
        for (CCTouch* t : touches) {
            t->release();
        }
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // The same name always returns the same Listener, so one delegate can be registered twice or
    // in both arrays. The map holds the reference from new.
    Listener* operator[](const std::string& name)
    {
        auto it = m_listeners.find(name);
        if (it == m_listeners.end()) {
            it = m_listeners.emplace(name, new Listener(m_log, name)).first;
        }
        return it->second;
    }
    void targeted(const std::string& name, int priority, bool swallow, bool claim)
    {
        (*this)[name]->claim = claim;
        dispatcher->addTargetedDelegate((*this)[name], priority, swallow);
    }
    void standard(const std::string& name, int priority) { dispatcher->addStandardDelegate((*this)[name], priority); }
    // Builds a fresh set of the given touches for each event. Phases 0 to 3 are began, moved,
    // ended and cancelled, and any other value is sent as cancelled.
    void send(int phase, std::initializer_list<int> ids)
    {
        CCSet* set = new CCSet();
        for (int id : ids) {
            set->addObject(touches[id]);
        }
        switch (phase) {
        case 0:
            dispatcher->touchesBegan(set, nullptr);
            break;
        case 1:
            dispatcher->touchesMoved(set, nullptr);
            break;
        case 2:
            dispatcher->touchesEnded(set, nullptr);
            break;
        default:
            dispatcher->touchesCancelled(set, nullptr);
            break;
        }
        set->release();
    }

    // Public so a test can release the dispatcher and replace it.
    CCTouchDispatcher* dispatcher = new CCTouchDispatcher();
    CCTouch* touches[5] = {};

private:
    std::shared_ptr<EventLog> m_log;
    std::map<std::string, Listener*> m_listeners;
};

class TouchDispatchTest : public EngineTest {
protected:
    // Handlers are autoreleased: the frame's pool drain is what lets a removed one go.
    static void drain() { CCPoolManager::sharedPoolManager()->pop(); }
};

// what labels the trace, run drives a fresh Harness, and expected is the joined log that run must
// produce.
struct Scenario {
    const char* what;
    std::function<void(Harness&)> run;
    const char* expected;
};

TEST_F(TouchDispatchTest, DispatchScenarios)
{
    const Scenario scenarios[] = {
        {"equal priorities: the one registered last is offered first",
         [](Harness& h) {
             // Lower priority values go first, so c (−1) is first and d (5) is last. At equal
             // priority 0, b (registered after a) comes before a.
             h.targeted("a", 0, true, false);
             h.targeted("b", 0, true, false);
             h.targeted("c", -1, true, false);
             h.targeted("d", 5, true, false);
             h.send(0, {0});
         },
         "c.began0,b.began0,a.began0,d.began0"},
        {"a swallowing claimer hides the touch from later handlers in every phase",
         [](Harness& h) {
             // menu claims and swallows at −128, so neither the later targeted handler nor the
             // standard one sees touch 0 in any phase.
             h.targeted("menu", -128, true, true);
             h.targeted("later", 0, false, true);
             h.standard("s", 0);
             h.send(0, {0});
             h.send(1, {0});
             h.send(2, {0});
         },
         "menu.began0,menu.moved0,menu.ended0"},
        {"a refused touch never comes back, even to a swallowing handler",
         [](Harness& h) {
             // a refused began, so the later moved and cancelled skip it and go only to the
             // standard handler.
             h.targeted("a", 0, true, false);
             h.standard("s", 0);
             h.send(0, {0});
             h.send(1, {0});
             h.send(3, {0});
         },
         "a.began0,s.Began[0],s.Moved[0],s.Cancelled[0]"},
        {"a claimer that does not swallow shares the touch",
         [](Harness& h) {
             // Both claim, and a (priority 0, not swallowing) lets the touch reach b. Ended takes
             // the touch out of both claimed sets, so the final moved reaches no one.
             h.targeted("a", 0, false, true);
             h.targeted("b", 1, true, true);
             h.send(0, {0});
             h.send(1, {0});
             h.send(2, {0});
             // Ended left both claimed sets.
             h.send(1, {0});
         },
         "a.began0,b.began0,a.moved0,b.moved0,a.ended0,b.ended0"},
        {"standard handlers get what was not swallowed, and nothing when all was",
         [](Harness& h) {
             h.targeted("t", 0, true, true);
             // t claims touch 0, then its hook turns claim off, so touches 1 and 2 are refused and
             // pass on. s2, added later at the same priority, is served before s. t swallows the
             // moved for its claimed touch 0.
             h["t"]->hook = [&h](int) { h["t"]->claim = false; };
             h.standard("s", 0);
             h.standard("s2", 0);
             h.send(0, {0});
             h.send(0, {1, 2});
             h.send(1, {0});
         },
         "t.began0,t.began1,t.began2,s2.Began[1,2],s.Began[1,2],t.moved0"},
        {"a delegate that removes itself is removed after the dispatch",
         [](Harness& h) {
             h.targeted("a", 0, false, false);
             h.standard("s", 0);
             // The removal waits until this dispatch ends, so a still sees touch 1 of the same
             // event. From the next event on, only s is served.
             h["a"]->hook = [&h](int) { h.dispatcher->removeDelegate(h["a"]); };
             h.send(0, {0, 1});
             h.send(0, {2});
         },
         "a.began0,a.began1,s.Began[0,1],s.Began[2]"},
        {"a delegate registered during a dispatch is served from the next event",
         [](Harness& h) {
             h.targeted("a", 0, false, false);
             // The hook clears itself so b is added once. b, at −1, misses touch 0 but is served
             // first on the next event.
             h["a"]->hook = [&h](int) {
                 h["a"]->hook = nullptr;
                 h.targeted("b", -1, false, false);
             };
             h.send(0, {0});
             h.send(0, {1});
         },
         "a.began0,b.began1,a.began1"},
        {"removed and added again at the same priority: the first registration stays",
         [](Harness& h) {
             h.targeted("a", 0, true, true);
             // Removing and re-adding at the same priority inside the dispatch keeps the first
             // registration, so a still claims and swallows touch 0 and b never sees it.
             h["a"]->hook = [&h](int phase) {
                 if (phase == 0) {
                     h.dispatcher->removeDelegate(h["a"]);
                     h.dispatcher->addTargetedDelegate(h["a"], 0, false);
                 }
             };
             h.targeted("b", 1, false, true);
             h.send(0, {0});
             // Still claimed by a and still swallowing.
             h.send(1, {0});
         },
         "a.began0,a.moved0"},
        {"removed and added again at another priority: once, at the new priority",
         [](Harness& h) {
             h.targeted("a", 0, true, true);
             h.targeted("b", 1, false, false);
             // a is re-added at priority 2, swallowing, and its claim on touch 0 is gone, so the
             // moved reaches no one. On the next event b (1) comes before a (2).
             h["a"]->hook = [&h](int phase) {
                 if (phase == 0) {
                     h["a"]->hook = nullptr;
                     h.dispatcher->removeDelegate(h["a"]);
                     h.dispatcher->addTargetedDelegate(h["a"], 2, true);
                 }
             };
             h.send(0, {0});
             // The old claim went with the old handler.
             h.send(1, {0});
             h.send(0, {1});
         },
         "a.began0,b.began1,a.began1"},
        {"a registration made and taken back in one dispatch leaves nothing",
         [](Harness& h) {
             h.targeted("a", 0, false, false);
             // An add and a remove of b inside one dispatch cancel out.
             h["a"]->hook = [&h](int) {
                 h["a"]->hook = nullptr;
                 h.targeted("b", 0, false, false);
                 h.dispatcher->removeDelegate(h["b"]);
             };
             h.send(0, {0});
             h.send(0, {1});
         },
         "a.began0,a.began1"},
        {"remove-all during a dispatch also removes what was queued to be added",
         [](Harness& h) {
             h.targeted("a", 0, false, false);
             h.standard("s", 0);
             // s still gets this event's Began, but nothing is served on the next event, including
             // the b that was queued to be added.
             h["a"]->hook = [&h](int) {
                 h.targeted("b", 0, false, false);
                 h.dispatcher->removeAllDelegates();
             };
             h.send(0, {0});
             h.send(0, {1});
         },
         "a.began0,s.Began[0]"},
        {"switched-off dispatch ignores every phase and keeps claims",
         [](Harness& h) {
             // While dispatch is off every phase is dropped, yet a's claim on touch 0 survives, so
             // the moved after switching back reaches a.
             h.targeted("a", 0, true, true);
             h.send(0, {0});
             h.dispatcher->setDispatchEvents(false);
             h.send(0, {1});
             h.send(1, {0});
             h.send(2, {0});
             h.send(3, {0});
             h.dispatcher->setDispatchEvents(true);
             h.send(1, {0});
         },
         "a.began0,a.moved0"},
        {"when the claimer goes, later phases reach the standard handlers",
         [](Harness& h) {
             // Once the claimer is removed, touch 0's later phases go to the standard handler.
             h.targeted("a", 0, true, true);
             h.standard("s", 0);
             h.send(0, {0});
             h.dispatcher->removeDelegate(h["a"]);
             h.send(1, {0});
             h.send(2, {0});
         },
         "a.began0,s.Moved[0],s.Ended[0]"},
        {"a second registration in the same array changes nothing",
         [](Harness& h) {
             // a's registration at 5, not swallowing, stays as it was. Only the claim flag set by
             // targeted changes, so b (3) comes first.
             h.targeted("a", 5, false, false);
             h.targeted("b", 3, false, false);
             h.targeted("a", 0, true, true);
             h.send(0, {0});
         },
         "b.began0,a.began0"},
        {"a delegate registered in both arrays loses both",
         [](Harness& h) {
             // a gets both a targeted and a standard call, and one removeDelegate takes it out of
             // both arrays.
             h.targeted("a", 0, false, false);
             h.standard("a", 0);
             h.send(0, {0});
             h.dispatcher->removeDelegate(h["a"]);
             h.send(0, {1});
         },
         "a.began0,a.Began[0]"},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        // Each scenario starts with an empty log and gets its own Harness, which is destroyed
        // before the log is compared.
        log->clear();
        {
            Harness h(log);
            s.run(h);
        }
        EXPECT_EQ(log->joined(), s.expected);
    }
}

TEST_F(TouchDispatchTest, SetIsCopiedOnlyWhenBothKindsArePresent)
{
    Harness h(log);
    h.standard("s", 0);
    CCSet* viewSet = new CCSet();
    viewSet->addObject(h.touches[0]);
    // With only standard handlers registered, they receive the caller's own set.
    h.dispatcher->touchesBegan(viewSet, nullptr);
    ASSERT_EQ(h["s"]->setsSeen.size(), 1u);
    EXPECT_EQ(h["s"]->setsSeen[0], viewSet);

    // Once a targeted handler is also registered, the standard handlers receive a set other than
    // the caller's.
    h.targeted("t", 0, false, false);
    h.dispatcher->touchesMoved(viewSet, nullptr);
    ASSERT_EQ(h["s"]->setsSeen.size(), 2u);
    EXPECT_NE(h["s"]->setsSeen[1], viewSet);
    // The view's set is left as it was.
    EXPECT_EQ(viewSet->count(), 1);
    viewSet->release();
}

TEST_F(TouchDispatchTest, HandlersRetainTheirDelegatesAndClaimedTouches)
{
    Harness h(log);
    Listener* a = h["a"];
    // One reference from the harness's new; registering a adds the handler's reference.
    EXPECT_EQ(a->retainCount(), 1u);
    h.targeted("a", 0, false, true);
    EXPECT_EQ(a->retainCount(), 2u);
    auto* handler = static_cast<CCTargetedTouchHandler*>(h.dispatcher->findHandler(a));
    ASSERT_NE(handler, nullptr);
    // a was registered only as targeted, and a null array finds nothing.
    EXPECT_EQ(h.dispatcher->findHandler(h.dispatcher->getStandardHandlers(), a), nullptr);
    EXPECT_EQ(h.dispatcher->findHandler(nullptr, a), nullptr);

    const unsigned int before = h.touches[3]->retainCount();
    // A claimed touch gains one reference while claimed, and ended gives it back.
    h.send(0, {3});
    EXPECT_TRUE(handler->getClaimedTouches()->containsObject(h.touches[3]));
    EXPECT_EQ(h.touches[3]->retainCount(), before + 1);
    h.send(2, {3});
    EXPECT_EQ(handler->getClaimedTouches()->count(), 0);
    EXPECT_EQ(h.touches[3]->retainCount(), before);

    h.dispatcher->removeDelegate(a);
    // The removed handler is autoreleased, so a returns to one reference only after the pool
    // drains.
    drain();
    EXPECT_EQ(a->retainCount(), 1u);
    // Removing null and removing a delegate already gone are expected to pass without effect.
    h.dispatcher->removeDelegate(nullptr);
    h.dispatcher->removeDelegate(a);
}

TEST_F(TouchDispatchTest, DestroyingTheDispatcherReleasesDelegates)
{
    Harness h(log);
    h.targeted("a", 0, false, false);
    h.standard("b", 0);
    h.dispatcher->removeAllDelegates();
    drain();
    EXPECT_EQ(h["a"]->retainCount(), 1u);
    EXPECT_EQ(h["b"]->retainCount(), 1u);
    h.targeted("a", 0, false, false);
    // Releasing the dispatcher lets go of a. A new dispatcher is set in its place so the harness
    // destructor still has one to release.
    h.dispatcher->release();
    h.dispatcher = new CCTouchDispatcher();
    h.dispatcher->init();
    drain();
    EXPECT_EQ(h["a"]->retainCount(), 1u);
}

TEST_F(TouchDispatchTest, TouchKeepsItsStartAndPreviousLocation)
{
    auto* t = new CCTouch();
    EXPECT_EQ(t->getID(), 0);
    // The first setTouchInfo sets both the start and the current location.
    t->setTouchInfo(2, 10.0f, 20.0f);
    EXPECT_TRUE(t->getStartLocationInView().equals(CCPoint(10.0f, 20.0f)));
    EXPECT_TRUE(t->getLocationInView().equals(CCPoint(10.0f, 20.0f)));
    // Until the first move the previous location is still the origin.
    EXPECT_TRUE(t->getPreviousLocationInView().equals(CCPoint(0.0f, 0.0f)));
    // The second call moves the old current location into previous and leaves start unchanged.
    t->setTouchInfo(2, 15.0f, 25.0f);
    EXPECT_EQ(t->getID(), 2);
    EXPECT_TRUE(t->getStartLocationInView().equals(CCPoint(10.0f, 20.0f)));
    EXPECT_TRUE(t->getLocationInView().equals(CCPoint(15.0f, 25.0f)));
    EXPECT_TRUE(t->getPreviousLocationInView().equals(CCPoint(10.0f, 20.0f)));
    t->release();
}

} // namespace
