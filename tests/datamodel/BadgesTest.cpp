/*
 * Exercises the badge centre against a real user.db: which new equipment pieces become hero
 * candidates, how seen base-item keys are stored and read back, what survives a purge of the
 * centre, and which notifications each list or flag change sends. The fixture resets the database
 * file, both singletons, server 3 and account qx_1024, and registers the recorder before the
 * centre starts listening. Helpers flatten candidates, recorded events and stored keys into short
 * strings, which the table-driven tests compare row by row.
 */
#include "BubbleCenter.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/Storage/SQLiteManager.h"
#include "DataCenter.h"
#include "NotifyRecorder.h"
#include "StoreFixtures.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

using namespace storefixtures;
using testsupport::RecordedNotify;
using testsupport::RecordingObserver;

// Reads the centre's m_leadBest and prints each entry as part and piece id, so an empty string
// means no candidate and an expectation reads like "1:2 2:3".
struct BubbleCenterTestAccess {
    // "part:id" of each hero candidate, ascending part.
    static std::string candidates()
    {
        std::string text;
        for (const auto& entry : CBubbleCenter::getInstance()->m_leadBest) {
            // A space goes only between entries, never before the first.
            text += (text.empty() ? "" : " ") + std::to_string(entry.first) + ":" + std::to_string(entry.second.id);
        }
        return text;
    }
};

namespace {

// Server 3 and account qx_1024 joined as SetUp sets them; a seen key is this prefix plus a base
// item id, as in "3_qx_1024_20105".
const char* const kPrefix = "3_qx_1024_";

CBubbleCenter* badges()
{
    return CBubbleCenter::getInstance();
}

EquipData* equipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

// "10,20,33:0": the numbers received, with the index of event 33.
std::string eventsOf(const RecordingObserver& observer)
{
    std::string text;
    for (const RecordedNotify& e : observer.received()) {
        // Every recorded number in order, none filtered, so the string also shows what did not
        // happen.
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(e.type));
        // Only this event carries an index, which tells apart the activity setters that share it:
        // setPayVisible gives "33:1" and setMonthCardVisible gives "33:7".
        if (e.type == NOTIFY_ACTIVITY_BUBBLE) {
            text += ":" + std::to_string(e.index);
        }
    }
    return text;
}

// The stored keys of this account and server with the prefix cut: "1010,1020".
std::string storedBases()
{
    std::string text;
    for (const std::string& key : storedSeenKeys()) {
        // rfind at position 0 is a prefix test; a key without the prefix is kept whole behind "?"
        // so it shows up as a mismatch instead of vanishing, e.g. "a' OR '1'='1" becomes "?a' OR
        // '1'='1".
        const std::string base = key.rfind(kPrefix, 0) == 0 ? key.substr(std::string(kPrefix).size()) : "?" + key;
        text += (text.empty() ? "" : ",") + base;
    }
    return text;
}

std::list<EquipInfo> listOf(const std::vector<EquipInfo>& pieces)
{
    // The store's addByList is fed a std::list, while the case tables hold vectors.
    return std::list<EquipInfo>(pieces.begin(), pieces.end());
}

