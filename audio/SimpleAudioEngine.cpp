/*
 * Plays music through the shared audio manager and effects through its sound engine.
 * CDBufferManager maps each effect path to a sound id, loading the file on first use and reusing
 * the ids of released paths. SimpleAudioEngine is a lazily built singleton: sharedEngine() builds
 * it, end() clears the manager pointer, ends the manager and deletes it, and update() forwards
 * each tick only while both exist. Effect calls resolve the path, get or load its buffer, then
 * play it on source group 0.
 */
#include "SimpleAudioEngine.h"

#include "CDAudioManager.h"
#include "platform/CCFileUtils.h"

#include <cctype>
#include <typeinfo>

// A hit returns the stored id whether or not create is set. Otherwise, with create, the most
// recently freed id is taken before a fresh one: after releasing ids 3 and then 5, the next new
// path gets 5.
int CDBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    auto found = m_loadedBuffers.find(filePath);
    if (found != m_loadedBuffers.end()) {
        return found->second;
    }
    if (!create) {
        return kCDNoSound;
    }
    int soundId = 0;
    if (!m_freedBuffers.empty()) {
        soundId = m_freedBuffers.back();
        m_freedBuffers.pop_back();
    } else {
        soundId = m_nextBufferId++;
    }
    if (!m_soundEngine->loadBuffer(soundId, filePath)) {
        // Not remembered: a later call tries the file again.
        m_freedBuffers.push_back(soundId);
        return kCDNoSound;
    }
    m_loadedBuffers[filePath] = soundId;
    return soundId;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath)
{
    // The lookup never creates, so releasing a path that was never loaded does nothing.
    int soundId = bufferForFile(filePath, false);
    if (soundId == kCDNoSound) {
        return;
    }
    m_soundEngine->unloadBuffer(soundId);
    m_loadedBuffers.erase(filePath);
    // The id goes back to the free list, so the next new path reuses it.
    m_freedBuffers.push_back(soundId);
}

namespace audio {

// The hash starts at 0, so the first byte passes through unchanged. For "ab", 'a' is upper-cased
// to 65 and gives h = 65; then 65 * 16777619 ^ 66 = 1090545169.
uint32_t getHashCodeByString(const char* text)
{
    uint32_t h = 0;
    for (const char* p = text; *p; ++p) {
        // A signed byte, as the phone took it: bytes from 0x80 pass unchanged, and toupper
        // never sees a negative value.
        int c = static_cast<signed char>(*p);
        int upper = c < 0 ? c : std::toupper(c);
        // Unsigned multiplication wraps modulo 2^32, and the mask maps a negative byte to
        // 0x80..0xFF.
        h = (h * 16777619u) ^ (static_cast<uint32_t>(upper) & 0xFFu);
    }
    return h;
}

namespace {
SimpleAudioEngine* s_pEngine = nullptr;
}

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    // Built on first call; after end() the next call builds a fresh engine on a fresh manager.
    if (!s_pEngine) {
        s_pEngine = new SimpleAudioEngine();
    }
    return s_pEngine;
}

void SimpleAudioEngine::end()
{
    if (!s_pEngine) {
        return;
    }
    // With the pointer cleared, update() no longer reaches the manager while it ends or after it
    // is gone.
    s_pEngine->m_am = nullptr;
    CDAudioManager::end();
    delete s_pEngine;
    s_pEngine = nullptr;
}

// Members are initialised in declaration order, so m_am must stay declared before m_soundEngine
// and m_bufferManager, which read it or the engine taken from it.
SimpleAudioEngine::SimpleAudioEngine()
    : m_am(CDAudioManager::sharedManager()), m_soundEngine(m_am->soundEngine()),
      m_bufferManager(std::make_unique<CDBufferManager>(m_soundEngine))
{}

long SimpleAudioEngine::getClassTypeInfo()
{
    // typeid on *this uses the dynamic type, so a subclass hashes its own name; the text of name()
    // depends on the compiler.
    return static_cast<long>(getHashCodeByString(typeid(*this).name()));
}

