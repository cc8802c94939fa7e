/*
 * Checks the shared IME dispatcher through RecordingIME delegates that append each callback to one
 * EventLog, so a test can assert the exact order of calls by comparing the joined log. A delegate
 * is registered just by being constructed, holds the keyboard only after attachWithIME succeeds,
 * and is forgotten when destroyed. Attaching runs a handshake: the current holder is asked
 * canDetach, then the newcomer canAttach, and didDetach and didAttach follow only if both agree.
 * Text and deletion reach only the holder, while keyboard notifications reach every registered
 * delegate.
 */
#include "EngineTest.h"

#include "text_input_node/CCIMEDispatcher.h"

#include <memory>
#include <string>

using namespace engine;
using testsupport::EngineTest;
using testsupport::EventLog;

namespace {

// Logs every callback as "<name>.<what>" and answers the can-questions from its flags.
class RecordingIME : public CCIMEDelegate {
public:
    // Construction alone registers the delegate with the dispatcher, as the registration test
    // checks right after building one. The log is shared, so two delegates interleave into one
    // ordered record.
    RecordingIME(std::shared_ptr<EventLog> log, std::string name) : m_log(std::move(log)), m_name(std::move(name)) {}

    // Both flags default to true, so a delegate agrees unless a test sets one false before the
    // handshake it wants refused.
    bool canAttach = true;
    bool canDetach = true;

    bool canAttachWithIME() override
    {
        m_log->add(m_name + ".canAttach");
        return canAttach;
    }
    void didAttachWithIME() override { m_log->add(m_name + ".didAttach"); }
    bool canDetachWithIME() override
    {
        m_log->add(m_name + ".canDetach");
        return canDetach;
    }
    void didDetachWithIME() override { m_log->add(m_name + ".didDetach"); }
    void insertText(const char* text, int length) override
    {
        // The string is built from exactly length bytes, so an unterminated buffer logs only that
        // prefix.
        m_log->add(m_name + ".insert:" + std::string(text, static_cast<size_t>(length)));
    }
    void deleteBackward() override { m_log->add(m_name + ".delete"); }
    // Returning the name lets a test see which delegate the dispatcher asked for its content.
    const char* getContentText() override { return m_name.c_str(); }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override { note("willShow", info); }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) override { note("didShow", info); }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override { note("willHide", info); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) override { note("didHide", info); }

private:
    void note(const char* what, const CCIMEKeyboardNotificationInfo& info)
    {
        // Only the end frame's height is logged, truncated to int: a 320 × 216 end rect logs
        // ":216", and a default-constructed info logs ":0".
        m_log->add(m_name + "." + what + ":" + std::to_string(static_cast<int>(info.end.size.height)));
    }

    std::shared_ptr<EventLog> m_log;
    std::string m_name;
};

class IMEDispatchTest : public EngineTest {
protected:
    // Points at the process-wide singleton; each test's delegates drop out of it when they are
    // destroyed at the end of that test.
    CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
};

} // namespace

