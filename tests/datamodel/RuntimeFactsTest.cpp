/*
 * Tests the CGameRuntimeInfor singleton in four areas. The first is the recent login server list,
 * stored as text under USER_KEY_LOGIN_SERVERS: it is parsed, pruned against the server table and
 * reordered by each login. The others are the stored version and its older-than checks, the plain
 * setters, and the loading of Common/serverConfig.txt. GameRuntimeInforTestAccess feeds rows
 * straight to _applyServerTable, so the list rules can be tested without a file. The fixture
 * purges the singleton before and after each test, and TempRoots supplies the writable root the
 * server file is written to.
 */
#include "Common/GameRuntimeInfor.h"
#include "Common/Storage/UserDefaultManager.h"
#include "TempRoots.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

// The server table without the file (for the list rules).
struct GameRuntimeInforTestAccess {
    // Each row gets only an id and the name "s<id>"; all other fields keep their defaults.
    static void applyServerTable(const std::vector<int>& ids)
    {
        std::vector<GAME_SEVER_INFOR> rows;
        for (int id : ids) {
            GAME_SEVER_INFOR server;
            server.id = id;
            server.name = "s" + std::to_string(id);
            rows.push_back(server);
        }
        CGameRuntimeInfor::getInstance()->_applyServerTable(rows);
    }
};

namespace {

using testsupport::TempRoots;

std::string storedRecent()
{
    return CUserDefaultManager::getInstance()->getValue(USER_KEY_LOGIN_SERVERS, "<none>");
}

void seedRecent(const std::string& text)
{
    CUserDefaultManager::getInstance()->setValue(USER_KEY_LOGIN_SERVERS, text);
}

std::string recentIds()
{
    std::string text;
    for (const GAME_SEVER_INFOR& server : CGameRuntimeInfor::getInstance()->getLoginServerList()) {
        text += (text.empty() ? "" : ",") + std::to_string(server.id);
    }
    return text;
}

std::string currentId()
{
    const GAME_SEVER_INFOR* current = CGameRuntimeInfor::getInstance()->getCurrentLoginServer();
    return current != nullptr ? std::to_string(current->id) : "null";
}

class RuntimeFacts : public ::testing::Test {
protected:
    // Purging on both sides keeps the singleton's servers and recent list from carrying over into
    // another test.
    void SetUp() override { CGameRuntimeInfor::purgeInstance(); }
    void TearDown() override { CGameRuntimeInfor::purgeInstance(); }

    CGameRuntimeInfor* runtime() { return CGameRuntimeInfor::getInstance(); }

    TempRoots roots;
};

} // namespace

