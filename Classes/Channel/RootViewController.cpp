/*
 * Acts as the channel SDK's delegate. A sign-in token is checked by an asynchronous JSON POST to
 * the configured account service, and the answer's user id and nickname go to AccountControl, or
 * empty strings when the check fails. A payment result of 0 goes to CPaymentControl with its role
 * id, while other codes only log a reason from a fixed table. The file-local helpers read JSON
 * members without throwing.
 */
#include "RootViewController.h"

#include "AccountControl.h"
#include "PaymentControl.h"

#include "Common/CommonFunc.h"
#include "Common/Encrypt/md5.h"

#include "HttpClient.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "platform/CCCommon.h"

#include <nlohmann/json.hpp>

#include <ctime>

using namespace engine;
using namespace engine::extension;
using nlohmann::json;

namespace {

// A text member as text, a number as its decimal text, anything else "".
std::string memberText(const json& object, const char* key)
{
    // Non-objects, including the null that member() returns, give "", so lookups chain without
    // checks.
    if (!object.is_object()) {
        return std::string();
    }
    auto it = object.find(key);
    if (it == object.end()) {
        return std::string();
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    // Unsigned and signed integers are read with their own types, so a value above the signed
    // 64-bit range keeps its digits; 42 gives "42".
    if (it->is_number_integer()) {
        return it->is_number_unsigned() ? std::to_string(it->get<unsigned long long>())
                                        : std::to_string(it->get<long long>());
    }
    if (it->is_number_float()) {
        // A floating number gives the library's own text for it, so 1.5 gives "1.5".
        return it->dump();
    }
    return std::string();
}

const json& member(const json& object, const char* key)
{
    // A static null keeps the returned reference valid after the call.
    static const json kNull;
    if (!object.is_object()) {
        return kNull;
    }
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

} // namespace

RootViewController* RootViewController::getInstance()
{
    static RootViewController* instance = new RootViewController();
    return instance;
}

void RootViewController::configure(const Settings& settings)
{
    m_settings = settings;
    if (m_settings.appKey.empty()) {
        CCLog("channel: no app key configured; session checks are signed with an empty key");
    }
}

void RootViewController::qxLoginStrCallBack(const std::string& token)
{
    VerifyLoginToken(token);
}

void RootViewController::qxLogOffCallBack()
{
    CCLog("注销回调");
    // Log-off reports an empty user id and name, which AccountControl turns into the account id
    // "qx_" and delivers as the empty nickname that means nobody is signed in.
    AccountControl::getInstance()->loginResult("", "");
}

std::string RootViewController::payFailureReason(int code) const
{
    static const char* const kReasons[] = {
        nullptr,        "该用户禁止访问",   "该用户不存在",     "必选参数丢失",
        "QX币余额不足", "该游戏数据不存在", "开发者数据不存在", "该区数据不存在",
        "系统错误",     "购买失败",
    };
    // Codes 1 to 9 index the table directly, so entry 0 is never read; code 0 itself falls through
    // to the switch's default.
    if (code >= 1 && code <= 9) {
        return kReasons[code];
    }
    // The contact text joins the configured phone and IM number and is only used by codes 10 and
    // 11.
    const std::string contact = m_settings.servicePhone + " QQ：" + m_settings.serviceIm;
    switch (code) {
    case 10:
        return "与开发商服务器通信失败，如果长时间未收到商品请联系QX客服：电话：" + contact;
    case 11:
        return "开发商服务器未成功处理该订单，如果长时间未收到商品请联系QX客服：电话：" + contact;
    case 12:
        return "用户中途取消";
    case 88:
        return "非法访问，可能用户已经下线";
    default:
        return std::string();
    }
}

void RootViewController::qxPayResultCallBack(int result, const std::string& roleId)
{
    // Only success is forwarded. The role id is the game's order id, so CPaymentControl matches
    // the report to that order.
    if (result == 0) {
        CCLog("购买成功回调");
        CCLog("发放道具吧");
        CPaymentControl::getInstance()->doPayResult(0, "", roleId);
        return;
    }
    const std::string reason = payFailureReason(result);
    // Codes without a reason, such as 13, are logged with the bare number.
    if (reason.empty()) {
        CCLog("channel: pay result %d", result);
        return;
    }
    CCLog("购买失败回调");
    CCLog("%s", reason.c_str());
}

void RootViewController::qxClosePageViewCallBack(int pageType)
{
    CCLog("channel: page view %d closed", pageType);
}

void RootViewController::qxCloseWebViewCallBack(int pageType)
{
    CCLog("channel: web view %d closed", pageType);
}

void RootViewController::qxVerifyingUpdatePassCallBack()
{
    CCLog("channel: update check passed");
}

std::string RootViewController::md5(const std::string& text)
{
    return MD5(text).hexdigest();
}

std::string RootViewController::verifyBody(const std::string& token, int appId, const std::string& appKey, uint32_t now)
{
    json body;
    body["id"] = FormatString("%ud", now);
    body["service"] = "account.verifySession";
    body["data"] = {{"sid", token}};
    body["game"] = {{"gameId", std::to_string(appId)}};
    body["encrypt"] = "md5";
    // The signature is the MD5 of "sid=", the token and the app key joined, so token "abc" with
    // key "k" signs "sid=abck".
    body["sign"] = md5("sid=" + token + appKey);
    // Invalid UTF-8 in the token is replaced rather than thrown.
    return body.dump(2, ' ', false, json::error_handler_t::replace);
}

bool RootViewController::readAnswer(const std::string& body, std::string* userId, std::string* name)
{
    userId->clear();
    name->clear();
    // Fragments allowed: any JSON value parses; only an object can carry the state.
    const json answer = json::parse(body, nullptr, false);
    if (answer.is_discarded()) {
        return false;
    }
    // The state code may come as text "1" or number 1, since memberText turns both into "1".
    // Anything else, or no state object, fails with both outputs left empty.
    if (memberText(member(answer, "state"), "code") != "1") {
        return false;
    }
    const json& data = member(answer, "data");
    *userId = memberText(data, "creator") + memberText(data, "accountId");
    *name = memberText(data, "nickName");
    return true;
}

void RootViewController::VerifyLoginToken(const std::string& token)
{
    const std::string body =
        verifyBody(token, m_settings.appId, m_settings.appKey, static_cast<uint32_t>(std::time(nullptr)));
    const std::string url =
        "http://" + m_settings.accountHost + ":" + std::to_string(m_settings.accountPort) + kAccountPath;
    auto* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::HTTP_POST);
    request->setRequestData(body.data(), static_cast<unsigned int>(body.size()));
    request->setResponseCallback(this, httpresponse_selector(RootViewController::_onVerifyResponse));
    // Counts checks sent and not yet answered; _onVerifyResponse lowers it on every answer, failed
    // ones included.
    ++m_pending;
    CCHttpClient::getInstance()->send(request);
    request->release();
}

void RootViewController::_onVerifyResponse(CCHttpClient* /*client*/, CCHttpResponse* response)
{
    --m_pending;
    std::string userId;
    std::string name;
    const std::vector<char>* data = response != nullptr ? response->getResponseData() : nullptr;
    // With no response or a non-positive code, the client's error buffer is logged instead of a
    // body.
    if (response == nullptr || response->getResponseCode() <= 0) {
        CCLog("my log 1:-->Failer error:%s", response != nullptr ? response->getErrorBuffer() : "no response");
    } else if (response->getResponseCode() != 200) {
        // An error page is no answer of the service, whatever it holds.
        CCLog("my log 1:-->Failer error:status %d", response->getResponseCode());
    } else if (data->empty()) {
        CCLog("my log 1:-->Failer getData is nil");
    } else if (data->size() > kMaxAnswerBytes) {
        CCLog("my log 1:-->Failer error:the answer is longer than %zu bytes", kMaxAnswerBytes);
    } else {
        const std::string answer(data->begin(), data->end());
        if (readAnswer(answer, &userId, &name)) {
            CCLog("my log 1:-->新接口:%.512s", answer.c_str());
        } else {
            CCLog("my log 1:-->Failer state code:%.512s", answer.c_str());
        }
    }
    // Every branch above falls through to here, so each answer calls loginResult once: with the
    // account on success, with empty strings otherwise.
    CChannelSdk::sharedInstance()->getUserInfoSecurity();
    AccountControl::getInstance()->loginResult(userId, name);
}
