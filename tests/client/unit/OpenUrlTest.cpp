/*
 * Checks that the URL opener passes only bounded http and https addresses to the launcher, as an
 * xdg-open argument list, and that a plain COpenUrl launches nothing. Each test installs a
 * recording launcher through COpenLinuxUrl::setLauncher and sets it back to nullptr before
 * returning.
 */
#include "Main/OpenUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(OpenUrl, OnlyBoundedWebAddressesReachTheOpener)
{
    std::vector<std::vector<std::string>> started;
    COpenLinuxUrl::setLauncher([&](const std::vector<std::string>& args) {
        started.push_back(args);
        return true;
    });
    const std::string longest = "https://a.example/" + std::string(2048 - 18, 'x');
    const struct {
        std::string url;
        bool opened;
    } cases[] = {
        {"http://127.0.0.1:8080/qrx/app.ipa", true},
        {"https://example.com/download?a=1&b=2", true},
        {longest, true},
        {longest + "x", false},
        {"HTTP://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-x http://example.com", false},
        {"http://", false},
        {"http://example.com/a b", false},
        {"http://example.com/\n--help", false},
        {"", false},
    };
    for (const auto& c : cases) {
        started.clear();
        COpenUrl::getInstance()->openUrl(c.url);
        SCOPED_TRACE(c.url.substr(0, 60));
        if (!c.opened) {
            EXPECT_TRUE(started.empty());
            continue;
        }
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", c.url}));
    }
    COpenLinuxUrl::setLauncher(nullptr);
}

TEST(OpenUrl, TheBaseOpensNothing)
{
    bool called = false;
    COpenLinuxUrl::setLauncher([&](const std::vector<std::string>&) { return called = true; });
    // A base object built directly, not the instance from getInstance, must not reach the launcher
    // even for an address the first test accepts.
    COpenUrl base;
    base.openUrl("http://example.com/");
    EXPECT_FALSE(called);
    COpenLinuxUrl::setLauncher(nullptr);
}
