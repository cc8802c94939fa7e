#pragma once
// Rows of a page-visit table that need the same session share one login. The rows of a group
// run in one test: the first after a login to a fake game server playing the group's script,
// each later one after the client is brought back to the home page a fresh login shows (what
// the row left on top of it removed, the home page entered again by the banner's home button),
// and only once the scene, the main scene's frame root and the reply listeners are again as the
// login left them. A row that fails leaves the next one a new login.

#include "DriverScene.h"
#include "GameSession.h"

#include "Friends/FriendCOPCenter.h"
#include "Login/LoginNetworkControl.h"
#include "Main/CMainScene.h"
#include "SceneManager.h"

#include "Network/NetworkCenter.h"

#include "FakeGameServer.h"
#include "FakeScript.h"

#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace clienttest {

// Where every row of a shared session starts: what the scene, the main scene's frame root and the
// network centre hold once a login has settled.
struct HomeState {
    std::vector<std::string> scene;       // the scene's children: class and tag
    std::vector<std::string> frameRoot;   // the frame root's children: class, shown or hidden
    std::map<int, std::string> listeners; // reply id: its receiver's class in the scene, or its address
    bool loading = false;                 // the loading overlay shown
    size_t pending = 0;                   // requests waiting for their answer
};

// Every reply receiver at or below NODE.
inline void sharedLoginReceivers(engine::CCNode* node, std::map<const CNetworkDataDelegate*, engine::CCNode*>& out)
{
    if (node == nullptr) {
        return;
    }
    if (auto* receiver = dynamic_cast<CNetworkDataDelegate*>(node)) {
        out[receiver] = node;
    }
    engine::CCArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        sharedLoginReceivers(static_cast<engine::CCNode*>(children->objectAtIndex(i)), out);
    }
}

inline HomeState homeStateNow()
{
    HomeState state;
    engine::CCNode* scene = CScenseManager::getInstance()->getScene();
    engine::CCArray* children = scene != nullptr ? scene->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<engine::CCNode*>(children->objectAtIndex(i));
        state.scene.push_back(driverscene::className(child) + " tag=" + std::to_string(child->getTag()));
    }
    CMainScene* main = CMainScene::running();
    children = main != nullptr ? main->getFrameRoot()->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<engine::CCNode*>(children->objectAtIndex(i));
        state.frameRoot.push_back(driverscene::className(child) + (child->isVisible() ? " shown" : " hidden"));
    }
    // A receiver outside the scene is named by its address only: one a page left behind may be gone.
    std::map<const CNetworkDataDelegate*, engine::CCNode*> inScene;
    sharedLoginReceivers(scene, inScene);
    CNetworkCenter* centre = CNetworkCenter::getInstance();
    size_t seen = 0;
    for (int id = 1; id < 1000000 && seen < centre->getDelegateCount(); ++id) {
        const CNetworkDataDelegate* receiver = centre->getDataDelegate(id);
        if (receiver == nullptr) {
            continue;
        }
        ++seen;
        const auto node = inScene.find(receiver);
        char address[32];
        std::snprintf(address, sizeof(address), "%p", static_cast<const void*>(receiver));
        state.listeners[id] = node != inScene.end() ? driverscene::className(node->second) : std::string(address);
    }
    state.loading = CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_LOADING) != nullptr;
    state.pending = centre->getPendingCount();
    return state;
}

// What differs between two home states, one line each; "" when they are alike.
inline std::string homeStateDifferences(const HomeState& want, const HomeState& have)
{
    const auto joined = [](const std::vector<std::string>& items) {
        std::string all;
        for (const std::string& item : items) {
            all += (all.empty() ? "" : ", ") + item;
        }
        return "[" + all + "]";
    };
    std::string differences;
    if (want.scene != have.scene) {
        differences += "scene " + joined(have.scene) + ", after the login " + joined(want.scene) + "\n";
    }
    if (want.frameRoot != have.frameRoot) {
        differences += "frame root " + joined(have.frameRoot) + ", after the login " + joined(want.frameRoot) + "\n";
    }
    std::set<int> ids;
    for (const auto& entry : want.listeners) {
        ids.insert(entry.first);
    }
    for (const auto& entry : have.listeners) {
        ids.insert(entry.first);
    }
    for (int id : ids) {
        const auto before = want.listeners.find(id);
        const auto now = have.listeners.find(id);
        const std::string was = before != want.listeners.end() ? before->second : "nobody";
        const std::string is = now != have.listeners.end() ? now->second : "nobody";
        if (was != is) {
            differences += "reply " + std::to_string(id) + " heard by " + is + ", after the login by " + was + "\n";
        }
    }
    if (have.loading) {
        differences += "the loading overlay is shown\n";
    }
    if (have.pending != 0) {
        differences += std::to_string(have.pending) + " requests wait for their answer\n";
    }
    return differences;
}

// How a row of a table takes its login.
enum class RowLogin {
    Shared, // starts from the home page a login shows, and leaves the session as it found it
    Last,   // leaves the session otherwise (a purchase, a reply id taken from the login): no row after it
    Own,    // needs a login of its own: it checks the login itself, or the time since it
};

