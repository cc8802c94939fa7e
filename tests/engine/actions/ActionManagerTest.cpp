/*
 * Tests exercise the action manager by running logging actions on nodes that log their own
 * destruction, then comparing the shared event log with the expected order of start, step, isDone,
 * stop and destroyed lines. The fixture builds a fresh manager for each test and hands out nodes
 * that it releases in TearDown. run() adds an action and then drops the creator's reference, so
 * the manager holds the only one. Most tests change the manager's lists from inside an action's
 * step callback, to pin down how update() behaves when actions or whole entries vanish or appear
 * mid-frame. Retain counts on nodes show whether the manager still holds an entry for a target.
 */
#include "EngineTest.h"
#include "RecordingAction.h"

#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCZone.h"

#include <initializer_list>
#include <string>
#include <vector>

using namespace engine;
using testsupport::EngineTest;
using testsupport::EventLog;
using testsupport::RecordingAction;

namespace {

// A node that logs its destruction.
class TargetNode : public CCNode {
public:
    TargetNode(std::shared_ptr<EventLog> log, std::string name) : m_log(std::move(log)), m_name(std::move(name)) {}
    // Writing to the shared log lets tests see exactly when the last reference to a target is
    // dropped, relative to the action events.
    ~TargetNode() override { m_log->add(m_name + ":destroyed"); }

private:
    // Shared with the fixture and every action, so all events land in one ordered list.
    std::shared_ptr<EventLog> m_log;
    std::string m_name;
};

class ActionManagerTest : public EngineTest {
protected:
    // The manager is released before the fixture's nodes, so any entries it still holds drop their
    // node references first. A test that has already released the manager sets the pointer to null
    // to skip this step.
    void TearDown() override
    {
        if (manager != nullptr) {
            manager->release();
        }
        for (CCNode* n : nodes) {
            n->release();
        }
        EngineTest::TearDown();
    }

    // The fixture keeps the creation reference until TearDown, so a retain count of 1 means the
    // manager holds no entry for the node.
    TargetNode* node(const std::string& name)
    {
        auto* n = new TargetNode(log, name);
        nodes.push_back(n);
        return n;
    }

    // The manager owns the action from here on.
    RecordingAction* run(const std::string& name, CCNode* target, int doneAfter = -1, bool paused = false)
    {
        // With doneAfter 1 the action reports done after its first step, as the first test shows.
        // With the default of -1 the tests expect it to keep running.
        auto* a = new RecordingAction(log, name, doneAfter);
        manager->addAction(a, target, paused);
        // Releasing right after addAction leaves the manager as sole owner, so removing the action
        // destroys it and its destructor line appears in the log. The returned pointer is only
        // valid while the manager keeps the action.
        a->release();
        return a;
    }

    // Only the lines with the given suffix, e.g. ":step".
    std::string only(const char* suffix) const
    {
        // Joins the matching lines with commas in log order; with no match the result is the empty
        // string the tests compare against.
        std::string out;
        for (const std::string& line : log->lines()) {
            // The length check must come first: with a line shorter than the suffix the unsigned
            // start offset would wrap, and compare throws for an offset past the end.
            if (line.size() >= std::string(suffix).size() &&
                line.compare(line.size() - std::string(suffix).size(), std::string::npos, suffix) == 0) {
                out += (out.empty() ? "" : ",") + line;
            }
        }
        return out;
    }

