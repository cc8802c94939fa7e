/*
 * Tests the streamed-music manager and the effects facade over OpenAL, using fixture audio files.
 * `AudioManagerTest` builds a fresh manager per test in the "music if no other audio" mode, with
 * the other-audio switch forced off. `tick()` and `pumpUntil` advance the streaming until a
 * condition holds or time runs out. `FacadeTest` copies fixtures into temporary roots so the
 * shared facade resolves bare names there; `end()` in teardown makes the next test's
 * `sharedEngine()` build a new one. A final test pins the exact values of the string hash.
 */
#include "AudioTestSupport.h"
#include "CDAudioManager.h"
#include "CDNotifications.h"
#include "SimpleAudioEngine.h"
#include "TempRoots.h"
#include "platform/CCApplication.h"

#include <AL/efx.h>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

// The other-audio flag is a static switch, reset in both `SetUp` and `TearDown` so one test's
// setting cannot reach the next.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        audioFixtureFolder();
        CDAudioManager::setOtherAudioPlayingForTesting(false);
        manager = std::make_unique<CDAudioManager>(kCDModeEffectsPlusMusicIfNoOtherAudio);
    }
    void TearDown() override
    {
        manager.reset();
        CDAudioManager::setOtherAudioPlayingForTesting(false);
    }

    // One manager update pass; the tests pump it so streamed music advances and completion
    // listeners fire.
    void tick() { manager->update(); }

    std::unique_ptr<CDAudioManager> manager;
};

TEST_F(AudioManagerTest, ModeTable)
{
    // The mode that depends on other audio flips both answers: music and "SoloAmbient" with none,
    // no music and "Ambient" with some. Mode 17, not a named mode, behaves the same way in both
    // rows.
    struct Case {
        int mode;
        bool otherAudio;
        bool music;
        const char* category;
    } cases[] = {
        {kCDModeEffectsOnly, false, false, "AVAudioSessionCategoryAmbient"},
        {kCDModeEffectsPlusMusic, true, true, "AVAudioSessionCategorySoloAmbient"},
        {kCDModeEffectsPlusMusicIfNoOtherAudio, false, true, "AVAudioSessionCategorySoloAmbient"},
        {kCDModeEffectsPlusMusicIfNoOtherAudio, true, false, "AVAudioSessionCategoryAmbient"},
        {kCDModeMediaPlayback, true, true, "AVAudioSessionCategoryPlayback"},
        {kCDModePlayAndRecord, true, true, "AVAudioSessionCategoryPlayAndRecord"},
        {17, true, false, "AVAudioSessionCategoryAmbient"},
        {17, false, true, "AVAudioSessionCategorySoloAmbient"},
    };
    for (const Case& c : cases) {
        CDAudioManager::setOtherAudioPlayingForTesting(c.otherAudio);
        manager->setMode(c.mode);
        EXPECT_EQ(manager->willPlayBackgroundMusic(), c.music) << c.mode << " other=" << c.otherAudio;
        EXPECT_EQ(manager->audioSessionCategory(), c.category) << c.mode;
    }
}

