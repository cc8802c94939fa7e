#ifndef TOOLS_ENGINE_PROBE_PROBESTAGE_H
#define TOOLS_ENGINE_PROBE_PROBESTAGE_H

#include "Pixels.h"

#include <string>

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
