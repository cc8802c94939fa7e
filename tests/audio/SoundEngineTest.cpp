/*
 * Exercises CDSoundEngine and its helpers against a live OpenAL context, using WAVE and MP3
 * fixtures written once into a shared temporary folder. Each fixture-based test gets a new engine
 * with 32 sources in one group and buffer 0 loaded from short.wav. The test then drives it through
 * playSound, source groups, locked soundSourceForSound handles, buffer loading and unloading, mute
 * and gain, and the asynchronous loader. Results are checked through the engine's own queries and
 * through direct alGetSource and alGetListener reads. Free-standing tests cover CDUtilities path
 * lookup and CDFloatInterpolator in table form.
 */
#include "AudioTestSupport.h"
#include "CDNotifications.h"
#include "CDOpenALSupport.h"
#include "CDSoundEngine.h"
#include "TempRoots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

// Fixture shared by the engine tests; every test body starts from a new engine, so sources,
// groups, buffers and gain never carry over between tests.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first call creates the folder and writes every fixture, so the files exist before
        // loadBuffer below reads short.wav.
        audioFixtureFolder();
        engine = std::make_unique<CDSoundEngine>();
        // Without a working device and context the assertion ends the test here, so no test body
        // runs against a dead engine.
        ASSERT_TRUE(engine->functioning());
        ASSERT_TRUE(engine->loadBuffer(0, fixture("short.wav")));
    }

    // Reads the state straight from OpenAL rather than through the engine; if the query fails, the
    // result stays 0, which matches none of the AL_* states compared against.
    ALint state(ALuint source)
    {
        ALint s = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &s);
        return s;
    }

    std::unique_ptr<CDSoundEngine> engine;
};

// Pins the defaults the other tests count on: 32 sources, one group holding all of them, 64 buffer
// slots, and fixed values for the two sentinel results.
TEST_F(SoundEngineTest, StartsWith32SourcesOneGroupAndAWorkingGainTest)
{
    EXPECT_EQ(engine->sourceTotal(), 32);
    EXPECT_EQ(engine->sourceGroupTotal(), 1);
    EXPECT_EQ(engine->bufferTotal(), 64);
    EXPECT_TRUE(engine->getGainWorks());
    EXPECT_EQ(kCDMuted, 267312043u);
    EXPECT_EQ(kCDNoSource, 267313068u);
}

// Every play loops, so no source ever frees itself. The 33rd play must take over a busy source: it
// reuses the first one handed out, and a 34th reuses the second, which shows the takeover walks
// from the oldest.
TEST_F(SoundEngineTest, The33rdOverlappingPlayTakesOverTheOldestSource)
{
    std::vector<ALuint> names;
    for (int i = 0; i < 33; ++i) {
        names.push_back(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true));
    }
    // Only the first 32 are checked for being distinct, since the 33rd is expected to repeat
    // names[0].
    std::set<ALuint> distinct(names.begin(), names.begin() + 32);
    EXPECT_EQ(distinct.size(), 32u);
    EXPECT_EQ(names[0], engine->sourceIdAt(0));
    EXPECT_EQ(names[32], names[0]);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), names[1]);
}

TEST_F(SoundEngineTest, NonInterruptibleGroupSkipsPlayingSourcesAndRunsOut)
{
    // Sizes {2, 30} give group 0 sources 0 and 1 and group 1 sources 2 to 31, using all 32.
    int groups[] = {2, 30};
    engine->defineSourceGroups(groups, 2);
    ASSERT_EQ(engine->sourceGroupTotal(), 2);
    engine->setSourceGroupNonInterruptible(0, true);
    ALuint a = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    ALuint b = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    EXPECT_NE(a, b);
    // Both sources of the non-interruptible group are still looping, so a third play is refused
    // with kCDNoSource rather than cutting one off.
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), kCDNoSource);
    EXPECT_EQ(state(a), AL_PLAYING);
    EXPECT_EQ(state(b), AL_PLAYING);
    engine->stopSound(b);
    // Once b is stopped it is the only idle source in group 0, so the next play must return it.
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), b);
    // Group 1 starts after group 0's sources.
    EXPECT_EQ(engine->playSound(0, 1, 1.0f, 0.0f, 1.0f, false), engine->sourceIdAt(2));
}

