/*
 * Plays short sounds through one OpenAL device and context. The engine owns buffer slots indexed
 * by sound id and a fixed pool of sources, which source groups divide up. Each entry in a group's
 * status list holds a source index shifted left one bit, with the low bit marking a source locked
 * by a CDSoundSource. playSound and soundSourceForSound pick a source round-robin from a group,
 * then attach a loaded buffer and set parameters on it. Buffer load, unload and query methods
 * share a recursive mutex, so the thread started by loadBuffersAsynchronously can fill buffers
 * while the main thread plays.
 */
#include "CDSoundEngine.h"

#include "CDNotifications.h"
#include "CDOpenALSupport.h"
#include "platform/CCFileUtils.h"

#include <AL/alext.h>
#include <AL/efx.h>

#include <cmath>

namespace {

// Set only by setMixerSampleRate; until then initOpenAL resets the rate to the default.
bool s_mixerRateSet = false;
float s_mixerSampleRate = kCDDefaultMixerRate;

// The platform's mixer-rate extension, looked up once per process; OpenAL Soft has none.
void alcMacOSXMixerOutputRateProc(double hz)
{
    using RateProc = ALvoid (*)(const ALdouble);
    // Looked up on the first call only. A null result makes every call a no-op.
    static RateProc proc = reinterpret_cast<RateProc>(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    if (proc) {
        proc(hz);
    }
}

// Makes a context current for the calling thread only; does nothing where the mixer lacks that.
void setThreadContext(ALCcontext* context)
{
    // alcSetThreadContext overrides the process-wide current context for the calling thread alone.
    static const auto proc =
        alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")
            ? reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"))
            : nullptr;
    if (proc) {
        proc(context);
    }
}

} // namespace

ALCcontext* CDCreateMixingContext(ALCdevice* device, float rate)
{
    // No sound goes through an effect slot, so no source needs an auxiliary send. The mixer
    // keeps state for every send of each of a context's voices (256 in OpenAL Soft, whatever
    // source counts are asked for): two sends cost about 0.75 MB a context.
    const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(rate), ALC_MAX_AUXILIARY_SENDS, 0, 0};
    return alcCreateContext(device, attributes);
}

// ---- sound engine ----

void CDSoundEngine::setMixerSampleRate(float hz)
{
    // Only initOpenAL reads these, so the rate affects engines built after this call.
    s_mixerRateSet = true;
    s_mixerSampleRate = hz;
}

CDSoundEngine::CDSoundEngine()
{
    m_asynchLoadProgress = 0.0f;
    m_buffers.resize(kCDInitialBufferTotal);
    // A failed start leaves the engine built but not functioning, so playSound, loadBufferFromData
    // and the stop/pause calls return early.
    if (!initOpenAL()) {
        m_functioning = false;
        return;
    }
    int all = m_sourceTotal.load();
    // Starts with one group holding every source, which defineSourceGroups can later replace.
    setUpSourceGroups(&all, 1);
    m_functioning = true;
    m_preMuteGain = masterGain();
    m_mute = false;
    m_enabled = true;
    // Records whether reading AL_GAIN gives back what was written.
    testGetGain();
}

bool CDSoundEngine::initOpenAL()
{
    m_context = nullptr;
    if (!s_mixerRateSet) {
        s_mixerSampleRate = kCDDefaultMixerRate;
    }
    alcMacOSXMixerOutputRateProc(s_mixerSampleRate);
    m_device = alcOpenDevice(nullptr);
    if (!m_device) {
        return false;
    }
    m_context = CDCreateMixingContext(m_device, s_mixerSampleRate);
    // Without a context no buffers or sources are made, yet the start still counts as successful.
    if (m_context) {
        alcMakeContextCurrent(m_context);
        generateBuffers(0, bufferTotal() - 1);
        generateSources();
    }
    // Clears any pending AL error so later checks see only their own calls.
    alGetError();
    return true;
}

void CDSoundEngine::generateBuffers(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        // Clearing first makes the check below reflect only this alGenBuffers; a failed slot is
        // regenerated by unloadBufferLocked on its next load.
        alGetError();
        alGenBuffers(1, &m_buffers[i].bufferId);
        m_buffers[i].bufferState = alGetError() == AL_NO_ERROR ? kCDBufferEmpty : kCDBufferFailed;
    }
}

