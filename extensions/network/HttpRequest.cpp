/*
 * Copies a request's body and holds a reference to its callback target until it is replaced or the
 * request is destroyed.
 */
#include "HttpRequest.h"

namespace engine {
namespace extension {

CCHttpRequest::CCHttpRequest() = default;

CCHttpRequest::~CCHttpRequest()
{
    CC_SAFE_RELEASE(m_pTarget);
}

void CCHttpRequest::setRequestData(const char* buffer, unsigned int len)
{
    // Null clears the body, ignoring len.
    if (buffer == nullptr) {
        m_requestData.clear();
        return;
    }
    m_requestData.assign(buffer, buffer + len);
}

void CCHttpRequest::setResponseCallback(CCObject* target, SEL_HttpResponse response, SEL_HttpProgress progress)
{
    // Retain before release, so passing the current target again does not free it.
    if (target != nullptr) {
        target->retain();
    }
    CC_SAFE_RELEASE(m_pTarget);
    m_pTarget = target;
    m_pSelector = response;
    m_pProgressSelector = progress;
}

} // namespace extension
} // namespace engine