// A real "user.db" in the test's writable folder; TEST_WRITABLE_ROOT names a folder to use
// and keep instead, so the file can be read with the sqlite3 shell afterwards. Each case
// starts without the file, with server 3 and account qx_1024.
class Badges : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset or empty variable leaves the default writable folder; a named folder is created
        // first and left in place after the run.
        const char* kept = std::getenv("TEST_WRITABLE_ROOT");
        if (kept != nullptr && *kept != '\0') {
            std::filesystem::create_directories(kept);
            engine::CCFileUtilsLinux::setWritableFolder(kept);
        }
        // Read after the optional override, so folder and the removal below use the folder in
        // effect.
        folder = engine::CCFileUtils::sharedFileUtils()->getWritablePath();
        // Every case starts with no database file; when there is none the remove fails and its
        // result is ignored.
        std::remove((folder + "user.db").c_str());
        // The purge drops the previous centre so the next badges() call builds a new one with
        // every badge off and every list empty.
        CBubbleCenter::purgeSharedBubbleCenter();
        CDataCenter::getInstance()->clear();
        CGameRuntimeInfor::getInstance()->setServerId(3);
        CGameRuntimeInfor::getInstance()->setAccountId("qx_1024");
        // Registering here, before any test calls startListener, puts the recorder's registration
        // ahead of the centre's.
        recorder.listen({NOTIFY_EQUIP_CHANGED, NOTIFY_BEST_EQUIP_BUBBLE, NOTIFY_MAIL_BUBBLE, NOTIFY_GIFT_BUBBLE,
                         NOTIFY_SOCIATY_BUBBLE, NOTIFY_ACTIVITY_BUBBLE, NOTIFY_FRIEND_BUBBLE});
    }

    void TearDown() override
    {
        CBubbleCenter::purgeSharedBubbleCenter();
        CDataCenter::getInstance()->clear();
        // Account and server go back to empty and 0 so no later test inherits this identity.
        CGameRuntimeInfor::getInstance()->setAccountId("");
        CGameRuntimeInfor::getInstance()->setServerId(0);
    }

    // The store's snapshot, taken before the badge centre listens (as at login).
    void own(const std::vector<EquipInfo>& pieces)
    {
        google::protobuf::RepeatedPtrField<EquipInfo> infos;
        for (const EquipInfo& p : pieces) {
            *infos.Add() = p;
        }
        // copyFrom takes a protobuf repeated field, hence the copy into one; the centre is not
        // listening yet, so these pieces only set what is worn and are not judged as new.
        equipStore()->copyFrom(infos);
    }

    void listening()
    {
        badges()->startListener();
        // Anything sent while the centre starts is dropped, so each expectation counts only what
        // the test itself does.
        recorder.log().clear();
    }

    // Before the recorder's own records are reached: the recorder was registered first.
    const LoadedStoreTables tables;
    std::shared_ptr<testsupport::NotifyLog> log = std::make_shared<testsupport::NotifyLog>();
    RecordingObserver recorder{"r", log};
    std::string folder;
};

// One row of CandidateRules: worn is the login snapshot, seen the base ids marked seen before
// listening, batch the pieces added in one call, and the last three the expected candidates,
// events and stored bases.
struct CandidateCase {
    const char* name;
    std::vector<EquipInfo> worn;
    std::vector<int> seen;
    std::vector<EquipInfo> batch;
    const char* candidates;
    const char* events;
    const char* stored;
};

} // namespace

