/*
 * Implements the channel SDK with HTTP POSTs to a configured host and port. showLogin sends the
 * dev account to the login route, and exchangeGoods sends the order as key=value lines to the pay
 * route. checkGameUpdate and QXlogout answer straight through the base queue. Two Receivers, one
 * per route, take the HTTP client's callbacks and hand them to onAnswer, which checks the body and
 * posts the login or pay result for the next tick.
 */
#include "LocalChannelSdk.h"

#include "HttpClient.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "platform/CCCommon.h"

#include <cstdlib>

using namespace engine;
using namespace engine::extension;

// The HTTP client's callback target; it outlives its requests through their references and
// forgets its owner when the owner goes first.
class CLocalChannelSdk::Receiver : public CCObject {
public:
    Receiver(CLocalChannelSdk* owner, bool login) : m_owner(owner), m_login(login) {}
    void onResponse(CCHttpClient* /*client*/, CCHttpResponse* response)
    {
        if (m_owner != nullptr) {
            m_owner->onAnswer(m_login, response);
        }
    }
    CLocalChannelSdk* m_owner;
    bool m_login;
};

CLocalChannelSdk::CLocalChannelSdk(const Settings& settings)
    : m_settings(settings), m_login(new Receiver(this, true)), m_pay(new Receiver(this, false))
{}

CLocalChannelSdk::~CLocalChannelSdk()
{
    // Nulling the owners first means an answer arriving after this object is gone reaches a
    // Receiver that ignores it.
    m_login->m_owner = nullptr;
    m_pay->m_owner = nullptr;
    m_login->release();
    m_pay->release();
}

void CLocalChannelSdk::setIsLogOutPushLoginView(bool on)
{
    m_logOutPushLoginView = on;
}

void CLocalChannelSdk::checkGameUpdate()
{
    CCLog("channel: checkGameUpdate");
    postVerifyingUpdatePass();
}

void CLocalChannelSdk::showLogin()
{
    // m_loginRunning is cleared only in onAnswer's login branch, on success and failure alike.
    if (m_loginRunning) {
        CCLog("channel: a sign-in is already running");
        return;
    }
    m_loginRunning = true;
    CCLog("channel: showLogin for the dev account");
    post("/channel/login", m_settings.devAccount, true, std::string());
}

void CLocalChannelSdk::QXlogout()
{
    CCLog("channel: QXlogout");
    // The log-off callback waits for the next tick, while the new sign-in request is sent right
    // away.
    postLogOff();
    if (m_logOutPushLoginView) {
        showLogin();
    }
}

void CLocalChannelSdk::exchangeGoods(int amount, const std::string& billNo, const std::string& billTitle,
                                     const std::string& roleId, int zoneId)
{
    CCLog("exchangeGoods amount=%d bill=%s role=%s zone=%d", amount, billNo.c_str(), roleId.c_str(), zoneId);
    // For amount 600 and zone 3, the body begins "amount=600\n" and ends "\nzone=3".
    const std::string body = "amount=" + std::to_string(amount) + "\nbill=" + billNo + "\ntitle=" + billTitle +
                             "\nrole=" + roleId + "\nzone=" + std::to_string(zoneId);
    post("/channel/pay", body, false, roleId);
}

void CLocalChannelSdk::post(const std::string& path, const std::string& body, bool login, const std::string& tag)
{
    const std::string url = "http://" + m_settings.host + ":" + std::to_string(m_settings.port) + path;
    auto* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::HTTP_POST);
    request->setRequestData(body.data(), static_cast<unsigned int>(body.size()));
    // The tag carries the role id, so each payment answer names its own order even when several
    // overlap; sign-in sends an empty tag.
    request->setTag(tag.c_str());
    request->setResponseCallback(login ? m_login : m_pay, httpresponse_selector(Receiver::onResponse));
    CCHttpClient::getInstance()->send(request);
    request->release();
}

void CLocalChannelSdk::onAnswer(bool login, CCHttpResponse* response)
{
    const std::vector<char>* data = response->getResponseData();
    // An answer counts only when the request succeeded and the body has 1 to 4096 bytes; anything
    // else becomes an empty answer.
    const bool ok = response->isSucceed() && !data->empty() && data->size() <= kMaxAnswerBytes;
    const std::string answer = ok ? std::string(data->begin(), data->end()) : std::string();
    if (login) {
        m_loginRunning = false;
        if (!ok) {
            CCLog("channel: sign-in failed (status %d)", response->getResponseCode());
            return;
        }
        postLogin(answer);
        return;
    }
    const CCHttpRequest* request = response->getHttpRequest();
    const std::string roleId = request != nullptr ? request->getTag() : std::string();
    char* end = nullptr;
    const long code = std::strtol(answer.c_str(), &end, 10);
    // The whole body must be a decimal integer within plus or minus 100000. "0" posts a paid
    // result, while "0\n" or "ok" is logged as failed; the range keeps the value within int.
    if (!ok || *end != '\0' || code < -100000 || code > 100000) {
        CCLog("channel: payment of %s failed (status %d)", roleId.c_str(), response->getResponseCode());
        return;
    }
    postPayResult(static_cast<int>(code), roleId);
}
