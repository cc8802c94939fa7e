/*
 * Provides loopback TCP endpoints for network tests. These are a port with no listener, a Listener
 * that accepts and closes, keeps accepted sockets, or never accepts behind a full backlog, and a
 * LoopbackPeer that accepts one connection, records what it receives and sends bytes back. Each
 * background thread polls in short steps until its stop flag or lifetime deadline. Each destructor
 * sets the flag, joins the thread and then closes descriptors. In LoopbackPeer, m_connFd is an
 * atomic shared by both threads, m_fdMutex stops closeConnection from closing the descriptor
 * during a recv, and m_mutex guards the received bytes.
 */
#include "Listeners.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fakenet {

namespace {
typedef std::chrono::steady_clock Clock;

int listenLoopback(int backlog, int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        throw std::runtime_error("listener: socket failed");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        throw std::runtime_error("listener: bind/listen failed");
    }
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Starts a non-blocking connect; true when it is still in progress after a short wait.
bool connectStaysPending(int port, int& fdOut)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    fdOut = fd;
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, 50) == 0;
}
} // namespace

// The port was free a moment ago and has no listener once closed, so connecting to it is normally
// refused.
int closedLoopbackPort()
{
    int port = 0;
    int fd = listenLoopback(1, port);
    ::close(fd);
    return port;
}

Listener::Listener(Mode mode, std::chrono::milliseconds lifetime) : m_mode(mode)
{
    m_fd = listenLoopback(mode == BlackHole ? 0 : 8, m_port);
    if (mode == BlackHole) {
        // Fill the one backlog slot (never accepted) until a connect no longer completes.
        for (int i = 0; i < 8; ++i) {
            int fd = -1;
            bool pending = connectStaysPending(m_port, fd);
            // Every probe socket is kept, pending or connected, so it goes on occupying the queue
            // until destruction. At most eight probes are tried.
            m_held.push_back(fd);
            if (pending) {
                break;
            }
        }
        // BlackHole starts no thread, so nothing ever accepts.
        return;
    }
    m_thread = std::thread(&Listener::_run, this, Clock::now() + lifetime);
}

Listener::~Listener()
{
    // Stopping and joining before closing keeps the thread from touching m_fd or m_held while they
    // close. The thread sees m_stop within one 20 ms poll.
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (int fd : m_held) {
        ::close(fd);
    }
    ::close(m_fd);
}

void Listener::_run(Clock::time_point deadline)
{
    while (!m_stop && Clock::now() < deadline) {
        pollfd p{m_fd, POLLIN, 0};
        // The 20 ms poll timeout bounds how long a stop or deadline goes unnoticed.
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        ++m_accepted;
        if (m_mode == AcceptAndClose) {
            ::close(fd);
        } else {
            m_held.push_back(fd);
        }
    }
}

LoopbackPeer::LoopbackPeer(std::chrono::milliseconds lifetime)
{
    m_listenFd = listenLoopback(1, m_port);
    m_thread = std::thread(&LoopbackPeer::_run, this, Clock::now() + lifetime);
}

LoopbackPeer::~LoopbackPeer()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    closeConnection();
    ::close(m_listenFd);
}

void LoopbackPeer::_run(Clock::time_point deadline)
{
    std::vector<char> buffer(65536);
    while (!m_stop && Clock::now() < deadline) {
        int fd = m_connFd.load();
        if (fd < 0) {
            // Once a connection has been closed, no new one is accepted; the thread only idles
            // until stop or deadline.
            if (m_peerClosed) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            pollfd p{m_listenFd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                int c = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (c >= 0) {
                    m_connFd = c;
                }
            }
            continue;
        }
        // While m_reading is off, incoming bytes stay unread in the socket buffer.
        if (!m_reading || m_peerClosed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        std::lock_guard<std::mutex> fdLock(m_fdMutex);
        // Rechecks under m_fdMutex that closeConnection has not swapped out the descriptor since
        // it was loaded, so recv never runs on a closed or reused number.
        if (m_connFd.load() != fd) {
            continue;
        }
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n > 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.append(buffer.data(), static_cast<size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            m_peerClosed = true;
        }
    }
}

bool LoopbackPeer::waitAccepted(std::chrono::milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    while (m_connFd.load() < 0) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool LoopbackPeer::sendChunks(const std::vector<std::string>& chunks, std::chrono::milliseconds gap)
{
    for (size_t i = 0; i < chunks.size(); ++i) {
        const std::string& c = chunks[i];
        size_t at = 0;
        // Each chunk gets its own 30 s deadline. When the send buffer is full, the loop waits up
        // to 20 ms for room and retries. MSG_NOSIGNAL turns a write to a reset connection into an
        // error instead of SIGPIPE.
        auto deadline = Clock::now() + std::chrono::seconds(30);
        while (at < c.size()) {
            int fd = m_connFd.load();
            if (fd < 0 || Clock::now() >= deadline) {
                return false;
            }
            ssize_t n = ::send(fd, c.data() + at, c.size() - at, MSG_NOSIGNAL);
            if (n > 0) {
                at += static_cast<size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 20);
            } else {
                return false;
            }
        }
        // The gap falls only between chunks, not after the last one.
        if (gap.count() > 0 && i + 1 < chunks.size()) {
            std::this_thread::sleep_for(gap);
        }
    }
    return true;
}

// Sends end-of-stream to the other side while keeping the socket open for reading.
void LoopbackPeer::shutdownWrite()
{
    int fd = m_connFd.load();
    if (fd >= 0) {
        ::shutdown(fd, SHUT_WR);
    }
}

void LoopbackPeer::closeConnection()
{
    std::lock_guard<std::mutex> fdLock(m_fdMutex);
    // exchange makes the close happen only once, even when the destructor calls this again.
    // Holding m_fdMutex waits out any recv in progress.
    int fd = m_connFd.exchange(-1);
    if (fd >= 0) {
        ::close(fd);
        m_peerClosed = true;
    }
}

size_t LoopbackPeer::receivedSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received.size();
}

std::string LoopbackPeer::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

// Checks the total every 2 ms and returns true once at least count bytes have arrived since the
// peer was made.
bool LoopbackPeer::waitForBytes(size_t count, std::chrono::milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    while (receivedSize() < count) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace fakenet