TEST_F(Badges, CandidateRules)
{
    // The fifth argument of piece is the wearing status the rows name: 1 worn, 2 a mercenary's.
    // Trace of the last row: kGreen4 is stored as 1041 before listening, so the batch stores only
    // 1010, 1011 and 1051. Piece 2 wins part 1 and piece 3 wins part 2. Piece 4 is already seen,
    // and piece 5 loses to the worn kWhite7 at 99, giving "1:2 2:3".
    const CandidateCase cases[] = {
        {"a bag piece of a part the hero leaves empty", {}, {}, {piece(1, kOrange1, 10)}, "1:1", "10,20", "1010"},
        {"two never-seen pieces of one base item: only the first, though the second scores higher",
         {},
         {},
         {piece(1, kOrange1, 10), piece(2, kOrange1, 99)},
         "1:1",
         "10,20",
         "1010"},
        {"a score equal to the worn piece",
         {piece(1, kPurple1, 50, 0, 1)},
         {},
         {piece(2, kOrange1, 50)},
         "",
         "10",
         "1010"},
        {"one point more than the worn piece",
         {piece(1, kPurple1, 50, 0, 1)},
         {},
         {piece(2, kOrange1, 51)},
         "1:2",
         "10,20",
         "1010"},
        {"a mercenary's piece (status 2) does not count as worn",
         {piece(1, kPurple1, 90, 0, 2)},
         {},
         {piece(2, kOrange1, 50)},
         "1:2",
         "10,20",
         "1010"},
        {"a later worn piece of a part overwrites an earlier one: lower",
         {piece(1, kPurple1, 90, 0, 1), piece(2, kBlue1, 10, 0, 1)},
         {},
         {piece(3, kOrange1, 50)},
         "1:3",
         "10,20",
         "1010"},
        {"a later worn piece of a part overwrites an earlier one: higher",
         {piece(1, kBlue1, 10, 0, 1), piece(2, kPurple1, 90, 0, 1)},
         {},
         {piece(3, kOrange1, 50)},
         "",
         "10",
         "1010"},
        {"a base item seen before on this server", {}, {kOrange1}, {piece(1, kOrange1, 10)}, "", "10", "1010"},
        {"a new piece that arrives worn is stored but no candidate",
         {},
         {},
         {piece(1, kOrange1, 10, 0, 1)},
         "",
         "10",
         "1010"},
        {"a later new piece replaces the candidate of its part, though it scores lower",
         {piece(1, kBlue1, 20, 0, 1)},
         {},
         {piece(2, kOrange1, 80), piece(3, kPurple1, 60)},
         "1:3",
         "10,20",
         "1010,1020"},
        {"a later new piece no better than the worn one leaves the candidate",
         {piece(1, kBlue1, 20, 0, 1)},
         {},
         {piece(2, kOrange1, 80), piece(3, kPurple1, 20)},
         "1:2",
         "10,20",
         "1010,1020"},
        {"pieces of several parts; one seen, one worn elsewhere better",
         {piece(1, kWhite7, 99, 0, 1)},
         {kGreen4},
         {piece(2, kOrange1, 5), piece(3, kOrange2, 5), piece(4, kGreen4, 5), piece(5, kWhite7, 50)},
         "1:2 2:3",
         "10,20",
         "1041,1010,1011,1051"},
        {"a piece whose base item has no table row", {}, {}, {piece(1, kNoRow, 50)}, "", "10", "9999"},
    };
    for (const CandidateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest already ran SetUp once; each row runs it again and ends with TearDown so no row
        // sees another's file, centre or store, and the log is cleared last so the next row starts
        // empty.
        SetUp();
        own(c.worn);
        for (int base : c.seen) {
            // Marks the base item seen on this server and account before the centre listens, like
            // a key an earlier session stored.
            badges()->insertDBEquip(kPrefix + std::to_string(base));
        }
        listening();

        // The whole batch arrives in one call, which the rows about order within a batch rely on.
        equipStore()->addByList(listOf(c.batch));

        EXPECT_EQ(BubbleCenterTestAccess::candidates(), c.candidates);
        EXPECT_EQ(eventsOf(recorder), c.events);
        EXPECT_EQ(storedBases(), c.stored);
        // The flag must agree with the list: on exactly when some part has a candidate.
        EXPECT_EQ(badges()->isHasLeadBestEquip(), *c.candidates != '\0');
        TearDown();
        recorder.log().clear();
    }
}

TEST_F(Badges, SeenKeyStored)
{
    listening();
    // Base item 20105 under server 3 and qx_1024; the lookups below show a key matches only as a
    // whole, not by prefix, and that another server's key is separate.
    equipStore()->addByID(7, piece(7, 20105, 10));

    EXPECT_TRUE(badges()->isDBExistEquip("3_qx_1024_20105"));
    EXPECT_FALSE(badges()->isDBExistEquip("3_qx_1024_2010"));
    EXPECT_FALSE(badges()->isDBExistEquip("4_qx_1024_20105"));
    EXPECT_EQ(storedSeenKeys(), std::vector<std::string>{"3_qx_1024_20105"});
    // No handle is held between operations: the wrapper answers "no database".
    EXPECT_EQ(SQLiteManager::getInstance()->exec("SELECT 1"), 1);
}

TEST_F(Badges, KeyIsBound)
{
    // An account id with quotes and a statement end goes into the key unchanged; it has to come
    // back as the same text and leave the table in place.
    const std::string account = "x'); DROP TABLE equip_bubble;--";
    const std::string key = "3_" + account + "_1010";
    CGameRuntimeInfor::getInstance()->setAccountId(account);
    listening();

    equipStore()->addByID(1, piece(1, kOrange1, 10));
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "1:1");
    EXPECT_EQ(storedSeenKeys(), std::vector<std::string>{key});
    EXPECT_TRUE(badges()->isDBExistEquip(key));

    // The same base item again is not new.
    equipStore()->removeByID(1);
    recorder.log().clear();
    equipStore()->addByID(2, piece(2, kOrange1, 50));
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "");
    EXPECT_EQ(eventsOf(recorder), "10");

    // A key that quotes its way out of a pasted statement is just a key.
    badges()->insertDBEquip("a' OR '1'='1");
    EXPECT_TRUE(badges()->isDBExistEquip("a' OR '1'='1"));
    EXPECT_FALSE(badges()->isDBExistEquip("zz' OR '1'='1"));
    EXPECT_EQ(storedSeenKeys(), (std::vector<std::string>{key, "a' OR '1'='1"}));

    SQLiteManager* db = SQLiteManager::getInstance();
    // The centre holds no connection between calls, so the test can open the file itself.
    ASSERT_TRUE(db->openDB("user.db"));
    EXPECT_TRUE(db->isTableExist("equip_bubble"));
    db->closeDB();
}

