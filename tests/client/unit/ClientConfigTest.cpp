/*
 * Tests ClientConfig's parsing of key = value text: which keys fill which fields, how bad values
 * are rejected without the app key reaching the log, and the size limits that make a whole parse
 * fail. captureLog lets a test read what was written to standard error during one call.
 */
#include "Main/ClientConfig.h"

#include "Login/LoginNetworkControl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What the log (standard error) received while body ran.
template <typename Body>
std::string captureLog(Body body)
{
    // mkstemp replaces the XXXXXX with a unique name and opens the file, so separate runs do not
    // share a log file.
    char path[] = "/tmp/client_conf_log_XXXXXX";
    const int fd = mkstemp(path);
    // Flushing before the swap keeps earlier buffered output out of the captured file; the flush
    // after body makes its output land there before stderr is restored from the saved descriptor.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    body();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(fd);
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

} // namespace

TEST(ClientConfigFile, ReadsKnownKeysAndSkipsTheRest)
{
    ClientConfig config;
    // Spaces around '=' and a trailing "\r" are trimmed while the space inside the phone value
    // stays; comment, blank, unknown-key and no-'=' lines are skipped without making parse return
    // false.
    ASSERT_TRUE(config.parse("# local run\n"
                             "content_server = http://127.0.0.1:4100\n"
                             "storage_folder=demo\n"
                             "\n"
                             "channel_app_id = 1001\n"
                             "channel_app_key = 0123456789abcdef0123456789abcdef\n"
                             "account_host = http://127.0.0.1:4200 \r\n"
                             "service_phone = 020-1234 5678\n"
                             "channel.service_phone = 400-1\n"
                             "channel.service_im = 12345\n"
                             "channel.account_port = 8181\n"
                             "channel.dev_account = demo\n"
                             "colour = blue\n"
                             "no equals sign\n"));
    EXPECT_EQ(config.contentServer, "http://127.0.0.1:4100");
    EXPECT_EQ(config.storageFolder, "demo");
    EXPECT_EQ(config.channelAppId, 1001);
    EXPECT_EQ(config.channelAppKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(config.accountHost, "http://127.0.0.1:4200");
    EXPECT_EQ(config.servicePhone, "020-1234 5678");
    // The channel's own contact numbers are apart from the game's service phone.
    EXPECT_EQ(config.channelServicePhone, "400-1");
    EXPECT_EQ(config.channelServiceIm, "12345");
    EXPECT_EQ(config.accountPort, 8181);
    EXPECT_EQ(config.devAccount, "demo");
    // Without the key the account boxes name the built-in number, the login control's own.
    ClientConfig plain;
    ASSERT_TRUE(plain.parse("storage_folder=demo\n"));
    EXPECT_EQ(plain.servicePhone, CLoginNetworkControl::kDefaultServicePhone);
}

TEST(ClientConfigFile, BadValuesAreSkippedAndTheKeyNeverLogged)
{
    const struct {
        const char* line;
        int appId;
        const char* appKey;
    } cases[] = {
        {"channel_app_id = 12x", 0, ""},
        {"channel_app_id = -3", 0, ""},
        {"channel_app_id = 99999999999", 0, ""},
        {"channel_app_key = 0123456789ABCDEF0123456789ABCDEF", 0, ""},
        {"channel_app_key = 0123456789abcdef", 0, ""},
        {"channel_app_key = 0123456789abcdef0123456789abcdeg", 0, ""},
    };
    for (const auto& c : cases) {
        ClientConfig config;
        bool parsed = false;
        // Each case holds one bad line: a non-numeric, negative or too-large id leaves
        // channelAppId at 0, and a key that is not 32 lowercase hex digits leaves channelAppKey
        // empty.
        const std::string logged = captureLog([&] { parsed = config.parse(c.line); });
        ASSERT_TRUE(parsed);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(config.channelAppId, c.appId);
        EXPECT_EQ(config.channelAppKey, c.appKey);
        EXPECT_FALSE(logged.empty());
        // Every key case begins with "0123456789", so finding it in the log would mean the
        // rejected key was printed; every case, id ones included, must still log something.
        EXPECT_EQ(logged.find("0123456789"), std::string::npos) << logged;
    }
}

TEST(ClientConfigFile, LinesAreBounded)
{
    ClientConfig config;
    config.storageFolder = "kept";
    // The over-long line fails the whole parse, and storageFolder keeps "kept" although the first
    // line set it, so a failed parse applies none of its lines.
    EXPECT_FALSE(config.parse("storage_folder = x\ncontent_server = " + std::string(2000, 'a') + "\n"));
    EXPECT_EQ(config.storageFolder, "kept");
    std::string many;
    for (int i = 0; i < ClientConfig::kMaxLines + 1; ++i) {
        many += "# line\n";
    }
    EXPECT_FALSE(config.parse(many));
    EXPECT_FALSE(config.load("/nonexistent/client.conf"));
}
