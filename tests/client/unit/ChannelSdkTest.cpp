/*
 * Tests that callbacks posted through CChannelSdk are queued and reach the delegate only when the
 * attached scheduler ticks. It also tests that the queue has a cap and that install swaps the
 * process-wide instance. Each test wires a scheduler and a RecordingDelegate into the SDK before
 * posting.
 */
#include "Channel/ChannelSdk.h"

#include "CCScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns every delegate callback into one text line, so a single vector comparison checks both the
// order of delivery and each argument.
class RecordingDelegate : public CChannelSdkDelegate {
public:
    void qxLoginStrCallBack(const std::string& token) override { lines.push_back("login " + token); }
    void qxLogOffCallBack() override { lines.push_back("logoff"); }
    void qxPayResultCallBack(int result, const std::string& roleId) override
    {
        lines.push_back("pay " + std::to_string(result) + " " + roleId);
    }
    void qxClosePageViewCallBack(int type) override { lines.push_back("page " + std::to_string(type)); }
    void qxCloseWebViewCallBack(int type) override { lines.push_back("web " + std::to_string(type)); }
    void qxVerifyingUpdatePassCallBack() override { lines.push_back("update"); }
    std::vector<std::string> lines;
};

// A channel that answers its sign-in at once, as a real SDK may from inside the call.
class EagerChannel : public CChannelSdk {
public:
    // Posting from inside showLogin is what gives the first check its point: the login must still
    // be queued when showLogin returns.
    void showLogin() override { postLogin("token-1"); }
};

} // namespace

TEST(ChannelSdk, CallbacksArriveOnTheNextTickNeverInsideTheCall)
{
    engine::CCScheduler scheduler;
    EagerChannel sdk;
    sdk.setScheduler(&scheduler);
    RecordingDelegate delegate;
    sdk.setDelegate(&delegate);

    sdk.showLogin();
    EXPECT_TRUE(delegate.lines.empty());
    sdk.postPayResult(0, "order7");
    sdk.postClosePageView(2);
    sdk.postCloseWebView(3);
    sdk.postVerifyingUpdatePass();
    sdk.postLogOff();
    // One tick drains the whole queue in posting order, with the login first because it was posted
    // first.
    scheduler.update(1.0f / 60);
    EXPECT_EQ(delegate.lines,
              (std::vector<std::string>{"login token-1", "pay 0 order7", "page 2", "web 3", "update", "logoff"}));
    EXPECT_EQ(sdk.pendingCallbacks(), 0u);

    // Nothing more arrives on later ticks.
    scheduler.update(1.0f / 60);
    EXPECT_EQ(delegate.lines.size(), 6u);
}

TEST(ChannelSdk, PendingCallbacksAreBounded)
{
    engine::CCScheduler scheduler;
    CChannelSdk sdk;
    sdk.setScheduler(&scheduler);
    RecordingDelegate delegate;
    sdk.setDelegate(&delegate);
    // Posts ten more than the cap; the excess is dropped, so both the queue and the delivered
    // lines stop at kMaxPendingCallbacks.
    for (size_t i = 0; i < CChannelSdk::kMaxPendingCallbacks + 10; ++i) {
        sdk.postPayResult(static_cast<int>(i), std::to_string(i));
    }
    EXPECT_EQ(sdk.pendingCallbacks(), CChannelSdk::kMaxPendingCallbacks);
    scheduler.update(0.016f);
    EXPECT_EQ(delegate.lines.size(), CChannelSdk::kMaxPendingCallbacks);
}

TEST(ChannelSdk, InstallReplacesTheSharedImplementation)
{
    CChannelSdk* fallback = CChannelSdk::sharedInstance();
    ASSERT_NE(fallback, nullptr);
    auto* eager = new EagerChannel();
    CChannelSdk::install(eager);
    EXPECT_EQ(CChannelSdk::sharedInstance(), eager);
    // Installing null does not leave sharedInstance null; some implementation is still returned.
    CChannelSdk::install(nullptr);
    EXPECT_NE(CChannelSdk::sharedInstance(), nullptr);
}
