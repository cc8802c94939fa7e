/*
 * A scripted loopback TCP server that runs on its own thread and serves one connection at a time.
 * Tests register actions per incoming command id: plain lines, lines qualified by request number
 * or body field, actions run on accept, and timed pushes armed once the login chain is answered.
 * Test-thread commands are queued under m_mutex and signalled through an eventfd. The server
 * thread reads and records frames, expands them into m_todo, encodes replies into batches, cuts
 * the batches into m_out pieces according to the chunk mode, and writes them with non-blocking
 * sends. Waiters block on m_changed. waitSettled uses an ask/answer counter pair that the thread
 * answers once it has nothing runnable left.
 */
#include "FakeGameServer.h"

#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fakenet {

namespace {
// Upper bound on each poll, so the loop rechecks stop, deadline and delay timers at least this
// often.
constexpr int kPollSliceMs = 20;

// Every server alive in the process, for settleAll.
std::mutex g_liveMutex;
// Each server adds itself in its constructor and removes itself in its destructor, both under
// g_liveMutex.
std::vector<FakeGameServer*> g_live;

ServerAction makeAction(ServerAction::Kind kind, int commandId = 0, const std::string& bytes = std::string(),
                        int delayMs = 0)
{
    ServerAction a;
    a.kind = kind;
    a.commandId = commandId;
    a.bytes = bytes;
    a.delayMs = delayMs;
    return a;
}

// " text {...}" when the catalogue knows the id's message type.
std::string textOf(int commandId, const std::string& body)
{
    std::string text;
    // bodyAsText fills text only for command ids the catalogue knows; otherwise nothing is
    // appended to the log line.
    return bodyAsText(commandId, body, text) ? " text {" + text + "}" : std::string();
}

std::string serialize(const google::protobuf::MessageLite& message)
{
    std::string body;
    // Partial: tests may send incomplete bodies on purpose.
    message.SerializePartialToString(&body);
    return body;
}
} // namespace

// The thread stops by itself once lifetime has elapsed. With port 0 the kernel picks the port, and
// m_port is read back with getsockname.
FakeGameServer::FakeGameServer(std::chrono::milliseconds lifetime, int port)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0) {
        throw std::runtime_error("fake server: socket failed");
    }
    int one = 1;
    // Lets reopen() bind the same port again after the listener is closed.
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(m_listenFd, 8) != 0) {
        ::close(m_listenFd);
        throw std::runtime_error("fake server: bind/listen failed");
    }
    socklen_t len = sizeof(addr);
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_deadline = Clock::now() + lifetime;
    // The thread is started only after every descriptor and the deadline are set, since _run reads
    // them immediately.
    m_thread = std::thread(&FakeGameServer::_run, this);
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.push_back(this);
}

FakeGameServer::~FakeGameServer()
{
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        // Leaving g_live first means settleAll and anyTimedWorkLeft, which hold g_liveMutex, never
        // reach a server that is being torn down.
        g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
    }
    m_stop = true;
    // The wake interrupts the thread's poll, so the join does not wait out a poll slice;
    // descriptors are closed only after the join, so the thread never uses a closed one.
    _wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_connFd >= 0) {
        ::close(m_connFd);
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
    }
    // A listener handed over by reopen() but not yet adopted by the thread is closed here.
    int reopened = m_reopenedFd.exchange(-1);
    if (reopened >= 0) {
        ::close(reopened);
    }
    ::close(m_wakeFd);
}

bool FakeGameServer::waitSettled(std::chrono::milliseconds timeout, bool clientReads)
{
    const auto deadline = Clock::now() + timeout;
    // Each call takes a new ticket. The thread answers it on a pass where _settled() holds.
    // Example: if ask is 3, the wait ends when m_settleAnswered reaches 3.
    const uint64_t ask = ++m_settleAsked;
    _wake();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A stopped thread also ends the wait, so callers do not sit out the full timeout.
        if (!m_changed.wait_until(lock, deadline, [&] { return m_settleAnswered >= ask || !m_running; })) {
            return false;
        }
    }
    // The client's network thread takes what arrived; it has no other way to be waited for.
    while (clientReads && _unreadByClient() > 0) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

