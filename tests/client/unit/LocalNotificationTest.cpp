/*
 * Tests LocalNotification's reminder records and app badge, which are kept in the file kFileName
 * under the writable folder from m_roots. The fixture points CCTime's clock at fixedClock so fire
 * times follow g_now, and clears that hook after each test.
 */
#include "Main/LocalNotification.h"

#include "TempRoots.h"

#include "platform/CCTime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Shared by every test, so any test that moves it must move it back.
engine::cc_timeval g_now{1700000000, 0};

void fixedClock(engine::cc_timeval* tv)
{
    *tv = g_now;
}

class Reminders : public ::testing::Test {
protected:
    void SetUp() override { engine::CCTime::setClock(&fixedClock); }
    void TearDown() override { engine::CCTime::setClock(nullptr); }
    testsupport::TempRoots m_roots;
};

} // namespace

TEST_F(Reminders, AddAppendsADailyRecordADayAhead)
{
    LocalNotification().addLocalNotification();
    g_now.tv_sec += 5;
    LocalNotification().addLocalNotification();
    const auto records = LocalNotification::records();
    ASSERT_EQ(records.size(), 2u);
    // Each add schedules one day ahead: 1700000000 + 86400 seconds, and the second record carries
    // the 5 seconds the clock moved.
    EXPECT_EQ(records[0].fireTime, 1700000000 + 86400);
    EXPECT_EQ(records[1].fireTime, 1700000005 + 86400);
    EXPECT_EQ(records[0].repeat, "day");
    EXPECT_EQ(records[0].badge, 1);
    EXPECT_EQ(records[0].sound, "default");
    EXPECT_EQ(records[0].text, "离线的经验和装备已经满满的了, 勇士快上线看看有没有拿到神器吧~");
    g_now.tv_sec -= 5;
}

TEST_F(Reminders, RemoveAndResetEmptyTheListResetClearsAPositiveBadge)
{
    const struct {
        const char* operation;
        int badgeBefore;
        int badgeAfter;
    } cases[] = {
        {"remove", 3, 3},
        {"reset", 0, 0},
        {"reset", 1, 0},
        {"reset", 7, 0},
    };
    for (const auto& c : cases) {
        LocalNotification().addLocalNotification();
        LocalNotification().addLocalNotification();
        LocalNotification::setApplicationBadge(c.badgeBefore);
        if (std::string(c.operation) == "remove") {
            LocalNotification().removeAllLocalNotification();
        } else {
            LocalNotification().resetAllLocalNotification();
        }
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.badgeBefore));
        EXPECT_TRUE(LocalNotification::records().empty());
        EXPECT_EQ(LocalNotification::applicationBadge(), c.badgeAfter);
    }
}

TEST_F(Reminders, ADamagedFileReadsAsEmptyAndIsReplaced)
{
    m_roots.write(m_roots.writable() + LocalNotification::kFileName,
                  "badge=2\nfire=12\trepeat=day\tbadge=1\tsound=default\ttext=a\ngarbage\n" + std::string(5000, 'x'));
    EXPECT_TRUE(LocalNotification::records().empty());
    LocalNotification().addLocalNotification();
    EXPECT_EQ(LocalNotification::records().size(), 1u);

    // A bad line among good ones is skipped alone.
    m_roots.write(m_roots.writable() + LocalNotification::kFileName,
                  "badge=2\nfire=12\trepeat=day\tbadge=1\tsound=default\ttext=a\nfire=x\n");
    // The file starts with a badge=N line, then one tab-separated key=value record per line; the
    // header's 2 is read as the application badge.
    EXPECT_EQ(LocalNotification::records().size(), 1u);
    EXPECT_EQ(LocalNotification::applicationBadge(), 2);
}
