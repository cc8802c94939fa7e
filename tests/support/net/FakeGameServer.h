#ifndef TESTS_SUPPORT_NET_FAKEGAMESERVER_H
#define TESTS_SUPPORT_NET_FAKEGAMESERVER_H

#include "FakeFrameCodec.h"
#include "FieldCondition.h"
#include "LoginScenario.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace google {
namespace protobuf {
class MessageLite;
}
} // namespace google

namespace fakenet {

typedef std::chrono::steady_clock Clock;

struct ReceivedFrame {
    int connection = 0; // 1 for the first accepted connection
    int commandId = 0;
    std::string rawHeader;
    std::string body; // plain
    Clock::time_point arrival;
};

// How the server cuts its output into writes.
enum class ChunkMode {
    Whole,       // one write per frame
    OneByte,     // one write per byte
    Random,      // seeded random pieces of 1 to 700 bytes across frame borders
    Coalesce,    // every frame produced by one arrival in a single write
    SplitHeader, // each frame in three writes: 5 header bytes, the rest of the header with half the body, the rest
};

struct ServerAction {
    // Scenario: the login scenario's answer to the frame; Refuse: close the connection and the
    // listening socket.
    // LoginChainAnswered: starts the connection's timed pushes (queued after the answer to the
    // login chain's last request).
    enum Kind {
        Reply,
        Raw,
        Delay,
        Ignore,
        Close,
        ShutdownWrite,
        StopReading,
        ResumeReading,
        Scenario,
        Refuse,
        LoginChainAnswered
    };
    Kind kind = Ignore;
    int commandId = 0;
    std::string bytes; // Reply: plain body; Raw: bytes as they go on the wire
    int delayMs = 0;
    // Reply: fields of the request put into the reply before it goes.
    std::vector<FieldCopy> copies;
};

// A scripted game server on 127.0.0.1, port 0. It serves one connection at a time, taking
// the next when the current one ends, and stops itself when destroyed or after its lifetime (a
// bound for a server left behind, long enough for a whole case table on a loaded machine).
class FakeGameServer {
public:
    explicit FakeGameServer(std::chrono::milliseconds lifetime = std::chrono::minutes(10), int port = 0);
    ~FakeGameServer();
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    int port() const { return m_port; }

    // Script: actions run in order each time a frame with the given id arrives.
    FakeGameServer& reply(int onCommand, int replyCommand, const google::protobuf::MessageLite& message);
    FakeGameServer& replyBody(int onCommand, int replyCommand, const std::string& plainBody);
    FakeGameServer& replyRaw(int onCommand, const std::string& wireBytes);
    FakeGameServer& delay(int onCommand, int ms);
    FakeGameServer& ignore(int onCommand);
    FakeGameServer& close(int onCommand);
    FakeGameServer& shutdownWrite(int onCommand);
    FakeGameServer& stopReading(int onCommand);
    // The scenario's answer, then whatever follows for this id.
    FakeGameServer& also(int onCommand);
    // Closes the connection and stops listening: connects fail at once until reopen().
    FakeGameServer& refuse(int onCommand);
    FakeGameServer& addAction(int onCommand, const ServerAction& action);
    // Qualified actions: for the nth request of the id (counted from 1 over the server's life),
    // or for each request whose body holds the condition's value. Every qualified action that
    // matches a request runs, in the order added, in place of the plain actions of its id (and
    // of the scenario's answer, which `also` puts first).
    FakeGameServer& onNth(int onCommand, int nth, const ServerAction& action, bool also = false);
    FakeGameServer& onField(int onCommand, const FieldCondition& condition, const ServerAction& action,
                            bool also = false);
    // A frame sent `seconds` (real time) after the answer to the login chain's last request
    // (20011, or 50001 when the served level is 15 or more), once per connection.
    FakeGameServer& pushAfterLogin(double seconds, int commandId, const std::string& plainBody);
    // Answers the login ids that have no script of their own.
    FakeGameServer& setLoginScenario(const LoginScenario& scenario);
    // Listens again on the same port after a refusal; false when the port cannot be bound.
    bool reopen();
    bool listening() const { return m_listening.load(); }
    // Actions run when a connection is accepted.
    FakeGameServer& onAccept(const ServerAction& action);
    void clearScript();
    // `nth` counts from 1 again for every id.
    void resetRequestCounts();

    // To the current connection (or the next one, if none is open yet).
    void push(int commandId, const google::protobuf::MessageLite& message);
    void pushBody(int commandId, const std::string& plainBody);
    void sendRaw(const std::string& wireBytes);
    void closeCurrent();
    void resumeReading();

    void setChunking(ChunkMode mode, uint32_t seed = 1);
    // A zero-length frame (id kEmptyFrameId) goes before every frame.
    void setEmptyFrames(bool on);
    // Frames carry magic FF FF and reserved AB CD.
    void setGarbledHeaders(bool on);
    static constexpr int kEmptyFrameId = 10099;

