/*
 * Runs the launch-time update. onEnter clears cached user data when allowed, makes sure the
 * download table exists, and fetches the version file. Its major and patch numbers decide between
 * offering an app update, fetching the resource list and every changed resource, or fetching only
 * the announcement and the server list. Files download one at a time; each result returns through
 * downloadFileStatus, which dispatches on m_eRequestOrder, and each resource is recorded in
 * resdownloadfile with its listed time, so the next launch skips it while that time is unchanged.
 * The base URL, storage folder, hand-over listener and recording-pass flag are file-scope state
 * shared by every page, and failures open message boxes whose ids route the player's answer.
 */
#include "Launch/LaunchFrame.h"

#include "LayoutMember.h"
#include "SceneManager.h"

#include "BubbleCenter.h"
#include "ClientExit.h"
#include "OpenUrl.h"

#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/ParserResFile.h"
#include "Common/ResourceControl.h"
#include "Common/Storage/SQLiteManager.h"

#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

using namespace engine;
using namespace engine::extension;

namespace {

// These are set through setContentServer and setHandOverListener, and every LaunchFrame reads the
// same values.
std::string g_baseUrl;
std::string g_storageFolder;
std::function<void(bool)> g_handOverListener;

const char* const kTextCheckVersion = "正在检查版本信息，请耐心等待！";
const char* const kTextDownloadList = "正在下载资源文件更新列表，请耐心等待！";
const char* const kTextFileLost = "文件丢失，无法下载！请稍后再试或联系客服！";
const char* const kTextRetry = "网络连接失败，是否重新连接？";
const char* const kTextDataBroken = "游戏数据异常，请重新启动！";
const char* const kTextVersionLost = "版本文件丢失，请尝试清除缓存再启动游戏或联系客服！";
const char* const kTextVersionBroken = "版本文件解析错误，请尝试清除缓存再启动游戏或联系客服！";
const char* const kTextUpdate = "游戏版本过低，请更新游戏！去下载么？";
const char* const kTextListLost = "资源更新列表文件丢失，请尝试清除缓存再启动游戏或联系客服！";
const char* const kTextListBroken = "资源更新列表文件损坏，请尝试清除缓存再启动游戏或联系客服！";
const char* const kTextServersBroken = "服务器列表解析失败，请尝试清除缓存再启动游戏或联系客服！";

// Inside a recording pass: "user.db" is held open on the storage singleton.
bool g_recordingPass = false;

// Opens the file on the storage singleton and leaves it open: the handle stays in use until
// endRecordingPass reopens it and switches the journal back.
bool openRecordingDatabase(SQLiteManager* db)
{
    if (!db->openDB(LaunchFrame::kDatabase)) {
        return false;
    }
    // Either pragma may be refused (a read-only folder, an old library): the records then go
    // through the usual synced journal, slower but the same.
    db->query("PRAGMA journal_mode=WAL");
    db->exec("PRAGMA synchronous=NORMAL", {});
    return true;
}

// Each segment of a relative name percent-encoded (the unreserved characters of RFC 3986
// stay), the slashes kept: "#", "?", "%" or a space in a name then fetch that very file.
std::string percentEncodePath(const std::string& name)
{
    // Each byte becomes "%" and two upper-case hex digits. For example, "a b#.png" becomes
    // "a%20b%23.png", and each byte of a multi-byte UTF-8 character is encoded separately.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || c == '/') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

// What the request asks for: the remote path with the part below the prefix encoded. Rows keep
// the remote path as the resource list names it; earlier clients stored this form, so a lookup
// takes either.
std::string requestPath(const std::string& remotePath)
{
    const std::string prefix = LaunchFrame::remotePrefix();
    // A path outside the prefix is returned as it is. Inside it, only the tail is encoded: prefix
    // + "Resource/a b.png" is requested as prefix + "Resource/a%20b.png".
    if (remotePath.compare(0, prefix.size(), prefix) != 0) {
        return remotePath;
    }
    return prefix + percentEncodePath(remotePath.substr(prefix.size()));
}

bool writeRecord(SQLiteManager* db, const std::string& remotePath, const std::string& time)
{
    // One transaction: never a row deleted without its replacement.
    bool ok = db->exec("BEGIN IMMEDIATE", {}) == 0;
    // Each step runs only if the one before it succeeded. Both stored forms of the path are
    // deleted, so one row per file remains.
    ok = ok &&
         db->exec("DELETE FROM resdownloadfile WHERE filepath IN (?,?)", {remotePath, requestPath(remotePath)}) == 0;
    ok = ok && db->exec("INSERT INTO resdownloadfile (filepath,downloadtime) VALUES (?,?)", {remotePath, time}) == 0;
    // The transaction commits on success and rolls back otherwise. The result is false if any step
    // failed or if the COMMIT or ROLLBACK itself fails.
    ok = db->exec(ok ? "COMMIT" : "ROLLBACK", {}) == 0 && ok;
    return ok;
}

// The nftw walk of _removeFolder: no context argument, so the outcome goes through here.
bool g_removeFailed = false;

// It always returns 0, so the walk goes on past an entry it cannot remove; failures are gathered
// in g_removeFailed instead.
int removeEntry(const char* path, const struct stat* /*st*/, int type, struct FTW* /*ftw*/)
{
    // Depth first: a folder comes after its entries. Links are removed, never followed.
    const int result = (type == FTW_DP || type == FTW_D) ? ::rmdir(path) : ::unlink(path);
    if (result != 0) {
        g_removeFailed = true;
        CCLog("LaunchFrame: could not remove %s", path);
    }
    return 0;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    // An empty path, a missing path or a folder all count as absent; only a regular file counts.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// The downloader with the page as a pointer it can drop: the HTTP client keeps a reference to
// it while a request runs, so a page that leaves first is simply forgotten.
class LaunchFrame::Downloader : public CDownloadFile, public CDownloadFileDelegate {
public:
    explicit Downloader(LaunchFrame* page) : m_page(page) {}
    void downloadFileStatus(DOWNLOAD_STATUS status) override
    {
        if (m_page != nullptr) {
            m_page->downloadFileStatus(status);
        }
    }
    void downloadBytes(long done, long total) override
    {
        if (m_page != nullptr) {
            m_page->downloadBytes(done, total);
        }
    }
    // This is a raw pointer; ~LaunchFrame clears it before releasing the downloader.
    LaunchFrame* m_page;
};

LaunchFrame* LaunchFrame::create()
{
    auto* page = new LaunchFrame();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    // The downloader is made only after init succeeds, so a page that failed to init has none, and
    // the destructor checks for null.
    page->m_downloadFile = new Downloader(page);
    page->autorelease();
    return page;
}

LaunchFrame::~LaunchFrame()
{
    // The recording pass ends first, so the journal mode is switched back even when the page goes
    // away mid-update.
    _endRecordingPass();
    releaseLayoutMember(m_pccbDownloadFileCount);
    releaseLayoutMember(m_pccbDownloadingFile);
    releaseLayoutMember(m_pccbDownloadProgress);
    releaseLayoutMember(m_pccbPosProgress);
    if (m_downloadFile != nullptr) {
        // The back-pointer is cleared before release, so a status or progress call that arrives
        // through the client's own reference reaches no freed page.
        m_downloadFile->m_page = nullptr;
        m_downloadFile->release();
    }
}

void LaunchFrame::setContentServer(const std::string& baseUrl, const std::string& storageFolder)
{
    g_baseUrl = baseUrl;
    // Every trailing slash is stripped, so a base ending in "//" loses both, and paths that start
    // with a slash join to it cleanly.
    while (!g_baseUrl.empty() && g_baseUrl.back() == '/') {
        g_baseUrl.pop_back();
    }
    g_storageFolder = storageFolder;
}

void LaunchFrame::setHandOverListener(std::function<void(bool built)> listener)
{
    g_handOverListener = std::move(listener);
}

std::string LaunchFrame::remotePrefix()
{
    return g_storageFolder + kFolderPrefix;
}

void LaunchFrame::onEnter()
{
    CCLayer::onEnter();
    // onEnter can run again when the page returns to the scene; the update is started only the
    // first time.
    if (m_bStarted) {
        return;
    }
    m_bStarted = true;
    _createDownloadProgress();
    if (m_pccbDownloadProgress != nullptr && m_pccbDownloadProgress->getParent() != nullptr) {
        // Z-order 1 keeps the percentage text above the progress timer, which is added at the
        // default order, when both share a parent.
        m_pccbDownloadProgress->getParent()->reorderChild(m_pccbDownloadProgress, 1);
    }
    _checkAppVersion();
    _checkResDownloadFileTable();
    // The downloader must get the base URL before the first request, which _downloadVersion sends
    // next.
    m_downloadFile->init(g_baseUrl, m_downloadFile);
    _downloadVersion();
}

void LaunchFrame::onExit()
{
    CCLayer::onExit();
    // A retry or exit box left open answers no launch page that has gone.
    CMessageBox::detachDelegate(this);
}

void LaunchFrame::_createDownloadProgress()
{
    CCSprite* bar = CCSprite::create("progress_2.png");
    // Without the picture or the placeholder, m_pProgressTimer stays null; downloads still go
    // ahead, and every later update checks for null.
    if (bar == nullptr || m_pccbPosProgress == nullptr || m_pccbPosProgress->getParent() == nullptr) {
        CCLog("LaunchFrame: no progress bar (picture or placeholder missing)");
        return;
    }
    m_pProgressTimer = CCProgressTimer::create(bar);
    m_pProgressTimer->setType(kCCProgressTimerTypeBar);
    // A midpoint of (0,0) with a change rate of (1,0) makes the bar fill from left to right.
    m_pProgressTimer->setMidpoint(CCPoint(0, 0));
    m_pProgressTimer->setBarChangeRate(CCPoint(1, 0));
    m_pProgressTimer->setAnchorPoint(m_pccbPosProgress->getAnchorPoint());
    m_pProgressTimer->setPosition(m_pccbPosProgress->getPosition());
    m_pccbPosProgress->getParent()->addChild(m_pProgressTimer);
}

void LaunchFrame::_checkAppVersion()
{
    _clearUserResource();
}

void LaunchFrame::_clearUserResource()
{
    CGameRuntimeInfor* facts = CGameRuntimeInfor::getInstance();
    // Files and rows are cleared together. A row left for a deleted file would match its listed
    // time, and the file would be skipped instead of fetched again.
    if (facts->canClearUserResource()) {
        const std::string writable = CCFileUtils::sharedFileUtils()->getWritablePath();
        _removeFolder((writable + "Configuration").c_str());
        _removeFolder((writable + "Resource").c_str());
        SQLiteManager* db = SQLiteManager::getInstance();
        if (db->openDB(kDatabase)) {
            if (db->isTableExist("resdownloadfile")) {
                db->exec("DELETE FROM resdownloadfile");
            }
            db->closeDB();
        }
    }
    if (facts->canClearBubbleData()) {
        CBubbleCenter::getInstance()->deleteDBEquip();
    }
}

bool LaunchFrame::_removeFolder(const char* path)
{
    std::string writable = CCFileUtils::sharedFileUtils()->getWritablePath();
    const std::string target = path != nullptr ? path : "";
    // The target must start with the writable path and be strictly longer than it, so the writable
    // folder itself is refused, as is any path containing "/../" or "/./".
    if (writable.empty() || target.size() <= writable.size() || target.compare(0, writable.size(), writable) != 0 ||
        target.find("/../") != std::string::npos || target.find("/./") != std::string::npos) {
        CCLog("LaunchFrame: %s is not inside the writable folder; not removed", target.c_str());
        return false;
    }
    struct stat st;
    // lstat looks at a link itself; a target that does not exist counts as already removed.
    if (::lstat(target.c_str(), &st) != 0) {
        return true;
    }
    // The flag is shared with removeEntry, so it is reset before each walk. FTW_DEPTH makes the
    // walk visit a folder's entries before the folder, and 16 is the largest number of descriptors
    // the walk may hold open.
    g_removeFailed = false;
    if (nftw(target.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) != 0) {
        return false;
    }
    return !g_removeFailed;
}

void LaunchFrame::_checkResDownloadFileTable()
{
    SQLiteManager* db = SQLiteManager::getInstance();
    if (!db->openDB(kDatabase)) {
        CCLog("LaunchFrame: %s cannot be opened", kDatabase);
        return;
    }
    if (!db->isTableExist("resdownloadfile")) {
        db->exec("CREATE TABLE resdownloadfile(id integer primary key autoincrement, filepath varchar(256), "
                 "downloadtime varchar(128))");
    }
    // Looked up once per listed resource; files made before the index get it here.
    db->exec("CREATE INDEX IF NOT EXISTS resdownloadfile_filepath ON resdownloadfile(filepath)");
    db->closeDB();
}

void LaunchFrame::_download(const std::string& remote, const std::string& local)
{
    // Only the request uses the encoded form; entries and rows keep the path as the list names it.
    m_downloadFile->downloadFile(requestPath(remote), local);
}

void LaunchFrame::_downloadVersion()
{
    _layoutUI(REQUEST_ORDER_VERSION);
    // The order is set before the request goes out, so the status callback dispatches to the
    // version handling.
    m_eRequestOrder = REQUEST_ORDER_VERSION;
    _download(remotePrefix() + "versionConfig.txt", GetCommonWritablePath("versionConfig.txt"));
}

unsigned long LaunchFrame::_showBox(const char* text, int flags, bool centred)
{
    // This page is the box's delegate, so answers come back through onClickMessageBox. A box that
    // was not created yields id 0, which that method ignores.
    CMessageBox* box = CMessageBox::createMessageBox(text, flags, this, false);
    if (box == nullptr) {
        return 0;
    }
    if (centred) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
    return box->getBoxDialogId();
}

void LaunchFrame::downloadFileStatus(DOWNLOAD_STATUS status)
{
    switch (status) {
    case DOWNLOAD_STATUS_SUCCESS:
        _dealwithRequestOrder();
        return;
    case DOWNLOAD_STATUS_NOT_FOUND:
        // A missing file moves on as though it were downloaded only during the file pass, and only
        // for an entry marked bSkipIfLost, such as the announcement; everything else gets a box
        // that ends the client.
        if (m_eRequestOrder == REQUEST_ORDER_FILES && m_nDownloadIndex >= 0 &&
            m_nDownloadIndex < static_cast<int>(m_vecDownloadFile.size()) &&
            m_vecDownloadFile[static_cast<size_t>(m_nDownloadIndex)].bSkipIfLost) {
            _dealwithRequestOrder();
            return;
        }
        m_lErrorDialogId = _showBox(kTextFileLost, CMessageBox::BUTTON_OK, true);
        return;
    case DOWNLOAD_STATUS_FAILED:
        // A failed transfer offers a retry; onClickMessageBox then calls downloadFileAgain or
        // exits.
        m_lReconnectDialogId = _showBox(kTextRetry, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, true);
        return;
    default:
        CCLog("LaunchFrame: download ended with %s", downloadStatusName(status));
        m_lErrorDialogId = _showBox(kTextDataBroken, CMessageBox::BUTTON_OK, true);
        return;
    }
}

void LaunchFrame::_dealwithRequestOrder()
{
    switch (m_eRequestOrder) {
    case REQUEST_ORDER_VERSION:
        _dealwithVersion();
        break;
    case REQUEST_ORDER_RESOURCE:
        _dealwithResource();
        break;
    case REQUEST_ORDER_FILES:
        _dealwithDownloadFile();
        break;
    }
}

void LaunchFrame::_dealwithVersion()
{
    const std::string path = GetCommonWritablePath("versionConfig.txt");
    // The file must exist as a regular file, parse, and have at least one row; values are read
    // from row 0.
    if (!fileExists(path)) {
        m_lErrorDialogId = _showBox(kTextVersionLost, CMessageBox::BUTTON_OK, false);
        return;
    }
    CParserResFile file;
    // A table without its row has no version to compare: as broken as one that does not parse.
    if (!file.parser(path) || file.getLineCount() < 1) {
        m_lErrorDialogId = _showBox(kTextVersionBroken, CMessageBox::BUTTON_OK, false);
        return;
    }
    CGameRuntimeInfor* facts = CGameRuntimeInfor::getInstance();
    facts->setDownloadAppUrl(file.getStringValue(0, "downloadurl"));
    m_strVersion = file.getStringValue(0, "version");
    const std::string localText = facts->getVersion();
    const VERSION_INFOR local = convertVersion(localText);
    const VERSION_INFOR remote = convertVersion(m_strVersion);
    // The minor number takes no part.
    if (local.major < remote.major) {
        m_lUpdateDialogId = _showBox(kTextUpdate, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, false);
    } else if (local.major > remote.major) {
        // The debug flag is read only when the local major is ahead; it picks the debug server
        // list in _pushCommonDownloadFiles.
        m_bDebug = file.getIntValue(0, "debug") != 0;
        m_strVersion = localText;
        _downloadFiles(false);
    } else if (local.patch < remote.patch) {
        _downloadResource();
    } else {
        m_strVersion = localText;
        _downloadFiles(false);
    }
}

void LaunchFrame::_downloadResource()
{
    _layoutUI(REQUEST_ORDER_RESOURCE);
    m_eRequestOrder = REQUEST_ORDER_RESOURCE;
    _download(remotePrefix() + "timeConfig.txt", GetCommonWritablePath("timeConfig.txt"));
}

void LaunchFrame::_dealwithResource()
{
    _downloadFiles(true);
}

void LaunchFrame::_downloadFiles(bool withResources)
{
    m_vecDownloadFile.clear();
    // If the list is missing or broken, its box is already showing, so nothing is downloaded.
    if (withResources && !_pushResDownloadFiles()) {
        return;
    }
    // The two common entries are always appended after the resources, so the list is never empty
    // and index 0 is valid. For example, 3 changed resources give 5 entries.
    _pushCommonDownloadFiles();
    if (withResources) {
        // When a pass is already open, this page neither owns it nor ends it, but
        // recordDownloadedFile still writes through that open handle.
        m_bRecordingPass = beginRecordingPass();
    }
    m_nDownloadIndex = 0;
    _layoutUI(REQUEST_ORDER_FILES);
    m_eRequestOrder = REQUEST_ORDER_FILES;
    const strDownLoadFile& first = m_vecDownloadFile[0];
    _download(first.strUrl, first.strLocalPath);
}

bool LaunchFrame::_pushResDownloadFiles()
{
    const std::string path = GetCommonWritablePath("timeConfig.txt");
    if (!fileExists(path)) {
        m_lErrorDialogId = _showBox(kTextListLost, CMessageBox::BUTTON_OK, false);
        return false;
    }
    CParserResFile file;
    if (!file.parser(path)) {
        m_lErrorDialogId = _showBox(kTextListBroken, CMessageBox::BUTTON_OK, false);
        return false;
    }
    SQLiteManager* db = SQLiteManager::getInstance();
    // If the database cannot be opened, no row can match, so every listed resource is downloaded.
    const bool open = db->openDB(kDatabase);
    for (int row = 0; row < file.getLineCount(); ++row) {
        const std::string name = file.getStringValue(row, "name");
        const std::string time = file.getStringValue(row, "时间");
        // Empty means the name was rejected, per the comment below.
        const std::string local = GetResourceWritablePath(name);
        if (local.empty()) {
            // Absolute, "..", empty: it would land outside the update folder.
            CCLog("LaunchFrame: resource name \"%.128s\" is not a plain relative name; skipped", name.c_str());
            continue;
        }
        strDownLoadFile entry;
        entry.strUrl = remotePrefix() + "Resource" + "/" + name;
        entry.strLocalPath = local;
        entry.strTime = time;
        entry.bSaveToDB = true;
        if (open) {
            // The row in the listed form first: the encoded form of one name can be another
            // listed name ("a b" and "a%20b"), whose row is not this file's.
            const SQLiteRows rows = db->query("SELECT downloadtime FROM resdownloadfile WHERE filepath IN (?,?) "
                                              "ORDER BY filepath=? DESC, id DESC LIMIT 1",
                                              {entry.strUrl, requestPath(entry.strUrl), entry.strUrl});
            if (rows.code == 0 && !rows.rows.empty() && !rows.rows[0].empty() && rows.rows[0][0].has_value() &&
                *rows.rows[0][0] == time) {
                continue;
            }
        }
        m_vecDownloadFile.push_back(entry);
    }
    if (open) {
        db->closeDB();
    }
    return true;
}

void LaunchFrame::_pushCommonDownloadFiles()
{
    strDownLoadFile announcement;
    announcement.strUrl = remotePrefix() + "announcement.txt";
    announcement.strLocalPath = GetCommonWritablePath("announcement.txt");
    announcement.strShowName = "公告";
    // Only the announcement may be missing on the server without stopping the update.
    announcement.bSkipIfLost = true;
    m_vecDownloadFile.push_back(announcement);

    strDownLoadFile servers;
    servers.strUrl = remotePrefix() + (m_bDebug ? "serverConfigDebug.txt" : "serverConfig.txt");
    // Both server-list variants are saved under one local name, so loadServers reads the same file
    // either way.
    servers.strLocalPath = GetCommonWritablePath("serverConfig.txt");
    servers.strShowName = "服务器列表";
    m_vecDownloadFile.push_back(servers);
}

void LaunchFrame::_dealwithDownloadFile()
{
    // The record is written for the file that just finished, before the index moves on to the next
    // one.
    _saveDownloadedFileIntoDB();
    ++m_nDownloadIndex;
    if (m_nDownloadIndex < static_cast<int>(m_vecDownloadFile.size())) {
        _setDownloadUI();
        const strDownLoadFile& entry = m_vecDownloadFile[static_cast<size_t>(m_nDownloadIndex)];
        _download(entry.strUrl, entry.strLocalPath);
        return;
    }
    // The pass ends before the delay, so the database is back in its usual journal mode before
    // login loads resources.
    _endRecordingPass();
    scheduleOnce(schedule_selector(LaunchFrame::_enterLogin), kEnterLoginDelay);
}

void LaunchFrame::_saveDownloadedFileIntoDB()
{
    if (m_nDownloadIndex < 0 || m_nDownloadIndex >= static_cast<int>(m_vecDownloadFile.size())) {
        return;
    }
    const strDownLoadFile& entry = m_vecDownloadFile[static_cast<size_t>(m_nDownloadIndex)];
    // Only resource entries carry a time to record; the common files are fetched again on every
    // launch.
    if (!entry.bSaveToDB) {
        return;
    }
    recordDownloadedFile(entry.strUrl, entry.strTime);
}

bool LaunchFrame::beginRecordingPass()
{
    // One pass at a time across the process; a second begin returns false and opens nothing.
    if (g_recordingPass) {
        return false;
    }
    if (!openRecordingDatabase(SQLiteManager::getInstance())) {
        CCLog("LaunchFrame: %s cannot be opened for the update", kDatabase);
        return false;
    }
    g_recordingPass = true;
    return true;
}

void LaunchFrame::endRecordingPass()
{
    if (!g_recordingPass) {
        return;
    }
    // The flag is cleared first, so the database is reopened before the journal switch in case
    // another user of the singleton took the handle.
    g_recordingPass = false;
    SQLiteManager* db = SQLiteManager::getInstance();
    // Someone else may have used the singleton meanwhile: the journal change needs our file.
    if (db->openDB(kDatabase)) {
        db->query("PRAGMA journal_mode=DELETE");
        db->closeDB();
    }
}

void LaunchFrame::_endRecordingPass()
{
    // Only the page that began the pass ends it, and only once.
    if (m_bRecordingPass) {
        m_bRecordingPass = false;
        endRecordingPass();
    }
}

bool LaunchFrame::recordDownloadedFile(const std::string& remotePath, const std::string& time)
{
    SQLiteManager* db = SQLiteManager::getInstance();
    // During a pass, the write uses the held handle; if it fails, the database is opened again and
    // the write is retried once.
    if (g_recordingPass) {
        if (writeRecord(db, remotePath, time)) {
            return true;
        }
        // The singleton's handle was taken over between frames: ours again, and once more.
        if (openRecordingDatabase(db) && writeRecord(db, remotePath, time)) {
            return true;
        }
        CCLog("LaunchFrame: %s not recorded", remotePath.c_str());
        return false;
    }
    // Outside a pass, each record opens and closes the database itself.
    if (!db->openDB(kDatabase)) {
        CCLog("LaunchFrame: %s cannot be opened; %s not recorded", kDatabase, remotePath.c_str());
        return false;
    }
    const bool ok = writeRecord(db, remotePath, time);
    if (!ok) {
        CCLog("LaunchFrame: %s not recorded", remotePath.c_str());
    }
    db->closeDB();
    return ok;
}

void LaunchFrame::_layoutUI(REQUEST_ORDER order)
{
    auto show = [](CCNode* node) {
        if (node != nullptr) {
            node->setVisible(true);
        }
    };
    switch (order) {
    // The version and list phases show only the status text; the count and the bar appear only for
    // the file pass.
    case REQUEST_ORDER_VERSION:
    case REQUEST_ORDER_RESOURCE:
        show(m_pccbDownloadingFile);
        if (m_pccbDownloadingFile != nullptr) {
            m_pccbDownloadingFile->setString(order == REQUEST_ORDER_VERSION ? kTextCheckVersion : kTextDownloadList);
        }
        break;
    case REQUEST_ORDER_FILES:
        show(m_pccbDownloadFileCount);
        show(m_pccbDownloadingFile);
        show(m_pccbPosProgress);
        show(m_pccbDownloadProgress);
        _setDownloadUI();
        break;
    }
}

void LaunchFrame::_setDownloadUI()
{
    if (m_nDownloadIndex < 0 || m_nDownloadIndex >= static_cast<int>(m_vecDownloadFile.size())) {
        return;
    }
    const strDownLoadFile& entry = m_vecDownloadFile[static_cast<size_t>(m_nDownloadIndex)];
    if (m_pccbDownloadFileCount != nullptr) {
        // The count is shown from 1: index 0 of 5 entries reads 1/5.
        m_pccbDownloadFileCount->setString(
            FormatString("更新文件总数: %d/%d", m_nDownloadIndex + 1, static_cast<int>(m_vecDownloadFile.size()))
                .c_str());
    }
    std::string shown = entry.strShowName;
    if (shown.empty()) {
        // Without a display name, the local file's base name is shown, so ".../Resource/ui/a.png"
        // shows "a.png".
        const size_t slash = entry.strLocalPath.rfind('/');
        shown = slash == std::string::npos ? entry.strLocalPath : entry.strLocalPath.substr(slash + 1);
    }
    if (m_pccbDownloadingFile != nullptr) {
        m_pccbDownloadingFile->setString(FormatString("正在更新 %s", shown.c_str()).c_str());
    }
    // The text and the bar start again from zero for each new file.
    if (m_pccbDownloadProgress != nullptr) {
        m_pccbDownloadProgress->setString("0.00%");
    }
    if (m_pProgressTimer != nullptr) {
        m_pProgressTimer->setPercentage(0);
    }
}

void LaunchFrame::downloadBytes(long done, long total)
{
    // An unknown or zero total is ignored, which also avoids dividing by zero.
    if (total < 1) {
        return;
    }
    // For example, 512 of 2048 bytes gives 25.00%.
    const float percent = static_cast<float>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
    if (m_pccbDownloadProgress != nullptr) {
        m_pccbDownloadProgress->setString(FormatString("%0.2f%%", static_cast<double>(percent)).c_str());
    }
    if (m_pProgressTimer != nullptr) {
        m_pProgressTimer->setPercentage(percent);
    }
}

void LaunchFrame::_enterLogin(float /*dt*/)
{
    CGameRuntimeInfor* facts = CGameRuntimeInfor::getInstance();
    // If the server list does not load, the update ends in a box, and the version is not stored.
    if (!facts->loadServers()) {
        m_lErrorDialogId = _showBox(kTextServersBroken, CMessageBox::BUTTON_OK, false);
        return;
    }
    facts->setVersion(m_strVersion);
    CResourceControl::getInstance()->loadResource();
    CScenseManager* scenes = CScenseManager::getInstance();
    // built tells whether the login page was pushed; the listener hears the outcome either way,
    // and this page is removed in both cases.
    const bool built = scenes->pushUI(CCB_ID_LOGIN, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_LOGIN) != nullptr;
    if (g_handOverListener) {
        g_handOverListener(built);
    }
    scenes->removeUI(this);
}

void LaunchFrame::onClickMessageBox(unsigned long dialogId, int button)
{
    // Id 0 means no box was created.
    if (dialogId == 0) {
        return;
    }
    // Every answer but a retry ends the process, which would skip the page's destructor.
    if (dialogId != m_lReconnectDialogId || button != CMessageBox::BUTTON_OK) {
        _endRecordingPass();
    }
    if (dialogId == m_lErrorDialogId) {
        // Nothing the player can do here: a failure, so the status says so.
        ClientExit::exitWith(1);
    } else if (dialogId == m_lReconnectDialogId) {
        if (button == CMessageBox::BUTTON_OK) {
            m_downloadFile->downloadFileAgain();
        } else {
            ClientExit::exitWith(0);
        }
    } else if (dialogId == m_lUpdateDialogId) {
        const std::string url = CGameRuntimeInfor::getInstance()->getDownloadAppUrl();
        // The store page opens only on OK with a known address; the client exits after either
        // answer.
        if (button == CMessageBox::BUTTON_OK && !url.empty()) {
            COpenUrl::getInstance()->openUrl(url);
        }
        ClientExit::exitWith(0);
    }
}

// The layout has no menu items for this page, so no selector is resolved; the same holds for
// controls below.
SEL_MenuHandler LaunchFrame::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler LaunchFrame::onResolveCCBCCControlSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool LaunchFrame::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "LaunchFrame";
    const char* name = pMemberVariableName;
    // The binding stops at the first name that matches, and any other name is reported as unbound.
    return bindLayoutMember(page, "downloadFileCount", name, pNode, m_pccbDownloadFileCount) ||
           bindLayoutMember(page, "downloadingFile", name, pNode, m_pccbDownloadingFile) ||
           bindLayoutMember(page, "txtProgress", name, pNode, m_pccbDownloadProgress) ||
           bindLayoutMember(page, "posProgress", name, pNode, m_pccbPosProgress);
}

void LaunchFrame::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // All four start hidden; _layoutUI shows the ones each phase needs.
    for (CCNode* hidden : {static_cast<CCNode*>(m_pccbDownloadFileCount), static_cast<CCNode*>(m_pccbDownloadingFile),
                           static_cast<CCNode*>(m_pccbDownloadProgress), static_cast<CCNode*>(m_pccbPosProgress)}) {
        if (hidden != nullptr) {
            hidden->setVisible(false);
        }
    }
}
