/*
 * Runs one TCP link on two threads: connect or reconnect starts a network thread that opens the
 * socket, shows CONNECTED, starts a send thread and then reads chunks into a byte-capped receive
 * list until a read fails or a stop is asked. The send thread pops frames from the send queue
 * under m_sendMutex and writes each one whole. reconnect and disconnect first write their status
 * and the stop flag as one step under m_statusMutex, then wake and join the network thread, which
 * itself stops and joins the send thread. The main thread drains received chunks with
 * getNetworkData.
 */
#include "NetworkComunication.h"

#include "platform/CCCommon.h"

#include <chrono>

namespace {
void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

CNetworkComunication::CNetworkComunication() = default;

CNetworkComunication::~CNetworkComunication()
{
    if (m_bInit) {
        disconnect();
    }
    // A thread that ended by itself is still to be collected.
    if (m_networkThreadHandle.joinable()) {
        m_networkThreadHandle.join();
    }
}

void CNetworkComunication::_setStatus(NETWORK_STATUS status)
{
    // Observer first: once the status is visible, its report is complete.
    if (m_statusObserver) {
        m_statusObserver(status);
    }
    m_status.store(status);
}

// A thread ending by itself must not write over the status of the reconnect or disconnect
// that is stopping it.
void CNetworkComunication::_setStatusAndStop(NETWORK_STATUS status)
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    _setStatus(status);
    m_exitRequested = true;
}

bool CNetworkComunication::_setStatusUnlessStopped(NETWORK_STATUS status)
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    if (m_exitRequested) {
        return false;
    }
    _setStatus(status);
    return true;
}

void CNetworkComunication::_clearLists()
{
    // Swapping into locals under each lock means the dropped packages are freed after the lock is
    // released.
    NetworkPackageList sendGone;
    NetworkPackageList recvGone;
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        sendGone.swap(m_sendQueue);
    }
    {
        std::lock_guard<std::mutex> lock(m_recvMutex);
        recvGone.swap(m_recvList);
        m_recvBytes = 0;
    }
}

bool CNetworkComunication::connect(const std::string& host, int port)
{
    // Only a CLOSED link may start, so connect while CONNECTING, CONNECTED or LOST returns false;
    // from LOST, reconnect is the way back.
    if (host.empty() || getNetworkStatus() != NETWORK_STATUS_CLOSED) {
        return false;
    }
    // The first connect after construction or disconnect resets flags and queues; m_bInit then
    // stays set until disconnect, even if the link goes LOST.
    if (!m_bInit) {
        _clearLists();
        m_exitRequested = false;
        m_networkRunning = false;
        m_sendRunning = false;
        m_sendStop = false;
        m_host.clear();
        m_port = 0;
        m_bInit = true;
    }
    // CONNECTING is written before the thread starts, so a second connect in the meantime is
    // refused.
    _setStatus(NETWORK_STATUS_CONNECTING);
    m_host = host;
    m_port = port;
    _startNetworkThread();
    return true;
}

void CNetworkComunication::_startNetworkThread()
{
    // A network thread that already ended by itself is joined before the handle is reused, since
    // assigning over a joinable std::thread calls std::terminate.
    if (m_networkThreadHandle.joinable()) {
        m_networkThreadHandle.join();
    }
    m_networkRunning = true;
    m_networkThreadHandle = std::thread(&CNetworkComunication::_NETWORK_THREAD, this);
}

bool CNetworkComunication::reconnect()
{
    NETWORK_STATUS status = getNetworkStatus();
    // Any other status (CONNECTING, RECONNECTING, DISCONNECTING, CLOSED) returns false without
    // touching the threads.
    if (status != NETWORK_STATUS_LOST && status != NETWORK_STATUS_CONNECTED) {
        return false;
    }
    // The stop goes out before the join so the ending thread's own LOST is refused; the queues are
    // emptied only once both threads are gone, and the new thread starts with the stop flag
    // cleared again.
    _setStatusAndStop(NETWORK_STATUS_RECONNECTING);
    _networkThreadExit();
    // Frames not yet written belong to the old link.
    _clearLists();
    _startNetworkThread();
    return true;
}