// Finds the client's end of the connection in this process's descriptor table by matching ports,
// then asks how many bytes it has not yet read. Returns 0 when no such socket is found or the
// query fails.
int FakeGameServer::_unreadByClient()
{
    const int peerPort = m_peerPort.load();
    if (peerPort == 0) {
        return 0;
    }
    // The client's socket: local 127.0.0.1:peerPort, connected to this server's port.
    auto isClient = [&](int fd) {
        sockaddr_in local{};
        sockaddr_in remote{};
        socklen_t localLength = sizeof(local);
        socklen_t remoteLength = sizeof(remote);
        return ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 &&
               ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) == 0 &&
               local.sin_family == AF_INET && ntohs(local.sin_port) == peerPort && ntohs(remote.sin_port) == m_port;
    };
    // Rescans when no descriptor is cached and this peer port has not been scanned yet, or when
    // the cached descriptor no longer matches the connection. This avoids repeating a failed /proc
    // scan for the same port.
    if ((m_peerFd < 0 && m_scannedPeerPort != peerPort) || (m_peerFd >= 0 && !isClient(m_peerFd))) {
        // Looked for once per connection: a client in another process is not found again.
        m_peerFd = -1;
        m_scannedPeerPort = peerPort;
        if (DIR* dir = ::opendir("/proc/self/fd")) {
            while (dirent* entry = ::readdir(dir)) {
                const int fd = std::atoi(entry->d_name);
                // Skips the dot entries and the directory's own descriptor.
                if (entry->d_name[0] != '.' && fd != ::dirfd(dir) && isClient(fd)) {
                    m_peerFd = fd;
                    break;
                }
            }
            ::closedir(dir);
        }
    }
    int unread = 0;
    if (m_peerFd < 0 || ::ioctl(m_peerFd, FIONREAD, &unread) != 0) {
        return 0;
    }
    return unread;
}

bool FakeGameServer::settleAll(std::chrono::milliseconds timeout, bool clientReads)
{
    // Held throughout, so no server goes away while it is asked.
    std::lock_guard<std::mutex> lock(g_liveMutex);
    const auto deadline = Clock::now() + timeout;
    bool all = true;
    for (FakeGameServer* server : g_live) {
        // All servers share one deadline, and each gets only what is left. Clamping at zero means
        // later servers are still asked, with a zero timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The call comes before && all, so every server is asked even after one has failed.
        all = server->waitSettled(std::max(left, std::chrono::milliseconds(0)), clientReads) && all;
    }
    return all;
}

bool FakeGameServer::anyTimedWorkLeft()
{
    // Reads the flag recorded at each server's last settle answer, not the live state.
    std::lock_guard<std::mutex> lock(g_liveMutex);
    for (FakeGameServer* server : g_live) {
        std::lock_guard<std::mutex> serverLock(server->m_mutex);
        if (server->m_timedWorkLeft) {
            return true;
        }
    }
    return false;
}

bool FakeGameServer::_settled()
{
    // Runs on the server thread. Without a connection, the server counts as settled unless a
    // connect is waiting in the listen backlog.
    if (m_connFd < 0) {
        // A client that has connected but is not accepted yet.
        pollfd listening{m_listenFd, POLLIN, 0};
        return m_listenFd < 0 || ::poll(&listening, 1, 0) <= 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_commands.empty()) {
            return false;
        }
    }
    if (!m_todo.empty() && Clock::now() >= m_todoNotBefore && !m_closeAfterFlush) {
        return false;
    }
    // Output the socket refused to take counts as settled, so a client that has stopped reading
    // cannot stall the wait.
    if (!m_out.empty() && !m_outBlocked) {
        return false;
    }
    if (!m_due.empty() && m_due.begin()->first <= Clock::now()) {
        return false;
    }
    int unread = 0;
    // While reading is stopped, bytes waiting in the socket do not count.
    return !m_reading || ::ioctl(m_connFd, FIONREAD, &unread) != 0 || unread == 0;
}