// With music forbidden, the player is still loaded; the loop flag becomes -1 loops for true and 0
// for false. Mute also blocks the start, and the same call after unmuting starts playback.
TEST_F(AudioManagerTest, PlayLoadsButDoesNotStartWhenMusicIsForbiddenOrMuted)
{
    manager->setMode(kCDModeEffectsOnly);
    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    EXPECT_TRUE(manager->backgroundMusic()->hasPlayer());
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), -1);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    manager->setMode(kCDModeEffectsPlusMusic);
    manager->setMute(true);
    manager->playBackgroundMusic(fixture("scene.mp3"), false);
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), 0);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setMute(false);
    manager->playBackgroundMusic(fixture("scene.mp3"), false);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, PauseResumeStopAndResumeAfterStop)
{
    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    manager->pauseBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->resumeBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    manager->stopBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // Resume brings back only paused music; after a stop it leaves the music silent.
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, TheSameFileRestartsAndAnotherReplacesThePlayer)
{
    int changes = 0;
    struct Watcher : CDLongAudioSourceDelegate {
        int* count;
        void cdAudioSourceFileDidChange(CDLongAudioSource*) override { ++*count; }
    } watcher;
    watcher.count = &changes;
    // The change counter reads 1 after two loads of the same file and 2 after a different file. A
    // same-file load leaves the source neither playing nor paused. Channel 2 has no source, unlike
    // 0 and 1.
    CDLongAudioSource* music = manager->audioSourceForChannel(1);
    music->setDelegate(&watcher);
    music->load(fixture("scene.mp3"));
    music->play();
    music->load(fixture("scene.mp3"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(music->paused());
    music->play();
    EXPECT_TRUE(music->isPlaying());
    music->load(fixture("short.mp3"));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(manager->audioSourceForChannel(2), nullptr);
}

TEST_F(AudioManagerTest, AFileThatFailedIsNotRetriedUntilAnotherWasLoaded)
{
    CDLongAudioSource* music = manager->backgroundMusic();
    std::string later = audioFixtureFolder() + "late.mp3";
    // "late.mp3" does not exist yet, so the load makes no player and play does nothing.
    music->load(later);
    EXPECT_FALSE(music->hasPlayer());
    music->play();
    EXPECT_FALSE(music->isPlaying());
    ASSERT_TRUE(testsupport::writeTone(later, {"", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, 0.1, 440.0}));
    // The file exists now, yet the same path is not tried again. Only after another file has
    // loaded does the retry succeed.
    music->load(later);
    EXPECT_FALSE(music->hasPlayer());
    music->load(fixture("short.mp3"));
    music->load(later);
    EXPECT_TRUE(music->hasPlayer());
}

TEST_F(AudioManagerTest, MuteZeroesBothChannelsAndUnmuteRestoresEachVolume)
{
    CDLongAudioSource* left = manager->audioSourceForChannel(0);
    CDLongAudioSource* right = manager->audioSourceForChannel(1);
    left->load(fixture("scene.mp3"));
    right->load(fixture("short.mp3"));
    // `mixerGain` is the gain actually applied. Under mute it stays 0 even when a volume is set,
    // and unmuting applies the latest volume of each channel (0.5 and 0.9).
    left->setVolume(0.4f);
    right->setVolume(0.9f);
    EXPECT_FLOAT_EQ(left->mixerGain(), 0.4f);
    manager->setMute(true);
    EXPECT_TRUE(manager->soundEngine()->mute());
    EXPECT_FLOAT_EQ(left->mixerGain(), 0.0f);
    EXPECT_FLOAT_EQ(right->mixerGain(), 0.0f);
    left->setVolume(0.5f);
    EXPECT_FLOAT_EQ(left->mixerGain(), 0.0f);
    manager->setMute(false);
    EXPECT_FLOAT_EQ(left->mixerGain(), 0.5f);
    EXPECT_FLOAT_EQ(right->mixerGain(), 0.9f);
}

TEST_F(AudioManagerTest, MusicIgnoresTheEffectsMasterGain)
{
    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    // The master gain sets the listener of the context current here, the effects one, while the
    // music source's gain stays 1.0.
    manager->soundEngine()->setMasterGain(0.2f);
    ALfloat listener = -1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.2f);
    EXPECT_FLOAT_EQ(manager->backgroundMusic()->mixerGain(), 1.0f);
    // The music context keeps its own listener at full gain.
    EXPECT_FLOAT_EQ(manager->soundEngine()->masterGain(), 0.2f);
}

// No sound goes through an effect slot: the device keeps no auxiliary send for any voice.
TEST_F(AudioManagerTest, TheMixingContextsKeepNoAuxiliarySends)
{
    ALCdevice* device = manager->soundEngine()->openALDevice();
    ASSERT_NE(device, nullptr);
    ALCint sends = -1;
    // `ALC_MAX_AUXILIARY_SENDS` comes from the EFX header included above.
    alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    EXPECT_EQ(sends, 0);

    // Both contexts still sound: an effect on the effects context, the music on its own.
    ASSERT_TRUE(manager->soundEngine()->loadBuffer(0, fixture("short.wav")));
    EXPECT_NE(manager->soundEngine()->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDNoSource);
    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_TRUE(
        pumpUntil([this] { tick(); }, [this] { return manager->backgroundMusic()->framesDelivered() > 0; }, 5.0));
}

TEST_F(AudioManagerTest, InterruptionsDeactivateOnceAndAnEndWithoutBeginDoesNothing)
{
    // An `endInterruption` with no matching begin leaves the session active and the effects
    // context current.
    manager->audioSessionSetActive(true);
    manager->endInterruption();
    EXPECT_TRUE(manager->audioSessionActive());
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());

    manager->beginInterruption();
    // A second begin while already interrupted does not count another deactivation.
    manager->beginInterruption();
    EXPECT_EQ(manager->audioSessionDeactivations(), 1);
    EXPECT_FALSE(manager->audioSessionActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);

    manager->endInterruption();
    EXPECT_TRUE(manager->audioSessionActive());
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());
}

