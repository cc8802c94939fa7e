#ifndef EXTENSIONS_NETWORK_HTTPREQUEST_H
#define EXTENSIONS_NETWORK_HTTPREQUEST_H

#include "cocoa/CCObject.h"

#include <string>
#include <vector>

namespace engine {
namespace extension {

class CCHttpClient;
class CCHttpResponse;

typedef void (CCObject::*SEL_HttpResponse)(CCHttpClient* client, CCHttpResponse* response);
// Download total, downloaded, upload total, uploaded.
typedef void (CCObject::*SEL_HttpProgress)(long dltotal, long dlnow, long ultotal, long ulnow);
#define httpresponse_selector(_SELECTOR) (::engine::extension::SEL_HttpResponse)(&_SELECTOR)
#define httpprogress_selector(_SELECTOR) (::engine::extension::SEL_HttpProgress)(&_SELECTOR)

// One HTTP request. Built and configured on the main thread before CCHttpClient::send; after
// that the worker only reads it, and it is destroyed on the main thread with its response.
class CCHttpRequest : public CCObject {
public:
    typedef enum {
        HTTP_GET,
        HTTP_POST,
        HTTP_PUT,
        HTTP_DELETE,
        HTTP_UNSET,
    } HttpRequestType;

    CCHttpRequest();
    ~CCHttpRequest() override;

    void setRequestType(HttpRequestType type) { m_eRequestType = type; }
    HttpRequestType getRequestType() const { return m_eRequestType; }

    void setUrl(const char* url) { m_sUrl = url != nullptr ? url : ""; }
    const char* getUrl() const { return m_sUrl.c_str(); }

    // The body POST and PUT send, kept as bytes.
    void setRequestData(const char* buffer, unsigned int len);
    char* getRequestData() { return m_requestData.data(); }
    int getRequestDataSize() const { return static_cast<int>(m_requestData.size()); }

    void setTag(const char* tag) { m_sTag = tag != nullptr ? tag : ""; }
    const char* getTag() const { return m_sTag.c_str(); }

    void setUserData(void* data) { m_pUserData = data; }
    void* getUserData() const { return m_pUserData; }

    // Whole header lines ("Name: value"), sent unchanged and in order.
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    std::vector<std::string> getHeaders() const { return m_headers; }

    // Keeps a reference to a non-null target until the request is destroyed.
    void setResponseCallback(CCObject* target, SEL_HttpResponse response, SEL_HttpProgress progress = nullptr);
    CCObject* getTarget() const { return m_pTarget; }
    SEL_HttpResponse getResponseSelector() const { return m_pSelector; }
    SEL_HttpProgress getProgressSelector() const { return m_pProgressSelector; }

private:
    HttpRequestType m_eRequestType = HTTP_UNSET;
    std::string m_sUrl;
    std::vector<char> m_requestData;
    std::string m_sTag;
    CCObject* m_pTarget = nullptr;
    SEL_HttpResponse m_pSelector = nullptr;
    void* m_pUserData = nullptr;
    std::vector<std::string> m_headers;
    SEL_HttpProgress m_pProgressSelector = nullptr;
};

} // namespace extension
} // namespace engine

#endif
