#!/usr/bin/env bash
# Runs a built client against the local fake game server and content server, in a fresh run
# folder (printed as run_dir=) with the client's writable folder, the servers' logs and the
# PNGs. The client opens a window when a display is present and SDL opens one, else runs
# headless. scripts/main.sh builds first and then runs this; tests run it on their own build.
# Usage: run-client.sh BUILD_DIR [--runs DIR] [--game-script FILE] [--script 'C; C'] [client args...]
#   --runs: where the run folder is made (default BUILD_DIR/runs)
#   --game-script: the fake game server's script (default resources/demo/game.script)
#   --script: the client's script (default resources/demo/client.script)
# Every other argument goes to game_client. Exits with the client's status.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="$(cd "${1:?usage: run-client.sh BUILD_DIR [options]}" && pwd)"
shift

runs="$B/runs"
game_script="$ROOT/resources/demo/game.script"
client_script="$(cat "$ROOT/resources/demo/client.script")"
client_args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --game-script) game_script="$2"; shift 2 ;;
    --script) client_script="$2"; shift 2 ;;
    *) client_args+=("$1"); shift ;;
  esac
done

run_dir="$runs/run-$(date +%Y%m%d-%H%M%S)-$$"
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