void FakeGameServer::_wake()
{
    uint64_t one = 1;
    // Adds one to the eventfd counter, which makes the thread's poll return.
    ssize_t r = ::write(m_wakeFd, &one, sizeof(one));
    (void)r;
}

void FakeGameServer::setTranscript(std::function<void(const std::string&)> sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_transcript = std::move(sink);
}

void FakeGameServer::_log(const std::string& line)
{
    // The sink is copied under the lock and called outside it, so a sink may call server methods
    // that take m_mutex without deadlocking.
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sink = m_transcript;
    }
    if (sink) {
        sink(line);
    }
}

FakeGameServer& FakeGameServer::addAction(int onCommand, const ServerAction& action)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Actions for one command accumulate in order, and all of them run on every matching frame
    // that no qualified action claims.
    m_script[onCommand].push_back(action);
    return *this;
}

FakeGameServer& FakeGameServer::reply(int onCommand, int replyCommand, const google::protobuf::MessageLite& message)
{
    return replyBody(onCommand, replyCommand, serialize(message));
}

FakeGameServer& FakeGameServer::replyBody(int onCommand, int replyCommand, const std::string& plainBody)
{
    return addAction(onCommand, makeAction(ServerAction::Reply, replyCommand, plainBody));
}

FakeGameServer& FakeGameServer::replyRaw(int onCommand, const std::string& wireBytes)
{
    return addAction(onCommand, makeAction(ServerAction::Raw, 0, wireBytes));
}

FakeGameServer& FakeGameServer::delay(int onCommand, int ms)
{
    return addAction(onCommand, makeAction(ServerAction::Delay, 0, std::string(), ms));
}

FakeGameServer& FakeGameServer::ignore(int onCommand)
{
    return addAction(onCommand, makeAction(ServerAction::Ignore));
}

FakeGameServer& FakeGameServer::close(int onCommand)
{
    return addAction(onCommand, makeAction(ServerAction::Close));
}

FakeGameServer& FakeGameServer::shutdownWrite(int onCommand)
{
    return addAction(onCommand, makeAction(ServerAction::ShutdownWrite));
}

FakeGameServer& FakeGameServer::stopReading(int onCommand)
{
    return addAction(onCommand, makeAction(ServerAction::StopReading));
}

FakeGameServer& FakeGameServer::also(int onCommand)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<ServerAction>& actions = m_script[onCommand];
    // One answer however many actions follow it.
    if (actions.empty()) {
        actions.push_back(makeAction(ServerAction::Scenario, onCommand));
    }
    return *this;
}

FakeGameServer& FakeGameServer::refuse(int onCommand)
{
    // When it runs, it closes the listener so later connects are refused until reopen(), then
    // closes the current connection once output drains.
    return addAction(onCommand, makeAction(ServerAction::Refuse));
}

FakeGameServer& FakeGameServer::setLoginScenario(const LoginScenario& scenario)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasScenario = true;
    m_scenario = scenario;
    return *this;
}

bool FakeGameServer::reopen()
{
    // Called from the test thread. The new listener is handed over through m_reopenedFd, and the
    // server thread adopts it at the top of its next pass.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(m_port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    int old = m_reopenedFd.exchange(fd);
    if (old >= 0) {
        ::close(old);
    }
    m_listening = true;
    _wake();
    return true;
}

FakeGameServer& FakeGameServer::onAccept(const ServerAction& action)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied onto m_todo in order at every accept, ahead of any frame from that connection.
    m_acceptScript.push_back(action);
    return *this;
}

FakeGameServer& FakeGameServer::onNth(int onCommand, int nth, const ServerAction& action, bool also)
{
    // nth counts this command's requests from 1 and restarts after resetRequestCounts.
    return _addQualified(onCommand, nth, FieldCondition(), action, also);
}

FakeGameServer& FakeGameServer::onField(int onCommand, const FieldCondition& condition, const ServerAction& action,
                                        bool also)
{
    return _addQualified(onCommand, 0, condition, action, also);
}

