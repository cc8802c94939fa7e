/*
 * Runs the game-server link for the whole process. Requests go out through send as framed,
 * serialised messages, and answers come back through a per-frame poll that parses the stream and
 * hands each message to the receiver registered for its command id. m_unanswered queues request
 * numbers per command id in sending order, m_pending keeps frames sent after login for timeout and
 * resending, and m_loadingRequests tracks which requests hold the loading overlay. An answer with
 * id N pairs with the oldest unanswered request of id N - 1. m_linkGeneration rises with every new
 * link, so work begun on an old link stops.
 */
#include "NetworkCenter.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "platform/CCCommon.h"

#include <google/protobuf/message.h>

#include <algorithm>
#include <cassert>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {
const char* const kTextConnectionRestored = "网络恢复，又可以愉快的玩耍了！";
const char* const kTextRequestTimedOut = "网络异常(%d)，请重新登录游戏。";
// When true, an incomplete request also trips the assert in builds that keep asserts; false leaves
// only the log and the drop.
bool s_assertOnIncompleteRequest = true;

// The scheduler of whichever director runs now, every frame; a director that has gone has
// nothing left to unschedule.
class CDirectorFrameDriver : public CNetworkFrameScheduler {
public:
    // Looks the director up on each call, so whichever director runs at that moment gets the
    // selector.
    void scheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target) override
    {
        CSchedulerFrameDriver(engine::CCDirector::sharedDirector()->getScheduler()).scheduleSelector(selector, target);
    }
    void unscheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target) override
    {
        if (engine::CCDirector::hasSharedDirector()) {
            CSchedulerFrameDriver(engine::CCDirector::sharedDirector()->getScheduler())
                .unscheduleSelector(selector, target);
        }
    }
};
} // namespace

void CSchedulerFrameDriver::scheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target)
{
    // Interval 0 runs the selector every frame; false means not paused.
    m_scheduler->scheduleSelector(selector, target, 0.0f, false);
}

void CSchedulerFrameDriver::unscheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target)
{
    m_scheduler->unscheduleSelector(selector, target);
}

CNetworkCenter* CNetworkCenter::getInstance()
{
    // Lives for the whole process; never released.
    static CNetworkCenter* s_instance = new CNetworkCenter();
    return s_instance;
}

engine::cc_timeval CNetworkCenter::monotonicNow()
{
    timespec ts{};
    // A monotonic clock, so setting the wall clock neither fires nor delays timeouts. Example:
    // 123456789 ns becomes tv_usec 123456.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    engine::cc_timeval tv;
    tv.tv_sec = ts.tv_sec;
    tv.tv_usec = static_cast<int32_t>(ts.tv_nsec / 1000);
    return tv;
}

void CNetworkCenter::setAssertOnIncompleteRequest(bool on)
{
    s_assertOnIncompleteRequest = on;
}

CNetworkCenter::CNetworkCenter()
{
    // Writes to a vanished peer must fail, not kill the process.
    signal(SIGPIPE, SIG_IGN);
    // Registered so that returning to the foreground restarts the pending timers in notifyEvent.
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_ENTER_FOREGROUND, this);
}

CNetworkCenter::~CNetworkCenter()
{
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_ENTER_FOREGROUND, this);
    if (m_bConnectStarted) {
        disconnect();
    }
}

engine::cc_timeval CNetworkCenter::_now() const
{
    // m_clock, when set, replaces the monotonic clock for every timing decision.
    return m_clock ? m_clock() : monotonicNow();
}

void CNetworkCenter::_schedule(engine::SEL_SCHEDULE selector)
{
    if (m_scheduler) {
        m_scheduler->scheduleSelector(selector, this);
    }
}

void CNetworkCenter::_unschedule(engine::SEL_SCHEDULE selector)
{
    if (m_scheduler) {
        m_scheduler->unscheduleSelector(selector, this);
    }
}

int CNetworkCenter::getLoadingCount(int commandId) const
{
    int count = 0;
    for (const auto& entry : m_loadingRequests) {
        // Counts only requests that still hold the overlay.
        count += entry.second == commandId;
    }
    return count;
}

void CNetworkCenter::connect(const std::string& host, int port)
{
    if (m_bConnectStarted) {
        return;
    }
    // A failed start leaves this object's state as it was, so connect can be called again.
    if (!m_connection.connect(host, port)) {
        return;
    }
    // Without a frame scheduler nothing would ever drain the link.
    if (m_scheduler == nullptr) {
        m_defaultScheduler.reset(new CDirectorFrameDriver());
        m_scheduler = m_defaultScheduler.get();
    }
    if (m_host == nullptr && !m_bToldNoHost) {
        m_bToldNoHost = true;
        engine::CCLog("network centre has no host: no loading overlay, toast or status will be shown");
    }
    // A fresh generation and empty queues, then the overlay that stays until loginSuccess finds no
    // request holding one or the link is lost.
    _nextLink();
    _addLoading();
    _schedule(schedule_selector(CNetworkCenter::_checkNetworkStatus));
    m_bConnectStarted = true;
}

