#ifndef TOOLS_ENGINE_PROBE_TEXTUREPROBE_H
#define TOOLS_ENGINE_PROBE_TEXTUREPROBE_H

#include "ProbeStage.h"

// The texture, sheet and animation checks: "textures", "frames", "anims" and the scenes
// "alpha", "formats", "quadrants-atlas" and "atlas".
void addTextureCommands(std::vector<ProbeCommand>& commands);

// Writes the generated images, sheets and animation files into `out` and names them.
int writeTextureFixtureFiles(const std::string& out);

// Every check above over freshly generated fixtures; the exit code.
int runAllTextureChecks();

#endif
