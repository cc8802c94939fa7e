#ifndef CLASSES_CHANNEL_LOCALCHANNELSDK_H
#define CLASSES_CHANNEL_LOCALCHANNELSDK_H

#include "ChannelSdk.h"

#include <string>

namespace engine {
namespace extension {
class CCHttpClient;
class CCHttpResponse;
} // namespace extension
} // namespace engine

// The channel SDK on this machine: sign-in and payment are answered by the loopback content
// server's channel routes ("/channel/login" gives a session token for the dev account,
// "/channel/pay" answers a pay code). One sign-in runs at a time; payments may overlap, each
// answer reported for the role id (the order) of its own request. Every callback comes on a
// later frame. Main thread only.
class CLocalChannelSdk : public CChannelSdk {
public:
    static constexpr size_t kMaxAnswerBytes = 4096;

    struct Settings {
        std::string host;
        int port = 8080;
        std::string devAccount;
    };

    explicit CLocalChannelSdk(const Settings& settings);
    ~CLocalChannelSdk() override;

    void setIsLogOutPushLoginView(bool on) override;
    void checkGameUpdate() override;
    void showLogin() override;
    void QXlogout() override;
    void exchangeGoods(int amount, const std::string& billNo, const std::string& billTitle, const std::string& roleId,
                       int zoneId) override;

    bool isLoginRunning() const { return m_loginRunning; }

private:
    class Receiver;
    // `tag` rides on the request and comes back with its answer.
    void post(const std::string& path, const std::string& body, bool login, const std::string& tag);
    void onAnswer(bool login, engine::extension::CCHttpResponse* response);

    Settings m_settings;
    bool m_logOutPushLoginView = false;
    bool m_loginRunning = false;
    Receiver* m_login;
    Receiver* m_pay;
};

#endif