void CNetworkCenter::reconnect()
{
    _addLoading();
    // Setting the status here makes the next CONNECTED poll count as a change, with its toast and
    // parser reset.
    m_status = NETWORK_STATUS_RECONNECTING;
    m_bLoggedIn = false;
    _nextLink();
    m_connection.reconnect();
}

void CNetworkCenter::disconnect()
{
    _removeLoading();
    _unschedule(schedule_selector(CNetworkCenter::_checkNetworkStatus));
    _unschedule(schedule_selector(CNetworkCenter::_getNetworkData));
    m_connection.disconnect();
    // Clears m_unanswered, so answers still in flight cannot pair with anything.
    _nextLink();
    m_loadingRequests.clear();
    m_pending.clear();
    m_bConnectStarted = false;
    m_bLoggedIn = false;
    // The next connect counts as a first one again and shows no restored toast.
    m_bFirstConnect = true;
    m_status = NETWORK_STATUS_CLOSED;
}

void CNetworkCenter::loginSuccess()
{
    // Only records made while logged in exist here; those sent with resend go out once more, and
    // the rest are given up with their overlay.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->resend) {
            // Same bytes again: no new record, no overlay count; answered on this link now.
            m_connection.send(it->package);
            it->time = _now();
            m_unanswered[frameCommandId(*it->package)].push_back(it->number);
            ++it;
        } else {
            const unsigned long request = it->number;
            it = m_pending.erase(it);
            _removeLoadingFromCommand(request);
        }
    }
    // Hides the overlay of connect or reconnect when no request kept one.
    if (m_loadingRequests.empty()) {
        _removeLoading();
    }
    m_bLoggedIn = true;
}

unsigned long CNetworkCenter::send(int commandId, google::protobuf::Message* message, bool showLoading, bool resend)
{
    // 0 means not sent; real numbers start at 1.
    if (m_status != NETWORK_STATUS_CONNECTED || message == nullptr) {
        return 0;
    }
    // Serialising a message with a required field unset aborts inside the library.
    if (!message->IsInitialized()) {
        engine::CCLog("request %d (%s) dropped: %s", commandId, message->GetTypeName().c_str(),
                      message->InitializationErrorString().c_str());
        assert(!s_assertOnIncompleteRequest && "request with required fields unset");
        return 0;
    }
    if (m_sendListener) {
        m_sendListener(commandId, *message, showLoading, resend);
    }
    // Numbered even when no overlay or record is kept, so each call that reaches here gets a new
    // number.
    const unsigned long number = ++m_lastRequestNumber;
    if (showLoading) {
        _addLoadingFromCommand(commandId, number);
    }
    std::string body;
    message->SerializeToString(&body);
    NetworkPackagePtr frame = buildNetworkFrame(commandId, body);
    // Before login there is no record, so such requests neither time out nor get resent.
    if (m_bLoggedIn) {
        m_pending.push_back(networkDataBackup{frame, _now(), resend, number});
    }
    std::deque<unsigned long>& unanswered = m_unanswered[commandId];
    // When the queue is full, the oldest number leaves before the new one joins; the log fires
    // once per command id per link.
    if (unanswered.size() >= kMaxUnanswered) {
        if (m_toldForgotten.insert(commandId).second) {
            engine::CCLog("request %d: %zu sent without an answer; the oldest are forgotten", commandId,
                          unanswered.size());
        }
        // No answer will be paired with it now: its overlay must not wait for one. Its pending
        // record still times out.
        _removeLoadingFromCommand(unanswered.front());
        unanswered.pop_front();
    }
    unanswered.push_back(number);
    m_connection.send(frame);
    return number;
}

void CNetworkCenter::registerDataDelegate(int commandId, CNetworkDataDelegate* delegate)
{
    // One receiver per command id; a later registration replaces the earlier one.
    m_delegates[commandId] = delegate;
}

void CNetworkCenter::unregisterDataDelegate(int commandId)
{
    m_delegates.erase(commandId);
}

void CNetworkCenter::unregisterDataDelegate(int commandId, CNetworkDataDelegate* delegate)
{
    // Only removes the receiver given, so an object leaving cannot unregister one that replaced
    // it.
    auto it = m_delegates.find(commandId);
    if (it != m_delegates.end() && it->second == delegate) {
        m_delegates.erase(it);
    }
}

