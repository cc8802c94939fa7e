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

// Set-up and tear-down the probes share around a headless director.

// Starts headless GL, saying on stderr why when it cannot.
bool startProbeGL();

// Points the file utils at `res` + `subfolder` when a resource folder is given.
void useProbeResources(const std::string& res, const char* subfolder);

// Ends the director through its own purge, as the game does.
void unstage();

// unstage(), then drops the caches a probe filled; the shader cache only when asked.
void endProbeStage(bool purgeShaders);

// Writes the frame buffer to `path` and names it; an empty path writes nothing.
bool savePng(const std::string& path);

// "r,g,b" of a pixel.
std::string rgb(const testsupport::RGBA& c);

#endif
