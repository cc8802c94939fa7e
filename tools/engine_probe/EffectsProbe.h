#ifndef TOOLS_ENGINE_PROBE_EFFECTSPROBE_H
#define TOOLS_ENGINE_PROBE_EFFECTSPROBE_H

#include <string>
#include <vector>

#include "ProbeStage.h"

// The progress, render-texture, draw-node, grid and particle checks: the scenes "rt_progress",
// "drawnode", "grid" and "particles".
void addEffectsCommands(std::vector<ProbeCommand>& commands);

// Writes the effects fixtures into `out`/effects; the exit code.
int writeEffectsFixtureFiles(const std::string& out);

// Every scene above with its defaults over freshly written fixtures; a PNG each into `out`.
int runAllEffectsChecks(const std::string& out);

#endif