TEST_F(SoundEngineTest, GroupDefinitionsBeyondTheSourcesAndUnknownIdsAreRefused)
{
    // 20 + 20 asks for 40 sources but only 32 exist, so the definition is refused and the single
    // default group stays.
    int tooMany[] = {20, 20};
    engine->defineSourceGroups(tooMany, 2);
    EXPECT_EQ(engine->sourceGroupTotal(), 1);
    // An unknown group answers kCDNoSource while an unknown buffer answers kCDMuted, so callers
    // can tell the two failures apart.
    EXPECT_EQ(engine->playSound(0, 5, 1.0f, 0.0f, 1.0f, false), kCDNoSource);
    EXPECT_EQ(engine->playSound(0, -1, 1.0f, 0.0f, 1.0f, false), kCDNoSource);
    EXPECT_EQ(engine->playSound(500, 0, 1.0f, 0.0f, 1.0f, false), kCDMuted);
    EXPECT_EQ(engine->playSound(-3, 0, 1.0f, 0.0f, 1.0f, false), kCDMuted);
    EXPECT_FALSE(engine->sourceGroupEnabled(7));
    EXPECT_EQ(engine->soundSourceForSound(0, 9), nullptr);
    // An empty list is accepted and leaves no groups, so every play has nowhere to go and answers
    // kCDNoSource.
    engine->defineSourceGroups(std::vector<int>{});
    EXPECT_EQ(engine->sourceGroupTotal(), 0);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDNoSource);
}

// Disabling a group stops what it is playing and mutes later plays; the engine-wide switch does
// the same to every group, and both recover when turned back on.
TEST_F(SoundEngineTest, SilencedGroupAndDisabledEngineAnswerMuted)
{
    ALuint playing = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine->sourceGroupEnabled(0));
    EXPECT_NE(state(playing), AL_PLAYING);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDMuted);
    engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    playing = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    EXPECT_NE(playing, kCDMuted);

    engine->setEnabled(false);
    EXPECT_NE(state(playing), AL_PLAYING);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDMuted);
    engine->setEnabled(true);
    EXPECT_NE(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDMuted);
}

TEST_F(SoundEngineTest, PlaySetsPitchGainLoopAndPanAsPosition)
{
    ALuint s = engine->playSound(0, 0, 1.5f, -0.25f, 0.5f, true);
    // y and z start at 1 so the test notices if the position is never written; pan should land in
    // x alone.
    ALfloat pitch = 0, gain = 0, x = 0, y = 1, z = 1;
    ALint loop = 0;
    alGetSourcef(s, AL_PITCH, &pitch);
    alGetSourcef(s, AL_GAIN, &gain);
    alGetSourcei(s, AL_LOOPING, &loop);
    alGetSource3f(s, AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_EQ(loop, AL_TRUE);
    EXPECT_FLOAT_EQ(x, -0.25f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(z, 0.0f);
}

// The table grows in steps of 16 until the id fits. Id 64 with 64 slots gives 80, and id 80 gives
// 96. Id 130 goes 96 to 112, 128 and 144, since 130 does not fit below 144. A negative id is
// refused.
TEST_F(SoundEngineTest, BufferTableGrowsBySixteensToHoldTheId)
{
    EXPECT_TRUE(engine->loadBuffer(64, fixture("short.wav")));
    EXPECT_EQ(engine->bufferTotal(), 80);
    EXPECT_TRUE(engine->loadBuffer(80, fixture("short.wav")));
    EXPECT_EQ(engine->bufferTotal(), 96);
    EXPECT_TRUE(engine->loadBuffer(130, fixture("short.wav")));
    EXPECT_EQ(engine->bufferTotal(), 144);
    EXPECT_FALSE(engine->loadBuffer(-1, fixture("short.wav")));
    EXPECT_TRUE(engine->validateBufferId(130));
}

TEST_F(SoundEngineTest, DurationsPerFormat)
{
    // Each case gives the duration as bytes divided by rate times bytes per frame. For example,
    // mono16 is 44100 / (44100 × 2) = 0.5 s, and stereo16 is 176400 / (44100 × 4) = 1.0 s.
    struct Case {
        ALenum format;
        int bytes;
        float seconds;
    } cases[] = {
        {AL_FORMAT_MONO8, 44100, 1.0f},
        {AL_FORMAT_MONO16, 44100, 0.5f},
        {AL_FORMAT_STEREO8, 44100, 0.5f},
        {AL_FORMAT_STEREO16, 4 * 44100, 1.0f},
    };
    // One block large enough for the biggest case, 4 × 44100 bytes, serves all four loads; only
    // its size matters to the queries.
    std::vector<unsigned char> pcm(4 * 44100, 128);
    int id = 1;
    for (const Case& c : cases) {
        ASSERT_TRUE(engine->loadBufferFromData(id, pcm.data(), c.format, c.bytes, 44100));
        EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(id), c.seconds) << c.format;
        EXPECT_EQ(engine->bufferSizeInBytes(id), c.bytes);
        EXPECT_EQ(engine->bufferFrequencyInHertz(id), 44100);
        ++id;
    }
    // Id 40 was never loaded and -2 is out of range; every buffer query answers -1 for both.
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(40), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(40), -1);
    EXPECT_EQ(engine->bufferFrequencyInHertz(-2), -1);
}

