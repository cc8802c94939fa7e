#ifndef TOOLS_ENGINE_PROBE_PROBESTAGE_H
#define TOOLS_ENGINE_PROBE_PROBESTAGE_H

#include "Pixels.h"

#include <functional>
#include <string>
#include <vector>

// One command of engine_probe: the words that name it ("scene alpha"), its options, one line
// of help, and what runs it with the arguments after its words (the exit code).
struct ProbeCommand {
    std::string name;
    std::string options;
    std::string help;
    std::function<int(const std::vector<std::string>& args)> run;
};

namespace engine {
class CCScene;
}
namespace testsupport {
class HarnessApplication;
}

// Set-up and tear-down the probes share around a headless director.

// Starts headless GL, saying on stderr why when it cannot.
bool startProbeGL();

// Points the file utils at `res` + `subfolder` when a resource folder is given.
void useProbeResources(const std::string& res, const char* subfolder);

// Ends the director through its own purge, as the game does.
void unstage();

// unstage(), then drops the caches a probe filled; the shader cache only when asked.
void endProbeStage(bool purgeShaders);

// How a probe's headless frame is set up; the defaults are a 640 x 960 frame with a 640 x 960
// design shown whole, the 2D projection and the fake clock.
struct ProbeStageSetup {
    std::string res;
    const char* subfolder = "";
    int frameW = 640;
    int frameH = 960;
    bool fakeClock = true;
    bool designShowAll = true;
    // -1 leaves the director's default projection.
    int projection = 0;
    bool purgeShaders = true;
};

// A headless view, an application object and a director drawing into it; gone with the object.
class ProbeStage {
public:
    explicit ProbeStage(const ProbeStageSetup& setup);
    ~ProbeStage();
    ProbeStage(const ProbeStage&) = delete;
    ProbeStage& operator=(const ProbeStage&) = delete;

    bool ok() const { return m_ok; }
    // Runs `scene` if it is not running yet, then draws one frame.
    static void draw(engine::CCScene* scene);

private:
    bool m_ok = false;
    bool m_purgeShaders = true;
    testsupport::HarnessApplication* m_app = nullptr;
};

// Writes the frame buffer to `path` and names it; an empty path writes nothing.
bool savePng(const std::string& path);

// "r,g,b" of a pixel.
std::string rgb(const testsupport::RGBA& c);

#endif