TEST_F(Badges, TableMadeOnceAndRowsOutliveTheCentre)
{
    // Only creating the centre; afterwards the table already exists with exactly this schema.
    badges();
    SQLiteManager* db = SQLiteManager::getInstance();
    ASSERT_TRUE(db->openDB("user.db"));
    const SQLiteRows schema =
        db->query("SELECT sql FROM sqlite_master WHERE type='table' AND name=?", {"equip_bubble"});
    db->closeDB();
    ASSERT_EQ(schema.rows.size(), 1u);
    EXPECT_EQ(schema.rows[0][0].value_or(""),
              "CREATE TABLE equip_bubble(id integer primary key autoincrement, equip varchar(128))");

    badges()->insertDBEquip("3_qx_1024_1010");
    // A new centre over the same file still sees the row, so seen keys outlive the instance.
    CBubbleCenter::purgeSharedBubbleCenter();
    listening();
    EXPECT_EQ(storedBases(), "1010");
    equipStore()->addByID(1, piece(1, kOrange1, 10));
    EXPECT_FALSE(badges()->isHasLeadBestEquip());

    // After the rows are deleted, a piece of an already-seen base item is new again.
    badges()->deleteDBEquip();
    EXPECT_EQ(storedBases(), "");
    equipStore()->addByID(2, piece(2, kOrange1, 10));
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "1:2");
    EXPECT_EQ(storedBases(), "1010");
}

TEST_F(Badges, AFileFromBeforeTheIndexGetsItAndKeepsItsRows)
{
    // The table as older clients left it: no index, one seen row.
    SQLiteManager* db = SQLiteManager::getInstance();
    ASSERT_TRUE(db->openDB("user.db"));
    // Built directly through the wrapper, as a file from before the index would hold it.
    db->exec("CREATE TABLE equip_bubble(id integer primary key autoincrement, equip varchar(128))");
    db->exec("INSERT INTO equip_bubble (equip) VALUES (?)", {"3_qx_1024_1010"});
    db->closeDB();
    CBubbleCenter::purgeSharedBubbleCenter();
    listening();

    // Trace: 1010 is already seen, so piece 1 is not judged; pieces 2 and 3 share base 1011 on
    // part 2, and only piece 2 counts, though piece 3 scores 20.
    equipStore()->addByList(listOf({piece(1, kOrange1, 10), piece(2, kOrange2, 10), piece(3, kOrange2, 20)}));
    // The seen base item stays seen; of two pieces of a new one only the first is new.
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "2:2");
    EXPECT_EQ(storedBases(), "1010,1011");

    ASSERT_TRUE(db->openDB("user.db"));
    // The plan's last column is SQLite's detail text, which names an index when the lookup uses
    // one.
    const SQLiteRows plan = db->query("EXPLAIN QUERY PLAN SELECT 1 FROM equip_bubble WHERE equip=?", {"k"});
    const SQLiteRows schema =
        db->query("SELECT sql FROM sqlite_master WHERE type='table' AND name=?", {"equip_bubble"});
    db->closeDB();
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_NE(plan.rows[0].back().value_or("").find("INDEX"), std::string::npos) << plan.rows[0].back().value_or("");
    ASSERT_EQ(schema.rows.size(), 1u);
    // The table text is unchanged, so the index came in beside it and the old row stayed.
    EXPECT_EQ(schema.rows[0][0].value_or(""),
              "CREATE TABLE equip_bubble(id integer primary key autoincrement, equip varchar(128))");
}