TEST_F(SoundEngineTest, LoadersAcceptAndRefuse)
{
    // The WAVE fixtures that load hold 11025 frames at 22050 Hz; the MP3 decodes to mono 16-bit at
    // 44100 Hz. The rest must be refused.
    struct Case {
        const char* name;
        bool loads;
        ALenum format;
        int rate;
        int bytesPerFrame;
    } cases[] = {
        {"mono8.wav", true, AL_FORMAT_MONO8, 22050, 1},
        {"stereo8.wav", true, AL_FORMAT_STEREO8, 22050, 2},
        {"mono16.wav", true, AL_FORMAT_MONO16, 22050, 2},
        {"stereo16.wav", true, AL_FORMAT_STEREO16, 22050, 4},
        {"sound_effect_1.mp3", true, AL_FORMAT_MONO16, 44100, 2},
        {"rifx.wav", false, 0, 0, 0},
        {"float.wav", false, 0, 0, 0},
        {"three.wav", false, 0, 0, 0},
        {"three.ogg", false, 0, 0, 0},
        {"missing.wav", false, 0, 0, 0},
        {"missing.mp3", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A refusal must come from the content, not from a fixture that was never written.
        bool missing = std::string(c.name).rfind("missing", 0) == 0;
        EXPECT_EQ(std::filesystem::exists(fixture(c.name)), !missing) << c.name;
        std::vector<unsigned char> data;
        ALenum format = 0;
        ALsizei rate = 0;
        // On success, data, format and rate are filled in. On refusal, the test expects data to
        // stay empty.
        bool loaded = CDGetOpenALAudioData(fixture(c.name), data, format, rate);
        EXPECT_EQ(loaded, c.loads) << c.name;
        if (!c.loads) {
            EXPECT_TRUE(data.empty()) << c.name;
            // The engine's loadBuffer refuses the same files, so it cannot accept a file the
            // decoder rejects.
            EXPECT_FALSE(engine->loadBuffer(5, fixture(c.name))) << c.name;
            continue;
        }
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(rate, c.rate) << c.name;
        // Whatever the length, the decoded bytes must be whole frames.
        EXPECT_EQ(data.size() % static_cast<std::size_t>(c.bytesPerFrame), 0u) << c.name;
        if (std::string(c.name).find(".wav") != std::string::npos) {
            EXPECT_EQ(data.size(), static_cast<std::size_t>(c.bytesPerFrame) * 11025u) << c.name;
        } else {
            // The encoder pads the 0.2 s tone a little at each end.
            EXPECT_GE(data.size(), 2u * 8820u) << c.name;
            // A 0.2 s tone at 44100 Hz is 8820 frames of 2 bytes. The upper bound allows at most
            // 4096 frames of padding in all.
            EXPECT_LT(data.size(), 2u * 8820u + 2u * 4096u) << c.name;
        }
    }
}

TEST_F(SoundEngineTest, WaveLoaderServesNamesWithoutExtensionAndAnyCase)
{
    std::string base = audioFixtureFolder();
    // These renames change the shared fixture folder; the end of the test renames both files back
    // so later tests find them under their usual names.
    ASSERT_EQ(std::rename((base + "mono16.wav").c_str(), (base + "bare").c_str()), 0);
    ASSERT_EQ(std::rename((base + "sound_effect_1.mp3").c_str(), (base + "effect.WAV").c_str()), 0);
    std::vector<unsigned char> data;
    ALenum format = 0;
    ALsizei rate = 0;
    EXPECT_TRUE(CDGetOpenALAudioData(base + "bare", data, format, rate));
    // An MP3 named .WAV goes to the WAVE loader, which refuses it.
    EXPECT_FALSE(CDGetOpenALAudioData(base + "effect.WAV", data, format, rate));
    std::rename((base + "bare").c_str(), (base + "mono16.wav").c_str());
    std::rename((base + "effect.WAV").c_str(), (base + "sound_effect_1.mp3").c_str());
}

TEST_F(SoundEngineTest, PcmCapRefusesOversizedFilesBeforeReading)
{
    // The cap is process-wide, so it is put back to kCDDefaultPcmByteCap before the test ends. At
    // 65536 bytes scene.mp3 is refused with a size error, while mono16.wav, at 11025 × 2 = 22050
    // bytes, still loads.
    CDSetPcmByteCap(65536);
    std::vector<unsigned char> data;
    ALenum format = 0;
    ALsizei rate = 0;
    EXPECT_FALSE(CDGetOpenALAudioData(fixture("scene.mp3"), data, format, rate));
    EXPECT_EQ(CDLastDecodeError(), CDDecodeError::size);
    EXPECT_TRUE(CDGetOpenALAudioData(fixture("mono16.wav"), data, format, rate));
    CDSetPcmByteCap(kCDDefaultPcmByteCap);
    EXPECT_TRUE(CDGetOpenALAudioData(fixture("scene.mp3"), data, format, rate));
    // Under the default cap the same file decodes to at least 88200 mono 16-bit frames, which is
    // more than the 65536-byte cap allowed.
    EXPECT_GE(data.size(), 2u * 88200u);
}

TEST_F(SoundEngineTest, FailedLoadLeavesTheBufferFailedAndALaterLoadWorks)
{
    // A refused load leaves id 3 invalid, so plays answer kCDMuted; a good load on the same id
    // later makes it playable.
    EXPECT_FALSE(engine->loadBuffer(3, fixture("three.wav")));
    EXPECT_FALSE(engine->validateBufferId(3));
    EXPECT_EQ(engine->playSound(3, 0, 1.0f, 0.0f, 1.0f, false), kCDMuted);
    EXPECT_TRUE(engine->loadBuffer(3, fixture("mono16.wav")));
    EXPECT_NE(engine->playSound(3, 0, 1.0f, 0.0f, 1.0f, false), kCDMuted);
}

TEST_F(SoundEngineTest, UnloadingDetachesSourcesAndEmptiesTheBuffer)
{
    ALuint s = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    ASSERT_EQ(state(s), AL_PLAYING);
    EXPECT_TRUE(engine->unloadBuffer(0));
    // Starts at -1 so a query that writes nothing cannot pass; 0 means no buffer is attached.
    ALint attached = -1;
    alGetSourcei(s, AL_BUFFER, &attached);
    EXPECT_EQ(attached, 0);
    EXPECT_NE(state(s), AL_PLAYING);
    EXPECT_FALSE(engine->validateBufferId(0));
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDMuted);
    // Unloading an id that was never loaded is refused.
    EXPECT_FALSE(engine->unloadBuffer(400));
}

