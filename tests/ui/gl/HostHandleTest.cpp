// The opener handle popups report through: live while the host lives, null after it is gone or
// has revoked it, and null for a default handle.
#include "HostHandle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Host {
    Host() : anchor(this) {}
    int reports = 0;
    CHostAnchor<Host> anchor;
};

// What a popup does with its handle: report only to a host still there.
bool report(const CHostRef<Host>& ref)
{
    if (Host* host = ref.get()) {
        ++host->reports;
        return true;
    }
    return false;
}

TEST(HostHandleTest, ReportsReachALiveHostAndAreSkippedOnceItIsGone)
{
    auto host = std::make_unique<Host>();
    CHostRef<Host> first = host->anchor.ref();
    CHostRef<Host> second = host->anchor.ref();
    EXPECT_TRUE(report(first));
    EXPECT_TRUE(report(second));
    EXPECT_EQ(host->reports, 2);

    host.reset();
    EXPECT_FALSE(report(first));
    EXPECT_FALSE(report(second));
    EXPECT_FALSE(static_cast<bool>(first));
}

TEST(HostHandleTest, ARevokedOrDefaultHandleReachesNobody)
{
    Host host;
    CHostRef<Host> ref = host.anchor.ref();
    host.anchor.revoke();
    EXPECT_FALSE(report(ref));
    EXPECT_FALSE(report(host.anchor.ref()));
    EXPECT_FALSE(report(CHostRef<Host>()));
    EXPECT_EQ(host.reports, 0);
}

} // namespace
