#ifndef CLASSES_NETWORK_SOCKET_H
#define CLASSES_NETWORK_SOCKET_H

#include <atomic>
#include <mutex>
#include <string>

enum SOCKET_ERROR_CODE {
    SOCKET_ERROR_NONE = 0,
    SOCKET_ERROR_SYSTEM = 1,
    SOCKET_ERROR_NOT_OPEN = 2,
    SOCKET_ERROR_CONNECT = 3,
    SOCKET_ERROR_HOST = 4,
    SOCKET_ERROR_NO_BUFFER = 5,
    SOCKET_ERROR_WOULD_BLOCK = 6,
    SOCKET_ERROR_CLOSED = 7,
};

// One IPv4 TCP client socket. The network thread opens, waits and receives, the send thread
// sends and waits, and the main thread may only shut it down; the thread that opened it closes it.
class CSocket {
public:
    // Waits of the connect are cut into slices this long so a stop request is seen quickly.
    static constexpr int kConnectSliceMs = 100;
    static constexpr int kDefaultConnectTimeoutMs = 10000;

    CSocket();
    ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // Connects within the connect time-out. When abortFlag is given, the wait ends early
    // (false, SOCKET_ERROR_CONNECT) once it reads true.
    bool open(const std::string& host, int port, const std::atomic<bool>* abortFlag = nullptr);
    void close();
    // Wakes every thread blocked on the socket without releasing the descriptor.
    void shutdownBoth();

    int sendData(const void* data, int length);
    int recvData(void* buffer, int capacity);

    void setSelectTimeout(int seconds);
    int getSelectTimeout() const { return m_selectTimeout.load(); }
    // 0 failed or not open, 1 readable, 3 time-out.
    int selectRead();
    // 0 failed or not open, 2 writable, 3 time-out.
    int selectWrite();

    bool isOpen() const { return m_bOpen.load(); }
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }

    // Error of the calling thread's last operation.
    static SOCKET_ERROR_CODE getLastError();

private:
    int _select(short events, int readyResult);
    static void _setErrorCodeFromSystem(int err);
    static void _setError(SOCKET_ERROR_CODE code);

    std::atomic<bool> m_bOpen{false};
    std::atomic<int> m_fd{-1};
    std::mutex m_fdMutex;
    std::atomic<int> m_selectTimeout{1};
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;

    static thread_local SOCKET_ERROR_CODE s_lastError;
};

#endif
