#ifndef TESTS_SUPPORT_NET_LISTENERS_H
#define TESTS_SUPPORT_NET_LISTENERS_H

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakenet {

// A 127.0.0.1 port on which nothing listens (bound once, then released).
int closedLoopbackPort();

// Test listeners on 127.0.0.1, port 0, which stop themselves when destroyed.
class Listener {
public:
    enum Mode {
        AcceptAndClose,      // every connection is closed at once
        AcceptAndStaySilent, // connections are held, nothing is read or written
        BlackHole,           // the backlog is full, so further connects stay in progress
    };
    explicit Listener(Mode mode, std::chrono::milliseconds lifetime = std::chrono::minutes(10));
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return m_port; }
    int accepted() const { return m_accepted.load(); }

private:
    void _run(std::chrono::steady_clock::time_point deadline);

    Mode m_mode;
    int m_fd = -1;
    int m_port = 0;
    std::vector<int> m_held;
    std::atomic<int> m_accepted{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// One raw TCP peer on 127.0.0.1: accepts a single connection, records every byte it reads,
// writes what it is told, can stop reading, half-close or close.
class LoopbackPeer {
public:
    explicit LoopbackPeer(std::chrono::milliseconds lifetime = std::chrono::minutes(10));
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return m_port; }
    bool waitAccepted(std::chrono::milliseconds timeout);
    // Writes each chunk with its own call, pausing between them.
    bool sendChunks(const std::vector<std::string>& chunks,
                    std::chrono::milliseconds gap = std::chrono::milliseconds(0));
    bool sendBytes(const std::string& bytes) { return sendChunks({bytes}); }
    void setReading(bool on) { m_reading = on; }
    void shutdownWrite();
    void closeConnection();
    size_t receivedSize() const;
    std::string received() const;
    bool waitForBytes(size_t count, std::chrono::milliseconds timeout);
    // True once the client side has closed (the read saw end of stream).
    bool peerClosed() const { return m_peerClosed.load(); }

private:
    void _run(std::chrono::steady_clock::time_point deadline);

    int m_listenFd = -1;
    std::atomic<int> m_connFd{-1};
    int m_port = 0;
    std::atomic<bool> m_reading{true};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_peerClosed{false};
    mutable std::mutex m_mutex;
    std::mutex m_fdMutex;
    std::string m_received;
    std::thread m_thread;
};

} // namespace fakenet

#endif
