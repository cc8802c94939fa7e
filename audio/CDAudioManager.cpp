/*
 * Streams long audio files through OpenAL for the audio manager's music channels. CDStreamPlayer
 * decodes a file with libsndfile into 16-bit PCM and keeps a four-buffer queue filled on one
 * source in the music context. CDLongAudioSource wraps a player with volume, mute, loop and pause
 * state and reports the end of play to its delegate. CDAudioManager owns the sound engine, the
 * music context and two channels, and its update, run from a tick callback, drives every refill.
 * Player calls into OpenAL go through ContextScope, so the music context is current only for that
 * call. The shared manager is created lazily under a recursive lock, optionally on a background
 * thread that end() joins before deleting it.
 */
#include "CDAudioManager.h"

#include "CDNotifications.h"
#include "platform/CCApplication.h"

#include <sndfile.h>

#include <mutex>
#include <thread>

namespace {

// Makes a context current for one scope and puts back whatever was current before.
class ContextScope {
public:
    // The current context is recorded before any switch; a null or already current target causes
    // no switch, so the destructor then has nothing to undo.
    explicit ContextScope(ALCcontext* context) : m_previous(alcGetCurrentContext())
    {
        if (context && context != m_previous) {
            alcMakeContextCurrent(context);
        }
    }
    // Puts back the previous context whenever it differs, including a null previous context, which
    // leaves none current.
    ~ContextScope()
    {
        if (alcGetCurrentContext() != m_previous) {
            alcMakeContextCurrent(m_previous);
        }
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* m_previous;
};

// Read by isOtherAudioPlaying; only setOtherAudioPlayingForTesting changes it.
bool s_otherAudioPlaying = false;

} // namespace

// A streaming player over libsndfile: four quarter-second buffers, about 1 s queued in all.
class CDStreamPlayer {
public:
    static constexpr int kBufferCount = 4;

    // Returns null without a context, when libsndfile cannot open the file, for anything but mono
    // or stereo, for a non-positive sample rate, or when the source or buffers cannot be created.
    static std::unique_ptr<CDStreamPlayer> open(const std::string& path, ALCcontext* context)
    {
        if (!context) {
            return nullptr;
        }
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        if (!file) {
            return nullptr;
        }
        if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
            sf_close(file);
            return nullptr;
        }
        // From here the player owns the file: if it is not ready, returning null destroys it and
        // its destructor closes the file.
        std::unique_ptr<CDStreamPlayer> player(new CDStreamPlayer(file, info, context));
        if (!player->m_ready) {
            return nullptr;
        }
        return player;
    }

    // Buffers are detached from the source before deletion, because OpenAL refuses to delete a
    // buffer still attached; alGetError clears any error so it does not surface in later calls.
    ~CDStreamPlayer()
    {
        ContextScope scope(m_context);
        if (m_ready) {
            alSourceStop(m_source);
            alSourcei(m_source, AL_BUFFER, 0);
            alDeleteSources(1, &m_source);
            alDeleteBuffers(kBufferCount, m_buffers);
            alGetError();
        }
        sf_close(m_file);
    }

    // After a play-out the file restarts from the top. The source is started only if refill queued
    // something, so an empty read leaves it stopped while m_playing is true, and the next update
    // reports the end.
    void play()
    {
        ContextScope scope(m_context);
        if (m_playedOut) {
            restartFile();
        }
        m_playing = true;
        refill();
        ALint queued = 0;
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0) {
            alSourcePlay(m_source);
        }
        alGetError();
    }

    // The player keeps its place, as a stopped phone player does.
    void pause()
    {
        // The pause flag stops update from refilling; the queued buffers stay and playback
        // continues from them.
        ContextScope scope(m_context);
        m_playing = false;
        alSourcePause(m_source);
        alGetError();
    }

    // Stopping and setting AL_BUFFER to 0 empties the source's queue, which restartFile needs
    // before it marks all four buffers free. Playback restarts only if the player was logically
    // playing.
    void rewind()
    {
        ContextScope scope(m_context);
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alGetError();
        restartFile();
        if (m_playing) {
            refill();
            alSourcePlay(m_source);
            alGetError();
        }
    }

    bool isPlaying() const { return m_playing; }

    void setVolume(float gain)
    {
        ContextScope scope(m_context);
        alSourcef(m_source, AL_GAIN, gain);
        alGetError();
    }

    float gain() const
    {
        // Starts at -1, the same value mixerGain gives without a player.
        ContextScope scope(m_context);
        ALfloat value = -1.0f;
        alGetSourcef(m_source, AL_GAIN, &value);
        alGetError();
        return value;
    }

    void setNumberOfLoops(int loops) { m_numberOfLoops = loops; }
    long long framesDelivered() const { return m_framesDelivered; }

    // Answers true once when the file has played out.
    bool update()
    {
        if (!m_playing) {
            return false;
        }
        ContextScope scope(m_context);
        // Processed buffers are recycled and refilled first; if nothing is queued after that, the
        // reader has ended and every buffer has played, so the end is reported.
        refill();
        ALint queued = 0;
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
        if (queued == 0) {
            m_playing = false;
            alSourceStop(m_source);
            alSourcei(m_source, AL_BUFFER, 0);
            alGetError();
            // The next play starts from the beginning; the count of frames stays readable until then.
            m_playedOut = true;
            return true;
        }
        ALint state = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            // An underrun stopped the mixer's source: the music itself is still playing.
            alSourcePlay(m_source);
        }
        alGetError();
        return false;
    }

