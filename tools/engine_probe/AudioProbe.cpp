/*
 * Implements the probe's "audio" command, which drives the audio facade from the command line and
 * prints one key=value line per observation. Options are parsed into a single struct, then
 * runAudio applies the resource root and PCM cap and prints the sound engine's status. It then
 * plays overlapping effects, music, a timed refill loop, a pause/resume/stop script and raw buffer
 * loads, in that fixed order. It finishes by ending the engine. The file also writes the audio
 * fixture files and registers the command with its usage text.
 */
#include "AudioProbe.h"

#include "AudioFixtures.h"
#include "CDAudioManager.h"
#include "CDOpenALSupport.h"
#include "SimpleAudioEngine.h"
#include "ToolNumbers.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

namespace {

// Returned when option parsing fails, so usage errors differ from the normal exit code 0.
constexpr int kExitUsage = 2;

// Zero or empty in any field means that feature is skipped, since every parsed numeric range
// starts at or above its minimum.
struct AudioOptions {
    std::string res;
    long overlap = 0;
    std::string music;
    std::string effect;
    double seconds = 0.0;
    std::vector<std::string> script;
    std::vector<std::string> loads;
    long pcmCap = 0;
};

// Every option takes exactly one value, so a trailing option with nothing after it fails before
// its name is checked. Repeated options overwrite earlier ones, except --load, which accumulates.
bool parseAudioOptions(const std::vector<std::string>& args, AudioOptions& o)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "engine_probe audio: %s needs a value\n", a.c_str());
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--res") {
            o.res = v;
        } else if (a == "--overlap") {
            if (!toolargs::parseLong(v, 1, 1000, o.overlap)) {
                std::fprintf(stderr, "engine_probe audio: --overlap takes 1..1000\n");
                return false;
            }
        } else if (a == "--music") {
            o.music = v;
        } else if (a == "--effect") {
            o.effect = v;
        } else if (a == "--seconds") {
            if (!toolargs::parseDouble(v, 0.0, 60.0, o.seconds)) {
                std::fprintf(stderr, "engine_probe audio: --seconds takes 0..60\n");
                return false;
            }
        } else if (a == "--script") {
            std::stringstream steps(v);
            for (std::string step; std::getline(steps, step, ',');) {
                // An empty item such as the middle of "pause,,stop" is rejected here as an unknown
                // step.
                if (step != "pause" && step != "resume" && step != "stop") {
                    std::fprintf(stderr, "engine_probe audio: unknown step '%s'\n", step.c_str());
                    return false;
                }
                o.script.push_back(step);
            }
        } else if (a == "--load") {
            o.loads.push_back(v);
        } else if (a == "--pcm-cap") {
            if (!toolargs::parseLong(v, 1, 1L << 40, o.pcmCap)) {
                std::fprintf(stderr, "engine_probe audio: --pcm-cap takes a byte count\n");
                return false;
            }
        } else {
            std::fprintf(stderr, "engine_probe audio: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// Maps the last decode error to a short label; none, or any value not listed, yields "mixer",
// meaning the load failed without a decode refusal.
const char* refusal(CDDecodeError error)
{
    switch (error) {
    case CDDecodeError::open:
        return "open";
    case CDDecodeError::format:
        return "format";
    case CDDecodeError::size:
        return "size";
    case CDDecodeError::read:
        return "read";
    case CDDecodeError::none:
        break;
    }
    return "mixer";
}

const char* ordinalSuffix(long n)
{
    // The teens are checked first, so 11 gives "11th" and 112 gives "112th", while 21 gives
    // "21st".
    if (n % 100 >= 11 && n % 100 <= 13) {
        return "th";
    }
    switch (n % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

// Lets the music play for a while, refilling as the platform loop would.
void pumpFor(double seconds)
{
    // With a 10 ms sleep, 2 seconds gives roughly 200 update calls; the last call may land
    // slightly past the deadline.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        audio::SimpleAudioEngine::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int runAudio(const std::vector<std::string>& args)
{
    AudioOptions o;
    if (!parseAudioOptions(args, o)) {
        return kExitUsage;
    }
    // The resource root and PCM cap are applied before the engine is first obtained and before any
    // file is played or loaded.
    if (!o.res.empty()) {
        engine::CCFileUtilsLinux::setResourceRoot(o.res);
    }
    if (o.pcmCap > 0) {
        CDSetPcmByteCap(static_cast<std::size_t>(o.pcmCap));
    }
    audio::SimpleAudioEngine* sae = audio::SimpleAudioEngine::sharedEngine();
    CDSoundEngine* engine = sae->audioManager()->soundEngine();
    std::printf("functioning=%d sources=%d gain_works=%d\n", engine->functioning() ? 1 : 0, engine->sourceTotal(),
                engine->getGainWorks() ? 1 : 0);

    if (o.overlap > 0) {
        // A built-in effect name is used when --overlap is given without --effect.
        const char* effect = o.effect.empty() ? "sound_effect_1.mp3" : o.effect.c_str();
        unsigned int first = 0;
        unsigned int lastId = 0;
        for (long i = 0; i < o.overlap; ++i) {
            lastId = sae->playEffect(effect, true);
            if (i == 0) {
                first = lastId;
            }
        }
        // For --overlap 3 this prints "source_of_1st=<id> source_of_3rd=<id>", comparing the ids
        // returned by the first and last of the overlapping plays.
        std::printf("source_of_1st=%u source_of_%ld%s=%u\n", first, o.overlap, ordinalSuffix(o.overlap), lastId);
        sae->stopAllEffects();
    }
    if (!o.music.empty()) {
        sae->playBackgroundMusic(o.music.c_str(), true);
        std::printf("music_playing=%d\n", sae->isBackgroundMusicPlaying() ? 1 : 0);
        std::printf("playing=%d\n", sae->isBackgroundMusicPlaying() ? 1 : 0);
    }
    // Skipped under --overlap because that branch has already played and stopped the effect.
    if (!o.effect.empty() && o.overlap == 0) {
        std::printf("effect=%u\n", sae->playEffect(o.effect.c_str()));
    }
    if (o.seconds > 0.0) {
        pumpFor(o.seconds);
        std::printf("music_playing=%d\n", sae->isBackgroundMusicPlaying() ? 1 : 0);
    }
    // Once any stop has run, later resumes are reported as resume_after_stop, so resuming stopped
    // music is distinguishable from resuming paused music.
    bool stopped = false;
    for (const std::string& step : o.script) {
        const char* label = "";
        if (step == "pause") {
            sae->pauseBackgroundMusic();
            label = "paused";
        } else if (step == "stop") {
            sae->stopBackgroundMusic();
            label = "stopped";
            stopped = true;
        } else {
            sae->resumeBackgroundMusic();
            label = stopped ? "resume_after_stop" : "resumed";
        }
        std::printf("%s=%d\n", label, sae->isBackgroundMusicPlaying() ? 1 : 0);
    }
    for (size_t i = 0; i < o.loads.size(); ++i) {
        // A fresh id each time, so one file's refusal cannot hide behind another's buffer.
        bool loaded = engine->loadBuffer(
            static_cast<int>(200 + i), engine::CCFileUtils::sharedFileUtils()->fullPathForFilename(o.loads[i].c_str()));
        if (loaded) {
            std::printf("load=%s loaded=1\n", o.loads[i].c_str());
        } else {
            // The decode error is read straight after the failed load, before another load can
            // replace it.
            std::printf("load=%s loaded=0 refused=%s\n", o.loads[i].c_str(), refusal(CDLastDecodeError()));
        }
    }
    // Ending the stack closes the device: the wave writer completes its file here.
    audio::SimpleAudioEngine::end();
    return 0;
}

} // namespace

int writeAudioFixtureFiles(const std::string& folder)
{
    // A slash is appended unless the folder is empty or already ends with one. An empty folder
    // passes through unchanged.
    std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> written = testsupport::writeAudioFixtures(dir);
    // Succeeds only when exactly 12 fixture files were reported written.
    return written.size() == 12 ? 0 : 1;
}

void addAudioCommands(std::vector<ProbeCommand>& commands)
{
    // Registers the command name, its usage text, a one-line description and the handler.
    commands.push_back({"audio",
                        "[--res R] [--overlap N] [--music F] [--effect F] [--seconds S] [--script a,b,...] "
                        "[--load F]... [--pcm-cap BYTES]",
                        "effects, music and loads through the audio facade (steps: pause, resume, stop)", runAudio});
}