void CNetworkComunication::disconnect()
{
    if (!m_bInit) {
        return;
    }
    // CLOSED is written only after the join, when no thread can write a status; clearing m_bInit
    // lets a later connect reset everything.
    _setStatusAndStop(NETWORK_STATUS_DISCONNECTING);
    _networkThreadExit();
    _setStatus(NETWORK_STATUS_CLOSED);
    m_bInit = false;
    _clearLists();
}

void CNetworkComunication::send(const NetworkPackagePtr& package)
{
    // A frame handed over while not CONNECTED, or a null package, is dropped and the caller is not
    // told.
    if (getNetworkStatus() != NETWORK_STATUS_CONNECTED || !package) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_sendQueue.push_back(package);
    }
    m_sendCondition.notify_one();
}

bool CNetworkComunication::hasUnsentFrames()
{
    if (getNetworkStatus() != NETWORK_STATUS_CONNECTED) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_sendMutex);
    // m_bWriting covers the frame the send thread already popped, so a frame in mid-write still
    // counts as unsent.
    return !m_sendQueue.empty() || m_bWriting;
}

NetworkPackageList CNetworkComunication::getNetworkData()
{
    NetworkPackageList taken;
    // Taking the whole list resets the byte count to 0, which frees room under
    // kMaxQueuedReceiveBytes.
    if (!m_bInit) {
        return taken;
    }
    std::lock_guard<std::mutex> lock(m_recvMutex);
    taken.swap(m_recvList);
    m_recvBytes = 0;
    return taken;
}

void CNetworkComunication::breakConnection()
{
    // The network thread's pending read then fails, ending its loop, which stops the send thread
    // and writes LOST unless a stop was asked.
    m_socket.shutdownBoth();
}

void CNetworkComunication::_networkThreadExit()
{
    m_exitRequested = true;
    // Only the network thread closes the descriptor; this wakes its waits.
    m_socket.shutdownBoth();
    if (m_networkThreadHandle.joinable()) {
        m_networkThreadHandle.join();
    }
    // Cleared after the join so the network thread that reconnect starts next is not stopped at
    // once.
    m_exitRequested = false;
}

void CNetworkComunication::_NETWORK_THREAD(CNetworkComunication* self)
{
    self->_networkThread();
}

void CNetworkComunication::_SEND_THREAD(CNetworkComunication* self)
{
    self->_sendThread();
}

void CNetworkComunication::_networkThread()
{
    // The time-out is read here on each start, so a change takes effect on the next connect or
    // reconnect.
    m_socket.setConnectTimeoutMs(m_connectTimeoutMs);
    bool opened = m_socket.open(m_host, m_port, &m_exitRequested);
    if (!opened) {
        // LOST is written only when no reconnect or disconnect is stopping this thread; theirs
        // stands otherwise.
        _setStatusUnlessStopped(NETWORK_STATUS_LOST);
        m_networkRunning = false;
        return;
    }
    m_socket.setSelectTimeout(1);
    // A stop that came while the socket was opening closes it without ever showing CONNECTED or
    // starting a send thread.
    if (!_setStatusUnlessStopped(NETWORK_STATUS_CONNECTED)) {
        m_socket.close();
        m_networkRunning = false;
        return;
    }
    // The send thread starts only after CONNECTED is visible, since it ends at once on any other
    // status.
    m_sendStop = false;
    m_sendRunning = true;
    m_sendThreadHandle = std::thread(&CNetworkComunication::_SEND_THREAD, this);

    while (!m_exitRequested) {
        int r = m_socket.selectRead();
        if (r == 0) {
            break;
        }
        if (r == 3) {
            continue;
        }
        if (!_recvData()) {
            break;
        }
    }

    {
        // Set under the lock so the send thread cannot miss it between its check and its wait.
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_sendStop = true;
    }
    // The notify repeats every kStopPollMs until the send thread reports it has ended; it may be
    // waiting on the condition or looping in _sendData, which checks m_sendStop.
    while (m_sendRunning) {
        m_sendCondition.notify_all();
        sleepMs(kStopPollMs);
    }
    if (m_sendThreadHandle.joinable()) {
        m_sendThreadHandle.join();
    }
    // Closed only after the send thread is joined, so no write runs on a closed descriptor.
    m_socket.close();

    _setStatusUnlessStopped(NETWORK_STATUS_LOST);
    m_networkRunning = false;
}