// The rows of a table grouped by session, in table order: rows of the same key share a group,
// which a Last row closes; an Own row is a group alone.
template <typename Row>
std::vector<std::vector<const Row*>> sessionGroups(const Row* begin, const Row* end,
                                                   const std::function<std::string(const Row&)>& key,
                                                   const std::function<RowLogin(const Row&)>& login)
{
    std::vector<std::vector<const Row*>> groups;
    std::map<std::string, size_t> open; // key: its group still taking rows
    for (const Row* row = begin; row != end; ++row) {
        const RowLogin how = login(*row);
        if (how == RowLogin::Own) {
            groups.push_back({row});
            continue;
        }
        const auto found = open.find(key(*row));
        if (found != open.end()) {
            groups[found->second].push_back(row);
        } else {
            open[key(*row)] = groups.size();
            groups.push_back({row});
        }
        if (how == RowLogin::Last) {
            open.erase(key(*row));
        }
    }
    return groups;
}

// A script whose answers depend on the order of the requests (`nth`) or on the time since the
// connection (`at`) plays differently for a row that comes later in a session: its rows log in
// alone.
inline bool scriptCountsRequests(const std::string& script)
{
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        std::string command;
        std::string qualifier;
        words >> first >> command >> qualifier;
        if (first == "at" || (first == "on" && qualifier == "nth")) {
            return true;
        }
    }
    return false;
}

// The running client logged in once for the rows of a group. The fake server is the session's
// own; rows reach it through server().
class SharedLoginTest : public GameSessionTest {
public:
    FakeGameServer& server() { return *m_server; }
    // Virtual seconds since the session's login.
    double sessionAge() const { return now() - m_loggedInAt; }

protected:
    // Most virtual seconds a shared session may have lived when a row starts on it. The idle
    // battle page's statistics are asked again a minute after the login and most scripts leave
    // that unanswered (a time-out toast 15 s later): each row ends before that, as after a
    // login of its own.
    static constexpr double kSharedSessionSeconds = 40.0;

    void stopClient() override
    {
        GameSessionTest::stopClient();
        m_server.reset();
    }

    // Runs ROWS (named by NAME) in one session over SCRIPT: a login before the first, the home
    // page again before each later one. A failure is reported under the row's name (the home
    // page's under the row before); the next row then logs in afresh, so that every row runs.
    template <typename Row>
    void runRows(const std::vector<const Row*>& rows, const std::string& script,
                 const std::function<std::string(const Row&)>& name, const std::function<void(const Row&)>& run)
    {
        bool fresh = true;
        std::string previous;
        for (const Row* row : rows) {
            if (!fresh) {
                SCOPED_TRACE("after row " + previous);
                fresh = !passes([&] { backToHome(previous); });
            }
            SCOPED_TRACE("row " + name(*row));
            fresh = !passes([&] {
                if (fresh) {
                    startSession(script);
                } else {
                    EXPECT_LT(sessionAge(), kSharedSessionSeconds)
                        << "the session is " << sessionAge() << " s old when the row starts: its group is too long";
                }
                run(*row);
            });
            previous = name(*row);
        }
    }

    // Logs in to a new fake server playing SCRIPT, after logging off a session already open, and
    // waits until nothing of the login is shown or asked: the state every later row starts from.
    void startSession(const std::string& script)
    {
        if (m_server != nullptr) {
            CLoginNetworkControl::getInstance()->logOff();
            runFor(0.2);
        }
        m_server = std::make_unique<FakeGameServer>();
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, *m_server, error)) << error;
        logInTo(*m_server);
        ASSERT_TRUE(
            runUntil([] { return clienttest::runningHomePage() != nullptr && settled(); }, testsupport::kWaitSeconds))
            << "the login's requests are still unanswered";
        m_loggedInAt = now();
        m_home = homeStateNow();
    }

    // The home page a fresh login shows, after the row PREVIOUS: what it left on top (popups,
    // boxes, toasts, overlays) removed through the scene manager, as their closers remove them,
    // and the home page entered by the banner's home button, which also tells the banner. The
    // state then must be the login's: a row cannot leave a page, listener or request to the next.
    void backToHome(const std::string& previous)
    {
        CScenseManager* scenes = CScenseManager::getInstance();
        std::vector<engine::CCNode*> extra;
        engine::CCArray* children = scenes->getScene()->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            auto* child = static_cast<engine::CCNode*>(children->objectAtIndex(i));
            if (child->getTag() != SCENSE_NODE_TAG_MAIN_SCENE) {
                extra.push_back(child);
            }
        }
        for (engine::CCNode* child : extra) {
            scenes->removeUI(child);
        }
        ASSERT_TRUE(runUntil(settled, testsupport::kWaitSeconds)) << "after " << previous;
        drive("tap CMainBottomBanner.btnHome");
        ASSERT_TRUE(
            runUntil([] { return clienttest::runningHomePage() != nullptr && settled(); }, testsupport::kWaitSeconds))
            << "after " << previous;
        const std::string differences = homeStateDifferences(m_home, homeStateNow());
        ASSERT_EQ(differences, "") << "back on the home page after " << previous;
    }

    // No loading overlay and no request waiting for its answer.
    static bool settled()
    {
        return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr && CNetworkCenter::getInstance()->getPendingCount() == 0;
    }

    std::unique_ptr<FakeGameServer> m_server;

private:
    // Runs STEP; false once it has failed, a fatal failure ending it (reported already).
    static bool passes(const std::function<void()>& step)
    {
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int parts = result->total_part_count();
        try {
            step();
        } catch (const ::testing::AssertionException&) {
        }
        for (int i = parts; i < result->total_part_count(); ++i) {
            if (result->GetTestPartResult(i).failed()) {
                return false;
            }
        }
        return true;
    }

    HomeState m_home;
    double m_loggedInAt = 0;
};

} // namespace clienttest
