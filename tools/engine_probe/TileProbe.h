#ifndef TOOLS_ENGINE_PROBE_TILEPROBE_H
#define TOOLS_ENGINE_PROBE_TILEPROBE_H

#include <string>

// The tile-map and PVR checks: "scene tmx --res R --map M [--png P]" and "pvr --res R --file F".
// Returns -1 when the arguments are neither, else the exit code.
int runTileProbe(int argc, char** argv);

// Both over freshly generated fixtures, PNGs into `out`; the exit code.
int runAllTileChecks(const std::string& out);

#endif