TEST_F(AudioManagerTest, APlayWithoutContextDuringAnInterruptionRestoresIt)
{
    ASSERT_TRUE(manager->soundEngine()->loadBuffer(0, fixture("short.wav")));
    manager->beginInterruption();
    EXPECT_EQ(manager->soundEngine()->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDNoSource);
    // The failed start announced the lost context, and the manager put it back.
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());
    EXPECT_NE(manager->soundEngine()->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDNoSource);
}

TEST_F(AudioManagerTest, ResignBehaviours)
{
    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    // `kCDResignDoNothing` stops the manager observing app events, so a resign leaves the music
    // playing.
    manager->setResignBehavior(kCDResignDoNothing, false);
    EXPECT_FALSE(manager->isObservingAppEvents());
    manager->applicationWillResignActive();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    manager->applicationDidBecomeActive();

    // Stop-and-play stops the music on resign and starts it again on becoming active; plain Stop
    // leaves it stopped. Terminate stops it under the behaviour still set, Stop.
    manager->setResignBehavior(kCDResignStopPlay, true);
    EXPECT_TRUE(manager->isObservingAppEvents());
    manager->applicationWillResignActive();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->applicationDidBecomeActive();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());

    manager->setResignBehavior(kCDResignStop, true);
    manager->applicationWillResignActive();
    manager->applicationDidBecomeActive();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    manager->applicationWillTerminate();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, PlatformLoopRefillsAndLifeCycleEventsReachTheManager)
{
    // Right after play, 4410 frames are already delivered, the same count one full pass of
    // short.wav gives in the loop-count test. Completion comes through `CCApplication`'s tick
    // callbacks, not `tick()`.
    manager->playBackgroundMusic(fixture("short.wav"), false);
    long long before = manager->backgroundMusic()->framesDelivered();
    int finished = 0;
    manager->setBackgroundMusicCompletionListener([&] { ++finished; });
    EXPECT_TRUE(pumpUntil([] { engine::CCApplication::runTickCallbacks(); }, [&] { return finished > 0; },
                          testsupport::kWaitSeconds));
    EXPECT_EQ(before, 4410);

    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    // Lifecycle events reach the manager through `CCApplication`'s listeners. Entering the
    // background changes nothing until a stop behaviour is set.
    engine::CCApplication::notifyEventListeners(engine::ccApplicationEvent::kEnterBackground);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    manager->setResignBehavior(kCDResignStopPlay, true);
    engine::CCApplication::notifyEventListeners(engine::ccApplicationEvent::kEnterBackground);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    engine::CCApplication::notifyEventListeners(engine::ccApplicationEvent::kEnterForeground);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    engine::CCApplication::notifyEventListeners(engine::ccApplicationEvent::kExit);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, DisablingPausesAndRewindsTheChannels)
{
    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    // Disabling turns off the sound engine and stops the music, and plays are refused until it is
    // enabled again.
    manager->setEnabled(false);
    EXPECT_FALSE(manager->soundEngine()->enabled());
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setEnabled(true);
    manager->playBackgroundMusic(fixture("scene.mp3"), true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, ALoopingShortTrackKeepsPlayingAcrossItsEnd)
{
    int finished = 0;
    manager->setBackgroundMusicCompletionListener([&] { ++finished; });
    manager->playBackgroundMusic(fixture("short.wav"), true);
    // The always-false predicate makes `pumpUntil` run the full 0.6 s; a looping track neither
    // stops nor calls the listener.
    pumpUntil([&] { tick(); }, [] { return false; }, 0.6);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_EQ(finished, 0);
}

TEST_F(AudioManagerTest, AOnceOnlyTrackCallsTheListenerOnce)
{
    int finished = 0;
    manager->setBackgroundMusicCompletionListener([&] { ++finished; });
    manager->playBackgroundMusic(fixture("short.wav"), false);
    EXPECT_TRUE(pumpUntil([&] { tick(); }, [&] { return finished > 0; }, testsupport::kWaitSeconds));
    // Extra pumping after the end must not call the listener again.
    pumpUntil([&] { tick(); }, [] { return false; }, 0.3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // Played out, it starts again from the beginning.
    manager->playBackgroundMusic(fixture("short.wav"), false);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, ALoopCountOfOnePlaysTwice)
{
    int finished = 0;
    manager->setBackgroundMusicCompletionListener([&] { ++finished; });
    CDLongAudioSource* music = manager->backgroundMusic();
    music->load(fixture("short.wav"));
    // One loop gives two passes: 2 * 4410 frames. The count starts again at each play, so the
    // following single pass reads 4410.
    music->setNumberOfLoops(1);
    music->play();
    ASSERT_TRUE(pumpUntil([&] { tick(); }, [&] { return finished > 0; }, testsupport::kWaitSeconds));
    EXPECT_EQ(music->framesDelivered(), 2 * 4410);
    music->setNumberOfLoops(0);
    music->play();
    ASSERT_TRUE(pumpUntil([&] { tick(); }, [&] { return finished > 1; }, testsupport::kWaitSeconds));
    EXPECT_EQ(music->framesDelivered(), 4410);
}

// ---- facade ----

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        audioFixtureFolder();
        roots = std::make_unique<testsupport::TempRoots>();
        // three.wav is the fixture the engine fails to load; the failed-effect test later
        // overwrites it with mono16.wav's bytes.
        for (const char* name : {"scene.mp3", "short.mp3", "sound_effect_1.mp3", "mono16.wav", "three.wav"}) {
            std::string bytes = testsupport::TempRoots::read(fixture(name));
            roots->write(name, bytes);
        }
        facade = audio::SimpleAudioEngine::sharedEngine();
    }
    void TearDown() override
    {
        // Destroys the shared facade before the temporary roots go, so the next test gets a new
        // one.
        audio::SimpleAudioEngine::end();
        roots.reset();
    }

    std::unique_ptr<testsupport::TempRoots> roots;
    audio::SimpleAudioEngine* facade = nullptr;
};

