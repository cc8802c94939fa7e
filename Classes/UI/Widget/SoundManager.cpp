/*
 * Plays the game's music and effects through a swappable output, which defaults to the engine's
 * shared audio engine, and keeps the player's music switch in user settings. A music request
 * records the kind, consults the switch, preloads both tracks once and then loops the chosen
 * track; effects bypass the switch. Every call goes through _output(), so an output set with
 * setOutput sees the same calls the engine would.
 */
#include "SoundManager.h"

#include "Common/CommonFunc.h"
#include "Common/Storage/UserDefaultManager.h"

#include "SimpleAudioEngine.h"

namespace {

const char* const kSceneTrack = "scene.mp3";
const char* const kBattleTrack = "battle.mp3";
constexpr int kFirstEffect = 1;
constexpr int kLastEffect = 6;

class FacadeOutput : public CSoundOutput {
public:
    void preloadBackgroundMusic(const char* file) override { engine()->preloadBackgroundMusic(file); }
    void playBackgroundMusic(const char* file, bool loop) override { engine()->playBackgroundMusic(file, loop); }
    // False keeps the loaded music data, so a later play needs no new preload.
    void stopBackgroundMusic() override { engine()->stopBackgroundMusic(false); }
    void pauseBackgroundMusic() override { engine()->pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { engine()->resumeBackgroundMusic(); }
    bool isBackgroundMusicPlaying() override { return engine()->isBackgroundMusicPlaying(); }
    void playEffect(const char* file) override { engine()->playEffect(file, false); }
    void stopAllEffects() override { engine()->stopAllEffects(); }

private:
    static audio::SimpleAudioEngine* engine() { return audio::SimpleAudioEngine::sharedEngine(); }
};

FacadeOutput g_facadeOutput;

// Read fresh on each call. The second argument is the value when nothing was stored, so a new
// install starts with music on.
bool musicSwitchOn()
{
    return CUserDefaultManager::getInstance()->getValue(USER_KEY_MUSIC, true);
}

} // namespace

static SoundManager* pSound = nullptr;

SoundManager* SoundManager::getInstance()
{
    if (pSound == nullptr) {
        pSound = new SoundManager();
    }
    return pSound;
}

SoundManager::SoundManager() = default;

void SoundManager::setOutput(CSoundOutput* output)
{
    m_pOutput = output;
}

CSoundOutput* SoundManager::_output()
{
    return m_pOutput != nullptr ? m_pOutput : &g_facadeOutput;
}

void SoundManager::PlayBackgroundMusic(int kind)
{
    // A first request or a new kind is recorded and goes on to play. The same kind returns early
    // only while music is still playing, so kind 0 asked again after the music stopped plays it
    // anew.
    if (m_nCurrentMusic == -1 || kind != m_nCurrentMusic) {
        m_nCurrentMusic = kind;
    } else if (_output()->isBackgroundMusicPlaying()) {
        return;
    }
    if (!musicSwitchOn()) {
        return;
    }
    PreLoadBackgroundMusic();
    if (!m_bMusicOpened) {
        return;
    }
    // Kinds other than 0 and 1 stay recorded in m_nCurrentMusic but start nothing.
    if (kind == 0) {
        _output()->playBackgroundMusic(kSceneTrack, true);
    } else if (kind == 1) {
        _output()->playBackgroundMusic(kBattleTrack, true);
    }
}

void SoundManager::StopBackgroundMusic()
{
    _output()->stopBackgroundMusic();
    // Storing false makes later PlayBackgroundMusic and resumeBackgroundMusic calls do nothing
    // until the key is set on again.
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();
    settings->setValue(USER_KEY_MUSIC, false);
    settings->flush();
}

void SoundManager::pauseBackgroundMusic()
{
    _output()->pauseBackgroundMusic();
}

void SoundManager::resumeBackgroundMusic()
{
    if (musicSwitchOn()) {
        _output()->resumeBackgroundMusic();
    }
}

void SoundManager::PlayEffect(int number)
{
    openSoundEffect();
    if (!m_bEffectOpened || number < kFirstEffect || number > kLastEffect) {
        return;
    }
    // For example, 3 gives sound_effect_3.mp3; numbers outside 1 to 6 have already returned above.
    const std::string file = FormatString("sound_effect_%d.mp3", number);
    _output()->playEffect(file.c_str());
}

void SoundManager::stopPlayEffect()
{
    _output()->stopAllEffects();
}

void SoundManager::PreLoadBackgroundMusic()
{
    if (!m_bPreloaded) {
        _output()->preloadBackgroundMusic(kBattleTrack);
        _output()->preloadBackgroundMusic(kSceneTrack);
        m_bPreloaded = true;
    }
    openSound();
}

void SoundManager::openSound()
{
    m_bMusicOpened = true;
}

void SoundManager::openSoundEffect()
{
    m_bEffectOpened = true;
}
