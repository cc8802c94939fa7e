#include "HttpClient.h"

#include "CCDirector.h"
#include "CCScheduler.h"

#include <curl/curl.h>
#include <sys/mman.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace engine {
namespace extension {

namespace {

CCHttpClient* s_pHttpClient = nullptr;

// libcurl's global set-up is not thread-safe: it runs once, on the main thread, before any
// worker exists. Writes to a closed peer must fail with EPIPE, not end the process; the
// downloader may run before anything else has set this.
void initProcessOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::signal(SIGPIPE, SIG_IGN);
    });
}

// Every fresh page of a large body costs a fault on first touch, which on a loaded machine
// costs more than receiving the bytes; 2 MiB pages cut those faults 512-fold.
void adviseHugePages(char* data, size_t size)
{
    constexpr uintptr_t kHugePage = 2u * 1024u * 1024u;
    const uintptr_t start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (start + size) & ~(kHugePage - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // advice only
    }
}

} // namespace

// Everything one transfer's callbacks need; lives on the worker's stack for the transfer.
struct CCHttpClient::Transfer {
    CCHttpClient* client;
    CCHttpResponse* response;
    CURL* curl;
    size_t maxBody;
    char errorBuffer[CURL_ERROR_SIZE];

    static size_t writeData(char* ptr, size_t size, size_t nmemb, void* userdata)
    {
        auto* transfer = static_cast<Transfer*>(userdata);
        std::vector<char>* body = transfer->response->getResponseData();
        const size_t bytes = size * nmemb;
        if (bytes > transfer->maxBody - body->size()) {
            return 0; // libcurl fails the transfer with a write error
        }
        if (body->empty()) {
            // One allocation for a declared length (within the bound): growing a large body by
            // doubling costs more in copies and fresh pages than the transfer itself.
            curl_off_t declared = -1;
            if (curl_easy_getinfo(transfer->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK &&
                declared > 0) {
                body->reserve(std::min(static_cast<size_t>(declared), transfer->maxBody));
                adviseHugePages(body->data(), body->capacity());
            }
        }
        body->insert(body->end(), ptr, ptr + bytes);
        return bytes;
    }

    static size_t writeHeaderData(char* ptr, size_t size, size_t nmemb, void* userdata)
    {
        auto* transfer = static_cast<Transfer*>(userdata);
        std::vector<char>* header = transfer->response->getResponseHeader();
        const size_t bytes = size * nmemb;
        if (bytes > kMaxHeaderBytes - header->size()) {
            return 0;
        }
        header->insert(header->end(), ptr, ptr + bytes);
        return bytes;
    }

    static int progressData(void* userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
    {
        auto* transfer = static_cast<Transfer*>(userdata);
        if (transfer->client->m_abortTransfers.load()) {
            return 1; // the client is being destroyed: end the transfer now
        }
        transfer->client->progressData(transfer->response, static_cast<long>(dltotal), static_cast<long>(dlnow),
                                       static_cast<long>(ultotal), static_cast<long>(ulnow));
        return 0;
    }
};

namespace {

// One easy handle and its header list, cleaned up together whatever the outcome.
class CURLRaii {
public:
    CURLRaii() : m_curl(curl_easy_init()) {}
    ~CURLRaii()
    {
        if (m_curl != nullptr) {
            curl_easy_cleanup(m_curl);
        }
        if (m_headers != nullptr) {
            curl_slist_free_all(m_headers);
        }
    }
    CURLRaii(const CURLRaii&) = delete;
    CURLRaii& operator=(const CURLRaii&) = delete;

    bool valid() const { return m_curl != nullptr; }
    CURL* handle() const { return m_curl; }

    template <typename T>
    bool setOption(CURLoption option, T value)
    {
        m_result = curl_easy_setopt(m_curl, option, value);
        return m_result == CURLE_OK;
    }

    bool setHeaders(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            curl_slist* next = curl_slist_append(m_headers, line.c_str());
            if (next == nullptr) {
                return false;
            }
            m_headers = next;
        }
        return setOption(CURLOPT_HTTPHEADER, m_headers);
    }

    // Completed, status readable and exactly 200; the status is stored whatever it is.
    bool perform(int* responseCode)
    {
        m_result = curl_easy_perform(m_curl);
        if (m_result != CURLE_OK) {
            return false;
        }
        long code = -1;
        if (curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) {
            return false;
        }
        *responseCode = static_cast<int>(code);
        return code == 200;
    }

    CURLcode result() const { return m_result; }

private:
    CURL* m_curl;
    CURLcode m_result = CURLE_OK;
    curl_slist* m_headers = nullptr;
};

} // namespace

CCHttpClient* CCHttpClient::getInstance()
{
    if (s_pHttpClient == nullptr) {
        s_pHttpClient = new CCHttpClient();
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(CCHttpClient::dispatchResponseCallbacks), s_pHttpClient, 0, false);
    }
    return s_pHttpClient;
}

