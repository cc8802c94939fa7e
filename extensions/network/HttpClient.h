#ifndef EXTENSIONS_NETWORK_HTTPCLIENT_H
#define EXTENSIONS_NETWORK_HTTPCLIENT_H

#include "HttpRequest.h"
#include "HttpResponse.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class CCScheduler;

namespace extension {

// Performs HTTP requests one at a time, in sending order, on one worker thread through
// libcurl, and hands each result back on the main thread.
//
// Threads: the main thread calls everything public (getInstance, send, the setters, the
// dispatcher) and runs every callback; the worker runs the transfers. The three queues have
// a mutex each and no two are ever held at once. Requests and responses change hands between
// the threads with their (atomic) references; every final release happens on the main thread.
class CCHttpClient : public CCObject {
public:
    // The process-wide client, created on the first call (main thread), with its dispatcher
    // scheduled every frame on the director's scheduler. It lives until destroyInstance.
    static CCHttpClient* getInstance();
    // Ends the process-wide client, if any, before the director goes: its dispatcher is
    // unscheduled, a running transfer aborted, the worker joined, queued requests released
    // without callbacks. The next getInstance makes a new one.
    static void destroyInstance();

    // A client of one's own: nobody schedules its dispatcher, the owner calls it each frame.
    // Destroying it stops the worker in order: a running transfer is aborted, the worker is
    // joined, and whatever is still queued is released here, without callbacks.
    CCHttpClient();
    ~CCHttpClient() override;

    // Queues the request (takes a reference); the worker starts with the first one.
    void send(CCHttpRequest* request);

    // One frame's delivery: at most one progress report, then at most one response.
    void dispatchResponseCallbacks(float delta);

    // The process-wide client when it exists, else null (never creates it).
    static CCHttpClient* existingInstance();
    // Requests sent and not yet answered through their callback; responses delivered so far.
    // Main thread only, like send and the dispatcher.
    size_t pendingRequests() const { return m_pending; }
    unsigned long deliveredResponses() const { return m_delivered; }

    // Seconds; defaults 30 and 60. The read time-out bounds the whole transfer.
    void setTimeoutForConnect(int value) { m_timeoutForConnect = value; }
    int getTimeoutForConnect() const { return m_timeoutForConnect; }
    void setTimeoutForRead(int value) { m_timeoutForRead = value; }
    int getTimeoutForRead() const { return m_timeoutForRead; }

    // Certificates to trust instead of the system store; empty means the system store.
    void setSslCaFile(const std::string& path);
    std::string getSslCaFile() const;

    // Bodies beyond this many bytes fail the transfer; answers are held in memory whole.
    void setMaxResponseBytes(size_t value) { m_maxResponseBytes = value; }
    size_t getMaxResponseBytes() const { return m_maxResponseBytes; }

    static constexpr size_t kDefaultMaxResponseBytes = 256u * 1024u * 1024u;
    static constexpr size_t kMaxHeaderBytes = 1024u * 1024u;

private:
    struct Transfer;

    void lazyInitThreadSemphore();
    void networkThread();
    bool processTask(CCHttpRequest* request, CCHttpResponse* response, int* responseCode);

    // Worker thread: stores the counts in the response and queues it once for delivery.
    void progressData(CCHttpResponse* response, long dltotal, long dlnow, long ultotal, long ulnow);

    std::atomic<int> m_timeoutForConnect{30};
    std::atomic<int> m_timeoutForRead{60};
    std::atomic<size_t> m_maxResponseBytes{kDefaultMaxResponseBytes};
    mutable std::mutex m_configMutex;
    std::string m_caFile;

    // Each queue holds a reference to every entry.
    std::deque<CCHttpRequest*> m_requestQueue;
    std::deque<CCHttpResponse*> m_responseQueue;
    // At most one entry per response; its counts are the latest reported.
    std::deque<CCHttpResponse*> m_progressQueue;
    // Guards m_requestQueue and m_stop; the mutex of the wake-up condition.
    std::mutex m_requestQueueMutex;
    std::mutex m_responseQueueMutex;
    // Guards m_progressQueue and the progress counts of the responses in it.
    std::mutex m_progressQueueMutex;
    std::condition_variable m_sleepCondition;
    bool m_stop = false;
    size_t m_pending = 0;
    unsigned long m_delivered = 0;
    // Read by the transfer's progress callback, which cannot take the request mutex.
    std::atomic<bool> m_abortTransfers{false};
    std::thread m_worker;
};

} // namespace extension
} // namespace engine

#endif