void CDSoundEngine::generateSources()
{
    // Stops at the first failure, so usable sources fill indices 0 to m_sourceTotal - 1 with no
    // gaps.
    m_sources.assign(kCDSourceLimit, SourceInfo{});
    int total = 0;
    while (total < kCDSourceLimit) {
        alGetError();
        alGenSources(1, &m_sources[total].sourceId);
        if (alGetError() != AL_NO_ERROR) {
            m_sources[total].sourceId = 0;
            break;
        }
        // A source that cannot take a null buffer is deleted and not counted.
        alSourcei(m_sources[total].sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &m_sources[total].sourceId);
            m_sources[total].sourceId = 0;
            break;
        }
        m_sources[total].usable = true;
        ++total;
    }
    m_sourceTotal = total;
}

void CDSoundEngine::testGetGain()
{
    if (m_sourceTotal.load() == 0) {
        return;
    }
    ALuint source = m_sources[0].sourceId;
    // Writing 0 first means a read of 0.7 can only come from the second write.
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat read = 0.0f;
    alGetSourcef(source, AL_GAIN, &read);
    m_getGainWorks = read == 0.7f;
    alSourcef(source, AL_GAIN, 1.0f);
    alGetError();
}

CDSoundEngine::~CDSoundEngine()
{
    // Joins the loader first, because it uses the context and buffers deleted below.
    waitForAsynchLoad();
    if (!m_device) {
        return;
    }
    if (m_context) {
        alcMakeContextCurrent(m_context);
        stopAllSounds();
        m_sourceGroups.clear();
        for (int i = 0; i < m_sourceTotal.load(); ++i) {
            // Detaching first means no source still references a buffer when the buffers are
            // deleted.
            alSourcei(m_sources[i].sourceId, AL_BUFFER, 0);
            alDeleteSources(1, &m_sources[i].sourceId);
            m_lastErrorCode = alGetError();
        }
        for (BufferInfo& b : m_buffers) {
            alDeleteBuffers(1, &b.bufferId);
        }
        alGetError();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    alcCloseDevice(m_device);
}

bool CDSoundEngine::setUpSourceGroups(const int* definitions, int total)
{
    // Rejects negative counts, null definitions with a nonzero total, negative entries and sums
    // above the source count, leaving the current groups unchanged.
    if (total < 0 || (total > 0 && !definitions)) {
        return false;
    }
    int sum = 0;
    for (int i = 0; i < total; ++i) {
        if (definitions[i] < 0) {
            return false;
        }
        sum += definitions[i];
        if (sum > m_sourceTotal.load()) {
            return false;
        }
    }
    std::vector<SourceGroup> groups(static_cast<std::size_t>(total));
    int earlier = 0;
    for (int i = 0; i < total; ++i) {
        groups[i].totalSources = definitions[i];
        groups[i].sourceStatuses.resize(static_cast<std::size_t>(definitions[i]));
        for (int j = 0; j < definitions[i]; ++j) {
            // Entries start unlocked. Example: definitions {2, 3} give group 0 {0, 2} (sources 0
            // and 1) and group 1 {4, 6, 8} (sources 2 to 4).
            groups[i].sourceStatuses[j] = (j + earlier) * 2;
        }
        earlier += definitions[i];
    }
    // Replaces the groups whole, so each group's rotation and flags restart from SourceGroup's
    // defaults.
    m_sourceGroups = std::move(groups);
    return true;
}

void CDSoundEngine::defineSourceGroups(const int* definitions, int total)
{
    int sum = 0;
    for (int i = 0; definitions && i < total; ++i) {
        // Negative entries count as zero here; setUpSourceGroups still rejects them.
        sum += definitions[i] > 0 ? definitions[i] : 0;
    }
    if (total < 0 || sum > m_sourceTotal.load()) {
        return;
    }
    if (!m_sourceGroups.empty()) {
        // Stops every sound, since the redefinition can move source indices to other groups.
        stopAllSounds();
    }
    setUpSourceGroups(definitions, total);
}

void CDSoundEngine::defineSourceGroups(const std::vector<int>& definitions)
{
    defineSourceGroups(definitions.data(), static_cast<int>(definitions.size()));
}

bool CDSoundEngine::validGroup(int sourceGroupId) const
{
    return sourceGroupId >= 0 && sourceGroupId < sourceGroupTotal();
}

unsigned int CDSoundEngine::getSourceIndexForSourceGroup(int sourceGroupId)
{
    if (!validGroup(sourceGroupId) || m_sourceGroups[sourceGroupId].totalSources == 0) {
        return kCDNoSource;
    }
    SourceGroup& g = m_sourceGroups[sourceGroupId];
    int index = -1;
    // The scan begins at the slot after the last one handed out and wraps once around the group at
    // most.
    g.currentIndex = g.startIndex;
    for (;;) {
        int status = g.sourceStatuses[g.currentIndex];
        // A set low bit means a CDSoundSource holds the source, so it is skipped. In a
        // non-interruptible group a source still playing is skipped too.
        if ((status & 1) == 0) {
            index = status >> 1;
            bool take = true;
            if (g.nonInterruptible) {
                ALint state = 0;
                alGetSourcei(m_sources[index].sourceId, AL_SOURCE_STATE, &state);
                take = state != AL_PLAYING;
            }
            if (take) {
                g.startIndex = g.currentIndex + 1;
                break;
            }
            index = -1;
        }
        g.currentIndex = (g.currentIndex + 1) % g.totalSources;
        if (g.currentIndex == g.startIndex) {
            break;
        }
    }
    // Wraps the next start: in a group of 3, choosing slot 2 sets startIndex to 3, which becomes
    // 0.
    if (g.startIndex >= g.totalSources) {
        g.startIndex = 0;
    }
    // kCDNoSource when every slot is locked or, in a non-interruptible group, still playing.
    return index >= 0 ? static_cast<unsigned int>(index) : kCDNoSource;
}

ALuint CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    // Holding the lock keeps the loader thread from unloading or reloading the buffer between
    // validation and attach.
    std::lock_guard<std::recursive_mutex> guard(m_mutexBufferLoad);
    if (!m_enabled || !m_functioning || !validateBufferId(soundId)) {
        return kCDMuted;
    }
    // A silenced group answers kCDMuted; no free source or a failed play answers kCDNoSource.
    if (validGroup(sourceGroupId) && m_sourceGroups[sourceGroupId].silenced) {
        return kCDMuted;
    }
    unsigned int index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index == kCDNoSource) {
        return kCDNoSource;
    }
    ALuint source = m_sources[index].sourceId;
    ALuint buffer = m_buffers[soundId].bufferId;
    alGetError();
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Stops an interrupted sound before its buffer is swapped.
    if (state == AL_PLAYING) {
        alSourceStop(source);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Pan is the X position, so 0 is centred.
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Errors from the parameter calls are dropped; only alSourcePlay decides success.
    alGetError();
    alSourcePlay(source);
    ALenum error = alGetError();
    m_lastErrorCode = error;
    if (error != AL_NO_ERROR) {
        // A failed play with no current context posts kCDN_BadAlContext, whose observers run on
        // this thread.
        if (!alcGetCurrentContext()) {
            CDNotifications::post(kCDN_BadAlContext);
        }
        return kCDNoSource;
    }
    // Recorded so unloadBufferLocked can find and detach sources playing this buffer.
    m_sources[index].attachedBufferId = buffer;
    return source;
}

