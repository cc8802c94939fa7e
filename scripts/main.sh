#!/usr/bin/env bash
# Installs what is needed, builds the normal configuration and runs the main program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"
bash scripts/install-deps.sh
cmake --preset normal >/dev/null
cmake --build --preset normal -j "$JOBS"
# Until the client exists the main program is the engine probe: every scene, one PNG each.
if [[ $# -eq 0 ]]; then set -- all; fi
exec ./build/normal/tools/engine_probe/engine_probe "$@"
