#ifndef TOOLS_ENGINE_PROBE_TILEPROBE_H
#define TOOLS_ENGINE_PROBE_TILEPROBE_H

#include <string>
#include <vector>

#include "ProbeStage.h"

// The tile-map and PVR checks: "scene tmx --res R --map M [--png P]" and "pvr --res R --file F".
void addTileCommands(std::vector<ProbeCommand>& commands);

// Both over freshly generated fixtures, PNGs into `out`; the exit code.
int runAllTileChecks(const std::string& out);

#endif