ALuint CDSoundEngine::sourceIdAt(int index) const
{
    return index >= 0 && index < m_sourceTotal.load() ? m_sources[index].sourceId : 0;
}

void CDSoundEngine::stopSound(ALuint sourceId)
{
    if (!m_functioning) {
        return;
    }
    alSourceStop(sourceId);
    alGetError();
}

void CDSoundEngine::pauseSound(ALuint sourceId)
{
    if (!m_functioning) {
        return;
    }
    alSourcePause(sourceId);
    alGetError();
}

void CDSoundEngine::resumeSound(ALuint sourceId)
{
    if (!m_functioning) {
        return;
    }
    // Only a paused source starts again: a stopped one would replay from the start.
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {
        alSourcePlay(sourceId);
    }
    alGetError();
}

void CDSoundEngine::stopAllSounds()
{
    for (int i = 0; i < m_sourceTotal.load(); ++i) {
        alSourceStop(m_sources[i].sourceId);
    }
    alGetError();
}

void CDSoundEngine::pauseAllSounds()
{
    for (int i = 0; i < m_sourceTotal.load(); ++i) {
        pauseSound(m_sources[i].sourceId);
    }
}

void CDSoundEngine::resumeAllSounds()
{
    for (int i = 0; i < m_sourceTotal.load(); ++i) {
        resumeSound(m_sources[i].sourceId);
    }
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!m_functioning || !validGroup(sourceGroupId)) {
        return;
    }
    for (int status : m_sourceGroups[sourceGroupId].sourceStatuses) {
        // Also stops sources held by a CDSoundSource, since locked entries are not skipped.
        alSourceStop(m_sources[status >> 1].sourceId);
    }
    alGetError();
}

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (validGroup(sourceGroupId)) {
        m_sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
    }
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabledValue)
{
    if (!validGroup(sourceGroupId)) {
        return;
    }
    // playSound refuses a silenced group; soundSourceForSound does not check the flag.
    m_sourceGroups[sourceGroupId].silenced = !enabledValue;
    if (!enabledValue) {
        stopSourceGroup(sourceGroupId);
    }
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId)
{
    return validGroup(sourceGroupId) && !m_sourceGroups[sourceGroupId].silenced;
}

bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    std::string path = CDUtilities::fullPathFromRelativePath(filePath);
    if (path.empty()) {
        return false;
    }
    std::vector<unsigned char> data;
    ALenum format = 0;
    ALsizei freq = 0;
    bool decoded = CDGetOpenALAudioData(path, data, format, freq);
    // Data above INT32_MAX is treated as a failed decode, so the size fits the ALsizei argument;
    // the null pointer then marks the slot failed.
    if (decoded && data.size() > static_cast<std::size_t>(INT32_MAX)) {
        decoded = false;
    }
    return loadBufferFromData(soundId, decoded ? data.data() : nullptr, format, static_cast<ALsizei>(data.size()),
                              freq);
}

bool CDSoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size, ALsizei freq)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutexBufferLoad);
    if (!m_functioning || soundId < 0) {
        return false;
    }
    if (soundId >= bufferTotal()) {
        // Grows by whole increments: with n slots and increment k, it picks the smallest m where n
        // + m·k exceeds soundId.
        int increment = kCDBufferIncrement;
        while (bufferTotal() + increment <= soundId) {
            increment += kCDBufferIncrement;
        }
        int first = bufferTotal();
        m_buffers.resize(static_cast<std::size_t>(first + increment));
        generateBuffers(first, bufferTotal() - 1);
    }
    BufferInfo& b = m_buffers[soundId];
    // A failed slot is rejected by validateBufferId until a later load succeeds.
    if (!soundData) {
        b.bufferState = kCDBufferFailed;
        return false;
    }
    // A loaded or failed slot first gets a fresh buffer name through unload.
    if (b.bufferState != kCDBufferEmpty && !unloadBufferLocked(soundId)) {
        return false;
    }
    alGetError();
    alBufferData(b.bufferId, format, soundData, size, freq);
    ALenum error = alGetError();
    m_lastErrorCode = error;
    if (error != AL_NO_ERROR) {
        b.bufferState = kCDBufferFailed;
        return false;
    }
    b.format = format;
    b.sizeInBytes = size;
    b.frequencyInHertz = freq;
    b.bufferState = kCDBufferLoaded;
    return true;
}

bool CDSoundEngine::unloadBuffer(int soundId)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutexBufferLoad);
    return unloadBufferLocked(soundId);
}

bool CDSoundEngine::unloadBufferLocked(int soundId)
{
    if (soundId < 0 || soundId >= bufferTotal()) {
        return false;
    }
    BufferInfo& b = m_buffers[soundId];
    for (int i = 0; i < m_sourceTotal.load(); ++i) {
        SourceInfo& s = m_sources[i];
        // Only sources recorded in attachedBufferId are detached, and the record is cleared only
        // when detaching succeeds.
        if (s.attachedBufferId != b.bufferId) {
            continue;
        }
        alSourceStop(s.sourceId);
        alGetError();
        alSourcei(s.sourceId, AL_BUFFER, 0);
        ALenum error = alGetError();
        m_lastErrorCode = error;
        if (error == AL_NO_ERROR) {
            s.attachedBufferId = 0;
        }
    }
    alDeleteBuffers(1, &b.bufferId);
    ALenum error = alGetError();
    m_lastErrorCode = error;
    if (error != AL_NO_ERROR) {
        b.bufferState = kCDBufferFailed;
        return false;
    }
    // The buffer name is deleted and regenerated, not reused, leaving the slot empty for the next
    // load.
    alGenBuffers(1, &b.bufferId);
    error = alGetError();
    m_lastErrorCode = error;
    b.bufferState = error == AL_NO_ERROR ? kCDBufferEmpty : kCDBufferFailed;
    return error == AL_NO_ERROR;
}