void CNetworkCenter::removeCommand(int commandId)
{
    // Drops the oldest unanswered request of this id with its record and overlay; a command with
    // none queued does nothing.
    _removeCommand(_takeUnanswered(commandId));
}

unsigned long CNetworkCenter::_takeUnanswered(int commandId)
{
    auto it = m_unanswered.find(commandId);
    if (it == m_unanswered.end()) {
        return 0;
    }
    // Empty queues are erased, so a queue found here always has a front.
    const unsigned long number = it->second.front();
    it->second.pop_front();
    if (it->second.empty()) {
        m_unanswered.erase(it);
    }
    return number;
}

size_t CNetworkCenter::getUnansweredCount(int commandId) const
{
    auto it = m_unanswered.find(commandId);
    return it != m_unanswered.end() ? it->second.size() : 0;
}

void CNetworkCenter::_nextLink()
{
    ++m_linkGeneration;
    // Answers from the old link cannot pair with requests any more.
    m_unanswered.clear();
    m_toldForgotten.clear();
}

void CNetworkCenter::_removeCommand(unsigned long request)
{
    if (request == 0) {
        return;
    }
    // Numbers are unique, so the first match is the only one.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->number == request) {
            m_pending.erase(it);
            break;
        }
    }
    _removeLoadingFromCommand(request);
}

void CNetworkCenter::notifyEvent(NOTIFY_TYPE type, void* data)
{
    (void)data;
    if (type != NOTIFY_ENTER_FOREGROUND) {
        return;
    }
    for (auto& request : m_pending) {
        // Time spent in the background does not count toward a timeout.
        request.time = _now();
    }
}

void CNetworkCenter::_addLoading()
{
    if (m_host) {
        m_host->showLoading();
    }
}

void CNetworkCenter::_removeLoading()
{
    if (m_host) {
        m_host->hideLoading();
    }
}

void CNetworkCenter::_addLoadingFromCommand(int commandId, unsigned long request)
{
    // Every tracked request shows the overlay; it is hidden only when the last one leaves.
    m_loadingRequests[request] = commandId;
    _addLoading();
}

void CNetworkCenter::_removeLoadingFromCommand(unsigned long request)
{
    // An untracked number changes nothing, so removing twice cannot hide another request's
    // overlay.
    if (m_loadingRequests.erase(request) == 0) {
        return;
    }
    if (m_loadingRequests.empty()) {
        _removeLoading();
    }
}

void CNetworkCenter::_resetParser()
{
    m_parser.status = PARSER_PACKAGE_HEADER;
    // The parser next waits for a whole header of kFrameHeaderSize bytes.
    m_parser.headerMissing = kFrameHeaderSize;
    m_parser.body->clear();
    m_parser.bodyMissing = 0;
    m_bStreamBroken = false;
}

void CNetworkCenter::_checkNetworkStatus(float dt)
{
    (void)dt;
    // Timeouts run only while logged in, matching when records are kept.
    if (m_bLoggedIn) {
        _checkNetworkDataException();
    }
    NETWORK_STATUS status = m_connection.getNetworkStatus();
    if (status == m_status) {
        return;
    }
    m_status = status;
    if (status == NETWORK_STATUS_CONNECTED) {
        if (m_bFirstConnect) {
            m_bFirstConnect = false;
        } else if (m_host) {
            m_host->toast(kTextConnectionRestored, 1.0f, engine::ccWHITE);
        }
    }
    // On loss the loop stops, but the data already received is drained one last time.
    if (status == NETWORK_STATUS_LOST) {
        _removeLoading();
        _unschedule(schedule_selector(CNetworkCenter::_getNetworkData));
        _getNetworkData(0.0f);
    } else if (status == NETWORK_STATUS_CONNECTED) {
        _schedule(schedule_selector(CNetworkCenter::_getNetworkData));
        // A new link starts a new stream: partial frames of the old one are dropped and its
        // overlay tracking cleared.
        _resetParser();
        _nextLink();
        m_loadingRequests.clear();
    }
    if (m_host) {
        m_host->statusChanged(status);
    }
}

void CNetworkCenter::_getNetworkData(float dt)
{
    (void)dt;
    NetworkPackageList chunks = m_connection.getNetworkData();
    unsigned int generation = m_linkGeneration;
    for (auto& chunk : chunks) {
        // A broken stream, or a receiver that restarted or stopped the link, drops the rest of the
        // chunks.
        if (m_bStreamBroken || generation != m_linkGeneration) {
            return;
        }
        _parserNetworkData(m_parser.status, chunk, m_parser.header, m_parser.headerMissing, m_parser.body,
                           m_parser.bodyMissing);
    }
}

