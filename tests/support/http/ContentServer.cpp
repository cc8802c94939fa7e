#include "ContentServer.h"

#include <openssl/err.h>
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

constexpr int kIoTimeoutSeconds = 10;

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

std::string lower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

} // namespace

bool percentDecode(const std::string& in, std::string* out)
{
    std::string decoded;
    decoded.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            decoded.push_back(in[i]);
            continue;
        }
        if (i + 2 >= in.size()) {
            return false;
        }
        const int hi = hexValue(in[i + 1]);
        const int lo = hexValue(in[i + 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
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
                n = send(fd, data, size, MSG_NOSIGNAL);
            }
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
    if (!options.root.empty() && realpath(options.root.c_str(), real) != nullptr) {
        m_rootReal = real;
    }
    if (!options.certFile.empty()) {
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
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(m_listenFd, 64) != 0 || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        m_error = std::string("listen failed: ") + std::strerror(errno);
        return;
    }
    m_port = ntohs(addr.sin_port);
    const auto deadline = std::chrono::steady_clock::now() + options.lifetime;
    m_acceptThread = std::thread(&ContentServer::_acceptLoop, this, deadline);
}

ContentServer::~ContentServer()
{
    m_stop = true;
    if (m_acceptThread.joinable()) {
        m_acceptThread.join();
    }
    _reap(true);
    if (m_listenFd >= 0) {
        close(m_listenFd);
    }
    SSL_CTX_free(static_cast<SSL_CTX*>(m_sslCtx));
}

std::string ContentServer::baseUrl() const
{
    return std::string(m_sslCtx != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

void ContentServer::script(const std::string& path, const Answer& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts[path] = answer;
}

void ContentServer::unscript(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.erase(path);
}

std::vector<LoggedRequest> ContentServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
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
        if (poll(&pfd, 1, 50) <= 0) {
            continue;
        }
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (static_cast<int>(m_workers.size()) >= kMaxConnections) {
            close(fd); // over the bound: refused rather than queued
            continue;
        }
        // Status line and body go out in separate writes; neither should wait for an ACK.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        timeval tv{kIoTimeoutSeconds, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
        auto worker = std::make_unique<Worker>();
        Worker* raw = worker.get();
        raw->thread = std::thread([this, fd, raw] {
            _serve(fd);
            raw->done = true;
        });
        m_workers.push_back(std::move(worker));
    }
    m_stop = true;
}

void ContentServer::_serve(int fd)
{
    Connection conn;
    conn.fd = fd;
    if (m_sslCtx != nullptr) {
        conn.ssl = SSL_new(static_cast<SSL_CTX*>(m_sslCtx));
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
    requestLine >> request.method >> request.target >> version;
    size_t contentLength = 0;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        request.headers.push_back(line);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && lower(line.substr(0, colon)) == "content-length") {
            contentLength = std::strtoul(line.c_str() + colon + 1, nullptr, 10);
        }
    }
    if (contentLength > kMaxBodyBytes) {
        conn.writeAll("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < contentLength && !m_stop.load()) {
        const long n = conn.readSome(buffer, sizeof(buffer));
        if (n <= 0) {
            return;
        }
        request.body.append(buffer, static_cast<size_t>(n));
    }
    if (request.body.size() > contentLength) {
        request.body.resize(contentLength);
    }

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_log.size() < kMaxLogEntries) {
            m_log.push_back(request);
        }
        if (m_options.onRequest) {
            m_options.onRequest(request.method + " " + request.target);
        }
    }
    _answer(conn, request);
    m_finished.fetch_add(1);
}

void ContentServer::_answer(Connection& conn, const LoggedRequest& request)
{
    std::string path = request.target.substr(0, request.target.find('?'));
    std::string decoded;
    if (path.empty() || path[0] != '/' || !percentDecode(path, &decoded)) {
        conn.writeAll("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }

    Answer answer;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_scripts.find(decoded);
        if (it != m_scripts.end()) {
            answer = it->second;
            scripted = true;
        }
    }
    auto statusLine = [](int code) { return "HTTP/1.1 " + std::to_string(code) + " " + reasonPhrase(code) + "\r\n"; };
    const std::string close = "Connection: close\r\n";

    if (scripted) {
        switch (answer.kind) {
        case Answer::Status:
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
            const size_t total = answer.dripBytes * static_cast<size_t>(answer.dripCount);
            if (!conn.writeAll(statusLine(200) + "Content-Length: " + std::to_string(total) + "\r\n" + close +
                               "\r\n")) {
                return;
            }
            const std::string piece(answer.dripBytes, 'd');
            for (int i = 0; i < answer.dripCount && !m_stop.load(); ++i) {
                if (i > 0) {
                    std::this_thread::sleep_for(answer.dripInterval);
                }
                if (!conn.writeAll(piece)) {
                    return;
                }
            }
            return;
        }
        case Answer::NoLength:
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
    if (m_rootReal.empty() || decoded.find('\0') != std::string::npos || decoded.find("/../") != std::string::npos ||
        (decoded.size() >= 3 && decoded.compare(decoded.size() - 3, 3, "/..") == 0)) {
        sendNotFound();
        return;
    }
    char real[PATH_MAX];
    const std::string full = m_rootReal + decoded;
    struct stat st;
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