    // Created anew for each test; TearDown releases it unless a test has already done so.
    CCActionManager* manager = new CCActionManager();
    std::vector<CCNode*> nodes;
};

TEST_F(ActionManagerTest, ActionStartsAtOnceAndStopKeepsTheAssignedTarget)
{
    TargetNode* n = node("n");
    RecordingAction* a = run("a", n, 1);
    EXPECT_EQ(log->joined(), "a:start");
    EXPECT_EQ(a->getTarget(), n);
    // One reference is the fixture's and one belongs to the manager's entry for this target.
    EXPECT_EQ(n->retainCount(), 2u);

    // Extra reference so the action survives its removal and can still be inspected after
    // update().
    a->retain();
    manager->update(0.25f);
    // Done in its first step: stopped and removed in the same frame, entry gone.
    EXPECT_EQ(log->joined(), "a:start,a:step,a:isDone,a:stop");
    EXPECT_EQ(a->lastDelta(), 0.25f);
    // stop clears the current target but keeps the original one, and the emptied entry is dropped,
    // so the node is back to the fixture's reference alone.
    EXPECT_EQ(a->getTarget(), nullptr);
    EXPECT_EQ(a->getOriginalTarget(), n);
    // Only the test's extra reference is left; the manager released its own.
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(n->retainCount(), 1u);
    a->release();
}

TEST_F(ActionManagerTest, PausedEntryWaitsForResume)
{
    TargetNode* n = node("n");
    run("a", n, -1, true);
    // The flag counts only when the entry is created.
    run("b", n, -1, false);
    // Two frames with a paused entry step neither action, although b was added unpaused.
    manager->update(0.1f);
    manager->update(0.1f);
    EXPECT_EQ(only(":step"), "");
    // Resuming the target unpauses the whole entry, so both actions step in the order they were
    // added.
    manager->resumeTarget(n);
    manager->update(0.1f);
    EXPECT_EQ(only(":step"), "a:step,b:step");
    manager->pauseTarget(n);
    manager->update(0.1f);
    EXPECT_EQ(only(":step"), "a:step,b:step");

    // Pausing a target without actions creates no entry.
    TargetNode* other = node("other");
    manager->pauseTarget(other);
    manager->resumeTarget(other);
    // Still only the fixture's reference: neither call made an entry that holds the node.
    EXPECT_EQ(other->retainCount(), 1u);
}

TEST_F(ActionManagerTest, StepThatRemovesEveryActionOfItsTarget)
{
    TargetNode* n = node("n");
    TargetNode* later = node("later");
    RecordingAction* a = run("a", n);
    run("b", n);
    run("c", later);
    // The callback runs inside update() while a is the action being stepped.
    a->onStep = [&](RecordingAction*) { manager->removeAllActionsFromTarget(n); };
    // Dropping the start lines leaves only this frame's events to compare.
    log->clear();
    manager->update(0.1f);
    // a survives its own step, is asked nothing and is not stopped; b goes at once.
    EXPECT_EQ(log->joined(), "a:step,b:destroyed,a:destroyed,c:step,c:isDone");
    // n's entry is gone and has released the node; later's entry still holds one reference.
    EXPECT_EQ(n->retainCount(), 1u);
    EXPECT_EQ(later->retainCount(), 2u);
}

TEST_F(ActionManagerTest, StepThatRemovesEverythingAndRunsNewActions)
{
    TargetNode* n = node("n");
    run("x", n);
    RecordingAction* a = run("a", n);
    bool once = false;
    a->onStep = [&](RecordingAction*) {
        if (once) {
            return;
        }
        once = true;
        // Removes every action of n and adds three new ones while the loop is still inside n's
        // entry.
        manager->removeAllActionsFromTarget(n);
        run("c", n);
        run("d", n);
        run("e", n);
    };
    manager->update(0.1f);
    // The index is not reset: the loop goes on after a's old position in the new list.
    EXPECT_EQ(only(":step"), "x:step,a:step,e:step");
    // No stop call in this frame, neither for the removed x and a nor for the new actions.
    EXPECT_EQ(only(":stop"), "");
    // Still one entry for n, holding the node once.
    EXPECT_EQ(n->retainCount(), 2u);
    log->clear();
    manager->update(0.1f);
    // The next frame walks the new list from its start, so c and d step as well.
    EXPECT_EQ(only(":step"), "c:step,d:step,e:step");
}

TEST_F(ActionManagerTest, RemovingAnEarlierActionDoesNotSkipTheNextOne)
{
    TargetNode* n = node("n");
    RecordingAction* a = run("a", n);
    RecordingAction* b = run("b", n);
    run("c", n);
    // b removes a, which sits before b in the list.
    b->onStep = [&](RecordingAction*) { manager->removeAction(a); };
    manager->update(0.1f);
    EXPECT_EQ(only(":step"), "a:step,b:step,c:step");
    log->clear();
    b->onStep = nullptr;
    manager->update(0.1f);
    // a no longer steps from the next frame on.
    EXPECT_EQ(only(":step"), "b:step,c:step");
}

TEST_F(ActionManagerTest, ActionRemovingItselfIsNotStoppedAndEntryGoes)
{
    TargetNode* n = node("n");
    RecordingAction* a = run("a", n);
    a->onStep = [&](RecordingAction* self) { manager->removeAction(self); };
    log->clear();
    manager->update(0.1f);
    // Neither isDone nor stop is called: a is destroyed right after its step and the emptied entry
    // releases the node.
    EXPECT_EQ(log->joined(), "a:step,a:destroyed");
    EXPECT_EQ(n->retainCount(), 1u);
}

TEST_F(ActionManagerTest, ActionsOfAnotherTargetRemovedDuringAStep)
{
    TargetNode* first = node("first");
    TargetNode* second = node("second");
    RecordingAction* a = run("a", first);
    run("b", second);
    a->onStep = [&](RecordingAction*) { manager->removeAllActionsFromTarget(second); };
    manager->update(0.1f);
    // b never steps, because its target's entry was removed before the loop reached it.
    EXPECT_EQ(only(":step"), "a:step");
    EXPECT_EQ(second->retainCount(), 1u);
}

TEST_F(ActionManagerTest, ListDoesNotRefuseAnActionTwice)
{
    TargetNode* n = node("n");
    RecordingAction* a = run("a", n);
    // The same action added again to the same target is listed twice, so one frame steps it twice.
    manager->addAction(a, n, false);
    manager->update(0.1f);
    EXPECT_EQ(a->steps(), 2);
}

TEST_F(ActionManagerTest, GetActionByTag)
{
    TargetNode* n = node("n");
    RecordingAction* untagged = run("untagged", n);
    RecordingAction* first = run("first", n);
    RecordingAction* second = run("second", n);
    first->setTag(5);
    second->setTag(5);
    // With two matching tags, the one added first is returned.
    EXPECT_EQ(manager->getActionByTag(5, n), first);
    // An action that was never tagged matches -1 converted to unsigned.
    EXPECT_EQ(manager->getActionByTag(static_cast<unsigned int>(-1), n), untagged);
    EXPECT_EQ(manager->getActionByTag(6, n), nullptr);
    // A target with no entry, or a null target, gives null.
    EXPECT_EQ(manager->getActionByTag(5, node("none")), nullptr);
    EXPECT_EQ(manager->getActionByTag(5, nullptr), nullptr);
}

TEST_F(ActionManagerTest, RemovalsOfMissingThingsDoNothing)
{
    TargetNode* n = node("n");
    run("a", n);
    // stray is started on n but never added, so the manager has no record of it.
    auto* stray = new RecordingAction(log, "stray");
    stray->startWithTarget(n);
    manager->removeAction(stray);
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAllActionsFromTarget(node("none"));
    // Adding a null action or using a null target is ignored: stray gains no reference.
    manager->addAction(nullptr, n, false);
    manager->addAction(stray, nullptr, false);
    EXPECT_EQ(stray->retainCount(), 1u);
    stray->release();
    manager->update(0.1f);
    // a's entry is untouched by all of these calls.
    EXPECT_EQ(only(":step"), "a:step");
}

TEST_F(ActionManagerTest, DestroyingTheManagerReleasesTargetsAndActions)
{
    auto* a = new TargetNode(log, "A");
    auto* b = new TargetNode(log, "B");
    run("a", a);
    run("b", b);
    // From here only the manager's entries keep A and B alive; they are not in the fixture's list.
    a->release();
    b->release();
    log->clear();
    manager->release();
    // Cleared so TearDown does not release the manager a second time.
    manager = nullptr;
    // Each entry's action is destroyed before its target, and the entries go in the order their
    // targets were added.
    EXPECT_EQ(log->joined(), "a:destroyed,A:destroyed,b:destroyed,B:destroyed");
}

TEST_F(ActionManagerTest, RunsFirstWhenScheduledAtTheSystemPriority)
{
    struct Other : CCObject {
        std::shared_ptr<EventLog> log;
        void update(float) override { log->add("other.update"); }
    };
    auto* other = new Other();
    other->log = log;
    auto* scheduler = new CCScheduler();
    // other is scheduled at -100, but the manager, scheduled at kCCPrioritySystem, still runs
    // before it in the same update.
    scheduler->scheduleUpdateForTarget(other, -100, false);
    scheduler->scheduleUpdateForTarget(manager, kCCPrioritySystem, false);
    run("a", node("n"));
    log->clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log->joined(), "a:step,a:isDone,other.update");
    scheduler->release();
    other->release();
}

TEST_F(ActionManagerTest, CopyCarriesTheTag)
{
    auto* a = new CCAction();
    a->setTag(9);
    // copy() makes a new action that carries the tag.
    auto* plain = static_cast<CCAction*>(a->copy());
    EXPECT_EQ(plain->getTag(), 9);
    auto* into = new CCAction();
    // A zone naming an existing object makes copyWithZone fill in that object and return it
    // instead of allocating a new one.
    CCZone zone(into);
    EXPECT_EQ(a->copyWithZone(&zone), into);
    EXPECT_EQ(into->getTag(), 9);
    // A bare action with nothing to do reports itself done at once.
    EXPECT_TRUE(a->isDone());
    auto* finite = new CCFiniteTimeAction();
    // The base finite-time action has no reverse and a duration of zero.
    EXPECT_EQ(finite->reverse(), nullptr);
    EXPECT_EQ(finite->getDuration(), 0.0f);
    for (CCObject* o : std::initializer_list<CCObject*>{a, plain, into, finite}) {
        o->release();
    }
}

} // namespace