TEST_F(SoundEngineTest, MuteRestoresTheMasterGainAndGainWhileMutedIsOnlyStored)
{
    // Muting zeroes the listener gain but keeps masterGain, and unmuting writes 0.5 back. A gain
    // set while muted is only stored: the listener stays at 0 until unmute applies the new 0.8.
    engine->setMasterGain(0.5f);
    engine->setMute(true);
    ALfloat listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
    engine->setMute(false);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.5f);

    engine->setMute(true);
    engine->setMasterGain(0.8f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.8f);
}

TEST_F(SoundEngineTest, OnlyAPausedSourceResumes)
{
    ALuint a = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    ALuint b = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    // a is paused and b stopped, so only a may resume; the same holds for pauseAllSounds and
    // resumeAllSounds.
    engine->pauseSound(a);
    engine->stopSound(b);
    engine->resumeSound(a);
    engine->resumeSound(b);
    EXPECT_EQ(state(a), AL_PLAYING);
    EXPECT_EQ(state(b), AL_STOPPED);
    engine->pauseAllSounds();
    EXPECT_EQ(state(a), AL_PAUSED);
    engine->resumeAllSounds();
    EXPECT_EQ(state(a), AL_PLAYING);
    EXPECT_EQ(state(b), AL_STOPPED);
    // Results that name no source are dropped by the mixer without harm.
    engine->stopSound(kCDMuted);
    engine->resumeSound(kCDNoSource);
    // This checks that neither sentinel led to an OpenAL error.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundEngineTest, SoundSourcesLockTheirSourceUntilReleased)
{
    int groups[] = {2};
    // One group of 2 sources, so two locked handles use it up; a play and a third handle then both
    // find nothing free.
    engine->defineSourceGroups(groups, 1);
    auto first = engine->soundSourceForSound(0, 0);
    auto second = engine->soundSourceForSound(0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->sourceId(), second->sourceId());
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDNoSource);
    EXPECT_EQ(engine->soundSourceForSound(0, 0), nullptr);

    EXPECT_FLOAT_EQ(first->gain(), 1.0f);
    EXPECT_FLOAT_EQ(first->pitch(), 1.0f);
    EXPECT_FALSE(first->looping());
    first->setPan(0.75f);
    EXPECT_FLOAT_EQ(first->pan(), 0.75f);
    first->setLooping(true);
    EXPECT_TRUE(first->looping());
    EXPECT_TRUE(first->play());
    EXPECT_TRUE(first->isPlaying());
    // This is the length of short.wav, the buffer loaded in SetUp.
    EXPECT_FLOAT_EQ(first->durationInSeconds(), 0.1f);
    first->setGain(0.6f);
    first->setMute(true);
    // While muted, gain reads 0; unmuting brings back the 0.6 set before.
    EXPECT_FLOAT_EQ(first->gain(), 0.0f);
    first->setMute(false);
    EXPECT_FLOAT_EQ(first->gain(), 0.6f);
    // A disabled handle stops its source and refuses to play.
    first->setEnabled(false);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(first->play());

    ALuint freed = second->sourceId();
    // Dropping the handle releases its lock. first still holds the other source, so both plays
    // below must get the freed one.
    second.reset();
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), freed);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), freed);
    // A buffer id with nothing loaded yields no handle.
    EXPECT_EQ(engine->soundSourceForSound(77, 0), nullptr);
}