TEST_F(IMEDispatchTest, AttachAsksHolderFirstAndStopsAtTheFirstRefusal)
{
    struct Case {
        const char* name;
        bool holderCanDetach;
        bool newcomerCanAttach;
        bool attached;
        const char* calls;
    };
    const Case cases[] = {
        {"both allow", true, true, true, "a.canDetach,b.canAttach,a.didDetach,b.didAttach"},
        {"holder refuses: newcomer not asked", false, true, false, "a.canDetach"},
        {"newcomer refuses: holder keeps it", true, false, false, "a.canDetach,b.canAttach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingIME a(log, "a");
        RecordingIME b(log, "b");
        // a must already hold the keyboard, and the log is then cleared so that only b's handshake
        // is compared.
        ASSERT_TRUE(a.attachWithIME());
        log->clear();
        a.canDetach = c.holderCanDetach;
        b.canAttach = c.newcomerCanAttach;
        EXPECT_EQ(b.attachWithIME(), c.attached);
        EXPECT_EQ(log->joined(), c.calls);
        // The cast gives both branches of the conditional the delegate base type.
        EXPECT_EQ(dispatcher->getDelegateWithIME(), c.attached ? static_cast<CCIMEDelegate*>(&b) : &a);
        log->clear();
    }
}

TEST_F(IMEDispatchTest, AttachingTheHolderAgainDetachesAndReattaches)
{
    RecordingIME a(log, "a");
    ASSERT_TRUE(a.attachWithIME());
    log->clear();
    // Re-attaching the holder still runs the full handshake against itself.
    EXPECT_TRUE(a.attachWithIME());
    EXPECT_EQ(log->joined(), "a.canDetach,a.canAttach,a.didDetach,a.didAttach");
    EXPECT_EQ(dispatcher->getDelegateWithIME(), &a);
}

TEST_F(IMEDispatchTest, RefusalsAndDetach)
{
    RecordingIME a(log, "a");
    a.canAttach = false;
    EXPECT_FALSE(a.attachWithIME());
    EXPECT_EQ(dispatcher->getDelegateWithIME(), nullptr);
    // A null delegate is refused outright.
    EXPECT_FALSE(dispatcher->attachDelegateWithIME(nullptr));

    a.canAttach = true;
    ASSERT_TRUE(a.attachWithIME());
    RecordingIME b(log, "b");
    EXPECT_FALSE(b.detachWithIME()) << "only the holder can be detached";
    a.canDetach = false;
    // With canDetach false, a stays the holder.
    EXPECT_FALSE(a.detachWithIME());
    EXPECT_EQ(dispatcher->getDelegateWithIME(), &a);
    a.canDetach = true;
    log->clear();
    EXPECT_TRUE(a.detachWithIME());
    EXPECT_EQ(log->joined(), "a.canDetach,a.didDetach");
    EXPECT_EQ(dispatcher->getDelegateWithIME(), nullptr);
}

TEST_F(IMEDispatchTest, TextGoesOnlyToTheHolderAndNeverEmpty)
{
    RecordingIME a(log, "a");
    RecordingIME b(log, "b");
    dispatcher->dispatchInsertText("x", 1);
    dispatcher->dispatchDeleteBackward();
    EXPECT_EQ(dispatcher->getContentText(), nullptr);
    EXPECT_EQ(log->joined(), "") << "no holder: dropped";

    ASSERT_TRUE(b.attachWithIME());
    log->clear();
    // "战" is three bytes; only the given length travels, no terminator needed.
    const char bytes[] = {'\xe6', '\x88', '\x98', 'Z'};
    dispatcher->dispatchInsertText(bytes, 3);
    // Empty text, a zero length and a null pointer are all dropped before reaching the holder, so
    // only the three-byte insert and the delete appear.
    dispatcher->dispatchInsertText("", 0);
    dispatcher->dispatchInsertText("y", 0);
    dispatcher->dispatchInsertText(nullptr, 4);
    dispatcher->dispatchDeleteBackward();
    EXPECT_EQ(log->joined(), "b.insert:战,b.delete");
    EXPECT_STREQ(dispatcher->getContentText(), "b");
}

TEST_F(IMEDispatchTest, NotificationsReachEveryDelegateInOrder)
{
    // a is constructed first, so each notification reaches a before b even though only b holds the
    // keyboard; each event goes to every delegate before the next event starts.
    RecordingIME a(log, "a");
    RecordingIME b(log, "b");
    ASSERT_TRUE(b.attachWithIME());
    log->clear();
    CCIMEKeyboardNotificationInfo info;
    info.end = CCRect(0, 0, 320, 216);
    dispatcher->dispatchKeyboardWillShow(info);
    dispatcher->dispatchKeyboardDidShow(info);
    dispatcher->dispatchKeyboardWillHide(info);
    dispatcher->dispatchKeyboardDidHide(info);
    EXPECT_EQ(log->joined(), "a.willShow:216,b.willShow:216,a.didShow:216,b.didShow:216,"
                             "a.willHide:216,b.willHide:216,a.didHide:216,b.didHide:216");
}

TEST_F(IMEDispatchTest, DestroyingTheHolderForgetsItWithoutCallback)
{
    // Held by unique_ptr so it can be destroyed mid-test while it still holds the keyboard.
    auto a = std::make_unique<RecordingIME>(log, "a");
    RecordingIME b(log, "b");
    ASSERT_TRUE(a->attachWithIME());
    log->clear();
    a.reset();
    EXPECT_EQ(log->joined(), "") << "no didDetach from a delegate going away";
    EXPECT_EQ(dispatcher->getDelegateWithIME(), nullptr);
    // Null is never reported as registered, even once the holder slot is empty.
    EXPECT_FALSE(dispatcher->hasDelegate(nullptr));
    dispatcher->dispatchInsertText("x", 1);
    EXPECT_EQ(log->joined(), "");
    // A newcomer attaches without asking anyone to let go.
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(log->joined(), "b.canAttach,b.didAttach");
    EXPECT_TRUE(b.detachWithIME());
}

TEST_F(IMEDispatchTest, DelegateIsRegisteredOnceAndRemovalIsIdempotent)
{
    RecordingIME a(log, "a");
    EXPECT_TRUE(dispatcher->hasDelegate(&a));
    // A second add of the same delegate and an add of null leave a single registration, which the
    // single didShow below proves.
    dispatcher->addDelegate(&a);
    dispatcher->addDelegate(nullptr);
    CCIMEKeyboardNotificationInfo info;
    dispatcher->dispatchKeyboardDidShow(info);
    EXPECT_EQ(log->joined(), "a.didShow:0") << "added twice, told once";
    // Removing twice and removing null both leave the dispatcher without error.
    dispatcher->removeDelegate(&a);
    dispatcher->removeDelegate(&a);
    dispatcher->removeDelegate(nullptr);
    EXPECT_FALSE(dispatcher->hasDelegate(&a));
    EXPECT_FALSE(a.attachWithIME()) << "an unknown delegate never gets the keyboard";
}
