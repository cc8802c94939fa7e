#ifndef AUDIO_CDSOUNDENGINE_H
#define AUDIO_CDSOUNDENGINE_H

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr int kCDSourceLimit = 32;
constexpr int kCDInitialBufferTotal = 64;
constexpr int kCDBufferIncrement = 16;
constexpr float kCDDefaultMixerRate = 44100.0f;
constexpr unsigned int kCDMuted = 0xFEEDBAB;
constexpr unsigned int kCDNoSource = 0xFEEDFAC;
constexpr int kCDNoSound = -1;

enum { kCDBufferEmpty = 0, kCDBufferLoaded = 1, kCDBufferFailed = 2 };

// A mixing context on `device` at `rate` Hz, or null. Every context of the device is made here:
// the device's attributes are those the last context asked for, and they hold for all of them.
ALCcontext* CDCreateMixingContext(ALCdevice* device, float rate);

class CDAudioInterruptProtocol {
public:
    virtual ~CDAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool muteValue) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabledValue) = 0;
};

class CDSoundEngine;

// Reserves one mixer source of the engine for its owner until destroyed. Main thread only. The
// engine must outlive it.
class CDSoundSource : public CDAudioInterruptProtocol {
public:
    CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine);
    ~CDSoundSource() override;
    CDSoundSource(const CDSoundSource&) = delete;
    CDSoundSource& operator=(const CDSoundSource&) = delete;

    bool play();
    bool pause();
    bool stop();
    bool rewind();
    float pitch();
    void setPitch(float value);
    float gain();
    void setGain(float value);
    float pan();
    void setPan(float value);
    bool looping();
    void setLooping(bool value);
    bool isPlaying();
    int soundId() const { return m_soundId; }
    void setSoundId(int soundId);
    float durationInSeconds();
    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;
    ALenum lastError() const { return m_lastError; }
    ALuint sourceId() const { return m_sourceId; }

private:
    friend class CDSoundEngine;
    ALenum m_lastError = AL_NO_ERROR;
    ALuint m_sourceId;
    int m_sourceIndex;
    CDSoundEngine* m_engine;
    int m_soundId = kCDNoSound;
    float m_preMuteGain = 1.0f;
    bool m_enabled = true;
    bool m_mute = false;
};

// Plays short sounds decoded whole into mixer buffers on up to 32 pooled sources split into
// source groups. Main thread, except loadBuffer/loadBufferFromData, which the asynchronous loader
// calls from its thread. The buffer table is read and grown only under the buffer-load lock.
class CDSoundEngine : public CDAudioInterruptProtocol {
public:
    static void setMixerSampleRate(float hz);

    CDSoundEngine();
    ~CDSoundEngine() override;
    CDSoundEngine(const CDSoundEngine&) = delete;
    CDSoundEngine& operator=(const CDSoundEngine&) = delete;

    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size, ALsizei freq);
    struct BufferLoadRequest {
        std::string filePath;
        int soundId;
    };
    // Loads them in order on one background thread; kCDN_AsynchLoadComplete is posted there at the end.
    void loadBuffersAsynchronously(std::vector<BufferLoadRequest> requests);
    // Waits for the background loader, when one runs.
    void waitForAsynchLoad();
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId);
    float bufferDurationInSeconds(int soundId);
    ALsizei bufferSizeInBytes(int soundId);
    ALsizei bufferFrequencyInHertz(int soundId);
    int bufferTotal() const
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutexBufferLoad);
        return static_cast<int>(m_buffers.size());
    }

    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    // Null when no source could be had or the sound is not loaded.
    std::unique_ptr<CDSoundSource> soundSourceForSound(int soundId, int sourceGroupId);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    // Definitions adding up to more sources than there are are refused; the groups stay as they were.
    void defineSourceGroups(const int* definitions, int total);
    void defineSourceGroups(const std::vector<int>& definitions);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // True lets the group play; false silences and stops it.
    void setSourceGroupEnabled(int sourceGroupId, bool enabledValue);
    // Whether the group may play; false for an unknown group.
    bool sourceGroupEnabled(int sourceGroupId);

    int sourceGroupTotal() const { return static_cast<int>(m_sourceGroups.size()); }
    int sourceTotal() const { return m_sourceTotal.load(); }
    ALenum lastErrorCode() const { return m_lastErrorCode.load(); }
    bool functioning() const { return m_functioning; }
    bool getGainWorks() const { return m_getGainWorks; }
    ALCcontext* openALContext() const { return m_context; }
    ALCdevice* openALDevice() const { return m_device; }
    float asynchLoadProgress() const { return m_asynchLoadProgress.load(); }
    void setAsynchLoadProgress(float progress) { m_asynchLoadProgress = progress; }
    float masterGain();
    void setMasterGain(float gain);
    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;
    // The mixer source name at an index of the created sources; 0 outside them.
    ALuint sourceIdAt(int index) const;

