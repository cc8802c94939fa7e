/*
 * Tests the shared user-default store: typed gets with defaults, sets kept in memory, and flush to
 * settings.plist under the writable root with owner-only permissions. It also covers reading a
 * value stored as one kind through another, migrating keys out of the legacy UserDefault.xml in
 * the cache root, and damaged files on disk. restart() purges all in-memory state through
 * TempRoots, so the next get must reload from disk, as a fresh process would.
 */
#include "EngineTest.h"
#include "TempRoots.h"

#include "platform/CCSettingsStore.h"
#include "support/user_default/CCUserDefault.h"

#include <sys/stat.h>

#include <string>

using namespace engine;

namespace {

class UserDefaultTest : public testsupport::EngineTest {
protected:
    // Temporary cache and writable roots that the store and the legacy file live under.
    testsupport::TempRoots roots;

    // Fetched on every use, so after a purge the next call gets a new instance that loads from
    // disk.
    CCUserDefault* ud() { return CCUserDefault::sharedUserDefault(); }
    std::string legacyPath() { return roots.cache() + "UserDefault.xml"; }
    std::string storePath() { return roots.writable() + "settings.plist"; }
    // A new process: nothing in memory.
    void restart() { testsupport::TempRoots::purgeAll(); }
};

TEST_F(UserDefaultTest, DefaultsAndSets)
{
    EXPECT_EQ(ud()->getIntegerForKey("k", 7), 7);
    EXPECT_FALSE(ud()->getBoolForKey("b"));
    EXPECT_TRUE(ud()->getBoolForKey("b", true));
    EXPECT_EQ(ud()->getStringForKey("s", "dflt"), "dflt");

    ud()->setIntegerForKey("k", 3);
    ud()->setBoolForKey("b", true);
    ud()->setStringForKey("s", "中文");
    EXPECT_EQ(ud()->getIntegerForKey("k", 7), 3);
    EXPECT_TRUE(ud()->getBoolForKey("b"));
    EXPECT_EQ(ud()->getStringForKey("s", "dflt"), "中文");
    // Sets change memory only.
    EXPECT_FALSE(testsupport::TempRoots::exists(storePath()));

    // A null key is ignored on set, and on get it returns the given default, here 9.
    ud()->setIntegerForKey(nullptr, 1);
    EXPECT_EQ(ud()->getIntegerForKey(nullptr, 9), 9);
}

TEST_F(UserDefaultTest, FlushPersistsWithOwnerOnlyMode)
{
    ud()->setIntegerForKey("k", 3);
    // A key full of XML-special characters and a value of nothing but spaces and CR-LF must both
    // survive the flush and reload exactly.
    ud()->setStringForKey("a<b>&c \"q\"", "  \r\n  ");
    ud()->setStringForKey("blank", " ");
    ud()->flush();
    struct stat st;
    ASSERT_EQ(stat(storePath().c_str(), &st), 0);
    // Only the owner read and write bits may be set on the stored file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // This value is never flushed, so after the restart its get falls back to the default 5.
    ud()->setIntegerForKey("unflushed", 1);
    restart();
    EXPECT_EQ(ud()->getIntegerForKey("k", 7), 3);
    EXPECT_EQ(ud()->getStringForKey("a<b>&c \"q\"", "x"), "  \r\n  ");
    EXPECT_EQ(ud()->getStringForKey("blank", "x"), " ");
    EXPECT_EQ(ud()->getIntegerForKey("unflushed", 5), 5);

    // The instance can be dropped without losing the store.
    ud()->setBoolForKey("t", true);
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_TRUE(ud()->getBoolForKey("t"));
}

TEST_F(UserDefaultTest, ReadsAcrossKinds)
{
    ud()->setBoolForKey("bt", true);
    ud()->setBoolForKey("bf", false);
    ud()->setIntegerForKey("i", 5);
    ud()->setIntegerForKey("zero", 0);
    // A stored bool reads as integer 1 or 0.
    EXPECT_EQ(ud()->getIntegerForKey("bt", 9), 1);
    EXPECT_EQ(ud()->getIntegerForKey("bf", 9), 0);
    EXPECT_TRUE(ud()->getBoolForKey("i"));
    EXPECT_FALSE(ud()->getBoolForKey("zero", true));
    // A stored integer reads back as its decimal text.
    EXPECT_EQ(ud()->getStringForKey("i", ""), "5");

    // The text is stored as a string, then read back as an integer and as a bool. The cases show
    // that leading spaces are skipped and only leading digits count, as "42abc" gives 42. Overflow
    // clamps to 2147483647. "Yes" and "true" read as true for a bool but as 0 for an integer.
    struct Case {
        const char* text;
        int number;
        bool flag;
    } cases[] = {
        {"42abc", 42, true},
        {"Yes", 0, true},
        {"true", 0, true},
        {"no", 0, false},
        {"0", 0, false},
        {"-7", -7, true},
        {"  12", 12, true},
        {"", 0, false},
        {"false", 0, false},
        {"007", 7, true},
        {"99999999999", 2147483647, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ud()->setStringForKey("s", c.text);
        EXPECT_EQ(ud()->getIntegerForKey("s", 123), c.number);
        // The default passed is the opposite of the expected flag, so falling back to the default
        // would fail the check.
        EXPECT_EQ(ud()->getBoolForKey("s", !c.flag), c.flag);
    }
}

TEST_F(UserDefaultTest, LegacyFileMigratesAndGoes)
{
    // The legacy file holds five keys, and e is an element with no text.
    roots.write(legacyPath(), "<r><k2>true</k2><y>yes</y><n>42x</n><s> text </s><e/></r>");
    EXPECT_TRUE(CCUserDefault::isXMLFileExist());

    // Reading k2 moves it out of the legacy file (checked next) and into the store.
    EXPECT_TRUE(ud()->getBoolForKey("k2", false));
    std::string file = testsupport::TempRoots::read(legacyPath());
    EXPECT_EQ(file.find("k2"), std::string::npos);
    // The migrated value is in the store on disk already.
    restart();
    EXPECT_TRUE(ud()->getBoolForKey("k2", false));

    // Legacy text "yes" reads false here, unlike "Yes" stored with setStringForKey in the table
    // above.
    EXPECT_FALSE(ud()->getBoolForKey("y", true));
    // Legacy "42x" parses its leading digits to 42.
    EXPECT_EQ(ud()->getIntegerForKey("n", 0), 42);
    EXPECT_EQ(ud()->getStringForKey("s", ""), " text ");
    // No text: removed, and the default answers.
    EXPECT_EQ(ud()->getIntegerForKey("e", 8), 8);
    // Every key has now been read out, yet the file itself stays for now.
    EXPECT_TRUE(testsupport::TempRoots::exists(legacyPath()));

    // The next lookup finds the root empty and deletes the file.
    EXPECT_EQ(ud()->getIntegerForKey("anything", 1), 1);
    EXPECT_FALSE(testsupport::TempRoots::exists(legacyPath()));
    EXPECT_TRUE(ud()->getBoolForKey("k2", false));
    EXPECT_EQ(ud()->getIntegerForKey("n", 0), 42);
}

TEST_F(UserDefaultTest, SetDropsTheLegacyValue)
{
    // Setting k must remove the old legacy value so it can never be migrated over the new one. The
    // other legacy key is left alone and can still be read.
    roots.write(legacyPath(), "<r><k>old</k><other>1</other></r>");
    ud()->setStringForKey("k", "new");
    EXPECT_EQ(testsupport::TempRoots::read(legacyPath()).find("old"), std::string::npos);
    EXPECT_EQ(ud()->getStringForKey("k", ""), "new");
    EXPECT_EQ(ud()->getIntegerForKey("other", 0), 1);
}

TEST_F(UserDefaultTest, DamagedFilesAreIgnored)
{
    // The plist is cut off (the integer is never closed) and the legacy file is not XML. Both are
    // ignored, the default 7 answers and an error goes to stderr.
    roots.write(storePath(), "<plist><dict><key>k</key><integer>3</dict>");
    roots.write(legacyPath(), "not xml at all");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ud()->getIntegerForKey("k", 7), 7);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("read root node error"), std::string::npos) << log;
    // An unreadable legacy file is kept rather than deleted.
    EXPECT_TRUE(testsupport::TempRoots::exists(legacyPath()));

    // Flushing writes a whole new store over the damaged plist, so 4 survives the restart.
    ud()->setIntegerForKey("k", 4);
    ud()->flush();
    restart();
    EXPECT_EQ(ud()->getIntegerForKey("k", 7), 4);

    // An empty legacy file logs a different error, and the value already in the store still
    // answers.
    roots.write(legacyPath(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ud()->getIntegerForKey("k", 7), 4);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("can not read xml file"), std::string::npos) << log;
}

} // namespace
