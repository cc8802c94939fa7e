/*
 * Implements the helpers the HTTP tests share: a callback target and a request that log their
 * destruction, a request factory, and two polling loops. pumpUntil stands in for the frame loop:
 * it bumps HeardLog::frame and then calls dispatchResponseCallbacks, so each event records its
 * frame. waitFor only sleeps and checks. fetch combines a send with pumpUntil for the common
 * one-request case. Destructions is guarded by a mutex, so a destructor on any thread can record
 * itself.
 */
#include "HttpTestUtil.h"

#include <random>

namespace httptest {

namespace {
// Set during static initialisation, so it names the thread that loaded the test program. add
// compares each caller against it.
const std::thread::id kMainThread = std::this_thread::get_id();
}

void Destructions::add(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex);
    names.push_back(name);
    // Once set, the flag is never cleared, so a single destruction elsewhere is enough to show.
    if (std::this_thread::get_id() != kMainThread) {
        offMainThread = true;
    }
}

int Destructions::count(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (const std::string& seen : names) {
        // Duplicate names each count, so five requests all named "request" give 5.
        n += seen == name ? 1 : 0;
    }
    return n;
}

HeardLog::HeardLog(std::shared_ptr<Destructions> destructions, std::string name)
    : m_destructions(std::move(destructions)), m_name(std::move(name))
{}

HeardLog::~HeardLog()
{
    // The default constructor passes nullptr, so a plain HeardLog records no destruction.
    if (m_destructions) {
        m_destructions->add(m_name);
    }
}

void HeardLog::onResponse(CCHttpClient* client, CCHttpResponse* response)
{
    (void)client;
    HeardEvent e;
    e.kind = HeardEvent::Response;
    e.frame = frame;
    e.tag = response->getHttpRequest()->getTag();
    e.succeeded = response->isSucceed();
    e.code = response->getResponseCode();
    // The body and header are copied as byte ranges, so embedded NULs survive.
    e.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
    e.header.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
    e.error = response->getErrorBuffer();
    events.push_back(e);
}

void HeardLog::onProgress(long dltotal, long dlnow, long ultotal, long ulnow)
{
    HeardEvent e;
    e.kind = HeardEvent::Progress;
    e.frame = frame;
    e.counts[0] = dltotal;
    e.counts[1] = dlnow;
    e.counts[2] = ultotal;
    e.counts[3] = ulnow;
    events.push_back(e);
}

std::vector<HeardEvent> HeardLog::responses() const
{
    std::vector<HeardEvent> out;
    for (const HeardEvent& e : events) {
        if (e.kind == HeardEvent::Response) {
            out.push_back(e);
        }
    }
    return out;
}

TrackedRequest::TrackedRequest(std::shared_ptr<Destructions> destructions, std::string name)
    : m_destructions(std::move(destructions)), m_name(std::move(name))
{}

TrackedRequest::~TrackedRequest()
{
    // Unlike HeardLog, this dereferences m_destructions without a check, so it must be built with
    // a non-null Destructions.
    m_destructions->add(m_name);
}

CCHttpRequest* makeRequest(const std::string& url, const std::string& tag, HeardLog* log,
                           CCHttpRequest::HttpRequestType type, bool withProgress)
{
    auto* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setTag(tag.c_str());
    request->setRequestType(type);
    // Without a log, the request is sent with no callback at all.
    if (log != nullptr) {
        request->setResponseCallback(log, httpresponse_selector(HeardLog::onResponse),
                                     withProgress ? httpprogress_selector(HeardLog::onProgress) : nullptr);
    }
    return request;
}

bool pumpUntil(CCHttpClient& client, HeardLog* log, const std::function<bool()>& pred,
               std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The predicate is checked before each frame, so if it already holds, no frame runs.
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (log != nullptr) {
            // The number goes up before the dispatch, so events delivered in this pass carry the
            // new frame.
            ++log->frame;
        }
        client.dispatchResponseCallbacks(1.0f / 60);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

HeardEvent fetch(CCHttpClient& client, CCHttpRequest* request, std::chrono::milliseconds timeout)
{
    auto* log = new HeardLog();
    request->setResponseCallback(log, httpresponse_selector(HeardLog::onResponse),
                                 httpprogress_selector(HeardLog::onProgress));
    client.send(request);
    // The client keeps the request until it is done. fetch drops the caller's reference at once.
    request->release();
    HeardEvent result;
    // -2 keeps a missed deadline apart from the -1 that failed transfers report.
    result.code = -2; // no response in time
    if (pumpUntil(
            client, log, [log] { return !log->responses().empty(); }, timeout)) {
        result = log->responses().front();
    }
    // A late progress report may still hold the target; one more frame lets it go.
    client.dispatchResponseCallbacks(0);
    log->release();
    return result;
}

std::string randomBytes(size_t count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string out(count, '\0');
    for (char& c : out) {
        // Keeps the low byte of each 32-bit draw. The same seed always gives the same bytes.
        c = static_cast<char>(rng() & 0xff);
    }
    return out;
}

bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace httptest
