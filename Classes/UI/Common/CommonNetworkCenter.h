#ifndef CLASSES_UI_COMMON_COMMONNETWORKCENTER_H
#define CLASSES_UI_COMMON_COMMONNETWORKCENTER_H

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"
#include "PageIds.h"

#include "ccTypes.h"

#include <array>
#include <string>

namespace engine {
class CCNode;
}
class CResourceControl;
class PushOfflineResult;

// What the push handler needs of the screen and of the payment controller; the shell installs
// an adapter over the scene manager, the toast, the battle report popup and the recharge
// controller.
class CCommonNetworkHost {
public:
    virtual ~CCommonNetworkHost() = default;
    virtual void toast(const std::string& text, float seconds, const engine::ccColor3B& color) = 0;
    virtual bool hasSceneChild(SCENSE_NODE_TAG tag) = 0;
    // Builds the page with no data and no owner and adds it to the scene; null when it cannot
    // be built. The scene owns the page.
    virtual engine::CCNode* pushUI(CCB_ID pageId, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag) = 0;
    // Fills the battle report popup that pushUI returned with an offline result.
    virtual void showOfflineFightAccount(engine::CCNode* popup, const PushOfflineResult& result) = 0;
    // The unparsed payment result body, for the payment controller.
    virtual void processPayResult(const std::string& body) = 0;
    // The server answered the request with an error instead of its reply.
    virtual void requestRefused(int requestId) { (void)requestId; }
};

// Receiver of everything the game server sends unasked: error answers and the pushes that keep
// the data model in step. Each push is parsed, applied at once to the stores (which publish
// their own events), the badge centre or the screen, and dropped; the handler keeps no state.
// Main thread only: the network centre calls it from its per-frame poll.
class CCommonNetworkCenter : public CNetworkDataDelegate, public CNotificationDelegate {
public:
    static constexpr int kCommandCount = 13;
    // Registration order, which detaching follows as well.
    static const std::array<int, kCommandCount>& commandIds();

    // Created on first use and never destroyed.
    static CCommonNetworkCenter* getInstance();

    CCommonNetworkCenter();
    ~CCommonNetworkCenter() override;

    void attachCommonCommands();
    void detachCommonCommands();
    void doWithNetworkData(int commandId, const std::string& body) override;
    // Listens to event 37 only to stay on the bus; nothing is done with any event.
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    std::string _convertErrorCodeToString(int code) const;

    // Wiring. None is owned; each must outlive its use here (or be replaced before it goes).
    // Without a host the stores still change and each screen call is skipped with a log line.
    void setHost(CCommonNetworkHost* host) { m_host = host; }
    // The process-wide network centre and table registry by default; tests hand their own.
    void setNetworkCenter(CNetworkCenter* centre) { m_centre = centre; }
    void setResourceControl(CResourceControl* registry) { m_registry = registry; }

private:
    void _dealWithErrorCommand(const std::string& body);
    void _dealWithKickoutCommand(const std::string& body);
    void _dealWithBattleSyncCommand(const std::string& body);
    void _dealWithConsumeCommand(const std::string& body);
    void _dealWithAwardCommand(const std::string& body);
    void _dealWithAttrCommand(const std::string& body);
    void _dealWithPetAttrCommand(const std::string& body);
    void _dealWithCommonDataCommand(const std::string& body);
    void _dealWithToolCommand(const std::string& body);
    void _dealWithRedSignCommand(const std::string& body);
    void _dealWithPayRetCommand(const std::string& body);
    void _dealWithFullServiceAnnoucement(const std::string& body);
    void _dealWithOfflineFightCommand(const std::string& body);

    CNetworkCenter* _centre() const;
    // Null, with one log line naming the action, when no host is installed.
    CCommonNetworkHost* _host(const char* action) const;

    struct PushHandler {
        int commandId;
        void (CCommonNetworkCenter::*handler)(const std::string& body);
    };
    // In registration order.
    static const std::array<PushHandler, kCommandCount> s_handlers;

    static CCommonNetworkCenter* m_pCommonNetworkCenter;

    CCommonNetworkHost* m_host = nullptr;
    CNetworkCenter* m_centre = nullptr;
    CResourceControl* m_registry = nullptr;
};

#endif
