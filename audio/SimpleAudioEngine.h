#ifndef AUDIO_SIMPLEAUDIOENGINE_H
#define AUDIO_SIMPLEAUDIOENGINE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDSoundEngine;
class CDSoundSource;
class CDAudioManager;

// Maps effect file paths to sound-engine buffer ids. The engine is not owned and must outlive it.
class CDBufferManager {
public:
    explicit CDBufferManager(CDSoundEngine* engine) : m_soundEngine(engine) {}
    // The path's buffer id; with create, loads it into a fresh id first. −1 when none.
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

private:
    CDSoundEngine* m_soundEngine;
    // Keyed by the path text as it arrived: two texts of one file take two buffers.
    std::map<std::string, int> m_loadedBuffers;
    std::vector<int> m_freedBuffers;
    int m_nextBufferId = 0;
};

namespace audio {

// FNV-style hash of the upper-cased bytes, as the class type ids use.
uint32_t getHashCodeByString(const char* text);

class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    virtual long getClassTypeInfo() = 0;
};

// The one door to music and effects. Main thread only. File names are resolved through the file
// utilities, then once more against the resource root by the audio stack.
// The phone's two facade layers are one class here; every operation of both is kept.
class SimpleAudioEngine : public TypeInfo {
public:
    static SimpleAudioEngine* sharedEngine();
    // Tears the whole audio stack down; the next sharedEngine() builds it anew.
    static void end();

    long getClassTypeInfo() override;

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    // The flag is ignored: the music stays loaded.
    void stopBackgroundMusic(bool bReleaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);

    unsigned int playEffect(const char* pszFilePath, bool bLoop = false);
    unsigned int playEffect(const char* pszFilePath, bool bLoop, float pitch, float pan, float gain);
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);
    void stopEffect(unsigned int nSoundId);
    void pauseEffect(unsigned int nSoundId);
    void resumeEffect(unsigned int nSoundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    float getEffectsVolume();
    void setEffectsVolume(float volume);
    std::unique_ptr<CDSoundSource> soundSourceForFile(const char* pszFilePath);

    bool mute() const { return m_mute; }
    void setMute(bool muteValue);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabledValue);

    // The platform loop's per-tick call: keeps the music queues filled.
    static void update();

    CDAudioManager* audioManager() { return m_am; }
    CDBufferManager* bufferManager() { return m_bufferManager.get(); }

private:
    SimpleAudioEngine();
    std::string fullPath(const char* pszFilePath);

    CDAudioManager* m_am;
    CDSoundEngine* m_soundEngine;
    std::unique_ptr<CDBufferManager> m_bufferManager;
    bool m_mute = false;
    bool m_enabled = true;
};

} // namespace audio

#endif
