#include "Common/ParserResFile.h"
#include "TempTables.h"

#include "platform/CCFileUtils.h"

#include <gtest/gtest.h>

// A downloaded copy shadows the packaged one; directly in Resource/ it shadows both.
TEST(ConfigPaths, DownloadedTablesShadowPackagedOnes)
{
    TempTables tables;
    EXPECT_EQ(GetConfigFilePath("ItemConfig.txt"), "");

    const std::string packaged = tables.writePackaged("ItemConfig.txt", "id\n1\n");
    EXPECT_EQ(GetConfigFilePath("ItemConfig.txt"), packaged);

    const std::string inConfiguration = tables.writeDownloaded("configuration/ItemConfig.txt", "id\n2\n");
    EXPECT_EQ(GetConfigFilePath("ItemConfig.txt"), inConfiguration);

    const std::string inResource = tables.writeDownloaded("ItemConfig.txt", "id\n3\n");
    EXPECT_EQ(GetConfigFilePath("ItemConfig.txt"), inResource);

    CParserResFile reader;
    ASSERT_TRUE(reader.parser(GetConfigFilePath("ItemConfig.txt")));
    EXPECT_EQ(reader.getIntValue(0, "id"), 3);

    // Other tables are untouched, and names are case-sensitive.
    EXPECT_EQ(GetConfigFilePath("NoSuch.txt"), "");
    EXPECT_EQ(GetConfigFilePath("itemconfig.txt"), "");
}

TEST(ConfigPaths, PackagedFoldersKeepTheirOrder)
{
    TempTables tables;
    const std::string help = tables.writeLoose("res/help/VipConfig.txt", "id\n");
    EXPECT_EQ(GetConfigFilePath("VipConfig.txt"), help);
    // "configuration/" comes before "help".
    const std::string configuration = tables.writePackaged("VipConfig.txt", "id\n");
    EXPECT_EQ(GetConfigFilePath("VipConfig.txt"), configuration);
    // Any downloaded folder comes before every packaged one.
    const std::string music = tables.writeDownloaded("music/VipConfig.txt", "id\n");
    EXPECT_EQ(GetConfigFilePath("VipConfig.txt"), music);
}

TEST(ConfigPaths, StartupSearchPathOrder)
{
    TempTables tables;
    const std::vector<std::string>& paths = engine::CCFileUtils::sharedFileUtils()->getSearchPaths();
    const std::string resource = tables.roots().writable() + "Resource/";
    ASSERT_GE(paths.size(), 33u);
    EXPECT_EQ(paths[0], resource);
    EXPECT_EQ(paths[1], resource + "data/");
    EXPECT_EQ(paths[2], resource + "configuration/");
    EXPECT_EQ(paths[16], resource + "music/");
    EXPECT_EQ(paths[17], "data/");
    EXPECT_EQ(paths[18], "configuration/");
    EXPECT_EQ(paths[20], "ccbResources/resources/ui/images2.plist/");
    EXPECT_EQ(paths[32], "music/");
    // The paths the engine held before come last.
    EXPECT_EQ(paths.back(), "");
}

TEST(ConfigPaths, WritableTexts)
{
    TempTables tables;
    const std::string w = tables.roots().writable();
    EXPECT_EQ(GetCommonWritablePath("serverConfig.txt"), w + "Common/serverConfig.txt");
    EXPECT_EQ(GetResourceWritableFolder(), w + "Resource/");
    EXPECT_EQ(GetResourceWritablePath("serverConfig.txt"), w + "Resource/serverConfig.txt");
    // Resource names from the content server may carry folders.
    EXPECT_EQ(GetResourceWritablePath("ccbResources/ui/a.png"), w + "Resource/ccbResources/ui/a.png");
    EXPECT_EQ(GetResourceWritablePath("a..b/c.txt"), w + "Resource/a..b/c.txt");
    // Nothing here makes a folder.
    EXPECT_FALSE(testsupport::TempRoots::exists(w + "Common"));
}

// Names from the downloaded time file must not reach outside the writable folder.
TEST(ConfigPaths, RefusedNamesGiveEmptyPaths)
{
    TempTables tables;
    for (const char* name : {"", "..", "../x", "../../.bashrc", "a/../../x", "a/..", "/etc/passwd", "~/.bashrc"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetCommonWritablePath(name), "");
        EXPECT_EQ(GetResourceWritablePath(name), "");
    }
}