private:
    friend class CDSoundSource;
    struct BufferInfo {
        ALuint bufferId = 0;
        int bufferState = kCDBufferEmpty;
        ALenum format = 0;
        ALsizei sizeInBytes = 0;
        ALsizei frequencyInHertz = 0;
    };
    struct SourceInfo {
        bool usable = false;
        ALuint sourceId = 0;
        ALuint attachedBufferId = 0;
    };
    struct SourceGroup {
        int startIndex = 0;
        int currentIndex = 0;
        int totalSources = 0;
        bool silenced = false;
        bool nonInterruptible = false;
        std::vector<int> sourceStatuses;
    };

    bool initOpenAL();
    void generateBuffers(int first, int last);
    void generateSources();
    void testGetGain();
    bool setUpSourceGroups(const int* definitions, int total);
    unsigned int getSourceIndexForSourceGroup(int sourceGroupId);
    void lockSource(int sourceIndex, bool lock);
    bool soundSourceAttachToBuffer(CDSoundSource* source, int soundId);
    void soundSourcePreRelease(CDSoundSource* source);
    bool validGroup(int sourceGroupId) const;
    bool unloadBufferLocked(int soundId);

    std::vector<BufferInfo> m_buffers;
    std::vector<SourceInfo> m_sources;
    std::vector<SourceGroup> m_sourceGroups;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    float m_preMuteGain = 1.0f;
    mutable std::recursive_mutex m_mutexBufferLoad;
    bool m_mute = false;
    bool m_enabled = true;
    std::atomic<ALenum> m_lastErrorCode{AL_NO_ERROR};
    bool m_functioning = false;
    std::atomic<float> m_asynchLoadProgress{0.0f};
    bool m_getGainWorks = false;
    std::atomic<int> m_sourceTotal{0};
    std::thread m_asynchLoader;
};

// Passes mute and enabled to every member. Members are not owned and must outlive the group.
class CDAudioInterruptTargetGroup : public CDAudioInterruptProtocol {
public:
    CDAudioInterruptTargetGroup() { m_children.reserve(32); }
    void addAudioInterruptTarget(CDAudioInterruptProtocol* target);
    void removeAudioInterruptTarget(CDAudioInterruptProtocol* target);
    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;

private:
    bool m_mute = false;
    bool m_enabled = true;
    std::vector<CDAudioInterruptProtocol*> m_children;
};

class CDUtilities {
public:
    // An absolute path unchanged; a relative one as folder + name under the resource root when
    // that file exists, else unchanged.
    static std::string fullPathFromRelativePath(const std::string& path);
};

enum { kCDInterpolationLinear = 0, kCDInterpolationSCurve = 1, kCDInterpolationExponential = 2 };

class CDFloatInterpolator {
public:
    CDFloatInterpolator(int type, float startVal, float endVal) : start(startVal), end(endVal), interpolationType(type)
    {}
    float interpolate(float t) const;

    float start;
    float end;
    int interpolationType;
};

// Moves one property of a target along an interpolation. The target is not owned and must
// outlive the modifier.
class CDPropertyModifier {
public:
    CDPropertyModifier(int interpolationType, float startVal, float endVal)
        : m_interpolator(interpolationType, startVal, endVal), m_startValue(startVal), m_endValue(endVal)
    {}
    virtual ~CDPropertyModifier() = default;
    void modify(float t);
    float startValue() const { return m_startValue; }
    void setStartValue(float value);
    float endValue() const { return m_endValue; }
    void setEndValue(float value);
    int interpolationType() const { return m_interpolator.interpolationType; }
    void setInterpolationType(int type) { m_interpolator.interpolationType = type; }
    bool stopTargetWhenComplete() const { return m_stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool value) { m_stopTargetWhenComplete = value; }

protected:
    virtual void setTargetProperty(float) {}
    virtual float getTargetProperty() { return 0.0f; }
    virtual void stopTarget() {}

private:
    CDFloatInterpolator m_interpolator;
    float m_startValue;
    float m_endValue;
    bool m_stopTargetWhenComplete = false;
};

class CDSoundSourceFader : public CDPropertyModifier {
public:
    CDSoundSourceFader(CDSoundSource* target, int type, float startVal, float endVal)
        : CDPropertyModifier(type, startVal, endVal), m_target(target)
    {}

protected:
    void setTargetProperty(float value) override { m_target->setGain(value); }
    float getTargetProperty() override { return m_target->gain(); }
    void stopTarget() override { m_target->stop(); }

private:
    CDSoundSource* m_target;
};

class CDSoundSourcePanner : public CDPropertyModifier {
public:
    CDSoundSourcePanner(CDSoundSource* target, int type, float startVal, float endVal)
        : CDPropertyModifier(type, startVal, endVal), m_target(target)
    {}

protected:
    void setTargetProperty(float value) override { m_target->setPan(value); }
    float getTargetProperty() override { return m_target->pan(); }
    void stopTarget() override { m_target->stop(); }

private:
    CDSoundSource* m_target;
};

class CDSoundSourcePitchBender : public CDPropertyModifier {
public:
    CDSoundSourcePitchBender(CDSoundSource* target, int type, float startVal, float endVal)
        : CDPropertyModifier(type, startVal, endVal), m_target(target)
    {}

protected:
    void setTargetProperty(float value) override { m_target->setPitch(value); }
    float getTargetProperty() override { return m_target->pitch(); }
    void stopTarget() override { m_target->stop(); }

private:
    CDSoundSource* m_target;
};

class CDSoundEngineFader : public CDPropertyModifier {
public:
    CDSoundEngineFader(CDSoundEngine* target, int type, float startVal, float endVal)
        : CDPropertyModifier(type, startVal, endVal), m_target(target)
    {}

protected:
    void setTargetProperty(float value) override { m_target->setMasterGain(value); }
    float getTargetProperty() override { return m_target->masterGain(); }
    void stopTarget() override { m_target->stopAllSounds(); }

private:
    CDSoundEngine* m_target;
};

#endif
