/*
 * Checks how SoundManager picks music and effects, watched through a recording CSoundOutput that
 * logs each call and forwards it to the shared SimpleAudioEngine facade. SetUp writes MP3 tones
 * into a temporary resource root, purges the shared user defaults, resets the singleton manager
 * and attaches the recorder. TearDown undoes these steps in reverse and ends the facade, so each
 * test starts with fresh defaults and a fresh audio engine. The second test checks that stopping
 * music writes the switch to storage at once.
 */
#include "AudioFixtures.h"
#include "TempRoots.h"

#include "Common/Storage/UserDefaultManager.h"
#include "SimpleAudioEngine.h"
#include "SoundManager.h"
#include "platform/CCSettingsStore.h"
#include "support/user_default/CCUserDefault.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

// Gives each test a manager of its own; the game never drops it.
struct SoundManagerTestAccess {
    // Assigns a default-built manager over the singleton, so the current kind and output from an
    // earlier test never carry over.
    static void reset(SoundManager* m) { *m = SoundManager(); }
};

namespace {

// Forwards to the facade and writes each call down.
class RecordingOutput : public CSoundOutput {
public:
    void preloadBackgroundMusic(const char* file) override
    {
        calls.push_back(std::string("preload ") + file);
        facade()->preloadBackgroundMusic(file);
    }
    void playBackgroundMusic(const char* file, bool loop) override
    {
        calls.push_back(std::string("play ") + file + (loop ? " loop" : ""));
        facade()->playBackgroundMusic(file, loop);
    }
    void stopBackgroundMusic() override
    {
        calls.push_back("stop");
        facade()->stopBackgroundMusic(false);
    }
    void pauseBackgroundMusic() override
    {
        calls.push_back("pause");
        facade()->pauseBackgroundMusic();
    }
    void resumeBackgroundMusic() override
    {
        calls.push_back("resume");
        facade()->resumeBackgroundMusic();
    }
    // Queries are not logged, so checking the playing state adds nothing to the call lists
    // compared below.
    bool isBackgroundMusicPlaying() override { return facade()->isBackgroundMusicPlaying(); }
    void playEffect(const char* file) override
    {
        calls.push_back(std::string("effect ") + file);
        facade()->playEffect(file, false);
    }
    void stopAllEffects() override
    {
        calls.push_back("stop effects");
        facade()->stopAllEffects();
    }
    static audio::SimpleAudioEngine* facade() { return audio::SimpleAudioEngine::sharedEngine(); }
    std::vector<std::string> calls;
};

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots = std::make_unique<testsupport::TempRoots>();
        // Two 2 s mono 44100 Hz music tones at 440 and 660 Hz, plus six 0.1 s effects at 880 Hz,
        // all MP3 through libsndfile.
        const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        std::vector<testsupport::ToneFile> tones = {{"scene.mp3", mp3, 1, 44100, 2.0, 440.0},
                                                    {"battle.mp3", mp3, 1, 44100, 2.0, 660.0}};
        for (int i = 1; i <= 6; ++i) {
            tones.push_back({"sound_effect_" + std::to_string(i) + ".mp3", mp3, 1, 44100, 0.1, 880.0});
        }
        for (const auto& tone : tones) {
            ASSERT_TRUE(testsupport::writeTone(roots->res() + "/" + tone.name, tone)) << tone.name;
        }
        // Purging before the manager is fetched means the music switch is read from a fresh store,
        // not a value cached by an earlier test.
        engine::CCUserDefault::purgeSharedUserDefault();
        manager = SoundManager::getInstance();
        SoundManagerTestAccess::reset(manager);
        manager->setOutput(&output);
    }
    void TearDown() override
    {
        manager->setOutput(nullptr);
        SoundManagerTestAccess::reset(manager);
        audio::SimpleAudioEngine::end();
        engine::CCUserDefault::purgeSharedUserDefault();
        roots.reset();
    }
    bool playing() { return output.isBackgroundMusicPlaying(); }
    // Flushes as well, so the value is stored before the next call reads it.
    static void setSwitch(bool on)
    {
        CUserDefaultManager::getInstance()->setValue(USER_KEY_MUSIC, on);
        CUserDefaultManager::getInstance()->flush();
    }

    std::unique_ptr<testsupport::TempRoots> roots;
    RecordingOutput output;
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, MusicFollowsTheSwitchAndTheKindAsked)
{
    struct Step {
        const char* what;
        std::function<void(SoundManager*)> act;
        bool playingAfter;
        std::vector<std::string> calls;
    };
    // The first play preloads both tracks before playing scene looped. Repeating scene while it
    // plays calls nothing. Kind 1 switches at once without a stop. Kind 7 calls nothing and leaves
    // battle playing. Asking for battle again then replays it.
    const std::vector<Step> steps = {
        {"scene",
         [](SoundManager* m) { m->PlayBackgroundMusic(0); },
         true,
         {"preload battle.mp3", "preload scene.mp3", "play scene.mp3 loop"}},
        {"scene again while it plays", [](SoundManager* m) { m->PlayBackgroundMusic(0); }, true, {}},
        {"battle switches at once", [](SoundManager* m) { m->PlayBackgroundMusic(1); }, true, {"play battle.mp3 loop"}},
        {"an unknown kind", [](SoundManager* m) { m->PlayBackgroundMusic(7); }, true, {}},
        {"battle after the unknown kind",
         [](SoundManager* m) { m->PlayBackgroundMusic(1); },
         true,
         {"play battle.mp3 loop"}},
        {"stop", [](SoundManager* m) { m->StopBackgroundMusic(); }, false, {"stop"}},
        {"switch off: only recorded", [](SoundManager* m) { m->PlayBackgroundMusic(0); }, false, {}},
        {"switch off: resume does nothing", [](SoundManager* m) { m->resumeBackgroundMusic(); }, false, {}},
        {"switch off: effects still play",
         [](SoundManager* m) { m->PlayEffect(6); },
         false,
         {"effect sound_effect_6.mp3"}},
        {"switch on, same kind plays",
         [](SoundManager* m) {
             setSwitch(true);
             m->PlayBackgroundMusic(0);
         },
         true,
         {"play scene.mp3 loop"}},
        {"pause", [](SoundManager* m) { m->pauseBackgroundMusic(); }, false, {"pause"}},
        {"resume with the switch on", [](SoundManager* m) { m->resumeBackgroundMusic(); }, true, {"resume"}},
        {"effects 0 and 7 play nothing",
         [](SoundManager* m) {
             m->PlayEffect(0);
             m->PlayEffect(7);
         },
         true,
         {}},
        {"stop effects", [](SoundManager* m) { m->stopPlayEffect(); }, true, {"stop effects"}},
    };
    for (const Step& s : steps) {
        output.calls.clear();
        s.act(manager);
        EXPECT_EQ(playing(), s.playingAfter) << s.what;
        EXPECT_EQ(output.calls, s.calls) << s.what;
    }
    // The last kind asked for was 0, in the switch-on step.
    EXPECT_EQ(manager->getCurrentMusic(), 0);
}

TEST_F(SoundManagerTest, StopWritesTheSwitchOffToStorageBeforeItReturns)
{
    // Stop writes the switch off to the settings file before returning; the file text must contain
    // the key.
    manager->PlayBackgroundMusic(0);
    manager->StopBackgroundMusic();
    const std::string file = engine::CCSettingsStore::storePath();
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << file;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(CUserDefaultManager::keyText(USER_KEY_MUSIC)), std::string::npos) << text.str();
    // A fresh store reads the file again.
    engine::CCUserDefault::purgeSharedUserDefault();
    // After both caches are purged the value comes from the file, and it reads false even though
    // true is passed as the default.
    engine::CCSettingsStore::purge();
    EXPECT_FALSE(CUserDefaultManager::getInstance()->getValue(USER_KEY_MUSIC, true));
}

} // namespace
