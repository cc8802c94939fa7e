#ifndef TOOLS_ENGINE_PROBE_FLOORPROBE_H
#define TOOLS_ENGINE_PROBE_FLOORPROBE_H

#include <vector>

#include "ProbeStage.h"

// "floor": the memory any headless client pays before its own work, for budgets measured
// above it.
void addFloorCommands(std::vector<ProbeCommand>& commands);

#endif
