/*
 * Unit tests for the base control: how registered target-action pairs are dispatched for each
 * event bit, how removal by target, by action or by both prunes them, the dispatch lists made on
 * demand, the enabled and highlighted state, the ancestor-visibility check and the rect-union
 * helper. The fixture builds a fresh control and two handlers that record into the shared event
 * log. The table-driven test rebuilds the fixture for each case by calling TearDown and SetUp
 * itself, so no registration carries from one case into the next.
 */
#include "EngineTest.h"

#include "GUI/CCControlExtension/CCControl.h"
#include "GUI/CCControlExtension/CCControlUtils.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// Each call is logged as name.action:event, with "!sender" appended when the sender is not
// expectedSender, so a wrong sender makes the joined log differ from the expected string.
class Handler : public CCObject {
public:
    Handler(std::shared_ptr<EventLog> log, std::string name) : m_log(std::move(log)), m_name(std::move(name)) {}
    void onA(CCObject* sender, CCControlEvent event) { record("a", sender, event); }
    void onB(CCObject* sender, CCControlEvent event) { record("b", sender, event); }
    // SetUp points this at the control, so every call coming from dispatch logs with no marker.
    CCObject* expectedSender = nullptr;

private:
    void record(const char* which, CCObject* sender, CCControlEvent event)
    {
        m_log->add(m_name + "." + which + ":" + std::to_string(event) + (sender == expectedSender ? "" : "!sender"));
    }
    std::shared_ptr<EventLog> m_log;
    std::string m_name;
};

class ControlBaseTest : public EngineTest {
public:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Controls come from subclasses; the base is made as they make it.
        control = new CCControl();
        ASSERT_TRUE(control->init());
        first = new Handler(log, "h1");
        second = new Handler(log, "h2");
        first->expectedSender = second->expectedSender = control;
    }
    void TearDown() override
    {
        // Each release balances one new in SetUp, so TearDown followed by SetUp, as the table test
        // does, keeps just one set of objects alive at a time.
        control->release();
        first->release();
        second->release();
        EngineTest::TearDown();
    }

    CCControl* control = nullptr;
    Handler* first = nullptr;
    Handler* second = nullptr;
};

TEST_F(ControlBaseTest, DispatchCallsEachBitsHandlersLowerBitsFirstInRegistrationOrder)
{
    // Each case: a setup that registers or removes pairs, the mask sent, and the expected log, in
    // which each entry names the single event bit it was called for, never the whole mask; the
    // expected strings show entries joined by commas.
    struct Case {
        const char* name;
        std::function<void(ControlBaseTest&)> setup;
        CCControlEvent sent;
        std::string calls;
    };
    const std::vector<Case> cases = {
        {"mask 33 is two registrations",
         [](ControlBaseTest& t) {
             // 33 is bits 1 and 32: one registration under a two-bit mask yields one call per bit,
             // "h1.a:1" then "h1.a:32".
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 33);
         },
         33, "h1.a:1,h1.a:32"},
        {"registration order within a bit, bits ascending",
         [](ControlBaseTest& t) {
             // Dispatch walks bits from low to high: bit 2 calls h2 then h1 in the order they were
             // added, then bit 256 calls h2 alone.
             t.control->addTargetWithActionForControlEvents(t.second, cccontrol_selector(Handler::onB), 256 | 2);
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 2);
         },
         256 | 2, "h2.b:2,h1.a:2,h2.b:256"},
        {"mask 0 calls nothing",
         [](ControlBaseTest& t) {
             // Registered on all nine low bits, yet sending mask 0 selects no bit and calls
             // nothing.
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 511);
         },
         0, ""},
        {"an event nobody registered", [](ControlBaseTest&) {}, 128, ""},
        {"bits above 8 are not events",
         [](ControlBaseTest& t) {
             // 512 lies above the nine event bits, so this registration and a send of 512 | 1024
             // both reach no handler.
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 512);
         },
         512 | 1024, ""},
        {"the same pair twice is called twice",
         [](ControlBaseTest& t) {
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 32);
             // Duplicates are not merged: the same target and action added twice under one bit are
             // called twice.
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 32);
         },
         32, "h1.a:32,h1.a:32"},
        {"null target and action empty the list",
         [](ControlBaseTest& t) {
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 1 | 32);
             t.control->addTargetWithActionForControlEvents(t.second, cccontrol_selector(Handler::onB), 1 | 32);
             // Mask 1 limits the removal to bit 1's list; both pairs remain under bit 32, which is
             // why the expected log still has their :32 calls.
             t.control->removeTargetWithActionForControlEvents(nullptr, nullptr, 1);
         },
         1 | 32, "h1.a:32,h2.b:32"},
        {"a target alone removes all its actions",
         [](ControlBaseTest& t) {
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 1);
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onB), 1);
             t.control->addTargetWithActionForControlEvents(t.second, cccontrol_selector(Handler::onA), 1);
             // A null action removes every action of h1 from bit 1, leaving only h2's onA.
             t.control->removeTargetWithActionForControlEvents(t.first, nullptr, 1);
         },
         1, "h2.a:1"},
        {"an action alone removes it from every target",
         [](ControlBaseTest& t) {
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 1);
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onB), 1);
             t.control->addTargetWithActionForControlEvents(t.second, cccontrol_selector(Handler::onA), 1);
             // A null target removes onA from every target on bit 1, leaving only h1's onB.
             t.control->removeTargetWithActionForControlEvents(nullptr, cccontrol_selector(Handler::onA), 1);
         },
         1, "h1.b:1"},
        {"target and action remove that pair, every time it was registered",
         [](ControlBaseTest& t) {
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 1 | 2);
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 1);
             t.control->addTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onB), 1);
             // Both registrations of h1.onA under bit 1 go, but the one under bit 2 stays because
             // the removal mask is 1, so the log ends with h1.a:2 after bit 1's h1.b.
             t.control->removeTargetWithActionForControlEvents(t.first, cccontrol_selector(Handler::onA), 1);
         },
         1 | 2, "h1.b:1,h1.a:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This TearDown releases the objects from the framework's own SetUp or from the previous
        // case; the last set is released by the framework's TearDown after the loop.
        TearDown();
        SetUp();
        // Clears whatever the previous case logged, so only this case's calls are compared.
        log->clear();
        c.setup(*this);
        control->sendActionsForControlEvents(c.sent);
        EXPECT_EQ(log->joined(), c.calls);
    }
}

