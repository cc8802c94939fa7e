#ifndef CLASSES_UI_WIDGET_SOUNDMANAGER_H
#define CLASSES_UI_WIDGET_SOUNDMANAGER_H

// What the sound manager asks of the audio facade. The facade itself by default; tests put a
// recorder in front of it.
class CSoundOutput {
public:
    virtual ~CSoundOutput() = default;
    virtual void preloadBackgroundMusic(const char* file) = 0;
    virtual void playBackgroundMusic(const char* file, bool loop) = 0;
    // Keeps the loaded data.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() = 0;
    virtual void playEffect(const char* file) = 0;
    virtual void stopAllEffects() = 0;
};

// The game's two music tracks (0 "scene.mp3", 1 "battle.mp3") and six numbered effects
// ("sound_effect_1.mp3" to "sound_effect_6.mp3"). The player's music switch (USER_KEY_MUSIC,
// on when never stored) governs the music only. Created on first use, never destroyed;
// main thread only. No operation reports an error; unknown kinds and numbers are ignored.
class SoundManager {
public:
    static SoundManager* getInstance();

    // Loops the track of `kind`; the same kind again while music plays changes nothing. With
    // the switch off the kind is only recorded.
    void PlayBackgroundMusic(int kind);
    // Stops the music and stores the switch off, flushed to storage.
    void StopBackgroundMusic();
    void pauseBackgroundMusic();
    // Only when the switch reads on.
    void resumeBackgroundMusic();
    // Numbers 1 to 6, whatever the switch.
    void PlayEffect(int number);
    void stopPlayEffect();
    // "battle.mp3" then "scene.mp3", once per process; then opens music.
    void PreLoadBackgroundMusic();
    void openSound();
    void openSoundEffect();

    int getCurrentMusic() const { return m_nCurrentMusic; }

    // Not owned; null restores the audio facade. The output must outlive its use here.
    void setOutput(CSoundOutput* output);

private:
    SoundManager();
    CSoundOutput* _output();

    friend struct SoundManagerTestAccess;

    bool m_bPreloaded = false;
    bool m_bMusicOpened = false;
    bool m_bEffectOpened = false;
    int m_nCurrentMusic = -1;
    CSoundOutput* m_pOutput = nullptr;
};

#endif