bool CDSoundEngine::validateBufferId(int soundId)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutexBufferLoad);
    // The mutex is recursive, so playSound and bufferDurationInSeconds can call this while already
    // holding it.
    return soundId >= 0 && soundId < bufferTotal() && m_buffers[soundId].bufferState == kCDBufferLoaded;
}

float CDSoundEngine::bufferDurationInSeconds(int soundId)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutexBufferLoad);
    if (!validateBufferId(soundId)) {
        return -1.0f;
    }
    const BufferInfo& b = m_buffers[soundId];
    float factor = 0.0f;
    // The factor is 1 divided by the bytes per frame: 176400 bytes of STEREO16 at 44100 Hz give
    // 176400 / 44100 × 0.25 = 1 second. Any other format gives 0 seconds.
    switch (b.format) {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return static_cast<float>(b.sizeInBytes) / static_cast<float>(b.frequencyInHertz) * factor;
}

ALsizei CDSoundEngine::bufferSizeInBytes(int soundId)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutexBufferLoad);
    return validateBufferId(soundId) ? m_buffers[soundId].sizeInBytes : -1;
}

ALsizei CDSoundEngine::bufferFrequencyInHertz(int soundId)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutexBufferLoad);
    return validateBufferId(soundId) ? m_buffers[soundId].frequencyInHertz : -1;
}

void CDSoundEngine::loadBuffersAsynchronously(std::vector<BufferLoadRequest> requests)
{
    // One batch at a time: the caller blocks until the previous batch finishes.
    waitForAsynchLoad();
    m_asynchLoadProgress = 0.0f;
    // The thread captures this, so the engine must outlive it; the destructor joins it.
    m_asynchLoader = std::thread([this, requests = std::move(requests)] {
        // The main thread moves the process-wide current context to the music's, or clears it
        // during an interruption; this thread keeps the effects context for itself.
        setThreadContext(m_context);
        m_asynchLoadProgress = 0.0f;
        if (!requests.empty()) {
            // Progress rises by 1/n per request whether or not each load worked; failures show
            // only in slot states.
            float step = 1.0f / static_cast<float>(requests.size());
            for (const BufferLoadRequest& r : requests) {
                loadBuffer(r.soundId, r.filePath);
                m_asynchLoadProgress = m_asynchLoadProgress.load() + step;
            }
        }
        // Set to exactly 1 so rounding cannot leave it short; the post runs on the loader thread.
        m_asynchLoadProgress = 1.0f;
        CDNotifications::post(kCDN_AsynchLoadComplete);
        setThreadContext(nullptr);
    });
}

void CDSoundEngine::waitForAsynchLoad()
{
    if (m_asynchLoader.joinable()) {
        m_asynchLoader.join();
    }
}

float CDSoundEngine::masterGain()
{
    // While muted the listener holds 0, so the gain to restore is reported instead.
    if (m_mute) {
        return m_preMuteGain;
    }
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    alGetError();
    return gain;
}

void CDSoundEngine::setMasterGain(float gain)
{
    if (m_mute) {
        m_preMuteGain = gain;
        return;
    }
    alListenerf(AL_GAIN, gain);
    alGetError();
}

void CDSoundEngine::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    if (muteValue) {
        // Saved before zeroing. Unmuting clears m_mute first so setMasterGain writes through.
        m_preMuteGain = masterGain();
        alListenerf(AL_GAIN, 0.0f);
        alGetError();
        m_mute = true;
    } else {
        m_mute = false;
        setMasterGain(m_preMuteGain);
    }
}

void CDSoundEngine::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    // While disabled, playSound answers kCDMuted.
    m_enabled = enabledValue;
    if (!m_enabled) {
        stopAllSounds();
    }
}

