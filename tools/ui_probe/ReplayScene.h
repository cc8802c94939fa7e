#ifndef TOOLS_UI_PROBE_REPLAYSCENE_H
#define TOOLS_UI_PROBE_REPLAYSCENE_H

#include <functional>
#include <string>
#include <vector>

namespace engine {
class CCDirector;
}

// `ui_probe replay --record FILE [--res DIR] [--seconds N] [--markup] [--png-at T FILE]...`;
// stage() makes the fresh headless director. Returns the exit status.
int sceneReplay(const std::vector<std::string>& args, const std::function<engine::CCDirector*()>& stage);

#endif
