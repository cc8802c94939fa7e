/*
 * A loopback HTTP or HTTPS server for tests. The constructor binds an ephemeral port and starts an
 * accept thread, which gives each connection its own worker thread. A worker reads one request,
 * logs it and answers it after any scripted delay, using the first that applies: a pending forced
 * failure, a scripted answer, a built-in POST route for channel login, pay or session check, or a
 * regular file below the root. Scripts, delays, failure counts, tokens and the log are shared
 * under m_mutex. m_stop, set by the destructor or when the lifetime runs out, ends every loop.
 */
#include "ContentServer.h"

#include <nlohmann/json.hpp>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace httptest {

namespace {

// Used as the send and receive timeout of each accepted socket, so a silent client frees its
// worker after ten seconds.
constexpr int kIoTimeoutSeconds = 10;

// Unknown codes get the generic phrase "Status"; the numeric code in the status line is still
// exact.
const char* reasonPhrase(int code)
{
    switch (code) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

std::string notFoundPage()
{
    return "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\n";
}

// Answers -1 for any character that is not a hex digit, which makes percentDecode reject the
// escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// ASCII-only lowering, enough for comparing header names without regard to case.
std::string lower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// Lowercase hex of the MD5 digest, two characters per byte, so 32 characters in all; empty if the
// digest fails.
std::string md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first, so the byte 0xa5 gives "a5".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

} // namespace

// Splits on the first three colons into four pieces, taken in member order; the last piece keeps
// any further colons. For example, "u:c:42:nick:x" gives "u", "c", "42" and "nick:x", while text
// with fewer than three colons is rejected.
bool ChannelAccount::parse(const std::string& text, ChannelAccount* out)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t colon = text.find(':', start);
        if (colon == std::string::npos) {
            return false;
        }
        pieces.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    pieces.push_back(text.substr(start));
    // Only the first piece must be non-empty; the other three may be empty.
    if (pieces[0].empty()) {
        return false;
    }
    *out = ChannelAccount{pieces[0], pieces[1], pieces[2], pieces[3]};
    return true;
}

