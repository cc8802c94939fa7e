# Sourced by scripts/run-client.sh and the client's command-line checks: the demo's local servers for
# one client run.
#
# start_demo_servers DIR GAME_SCRIPT FAKE_GAME_SERVER CONTENT_SERVER SOURCE_DIR
#   copies the packaged demo tree under DIR/content (storage folder "demo"), starts the fake game
#   server on GAME_SCRIPT and the content server with a channel key made for this run only (logs
#   DIR/game_server.log and DIR/content_server.log), gives the server list the game port and
#   writes DIR/writable/client.conf; sets game_port and content_port and adds the servers to the
#   array `pids`. stop_demo_servers ends them.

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
  echo "no 'listening on' line in $log" >&2
  return 1
}

start_demo_servers() {
  local dir="$1" game_script="$2" fake_server="$3" content_server="$4" source_dir="$5"
  # The writable folder holds the payment orders: owner only, as the client makes its own.
  mkdir -p "$dir/content/demo"
  mkdir -p -m 700 "$dir/writable"
  cp -r "$source_dir/resources/demo/content/qrx" "$dir/content/demo/"
  # The client signs session checks with it.
  local channel_key
  channel_key=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
  "$fake_server" --port 0 --script "$game_script" >"$dir/game_server.log" 2>&1 &
  pids+=($!)
  "$content_server" --root "$dir/content" --port 0 --channel-key "$channel_key" \
    --account "demo:1001:42:勇者" >"$dir/content_server.log" 2>&1 &
  pids+=($!)
  game_port=$(wait_port "$dir/game_server.log") || return 1
  content_port=$(wait_port "$dir/content_server.log") || return 1
  local qx="$dir/content/demo/qrx/ios/qx"
  sed "s/@GAME_PORT@/$game_port/" "$qx/serverConfig.txt.in" >"$qx/serverConfig.txt"
  rm "$qx/serverConfig.txt.in"
  cat >"$dir/writable/client.conf" <<CONF
# Written for this run.
content.base_url = http://127.0.0.1:$content_port
content.storage_folder = demo
channel.app_id = 1001
channel.app_key = $channel_key
channel.account_host = 127.0.0.1
channel.account_port = $content_port
channel.dev_account = demo
CONF
}

stop_demo_servers() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
