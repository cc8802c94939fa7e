/*
 * Downloads one file per call through the HTTP client and stores it below the writable folder.
 * downloadFile or downloadFileAgain marks the downloader busy and sends a GET for base URL + "/" +
 * remote path. The client calls back _httpProgress while bytes arrive and _httpResponse at the
 * end, which clears the busy flag, checks the local path, creates its folders, writes the body
 * through a temporary file and reports one status to the delegate. Calls made while busy or before
 * init report BUSY or NOT_INIT at once and send nothing.
 */
#include "DownloadFile.h"

#include "HttpClient.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

using engine::extension::CCHttpClient;
using engine::extension::CCHttpRequest;
using engine::extension::CCHttpResponse;

namespace {

// Bytes per fwrite call in _writeFile; the stdio buffer set there gathers them into larger writes.
constexpr size_t kWritePiece = 1024;

std::string writablePath()
{
    return engine::CCFileUtils::sharedFileUtils()->getWritablePath();
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The process's file-creation mask, read without setting it: umask() would change it for
// every thread for a moment.
mode_t fileCreationMask()
{
    // Kept when /proc is unreadable or has no Umask line.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof(line), status) != nullptr) {
            unsigned int value = 0;
            // The line reads like "Umask:\t0022"; the space in the format skips the tab and %o
            // parses the value as octal.
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

} // namespace

const char* downloadStatusName(DOWNLOAD_STATUS status)
{
    switch (status) {
    case DOWNLOAD_STATUS_SUCCESS:
        return "DOWNLOAD_STATUS_SUCCESS";
    case DOWNLOAD_STATUS_NOT_INIT:
        return "DOWNLOAD_STATUS_NOT_INIT";
    case DOWNLOAD_STATUS_BUSY:
        return "DOWNLOAD_STATUS_BUSY";
    case DOWNLOAD_STATUS_NOT_FOUND:
        return "DOWNLOAD_STATUS_NOT_FOUND";
    case DOWNLOAD_STATUS_FAILED:
        return "DOWNLOAD_STATUS_FAILED";
    case DOWNLOAD_STATUS_WRITE_FAILED:
        return "DOWNLOAD_STATUS_WRITE_FAILED";
    }
    // Reached for a value outside the enum.
    return "DOWNLOAD_STATUS_UNKNOWN";
}

CDownloadFile::CDownloadFile() = default;

CDownloadFile::~CDownloadFile() = default;

bool CDownloadFile::init(const std::string& url, CDownloadFileDelegate* delegate)
{
    if (m_bInit || url.empty() || delegate == nullptr) {
        return false;
    }
    m_strUrl = url;
    m_pDelegate = delegate;
    m_bInit = true;
    return true;
}

void CDownloadFile::downloadFile(const std::string& remotePath, const std::string& localPath)
{
    if (!m_bInit) {
        _notifyStatus(DOWNLOAD_STATUS_NOT_INIT);
        return;
    }
    if (m_bBusy) {
        _notifyStatus(DOWNLOAD_STATUS_BUSY);
        return;
    }
    // Paths are stored only when a download starts, so downloadFileAgain repeats these.
    m_bBusy = true;
    m_strRemotePath = remotePath;
    m_strLocalPath = localPath;
    _send();
}

void CDownloadFile::downloadFileAgain()
{
    if (!m_bInit) {
        _notifyStatus(DOWNLOAD_STATUS_NOT_INIT);
        return;
    }
    if (m_bBusy) {
        _notifyStatus(DOWNLOAD_STATUS_BUSY);
        return;
    }
    m_bBusy = true;
    _send();
}

void CDownloadFile::_send()
{
    // Joined as given: the remote path is the server's name for the file.
    const std::string url = m_strUrl + "/" + m_strRemotePath;
    auto* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::HTTP_GET);
    request->setResponseCallback(this, httpresponse_selector(CDownloadFile::_httpResponse),
                                 httpprogress_selector(CDownloadFile::_httpProgress));
    CCHttpClient* client = m_pClient != nullptr ? m_pClient : CCHttpClient::getInstance();
    client->send(request);
    // The request has been handed to the client; only the creation reference is given up here.
    request->release();
}

void CDownloadFile::_httpResponse(CCHttpClient* client, CCHttpResponse* response)
{
    (void)client;
    // Before any report: the delegate may start the next download from its callback.
    m_bBusy = false;
    if (response == nullptr) {
        _notifyStatus(DOWNLOAD_STATUS_FAILED);
        return;
    }
    if (!response->isSucceed()) {
        engine::CCLog("download of %s failed: code %d %s", response->getHttpRequest()->getUrl(),
                      response->getResponseCode(), response->getErrorBuffer());
        // Only 404 is told apart; every other unsuccessful response is FAILED.
        _notifyStatus(response->getResponseCode() == 404 ? DOWNLOAD_STATUS_NOT_FOUND : DOWNLOAD_STATUS_FAILED);
        return;
    }
    // Folders are made only for a successful body, so a failed download creates nothing on disk.
    if (!_createFolder(m_strLocalPath) || !_writeFile(*response->getResponseData())) {
        _notifyStatus(DOWNLOAD_STATUS_WRITE_FAILED);
        return;
    }
    _notifyStatus(DOWNLOAD_STATUS_SUCCESS);
}

void CDownloadFile::_httpProgress(long dltotal, long dlnow, long ultotal, long ulnow)
{
    (void)ultotal;
    (void)ulnow;
    // A call with either count zero is dropped, so total is non-zero whenever it is reported.
    if (m_pDelegate != nullptr && dltotal != 0 && dlnow != 0) {
        m_pDelegate->downloadBytes(dlnow, dltotal);
    }
}

void CDownloadFile::_notifyStatus(DOWNLOAD_STATUS status)
{
    if (m_pDelegate != nullptr) {
        m_pDelegate->downloadFileStatus(status);
    }
}

std::string CDownloadFile::relativeBelowWritable(const std::string& localPath, const std::string& writablePath)
{
    // Example with writable "/w/": "/w/a/b.png" leaves "a/b.png" and passes; "/w/" itself is not
    // longer and is refused.
    if (writablePath.empty() || localPath.size() <= writablePath.size() ||
        localPath.compare(0, writablePath.size(), writablePath) != 0) {
        return std::string();
    }
    std::string rest = localPath.substr(writablePath.size());
    if (rest.find('\0') != std::string::npos || rest.find('\\') != std::string::npos) {
        return std::string();
    }
    size_t start = 0;
    for (;;) {
        size_t end = rest.find('/', start);
        const size_t length = (end == std::string::npos ? rest.size() : end) - start;
        // Walks the segments: "a//b" gives an empty one, "a/" an empty last one, and "../x" a
        // parent step; each refuses the whole path.
        if (length == 0 || rest.compare(start, length, ".") == 0 || rest.compare(start, length, "..") == 0) {
            return std::string();
        }
        if (end == std::string::npos) {
            return rest;
        }
        start = end + 1;
    }
}

bool CDownloadFile::_createFolder(const std::string& localPath)
{
    const std::string root = writablePath();
    const std::string relative = relativeBelowWritable(localPath, root);
    if (relative.empty()) {
        engine::CCLog("download: refused local path outside the writable folder");
        return false;
    }
    std::string running = root;
    size_t start = 0;
    size_t slash;
    // Makes each folder prefix in turn, never the last segment: "a/b/c.png" makes root+"a" and
    // then root+"a/b".
    while ((slash = relative.find('/', start)) != std::string::npos) {
        running.append(relative, start, slash - start);
        // A folder that already exists is fine; a file of that name is not. The mode is narrowed
        // by the process umask.
        if (mkdir(running.c_str(), 0777) != 0 && !(errno == EEXIST && isDirectory(running))) {
            return false;
        }
        running.push_back('/');
        start = slash + 1;
    }
    return true;
}

bool CDownloadFile::_writeFile(const std::vector<char>& body)
{
    const size_t slash = m_strLocalPath.rfind('/');
    // Example: "/w/a/b.png" gives "/w/a/.b.png.XXXXXX", a hidden name in the same folder, so the
    // final rename stays on one file system.
    std::string temp = m_strLocalPath.substr(0, slash + 1) + "." + m_strLocalPath.substr(slash + 1) + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        return false;
    }
    // mkstemp makes it private; the copy gets what creating the file itself would give.
    fchmod(fd, 0666 & ~fileCreationMask());
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        // fdopen failed, so the descriptor is still this function's to close.
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    // Pieces go through one larger buffer: a system call per kilobyte costs more than the copy.
    bool ok = setvbuf(file, nullptr, _IOFBF, 64 * 1024) == 0;
    for (size_t offset = 0; ok && offset < body.size(); offset += kWritePiece) {
        const size_t piece = std::min(kWritePiece, body.size() - offset);
        ok = fwrite(body.data() + offset, 1, piece, file) == piece;
    }
    // A short write or a full disk shows here at the latest; only a whole copy replaces the old.
    ok = ok && fflush(file) == 0 && fsync(fileno(file)) == 0;
    // fclose runs even after a failure so the stream is always released; its result still counts.
    ok = (fclose(file) == 0) && ok;
    // rename replaces the old file in one step, so readers see either the old copy or the whole
    // new one.
    ok = ok && rename(temp.c_str(), m_strLocalPath.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
    }
    return ok;
}
