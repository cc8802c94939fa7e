#!/usr/bin/env bash
# Installs what is needed, builds the normal configuration and runs the client against the
# local fake game server and content server, in a fresh run folder of the build tree
# (scripts/run-client.sh). The client opens a window when a display is present and SDL opens
# one, else runs headless.
# Options: --game-script FILE (the fake server's script), --script 'C; C' (the client's);
# every other argument goes to game_client.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"
bash scripts/install-deps.sh
cmake --preset normal >/dev/null
cmake --build --preset normal -j "$JOBS"
exec bash "$ROOT/scripts/run-client.sh" "$ROOT/build/normal" "$@"
