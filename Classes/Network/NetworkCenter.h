#ifndef CLASSES_NETWORK_NETWORKCENTER_H
#define CLASSES_NETWORK_NETWORKCENTER_H

#include "Common/NotificaitonCenter.h"
#include "NetworkComunication.h"
#include "NetworkFrame.h"

#include "ccTypes.h"
#include "cocoa/CCObject.h"
#include "platform/CCTime.h"

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

// Receiver of the replies and pushes of one command id.
class CNetworkDataDelegate {
public:
    virtual ~CNetworkDataDelegate() = default;
    virtual void doWithNetworkData(int commandId, const std::string& body) = 0;
    // The request commandId got no reply in time.
    virtual void sendNeworkDataFailed(int commandId) { (void)commandId; }
};

// One request sent while logged in whose reply has not come.
struct networkDataBackup {
    NetworkPackagePtr package;
    engine::cc_timeval time;
    bool resend;
    // Its number (send's result).
    unsigned long number = 0;
};

// What the centre needs of the screen and of the login controller; the shell installs an
// adapter over the scene manager, the toast and the login controller.
class CNetworkCenterHost {
public:
    virtual ~CNetworkCenterHost() = default;
    // Shows the modal loading overlay unless it is already shown.
    virtual void showLoading() = 0;
    virtual void hideLoading() = 0;
    virtual void toast(const std::string& text, float seconds, const engine::ccColor3B& color) = 0;
    // Every status change the per-frame check sees.
    virtual void statusChanged(NETWORK_STATUS status) = 0;
};

// Runs the centre's selectors every frame on the main thread.
class CNetworkFrameScheduler {
public:
    virtual ~CNetworkFrameScheduler() = default;
    virtual void scheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target) = 0;
    virtual void unscheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target) = 0;
};

namespace engine {
class CCScheduler;
}

// The engine scheduler as the centre's frame driver (every frame, not paused).
class CSchedulerFrameDriver : public CNetworkFrameScheduler {
public:
    explicit CSchedulerFrameDriver(engine::CCScheduler* scheduler) : m_scheduler(scheduler) {}
    void scheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target) override;
    void unscheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target) override;

private:
    engine::CCScheduler* m_scheduler;
};

class CNetworkCenter : public engine::CCObject, public CNotificationDelegate {
public:
    static constexpr int kDefaultRequestTimeoutSeconds = 15;
    // Unanswered requests kept per id: a server that never answers an id must not grow them.
    static constexpr size_t kMaxUnanswered = 64;
    typedef std::function<engine::cc_timeval()> Clock;

    static CNetworkCenter* getInstance();

    CNetworkCenter();
    ~CNetworkCenter() override;

    void connect(const std::string& host, int port);
    void reconnect();
    void disconnect();
    void loginSuccess();
    // The request's number, counting up for the life of the centre; 0 when nothing went out.
    unsigned long send(int commandId, google::protobuf::Message* message, bool showLoading, bool resend);
    void registerDataDelegate(int commandId, CNetworkDataDelegate* delegate);
    // Removes whoever holds the id; pages withdraw with the form below.
    void unregisterDataDelegate(int commandId);
    // Removes the id's delegate only if it is still `delegate`: a page leaving after its
    // successor registered the same id leaves the successor's replies alone.
    void unregisterDataDelegate(int commandId, CNetworkDataDelegate* delegate);
    // The request got its answer, its reply or an error answer: the oldest unanswered request of
    // its id on this link leaves, with its pending record and its overlay count (none when it had
    // timed out already).
    void removeCommand(int commandId);
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    // Wiring, set before the first connect. The centre does not own the host or the frame
    // scheduler: both must outlive it (or be replaced before they go). Without a frame
    // scheduler, connect drives the centre from the director's scheduler; without a host,
    // connect says once that no overlay, toast or status will be shown.
    void setHost(CNetworkCenterHost* host) { m_host = host; }
    void setFrameScheduler(CNetworkFrameScheduler* scheduler) { m_scheduler = scheduler; }
    // Whole seconds of a monotonic clock by default; time-outs compare whole seconds only.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setRequestTimeoutSeconds(int seconds) { m_requestTimeoutSeconds = seconds; }
    void setConnectTimeoutMs(int ms) { m_connection.setConnectTimeoutMs(ms); }
    // Sees every status the connection writes, on the writing thread.
    void setConnectionStatusObserver(CNetworkComunication::StatusObserver observer)
    {
        m_connection.setStatusObserver(std::move(observer));
    }
    // Hears every request as it goes out (not one dropped for want of a connection or a
    // field); for a driven run, unset otherwise.
    typedef std::function<void(int commandId, const google::protobuf::Message& message, bool showLoading, bool resend)>
        SendListener;
    void setSendListener(SendListener listener) { m_sendListener = std::move(listener); }
    // Reply ids with a receiver.
    size_t getDelegateCount() const { return m_delegates.size(); }
    // The receiver of the id, or null.
    CNetworkDataDelegate* getDataDelegate(int commandId) const
    {
        auto it = m_delegates.find(commandId);
        return it != m_delegates.end() ? it->second : nullptr;
    }
    // Debug builds stop on a request with required fields unset unless this is cleared.
    static void setAssertOnIncompleteRequest(bool on);