void CCHttpClient::destroyInstance()
{
    CCHttpClient* client = s_pHttpClient;
    if (client == nullptr) {
        return;
    }
    if (CCDirector::hasSharedDirector()) {
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(CCHttpClient::dispatchResponseCallbacks), client);
    }
    // The destructor clears s_pHttpClient once the worker has been joined.
    client->release();
}

CCHttpClient* CCHttpClient::existingInstance()
{
    return s_pHttpClient;
}

CCHttpClient::CCHttpClient()
{
    initProcessOnce();
}

CCHttpClient::~CCHttpClient()
{
    {
        std::lock_guard<std::mutex> lock(m_requestQueueMutex);
        m_stop = true;
        m_abortTransfers = true;
        m_sleepCondition.notify_one();
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    // The worker has ended: nothing else touches the queues now.
    for (CCHttpRequest* request : m_requestQueue) {
        request->release();
    }
    for (CCHttpResponse* response : m_progressQueue) {
        response->release();
    }
    for (CCHttpResponse* response : m_responseQueue) {
        response->release();
    }
    if (s_pHttpClient == this) {
        s_pHttpClient = nullptr;
    }
}

void CCHttpClient::setSslCaFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_caFile = path;
}

std::string CCHttpClient::getSslCaFile() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_caFile;
}

void CCHttpClient::lazyInitThreadSemphore()
{
    if (m_worker.joinable()) {
        return;
    }
    m_worker = std::thread(&CCHttpClient::networkThread, this);
}

void CCHttpClient::send(CCHttpRequest* request)
{
    if (request == nullptr) {
        return;
    }
    lazyInitThreadSemphore();
    request->retain();
    ++m_pending;
    std::lock_guard<std::mutex> lock(m_requestQueueMutex);
    m_requestQueue.push_back(request);
    m_sleepCondition.notify_one();
}

void CCHttpClient::networkThread()
{
    for (;;) {
        CCHttpRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_requestQueueMutex);
            m_sleepCondition.wait(lock, [this] { return m_stop || !m_requestQueue.empty(); });
            if (m_stop) {
                return;
            }
            request = m_requestQueue.front();
            m_requestQueue.pop_front();
        }

        // The response now holds the request; the reference send took goes.
        auto* response = new CCHttpResponse(request);
        request->release();

        int responseCode = -1;
        bool succeeded = true;
        std::string error;
        switch (request->getRequestType()) {
        case CCHttpRequest::HTTP_GET:
        case CCHttpRequest::HTTP_POST:
        case CCHttpRequest::HTTP_PUT:
        case CCHttpRequest::HTTP_DELETE:
            succeeded = processTask(request, response, &responseCode);
            break;
        default:
            break; // no transfer, counted as succeeded
        }
        response->setResponseCode(responseCode);
        response->setSucceed(succeeded);

        // The creation reference passes to the main thread with the queue entry.
        std::lock_guard<std::mutex> lock(m_responseQueueMutex);
        m_responseQueue.push_back(response);
    }
}