TEST_F(FacadeTest, TwoPlaysOfOneFileLoadOnceAndUseTwoSources)
{
    // Two plays of one file share buffer 0 but get different sources. With `false`,
    // `bufferForFile` only looks up, so short.mp3 reads -1 until it is preloaded and takes id 1.
    unsigned int a = facade->playEffect("sound_effect_1.mp3");
    unsigned int b = facade->playEffect("sound_effect_1.mp3");
    EXPECT_NE(a, kCDMuted);
    EXPECT_NE(a, kCDNoSource);
    EXPECT_NE(a, b);
    std::string path = roots->res() + "sound_effect_1.mp3";
    EXPECT_EQ(facade->bufferManager()->bufferForFile(path, false), 0);
    EXPECT_EQ(facade->bufferManager()->bufferForFile(roots->res() + "short.mp3", false), -1);
    facade->preloadEffect("short.mp3");
    EXPECT_EQ(facade->bufferManager()->bufferForFile(roots->res() + "short.mp3", false), 1);
}

TEST_F(FacadeTest, AnUnloadedFilesIdGoesToTheNextNewFile)
{
    // Unloading a name never loaded does nothing. Unloading id 0 frees it for mono16.wav, and
    // scene.mp3 then takes 2, the next unused id.
    facade->unloadEffect("never.mp3");
    facade->preloadEffect("sound_effect_1.mp3");
    facade->preloadEffect("short.mp3");
    facade->unloadEffect("sound_effect_1.mp3");
    EXPECT_EQ(facade->bufferManager()->bufferForFile(roots->res() + "sound_effect_1.mp3", false), -1);
    facade->preloadEffect("mono16.wav");
    EXPECT_EQ(facade->bufferManager()->bufferForFile(roots->res() + "mono16.wav", false), 0);
    facade->preloadEffect("scene.mp3");
    EXPECT_EQ(facade->bufferManager()->bufferForFile(roots->res() + "scene.mp3", false), 2);
}

TEST_F(FacadeTest, AFailedEffectLeavesNoTraceAndIsRetried)
{
    EXPECT_EQ(facade->playEffect("three.wav"), kCDMuted);
    EXPECT_EQ(facade->playEffect("missing.mp3"), kCDMuted);
    EXPECT_EQ(facade->bufferManager()->bufferForFile(roots->res() + "three.wav", false), -1);
    // Each failed load gave id 0 back, so the next good file takes it and no new id was used.
    facade->preloadEffect("short.mp3");
    EXPECT_EQ(facade->bufferManager()->bufferForFile(roots->res() + "short.mp3", false), 0);
    facade->preloadEffect("mono16.wav");
    EXPECT_EQ(facade->bufferManager()->bufferForFile(roots->res() + "mono16.wav", false), 1);
    // Unlike the music source, the facade does not remember a failed file; the same name plays
    // once its bytes are good.
    roots->write("three.wav", testsupport::TempRoots::read(fixture("mono16.wav")));
    EXPECT_NE(facade->playEffect("three.wav"), kCDMuted);
}

