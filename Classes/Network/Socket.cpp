/*
 * Wraps one non-blocking IPv4 TCP descriptor. open resolves the host, connects with a sliced wait
 * that can be aborted, and publishes the descriptor; after that, sendData, recvData and the
 * poll-based selectRead and selectWrite work on it. The threads share the open flag, the
 * descriptor and the select time-out, all atomic, plus a mutex held wherever the descriptor is
 * shut down or closed, so its number cannot be reused under another thread. Each call records its
 * outcome in a per-thread error code that getLastError reads back.
 */
#include "Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Thread-local, so a failure on the send thread never overwrites the code the network thread is
// about to read.
thread_local SOCKET_ERROR_CODE CSocket::s_lastError = SOCKET_ERROR_NONE;

CSocket::CSocket() = default;

CSocket::~CSocket()
{
    close();
}

SOCKET_ERROR_CODE CSocket::getLastError()
{
    return s_lastError;
}

void CSocket::_setError(SOCKET_ERROR_CODE code)
{
    s_lastError = code;
}

// Maps errno onto the codes callers tell apart: EAGAIN from a full send buffer becomes
// SOCKET_ERROR_WOULD_BLOCK, ENOBUFS becomes SOCKET_ERROR_NO_BUFFER, and anything else, such as
// ECONNRESET, becomes SOCKET_ERROR_SYSTEM.
void CSocket::_setErrorCodeFromSystem(int err)
{
    if (err == 0) {
        s_lastError = SOCKET_ERROR_NONE;
    } else if (err == ENOBUFS) {
        s_lastError = SOCKET_ERROR_NO_BUFFER;
    } else if (err == EWOULDBLOCK || err == EAGAIN) {
        s_lastError = SOCKET_ERROR_WOULD_BLOCK;
    } else {
        s_lastError = SOCKET_ERROR_SYSTEM;
    }
}

bool CSocket::open(const std::string& host, int port, const std::atomic<bool>* abortFlag)
{
    _setError(SOCKET_ERROR_NONE);
    if (m_bOpen.load()) {
        close();
    }
    // Port 0 passes this check; 65535 is the largest value the 16-bit network port set below can
    // hold.
    if (host.empty() || port < 0 || port > 65535) {
        _setError(SOCKET_ERROR_HOST);
        return false;
    }

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    // Only the first IPv4 address in the result list is tried.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) {
        if (result) {
            freeaddrinfo(result);
        }
        _setError(SOCKET_ERROR_HOST);
        return false;
    }
    sockaddr_in addr{};
    // Copied out before freeaddrinfo frees the list; the port is filled in afterwards because no
    // service was passed, so the resolved address carries port 0.
    addr = *reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    freeaddrinfo(result);
    addr.sin_port = htons(static_cast<uint16_t>(port));

    // Non-blocking from the start, so connect returns EINPROGRESS and the wait below can keep
    // checking the abort flag.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd < 0) {
        _setErrorCodeFromSystem(errno);
        return false;
    }
    // Linux has no per-socket broken-pipe switch: every send passes MSG_NOSIGNAL instead.

    auto fail = [fd](SOCKET_ERROR_CODE code, int err) {
        ::close(fd);
        if (code == SOCKET_ERROR_SYSTEM) {
            _setErrorCodeFromSystem(err);
        } else {
            _setError(code);
        }
        return false;
    };

    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        int err = errno;
        if (err != EINPROGRESS) {
            return fail(SOCKET_ERROR_SYSTEM, err);
        }
        // With the default 10000 ms and 100 ms slices the loop polls about 100 times at most; when
        // 40 ms remain, the last slice is 40 ms.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_connectTimeoutMs);
        bool writable = false;
        for (;;) {
            if (abortFlag && abortFlag->load()) {
                break;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0) {
                break;
            }
            pollfd p{fd, POLLOUT, 0};
            int slice = static_cast<int>(left < kConnectSliceMs ? left : kConnectSliceMs);
            int r = ::poll(&p, 1, slice);
            if (r < 0) {
                // An interrupted poll retries against the same deadline, so signals do not stretch
                // the time-out.
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if (r > 0) {
                writable = true;
                break;
            }
        }
        if (!writable) {
            return fail(SOCKET_ERROR_CONNECT, 0);
        }
        // Writability only means the attempt finished; SO_ERROR tells whether it succeeded, and a
        // refused connection shows up here.
        int soErr = 0;
        socklen_t len = sizeof(soErr);
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len) != 0 || soErr != 0) {
            return fail(SOCKET_ERROR_CONNECT, 0);
        }
    }
    // Published under the descriptor lock, so shutdownBoth never sees a descriptor that close is
    // releasing.
    std::lock_guard<std::mutex> lock(m_fdMutex);
    m_fd.store(fd);
    m_bOpen.store(true);
    return true;
}

