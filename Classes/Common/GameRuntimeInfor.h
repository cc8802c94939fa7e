#ifndef CLASSES_COMMON_GAMERUNTIMEINFOR_H
#define CLASSES_COMMON_GAMERUNTIMEINFOR_H

#include <map>
#include <string>
#include <vector>

// One game server of serverConfig.txt.
struct GAME_SEVER_INFOR {
    int id = 0;
    std::string name;
    // Host name or address.
    std::string ip;
    int port = 0;
    // 0 to 3: the chooser's status mark.
    int status = 0;
};

// Facts of the running client that are not game state: account, device, platform, resource
// version, the server list, the servers logged into recently, the current server, whether
// the game is entered and the online-reward step. Created on first use, kept for the process
// and never cleared (log-off resets the in-game flag only). Main thread only. Changes of the
// version and of the recent list are written to the settings and flushed at once.
class CGameRuntimeInfor {
public:
    static CGameRuntimeInfor* getInstance();
    // Drops the instance; the next getInstance starts with no facts. For tests, which start each
    // case from a fresh one (the stored settings are theirs to keep or purge).
    static void purgeInstance();

    void setAccountId(const std::string& id) { m_accountId = id; }
    std::string getAccountId() const { return m_accountId; }
    void setDeviceId(const std::string& id) { m_deviceId = id; }
    std::string getDeviceId() const { return m_deviceId; }
    void setDeviceModel(const std::string& model) { m_deviceModel = model; }
    std::string getDeviceMode() const { return m_deviceModel; }
    void setPlatform(const std::string& platform) { m_platform = platform; }
    std::string getPlatform() const { return m_platform; }

    void setVersion(const std::string& version);
    // The stored text when it is at least "1.0.0", else "1.0.0".
    std::string getVersion() const;
    // True when the stored version is older than the built-in one.
    bool canClearUserResource() const;
    bool canClearBubbleData() const;

    void setServerId(int id) { m_serverId = id; }
    int getServerId() const { return m_serverId; }

    // Reads serverConfig.txt of the writable "Common" folder and the recent servers, and
    // forgets recent ids the list lacks. False, with nothing changed, when the file cannot be
    // read.
    bool loadServers();
    // Pointers stay valid until the next loadServers.
    const GAME_SEVER_INFOR* getServer(int id) const;
    const std::map<int, GAME_SEVER_INFOR>* getServerList() const { return &m_servers; }

    // The id becomes the current server and the most recent one.
    void setCurretLoginServer(int id);
    // The most recent server; null when the list lacks it; the highest id when there is no
    // recent server.
    const GAME_SEVER_INFOR* getCurrentLoginServer() const;
    // The recent servers the list knows, most recent first.
    std::vector<GAME_SEVER_INFOR> getLoginServerList() const;

    void setDownloadAppUrl(const std::string& url) { m_downloadAppUrl = url; }
    std::string getDownloadAppUrl() const { return m_downloadAppUrl; }

    // Whole seconds of the engine's time of day: a long, which 32 bits outgrow in 2038.
    void setOnlineStep(long step) { m_onlineStep = step; }
    long getOnlineStep() const { return m_onlineStep; }

    void enterGame(bool inGame) { m_inGame = inGame; }
    bool isInGame() const { return m_inGame; }

private:
    // Tests fill the server list without the file through it.
    friend struct GameRuntimeInforTestAccess;

    CGameRuntimeInfor() = default;

    void _parserLoginServerList();
    void _saveLoginServerList();
    // Replaces the server list by the rows (a later row of an id wins) and prunes the
    // recent list against it.
    void _applyServerTable(const std::vector<GAME_SEVER_INFOR>& rows);

    static CGameRuntimeInfor* m_pGameRuntimeInfor;

    std::string m_accountId;
    std::string m_deviceId;
    std::string m_deviceModel;
    std::string m_platform;
    int m_serverId = 0;
    long m_onlineStep = 0;
    std::map<int, GAME_SEVER_INFOR> m_servers;
    std::vector<int> m_loginServers;
    bool m_inGame = false;
    std::string m_downloadAppUrl;
};

#endif