TEST_F(SoundEngineTest, InterruptTargetGroupPassesChangesOnly)
{
    auto source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    // Mute is set on the group before any target joins, and each target added picks up the group's
    // current mute. setEnabled likewise reaches the engine. Once the engine is removed, unmuting
    // the group reaches only the source.
    CDAudioInterruptTargetGroup group;
    group.setMute(true);
    group.addAudioInterruptTarget(source.get());
    group.addAudioInterruptTarget(engine.get());
    EXPECT_TRUE(source->mute());
    EXPECT_TRUE(engine->mute());
    group.setEnabled(false);
    EXPECT_FALSE(engine->enabled());
    group.removeAudioInterruptTarget(engine.get());
    group.setMute(false);
    EXPECT_FALSE(source->mute());
    EXPECT_TRUE(engine->mute());
}

TEST_F(SoundEngineTest, AsynchronousLoaderLoadsInOrderAndAnnouncesTheEnd)
{
    std::atomic<int> announced{0};
    // The observer is removed before announced goes out of scope, since the callback captures it
    // by reference.
    CDNotifications::addObserver(this, kCDN_AsynchLoadComplete, [&] { ++announced; });
    engine->loadBuffersAsynchronously(
        {{fixture("mono8.wav"), 10}, {fixture("three.wav"), 11}, {fixture("stereo16.wav"), 70}});
    engine->waitForAsynchLoad();
    CDNotifications::removeObserver(this);
    EXPECT_EQ(announced.load(), 1);
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(engine->validateBufferId(10));
    EXPECT_FALSE(engine->validateBufferId(11));
    EXPECT_TRUE(engine->validateBufferId(70));
    EXPECT_EQ(engine->bufferTotal(), 80);
}