private:
    CDStreamPlayer(SNDFILE* file, const SF_INFO& info, ALCcontext* context)
        : m_file(file), m_info(info), m_context(context)
    {
        ContextScope scope(m_context);
        // Clears any pending error so the checks below see only the errors of these calls. On
        // failure m_ready stays false and open discards the player.
        alGetError();
        alGenSources(1, &m_source);
        if (alGetError() != AL_NO_ERROR) {
            return;
        }
        alGenBuffers(kBufferCount, m_buffers);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &m_source);
            alGetError();
            return;
        }
        // All buffers start free; refill takes them from the back of this list.
        m_free.assign(m_buffers, m_buffers + kBufferCount);
        // A quarter second of frames: at 44100 Hz, 44100 / 4 = 11025 frames, so a stereo buffer
        // holds 22050 shorts.
        m_framesPerBuffer = static_cast<std::size_t>(m_info.samplerate) / 4;
        m_pcm.resize(m_framesPerBuffer * static_cast<std::size_t>(m_info.channels));
        m_ready = true;
    }

    // Resets position, loop count, end flags and the frame count, and marks every buffer free;
    // callers must have emptied the source's queue first.
    void restartFile()
    {
        sf_seek(m_file, 0, SEEK_SET);
        m_loopsDone = 0;
        m_ended = false;
        m_framesDelivered = 0;
        m_playedOut = false;
        m_free.assign(m_buffers, m_buffers + kBufferCount);
    }

    // Frames for one buffer; at the end of the file with loops left it goes on from the start.
    std::size_t readFrames()
    {
        // Keeps reading until the buffer is full or the reader has ended, so one buffer can span
        // the file's end and the start of the next loop.
        std::size_t got = 0;
        int emptyReads = 0;
        while (got < m_framesPerBuffer && !m_ended) {
            // New frames go after those already read, offset by frames times channels.
            sf_count_t n = sf_readf_short(m_file, m_pcm.data() + got * static_cast<std::size_t>(m_info.channels),
                                          static_cast<sf_count_t>(m_framesPerBuffer - got));
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                emptyReads = 0;
                continue;
            }
            // An empty file would loop here for ever.
            bool loopsLeft = m_numberOfLoops < 0 || m_loopsDone < m_numberOfLoops;
            // A second empty read straight after a seek means the file has no frames, so it ends
            // even with loops left. With m_numberOfLoops 1, a normal file seeks back at its first
            // end and ends at its second, playing twice.
            if (!loopsLeft || ++emptyReads > 1) {
                m_ended = true;
                break;
            }
            ++m_loopsDone;
            sf_seek(m_file, 0, SEEK_SET);
        }
        return got;
    }

    void refill()
    {
        // A buffer goes back to the free list only when its unqueue succeeded.
        ALint processed = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_source, 1, &buffer);
            if (alGetError() == AL_NO_ERROR) {
                m_free.push_back(buffer);
            }
        }
        while (!m_free.empty()) {
            std::size_t frames = readFrames();
            // Zero frames means the reader has ended; the remaining free buffers stay unused.
            if (frames == 0) {
                break;
            }
            ALuint buffer = m_free.back();
            ALenum format = m_info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
            // The size is in bytes: 11025 stereo frames × 2 channels × 2 bytes = 44100 bytes.
            alBufferData(buffer, format, m_pcm.data(),
                         static_cast<ALsizei>(frames * static_cast<std::size_t>(m_info.channels) * sizeof(short)),
                         m_info.samplerate);
            alSourceQueueBuffers(m_source, 1, &buffer);
            // On a queueing error the buffer stays on the free list and its frames are not
            // counted.
            if (alGetError() != AL_NO_ERROR) {
                break;
            }
            m_free.pop_back();
            m_framesDelivered += static_cast<long long>(frames);
        }
    }

    SNDFILE* m_file;
    SF_INFO m_info;
    ALCcontext* m_context;
    ALuint m_source = 0;
    ALuint m_buffers[kBufferCount] = {};
    // Buffers not queued on the source; only these are filled.
    std::vector<ALuint> m_free;
    std::vector<short> m_pcm;
    std::size_t m_framesPerBuffer = 0;
    int m_numberOfLoops = 0;
    int m_loopsDone = 0;
    long long m_framesDelivered = 0;
    // Set once the reader has no more data; only restartFile clears it.
    bool m_ended = false;
    // Set when update reports the end, so the next play restarts the file.
    bool m_playedOut = false;
    // The logical state; an underrun that stops the mixer's source leaves it true.
    bool m_playing = false;
    bool m_ready = false;
};