FakeGameServer& FakeGameServer::_addQualified(int onCommand, int nth, const FieldCondition& condition,
                                              const ServerAction& action, bool also)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_qualified.push_back(QualifiedAction{onCommand, nth, condition, also, action});
    return *this;
}

FakeGameServer& FakeGameServer::pushAfterLogin(double seconds, int commandId, const std::string& plainBody)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timedPushes.push_back(TimedPush{seconds, commandId, plainBody});
    return *this;
}

void FakeGameServer::clearScript()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.clear();
    m_acceptScript.clear();
    m_qualified.clear();
    m_timedPushes.clear();
}

void FakeGameServer::resetRequestCounts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requestCounts.clear();
}

void FakeGameServer::_actionsFor(int commandId, const std::string& body, std::deque<ServerAction>& todo)
{
    // Called on the server thread with m_mutex held. The count grows on every frame of this
    // command, whether or not any action matches.
    const int nth = ++m_requestCounts[commandId];
    std::vector<ServerAction> actions;
    for (const QualifiedAction& q : m_qualified) {
        // A nonzero nth matches only that request number; nth 0 matches by body condition instead.
        if (q.commandId != commandId || (q.nth != 0 ? q.nth != nth : !q.condition.matches(body))) {
            continue;
        }
        // As for plain lines: the scenario's answer once, ahead of everything.
        if (q.also && actions.empty()) {
            actions.push_back(makeAction(ServerAction::Scenario, commandId));
        }
        actions.push_back(q.action);
    }
    // Any matching qualified action displaces the plain line and the default scenario. Example:
    // with onNth(7, 2, A) and reply(7, ...), the first frame 7 gets the reply and the second gets
    // only A.
    if (actions.empty()) {
        auto it = m_script.find(commandId);
        if (it != m_script.end()) {
            actions = it->second;
        } else if (m_hasScenario) {
            actions.push_back(makeAction(ServerAction::Scenario, commandId));
        }
    }
    // The command whose arrival arms the timed pushes depends on whether a scenario is set with a
    // servedLevel of 15 or more. The marker is added only when pushes are registered, after this
    // frame's own actions.
    const int lastOfChain = m_hasScenario && servedLevel(m_scenario) >= 15 ? 50001 : 20011;
    if (commandId == lastOfChain && !m_timedPushes.empty()) {
        actions.push_back(makeAction(ServerAction::LoginChainAnswered));
    }
    // The actions are copies, so each field copy rewrites the bytes for this frame only, in listed
    // order, and the script stays untouched.
    for (ServerAction& action : actions) {
        for (const FieldCopy& copy : action.copies) {
            action.bytes = copy.apply(body, action.bytes);
        }
    }
    todo.insert(todo.end(), actions.begin(), actions.end());
}

long long FakeGameServer::_sendTimedPushes()
{
    // Returns -1 when there is no connection or nothing is scheduled; otherwise every push already
    // due is sent in one batch.
    if (m_connFd < 0 || m_due.empty()) {
        return -1;
    }
    std::vector<std::string> batch;
    const auto now = Clock::now();
    while (!m_due.empty() && m_due.begin()->first <= now) {
        _queueFrame(static_cast<uint32_t>(m_due.begin()->second.first), m_due.begin()->second.second, batch);
        m_due.erase(m_due.begin());
    }
    _flushBatch(batch);
    if (m_due.empty()) {
        return -1;
    }
    // The +1 compensates for truncation. A push due in 4.3 ms gives 4, then 5, so poll does not
    // wake just before it is due and spin.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_due.begin()->first - now).count() + 1;
}

void FakeGameServer::push(int commandId, const google::protobuf::MessageLite& message)
{
    // Commands from the test thread run only while a connection is open; _takeCommands leaves them
    // in m_commands until one is accepted.
    pushBody(commandId, serialize(message));
}

void FakeGameServer::pushBody(int commandId, const std::string& plainBody)
{
    _command(makeAction(ServerAction::Reply, commandId, plainBody));
}