bool CCHttpClient::processTask(CCHttpRequest* request, CCHttpResponse* response, int* responseCode)
{
    CURLRaii curl;
    Transfer transfer{this, response, curl.handle(), m_maxResponseBytes.load(), {0}};
    bool ok = curl.valid();
    const std::string caFile = getSslCaFile();
    // Verification stays on: the system store, or only the CA file the owner trusts (libcurl
    // would otherwise still search the system's certificate folder beside it).
    ok = ok && curl.setOption(CURLOPT_ERRORBUFFER, transfer.errorBuffer) &&
         curl.setOption(CURLOPT_TIMEOUT, static_cast<long>(m_timeoutForRead.load())) &&
         curl.setOption(CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_timeoutForConnect.load())) &&
         curl.setOption(CURLOPT_SSL_VERIFYPEER, 1L) && curl.setOption(CURLOPT_SSL_VERIFYHOST, 2L) &&
         curl.setOption(CURLOPT_NOSIGNAL, 1L) &&
         (caFile.empty() || (curl.setOption(CURLOPT_CAINFO, caFile.c_str()) &&
                             curl.setOption(CURLOPT_CAPATH, static_cast<const char*>(nullptr))));
    // Only the web: a redirect must not reach file:// or other schemes.
    ok = ok && curl.setOption(CURLOPT_PROTOCOLS_STR, "http,https") &&
         curl.setOption(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    const std::vector<std::string> headers = request->getHeaders();
    ok = ok && (headers.empty() || curl.setHeaders(headers));
    ok = ok && curl.setOption(CURLOPT_URL, request->getUrl()) &&
         curl.setOption(CURLOPT_WRITEFUNCTION, &Transfer::writeData) && curl.setOption(CURLOPT_WRITEDATA, &transfer) &&
         curl.setOption(CURLOPT_HEADERFUNCTION, &Transfer::writeHeaderData) &&
         curl.setOption(CURLOPT_HEADERDATA, &transfer) && curl.setOption(CURLOPT_NOPROGRESS, 0L) &&
         curl.setOption(CURLOPT_XFERINFOFUNCTION, &Transfer::progressData) &&
         curl.setOption(CURLOPT_XFERINFODATA, &transfer);

    // Never null: libcurl would then take the body from its read callback (standard input).
    const char* body = request->getRequestDataSize() > 0 ? request->getRequestData() : "";
    if (ok) {
        switch (request->getRequestType()) {
        case CCHttpRequest::HTTP_GET:
            ok = curl.setOption(CURLOPT_FOLLOWLOCATION, 1L);
            break;
        case CCHttpRequest::HTTP_POST:
            ok = curl.setOption(CURLOPT_POST, 1L) && curl.setOption(CURLOPT_POSTFIELDS, body) &&
                 curl.setOption(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
            break;
        case CCHttpRequest::HTTP_PUT:
            ok = curl.setOption(CURLOPT_CUSTOMREQUEST, "PUT") && curl.setOption(CURLOPT_POSTFIELDS, body) &&
                 curl.setOption(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
            break;
        case CCHttpRequest::HTTP_DELETE:
            ok = curl.setOption(CURLOPT_CUSTOMREQUEST, "DELETE") && curl.setOption(CURLOPT_FOLLOWLOCATION, 1L);
            break;
        default:
            break;
        }
    }
    ok = ok && curl.perform(responseCode);
    if (ok) {
        return true;
    }
    // libcurl fills its buffer only for failed transfers; a refused option still gets a reason,
    // an answer with another status than 200 none.
    if (transfer.errorBuffer[0] != '\0') {
        response->setErrorBuffer(transfer.errorBuffer);
    } else if (!curl.valid()) {
        response->setErrorBuffer("no libcurl handle");
    } else if (curl.result() != CURLE_OK) {
        response->setErrorBuffer(curl_easy_strerror(curl.result()));
    }
    return false;
}

void CCHttpClient::progressData(CCHttpResponse* response, long dltotal, long dlnow, long ultotal, long ulnow)
{
    std::lock_guard<std::mutex> lock(m_progressQueueMutex);
    response->setProgress(dltotal, dlnow, ultotal, ulnow);
    for (CCHttpResponse* queued : m_progressQueue) {
        if (queued == response) {
            return;
        }
    }
    response->retain();
    m_progressQueue.push_back(response);
}

void CCHttpClient::dispatchResponseCallbacks(float delta)
{
    CC_UNUSED_PARAM(delta);

    CCHttpResponse* progress = nullptr;
    long counts[4] = {0, 0, 0, 0};
    {
        std::lock_guard<std::mutex> lock(m_progressQueueMutex);
        if (!m_progressQueue.empty()) {
            progress = m_progressQueue.front();
            m_progressQueue.pop_front();
            progress->getDownloadBytes(&counts[0], &counts[1], &counts[2], &counts[3]);
        }
    }
    if (progress != nullptr) {
        CCHttpRequest* request = progress->getHttpRequest();
        CCObject* target = request->getTarget();
        SEL_HttpProgress selector = request->getProgressSelector();
        if (target != nullptr && selector != nullptr) {
            (target->*selector)(counts[0], counts[1], counts[2], counts[3]);
        }
        progress->release();
    }

    CCHttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_responseQueueMutex);
        if (!m_responseQueue.empty()) {
            response = m_responseQueue.front();
            m_responseQueue.pop_front();
        }
    }
    if (response != nullptr) {
        if (m_pending > 0) {
            --m_pending;
        }
        ++m_delivered;
        CCHttpRequest* request = response->getHttpRequest();
        CCObject* target = request->getTarget();
        SEL_HttpResponse selector = request->getResponseSelector();
        if (target != nullptr && selector != nullptr) {
            (target->*selector)(this, response);
        }
        response->release();
    }
}

} // namespace extension
} // namespace engine