// ---- long audio source ----

CDLongAudioSource::CDLongAudioSource(ALCcontext* musicContext) : m_context(musicContext) {}

CDLongAudioSource::~CDLongAudioSource() = default;

void CDLongAudioSource::load(const std::string& path)
{
    // Reloading the loaded file only pauses and rewinds the existing player. Any other path drops
    // the old player before opening a new one, and the delegate hears of the change only when that
    // open succeeds.
    if (m_state == kCDLongAudioLoaded && path == m_audioSourceFilePath) {
        pause();
        rewind();
    } else {
        m_player.reset();
        m_audioSourceFilePath = path;
        m_player = CDStreamPlayer::open(CDUtilities::fullPathFromRelativePath(path), m_context);
        if (m_player && m_delegate) {
            m_delegate->cdAudioSourceFileDidChange(this);
        }
    }
    // The stored volume, mute and loop count reach the new or reused player. The state becomes
    // Loaded even if opening failed.
    if (m_player) {
        m_player->setVolume(m_mute ? 0.0f : m_volume);
        m_player->setNumberOfLoops(m_numberOfLoops);
    }
    m_state = kCDLongAudioLoaded;
}

void CDLongAudioSource::play()
{
    // Does nothing while disabled. Playing clears both the user and the system pause flags.
    if (!m_enabled) {
        return;
    }
    m_systemPaused = false;
    m_paused = false;
    if (m_player) {
        m_player->play();
    }
}

void CDLongAudioSource::stop()
{
    // Pauses the player too, so it keeps its place; unlike pause it leaves m_paused false, so
    // resumeBackgroundMusic will not restart it.
    m_paused = false;
    if (m_player) {
        m_player->pause();
    }
}

void CDLongAudioSource::pause()
{
    m_paused = true;
    if (m_player) {
        m_player->pause();
    }
}

void CDLongAudioSource::resume()
{
    m_paused = false;
    if (m_player) {
        m_player->play();
    }
}

void CDLongAudioSource::rewind()
{
    m_paused = false;
    if (m_player) {
        m_player->rewind();
    }
}

bool CDLongAudioSource::isPlaying() const
{
    // Never true before the first load.
    return m_state != kCDLongAudioInit && m_player && m_player->isPlaying();
}

void CDLongAudioSource::setVolume(float value)
{
    // The value is always stored, but reaches the player only while loaded and unmuted; load and
    // setMute apply it later.
    m_volume = value;
    if (m_state == kCDLongAudioLoaded && !m_mute && m_player) {
        m_player->setVolume(value);
    }
}

void CDLongAudioSource::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    // Muting sets the player's gain to 0 and leaves m_volume, so unmuting brings back the stored
    // volume.
    if (m_player) {
        m_player->setVolume(muteValue ? 0.0f : m_volume);
    }
    m_mute = muteValue;
}

void CDLongAudioSource::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    // Disabling pauses and then rewinds; because the player's logical state is then stopped,
    // rewind does not refill, and enabling again does not restart playback.
    if (!m_enabled) {
        pause();
        rewind();
    }
}

void CDLongAudioSource::setNumberOfLoops(int loops)
{
    if (m_player) {
        m_player->setNumberOfLoops(loops);
    }
    // Stored as well, so a later load passes it to a new player.
    m_numberOfLoops = loops;
}