    NETWORK_STATUS getStatus() const { return m_status; }
    // The link's number: it changes whenever the link is restarted or stopped. A request sent
    // under one number is answered only while it holds, never on a later link.
    unsigned int getLinkGeneration() const { return m_linkGeneration; }
    bool isLoggedIn() const { return m_bLoggedIn; }
    // True from connect until disconnect: the connection's threads may run.
    bool isConnectStarted() const { return m_bConnectStarted; }
    size_t getPendingCount() const { return m_pending.size(); }
    // While a reply is handed to its receiver: the number of the request it answers, or 0 when
    // no request of its id waits on this link (a repeated answer, or one to nothing asked).
    // Replies name no request, but one link answers in the order it was asked: an answer, or
    // an error answer, belongs to the oldest request of its id sent on this link and not yet
    // answered. A request that timed out keeps its place, as its answer may still come; a new
    // link forgets them all.
    unsigned long getAnsweredRequest() const { return m_answeredRequest; }
    // Called by a receiver while a reply is handed to it: the reply repeats an answer the
    // receiver has already taken, so it is not the answer of the request it was paired with. That
    // request keeps its place, its time-out and its overlay.
    void disownAnswer() { m_bAnswerDisowned = m_answeredRequest != 0; }
    // While a time-out is reported to the reply id's receiver: the number of the request that
    // timed out; 0 otherwise.
    unsigned long getTimedOutRequest() const { return m_timedOutRequest; }
    // Requests of the id sent on this link and not answered yet.
    size_t getUnansweredCount(int commandId) const;

    // A request handed to the link is not yet wholly written (see CNetworkComunication).
    bool hasUnsentFrames() { return m_connection.hasUnsentFrames(); }
    // Requests of the id that asked for the overlay and have not been answered.
    int getLoadingCount(int commandId) const;
    // Requests that asked for the overlay and have not been answered.
    size_t getLoadingEntries() const { return m_loadingRequests.size(); }

    static engine::cc_timeval monotonicNow();

private:
    void _checkNetworkStatus(float dt);
    void _getNetworkData(float dt);
    void _parserNetworkData(PARSER_PACKAGE_STATUS& status, NetworkPackagePtr& chunk, unsigned char* header,
                            int& headerMissing, NetworkPackagePtr& body, int& bodyMissing);
    void _notifyNetworkData(int commandId, const std::string& body);
    void _checkNetworkDataException();
    void _notifySendNetworkDataFailed(int commandId, unsigned long request);
    // The oldest unanswered request of the id leaves; its number, or 0 when none waits.
    unsigned long _takeUnanswered(int commandId);
    // A new link, or none: no answer to a request of the old one can come.
    void _nextLink();
    void _addLoading();
    void _removeLoading();
    void _addLoadingFromCommand(int commandId, unsigned long request);
    void _removeLoadingFromCommand(unsigned long request);
    // The request's pending record and overlay count go; nothing when it has neither.
    void _removeCommand(unsigned long request);
    void _resetParser();
    void _schedule(engine::SEL_SCHEDULE selector);
    void _unschedule(engine::SEL_SCHEDULE selector);
    engine::cc_timeval _now() const;

    NETWORK_STATUS m_status = NETWORK_STATUS_CLOSED;
    std::map<int, CNetworkDataDelegate*> m_delegates;
    bool m_bConnectStarted = false;
    CNetworkComunication m_connection;
    std::list<networkDataBackup> m_pending;
    bool m_bLoggedIn = false;
    bool m_bFirstConnect = true;
    // The requests that asked for the overlay and wait for their answer: number to command id.
    // By number, not by id: the late answer of a request that timed out must not take the
    // overlay (or the time-out) of a newer request of its id.
    std::map<unsigned long, int> m_loadingRequests;
    NetworkStreamParser m_parser;

    // A bad length makes the rest of this link's bytes meaningless.
    bool m_bStreamBroken = false;
    // Changes whenever the link is restarted or stopped, so a parse loop can tell that a
    // receiver did so from inside its callback.
    unsigned int m_linkGeneration = 0;

    CNetworkCenterHost* m_host = nullptr;
    CNetworkFrameScheduler* m_scheduler = nullptr;
    // The director-driven frame scheduler made when none was set.
    std::unique_ptr<CNetworkFrameScheduler> m_defaultScheduler;
    bool m_bToldNoHost = false;
    // The numbers of the requests sent on this link and not answered yet, oldest first, by
    // command id; each id holds at most kMaxUnanswered, the oldest going first.
    std::map<int, std::deque<unsigned long>> m_unanswered;
    // Ids whose oldest unanswered request was forgotten on this link: logged once, not per send.
    std::set<int> m_toldForgotten;
    unsigned long m_lastRequestNumber = 0;
    unsigned long m_answeredRequest = 0;
    bool m_bAnswerDisowned = false;
    unsigned long m_timedOutRequest = 0;
    Clock m_clock;
    SendListener m_sendListener;
    int m_requestTimeoutSeconds = kDefaultRequestTimeoutSeconds;
};

#endif
