#!/usr/bin/env bash
# Installs what is needed, builds the normal configuration and runs the main program: the
# engine demo in a window when there is a display, otherwise the headless engine probe.
# Arguments go to the program that runs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"
bash scripts/install-deps.sh
cmake --preset normal >/dev/null
cmake --build --preset normal -j "$JOBS"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  echo "main: a display is present: running engine_demo"
  exec ./build/normal/tools/engine_demo/engine_demo "$@"
fi
if [[ $# -eq 0 ]]; then set -- all; fi
echo "main: no display: running engine_probe $* (headless scenes with their pixel probes)"
exec ./build/normal/tools/engine_probe/engine_probe "$@"