std::string SimpleAudioEngine::fullPath(const char* pszFilePath)
{
    // A null name yields an empty path instead of reaching the file utilities.
    if (!pszFilePath) {
        return std::string();
    }
    return engine::CCFileUtils::sharedFileUtils()->fullPathForFilename(pszFilePath);
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath)
{
    m_am->preloadBackgroundMusic(fullPath(pszFilePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    m_am->playBackgroundMusic(fullPath(pszFilePath), bLoop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool)
{
    m_am->stopBackgroundMusic();
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    stopBackgroundMusic(false);
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    m_am->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    m_am->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    m_am->rewindBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return m_am->isBackgroundMusicPlaying();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return m_am->willPlayBackgroundMusic();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return m_am->backgroundMusic()->volume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    m_am->backgroundMusic()->setVolume(volume);
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop)
{
    return playEffect(pszFilePath, bLoop, 1.0f, 0.0f, 1.0f);
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop, float pitch, float pan, float gain)
{
    int soundId = m_bufferManager->bufferForFile(fullPath(pszFilePath), true);
    if (soundId == kCDNoSound) {
        // A sound that cannot be loaded returns the muted marker instead of a source id.
        return kCDMuted;
    }
    // Every effect plays in source group 0. The returned source id is the handle that stopEffect,
    // pauseEffect and resumeEffect take.
    return m_soundEngine->playSound(soundId, 0, pitch, pan, gain, bLoop);
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath)
{
    // Loading now spares the first playEffect the decode. A failed load is not remembered, so a
    // later play tries the file again.
    m_bufferManager->bufferForFile(fullPath(pszFilePath), true);
}

void SimpleAudioEngine::unloadEffect(const char* pszFilePath)
{
    // Only a path text that was loaded before frees anything; another spelling of the same file is
    // a separate entry.
    m_bufferManager->releaseBufferForFile(fullPath(pszFilePath));
}

void SimpleAudioEngine::stopEffect(unsigned int nSoundId)
{
    m_soundEngine->stopSound(nSoundId);
}

void SimpleAudioEngine::pauseEffect(unsigned int nSoundId)
{
    m_soundEngine->pauseSound(nSoundId);
}

void SimpleAudioEngine::resumeEffect(unsigned int nSoundId)
{
    m_soundEngine->resumeSound(nSoundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    m_soundEngine->stopAllSounds();
}

void SimpleAudioEngine::pauseAllEffects()
{
    m_soundEngine->pauseAllSounds();
}

void SimpleAudioEngine::resumeAllEffects()
{
    m_soundEngine->resumeAllSounds();
}

float SimpleAudioEngine::getEffectsVolume()
{
    return m_soundEngine->masterGain();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    m_soundEngine->setMasterGain(volume);
}

std::unique_ptr<CDSoundSource> SimpleAudioEngine::soundSourceForFile(const char* pszFilePath)
{
    int soundId = m_bufferManager->bufferForFile(fullPath(pszFilePath), true);
    if (soundId == kCDNoSound) {
        return nullptr;
    }
    // This uses the same group as playEffect; null when no source is free.
    return m_soundEngine->soundSourceForSound(soundId, 0);
}

void SimpleAudioEngine::setMute(bool muteValue)
{
    // An unchanged value returns early, so the manager is called only on a change.
    if (muteValue == m_mute) {
        return;
    }
    m_mute = muteValue;
    m_am->setMute(muteValue);
}

void SimpleAudioEngine::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    m_am->setEnabled(enabledValue);
}

void SimpleAudioEngine::update()
{
    // Static and routed through the shared pointer: before the first sharedEngine() or after end()
    // it does nothing.
    if (s_pEngine && s_pEngine->m_am) {
        s_pEngine->m_am->update();
    }
}

} // namespace audio