void FakeGameServer::sendRaw(const std::string& wireBytes)
{
    _command(makeAction(ServerAction::Raw, 0, wireBytes));
}

void FakeGameServer::closeCurrent()
{
    _command(makeAction(ServerAction::Close));
}

void FakeGameServer::resumeReading()
{
    _command(makeAction(ServerAction::ResumeReading));
}

void FakeGameServer::_command(const ServerAction& action)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(action);
    }
    // The wake comes after the lock is released, so the woken thread can take the lock at once.
    _wake();
}

void FakeGameServer::setChunking(ChunkMode mode, uint32_t seed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
    m_seed = seed;
    // Xorshift state stuck at zero stays zero, so a zero seed is replaced by 1.
    m_rng = seed ? seed : 1;
}

void FakeGameServer::setEmptyFrames(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_emptyFrames = on;
}

void FakeGameServer::setGarbledHeaders(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_garbled = on;
}

bool FakeGameServer::waitForConnections(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_connections counts every connection accepted over the server's life, not the ones
    // currently open.
    return m_changed.wait_for(lock, timeout, [&] { return m_connections >= count; });
}

bool FakeGameServer::waitForFrame(int commandId, std::chrono::milliseconds timeout, ReceivedFrame* out, int nth)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const ReceivedFrame* found = nullptr;
    // nth counts matches across all connections, starting at 1. found points into m_frames and is
    // copied out before the lock is released.
    bool ok = m_changed.wait_for(lock, timeout, [&] {
        int seen = 0;
        for (const auto& f : m_frames) {
            if (f.commandId == commandId && ++seen == nth) {
                found = &f;
                return true;
            }
        }
        return false;
    });
    if (ok && out) {
        *out = *found;
    }
    return ok;
}

bool FakeGameServer::waitForFrameCount(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_frames.size() >= count; });
}

std::vector<ReceivedFrame> FakeGameServer::frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

std::vector<ReceivedFrame> FakeGameServer::framesOf(int connection) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<ReceivedFrame> out;
    for (const auto& f : m_frames) {
        if (f.connection == connection) {
            out.push_back(f);
        }
    }
    return out;
}

int FakeGameServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

std::string FakeGameServer::wireBytes(int connection) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_wire.find(connection);
    return it == m_wire.end() ? std::string() : it->second;
}

void FakeGameServer::_queueFrame(uint32_t commandId, const std::string& plainBody, std::vector<std::string>& batch)
{
    bool empty;
    bool garbled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        empty = m_emptyFrames;
        garbled = m_garbled;
    }
    // Garbling replaces the magic and reserved fields in every frame, including the extra empty
    // frame.
    uint16_t magic = garbled ? 0xFFFF : 0x5D6B;
    uint16_t reserved = garbled ? 0xABCD : 0;
    // With empty frames on, each frame is preceded by an empty-body frame of kEmptyFrameId.
    if (empty) {
        batch.push_back(encodeFrame(kEmptyFrameId, std::string(), magic, reserved));
    }
    batch.push_back(encodeFrame(commandId, plainBody, magic, reserved));
    _log("send #" + std::to_string(m_connNumber) + " cmd " + std::to_string(commandId) + " len " +
         std::to_string(plainBody.size()) + " body " + toHex(plainBody) +
         textOf(static_cast<int>(commandId), plainBody));
}

