#include "ClientIsolation.h"

#include "EngineTeardown.h"
#include "TestListeners.h"

#include "Battle/BattleControl.h"
#include "CCBFactory.h"
#include "CCBGlobalDefine.h"
#include "ClientExit.h"
#include "Friends/FriendCOPCenter.h"
#include "Login/LoginNetworkControl.h"
#include "Recharge/RechargeControl.h"
#include "SceneManager.h"

#include "BubbleCenter.h"
#include "DataCenter.h"
#include "StoreTables.h"

#include "Common/GameRuntimeInfor.h"
#include "Common/ResourceControl.h"
#include "Common/Storage/SQLiteManager.h"
#include "Network/NetworkCenter.h"
#include "pb/CommandCatalogue.h"

#include "CCBReader/CCNodeLoaderLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>

namespace clienttest {

namespace {

// Every page's name read through the game's own loader again.
void restoreGameLoaders()
{
    auto* library = engine::extension::CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    for (int row = 0; row < CCCBFactory::pageCount(); ++row) {
        const CCB_ID id = CCCBFactory::pageIdAt(row);
        const std::string name = CCCBFactory::classNameOf(id);
        engine::extension::CCNodeLoader* loader = getCCBLoader(id);
        if (name.empty() || loader == nullptr) {
            continue;
        }
        library->unregisterCCNodeLoader(name.c_str());
        library->registerCCNodeLoader(name.c_str(), loader);
    }
}

class ClientStateAtStart : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& /*test*/) override { resetClientState(); }
};

// A fatal failure ends the test where it happens, also inside a fixture's helper (enterGame,
// an opener), which would otherwise only return to a test that goes on with a page missing. On
// the main thread only: another thread has nobody to catch it.
class FatalFailureEndsTheTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (result.fatally_failed() && std::this_thread::get_id() == m_mainThread) {
            throw ::testing::AssertionException(result);
        }
    }

private:
    const std::thread::id m_mainThread = std::this_thread::get_id();
};

const bool g_clientIsolationInstalled = [] {
    testsupport::addTeardownStep(&endClientSession);
    testsupport::appendAfterPrinter(new ClientStateAtStart);
    // After the printer, which shows the failure first.
    testsupport::appendAfterPrinter(new FatalFailureEndsTheTest);
    return true;
}();

} // namespace

void resetClientState()
{
    (void)g_clientIsolationInstalled;
    CDataCenter::getInstance()->clear();
    CBubbleCenter::purgeSharedBubbleCenter();
    CGameRuntimeInfor::purgeInstance();
    CResourceControl::purgeInstance();
    resetStoreTables();
    SQLiteManager::getInstance()->closeDB();
    ClientExit::reset();
    restoreGameLoaders();
}

void endClientSession()
{
    CLoginNetworkControl* login = CLoginNetworkControl::getInstance();
    if (login->getLoginMode() != LOGIN_MODE_LOG_OFF) {
        login->logOff();
    }
    CScenseManager::purgeInstance();
    CNetworkCenter* network = CNetworkCenter::getInstance();
    if (network->isConnectStarted()) {
        network->disconnect();
    }
    network->setClock(nullptr);
    CRechargeControl::purgeSharedRechargeControl();
    CBattleControl::purgeInstance();
    // The pages and controllers have left: a reply id that still has a receiver would reach a
    // page, popup or test object this test has ended, in whichever test runs next. It is dropped,
    // and the test that left it fails, naming the id. The login control and the friend operation
    // centre live as long as the process and keep their ids for good. Receivers are compared,
    // never called: one left behind may be gone.
    const CNetworkDataDelegate* lifelong[] = {login, CFriendCOPCenter::getInstance()};
    for (const CommandEntry& entry : commandCatalogue()) {
        const CNetworkDataDelegate* receiver = network->getDataDelegate(entry.commandId);
        if (receiver != nullptr &&
            std::find(std::begin(lifelong), std::end(lifelong), receiver) == std::end(lifelong)) {
            ADD_FAILURE() << "reply " << entry.commandId << " (" << entry.messageType
                          << ") still has a receiver once the test's pages have left";
            network->unregisterDataDelegate(entry.commandId);
        }
    }
    resetClientState();
}

} // namespace clienttest
