#ifndef TESTS_HTTP_HTTPTESTUTIL_H
#define TESTS_HTTP_HTTPTESTUTIL_H

#include "HttpClient.h"
#include "WaitLimit.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

using namespace std::chrono_literals;
using engine::extension::CCHttpClient;
using engine::extension::CCHttpRequest;
using engine::extension::CCHttpResponse;

// What a callback target heard, in order, with the frame it came in.
struct HeardEvent {
    enum Kind { Progress, Response } kind;
    int frame = 0;
    long counts[4] = {0, 0, 0, 0};
    std::string tag;
    bool succeeded = false;
    int code = 0;
    std::string body;
    std::string header;
    std::string error;
};

// Destructions seen by tracked objects: name and whether it ran on the main thread.
struct Destructions {
    std::mutex mutex;
    std::vector<std::string> names;
    bool offMainThread = false;
    void add(const std::string& name);
    int count(const std::string& name);
};

// A callback target that records every call; also tracks its own destruction.
class HeardLog : public engine::CCObject {
public:
    HeardLog(std::shared_ptr<Destructions> destructions = nullptr, std::string name = "target");
    ~HeardLog() override;
    void onResponse(CCHttpClient* client, CCHttpResponse* response);
    void onProgress(long dltotal, long dlnow, long ultotal, long ulnow);

    int frame = 0;
    std::vector<HeardEvent> events;
    std::vector<HeardEvent> responses() const;

private:
    std::shared_ptr<Destructions> m_destructions;
    std::string m_name;
};

// A request that records its destruction.
class TrackedRequest : public CCHttpRequest {
public:
    TrackedRequest(std::shared_ptr<Destructions> destructions, std::string name);
    ~TrackedRequest() override;

private:
    std::shared_ptr<Destructions> m_destructions;
    std::string m_name;
};

// A new GET (or other) request to url, tagged, answering to log (when given); the caller
// releases it after send.
CCHttpRequest* makeRequest(const std::string& url, const std::string& tag, HeardLog* log = nullptr,
                           CCHttpRequest::HttpRequestType type = CCHttpRequest::HTTP_GET, bool withProgress = true);

// Frames (the client's dispatcher, then a 1 ms pause) until pred holds; false on time-out.
bool pumpUntil(CCHttpClient& client, HeardLog* log, const std::function<bool()>& pred,
               std::chrono::milliseconds timeout = testsupport::kWaitLimit);

// Sends one request and pumps until its response; the event it gave.
HeardEvent fetch(CCHttpClient& client, CCHttpRequest* request,
                 std::chrono::milliseconds timeout = testsupport::kWaitLimit);

std::string randomBytes(size_t count, unsigned seed);
bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout);

} // namespace httptest

#endif