TEST_F(SoundEngineTest, AsynchronousLoaderGrowsTheTableWhileTheMainThreadPlays)
{
    // Every request lands past the end of the table, so the loader reallocates it again and again
    // while this thread reads it to play and to answer buffer queries.
    std::vector<CDSoundEngine::BufferLoadRequest> requests;
    // Ids 64, 80, ... 704: 41 requests, each one slot past the end the previous one made.
    for (int id = 64; id <= 64 + 16 * 40; id += 16) {
        requests.push_back({fixture("short.wav"), id});
    }
    engine->loadBuffersAsynchronously(requests);
    int plays = 0;
    bool allPlayed = true;
    // At least 100 rounds run even if loading ends early, so playing and table growth overlap.
    while (engine->asynchLoadProgress() < 1.0f || plays < 100) {
        ALuint played = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
        allPlayed = allPlayed && played != kCDMuted && played != kCDNoSource;
        allPlayed = allPlayed && engine->bufferDurationInSeconds(0) > 0.0f && engine->bufferTotal() >= 64;
        ++plays;
    }
    // The wait makes sure the loader has finished before the final checks.
    engine->waitForAsynchLoad();
    EXPECT_TRUE(allPlayed);
    // The last id, 704, needs 704 + 16 = 720 slots, which is 64 + 16 × 41.
    EXPECT_EQ(engine->bufferTotal(), 64 + 16 * 41);
    for (const auto& r : requests) {
        EXPECT_TRUE(engine->validateBufferId(r.soundId)) << r.soundId;
    }
}

TEST_F(SoundEngineTest, AsynchronousLoaderKeepsItsContextWhileTheMainThreadHasNone)
{
    // An interruption clears the process-wide context; loads already queued still reach the
    // effects context, including a reload that must detach a source first.
    ALuint playing = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    ASSERT_NE(playing, kCDMuted);
    ASSERT_NE(playing, kCDNoSource);
    // Clears the current context on this thread, so the loader cannot depend on it.
    alcMakeContextCurrent(nullptr);
    engine->loadBuffersAsynchronously({{fixture("stereo16.wav"), 0}, {fixture("mono8.wav"), 5}});
    engine->waitForAsynchLoad();
    // The context is made current again before the checks below, because these queries go through
    // the current context.
    alcMakeContextCurrent(engine->openALContext());
    EXPECT_TRUE(engine->validateBufferId(0));
    EXPECT_EQ(engine->bufferFrequencyInHertz(0), 22050);
    EXPECT_TRUE(engine->validateBufferId(5));
    // Reloading buffer 0 under the looping source detached it, so the source no longer plays and
    // buffer 0 now reports the stereo16 fixture's 22050 Hz.
    EXPECT_NE(state(playing), AL_PLAYING);
}

