#include "CRookieGuide.h"

#include "Common/Storage/UserDefaultManager.h"

#include "TempRoots.h"

#include <gtest/gtest.h>

// The guide steps live in the settings: defaults on a fresh install, other guides ignored,
// and every store flushed so a new process reads it.
TEST(RookieGuide, StepsAreStoredUnderTheirKeysAndFlushed)
{
    testsupport::TempRoots roots;
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kFightGuide), 0);
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), 1000);
    EXPECT_EQ(CRookieGuide::getGuidStep(3), 0);

    const struct {
        int guide;
        int step;
        int fight;
        int refine;
    } cases[] = {
        {1, 7, 7, 1000}, {2, 1006, 7, 1006}, {0, 5, 7, 1006}, {3, 5, 7, 1006}, {1, 99998, 99998, 1006},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.guide) + " " + std::to_string(c.step));
        CRookieGuide::setGuidStep(c.guide, c.step);
        // As the next start would see them.
        testsupport::TempRoots::purgeAll();
        EXPECT_EQ(CRookieGuide::getGuidStep(1), c.fight);
        EXPECT_EQ(CRookieGuide::getGuidStep(2), c.refine);
        EXPECT_EQ(CUserDefaultManager::getInstance()->getValue(USER_KEY_FIGHT_GUIDE_STEP, 0), c.fight);
        EXPECT_EQ(CUserDefaultManager::getInstance()->getValue(USER_KEY_REFINE_GUIDE_STEP, 1000), c.refine);
        EXPECT_EQ(CRookieGuide::getGuidStep(5), 0);
    }
}