    // Waits until the server thread has handled what had reached it when asked: a connection
    // waiting to be accepted is accepted, the bytes its connection holds are read, every action
    // due is run and the answers are written (or the socket is full); then, with `clientReads`
    // and a client in this process reading on a thread of its own, until its socket holds
    // nothing of them unread. Delayed actions and timed pushes not yet due are not waited for,
    // nor bytes it stopped reading. False after `timeout`.
    bool waitSettled(std::chrono::milliseconds timeout, bool clientReads = true);
    // The same for every server alive in the process; true when there is none. Frame loops call
    // it between frames, so the virtual clock never outruns a server that is slow to be scheduled;
    // a test that reads the client's socket itself passes `clientReads` false.
    static bool settleAll(std::chrono::milliseconds timeout = std::chrono::seconds(30), bool clientReads = true);
    // After settleAll: some server alive in the process holds actions or timed pushes that fall due
    // later on the wall clock (a frame loop then keeps a wall pace for them).
    static bool anyTimedWorkLeft();

    bool waitForConnections(int count, std::chrono::milliseconds timeout);
    // Waits for the n-th (1-based) frame with that id; fills out when given.
    bool waitForFrame(int commandId, std::chrono::milliseconds timeout, ReceivedFrame* out = nullptr, int nth = 1);
    bool waitForFrameCount(size_t count, std::chrono::milliseconds timeout);
    std::vector<ReceivedFrame> frames() const;
    std::vector<ReceivedFrame> framesOf(int connection) const;
    int connectionCount() const;
    bool connectionOpen() const { return m_connOpen.load(); }
    // Bytes of the frames that arrived, concatenated as they came (header and scrambled body).
    std::string wireBytes(int connection) const;

    // One line per event, for the command-line tool's transcript.
    void setTranscript(std::function<void(const std::string&)> sink);

private:
    struct QualifiedAction {
        int commandId = 0;
        int nth = 0; // 0: by condition
        FieldCondition condition;
        bool also = false;
        ServerAction action;
    };
    struct TimedPush {
        double seconds = 0.0;
        int commandId = 0;
        std::string body;
    };
    void _run();
    void _wake();
    void _command(const ServerAction& action);
    void _log(const std::string& line);
    void _queueFrame(uint32_t commandId, const std::string& plainBody, std::vector<std::string>& batch);
    void _flushBatch(std::vector<std::string>& batch);
    void _runTodo();
    // Server thread: whether what has reached the server is handled (see waitSettled).
    bool _settled();
    // Bytes the server sent that the client's socket holds unread, when the client is in this
    // process; 0 when it is not or there is no connection. Test thread only.
    int _unreadByClient();
    void _closeConnection();
    void _takeCommands();
    FakeGameServer& _addQualified(int onCommand, int nth, const FieldCondition& condition, const ServerAction& action,
                                  bool also);
    // Under m_mutex: what a request of the id runs.
    void _actionsFor(int commandId, const std::string& body, std::deque<ServerAction>& todo);
    // Queues the timed pushes that are due; the milliseconds until the next one (-1: none).
    long long _sendTimedPushes();

    int m_listenFd = -1;
    // A socket bound by reopen(), taken over by the server thread.
    std::atomic<int> m_reopenedFd{-1};
    std::atomic<bool> m_listening{true};
    bool m_hasScenario = false;
    LoginScenario m_scenario;
    int m_wakeFd = -1;
    int m_port = 0;
    Clock::time_point m_deadline;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_connOpen{false};
    // waitSettled's requests, and the last one the server thread answered (under m_mutex).
    std::atomic<uint64_t> m_settleAsked{0};
    uint64_t m_settleAnswered = 0;
    // At the last settled answer: delayed actions or timed pushes were still to come.
    bool m_timedWorkLeft = false;
    bool m_running = true; // under m_mutex
    // The local port of the current connection's client (0: none), and the descriptor of that
    // client's socket once found in this process (test thread only).
    std::atomic<int> m_peerPort{0};
    int m_peerFd = -1;
    int m_scannedPeerPort = 0;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int, std::vector<ServerAction>> m_script;
    std::vector<ServerAction> m_acceptScript;
    std::vector<QualifiedAction> m_qualified;
    std::map<int, int> m_requestCounts;
    std::vector<TimedPush> m_timedPushes;
    std::vector<ServerAction> m_commands; // from the test thread, run by the server thread
    std::vector<ReceivedFrame> m_frames;
    std::map<int, std::string> m_wire;
    int m_connections = 0;
    ChunkMode m_mode = ChunkMode::Whole;
    uint32_t m_seed = 1;
    bool m_emptyFrames = false;
    bool m_garbled = false;
    std::function<void(const std::string&)> m_transcript;

    // Server thread only.
    int m_connFd = -1;
    int m_connNumber = 0;
    bool m_reading = true;
    bool m_closeAfterFlush = false;
    bool m_shutdownAfterFlush = false;
    FrameReader m_reader;
    std::deque<std::string> m_out;
    size_t m_outOffset = 0;
    // The last write found the socket full: the client must read before more goes.
    bool m_outBlocked = false;
    std::deque<ServerAction> m_todo;
    Clock::time_point m_todoNotBefore;
    uint64_t m_rng = 1;
    // This connection's timed pushes still to send, by due time.
    bool m_timersStarted = false;
    std::multimap<Clock::time_point, std::pair<int, std::string>> m_due;
};

} // namespace fakenet

#endif
