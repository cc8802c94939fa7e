#ifndef TOOLS_ENGINE_PROBE_AUDIOPROBE_H
#define TOOLS_ENGINE_PROBE_AUDIOPROBE_H

#include "ProbeStage.h"

#include <string>
#include <vector>

// `audio`: effects, music and loads through the audio facade (no GL).
void addAudioCommands(std::vector<ProbeCommand>& commands);
// The sound fixtures; 0 when every file was written.
int writeAudioFixtureFiles(const std::string& folder);

#endif