// out is written only on success, so a rejected input leaves it as it was.
bool percentDecode(const std::string& in, std::string* out)
{
    std::string decoded;
    decoded.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            decoded.push_back(in[i]);
            continue;
        }
        // An escape needs two characters after '%'. For "a%2" (size 3) at i = 1, i + 2 is 3, so
        // the input is refused.
        if (i + 2 >= in.size()) {
            return false;
        }
        const int hi = hexValue(in[i + 1]);
        const int lo = hexValue(in[i + 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        // "%2F" becomes '/', and "%00" becomes a NUL that the file lookup later refuses. Scripts
        // and delays are keyed by this decoded path.
        decoded.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    *out = decoded;
    return true;
}

Answer Answer::status(int code, const std::string& body)
{
    Answer a;
    a.kind = Status;
    a.code = code;
    a.body = body;
    return a;
}

Answer Answer::redirect(const std::string& location, int code)
{
    Answer a;
    a.kind = Redirect;
    a.code = code;
    a.location = location;
    return a;
}

Answer Answer::drip(size_t bytes, int count, std::chrono::milliseconds interval)
{
    Answer a;
    a.kind = Drip;
    a.dripBytes = bytes;
    a.dripCount = count;
    a.dripInterval = interval;
    return a;
}

Answer Answer::noLength(const std::string& body)
{
    Answer a;
    a.kind = NoLength;
    a.body = body;
    return a;
}

// The header declares `declared` bytes but only `sent` follows before the connection closes, so
// the client sees a truncated body.
Answer Answer::cut(size_t declared, const std::string& sent)
{
    Answer a;
    a.kind = Cut;
    a.declaredLength = declared;
    a.body = sent;
    return a;
}

// One accepted socket, plain or TLS.
struct ContentServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;

    ~Connection()
    {
        if (ssl != nullptr) {
            // Shut down and free the TLS session before the descriptor it wraps is closed.
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        if (fd >= 0) {
            close(fd);
        }
    }

    long readSome(char* buffer, size_t size)
    {
        if (ssl != nullptr) {
            // SSL_read takes an int length, hence the cap. Closure and error both map to -1, as
            // with recv below.
            const int n = SSL_read(ssl, buffer, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            return n > 0 ? n : -1;
        }
        const ssize_t n = recv(fd, buffer, size, 0);
        return n > 0 ? static_cast<long>(n) : -1;
    }

    bool writeAll(const char* data, size_t size)
    {
        while (size > 0) {
            long n;
            if (ssl != nullptr) {
                n = SSL_write(ssl, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            } else {
                // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of
                // SIGPIPE.
                n = send(fd, data, size, MSG_NOSIGNAL);
            }
            // Partial writes are resumed in the loop; any zero or negative result abandons the
            // whole write.
            if (n <= 0) {
                return false;
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    bool writeAll(const std::string& s) { return writeAll(s.data(), s.size()); }
};

ContentServer::ContentServer(const Options& options) : m_options(options)
{
    char real[PATH_MAX];
    // The root is resolved once. An empty m_rootReal turns every file request into a 404.
    if (!options.root.empty() && realpath(options.root.c_str(), real) != nullptr) {
        m_rootReal = real;
    }
    if (!options.certFile.empty()) {
        // TLS only with a certificate. If setup fails, the constructor returns before listening,
        // leaving m_error set, no port and no accept thread.
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        if (ctx == nullptr || SSL_CTX_use_certificate_chain_file(ctx, options.certFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, options.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            m_error = "TLS set-up failed for " + options.certFile;
            SSL_CTX_free(ctx);
            return;
        }
        m_sslCtx = ctx;
    }
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Loopback only, and port 0 lets the kernel choose; getsockname then reads back the chosen
    // port.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(m_listenFd, 64) != 0 || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        m_error = std::string("listen failed: ") + std::strerror(errno);
        return;
    }
    m_port = ntohs(addr.sin_port);
    // The accept loop also ends at this deadline, even if the server is never destroyed.
    const auto deadline = std::chrono::steady_clock::now() + options.lifetime;
    m_acceptThread = std::thread(&ContentServer::_acceptLoop, this, deadline);
}

ContentServer::~ContentServer()
{
    // Set before the join, so the accept thread and every worker leave their loops.
    m_stop = true;
    if (m_acceptThread.joinable()) {
        m_acceptThread.join();
    }
    // Joins every worker only after the accept thread has stopped; until then m_workers is touched
    // by that thread alone.
    _reap(true);
    if (m_listenFd >= 0) {
        close(m_listenFd);
    }
    // SSL_CTX_free does nothing with null, which covers plain servers.
    SSL_CTX_free(static_cast<SSL_CTX*>(m_sslCtx));
}

std::string ContentServer::baseUrl() const
{
    return std::string(m_sslCtx != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

void ContentServer::script(const std::string& path, const Answer& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces any earlier answer for the same decoded path.
    m_scripts[path] = answer;
}

void ContentServer::unscript(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.erase(path);
}

void ContentServer::delay(const std::string& path, std::chrono::milliseconds wait)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delays[path] = wait;
}

void ContentServer::setPayCode(int code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.payCode = code;
}

std::vector<LoggedRequest> ContentServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void ContentServer::failFirst(const std::string& path, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures[path] = count;
}

// Parses "/path:N". The last colon is used, so the path itself may contain colons; "/a:b:3" fails
// "/a:b" three times.
bool ContentServer::failFirst(const std::string& option)
{
    const size_t colon = option.rfind(':');
    if (colon == std::string::npos || colon == 0 || option[0] != '/') {
        return false;
    }
    char* end = nullptr;
    const long count = std::strtol(option.c_str() + colon + 1, &end, 10);
    // Rejects an empty count, trailing characters and values outside 0 to 1000000; for example,
    // "/x:" and "/x:2a" both answer false.
    if (colon + 1 == option.size() || *end != '\0' || count < 0 || count > 1000000) {
        return false;
    }
    failFirst(option.substr(0, colon), static_cast<int>(count));
    return true;
}

bool ContentServer::_route(const LoggedRequest& request, const std::string& path, int* code, std::string* body)
{
    const size_t question = request.target.find('?');
    const std::string query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    // Only POST requests reach the built-in routes.
    if (request.method != "POST") {
        return false;
    }
    if (path == "/channel/login") {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_options.accounts.size(); ++i) {
            // An account matches when its name equals the whole request body.
            if (m_options.accounts[i].name != request.body) {
                continue;
            }
            unsigned char random[16];
            if (RAND_bytes(random, sizeof(random)) != 1) {
                break;
            }
            const std::string token =
                md5Hex(std::string(reinterpret_cast<char*>(random), sizeof(random)) + std::to_string(++m_tokenCount));
            // At most kMaxTokens stay live. The oldest is dropped first, and its session id then
            // no longer verifies.
            if (m_tokenOrder.size() >= kMaxTokens) {
                m_tokens.erase(m_tokenOrder.front());
                m_tokenOrder.erase(m_tokenOrder.begin());
            }
            m_tokens[token] = i;
            m_tokenOrder.push_back(token);
            *code = 200;
            *body = token;
            return true;
        }
        *code = 404;
        *body = "unknown account";
        return true;
    }
    if (path == "/channel/pay") {
        std::lock_guard<std::mutex> lock(m_mutex);
        *code = 200;
        *body = std::to_string(m_options.payCode);
        return true;
    }
    // The session check answers only when the query string is exactly kAccountTunnel.
    if (path == "/account" && query == kAccountTunnel) {
        *code = 200;
        *body = _verifySession(request.body);
        return true;
    }
    return false;
}

std::string ContentServer::_verifySession(const std::string& body)
{
    using nlohmann::json;
    // Parses with exceptions off; malformed text gives a discarded value instead of throwing.
    const json request = json::parse(body, nullptr, false);
    // The answer is {"state":{"code","msg"}}, plus "data" when given. msg is "ok" only for code 1.
    auto answer = [](int code, const json& data) {
        json out;
        out["state"] = {{"code", code}, {"msg", code == 1 ? "ok" : "refused"}};
        if (!data.is_null()) {
            out["data"] = data;
        }
        return out.dump();
    };
    // Codes: 3 for a body that is not a JSON object, 2 for a wrong service, 0 for a bad sign or
    // unknown sid, 1 for success.
    if (request.is_discarded() || !request.is_object()) {
        return answer(3, nullptr);
    }
    auto text = [](const json& object, const char* key) {
        if (!object.is_object()) {
            return std::string();
        }
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (text(request, "service") != "account.verifySession") {
        return answer(2, nullptr);
    }
    const std::string sid = request.contains("data") ? text(request["data"], "sid") : std::string();
    const std::string sign = text(request, "sign");
    std::lock_guard<std::mutex> lock(m_mutex);
    // The sign must equal md5Hex("sid=" + sid + channelKey); an empty sign is always refused.
    const bool signOk = !sign.empty() && sign == md5Hex("sid=" + sid + m_options.channelKey);
    // Called with m_mutex held, so the callback must not call a locking method of this server.
    if (m_options.onRequest) {
        m_options.onRequest(signOk ? "sign=ok" : "sign=bad");
    }
    auto token = m_tokens.find(sid);
    if (!signOk || token == m_tokens.end()) {
        return answer(0, nullptr);
    }
    const ChannelAccount& account = m_options.accounts[token->second];
    json data;
    data["creator"] = account.creator;
    data["accountId"] = account.accountId;
    // nickName is omitted from the answer when empty.
    if (!account.nickName.empty()) {
        data["nickName"] = account.nickName;
    }
    return answer(1, data);
}

size_t ContentServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log.size();
}

void ContentServer::clearLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
}

// Joins workers whose done flag is set, or every worker when all is true; a joined worker's entry
// is erased.
void ContentServer::_reap(bool all)
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (all || (*it)->done.load()) {
            (*it)->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void ContentServer::_acceptLoop(std::chrono::steady_clock::time_point deadline)
{
    while (!m_stop.load() && std::chrono::steady_clock::now() < deadline) {
        _reap(false);
        pollfd pfd{m_listenFd, POLLIN, 0};
        // The 50 ms poll bounds how long a stop or the deadline goes unnoticed.
        if (poll(&pfd, 1, 50) <= 0) {
            continue;
        }
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // The bound counts workers not yet reaped, so finished but unjoined ones still take a slot
        // until the next pass.
        if (static_cast<int>(m_workers.size()) >= kMaxConnections) {
            close(fd); // over the bound: refused rather than queued
            continue;
        }
        // Status line and body go out in separate writes; neither should wait for an ACK.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        // After ten seconds without progress, readSome and writeAll fail and the worker ends.
        timeval tv{kIoTimeoutSeconds, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
        auto worker = std::make_unique<Worker>();
        Worker* raw = worker.get();
        // raw stays valid because m_workers owns the Worker until the thread is joined in _reap.
        raw->thread = std::thread([this, fd, raw] {
            _serve(fd);
            raw->done = true;
        });
        m_workers.push_back(std::move(worker));
    }
    // Set when the deadline ends the loop as well, so workers still running stop too.
    m_stop = true;
}

void ContentServer::_serve(int fd)
{
    Connection conn;
    conn.fd = fd;
    if (m_sslCtx != nullptr) {
        conn.ssl = SSL_new(static_cast<SSL_CTX*>(m_sslCtx));
        // On a failed handshake the session is freed and nulled, so the Connection destructor only
        // closes the descriptor.
        if (conn.ssl == nullptr || SSL_set_fd(conn.ssl, fd) != 1 || SSL_accept(conn.ssl) != 1) {
            // A client that refuses our certificate ends here.
            ERR_clear_error();
            if (conn.ssl != nullptr) {
                SSL_free(conn.ssl);
                conn.ssl = nullptr;
            }
            return;
        }
    }

    std::string data;
    char buffer[16384];
    size_t headerEnd = std::string::npos;
    while (headerEnd == std::string::npos) {
        // Reads until the blank line ends the header. A header that grows past kMaxHeaderBytes, a
        // stop, or a closed connection drops the request without an answer.
        if (data.size() > kMaxHeaderBytes || m_stop.load()) {
            return;
        }
        const long n = conn.readSome(buffer, sizeof(buffer));
        if (n <= 0) {
            return;
        }
        data.append(buffer, static_cast<size_t>(n));
        headerEnd = data.find("\r\n\r\n");
    }

    LoggedRequest request;
    std::istringstream head(data.substr(0, headerEnd));
    std::string line;
    std::getline(head, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::istringstream requestLine(line);
    std::string version;
    // Method, target and version are split on whitespace. A missing part stays empty, and an empty
    // target later gets a 400.
    requestLine >> request.method >> request.target >> version;
    size_t contentLength = 0;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        request.headers.push_back(line);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && lower(line.substr(0, colon)) == "content-length") {
            // The last Content-Length header wins. A value that is not a number reads as 0, which
            // means an empty body.
            contentLength = std::strtoul(line.c_str() + colon + 1, nullptr, 10);
        }
    }
    // An oversized declared body is refused before any of it is read.
    if (contentLength > kMaxBodyBytes) {
        conn.writeAll("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // Bytes read past the blank line already belong to the body.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < contentLength && !m_stop.load()) {
        const long n = conn.readSome(buffer, sizeof(buffer));
        if (n <= 0) {
            return;
        }
        request.body.append(buffer, static_cast<size_t>(n));
    }
    // Anything beyond the declared length, such as a pipelined second request, is dropped.
    if (request.body.size() > contentLength) {
        request.body.resize(contentLength);
    }

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The log is capped at kMaxLogEntries; later requests are still answered but no longer
        // recorded.
        if (m_log.size() < kMaxLogEntries) {
            m_log.push_back(request);
        }
        if (m_options.onRequest) {
            m_options.onRequest(request.method + " " + request.target);
        }
    }
    _answer(conn, request);
    // Counted only after the answer has been written or abandoned.
    m_finished.fetch_add(1);
}

void ContentServer::_answer(Connection& conn, const LoggedRequest& request)
{
    // The query is cut off before decoding. An empty path, a path not starting with '/', or a bad
    // escape gets a 400.
    std::string path = request.target.substr(0, request.target.find('?'));
    std::string decoded;
    if (path.empty() || path[0] != '/' || !percentDecode(path, &decoded)) {
        conn.writeAll("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }

    Answer answer;
    bool scripted = false;
    std::chrono::milliseconds wait{0};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto delayed = m_delays.find(decoded);
        if (delayed != m_delays.end()) {
            wait = delayed->second;
        }
        auto failing = m_failures.find(decoded);
        // A pending failure wins over a script, and each such request uses one up. With
        // failFirst("/a", 2), the first two requests get 500 and the third falls through to
        // script, route or file.
        if (failing != m_failures.end() && failing->second > 0) {
            --failing->second;
            answer = Answer::status(500, "failing on purpose");
            scripted = true;
        }
        auto it = scripted ? m_scripts.end() : m_scripts.find(decoded);
        if (it != m_scripts.end()) {
            answer = it->second;
            scripted = true;
        }
    }
    // Bounded by the server's stop: a destructor does not wait out a long delay.
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!m_stop.load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto statusLine = [](int code) { return "HTTP/1.1 " + std::to_string(code) + " " + reasonPhrase(code) + "\r\n"; };
    const std::string close = "Connection: close\r\n";
    int routeCode = 0;
    std::string routeBody;
    // Routes are consulted only when neither a failure nor a script applied, and only after the
    // delay, so delays hold for routes too.
    if (!scripted && _route(request, decoded, &routeCode, &routeBody)) {
        answer = Answer::status(routeCode, routeBody);
        scripted = true;
    }

    if (scripted) {
        switch (answer.kind) {
        case Answer::Status:
            // 204 is sent with no Content-Length and no body.
            if (answer.code == 204) {
                conn.writeAll(statusLine(204) + close + "\r\n");
            } else {
                std::string extra;
                if (answer.code == 206) {
                    extra = "Content-Range: bytes 0-" +
                            std::to_string(answer.body.empty() ? 0 : answer.body.size() - 1) + "/*\r\n";
                }
                conn.writeAll(statusLine(answer.code) + extra + "Content-Length: " +
                              std::to_string(answer.body.size()) + "\r\n" + close + "\r\n" + answer.body);
            }
            return;
        case Answer::Redirect:
            conn.writeAll(statusLine(answer.code) + "Location: " + answer.location + "\r\nContent-Length: 0\r\n" +
                          close + "\r\n");
            return;
        case Answer::Drip: {
            // The header declares the full total, bytes times count; for example, 1000 bytes times
            // 5 gives 5000. A stop ends the loop early and leaves the body short.
            const size_t total = answer.dripBytes * static_cast<size_t>(answer.dripCount);
            if (!conn.writeAll(statusLine(200) + "Content-Length: " + std::to_string(total) + "\r\n" + close +
                               "\r\n")) {
                return;
            }
            const std::string piece(answer.dripBytes, 'd');
            for (int i = 0; i < answer.dripCount && !m_stop.load(); ++i) {
                if (i > 0) {
                    // The interval comes between pieces only, so count pieces take (count - 1)
                    // intervals.
                    std::this_thread::sleep_for(answer.dripInterval);
                }
                if (!conn.writeAll(piece)) {
                    return;
                }
            }
            return;
        }
        case Answer::NoLength:
            // Without a length, the body ends when the connection closes.
            conn.writeAll(statusLine(200) + close + "\r\n" + answer.body);
            return;
        case Answer::Cut:
            conn.writeAll(statusLine(200) + "Content-Length: " + std::to_string(answer.declaredLength) + "\r\n" +
                          close + "\r\n" + answer.body);
            return;
        }
    }

    // A file below the root: no "..", no NUL, and its real path must stay inside.
    std::string notFound = notFoundPage();
    auto sendNotFound = [&] {
        conn.writeAll(statusLine(404) + "Content-Type: text/html\r\nContent-Length: " +
                      std::to_string(notFound.size()) + "\r\n" + close + "\r\n" + notFound);
    };
    // Refuses NUL bytes and ".." path segments before touching the file system. The realpath check
    // below also catches symlinks leading out of the root.
    if (m_rootReal.empty() || decoded.find('\0') != std::string::npos || decoded.find("/../") != std::string::npos ||
        (decoded.size() >= 3 && decoded.compare(decoded.size() - 3, 3, "/..") == 0)) {
        sendNotFound();
        return;
    }
    char real[PATH_MAX];
    const std::string full = m_rootReal + decoded;
    struct stat st;
    // The resolved path must be the root followed by '/', which excludes the root itself and
    // sibling folders that share its prefix. Only regular files are served.
    if (realpath(full.c_str(), real) == nullptr || std::strncmp(real, m_rootReal.c_str(), m_rootReal.size()) != 0 ||
        real[m_rootReal.size()] != '/' || stat(real, &st) != 0 || !S_ISREG(st.st_mode)) {
        sendNotFound();
        return;
    }
    const int fd = open(real, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        sendNotFound();
        return;
    }
    // Content-Length comes from stat. The file then goes out in 64 KiB reads until end of file, a
    // failed write, or a stop.
    bool ok =
        conn.writeAll(statusLine(200) + "Content-Length: " + std::to_string(st.st_size) + "\r\n" + close + "\r\n");
    char buffer[65536];
    while (ok && !m_stop.load()) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n <= 0) {
            break;
        }
        ok = conn.writeAll(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
}

} // namespace httptest