void CDLongAudioSource::update()
{
    // The player's update is true once per play-out, so the delegate is told once.
    if (m_player && m_player->update() && m_delegate) {
        m_delegate->cdAudioSourceDidFinishPlaying(this);
    }
}

float CDLongAudioSource::mixerGain() const
{
    return m_player ? m_player->gain() : -1.0f;
}

long long CDLongAudioSource::framesDelivered() const
{
    return m_player ? m_player->framesDelivered() : 0;
}

void CDLongAudioSource::audioPlayerEndInterruption()
{
    // Calling sharedManager here creates the manager if none exists. Background music restarts
    // only if the manager's mode lets music play.
    CDAudioManager* manager = CDAudioManager::sharedManager();
    if (m_backgroundMusic && !manager->willPlayBackgroundMusic()) {
        return;
    }
    if (m_player) {
        m_player->play();
    }
}

// ---- manager ----

namespace {

std::recursive_mutex& managerLock()
{
    // A function-local static, so the lock exists before its first use whatever the order of
    // static initialisation.
    static std::recursive_mutex lock;
    return lock;
}

CDAudioManager* s_sharedManager = nullptr;
bool s_configured = false;
// The mode used at creation; without a prior configure, creation forces the default mode.
int s_configuredMode = kCDModeEffectsPlusMusicIfNoOtherAudio;
int s_sharedManagerState = kCDManagerUninitialised;
// Started by initAsynchronously and joined by end.
std::thread s_asynchInitialiser;

} // namespace

CDAudioManager* CDAudioManager::sharedManager()
{
    bool created = false;
    {
        // Only the call that creates the manager marks it initialised and posts the notification,
        // which is sent after the lock is released.
        std::lock_guard<std::recursive_mutex> guard(managerLock());
        if (!s_sharedManager) {
            if (!s_configured) {
                s_configuredMode = kCDModeEffectsPlusMusicIfNoOtherAudio;
            }
            s_sharedManager = new CDAudioManager(s_configuredMode);
            s_sharedManagerState = kCDManagerInitialised;
            created = true;
        }
    }
    if (created) {
        CDNotifications::post(kCDN_AudioManagerInitialised);
    }
    return s_sharedManager;
}

int CDAudioManager::sharedManagerState()
{
    return s_sharedManagerState;
}

void CDAudioManager::configure(int mode)
{
    s_configuredMode = mode;
    s_configured = true;
}

void CDAudioManager::initAsynchronously(int mode)
{
    // Only the first call while uninitialised starts the thread; once any manager exists or is
    // being made, calls return at once.
    std::lock_guard<std::recursive_mutex> guard(managerLock());
    if (s_sharedManagerState != kCDManagerUninitialised) {
        return;
    }
    s_sharedManagerState = kCDManagerInitialising;
    configure(mode);
    s_asynchInitialiser = std::thread([] { sharedManager(); });
}

void CDAudioManager::end()
{
    // The initialising thread is joined first, so it cannot create a manager after this one is
    // deleted.
    if (s_asynchInitialiser.joinable()) {
        s_asynchInitialiser.join();
    }
    std::lock_guard<std::recursive_mutex> guard(managerLock());
    delete s_sharedManager;
    s_sharedManager = nullptr;
}

void CDAudioManager::setOtherAudioPlayingForTesting(bool playing)
{
    s_otherAudioPlaying = playing;
}

CDAudioManager::CDAudioManager(int mode) : m_mode(mode)
{
    // setMode runs before the sound engine exists, so the session category is chosen first.
    setMode(mode);
    m_soundEngine = std::make_unique<CDSoundEngine>();
    if (m_soundEngine->openALDevice()) {
        // The music context is made on the effect engine's device, then the effects context is
        // made current again. Without a device the music context stays null, open returns null,
        // and the channels get no players.
        ALCcontext* effects = alcGetCurrentContext();
        m_musicContext = CDCreateMixingContext(m_soundEngine->openALDevice(), kCDDefaultMixerRate);
        alcMakeContextCurrent(effects);
    }
    m_channels.push_back(std::make_unique<CDLongAudioSource>(m_musicContext));
    m_channels.push_back(std::make_unique<CDLongAudioSource>(m_musicContext));
    // Channel 0 is the background music: its end of play reaches the completion listener, and it
    // obeys willPlayBackgroundMusic when an interruption ends.
    m_channels[0]->setBackgroundMusic(true);
    m_channels[0]->setDelegate(this);
    CDNotifications::addObserver(this, kCDN_BadAlContext, [this] { badAlContextHandler(); });
    // Refills come from the platform loop, never from the scheduler, which stands still while
    // the director is paused.
    m_tickCallbackId = engine::CCApplication::addTickCallback([this] { update(); });
}

