/*
 * Tests CCComponent's defaults and how CCComponentContainer adds, looks up, removes and visits
 * components. LoggingComponent writes onEnter, onExit (noting whether it is still owned), update
 * and its destruction into the shared log under the first eight letters of its name. Each test
 * then checks the exact order of these lifecycle events. The fixture builds a node as owner and a
 * container for it, and add() leaves the container with the only reference, so removal shows up as
 * "destroyed".
 */
#include "EngineTest.h"

#include "base_nodes/CCNode.h"
#include "support/component/CCComponent.h"
#include "support/component/CCComponentContainer.h"

#include <string>

using namespace engine;
using testsupport::EngineTest;
using testsupport::EventLog;

namespace {

class LoggingComponent : public CCComponent {
public:
    LoggingComponent(std::shared_ptr<EventLog> log, const std::string& name) : m_log(std::move(log))
    {
        setName(name.c_str());
    }
    // Logging in the destructor shows when the last reference to the component is released.
    ~LoggingComponent() override { m_log->add(tag() + ":destroyed"); }

    void onEnter() override { m_log->add(tag() + ":onEnter"); }
    // "(owned)" shows that the owner is still set while onExit runs.
    void onExit() override { m_log->add(tag() + ":onExit" + (getOwner() != nullptr ? "(owned)" : "")); }
    void update(float delta) override { m_log->add(tag() + ":update " + std::to_string(delta)); }

private:
    // Only the first eight characters are used, so the 300-letter name logs as "xxxxxxxx".
    std::string tag() const { return std::string(getName()).substr(0, 8); }
    std::shared_ptr<EventLog> m_log;
};

class ComponentTest : public EngineTest {
protected:
    void TearDown() override
    {
        // The container is deleted before its owner node is released, so the owner outlives it.
        delete container;
        owner->release();
        EngineTest::TearDown();
    }

    // The container holds the only reference from here on.
    LoggingComponent* add(const std::string& name, bool expected = true)
    {
        auto* c = new LoggingComponent(log, name);
        EXPECT_EQ(container->add(c), expected) << name;
        c->release();
        return c;
    }

    CCNode* owner = new CCNode();
    CCComponentContainer* container = new CCComponentContainer(owner);
};

TEST_F(ComponentTest, ComponentDefaults)
{
    auto* c = new CCComponent();
    EXPECT_STREQ(c->getName(), "");
    EXPECT_EQ(c->getOwner(), nullptr);
    EXPECT_TRUE(c->isEnabled());
    EXPECT_TRUE(c->init());
    // Serializing with a null argument still reports success.
    EXPECT_TRUE(c->serialize(nullptr));
    c->setEnabled(false);
    EXPECT_FALSE(c->isEnabled());
    c->release();
}

TEST_F(ComponentTest, AddGivesOwnerAndRefusesADuplicateName)
{
    EXPECT_TRUE(container->isEmpty());
    EXPECT_EQ(container->get("a"), nullptr);
    LoggingComponent* a = add("a");
    EXPECT_EQ(a->getOwner(), owner);
    EXPECT_EQ(container->get("a"), a);
    EXPECT_EQ(container->get("b"), nullptr);
    EXPECT_EQ(container->get(nullptr), nullptr);

    // The duplicate is refused and never owned, so its release below destroys it. That is the
    // "a:destroyed" in the log; the first "a" lives on until TearDown.
    auto* dup = new LoggingComponent(log, "a");
    EXPECT_FALSE(container->add(dup));
    EXPECT_EQ(dup->getOwner(), nullptr);
    EXPECT_EQ(container->get("a"), a);
    dup->release();
    // A null component is refused.
    EXPECT_FALSE(container->add(nullptr));
    EXPECT_EQ(log->joined(), "a:onEnter,a:destroyed");
}

TEST_F(ComponentTest, RemoveByName)
{
    const std::string longName(300, 'x');
    add("abcdefgh");
    add(longName);
    // Shares only its first four letters.
    EXPECT_FALSE(container->remove("abcd"));
    EXPECT_FALSE(container->remove(static_cast<const char*>(nullptr)));
    // A name is found only through its full 300 characters.
    EXPECT_TRUE(container->remove(longName.c_str()));
    EXPECT_TRUE(container->remove("abcdefgh"));
    // Removing an already removed name reports false.
    EXPECT_FALSE(container->remove("abcdefgh"));
    // onExit once each, while still owned, then the release.
    EXPECT_EQ(log->joined(), "abcdefgh:onEnter,xxxxxxxx:onEnter,xxxxxxxx:onExit(owned),xxxxxxxx:destroyed,"
                             "abcdefgh:onExit(owned),abcdefgh:destroyed");
    EXPECT_TRUE(container->isEmpty());
}

TEST_F(ComponentTest, RemoveByObjectReportsWhetherItWasFound)
{
    auto* stranger = new LoggingComponent(log, "s");
    // No dictionary yet.
    EXPECT_FALSE(container->remove(stranger));
    LoggingComponent* a = add("a");
    // A component that is not in the container is not removed, and that is not success.
    EXPECT_FALSE(container->remove(stranger));
    EXPECT_FALSE(container->remove(static_cast<CCComponent*>(nullptr)));
    EXPECT_EQ(container->get("a"), a);
    // Removal by pointer succeeds once the component is really in the container.
    EXPECT_TRUE(container->remove(a));
    EXPECT_EQ(container->get("a"), nullptr);
    stranger->release();
    // The stranger gets no onExit; only its own release destroys it.
    EXPECT_EQ(log->joined(), "a:onEnter,a:onExit(owned),a:destroyed,s:destroyed");
}

TEST_F(ComponentTest, VisitAndRemoveAllFollowInsertionOrder)
{
    container->removeAll(); // no dictionary: nothing
    container->visit(0.5f);
    add("c");
    add("a");
    add("b");
    // Updates run in insertion order c, a, b, not sorted by name.
    container->visit(0.5f);
    container->removeAll();
    EXPECT_TRUE(container->isEmpty());
    // A visit after removeAll logs nothing, since nothing is left.
    container->visit(0.5f);
    EXPECT_EQ(log->joined(), "c:onEnter,a:onEnter,b:onEnter,"
                             "c:update 0.500000,a:update 0.500000,b:update 0.500000,"
                             "c:onExit(owned),c:destroyed,a:onExit(owned),a:destroyed,b:onExit(owned),b:destroyed");
    // The emptied container takes components again.
    add("c");
    EXPECT_FALSE(container->isEmpty());
}

} // namespace
