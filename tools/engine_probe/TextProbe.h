#ifndef TOOLS_ENGINE_PROBE_TEXTPROBE_H
#define TOOLS_ENGINE_PROBE_TEXTPROBE_H

#include <string>
#include <vector>

#include "ProbeStage.h"

// The text checks: "scene ttf" (a TrueType label), "scene bmfont" (a bitmap-font label) and
// "scene textfield" (a text field typed into through the input-method dispatcher).
void addTextCommands(std::vector<ProbeCommand>& commands);

// Writes the bitmap fonts and their pages into `out` (fonts/gen.fnt, shuzi.fnt, wenzi.fnt).
int writeTextFixtureFiles(const std::string& out);

// Each scene with its defaults.
int runAllTextChecks();

#endif