CDAudioManager::~CDAudioManager()
{
    // Music stops and the tick and event callbacks go before any member is destroyed, so no
    // callback reaches a manager being torn down.
    stopBackgroundMusic();
    engine::CCApplication::removeTickCallback(m_tickCallbackId);
    if (m_appEventListenerId != 0) {
        engine::CCApplication::removeEventListener(m_appEventListenerId);
    }
    CDNotifications::removeObserver(this);
    audioSessionSetActive(false);
    // The players leave the music context before it goes, and the context before the device.
    m_channels.clear();
    if (m_musicContext) {
        if (alcGetCurrentContext() == m_musicContext) {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(m_musicContext);
    }
    m_soundEngine.reset();
}

void CDAudioManager::setMode(int mode)
{
    m_mode = mode;
    // Each mode sets a category name and whether background music may play. The default branch,
    // which takes kCDModeEffectsPlusMusicIfNoOtherAudio and any unknown value, gives way to other
    // audio with Ambient and no music.
    switch (mode) {
    case kCDModeEffectsOnly:
        m_audioSessionCategory = "AVAudioSessionCategoryAmbient";
        m_willPlayBackgroundMusic = false;
        break;
    case kCDModeEffectsPlusMusic:
        m_audioSessionCategory = "AVAudioSessionCategorySoloAmbient";
        m_willPlayBackgroundMusic = true;
        break;
    case kCDModeMediaPlayback:
        m_audioSessionCategory = "AVAudioSessionCategoryPlayback";
        m_willPlayBackgroundMusic = true;
        break;
    case kCDModePlayAndRecord:
        m_audioSessionCategory = "AVAudioSessionCategoryPlayAndRecord";
        m_willPlayBackgroundMusic = true;
        break;
    default:
        if (isOtherAudioPlaying()) {
            m_audioSessionCategory = "AVAudioSessionCategoryAmbient";
            m_willPlayBackgroundMusic = false;
        } else {
            m_audioSessionCategory = "AVAudioSessionCategorySoloAmbient";
            m_willPlayBackgroundMusic = true;
        }
        break;
    }
    audioSessionSetCategory(m_audioSessionCategory);
}

bool CDAudioManager::isOtherAudioPlaying() const
{
    return s_otherAudioPlaying;
}

bool CDAudioManager::audioSessionSetActive(bool active)
{
    // Linux has no audio session: activation always succeeds.
    if (!active && m_audioSessionActive) {
        // Only a change from active to inactive counts, so deactivating twice in a row counts
        // once.
        ++m_deactivations;
    }
    m_audioSessionActive = active;
    return true;
}

bool CDAudioManager::audioSessionSetCategory(const std::string&)
{
    // Accepts any category and does nothing; the name is kept only in m_audioSessionCategory.
    return true;
}

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel)
{
    // Negative or too large channel numbers give null, and audioSourceLoad then loads nothing.
    if (channel < 0 || channel >= static_cast<int>(m_channels.size())) {
        return nullptr;
    }
    return m_channels[static_cast<std::size_t>(channel)].get();
}

CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& path, int channel)
{
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source) {
        source->load(path);
    }
    return source;
}

void CDAudioManager::preloadBackgroundMusic(const std::string& path)
{
    backgroundMusic()->load(path);
}

void CDAudioManager::playBackgroundMusic(const std::string& path, bool loop)
{
    backgroundMusic()->load(path);
    // A loop value of true becomes -1, which loops for ever, and false becomes 0, which plays
    // once. The file is loaded even when the mode or mute forbids playing.
    backgroundMusic()->setNumberOfLoops(loop ? -1 : 0);
    if (m_willPlayBackgroundMusic && !m_mute) {
        backgroundMusic()->play();
    }
}

void CDAudioManager::stopBackgroundMusic()
{
    backgroundMusic()->stop();
}

void CDAudioManager::pauseBackgroundMusic()
{
    backgroundMusic()->pause();
}

void CDAudioManager::rewindBackgroundMusic()
{
    backgroundMusic()->rewind();
}

