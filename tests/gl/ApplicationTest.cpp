/*
 * Checks the Linux CCApplication: the singleton assertions through death tests, the mapping of
 * animation intervals onto the CCDirectorCaller, the language read from locale strings and
 * environment variables, and that run arms the driver only after a successful launch. LocaleEnv
 * confines changes to the four locale variables to one check and then restores them.
 */
#include "GLTest.h"

#include "platform/linux/CCDirectorCaller.h"
#include "platform/CCApplication.h"

#include <cstdlib>
#include <map>
#include <string>

using namespace engine;
using namespace testsupport;

namespace {

// Lets a death test make an application object that is not the shared one.
struct Forgetful : HarnessApplication {
    // Clears the shared pointer so a second application can be built without tripping the
    // constructor's assertion.
    static void forgetShared() { sm_pSharedApplication = nullptr; }
};

// Sets the locale variables for one check and puts the old values back.
class LocaleEnv {
public:
    // All four variables are unset first, so any not given in values are absent during the check.
    // Whether each was set is saved apart from its value, so an empty variable is restored as set.
    explicit LocaleEnv(const std::map<std::string, std::string>& values)
    {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            m_saved[name] =
                old != nullptr ? std::make_pair(true, std::string(old)) : std::make_pair(false, std::string());
            unsetenv(name);
        }
        for (const auto& entry : values) {
            setenv(entry.first.c_str(), entry.second.c_str(), 1);
        }
    }
    ~LocaleEnv()
    {
        for (const auto& entry : m_saved) {
            if (entry.second.first) {
                setenv(entry.first.c_str(), entry.second.second.c_str(), 1);
            } else {
                unsetenv(entry.first.c_str());
            }
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::pair<bool, std::string>> m_saved;
};

} // namespace

class ApplicationTest : public GLTest {
protected:
    void SetUp() override
    {
        // Set before GLTest::SetUp so the death tests below use googletest's threadsafe style,
        // which re-runs the test binary instead of only forking.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        GLTest::SetUp();
    }
};

TEST_F(ApplicationTest, SingletonMisuseStopsWithItsAssertion)
{
    // Building a second application while the shared one exists trips the constructor's assertion.
    EXPECT_DEATH({ HarnessApplication second; }, "! sm_pSharedApplication");
    // The shared pointer is cleared twice so two objects can exist, and deleting the first, which
    // is not the shared one, trips the destructor's assertion.
    EXPECT_DEATH(
        {
            Forgetful::forgetShared();
            auto* first = new Forgetful();
            Forgetful::forgetShared();
            Forgetful second;
            delete first;
        },
        "this == sm_pSharedApplication");
    EXPECT_DEATH(
        {
            dropHarnessApplication();
            CCApplication::sharedApplication();
        },
        "sm_pSharedApplication");
    // applicationExit ends the process with exit code 0.
    EXPECT_EXIT(harnessApplication()->applicationExit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, AnimationIntervalInWholeRefreshes)
{
    const struct {
        double seconds;
        int interval;
    } cases[] = {{1.0 / 60, 1}, {1.0 / 30, 2}, {0.25, 15}, {1.0, 60}, {1.0 / 120, 1}, {0.0, 1}};
    for (const auto& c : cases) {
        harnessApplication()->setAnimationInterval(c.seconds);
        EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), c.interval) << c.seconds;
        EXPECT_TRUE(CCDirectorCaller::sharedDirectorCaller()->isArmed());
    }
    EXPECT_EQ(harnessApplication()->getTargetPlatform(), 4);
}

TEST_F(ApplicationTest, LanguageFromTheLocale)
{
    const struct {
        const char* locale;
        ccLanguageType language;
    } codes[] = {
        {"zh_CN.UTF-8", kLanguageChinese}, {"zh-Hans", kLanguageChinese},   {"pt_BR.UTF-8", kLanguagePortuguese},
        {"sv_SE.UTF-8", kLanguageEnglish}, {"C", kLanguageEnglish},         {"", kLanguageEnglish},
        {"fr@euro", kLanguageFrench},      {"ja.UTF-8", kLanguageJapanese}, {"ar", kLanguageArabic},
        {"KO_kr", kLanguageKorean},        {"d3_XX", kLanguageEnglish},     {"zh/../x", kLanguageEnglish},
        {"hu_HU", kLanguageHungarian},     {"nl_NL", kLanguageDutch},       {"ru", kLanguageRussian},
    };
    for (const auto& c : codes) {
        EXPECT_EQ(ccLanguageFromLocale(c.locale), c.language) << c.locale;
    }
    EXPECT_EQ(ccLanguageFromLocale(nullptr), kLanguageEnglish);

    const struct {
        std::map<std::string, std::string> env;
        ccLanguageType language;
    } sources[] = {
        {{{"LANGUAGE", "pt_BR:en"}, {"LANG", "zh_CN.UTF-8"}}, kLanguagePortuguese},
        {{{"LANGUAGE", ""}, {"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, kLanguageRussian},
        {{{"LC_MESSAGES", "ko_KR.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, kLanguageKorean},
        {{{"LANG", "de_DE.UTF-8"}}, kLanguageGerman},
        {{}, kLanguageEnglish},
    };
    for (const auto& s : sources) {
        LocaleEnv env(s.env);
        EXPECT_EQ(harnessApplication()->getCurrentLanguage(), s.language);
    }
}

TEST_F(ApplicationTest, RunArmsTheDriverOnlyWhenLaunchingSucceeds)
{
    // Destroys the caller and resets the counter so the first run starts with no armed driver.
    CCDirectorCaller::destroy();
    harnessApplication()->launches = 0;
    harnessApplication()->onLaunch = [] { return false; };
    EXPECT_EQ(harnessApplication()->run(), 0);
    // After a failed launch the caller may not exist at all, so armed is checked only if it does.
    EXPECT_FALSE(CCDirectorCaller::exists() && CCDirectorCaller::sharedDirectorCaller()->isArmed());

    harnessApplication()->onLaunch = [] { return true; };
    EXPECT_EQ(harnessApplication()->run(), 0);
    EXPECT_TRUE(CCDirectorCaller::sharedDirectorCaller()->isArmed());
    // onLaunch ran on both runs, including the one that failed.
    EXPECT_EQ(harnessApplication()->launches, 2);
    // Cleared so later tests do not run this hook.
    harnessApplication()->onLaunch = nullptr;
}