void CNetworkCenter::_parserNetworkData(PARSER_PACKAGE_STATUS& status, NetworkPackagePtr& chunk, unsigned char* header,
                                        int& headerMissing, NetworkPackagePtr& body, int& bodyMissing)
{
    unsigned int generation = m_linkGeneration;
    ParseResult result = parseNetworkChunk(status, chunk->getData(), chunk->getDataSize(), header, headerMissing, body,
                                           bodyMissing, [this, generation](int commandId, const std::string& plain) {
                                               _notifyNetworkData(commandId, plain);
                                               // A receiver that restarted or stopped the link ends this parse.
                                               return generation == m_linkGeneration;
                                           });
    if (result == ParseResult::BadLength) {
        engine::CCLog("game server sent a frame longer than %u bytes; dropping the link", kMaxFrameBodyLength);
        // Stays set until _resetParser on the next CONNECTED, so no later chunk of this stream is
        // parsed.
        m_bStreamBroken = true;
        m_connection.breakConnection();
    }
}

void CNetworkCenter::_notifyNetworkData(int commandId, const std::string& body)
{
    // The answer of the oldest unanswered request of its id: exactly that request's record and
    // overlay go before its receiver runs, and none when it timed out already (its late answer
    // must not end a newer one).
    const unsigned long answered = _takeUnanswered(commandId - 1);
    // Example: an answer with id 2001 takes the oldest number queued under 2000. The record is
    // moved aside, not erased, so it can go back in place.
    std::list<networkDataBackup> record;
    // Request numbers start at 1: none answered (0) finds neither.
    auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                [&](const networkDataBackup& request) { return request.number == answered; });
    if (pending != m_pending.end()) {
        record.splice(record.begin(), m_pending, pending);
    }
    // Remembered before removal so a repeat restores the overlay only if it had one.
    const bool hadLoading = m_loadingRequests.count(answered) != 0;
    _removeLoadingFromCommand(answered);
    const unsigned int generation = m_linkGeneration;
    m_bAnswerDisowned = false;
    auto it = m_delegates.find(commandId);
    if (it != m_delegates.end() && it->second) {
        // m_answeredRequest names the request only for the receiver's call.
        m_answeredRequest = answered;
        it->second->doWithNetworkData(commandId, body);
        m_answeredRequest = 0;
    }
    // Unless m_bAnswerDisowned is set after the receiver returns and the link is the same, the
    // request stays answered; the flag is cleared on each path.
    if (!m_bAnswerDisowned || generation != m_linkGeneration) {
        m_bAnswerDisowned = false;
        return;
    }
    m_bAnswerDisowned = false;
    // A repeat: the request waits on for its own answer, first in line again, with its record
    // in its place (by number, the order of sending) and its overlay.
    m_unanswered[commandId - 1].push_front(answered);
    if (!record.empty()) {
        // The first record with a higher number marks its place; with none it goes to the end.
        auto after = std::find_if(m_pending.begin(), m_pending.end(),
                                  [&](const networkDataBackup& request) { return request.number > answered; });
        m_pending.splice(after, record);
    }
    if (hadLoading) {
        _addLoadingFromCommand(commandId - 1, answered);
    }
}

void CNetworkCenter::_checkNetworkDataException()
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        engine::cc_timeval now = _now();
        // Whole seconds, strictly more: with a limit of 10, a request stamped at 100 s times out
        // at 111 s, not at 110.
        if (now.tv_sec - it->time.tv_sec > m_requestTimeoutSeconds) {
            int commandId = frameCommandId(*it->package);
            char text[128];
            std::snprintf(text, sizeof(text), kTextRequestTimedOut, commandId);
            if (m_host) {
                m_host->toast(text, 2.0f, engine::ccWHITE);
            }
            _notifySendNetworkDataFailed(commandId, it->number);
            // At most one timeout per frame; returning also avoids using the iterator after the
            // record is erased.
            return;
        }
    }
}

void CNetworkCenter::_notifySendNetworkDataFailed(int commandId, unsigned long request)
{
    // Timed out, not answered: its answer may still come, and keeps its place.
    _removeCommand(request);
    // Told to the receiver of the answer's id, one above the request's.
    auto it = m_delegates.find(commandId + 1);
    if (it != m_delegates.end() && it->second) {
        m_timedOutRequest = request;
        it->second->sendNeworkDataFailed(commandId);
        m_timedOutRequest = 0;
    }
}
