#!/usr/bin/env bash
# Installs what is needed, builds the normal configuration and runs the client against the
# local fake game server and content server, in a fresh run folder of the build tree. The
# client opens a window when a display is present and SDL opens one, else runs headless.
# Options: --game-script FILE (the fake server's script), --script 'C; C' (the client's);
# every other argument goes to game_client.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"
bash scripts/install-deps.sh
cmake --preset normal >/dev/null
cmake --build --preset normal -j "$JOBS"

B="$ROOT/build/normal"
game_script="$ROOT/resources/demo/game.script"
client_script="$(cat "$ROOT/resources/demo/client.script")"
client_args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --game-script) game_script="$2"; shift 2 ;;
    --script) client_script="$2"; shift 2 ;;
    *) client_args+=("$1"); shift ;;
  esac
done

run_dir="$B/runs/run-$(date +%Y%m%d-%H%M%S)-$$"
mkdir -p "$run_dir/shots"
echo "run_dir=$run_dir"
source "$ROOT/scripts/demo-servers.sh"
pids=()
trap stop_demo_servers EXIT
start_demo_servers "$run_dir" "$game_script" "$B/tools/fake_game_server/fake_game_server" \
  "$B/tools/content_server/content_server" "$ROOT"
echo "game_server_port=$game_port"
echo "content_server_port=$content_port"

mode_args=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  mode_args=(--headless)
fi
status=0
"$B/client/game_client" "${mode_args[@]}" --writable "$run_dir/writable" --shots "$run_dir/shots" \
  --script "$client_script" "${client_args[@]}" || status=$?
echo "pngs=$run_dir/shots"
exit "$status"
