#ifndef CLASSES_NETWORK_DOWNLOADFILE_H
#define CLASSES_NETWORK_DOWNLOADFILE_H

#include "cocoa/CCObject.h"

#include <string>
#include <vector>

namespace engine {
namespace extension {
class CCHttpClient;
class CCHttpResponse;
} // namespace extension
} // namespace engine

enum DOWNLOAD_STATUS {
    DOWNLOAD_STATUS_SUCCESS = 0,
    DOWNLOAD_STATUS_NOT_INIT = 1,
    DOWNLOAD_STATUS_BUSY = 2,
    DOWNLOAD_STATUS_NOT_FOUND = 3,
    DOWNLOAD_STATUS_FAILED = 4,
    DOWNLOAD_STATUS_WRITE_FAILED = 5,
};

// The status's name as written in the code ("DOWNLOAD_STATUS_SUCCESS"...), for logs and tools.
const char* downloadStatusName(DOWNLOAD_STATUS status);

// Hears how each download ended and how far a running one has got; main thread.
class CDownloadFileDelegate {
public:
    virtual ~CDownloadFileDelegate() = default;
    virtual void downloadFileStatus(DOWNLOAD_STATUS status) = 0;
    // Downloaded bytes first, the total second; only while both are known and non-zero.
    virtual void downloadBytes(long downloaded, long total)
    {
        (void)downloaded;
        (void)total;
    }
};

// Fetches one file at a time from the content server (base URL + "/" + remote path) into a
// local path inside the writable folder. Main thread only.
//
// A running download's request holds a reference to the downloader until its last callback:
// an owner that holds it by value must keep it alive until then (its count returns to 1).
// The local file is replaced only by a complete copy: the body goes to a temporary file beside
// it, which is synced and renamed over it; every failure leaves the old file as it was.
class CDownloadFile : public engine::CCObject {
public:
    CDownloadFile();
    ~CDownloadFile() override;

    // False, changing nothing, when already initialised, the URL is empty or the delegate null.
    bool init(const std::string& url, CDownloadFileDelegate* delegate);
    void downloadFile(const std::string& remotePath, const std::string& localPath);
    // The last started download again, same paths.
    void downloadFileAgain();

    // Not owned. Default: CCHttpClient::getInstance(). The client's queues reference the
    // downloader until they are drained or the client is destroyed.
    void setHttpClient(engine::extension::CCHttpClient* client) { m_pClient = client; }

    void _httpResponse(engine::extension::CCHttpClient* client, engine::extension::CCHttpResponse* response);
    void _httpProgress(long dltotal, long dlnow, long ultotal, long ulnow);
    void _notifyStatus(DOWNLOAD_STATUS status);
    // Creates the missing folders of a local path; false when the path is not a plain name
    // below the writable folder or a folder cannot be made. Nothing is created on refusal.
    bool _createFolder(const std::string& localPath);

    // The part of localPath below the writable folder, when it is a plain relative name: not
    // empty, no ".", ".." or empty segment, no backslash, no NUL. Empty otherwise.
    static std::string relativeBelowWritable(const std::string& localPath, const std::string& writablePath);

private:
    void _send();
    bool _writeFile(const std::vector<char>& body);

    bool m_bInit = false;
    bool m_bBusy = false;
    std::string m_strUrl;
    std::string m_strRemotePath;
    std::string m_strLocalPath;
    CDownloadFileDelegate* m_pDelegate = nullptr;
    engine::extension::CCHttpClient* m_pClient = nullptr;
};

#endif
