#ifndef CLASSES_CHANNEL_ROOTVIEWCONTROLLER_H
#define CLASSES_CHANNEL_ROOTVIEWCONTROLLER_H

#include "ChannelSdk.h"

#include "cocoa/CCObject.h"

#include <cstdint>
#include <string>

namespace engine {
namespace extension {
class CCHttpClient;
class CCHttpResponse;
} // namespace extension
} // namespace engine

// The channel SDK's delegate: checks a session token with the channel's account service and
// hands the account to AccountControl; logs payment results and hands a success to
// CPaymentControl. The check is an asynchronous POST, so frames go on while it runs; its
// outcome still reaches the listener through AccountControl on a later tick. The token and
// the key are never logged. Main thread only.
class RootViewController : public engine::CCObject, public CChannelSdkDelegate {
public:
    static constexpr int kDefaultAccountPort = 8080;
    static constexpr const char* kAccountPath = "/account?tunnel-command=1070802893";
    // A longer answer is refused unread.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    struct Settings {
        int appId = 0;
        std::string appKey;
        std::string accountHost;
        int accountPort = kDefaultAccountPort;
        // The contact numbers in the reasons of pay codes 10 and 11.
        std::string servicePhone;
        std::string serviceIm;
    };

    static RootViewController* getInstance();
    void configure(const Settings& settings);
    const Settings& settings() const { return m_settings; }

    void qxLoginStrCallBack(const std::string& token) override;
    void qxLogOffCallBack() override;
    void qxPayResultCallBack(int result, const std::string& roleId) override;
    void qxClosePageViewCallBack(int pageType) override;
    void qxCloseWebViewCallBack(int pageType) override;
    void qxVerifyingUpdatePassCallBack() override;

    void VerifyLoginToken(const std::string& token);
    // 32 lower-case hexadecimal digits of the text's MD5.
    static std::string md5(const std::string& text);

    // The check's JSON body, pretty-printed, for a request made at `now` (seconds since 1970).
    static std::string verifyBody(const std::string& token, int appId, const std::string& appKey, uint32_t now);
    // Reads an answer: true with the user id ("creator" then "accountId") and the nickname when
    // "state" -> "code" is 1. Never throws; a member that is missing, or not a text or number,
    // reads as "".
    static bool readAnswer(const std::string& body, std::string* userId, std::string* name);
    // The reason logged for a failed pay code; empty for codes outside the table.
    std::string payFailureReason(int code) const;

    // Checks still waiting for their answer.
    int pendingChecks() const { return m_pending; }

    void _onVerifyResponse(engine::extension::CCHttpClient* client, engine::extension::CCHttpResponse* response);

private:
    RootViewController() = default;

    Settings m_settings;
    int m_pending = 0;
};

#endif
