#ifndef TOOLS_ENGINE_PROBE_SPRITEPROBE_H
#define TOOLS_ENGINE_PROBE_SPRITEPROBE_H

#include <string>

#include "ProbeStage.h"

// The sprite, batch, layer, menu, label, statistics and border checks: the scenes "quadrants",
// "batch", "letterbox", "menu", "layers", "stats" and "labelatlas", and "bench sprites".
void addSpriteCommands(std::vector<ProbeCommand>& commands);

// Writes the sprite fixtures into `out`/sprites and names them; the exit code.
int writeSpriteFixtureFiles(const std::string& out);

// Every scene above with its defaults over freshly written fixtures, a PNG each into `out`.
int runAllSpriteChecks(const std::string& out);

#endif
