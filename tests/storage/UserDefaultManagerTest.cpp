/*
 * Tests the settings manager in a fresh writable folder. Unset keys return the caller's default.
 * Each key is stored in the shared user default store under a "KEY_<n>" text. setValue changes
 * only memory until flush writes the store file with mode 0600. A second process sees only the
 * values that were flushed.
 */
#include "StorageFolder.h"

#include "Common/Storage/UserDefaultManager.h"
#include "platform/CCSettingsStore.h"
#include "support/user_default/CCUserDefault.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

using engine::CCUserDefault;

class Settings : public StorageFolderTest {
protected:
    // The store path is asked for on each call instead of being kept, so it follows the folder
    // that SetUp installed.
    std::string storeFile() const { return engine::CCSettingsStore::storePath(); }

    CUserDefaultManager settings;
};

TEST_F(Settings, FreshFolderReadsEveryDefault)
{
    EXPECT_EQ(settings.getValue(USER_KEY_VERSION, std::string("1.0.0")), "1.0.0");
    EXPECT_EQ(settings.getValue(USER_KEY_LOGIN_SERVERS, std::string()), "");
    EXPECT_TRUE(settings.getValue(USER_KEY_BUTTON_GROUP, true));
    EXPECT_TRUE(settings.getValue(USER_KEY_MUSIC, true));
    EXPECT_EQ(settings.getValue(USER_KEY_FIGHT_GUIDE_STEP, 0), 0);
    EXPECT_EQ(settings.getValue(USER_KEY_REFINE_GUIDE_STEP, 1000), 1000);
    EXPECT_EQ(settings.getValue(USER_KEY_DEVICE_ID, std::string("not exist")), "not exist");
    // Reading defaults must not create the store file.
    EXPECT_FALSE(testsupport::TempRoots::exists(storeFile()));
    // Both calls must return the same object.
    EXPECT_EQ(CUserDefaultManager::getInstance(), CUserDefaultManager::getInstance());
}

TEST_F(Settings, ValuesLieUnderKeyAndNumber)
{
    // The numbers in the texts are not consecutive: KEY_3 is followed by KEY_6.
    const struct {
        USER_KEY key;
        const char* text;
    } keys[] = {{USER_KEY_VERSION, "KEY_0"},          {USER_KEY_LOGIN_SERVERS, "KEY_1"},
                {USER_KEY_BUTTON_GROUP, "KEY_2"},     {USER_KEY_MUSIC, "KEY_3"},
                {USER_KEY_FIGHT_GUIDE_STEP, "KEY_6"}, {USER_KEY_REFINE_GUIDE_STEP, "KEY_7"},
                {USER_KEY_DEVICE_ID, "KEY_8"}};
    for (const auto& k : keys) {
        EXPECT_EQ(CUserDefaultManager::keyText(k.key), k.text);
    }

    settings.setValue(USER_KEY_MUSIC, false);
    settings.setValue(USER_KEY_REFINE_GUIDE_STEP, 3);
    // A literal is a text, not a bool.
    settings.setValue(USER_KEY_VERSION, "2.0.1");
    // The text is stored as given, braces and hashes included.
    settings.setValue(USER_KEY_LOGIN_SERVERS, std::string("{##7##}{##3##}"));
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    // Each read through the store passes the opposite default, so a pass shows the stored value
    // and not the fallback.
    EXPECT_FALSE(store->getBoolForKey("KEY_3", true));
    EXPECT_EQ(store->getIntegerForKey("KEY_7", 1000), 3);
    EXPECT_EQ(store->getStringForKey("KEY_0", "1.0.0"), "2.0.1");
    EXPECT_EQ(settings.getValue(USER_KEY_VERSION, "1.0.0"), "2.0.1");
    EXPECT_EQ(settings.getValue(USER_KEY_LOGIN_SERVERS, std::string()), "{##7##}{##3##}");

    // Writing straight into the store under KEY_8 shows that getValue reads that same entry.
    store->setStringForKey("KEY_8", "device-42");
    EXPECT_EQ(settings.getValue(USER_KEY_DEVICE_ID, std::string("not exist")), "device-42");
}

TEST_F(Settings, SetAloneLeavesFileUntilFlush)
{
    settings.setValue(USER_KEY_FIGHT_GUIDE_STEP, 2);
    EXPECT_FALSE(testsupport::TempRoots::exists(storeFile()));
    settings.flush();
    ASSERT_TRUE(testsupport::TempRoots::exists(storeFile()));
    // Taken after the first flush, so the unflushed sets below can be compared against it.
    const std::string before = testsupport::TempRoots::read(storeFile());

    settings.setValue(USER_KEY_FIGHT_GUIDE_STEP, 5);
    settings.setValue(USER_KEY_DEVICE_ID, std::string("unflushed-device"));
    EXPECT_EQ(testsupport::TempRoots::read(storeFile()), before);

    settings.flush();
    const std::string after = testsupport::TempRoots::read(storeFile());
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("unflushed-device"), std::string::npos);
    // Mode 0600 means the owner may read and write, and nobody else has access.
    EXPECT_EQ(fileMode(storeFile()), 0600);
}

TEST_F(Settings, SecondProcessSeesOnlyFlushedValues)
{
    // The child has its own copy of memory, so nothing it sets reaches the parent's in-memory
    // settings.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CUserDefaultManager writer;
        writer.setValue(USER_KEY_MUSIC, false);
        writer.setValue(USER_KEY_REFINE_GUIDE_STEP, 1004);
        writer.setValue(USER_KEY_VERSION, std::string("1.2.3"));
        writer.setValue(USER_KEY_BUTTON_GROUP, false);
        writer.flush();
        // Set after the flush: lost with the process.
        writer.setValue(USER_KEY_DEVICE_ID, std::string("lost"));
        // _exit skips atexit handlers and static destructors, so the child ends with only what it
        // flushed.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Dropping the parent's in-memory state makes the reader load the file, as a new process
    // would.
    testsupport::TempRoots::purgeAll();
    CUserDefaultManager reader;
    EXPECT_FALSE(reader.getValue(USER_KEY_MUSIC, true));
    EXPECT_EQ(reader.getValue(USER_KEY_REFINE_GUIDE_STEP, 1000), 1004);
    EXPECT_EQ(reader.getValue(USER_KEY_VERSION, std::string("1.0.0")), "1.2.3");
    EXPECT_FALSE(reader.getValue(USER_KEY_BUTTON_GROUP, true));
    // The default comes back because the child set this value after its flush.
    EXPECT_EQ(reader.getValue(USER_KEY_DEVICE_ID, std::string("not exist")), "not exist");
    // The child never set this key.
    EXPECT_EQ(reader.getValue(USER_KEY_FIGHT_GUIDE_STEP, 0), 0);
}