TEST_F(Badges, DatabaseThatDoesNotOpen)
{
    // A folder in the file's place: the open fails every time.
    std::filesystem::create_directory(folder + "user.db");
    listening();

    // With no database every key reads as unseen and nothing is stored, but candidates still work
    // in memory.
    equipStore()->addByID(1, piece(1, kOrange1, 10));
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "1:1");
    // Clearing the part's candidate sends no event; the event string below has one 10,20 pair per
    // added piece.
    badges()->removePartOfLeadBestEquip(1);
    badges()->insertDBEquip("3_qx_1024_1010");
    EXPECT_FALSE(badges()->isDBExistEquip("3_qx_1024_1010"));
    badges()->deleteDBEquip();

    // Every key unseen, none stored: the same base item is new again.
    equipStore()->addByID(2, piece(2, kOrange1, 10));
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "1:2");
    EXPECT_EQ(eventsOf(recorder), "10,20,10,20");
    // Removes the folder so no later test finds it in the file's place.
    std::filesystem::remove(folder + "user.db");
}

TEST_F(Badges, RemovalAndInPlaceChanges)
{
    // Piece 1 is worn on part 1 at 10; the batch then gives candidates on parts 1, 2 and 4.
    own({piece(1, kBlue1, 10, 0, 1)});
    listening();
    equipStore()->addByList(listOf({piece(2, kOrange1, 50), piece(3, kOrange2, 50), piece(4, kGreen4, 50)}));
    ASSERT_EQ(BubbleCenterTestAccess::candidates(), "1:2 2:3 4:4");
    recorder.log().clear();

    // No candidate among the removed ids: no event 20.
    equipStore()->removeByID(1);
    EXPECT_EQ(eventsOf(recorder), "10");
    recorder.log().clear();

    // One event for several candidates removed at once.
    equipStore()->removeByID(std::list<int64_t>{2, 4, 99});
    // Id 99 is not owned and is ignored; parts 1 and 4 lose their candidates while part 2 keeps
    // piece 3.
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "2:3");
    EXPECT_EQ(eventsOf(recorder), "10,20");
    recorder.log().clear();

    // A candidate changed in place (worn now) stays until its slot is opened.
    equipStore()->updataSource(3, 1, 0, 0, 0);
    // The two in-place calls give one event 10 between them, and the candidate stays though it is
    // now worn.
    equipStore()->updateByID(3, piece(3, kOrange2, 50, 0, 1));
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "2:3");
    EXPECT_TRUE(badges()->isHasPartOfLeadBestEquip(2));
    EXPECT_FALSE(badges()->isHasPartOfLeadBestEquip(1));
    // Opening the slot clears its candidate without any event.
    badges()->removePartOfLeadBestEquip(2);
    EXPECT_FALSE(badges()->isHasLeadBestEquip());
    EXPECT_EQ(eventsOf(recorder), "10");
}

TEST_F(Badges, PayloadsThatChangeNothing)
{
    own({piece(1, kOrange1, 10)});
    listening();
    CNotificationCenter* bus = CNotificationCenter::getInstance();

    // An in-place change, and ids the store does not own.
    bus->notify(NOTIFY_EQUIP_CHANGED, nullptr);
    EQUIP_CHANGED unowned{true, {41, 42}};
    bus->notify(NOTIFY_EQUIP_CHANGED, &unowned);
    EXPECT_EQ(storedBases(), "");
    EXPECT_FALSE(badges()->isHasLeadBestEquip());

    // The snapshot's piece through the banner's login scan, then events 6 and 30.
    EQUIP_CHANGED scan{true, {1}};
    // Naming an owned piece makes the centre judge it like a newly added one, so it becomes a
    // candidate.
    bus->notify(NOTIFY_EQUIP_CHANGED, &scan);
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "1:1");
    // The level change is not recorded and does not drop the candidate.
    bus->notify(NOTIFY_LEVEL_CHANGED, nullptr);
    badges()->setSociatyBubbleVisible(true);
    EXPECT_EQ(BubbleCenterTestAccess::candidates(), "1:1");
    EXPECT_FALSE(badges()->isHasMercenaryBestEquip());
    EXPECT_FALSE(badges()->isHasMercenaryBestEquip(1, 1));
    // Three 10s from the notifies, 20 from the scan's candidate, 30 from the guild setter.
    EXPECT_EQ(eventsOf(recorder), "10,10,10,20,30");
}

