/*
 * A process-wide singleton for the install's version checks and the server list. The stored
 * version, read from user settings with the built-in version as default, is compared part by part
 * with the built-in one to decide whether cached user data may be cleared. loadServers reads the
 * downloaded server table into m_servers, then reloads the login history from settings, drops ids
 * the table does not have, and saves again if anything was dropped. The history is kept
 * most-recent-first and is saved as a run of "{##id##}" entries.
 */
#include "GameRuntimeInfor.h"

#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"
#include "Common/Storage/UserDefaultManager.h"

#include <algorithm>
#include <tuple>

namespace {

const char kBuiltInVersion[] = "1.0.0";
const char kServerConfigFile[] = "serverConfig.txt";
// The delimiters of one saved id: ids 3 and 7 are saved as "{##3##}{##7##}".
const char kRunOpen[] = "{##";
const char kRunClose[] = "##}";

std::tuple<int, int, int> versionOf(const std::string& text)
{
    const VERSION_INFOR version = convertVersion(text);
    // The tuple compares lexicographically, so 1.2.0 is older than 1.10.0 because 2 < 10.
    return {version.major, version.minor, version.patch};
}

std::string storedVersion()
{
    // A missing key yields the built-in version, which is never older than itself.
    return CUserDefaultManager::getInstance()->getValue(USER_KEY_VERSION, kBuiltInVersion);
}

// Whether the stored version is older than the built-in one, comparing the parts in order: a
// per-part test would call 2.-1.0 older and wipe the resources of a newer install.
bool storedVersionIsOlder()
{
    // Stored 0.9.5 against 1.0.0 gives (0,9,5) < (1,0,0), which is true.
    return versionOf(storedVersion()) < versionOf(kBuiltInVersion);
}

// The file is downloaded: it is read only through the table reader, and nothing here
// connects to the hosts it names.
bool readServerTable(std::vector<GAME_SEVER_INFOR>& rows)
{
    const std::string path = GetCommonWritablePath(kServerConfigFile);
    CParserResFile file;
    // On failure, rows is left as it was and the caller keeps its current server map.
    if (path.empty() || !file.parser(path)) {
        return false;
    }
    for (int row = 0; row < file.getLineCount(); ++row) {
        if (file.isBlankRow(row)) {
            continue;
        }
        GAME_SEVER_INFOR server;
        server.id = file.getIntValue(row, "id");
        server.name = file.getStringValue(row, "name");
        server.ip = file.getStringValue(row, "ip");
        server.port = file.getIntValue(row, "port");
        server.status = file.getIntValue(row, "status");
        rows.push_back(std::move(server));
    }
    return true;
}

} // namespace

CGameRuntimeInfor* CGameRuntimeInfor::m_pGameRuntimeInfor = nullptr;

CGameRuntimeInfor* CGameRuntimeInfor::getInstance()
{
    if (m_pGameRuntimeInfor == nullptr) {
        m_pGameRuntimeInfor = new CGameRuntimeInfor();
    }
    return m_pGameRuntimeInfor;
}

void CGameRuntimeInfor::purgeInstance()
{
    // The pointer is nulled before the delete, so a later getInstance builds a fresh object.
    CGameRuntimeInfor* dying = m_pGameRuntimeInfor;
    m_pGameRuntimeInfor = nullptr;
    delete dying;
}

void CGameRuntimeInfor::setVersion(const std::string& version)
{
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();
    settings->setValue(USER_KEY_VERSION, version);
    // Flushes at once, so the version persists even if the process ends right after.
    settings->flush();
}

std::string CGameRuntimeInfor::getVersion() const
{
    // A stored version older than the built-in one is reported as the built-in one. An equal or
    // newer stored version is returned as stored.
    return storedVersionIsOlder() ? kBuiltInVersion : storedVersion();
}

bool CGameRuntimeInfor::canClearUserResource() const
{
    return storedVersionIsOlder();
}

