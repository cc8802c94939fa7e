// Connects to a local game server, attaches the push handler, sends one heartbeat and prints
// what the pushes do to the data model.
#include "ToolNumbers.h"

#include "CommonNetworkCenter.h"
#include "DataCenter.h"

#include "Player.pb.h"

#include "CCScheduler.h"
#include "base_nodes/CCNode.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

void usage()
{
    std::printf("usage: push_probe --port N [--host ADDRESS] [--seconds S]\n"
                "Connects to the game server (default host 127.0.0.1), attaches the push handler,\n"
                "sends one heartbeat (20009) once connected and runs frames for S seconds (default 2).\n"
                "Prints one line per push and per event, then a summary of the stores ending with\n"
                "\"battles N golden N level N\".\n");
}

// The screen as lines of text; pages are plain nodes the probe owns.
class PrintingHost : public CCommonNetworkHost, public CNetworkCenterHost {
public:
    // Releases each page node that pushUI created with new.
    ~PrintingHost() override
    {
        for (engine::CCNode* node : m_nodes) {
            node->release();
        }
    }
    void toast(const std::string& text, float seconds, const engine::ccColor3B& color) override
    {
        std::printf("screen toast \"%s\" %.1fs (%d, %d, %d)\n", text.c_str(), seconds, color.r, color.g, color.b);
    }
    bool hasSceneChild(SCENSE_NODE_TAG tag) override
    {
        // Pages are never removed, so once pushed, a tag stays present for the rest of the run.
        for (engine::CCNode* node : m_nodes) {
            if (node->getTag() == tag) {
                return true;
            }
        }
        return false;
    }
    // Creates a bare node carrying the tag; it is never placed in a scene and is only kept for
    // hasSceneChild and later release.
    engine::CCNode* pushUI(CCB_ID pageId, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag) override
    {
        std::printf("screen page %d z-order %d tag %d\n", pageId, zOrder, tag);
        auto* node = new engine::CCNode();
        node->init();
        node->setTag(tag);
        m_nodes.push_back(node);
        return node;
    }
    void showOfflineFightAccount(engine::CCNode* popup, const PushOfflineResult& result) override
    {
        (void)popup;
        std::printf("screen offline report map %d\n", result.mapid());
    }
    void processPayResult(const std::string& body) override
    {
        std::printf("screen payment result %zu bytes\n", body.size());
    }
    // Loading indicators have nothing to show on a text screen.
    void showLoading() override {}
    void hideLoading() override {}
    void statusChanged(NETWORK_STATUS status) override { std::printf("status %d\n", status); }

private:
    std::vector<engine::CCNode*> m_nodes;
};

// Sits in front of the handler for its ids: prints each push, then hands it on.
class PushTap : public CNetworkDataDelegate {
public:
    explicit PushTap(CCommonNetworkCenter* handler) : m_handler(handler) {}
    void doWithNetworkData(int commandId, const std::string& body) override
    {
        std::printf("push %d %zu bytes\n", commandId, body.size());
        // Printing comes first, so each push's line appears before the handler updates the data
        // model and raises any events.
        m_handler->doWithNetworkData(commandId, body);
    }

private:
    CCommonNetworkCenter* m_handler;
};

class EventPrinter : public CNotificationDelegate {
public:
    EventPrinter()
    {
        // Registers for every notification type from 0 through NOTIFY_REFINE_GUIDE_1011; the
        // destructor unregisters the same range.
        for (int n = 0; n <= NOTIFY_REFINE_GUIDE_1011; ++n) {
            CNotificationCenter::getInstance()->registerNotification(static_cast<NOTIFY_TYPE>(n), this);
        }
    }
    ~EventPrinter() override
    {
        for (int n = 0; n <= NOTIFY_REFINE_GUIDE_1011; ++n) {
            CNotificationCenter::getInstance()->unregisterNotification(static_cast<NOTIFY_TYPE>(n), this);
        }
    }
    void notifyEvent(NOTIFY_TYPE type, void* data) override
    {
        (void)data;
        std::printf("event %d\n", type);
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    // -1 marks the port as not given; the check after the loop makes --port required.
    long port = -1;
    double seconds = 2.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const char* value = argv[++i];
        // A value that does not parse, or is out of range (as in "--port 0"), falls through to
        // usage and exit 2.
        if (arg == "--port" && toolargs::parseLong(value, 1, 65535, port)) {
            continue;
        }
        if (arg == "--seconds" && toolargs::parseDouble(value, 0.0, 3600.0, seconds)) {
            continue;
        }
        if (arg == "--host") {
            host = value;
            continue;
        }
        usage();
        return 2;
    }
    if (port < 0) {
        usage();
        return 2;
    }

    // These outlive the inner block, so the network objects that point at them are destroyed
    // first.
    PrintingHost screen;
    engine::CCScheduler scheduler;
    CSchedulerFrameDriver frames(&scheduler);
    EventPrinter events;
    {
        CNetworkCenter centre;
        centre.setHost(&screen);
        centre.setFrameScheduler(&frames);
        CCommonNetworkCenter handler;
        handler.setHost(&screen);
        handler.setNetworkCenter(&centre);
        handler.attachCommonCommands();
        PushTap tap(&handler);
        // The tap is registered for each of the handler's command ids, so every push reaches the
        // handler through it.
        for (int id : CCommonNetworkCenter::commandIds()) {
            centre.registerDataDelegate(id, &tap);
        }

        // Connecting proceeds while frames run; the loop polls the status each frame.
        centre.connect(host, static_cast<int>(port));
        bool heartbeatSent = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // Each pass advances the scheduler a fixed sixtieth of a second while sleeping only 5
            // ms.
            scheduler.update(1.0f / 60.0f);
            // The heartbeat is sent once, on the first frame that sees the connected status.
            if (!heartbeatSent && centre.getStatus() == NETWORK_STATUS_CONNECTED) {
                OPHeart heart;
                heart.set_version(0);
                centre.send(20009, &heart, false, false);
                heartbeatSent = true;
                std::printf("heartbeat sent\n");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Teardown order: detach the handler's commands, disconnect, then clear the scheduler
        // before these objects leave scope.
        handler.detachCommonCommands();
        centre.disconnect();
        scheduler.unscheduleAll();
        if (!heartbeatSent) {
            std::printf("never connected\n");
        }
    }

    // The data centre is a singleton, so the stores the pushes filled are still readable after the
    // network objects are gone; the last line has the form the usage text names.
    CDataCenter* data = CDataCenter::getInstance();
    CPlayerData* player = data->getPlayerDataCenter();
    std::printf("silver %lld vip %d experience %d/%d map %d\n", static_cast<long long>(player->getSilver()),
                player->getVipLevel(), player->getExperience(), player->getUpExperience(), player->getMapId());
    std::printf("equipment %d props %d\n", data->getEquipDataCenter()->bag_size(),
                data->getPropsDataCenter()->bag_size());
    std::printf("battles %d golden %d level %d\n", data->getBattleDataCenter()->battleInfoSize(), player->getGolden(),
                player->getLevel());
    return 0;
}
