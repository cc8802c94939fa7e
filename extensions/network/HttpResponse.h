#ifndef EXTENSIONS_NETWORK_HTTPRESPONSE_H
#define EXTENSIONS_NETWORK_HTTPRESPONSE_H

#include "HttpRequest.h"

#include <string>
#include <vector>

namespace engine {
namespace extension {

// The result of one request. Created by the worker, which fills it during the transfer; the
// main thread reads it only after taking it from the response queue. The progress counts are
// written and read under the client's progress-queue mutex.
class CCHttpResponse : public CCObject {
public:
    // Keeps a reference to the request for its whole life.
    explicit CCHttpResponse(CCHttpRequest* request);
    ~CCHttpResponse() override;

    CCHttpRequest* getHttpRequest() const { return m_pHttpRequest; }

    bool isSucceed() const { return m_succeed; }
    void setSucceed(bool value) { m_succeed = value; }

    // Body of the final answer, as received.
    std::vector<char>* getResponseData() { return &m_responseData; }
    // Raw header bytes of every answer, redirects included, in order.
    std::vector<char>* getResponseHeader() { return &m_responseHeader; }

    // -1 when no status was obtained.
    int getResponseCode() const { return m_responseCode; }
    void setResponseCode(int value) { m_responseCode = value; }

    void setErrorBuffer(const char* value) { m_errorBuffer = value != nullptr ? value : ""; }
    const char* getErrorBuffer() const { return m_errorBuffer.c_str(); }

    void setProgress(long dltotal, long dlnow, long ultotal, long ulnow);
    void getDownloadBytes(long* dltotal, long* dlnow, long* ultotal, long* ulnow) const;

private:
    CCHttpRequest* m_pHttpRequest;
    bool m_succeed = false;
    std::vector<char> m_responseData;
    std::vector<char> m_responseHeader;
    int m_responseCode = -1;
    std::string m_errorBuffer;
    long m_dltotal = 0;
    long m_dlnow = 0;
    long m_ultotal = 0;
    long m_ulnow = 0;
};

} // namespace extension
} // namespace engine

#endif
