#ifndef TOOLS_ENGINE_PROBE_EFFECTSPROBE_H
#define TOOLS_ENGINE_PROBE_EFFECTSPROBE_H

#include <string>

// The progress, render-texture, draw-node, grid and particle checks: the scenes "rt_progress",
// "drawnode", "grid" and "particles". "fixtures" writes the effects fixtures into OUT/effects and
// is then left to the other probes (-1). Returns -1 when the command is none of these, else the
// exit code.
int runEffectsProbe(int argc, char** argv);

// Every scene above with its defaults over freshly written fixtures; a PNG each into `out`.
int runAllEffectsChecks(const std::string& out);

#endif
