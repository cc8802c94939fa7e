#ifndef CLASSES_UI_LAYOUT_LOGIN_LOGINNETWORKCONTROL_H
#define CLASSES_UI_LAYOUT_LOGIN_LOGINNETWORKCONTROL_H

#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Player.pb.h"

#include "cocoa/CCObject.h"

#include <string>

// What the control sends when the connection comes up (0 and 1 are not used).
enum LOGIN_MODE {
    LOGIN_MODE_CREATE_ROLE = 2, // the stored creation request
    LOGIN_MODE_LOGIN = 3,       // the login request; stays so while the game runs
    LOGIN_MODE_LOG_OFF = 4,     // nothing: connection reports are ignored
};

// Takes the player from a chosen server into the game and keeps the link: connects, logs in or
// creates a character, fills the data model by the chain 40001, 60001, 20011 (and 50001 from
// level 15), opens the main scene, beats every 5.0 s, reconnects silently up to three times in
// a row before asking, and logs off. It speaks only through message boxes and the pages it
// pushes and removes. A process-lifetime singleton; main thread only.
//
// The timer target (CCObject) is the first base: the scheduler calls its selectors through the
// base's address, which the sanitizer wants to be the object's own.
class CLoginNetworkControl : public engine::CCObject,
                             public CNetworkDataDelegate,
                             public CMessageBoxDelegate,
                             public CNotificationDelegate {
public:
    static constexpr float kHeartBeatSeconds = 5.0f;
    static constexpr float kLoginTimeOutSeconds = 15.0f;
    static constexpr int kSilentReconnects = 3;
    static constexpr int kPetLevel = 15;
    static const char* const kDefaultServicePhone;

    // Built on first use (registering for its replies, the kick event and the scene-backed
    // network host's status changes); never destroyed.
    static CLoginNetworkControl* getInstance();

    void login(int serverId);
    void createCharacter(const OPPlayerCreate& request);
    void logOff();
    void notifyNetworkStatus(NETWORK_STATUS status);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    // The customer-service phone of the locked and deleted account texts (client.conf).
    void setServicePhone(const std::string& phone) { m_servicePhone = phone; }

    LOGIN_MODE getLoginMode() const { return m_eLoginMode; }
    NETWORK_STATUS getNetworkStatus() const { return m_eNetworkStatus; }
    int getReconnectCount() const { return m_nReconnectCount; }
    bool isKickedOut() const { return m_bKickedOut; }
    int getServerId() const { return m_nServerId; }

private:
    CLoginNetworkControl();
    ~CLoginNetworkControl() override;

    void _connectServer(int serverId);
    void _disconnect();
    void _sendLogin();
    void _sendCreateCharacter();
    void _LoginTimeOut(float dt);
    void _heartBeat(float dt);
    void _armTimeOut();
    void _disarmTimeOut();
    void _dealwithLoginCommand(const std::string& body);
    void _dealwithCreateCharacter(const std::string& body);
    void _dealwithPropsCommand(const std::string& body);
    void _dealwithEquipCommand(const std::string& body);
    void _dealwithJobPointCommand(const std::string& body);
    void _dealwithPetInfoCommand(const std::string& body);
    void _sendPropsRequest();
    void _sendEquipRequest();
    void _sendJobPointRequest();
    void _sendPetInfoRequest();
    void _startPlaying(const OPPlayerCreateRet* created, const OPLoginRet* login);
    void _onLineTime(int minutes);
    void _enterGame();
    void _processCreateRole() {}
    void _processSubmitExpandData() {}
    // The box's dialog id, or 0 when no box was built.
    unsigned long _showBox(const std::string& text, int flags, CMessageBoxDelegate* delegate, bool centred);
    // Whether the server's version is ahead of the client's.
    static bool _serverVersionIsNewer(const std::string& client, const std::string& server);

    int m_nServerId = 0;
    NETWORK_STATUS m_eNetworkStatus = NETWORK_STATUS_CLOSED;
    OPPlayerCreate m_createRequest;
    LOGIN_MODE m_eLoginMode = LOGIN_MODE_LOG_OFF;
    int m_nReconnectCount = 0;
    bool m_bHeartBeatAnswered = true;
    bool m_bKickedOut = false;
    unsigned long m_lRetryDialogId = 0;
    unsigned long m_lKickedDialogId = 0;
    unsigned long m_lVersionDialogId = 0;
    unsigned long m_lTimeOutDialogId = 0;
    unsigned long m_lAccountDialogId = 0;
    std::string m_servicePhone = kDefaultServicePhone;
};

#endif
