#ifndef CLASSES_NETWORK_NETWORKCOMUNICATION_H
#define CLASSES_NETWORK_NETWORKCOMUNICATION_H

#include "NetworkFrame.h"
#include "NetworkPackage.h"
#include "Socket.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

enum NETWORK_STATUS {
    NETWORK_STATUS_LOST = 0,
    NETWORK_STATUS_CONNECTING = 1,
    NETWORK_STATUS_RECONNECTING = 2,
    NETWORK_STATUS_CONNECTED = 3,
    NETWORK_STATUS_DISCONNECTING = 4,
    NETWORK_STATUS_CLOSED = 5,
};

typedef std::list<NetworkPackagePtr> NetworkPackageList;

// The one TCP connection to the game server: a network thread that opens the socket and
// receives, a send thread that writes whole queued frames. Public calls are main-thread only.
class CNetworkComunication {
public:
    static constexpr int kReceiveChunk = 4096;
    static constexpr int kStopPollMs = 30;
    // Received bytes not yet taken by getNetworkData. The main thread drains them each frame,
    // but not while the director is paused or the application is in the background: a peer
    // that goes on sending past this much ends the link (LOST), as an impossible length does.
    static constexpr size_t kMaxQueuedReceiveBytes = 2u * kMaxFrameBodyLength;

    // Called with every status written, on the thread that writes it.
    typedef std::function<void(NETWORK_STATUS)> StatusObserver;

    CNetworkComunication();
    ~CNetworkComunication();
    CNetworkComunication(const CNetworkComunication&) = delete;
    CNetworkComunication& operator=(const CNetworkComunication&) = delete;

    bool connect(const std::string& host, int port);
    bool reconnect();
    void disconnect();
    void send(const NetworkPackagePtr& package);
    NETWORK_STATUS getNetworkStatus() const { return static_cast<NETWORK_STATUS>(m_status.load()); }
    NetworkPackageList getNetworkData();
    // True while the link is up and a frame handed to send is not yet wholly written to the
    // socket. Any thread; for a test's frame loop, which lets the writer finish before its
    // virtual clock moves on.
    bool hasUnsentFrames();

    // Marks the link broken (the peer sent garbage): the receive fails and the status turns LOST.
    void breakConnection();

    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    void setStatusObserver(StatusObserver observer) { m_statusObserver = std::move(observer); }

    static void _NETWORK_THREAD(CNetworkComunication* self);
    static void _SEND_THREAD(CNetworkComunication* self);

private:
    void _networkThread();
    void _sendThread();
    bool _recvData();
    bool _sendData(const NetworkPackagePtr& package);
    void _networkThreadExit();
    void _startNetworkThread();
    void _setStatus(NETWORK_STATUS status);
    void _setStatusAndStop(NETWORK_STATUS status);
    bool _setStatusUnlessStopped(NETWORK_STATUS status);
    void _clearLists();

    std::atomic<int> m_status{NETWORK_STATUS_CLOSED};
    CSocket m_socket;
    bool m_bInit = false;
    std::string m_host;
    int m_port = 0;
    std::atomic<bool> m_exitRequested{false};
    std::atomic<bool> m_networkRunning{false};
    std::atomic<bool> m_sendRunning{false};
    std::atomic<bool> m_sendStop{false};
    // Makes a stop request and the status written with it one step for the network thread.
    std::mutex m_statusMutex;
    std::mutex m_sendMutex;
    std::mutex m_recvMutex;
    std::condition_variable m_sendCondition;
    NetworkPackageList m_sendQueue;
    bool m_bWriting = false; // a frame taken from m_sendQueue is being written, under m_sendMutex
    NetworkPackageList m_recvList;
    size_t m_recvBytes = 0; // in m_recvList, under m_recvMutex
    char m_recvBuffer[kReceiveChunk];

    // Owned by the main thread (network thread) and by the network thread (send thread).
    std::thread m_networkThreadHandle;
    std::thread m_sendThreadHandle;
    int m_connectTimeoutMs = CSocket::kDefaultConnectTimeoutMs;
    StatusObserver m_statusObserver;
};

#endif