void FakeGameServer::_flushBatch(std::vector<std::string>& batch)
{
    if (batch.empty()) {
        return;
    }
    // Turns the batch into m_out pieces. Each piece is handed to send separately, so the mode
    // controls how the bytes are split.
    ChunkMode mode;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        mode = m_mode;
    }
    // m_rng is only touched on the server thread and persists across batches, so the sequence of
    // cuts continues from batch to batch.
    auto nextRandom = [this] {
        // xorshift: the same seed gives the same cuts.
        m_rng ^= m_rng << 13;
        m_rng ^= m_rng >> 7;
        m_rng ^= m_rng << 17;
        return m_rng;
    };
    switch (mode) {
    case ChunkMode::Whole:
        for (auto& f : batch) {
            m_out.push_back(std::move(f));
        }
        break;
    case ChunkMode::Coalesce: {
        std::string all;
        for (auto& f : batch) {
            all += f;
        }
        m_out.push_back(std::move(all));
        break;
    }
    case ChunkMode::OneByte:
        for (auto& f : batch) {
            for (char c : f) {
                m_out.emplace_back(1, c);
            }
        }
        break;
    case ChunkMode::Random: {
        std::string all;
        for (auto& f : batch) {
            all += f;
        }
        size_t at = 0;
        while (at < all.size()) {
            // Random pieces are 1 to 700 bytes and may cross frame boundaries, since the batch is
            // joined first.
            size_t n = 1 + static_cast<size_t>(nextRandom() % 700);
            n = std::min(n, all.size() - at);
            m_out.push_back(all.substr(at, n));
            at += n;
        }
        break;
    }
    case ChunkMode::SplitHeader:
        for (auto& f : batch) {
            if (f.size() < kHeaderBytes) {
                m_out.push_back(std::move(f));
                continue;
            }
            // Three pieces per frame: 5 bytes, then the rest of the header plus half the body,
            // then the remainder. With a 10-byte body, a 22-byte frame becomes pieces of 5, 12 and
            // 5 bytes. Frames under 12 bytes, such as short raw writes, go out whole.
            size_t bodyHalf = (f.size() - kHeaderBytes) / 2;
            m_out.push_back(f.substr(0, 5));
            m_out.push_back(f.substr(5, kHeaderBytes - 5 + bodyHalf));
            if (f.size() > kHeaderBytes + bodyHalf) {
                m_out.push_back(f.substr(kHeaderBytes + bodyHalf));
            }
        }
        break;
    }
    batch.clear();
}

void FakeGameServer::_takeCommands()
{
    if (m_connFd < 0) {
        return;
    }
    std::vector<ServerAction> commands;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out under the lock, so test-thread calls are not held up while the actions run.
        commands.swap(m_commands);
    }
    for (auto& c : commands) {
        m_todo.push_back(std::move(c));
    }
}

void FakeGameServer::_runTodo()
{
    std::vector<std::string> batch;
    // Stops at the end of the queue, at a delay whose time has not come, or once a close is
    // pending. Frames gather in batch and are flushed before any action that changes timing or the
    // connection, so earlier bytes go out first.
    while (m_connFd >= 0 && !m_todo.empty() && Clock::now() >= m_todoNotBefore && !m_closeAfterFlush) {
        ServerAction a = std::move(m_todo.front());
        m_todo.pop_front();
        switch (a.kind) {
        case ServerAction::Reply:
            _queueFrame(static_cast<uint32_t>(a.commandId), a.bytes, batch);
            break;
        case ServerAction::Raw:
            batch.push_back(a.bytes);
            _log("send #" + std::to_string(m_connNumber) + " raw " + toHex(a.bytes));
            break;
        case ServerAction::Delay:
            _flushBatch(batch);
            // Later actions wait until this time; the poll timeout shrinks so the thread wakes
            // when it arrives.
            m_todoNotBefore = Clock::now() + std::chrono::milliseconds(a.delayMs);
            break;
        case ServerAction::Ignore:
            break;
        case ServerAction::Scenario: {
            LoginScenario scenario;
            bool has;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                has = m_hasScenario;
                scenario = m_scenario;
            }
            int replyId = 0;
            std::string body;
            // A scenario may have no answer for this command, in which case nothing is sent.
            if (has && scenarioAnswer(scenario, a.commandId, replyId, body)) {
                _queueFrame(static_cast<uint32_t>(replyId), body, batch);
            }
            break;
        }
        case ServerAction::Refuse:
            _flushBatch(batch);
            if (m_listenFd >= 0) {
                ::close(m_listenFd);
                m_listenFd = -1;
            }
            m_listening = false;
            _log("refuse #" + std::to_string(m_connNumber));
            // The remaining queue is dropped; _run closes the connection once the flushed output
            // has been sent.
            m_closeAfterFlush = true;
            m_todo.clear();
            break;
        case ServerAction::Close:
            _flushBatch(batch);
            m_closeAfterFlush = true;
            m_todo.clear();
            break;
        case ServerAction::ShutdownWrite:
            _flushBatch(batch);
            // Unlike Close, the queue is kept and later actions still run, but writes stop once
            // the shutdown happens.
            m_shutdownAfterFlush = true;
            break;
        case ServerAction::StopReading:
            m_reading = false;
            break;
        case ServerAction::ResumeReading:
            m_reading = true;
            break;
        case ServerAction::LoginChainAnswered: {
            // Arms the pushes once per connection; _closeConnection clears the flag. Each push
            // becomes due its number of seconds after this moment.
            if (m_timersStarted) {
                break;
            }
            m_timersStarted = true;
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto now = Clock::now();
            for (const TimedPush& push : m_timedPushes) {
                const auto due =
                    now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(push.seconds));
                m_due.emplace(due, std::make_pair(push.commandId, push.body));
            }
            break;
        }
        }
    }
    _flushBatch(batch);
}

