#ifndef TESTS_NET_PUSHFIXTURE_H
#define TESTS_NET_PUSHFIXTURE_H

// The push handler wired to a test network centre that talks to the fake game server, with
// the real stores, event bus and small rule tables, a recording screen host and an observer
// of every event.

#include "CentreFixture.h"
#include "CommonNetworkCenter.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "NotifyRecorder.h"
#include "StoreFixtures.h"

#include "Battle.pb.h"

#include "base_nodes/CCNode.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pushtest {

struct PushUICall {
    int pageId;
    int zOrder;
    int tag;
};

// The screen as the handler sees it: scene children by tag, pages built on demand (or not),
// and a record of every call.
class RecordingPushHost : public CCommonNetworkHost {
public:
    ~RecordingPushHost() override { clear(); }

    void toast(const std::string& text, float seconds, const engine::ccColor3B& color) override
    {
        toasts.push_back(testsupport::RecordedToast{text, seconds, color, 0});
        calls.push_back("toast");
    }
    bool hasSceneChild(SCENSE_NODE_TAG tag) override { return sceneTags.count(tag) != 0; }
    engine::CCNode* pushUI(CCB_ID pageId, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag) override
    {
        pushed.push_back(PushUICall{pageId, zOrder, tag});
        calls.push_back("pushUI:" + std::to_string(pageId));
        if (!buildPages) {
            return nullptr;
        }
        // Not autoreleased: no pool is drained here. Released by clear().
        auto* node = new engine::CCNode();
        node->init();
        nodes.push_back(node);
        sceneTags.insert(tag);
        return node;
    }
    void showOfflineFightAccount(engine::CCNode* popup, const PushOfflineResult& result) override
    {
        reports.push_back(Report{popup, result});
        calls.push_back("report");
    }
    void processPayResult(const std::string& body) override
    {
        payBodies.push_back(body);
        calls.push_back("pay");
    }

    void clear()
    {
        for (engine::CCNode* node : nodes) {
            node->release();
        }
        nodes.clear();
        sceneTags.clear();
        toasts.clear();
        pushed.clear();
        reports.clear();
        payBodies.clear();
        calls.clear();
    }

    struct Report {
        engine::CCNode* popup;
        PushOfflineResult result;
    };

    bool buildPages = true;
    std::set<int> sceneTags;
    std::vector<engine::CCNode*> nodes;
    std::vector<testsupport::RecordedToast> toasts;
    std::vector<PushUICall> pushed;
    std::vector<Report> reports;
    std::vector<std::string> payBodies;
    std::vector<std::string> calls;
};

// Copies of the payloads the shared recorder does not decode: the marquee body (37) and the
// mercenary attributes (12).
class PayloadObserver : public CNotificationDelegate {
public:
    PayloadObserver();
    ~PayloadObserver() override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    std::vector<std::string> marqueeBodies;
    std::vector<std::string> petAttributes;
};

class PushTest : public nettest::CentreTest {
protected:
    static constexpr int kServerId = 3;
    static constexpr const char* kAccountId = "qx_1024";
    // The sentinel frame that tells every earlier push has been handled.
    static constexpr int kSentinelId = 40001;

    void SetUp() override;
    void TearDown() override;

    // Empty stores, no guild, not in game; then the bus log and the host records are cleared.
    void resetModel();
    // Waits until every frame the server sent so far has been dispatched.
    void flush();
    void push(int commandId, const google::protobuf::MessageLite& message);
    void pushBody(int commandId, const std::string& body);
    void joinGuild(int contribution);
    std::vector<int> eventTypes() const { return log->types(); }
    std::string events() const;

    storefixtures::LoadedStoreTables tables;
    CResourceControl registry;
    RecordingPushHost pushHost;
    CCommonNetworkCenter handler;
    std::shared_ptr<testsupport::NotifyLog> log = std::make_shared<testsupport::NotifyLog>();
    std::unique_ptr<testsupport::RecordingObserver> observer;
    PayloadObserver payloads;
    nettest::RecordingDelegate sentinel;
    int sentinelsSent = 0;
    CDataCenter* data = CDataCenter::getInstance();
};

// Instance ids of equipment and props in the tests stay below this.
constexpr int64_t kProbedIds = 100;

// Text of everything the stores hold that pushes change, for comparing two runs.
std::string modelSnapshot();

} // namespace pushtest

#endif