std::unique_ptr<CDSoundSource> CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!m_functioning) {
        return nullptr;
    }
    unsigned int index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index == kCDNoSource) {
        return nullptr;
    }
    auto source = std::make_unique<CDSoundSource>(m_sources[index].sourceId, static_cast<int>(index), this);
    // Locking makes round-robin selection skip this source while the CDSoundSource lives. If
    // attaching fails, the returned null destroys the source, whose destructor unlocks it.
    lockSource(static_cast<int>(index), true);
    if (!soundSourceAttachToBuffer(source.get(), soundId)) {
        return nullptr;
    }
    // Resets whatever an earlier user left on the source.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    return source;
}

void CDSoundEngine::lockSource(int sourceIndex, bool lock)
{
    // Returns at the first match; a source in no group leaves every status unchanged.
    for (SourceGroup& g : m_sourceGroups) {
        for (int& status : g.sourceStatuses) {
            if ((status >> 1) == sourceIndex) {
                status = lock ? (status | 1) : (status & ~1);
                return;
            }
        }
    }
}

bool CDSoundEngine::soundSourceAttachToBuffer(CDSoundSource* source, int soundId)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutexBufferLoad);
    if (!validateBufferId(soundId)) {
        return false;
    }
    ALint state = 0;
    alGetSourcei(source->m_sourceId, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        alSourceStop(source->m_sourceId);
    }
    alGetError();
    ALuint buffer = m_buffers[soundId].bufferId;
    alSourcei(source->m_sourceId, AL_BUFFER, static_cast<ALint>(buffer));
    ALenum error = alGetError();
    m_lastErrorCode = error;
    if (error != AL_NO_ERROR) {
        return false;
    }
    m_sources[source->m_sourceIndex].attachedBufferId = buffer;
    source->m_soundId = soundId;
    return true;
}

void CDSoundEngine::soundSourcePreRelease(CDSoundSource* source)
{
    lockSource(source->m_sourceIndex, false);
}

// ---- sound source ----

CDSoundSource::CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine)
    : m_sourceId(sourceId), m_sourceIndex(sourceIndex), m_engine(engine)
{
    // The starting gain to restore after an unmute is the source's current gain.
    m_preMuteGain = gain();
}

CDSoundSource::~CDSoundSource()
{
    m_engine->soundSourcePreRelease(this);
}

bool CDSoundSource::play()
{
    // Only playing is refused while disabled; pause, stop and rewind still act.
    if (!m_enabled) {
        return false;
    }
    alGetError();
    alSourcePlay(m_sourceId);
    m_lastError = alGetError();
    if (m_lastError != AL_NO_ERROR && !alcGetCurrentContext()) {
        CDNotifications::post(kCDN_BadAlContext);
    }
    return m_lastError == AL_NO_ERROR;
}

bool CDSoundSource::pause()
{
    alGetError();
    alSourcePause(m_sourceId);
    m_lastError = alGetError();
    return m_lastError == AL_NO_ERROR;
}

bool CDSoundSource::stop()
{
    alGetError();
    alSourceStop(m_sourceId);
    m_lastError = alGetError();
    return m_lastError == AL_NO_ERROR;
}

bool CDSoundSource::rewind()
{
    alGetError();
    alSourceRewind(m_sourceId);
    m_lastError = alGetError();
    return m_lastError == AL_NO_ERROR;
}

float CDSoundSource::pitch()
{
    ALfloat value = 0.0f;
    alGetSourcef(m_sourceId, AL_PITCH, &value);
    m_lastError = alGetError();
    return value;
}

void CDSoundSource::setPitch(float value)
{
    alSourcef(m_sourceId, AL_PITCH, value);
    m_lastError = alGetError();
}

float CDSoundSource::gain()
{
    ALfloat value = 0.0f;
    alGetSourcef(m_sourceId, AL_GAIN, &value);
    m_lastError = alGetError();
    return value;
}

void CDSoundSource::setGain(float value)
{
    // While muted, the value is stored for unmute instead. setMute(true) calls this before setting
    // m_mute, so the 0 reaches OpenAL.
    if (m_mute) {
        m_preMuteGain = value;
        return;
    }
    alSourcef(m_sourceId, AL_GAIN, value);
    m_lastError = alGetError();
}

float CDSoundSource::pan()
{
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(m_sourceId, AL_POSITION, &x, &y, &z);
    m_lastError = alGetError();
    return x;
}