bool CGameRuntimeInfor::canClearBubbleData() const
{
    return storedVersionIsOlder();
}

bool CGameRuntimeInfor::loadServers()
{
    std::vector<GAME_SEVER_INFOR> rows;
    if (!readServerTable(rows)) {
        return false;
    }
    _applyServerTable(rows);
    return true;
}

void CGameRuntimeInfor::_applyServerTable(const std::vector<GAME_SEVER_INFOR>& rows)
{
    m_servers.clear();
    for (const GAME_SEVER_INFOR& server : rows) {
        // If the table lists an id twice, its later row wins.
        m_servers[server.id] = server;
    }
    _parserLoginServerList();
    const size_t before = m_loginServers.size();
    m_loginServers.erase(std::remove_if(m_loginServers.begin(), m_loginServers.end(),
                                        [this](int id) { return m_servers.count(id) == 0; }),
                         m_loginServers.end());
    // Saves only when ids were dropped, so a plain load does not rewrite the settings.
    if (m_loginServers.size() != before) {
        _saveLoginServerList();
    }
}

const GAME_SEVER_INFOR* CGameRuntimeInfor::getServer(int id) const
{
    auto it = m_servers.find(id);
    return it == m_servers.end() ? nullptr : &it->second;
}

void CGameRuntimeInfor::setCurretLoginServer(int id)
{
    m_serverId = id;
    // m_serverId is always updated, but an id already at the front skips the save.
    if (!m_loginServers.empty() && m_loginServers.front() == id) {
        return;
    }
    // Moves the id to the front: history [5, 3, 7] with 7 chosen becomes [7, 5, 3].
    m_loginServers.erase(std::remove(m_loginServers.begin(), m_loginServers.end(), id), m_loginServers.end());
    m_loginServers.insert(m_loginServers.begin(), id);
    _saveLoginServerList();
}

const GAME_SEVER_INFOR* CGameRuntimeInfor::getCurrentLoginServer() const
{
    if (!m_loginServers.empty()) {
        // Null when the front id has no row, which can happen for ids added through
        // setCurretLoginServer.
        return getServer(m_loginServers.front());
    }
    // With no history, the server with the highest id is returned, because the map is ordered.
    return m_servers.empty() ? nullptr : &m_servers.rbegin()->second;
}

std::vector<GAME_SEVER_INFOR> CGameRuntimeInfor::getLoginServerList() const
{
    std::vector<GAME_SEVER_INFOR> result;
    for (int id : m_loginServers) {
        const GAME_SEVER_INFOR* server = getServer(id);
        if (server != nullptr) {
            result.push_back(*server);
        }
    }
    return result;
}

void CGameRuntimeInfor::_parserLoginServerList()
{
    m_loginServers.clear();
    const std::string text = CUserDefaultManager::getInstance()->getValue(USER_KEY_LOGIN_SERVERS, "");
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find(kRunOpen, pos);
        if (open == std::string::npos) {
            return;
        }
        // sizeof counts the terminator, so 1 is subtracted to skip exactly the three delimiter
        // characters.
        const size_t begin = open + sizeof(kRunOpen) - 1;
        const size_t close = text.find(kRunClose, begin);
        // An unclosed run ends parsing. The ids read before it are kept.
        if (close == std::string::npos) {
            return;
        }
        // atoi's prefix rule, with a long digit run clamped rather than undefined.
        m_loginServers.push_back(CParserResFile::parseInt(text.substr(begin, close - begin)));
        pos = close + sizeof(kRunClose) - 1;
    }
}

void CGameRuntimeInfor::_saveLoginServerList()
{
    std::string text;
    for (int id : m_loginServers) {
        // Uses the same delimiters that _parserLoginServerList searches for.
        text += FormatString("{##%d##}", id);
    }
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();
    settings->setValue(USER_KEY_LOGIN_SERVERS, text);
    settings->flush();
}