TEST_F(RuntimeFacts, RecentServersText)
{
    // Traces of the parse: an id needs its closing "##}", so "x{##5" gives nothing. Text reads as
    // 0, so "{##a##}" gives 0. A leading space and trailing junk are accepted, as in " -2" and
    // "3x". Out-of-range numbers end at INT_MAX or INT_MIN.
    const struct {
        const char* stored;
        const char* ids;
    } cases[] = {
        {"{##12##}{##7##}{##3##}", "12,7,3"},
        {"x{##5", ""},
        {"{##a##}", "0"},
        {"{##7", ""},
        {"{##5##}{##7", "5"},
        {"ab{##4##}cd{## -2##}", "4,-2"},
        {"{##3x##}", "3"},
        {"{##99999999999999999999##}{##-99999999999999999999##}", "2147483647,-2147483648"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case starts from a fresh singleton, so it parses the text seeded for that case.
        CGameRuntimeInfor::purgeInstance();
        seedRecent(c.stored);
        // The table holds every id the cases can produce, including 0, -2 and both extremes, so
        // nothing is pruned.
        GameRuntimeInforTestAccess::applyServerTable({0, 3, 4, 5, 7, 12, -2, INT_MAX, INT_MIN});
        EXPECT_EQ(recentIds(), c.ids);
        // Nothing was pruned, so nothing was written.
        EXPECT_EQ(storedRecent(), c.stored);
    }
}

TEST_F(RuntimeFacts, UnknownRecentIdsArePrunedAndWritten)
{
    // Ids 7 and 8 are missing from the table, so they are dropped; the others keep their order,
    // and the first of them becomes current.
    seedRecent("{##12##}{##7##}{##3##}{##8##}");
    GameRuntimeInforTestAccess::applyServerTable({3, 12});
    EXPECT_EQ(recentIds(), "12,3");
    EXPECT_EQ(currentId(), "12");
    TempRoots::purgeAll();
    EXPECT_EQ(storedRecent(), "{##12##}{##3##}");
}

TEST_F(RuntimeFacts, LoginsOrderTheRecentList)
{
    seedRecent("x{##7##}");
    GameRuntimeInforTestAccess::applyServerTable({3, 7, 12});
    // Logging into the id that is already first leaves the stored text as it was, the leading "x"
    // included.
    runtime()->setCurretLoginServer(7);
    EXPECT_EQ(runtime()->getServerId(), 7);
    EXPECT_EQ(storedRecent(), "x{##7##}");

    runtime()->setCurretLoginServer(3);
    EXPECT_EQ(runtime()->getServerId(), 3);
    EXPECT_EQ(recentIds(), "3,7");
    // Once the order changes, the list is written again from its ids, so the "x" is gone.
    runtime()->setCurretLoginServer(7);
    EXPECT_EQ(recentIds(), "7,3");
    TempRoots::purgeAll();
    EXPECT_EQ(storedRecent(), "{##7##}{##3##}");

    // From the text 3,7,3,12, logging into 12 only puts it in front, and the duplicate 3 stays.
    // Logging into 3 then puts it in front and drops both of its other entries, leaving 3,12,7.
    seedRecent("{##3##}{##7##}{##3##}{##12##}");
    GameRuntimeInforTestAccess::applyServerTable({3, 7, 12});
    runtime()->setCurretLoginServer(12);
    EXPECT_EQ(storedRecent(), "{##12##}{##3##}{##7##}{##3##}");
    runtime()->setCurretLoginServer(3);
    EXPECT_EQ(storedRecent(), "{##3##}{##12##}{##7##}");
}

TEST_F(RuntimeFacts, CurrentServer)
{
    EXPECT_EQ(currentId(), "null");
    GameRuntimeInforTestAccess::applyServerTable({7, 12, 3});
    // With no recent list, the current server is expected to be 12, the highest id in the table,
    // not the first row given.
    EXPECT_EQ(currentId(), "12");
    EXPECT_EQ(runtime()->getServerList()->size(), 3u);
    EXPECT_EQ(runtime()->getServer(7)->name, "s7");
    EXPECT_EQ(runtime()->getServer(8), nullptr);

    // First start: the first login writes its id.
    runtime()->setCurretLoginServer(7);
    EXPECT_EQ(storedRecent(), "{##7##}");
    EXPECT_EQ(currentId(), "7");

    // A first recent id the list lacks gives null, not another server.
    runtime()->setCurretLoginServer(99);
    EXPECT_EQ(currentId(), "null");
    EXPECT_EQ(recentIds(), "7");
}

TEST_F(RuntimeFacts, Version)
{
    // Traces: no stored value reads as "1.0.0". "a.b.c" also reads as "1.0.0" and counts as older,
    // while "abc" is kept as it is and does not. A negative part, as in "1.0.-1", makes the
    // version older, yet "2.-1.0" is not.
    const struct {
        const char* stored; // null: nothing stored
        const char* version;
        bool older;
    } cases[] = {
        {nullptr, "1.0.0", false}, {"1.0.0", "1.0.0", false}, {"1.2.3", "1.2.3", false}, {"2.0", "2.0", false},
        {"0.9.9", "1.0.0", true},  {"0.99.0", "1.0.0", true}, {"1.0.-1", "1.0.0", true}, {"2.-1.0", "2.-1.0", false},
        {"1.-1.5", "1.0.0", true}, {"abc", "abc", false},     {"a.b.c", "1.0.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        // Each case starts after purgeAll, and only then stores its own value, if it has one.
        TempRoots::purgeAll();
        if (c.stored != nullptr) {
            CUserDefaultManager::getInstance()->setValue(USER_KEY_VERSION, c.stored);
        }
        EXPECT_EQ(runtime()->getVersion(), c.version);
        EXPECT_EQ(runtime()->canClearUserResource(), c.older);
        EXPECT_EQ(runtime()->canClearBubbleData(), c.older);
    }

    // setVersion is expected to survive TempRoots::purgeAll().
    runtime()->setVersion("1.4.2");
    TempRoots::purgeAll();
    EXPECT_EQ(runtime()->getVersion(), "1.4.2");
}

TEST_F(RuntimeFacts, PlainFacts)
{
    // Defaults before anything is set: server id 0, not in game.
    EXPECT_EQ(runtime()->getServerId(), 0);
    EXPECT_FALSE(runtime()->isInGame());
    runtime()->setAccountId("acc");
    runtime()->setDeviceId("dev");
    runtime()->setDeviceModel("model");
    runtime()->setPlatform("10007");
    runtime()->setDownloadAppUrl("https://example.invalid/app");
    runtime()->enterGame(true);
    // Past 32 bits: the seconds of a time of day after January 2038.
    const long step = 2147483648L + 5;
    // The step is stored in a long and must come back unchanged above 2^31.
    runtime()->setOnlineStep(step);
    EXPECT_EQ(runtime()->getAccountId(), "acc");
    EXPECT_EQ(runtime()->getDeviceId(), "dev");
    EXPECT_EQ(runtime()->getDeviceMode(), "model");
    EXPECT_EQ(runtime()->getPlatform(), "10007");
    EXPECT_EQ(runtime()->getDownloadAppUrl(), "https://example.invalid/app");
    EXPECT_TRUE(runtime()->isInGame());
    EXPECT_EQ(runtime()->getOnlineStep(), step);
}

TEST_F(RuntimeFacts, MissingServerFileChangesNothing)
{
    seedRecent("{##12##}{##99##}");
    GameRuntimeInforTestAccess::applyServerTable({12});
    // With no file, loadServers returns false and keeps both the one-row table and the recent list
    // as pruned.
    EXPECT_FALSE(runtime()->loadServers());
    EXPECT_EQ(runtime()->getServerList()->size(), 1u);
    EXPECT_EQ(recentIds(), "12");
    EXPECT_EQ(storedRecent(), "{##12##}");
}

namespace {

std::string serverText(const GAME_SEVER_INFOR& s)
{
    return std::to_string(s.id) + "|" + s.name + "|" + s.ip + "|" + std::to_string(s.port) + "|" +
           std::to_string(s.status);
}

} // namespace

TEST_F(RuntimeFacts, ServerFileVariants)
{
    const struct {
        const char* name;
        const char* file;
        const char* servers;
    } cases[] = {
        {"a later row of an id wins", "id\tname\tip\tport\tstatus\n3\ta\th1\t1\t0\n3\tb\th2\t2\t1\n", "3|b|h2|2|1"},
        {"other columns ignored, in any order",
         "note\tstatus\tport\tip\tname\tid\textra\nx\t2\t9000\t10.0.0.1\t一区\t7\ty\n", "7|一区|10.0.0.1|9000|2"},
        {"empty and missing cells read as 0 and empty", "id\tname\tip\tport\tstatus\n5\t\t\t\t\n6\tsix\n",
         "5|||0|0 6|six||0|0"},
        {"rows out of order come out by id, blank lines skipped",
         "id\tname\tip\tport\tstatus\r\n12\tc\th\t3\t0\r\n\r\n3\ta\th\t1\t0\r\n7\tb\th\t2\t3\r\n",
         "3|a|h|1|0 7|b|h|2|3 12|c|h|3|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGameRuntimeInfor::purgeInstance();
        // Each case writes its own file, so no earlier case's rows are read.
        roots.write(roots.writable() + "Common/serverConfig.txt", c.file);
        ASSERT_TRUE(runtime()->loadServers());
        std::string servers;
        for (const auto& e : *runtime()->getServerList()) {
            servers += (servers.empty() ? "" : " ") + serverText(e.second);
        }
        EXPECT_EQ(servers, c.servers);
    }
}

TEST_F(RuntimeFacts, ServerFileThenLogins)
{
    seedRecent("{##12##}{##7##}{##3##}");
    roots.write(roots.writable() + "Common/serverConfig.txt",
                "id\tname\tip\tport\tstatus\n3\ta\th\t1\t0\n7\tb\th\t1\t0\n");
    // Loading the file prunes 12, which the file lacks, and writes back 7,3.
    ASSERT_TRUE(runtime()->loadServers());
    EXPECT_EQ(recentIds(), "7,3");
    EXPECT_EQ(storedRecent(), "{##7##}{##3##}");

    // With the file removed, loadServers fails and the two servers loaded before remain.
    std::remove((roots.writable() + "Common/serverConfig.txt").c_str());
    EXPECT_FALSE(runtime()->loadServers());
    EXPECT_EQ(runtime()->getServerList()->size(), 2u);
}

TEST_F(RuntimeFacts, DamagedServerFile)
{
    const std::string path = roots.writable() + "Common/serverConfig.txt";
    roots.write(path, "id\tname\tip\tport\tstatus\n3\ta\th\t1\t0\n12\tc\th\t2\t0\n");
    seedRecent("{##12##}");
    ASSERT_TRUE(runtime()->loadServers());

    // A file that cannot be parsed changes nothing.
    roots.write(path, "");
    // An empty file is rejected, and neither the table, the current server nor the stored list
    // changes.
    EXPECT_FALSE(runtime()->loadServers());
    EXPECT_EQ(runtime()->getServerList()->size(), 2u);
    EXPECT_EQ(currentId(), "12");
    EXPECT_EQ(storedRecent(), "{##12##}");

    // Binary bytes, an overlong id and a last row without its line end: read, never a crash.
    const char bytes[] = "id\tname\tport\n99999999999999999999\t\xff\xfe\0x\t-99999999999999999999\n-7\t\x01";
    roots.write(path, std::string(bytes, sizeof(bytes) - 1));
    ASSERT_TRUE(runtime()->loadServers());
    std::string ids;
    for (const auto& e : *runtime()->getServerList()) {
        ids += (ids.empty() ? "" : ",") + std::to_string(e.first) + ":" + std::to_string(e.second.port);
    }
    // In key order, -7 comes before 2147483647.
    EXPECT_EQ(ids, "-7:0,2147483647:-2147483648");
    // The recent server is gone from the list: pruned and written back.
    EXPECT_EQ(storedRecent(), "");
    // Once 12 is gone, the current server is again the highest id.
    EXPECT_EQ(currentId(), "2147483647");
}
