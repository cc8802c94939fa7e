#pragma once
// What the forging popups' tests share: the client logged in to an in-process fake game server,
// a popup opened over a piece with a listener, the coins set, the last toast read, the loading
// overlay waited out and every control of the top page checked for reach.

#include "DriverLines.h"
#include "EquipmentFixtures.h"
#include "GameSession.h"

#include "TSToast.h"

#include "DataCenter.h"

#include <string>
#include <vector>

namespace clienttest {

class ForgeSessionTest : public GameSessionTest {
protected:
    void enter() { enterGame(server); }

    // Popup `id` pushed over the piece `equipId`, `listener` set, one frame drawn; null (and a
    // failure) when it cannot be built.
    template <typename T, typename Listener>
    T* openOver(CCB_ID id, long long equipId, Listener* listener)
    {
        auto* popup = dynamic_cast<T*>(CScenseManager::getInstance()->pushUIById(id, &equipId, nullptr));
        if (popup == nullptr) {
            ADD_FAILURE() << "no popup " << id;
            return nullptr;
        }
        popup->setCallback(listener);
        frame();
        return popup;
    }

    // The text of the toast on screen, or "<none>".
    static std::string lastToast()
    {
        auto* toast = dynamic_cast<TSToast*>(sceneChild(SCENSE_NODE_TAG_TOAST));
        return toast != nullptr ? textOf(toast->getLabel()) : "<none>";
    }

    void waitOverlayGone()
    {
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, testsupport::kWaitSeconds));
    }

    // Every control of the top page can be tapped; with `clippedRows`, a list row cut off by the
    // list's edge may be out of sight (it is tapped once scrolled in). The reach lines.
    std::vector<std::string> expectAllInReach(bool clippedRows = false)
    {
        const std::string out = drive("reach");
        const std::vector<std::string> lines = linesWith(out, "reach ");
        EXPECT_GE(lines.size(), 1u) << out;
        for (const std::string& line : lines) {
            const bool ok = line.substr(line.size() - 3) == " ok";
            EXPECT_TRUE(ok || (clippedRows && line.find(" off_screen") != std::string::npos)) << line;
        }
        return lines;
    }

    fakenet::FakeGameServer server;
};

} // namespace clienttest
