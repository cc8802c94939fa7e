#!/usr/bin/env bash
# Installs what is needed, builds what one run needs in the normal configuration and runs the
# client against the local fake game server and content server, in a fresh run folder of the
# build tree (scripts/run-client.sh). The client opens a window when a display is present and SDL
# opens one, else runs headless. scripts/test.sh builds everything (tests, benchmarks, fuzzing).
# Options: --game-script FILE (the fake server's script), --script 'C; C' (the client's);
# every other argument goes to game_client.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"
bash scripts/install-deps.sh
cmake --preset normal >/dev/null
# The client and its packaged resources (client_resources: the tables, pictures, fonts and music
# that gen_resources writes, the layouts that ccbc compiles, the help texts) and the two servers.
cmake --build --preset normal -j "$JOBS" --target game_client client_resources fake_game_server content_server
exec bash "$ROOT/scripts/run-client.sh" "$ROOT/build/normal" "$@"