void CDSoundSource::setPan(float value)
{
    alSource3f(m_sourceId, AL_POSITION, value, 0.0f, 0.0f);
    m_lastError = alGetError();
}

bool CDSoundSource::looping()
{
    ALint value = 0;
    alGetSourcei(m_sourceId, AL_LOOPING, &value);
    m_lastError = alGetError();
    return value == 1;
}

void CDSoundSource::setLooping(bool value)
{
    alSourcei(m_sourceId, AL_LOOPING, value ? AL_TRUE : AL_FALSE);
    m_lastError = alGetError();
}

bool CDSoundSource::isPlaying()
{
    ALint state = 0;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    m_lastError = alGetError();
    return state == AL_PLAYING;
}

void CDSoundSource::setSoundId(int soundId)
{
    // On failure the old buffer and m_soundId stay as they were.
    m_engine->soundSourceAttachToBuffer(this, soundId);
}

float CDSoundSource::durationInSeconds()
{
    return m_engine->bufferDurationInSeconds(m_soundId);
}

void CDSoundSource::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    if (muteValue) {
        m_preMuteGain = gain();
        setGain(0.0f);
        m_mute = true;
    } else {
        m_mute = false;
        setGain(m_preMuteGain);
    }
}

void CDSoundSource::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    if (!m_enabled) {
        stop();
    }
}

// ---- interrupt target group ----

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(CDAudioInterruptProtocol* target)
{
    // A new child takes on the group's current state before joining it.
    target->setMute(m_mute);
    target->setEnabled(m_enabled);
    m_children.push_back(target);
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(CDAudioInterruptProtocol* target)
{
    // Removes only the first occurrence of the target.
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (*it == target) {
            m_children.erase(it);
            return;
        }
    }
}

void CDAudioInterruptTargetGroup::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    m_mute = muteValue;
    // Children are told only of changes, because equal values return early.
    for (CDAudioInterruptProtocol* child : m_children) {
        child->setMute(muteValue);
    }
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    for (CDAudioInterruptProtocol* child : m_children) {
        child->setEnabled(enabledValue);
    }
}

// ---- utilities, interpolation ----

std::string CDUtilities::fullPathFromRelativePath(const std::string& path)
{
    // Empty and absolute paths pass through. Otherwise "sfx/hit.wav" splits into folder "sfx/" and
    // name "hit.wav", and the input is returned when no file is found.
    if (path.empty() || path[0] == '/') {
        return path;
    }
    std::size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string found = engine::CCFileUtils::sharedFileUtils()->getFullPathForDirectoryAndFilename(folder, name);
    return found.empty() ? path : found;
}

float CDFloatInterpolator::interpolate(float t) const
{
    // Every type returns end exactly from t = 1 onward.
    if (t >= 1.0f) {
        return end;
    }
    float tp = 0.0f;
    switch (interpolationType) {
    case kCDInterpolationLinear:
        tp = t;
        break;
    case kCDInterpolationSCurve:
        // Smoothstep, 3t² − 2t³, computed in double.
        tp = static_cast<float>(static_cast<double>(t) * t * (3.0 - 2.0 * t));
        break;
    case kCDInterpolationExponential:
        if (end > start) {
            // Rising: ease-in, where t = 0.5 gives 2⁻⁵ − 0.001 = 0.03025. Falling: ease-out, where
            // t = 0.5 gives 1 − 2⁻⁵ = 0.96875.
            tp = t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
        } else {
            tp = 1.0f - std::pow(2.0f, -10.0f * t);
        }
        break;
    default:
        // An unknown type yields 0, not start.
        return 0.0f;
    }
    return start + (end - start) * tp;
}

void CDPropertyModifier::modify(float t)
{
    if (t < 1.0f) {
        setTargetProperty(m_interpolator.interpolate(t));
        return;
    }
    // At completion the stored end value is applied, and the target is stopped when requested.
    setTargetProperty(m_endValue);
    if (m_stopTargetWhenComplete) {
        stopTarget();
    }
}

void CDPropertyModifier::setStartValue(float value)
{
    m_startValue = value;
    // Both setters keep the interpolator's range equal to the stored values.
    m_interpolator.start = value;
}

void CDPropertyModifier::setEndValue(float value)
{
    m_endValue = value;
    m_interpolator.end = value;
}