// Resets all per-connection state so the next accepted connection starts fresh. The frame reader
// is replaced, which discards any partial frame. m_commands is left alone.
void FakeGameServer::_closeConnection()
{
    if (m_connFd < 0) {
        return;
    }
    _log("close #" + std::to_string(m_connNumber));
    ::close(m_connFd);
    m_connFd = -1;
    m_out.clear();
    m_outOffset = 0;
    m_todo.clear();
    m_closeAfterFlush = false;
    m_shutdownAfterFlush = false;
    m_reading = true;
    m_reader = FrameReader();
    m_timersStarted = false;
    m_due.clear();
    m_connOpen = false;
    m_peerPort = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

void FakeGameServer::_run()
{
    std::vector<char> buffer(65536);
    uint64_t answered = 0;
    while (!m_stop && Clock::now() < m_deadline) {
        int reopened = m_reopenedFd.exchange(-1);
        if (reopened >= 0) {
            if (m_listenFd >= 0) {
                ::close(m_listenFd);
            }
            m_listenFd = reopened;
        }
        _takeCommands();
        _runTodo();
        const long long nextPush = _sendTimedPushes();

        // Write what is queued, as long as the socket takes it.
        m_outBlocked = false;
        while (m_connFd >= 0 && !m_out.empty()) {
            const std::string& piece = m_out.front();
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE; any
            // error other than would-block closes the connection.
            ssize_t n = ::send(m_connFd, piece.data() + m_outOffset, piece.size() - m_outOffset, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    m_outBlocked = true;
                    break;
                }
                _closeConnection();
                break;
            }
            m_outOffset += static_cast<size_t>(n);
            if (m_outOffset == piece.size()) {
                m_out.pop_front();
                m_outOffset = 0;
            }
        }
        if (m_connFd >= 0 && m_out.empty()) {
            if (m_closeAfterFlush) {
                _closeConnection();
            } else if (m_shutdownAfterFlush) {
                ::shutdown(m_connFd, SHUT_WR);
                m_shutdownAfterFlush = false;
                _log("shutdown-write #" + std::to_string(m_connNumber));
            }
        }

        // Answered after this pass's work, so the waiter sees its effects.
        const uint64_t asked = m_settleAsked.load();
        if (asked != answered && _settled()) {
            answered = asked;
            const bool timedWorkLeft = (!m_todo.empty() && !m_closeAfterFlush) || !m_due.empty();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_settleAnswered = asked;
            m_timedWorkLeft = timedWorkLeft;
            m_changed.notify_all();
        }

        pollfd fds[2];
        nfds_t count = 0;
        // The wake fd is always polled. The listener is polled only while no connection is open,
        // so a second client waits in the backlog.
        fds[count++] = {m_wakeFd, POLLIN, 0};
        if (m_connFd < 0) {
            if (m_listenFd >= 0) {
                fds[count++] = {m_listenFd, POLLIN, 0};
            }
        } else {
            short events = 0;
            if (m_reading) {
                events |= POLLIN;
            }
            if (!m_out.empty()) {
                events |= POLLOUT;
            }
            fds[count++] = {m_connFd, events, 0};
        }
        // Shortened to wake when a delay ends or the next push is due; a delay already past gives
        // 0.
        int timeout = kPollSliceMs;
        if (!m_todo.empty()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_todoNotBefore - Clock::now()).count();
            timeout = static_cast<int>(std::max<long long>(0, std::min<long long>(left, kPollSliceMs)));
        }
        if (nextPush >= 0) {
            timeout = static_cast<int>(std::min<long long>(timeout, nextPush));
        }
        int r = ::poll(fds, count, timeout);
        if (r <= 0) {
            // On timeout or error, loop again so stop, deadline and timers are rechecked.
            continue;
        }
        if (fds[0].revents & POLLIN) {
            uint64_t v;
            // Draining the counter stops the eventfd from reporting readable on the next poll.
            ssize_t n = ::read(m_wakeFd, &v, sizeof(v));
            (void)n;
        }
        if (count < 2 || fds[1].revents == 0) {
            continue;
        }
        if (m_connFd < 0) {
            int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                continue;
            }
            int one = 1;
            // Disables Nagle batching, so small pieces are sent without delay.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            sockaddr_in peer{};
            socklen_t peerLength = sizeof(peer);
            m_peerPort =
                ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 ? ntohs(peer.sin_port) : 0;
            m_connFd = fd;
            m_connOpen = true;
            // Cleared so a delay from the previous connection does not hold back this connection's
            // accept actions.
            m_todoNotBefore = Clock::now();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Connection numbers start at 1 and equal the running count.
                m_connNumber = ++m_connections;
                for (const auto& a : m_acceptScript) {
                    m_todo.push_back(a);
                }
                m_changed.notify_all();
            }
            _log("accept #" + std::to_string(m_connNumber));
            continue;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            // Hang-ups are reported even when POLLIN is not requested; errors still go to recv,
            // which fails and closes the connection.
            if (!m_reading && !(fds[1].revents & POLLERR)) {
                // A hang-up is reported without being asked for: do not spin on it.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            ssize_t n = ::recv(m_connFd, buffer.data(), buffer.size(), 0);
            // A zero-byte read means the peer closed its side.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                _closeConnection();
                continue;
            }
            if (n < 0) {
                continue;
            }
            // All frames cut from one read share the same arrival time.
            auto now = Clock::now();
            m_reader.feed(buffer.data(), static_cast<size_t>(n));
            WireFrame frame;
            int got;
            while ((got = m_reader.next(frame)) == 1) {
                _log("recv #" + std::to_string(m_connNumber) + " cmd " + std::to_string(frame.commandId) + " len " +
                     std::to_string(frame.body.size()) + " body " + toHex(frame.body) +
                     textOf(static_cast<int>(frame.commandId), frame.body));
                // Held while recording, since _actionsFor reads the script and request counts
                // under this lock.
                std::lock_guard<std::mutex> lock(m_mutex);
                ReceivedFrame rec;
                rec.connection = m_connNumber;
                rec.commandId = static_cast<int>(frame.commandId);
                rec.rawHeader = frame.rawHeader;
                rec.body = frame.body;
                rec.arrival = now;
                // Re-scrambling the body rebuilds the exact bytes the client put on the wire.
                m_wire[m_connNumber] += frame.rawHeader + xorBody(frame.body);
                m_frames.push_back(std::move(rec));
                _actionsFor(static_cast<int>(frame.commandId), frame.body, m_todo);
                m_changed.notify_all();
            }
            // The reader reported the stream unusable, for example a length above its limit, so
            // the connection is dropped.
            if (got < 0) {
                _log("bad frame on #" + std::to_string(m_connNumber));
                _closeConnection();
            }
        }
    }
    if (m_connFd >= 0) {
        ::close(m_connFd);
        m_connFd = -1;
        m_connOpen = false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Lets waitSettled and other waiters stop waiting once the thread has ended.
    m_running = false;
    m_changed.notify_all();
}

} // namespace fakenet