void CDAudioManager::resumeBackgroundMusic()
{
    // Resumes only music paused with pause, not stop, and only if the mode allows music and the
    // manager is unmuted.
    if (!m_willPlayBackgroundMusic || m_mute) {
        return;
    }
    if (backgroundMusic()->paused()) {
        backgroundMusic()->resume();
    }
}

bool CDAudioManager::isBackgroundMusicPlaying() const
{
    return m_channels[0]->isPlaying();
}

void CDAudioManager::setMute(bool muteValue)
{
    // Mute goes to the effect engine and to each channel, and each channel keeps its own volume
    // for unmuting.
    if (muteValue == m_mute) {
        return;
    }
    m_mute = muteValue;
    m_soundEngine->setMute(muteValue);
    for (auto& channel : m_channels) {
        channel->setMute(muteValue);
    }
}

void CDAudioManager::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    m_soundEngine->setEnabled(enabledValue);
    for (auto& channel : m_channels) {
        channel->setEnabled(enabledValue);
    }
}

void CDAudioManager::setBackgroundMusicCompletionListener(CompletionListener listener)
{
    m_completionListener = std::move(listener);
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource*)
{
    if (m_completionListener) {
        m_completionListener();
    }
}

void CDAudioManager::setResignBehavior(int behavior, bool autoHandle)
{
    // Minimise, restore and quit of the window stand for the phone's resign, become-active and terminate.
    if (!m_isObservingAppEvents && autoHandle) {
        m_appEventListenerId = engine::CCApplication::addEventListener([this](engine::ccApplicationEvent event) {
            switch (event) {
            case engine::ccApplicationEvent::kEnterBackground:
                applicationWillResignActive();
                break;
            case engine::ccApplicationEvent::kEnterForeground:
                applicationDidBecomeActive();
                break;
            case engine::ccApplicationEvent::kExit:
                applicationWillTerminate();
                break;
            }
        });
        m_isObservingAppEvents = true;
    }
    m_resignBehavior = behavior;
}

void CDAudioManager::applicationWillResignActive()
{
    m_resigned = true;
    audioSessionSetCategory("AVAudioSessionCategoryAmbient");
    // With kCDResignStopPlay each channel records whether it was playing before it is stopped, so
    // become-active resumes only those; kCDResignStop stops without recording.
    if (m_resignBehavior == kCDResignStopPlay) {
        for (auto& channel : m_channels) {
            channel->setSystemPaused(channel->isPlaying());
            channel->stop();
        }
    } else if (m_resignBehavior == kCDResignStop) {
        for (auto& channel : m_channels) {
            channel->stop();
        }
    }
}

void CDAudioManager::applicationDidBecomeActive()
{
    // Ignored unless a resign came first. setMode re-judges the category and whether music may
    // play, so in the default mode another application playing meanwhile turns music off and
    // nothing resumes.
    if (!m_resigned) {
        return;
    }
    m_resigned = false;
    setMode(m_mode);
    if (m_resignBehavior != kCDResignStopPlay || !m_willPlayBackgroundMusic) {
        return;
    }
    for (auto& channel : m_channels) {
        if (channel->systemPaused()) {
            channel->resume();
            channel->setSystemPaused(false);
        }
    }
}

void CDAudioManager::applicationWillTerminate()
{
    stopBackgroundMusic();
}

void CDAudioManager::audioSessionInterrupted()
{
    // Repeated interruptions are ignored until resumed; while interrupted no context is current.
    if (m_interrupted) {
        return;
    }
    m_interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        alGetError();
    }
}

void CDAudioManager::audioSessionResumed()
{
    if (!m_interrupted) {
        return;
    }
    m_interrupted = false;
    // Activation cannot fail here, so the phone's retries (ten, half a second apart) never run.
    audioSessionSetActive(true);
    // The effects context is restored only if no context is current.
    if (!alcGetCurrentContext() && m_soundEngine->openALContext()) {
        alcMakeContextCurrent(m_soundEngine->openALContext());
        alGetError();
    }
}

void CDAudioManager::badAlContextHandler()
{
    // Acts as a late end of interruption when a bad-context notification arrives with no context
    // current.
    if (m_interrupted && !alcGetCurrentContext()) {
        audioSessionResumed();
    }
}

void CDAudioManager::update()
{
    // A finish on channel 0 reaches the completion listener from inside this loop.
    for (auto& channel : m_channels) {
        channel->update();
    }
}
