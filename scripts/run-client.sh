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
mkdir -p "$run_dir/writable" "$run_dir/shots" "$run_dir/content/demo"
echo "run_dir=$run_dir"
# The packaged demo tree under the storage folder "demo"; the server list gets the game port below.
cp -r "$ROOT/resources/demo/content/qrx" "$run_dir/content/demo/"
# The channel's key for this run only: the client signs session checks with it.
channel_key=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')

pids=()
stop_servers() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_servers EXIT

# Waits for "listening on PORT" in a server's log; prints PORT.
wait_port() {
  local log="$1"
  for _ in $(seq 1 100); do
    if port=$(grep -m1 -oE 'listening on [0-9]+' "$log" 2>/dev/null | grep -oE '[0-9]+$'); then
      echo "$port"
      return 0
    fi
    sleep 0.1
  done
  echo "run-client: no 'listening on' line in $log" >&2
  return 1
}

"$B/tools/fake_game_server/fake_game_server" --port 0 --script "$game_script" >"$run_dir/game_server.log" 2>&1 &
pids+=($!)
"$B/tools/content_server/content_server" --root "$run_dir/content" --port 0 --channel-key "$channel_key" \
  --account "demo:1001:42:勇者" >"$run_dir/content_server.log" 2>&1 &
pids+=($!)
game_port=$(wait_port "$run_dir/game_server.log")
content_port=$(wait_port "$run_dir/content_server.log")
echo "game_server_port=$game_port"
echo "content_server_port=$content_port"
qx="$run_dir/content/demo/qrx/ios/qx"
sed "s/@GAME_PORT@/$game_port/" "$qx/serverConfig.txt.in" >"$qx/serverConfig.txt"
rm "$qx/serverConfig.txt.in"

cat >"$run_dir/writable/client.conf" <<CONF
# Written by scripts/run-client.sh for this run.
content.base_url = http://127.0.0.1:$content_port
content.storage_folder = demo
channel.app_id = 1001
channel.app_key = $channel_key
channel.account_host = 127.0.0.1
channel.account_port = $content_port
channel.dev_account = demo
CONF

mode_args=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  mode_args=(--headless)
fi
status=0
"$B/client/game_client" "${mode_args[@]}" --writable "$run_dir/writable" --shots "$run_dir/shots" \
  --script "$client_script" "${client_args[@]}" || status=$?
echo "pngs=$run_dir/shots"
exit "$status"
