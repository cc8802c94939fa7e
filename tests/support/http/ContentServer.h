#ifndef TESTS_SUPPORT_HTTP_CONTENTSERVER_H
#define TESTS_SUPPORT_HTTP_CONTENTSERVER_H

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

// One request as it arrived: method, raw target (not decoded), header lines, body.
struct LoggedRequest {
    std::string method;
    std::string target;
    std::vector<std::string> headers;
    std::string body;
};

// A scripted answer for one path, in place of the file below the root.
struct Answer {
    enum Kind {
        Status,   // code with body (204 sends none)
        Redirect, // code (302) with Location
        Drip,     // dripCount pieces of dripBytes, one every dripInterval, with Content-Length
        NoLength, // body without Content-Length, end marked by closing
        Cut,      // declares declaredLength, sends body, closes
    };
    Kind kind = Status;
    int code = 200;
    std::string body;
    std::string location;
    size_t dripBytes = 0;
    int dripCount = 0;
    std::chrono::milliseconds dripInterval{0};
    size_t declaredLength = 0;

    static Answer status(int code, const std::string& body);
    static Answer redirect(const std::string& location, int code = 302);
    static Answer drip(size_t bytes, int count, std::chrono::milliseconds interval);
    static Answer noLength(const std::string& body);
    static Answer cut(size_t declared, const std::string& sent);
};

// A channel account the account routes know: NAME logs in, the session check answers the rest.
struct ChannelAccount {
    std::string name;
    std::string creator;
    std::string accountId;
    std::string nickName;
    // "NAME:CREATOR:ID:NICK"; false when a piece is missing.
    static bool parse(const std::string& text, ChannelAccount* out);
};

// The routes beside the files (POST only):
//   /channel/login    body: an account name -> a fresh session token (404 for an unknown name)
//   /channel/pay      body: the bill, logged -> the configured pay code as text
//   /account?tunnel-command=1070802893  the session check: JSON with "service"
//                     "account.verifySession", "data" {"sid"}, "sign" = md5("sid=" + sid + key);
//                     answers "state" {"code": 1} with "data" {"creator","accountId","nickName"},
//                     or code 0 (bad sign or token), 2 (bad service) or 3 (not JSON).
// An HTTP/1.1 content server on 127.0.0.1 (port 0), plain or TLS: one thread per connection,
// "Connection: close", every wait bounded, stopped by its destructor or its lifetime. It serves
// the files below its root (targets percent-decoded; nothing outside the root) and scripted
// answers per path. Every thread may call every public member.
class ContentServer {
public:
    struct Options {
        std::string root;
        // Both set: TLS with this certificate chain and key.
        std::string certFile;
        std::string keyFile;
        // A bound for a server left behind: a whole case table on a loaded machine fits in it.
        std::chrono::milliseconds lifetime{std::chrono::minutes(10)};
        // Called with one line per request (from connection threads, one at a time), and with
        // the account service's "sign=ok" / "sign=bad".
        std::function<void(const std::string&)> onRequest;
        // The channel's side, for the client's local channel SDK: the key that signs session
        // checks, the dev accounts, and the code the pay route answers.
        std::string channelKey;
        std::vector<ChannelAccount> accounts;
        int payCode = 0;
    };

    explicit ContentServer(const Options& options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // False when the socket or TLS set-up failed; error() says why.
    bool ok() const { return m_port > 0; }
    const std::string& error() const { return m_error; }
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" or "https://...".
    std::string baseUrl() const;

    // For the decoded path (with its leading "/").
    void script(const std::string& path, const Answer& answer);
    // Back to the file below the root.
    void unscript(const std::string& path);
    // Every answer of the path (decoded, leading "/"), file, route or script, waits this long first.
    void delay(const std::string& path, std::chrono::milliseconds wait);
    // The next `count` requests of the path (decoded, leading "/") answer 500.
    void failFirst(const std::string& path, int count);
    // "PATH:N" for failFirst; false when malformed.
    bool failFirst(const std::string& option);

    // The code the pay route answers from now on.
    void setPayCode(int code);

    std::vector<LoggedRequest> requests() const;
    size_t requestCount() const;
    void clearLog();
    // Connections whose answer has been written and closed.
    int finishedConnections() const { return m_finished.load(); }

    static constexpr size_t kMaxHeaderBytes = 64 * 1024;
    static constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;
    static constexpr size_t kMaxLogEntries = 10000;
    static constexpr int kMaxConnections = 64;
    static constexpr size_t kMaxTokens = 1024;
    static constexpr const char* kAccountTunnel = "tunnel-command=1070802893";

private:
    struct Connection;
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void _acceptLoop(std::chrono::steady_clock::time_point deadline);
    void _serve(int fd);
    void _answer(Connection& conn, const LoggedRequest& request);
    void _reap(bool all);
    // A channel route's answer (status, body); false when the target is no route.
    bool _route(const LoggedRequest& request, const std::string& path, int* code, std::string* body);
    std::string _verifySession(const std::string& body);

    Options m_options;
    std::string m_rootReal;
    void* m_sslCtx = nullptr;
    int m_listenFd = -1;
    int m_port = 0;
    std::string m_error;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_finished{0};
    mutable std::mutex m_mutex; // guards the scripts and the log
    std::map<std::string, Answer> m_scripts;
    std::map<std::string, int> m_failures;
    std::map<std::string, std::chrono::milliseconds> m_delays;
    // Issued session token -> index into the accounts, oldest dropped past kMaxTokens.
    std::map<std::string, size_t> m_tokens;
    std::vector<std::string> m_tokenOrder;
    unsigned long long m_tokenCount = 0;
    std::vector<LoggedRequest> m_log;
    std::list<std::unique_ptr<Worker>> m_workers; // accept thread only
    std::thread m_acceptThread;
};

// "%XX" decoded; false on a bad escape.
bool percentDecode(const std::string& in, std::string* out);

} // namespace httptest

#endif
