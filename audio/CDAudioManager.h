#ifndef AUDIO_CDAUDIOMANAGER_H
#define AUDIO_CDAUDIOMANAGER_H

#include "CDSoundEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum {
    kCDModeEffectsOnly = 0,
    kCDModeEffectsPlusMusic = 1,
    kCDModeEffectsPlusMusicIfNoOtherAudio = 2,
    kCDModeMediaPlayback = 3,
    kCDModePlayAndRecord = 4
};
enum { kCDResignDoNothing = 0, kCDResignStopPlay = 1, kCDResignStop = 2 };
enum { kCDManagerUninitialised = 0, kCDManagerInitialising = 1, kCDManagerInitialised = 2 };
enum { kCDLongAudioInit = 0, kCDLongAudioLoaded = 1 };
enum { kASC_Left = 0, kASC_Right = 1 };

class CDLongAudioSource;
class CDStreamPlayer;

class CDLongAudioSourceDelegate {
public:
    virtual ~CDLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource*) {}
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource*) {}
};

// One file at a time, streamed through a short queue of mixer buffers on its own source in the
// music context. Main thread only; update() must run at least every 50 ms while it plays.
class CDLongAudioSource : public CDAudioInterruptProtocol {
public:
    explicit CDLongAudioSource(ALCcontext* musicContext);
    ~CDLongAudioSource() override;
    CDLongAudioSource(const CDLongAudioSource&) = delete;
    CDLongAudioSource& operator=(const CDLongAudioSource&) = delete;

    void load(const std::string& path);
    void play();
    void stop();
    void pause();
    void resume();
    void rewind();
    // The logical state: an underrun in the mixer does not read as stopped.
    bool isPlaying() const;
    void setVolume(float value);
    float volume() const { return m_volume; }
    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;
    // −1 loops for ever; n plays n + 1 times.
    void setNumberOfLoops(int loops);
    int numberOfLoops() const { return m_numberOfLoops; }
    // Refills the queue; runs the finish message when the file has played out.
    void update();

    bool hasPlayer() const { return m_player != nullptr; }
    const std::string& audioSourceFilePath() const { return m_audioSourceFilePath; }
    CDLongAudioSourceDelegate* delegate() const { return m_delegate; }
    // Not owned; must outlive this source or be cleared.
    void setDelegate(CDLongAudioSourceDelegate* delegate) { m_delegate = delegate; }
    bool backgroundMusic() const { return m_backgroundMusic; }
    void setBackgroundMusic(bool value) { m_backgroundMusic = value; }
    bool paused() const { return m_paused; }
    bool systemPaused() const { return m_systemPaused; }
    void setSystemPaused(bool value) { m_systemPaused = value; }
    int state() const { return m_state; }
    // The mixer's own gain of the source (tests read it); −1 without a player.
    float mixerGain() const;
    // PCM frames queued since the last start from the beginning (tests count loops with it).
    long long framesDelivered() const;
    void audioPlayerEndInterruption();

private:
    ALCcontext* m_context;
    std::unique_ptr<CDStreamPlayer> m_player;
    std::string m_audioSourceFilePath;
    int m_numberOfLoops = 0;
    float m_volume = 1.0f;
    CDLongAudioSourceDelegate* m_delegate = nullptr;
    bool m_mute = false;
    bool m_enabled = true;
    bool m_backgroundMusic = false;
    bool m_paused = false;
    bool m_systemPaused = false;
    int m_state = kCDLongAudioInit;
};

class CDLongAudioSourceFader : public CDPropertyModifier {
public:
    CDLongAudioSourceFader(CDLongAudioSource* target, int type, float startVal, float endVal)
        : CDPropertyModifier(type, startVal, endVal), m_target(target)
    {}

protected:
    void setTargetProperty(float value) override { m_target->setVolume(value); }
    float getTargetProperty() override { return m_target->volume(); }
    void stopTarget() override { m_target->pause(); }

private:
    CDLongAudioSource* m_target;
};

// Owns everything that makes sound: the effect engine and two streamed channels (0 is the
// background music). Main thread only, except sharedManager, which is serialised.
// Effects and music have separate contexts on one device, so the effects' master gain never
// reaches the music; the effects context is the one left current between calls.
class CDAudioManager : public CDLongAudioSourceDelegate, public CDAudioInterruptProtocol {
public:
    using CompletionListener = std::function<void()>;

    static CDAudioManager* sharedManager();
    static int sharedManagerState();
    static void configure(int mode);
    static void initAsynchronously(int mode);
    static void end();
    // Linux has no other-audio detection: tests stand in for another application here.
    static void setOtherAudioPlayingForTesting(bool playing);

    explicit CDAudioManager(int mode);
    ~CDAudioManager() override;
    CDAudioManager(const CDAudioManager&) = delete;
    CDAudioManager& operator=(const CDAudioManager&) = delete;

    void setMode(int mode);
    int mode() const { return m_mode; }
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const { return false; }
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);
    const std::string& audioSessionCategory() const { return m_audioSessionCategory; }
    bool audioSessionActive() const { return m_audioSessionActive; }
    int audioSessionDeactivations() const { return m_deactivations; }
    CDLongAudioSource* audioSourceForChannel(int channel);
    CDLongAudioSource* audioSourceLoad(const std::string& path, int channel);
    CDLongAudioSource* backgroundMusic() { return m_channels[0].get(); }

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;
    void setBackgroundMusicCompletionListener(CompletionListener listener);
    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) override;

    // Stores the behaviour; autoHandle asks for the window's minimise, restore and quit.
    void setResignBehavior(int behavior, bool autoHandle);
    int resignBehavior() const { return m_resignBehavior; }
    bool isObservingAppEvents() const { return m_isObservingAppEvents; }
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void beginInterruption() { audioSessionInterrupted(); }
    void endInterruption() { audioSessionResumed(); }
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler();

    // Keeps both music queues filled; the platform loop calls it every pass (registered at
    // construction), tests call it themselves.
    void update();

    CDSoundEngine* soundEngine() { return m_soundEngine.get(); }
    bool willPlayBackgroundMusic() const { return m_willPlayBackgroundMusic; }

private:
    std::unique_ptr<CDSoundEngine> m_soundEngine;
    ALCcontext* m_musicContext = nullptr;
    std::vector<std::unique_ptr<CDLongAudioSource>> m_channels;
    std::string m_audioSessionCategory;
    int m_mode = kCDModeEffectsPlusMusicIfNoOtherAudio;
    CompletionListener m_completionListener;
    bool m_willPlayBackgroundMusic = false;
    bool m_mute = false;
    bool m_resigned = false;
    bool m_interrupted = false;
    bool m_audioSessionActive = false;
    bool m_enabled = true;
    bool m_isObservingAppEvents = false;
    int m_resignBehavior = kCDResignDoNothing;
    int m_deactivations = 0;
    int m_tickCallbackId = 0;
    int m_appEventListenerId = 0;
};

#endif