bool CNetworkComunication::_recvData()
{
    for (;;) {
        // Each read becomes one chunk of at most kReceiveChunk bytes; frames may span or share
        // chunks and are reassembled by the parser.
        int n = m_socket.recvData(m_recvBuffer, kReceiveChunk);
        if (n > 0) {
            NetworkPackagePtr chunk(new CNetworkPackage());
            chunk->setData(m_recvBuffer, n);
            std::lock_guard<std::mutex> lock(m_recvMutex);
            // The cap is 2 × 16 MiB = 33554432 bytes: with 33554400 bytes already queued, a
            // 4096-byte read exceeds it and the link ends instead of growing the list.
            if (m_recvBytes + static_cast<size_t>(n) > kMaxQueuedReceiveBytes) {
                engine::CCLog("game server sent more than %zu bytes nobody took; dropping the link",
                              kMaxQueuedReceiveBytes);
                return false;
            }
            m_recvBytes += static_cast<size_t>(n);
            m_recvList.push_back(chunk);
            return true;
        }
        // A would-block read is retried after kStopPollMs unless a stop was asked; any other read
        // that yields no bytes ends the link.
        if (CSocket::getLastError() == SOCKET_ERROR_WOULD_BLOCK && !m_exitRequested) {
            sleepMs(kStopPollMs);
            continue;
        }
        return false;
    }
}

void CNetworkComunication::_sendThread()
{
    // A reconnect or disconnect racing the start leaves another status, and the thread ends
    // without writing.
    if (getNetworkStatus() != NETWORK_STATUS_CONNECTED) {
        m_sendRunning = false;
        return;
    }
    while (!m_exitRequested && !m_sendStop) {
        NetworkPackagePtr frame;
        {
            std::unique_lock<std::mutex> lock(m_sendMutex);
            // Rechecked under the lock, where the network thread sets m_sendStop, before any wait.
            if (m_exitRequested || m_sendStop) {
                break;
            }
            if (m_sendQueue.empty()) {
                // No predicate: any wake just goes round the loop and checks the flags and the
                // queue again.
                m_sendCondition.wait(lock);
                continue;
            }
            frame = m_sendQueue.front();
            m_sendQueue.pop_front();
            // Set in the same locked step as the pop, so hasUnsentFrames sees the frame either
            // queued or being written.
            m_bWriting = true;
        }
        const bool written = _sendData(frame);
        {
            std::lock_guard<std::mutex> lock(m_sendMutex);
            m_bWriting = false;
        }
        if (!written) {
            // A dead writer must not leave the link looking alive: make the receive fail too.
            m_socket.shutdownBoth();
            break;
        }
    }
    m_sendRunning = false;
}

bool CNetworkComunication::_sendData(const NetworkPackagePtr& package)
{
    const char* data = package->getData();
    int left = package->getDataSize();
    while (left > 0) {
        int n = m_socket.sendData(data, left);
        if (n > 0) {
            data += n;
            left -= n;
            continue;
        }
        SOCKET_ERROR_CODE err = CSocket::getLastError();
        // A zero write or a full buffer does not drop the frame: selectWrite is repeated until
        // result 2 resumes writing, while result 0 or a stop gives up.
        if (n == 0 || err == SOCKET_ERROR_NO_BUFFER || err == SOCKET_ERROR_WOULD_BLOCK) {
            do {
                if (m_exitRequested || m_sendStop) {
                    return false;
                }
                int r = m_socket.selectWrite();
                if (r == 0) {
                    return false;
                }
                if (r == 2) {
                    break;
                }
            } while (true);
            continue;
        }
        // Any other send error returns false, and the caller then shuts the socket so the receive
        // side fails too.
        return false;
    }
    return true;
}