TEST_F(Badges, ListeningAndPurge)
{
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    const NOTIFY_TYPE numbers[] = {NOTIFY_EQUIP_CHANGED, NOTIFY_LEVEL_CHANGED, NOTIFY_SOCIATY_BUBBLE};
    std::vector<size_t> before;
    for (NOTIFY_TYPE type : numbers) {
        // Counts observers per number before the centre starts, so other registrations do not
        // affect the comparison.
        before.push_back(bus->recordCount(type));
    }
    badges()->startListener();
    for (size_t i = 0; i < 3; ++i) {
        // startListener adds one observer to each of these three numbers.
        EXPECT_EQ(bus->recordCount(numbers[i]), before[i] + 1) << numbers[i];
    }

    badges()->setMailBubbleVisible(true);
    badges()->addMailID(5);
    // Purging unregisters the centre from all three and drops its mail state.
    CBubbleCenter::purgeSharedBubbleCenter();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bus->recordCount(numbers[i]), before[i]) << numbers[i];
    }
    // A fresh centre: every badge off, every list empty.
    EXPECT_FALSE(badges()->isMailBubbleVisible());
    // On the fresh, empty mail list any removal sends the mail event, the only one recorded here.
    badges()->removeMailID(6);
    EXPECT_EQ(eventsOf(recorder), "22");
}

TEST_F(Badges, PurgeInsideAnotherObserversHandler)
{
    // The purging observer comes before the centre in the list of event 10.
    RecordingObserver purger("p", log);
    purger.listen(NOTIFY_EQUIP_CHANGED);
    // This handler purges the centre while event 10 is still being delivered.
    purger.onEvent(NOTIFY_EQUIP_CHANGED, [](RecordingObserver&) { CBubbleCenter::purgeSharedBubbleCenter(); });
    listening();

    equipStore()->addByID(1, piece(1, kOrange1, 10));
    // The freed centre was never called: nothing was stored and no event 20 went out.
    EXPECT_EQ(eventsOf(recorder), "10");
    EXPECT_EQ(storedBases(), "");
    // This call builds a new centre, which starts with no candidate.
    EXPECT_FALSE(badges()->isHasLeadBestEquip());
}

TEST_F(Badges, PurgeInsideItsOwnBestEquipEvent)
{
    // The recorder's handler purges the centre while the centre itself is sending event 20.
    recorder.onEvent(NOTIFY_BEST_EQUIP_BUBBLE, [](RecordingObserver&) { CBubbleCenter::purgeSharedBubbleCenter(); });
    listening();
    // Two new pieces on two parts give a single event 20, and the purge inside it leaves a fresh
    // centre without candidates.
    equipStore()->addByList(listOf({piece(1, kOrange1, 10), piece(2, kOrange2, 10)}));
    EXPECT_EQ(eventsOf(recorder), "10,20");
    EXPECT_FALSE(badges()->isHasLeadBestEquip());
}

namespace {

// One row of ListsAndFlags: prior sets the starting state, operation is what is measured, flag
// reads the badge afterwards, and events are the numbers recorded during operation only.
struct FlagCase {
    const char* name;
    std::function<void(CBubbleCenter&)> prior;
    std::function<void(CBubbleCenter&)> operation;
    std::function<bool(const CBubbleCenter&)> flag;
    bool flagAfter;
    const char* events;
};

// Starting state for rows that begin from a fresh centre.
void none(CBubbleCenter&) {}

} // namespace