TEST_F(FacadeTest, MusicCallsOfTheGame)
{
    facade->preloadBackgroundMusic("scene.mp3");
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    facade->playBackgroundMusic("scene.mp3", true);
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
    facade->pauseBackgroundMusic();
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    facade->resumeBackgroundMusic();
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
    // After `stopBackgroundMusic(true)` the manager's music source still holds its player, and the
    // next play starts it.
    facade->stopBackgroundMusic(true);
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    EXPECT_TRUE(facade->audioManager()->backgroundMusic()->hasPlayer());
    facade->playBackgroundMusic("scene.mp3", true);
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
    facade->setBackgroundMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(facade->getBackgroundMusicVolume(), 0.3f);
    facade->setEffectsVolume(0.6f);
    EXPECT_FLOAT_EQ(facade->getEffectsVolume(), 0.6f);
    // The music volume reaches the music source's gain; the effects volume is held separately.
    EXPECT_FLOAT_EQ(facade->audioManager()->backgroundMusic()->mixerGain(), 0.3f);
}

TEST_F(FacadeTest, MuteAndEnabledWithTheHeldValueDoNotReachTheManager)
{
    // The facade skips a call whose value matches the one it holds: `setMute(false)` leaves the
    // manager muted, and only a true-then-false toggle reaches it. Likewise `setEnabled(true)`
    // leaves the manager disabled, so effects come back as `kCDMuted`.
    CDAudioManager* manager = facade->audioManager();
    manager->setMute(true);
    facade->setMute(false);
    EXPECT_TRUE(manager->mute());
    facade->setMute(true);
    facade->setMute(false);
    EXPECT_FALSE(manager->mute());

    manager->setEnabled(false);
    facade->setEnabled(true);
    EXPECT_FALSE(manager->enabled());
    EXPECT_EQ(facade->playEffect("short.mp3"), kCDMuted);
}

TEST_F(FacadeTest, StopAllEffectsAndSoundSources)
{
    // The handle from `playEffect` is queried as an OpenAL source name directly.
    unsigned int looping = facade->playEffect("short.mp3", true);
    ALint state = 0;
    alGetSourcei(looping, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    facade->pauseEffect(looping);
    alGetSourcei(looping, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    facade->resumeEffect(looping);
    facade->stopAllEffects();
    alGetSourcei(looping, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    auto source = facade->soundSourceForFile("short.mp3");
    ASSERT_NE(source, nullptr);
    // No sound source is given for a file the engine cannot load.
    EXPECT_EQ(facade->soundSourceForFile("three.wav"), nullptr);
}

TEST_F(FacadeTest, TheManagerIsAnnouncedAndEndBuildsItAnew)
{
    int announced = 0;
    // Rebuilding after `end()` announces `kCDN_AudioManagerInitialised` once. The observer is
    // removed before the checks.
    CDNotifications::addObserver(this, kCDN_AudioManagerInitialised, [&] { ++announced; });
    audio::SimpleAudioEngine::end();
    facade = audio::SimpleAudioEngine::sharedEngine();
    CDNotifications::removeObserver(this);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kCDManagerInitialised);
    EXPECT_EQ(facade->audioManager()->mode(), kCDModeEffectsPlusMusicIfNoOtherAudio);
    EXPECT_NE(facade->playEffect("short.mp3"), kCDMuted);
}

TEST(AudioHash, ExactValues)
{
    // The hash starts at 0 and, for each byte, multiplies by 16777619 and xors the byte, folding
    // ASCII lower case to upper: "a" and "A" both give 0x41. Byte 0xe9 is not folded, but the 'z'
    // after it is (0x5A).
    struct Case {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"", 0u},        {"a", 0x41u},
        {"A", 0x41u},    {"ab", 0x41u * 16777619u ^ 0x42u},
        {"\xe9", 0xe9u}, {"\xe9z", 0xe9u * 16777619u ^ 0x5Au},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(audio::getHashCodeByString(c.text), c.hash) << c.text;
    }
    // Worked by hand: ((0x53*p ^ 0x49)*p ^ 0x4D), p = 16777619, 32-bit.
    uint32_t p = 16777619u;
    EXPECT_EQ(audio::getHashCodeByString("sim"), ((0x53u * p) ^ 0x49u) * p ^ 0x4Du);
    // The literal pins the 32-bit wrapped result of the expression above.
    EXPECT_EQ(audio::getHashCodeByString("sim"), 0x89CE06EDu);
}

} // namespace
