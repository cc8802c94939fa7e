#ifndef TOOLS_ENGINE_PROBE_SPRITEPROBE_H
#define TOOLS_ENGINE_PROBE_SPRITEPROBE_H

#include <string>

// The sprite, batch, layer, menu, label, statistics and border checks: the scenes "quadrants",
// "batch", "letterbox", "menu", "layers", "stats" and "labelatlas", and "bench sprites".
// "fixtures" writes the sprite fixtures into OUT/sprites and is then left to the texture probe
// (-1). Returns -1 when the command is none of these, else the exit code.
int runSpriteProbe(int argc, char** argv);

// Every scene above with its defaults over freshly written fixtures, a PNG each into `out`.
int runAllSpriteChecks(const std::string& out);

#endif