TEST(CDUtilities, AbsolutePathsStayAndRelativeOnesAreFoundUnderTheResourceRoot)
{
    // An absolute path comes back unchanged. A relative one that exists under the resource root
    // gets the root in front. One that is not found, or is empty, comes back as given.
    testsupport::TempRoots roots;
    roots.write("sfx/hit.wav", "x");
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("/abs/hit.wav"), "/abs/hit.wav");
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("sfx/hit.wav"), roots.res() + "sfx/hit.wav");
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("hit.wav"), "hit.wav");
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath(""), "");
}

// Worked values: linear 2 to 4 at t = 0.25 gives 2 + 2 × 0.25 = 2.5. S-curve 0 to 1 at 0.25 gives
// 0.15625, which equals 3t² − 2t³. t past 1 gives the end value. Unknown type 9 gives 0 before t =
// 1 and the end value at 1.
TEST(CDFloatInterpolator, Table)
{
    struct Case {
        int type;
        float start, end, t, expected;
    } cases[] = {
        {kCDInterpolationLinear, 0, 1, 0.5f, 0.5f},
        {kCDInterpolationLinear, 2, 4, 0.25f, 2.5f},
        {kCDInterpolationSCurve, 0, 1, 0.5f, 0.5f},
        {kCDInterpolationSCurve, 0, 1, 0.25f, 0.15625f},
        {kCDInterpolationExponential, 0, 1, 0.0f, 0.0f},
        {kCDInterpolationExponential, 0, 1, 0.5f, std::pow(2.0f, -5.0f) - 0.001f},
        {kCDInterpolationExponential, 1, 0, 0.5f, std::pow(2.0f, -5.0f)},
        {kCDInterpolationExponential, 1, 0, 0.0f, 1.0f},
        {kCDInterpolationSCurve, 3, 7, 1.0f, 7.0f},
        {kCDInterpolationLinear, 3, 7, 5.0f, 7.0f},
        {9, 3, 7, 0.5f, 0.0f},
        {9, 3, 7, 1.0f, 7.0f},
    };
    for (const Case& c : cases) {
        CDFloatInterpolator interpolator(c.type, c.start, c.end);
        EXPECT_FLOAT_EQ(interpolator.interpolate(c.t), c.expected) << c.type << " t=" << c.t;
    }
}

TEST_F(SoundEngineTest, ModifiersWriteTheirPropertyAndStopAtTheEndWhenAsked)
{
    auto source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    source->setLooping(true);
    ASSERT_TRUE(source->play());

    // Each modifier maps t through its interpolator onto one property. The fader goes 1 to 0, so t
    // = 0.25 gives 0.75. The panner goes -1 to 1, so t = 0.5 gives 0. The S-curve bender goes 1 to
    // 2, so t = 0.25 gives 1 + 0.15625.
    CDSoundSourceFader fader(source.get(), kCDInterpolationLinear, 1.0f, 0.0f);
    fader.modify(0.25f);
    EXPECT_FLOAT_EQ(source->gain(), 0.75f);
    CDSoundSourcePanner panner(source.get(), kCDInterpolationLinear, -1.0f, 1.0f);
    panner.modify(0.5f);
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    CDSoundSourcePitchBender bender(source.get(), kCDInterpolationSCurve, 1.0f, 2.0f);
    bender.modify(0.25f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.15625f);
    bender.setEndValue(1.5f);
    // t = 2 lies past the end, so pitch settles on the new end value of 1.5, and the source keeps
    // playing because no stop was asked.
    bender.modify(2.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_TRUE(source->isPlaying());
    fader.setStopTargetWhenComplete(true);
    // With the stop flag set, reaching t = 1 writes gain 0 and stops the looping source.
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(source->gain(), 0.0f);
    EXPECT_FALSE(source->isPlaying());

    CDSoundEngineFader engineFader(engine.get(), kCDInterpolationLinear, 1.0f, 0.0f);
    engineFader.setStartValue(0.5f);
    // The new start of 0.5 gives 0.5 + (0 − 0.5) × 0.5 = 0.25 as the master gain.
    engineFader.modify(0.5f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.25f);
}

} // namespace