void CSocket::shutdownBoth()
{
    // Under the descriptor lock: the owner cannot close (and the number be reused) meanwhile.
    std::lock_guard<std::mutex> lock(m_fdMutex);
    int fd = m_fd.load();
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

void CSocket::close()
{
    // When not open, returns without taking the lock and leaves the thread's last error unchanged.
    if (!m_bOpen.load()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_fdMutex);
    // Swapped to -1 first, so a sendData or recvData that loads it afterwards fails with
    // SOCKET_ERROR_NOT_OPEN instead of using a closed number.
    int fd = m_fd.exchange(-1);
    m_bOpen.store(false);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    _setError(SOCKET_ERROR_NONE);
}

int CSocket::sendData(const void* data, int length)
{
    _setError(SOCKET_ERROR_NONE);
    int fd = m_fd.load();
    if (!m_bOpen.load() || fd < 0) {
        _setError(SOCKET_ERROR_NOT_OPEN);
        return -1;
    }
    // A non-positive length sends nothing and returns 0 with no error.
    if (length <= 0) {
        return 0;
    }
    // May write fewer bytes than asked, or fail with SOCKET_ERROR_WOULD_BLOCK when the send buffer
    // is full; a caller must resend whatever is left.
    ssize_t n = ::send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (n < 0) {
        _setErrorCodeFromSystem(errno);
        return -1;
    }
    return static_cast<int>(n);
}

int CSocket::recvData(void* buffer, int capacity)
{
    _setError(SOCKET_ERROR_NONE);
    int fd = m_fd.load();
    if (!m_bOpen.load() || fd < 0) {
        _setError(SOCKET_ERROR_NOT_OPEN);
        return -1;
    }
    if (capacity <= 0) {
        return 0;
    }
    ssize_t n = ::recv(fd, buffer, static_cast<size_t>(capacity), 0);
    // An orderly close by the peer becomes -1 with SOCKET_ERROR_CLOSED, so 0 comes back only for a
    // non-positive capacity.
    if (n == 0) {
        _setError(SOCKET_ERROR_CLOSED);
        return -1;
    }
    if (n < 0) {
        _setErrorCodeFromSystem(errno);
        return -1;
    }
    return static_cast<int>(n);
}

void CSocket::setSelectTimeout(int seconds)
{
    // Ignored while closed; a value set while open is kept across close and later opens.
    if (m_bOpen.load()) {
        m_selectTimeout.store(seconds);
    }
}

int CSocket::_select(short events, int readyResult)
{
    int fd = m_fd.load();
    if (!m_bOpen.load() || fd < 0) {
        return 0;
    }
    pollfd p{fd, events, 0};
    // Seconds become milliseconds: 1 waits up to 1000 ms, 0 returns at once, and a negative value
    // waits without limit.
    int r = ::poll(&p, 1, m_selectTimeout.load() * 1000);
    if (r < 0) {
        _setErrorCodeFromSystem(errno);
        // This 0 matches the not-open result; only this path sets an error code.
        return 0;
    }
    if (r == 0) {
        return 3;
    }
    // Hang-ups and errors count as ready: the following call reports them.
    return readyResult;
}

int CSocket::selectRead()
{
    return _select(POLLIN, 1);
}

int CSocket::selectWrite()
{
    return _select(POLLOUT, 2);
}
