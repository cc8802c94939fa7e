/*
 * Ties a response to its request by a reference released in the destructor, and stores the latest
 * upload and download counts a transfer reports.
 */
#include "HttpResponse.h"

namespace engine {
namespace extension {

CCHttpResponse::CCHttpResponse(CCHttpRequest* request) : m_pHttpRequest(request)
{
    if (m_pHttpRequest != nullptr) {
        m_pHttpRequest->retain();
    }
}

CCHttpResponse::~CCHttpResponse()
{
    CC_SAFE_RELEASE(m_pHttpRequest);
}

void CCHttpResponse::setProgress(long dltotal, long dlnow, long ultotal, long ulnow)
{
    m_dltotal = dltotal;
    m_dlnow = dlnow;
    m_ultotal = ultotal;
    m_ulnow = ulnow;
}

// Each out pointer may be null, which skips that count; the client's dispatcher passes all four.
void CCHttpResponse::getDownloadBytes(long* dltotal, long* dlnow, long* ultotal, long* ulnow) const
{
    if (dltotal != nullptr) {
        *dltotal = m_dltotal;
    }
    if (dlnow != nullptr) {
        *dlnow = m_dlnow;
    }
    if (ultotal != nullptr) {
        *ultotal = m_ultotal;
    }
    if (ulnow != nullptr) {
        *ulnow = m_ulnow;
    }
}

} // namespace extension
} // namespace engine