TEST_F(ControlBaseTest, AnUnregisteredEventGetsAnEmptyListKept)
{
    // Asking for the list of an event with no registrations makes an empty list and keeps it: the
    // second call returns the same pointer, not a new list.
    CCArray* list = control->dispatchListforControlEvent(64);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_EQ(control->dispatchListforControlEvent(64), list);
}

TEST_F(ControlBaseTest, InitAndEnabledState)
{
    EXPECT_EQ(control->getState(), CONTROL_STATE_NORMAL);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_FALSE(control->isSelected());
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(control->getTouchPriority(), 1);
    EXPECT_FALSE(control->isTouchEnabled());
    EXPECT_EQ(control->getOpacity(), 255);

    control->setHighlighted(true);
    EXPECT_EQ(control->getState(), CONTROL_STATE_NORMAL); // the base leaves the state alone
    // Disabling moves the state to disabled and enabling returns it to normal, while the
    // highlighted flag set earlier survives both changes.
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), CONTROL_STATE_DISABLED);
    control->setEnabled(true);
    EXPECT_EQ(control->getState(), CONTROL_STATE_NORMAL);
    EXPECT_TRUE(control->isHighlighted());
}

TEST_F(ControlBaseTest, VisibleParentsAndRectUnion)
{
    CCNode* grand = CCNode::create();
    CCNode* parent = CCNode::create();
    grand->addChild(parent);
    parent->addChild(control);
    // Only ancestors count: the control's own hidden flag leaves the result true, and hiding grand
    // turns it false.
    control->setVisible(false);
    EXPECT_TRUE(control->hasVisibleParents());
    grand->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
    // Detached so the control no longer sits under the autoreleased nodes when TearDown releases
    // it.
    parent->removeChild(control, true);

    // The union runs from the smaller minimum to the larger maximum on each axis: x from 0 to 15
    // and y from 0 to 20+10=30.
    const CCRect u = CCControlUtils::CCRectUnion(CCRect(0, 0, 10, 10), CCRect(5, 20, 10, 10));
    EXPECT_EQ(u.origin.x, 0.0f);
    EXPECT_EQ(u.origin.y, 0.0f);
    EXPECT_EQ(u.size.width, 15.0f);
    EXPECT_EQ(u.size.height, 30.0f);
    // With negative origins: x from -4 to 5+1=6 gives width 10, and y from -20 to 6+2=8 gives
    // height 28.
    const CCRect v = CCControlUtils::CCRectUnion(CCRect(-4, 6, 2, 2), CCRect(5, -20, 1, 1));
    EXPECT_EQ(v.origin.x, -4.0f);
    EXPECT_EQ(v.origin.y, -20.0f);
    EXPECT_EQ(v.size.width, 10.0f);
    EXPECT_EQ(v.size.height, 28.0f);
}

} // namespace