TEST_F(Badges, ListsAndFlags)
{
    auto mail = [](const CBubbleCenter& b) { return b.isMailBubbleVisible(); };
    auto gift = [](const CBubbleCenter& b) { return b.isGiftBubbleVisible(); };
    auto friends = [](const CBubbleCenter& b) { return b.isFriendBubbleVisible(); };
    // Id 5 is added twice; the row removing 5 once still leaves the badge on through 6, and the
    // row removing 5 and 6 turns it off, so 5 is listed once.
    auto mailOn = [](CBubbleCenter& b) {
        b.setMailBubbleVisible(true);
        b.addMailID(5);
        b.addMailID(6);
        b.addMailID(5);
    };
    // Id 6 is added twice, yet removing 6 then 5 empties the list.
    auto giftOn = [](CBubbleCenter& b) {
        b.setGiftBubbleVisible(true);
        b.addGiftID(5);
        b.addGiftID(6);
        b.addGiftID(6);
    };
    auto friendOn = [](CBubbleCenter& b) {
        b.setFriendBubbleVisible(true);
        b.addFriendID(5);
    };
    // The rows show: adding ids never turns a badge on. Emptying the mail or gift list by removal
    // turns it off and sends the event, and so does any removal from an empty list. Clearing mail
    // or gift ids sends nothing, while clearing friend ids sends 34 even when empty. Each activity
    // setter sends 33 with its index even when the value does not change. The super-card flag
    // stays off with all eight on.
    const FlagCase cases[] = {
        {"add mail ids: the badge stays off", none, [](CBubbleCenter& b) { b.addMailID(5); }, mail, false, ""},
        {"remove one of two mail ids (5 listed once)", mailOn, [](CBubbleCenter& b) { b.removeMailID(5); }, mail, true,
         ""},
        {"remove the last mail id", mailOn,
         [](CBubbleCenter& b) {
             b.removeMailID(5);
             b.removeMailID(6);
         },
         mail, false, "22"},
        {"remove an unlisted mail id while others remain", mailOn, [](CBubbleCenter& b) { b.removeMailID(7); }, mail,
         true, ""},
        {"remove any id from an empty mail list", [](CBubbleCenter& b) { b.setMailBubbleVisible(true); },
         [](CBubbleCenter& b) { b.removeMailID(7); }, mail, false, "22"},
        {"clear the mail ids", mailOn, [](CBubbleCenter& b) { b.clearMailID(); }, mail, false, ""},
        {"clear, then remove from the empty mail list", mailOn,
         [](CBubbleCenter& b) {
             b.clearMailID();
             b.setMailBubbleVisible(true);
             b.removeMailID(5);
         },
         mail, false, "22"},
        {"add gift ids: the badge stays off", none, [](CBubbleCenter& b) { b.addGiftID(5); }, gift, false, ""},
        {"remove one of two gift ids", giftOn, [](CBubbleCenter& b) { b.removeGiftID(6); }, gift, true, ""},
        {"remove the last gift id", giftOn,
         [](CBubbleCenter& b) {
             b.removeGiftID(6);
             b.removeGiftID(5);
         },
         gift, false, "23"},
        {"remove any id from an empty gift list", [](CBubbleCenter& b) { b.setGiftBubbleVisible(true); },
         [](CBubbleCenter& b) { b.removeGiftID(1); }, gift, false, "23"},
        {"clear the gift ids", giftOn, [](CBubbleCenter& b) { b.clearGiftID(); }, gift, false, ""},
        {"add friend ids: the badge stays off", none, [](CBubbleCenter& b) { b.addFriendID(5); }, friends, false, ""},
        {"clear the friend ids", friendOn, [](CBubbleCenter& b) { b.clearFriendID(); }, friends, false, "34"},
        {"clear an empty friend list", none, [](CBubbleCenter& b) { b.clearFriendID(); }, friends, false, "34"},
        {"guild badge on twice", none,
         [](CBubbleCenter& b) {
             b.setSociatyBubbleVisible(true);
             b.setSociatyBubbleVisible(true);
         },
         [](const CBubbleCenter& b) { return b.isSociatyBubbleVisible(); }, true, "30,30"},
        {"open-server badge off while off", none, [](CBubbleCenter& b) { b.setOpenServerVisible(false); },
         [](const CBubbleCenter& b) { return b.isOpenServerVisible(); }, false, "33:0"},
        {"pay", none, [](CBubbleCenter& b) { b.setPayVisible(true); },
         [](const CBubbleCenter& b) { return b.isPayVisible(); }, true, "33:1"},
        {"round wheel", none, [](CBubbleCenter& b) { b.setRoundWheelVisible(true); },
         [](const CBubbleCenter& b) { return b.isRoundWheelVisible(); }, true, "33:2"},
        {"plan", none, [](CBubbleCenter& b) { b.setPlanVisible(true); },
         [](const CBubbleCenter& b) { return b.isPlanVisible(); }, true, "33:3"},
        {"VIP grow", none, [](CBubbleCenter& b) { b.setVIPGrowVisible(true); },
         [](const CBubbleCenter& b) { return b.isVIPGrowVisible(); }, true, "33:4"},
        {"VIP", none, [](CBubbleCenter& b) { b.setVIPVisible(true); },
         [](const CBubbleCenter& b) { return b.isVIPVisible(); }, true, "33:5"},
        {"festival", none, [](CBubbleCenter& b) { b.setFestival(true); },
         [](const CBubbleCenter& b) { return b.isFestival(); }, true, "33:6"},
        {"month card on then off", none,
         [](CBubbleCenter& b) {
             b.setMonthCardVisible(true);
             b.setMonthCardVisible(false);
         },
         [](const CBubbleCenter& b) { return b.isMonthCardVisible(); }, false, "33:7,33:7"},
        {"team fight", none, [](CBubbleCenter& b) { b.setTeamFightBubbleVisible(true); },
         [](const CBubbleCenter& b) { return b.isTeamFightBubbleVisible(); }, true, ""},
        {"sign-in", none, [](CBubbleCenter& b) { b.setSignBubbleVisible(true); },
         [](const CBubbleCenter& b) { return b.isSignBubbleVisible(); }, true, ""},
        {"refine", none, [](CBubbleCenter& b) { b.setRefineBubbleVisible(true); },
         [](const CBubbleCenter& b) { return b.isRefineBubbleVisible(); }, true, ""},
        {"chat", none, [](CBubbleCenter& b) { b.setChatBubbleVisible(true); },
         [](const CBubbleCenter& b) { return b.isChatBubbleVisible(); }, true, ""},
        {"mail, gift and friend setters send nothing", none,
         [](CBubbleCenter& b) {
             b.setMailBubbleVisible(true);
             b.setGiftBubbleVisible(true);
             b.setFriendBubbleVisible(true);
             b.setShopBubbleVisible(true);
             b.setFairBubbleVisible(true);
         },
         [](const CBubbleCenter& b) { return b.isMailBubbleVisible() && b.isGiftBubbleVisible(); }, true, ""},
        {"the super-card badge with every other badge on", none,
         [](CBubbleCenter& b) {
             b.setOpenServerVisible(true);
             b.setPayVisible(true);
             b.setRoundWheelVisible(true);
             b.setPlanVisible(true);
             b.setVIPGrowVisible(true);
             b.setVIPVisible(true);
             b.setFestival(true);
             b.setMonthCardVisible(true);
         },
         [](const CBubbleCenter& b) { return b.isSuperCardVisible(); }, false,
         "33:0,33:1,33:2,33:3,33:4,33:5,33:6,33:7"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh centre per row, and the log is cleared after prior so only the operation's
        // events are compared.
        CBubbleCenter::purgeSharedBubbleCenter();
        c.prior(*badges());
        recorder.log().clear();
        c.operation(*badges());
        EXPECT_EQ(c.flag(*badges()), c.flagAfter);
        EXPECT_EQ(eventsOf(recorder), c.events);
    }
}

TEST_F(Badges, BadgeIsOffWhenItsEventArrives)
{
    // Both badges start on and mail has one id, so each call below turns one off and sends its
    // event.
    badges()->setFriendBubbleVisible(true);
    badges()->setMailBubbleVisible(true);
    badges()->addMailID(9);
    std::vector<bool> seen;
    // The handlers read the flag during delivery of its event; both read false, so each badge is
    // already off when its event goes out.
    recorder.onEvent(NOTIFY_FRIEND_BUBBLE,
                     [&](RecordingObserver&) { seen.push_back(badges()->isFriendBubbleVisible()); });
    recorder.onEvent(NOTIFY_MAIL_BUBBLE, [&](RecordingObserver&) { seen.push_back(badges()->isMailBubbleVisible()); });
    badges()->clearFriendID();
    badges()->removeMailID(9);
    EXPECT_EQ(eventsOf(recorder), "34,22");
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
}
